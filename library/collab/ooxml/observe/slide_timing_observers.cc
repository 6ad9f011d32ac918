// The ids of a slide's animations and guides, index ranges, and attributes that the schema needs.

#include <algorithm>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/slides.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kUnreadableIndex = "2147483647";

}  // namespace

void CheckAndFixCTIndexRange(Attributes& attributes, std::string_view name) {
  const std::optional<std::string_view> text = attributes.Find(name);
  if (text) {
    const ErrorOr<int32_t> number = lexconv::FromBasicString<int32_t>(*text);
    if (number.ok() && *number >= 0) return;
  }
  attributes.Set(name, kUnreadableIndex);
}

namespace observe {
namespace {

using ExportPtr = std::shared_ptr<ExportContext>;
using ImportPtr = std::shared_ptr<ImportContext>;

constexpr Logger kLog{"exporter"};
constexpr std::string_view kTimeNodeGroup = "TimeNodeGroup";
constexpr std::string_view kGuideGroup = "ExtendGuideGroup";

bool ImportIndexRange(const ImportPtr&, bool&, TreeNodePtr& node, model::CTIndexRange&) {
  if (!node) return false;
  CheckAndFixCTIndexRange(node->attributes, "st");
  CheckAndFixCTIndexRange(node->attributes, "end");
  return false;
}

std::string ReferenceId(const ExportContext& context, std::string_view group,
                        const std::string& id) {
  exporter::PartContext& part = *context.part_context;
  return part.GenerateReferenceID(part.part()->type, group, id);
}

bool ImportTimeNode(const ImportPtr& context, bool&, TreeNodePtr&,
                    model::CTTLCommonTimeNodeData& node) {
  if (!HasImportSource(*context) || node.id().value().empty()) return false;
  const importer::PartContext& part = *context->part_context;
  node.mutable_id()->set_value(part.ElementDefinitionGlobalID(
      node.id().value(), std::string(kTimeNodeGroup).append(part.PartGlobalID())));
  return false;
}

// A condition names a time node by the number that the node has in its part. Its global id is the
// one that the node's own id gets, so that the condition still names the node when the export
// numbers the nodes anew.
bool ImportTimeNodeReference(const ImportPtr& context, bool&, TreeNodePtr&,
                             model::CTTLTriggerTimeNodeID& reference) {
  if (!HasImportSource(*context) || !reference.has_val()) return false;
  const importer::PartContext& part = *context->part_context;
  reference.mutable_node_id()->set_value(
      part.ElementDefinitionGlobalID(lexconv::ToBasicString(reference.val().value()),
                                     std::string(kTimeNodeGroup).append(part.PartGlobalID())));
  return false;
}

// The shape importer registers a slide's shapes in the same group, so the target names the shape.
bool ImportShapeTarget(const ImportPtr& context, bool&, TreeNodePtr&,
                       model::CTTLShapeTargetElement& target) {
  if (!HasImportSource(*context) || !target.has_spid()) return false;
  target.mutable_spid()->set_value(context->part_context->ElementDefinitionGlobalID(
      target.spid().value(), GetSlidePageGroupString(context->part_context)));
  return false;
}

// Shapes are renumbered in the empty group, so the target keeps naming its shape.
bool ExportShapeTarget(const ExportPtr& context, bool&, model::CTTLShapeTargetElement& target,
                       TreeNodePtr&) {
  if (!context->part_context) return false;
  target.mutable_spid()->set_value(
      target.spid().value().empty()
          ? lexconv::ToBasicString(TakeDrawingId(*context->part_context->package_context()))
          : ReferenceId(*context, "", target.spid().value()));
  return false;
}

// A build list entry names its shape as an animation target does.
template <typename Build>
bool ExportBuild(const ExportPtr& context, bool&, Build& build, TreeNodePtr&) {
  if (context->part_context && build.has_spid()) {
    build.mutable_spid()->set_value(ReferenceId(*context, "", build.spid().value()));
  }
  return false;
}

// Whether `node` plays a sound whose file the package cannot hold.
bool PlaysSilentSound(const ExportContext& context, const model::EGTimeNodeChoice& node) {
  if (!node.has_audio()) return false;
  const model::CTTLTimeTargetElement& target = node.audio().c_media_node().tgt_el();
  return target.has_snd_tgt() && !HoldsSoundFile(context.part_context, target.snd_tgt());
}

// Leaves out of `list` the sounds whose files the package cannot hold; whether any is left.
bool LeaveOutSilentSounds(const ExportContext& context, model::CTTimeNodeList& list) {
  auto& nodes = *list.mutable_eg_time_node_choice();
  const int before = nodes.size();
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                             [&](const model::EGTimeNodeChoice& node) {
                               return PlaysSilentSound(context, node);
                             }),
              nodes.end());
  if (nodes.size() != before) {
    kLog.W("a sound on {} has no file in the package and is left out",
           context.part_context->part()->location);
  }
  return !nodes.empty();
}

// An effect's sound names its file by a relationship that its element requires: one whose file
// the package cannot hold goes with the node that plays it, and a list that it leaves empty goes
// too, since a list holds at least one node.
bool ExportTimeNode(const ExportPtr& context, bool&, model::CTTLCommonTimeNodeData& node,
                    TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  if (node.has_child_tn_lst() && !LeaveOutSilentSounds(*context, *node.mutable_child_tn_lst())) {
    node.clear_child_tn_lst();
  }
  if (node.has_sub_tn_lst() && !LeaveOutSilentSounds(*context, *node.mutable_sub_tn_lst())) {
    node.clear_sub_tn_lst();
  }
  return false;
}

bool ExportTimeCondition(const ExportPtr&, bool&, model::CTTLTimeCondition& condition,
                         TreeNodePtr&) {
  if (condition.has_delay() && condition.delay().value().empty()) {
    condition.mutable_delay()->set_value("0");
  }
  return false;
}

bool ExportFloatValue(const ExportPtr&, bool&, model::CTTLAnimVariantFloatVal& value,
                      TreeNodePtr&) {
  value.mutable_val();
  return false;
}

bool ExportStringValue(const ExportPtr&, bool&, model::CTTLAnimVariantStringVal& value,
                       TreeNodePtr&) {
  value.mutable_val();
  return false;
}

bool ImportGuide(const ImportPtr& context, bool&, TreeNodePtr&, model::CTExtendedGuide& guide) {
  if (!HasImportSource(*context) || guide.id().value().empty()) return false;
  guide.mutable_id()->set_value(
      context->part_context->ElementDefinitionGlobalID(guide.id().value(), kGuideGroup));
  return false;
}

bool ExportGuide(const ExportPtr& context, bool&, model::CTExtendedGuide& guide, TreeNodePtr&) {
  if (!context->part_context || guide.id().value().empty()) return false;
  guide.mutable_id()->set_value(ReferenceId(*context, kGuideGroup, guide.id().value()));
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTIndexRange", .import_before = rio::MakeObserveImportFunc<ImportIndexRange>()},
    // The timing export numbers the time nodes of a slide itself.
    {.type = "CTTLCommonTimeNodeData",
     .import_after = rio::MakeObserveImportFunc<ImportTimeNode>(),
     .export_before = rio::MakeObserveExportFunc<ExportTimeNode>()},
    {.type = "CTTLTriggerTimeNodeID",
     .import_after = rio::MakeObserveImportFunc<ImportTimeNodeReference>()},
    {.type = "CTTLShapeTargetElement",
     .import_after = rio::MakeObserveImportFunc<ImportShapeTarget>(),
     .export_before = rio::MakeObserveExportFunc<ExportShapeTarget>()},
    {.type = "CTTLBuildParagraph",
     .export_before = rio::MakeObserveExportFunc<ExportBuild<model::CTTLBuildParagraph>>()},
    {.type = "CTTLGraphicalObjectBuild",
     .export_before = rio::MakeObserveExportFunc<ExportBuild<model::CTTLGraphicalObjectBuild>>()},
    {.type = "CTTLTimeCondition",
     .export_before = rio::MakeObserveExportFunc<ExportTimeCondition>()},
    {.type = "CTTLAnimVariantFloatVal",
     .export_before = rio::MakeObserveExportFunc<ExportFloatValue>()},
    {.type = "CTTLAnimVariantStringVal",
     .export_before = rio::MakeObserveExportFunc<ExportStringValue>()},
    {.type = "CTExtendedGuide",
     .import_after = rio::MakeObserveImportFunc<ImportGuide>(),
     .export_before = rio::MakeObserveExportFunc<ExportGuide>()},
};

}  // namespace

HookTable SlideTimingObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
