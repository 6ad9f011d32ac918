// What the walk over a page's shape tree and its SmartArt share between their files: the walk's
// state, the packers of the properties that every kind of shape has, and the packers of groups and
// SmartArt that the walk calls.
#pragma once

#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/slide/mutation/pb/shape_mutation_data.pb.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::importer::slide {

struct Walk {
  const PartContextPtr& context;
  const std::shared_ptr<ImportContext>& import_context;
  const std::string& page_id;
  UsedIds used;
  core::MutationList mutations;
  // The groups around the shape being walked, and whether a group lay deeper than the model holds;
  // the walk then goes no deeper and the page is refused.
  size_t depth = 0;
  bool too_deep = false;
};

// Enters one more level of groups for as long as it lives; false where that level lies past the
// model's limit, which the walk then leaves unread.
class GroupLevel {
 public:
  explicit GroupLevel(Walk& walk);
  ~GroupLevel() { --walk_.depth; }
  GroupLevel(const GroupLevel&) = delete;
  GroupLevel& operator=(const GroupLevel&) = delete;
  explicit operator bool() const { return !walk_.too_deep; }

 private:
  Walk& walk_;
};

// Copies the flags of a DrawingML locking element into the delta's, by name.
void CopyLocking(const model::CTShapeLocking& locks, core::slide::mutation_pb::ShapeDelta& delta);
void CopyLocking(const model::CTGroupLocking& locks, core::slide::mutation_pb::ShapeDelta& delta);
void CopyLocking(const model::CTConnectorLocking& locks,
                 core::slide::mutation_pb::ShapeDelta& delta);
void CopyLocking(const model::CTGraphicalObjectFrameLocking& locks,
                 core::slide::mutation_pb::ShapeDelta& delta);

void PackNonVisualDrawingProps(const model::CTNonVisualDrawingProps& properties,
                               core::slide::mutation_pb::ShapeDelta& delta);

void PackApplicationNonVisualDrawingProps(const model::CTApplicationNonVisualDrawingProps& props,
                                          core::slide::mutation_pb::ShapeDelta& delta);

// The start of a shape's add-shape and set-shape-properties mutations.
core::slide::mutation_pb::AddShapeMutationData AddShapeOf(const std::string& page_id,
                                                          const std::string& shape_id,
                                                          core::slide::mutation_pb::ShapeType type);

// The transform mutation of a shape whose position the file gives in `xfrm`.
std::shared_ptr<core::slide::TransformShapeMutation> TransformOf(
    const std::string& page_id, const std::string& shape_id,
    core::slide::mutation_pb::ShapeType type, const model::CTTransform2D& xfrm);

// An empty shape `id` in the place and size of `frame`, as which a graphic frame comes back whose
// content the model can neither hold nor show as a picture. Returns `id`.
std::string PackEmptyFrame(Walk& walk, const std::string& id,
                           const model::CTGraphicalObjectFramePml& frame);

// A group over the shapes `child_ids`; with `smart_art`, a SmartArt that carries those parts.
std::string PackGroupShapeToMutations(
    Walk& walk, const model::CTGroupShapePml& group, const std::vector<std::string>& child_ids,
    const std::shared_ptr<const core::slide::mutation_pb::SmartArtPropertiesDelta>& smart_art =
        nullptr);

std::string PackSmartArtToMutations(Walk& walk, const model::CTGraphicalObjectFramePml& frame);

}  // namespace brevane::docs::ooxml::importer::slide
