// Chart styles in their markup-compatibility form, the meaning that Office 2007 gave to elements
// and values that its charts leave out, the references of chart data, negative axis ids, extensions
// whose content is not kept, and the namespace of a graphic frame's content.

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/xmlns/namespace_map.h"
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

// Whether Office 2007 (version 12) wrote the package. It took some chart elements that a chart
// leaves out to mean other values than the schema's defaults, which later readers take.
bool WrittenByOffice2007(const ImportContext& context) {
  if (!HasImportSource(context) || !context.part_context->GetPackageContext()) return false;
  const importer::PackageContext& package = *context.part_context->GetPackageContext();
  const std::string_view version = package.application_version;
  return package.application.starts_with("Microsoft") && version.starts_with("12") &&
         (version.size() == 2 || version[2] == '.');
}

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// An element that Office 2007 took to mean `set` where a message of its type leaves it out,
// unless the message holds one of `unless`, the other branch of a choice.
struct ImpliedElement {
  const FieldDescriptor* field;
  void (*set)(Message& element);
  std::vector<const FieldDescriptor*> unless;
};

void SetFalse(Message& element) {
  static_cast<model::CTBooleanDmlC&>(element).mutable_val()->set_value(false);
}
void SetOutside(Message& element) {
  static_cast<model::CTTickMark&>(element).set_val(model::STTickMark_out);
}
void SetNone(Message& element) {
  static_cast<model::CTTickMark&>(element).set_val(model::STTickMark_none);
}

// By message type: the view of a 3D chart is in perspective; an axis has its major tick marks
// outside and no minor ones; data labels show only what they name, unless they are deleted; a
// line is not smoothed; a trendline shows neither its equation nor its R squared.
const std::unordered_map<const Descriptor*, std::vector<ImpliedElement>>& Office2007Implied() {
  static const auto* const implied = [] {
    auto* table = new std::unordered_map<const Descriptor*, std::vector<ImpliedElement>>;
    const auto add = [&](const Descriptor* type, std::string_view field, void (*set)(Message&),
                         std::vector<std::string_view> unless = {}) {
      std::vector<const FieldDescriptor*> others;
      for (const std::string_view name : unless)
        others.push_back(type->FindFieldByName(std::string(name)));
      (*table)[type].push_back({type->FindFieldByName(std::string(field)), set, std::move(others)});
    };
    add(model::CTView3D::descriptor(), "r_ang_ax", SetFalse);
    for (const Descriptor* axis : {model::CTCatAx::descriptor(), model::CTValAx::descriptor(),
                                   model::CTDateAx::descriptor(), model::CTSerAx::descriptor()}) {
      add(axis, "major_tick_mark", SetOutside);
      add(axis, "minor_tick_mark", SetNone);
    }
    for (const Descriptor* labels : {model::CTDLbls::descriptor(), model::CTDLbl::descriptor()}) {
      for (const std::string_view shown : {"show_legend_key", "show_val", "show_cat_name",
                                           "show_ser_name", "show_percent", "show_bubble_size"}) {
        add(labels, shown, SetFalse, {"delete_keyword", "delete_keyword_deprecated_1"});
      }
    }
    add(model::CTLineSer::descriptor(), "smooth", SetFalse);
    add(model::CTScatterSer::descriptor(), "smooth", SetFalse);
    add(model::CTTrendline::descriptor(), "disp_r_sqr", SetFalse);
    add(model::CTTrendline::descriptor(), "disp_eq", SetFalse);
    return table;
  }();
  return *implied;
}

// Writes into `message` and the messages below it the elements that Office 2007 implied where they
// are left out.
void MakeOffice2007Explicit(Message& message) {
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  const auto& implied = Office2007Implied();
  if (const auto rules = implied.find(message.GetDescriptor()); rules != implied.end()) {
    for (const ImpliedElement& rule : rules->second) {
      const bool other = std::ranges::any_of(rule.unless, [&](const FieldDescriptor* field) {
        return field != nullptr && reflection.HasField(message, field);
      });
      if (rule.field != nullptr && !other && !reflection.HasField(message, rule.field)) {
        rule.set(*reflection.MutableMessage(&message, rule.field));
      }
    }
  }
  std::vector<const FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (!field->is_repeated()) {
      MakeOffice2007Explicit(*reflection.MutableMessage(&message, field));
      continue;
    }
    for (int i = 0; i < reflection.FieldSize(message, field); ++i) {
      MakeOffice2007Explicit(*reflection.MutableRepeatedMessage(&message, field, i));
    }
  }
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

// Office 2007 took a chart's flag that leaves out its value to be false, where the schema and later
// readers take it to be true. `Flag` is the flag's type: the data labels' delete has one of its
// own.
template <typename Flag>
bool ImportFlag(const ImportPtr& context, bool&, TreeNodePtr& node, Flag&) {
  if (node && !node->attributes.Contains("val") && WrittenByOffice2007(*context)) {
    node->attributes.Append("val", "0");
  }
  return false;
}

// The choice was read; its fallback, hung below it, holds the classic style. A chart of Office
// 2007 gets the elements that it left out with the values that Office 2007 took them to have, so
// that it means the same to readers that take them from the schema.
bool ImportChartSpace(const ImportPtr& context, bool&, TreeNodePtr& node,
                      model::CTChartSpace& chart) {
  if (WrittenByOffice2007(*context)) MakeOffice2007Explicit(*chart.mutable_chart());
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

// ---- The shapes, groups and canvases of Strict drawings ----

// Strict files write the shapes, groups and canvases of a drawing, and the elements inside them, in
// the drawing namespace; transitional files write them in the namespaces of Word 2010's shapes,
// groups and canvases, which is what the model holds and the export writes.
constexpr NamespaceId kDrawingNs = NamespaceIdOfPrefix("wp");

struct TransitionalName {
  std::string_view local;
  std::string_view prefix;  // The namespace of the element and of those inside it.
};
constexpr TransitionalName kShapeRoots[] = {
    {"wsp", "wps"}, {"wgp", "wpg"}, {"grpSp", "wpg"}, {"wpc", "wpc"}};

std::string_view TransitionalUri(std::string_view prefix) {
  if (prefix == "wps") return MainUriOfPrefix("wps");
  if (prefix == "wpg") return MainUriOfPrefix("wpg");
  return MainUriOfPrefix("wpc");
}

// The namespace of `node`: by its declarations in a tree that was read, by its prefix, which is
// ours, in one being written.
const NamespaceBinding* BindingOf(const TreeNode& node) {
  return node.namespaces ? node.namespaces->Find(node.prefix()) : nullptr;
}
bool InDrawingNamespace(const TreeNode& node) {
  const NamespaceBinding* binding = BindingOf(node);
  return binding ? binding->id == kDrawingNs : node.prefix() == "wp";
}
// Puts `node` under `prefix`, bound to `uri` where the tree was read.
void Rename(TreeNode& node, std::string_view prefix, std::string_view uri) {
  node.name = std::string(prefix) + ":" + std::string(node.local_name());
  if (node.namespaces) {
    const NamespaceBinding declared[] = {{prefix, uri}};
    node.namespaces = node.namespaces->With(declared);
  }
}

// Renames the Strict elements below `data`, an a:graphicData, as a transitional file has them;
// anything else, such as a picture or the content of a text box, keeps its names. Does not
// recurse, however deep the groups.
void ShapesAsTransitional(TreeNode& data) {
  std::vector<std::pair<TreeNode*, std::string_view>> pending;  // With the namespace around it.
  for (const TreeNodePtr& child : data.children) {
    if (child) pending.emplace_back(child.get(), std::string_view());
  }
  while (!pending.empty()) {
    auto [node, around] = pending.back();
    pending.pop_back();
    if (!InDrawingNamespace(*node)) continue;
    std::string_view prefix = around;
    for (const TransitionalName& root : kShapeRoots) {
      if (node->local_name() == root.local) prefix = root.prefix;
    }
    if (prefix.empty()) continue;
    Rename(*node, prefix, TransitionalUri(prefix));
    for (const TreeNodePtr& child : node->children) {
      if (child) pending.emplace_back(child.get(), prefix);
    }
  }
}

bool ImportStrictShapes(const ImportPtr&, bool&, TreeNodePtr& node, model::CTGraphicalObjectData&) {
  if (node) ShapesAsTransitional(*node);
  return false;
}

// The namespace that names the kind of the content, by its main URI: a Strict file names it by the
// Strict one, which a transitional file must not carry, as readers take the kind by that text.
bool ImportGraphicData(const ImportPtr&, bool&, TreeNodePtr&, model::CTGraphicalObjectData& data) {
  if (!data.has_uri()) return false;
  const std::string_view main = Index2MainFullNsMap(GlobalNsFull2Index(data.uri().value()));
  if (!main.empty() && main != data.uri().value()) data.mutable_uri()->set_value(std::string(main));
  return false;
}

// The namespace of the content, unless the model gave one. A model that a Strict file was imported
// into before holds its shapes as the file named them.
bool ExportGraphicData(const ExportPtr& context, bool&, const model::CTGraphicalObjectData&,
                       TreeNodePtr& node) {
  if (node) ShapesAsTransitional(*node);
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
    {.type = "CTBooleanDmlC",
     .import_before = rio::MakeObserveImportFunc<ImportFlag<model::CTBooleanDmlC>>()},
    {.type = "CTBooleanDefaultFalse",
     .import_before = rio::MakeObserveImportFunc<ImportFlag<model::CTBooleanDefaultFalse>>()},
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
     .import_before = rio::MakeObserveImportFunc<ImportStrictShapes>(),
     .import_after = rio::MakeObserveImportFunc<ImportGraphicData>(),
     .export_after = rio::MakeObserveExportFunc<ExportGraphicData>()},
};

}  // namespace

HookTable ChartObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
