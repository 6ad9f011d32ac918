// The visitors of the parts that carry a workbook's comments (sheet_exporter.cc): per sheet its
// notes, its threaded comments and the legacy drawing of its note boxes, all under the source id
// of the sheet followed by kLegacyDrawingsTag; per workbook its persons.
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter::sheet {

// 15024 for a sheet without a thread, which its worksheet does not refer to.
class CommentsVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

class ThreadedCommentsVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

class VmlDrawingVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

class PersonVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
