/*
 * Checks and applies the mutations that group shapes, dissolve a group and recompute a group's
 * box. Check reports why a mutation can't be done, while ApplyInPage returns nothing and quietly
 * leaves the page alone when its own, shorter tests fail. Ungrouping and recomputing first turn a
 * SmartArt into a plain group and then work on it by id. New groups without a transform and
 * explicit recomputations both end in ComputeTransform, which leaves the arithmetic to
 * UpdateGroupTransform.
 */
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/applier/appliers.h"
#include "collab/core/slide/applier/group_geometry.h"

namespace brevane::docs::core::slide {
namespace {

// A SmartArt counts as a group here, so code that needs a real GroupShape has to test the type
// again or convert the shape first.
bool IsGroup(const BaseShape& shape) {
  return shape.type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
         shape.type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
}

// A SmartArt that a grouping change meets becomes the plain group it draws.
void UnlockSmartArt(Page& page, const std::string& id) {
  const std::shared_ptr<BaseShape> shape = page.GetShapeById(id);
  if (shape != nullptr &&
      shape->type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
    // The result is dropped: callers look the shape up again by id or pass the id on, and so meet
    // a failed replacement there.
    static_cast<void>(page.ReplaceSmartArtWithGroupShape(id));
  }
}

// Sets the group's transform and its children's frame to the box of its members, keeping its
// rotation and flips; nothing for a group without members.
void ComputeTransform(GroupShape& group) {
  const std::vector<std::shared_ptr<BaseShape>> children = group.GetAllShapes();
  if (children.empty()) return;
  // Starts empty, and UpdateGroupTransform fills only offset and extent, so rotation and flips
  // have to be copied over or they would be lost. A field absent from the old transform stays
  // absent.
  model::CTTransform2D xfrm;
  const std::shared_ptr<model::CTTransform2D>& old = group.transform();
  if (old != nullptr) {
    if (old->has_flip_h()) xfrm.mutable_flip_h()->set_value(old->flip_h().value());
    if (old->has_flip_v()) xfrm.mutable_flip_v()->set_value(old->flip_v().value());
    if (old->has_rot()) xfrm.mutable_rot()->set_value(old->rot().value());
  }
  auto child = std::make_shared<mutation::pb::CTGroupChildTransform>();
  // The group's old state picks the overload: no transform takes the children's box as it is, a
  // rotation adds the shift for a moved centre, and otherwise the old scale and flips are enough.
  // A rotation present with value 0 takes the rotated path.
  if (old == nullptr) {
    UpdateGroupTransform(xfrm, *child, children);
  } else if (old->has_rot()) {
    UpdateGroupTransform(xfrm, *child, children, group, old->rot().value());
  } else {
    UpdateGroupTransform(xfrm, *child, children, group);
  }
  // Stored only after the computation, because UpdateGroupTransform reads the group's old
  // transform and old child box. The two are a pair: setting one without the other would change
  // the scale at which the children are drawn.
  group.SetTransform(xfrm);
  group.set_ch_xfrm(std::move(child));
}

}  // namespace

MutationErrorPtr GroupApplier::Check(const Presentation& presentation,
                                     const BaseSlideMutation& mutation) const {
  const GroupMutation& group = Of(mutation);
  ErrorOr<Page> page = CheckPageMutation(presentation, group, group.page_id());
  // Page failures of all kinds are reported under the one PageMutCheckError with the real error as
  // cause; ungrouping instead picks a code through PageRefusal.
  if (!page.ok()) return MakeMutationErrorBy(page.error, PageMutCheckError, group);
  for (const std::string& id : group.shape_ids()) {
    if (page->GetShapeById(id) == nullptr) {
      return MakeMutationError(MutShapeNotFoundError, group, Format("shape_id:{}", id));
    }
  }
  // The new group's id must be free on the page, since shapes are looked up by id alone.
  if (page->GetShapeById(group.group_shape_id()) != nullptr) {
    return MakeMutationError(ShapeAlreadyExistsError, group);
  }
  // The members are gathered from the group's parent, where they must stand.
  if (!(group.has_is_smart_art() && group.is_smart_art())) {
    // An empty parent id means the top level, which is the page's shape tree.
    const std::string& parent_id =
        group.parent_id().empty() ? page->shape_tree()->id() : group.parent_id();
    ErrorOr<GroupShape> parent = page->GetGroupShapeById(parent_id);
    if (!parent.ok())
      return MakeMutationError(MutShapeNotFoundError, group, "no such parent group");
    for (const std::string& id : group.shape_ids()) {
      // Being on the page isn't enough: a shape inside another group passes the first loop but
      // fails here, as it is no direct child of the parent.
      if (!parent->GetIndexById(id).ok()) {
        return MakeMutationError(MutShapeNotFoundError, group,
                                 Format("shape_id:{} is not a child of its parent", id));
      }
    }
  }
  return MakeSlideMutationOK();
}

void GroupApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const GroupMutation& group = Of(mutation);
  // Tested again because this method doesn't rely on Check having run. An empty id, or one already
  // in use, makes the mutation a no-op.
  if (group.group_shape_id().empty() || page.GetShapeById(group.group_shape_id()) != nullptr) {
    return;
  }
  // A SmartArt gathered into a group moves whole, its diagram kept: that is no edit of it.
  const std::vector<std::string> ids(group.shape_ids().begin(), group.shape_ids().end());
  if (group.has_is_smart_art() && group.is_smart_art()) {
    // This path returns before any parent lookup or transform computation, so parent_id has no
    // effect on it.
    page.GroupAsSmartArt(group.group_shape_id(), ids);
    return;
  }
  const std::string& parent_id =
      group.parent_id().empty() ? page.shape_tree()->id() : group.parent_id();
  ErrorOr<GroupShape> parent = page.GetGroupShapeById(parent_id);
  if (!parent.ok()) return;
  page.GroupShapes(parent.val, group.group_shape_id(), ids);
  // A group takes the frame of its members until a transform of its own is set or computed.
  ErrorOr<GroupShape> made = page.GetGroupShapeById(group.group_shape_id());
  // A transform that the new group already has is kept; only a missing one is computed from the
  // members.
  if (made.ok() && made.val != nullptr && made.val->transform() == nullptr) {
    ComputeTransform(*made.val);
  }
}

MutationErrorPtr UngroupApplier::Check(const Presentation& presentation,
                                       const BaseSlideMutation& mutation) const {
  const UngroupMutation& ungroup = Of(mutation);
  ErrorOr<Page> page = CheckPageMutation(presentation, ungroup, ungroup.page_id());
  // PageRefusal keeps the three page failures apart in the reported code.
  if (!page.ok()) return MakeMutationErrorBy(page.error, PageRefusal(page.error), ungroup);
  const std::shared_ptr<BaseShape> shape = page->GetShapeById(ungroup.group_shape_id());
  if (shape == nullptr) return MakeMutationError(MutShapeNotFoundError, ungroup);
  if (!IsGroup(*shape)) return MakeMutationError(ShapeTypeNotMatchError, ungroup);
  // The shape tree is itself reachable by id and may pass IsGroup, so it needs its own refusal;
  // dissolving it would take away the root that holds the page's shapes.
  if (shape == page->shape_tree()) {
    return MakeMutationError(ShapeTypeNotMatchError, ungroup, "the page's shape tree is no group");
  }
  return MakeSlideMutationOK();
}

void UngroupApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const std::string& id = Of(mutation).group_shape_id();
  const std::shared_ptr<BaseShape> shape = page.GetShapeById(id);
  // The shape tree is no group to dissolve.
  if (shape == nullptr || !IsGroup(*shape) || shape == page.shape_tree()) return;
  // Must come before UnGroupShape, which is given the same id and should then find a plain group
  // under it.
  UnlockSmartArt(page, id);
  static_cast<void>(page.UnGroupShape(id));
}

MutationErrorPtr ComputeGroupTransformApplier::Check(const Presentation& presentation,
                                                     const BaseSlideMutation& mutation) const {
  const ComputeGroupTransformMutation& compute = Of(mutation);
  ErrorOr<Page> page = CheckPageMutation(presentation, compute, compute.page_id());
  if (!page.ok()) return MakeMutationErrorBy(page.error, PageMutCheckError, compute);
  const std::shared_ptr<BaseShape> shape = page->GetShapeById(compute.group_id());
  if (shape == nullptr) return MakeMutationError(MutShapeNotFoundError, compute);
  if (!IsGroup(*shape)) return MakeMutationError(ShapeTypeNotMatchError, compute);
  // The type test has to stand first, since it makes the downcast to GroupShape valid. A SmartArt
  // skips the emptiness test, and if it turns out empty once converted, ComputeTransform returns
  // without a change.
  if (shape->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE &&
      static_cast<const GroupShape&>(*shape).GetAllShapes().empty()) {
    return MakeMutationError(MutEmptyGroupError, compute);
  }
  return MakeSlideMutationOK();
}

void ComputeGroupTransformApplier::ApplyInPage(Page& page,
                                               const BaseSlideMutation& mutation) const {
  const std::string& id = Of(mutation).group_id();
  const std::shared_ptr<BaseShape> shape = page.GetShapeById(id);
  if (shape == nullptr || !IsGroup(*shape)) return;
  UnlockSmartArt(page, id);
  // Looked up anew, because UnlockSmartArt may have put a different object under this id and shape
  // would still point to the old one.
  ErrorOr<GroupShape> found = page.GetGroupShapeById(id);
  // The shape tree passes the tests above but keeps its frame: only groups below it are
  // recomputed.
  if (!found.ok() || found.val == nullptr || found.val == page.shape_tree()) return;
  ComputeTransform(*found.val);
}

}  // namespace brevane::docs::core::slide
