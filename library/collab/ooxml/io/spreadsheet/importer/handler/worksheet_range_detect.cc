#include "collab/ooxml/io/spreadsheet/importer/handler/worksheet_range_detect.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/find_location.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kFilterLog{"RebuildFilterRange"};
constexpr Logger kLog{"RebuildWorkSheetGridRange"};
using core::sheet::kOpenBound;
// Every sheet gets at least this many rows and columns where the limits allow.
constexpr core::sheet::Location kMinimumEnd{199, 25};

bool HasContent(const model::CTCell& cell) { return cell.has_v() || cell.has_f() || cell.has_is(); }

// A row record with a height, a hidden state, an outline level or a style is used whether or not it
// has cells: such a row beyond the last used cell would lose what it carries.
bool HasProperties(const model::CTRowSml& row) {
  return row.has_ht() || row.hidden().value() || row.outline_level().value() != 0 ||
         row.collapsed().value() || row.has_s() || row.thick_top().value() ||
         row.thick_bot().value();
}

// What the rows of a sheet reach. The cells with content must lie within the limits, or the sheet
// fails to import. Cells with only a style, and rows with properties, widen the sheet too, or
// their styles would be lost outside it; but they hold nothing else, so they widen it only as far
// as the limits allow, and only once everything that the limits may refuse has been counted.
struct RowsExtent {
  core::sheet::Location content{0, 0};
  core::sheet::Location styled{0, 0};

  void AddStyled(core::sheet::Location at) {
    styled.row = std::max(styled.row, at.row);
    styled.col = std::max(styled.col, at.col);
  }
  // Widens by the row numbered `number` (1-based) where that row carries properties and lies on
  // the format's sheet.
  void AddRowProperties(const model::CTRowSml& row, int64_t number) {
    if (number >= 1 && number <= core::sheet::kSheetRows && HasProperties(row)) {
      styled.row = std::max(styled.row, number - 1);
    }
  }
  ErrorRef AddContent(const WorksheetCache& sheet, core::sheet::Location at) {
    content.row = std::max(content.row, at.row);
    content.col = std::max(content.col, at.col);
    return TestRangeLimitError(sheet.sheet_info.name, content.row, content.col);
  }
};

// Counts the cells with content against the workbook's budget of them; styles cost nothing. Within
// the cell limit only cells that repeat a reference can reach it.
class ContentCells {
 public:
  explicit ContentCells(const WorksheetCache& sheet) : sheet_(sheet) {}

  ErrorRef Add(const model::CTRowSml& row) { return Add(row, SummarizeCells(row.c()).content); }
  // `content` of the row's cells have content.
  ErrorRef Add(const model::CTRowSml& row, int64_t content) {
    count_ += content;
    if (count_ <= limits::kMaxContentCells) return {};
    return TestContentCellLimitError(sheet_.sheet_info.name, int64_t{row.r().value()} - 1, count_);
  }

 private:
  const WorksheetCache& sheet_;
  int64_t count_ = 0;
};

core::sheet::GridRange Extent(const WorksheetCache& sheet, core::sheet::Location end) {
  return core::sheet::GridRange(sheet.sheet_info.id, core::sheet::Rect({0, 0}, end));
}

// The last used cell of each row, read from the end; nothing when a reference is missing or
// malformed, which the full pass then mends.
std::optional<ErrorRef> FastCellPass(const model::CTSheetData& data, WorksheetCache& sheet,
                                     RowsExtent& extent) {
  ContentCells content(sheet);
  const CellRows& kept = sheet.cell_rows;
  for (int index = data.row_size() - 1; index >= 0; --index) {
    const model::CTRowSml& row = data.row(index);
    const size_t position = static_cast<size_t>(index);
    const RowCellSummary cells =
        position < kept.size() ? kept.summary(position) : SummarizeCells(row.c());
    if (ErrorRef error = content.Add(row, cells.content)) return error;
    if (!row.has_r() || row.r().value() < 1) return std::nullopt;
    extent.AddRowProperties(row, row.r().value());
    if (cells.last == RowCellSummary::Last::kNone) continue;
    // Cells that name another row than their own lie where their references point.
    if (cells.last == RowCellSummary::Last::kUnknown ||
        cells.last_content == RowCellSummary::Last::kUnknown ||
        cells.at.row != int64_t{row.r().value()} - 1) {
      return std::nullopt;
    }
    extent.AddStyled(cells.at);
    if (cells.last_content == RowCellSummary::Last::kNone) continue;
    if (ErrorRef error = extent.AddContent(sheet, cells.content_at)) return error;
  }
  return ErrorRef();
}

// Every cell, giving rows and cells without a reference the one their position gives them.
ErrorRef FullCellPass(model::CTSheetData& data, WorksheetCache& sheet, RowsExtent& extent) {
  extent = {};
  ContentCells content(sheet);
  int64_t row_number = 0;
  CellRows& kept = sheet.cell_rows;
  for (int index = 0; index < data.row_size(); ++index) {
    model::CTRowSml& row = *data.mutable_row(index);
    // The references given here are kept with the cells.
    kept.Lend(index, row);
    struct GiveBack {
      CellRows& kept;
      int index;
      model::CTRowSml& row;
      ~GiveBack() { kept.Return(index, row); }
    } give_back{kept, index, row};
    // A number below 1 names no row: the row takes the next number, as one without a number or
    // with one that does not read does.
    if (row.has_r() && row.r().value() >= 1) {
      row_number = row.r().value();
    } else {
      row.mutable_r()->set_value(static_cast<int32_t>(++row_number));
    }
    RETURN_IF_ERROR(content.Add(row));
    extent.AddRowProperties(row, row_number);
    int64_t column = 0;
    for (model::CTCell& cell : *row.mutable_c()) {
      core::sheet::Location location;
      if (const std::optional<core::sheet::Location> parsed =
              core::sheet::FindLocation(cell.r().value())) {
        location = *parsed;
        column = location.col + 1;
      } else {
        cell.mutable_r()->set_value(TansformCellName(column + 1, row_number));
        location = {row_number - 1, column++};
      }
      if (HasContent(cell)) {
        RETURN_IF_ERROR(extent.AddContent(sheet, location));
      } else if (cell.has_s()) {
        extent.AddStyled(location);
      }
    }
  }
  return {};
}

// Widens the sheet by its styled cells and rows and by the first column of each column definition,
// as far as the limits allow. A definition counts by its first column alone: it covers the rest of
// its columns as far as the sheet reaches and keeps its own end, which the export gives back, so a
// style or width over A:XFD or L:XFD, as writers put one over every column or over those right
// of the data, does not spend on empty columns the cells that the sheet's rows need.
void WidenByStyles(const model::CTWorksheet& worksheet, const RowsExtent& extent,
                   WorksheetCache& sheet) {
  core::sheet::Location to = extent.styled;
  for (const model::CTCols& cols : worksheet.cols()) {
    for (const model::CTCol& col : cols.col()) {
      const int64_t first = int64_t{col.min().value()} - 1;
      if (first < 0 || col.max().value() < col.min().value()) continue;
      to.col = std::max(to.col, std::min<int64_t>(first, core::sheet::kSheetCols - 1));
    }
  }
  const core::sheet::Location reached = ReachWithinLimits(sheet.worksheet_range.rect.end, to);
  // Names only the edge that cut something: the sheet may well hold styles past the other one.
  const bool rows_cut = reached.row < to.row;
  const bool cols_cut = reached.col < to.col;
  if (rows_cut || cols_cut) {
    const std::string rows = rows_cut ? Format("row {}", reached.row + 1) : std::string();
    const std::string cols = cols_cut ? Format("column {}", reached.col + 1) : std::string();
    kLog.W("worksheet({}) styles past {}{}{} are left out: the sheet ends there",
           sheet.sheet_info.name, rows, rows_cut && cols_cut ? " and " : "", cols);
  }
  sheet.UpdateWorksheetRange(Extent(sheet, reached));
}

void RebuildFilterRange(const model::CTAutoFilter& filter, WorksheetCache& sheet) {
  const ErrorOr<core::sheet::GridRange> range =
      RefToBlock(sheet.sheet_info.id, filter.ref().value());
  if (!range.ok()) {
    kFilterLog.E("lost auto filter !!!");
    return;
  }
  if (!sheet.IntersectAndUpdateWorksheetRange(*range)) return;
  for (const model::CTSortCondition& condition : filter.sort_state().sort_condition()) {
    const ErrorOr<core::sheet::GridRange> sorted = RefToGridRange("", condition.ref().value());
    if (sorted.ok()) sheet.IntersectAndUpdateWorksheetRange(*sorted);
  }
}

// Clears each split of `pane` that splits nothing. A split counts the columns or rows before it, or
// in a plain split the twips, and one of 0 is no split, as writers spell a pane that freezes rows
// alone (xSplit="0"); a negative, infinite or NaN one splits nothing either, as one too large to
// read does ("1e400"). A frozen split freezes whole columns and rows: a fraction of one is cut
// off. The model holds a split that splits nothing as absent.
void ClearEmptySplits(model::CTPane& pane) {
  const bool frozen =
      pane.state() == model::STPaneState_frozen || pane.state() == model::STPaneState_frozenSplit;
  const auto mend = [frozen](google::protobuf::DoubleValue& split) {
    if (frozen) split.set_value(std::floor(split.value()));
    return split.value() > 0 && std::isfinite(split.value());
  };
  if (pane.has_x_split() && !mend(*pane.mutable_x_split())) pane.clear_x_split();
  if (pane.has_y_split() && !mend(*pane.mutable_y_split())) pane.clear_y_split();
}

// Whether the pane may stay: a frozen pane whose top-left cell lies beyond the limits may not, and
// is counted in `left_out`. Clears the splits that split nothing first.
bool RebuildPanelRange(WorksheetCache& sheet, model::CTPane& pane, LeftOutPastEnd& left_out) {
  ClearEmptySplits(pane);
  if (pane.state() != model::STPaneState_frozen || !pane.has_top_left_cell()) return true;
  const ErrorOr<core::sheet::Location> cell =
      core::sheet::ParseLocation(pane.top_left_cell().value());
  if (!cell.ok()) return true;
  const core::sheet::Rect& range = sheet.worksheet_range.rect;
  if (TestRangeLimit(std::max(range.end.row, cell->row), std::max(range.end.col, cell->col))) {
    left_out.Add(pane.top_left_cell().value());
    return false;
  }
  sheet.UpdateWorksheetRange(Extent(sheet, *cell));
  return true;
}

void RebuildDefinedNameRange(WorksheetCache& sheet, const DefinedNameDescription& description) {
  for (const core::sheet::GridRange& range : description.ranges) {
    core::sheet::Location end = sheet.worksheet_range.rect.end;
    if (range.rect.end.row != kOpenBound) end.row = std::max(end.row, range.rect.end.row);
    if (range.rect.end.col != kOpenBound) end.col = std::max(end.col, range.rect.end.col);
    if (TestRangeLimitError(sheet.sheet_info.name, end.row, end.col)) continue;
    sheet.UpdateWorksheetRange(Extent(sheet, end));
  }
}

void RebuildCustomViewRanges(const WorkbookCache& workbook, WorksheetCache& sheet,
                             model::CTCustomSheetViews& views, LeftOutPastEnd& panes) {
  for (model::CTCustomSheetView& view : *views.mutable_custom_sheet_view()) {
    if (view.has_auto_filter()) RebuildFilterRange(view.auto_filter(), sheet);
    if (view.has_pane() && !RebuildPanelRange(sheet, *view.mutable_pane(), panes)) {
      view.clear_pane();
    }
    const std::string guid = GenerateGuid2UnderlineFmt(view.guid().value());
    for (const std::string& name :
         {Format("Z_{}_.wvu.Rows", guid), Format("Z_{}_.wvu.Cols", guid)}) {
      if (const auto found = workbook.defined_name_ranges.find(name);
          found != workbook.defined_name_ranges.end()) {
        RebuildDefinedNameRange(sheet, found->second);
      }
    }
  }
}

}  // namespace

ErrorRef RebuildWorkSheetGridRange(const WorkbookCache& workbook, WorksheetCache& sheet,
                                   model::CTWorksheet& worksheet) {
  const std::string& sheet_id = sheet.sheet_info.id;
  RowsExtent extent;
  std::optional<ErrorRef> fast = FastCellPass(worksheet.sheet_data(), sheet, extent);
  if (fast) {
    RETURN_IF_ERROR(std::move(*fast));
  } else {
    RETURN_IF_ERROR(FullCellPass(*worksheet.mutable_sheet_data(), sheet, extent));
  }
  sheet.UpdateWorksheetRange(Extent(sheet, extent.content));

  if (worksheet.has_auto_filter()) RebuildFilterRange(worksheet.auto_filter(), sheet);
  for (const model::CTConditionalFormatting& formatting : worksheet.conditional_formatting()) {
    for (const core::sheet::GridRange& range :
         SqrefToGridRanges(sheet_id, formatting.sqref().value())) {
      sheet.IntersectAndUpdateWorksheetRange(range);
    }
  }
  // Data validations reach over their cells as conditional formats do: a rule over cells that
  // are still empty, such as a list for the rows to come, was cut to the cells in use or lost.
  for (const model::CTDataValidation& validation : worksheet.data_validations().data_validation()) {
    for (const core::sheet::GridRange& range :
         SqrefToGridRanges(sheet_id, validation.sqref().value())) {
      sheet.IntersectAndUpdateWorksheetRange(range);
    }
  }
  // A link may lie on cells that hold nothing else, each block of its ref. It lies on cells: a
  // block over whole rows or columns (a ref of "bad" reads as the column BAD) widens nothing, and
  // the link is cut to the cells that the sheet has.
  for (const model::CTHyperlinkSml& link : worksheet.hyperlinks().hyperlink()) {
    for (const core::sheet::GridRange& block : RefToBlocks(sheet_id, link.ref().value()).blocks) {
      if (block.rect.end.row != kOpenBound && block.rect.end.col != kOpenBound) {
        sheet.IntersectAndUpdateWorksheetRange(block);
      }
    }
  }
  for (const model::CTMergeCell& merge : worksheet.merge_cells().merge_cell()) {
    const ErrorOr<core::sheet::GridRange> block = RefToBlock(sheet_id, merge.ref().value());
    if (block.ok() && !block->rect.IsInvalid()) sheet.IntersectAndUpdateWorksheetRange(*block);
  }
  if (worksheet.has_drawing()) {
    if (const DrawMutationCreater* creator = sheet.draw_mutation_creater()) {
      sheet.IntersectAndUpdateWorksheetRange(core::sheet::GridRange(
          sheet_id, core::sheet::Rect({0, 0}, creator->drawing_manager().edge())));
    }
  }
  // The comments reach as far as their cells, within the limits or not at all.
  if (const auto builder = workbook.comment_manager.builder()) {
    if (const std::optional<core::sheet::Location> comment = builder->QuerryCommentMaxLocation()) {
      const core::sheet::Rect& range = sheet.worksheet_range.rect;
      RETURN_IF_ERROR(TestRangeLimitError(sheet.sheet_info.name,
                                          std::max(range.end.row, comment->row),
                                          std::max(range.end.col, comment->col)));
      sheet.UpdateWorksheetRange(Extent(sheet, *comment));
    }
  }
  if (worksheet.has_table_parts()) {
    for (const SheetTable& table : sheet.table_manager.tables()) {
      sheet.IntersectAndUpdateWorksheetRange(core::sheet::GridRange(sheet_id, table.range));
    }
  }
  // A pivot table placed past the limits cannot be held, and fails the import as cells there do.
  // Its area, page fields included, stays within the limits even where its cells are left out.
  for (const core::sheet::Rect& location : sheet.pivot_tables.Locations()) {
    const core::sheet::Rect& range = sheet.worksheet_range.rect;
    RETURN_IF_ERROR(TestRangeLimitError(sheet.sheet_info.name,
                                        std::max(range.end.row, location.end.row),
                                        std::max(range.end.col, location.end.col)));
    sheet.UpdateWorksheetRange({sheet_id, location});
  }
  for (const core::sheet::Rect& area : sheet.pivot_tables.Areas()) {
    if (!area.IsInvalid()) sheet.IntersectAndUpdateWorksheetRange({sheet_id, area});
  }
  LeftOutPastEnd panes(sheet, "frozen panes");
  if (worksheet.sheet_views().sheet_view_size() > 0 &&
      worksheet.sheet_views().sheet_view(0).has_pane()) {
    model::CTSheetView& view = *worksheet.mutable_sheet_views()->mutable_sheet_view(0);
    if (!RebuildPanelRange(sheet, *view.mutable_pane(), panes)) {
      view.clear_pane();
      for (model::CTSelection& selection : *view.mutable_selection()) selection.clear_pane();
    }
  }
  if (worksheet.has_custom_sheet_views()) {
    RebuildCustomViewRanges(workbook, sheet, *worksheet.mutable_custom_sheet_views(), panes);
  }
  panes.Warn();
  WidenByStyles(worksheet, extent, sheet);

  const core::sheet::Rect& range = sheet.worksheet_range.rect;
  if (!TestRangeLimit(std::max(range.end.row, kMinimumEnd.row),
                      std::max(range.end.col, kMinimumEnd.col))) {
    sheet.IntersectAndUpdateWorksheetRange(Extent(sheet, kMinimumEnd));
  }
  return {};
}

}  // namespace brevane::docs::ooxml::importer::sheet
