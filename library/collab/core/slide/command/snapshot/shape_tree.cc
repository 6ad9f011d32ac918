/*
 * Turns the shapes of a page into mutations appended to a Command, in an order that creates a
 * shape or group before its properties and transform name it. SerializeShapeTreeMutation walks the
 * root's children and sends plain groups to SerializeGroupMutation and the rest to
 * SerializeSingleShapeMutation, which picks a serializer by type. A SmartArt goes through that
 * switch and comes back to the group path. Nothing is kept between calls: the command is the only
 * output, so reordering the pushes changes what a replay does.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::ShapeDelta;

// A group, or a SmartArt, which is a group of the shapes it draws.
bool IsGroupKind(const BaseShape& shape) {
  return shape.type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
         shape.type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
}

// The index is the shape's place under parent_id at the moment of replay, so it depends on the
// siblings written before it. Tables do not come here, since their add also carries row and column
// counts.
void AddShape(const std::string& page_id, const BaseShape& shape, Command& command,
              const std::string& parent_id, int32_t index) {
  command.mutations().push_back(
      std::make_shared<AddShapeMutation>(page_id, shape.id(), shape.type(), parent_id, index));
}

void SetProperties(const std::string& page_id, const BaseShape& shape,
                   std::shared_ptr<ShapeDelta> delta, Command& command) {
  command.mutations().push_back(
      std::make_shared<SetShapePropertiesMutation>(page_id, shape.id(), std::move(delta)));
}

// The text of a plain shape or an equation travels whole with its properties; an empty text
// travels not at all, but its body properties and list style do.
void SerializeText(const std::string& page_id, const Shape& shape, Command& command) {
  if (!shape.text().empty()) {
    std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> entries;
    CreateTextProperties(entries, shape);
    // The two trailing -1 stand where SerializeTableText passes a row and a column: this text
    // belongs to the shape itself and not to a cell.
    command.mutations().push_back(std::make_shared<SetTextDataMutation>(
        page_id, shape.id(), shape.text(), std::move(entries), -1, -1));
  }
  // This constructor takes the shape id before the page id, the reverse of SetTextDataMutation
  // above. Both are strings, so a swap would compile.
  command.mutations().push_back(std::make_shared<SetTextBodyPropertiesMutation>(
      shape.id(), page_id, shape.body_properties(), shape.list_style(), -1, -1));
}

// A shape's add-shape, its properties and its transform, with what `between` writes after the
// add-shape and the properties that `fill` writes.
template <typename S, typename Between, typename Fill>
void SerializeOneShape(const std::string& page_id, const S& shape, Command& command,
                       const std::string& parent_id, int32_t index, Between between, Fill fill) {
  // The add comes first because the text, the properties and the transform all name the shape by
  // its id.
  AddShape(page_id, shape, command, parent_id, index);
  between();
  auto delta = std::make_shared<ShapeDelta>();
  fill(*delta);
  SetProperties(page_id, shape, std::move(delta), command);
  SerializeTransform(page_id, shape, command);
}

// The kinds built on a picture: the picture's properties, then the kind's own data unless
// omitted.
template <typename S>
void SerializePictureKind(const std::string& page_id, const S& shape, bool omit,
                          void (*own)(const S&, ShapeDelta&), Command& command,
                          const std::string& parent_id, int32_t index) {
  SerializeOneShape(
      page_id, shape, command, parent_id, index, [] {},
      [&](ShapeDelta& delta) {
        SerializePictureProperties(shape, delta);
        // Both writers fill the same delta, so the picture's properties and the kind's own data
        // leave in a single mutation.
        if (!omit) own(shape, delta);
      });
}

// The sizes of the `count` columns or rows, in order; none when one of them cannot be read, as a
// replay would refuse the list.
template <typename Info>
std::optional<std::vector<std::shared_ptr<Info>>> ReadSizes(
    int64_t count, const std::function<ErrorOr<double>(int64_t)>& read, void (Info::*set)(double)) {
  // A count of 0 gives an empty list rather than nullopt, so the caller still writes a mutation.
  // With 3 columns of which the second cannot be read, the first size is dropped too and nullopt
  // comes back.
  std::vector<std::shared_ptr<Info>> sizes;
  for (int64_t at = 0; at < count; ++at) {
    ErrorOr<double> size = read(at);
    if (!size.ok()) return std::nullopt;
    auto& entry = *sizes.emplace_back(std::make_shared<Info>());
    entry.set_index(static_cast<int32_t>(at));
    (entry.*set)(*size);
  }
  return sizes;
}

}  // namespace

// The root gets properties and a transform but no add or group mutation, so the page has to hold
// it already when the command is replayed. Its children are written first, with the root's id as
// their parent. A null tree, or a root of another type than a plain group, writes nothing; a tree
// without children still writes the root's own properties.
void SerializeShapeTreeMutation(const std::string& page_id,
                                const std::shared_ptr<GroupShape>& shape_tree,
                                const SerializeShapesOptions& options, Command& command) {
  if (shape_tree == nullptr || shape_tree->type() != mutation::pb::SHAPE_TYPE_GROUP_SHAPE) return;
  int32_t position = 0;
  for (const std::shared_ptr<BaseShape>& child : shape_tree->GetAllShapes()) {
    // Only plain groups branch off here. A SmartArt is also a group but takes the other branch,
    // whose switch leads it back to SerializeGroupMutation.
    if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
      SerializeGroupMutation(page_id, std::static_pointer_cast<GroupShape>(child), options, command,
                             shape_tree->id(), 0, position);
    } else {
      SerializeSingleShapeMutation(page_id, child, options, command, shape_tree->id(), 0, position);
    }
    ++position;
  }
  auto delta = std::make_shared<ShapeDelta>();
  SerializeGroupShapeProperties(*shape_tree, *delta);
  SetProperties(page_id, *shape_tree, std::move(delta), command);
  SerializeShapeTreeTransform(page_id, *shape_tree, command);
}

// Writes a group from the inside out: the members are added as children of the group's own parent,
// and GroupMutation then gathers them by id into the group. The members take the places from base
// on, and the group takes base once they are gathered. For a group at position 2 of the root with
// three plain members, the members go to 2, 3 and 4 and the group to 2. A group without members
// writes a GroupMutation with an empty id list.
void SerializeGroupMutation(const std::string& page_id, const std::shared_ptr<GroupShape>& group,
                            const SerializeShapesOptions& options, Command& command,
                            const std::string& parent_id, int32_t offset, int32_t position) {
  if (!IsGroupKind(*group)) return;
  const int32_t base = offset + position;
  std::vector<std::string> member_ids;
  int32_t index = 0;
  for (const std::shared_ptr<BaseShape>& child : group->GetAllShapes()) {
    if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
      // A nested group has folded its members into one child before the next sibling is written,
      // so one step of index per child stays right. With base 2, a nested group at index 1 with
      // four members uses 3 to 6 and ends as the single child at 3; the next sibling goes to 4.
      SerializeGroupMutation(page_id, std::static_pointer_cast<GroupShape>(child), options, command,
                             parent_id, base, index);
    } else {
      SerializeSingleShapeMutation(page_id, child, options, command, parent_id, base, index);
    }
    member_ids.push_back(child->id());
    ++index;
  }
  // A SmartArt keeps its kind with its parts, unless they are left out; its first frame then
  // places it without turning it into a plain group.
  const bool smart_art =
      group->type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART &&
      !options.omit_smart_art_properties;
  // This has to follow the loop, because the ids it names exist for a replay only after the
  // members' mutations. The properties and the transform below in turn name the group's id, which
  // comes into being here.
  command.mutations().push_back(std::make_shared<GroupMutation>(page_id, group->id(), member_ids,
                                                                smart_art, parent_id, base));
  auto delta = std::make_shared<ShapeDelta>();
  SerializeGroupShapeProperties(*group, *delta);
  if (smart_art) SerializeSmartArtProperties(static_cast<const SmartArt&>(*group), *delta);
  SetProperties(page_id, *group, std::move(delta), command);
  SerializeTransform(page_id, *group, command);
}

// Picks the serializer by the type tag and downcasts without a check, so a shape's type has to
// agree with its class. Plain groups have no case here; both callers send them to
// SerializeGroupMutation first. A kind that has no case writes nothing.
void SerializeSingleShapeMutation(const std::string& page_id,
                                  const std::shared_ptr<BaseShape>& shape,
                                  const SerializeShapesOptions& options, Command& command,
                                  const std::string& parent_id, int32_t offset, int32_t position) {
  const int32_t index = offset + position;
  switch (shape->type()) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
      SerializeShapeData(page_id, static_cast<const Shape&>(*shape), command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_EQUATION:
      SerializeEquationShape(page_id, static_cast<const Equation&>(*shape),
                             options.omit_equation_properties, command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_CONNECTOR:
      SerializeConnectorData(page_id, static_cast<const Connector&>(*shape), command, parent_id,
                             index);
      break;
    case mutation::pb::SHAPE_TYPE_PICTURE:
      SerializePictureData(page_id, static_cast<const Picture&>(*shape), command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_INK:
      SerializeInkShape(page_id, static_cast<const Ink&>(*shape), options.omit_ink_properties,
                        command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
      SerializeChartData(page_id, std::static_pointer_cast<Chart>(shape), command, parent_id,
                         index);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
      SerializeTableData(page_id, static_cast<const Table&>(*shape), command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART:
      SerializeSmartArtShape(page_id, std::static_pointer_cast<SmartArt>(shape), options, command,
                             parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      SerializeOleObjectShape(page_id, static_cast<const OleObject&>(*shape),
                              options.omit_ole_object_properties, command, parent_id, index);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      SerializeModel3DShape(page_id, static_cast<const Model3D&>(*shape),
                            options.omit_model3d_properties, command, parent_id, index);
      break;
    default:
      break;
  }
}

void SerializeShapeData(const std::string& page_id, const Shape& shape, Command& command,
                        const std::string& parent_id, int32_t index) {
  SerializeOneShape(
      page_id, shape, command, parent_id, index, [&] { SerializeText(page_id, shape, command); },
      [&](ShapeDelta& delta) { SerializeShapeProperties(shape, delta); });
}

// An equation's text travels as a plain shape's does, so that the shape that stands for its math
// comes back with its text.
void SerializeEquationShape(const std::string& page_id, const Equation& equation, bool omit,
                            Command& command, const std::string& parent_id, int32_t index) {
  SerializeOneShape(
      page_id, equation, command, parent_id, index,
      [&] { SerializeText(page_id, equation, command); },
      [&](ShapeDelta& delta) {
        SerializeShapeProperties(equation, delta);
        // With omit set, only the equation's own data is left out; the text and the plain shape's
        // properties still go.
        if (!omit) SerializeEquationProperties(equation, delta);
      });
}

void SerializeConnectorData(const std::string& page_id, const Connector& connector,
                            Command& command, const std::string& parent_id, int32_t index) {
  SerializeOneShape(
      page_id, connector, command, parent_id, index, [] {},
      [&](ShapeDelta& delta) { SerializeConnectorProperties(connector, delta); });
}

void SerializePictureData(const std::string& page_id, const Picture& picture, Command& command,
                          const std::string& parent_id, int32_t index) {
  SerializeOneShape(
      page_id, picture, command, parent_id, index, [] {},
      [&](ShapeDelta& delta) { SerializePictureProperties(picture, delta); });
}

void SerializeInkShape(const std::string& page_id, const Ink& ink, bool omit, Command& command,
                       const std::string& parent_id, int32_t index) {
  SerializePictureKind(page_id, ink, omit, &SerializeInkProperties, command, parent_id, index);
}

void SerializeOleObjectShape(const std::string& page_id, const OleObject& ole_object, bool omit,
                             Command& command, const std::string& parent_id, int32_t index) {
  SerializePictureKind(page_id, ole_object, omit, &SerializeOleObjectProperties, command, parent_id,
                       index);
}

void SerializeModel3DShape(const std::string& page_id, const Model3D& model_3d, bool omit,
                           Command& command, const std::string& parent_id, int32_t index) {
  SerializePictureKind(page_id, model_3d, omit, &SerializeModel3DProperties, command, parent_id,
                       index);
}

void SerializeSmartArtShape(const std::string& page_id, const std::shared_ptr<SmartArt>& smart_art,
                            const SerializeShapesOptions& options, Command& command,
                            const std::string& parent_id, int32_t index) {
  // The index is already final, so it is passed as the offset with position 0, and base becomes
  // the index itself: 5 + 0 = 5.
  SerializeGroupMutation(page_id, smart_art, options, command, parent_id, index, 0);
}

// Follows the sequence of SerializeOneShape by hand, because the add has to carry the row and
// column counts. Those fix the grid that widths, heights, cells, merges and text then refer to, so
// they come before the rest.
void SerializeTableData(const std::string& page_id, const Table& table, Command& command,
                        const std::string& parent_id, int32_t index) {
  auto options = std::make_unique<mutation::pb::AddTableOptions>();
  options->set_row_count(static_cast<int32_t>(table.row_count()));
  options->set_col_count(static_cast<int32_t>(table.col_count()));
  command.mutations().push_back(std::make_shared<AddShapeMutation>(
      page_id, table.id(), table.type(), std::move(options), parent_id, index));
  SerializeSetTableColWidths(page_id, table, command);
  SerializeSetTableRowHeights(page_id, table, command);
  SerializeSetTableCellProperties(page_id, table, command);
  SerializeMergeTableCells(page_id, table, command);
  SerializeTableText(page_id, table, command);
  auto delta = std::make_shared<ShapeDelta>();
  SerializeTableProperties(table, *delta);
  SetProperties(page_id, table, std::move(delta), command);
  SerializeTransform(page_id, table, command);
}

void SerializeSetTableColWidths(const std::string& page_id, const Table& table, Command& command) {
  auto widths = ReadSizes<mutation::pb::WidthInfo>(
      table.col_count(), [&](int64_t col) { return table.GetColWidth(col); },
      &mutation::pb::WidthInfo::set_width);
  // When one width cannot be read no widths are written at all, while the rest of the table still
  // goes out.
  if (!widths) return;
  command.mutations().push_back(
      std::make_shared<SetTableColWidthsMutation>(page_id, table.id(), std::move(*widths)));
}

void SerializeSetTableRowHeights(const std::string& page_id, const Table& table, Command& command) {
  auto heights = ReadSizes<mutation::pb::HeightInfo>(
      table.row_count(), [&](int64_t row) { return table.GetRowHeight(row); },
      &mutation::pb::HeightInfo::set_height);
  if (!heights) return;
  command.mutations().push_back(
      std::make_shared<SetTableRowHeightsMutation>(page_id, table.id(), std::move(*heights)));
}

void SerializeSetTableCellProperties(const std::string& page_id, const Table& table,
                                     Command& command) {
  for (int64_t row = 0; row < table.row_count(); ++row) {
    for (int64_t col = 0; col < table.col_count(); ++col) {
      const std::shared_ptr<Cell> cell = table.GetCell(row, col);
      if (cell == nullptr) continue;
      // Both ends of the range are inclusive, so a range that starts and ends at the same cell
      // covers just that cell.
      command.mutations().push_back(std::make_shared<SetTableCellPropertiesMutation>(
          page_id, table.id(), TableCellRange{row, col, row, col}, cell->properties));
    }
  }
}

// A table without merged cells writes nothing here. Ranges go out as start row, start column, end
// row, end column: the first two cells of the top row are {0, 0, 0, 1}.
void SerializeMergeTableCells(const std::string& page_id, const Table& table, Command& command) {
  for (const TableRange& range : table.merge_manager()->merged_ranges()) {
    command.mutations().push_back(std::make_shared<MergeTableCellsMutation>(
        page_id, table.id(),
        TableCellRange{range.start().row, range.start().col, range.end().row, range.end().col}));
  }
}

// Does for each cell what SerializeText does for a shape: the text with its properties when it is
// not empty, and the body properties and list style in either case. The table's id together with
// row and column names the cell.
void SerializeTableText(const std::string& page_id, const Table& table, Command& command) {
  for (int64_t row = 0; row < table.row_count(); ++row) {
    for (int64_t col = 0; col < table.col_count(); ++col) {
      const std::shared_ptr<Cell> cell = table.GetCell(row, col);
      if (cell == nullptr) continue;
      const TextBody& body = cell->text_body;
      if (!body.text().empty()) {
        std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> entries;
        CreateTextProperties(entries, body);
        command.mutations().push_back(std::make_shared<SetTextDataMutation>(
            page_id, table.id(), body.text(), std::move(entries), static_cast<int32_t>(row),
            static_cast<int32_t>(col)));
      }
      command.mutations().push_back(std::make_shared<SetTextBodyPropertiesMutation>(
          table.id(), page_id, body.body_properties(), body.list_style(), static_cast<int32_t>(row),
          static_cast<int32_t>(col)));
    }
  }
}

}  // namespace brevane::docs::core::slide
