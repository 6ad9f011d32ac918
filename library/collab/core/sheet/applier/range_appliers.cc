// The appliers of merges, of row and column properties and of range mappings.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/dimension_properties.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::SheetError;

// ---- Merges ----

// The part of the check that both kinds share: the range lies on a loaded worksheet.
ErrorRef CheckMergeRange(const Workbook& workbook, const GridRange& range) {
  // Dereferenced on the next line without a test, which holds because both merge rows use the
  // kWorksheet template and Check runs that first.
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(range.sheet_id);
  RETURN_IF_ERROR(CheckGridRangeInSheet(range, *sheet));
  // The bounds can be tested on a sheet that has not loaded, but its merges cannot, so the
  // mutation is refused before MergesOf is asked.
  if (!sheet->HasLoaded()) return MutInvalidArgumentError();
  return nullptr;
}

// The cast needs a worksheet, which the template has established. The shared pointer fetched here
// is gone on return, so the reference is good only while the workbook keeps the sheet.
const MergeManager& MergesOf(const Workbook& workbook, const std::string& sheet_id) {
  return static_cast<const Worksheet&>(*workbook.sheet_manager().GetSheetById(sheet_id))
      .merge_manager();
}

// The order decides which error is reported: first the bounds and the loading, then the fit with
// the merges already there, and the right to edit the range last.
ErrorRef CheckMergeCells(const Workbook& workbook, const Mutation& mutation,
                         const SheetPermission* permission) {
  const GridRange range = ToGridRange(AsSheetMutation<MergeCellsMutation>(mutation).range());
  RETURN_IF_ERROR(CheckMergeRange(workbook, range));
  if (!MergesOf(workbook, range.sheet_id).IsMergeValid(range))
    return MutInvalidIntersectsNumError();
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(range.sheet_id, *permission,
                                  std::span<const GridRange>(&range, 1));
}

// Mirrors CheckMergeCells with the opposite question to the merge manager: whether the range can
// be unmerged. The same edit right over the whole range is asked for.
ErrorRef CheckUnmergeCells(const Workbook& workbook, const Mutation& mutation,
                           const SheetPermission* permission) {
  const GridRange range = ToGridRange(AsSheetMutation<UnmergeCellsMutation>(mutation).range());
  RETURN_IF_ERROR(CheckMergeRange(workbook, range));
  if (!MergesOf(workbook, range.sheet_id).IsUnmergeValid(range))
    return MutGridRangeNotMergedError();
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(range.sheet_id, *permission,
                                  std::span<const GridRange>(&range, 1));
}

// The cast rests on the row's kLoadedWorksheet step, which keeps out sheets of other kinds and
// those that have not loaded.
ErrorRef MergeCells(Workbook&, Sheet& sheet, const Mutation& mutation) {
  static_cast<Worksheet&>(sheet).mutable_merge_manager().AddMergedGrid(
      ToGridRange(AsSheetMutation<MergeCellsMutation>(mutation).range()));
  return nullptr;
}

// This is the workbook step, so the range is marked dirty for formulas once, before UnmergeCells
// runs, and also when the sheet has not loaded and that step is skipped.
void MarkUnmerged(Workbook& workbook, const Mutation& mutation) {
  workbook.mutable_dirty_range_trackers().formula_tracker.AddDirtyRanges(
      kDirtyRangeForUserModify,
      {ToGridRange(AsSheetMutation<UnmergeCellsMutation>(mutation).range())});
}

ErrorRef UnmergeCells(Workbook&, Sheet& sheet, const Mutation& mutation) {
  static_cast<Worksheet&>(sheet).mutable_merge_manager().RemoveMergedGrid(
      ToGridRange(AsSheetMutation<UnmergeCellsMutation>(mutation).range()));
  return nullptr;
}

// ---- Row and column properties ----

bool IsRows(const mutation::pb::DimensionInfo& info) {
  return info.type() == model::STDimensionType_row;
}

// Needs the kWorksheet template to have passed, as the sheet is dereferenced without a test.
// Unlike the merge checks, it does not ask for a loaded sheet.
ErrorRef CheckSetDimensionProperties(const Workbook& workbook, const Mutation& mutation,
                                     const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetDimensionPropertiesMutation>(mutation);
  const std::string sheet_id = change.sheet_id();
  // The counts are known before the sheet has loaded.
  const Sheet& sheet = *workbook.sheet_manager().GetSheetById(sheet_id);
  RETURN_IF_ERROR(CheckDimensionInfos(change.dimensions(), sheet));
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(sheet_id, *permission, [&] {
    std::vector<GridRange> ranges;
    // Each band becomes the range of its lines, and the right to edit is asked for these ranges
    // together.
    for (const DimensionInfo& info : change.dimensions()) {
      GridRange range = ConvertDimensionInfoToGridRange(sheet, info);
      // Collapsing a band folds its lines into the last one, which itself stays.
      const bool collapses = info.has_col() ? info.col().has_collapsed()
                                            : info.has_row() && info.row().has_collapsed();
      // Collapsing rows 3 to 7 asks for the right to rows 3 to 6 only. A band of one line has
      // nothing left after this, which is why invalid ranges are dropped below.
      if (collapses) range.Delete(info.range().end_index(), 1, info.type());
      if (!range.IsInvalid()) ranges.push_back(std::move(range));
    }
    return ranges;
  });
}

// Marks the bands whose hidden state the mutation sets, so that formulas over them are looked at
// again. Bands that set only other properties, such as a size, are left out. Since this is the
// workbook step, it happens whether or not the sheet has loaded.
void MarkHiddenDimensions(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetDimensionPropertiesMutation>(mutation);
  const std::string sheet_id = change.sheet_id();
  std::vector<GridRange> ranges;
  for (const DimensionInfo& info : change.dimensions()) {
    const int64_t start = info.range().start_index();
    const int64_t end = info.range().end_index();
    // The test is for the presence of the field, not its value, so showing rows again marks them
    // just as hiding them does.
    if (IsRows(info) && info.has_row() && info.row().has_hidden_by_user()) {
      ranges.push_back(MakeRowOfGridRange(sheet_id, start, end));
    } else if (info.type() == model::STDimensionType_col && info.has_col() &&
               info.col().has_hidden_by_user()) {
      ranges.push_back(MakeColOfGridRange(sheet_id, start, end));
    }
  }
  workbook.mutable_dirty_range_trackers().formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                                                         ranges);
}

// Column properties are few: they are always merged.
bool MergesAsCopy(const model::CTCol&) { return false; }
// Tells MergeRuns whether `given` may be stored as it is over lines without properties. The answer
// has no effect on runs that already hold some, as those are merged in any case.
bool MergesAsCopy(const model::CTRowSml& row) { return protoutil::MergesAsCopy(row); }

// Lays `given` over the properties of lines `start` to `end`, one stored run at a time, so that
// each run keeps what `given` does not say.
template <typename Properties, typename Get, typename Count, typename Set>
void MergeRuns(int64_t start, int64_t end, const Properties& given, Get&& get, Count&& count,
               Set&& set) {
  for (int64_t line = start; line <= end;) {
    // The properties and the length are both read before `set` writes the run, because writing may
    // change how the lines are grouped. Only the lines up to `last` are written, so the runs still
    // to come are read as they were stored.
    const auto stored = get(line);
    const int64_t length = count(line);
    // Past the last stored run, every line holds nothing.
    const int64_t last = length <= 0 ? end : std::min(end, line + length - 1);
    if (stored == nullptr && MergesAsCopy(given)) {
      set(line, last, given);
    } else {
      // Over lines without properties too, so that the clear tags of `given` are not stored.
      Properties merged = stored == nullptr ? Properties() : *stored;
      // Merges into a copy, so the stored properties are not changed in place and reach the sheet
      // only through `set`.
      protoutil::SheetMerge(&merged, given);
      set(line, last, merged);
    }
    line = last + 1;
  }
}

}  // namespace

// Stands outside the unnamed namespaces around it, so that other code can apply a single band too.
// It depends on no earlier check: it bounds the band itself and leaves the sheet as it is when no
// line remains.
void MergeAndSetDimensionProperty(Worksheet& worksheet, const mutation::pb::DimensionInfo& info) {
  const int64_t start = info.range().start_index();
  // Lines past the sheet's edge do not exist: a band that reaches them stops at the edge.
  const int64_t end =
      std::min<int64_t>(info.range().end_index(), (IsRows(info) ? kSheetRows : kSheetCols) - 1);
  // Also catches a band that lies wholly past the edge: one that starts at kSheetRows has its end
  // cut to kSheetRows - 1, which is before its start. A band from kSheetRows - 2 to kSheetRows + 5
  // keeps its first two lines.
  if (start < 0 || end < start) return;
  const Dimension& dimension = worksheet.dimension();
  // Whatever is not a row is handled as a column, here and in the choice of the edge above.
  if (IsRows(info)) {
    MergeRuns(
        start, end, info.row(), [&](int64_t row) { return dimension.GetRowProperty(row); },
        [&](int64_t row) { return dimension.CountRowsWithSameProperty(row); },
        [&](int64_t first, int64_t last, const model::CTRowSml& row) {
          // The lines are narrowed to 32 bits only after the band has been cut to the sheet; a
          // larger index narrowed first could turn into a different line.
          worksheet.SetRowProperty(static_cast<int32_t>(first), static_cast<int32_t>(last), row);
        });
  } else {
    MergeRuns(
        start, end, info.col(), [&](int64_t col) { return dimension.GetColProperty(col); },
        [&](int64_t col) { return dimension.CountColsWithSameProperty(col); },
        [&](int64_t first, int64_t last, const model::CTCol& col) {
          worksheet.SetColProperty(static_cast<int32_t>(first), static_cast<int32_t>(last), col);
        });
  }
}

namespace {

// The bands are laid on in the order of the mutation, so where two overlap the later one is merged
// over the result of the earlier. If the first hides rows 1 to 5 and the second sets a height on
// rows 3 to 8, rows 3 to 5 end up with both.
ErrorRef SetDimensionProperties(Workbook&, Sheet& sheet, const Mutation& mutation) {
  auto& worksheet = static_cast<Worksheet&>(sheet);
  for (const DimensionInfo& info :
       AsSheetMutation<SetDimensionPropertiesMutation>(mutation).dimensions()) {
    MergeAndSetDimensionProperty(worksheet, info);
  }
  return nullptr;
}

// ---- Map range ----

// A mapping of rows and columns from one sheet onto another keeps no state: both sheets must exist,
// of any kind, and the rules are not compared with their sizes.
ErrorRef CheckMapRange(const Workbook& workbook, const Mutation& mutation, const SheetPermission*) {
  // The row has no check template, so validity and both sheets are tested here. The permission is
  // not used: a mapping passes without any right being tested in this function.
  const auto& change = AsSheetMutation<MapRangeMutation>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const SheetManager& sheets = workbook.sheet_manager();
  if (sheets.GetSheetById(change.src_sheet_id()) == nullptr ||
      sheets.GetSheetById(change.dest_sheet_id()) == nullptr) {
    return MutSheetNotFoundError();
  }
  return nullptr;
}

// The destination counts as the own sheet, so it is the one that GetNeedCheckSheetId names.
std::string MapDestinationOf(const Mutation& mutation) {
  return AsSheetMutation<MapRangeMutation>(mutation).dest_sheet_id();
}

// A mapping within one sheet gives its id once, as SheetIds must not hold duplicates.
SheetIds MappedSheetsOf(const Mutation& mutation) {
  const auto& change = AsSheetMutation<MapRangeMutation>(mutation);
  if (change.src_sheet_id() == change.dest_sheet_id()) return {change.src_sheet_id()};
  return {change.src_sheet_id(), change.dest_sheet_id()};
}

}  // namespace

// kLoadedWorksheet is what allows MergeCells to cast its sheet; a wider step here would make that
// cast invalid.
const MutationApplier kMergeCellsApplier{
    .name = "MergeCellsApplier",
    .kind = mutation::pb::Type_merge_cells,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<MergeCellsMutation>,
    .check = CheckMergeCells,
    .apply_in_sheet = MergeCells,
    .needs_sheet_check = true,
};

// The only merge row with a workbook step as well: the range is marked first, then the merge is
// removed on the sheet.
const MutationApplier kUnmergeCellsApplier{
    .name = "UnmergeCellsApplier",
    .kind = mutation::pb::Type_unmerge_cells,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<UnmergeCellsMutation>,
    .check = CheckUnmergeCells,
    .apply_in_workbook = MarkUnmerged,
    .apply_in_sheet = UnmergeCells,
    .needs_sheet_check = true,
};

// The check and the marking work from the mutation and the sheet's size, so they also serve a
// sheet that has not loaded; only the writing of the properties waits for a loaded worksheet.
const MutationApplier kSetDimensionPropertiesApplier{
    .name = "SetDimensionPropertiesApplier",
    .kind = mutation::pb::Type_set_dimension_properties,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<SetDimensionPropertiesMutation>,
    .check = CheckSetDimensionProperties,
    .apply_in_workbook = MarkHiddenDimensions,
    .apply_in_sheet = SetDimensionProperties,
    .needs_sheet_check = true,
};

// Has no apply function and affects no sheet, so applying it changes nothing. The reverse still
// names both mapped sheets, through MappedSheetsOf rather than `reverse_affected`.
const MutationApplier kMapRangeApplier{
    .name = "MapRangeApplier",
    .kind = mutation::pb::Type_map_range,
    .sheet_of = MapDestinationOf,
    .reverse_sheets_of = MappedSheetsOf,
    .check = CheckMapRange,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
