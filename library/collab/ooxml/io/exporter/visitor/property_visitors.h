// The document property parts, which are the same for every kind of document.
#pragma once

#include <memory>

#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter {

// docProps/app.xml: the application, and its version if the export's metadata has one.
class AppVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

// docProps/core.xml: created and modified now.
class CoreVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 private:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

}  // namespace brevane::docs::ooxml::exporter
