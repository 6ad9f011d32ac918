/*
 * Builds the tree of a notes drawing from ready-made messages: three factories fill in the fixed
 * look of a hidden note box, and the builder exports each message to a node and hangs it under one
 * root. A caller assigns the layout and the shape type, adds one shape per note and then calls
 * Build, which leaves these fields unchanged. Each child takes its namespaces from the root, so
 * the root has to be set up first.
 */
#include "collab/ooxml/io/spreadsheet/exporter/comments/vml_drawing.h"

#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_map.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// This is the id of the shape type, and each box refers to it with a "#" in front, so both have to
// come from this one constant.
constexpr std::string_view kNoteShapeType = "_x0000_t202";
constexpr std::string_view kNoteBoxStyle =
    "position:absolute;margin-left:80pt;margin-top:6pt;width:124pt;height:76pt;z-index:1;"
    "visibility:hidden";

template <typename T>
void Append(const TreeNodePtr& root, T& message, std::string_view name) {
  if (!message) return;
  auto node = std::make_shared<TreeNode>();
  // The namespaces are set before the export, so that the node already has the root's v, o and xv
  // prefixes while the message is mapped.
  node->namespaces = root->namespaces;
  if (!rio::Export(*message, node, std::make_shared<ExportContext>()) || !node) {
    LogPrint(LogLevel::kError, "exporter", Format("invalid pb:[{}] in vml!!", name));
    return;
  }
  // The node is named and attached only after a successful export, so a message that fails leaves
  // no half-filled element under the root.
  node->name = std::string(name);
  AppendChild(root, std::move(node));
}

}  // namespace

std::shared_ptr<model::CTShapeLayout> DefaultShapeLayout() {
  auto layout = std::make_shared<model::CTShapeLayout>();
  layout->set_ext(model::STExt_edit);
  layout->mutable_idmap()->set_ext(model::STExt_edit);
  layout->mutable_idmap()->mutable_data()->set_value("1");
  return layout;
}

std::shared_ptr<model::CTShapetype> DefaultCommentShapeType() {
  auto type = std::make_shared<model::CTShapetype>();
  type->mutable_id_same()->set_value(std::string(kNoteShapeType));
  type->mutable_coordsize()->set_value("21600,21600");
  type->mutable_spt()->set_value(202);
  type->mutable_path_attr()->set_value("m,l,21600r21600,l21600,xe");
  type->add_eg_shape_elements()->mutable_stroke()->set_joinstyle(model::STStrokeJoinStyle_miter);
  model::CTPath& path = *type->add_eg_shape_elements()->mutable_path();
  path.set_gradientshapeok(model::STTrueFalse_t);
  path.set_connecttype(model::STConnectType_rect);
  return type;
}

std::shared_ptr<model::CTShapeVmlM> DefaultCommentShape(int row, int column) {
  auto shape = std::make_shared<model::CTShapeVmlM>();
  shape->mutable_id_same()->set_value("_x0000_s1025");
  shape->mutable_type()->set_value(Format("#{}", kNoteShapeType));
  shape->mutable_style()->set_value(std::string(kNoteBoxStyle));
  shape->mutable_fillcolor()->set_value("#ffffe1 [80]");
  shape->mutable_strokecolor()->set_value("none [81]");
  shape->set_insetmode(model::STInsetMode_auto);
  shape->add_path()->set_connecttype(model::STConnectType_none);
  model::CTShadow& shadow = *shape->add_shadow();
  shadow.mutable_color()->set_value("none [81]");
  shadow.set_obscured(model::STTrueFalse_t);
  shape->add_textbox()->mutable_style()->set_value("mso-direction-alt:auto;text-align:left");
  model::CTClientData& data = *shape->add_client_data();
  data.set_object_type(model::STObjectType_Note);
  data.add_move_with_cells(model::STTrueFalseBlank_true);
  data.add_size_with_cells(model::STTrueFalseBlank_true);
  data.add_auto_fill(model::STTrueFalseBlank_false);
  // The cell of the note is written here, 0-based as it comes in; the margins and size in the
  // style are the same for every cell.
  data.add_row()->set_value(row);
  data.add_column()->set_value(column);
  return shape;
}

TreeNodePtr VmlTreeNodeBuilder::Build() const {
  auto root = std::make_shared<TreeNode>("xml");
  root->namespaces = NamespaceMap::Make({{"v", xmlns::kV}, {"o", xmlns::kO}, {"xv", xmlns::kXVml}});
  // The shape type goes in ahead of the shapes that refer to it by id.
  Append(root, layout, "o:shapelayout");
  Append(root, shape_type, "v:shapetype");
  for (std::shared_ptr<model::CTShapeVmlM> shape : shapes) Append(root, shape, "v:shape");
  return root;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
