#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// Where a comment thread is anchored; its texts live outside the model. A group anchored to one
// cell has a sheet id; a group of the workbook as a whole has none.
struct CommentGroup {
  bool is_archived = false;
  std::string sheet_id;
  int32_t row_index = 0;
  int32_t col_index = 0;

  // 0 for a workbook group, 1 for an anchored one.
  int32_t type() const { return sheet_id.empty() ? 0 : 1; }
};

// The comment groups of a workbook by group id. Stored groups never change; a change stores a new
// one.
class CommentManager {
 public:
  using Groups = absl::flat_hash_map<std::string, std::shared_ptr<const CommentGroup>>;

  // Refused for an id in use: the group stored first stays.
  void AddCommentGroup(const std::string& group_id, CommentGroup group);
  // Replaces the group of an id in use.
  void UpdateCommentGroup(const std::string& group_id, CommentGroup group);
  void RemoveCommentGroup(const std::string& group_id) { groups_.erase(group_id); }
  std::shared_ptr<const CommentGroup> GetCommentGroup(const std::string& group_id) const;
  const Groups& comment_groups() const { return groups_; }

  // Anchors on one sheet follow inserted rows or columns at or after `index`; a deletion removes
  // the groups anchored in the deleted band and moves those after it.
  void InsertDimension(const std::string& sheet_id, int32_t index, int32_t count,
                       model::STDimensionType type);
  void DeleteDimension(const std::string& sheet_id, int32_t index, int32_t count,
                       model::STDimensionType type);
  // Removes the groups anchored on a sheet.
  void RemoveSheet(const std::string& sheet_id);

 private:
  Groups groups_;
};

}  // namespace brevane::docs::core::sheet
