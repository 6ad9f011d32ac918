// The fallback of a word drawing that stood in mc:AlternateContent. Readers that do not know the
// namespace that the chosen branch requires (a canvas, a shape, an extended chart) show the
// fallback in its place, and some refuse the document when it is missing. The drawing keeps the
// fallback's content beside its own, and the export writes both alternatives back.

#include <string>
#include <utility>

#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/tree/markup_compatibility.h"
#include "collab/ooxml/xmlns/namespace_map.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::observe {
namespace {

constexpr std::string_view kFallback = "mc:Fallback";
constexpr std::string_view kPicture = "w:pict";
constexpr std::string_view kDrawing = "w:drawing";

// The prefixes of the namespaces that a choice may require without an id of their own.
struct MarkerPrefix {
  std::string_view uri;
  std::string_view prefix;
};
constexpr MarkerPrefix kMarkerPrefixes[] = {
    {xmlns::kCx1, "cx1"}, {xmlns::kCx2, "cx2"}, {xmlns::kCx4, "cx4"}, {xmlns::kWpi, "wpi"}};

// The prefix by which a Requires names the namespace `uri`, and the URI to declare for it: the
// main one of a namespace known under several (Strict and older names among them). Empty for a
// namespace that no choice is taken for.
KnownNamespace RequiredNamespace(std::string_view uri) {
  for (const MarkerPrefix& marker : kMarkerPrefixes) {
    if (marker.uri == uri) return {kUnknownNamespaceId, marker.prefix, marker.uri};
  }
  const NamespaceId id = GlobalNsFull2Index(uri);
  return id == kUnknownNamespaceId ? KnownNamespace{} : kKnownNamespaces[id];
}

// The markup-compatibility step hung the fallback below the chosen drawing as its last child.
// Its text boxes keep no content of their own: the export gives them that of the drawing's, so
// that the two alternatives say the same.
bool ImportDrawing(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                   model::CTDrawingWml& drawing) {
  if (!node || node->children.empty()) return false;
  const TreeNodePtr& fallback = node->children.back();
  const std::optional<std::string_view> required =
      fallback->attributes.Find(kChoiceRequiresAttribute);
  if (fallback->local_name() != "Fallback" || !required || fallback->children.size() != 1) {
    return false;
  }
  const TreeNodePtr& content = fallback->children.front();
  model::CTDrawingFallback kept;
  // The text boxes of the content go to no story of their own.
  const auto processor = std::exchange(context->tree_node_processor, nullptr);
  bool mapped = false;
  if (content->local_name() == "pict") {
    mapped = rio::Import(content, *kept.mutable_pict(), context);
  } else if (content->local_name() == "drawing") {
    mapped = rio::Import(content, *kept.mutable_drawing(), context);
  }
  context->tree_node_processor = processor;
  if (!mapped || (!kept.has_pict() && !kept.has_drawing())) return false;
  kept.mutable_choice_requires()->set_value(std::string(*required));
  *drawing.mutable_fallback() = std::move(kept);
  return false;
}

// Writes the drawing as the choice of an mc:AlternateContent whose fallback is the kept content.
bool ExportDrawing(const std::shared_ptr<ExportContext>& context, bool&,
                   model::CTDrawingWml& drawing, TreeNodePtr& node) {
  if (!node || !drawing.has_fallback()) return false;
  model::CTDrawingFallback& kept = *drawing.mutable_fallback();
  const KnownNamespace required = RequiredNamespace(kept.choice_requires().value());
  if (required.prefix.empty()) return false;
  TreeNodePtr content;
  bool written = false;
  if (kept.has_pict()) {
    content = MakeNode(kPicture);
    written = rio::Export(*kept.mutable_pict(), content, context);
  } else if (kept.has_drawing()) {
    content = MakeNode(kDrawing);
    written = rio::Export(*kept.mutable_drawing(), content, context);
  }
  if (!written || !content) return false;
  auto alternate = MakeNode("mc:AlternateContent");
  alternate->attributes.Append("xmlns:mc", xmlns::kMc);
  auto choice = MakeNode("mc:Choice");
  choice->attributes.Append("Requires", required.prefix);
  choice->attributes.Append("xmlns:" + std::string(required.prefix), required.uri);
  AppendChild(choice, node);
  AppendChild(alternate, choice);
  auto fallback = MakeNode(kFallback);
  AppendChild(fallback, content);
  AppendChild(alternate, fallback);
  node = alternate;
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTDrawingWml",
     .import_after = rio::MakeObserveImportFunc<ImportDrawing>(),
     .export_after = rio::MakeObserveExportFunc<ExportDrawing>()},
};

}  // namespace

HookTable DrawingFallbackObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
