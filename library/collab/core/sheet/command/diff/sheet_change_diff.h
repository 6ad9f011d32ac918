// What one sheet command changed in a workbook: sheets, rows and columns, cell ranges and in which
// respects, merges, workbook ranges, drawings, conditional formats, filters, custom views, pivot
// tables, comment groups and the workbook-wide parts. The diff collectors fill it while the
// command's mutations are applied.
//
// The ranges of its range, merge, conditional-format and anchored-comment records name the sheet
// as it is after the latest recorded change: inserted and deleted rows and columns move them, and
// drop those whose cells are gone; a deleted sheet drops everything recorded under it. Workbook
// range records keep the ranges they were recorded with. Nothing is coalesced: a change recorded
// twice stands twice. Records are kept in recording order, sheets keyed in id order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/base/docs/change_diff.h"
#include "collab/core/sheet/command/pb/command.pb.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

enum DiffType : int32_t { kInserted = 0, kDeleted = 1, kUpdated = 2 };

enum CommentType : int32_t { kGlobal = 0, kAnchor = 1 };

// The respects in which cells changed, a bit each.
class RangeDiffSource {
 public:
  enum Bit : uint64_t {
    kContent = 1 << 0,
    kFill = 1 << 1,
    kFont = 1 << 2,
    kBorder = 1 << 3,
    kAlignment = 1 << 4,
    kIgnoredErrors = 1 << 5,
    kAuthor = 1 << 6,
    kExternalData = 1 << 7,
    kMergeUnmerge = 1 << 10,
    kConditionalFormatting = 1 << 11,
    kComment = 1 << 12,
    kWorkbookRange = 1 << 20,
  };
  // The content and the four parts of a cell's style.
  static constexpr uint64_t kContentAndStyle = kContent | kFill | kFont | kBorder | kAlignment;
  static constexpr int kBits = 24;

  constexpr RangeDiffSource() = default;
  constexpr explicit RangeDiffSource(uint64_t bits) : bits_(bits) {}

  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool test(int bit) const { return (bits_ >> bit) & 1; }
  constexpr uint64_t bits() const { return bits_; }
  void set(uint64_t mask) { bits_ |= mask; }
  bool operator==(const RangeDiffSource&) const = default;

 private:
  uint64_t bits_ = 0;
};

inline const GridRange kInvalidGridRange{"", Location{-1, -1}, Location{-1, -1}};

struct SheetDiff {
  std::string sheet_id;
  DiffType diff_type = kInserted;
};

struct DimensionUpdateInfo {
  // Present when the update shows (true) or hides the rows or columns.
  std::optional<bool> visible;
};

struct DimensionDiff {
  std::string sheet_id;
  model::STDimensionType dimension_type = model::STDimensionType_PBDEFAULT;
  DiffType diff_type = kInserted;
  int64_t index = -1;  // The first row or column concerned, from 0.
  int64_t count = -1;
  DimensionUpdateInfo update_info;
};

struct RangeDiff {
  RangeDiffSource source;
  GridRange range = kInvalidGridRange;
};

struct MergeUnmergeDiff {
  bool is_merge = false;
  GridRange range = kInvalidGridRange;
};

struct WorkbookRangeDiff {
  std::string id;
  model::STWorkbookRangeType type = model::STWorkbookRangeType_PBDEFAULT;
  GridRange old_range = kInvalidGridRange;
  GridRange new_range = kInvalidGridRange;
  DiffType diff_type = kInserted;
};

struct DrawingDiff {
  std::string sheet_id;
  model::STDrawingType drawing_type = model::STDrawingType_PBDEFAULT;
  std::string drawing_id;
  DiffType diff_type = kInserted;
};

struct ConditionalFormattingDiff {
  std::string sheet_id;
  std::string id;
  std::vector<GridRange> ranges;
  DiffType diff_type = kInserted;
};

struct FilterDiff {
  std::string sheet_id;
  std::string id;
  DiffType diff_type = kInserted;
};

struct CustomSheetViewDiff {
  std::string sheet_id;
  std::string id;
  bool is_active = false;
  DiffType diff_type = kInserted;
};

struct PivotTableDiff {
  std::string table_id;
  std::string cache_id;
  DiffType diff_type = kInserted;
};

struct CommentDiff {
  std::string id;  // The comment group's.
  CommentType comment_type = kAnchor;
  std::string sheet_id;  // Of the anchor cell; empty for a global group.
  GridRange range = kInvalidGridRange;
  DiffType diff_type = kInserted;
};

// Every Add operation records nothing when its arguments fail its check (an empty id, a zero
// type, a negative index or count, an empty source, an invalid range where one is checked); the
// Record operations file what they are given unchecked, RecordDimensionDiff aside.
class SheetChangeDiff : public ChangeDiff {
 public:
  template <typename Record>
  using BySheet = std::map<std::string, std::vector<Record>>;

  command::pb::Type command_type = command::pb::Empty;
  command::pb::OperateType command_operate_type = command::pb::Local;
  bool workbook_property_updated = false;
  bool default_xfs_updated = false;
  bool theme_updated = false;
  std::vector<SheetDiff> sheet_diffs;
  BySheet<DimensionDiff> row_dimension_diffs;
  BySheet<DimensionDiff> col_dimension_diffs;
  BySheet<RangeDiff> range_diffs;
  BySheet<MergeUnmergeDiff> merge_unmerge_diffs;
  BySheet<DrawingDiff> drawing_diffs;
  BySheet<ConditionalFormattingDiff> conditional_formatting_diffs;
  BySheet<FilterDiff> filter_diffs;
  BySheet<CustomSheetViewDiff> custom_sheet_view_diffs;
  std::vector<PivotTableDiff> pivot_table_diffs;
  std::vector<CommentDiff> comment_diffs;
  std::vector<WorkbookRangeDiff> workbook_range_diffs;

  // A deleted sheet loses what was recorded under it.
  void AddInsertedSheet(const std::string& sheet_id) { AddSheet(sheet_id, kInserted); }
  void AddDeletedSheet(const std::string& sheet_id) { AddSheet(sheet_id, kDeleted); }
  void AddMovedSheet(const std::string& sheet_id) { AddSheet(sheet_id, kUpdated); }
  void AddMetaUpdatedSheet(const std::string& sheet_id) { AddSheet(sheet_id, kUpdated); }

  // Inserted and deleted rows or columns move the ranges recorded on their sheet.
  void AddInsertedDimension(const std::string& sheet_id, model::STDimensionType type, int64_t index,
                            int64_t count);
  void AddDeletedDimension(const std::string& sheet_id, model::STDimensionType type, int64_t index,
                           int64_t count);
  void AddUpdatedDimension(const std::string& sheet_id, model::STDimensionType type, int64_t index,
                           int64_t count, const DimensionUpdateInfo& update_info);

  void AddRange(const GridRange& range, RangeDiffSource source);
  void AddMerge(const GridRange& range);
  void AddUnmerge(const GridRange& range);

  void AddInsertedWorkbookRange(const std::string& id, model::STWorkbookRangeType type,
                                const GridRange& range);
  void AddUpdatedWorkbookRange(const std::string& id, model::STWorkbookRangeType type,
                               const GridRange& old_range, const GridRange& new_range);
  void AddDeletedWorkbookRange(const std::string& id, model::STWorkbookRangeType type,
                               const GridRange& range);

  void AddInsertedDrawing(const std::string& sheet_id, model::STDrawingType type,
                          const std::string& drawing_id);
  void AddUpdatedDrawing(const std::string& sheet_id, model::STDrawingType type,
                         const std::string& drawing_id);
  void AddDeletedDrawing(const std::string& sheet_id, model::STDrawingType type,
                         const std::string& drawing_id);

  void AddInsertedConditionalFormatting(const std::string& sheet_id, const std::string& id,
                                        const std::vector<GridRange>& ranges);
  void AddUpdatedConditionalFormatting(const std::string& sheet_id, const std::string& id,
                                       const std::vector<GridRange>& ranges);
  void AddDeletedConditionalFormatting(const std::string& sheet_id, const std::string& id,
                                       const std::vector<GridRange>& ranges);

  void AddUpdatedWorkbookProperty() { workbook_property_updated = true; }
  void AddUpdatedDefaultXfs() { default_xfs_updated = true; }
  void AddUpdateTheme() { theme_updated = true; }

  void AddInsertedFilter(const std::string& sheet_id, const std::string& id);
  void AddDeletedFilter(const std::string& sheet_id, const std::string& id);

  void AddInsertedCustomSheetView(const std::string& sheet_id, const std::string& id);
  void AddUpdatedCustomSheetView(const std::string& sheet_id, const std::string& id);
  void AddDeletedCustomSheetView(const std::string& sheet_id, const std::string& id);
  void AddSetActiveCustomSheetView(const std::string& sheet_id, const std::string& id);

  void AddInsertedPivotTable(const std::string& table_id, const std::string& cache_id);
  void AddUpdatedPivotTable(const std::string& table_id, const std::string& cache_id);
  void AddDeletedPivotTable(const std::string& table_id, const std::string& cache_id);

  // The type, sheet and range are taken as given.
  void AddInsertedComment(const std::string& id, CommentType type, const std::string& sheet_id,
                          const GridRange& range);
  void AddUpdatedComment(const std::string& id, CommentType type, const std::string& sheet_id,
                         const GridRange& range);
  void AddDeletedComment(const std::string& id, CommentType type, const std::string& sheet_id,
                         const GridRange& range);

  void RecordSheetDiff(const SheetDiff& diff) { sheet_diffs.push_back(diff); }
  // Dropped without a sheet id or for a type other than row or column.
  void RecordDimensionDiff(const DimensionDiff& diff);
  void RecordRangeDiff(const RangeDiff& diff) { range_diffs[diff.range.sheet_id].push_back(diff); }
  void RecordMergeUnmergeDiff(const MergeUnmergeDiff& diff) {
    merge_unmerge_diffs[diff.range.sheet_id].push_back(diff);
  }
  void RecordWorkbookRangeDiff(const WorkbookRangeDiff& diff) {
    workbook_range_diffs.push_back(diff);
  }
  void RecordDrawingDiff(const DrawingDiff& diff) { drawing_diffs[diff.sheet_id].push_back(diff); }
  void RecordConditionalFormattingDiff(const ConditionalFormattingDiff& diff) {
    conditional_formatting_diffs[diff.sheet_id].push_back(diff);
  }
  void RecordFilterDiff(const FilterDiff& diff) { filter_diffs[diff.sheet_id].push_back(diff); }
  void RecordCustomSheetViewDiff(const CustomSheetViewDiff& diff) {
    custom_sheet_view_diffs[diff.sheet_id].push_back(diff);
  }
  void RecordPivotTableDiff(const PivotTableDiff& diff) { pivot_table_diffs.push_back(diff); }
  void RecordCommentDiff(const CommentDiff& diff) { comment_diffs.push_back(diff); }

  // What a sheet change does to the records: a deletion drops those of the sheet.
  void UpdateSheetRelatedDiffs(const SheetDiff& diff);
  void TransformDimensionDiffs(const SheetDiff& diff);
  void TransformRangeDiffs(const SheetDiff& diff);
  void TransformMergeUnmergeDiffs(const SheetDiff& diff);
  void TransformDrawingDiffs(const SheetDiff& diff);
  void TransformConditionalFormattingDiffs(const SheetDiff& diff);
  void TransformFilterDiffs(const SheetDiff& diff);
  void TransformCustomSheetViewDiffs(const SheetDiff& diff);
  void TransformCommentDiffs(const SheetDiff& diff);

  // What a row or column change does to the records of its sheet: insertions and deletions move
  // the ranges; any change drops those that are then invalid.
  void UpdateDimensionRelatedDiffs(const DimensionDiff& diff);
  void TransformRangeDiffs(const DimensionDiff& diff);
  void TransformMergeUnmergeDiffs(const DimensionDiff& diff);
  void TransformConditionalFormattingDiffs(const DimensionDiff& diff);
  void TransformCommentDiffs(const DimensionDiff& diff);

 private:
  void AddSheet(const std::string& sheet_id, DiffType type);
  void AddDimension(DimensionDiff diff);
  void AddDrawing(const std::string& sheet_id, model::STDrawingType type,
                  const std::string& drawing_id, DiffType diff_type);
  void AddConditionalFormatting(const std::string& sheet_id, const std::string& id,
                                const std::vector<GridRange>& ranges, DiffType diff_type);
  void AddCustomSheetView(const std::string& sheet_id, const std::string& id, bool active,
                          DiffType diff_type);
  void AddPivotTable(const std::string& table_id, const std::string& cache_id, DiffType type);
  void AddComment(const std::string& id, CommentType type, const std::string& sheet_id,
                  const GridRange& range, DiffType diff_type);
};

}  // namespace brevane::docs::core::sheet
