#include "collab/core/sheet/mutation/line_format.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::CellDelta;
using mutation::pb::DimensionInfo;
using mutation::pb::XfDelta;

// Number-format ids from this on name an entry of the delta's `number_formats`.
constexpr int32_t kFirstCustomNumberFormat = 300;

// Whether the delta, written into a cell that holds nothing, sets nothing but the style: every
// other part it has only clears, and a cell without that part stays without it.
bool SetsOnlyStyle(const CellDelta& delta) {
  return !delta.has_value_id() && !delta.has_hyperlink() && delta.ignored_error_type_size() == 0 &&
         !delta.has_data_validation_id() && !delta.has_data_validation_result() &&
         !delta.has_conditional_formatting_result() && !delta.has_author() &&
         !delta.has_extended_value() && delta.extended_type() == model::STCellExtType_PBDEFAULT;
}

// Whether a style patch holds only parts that a line's default style has: a cell style, a quote
// prefix or a pivot button stay with cells. The apply flags say nothing of how a cell looks.
bool FitsDefaultStyle(const model::CTXf& patch) {
  return !patch.has_xf_id() && !patch.xf_id_i() && !patch.has_quote_prefix() &&
         !patch.quote_prefix_i() && !patch.has_pivot_button() && !patch.pivot_button_i() &&
         !patch.has_ext_lst() && !patch.ext_lst_i();
}

// The default-style patch of the style patch at `position` of `xfs`, its parts taken from the
// delta's pools, in the form that the row and column property merge lays over a line's style.
model::CTDxf DefaultStylePatch(int32_t position, const XfDelta& xfs) {
  const model::CTXf& patch = xfs.xfs(position);
  model::CTDxf style;
  if (patch.has_font_id()) {
    *style.mutable_font() = xfs.fonts(patch.font_id().value());
  } else if (patch.font_id_i()) {
    style.set_font_i(true);
  }
  if (patch.has_fill_id()) {
    *style.mutable_fill() = xfs.fills(patch.fill_id().value());
  } else if (patch.fill_id_i()) {
    style.set_fill_i(true);
  }
  if (patch.has_border_id()) {
    *style.mutable_border() = xfs.borders(patch.border_id().value());
  } else if (patch.border_id_i()) {
    style.set_border_i(true);
  }
  if (patch.has_num_fmt_id()) {
    const int32_t format = patch.num_fmt_id().value();
    if (format >= kFirstCustomNumberFormat) {
      *style.mutable_num_fmt() = xfs.number_formats(format - kFirstCustomNumberFormat);
    } else {
      style.mutable_num_fmt()->mutable_num_fmt_id()->set_value(format);
    }
  } else if (patch.num_fmt_id_i()) {
    style.set_num_fmt_i(true);
  }
  if (patch.has_alignment()) {
    *style.mutable_alignment() = patch.alignment();
  } else if (patch.alignment_i()) {
    style.set_alignment_i(true);
  }
  if (patch.has_protection()) {
    *style.mutable_protection() = patch.protection();
  } else if (patch.protection_i()) {
    style.set_protection_i(true);
  }
  return style;
}

// The change of the lines of `rect` along `type` that the delta's style makes.
DimensionInfo LineChange(model::STDimensionType type, const Rect& rect, const CellDelta& delta,
                         const XfDelta& xfs) {
  DimensionInfo info;
  info.set_type(type);
  const bool rows = type == model::STDimensionType_row;
  info.mutable_range()->set_start_index(
      static_cast<int32_t>(rows ? rect.start.row : rect.start.col));
  info.mutable_range()->set_end_index(static_cast<int32_t>(rows ? rect.end.row : rect.end.col));
  if (rows) {
    model::CTRowSml& row = *info.mutable_row();
    if (delta.xf_id_i()) {
      row.set_default_style_i(true);
      row.set_custom_format_i(true);
    } else {
      *row.mutable_default_style() = DefaultStylePatch(delta.xf_id().value(), xfs);
      // A row's style counts only with this flag, for the files that the sheet is written to.
      row.mutable_custom_format()->set_value(true);
    }
  } else if (delta.xf_id_i()) {
    info.mutable_col()->set_default_style_i(true);
  } else {
    *info.mutable_col()->mutable_default_style() = DefaultStylePatch(delta.xf_id().value(), xfs);
  }
  return info;
}

// The first and last index of each run of `runs` from `first` to `last` whose lines have a default
// style.
template <typename Runs>
std::vector<std::pair<int64_t, int64_t>> StyledLines(const Runs& runs, int64_t first,
                                                     int64_t last) {
  std::vector<std::pair<int64_t, int64_t>> styled;
  for (int64_t line = first; line <= last;) {
    const int64_t same = runs.CountSame(line);
    if (same == 0) break;
    const int64_t end = std::min(last, line + same - 1);
    const auto* property = runs.Find(line);
    if (property != nullptr && property->has_default_style()) styled.emplace_back(line, end);
    line = end + 1;
  }
  return styled;
}

// The cells of rows `rows` and columns `cols` that hold no value record, row by row.
void AppendCellsWithoutValue(const Worksheet& worksheet,
                             const std::vector<std::pair<int64_t, int64_t>>& rows,
                             const std::vector<std::pair<int64_t, int64_t>>& cols,
                             std::vector<Location>& cells) {
  for (const auto& [first_row, last_row] : rows) {
    for (int64_t row = first_row; row <= last_row; ++row) {
      for (const auto& [first_col, last_col] : cols) {
        for (int64_t col = first_col; col <= last_col; ++col) {
          if (worksheet.GetCellDataPtrOrNull(static_cast<int32_t>(row),
                                             static_cast<int32_t>(col)) == nullptr) {
            cells.push_back({row, col});
          }
        }
      }
    }
  }
}

// The rows of `rect` without a default style of their own.
std::vector<std::pair<int64_t, int64_t>> UnstyledRows(const Worksheet& worksheet,
                                                      const Rect& rect) {
  std::vector<std::pair<int64_t, int64_t>> unstyled;
  int64_t next = rect.start.row;
  for (const auto& [first, last] :
       StyledLines(worksheet.dimension().rows(), rect.start.row, rect.end.row)) {
    if (next < first) unstyled.emplace_back(next, first - 1);
    next = last + 1;
  }
  if (next <= rect.end.row) unstyled.emplace_back(next, rect.end.row);
  return unstyled;
}

bool RowFirst(const Location& a, const Location& b) {
  return a.row != b.row ? a.row < b.row : a.col < b.col;
}

}  // namespace

std::optional<SparseCellWrite> PlanSparseCellWrite(const SetCellMutation& mutation,
                                                   const Worksheet& worksheet) {
  const CellDelta* delta = mutation.cell_delta();
  const GridRange range = mutation.range();
  if (delta == nullptr || !SetsOnlyStyle(*delta)) return std::nullopt;
  const Rect rect{range.rect.start,
                  {std::min<int64_t>(range.rect.end.row, worksheet.row_count() - 1),
                   std::min<int64_t>(range.rect.end.col, worksheet.col_count() - 1)}};
  if (rect.IsInvalid()) return std::nullopt;
  SparseCellWrite plan;
  plan.cells = worksheet.StoredCellsIn(rect);
  const bool styles = delta->has_xf_id() || delta->xf_id_i();
  // Clearing parts leaves the cells that hold nothing as they are.
  if (!styles) return plan;
  if (!range.IsCol() && !range.IsRow()) return std::nullopt;
  if (delta->has_xf_id() && !FitsDefaultStyle(mutation.xf_delta().xfs(delta->xf_id().value()))) {
    return std::nullopt;
  }
  // A row's default style comes before a column's: a column format writes the cells of the rows
  // that have one, a row format those of the columns that have one in its rows without one.
  std::vector<Location> crossing;
  if (range.IsCol()) {
    plan.lines = LineChange(model::STDimensionType_col, rect, *delta, mutation.xf_delta());
    AppendCellsWithoutValue(worksheet,
                            StyledLines(worksheet.dimension().rows(), rect.start.row, rect.end.row),
                            {{rect.start.col, rect.end.col}}, crossing);
  } else {
    plan.lines = LineChange(model::STDimensionType_row, rect, *delta, mutation.xf_delta());
    AppendCellsWithoutValue(worksheet, UnstyledRows(worksheet, rect),
                            StyledLines(worksheet.dimension().cols(), rect.start.col, rect.end.col),
                            crossing);
  }
  if (crossing.empty()) return plan;
  std::vector<Location> cells;
  cells.reserve(plan.cells.size() + crossing.size());
  std::set_union(plan.cells.begin(), plan.cells.end(), crossing.begin(), crossing.end(),
                 std::back_inserter(cells), RowFirst);
  plan.cells = std::move(cells);
  return plan;
}

}  // namespace brevane::docs::core::sheet
