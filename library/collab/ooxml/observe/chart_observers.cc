// Chart styles in their markup-compatibility form, the references of chart data, negative axis
// ids, extensions whose content is not kept, and the namespace of a graphic frame's content.

#include <algorithm>
#include <string>

#include "bedrock/lexconv/number.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::observe {
namespace {

using ExportPtr = std::shared_ptr<ExportContext>;
using ImportPtr = std::shared_ptr<ImportContext>;

constexpr std::string_view kOfficeStyle = "c14:style";
constexpr std::string_view kClassicStyle = "c:style";
constexpr std::string_view kFallback = "mc:Fallback";

// The index of the first child named `name`.
std::optional<size_t> FindChild(const TreeNode& node, std::string_view name) {
  const auto found = std::find_if(node.children.begin(), node.children.end(),
                                  [name](const TreeNodePtr& child) { return child->name == name; });
  if (found == node.children.end()) return std::nullopt;
  return static_cast<size_t>(found - node.children.begin());
}

// Writes the Office 2010 style as the choice and the classic one as its fallback.
bool ExportChartSpace(const ExportPtr&, bool&, const model::CTChartSpace& chart,
                      TreeNodePtr& node) {
  if (!node || !chart.has_style() || !chart.has_c14_style()) return false;
  if (const std::optional<size_t> office = FindChild(*node, kOfficeStyle)) {
    auto alternate = MakeNode("mc:AlternateContent");
    alternate->attributes.Append("xmlns:mc", xmlns::kMc);
    auto choice = MakeNode("mc:Choice");
    choice->attributes.Append("Requires", "c14");
    choice->attributes.Append("xmlns:c14", xmlns::kCx9);
    AppendChild(choice, node->children[*office]);
    AppendChild(alternate, choice);
    auto fallback = MakeNode(kFallback);
    auto classic = MakeNode(kClassicStyle);
    classic->attributes.Append("val", lexconv::ToBasicString(chart.style().val().value()));
    AppendChild(fallback, classic);
    AppendChild(alternate, fallback);
    alternate->parent = node;
    node->children[*office] = alternate;
  }
  if (const std::optional<size_t> classic = FindChild(*node, kClassicStyle)) {
    node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(*classic));
  }
  return false;
}

// The choice was read; its fallback, hung below it, holds the classic style.
bool ImportChartSpace(const ImportPtr&, bool&, TreeNodePtr& node, model::CTChartSpace& chart) {
  const TreeNodePtr office = FindChildNodeByName(node, kOfficeStyle);
  const TreeNodePtr classic =
      FindChildNodeByName(FindChildNodeByName(office, kFallback), kClassicStyle);
  if (!classic) return false;
  const std::optional<std::string_view> value = classic->attributes.Find("val");
  if (!value) return false;
  if (const ErrorOr<int32_t> number = lexconv::FromBasicString<int32_t>(*value); number.ok()) {
    chart.mutable_style()->mutable_val()->set_value(*number);
  }
  return false;
}

// Passes the text through the processor of `type`, making it empty first when absent. Without a
// processor nothing changes.
template <typename Text>
void Process(const Context& context, IdProcessorType type, Text text) {
  if (const IdProcessor& processor = context.GetIdProcessor(type)) {
    google::protobuf::StringValue* value = text();
    value->set_value(processor(value->value()));
  }
}

template <typename Reference>
bool ExportReference(const ExportPtr& context, bool&, Reference& reference, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  // A presentation's chart keeps the references into its embedded workbook, which editing its
  // data there needs.
  if (context->docs_type == core::DocsType::kSlide) return false;
  Process(*context, IdProcessorType::kExportChartRef, [&] { return reference.mutable_f(); });
  return false;
}

bool ExportMultiLevelReference(const ExportPtr& context, bool&, model::CTMultiLvlStrRef& reference,
                               TreeNodePtr&) {
  if (HasExportTarget(*context) && context->docs_type == core::DocsType::kSheet) {
    Process(*context, IdProcessorType::kExportChartRef, [&] { return reference.mutable_f(); });
  }
  return false;
}

bool ExportFormula(const ExportPtr& context, bool&, model::CTFormula& formula, TreeNodePtr&) {
  if (HasExportTarget(*context)) {
    Process(*context, IdProcessorType::kExportChartExFormula,
            [&] { return formula.mutable_character_data(); });
  }
  return false;
}

template <typename Reference>
bool ImportReference(const ImportPtr& context, bool&, TreeNodePtr&, Reference& reference) {
  if (HasImportSource(*context)) {
    Process(*context, IdProcessorType::kImportChartRef, [&] { return reference.mutable_f(); });
  }
  return false;
}

bool ImportFormula(const ImportPtr& context, bool&, TreeNodePtr&, model::CTFormula& formula) {
  if (HasImportSource(*context)) {
    Process(*context, IdProcessorType::kImportChartExFormula,
            [&] { return formula.mutable_character_data(); });
  }
  return false;
}

// Producers write axis ids of 2^31 and above as negative numbers, which the unsigned attribute
// refuses; read as the same 32 bits, an axis and the axis that crosses it still name each other.
bool ImportUnsignedInt(const ImportPtr&, bool& matched, TreeNodePtr& node,
                       model::CTUnsignedInt& number) {
  const std::optional<std::string_view> text = node ? node->attributes.Find("val") : std::nullopt;
  if (!text || !text->starts_with('-')) return false;
  const ErrorOr<int32_t> parsed = lexconv::FromBasicString<int32_t>(*text);
  if (!parsed.ok()) return false;
  number.mutable_val()->set_value(*parsed);
  matched = true;
  return true;
}

// An axis id is written with the sign of its 32 bits, as it was read: validators hold axis ids to
// 2^31 - 1, and the unsigned attribute would write the bits of a negative one as 2^31 and above.
bool ExportUnsignedInt(const ExportPtr&, bool&, const model::CTUnsignedInt& number,
                       TreeNodePtr& node) {
  if (!node || number.val().value() >= 0) return false;
  const std::string_view name = node->local_name();
  if (name != "axId" && name != "crossAx") return false;
  node->attributes.Set("val", std::to_string(number.val().value()));
  return false;
}

// The namespace of the content, unless the model gave one.
bool ExportGraphicData(const ExportPtr& context, bool&, const model::CTGraphicalObjectData&,
                       TreeNodePtr& node) {
  if (!node || node->children.empty() || node->attributes.Contains("uri")) return false;
  const std::string_view prefix = node->children.front()->prefix();
  const NamespaceMapPtr& map =
      context->namespace_map() ? context->namespace_map() : GlobalNsShort2Full();
  if (const NamespaceBinding* binding = map->Find(prefix))
    node->attributes.Append("uri", binding->uri);
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTChartSpace",
     .import_after = rio::MakeObserveImportFunc<ImportChartSpace>(),
     .export_after = rio::MakeObserveExportFunc<ExportChartSpace>()},
    {.type = "CTNumRef",
     .import_after = rio::MakeObserveImportFunc<ImportReference<model::CTNumRef>>(),
     .export_before = rio::MakeObserveExportFunc<ExportReference<model::CTNumRef>>()},
    {.type = "CTStrRef",
     .import_after = rio::MakeObserveImportFunc<ImportReference<model::CTStrRef>>(),
     .export_before = rio::MakeObserveExportFunc<ExportReference<model::CTStrRef>>()},
    {.type = "CTMultiLvlStrRef",
     .import_after = rio::MakeObserveImportFunc<ImportReference<model::CTMultiLvlStrRef>>(),
     .export_before = rio::MakeObserveExportFunc<ExportMultiLevelReference>()},
    {.type = "CTFormula",
     .import_after = rio::MakeObserveImportFunc<ImportFormula>(),
     .export_before = rio::MakeObserveExportFunc<ExportFormula>()},
    {.type = "CTUnsignedInt",
     .import_before = rio::MakeObserveImportFunc<ImportUnsignedInt>(),
     .export_after = rio::MakeObserveExportFunc<ExportUnsignedInt>()},
    {.type = "CTExtensionDmlC",
     .export_before = rio::MakeObserveExportFunc<LeaveOutEmptyExtension<model::CTExtensionDmlC>>()},
    {.type = "CTExtensionListDmlC",
     .export_before = rio::MakeObserveExportFunc<LeaveOutEmptyExtensionList<
         model::CTExtensionListDmlC,
         [](const model::CTExtensionListDmlC& list) -> const auto& { return list.ext(); }>>()},
    {.type = "CTGraphicalObjectData",
     .export_after = rio::MakeObserveExportFunc<ExportGraphicData>()},
};

}  // namespace

HookTable ChartObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
