// The cells of a worksheet as set-range mutations: one cell delta per cell with content, over
// tables of the values and styles that the deltas name.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/slice_context.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// What the cells of one mutation share: the caches, and the stores that their deltas point into.
struct SetRangeEntryParam {
  std::string sheet_id;
  const WorkbookCache& workbook;
  WorksheetCache& sheet;
  std::shared_ptr<core::sheet::ValueStore> value_store;
  std::shared_ptr<core::sheet::XfStore> xf_store;
  // The format id in `xf_store` of each style index met so far, so that a style is resolved once.
  std::shared_ptr<std::unordered_map<int32_t, int32_t>> xf_ids =
      std::make_shared<std::unordered_map<int32_t, int32_t>>();
  // One builder over the stores for all the cells, each taking its delta and leaving it empty.
  std::shared_ptr<core::sheet::CellDeltaBuilder> builder =
      std::make_shared<core::sheet::CellDeltaBuilder>(value_store, xf_store);
  // For each formula text of the cells written straight into the grid whose references are all
  // absolute, the position of the latest calculation data with that text among the batch's, so
  // that equal ones are kept once, as the stores keep those of deltas.
  std::shared_ptr<absl::flat_hash_map<std::string_view, int32_t>> formula_texts =
      std::make_shared<absl::flat_hash_map<std::string_view, int32_t>>();
  // For each column, the latest formula cell above written straight into the grid: its row and
  // the position of its calculation data among the batch's. A formula that reads as that one
  // moved down takes its model without being parsed again.
  struct FormulaAbove {
    int64_t row = 0;
    int32_t calc_data = 0;
  };
  std::shared_ptr<absl::flat_hash_map<int64_t, FormulaAbove>> formulas_above =
      std::make_shared<absl::flat_hash_map<int64_t, FormulaAbove>>();
};

// Where the cells of a whole worksheet have got to, as they become mutations batch by batch.
struct CellBatch {
  // The used range, as it was before the mutations of what follows the cells were made.
  core::sheet::Rect used;
  // A batch ends with the row in which it reaches this many cells.
  int64_t cells = 1 << 16;
  int next_row = 0;        // The next `row` element of the sheet data.
  int64_t row_number = 0;  // Of the row before it, 1-based.
  // Where the plain cells of each batch go instead of its mutation, to be written before it;
  // null: every cell becomes a delta. A cell goes there only when it follows every cell placed
  // before it, rows first, so that writing it first changes nothing that a later cell sees.
  core::sheet::PlainCells* plain = nullptr;
  // The last cell placed so far, rows first; none before the first.
  std::optional<core::sheet::Location> last;
  // The positions of the `row` elements in the order in which they are read, where the sheet data
  // lists numbered rows out of order; empty: the order of the sheet data.
  std::vector<int> order;
};

// Shows the filters of `sheet` every row and each cell with content inside `used`, as the cells'
// mutations would, so that what follows the cells can be built before them. Gives every row and
// cell without a reference the one that its position gives it.
void OfferCellsToFilters(model::CTWorksheet& worksheet, WorksheetCache& sheet,
                         const core::sheet::Rect& used);

// The cells of the next rows of the worksheet inside `batch.used`, as one mutation over that
// range, or none when the rows have no content; advances `batch` past them. With `batch.plain`,
// that batch receives the rows' plain cells (those with a value or a formula of one cell, a style,
// or both, alone) instead, over the same range and style table, and the mutation holds the others;
// it is emptied first. Gives every row and cell without a reference the one that its position gives
// it. A cell past the used range's last column ends its row. The rows keep their properties but
// lose their cells, which are freed as they become deltas. The filters are not shown the cells:
// OfferCellsToFilters has done that.
ErrorOr<core::MutationList> BuildSetRangeMutation(model::CTWorksheet& worksheet,
                                                  const WorkbookCache& workbook,
                                                  WorksheetCache& sheet, CellBatch& batch);
// The cells of the next row slice, as one mutation or none; advances `slice` past them. The slice
// takes the rows from its first on until it has taken one `slice_rows` - 1 past its first, or the
// sheet's rows end; it passes over a row past the used range wherever the file lists it, as a
// whole worksheet does. A slice that ends the rows before row 199 names 199 as its last.
ErrorOr<core::MutationList> BuildSetRangeMutation(model::CTWorksheet& worksheet,
                                                  const WorkbookCache& workbook,
                                                  WorksheetCache& sheet,
                                                  WorksheetSliceContext& slice);

// One cell's value, style, formula, cached result and array-formula bounds, at `location`;
// `position` is where the cell's reference points, nothing when it does not read. What cannot be
// read is left out: an unreadable number is 0, an unknown shared string no value.
core::sheet::mutation::pb::CellDeltaAtPosition CreateCellDelta(
    const SetRangeEntryParam& param, const CellFields& cell, const core::sheet::Location& location,
    const std::optional<core::sheet::Location>& position);

// A cell's number from its text. Text that is no number gives 0. A number past the range of a
// double gives the largest double of its sign when too large (writers that print the largest
// double with 16 digits round it past the range) and zero when too small, instead of 0 for both.
double ParseNumber(std::string_view text);

// Sets a formula's cached result of kind `type` from its text: a boolean as a boolean, a shared
// string by its index as the string's text.
void FillCellFormulaResult(const WorkbookCache& workbook, model::STCellType type,
                           std::string_view value, core::sheet::CellDeltaBuilder& builder);

}  // namespace brevane::docs::ooxml::importer::sheet
