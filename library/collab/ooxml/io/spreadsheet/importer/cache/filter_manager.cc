/*
 * Works out which rows are hidden by a worksheet's auto filter or by the filters of its tables.
 * SetUpFilters creates the managers and loads their ranges and conditions; this has to come before
 * rows and cells are passed in, since a manager without a range ignores them. A row without cells
 * is judged by FilterHiddenByRow, other rows cell by cell through FilterHiddenByCell, and both
 * record 0-based rows in `hidden_rows_`. DoFilter decides for one cell, from a text filter and a
 * colour filter keyed by sheet column.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"

#include <algorithm>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/color/color_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"
#include "collab/ooxml/observe/theme.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"FilterManager"};

// The colours that theme colours of styles resolve against: the workbook's scheme, or the Office
// theme's for a workbook without a theme part, since it is written and shown with that theme.
const core::sheet::ColorScheme& ThemeColors(const WorkbookCache& workbook) {
  // Parsed once, on the first call, and never freed, so references to it stay valid until the
  // process ends.
  static const core::sheet::ColorScheme* const office = new core::sheet::ColorScheme(
      core::sheet::ColorUtil::ParseColorScheme(DefaultTheme().theme_elements().clr_scheme()));
  return workbook.color_scheme.empty() ? *office : workbook.color_scheme;
}

// The filter of that type, made on first need.
template <typename Filter>
Filter& Made(std::shared_ptr<Filter>& filter) {
  // A filter that stays null tells DoFilter and HasBlankProperty that no column has a condition of
  // its type.
  if (!filter) filter = std::make_shared<Filter>();
  return *filter;
}

}  // namespace

void FilterManager::InitFilterInfo(const model::CTAutoFilter& filter, const std::string& sheet_id) {
  // If the reference cannot be read, `filter_range_` stays unset and this manager hides nothing.
  const ErrorOr<core::sheet::GridRange> range = RefToBlock(sheet_id, filter.ref().value());
  if (!range.ok()) {
    kLog.E("lost auto filter !!!");
    return;
  }
  filter_range_ = *range;
  const XfManager& styles = workbook_->style_manager;
  for (const model::CTFilterColumn& column : filter.filter_column()) {
    // The column id counts from the left edge of the range: in C1:F20, id 1 is sheet column 3,
    // which is D.
    const int64_t col = range->rect.start.col + column.col_id().value();
    // Recorded whatever the kind of condition, because DoFilter lets a cell pass at once when its
    // column is not in this set.
    filtered_columns_.insert(col);
    if (column.has_filters()) {
      Made(text_filter_).AppendCondition(static_cast<int>(col), column.filters());
    }
    if (column.has_color_filter()) {
      const model::CTColorFilter& color = column.color_filter();
      // Only an explicit false for the cell colour means the font; a missing attribute means the
      // fill.
      core::sheet::ColorFilterInfo info{.type =
                                            color.has_cell_color() && !color.cell_color().value()
                                                ? core::sheet::ColorFilterInfo::kFont
                                                : core::sheet::ColorFilterInfo::kFill};
      if (color.has_dxf_id()) {
        // A font condition whose format has no font falls through to the fill's colour.
        const model::CTDxf& dxf = styles.GetDxf(color.dxf_id().value());
        // A font colour condition names its colour in the format's font.
        if (info.type == core::sheet::ColorFilterInfo::kFont && dxf.has_font()) {
          info.color = core::sheet::GetFontColor(dxf.font(), ThemeColors(*workbook_));
        } else if (dxf.has_fill()) {
          info.color = core::sheet::GetFillColor(dxf.fill(), ThemeColors(*workbook_));
        }
      }
      Made(color_filter_).AppendCondition(col, info);
    }
  }
}

bool FilterManager::HasBlankProperty() const {
  const core::sheet::BaseFilter* filters[] = {text_filter_.get(), color_filter_.get()};
  return std::ranges::any_of(filters, [](const core::sheet::BaseFilter* filter) {
    return filter != nullptr && filter->HasBlankProperty();
  });
}

std::optional<int64_t> FilterManager::RowInBlock(const model::CTRowSml& row) const {
  // Widened before the subtraction, so the smallest row number cannot overflow. A row without a
  // number becomes −1 and is outside the block.
  const int64_t index = static_cast<int64_t>(row.r().value()) - 1;
  const core::sheet::Rect& block = filter_range_->rect;
  // The first row of the range is its header and is never filtered: for A1:C10 the rows 1 to 9
  // qualify. Callers check `filter_range_` before they come here, as it is dereferenced without a
  // test.
  if (index <= block.start.row || index > block.end.row) return std::nullopt;
  return index;
}

void FilterManager::FilterHiddenByRow(const model::CTRowSml& row) {
  // A row with cells is left to FilterHiddenByCell, and an empty one counts only if the file marks
  // it hidden.
  if (row.c_size() > 0 || !filter_range_ || !row.hidden().value()) return;
  const std::optional<int64_t> index = RowInBlock(row);
  // A blank property on either filter keeps empty rows out of the set, even those marked hidden.
  if (!index || HasBlankProperty()) return;
  hidden_rows_.insert(static_cast<int32_t>(*index));
  kLog.I("hidden empty row {}", row.r().value());
}

void FilterManager::FilterHiddenByCell(const model::CTCell& cell, const model::CTRowSml& row) {
  // Unless all rows are to be checked, only rows that the file marks hidden are tested against the
  // conditions.
  if (!filter_range_ || (!check_all_rows_ && !row.hidden().value())) return;
  const std::optional<int64_t> index = RowInBlock(row);
  // One failing cell is enough to hide a row, so its remaining cells need no test.
  if (!index || hidden_rows_.contains(static_cast<int32_t>(*index))) return;
  const ErrorOr<core::sheet::Location> location = core::sheet::ParseLocation(cell.r().value());
  if (!location.ok()) {
    kLog.E("invalid cell position {}", cell.r().value());
    return;
  }
  const core::sheet::Rect& block = filter_range_->rect;
  if (location->col < block.start.col || location->col > block.end.col) return;
  if (!DoFilter(location->col, cell)) hidden_rows_.insert(static_cast<int32_t>(location->row));
}

std::string FilterManager::CellText(const model::CTCell& cell) const {
  switch (cell.t()) {
    case model::STCellType_string: {
      // For this type the value is an index into the shared strings; an index that is not found
      // reads as empty text.
      const model::CTRst* shared = workbook_->FindSharedString(cell.v().value());
      return shared == nullptr ? std::string() : shared->t().value();
    }
    case model::STCellType_richString:
      return cell.is().t().value();
    default:
      // The value as stored, without its number format applied.
      return cell.v().value();
  }
}

// True means that the cell does not hide its row. A text match is enough; otherwise the colour
// condition of the column decides, and without one the cell fails.
bool FilterManager::DoFilter(int64_t column, const model::CTCell& cell) const {
  if (!filtered_columns_.contains(column)) return true;
  if (text_filter_ && text_filter_->Check(column, CellText(cell))) return true;
  if (!color_filter_) return false;
  const std::optional<core::sheet::ColorFilterInfo> info =
      color_filter_->GetColorFilterInfo(column);
  if (!info) return false;
  const XfManager& styles = workbook_->style_manager;
  const model::CTXf& xf = styles.GetXf(cell.s().value());
  std::string color;
  if (info->type == core::sheet::ColorFilterInfo::kFont) {
    if (xf.has_font_id()) {
      color =
          core::sheet::GetFontColor(styles.GetFont(xf.font_id().value()), ThemeColors(*workbook_));
    }
  } else if (xf.has_fill_id()) {
    color =
        core::sheet::GetFillColor(styles.GetFill(xf.fill_id().value()), ThemeColors(*workbook_));
  }
  // Both colours come from the same functions and the same theme colours, so an exact comparison
  // works.
  return color == info->color;
}

void SetUpFilters(const model::CTWorksheet& worksheet, WorksheetCache& sheet) {
  if (worksheet.has_auto_filter()) {
    sheet.filter_manager = std::make_shared<FilterManager>(sheet.workbook_cache, false);
    sheet.filter_manager->InitFilterInfo(worksheet.auto_filter(), sheet.sheet_info.id);
    // The list shares the manager with the sheet's own field, so rows recorded through one are
    // seen through the other.
    sheet.filters.push_back(sheet.filter_manager);
  }
  // Covers the tables known at this moment, so they must be in the table manager before this call.
  for (SheetTable& table : sheet.table_manager.mutable_tables()) {
    if (!table.table->has_auto_filter()) continue;
    table.filter = std::make_shared<FilterManager>(sheet.workbook_cache, false);
    table.filter->InitFilterInfo(table.table->auto_filter(), "");
    sheet.filters.push_back(table.filter);
  }
}

}  // namespace brevane::docs::ooxml::importer::sheet
