#include "collab/ooxml/io/spreadsheet/exporter/cells/sheet_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <string>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr int64_t kPastEveryRow = std::numeric_limits<int32_t>::max();
constexpr double kPointsPerPixel = 0.75;
// Rows handed on at once as their markup.
constexpr int kRowsPerBatch = 4096;
constexpr ErrorConst kInvalidRow{15014, "invalid cell data: a row does not map"};

bool IsHidden(const SheetDataSource& source, int64_t row) {
  return source.hidden_rows != nullptr && source.hidden_rows->contains(static_cast<int>(row));
}

// The row rules: the stored properties without cells, the number, the hiding by the user or by a
// filter, the style of the default format, and the spans.
void FillRow(const SheetDataSource& source, const model::CTRowSml* property, int64_t row,
             std::string spans, model::CTRowSml& element) {
  if (property != nullptr) {
    element = *property;
    element.clear_c();
    element.clear_hidden();
  }
  element.mutable_r()->set_value(static_cast<int32_t>(row + 1));
  if ((property != nullptr && property->hidden_by_user().value()) || IsHidden(source, row)) {
    element.mutable_hidden()->set_value(true);
  }
  if (property != nullptr && property->has_default_style() && source.style_index) {
    element.mutable_s()->set_value(source.style_index(property->default_style()));
  }
  element.mutable_spans()->set_value(std::move(spans));
}

// The columns that a row's cells span, one-based: "first:last".
std::string Spans(int64_t first, int64_t last) {
  char text[48];
  char* end = std::to_chars(text, std::end(text), first).ptr;
  *end++ = ':';
  end = std::to_chars(end, std::end(text), last).ptr;
  return std::string(text, end);
}

// A row without cells: its number and the properties its element carries.
struct BareRow {
  int64_t row = 0;
  const model::CTRowSml* property = nullptr;
};

// The properties of a row that only a filter hides.
const model::CTRowSml& HiddenRow() {
  static const model::CTRowSml* const row = [] {
    auto* hidden = new model::CTRowSml();
    hidden->mutable_hidden()->set_value(true);
    return hidden;
  }();
  return *row;
}

// The properties of the element of `row` when it has no cells, or none when it needs no element:
// its stored properties, or the hiding of a filter.
const model::CTRowSml* BareRowProperty(const SheetDataSource& source, int64_t row) {
  const model::CTRowSml* property = source.property(row);
  if (property != nullptr && property->ByteSizeLong() > 0) return property;
  return IsHidden(source, row) ? &HiddenRow() : nullptr;
}

// The rows handed on at once, and their markup.
class RowBatch {
 public:
  explicit RowBatch(const SheetDataSource& source) : source_(source) {}

  // Appends the element of `row`, whose cells are `cells`; hands the batch on once it is full.
  ErrorRef Add(model::CTRowSml& row, std::string_view cells) {
    if (!AppendRowMarkup(row, cells, source_.general, markup_)) return kInvalidRow();
    if (++rows_ < kRowsPerBatch) return {};
    return HandOn();
  }

  ErrorRef HandOn() {
    if (rows_ == 0) return {};
    rows_ = 0;
    ErrorRef error = source_.take_rows(markup_);
    markup_.clear();
    return error;
  }

 private:
  const SheetDataSource& source_;
  std::string markup_;
  int rows_ = 0;
};

// Writes and removes the pending rows before `row`.
ErrorRef WritePendingRows(const SheetDataSource& source, std::deque<BareRow>& pending, int64_t row,
                          model::CTRowSml& element, RowBatch& batch) {
  while (!pending.empty() && pending.front().row < row) {
    const BareRow& front = pending.front();
    element.Clear();
    FillRow(source, front.property, front.row, Spans(1, source.column_count), element);
    RETURN_IF_ERROR(batch.Add(element, {}));
    pending.pop_front();
  }
  return {};
}

}  // namespace

ErrorOr<UsedRange> ExportSheetData(const SheetDataSource& source) {
  // The rows that need an element without cells; looked up by their runs, never row by row.
  std::vector<int64_t> rows;
  for (const int64_t row : source.property_rows) {
    if (row >= 0 && row < source.row_count) rows.push_back(row);
  }
  if (source.hidden_rows != nullptr) {
    for (const int row : *source.hidden_rows) {
      if (row >= 0 && row < source.row_count) rows.push_back(row);
    }
  }
  std::ranges::sort(rows);
  const auto [unique_end, last_row] = std::ranges::unique(rows);
  rows.erase(unique_end, last_row);
  // Only the rows that get an element count toward the range.
  std::deque<BareRow> pending;
  for (const int64_t row : rows) {
    if (const model::CTRowSml* property = BareRowProperty(source, row)) {
      pending.push_back({row, property});
    }
  }
  const bool any_bare_row = !pending.empty();
  UsedRange used;
  if (any_bare_row) used = {pending.front().row, 0, pending.back().row, 0};
  bool any_cell = false;
  RowBatch batch(source);
  // One row element and one text of cells serve row after row.
  model::CTRowSml element;
  std::string cells;
  for (const RowCells& row_cells : source.rows) {
    RETURN_IF_ERROR(WritePendingRows(source, pending, row_cells.row, element, batch));
    const model::CTRowSml* property = source.property(row_cells.row);
    element.Clear();
    FillRow(source, property, row_cells.row,
            Spans(row_cells.columns.front() + 1, row_cells.columns.back() + 1), element);
    if (property != nullptr && property->has_ht() && source.row_height) {
      source.row_height(row_cells.row, std::round(property->ht().value() / kPointsPerPixel));
    }
    if (!pending.empty() && pending.front().row == row_cells.row) pending.pop_front();
    if (!any_cell) {
      used.first_column = used.last_column = row_cells.columns.front();
      used.first_row = any_bare_row ? std::min(used.first_row, row_cells.row) : row_cells.row;
      any_cell = true;
    }
    used.first_column = std::min(used.first_column, row_cells.columns.front());
    used.last_column = std::max(used.last_column, row_cells.columns.back());
    used.last_row = std::max(used.last_row, row_cells.row);
    cells.clear();
    for (const int64_t column : row_cells.columns) {
      RETURN_IF_ERROR(source.write_cell(row_cells.row, column, cells));
    }
    RETURN_IF_ERROR(batch.Add(element, cells));
  }
  RETURN_IF_ERROR(WritePendingRows(source, pending, kPastEveryRow, element, batch));
  RETURN_IF_ERROR(batch.HandOn());
  return used;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
