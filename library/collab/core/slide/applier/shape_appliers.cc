/*
 * Checks and applies the adding, removing, moving and transforming of shapes on one page. Check
 * finds the page through the presentation and explains a refusal. ApplyInPage is handed the page
 * and has no way to report, so it returns quietly when something it needs is missing. A page's
 * shape tree is itself a group, so a new shape is inserted into some group, except a table, which
 * the page places itself. Removing a SmartArt, or transforming one that has its place, first turns
 * it into a plain group.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

// The kinds that an add-shape makes; groups come from the group mutation.
bool IsAddableKind(mutation::pb::ShapeType kind) {
  // A kind without a case here is refused by Check and passed over by ApplyInPage, so a new kind
  // of shape has to be listed to be addable.
  switch (kind) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
    case mutation::pb::SHAPE_TYPE_CONNECTOR:
    case mutation::pb::SHAPE_TYPE_PICTURE:
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
    case mutation::pb::SHAPE_TYPE_INK:
    case mutation::pb::SHAPE_TYPE_EQUATION:
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      return true;
    default:
      return false;
  }
}

bool IsTable(const AddShapeMutation& add) {
  return add.shape_type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE;
}

// Why a new table cannot be made: no size, or more cells than a table may hold.
const ErrorConst* TableSizeRefusal(const AddShapeMutation& add) {
  // Null means that there is nothing to refuse, which also holds for every shape that is not a
  // table.
  if (!IsTable(add)) return nullptr;
  if (!add.has_table_options()) return &MutInvalidArgumentError;
  const int64_t rows = add.table_options().row_count();
  const int64_t cols = add.table_options().col_count();
  // Tested before the limits, so a table of 0 rows and 3 columns is an invalid argument and not
  // one that is too large.
  if (rows < 1 || cols < 1) return &MutInvalidArgumentError;
  if (ExceedsTableLimits(rows, cols)) return &MutExceedTableLimitedError;
  return nullptr;
}

// The group or SmartArt `id` of the page; null for none.
const GroupShape* GroupOf(const Page& page, const std::string& id) {
  const std::shared_ptr<BaseShape> shape = page.GetShapeById(id);
  if (shape == nullptr ||
      (shape->type() != mutation::pb::SHAPE_TYPE_GROUP_SHAPE &&
       shape->type() != mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART)) {
    return nullptr;
  }
  // The cast rests on the kind test above. The pointer is borrowed: the page keeps the shape
  // alive, so it must not be used after the shape has left the page.
  return static_cast<const GroupShape*>(shape.get());
}

// The group that a new shape goes into: its parent, or the page's tree when it names none.
const GroupShape* ParentOf(const Page& page, const AddShapeMutation& add) {
  // Null comes back when a parent is named but is no group of this page, so callers test for it.
  return add.parent_id().empty() ? page.shape_tree().get() : GroupOf(page, add.parent_id());
}

}  // namespace

MutationErrorPtr AddShapeApplier::Check(const Presentation& presentation,
                                        const BaseSlideMutation& mutation) const {
  const AddShapeMutation& add = Of(mutation);
  ErrorOr<Page> page = CheckPageMutation(presentation, add, add.page_id());
  if (!page.ok()) return MakeMutationErrorBy(page.error, PageRefusal(page.error), add);
  if (!IsAddableKind(add.shape_type())) {
    return MakeMutationError(MutAddShapeUnknownShapeTypeError, add);
  }
  if (const ErrorConst* refusal = TableSizeRefusal(add)) return MakeMutationError(*refusal, add);
  if (page->GetShapeById(add.shape_id()) != nullptr) {
    return MakeMutationError(ShapeAlreadyExistsError, add);
  }
  // Into its parent group, at a place that the group has; a table always ends the page's tree.
  if (IsTable(add)) return MakeSlideMutationOK();
  const GroupShape* parent = ParentOf(*page.val, add);
  if (parent == nullptr)
    return MakeMutationError(MutShapeNotFoundError, add, "no such parent group");
  // The size itself is a valid place, the end: in a group of 3 children 0 to 3 pass and 4 is
  // refused. A negative index passes as well, and ApplyInPage takes it as the end.
  if (add.index() >= 0 && static_cast<size_t>(add.index()) > parent->size()) {
    return MakeMutationError(MutInvalidArgumentError, add, "index past the end");
  }
  return MakeSlideMutationOK();
}

void AddShapeApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const AddShapeMutation& add = Of(mutation);
  if (ErrorRef invalid = add.IsInvalid()) return;
  // The tests of Check again, for replay: an unknown kind, a refused table size or an id that is
  // already taken leaves the page as it was.
  if (!IsAddableKind(add.shape_type()) || TableSizeRefusal(add) != nullptr) return;
  if (page.GetShapeById(add.shape_id()) != nullptr) return;
  if (IsTable(add)) {
    // InsertTable takes neither a parent nor an index, so those of the mutation play no part for a
    // table.
    if (!page.InsertTable(add.shape_id(), add.table_options().row_count(),
                          add.table_options().col_count())
             .ok()) {
      return;
    }
  } else {
    const GroupShape* parent = ParentOf(page, add);
    if (parent == nullptr) return;
    // The size is the place after the last child, so -1 in a group of 3 children becomes 3.
    const int32_t index = add.index() < 0 ? static_cast<int32_t>(parent->size()) : add.index();
    static_cast<void>(
        page.InsertShapeIntoGroupShape(add.shape_id(), add.shape_type(), parent->id(), index));
  }
  // The data comes last because ApplyShapeDelta is given only the page and the id, so the shape
  // must already be there.
  if (const mutation::pb::ShapeDelta* data = add.shape_data()) {
    ApplyShapeDelta(page, add.shape_id(), *data);
  }
}

std::vector<std::string> AddShapeApplier::MembersLeftOut(const Presentation& presentation,
                                                         const BaseSlideMutation& mutation) const {
  const AddShapeMutation& add = Of(mutation);
  const mutation::pb::ShapeDelta* data = add.shape_data();
  // Only the mutation is read, not the presentation, so the answer is the same before and after
  // the add. Without shape data there is nothing to leave out.
  if (data == nullptr) return {};
  // A new table is a table whatever kind it names.
  return MembersNotHeld(
      IsTable(add) ? mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE : add.shape_type(),
      *data, "shape_data.", true);
}

MutationErrorPtr RemoveShapeApplier::Check(const Presentation& presentation,
                                           const BaseSlideMutation& mutation) const {
  return CheckShapeModificationMutation(presentation, mutation, Of(mutation).page_id(),
                                        Of(mutation).shape_id());
}

void RemoveShapeApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const std::string& id = Of(mutation).shape_id();
  const std::shared_ptr<BaseShape> shape = page.GetShapeById(id);
  // The root of the tree is a shape as well, but it holds all the others, so a removal that names
  // it is ignored.
  if (shape == nullptr || shape.get() == page.shape_tree().get()) return;
  if (shape->type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
    static_cast<void>(page.ReplaceSmartArtWithGroupShape(id));
  }
  page.RemoveShape(id);
}

MutationErrorPtr MoveShapeApplier::Check(const Presentation& presentation,
                                         const BaseSlideMutation& mutation) const {
  const MoveShapeMutation& move = Of(mutation);
  MutationErrorPtr shape =
      CheckShapeModificationMutation(presentation, mutation, move.page_id(), move.shape_id());
  // A step move names a shape and an op_type but no places, so the tests of places below do not
  // apply to it.
  if (!shape->ok() || move.is_step()) return shape;
  // The move takes the child at its source place: that must be the shape it names, and both
  // places must lie within their groups, or another shape would move, or one to another place.
  ErrorOr<Page> page = CheckPageMutation(presentation, move, move.page_id());
  if (!page.ok()) return MakeMutationErrorBy(page.error, PageRefusal(page.error), move);
  const GroupShape* source = GroupOf(*page.val, move.src_parent_id());
  const GroupShape* destination = GroupOf(*page.val, move.dest_parent_id());
  if (source == nullptr || destination == nullptr) {
    return MakeMutationError(MutShapeNotFoundError, move, "no such parent group");
  }
  const auto from = static_cast<size_t>(move.src_index());
  // The bound is tested first, so that GetShapeByIndex is only asked for a place within the group.
  // A negative src_index has become a huge number in the cast and fails here too.
  if (from >= source->size() || source->GetShapeByIndex(from)->id() != move.shape_id()) {
    return MakeMutationError(MutInvalidArgumentError, move, "shape_id is not at src_index");
  }
  // Within one group the shape leaves its place before it is put back, so there is one place
  // fewer. In a group of 4, dest_index may be 0 to 3; going into another group of 4, it may be 0
  // to 4.
  const size_t room = source == destination ? source->size() - 1 : destination->size();
  if (static_cast<size_t>(move.dest_index()) > room) {
    return MakeMutationError(MutInvalidArgumentError, move, "dest_index past the end");
  }
  return MakeSlideMutationOK();
}

void MoveShapeApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const MoveShapeMutation& move = Of(mutation);
  if (ErrorRef invalid = move.IsInvalid()) return;
  if (move.is_step()) {
    static_cast<void>(page.MoveShape(move.shape_id(), move.op_type()));
    return;
  }
  // The result is dropped: a move that the page cannot make is left out, and replay goes on.
  static_cast<void>(page.MoveShape(move.src_parent_id(), move.src_index(), move.dest_parent_id(),
                                   move.dest_index()));
}

MutationErrorPtr TransformShapeApplier::Check(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  return CheckShapeModificationMutation(presentation, mutation, Of(mutation).page_id(),
                                        Of(mutation).shape_id());
}

void TransformShapeApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const TransformShapeMutation& transform = Of(mutation);
  std::shared_ptr<BaseShape> shape = page.GetShapeById(transform.shape_id());
  if (shape == nullptr) return;
  // Moving a placed SmartArt is an edit, which leaves its plain group; the first frame of a new one
  // places it.
  if (shape->type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART &&
      shape->transform() != nullptr) {
    static_cast<void>(page.ReplaceSmartArtWithGroupShape(transform.shape_id()));
    // The replacement may be another object under the same id, so the shape is fetched again; the
    // old pointer could still lead to the SmartArt that was replaced.
    shape = page.GetShapeById(transform.shape_id());
    if (shape == nullptr) return;
  }
  // A delta wins over the clear flag: when both are sent, the frame is merged and not cleared.
  if (transform.xfrm_delta() != nullptr) {
    shape->MergeTransform(*transform.xfrm_delta());
  } else if (transform.clear_xfrm()) {
    shape->ClearTransform();
  }
  const auto is_group = [](mutation::pb::ShapeType type) {
    return type == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
           type == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
  };
  // The mutation's word is not enough: the shape itself must be a group too, since the cast below
  // would be undefined for another kind. A mismatch only skips the child frame; the change above
  // stays.
  if (is_group(transform.shape_type()) && transform.ch_xfrm_delta() != nullptr &&
      is_group(shape->type())) {
    auto& group = static_cast<GroupShape&>(*shape);
    static_cast<void>(protoutil::Merge(group.ch_xfrm().get(), *transform.ch_xfrm_delta()));
  }
}

}  // namespace brevane::docs::core::slide
