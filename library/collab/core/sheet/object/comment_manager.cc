/*
 * Keeps comment groups by id as shared pointers to constant objects. A change builds a new group
 * and swaps the pointer in the map, so a caller still holding an earlier pointer keeps seeing the
 * old anchor. Inserted and deleted rows or columns pass through the same swap, or drop the entry.
 */
#include "collab/core/sheet/object/comment_manager.h"

namespace brevane::docs::core::sheet {

void CommentManager::AddCommentGroup(const std::string& group_id, CommentGroup group) {
  groups_.try_emplace(group_id, std::make_shared<const CommentGroup>(std::move(group)));
}

void CommentManager::UpdateCommentGroup(const std::string& group_id, CommentGroup group) {
  const auto found = groups_.find(group_id);
  if (found != groups_.end())
    found->second = std::make_shared<const CommentGroup>(std::move(group));
}

std::shared_ptr<const CommentGroup> CommentManager::GetCommentGroup(
    const std::string& group_id) const {
  const auto found = groups_.find(group_id);
  return found == groups_.end() ? nullptr : found->second;
}

// With count 2 at index 3, an anchor in row 3 moves to row 5 and one in row 2 stays. Types other
// than row and column change nothing.
void CommentManager::InsertDimension(const std::string& sheet_id, int32_t index, int32_t count,
                                     model::STDimensionType type) {
  if (type != model::STDimensionType_row && type != model::STDimensionType_col) return;
  for (auto& [id, group] : groups_) {
    if (group->sheet_id != sheet_id) continue;
    const int32_t at = type == model::STDimensionType_row ? group->row_index : group->col_index;
    if (at < index) continue;
    auto moved = std::make_shared<CommentGroup>(*group);
    (type == model::STDimensionType_row ? moved->row_index : moved->col_index) += count;
    group = std::move(moved);
  }
}

void CommentManager::DeleteDimension(const std::string& sheet_id, int32_t index, int32_t count,
                                     model::STDimensionType type) {
  if (type != model::STDimensionType_row && type != model::STDimensionType_col) return;
  // There is no increment in the loop head because one branch erases. Deleting 2 rows at index 3
  // removes the groups in rows 3 and 4 and moves row 5 to row 3.
  for (auto it = groups_.begin(); it != groups_.end();) {
    const CommentGroup& group = *it->second;
    const int32_t at = type == model::STDimensionType_row ? group.row_index : group.col_index;
    if (group.sheet_id != sheet_id || at < index) {
      ++it;
    } else if (at < index + count) {
      // The iterator steps on before the erase invalidates the old position; erasing by iterator
      // in this map returns no next one.
      groups_.erase(it++);
    } else {
      auto moved = std::make_shared<CommentGroup>(group);
      (type == model::STDimensionType_row ? moved->row_index : moved->col_index) -= count;
      it->second = std::move(moved);
      ++it;
    }
  }
}

void CommentManager::RemoveSheet(const std::string& sheet_id) {
  absl::erase_if(groups_,
                 [&sheet_id](const auto& entry) { return entry.second->sheet_id == sheet_id; });
}

}  // namespace brevane::docs::core::sheet
