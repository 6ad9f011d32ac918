// The order of the shapes of a VML group. The group's message keeps a list for each kind of shape,
// and the mapping writes them back kind by kind; but a group draws its shapes in the order of the
// file, each over those before it, and the text boxes of its shapes are read in that order. A group
// whose shapes stand in another order than that of their kinds keeps the kinds in the order of the
// file, and the export writes the shapes in it again. A group whose lists no longer agree with the
// order kept (one that an edit of the model changed) is written kind by kind.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::observe {
namespace {

// The shapes of a group, in the order in which the mapping writes their lists. Each is the name of
// the element and of its list in the group's message.
constexpr std::array<std::string_view, 11> kShapeKinds = {"group",    "shape", "shapetype", "arc",
                                                          "curve",    "image", "line",      "oval",
                                                          "polyline", "rect",  "roundrect"};

// The place of `kind` in kShapeKinds; their count for an element that is no shape.
size_t KindIndex(std::string_view kind) {
  return std::ranges::find(kShapeKinds, kind) - kShapeKinds.begin();
}

bool IsShape(std::string_view name) { return KindIndex(name) < kShapeKinds.size(); }

// The kinds of the shapes among `children`, in their order.
std::vector<std::string_view> ShapesOf(const std::vector<TreeNodePtr>& children) {
  std::vector<std::string_view> shapes;
  for (const TreeNodePtr& child : children) {
    if (child && IsShape(child->local_name())) shapes.push_back(child->local_name());
  }
  return shapes;
}

// Whether `shapes` names each shape of the lists of `group` once, and nothing else.
bool NamesEveryShape(const std::vector<std::string_view>& shapes, const model::CTGroup& group) {
  const google::protobuf::Reflection& reflection = *group.GetReflection();
  size_t named = 0;
  for (const std::string_view kind : kShapeKinds) {
    const google::protobuf::FieldDescriptor* list =
        group.GetDescriptor()->FindFieldByName(std::string(kind));
    const auto count = std::ranges::count(shapes, kind);
    if (!list || reflection.FieldSize(group, list) != count) return false;
    named += count;
  }
  return named == shapes.size();
}

bool InKindOrder(const std::vector<std::string_view>& shapes) {
  return std::ranges::is_sorted(shapes, {}, KindIndex);
}

// Keeps the order of the group's shapes where it is not that of their kinds.
bool ImportGroup(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr& node,
                 model::CTGroup& group) {
  if (!node) return false;
  const std::vector<std::string_view> shapes = ShapesOf(node->children);
  if (InKindOrder(shapes) || !NamesEveryShape(shapes, group)) return false;
  for (const std::string_view kind : shapes) group.add_shape_order()->set_value(std::string(kind));
  return false;
}

// Puts the shapes that the mapping wrote kind by kind into the order kept; the group's other
// children keep their places.
bool ExportGroup(const std::shared_ptr<ExportContext>&, bool&, const model::CTGroup& group,
                 TreeNodePtr& node) {
  if (!node || group.shape_order_size() == 0) return false;
  std::vector<std::string_view> order;
  for (const auto& kind : group.shape_order()) order.push_back(kind.value());
  if (!NamesEveryShape(order, group)) return false;
  std::vector<size_t> places;
  for (size_t i = 0; i < node->children.size(); ++i) {
    if (node->children[i] && IsShape(node->children[i]->local_name())) places.push_back(i);
  }
  if (places.size() != order.size()) return false;
  // The next shape of each kind that the mapping wrote.
  std::array<size_t, kShapeKinds.size()> next{};
  std::vector<TreeNodePtr> ordered;
  for (const std::string_view kind : order) {
    const size_t index = KindIndex(kind);
    while (next[index] < places.size() &&
           node->children[places[next[index]]]->local_name() != kind) {
      ++next[index];
    }
    if (next[index] == places.size()) return false;
    ordered.push_back(node->children[places[next[index]++]]);
  }
  for (size_t i = 0; i < places.size(); ++i) node->children[places[i]] = std::move(ordered[i]);
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTGroup",
     .import_after = rio::MakeObserveImportFunc<ImportGroup>(),
     .export_after = rio::MakeObserveExportFunc<ExportGroup>()},
};

}  // namespace

HookTable VmlGroupObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
