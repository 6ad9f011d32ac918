// Cell formulas under structural changes. Each worksheet rewrites the formulas of its own cells in
// its own step of a change, from what the cells hold: so a formula follows the change whether its
// sheet was loaded before or after the changed sheet's step (a rebuild loads the sheets one by
// one, replaying every change into each). The formula managers hear of the change apart.
//
// A formula may be kept as its text alone (a model of one text part): a model stored that way, or
// a text that the import could not parse. The first change that meets such a formula parses it at
// its cell and keeps the parsed model. The text that the file gave stays with the cell until a
// change rewrites the model; from then on the text is printed from the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {
class Worksheet;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet::formula {

// Rewrites in place the model and the formula properties (an array's range) of the formula that
// stands at `at` before the change, for the place the cell has after it; true when the formula's
// text must be printed again: its model changed, or it moved and reads cells relative to itself.
using CellFormulaRewrite = std::function<bool(const Location& at, model::CTFormulaModel& model,
                                              model::CTCellFormula& properties)>;

// The rewrite of the formulas of `worksheet` under the change of rows or columns.
CellFormulaRewrite CellFormulaAfterDimensionChange(const Worksheet& worksheet,
                                                   const RuleDimensionChange& change);
// The rewrite under the deletion of sheet `deleted`; `sheet_order` holds every sheet id in order,
// the deleted one included.
CellFormulaRewrite CellFormulaAfterSheetDeletion(std::string deleted,
                                                 std::vector<std::string> sheet_order);

// The rewrite after sheet `renamed` took its present name: the model, which names sheets by id,
// stays; a formula that names the sheet has its text printed again, with the new name.
CellFormulaRewrite CellFormulaAfterSheetRename(std::string renamed);

// Rewrites the formula of every stored cell of the worksheet by `rewrite`, at the places the cells
// have now. A formula kept as text is first parsed at its cell through `source`, which must know
// every sheet the texts may name. A cell that the rewrite answers true for loses the text of its
// formula properties, so that the text is printed from the model; its result stays. Returns the
// number of those cells.
int64_t RewriteCellFormulas(Worksheet& worksheet, SupportedParseDataSource& source,
                            const CellFormulaRewrite& rewrite);
// Parses every formula of the worksheet that is still kept as text and may read cells, at its
// cell, through `source`; the parsed model is kept with the file's text, which the export still
// writes. A text that names a sheet `source` does not know stays as it is. Returns the cells
// parsed, in row order.
std::vector<Location> ParseTextCellFormulas(Worksheet& worksheet, SupportedParseDataSource& source);
// The cells that RewriteCellFormulas would rewrite, in row order; the worksheet is left as it is.
std::vector<Location> FindRewrittenCellFormulas(const Worksheet& worksheet,
                                                SupportedParseDataSource& source,
                                                const CellFormulaRewrite& rewrite);

}  // namespace brevane::docs::core::sheet::formula
