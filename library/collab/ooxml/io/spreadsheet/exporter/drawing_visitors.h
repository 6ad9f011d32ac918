// The visitors of a worksheet's drawing part and of the chart parts below it (sheet_exporter.cc).
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter::sheet {

// xl/drawings/drawingN.xml of the sheet whose id the source id begins with: an anchor per drawing
// of the sheet's drawing manager, the first of each. A picture is related to its image, a chart
// to its chart part by the drawing's id and a chart inside a group by its frame's id; a chart
// drawing whose chart cannot be found is left out with a log, and so is a drawing without an
// anchor. Hyperlinks to workbook ranges become links into the workbook.
class DrawingVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

// xl/charts/chartN.xml and chartExN.xml of the chart whose id is the source id, with its style
// and colour parts; the workbook ranges of its data are written as sheet references. 15016 when
// the chart cannot be found.
class ChartVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

class ChartExVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

// The colour and style parts of the chart whose id the source id begins with.
class ChartColorVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

class ChartStyleVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
