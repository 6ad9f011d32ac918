// The editing operations that a feature set can forbid a word document, and the sets themselves.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/common/report/reporter.h"
#include "collab/core/doc/mutation/pb/commontype.pb.h"

namespace brevane::docs::core {

// Which feature set a document is held to.
enum class FeatureSetType : int32_t {
  kNoFeatureSet = 0,          // nothing is checked
  kRestrictedFeatureSet = 1,  // the default list of forbidden operations, whole-document checks
  kFullFeatureSet = 2,        // nothing is forbidden, but the structure is checked
};

}  // namespace brevane::docs::core

namespace brevane::docs::core::doc {

enum class UnsupportedOperation : int32_t {
  kInsertDrawingIntoSubstory = 1,
  kInsertDrawingIntoField = 2,
  kInsertTableIntoSubstory = 3,
  kInsertTableIntoField = 4,
  kInsertTableIntoTable = 5,
  kInsertTextBoxIntoSubstory = 6,
  kInsertTextBoxIntoField = 7,
  kInsertCodeBlockIntoSubstory = 8,
  kInsertCodeBlockIntoTable = 9,
  kInsertCodeBlockIntoField = 10,
  kInsertAttachmentField = 11,
  kInsertCommonTextBox = 12,
  kInsertTesselField = 13,
  kPAndSectionSharePlacholder = 14,
  kInsertNestedField = 15,
  kInsertBookmark = 16,
  kInsertEmbeddedObject = 17,
  kInsertHeader = 18,
  kInsertFooter = 19,
  kInsertFootnote = 20,
  kInsertEndnote = 21,
  kInsertMath = 22,
  kInsertSdt = 23,
  kInsertShape = 24,
  kInsertChart = 25,
  kInsertDiagram = 26,
  kDocProtectionSetting = 27,
  kDocRevisionData = 28,
  kInsertGroupShape = 29,
};

// The operations a document may not use. Order carries no meaning, and duplicates do no harm.
using DocFeatureSet = std::vector<UnsupportedOperation>;

using ModifyType = mutation::pb::ModifyType;

// The 17 operations that the restricted feature set forbids.
const DocFeatureSet& GetDefaultUnsupportedList();

// A copy of the set of `type`; empty for every type but the restricted one.
DocFeatureSet GetFeatureSet(FeatureSetType type);

// Whether `set` forbids `operation`. Linear in the set, which holds a few dozen values at most.
bool IsForbidden(const DocFeatureSet& set, UnsupportedOperation operation);

// "InsertDrawingIntoField" and so on; empty for an operation without a description.
std::string_view DescribeFeature(UnsupportedOperation operation);

// The description of the operation that a property modification of `type` stands for (footnotes,
// endnotes, math, content controls); empty for the others.
std::string_view DescribeModifyFeature(ModifyType type);

// The property kinds whose modification `set` forbids: a subset of {math, sdt}.
std::set<ModifyType> BuildUnsupportedModifyType(const DocFeatureSet& set);

// Sends one "DocVerify" event to the process reporter, whose reason is the description of the
// refused operation.
void ReportUnsupportedEvent(UnsupportedOperation operation);
void ReportUnsupportedEvent(ModifyType type);

// A successful "DocVerify" event with the attribute "Reason".
ReportEvent BuildVerifyReportEvent(std::string_view reason);

}  // namespace brevane::docs::core::doc
