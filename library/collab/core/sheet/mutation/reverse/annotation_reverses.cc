// The undo of comment groups and conditional formats.
#include <memory>
#include <string>

#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The group as it is now: its archived state and, for an anchored group, its anchor.
template <typename XData>
XData GroupData(const std::string& group_id, const CommentGroup& group) {
  // Works for both the add and the update message, which share these field names. It takes the
  // whole state of the group, not just what a change touches, so the result does not depend on
  // which fields the forward mutation set.
  XData data;
  data.mutable_group_id()->set_value(group_id);
  data.mutable_is_archived()->set_value(group.is_archived);
  // An empty sheet id marks a group without an anchor. The anchor is then left absent, since a
  // filled one would read as row 0, column 0 of a sheet with no name.
  if (!group.sheet_id.empty()) {
    mutation::pb::AnchorPosition& anchor = *data.mutable_anchor_position();
    anchor.set_sheet_id(group.sheet_id);
    anchor.set_row_index(group.row_index);
    anchor.set_col_index(group.col_index);
  }
  return data;
}

// Null both when the sheet is gone and when the sheet has no formatting with this id, so callers
// need a single test.
ConditionalFormattingManager::Formatting FormattingOf(const Workbook& workbook,
                                                      const std::string& sheet_id,
                                                      const std::string& id) {
  const auto sheet = workbook.sheet_manager().GetWorksheetById(sheet_id);
  return sheet == nullptr ? nullptr : sheet->conditional_formatting_manager().Get(id);
}

}  // namespace

std::shared_ptr<Mutation> GenerateAddCommentMutation(const std::string& group_id,
                                                     const CommentGroup& group) {
  return std::make_shared<AddCommentMutation>(
      GroupData<mutation::pb::AddCommentMutationData>(group_id, group));
}

Mutations ReverseAddCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>&) {
  // The cast is unchecked: the caller must pass a mutation of exactly this kind. The same holds
  // for each reverse below.
  const auto& add = static_cast<const AddCommentMutation&>(*mutation);
  if (add.IsInvalid()) return {};
  // The mutation alone says what to remove, so the workbook is not read.
  return {std::make_shared<RemoveCommentMutation>(add.group_id(), add.anchor_sheet_id())};
}

Mutations ReverseUpdateCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdateCommentMutation&>(*mutation);
  // Must run before the update is applied, because the undo is the state found now. If the group
  // is open and the update archives it, the undo carries `is_archived` false together with the
  // present anchor.
  const auto group = workbook->comment_manager().GetCommentGroup(update.group_id());
  if (group == nullptr) return {};
  return {std::make_shared<UpdateCommentMutation>(
      GroupData<mutation::pb::UpdateCommentMutationData>(update.group_id(), *group))};
}

Mutations ReverseRemoveCommentMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveCommentMutation&>(*mutation);
  // Has to be read while the group still exists; once it is removed, the lookup finds nothing and
  // there is no undo.
  const auto group = workbook->comment_manager().GetCommentGroup(remove.group_id());
  if (group == nullptr) return {};
  return {GenerateAddCommentMutation(remove.group_id(), *group)};
}

Mutations ReverseAddConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                  const std::shared_ptr<Workbook>&) {
  const auto& add = static_cast<const AddConditionalFormattingMutation&>(*mutation);
  if (add.IsInvalid()) return {};
  // Id, ranges and priority come from the added formatting itself, so this needs no lookup in the
  // workbook.
  return {std::make_shared<RemoveConditionalFormattingMutation>(
      add.sheet_id(), add.cf().id, add.cf().ranges, add.cf().priority())};
}

Mutations ReverseUpdateConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                     const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdateConditionalFormattingMutation&>(*mutation);
  // Read before the update is applied. If the formatting covers A1:A10 and the update moves it to
  // B1:B5, the undo carries the formatting with A1:A10 and names B1:B5 as the old ranges.
  const auto current = FormattingOf(*workbook, update.sheet_id(), update.cf().id);
  if (current == nullptr) return {};
  // The old ranges are where the formatting stands once the update is applied.
  return {std::make_shared<UpdateConditionalFormattingMutation>(update.sheet_id(), *current,
                                                                update.cf().ranges)};
}

Mutations ReverseRemoveConditionalFormattingMutation(const std::shared_ptr<Mutation>& mutation,
                                                     const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveConditionalFormattingMutation&>(*mutation);
  const auto current = FormattingOf(*workbook, remove.sheet_id(), remove.cf_id());
  if (current == nullptr) return {};
  // The remove mutation supplies only the sheet and the id; the content of the undo comes from the
  // formatting that the workbook still holds.
  return {std::make_shared<AddConditionalFormattingMutation>(remove.sheet_id(), *current)};
}

}  // namespace brevane::docs::core::sheet
