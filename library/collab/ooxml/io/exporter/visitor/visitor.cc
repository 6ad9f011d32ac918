/*
 * Runs one visitor over one part and collects the parts it refers to. Process sets up a new export
 * context, lets OnProcess build the tree and fill the shared relationship set, and then turns that
 * set into referred parts. VisitorFactory picks the visitor by part type.
 */
#include "collab/ooxml/io/exporter/visitor/visitor.h"

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/visitor/property_visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// A type without a target is logged and does not fail the export; the result then has a null part
// and no relationship is added.
PartVisitorProcessInfo Subscribe(PartContext& part_context, const RelationshipData& data) {
  PartPtr target = part_context.MakeTarget(data);
  if (target) {
    kLogger.D("Visitor|part type:{}, src id:{}, location:{}", data.part_type, data.src_id,
              target->location);
    part_context.AddRelationship(data.id, target);
  } else {
    kLogger.E("Visitor|No part info available for part type: {}", data.part_type);
  }
  return {std::move(target), data.src_id, data.id};
}

}  // namespace

ErrorOr<VisitedPart> Visitor::Process(const std::shared_ptr<PartContext>& part_context,
                                      const std::string& src_id) {
  kLogger.D("Visitor::Process| location: {}", part_context->part()->location);
  src_id_ = src_id;
  const auto relationships = std::make_shared<RelationshipSet>();
  // A new context for each call keeps the id processors of one part from reaching the next. It
  // must be filled before OnProcess, which reads it through export_context().
  export_context_ = std::make_shared<ExportContext>();
  export_context_->part_context = part_context;
  export_context_->relationships = relationships;
  export_context_->docs_type = docs_->type();

  const ErrorOr<TreeNodePtr> tree = OnProcess(part_context, relationships);
  RETURN_IF_ERROR(tree);
  VisitedPart visited;
  visited.tree = tree.GetOr(nullptr);
  for (const RelationshipData& data : *relationships) {
    // A relationship with an empty id is passed over, and its target is never made.
    if (!data.id.empty()) visited.referred_parts.push_back(Subscribe(*part_context, data));
  }
  // Submitting comes after the loop has added every target; the error return above skips both.
  part_context->SubmitRelationship();
  return visited;
}

VisitorFactory::VisitorFactory() {
  // A builder passes only the document, so these visitors get an empty property list. To give them
  // properties, Add a builder that captures the list.
  Add<AppVisitor>(reltype::kExtendedProperties);
  Add<CoreVisitor>(reltype::kCoreProperties);
}

std::shared_ptr<Visitor> VisitorFactory::CreatePartVisitor(
    std::string_view part_type, const std::shared_ptr<core::Docs>& docs) const {
  const auto found = visitor_builders_.find(part_type);
  return found == visitor_builders_.end() ? nullptr : found->second(docs);
}

}  // namespace brevane::docs::ooxml::exporter
