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

// The row rules for the element of `row`, whose stored properties are `stored`: the number, the
// hiding by the user or by a filter, the style of the default format, and the spans.
RowAttributes RowRules(const SheetDataSource& source, const model::CTRowSml& stored, int64_t row,
                       std::string_view spans) {
  RowAttributes own{.r = static_cast<int32_t>(row + 1), .spans = spans};
  if (stored.hidden_by_user().value() || IsHidden(source, row)) own.hidden = true;
  if (stored.has_default_style() && source.style_index) {
    own.s = source.style_index(stored.default_style());
  } else if (stored.has_s()) {
    own.s = stored.s().value();
  }
  return own;
}

// The columns that a row's cells span, one-based: "first:last".
std::string Spans(int64_t first, int64_t last) {
  char text[48];
  char* end = std::to_chars(text, std::end(text), first).ptr;
  *end++ = ':';
  end = std::to_chars(end, std::end(text), last).ptr;
  return std::string(text, end);
}

// A row that needs an element without cells: its number, the properties its element carries and
// its stored ones, which serve it too when it has cells.
struct BareRow {
  int64_t row = 0;
  const model::CTRowSml* property = nullptr;
  const model::CTRowSml* stored = nullptr;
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

// The properties of the element of `row`, whose stored properties are `stored` (which hold
// something) or null, when it has no cells, or none when it needs no element: its stored
// properties, or the hiding of a filter.
const model::CTRowSml* BareRowProperty(const SheetDataSource& source, int64_t row,
                                       const model::CTRowSml* stored) {
  if (stored != nullptr) return stored;
  return IsHidden(source, row) ? &HiddenRow() : nullptr;
}

// The rows handed on at once, and their markup.
class RowBatch {
 public:
  explicit RowBatch(const SheetDataSource& source) : source_(source) {}

  // Appends the element of a row, whose stored properties are `stored` and whose own attributes
  // are `own`, with `cells` the markup of its cells; hands the batch on once it is full.
  ErrorRef Add(const model::CTRowSml& stored, const RowAttributes& own, std::string_view cells) {
    if (stored.has_ext_lst()) {
      // The stored properties less the cells and the hiding, under the row's own attributes.
      element_ = stored;
      element_.clear_c();
      element_.clear_hidden();
      element_.mutable_r()->set_value(*own.r);
      element_.mutable_spans()->set_value(std::string(*own.spans));
      if (own.s) element_.mutable_s()->set_value(*own.s);
      if (own.hidden) element_.mutable_hidden()->set_value(*own.hidden);
      if (!AppendRowMarkup(element_, cells, source_.general, markup_)) return kInvalidRow();
    } else {
      AppendRowElement(stored, own, cells, markup_);
    }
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
  // Serves the rows that only the general mapping writes.
  model::CTRowSml element_;
  std::string markup_;
  int rows_ = 0;
};

// Writes and removes the pending rows before `row`.
ErrorRef WritePendingRows(const SheetDataSource& source, std::deque<BareRow>& pending, int64_t row,
                          RowBatch& batch) {
  while (!pending.empty() && pending.front().row < row) {
    const BareRow& front = pending.front();
    const std::string spans = Spans(1, source.column_count);
    RETURN_IF_ERROR(
        batch.Add(*front.property, RowRules(source, *front.property, front.row, spans), {}));
    pending.pop_front();
  }
  return {};
}

}  // namespace

ErrorOr<UsedRange> ExportSheetData(const SheetDataSource& source) {
  // The rows that need an element without cells, with their stored properties; looked up by
  // their runs, never row by row. A hidden row without properties has none stored.
  std::vector<std::pair<int64_t, const model::CTRowSml*>> rows;
  for (const auto& [row, property] : source.property_rows) {
    if (row >= 0 && row < source.row_count) rows.emplace_back(row, property);
  }
  if (source.hidden_rows != nullptr) {
    for (const int row : *source.hidden_rows) {
      if (row >= 0 && row < source.row_count) rows.emplace_back(row, nullptr);
    }
  }
  // A row with properties sorts before its hiding, which it then stands for.
  std::ranges::sort(rows, [](const auto& one, const auto& other) {
    if (one.first != other.first) return one.first < other.first;
    return one.second != nullptr && other.second == nullptr;
  });
  const auto [unique_end, last_row] =
      std::ranges::unique(rows, {}, [](const auto& entry) { return entry.first; });
  rows.erase(unique_end, last_row);
  // Only the rows that get an element count toward the range.
  std::deque<BareRow> pending;
  for (const auto& [row, stored] : rows) {
    if (const model::CTRowSml* property = BareRowProperty(source, row, stored)) {
      pending.push_back({row, property, stored});
    }
  }
  const bool any_bare_row = !pending.empty();
  UsedRange used;
  if (any_bare_row) used = {pending.front().row, 0, pending.back().row, 0};
  bool any_cell = false;
  RowBatch batch(source);
  // One text of cells serves row after row.
  std::string cells;
  for (const RowCells& row_cells : source.rows) {
    RETURN_IF_ERROR(WritePendingRows(source, pending, row_cells.row, batch));
    const bool pending_row = !pending.empty() && pending.front().row == row_cells.row;
    const model::CTRowSml* property =
        pending_row ? pending.front().stored : source.property(row_cells.row);
    const model::CTRowSml& stored =
        property != nullptr ? *property : model::CTRowSml::default_instance();
    const std::string spans =
        Spans(row_cells.cells.front().column + 1, row_cells.cells.back().column + 1);
    // Before the cells, as finding the row's style may add a cell format.
    const RowAttributes own = RowRules(source, stored, row_cells.row, spans);
    if (property != nullptr && property->has_ht() && source.row_height) {
      source.row_height(row_cells.row, std::round(property->ht().value() / kPointsPerPixel));
    }
    if (pending_row) pending.pop_front();
    if (!any_cell) {
      used.first_column = used.last_column = row_cells.cells.front().column;
      used.first_row = any_bare_row ? std::min(used.first_row, row_cells.row) : row_cells.row;
      any_cell = true;
    }
    used.first_column = std::min<int64_t>(used.first_column, row_cells.cells.front().column);
    used.last_column = std::max<int64_t>(used.last_column, row_cells.cells.back().column);
    used.last_row = std::max(used.last_row, row_cells.row);
    cells.clear();
    for (const StoredCell& cell : row_cells.cells) {
      RETURN_IF_ERROR(source.write_cell(row_cells.row, cell.column, cell.record, cells));
    }
    RETURN_IF_ERROR(batch.Add(stored, own, cells));
  }
  RETURN_IF_ERROR(WritePendingRows(source, pending, kPastEveryRow, batch));
  RETURN_IF_ERROR(batch.HandOn());
  return used;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
