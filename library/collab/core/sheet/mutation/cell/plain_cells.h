// A batch of cells that hold a plain value, a formula of one cell, a style, or a value or formula
// and a style, and nothing else: no validation, hyperlink or dependency. Most cells of an
// imported file are such cells, and a batch of them is written straight into a worksheet's grid,
// with the same result as a set-range mutation of the same cells, without a delta per cell.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

struct PlainCell {
  int32_t row = 0;
  int32_t col = 0;
  // Number, boolean, error, string, rich string or formula; PBDEFAULT for a cell with a style
  // alone.
  model::STCellType type = model::STCellType_PBDEFAULT;
  // The position of the cell's style in the batch's `xfs`; -1 for none.
  int32_t xf = -1;
  double number = 0;  // The value of a number.
  // A boolean's 0 or 1, an error's code, or the index of a string in `texts`, of a rich string
  // in `rich_texts` or of a formula in `formulas`.
  int32_t value = 0;
};

// A formula cell's formula: its calculation data and cached result, as the record of its delta
// holds them.
struct PlainFormula {
  // The position of its calculation data in the batch's `calc_datas`, which equal formulas share.
  int32_t calc_data = 0;
  // PBDEFAULT for no cached result.
  model::STCellValueType result = model::STCellValueType_PBDEFAULT;
  double number = 0;  // A number result.
  // A boolean result's 0 or 1, an error result's code, or the index of a text result in `texts`.
  int32_t value = 0;
};

struct PlainCells {
  std::string sheet_id;
  // The rectangle that the batch writes in, as a set range names it. Every cell lies inside.
  Rect range;
  // The cells, in the order they are written.
  std::vector<PlainCell> cells;
  // How many cells count against the workbook's budget of content cells: these and those that
  // are written with them by other means, which are refused together.
  int64_t budget_cells = 0;
  // The styles that the cells name, as a set range's style table.
  mutation::pb::XfDelta xfs;
  // Texts and rich texts, each valid while the batch is: the batch's own are kept in `owned_*`.
  std::vector<std::string_view> texts;
  std::vector<const model::CTRst*> rich_texts;
  std::deque<std::string> owned_texts;
  std::deque<model::CTRst> owned_rich_texts;
  std::vector<PlainFormula> formulas;
  // The calculation data of the formulas, each once. Writing the batch into its sheet moves each
  // one that a cell names into the sheet's value store, and leaves it empty here.
  std::deque<model::CTFormulaCalcData> calc_datas;
  // Once the batch is written into its sheet: for each calculation data, its id in the sheet's
  // value store, or -1 for one that no cell names (and that stays in `calc_datas`). Empty before.
  std::vector<int32_t> stored_calc_datas;
  // For each calculation data, the position of the first one of the batch whose formula model is
  // known to be equal to its own (its own position when none is): a formula filled down a column
  // has one model in every row, since its relative references are distances from its cell. Only
  // that first one holds the model: one whose source is another holds none of its own, and its
  // model is its source's, here and, once written, in the sheet's value store.
  std::vector<int32_t> model_sources;
  // A set range of the same rows follows the batch at once: the formula graphs take the batch's
  // formulas together with that mutation's, as they take the cells of one mutation, since their
  // blocks depend on which cells arrive together. The set range's application brings every graph
  // up to date.
  bool graphs_follow = false;

  // Empties the batch for reuse; its styles go too, its sheet and range stay.
  void Clear() {
    cells.clear();
    budget_cells = 0;
    xfs.Clear();
    texts.clear();
    rich_texts.clear();
    owned_texts.clear();
    owned_rich_texts.clear();
    formulas.clear();
    calc_datas.clear();
    stored_calc_datas.clear();
    model_sources.clear();
    graphs_follow = false;
  }
};

}  // namespace brevane::docs::core::sheet
