// The order of the shapes of a VML group, a picture (w:pict) and an embedded object (w:object).
// Each message keeps a list for each kind of shape, and the mapping writes them back kind by kind,
// in the order of the message's fields; but shapes are drawn in the order of the file, each over
// those before it, and the text boxes of the shapes are read in that order. One whose shapes stand
// in another order than that of their kinds keeps the kinds in the order of the file, and the
// export writes the shapes in it again. One whose lists no longer agree with the order kept (an
// edit of the model changed them) is written kind by kind.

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

// The kinds of shape, each the name of the element and of its list in the messages.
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

// Whether `shapes` names each shape of the lists of `message` once, and nothing else.
bool NamesEveryShape(const std::vector<std::string_view>& shapes,
                     const google::protobuf::Message& message) {
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  size_t named = 0;
  for (const std::string_view kind : kShapeKinds) {
    const google::protobuf::FieldDescriptor* list =
        message.GetDescriptor()->FindFieldByName(std::string(kind));
    const auto count = std::ranges::count(shapes, kind);
    if (list == nullptr ? count != 0 : reflection.FieldSize(message, list) != count) return false;
    named += count;
  }
  return named == shapes.size();
}

// Whether `shapes` stand in the order in which the mapping writes the lists of `message`: that of
// its fields.
bool InKindOrder(const std::vector<std::string_view>& shapes,
                 const google::protobuf::Descriptor& message) {
  return std::ranges::is_sorted(shapes, {}, [&message](std::string_view kind) {
    return message.FindFieldByName(std::string(kind))->index();
  });
}

// Keeps the order of the shapes where it is not that of their kinds.
template <typename Message>
bool ImportShapes(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr& node,
                  Message& message) {
  if (!node) return false;
  const std::vector<std::string_view> shapes = ShapesOf(node->children);
  if (shapes.size() < 2 || !NamesEveryShape(shapes, message) ||
      InKindOrder(shapes, *message.GetDescriptor())) {
    return false;
  }
  for (const std::string_view kind : shapes) {
    message.add_shape_order()->set_value(std::string(kind));
  }
  return false;
}

// Puts the shapes that the mapping wrote kind by kind into the order kept; the other children
// keep their places.
template <typename Message>
bool ExportShapes(const std::shared_ptr<ExportContext>&, bool&, const Message& message,
                  TreeNodePtr& node) {
  if (!node || message.shape_order_size() == 0) return false;
  std::vector<std::string_view> order;
  for (const auto& kind : message.shape_order()) order.push_back(kind.value());
  if (!NamesEveryShape(order, message)) return false;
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

template <typename Message>
constexpr rio::ObserverHooks ShapeOrderHooks(std::string_view type) {
  return {.type = type,
          .import_after = rio::MakeObserveImportFunc<ImportShapes<Message>>(),
          .export_after = rio::MakeObserveExportFunc<ExportShapes<Message>>()};
}

constexpr rio::ObserverHooks kHooks[] = {
    ShapeOrderHooks<model::CTGroup>("CTGroup"),
    ShapeOrderHooks<model::CTPictureWml>("CTPictureWml"),
    ShapeOrderHooks<model::CTObject>("CTObject"),
};

}  // namespace

HookTable VmlShapeOrderObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
