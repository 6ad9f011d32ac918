/*
 * Collects what a command changes and keeps the earlier records in step with later structural
 * changes. The Add methods check their input, quietly ignore what is incomplete, and pass the rest
 * to a Record method. Adding a sheet or dimension change also runs the Transform methods, which
 * drop the records of a deleted sheet or shift ranges past inserted and deleted rows and columns.
 * Calls therefore have to come in the order the changes were applied, each range given as it
 * stands at that moment.
 */
#include "collab/core/sheet/command/diff/sheet_change_diff.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brevane::docs::core::sheet {
namespace {

// Moves the range as the rows or columns of `diff` move it; an update leaves it.
void Move(GridRange& range, const DimensionDiff& diff) {
  switch (diff.diff_type) {
    case kInserted:
      range.Insert(diff.index, diff.count, diff.dimension_type);
      break;
    case kDeleted:
      // A deletion may leave nothing of the range, so callers test IsInvalid after the move.
      range.Delete(diff.index, diff.count, diff.dimension_type);
      break;
    case kUpdated:
      break;
  }
}

// Moves the range of each record and drops those left invalid, keeping the order.
template <typename Record, typename RangeOf>
void MoveAndDrop(std::vector<Record>& records, const DimensionDiff& diff, RangeOf range_of) {
  std::erase_if(records, [&](Record& record) {
    // Has to be a reference into the record itself: with a copy, the records that are kept would
    // not move.
    GridRange& range = range_of(record);
    Move(range, diff);
    return range.IsInvalid();
  });
}

template <typename Map>
void DropSheet(Map& map, const SheetDiff& diff) {
  // Inserting or updating a sheet leaves its records alone, and erasing a sheet that has none does
  // nothing.
  if (diff.diff_type == kDeleted) map.erase(diff.sheet_id);
}

}  // namespace

// The list of sheet diffs is not among the parts that get transformed, so a deletion stays on
// record after it has dropped the other records of its sheet.
void SheetChangeDiff::AddSheet(const std::string& sheet_id, DiffType type) {
  if (sheet_id.empty()) return;
  const SheetDiff diff{sheet_id, type};
  RecordSheetDiff(diff);
  UpdateSheetRelatedDiffs(diff);
}

void SheetChangeDiff::AddDimension(DimensionDiff diff) {
  // A count of 0 passes and is recorded; a negative index or count, the default type or an empty
  // sheet id is ignored.
  if (diff.dimension_type == model::STDimensionType_PBDEFAULT || diff.index < 0 || diff.count < 0 ||
      diff.sheet_id.empty()) {
    return;
  }
  // Dimension records keep the index they were given and are not shifted by later ones. If a row
  // goes in at 20, a range is recorded at row 10 and two rows then go in at 3, the first record
  // still says 20 while the range moves to 12.
  RecordDimensionDiff(diff);
  UpdateDimensionRelatedDiffs(diff);
}

void SheetChangeDiff::AddInsertedDimension(const std::string& sheet_id, model::STDimensionType type,
                                           int64_t index, int64_t count) {
  AddDimension({sheet_id, type, kInserted, index, count, {}});
}

void SheetChangeDiff::AddDeletedDimension(const std::string& sheet_id, model::STDimensionType type,
                                          int64_t index, int64_t count) {
  AddDimension({sheet_id, type, kDeleted, index, count, {}});
}

// An update is recorded with its details but moves no range, unlike an insertion or deletion.
void SheetChangeDiff::AddUpdatedDimension(const std::string& sheet_id, model::STDimensionType type,
                                          int64_t index, int64_t count,
                                          const DimensionUpdateInfo& update_info) {
  AddDimension({sheet_id, type, kUpdated, index, count, update_info});
}

// An empty source is ignored, so a cell delta whose mask comes to 0, such as one that holds just a
// type, adds nothing. Later row and column changes move the range, but those recorded before this
// call do not.
void SheetChangeDiff::AddRange(const GridRange& range, RangeDiffSource source) {
  if (source.empty() || range.IsInvalid()) return;
  RecordRangeDiff({source, range});
}

void SheetChangeDiff::AddMerge(const GridRange& range) {
  if (!range.IsInvalid()) RecordMergeUnmergeDiff({true, range});
}

void SheetChangeDiff::AddUnmerge(const GridRange& range) {
  if (!range.IsInvalid()) RecordMergeUnmergeDiff({false, range});
}

// The old range is the invalid one, as there was none before; a deletion does the reverse and
// leaves the new range invalid. The range passed in is stored without a validity check.
void SheetChangeDiff::AddInsertedWorkbookRange(const std::string& id,
                                               model::STWorkbookRangeType type,
                                               const GridRange& range) {
  if (type == model::STWorkbookRangeType_PBDEFAULT || id.empty()) return;
  RecordWorkbookRangeDiff({id, type, kInvalidGridRange, range, kInserted});
}

void SheetChangeDiff::AddUpdatedWorkbookRange(const std::string& id,
                                              model::STWorkbookRangeType type,
                                              const GridRange& old_range,
                                              const GridRange& new_range) {
  if (type == model::STWorkbookRangeType_PBDEFAULT || id.empty()) return;
  RecordWorkbookRangeDiff({id, type, old_range, new_range, kUpdated});
}

void SheetChangeDiff::AddDeletedWorkbookRange(const std::string& id,
                                              model::STWorkbookRangeType type,
                                              const GridRange& range) {
  if (type == model::STWorkbookRangeType_PBDEFAULT || id.empty()) return;
  RecordWorkbookRangeDiff({id, type, range, kInvalidGridRange, kDeleted});
}

void SheetChangeDiff::AddDrawing(const std::string& sheet_id, model::STDrawingType type,
                                 const std::string& drawing_id, DiffType diff_type) {
  if (sheet_id.empty() || type == model::STDrawingType_PBDEFAULT || drawing_id.empty()) return;
  RecordDrawingDiff({sheet_id, type, drawing_id, diff_type});
}

void SheetChangeDiff::AddInsertedDrawing(const std::string& sheet_id, model::STDrawingType type,
                                         const std::string& drawing_id) {
  AddDrawing(sheet_id, type, drawing_id, kInserted);
}

void SheetChangeDiff::AddUpdatedDrawing(const std::string& sheet_id, model::STDrawingType type,
                                        const std::string& drawing_id) {
  AddDrawing(sheet_id, type, drawing_id, kUpdated);
}

void SheetChangeDiff::AddDeletedDrawing(const std::string& sheet_id, model::STDrawingType type,
                                        const std::string& drawing_id) {
  AddDrawing(sheet_id, type, drawing_id, kDeleted);
}

// The ranges are stored as given: an empty list is accepted, and invalid ranges are not filtered
// out here.
void SheetChangeDiff::AddConditionalFormatting(const std::string& sheet_id, const std::string& id,
                                               const std::vector<GridRange>& ranges,
                                               DiffType diff_type) {
  if (sheet_id.empty() || id.empty()) return;
  RecordConditionalFormattingDiff({sheet_id, id, ranges, diff_type});
}

void SheetChangeDiff::AddInsertedConditionalFormatting(const std::string& sheet_id,
                                                       const std::string& id,
                                                       const std::vector<GridRange>& ranges) {
  AddConditionalFormatting(sheet_id, id, ranges, kInserted);
}

void SheetChangeDiff::AddUpdatedConditionalFormatting(const std::string& sheet_id,
                                                      const std::string& id,
                                                      const std::vector<GridRange>& ranges) {
  AddConditionalFormatting(sheet_id, id, ranges, kUpdated);
}

void SheetChangeDiff::AddDeletedConditionalFormatting(const std::string& sheet_id,
                                                      const std::string& id,
                                                      const std::vector<GridRange>& ranges) {
  AddConditionalFormatting(sheet_id, id, ranges, kDeleted);
}

void SheetChangeDiff::AddInsertedFilter(const std::string& sheet_id, const std::string& id) {
  if (!sheet_id.empty() && !id.empty()) RecordFilterDiff({sheet_id, id, kInserted});
}

void SheetChangeDiff::AddDeletedFilter(const std::string& sheet_id, const std::string& id) {
  if (!sheet_id.empty() && !id.empty()) RecordFilterDiff({sheet_id, id, kDeleted});
}

void SheetChangeDiff::AddCustomSheetView(const std::string& sheet_id, const std::string& id,
                                         bool active, DiffType diff_type) {
  if (!sheet_id.empty() && !id.empty())
    RecordCustomSheetViewDiff({sheet_id, id, active, diff_type});
}

void SheetChangeDiff::AddInsertedCustomSheetView(const std::string& sheet_id,
                                                 const std::string& id) {
  AddCustomSheetView(sheet_id, id, false, kInserted);
}

void SheetChangeDiff::AddUpdatedCustomSheetView(const std::string& sheet_id,
                                                const std::string& id) {
  AddCustomSheetView(sheet_id, id, false, kUpdated);
}

void SheetChangeDiff::AddDeletedCustomSheetView(const std::string& sheet_id,
                                                const std::string& id) {
  AddCustomSheetView(sheet_id, id, false, kDeleted);
}

// Activation is stored as an update with the active flag set. A plain update passes false, which
// says that the change did not activate the view, not that the view is inactive.
void SheetChangeDiff::AddSetActiveCustomSheetView(const std::string& sheet_id,
                                                  const std::string& id) {
  AddCustomSheetView(sheet_id, id, true, kUpdated);
}

// A pivot table record has no sheet id, so deleting a sheet leaves it in place.
void SheetChangeDiff::AddPivotTable(const std::string& table_id, const std::string& cache_id,
                                    DiffType type) {
  if (!table_id.empty() && !cache_id.empty()) RecordPivotTableDiff({table_id, cache_id, type});
}

void SheetChangeDiff::AddInsertedPivotTable(const std::string& table_id,
                                            const std::string& cache_id) {
  AddPivotTable(table_id, cache_id, kInserted);
}

void SheetChangeDiff::AddUpdatedPivotTable(const std::string& table_id,
                                           const std::string& cache_id) {
  AddPivotTable(table_id, cache_id, kUpdated);
}

void SheetChangeDiff::AddDeletedPivotTable(const std::string& table_id,
                                           const std::string& cache_id) {
  AddPivotTable(table_id, cache_id, kDeleted);
}

// The id alone is required. An empty sheet id and an invalid range are accepted, because a comment
// need not be anchored to a cell.
void SheetChangeDiff::AddComment(const std::string& id, CommentType type,
                                 const std::string& sheet_id, const GridRange& range,
                                 DiffType diff_type) {
  if (!id.empty()) RecordCommentDiff({id, type, sheet_id, range, diff_type});
}

void SheetChangeDiff::AddInsertedComment(const std::string& id, CommentType type,
                                         const std::string& sheet_id, const GridRange& range) {
  AddComment(id, type, sheet_id, range, kInserted);
}

void SheetChangeDiff::AddUpdatedComment(const std::string& id, CommentType type,
                                        const std::string& sheet_id, const GridRange& range) {
  AddComment(id, type, sheet_id, range, kUpdated);
}

void SheetChangeDiff::AddDeletedComment(const std::string& id, CommentType type,
                                        const std::string& sheet_id, const GridRange& range) {
  AddComment(id, type, sheet_id, range, kDeleted);
}

// Checks the sheet id again because merging calls this directly, without going through
// AddDimension. A type other than row or column is dropped without a record.
void SheetChangeDiff::RecordDimensionDiff(const DimensionDiff& diff) {
  if (diff.sheet_id.empty()) return;
  if (diff.dimension_type == model::STDimensionType_row) {
    row_dimension_diffs[diff.sheet_id].push_back(diff);
  } else if (diff.dimension_type == model::STDimensionType_col) {
    col_dimension_diffs[diff.sheet_id].push_back(diff);
  }
}

// The steps work on separate containers, so their order does not matter. Pivot table and workbook
// range diffs are not among them and survive the deletion of a sheet.
void SheetChangeDiff::UpdateSheetRelatedDiffs(const SheetDiff& diff) {
  TransformDimensionDiffs(diff);
  TransformRangeDiffs(diff);
  TransformMergeUnmergeDiffs(diff);
  TransformDrawingDiffs(diff);
  TransformConditionalFormattingDiffs(diff);
  TransformFilterDiffs(diff);
  TransformCustomSheetViewDiffs(diff);
  TransformCommentDiffs(diff);
}

// Rows inserted in a sheet that is deleted afterwards leave no dimension record; the deletion
// itself remains in the sheet diffs.
void SheetChangeDiff::TransformDimensionDiffs(const SheetDiff& diff) {
  DropSheet(row_dimension_diffs, diff);
  DropSheet(col_dimension_diffs, diff);
}

void SheetChangeDiff::TransformRangeDiffs(const SheetDiff& diff) { DropSheet(range_diffs, diff); }

void SheetChangeDiff::TransformMergeUnmergeDiffs(const SheetDiff& diff) {
  DropSheet(merge_unmerge_diffs, diff);
}

void SheetChangeDiff::TransformDrawingDiffs(const SheetDiff& diff) {
  DropSheet(drawing_diffs, diff);
}

void SheetChangeDiff::TransformConditionalFormattingDiffs(const SheetDiff& diff) {
  DropSheet(conditional_formatting_diffs, diff);
}

void SheetChangeDiff::TransformFilterDiffs(const SheetDiff& diff) { DropSheet(filter_diffs, diff); }

void SheetChangeDiff::TransformCustomSheetViewDiffs(const SheetDiff& diff) {
  DropSheet(custom_sheet_view_diffs, diff);
}

// Comments are kept in one list rather than by sheet, so they are filtered one by one. A comment
// that is not anchored stays, whatever sheet is deleted.
void SheetChangeDiff::TransformCommentDiffs(const SheetDiff& diff) {
  if (diff.diff_type != kDeleted) return;
  std::erase_if(comment_diffs, [&](const CommentDiff& comment) {
    return comment.comment_type == kAnchor && comment.sheet_id == diff.sheet_id;
  });
}

// Covers the records that hold positions in a sheet. Drawings, filters, custom views and pivot
// tables are recorded by id and have nothing to move; workbook range diffs keep the ranges they
// were recorded with.
void SheetChangeDiff::UpdateDimensionRelatedDiffs(const DimensionDiff& diff) {
  TransformRangeDiffs(diff);
  TransformMergeUnmergeDiffs(diff);
  TransformConditionalFormattingDiffs(diff);
  TransformCommentDiffs(diff);
}

void SheetChangeDiff::TransformRangeDiffs(const DimensionDiff& diff) {
  // Uses find, since indexing would create an empty entry for a sheet without ranges, and that
  // would then be printed. An entry whose records are all dropped below stays in the map with an
  // empty list.
  const auto found = range_diffs.find(diff.sheet_id);
  if (found == range_diffs.end()) return;
  MoveAndDrop(found->second, diff, [](RangeDiff& record) -> GridRange& { return record.range; });
}

void SheetChangeDiff::TransformMergeUnmergeDiffs(const DimensionDiff& diff) {
  const auto found = merge_unmerge_diffs.find(diff.sheet_id);
  if (found == merge_unmerge_diffs.end()) return;
  MoveAndDrop(found->second, diff,
              [](MergeUnmergeDiff& record) -> GridRange& { return record.range; });
}

void SheetChangeDiff::TransformConditionalFormattingDiffs(const DimensionDiff& diff) {
  const auto found = conditional_formatting_diffs.find(diff.sheet_id);
  if (found == conditional_formatting_diffs.end()) return;
  // A record stays even when it has lost every range.
  for (ConditionalFormattingDiff& record : found->second) {
    // Here the elements are the ranges themselves, so the accessor hands back its argument and the
    // dropping happens inside the record's own list.
    MoveAndDrop(record.ranges, diff, [](GridRange& range) -> GridRange& { return range; });
  }
}

void SheetChangeDiff::TransformCommentDiffs(const DimensionDiff& diff) {
  std::erase_if(comment_diffs, [&](CommentDiff& comment) {
    // Returning false before the move leaves comments of other sheets, and those without an
    // anchor, unchanged. An unanchored comment can have an invalid range, so testing it below
    // would remove it by mistake.
    if (comment.comment_type != kAnchor || comment.sheet_id != diff.sheet_id) return false;
    Move(comment.range, diff);
    return comment.range.IsInvalid();
  });
}

}  // namespace brevane::docs::core::sheet
