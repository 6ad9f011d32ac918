// An auto filter of the worksheet being imported (its own, a table's or a custom view's). A file
// keeps what a filter hides only as hidden rows, which cannot be told from rows a user hid, so the
// filter's value and colour conditions are tried on the cells as they are read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "collab/core/sheet/filter/filter_condition.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

class FilterManager final : public SheetFilter {
 public:
  // With `check_all_rows`, the cells of every row are tried, not only those of hidden rows: a
  // custom view's filter was applied to rows that the sheet may show.
  FilterManager(std::shared_ptr<const WorkbookCache> workbook, bool check_all_rows)
      : workbook_(std::move(workbook)), check_all_rows_(check_all_rows) {}

  // Reads the filter's block and the value and colour conditions of its columns. A block that
  // cannot be read leaves the manager without one (logged), so that it hides no row. Criteria of
  // other kinds (top ten, custom, dynamic, icon) are not tried: a column with only those passes no
  // cell. A second call replaces the block and adds its conditions.
  void InitFilterInfo(const model::CTAutoFilter& filter, const std::string& sheet_id);

  // A hidden row without cells inside the block, below its header row, is hidden by the filter
  // unless the conditions accept blanks.
  void FilterHiddenByRow(const model::CTRowSml& row) override;
  // A cell of a hidden row (of any row, checking all rows) in a filtered column of the block that
  // no condition accepts hides its row.
  void FilterHiddenByCell(const model::CTCell& cell, const model::CTRowSml& row) override;
  bool HidesRow(int64_t row) const override { return hidden_rows_.contains(row); }

  // Whether the cell in `column` passes: any column without a condition does; otherwise it passes
  // when one condition accepts its stored text (shared strings read as their text) or its colour.
  bool DoFilter(int64_t column, const model::CTCell& cell) const;
  // Whether the text conditions accept blanks, or there is a colour condition.
  bool HasBlankProperty() const;

  // Null until InitFilterInfo has read a block.
  const std::optional<core::sheet::GridRange>& filter_range() const { return filter_range_; }
  void set_filter_range(core::sheet::GridRange range) { filter_range_ = std::move(range); }
  // 0-based rows.
  const std::unordered_set<int32_t>& hidden_rows() const { return hidden_rows_; }

 private:
  // The row's 0-based index when it lies in the block below the header row.
  std::optional<int64_t> RowInBlock(const model::CTRowSml& row) const;
  std::string CellText(const model::CTCell& cell) const;

  std::shared_ptr<const WorkbookCache> workbook_;
  bool check_all_rows_ = false;
  std::optional<core::sheet::GridRange> filter_range_;
  std::unordered_set<int32_t> hidden_rows_;
  std::unordered_set<int64_t> filtered_columns_;
  // Each made when a column first needs it.
  std::shared_ptr<core::sheet::TextFilter> text_filter_;
  std::shared_ptr<core::sheet::ColorFilter> color_filter_;
};

// Gives the worksheet's own auto filter and each table's a filter manager, which then sees the
// cells as they are read. The tables' filters read their blocks without a sheet.
void SetUpFilters(const model::CTWorksheet& worksheet, WorksheetCache& sheet);

}  // namespace brevane::docs::ooxml::importer::sheet
