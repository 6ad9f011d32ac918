/*
 * Turns an applied mutation into entries of a SheetChangeDiff: the ranges that changed with the
 * reasons why, and the sheets, comments, filters and other objects that were added, updated or
 * removed. BuildDiffCollector looks the kind up in kCollectors and makes a collector that holds
 * the mutation and the workbook. Many collectors just pass both to a free function after the
 * application. The hand-written classes first save old state in CollectDiffBeforeApply and report
 * it in CollectDiffAfterApply, so both steps must run on the same collector, one on each side of
 * the application.
 */
#include "collab/core/sheet/command/diff/diff_collector.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr char kLogger[] = "SheetDiffCollector";

using Source = RangeDiffSource;
// Reasons are bits, so several can be joined with `|` and handed to `set` in one call.
constexpr uint64_t kAllCell = Source::kContentAndStyle;
// The reasons recorded for a new format that cannot be looked up among the delta's own formats.
// Content is left out, unlike in kAllCell.
constexpr uint64_t kStyles = Source::kFill | Source::kFont | Source::kBorder | Source::kAlignment;

// A part counts as touched when either its value or its `_i` field is set. The number format is
// reported as content, because it alters the text a cell shows; the other four parts map to their
// own style reasons.
void AddXfParts(const model::CTXf& xf, Source& source) {
  if (xf.num_fmt_id_i() || xf.has_num_fmt_id()) source.set(Source::kContent);
  if (xf.fill_id_i() || xf.has_fill_id()) source.set(Source::kFill);
  if (xf.font_id_i() || xf.has_font_id()) source.set(Source::kFont);
  if (xf.border_id_i() || xf.has_border_id()) source.set(Source::kBorder);
  if (xf.alignment_i() || xf.has_alignment()) source.set(Source::kAlignment);
}

// An id past the delta's formats stands for `past`; a negative one names none.
void AddXf(int32_t id, const mutation::pb::XfDelta& xf_delta, uint64_t past, Source& source) {
  if (id < 0) return;
  // With two formats in the delta, the ids 0 and 1 are looked up and report just the parts they
  // touch, while 2 and above add the caller's `past` reasons.
  if (id >= xf_delta.xfs_size()) {
    source.set(past);
  } else {
    AddXfParts(xf_delta.xfs(id), source);
  }
}

// A collector of one kind whose steps are free functions of the mutation, the workbook and the
// diff; most record after the mutation only.
template <mutation::pb::Type kKind, typename M>
using Step = void (*)(const M&, const Workbook&, SheetChangeDiff&);

// The recording function is a template argument, so each kind becomes a type of its own without a
// hand-written class. The cast to M is unchecked: a row in kCollectors that paired this type with
// another kind would read the wrong mutation class.
template <mutation::pb::Type kKind, typename M, Step<kKind, M> kAfter>
class KindDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return kKind; }
  // Nothing is saved here, so this template suits functions that can work from the mutation and
  // the workbook as it stands after the application.
  void CollectDiffBeforeApply(SheetChangeDiff&) override {}
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    kAfter(static_cast<const M&>(*mutation), *workbook, diff);
  }
};

// ---- Cells ----

void SetCellAfter(const SetCellMutation& change, const Workbook&, SheetChangeDiff& diff) {
  const mutation::pb::CellDelta* delta = change.cell_delta();
  if (delta == nullptr) return;
  // The whole range gets one set of reasons, because a single cell delta applies to all of it.
  diff.AddRange(change.range(), CollectRangeDiffSource(*delta, change.xf_delta()));
}

// Each position becomes a one-cell range with reasons from its own delta, so neighbouring cells
// may report different reasons. All positions resolve their format ids against the same xf delta.
void SetRangeAfter(const SetRangeMutation& change, const Workbook&, SheetChangeDiff& diff) {
  const std::string sheet_id = change.sheet_id();
  for (const mutation::pb::CellDeltaAtPosition& at : change.positions()) {
    const Location cell{at.row_index(), at.col_index()};
    diff.AddRange(GridRange(sheet_id, cell, cell),
                  CollectRangeDiffSource(at.cell_delta(), change.xf_delta()));
  }
}

void SetCellForFormulaAfter(const SetCellForFormulaMutation& change, const Workbook& workbook,
                            SheetChangeDiff& diff) {
  // The formula variant wraps an ordinary set-cell mutation and reports exactly what that would;
  // without an inner mutation it reports nothing.
  if (change.inner() != nullptr) SetCellAfter(*change.inner(), workbook, diff);
}

void SetRangeForFormulaAfter(const SetRangeForFormulaMutation& change, const Workbook& workbook,
                             SheetChangeDiff& diff) {
  if (change.inner() != nullptr) SetRangeAfter(*change.inner(), workbook, diff);
}

// ---- Sheets and the workbook ----

void InsertSheetAfter(const InsertSheetMutation& change, const Workbook&, SheetChangeDiff& diff) {
  diff.AddInsertedSheet(change.id());
}

// Takes the id from the mutation and so needs no lookup of a sheet that has just been removed.
void DeleteSheetAfter(const DeleteSheetMutation& change, const Workbook&, SheetChangeDiff& diff) {
  diff.AddDeletedSheet(change.sheet_id());
}

// The moved sheet is found at its new place.
void MoveSheetAfter(const MoveSheetMutation& change, const Workbook& workbook,
                    SheetChangeDiff& diff) {
  // Checked before the cast below, which would turn -1 into a huge unsigned index.
  if (change.des_index() < 0) return;
  const std::optional<std::string> id =
      workbook.sheet_manager().GetSheetIdByIndex(static_cast<size_t>(change.des_index()));
  // An index that yields no sheet id leaves the diff as it is.
  if (id) diff.AddMovedSheet(*id);
}

void SetSheetMetadataAfter(const SetSheetMetadataMutation& change, const Workbook&,
                           SheetChangeDiff& diff) {
  diff.AddMetaUpdatedSheet(change.sheet_id());
}

void SetThemeMetadataAfter(const SetThemeMetadataMutation& change, const Workbook&,
                           SheetChangeDiff& diff) {
  if (!change.IsInvalid()) diff.AddUpdateTheme();
}

void SetWorkbookPropertiesAfter(const SetWorkbookPropertiesMutation& change, const Workbook&,
                                SheetChangeDiff& diff) {
  // The two parts are independent: one mutation can record both entries, one of them or neither.
  if (change.workbook_pr() != nullptr) diff.AddUpdatedWorkbookProperty();
  if (!change.default_xfs().empty()) diff.AddUpdatedDefaultXfs();
}

// ---- Rows and columns ----

void InsertDimensionAfter(const InsertDimensionMutation& change, const Workbook&,
                          SheetChangeDiff& diff) {
  diff.AddInsertedDimension(change.sheet_id(), change.dimension_type(), change.index(),
                            change.count());
}

void DeleteDimensionAfter(const DeleteDimensionMutation& change, const Workbook&,
                          SheetChangeDiff& diff) {
  diff.AddDeletedDimension(change.sheet_id(), change.dimension_type(), change.index(),
                           change.count());
}

void SetDimensionPropertiesAfter(const SetDimensionPropertiesMutation& change, const Workbook&,
                                 SheetChangeDiff& diff) {
  for (const mutation::pb::DimensionInfo& dimension : change.dimensions()) {
    // Both ends are inclusive, hence the + 1 below: the rows 2 to 4 give a start of 2 and a count
    // of 3.
    const int32_t start = static_cast<int32_t>(dimension.range().start_index());
    const int32_t end = static_cast<int32_t>(dimension.range().end_index());
    DimensionUpdateInfo info;
    // `visible` is the opposite of the user's hidden flag and is set just when the mutation
    // carries that flag. A change of size alone leaves it at its default, so readers can tell it
    // from a change of visibility.
    if (dimension.type() == model::STDimensionType_row && dimension.row().has_hidden_by_user()) {
      info.visible = !dimension.row().hidden_by_user().value();
    } else if (dimension.type() == model::STDimensionType_col &&
               dimension.col().has_hidden_by_user()) {
      info.visible = !dimension.col().hidden_by_user().value();
    }
    diff.AddUpdatedDimension(change.sheet_id(), dimension.type(), start,
                             static_cast<int64_t>(end - start + 1), info);
  }
}

// ---- Ranges ----

void MergeCellsAfter(const MergeCellsMutation& change, const Workbook&, SheetChangeDiff& diff) {
  const GridRange range = ToGridRange(change.range());
  // Recorded twice on purpose: as cells whose merge state changed, and as an entry in the list of
  // merges.
  diff.AddRange(range, Source(Source::kMergeUnmerge));
  diff.AddMerge(range);
}

void UnmergeCellsAfter(const UnmergeCellsMutation& change, const Workbook&, SheetChangeDiff& diff) {
  const GridRange range = ToGridRange(change.range());
  diff.AddRange(range, Source(Source::kMergeUnmerge));
  diff.AddUnmerge(range);
}

// One row (or column) per moved entry, in the order of its number.
void ReorderRangeAfter(const ReorderRangeMutation& change, const Workbook&, SheetChangeDiff& diff) {
  const GridRange range = ToGridRange(change.range());
  if (range.IsInvalid()) return;
  const model::STDimensionType dimension = change.dimension_type();
  // Any other dimension type would fall into the column case of the conditional below.
  if (dimension != model::STDimensionType_row && dimension != model::STDimensionType_col) return;
  // Entries that map to themselves are left out. For a row reorder over columns 0 to 5 with the
  // mapping 2 to 4, 3 to 3 and 4 to 2, the moved rows are 2 and 4, reported as (2, 0)-(2, 5) and
  // (4, 0)-(4, 5).
  std::vector<int32_t> moved;
  for (const auto& [from, to] : change.permutation().mapping()) {
    if (from != to) moved.push_back(from);
  }
  // Makes the order of the diff's ranges independent of the order in which the mapping is
  // iterated.
  std::sort(moved.begin(), moved.end());
  const Rect& rect = range.rect;
  // `k` is used as a row or column number of the sheet, not as an offset from the start of the
  // range. The other axis keeps the full width or height of the range.
  for (const int32_t k : moved) {
    const GridRange line = dimension == model::STDimensionType_row
                               ? GridRange(range.sheet_id, {k, rect.start.col}, {k, rect.end.col})
                               : GridRange(range.sheet_id, {rect.start.row, k}, {rect.end.row, k});
    diff.AddRange(line, Source(kAllCell));
  }
}

void CopyPasteAfter(const CopyPasteMutation& change, const Workbook&, SheetChangeDiff& diff) {
  // One range per destination; the ranges copied from are not reported here.
  for (const mutation::pb::PasteMapping& mapping : change.mappings()) {
    diff.AddRange(ToGridRange(mapping.destination()), Source(kAllCell));
  }
}

// Records nothing, yet needs its row in kCollectors: without one, BuildDiffCollector would log
// this kind as an error.
void MapRangeAfter(const MapRangeMutation&, const Workbook&, SheetChangeDiff&) {}

// ---- External data ----

void AddExternalDataSourceForCellAfter(const AddExternalDataSourceForCellMutation& change,
                                       const Workbook&, SheetChangeDiff& diff) {
  for (const GridRange& range : change.ranges()) {
    diff.AddRange(range, Source(Source::kExternalData));
  }
}

void SetExternalDataAfter(const SetExternalDataMutation& change, const Workbook& workbook,
                          SheetChangeDiff& diff) {
  // The mutation is read for its data source id alone; the cells to report are those that the
  // workbook has bound to that source.
  for (const GridRange& range :
       workbook.external_data_manager().GetReferencedRanges(change.data_source_id())) {
    diff.AddRange(range, Source(Source::kExternalData));
  }
}

// Reports, without ranges of its own, the bindings that the application removed: those that
// referenced the source before and no longer do.
class DeleteExternalDataSourceForCellDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override {
    return mutation::pb::Type_delete_external_data_source_for_cell;
  }
  // Taken before the application because the removed bindings can no longer be asked for
  // afterwards.
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    referenced_ranges_ =
        workbook->external_data_manager().GetReferencedRanges(Change().data_source_id());
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    // Ranges named by the mutation are reported as given, and the saved list goes unused.
    const std::vector<GridRange> given = Change().ranges();
    if (!given.empty()) {
      for (const GridRange& range : given) diff.AddRange(range, Source(Source::kExternalData));
      return;
    }
    const std::vector<GridRange> now =
        workbook->external_data_manager().GetReferencedRanges(Change().data_source_id());
    // The difference of the two lists is what was removed: with A1 and B1 bound before and B1
    // still bound now, A1 is reported. The set spares a scan of the whole list for each saved
    // range.
    const std::unordered_set<GridRange, GridRangeHash> still(now.begin(), now.end());
    for (const GridRange& range : referenced_ranges_) {
      if (!still.contains(range)) diff.AddRange(range, Source(Source::kExternalData));
    }
  }

 private:
  // The cast holds because kCollectors pairs this class with its own mutation kind; the same goes
  // for the Change, Id and GroupId helpers of the other classes.
  const DeleteExternalDataSourceForCellMutation& Change() const {
    return static_cast<const DeleteExternalDataSourceForCellMutation&>(*mutation);
  }
  std::vector<GridRange> referenced_ranges_;
};

// ---- Comments ----

GridRange Cell(const std::string& sheet_id, int64_t row, int64_t col) {
  // Start and end are the same location because ranges include both ends.
  return GridRange(sheet_id, Location{row, col}, Location{row, col});
}

// Builds a range even when the anchor sheet id is empty, so callers test that id before they
// report the result as an anchor.
template <typename M>
GridRange AnchorOf(const M& change) {
  return Cell(change.anchor_sheet_id(), change.anchor_row(), change.anchor_col());
}

void AddCommentAfter(const AddCommentMutation& change, const Workbook&, SheetChangeDiff& diff) {
  // An empty anchor sheet id means a global thread. It belongs to no cell, so no range is added
  // and the entry carries kInvalidGridRange.
  if (change.anchor_sheet_id().empty()) {
    diff.AddInsertedComment(change.group_id(), kGlobal, "", kInvalidGridRange);
    return;
  }
  const GridRange anchor = AnchorOf(change);
  diff.AddRange(anchor, Source(Source::kComment));
  diff.AddInsertedComment(change.group_id(), kAnchor, change.anchor_sheet_id(), anchor);
}

// Reports the cell that a moved thread left.
class UpdateCommentDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_update_comment; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    const auto group = workbook->comment_manager().GetCommentGroup(Change().group_id());
    // A thread that is unknown or global leaves `old_anchor_` invalid, and the later step then
    // reports no cell as left.
    if (group != nullptr && group->type() == kAnchor) {
      old_anchor_ = Cell(group->sheet_id, group->row_index, group->col_index);
    }
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    const UpdateCommentMutation& change = Change();
    const GridRange anchor = AnchorOf(change);
    // Comes before the global case returns, so a thread that turns from anchored to global still
    // reports the cell it left. A move from (1, 1) to (3, 2) records (1, 1) here and (3, 2) below;
    // an unmoved thread records its cell once.
    if (!old_anchor_.IsInvalid() && old_anchor_ != anchor) {
      diff.AddRange(old_anchor_, Source(Source::kComment));
    }
    if (change.anchor_sheet_id().empty()) {
      diff.AddUpdatedComment(change.group_id(), kGlobal, "", kInvalidGridRange);
      return;
    }
    diff.AddRange(anchor, Source(Source::kComment));
    diff.AddUpdatedComment(change.group_id(), kAnchor, change.anchor_sheet_id(), anchor);
  }

 private:
  const UpdateCommentMutation& Change() const {
    return static_cast<const UpdateCommentMutation&>(*mutation);
  }
  GridRange old_anchor_ = kInvalidGridRange;
};

class RemoveCommentDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_remove_comment; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // The old sheet and cell come from the group, so it has to be fetched while the comment
    // manager still knows it.
    group_ = workbook->comment_manager().GetCommentGroup(GroupId());
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    // A removal of an unknown thread changed nothing and adds no entry.
    if (group_ == nullptr) return;
    if (group_->type() == kGlobal) {
      diff.AddDeletedComment(GroupId(), kGlobal, "", kInvalidGridRange);
      return;
    }
    const GridRange anchor = Cell(group_->sheet_id, group_->row_index, group_->col_index);
    diff.AddRange(anchor, Source(Source::kComment));
    diff.AddDeletedComment(GroupId(), kAnchor, group_->sheet_id, anchor);
  }

 private:
  const std::string& GroupId() const {
    return static_cast<const RemoveCommentMutation&>(*mutation).data().group_id().value();
  }
  // The shared pointer keeps the group alive until the later step, even after the workbook has let
  // go of it.
  std::shared_ptr<const CommentGroup> group_;
};

// ---- Conditional formats ----

constexpr uint64_t kFormatted = kAllCell | Source::kConditionalFormatting;

// The grid sheet of the id when its data is loaded; null otherwise.
const Worksheet* LoadedGridSheet(const Workbook& workbook, const std::string& sheet_id) {
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(sheet_id);
  // The type test has to precede the cast at the end, and the load test keeps callers away from
  // the contents of a sheet that has no data yet.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) {
    return nullptr;
  }
  // The raw pointer owns nothing and is valid just as long as the workbook holds the sheet. Use it
  // at once; do not store it in a collector.
  return static_cast<const Worksheet*>(sheet.get());
}

// Null when the sheet is missing, not a grid or not loaded. The collectors then report no former
// ranges but still write their entry for the format.
ConditionalFormattingManager::Formatting FormattingBefore(const Workbook& workbook,
                                                          const std::string& sheet_id,
                                                          const std::string& id) {
  const Worksheet* sheet = LoadedGridSheet(workbook, sheet_id);
  return sheet == nullptr ? nullptr : sheet->conditional_formatting_manager().Get(id);
}

void AddConditionalFormattingAfter(const AddConditionalFormattingMutation& change, const Workbook&,
                                   SheetChangeDiff& diff) {
  const ConditionalFormatting& added = change.cf();
  // A format that covers no cells is left out altogether, without even an inserted entry.
  if (added.ranges.empty()) return;
  for (const GridRange& range : added.ranges) diff.AddRange(range, Source(kFormatted));
  diff.AddInsertedConditionalFormatting(change.sheet_id(), added.id, added.ranges);
}

// Reports the cells that the format left as well as those it covers now.
class UpdateConditionalFormattingDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override {
    return mutation::pb::Type_update_conditional_formatting;
  }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // Looked up by the id of the new format, since an update keeps the id while the ranges may
    // differ.
    old_formatting_ = FormattingBefore(*workbook, Change().sheet_id(), Change().cf().id);
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    const ConditionalFormatting& now = Change().cf();
    if (old_formatting_ != nullptr) {
      // With the old ranges A1:A5 and C1:C5 and the new ones A1:A5 and D1:D5, C1:C5 is recorded
      // first, followed by both new ranges.
      const std::unordered_set<GridRange, GridRangeHash> kept(now.ranges.begin(), now.ranges.end());
      for (const GridRange& range : old_formatting_->ranges) {
        if (!kept.contains(range)) diff.AddRange(range, Source(kFormatted));
      }
    }
    // Ranges that stayed the same are recorded too, because the update may have changed how the
    // format looks or when it applies.
    for (const GridRange& range : now.ranges) diff.AddRange(range, Source(kFormatted));
    diff.AddUpdatedConditionalFormatting(Change().sheet_id(), now.id, now.ranges);
  }

 private:
  const UpdateConditionalFormattingMutation& Change() const {
    return static_cast<const UpdateConditionalFormattingMutation&>(*mutation);
  }
  ConditionalFormattingManager::Formatting old_formatting_;
};

class RemoveConditionalFormattingDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override {
    return mutation::pb::Type_remove_conditional_formatting;
  }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // The ranges to report come from the format itself, which has to be read while the sheet still
    // has it.
    old_formatting_ = FormattingBefore(*workbook, Change().sheet_id(), Id());
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    if (old_formatting_ != nullptr) {
      for (const GridRange& range : old_formatting_->ranges) {
        diff.AddRange(range, Source(kFormatted));
      }
    }
    // Written even when the format was not found before. The range list stays empty here; the
    // cells were added above.
    diff.AddDeletedConditionalFormatting(Change().sheet_id(), Id(), {});
  }

 private:
  const RemoveConditionalFormattingMutation& Change() const {
    return static_cast<const RemoveConditionalFormattingMutation&>(*mutation);
  }
  const std::string& Id() const { return Change().data().cf_id().value(); }
  ConditionalFormattingManager::Formatting old_formatting_;
};

// ---- Filters ----

std::string FilterIdBefore(const Workbook& workbook, const std::string& sheet_id) {
  // Returns a copy, so the id survives the change that the mutation makes to the sheet. An empty
  // text covers both a sheet without a filter and a sheet that cannot be read.
  const Worksheet* sheet = LoadedGridSheet(workbook, sheet_id);
  return sheet == nullptr ? std::string() : sheet->filter_id();
}

// A filter that the new one replaces is reported as removed, with its workbook range.
class AddFilterDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_add_filter; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    old_filter_id_ = FilterIdBefore(*workbook, Change().sheet_id());
    if (old_filter_id_.empty()) return;
    // A filter's workbook range is stored under the filter's own id, which is why that id serves
    // for this lookup.
    if (const auto range = workbook->workbook_range_manager().Get(old_filter_id_)) {
      old_filter_range_ = range->range();
    }
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    const AddFilterMutation& change = Change();
    // Replacing "f1" by "f2" reports f1 as deleted together with its range, then f2 as inserted.
    // Adding under the same id reports the insertion alone.
    if (!old_filter_id_.empty() && old_filter_id_ != change.filter_id()) {
      diff.AddDeletedFilter(change.sheet_id(), old_filter_id_);
      // Without a saved range, the old filter is reported as deleted but no workbook range is.
      if (!old_filter_range_.IsInvalid()) {
        diff.AddRange(old_filter_range_, Source(Source::kWorkbookRange));
        diff.AddDeletedWorkbookRange(old_filter_id_, model::STWorkbookRangeType_filter,
                                     old_filter_range_);
      }
    }
    diff.AddInsertedFilter(change.sheet_id(), change.filter_id());
  }

 private:
  const AddFilterMutation& Change() const {
    return static_cast<const AddFilterMutation&>(*mutation);
  }
  std::string old_filter_id_;
  GridRange old_filter_range_ = kInvalidGridRange;
};

class RemoveFilterDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_remove_filter; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // The removal is addressed by sheet, so the id of the filter has to be read from the sheet
    // before it goes.
    old_filter_id_ = FilterIdBefore(*workbook, mutation_sheet_id());
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    // Stays silent when the sheet had no filter to remove. The range entry is left to the mutation
    // that removes the workbook range.
    if (!old_filter_id_.empty()) diff.AddDeletedFilter(mutation_sheet_id(), old_filter_id_);
  }

 private:
  std::string mutation_sheet_id() const {
    return static_cast<const RemoveFilterMutation&>(*mutation).sheet_id();
  }
  std::string old_filter_id_;
};

// ---- Workbook ranges ----

void AddWorkbookRangeAfter(const AddWorkbookRangeMutation& change, const Workbook&,
                           SheetChangeDiff& diff) {
  // The range comes from the mutation itself, so no lookup in the workbook is needed.
  const GridRange range = change.range();
  diff.AddRange(range, Source(Source::kWorkbookRange));
  diff.AddInsertedWorkbookRange(change.id(), change.range_type(), range);
}

class UpdateWorkbookRangeDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_update_workbook_range; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // An unknown id leaves `old_range_` invalid. The updated entry below then carries that invalid
    // range as its old one.
    if (const auto range = workbook->workbook_range_manager().Get(Change().id())) {
      old_range_ = range->range();
    }
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    const GridRange range = Change().range();
    // The cells left behind are recorded first. When just the properties changed and the range is
    // the same, it is recorded once.
    if (!old_range_.IsInvalid() && old_range_ != range) {
      diff.AddRange(old_range_, Source(Source::kWorkbookRange));
    }
    diff.AddRange(range, Source(Source::kWorkbookRange));
    diff.AddUpdatedWorkbookRange(Change().id(), Change().range_type(), old_range_, range);
  }

 private:
  const UpdateWorkbookRangeMutation& Change() const {
    return static_cast<const UpdateWorkbookRangeMutation&>(*mutation);
  }
  GridRange old_range_ = kInvalidGridRange;
};

class RemoveWorkbookRangeDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_remove_workbook_range; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    if (const auto range = workbook->workbook_range_manager().Get(Id())) {
      // The mutation is read for the id alone, so both type and range have to be saved here for
      // the deleted entry.
      old_type_ = range->type();
      old_range_ = range->range();
    }
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    // The default type doubles as the sign that nothing was found before the application; in that
    // case there is nothing to report.
    if (old_type_ == model::STWorkbookRangeType_PBDEFAULT || old_range_.IsInvalid()) return;
    diff.AddRange(old_range_, Source(Source::kWorkbookRange));
    diff.AddDeletedWorkbookRange(Id(), old_type_, old_range_);
  }

 private:
  const std::string& Id() const {
    return static_cast<const RemoveWorkbookRangeMutation&>(*mutation).data().id().value();
  }
  model::STWorkbookRangeType old_type_ = model::STWorkbookRangeType_PBDEFAULT;
  GridRange old_range_ = kInvalidGridRange;
};

// ---- Drawings, custom views and pivot tables ----

void AddDrawingAfter(const AddDrawingMutation& change, const Workbook&, SheetChangeDiff& diff) {
  diff.AddInsertedDrawing(change.sheet_id(), change.drawing_type(), change.drawing_id());
}

// An update or removal names the drawing by id alone: its kind is read before it changes.
template <mutation::pb::Type kKind, typename M, DiffType kDiff>
class DrawingIdDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return kKind; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {
    // A drawing that is not found keeps the default type, and its entry is still written with that
    // type.
    if (const auto drawing = workbook->drawing_manager().GetDrawing(Id())) {
      drawing_type_ = drawing->drawing_type();
    }
  }
  void CollectDiffAfterApply(SheetChangeDiff& diff) override {
    const std::string sheet_id = static_cast<const M&>(*mutation).sheet_id();
    // Any value other than kUpdated reports a deletion; the two aliases below pass kUpdated and
    // kDeleted.
    if (kDiff == kUpdated) {
      diff.AddUpdatedDrawing(sheet_id, drawing_type_, Id());
    } else {
      diff.AddDeletedDrawing(sheet_id, drawing_type_, Id());
    }
  }

 private:
  const std::string& Id() const {
    return static_cast<const M&>(*mutation).data().drawing_id().value();
  }
  model::STDrawingType drawing_type_ = model::STDrawingType_PBDEFAULT;
};

using UpdateDrawingDiffCollector =
    DrawingIdDiffCollector<mutation::pb::Type_update_drawing, UpdateDrawingMutation, kUpdated>;
using RemoveDrawingDiffCollector =
    DrawingIdDiffCollector<mutation::pb::Type_remove_drawing, RemoveDrawingMutation, kDeleted>;

void AddCustomSheetViewAfter(const AddCustomSheetViewMutation& change, const Workbook&,
                             SheetChangeDiff& diff) {
  // The guid is read from the view, so a mutation without a view adds no entry.
  if (change.view() != nullptr) {
    diff.AddInsertedCustomSheetView(change.sheet_id(), change.view()->guid().value());
  }
}

void UpdateCustomSheetViewAfter(const UpdateCustomSheetViewMutation& change, const Workbook&,
                                SheetChangeDiff& diff) {
  diff.AddUpdatedCustomSheetView(change.sheet_id(), change.data().guid().value());
}

void RemoveCustomSheetViewAfter(const RemoveCustomSheetViewMutation& change, const Workbook&,
                                SheetChangeDiff& diff) {
  diff.AddDeletedCustomSheetView(change.sheet_id(), change.guid());
}

void SetActiveCustomSheetViewAfter(const SetActiveCustomSheetViewMutation& change, const Workbook&,
                                   SheetChangeDiff& diff) {
  diff.AddSetActiveCustomSheetView(change.sheet_id(), change.guid());
}

// Table and cache are each optional: a missing one gives an empty id instead of suppressing the
// entry. Serves the add and update mutations, which share these two getters.
template <typename M>
std::pair<std::string, std::string> PivotIds(const M& change) {
  return {change.table() ? change.table()->id : std::string(),
          change.cache() ? change.cache()->id : std::string()};
}

void AddPivotTableAfter(const AddPivotTableMutation& change, const Workbook&,
                        SheetChangeDiff& diff) {
  const auto [table, cache] = PivotIds(change);
  diff.AddInsertedPivotTable(table, cache);
}

void UpdatePivotTableAfter(const UpdatePivotTableMutation& change, const Workbook&,
                           SheetChangeDiff& diff) {
  const auto [table, cache] = PivotIds(change);
  diff.AddUpdatedPivotTable(table, cache);
}

void RemovePivotTableAfter(const RemovePivotTableMutation& change, const Workbook&,
                           SheetChangeDiff& diff) {
  // The removal names both ids in its own data, so PivotIds is not needed here.
  diff.AddDeletedPivotTable(change.data().table_id().value(), change.data().cache_id().value());
}

// Derives three names from the two arguments: (SetCell, set_cell) defines SetCellDiffCollector
// from Type_set_cell, SetCellMutation and SetCellAfter. A function that does not follow this
// naming fails to compile.
#define BREVANE_KIND_COLLECTOR(Name, kind) \
  using Name##DiffCollector =              \
      KindDiffCollector<mutation::pb::Type_##kind, Name##Mutation, &Name##After>;

// These lines define types and register nothing; a new kind also needs its row in kCollectors
// before BuildDiffCollector can make it.
BREVANE_KIND_COLLECTOR(SetCell, set_cell)
BREVANE_KIND_COLLECTOR(SetRange, set_range)
BREVANE_KIND_COLLECTOR(SetCellForFormula, set_cell_for_formula)
BREVANE_KIND_COLLECTOR(SetRangeForFormula, set_range_for_formula)
BREVANE_KIND_COLLECTOR(InsertSheet, insert_sheet)
BREVANE_KIND_COLLECTOR(DeleteSheet, delete_sheet)
BREVANE_KIND_COLLECTOR(MoveSheet, move_sheet)
BREVANE_KIND_COLLECTOR(SetSheetMetadata, set_sheet_metadata)
BREVANE_KIND_COLLECTOR(SetThemeMetadata, set_theme_metadata)
BREVANE_KIND_COLLECTOR(SetWorkbookProperties, set_workbook_properties)
BREVANE_KIND_COLLECTOR(InsertDimension, insert_dimension)
BREVANE_KIND_COLLECTOR(DeleteDimension, delete_dimension)
BREVANE_KIND_COLLECTOR(SetDimensionProperties, set_dimension_properties)
BREVANE_KIND_COLLECTOR(MergeCells, merge_cells)
BREVANE_KIND_COLLECTOR(UnmergeCells, unmerge_cells)
BREVANE_KIND_COLLECTOR(ReorderRange, reorder_range)
BREVANE_KIND_COLLECTOR(CopyPaste, copy_paste)
BREVANE_KIND_COLLECTOR(MapRange, map_range)
BREVANE_KIND_COLLECTOR(AddExternalDataSourceForCell, add_external_data_source_for_cell)
BREVANE_KIND_COLLECTOR(SetExternalData, set_external_data)
BREVANE_KIND_COLLECTOR(AddComment, add_comment)
BREVANE_KIND_COLLECTOR(AddConditionalFormatting, add_conditional_formatting)
BREVANE_KIND_COLLECTOR(AddWorkbookRange, add_workbook_range)
BREVANE_KIND_COLLECTOR(AddDrawing, add_drawing)
BREVANE_KIND_COLLECTOR(AddCustomSheetView, add_custom_sheet_view)
BREVANE_KIND_COLLECTOR(UpdateCustomSheetView, update_custom_sheet_view)
BREVANE_KIND_COLLECTOR(RemoveCustomSheetView, remove_custom_sheet_view)
BREVANE_KIND_COLLECTOR(SetActiveCustomSheetView, set_active_custom_sheet_view)
BREVANE_KIND_COLLECTOR(AddPivotTable, add_pivot_table)
BREVANE_KIND_COLLECTOR(UpdatePivotTable, update_pivot_table)
BREVANE_KIND_COLLECTOR(RemovePivotTable, remove_pivot_table)
#undef BREVANE_KIND_COLLECTOR

using Factory = std::shared_ptr<MutationDiffCollector> (*)(const MutationDiffContext&);

// Gives every collector class a plain function with the same signature, so that its address fits
// the constexpr table.
template <typename C>
std::shared_ptr<MutationDiffCollector> Make(const MutationDiffContext& context) {
  return std::make_shared<C>(context);
}

// The compiler does not check that `make` builds a collector for `kind`. A mismatched row compiles
// and then casts the mutation to the wrong class.
struct CollectorRow {
  mutation::pb::Type kind;
  Factory make;
};

// The kinds that have a collector. Tables, table styles, dirty ranges and sheet counts have none.
constexpr CollectorRow kCollectors[] = {
    {mutation::pb::Type_insert_sheet, Make<InsertSheetDiffCollector>},
    {mutation::pb::Type_delete_sheet, Make<DeleteSheetDiffCollector>},
    {mutation::pb::Type_move_sheet, Make<MoveSheetDiffCollector>},
    {mutation::pb::Type_set_sheet_metadata, Make<SetSheetMetadataDiffCollector>},
    {mutation::pb::Type_merge_cells, Make<MergeCellsDiffCollector>},
    {mutation::pb::Type_unmerge_cells, Make<UnmergeCellsDiffCollector>},
    {mutation::pb::Type_reorder_range, Make<ReorderRangeDiffCollector>},
    {mutation::pb::Type_insert_dimension, Make<InsertDimensionDiffCollector>},
    {mutation::pb::Type_delete_dimension, Make<DeleteDimensionDiffCollector>},
    {mutation::pb::Type_set_dimension_properties, Make<SetDimensionPropertiesDiffCollector>},
    {mutation::pb::Type_set_cell, Make<SetCellDiffCollector>},
    {mutation::pb::Type_set_range, Make<SetRangeDiffCollector>},
    {mutation::pb::Type_set_theme_metadata, Make<SetThemeMetadataDiffCollector>},
    {mutation::pb::Type_set_workbook_properties, Make<SetWorkbookPropertiesDiffCollector>},
    {mutation::pb::Type_copy_paste, Make<CopyPasteDiffCollector>},
    {mutation::pb::Type_map_range, Make<MapRangeDiffCollector>},
    {mutation::pb::Type_add_external_data_source_for_cell,
     Make<AddExternalDataSourceForCellDiffCollector>},
    {mutation::pb::Type_delete_external_data_source_for_cell,
     Make<DeleteExternalDataSourceForCellDiffCollector>},
    {mutation::pb::Type_set_external_data, Make<SetExternalDataDiffCollector>},
    {mutation::pb::Type_add_drawing, Make<AddDrawingDiffCollector>},
    {mutation::pb::Type_update_drawing, Make<UpdateDrawingDiffCollector>},
    {mutation::pb::Type_remove_drawing, Make<RemoveDrawingDiffCollector>},
    {mutation::pb::Type_add_conditional_formatting, Make<AddConditionalFormattingDiffCollector>},
    {mutation::pb::Type_update_conditional_formatting,
     Make<UpdateConditionalFormattingDiffCollector>},
    {mutation::pb::Type_remove_conditional_formatting,
     Make<RemoveConditionalFormattingDiffCollector>},
    {mutation::pb::Type_add_filter, Make<AddFilterDiffCollector>},
    {mutation::pb::Type_remove_filter, Make<RemoveFilterDiffCollector>},
    {mutation::pb::Type_add_custom_sheet_view, Make<AddCustomSheetViewDiffCollector>},
    {mutation::pb::Type_update_custom_sheet_view, Make<UpdateCustomSheetViewDiffCollector>},
    {mutation::pb::Type_remove_custom_sheet_view, Make<RemoveCustomSheetViewDiffCollector>},
    {mutation::pb::Type_add_workbook_range, Make<AddWorkbookRangeDiffCollector>},
    {mutation::pb::Type_update_workbook_range, Make<UpdateWorkbookRangeDiffCollector>},
    {mutation::pb::Type_remove_workbook_range, Make<RemoveWorkbookRangeDiffCollector>},
    {mutation::pb::Type_add_comment, Make<AddCommentDiffCollector>},
    {mutation::pb::Type_update_comment, Make<UpdateCommentDiffCollector>},
    {mutation::pb::Type_remove_comment, Make<RemoveCommentDiffCollector>},
    {mutation::pb::Type_add_pivot_table, Make<AddPivotTableDiffCollector>},
    {mutation::pb::Type_update_pivot_table, Make<UpdatePivotTableDiffCollector>},
    {mutation::pb::Type_remove_pivot_table, Make<RemovePivotTableDiffCollector>},
    {mutation::pb::Type_set_active_custom_sheet_view, Make<SetActiveCustomSheetViewDiffCollector>},
    {mutation::pb::Type_set_cell_for_formula, Make<SetCellForFormulaDiffCollector>},
    {mutation::pb::Type_set_range_for_formula, Make<SetRangeForFormulaDiffCollector>},
};

}  // namespace

// The collectors dereference both pointers without a check, so a context has to pass this test, or
// an equal one, before its collector is used. ChangeBuilder makes the same test itself.
bool IsInvalidDiffContext(const MutationDiffContext& context) {
  return context.mutation == nullptr || context.workbook == nullptr;
}

std::shared_ptr<MutationDiffCollector> BuildDiffCollector(const mutation::pb::Type& type,
                                                          const MutationDiffContext& context) {
  // A linear search in which the first matching row wins, so a second row for the same kind would
  // have no effect.
  for (const CollectorRow& row : kCollectors) {
    if (row.kind == type) return row.make(context);
  }
  LogPrint(LogLevel::kError, kLogger, "Unsupported Mutation Type {} For Differ",
           MutationTypeToString(type));
  // Callers get a collector for unlisted kinds too and need no null check; the error log is what
  // shows that a kind has no row.
  return std::make_shared<EmptyDiffCollector>(context);
}

// Collects the reasons of every field the delta touches into one set, so a delta that sets both a
// value and the author reports both. As in AddXfParts, a field counts when either its value or its
// `_i` field is set. An untouched delta gives an empty set.
RangeDiffSource CollectRangeDiffSource(const mutation::pb::CellDelta& delta,
                                       const mutation::pb::XfDelta& xf_delta) {
  Source source;
  // The `_i` field of the format affects the whole cell, so the narrower content reason for the
  // value is not looked at in that case.
  if (delta.xf_id_i()) {
    source.set(kAllCell);
  } else if (delta.value_id_i() || delta.has_value_id()) {
    source.set(Source::kContent);
  }
  // A format id within the delta is narrowed to the parts it touches: an id of 0 whose format sets
  // just a fill adds the fill reason. An id past the delta's formats adds all four style reasons.
  if (delta.has_xf_id()) AddXf(delta.xf_id().value(), xf_delta, kStyles, source);
  // A link is reported as content, not as a reason of its own.
  if (delta.hyperlink_i() || delta.has_hyperlink()) source.set(Source::kContent);
  if (delta.ignored_error_type_i() || delta.ignored_error_type_size() > 0) {
    source.set(Source::kIgnoredErrors);
  }
  if (delta.author_i() || delta.has_author()) source.set(Source::kAuthor);
  if (delta.extended_value_i() || delta.has_extended_value()) source.set(Source::kContent);
  if (delta.conditional_formatting_result_i() || delta.has_conditional_formatting_result()) {
    // With the `_i` field set, the whole cell is reported. Otherwise the result counts as content,
    // and its format, if it names one, adds more below.
    source.set(delta.conditional_formatting_result_i() ? kAllCell : Source::kContent);
    const model::CTConditionalFormattingResult& result = delta.conditional_formatting_result();
    if (delta.has_conditional_formatting_result() && result.has_xf_id()) {
      // Here an id past the delta's formats stands for the whole cell, where the cell's own format
      // above stops at the style reasons.
      AddXf(result.xf_id().value(), xf_delta, kAllCell, source);
    }
  }
  // A change to the rule or to its result is reported for the whole cell, without telling the two
  // apart.
  if (delta.data_validation_id_i() || delta.has_data_validation_id() ||
      delta.data_validation_result_i() || delta.has_data_validation_result()) {
    source.set(kAllCell);
  }
  return source;
}

}  // namespace brevane::docs::core::sheet
