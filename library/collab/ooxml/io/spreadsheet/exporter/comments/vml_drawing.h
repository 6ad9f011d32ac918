// The legacy drawing part of a sheet's notes: one hidden note box per thread anchored to a cell,
// which tells older readers where each note stands. The boxes carry no text.
#pragma once

#include <memory>
#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter::sheet {

std::shared_ptr<model::CTShapeLayout> DefaultShapeLayout();
std::shared_ptr<model::CTShapetype> DefaultCommentShapeType();
// The box of a note at the 0-based `row` and `column`.
std::shared_ptr<model::CTShapeVmlM> DefaultCommentShape(int row, int column);

// Gathers the messages of the part and writes them as its tree.
class VmlTreeNodeBuilder {
 public:
  std::shared_ptr<model::CTShapeLayout> layout;
  std::shared_ptr<model::CTShapetype> shape_type;
  std::vector<std::shared_ptr<model::CTShapeVmlM>> shapes;

  // The root "xml" with the layout, the shape type and the shapes, each where present. An element
  // that does not map is left out with an error log.
  TreeNodePtr Build() const;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
