// An equation as the shape that stands for it, with the shape that holds its math as the
// alternative that the writer puts before it.
#include <memory>
#include <string>

#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// The mc:Choice of an equation: `shape`, its paragraphs replaced by one that holds the math.
TreeNodePtr MathChoice(const model::CTShapePml& shape, const model::CTOMathPara& math,
                       const std::shared_ptr<ExportContext>& context) {
  // The shape that stands for an equation is filled with a picture of it and locked; the one that
  // holds the math is neither.
  model::CTShapePml copy = shape;
  if (copy.sp_pr().has_blip_fill()) {
    copy.mutable_sp_pr()->clear_blip_fill();
    copy.mutable_sp_pr()->mutable_no_fill()->set_value(true);
  }
  copy.mutable_nv_sp_pr()->mutable_c_nv_sp_pr()->clear_sp_locks();
  TreeNodePtr sp;
  TreeNodePtr para;
  if (!rio::Export(copy, sp, context) || sp == nullptr) return nullptr;
  model::CTOMathPara math_copy = math;
  if (!rio::Export(math_copy, para, context) || para == nullptr) return nullptr;
  sp->name = "p:sp";
  para->name = "m:oMathPara";
  TreeNodePtr body;
  for (const TreeNodePtr& child : sp->children) {
    if (child != nullptr && child->local_name() == "txBody") body = child;
  }
  if (body == nullptr) {
    body = MakeNode("p:txBody");
    AppendChild(body, MakeNode("a:bodyPr"));
    AppendChild(sp, body);
  }
  std::erase_if(body->children, [](const TreeNodePtr& child) {
    return child != nullptr && child->local_name() == "p";
  });
  TreeNodePtr paragraph = MakeNode("a:p");
  TreeNodePtr holder = MakeNode("a14:m");
  AppendChild(holder, para);
  AppendChild(paragraph, holder);
  AppendChild(body, paragraph);
  TreeNodePtr choice = MakeNode("mc:Choice");
  choice->attributes.Append("xmlns:a14", MainUriOfPrefix("a14"));
  choice->attributes.Append("xmlns:m", xmlns::kM);
  choice->attributes.Append("Requires", "a14");
  AppendChild(choice, sp);
  return choice;
}

}  // namespace

void PackEquationToGroupShape(const core::slide::Equation& equation, model::CTGroupShapePml& parent,
                              const PackContext& context) {
  static_cast<void>(PackShapeToGroupShape(equation, parent));
  if (equation.math_data() == nullptr || equation.math_data()->ByteSizeLong() == 0 ||
      context.part_context == nullptr || context.export_context == nullptr) {
    return;
  }
  model::CTShapePml& shape =
      *parent.mutable_eg_group_shape_pml(parent.eg_group_shape_pml_size() - 1)->mutable_sp();
  TreeNodePtr choice = MathChoice(shape, *equation.math_data(), context.export_context);
  if (choice == nullptr) return;
  // The text settings are the box's, which holds the math. The shape that stands for it shows a
  // picture of the math in the box's place and size: fitting its own text would change both.
  if (shape.tx_body().has_body_pr()) shape.mutable_tx_body()->mutable_body_pr()->Clear();
  GetSlideExtra(*context.part_context)
      .CacheInk(context.part_context->part()->location, equation.id(), std::move(choice));
}

}  // namespace brevane::docs::ooxml::exporter::slide
