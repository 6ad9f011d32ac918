/*
 * Turns a slide's shape tree into a list of mutations that rebuild it, appended to a command in
 * the order they must run. A leaf shape is added first, then given its text if it is a plain
 * shape, then its properties and transform. A group is built from the inside out: its children are
 * added directly under the tree's root, and a group mutation then gathers them by id. The order
 * matters because later mutations name shapes that earlier ones create.
 */
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/command/serialize/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::ShapeDelta;

// This has to be pushed before any other mutation of the shape, since the text and property
// mutations find it by its id.
void AddShape(const std::string& page_id, const BaseShape& shape, Command& command,
              const std::string& parent_id, int32_t index) {
  command.mutations().push_back(
      std::make_shared<AddShapeMutation>(page_id, shape.id(), shape.type(), parent_id, index));
}

// Takes over the delta; callers fill it completely before the call.
void SetProperties(const std::string& page_id, const BaseShape& shape,
                   std::shared_ptr<ShapeDelta> delta, Command& command) {
  command.mutations().push_back(
      std::make_shared<SetShapePropertiesMutation>(page_id, shape.id(), std::move(delta)));
}

// A plain shape's text travels whole with its properties; an empty text travels not at all, but
// its body properties and list style do.
void SerializeText(const std::string& page_id, const Shape& shape, Command& command) {
  // CreateTextProperties collects the entries from the same shape whose text is sent, so their
  // spans match that text.
  if (!shape.text().empty()) {
    std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> entries;
    CreateTextProperties(entries, shape);
    command.mutations().push_back(std::make_shared<SetTextDataMutation>(
        page_id, shape.id(), shape.text(), std::move(entries), -1, -1));
  }
  // Sent after the text and regardless of it, so an empty shape still gets its body settings.
  command.mutations().push_back(std::make_shared<SetTextBodyPropertiesMutation>(
      shape.id(), page_id, shape.body_properties(), shape.list_style(), -1, -1));
}

// The kinds built on a picture: the picture's delta, then the kind's own data unless omitted.
template <typename S, typename Fill>
std::shared_ptr<ShapeDelta> PictureDelta(const S& shape, bool omit, Fill fill) {
  // The fill callback is there because each kind keeps its data in a different member of the
  // delta. With omit set, the picture part still travels and only the kind's own data is left out.
  auto delta = std::make_shared<ShapeDelta>();
  SerializePictureProperties(shape, *delta);
  if (!omit) fill(shape, *delta);
  return delta;
}

}  // namespace

void SerializeShapeTreeMutation(const std::string& page_id,
                                const std::shared_ptr<GroupShape>& shape_tree,
                                const SerializeShapesOptions& options, Command& command) {
  // A null tree or a root that is not a group adds nothing to the command.
  if (shape_tree == nullptr || shape_tree->type() != mutation::pb::SHAPE_TYPE_GROUP_SHAPE) return;
  // Counts the root's direct children. A nested group takes one position here however many members
  // it has, because its members are gathered into it before the next sibling is added.
  int32_t position = 0;
  for (const std::shared_ptr<BaseShape>& child : shape_tree->GetAllShapes()) {
    if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
      SerializeGroupMutation(page_id, std::static_pointer_cast<GroupShape>(child), options, command,
                             shape_tree->id(), 0, position);
    } else {
      SerializeSingleShapeMutation(page_id, child, options, command, shape_tree->id(), 0, position);
    }
    ++position;
  }
  // No mutation adds the root itself. Its id serves as the parent of the shapes above, and only
  // its properties and transform are sent.
  auto delta = std::make_shared<ShapeDelta>();
  SerializeGroupShapeProperties(*shape_tree, *delta);
  SetProperties(page_id, *shape_tree, std::move(delta), command);
  SerializeTransform(page_id, *shape_tree, command);
}

// The parent_id is passed down unchanged through nested groups, so members at any depth are first
// added under the same parent and then grouped, innermost group first.
void SerializeGroupMutation(const std::string& page_id, const std::shared_ptr<GroupShape>& group,
                            const SerializeShapesOptions& options, Command& command,
                            const std::string& parent_id, int32_t offset, int32_t position) {
  if (group->type() != mutation::pb::SHAPE_TYPE_GROUP_SHAPE) return;
  // The place the group will hold under the parent, and also the place of its first member. For a
  // group at position 2 with three plain shapes, base is 0 + 2 = 2, the members are added at 2, 3
  // and 4, and the group then forms at 2, which leaves 3 for the next sibling.
  const int32_t base = offset + position;
  std::vector<std::string> member_ids;
  int32_t index = 0;
  for (const std::shared_ptr<BaseShape>& child : group->GetAllShapes()) {
    if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
      // Here base becomes the inner group's offset. With base 2 and index 1, the inner group
      // starts at 3, its two shapes go to 3 and 4, and once they are grouped at 3 the next child
      // of the outer group goes to 4.
      SerializeGroupMutation(page_id, std::static_pointer_cast<GroupShape>(child), options, command,
                             parent_id, base, index);
    } else {
      SerializeSingleShapeMutation(page_id, child, options, command, parent_id, base, index);
    }
    // An inner group is listed by its own id, not by those of its members; its GroupMutation has
    // been pushed by then.
    member_ids.push_back(child->id());
    ++index;
  }
  // Pushed after the members, as it refers to them by id, and before the group's properties and
  // transform, which refer to the group by id.
  command.mutations().push_back(
      std::make_shared<GroupMutation>(page_id, group->id(), member_ids, parent_id, base));
  auto delta = std::make_shared<ShapeDelta>();
  SerializeGroupShapeProperties(*group, *delta);
  SetProperties(page_id, *group, std::move(delta), command);
  SerializeTransform(page_id, *group, command);
}

void SerializeSingleShapeMutation(const std::string& page_id,
                                  const std::shared_ptr<BaseShape>& shape,
                                  const SerializeShapesOptions& options, Command& command,
                                  const std::string& parent_id, int32_t offset, int32_t position) {
  // The offset is the enclosing group's base, or 0 for a direct child of the root; the position
  // counts within that group or root.
  const int32_t index = offset + position;
  std::shared_ptr<ShapeDelta> delta;
  // The casts below rely on type() matching the shape's real class. Each handled kind pushes its
  // add mutation and fills the delta, and the shared tail sends the delta and the transform.
  switch (shape->type()) {
    case mutation::pb::SHAPE_TYPE_SHAPE: {
      const auto& plain = static_cast<const Shape&>(*shape);
      AddShape(page_id, plain, command, parent_id, index);
      // The text mutations come between the add and the shape's own properties.
      SerializeText(page_id, plain, command);
      delta = std::make_shared<ShapeDelta>();
      SerializeShapeProperties(plain, *delta);
      break;
    }
    case mutation::pb::SHAPE_TYPE_EQUATION: {
      const auto& equation = static_cast<const Equation&>(*shape);
      AddShape(page_id, equation, command, parent_id, index);
      delta = std::make_shared<ShapeDelta>();
      SerializeShapeProperties(equation, *delta);
      // The option drops only the math data; the equation's shape properties are sent either way.
      if (!options.omit_equation_properties) {
        *delta->mutable_equation()->mutable_math_data() = *equation.math_data();
      }
      break;
    }
    case mutation::pb::SHAPE_TYPE_CONNECTOR:
      AddShape(page_id, *shape, command, parent_id, index);
      delta = std::make_shared<ShapeDelta>();
      SerializeConnectorProperties(static_cast<const Connector&>(*shape), *delta);
      break;
    case mutation::pb::SHAPE_TYPE_PICTURE:
      AddShape(page_id, *shape, command, parent_id, index);
      delta = std::make_shared<ShapeDelta>();
      SerializePictureProperties(static_cast<const Picture&>(*shape), *delta);
      break;
    case mutation::pb::SHAPE_TYPE_INK:
      AddShape(page_id, *shape, command, parent_id, index);
      delta = PictureDelta(static_cast<const Ink&>(*shape), options.omit_ink_properties,
                           [](const Ink& ink, ShapeDelta& out) {
                             *out.mutable_ink()->mutable_ink_data() = *ink.ink_data();
                           });
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      AddShape(page_id, *shape, command, parent_id, index);
      delta =
          PictureDelta(static_cast<const OleObject&>(*shape), options.omit_ole_object_properties,
                       [](const OleObject& object, ShapeDelta& out) {
                         *out.mutable_ole_object()->mutable_object() = *object.object();
                       });
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      AddShape(page_id, *shape, command, parent_id, index);
      delta = PictureDelta(static_cast<const Model3D&>(*shape), options.omit_model3d_properties,
                           [](const Model3D& model, ShapeDelta& out) {
                             *out.mutable_model_3d()->mutable_model_data() = *model.model_data();
                           });
      break;
    default:
      // Leaves before the shared tail, where the delta would still be null.
      return;
  }
  SetProperties(page_id, *shape, std::move(delta), command);
  SerializeTransform(page_id, *shape, command);
}

}  // namespace brevane::docs::core::slide
