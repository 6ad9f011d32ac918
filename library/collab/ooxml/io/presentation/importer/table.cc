/*
 * Turns one DrawingML table into slide mutations appended to a shared list. The table shape goes
 * first, then cell by cell the cell's properties and text, then row heights, column widths and at
 * last the merges. The first row fixes the number of columns, and longer or shorter rows are
 * fitted to it. Cell properties and merges take their ranges from the same helper, which cuts
 * spans at the table's edge.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/table_mutations.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

constexpr Logger kLog{"SlideImporterUtils"};

// A span as the file gives it, cut at the table's edge. A span below 1 counts as 1: the cell
// covers itself, and a range of no cells would have its properties refused.
int32_t ClampedSpan(const google::protobuf::Int32Value* span, int64_t room) {
  if (span == nullptr || span->value() < 1) return 1;
  // Example: a span of 5 at column 2 of a table with 4 columns has room for 2 and becomes 2.
  // Comparing in 64 bits keeps the result within both limits before it is narrowed.
  return static_cast<int32_t>(std::min<int64_t>(span->value(), room));
}

pb::TableRangeData CellRange(const model::CTTableCell& cell, int64_t row, int64_t col, int64_t rows,
                             int64_t cols) {
  // The cell must lie inside the table (row < rows, col < cols): then the room passed on is at
  // least 1, and so is each span.
  pb::TableRangeData range;
  range.set_start_row_index(static_cast<int32_t>(row));
  range.set_start_col_index(static_cast<int32_t>(col));
  range.set_row_span(ClampedSpan(cell.has_row_span() ? &cell.row_span() : nullptr, rows - row));
  range.set_col_span(ClampedSpan(cell.has_grid_span() ? &cell.grid_span() : nullptr, cols - col));
  return range;
}

// A length of the file that is absent, negative or not a number counts as 0.
double Length(bool present, double value) { return present && value > 0 ? value : 0; }

}  // namespace

// Writes the table's shape type and size into the caller's `add_shape`, and only appends to
// `mutations`, so what is already there keeps its place before the table.
void PackTableToMutations(pb::AddShapeMutationData& add_shape, const std::string& page_id,
                          const std::string& shape_id, const model::CTTableDmlA& table,
                          core::MutationList& mutations) {
  const int64_t rows = table.tr_size();
  // Row 0 may be read only when there is a row; a table of none has 0 columns, and both loops over
  // rows are then skipped.
  const int64_t cols = rows > 0 ? table.tr(0).tc_size() : 0;
  add_shape.set_shape_type(pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE);
  pb::AddTableOptions& options = *add_shape.mutable_table_options();
  options.set_row_count(static_cast<int32_t>(rows));
  if (rows > 0) options.set_col_count(static_cast<int32_t>(cols));
  kLog.D("table row_size={} col_size={}", rows, cols);
  // The shape has to be added before anything else, since all later mutations refer to it by
  // `shape_id`.
  mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(add_shape, true));

  // A row shorter than the first has no cells past its own.
  const auto row_cells = [&](int64_t row) {
    // A longer row is cut as well: with 3 columns, a row of 5 cells gives 3 and a row of 2 gives
    // 2. Both passes over the cells use this bound, so `tc(col)` stays in range.
    return std::min<int64_t>(cols, table.tr(static_cast<int>(row)).tc_size());
  };
  pb::SetTableRowHeightsMutationData heights;
  heights.set_type(pb::Type_set_table_row_heights);
  heights.set_page_id(page_id);
  heights.set_shape_id(shape_id);
  for (int64_t row = 0; row < rows; ++row) {
    const model::CTTableRow& tr = table.tr(static_cast<int>(row));
    pb::HeightInfo& height = *heights.add_heights();
    height.set_index(static_cast<int32_t>(row));
    // A row without a height still gets its entry, with 0, so the list holds one entry for each
    // row, in row order.
    height.set_height(Length(tr.has_h(), tr.h().value()));
    for (int64_t col = 0; col < row_cells(row); ++col) {
      const model::CTTableCell& cell = tr.tc(static_cast<int>(col));
      // Each cell sends its properties before its text. A cell without `tcPr` sends no properties
      // mutation, but its text is still packed.
      if (cell.has_tc_pr()) {
        pb::SetTableCellPropertiesMutationData data;
        data.set_type(pb::Type_set_table_cell_properties);
        data.set_page_id(page_id);
        data.set_shape_id(shape_id);
        *data.mutable_range() = CellRange(cell, row, col, rows, cols);
        *data.mutable_table_cell_properties() = cell.tc_pr();
        mutations.push_back(
            std::make_shared<core::slide::SetTableCellPropertiesMutation>(std::move(data)));
      }
      if (cell.has_tx_body()) {
        // The column comes before the row here, the reverse of `CellRange`. Both are `uint32_t`,
        // so swapping them would compile and put the text in another cell.
        core::MutationList text =
            PackTextBodyMutations(page_id, shape_id, cell.tx_body(), static_cast<uint32_t>(col),
                                  static_cast<uint32_t>(row));
        mutations.insert(mutations.end(), text.begin(), text.end());
      }
    }
  }
  // The heights were gathered during the pass over the cells, so that they go out as one mutation
  // for the whole table.
  mutations.push_back(
      std::make_shared<core::slide::SetTableRowHeightsMutation>(std::move(heights)));

  if (table.has_tbl_grid()) {
    pb::SetTableColWidthsMutationData widths;
    widths.set_type(pb::Type_set_table_col_widths);
    widths.set_page_id(page_id);
    widths.set_shape_id(shape_id);
    // The table has the columns of its first row: a grid of more columns keeps the widths of
    // those, where one width past them would have the whole list refused.
    int32_t index = 0;
    // Example: a grid of 5 columns over a first row of 3 cells gives widths for 0, 1 and 2 and
    // then stops. A shorter grid gives fewer entries.
    for (const model::CTTableCol& column : table.tbl_grid().grid_col()) {
      if (index >= cols) break;
      pb::WidthInfo& width = *widths.add_widths();
      width.set_index(index++);
      width.set_width(Length(column.has_w(), column.w().value()));
    }
    mutations.push_back(
        std::make_shared<core::slide::SetTableColWidthsMutation>(std::move(widths)));
  }

  // Merging takes a second pass so that the properties and text of all cells are already in the
  // list, addressed by their own row and column, before the first merge.
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t col = 0; col < row_cells(row); ++col) {
      const model::CTTableCell& cell = table.tr(static_cast<int>(row)).tc(static_cast<int>(col));
      const bool spans = (cell.has_grid_span() && cell.grid_span().value() > 1) ||
                         (cell.has_row_span() && cell.row_span().value() > 1);
      // The cell that opens a span speaks for the whole range; cells marked `hMerge` or `vMerge`
      // are covered by another one and make no merge of their own. Example: a cell at row 1,
      // column 1 of a 3x3 table spanning 2 by 2 gives one merge of rows 1 to 2 and columns 1 to 2.
      if (!spans || cell.has_h_merge() || cell.has_v_merge()) continue;
      pb::MergeTableCellsMutationData merge;
      merge.set_type(pb::Type_merge_table_cells);
      merge.set_page_id(page_id);
      merge.set_shape_id(shape_id);
      *merge.mutable_range() = CellRange(cell, row, col, rows, cols);
      mutations.push_back(std::make_shared<core::slide::MergeTableCellsMutation>(std::move(merge)));
    }
  }
}

}  // namespace brevane::docs::ooxml::importer::slide
