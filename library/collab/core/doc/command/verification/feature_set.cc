/*
 * Holds the tables behind the feature sets and answers lookups on them. One table maps an
 * operation to its description, the other maps a property kind to the operation it stands for and
 * says whether setting it is refused. A set is chosen by type, then narrowed to the property kinds
 * a command may not modify. The reporting functions turn an operation or kind into its description
 * and send that as the reason of an event.
 */
#include "collab/core/doc/command/verification/feature_set.h"

#include <algorithm>
#include <map>
#include <utility>

#include "bedrock/error/error.h"

namespace brevane::docs::core::doc {
namespace {

using Op = UnsupportedOperation;

// FindFeature reaches a row by its position, not by `operation`, so a new row must sit where its
// enumeration value puts it.
struct FeatureRow {
  Op operation;
  std::string_view description;
  bool in_default_list;
};

// In the order of the enumeration. The embedded object has no description.
constexpr FeatureRow kFeatures[] = {
    {Op::kInsertDrawingIntoSubstory, "InsertDrawingIntoSubstory", false},
    {Op::kInsertDrawingIntoField, "InsertDrawingIntoField", true},
    {Op::kInsertTableIntoSubstory, "InsertTableIntoSubstory", true},
    {Op::kInsertTableIntoField, "InsertTableIntoField", true},
    {Op::kInsertTableIntoTable, "InsertTableIntoTable", true},
    {Op::kInsertTextBoxIntoSubstory, "InsertTextBoxIntoSubstory", false},
    {Op::kInsertTextBoxIntoField, "InsertTextBoxIntoField", false},
    {Op::kInsertCodeBlockIntoSubstory, "InsertCodeBlockIntoSubstory", false},
    {Op::kInsertCodeBlockIntoTable, "InsertCodeBlockIntoTable", false},
    {Op::kInsertCodeBlockIntoField, "InsertCodeBlockIntoField", false},
    {Op::kInsertAttachmentField, "InsertAttachmentField", true},
    {Op::kInsertCommonTextBox, "InsertCommonTextBox", false},
    {Op::kInsertTesselField, "InsertTesselField", true},
    {Op::kPAndSectionSharePlacholder, "PAndSectionSharePlacholder", true},
    {Op::kInsertNestedField, "InsertNestedField", true},
    {Op::kInsertBookmark, "InsertBookmark", false},
    {Op::kInsertEmbeddedObject, "", false},
    {Op::kInsertHeader, "InsertHeader", false},
    {Op::kInsertFooter, "InsertFooter", false},
    {Op::kInsertFootnote, "InsertFootnote", true},
    {Op::kInsertEndnote, "InsertEndnote", true},
    {Op::kInsertMath, "InsertMath", true},
    {Op::kInsertSdt, "InsertSdt", true},
    {Op::kInsertShape, "InsertShape", false},
    {Op::kInsertChart, "InsertChart", true},
    {Op::kInsertDiagram, "InsertDiagram", true},
    {Op::kDocProtectionSetting, "DocProtectionSetting", true},
    {Op::kDocRevisionData, "DocRevisionData", true},
    {Op::kInsertGroupShape, "InsertGroupShape", true},
};

// The property kinds that stand for a forbidden operation; only math and content controls are
// refused when a command sets them.
struct ModifyRow {
  ModifyType type;
  Op operation;
  // False keeps the kind describable in reports without having it refused, even when the set
  // forbids its operation.
  bool refused;
};

// Two kinds may share an operation, as content and reference of a footnote do, but a kind should
// appear once: DescribeModifyFeature stops at the first match.
constexpr ModifyRow kModifyKinds[] = {
    {mutation::pb::footnoteContent, Op::kInsertFootnote, false},
    {mutation::pb::footnoteRef, Op::kInsertFootnote, false},
    {mutation::pb::endnoteContent, Op::kInsertEndnote, false},
    {mutation::pb::endnoteRef, Op::kInsertEndnote, false},
    {mutation::pb::math, Op::kInsertMath, true},
    {mutation::pb::sdt, Op::kInsertSdt, true},
};

// Enumeration values start at 1, so kInsertMath (22) is row 21. Value 0 gives -1 and value 30
// gives 29, one past the last row; both return null.
const FeatureRow* FindFeature(Op operation) {
  const auto index = static_cast<int32_t>(operation) - 1;
  if (index < 0 || index >= static_cast<int32_t>(std::size(kFeatures))) return nullptr;
  return &kFeatures[index];
}

}  // namespace

// The list is built on the first call and shared by reference afterwards. Code that wants to alter
// it should take the copy that GetFeatureSet returns.
const DocFeatureSet& GetDefaultUnsupportedList() {
  // The order in which the list has always been stored.
  static const DocFeatureSet kUnsupportedList = {
      Op::kInsertDrawingIntoField,
      Op::kInsertTableIntoField,
      Op::kInsertTableIntoSubstory,
      Op::kInsertTableIntoTable,
      Op::kInsertAttachmentField,
      Op::kInsertTesselField,
      Op::kPAndSectionSharePlacholder,
      Op::kInsertNestedField,
      Op::kInsertFootnote,
      Op::kInsertEndnote,
      Op::kInsertMath,
      Op::kInsertSdt,
      Op::kInsertGroupShape,
      Op::kInsertChart,
      Op::kInsertDiagram,
      Op::kDocProtectionSetting,
      Op::kDocRevisionData,
  };
  return kUnsupportedList;
}

DocFeatureSet GetFeatureSet(FeatureSetType type) {
  if (type == FeatureSetType::kRestrictedFeatureSet) return GetDefaultUnsupportedList();
  return {};
}

bool IsForbidden(const DocFeatureSet& set, UnsupportedOperation operation) {
  return std::ranges::find(set, operation) != set.end();
}

// The view points at a string literal of the table, so it stays valid for the life of the program.
std::string_view DescribeFeature(UnsupportedOperation operation) {
  const FeatureRow* row = FindFeature(operation);
  return row ? row->description : std::string_view();
}

// Ignores `refused`: footnoteRef yields "InsertFootnote" although no set refuses it.
std::string_view DescribeModifyFeature(ModifyType type) {
  for (const ModifyRow& row : kModifyKinds) {
    if (row.type == type) return DescribeFeature(row.operation);
  }
  return {};
}

std::set<ModifyType> BuildUnsupportedModifyType(const DocFeatureSet& set) {
  std::set<ModifyType> types;
  for (const ModifyRow& row : kModifyKinds) {
    // Both conditions are needed. The default list also forbids footnotes and endnotes, yet it
    // yields just math and sdt, because the note rows are not marked as refused.
    if (row.refused && IsForbidden(set, row.operation)) types.insert(row.type);
  }
  return types;
}

ReportEvent BuildVerifyReportEvent(std::string_view reason) {
  ReportEvent event{.tag = "DocState", .name = "DocVerify"};
  // Code 0 and the text of a default ErrorRef mark the event as a success; the refusal itself
  // shows only in "Reason".
  SetReportError(0, ErrorRef()->ToString(), event);
  event.params["Reason"] = std::string(reason);
  return event;
}

void ReportUnsupportedEvent(UnsupportedOperation operation) {
  // The local shared pointer keeps the reporter alive during the call. Without a reporter nothing
  // is built or sent.
  if (std::shared_ptr<DocsReporter> reporter = GetGlobalReporter()) {
    reporter->Report(BuildVerifyReportEvent(DescribeFeature(operation)));
  }
}

void ReportUnsupportedEvent(ModifyType type) {
  if (std::shared_ptr<DocsReporter> reporter = GetGlobalReporter()) {
    // A kind without a row is still reported, with an empty reason.
    reporter->Report(BuildVerifyReportEvent(DescribeModifyFeature(type)));
  }
}

}  // namespace brevane::docs::core::doc
