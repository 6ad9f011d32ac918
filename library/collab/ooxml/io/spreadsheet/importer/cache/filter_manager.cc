#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"

#include <cmath>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"FilterManager"};
constexpr std::string_view kNoColor = "00000000";
constexpr std::string_view kBlack = "ff000000";

}  // namespace

std::string ColorText(const model::CTColorSml& color) {
  if (color.has_rgb()) {
    std::string rgb = ToLowerAscii(color.rgb().value());
    return rgb.size() == 6 ? "ff" + rgb : rgb;
  }
  if (color.has_indexed()) return Format("indexed {}", color.indexed().value());
  if (color.has_theme()) return Format("theme {} {}", color.theme().value(), color.tint().value());
  return std::string(color.auto_keyword().value() ? kBlack : kNoColor);
}

std::string GetFillColor(const model::CTFillSml& fill) {
  if (!fill.has_pattern_fill()) return std::string(kNoColor);
  const model::CTPatternFill& pattern = fill.pattern_fill();
  switch (pattern.pattern_type()) {
    case model::STPatternType_none:
      return std::string(kNoColor);
    case model::STPatternType_solid:
      return ColorText(pattern.has_fg_color() ? pattern.fg_color() : pattern.bg_color());
    default:
      return ColorText(pattern.bg_color());
  }
}

std::string GetFontColor(const model::CTFontSml& font) {
  return font.has_color() ? ColorText(font.color()) : std::string(kBlack);
}

void FilterManager::InitFilterInfo(const model::CTAutoFilter& filter, const std::string& sheet_id) {
  const ErrorOr<core::sheet::GridRange> range = RefToGridRange(sheet_id, filter.ref().value());
  if (!range.ok()) {
    kLog.E("lost auto filter !!!");
    return;
  }
  filter_range_ = *range;
  const XfManager& styles = workbook_->style_manager;
  for (const model::CTFilterColumn& column : filter.filter_column()) {
    const int64_t col = range->rect.start.col + column.col_id().value();
    filtered_columns_.insert(col);
    if (column.has_filters()) {
      has_text_filter_ = true;
      StringSet& accepted = accepted_texts_[col];
      for (const model::CTFilter& value : column.filters().filter()) {
        accepted.emplace(value.val().value());
      }
      if (column.filters().blank().value()) blank_ = true;
    }
    if (column.has_color_filter()) {
      has_color_filter_ = true;
      const model::CTColorFilter& color = column.color_filter();
      ColorCondition condition{.font = color.has_cell_color() && !color.cell_color().value()};
      if (color.has_dxf_id()) {
        const model::CTDxf& dxf = styles.GetDxf(color.dxf_id().value());
        // A font colour condition names its colour in the format's font.
        if (condition.font && dxf.has_font()) {
          condition.color = GetFontColor(dxf.font());
        } else if (dxf.has_fill()) {
          condition.color = GetFillColor(dxf.fill());
        }
      }
      colors_.insert_or_assign(col, std::move(condition));
    }
  }
}

std::optional<int64_t> FilterManager::RowInBlock(const model::CTRowSml& row) const {
  const int64_t index = static_cast<int64_t>(row.r().value()) - 1;
  const core::sheet::Rect& block = filter_range_->rect;
  if (index <= block.start.row || index > block.end.row) return std::nullopt;
  return index;
}

void FilterManager::FilterHiddenByRow(const model::CTRowSml& row) {
  if (row.c_size() > 0 || !filter_range_ || !row.hidden().value()) return;
  const std::optional<int64_t> index = RowInBlock(row);
  if (!index || HasBlankProperty()) return;
  hidden_rows_.insert(static_cast<int32_t>(*index));
  kLog.I("hidden empty row {}", row.r().value());
}

void FilterManager::FilterHiddenByCell(const model::CTCell& cell, const model::CTRowSml& row) {
  if (!filter_range_ || (!check_all_rows_ && !row.hidden().value())) return;
  const std::optional<int64_t> index = RowInBlock(row);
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
      const ErrorOr<double> index = lexconv::ParseStrIntoFp<double>(cell.v().value());
      if (!index.ok() || !std::isfinite(*index) ||
          std::abs(*index) >= std::numeric_limits<int32_t>::max()) {
        return {};
      }
      return workbook_->GetRst(static_cast<int32_t>(*index)).t().value();
    }
    case model::STCellType_richString:
      return cell.is().t().value();
    default:
      return cell.v().value();
  }
}

bool FilterManager::DoFilter(int64_t column, const model::CTCell& cell) const {
  if (!filtered_columns_.contains(column)) return true;
  if (has_text_filter_) {
    const auto accepted = accepted_texts_.find(column);
    if (accepted != accepted_texts_.end() && accepted->second.contains(CellText(cell))) {
      return true;
    }
  }
  if (has_color_filter_) {
    const auto condition = colors_.find(column);
    if (condition == colors_.end()) return false;
    const XfManager& styles = workbook_->style_manager;
    const model::CTXf& xf = styles.GetXf(cell.s().value());
    std::string color;
    if (condition->second.font) {
      if (xf.has_font_id()) color = GetFontColor(styles.GetFont(xf.font_id().value()));
    } else if (xf.has_fill_id()) {
      color = GetFillColor(styles.GetFill(xf.fill_id().value()));
    }
    return color == condition->second.color;
  }
  return false;
}

void SetUpFilters(const model::CTWorksheet& worksheet, WorksheetCache& sheet) {
  if (worksheet.has_auto_filter()) {
    sheet.filter_manager = std::make_shared<FilterManager>(sheet.workbook_cache, false);
    sheet.filter_manager->InitFilterInfo(worksheet.auto_filter(), sheet.sheet_info.id);
    sheet.filters.push_back(sheet.filter_manager);
  }
  for (SheetTable& table : sheet.table_manager.mutable_tables()) {
    if (!table.table->has_auto_filter()) continue;
    table.filter = std::make_shared<FilterManager>(sheet.workbook_cache, false);
    table.filter->InitFilterInfo(table.table->auto_filter(), "");
    sheet.filters.push_back(table.filter);
  }
}

}  // namespace brevane::docs::ooxml::importer::sheet
