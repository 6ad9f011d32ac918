// The appliers of comment threads. They keep the workbook's comment groups, the records that say
// where a thread is anchored and whether it is archived; no comment text passes through them, and
// no sheet changes.
#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// A named anchor lies on a cell of a sheet of the workbook; an anchor without a sheet passes.
template <typename T>
ErrorRef CheckAnchor(const Workbook& workbook, const T& change) {
  if (change.anchor_sheet_id().empty()) return nullptr;
  const std::shared_ptr<Sheet> sheet =
      workbook.sheet_manager().GetSheetById(change.anchor_sheet_id());
  if (sheet == nullptr) return MutSheetNotFoundError();
  return CheckRowColInSheet(change.anchor_row(), change.anchor_col(), *sheet);
}

ErrorRef CheckCommentRights(const SheetPermission* permission) {
  return permission == nullptr ? nullptr : CheckCommentEditPermission(*permission);
}

ErrorRef CheckAddComment(const Workbook& workbook, const Mutation& mutation,
                         const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddCommentMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (workbook.comment_manager().GetCommentGroup(change.group_id()) != nullptr) {
    return MutRepeatCommentGroupError();
  }
  RETURN_IF_ERROR(CheckAnchor(workbook, change));
  return CheckCommentRights(permission);
}

// Only an anchored group may be updated.
bool IsAnchored(const CommentGroup* group) { return group != nullptr && group->type() == 1; }

ErrorRef CheckUpdateComment(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<UpdateCommentMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (!IsAnchored(workbook.comment_manager().GetCommentGroup(change.group_id()).get())) {
    return MutCommentGroupNotFoundError();
  }
  RETURN_IF_ERROR(CheckAnchor(workbook, change));
  return CheckCommentRights(permission);
}

// Removing a group that does not exist is no error, and tests no right.
ErrorRef CheckRemoveComment(const Workbook& workbook, const Mutation& mutation,
                            const SheetPermission* permission) {
  const auto& change = AsSheetMutation<RemoveCommentMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  if (workbook.comment_manager().GetCommentGroup(change.group_id()) == nullptr) return nullptr;
  return CheckCommentRights(permission);
}

// The group stored first under an id stays.
void AddComment(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<AddCommentMutation>(mutation);
  if (change.IsInvalid()) return;
  CommentGroup group{.is_archived = change.is_archived()};
  if (!change.anchor_sheet_id().empty()) {
    group.sheet_id = change.anchor_sheet_id();
    group.row_index = change.anchor_row();
    group.col_index = change.anchor_col();
  }
  workbook.mutable_comment_manager().AddCommentGroup(change.group_id(), std::move(group));
}

// What the mutation leaves out stays. Replayed without its check, an update of a group that is
// missing or not anchored is skipped.
void UpdateComment(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<UpdateCommentMutation>(mutation);
  if (change.IsInvalid()) return;
  const std::shared_ptr<const CommentGroup> stored =
      workbook.comment_manager().GetCommentGroup(change.group_id());
  if (!IsAnchored(stored.get())) return;
  CommentGroup group = *stored;
  if (const std::optional<bool> archived = change.is_archived()) group.is_archived = *archived;
  if (!change.anchor_sheet_id().empty()) {
    group.sheet_id = change.anchor_sheet_id();
    group.row_index = change.anchor_row();
    group.col_index = change.anchor_col();
  }
  workbook.mutable_comment_manager().UpdateCommentGroup(change.group_id(), std::move(group));
}

void RemoveComment(Workbook& workbook, const Mutation& mutation) {
  workbook.mutable_comment_manager().RemoveCommentGroup(
      AsSheetMutation<RemoveCommentMutation>(mutation).group_id());
}

template <typename T>
std::string AnchorSheetOf(const Mutation& mutation) {
  return AsSheetMutation<T>(mutation).anchor_sheet_id();
}

}  // namespace

const MutationApplier kAddCommentApplier{
    .name = "AddCommentApplier",
    .kind = mutation::pb::Type_add_comment,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = AnchorSheetOf<AddCommentMutation>,
    .check = CheckAddComment,
    .apply_in_workbook = AddComment,
    .needs_sheet_check = true,
};

const MutationApplier kUpdateCommentApplier{
    .name = "UpdateCommentApplier",
    .kind = mutation::pb::Type_update_comment,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = AnchorSheetOf<UpdateCommentMutation>,
    .check = CheckUpdateComment,
    .apply_in_workbook = UpdateComment,
    .needs_sheet_check = true,
};

const MutationApplier kRemoveCommentApplier{
    .name = "RemoveCommentApplier",
    .kind = mutation::pb::Type_remove_comment,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<RemoveCommentMutation>,
    .check = CheckRemoveComment,
    .apply_in_workbook = RemoveComment,
};

}  // namespace brevane::docs::core::sheet
