/*
 * Answers permission questions by resolving the listed range ids against the workbook and testing
 * what they yield. Sheet questions look for a range that covers the whole sheet, while range and
 * cell questions look for an overlap. Resolved ranges are not cached, so each question repeats the
 * lookups.
 */
#include "collab/core/sheet/workbook/sheet_permission.h"

#include <algorithm>

namespace brevane::docs::core::sheet {

SheetPermission::SheetPermission(const permission::pb::PermissionInfo& info,
                                 std::shared_ptr<const Workbook> workbook)
    : Permission(info), workbook_(std::move(workbook)) {
  // Without cross-file data in the message `cross_file_` stays null, which tells absent data from
  // an empty record.
  if (info.has_sheet_cross_file()) {
    cross_file_ =
        std::make_shared<const permission::pb::SheetCrossFilePermission>(info.sheet_cross_file());
  }
}

std::vector<std::shared_ptr<const WorkbookRange>> SheetPermission::GetRanges(
    const std::vector<std::string>& ids) const {
  std::vector<std::shared_ptr<const WorkbookRange>> ranges;
  for (const std::string& id : ids) {
    // An id that no longer names a range is skipped, so the result can be shorter than `ids` and
    // positions in the two do not correspond.
    if (auto range = workbook_->workbook_range_manager().Get(id))
      ranges.push_back(std::move(range));
  }
  return ranges;
}

bool SheetPermission::NoneOfSheetRange(
    const std::vector<std::shared_ptr<const WorkbookRange>>& ranges, const std::string& sheet_id) {
  return std::none_of(ranges.begin(), ranges.end(), [&sheet_id](const auto& range) {
    // Both conditions are needed: a range over part of the sheet does not close the sheet itself.
    // With only A1:B2 listed, `CanEditSheet` is true while `CanEditRange` is false for A1.
    return range->range().sheet_id == sheet_id && range->range().IsAll();
  });
}

bool SheetPermission::NoneOfIntersectedRange(
    const std::vector<std::shared_ptr<const WorkbookRange>>& ranges, const GridRange& range) {
  // An empty list gives true, which is how the absence of restrictions comes to allow everything.
  return std::none_of(ranges.begin(), ranges.end(),
                      [&range](const auto& listed) { return listed->range().Intersects(range); });
}

bool SheetPermission::CanEditSheet(const std::string& sheet_id) const {
  return NoneOfSheetRange(GetRanges(uneditable_range_ids()), sheet_id);
}

bool SheetPermission::CanViewSheet(const std::string& sheet_id) const {
  return NoneOfSheetRange(GetRanges(not_viewable_range_ids()), sheet_id);
}

bool SheetPermission::CanEditRange(const GridRange& range) const {
  // Only the edit list is consulted; a range listed as not viewable does not count here.
  return NoneOfIntersectedRange(GetRanges(uneditable_range_ids()), range);
}

bool SheetPermission::CanViewRange(const GridRange& range) const {
  return NoneOfIntersectedRange(GetRanges(not_viewable_range_ids()), range);
}

bool SheetPermission::HasRangePermission() const {
  // The resolved ranges are tested, not the id lists, so lists that hold only ids of removed
  // ranges count as no restriction.
  return !GetRanges(uneditable_range_ids()).empty() || !GetRanges(not_viewable_range_ids()).empty();
}

}  // namespace brevane::docs::core::sheet
