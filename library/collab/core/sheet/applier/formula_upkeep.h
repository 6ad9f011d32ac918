// The formula upkeep of cell edits. A cell edit on one sheet can concern the formula managers of
// every worksheet, since formulas read across sheets: the tests here say whether a worksheet's
// manager of a kind must hear of an edited cell, and the steps register the edit with the managers
// that must. The cell appliers run the workbook step once and the sheet step on every loaded
// worksheet.
//
// Positions of a delta into its value delta are bounded here: one outside a list reads as absent.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"

namespace brevane::docs::core::sheet {

// The workbook's formula support, holding every formula of its loaded worksheets. An import keeps
// each cell formula as the file's text, which links no cells in the graphs (parsing every formula
// of a big file would cost every import much). The first change or question that needs the graphs
// whole comes here: all such formulas of the loaded worksheets are parsed at their cells at once,
// the model kept with the file's text, which the export still writes, and registered with the
// managers. Later calls cost a look at the managers, until an edit brings such a text again.
ErrorOr<FormulaSupport*> GetFullFormulaSupport(Workbook& workbook);

// The formula model that a formula delta brings, or null: another type, no formula at the
// position, or a formula without calculation data (a result alone).
const model::CTFormulaModel* FormulaModelOfDelta(const CellDelta& delta, const ValueDelta& values);

// Whether `manager`'s graph holds formula nodes over the range.
bool IsAffectSheet(const GridRange& range, const CellFormulaModelManager& manager);
bool IsAffectSheetDynamicManager(const GridRange& range, const DynamicDependencyManager& manager);
bool IsAffectSheetFulltableManager(const GridRange& range,
                                   const FullTableDependencyManager& manager);

// Whether the worksheet's cell formula manager must hear of the cell of `sheet_id` at `range`. A
// formula over a run of sheets concerns it only where it holds a formula to take out.
bool ShouldApplyInFormulaSupported(const std::string& sheet_id, const CellDelta& delta,
                                   const ValueDelta& values, WorksheetFormulaManagers& worksheet,
                                   const GridRange& range);
bool ShouldApplyInFormulaSupported(const std::string& sheet_id, const CellDelta& delta,
                                   const ValueDelta& values, WorksheetFormulaManagers& worksheet,
                                   const std::vector<GridRange>& ranges);
// Whether its validation formula manager must.
bool ShouldApplyInDvSupported(const std::string& sheet_id, const CellDelta& delta,
                              const ValueDelta& values, WorksheetFormulaManagers& worksheet);
// Whether its dynamic or whole-sheet manager must hear of the dependency of the cell.
bool ShouldApplyInDynamicSupported(const GridRange& cell_range,
                                   const mutation::pb::DynamicDependency& dependency,
                                   WorksheetFormulaManagers& worksheet);
// Whether the workbook's cross-sheet manager must hear of the cells: a formula over a run of
// sheets, another formula where the manager holds one, or a value set or cleared on a sheet the
// manager knows.
bool ShouldApplyInThreeDimensionSupported(const std::string& sheet_id, const CellDelta& delta,
                                          const ValueDelta& values, FormulaSupport& support,
                                          const GridRange& cells);
// Whether the worksheet must drop the cell's formula: the formula no longer reads the worksheet,
// yet the worksheet's graph still links the cell into it.
bool IsRemoveReferRelation(WorksheetFormulaManagers& worksheet, const GridRange& cell_range,
                           const model::CTFormulaModel& model);

// ---- Steps ----

// The workbook steps: the cross-sheet manager hears of the cells, and is flushed.
ErrorRef ApplySetCellInThreeDimension(Workbook& workbook, const SetCellMutation& mutation);
ErrorRef ApplySetRangeInThreeDimension(Workbook& workbook, const SetRangeMutation& mutation);
ErrorRef ApplyPlainCellsInThreeDimension(Workbook& workbook, const PlainCells& cells);
// The sheet steps, on a loaded worksheet: its cell and validation managers (and for a set-range
// its dynamic and whole-sheet managers) hear of the cells, then are flushed. The rectangle of a
// set-cell is cut to the edited sheet's counts. A set-range whose cells `written` wrote with leave
// to move its calculation data (CellDeltaIdMapper::MoveCalcDatasFrom) reads the models that moved
// from the store of the mutation's own worksheet.
ErrorRef ApplySetCellInSupported(Workbook& workbook, const SetCellMutation& mutation,
                                 const Worksheet& worksheet);
ErrorRef ApplySetRangeInSupported(Workbook& workbook, const SetRangeMutation& mutation,
                                  const Worksheet& worksheet,
                                  const CellDeltaIdMapper* written = nullptr);
ErrorRef ApplyPlainCellsInSupported(Workbook& workbook, const PlainCells& cells,
                                    const Worksheet& worksheet);
// A batch of plain cells whose `graphs_follow` is set leaves the graphs those steps would flush
// waiting; this flushes every graph of the workbook that has changes waiting.
ErrorRef FlushFormulaGraphs(Workbook& workbook);

// The worksheets, in workbook order, on which the sheet step of the mutation can change anything:
// the edited sheet, the worksheets whose managers hold a tree for it, and for a set-range those
// that an added dynamic dependency names. Nothing when that cannot be told at this cost: the
// workbook has one sheet or no formula support yet, or the edit brings a formula or validation
// formula of one sheet's references, which may concern any worksheet. Like the step, makes the
// managers of each loaded worksheet that has none.
std::optional<std::vector<std::string>> SetCellStepSheets(const Workbook& workbook,
                                                          const SetCellMutation& mutation);
std::optional<std::vector<std::string>> SetRangeStepSheets(const Workbook& workbook,
                                                           const SetRangeMutation& mutation);
std::optional<std::vector<std::string>> PlainCellsStepSheets(const Workbook& workbook,
                                                             const PlainCells& cells);

// Makes the worksheet's cell and validation formula managers hold, for the blocks `written`,
// exactly the nodes of the formulas and validation formulas that their cells now hold, after cells
// were moved or pasted into them. Only stored cells are walked, and the managers' cost follows the
// blocks' areas, so callers pass the blocks they wrote rather than a whole range. When a formula
// of the blocks reads another sheet or a run of sheets, other managers hold it too: the workbook's
// support is then dropped, to be built again from the cells on next use. Stops at the first
// manager that fails.
ErrorRef RefreshFormulaModel(Workbook& workbook, const Worksheet& worksheet,
                             std::span<const Rect> written);

// Points the formula cell at a record whose calculation data carries `model`; its result and
// formula properties stay, but for the text that a file gave the formula, which said what the old
// model says: the text is printed from the model from then on. A cell that holds no formula with
// calculation data is left alone. `written` maps a cell's old formula record to its new one, so
// that the cells of one block that shared a record share the new one; pass one map per model.
void UpdateFormulaInCell(Worksheet& worksheet, int32_t row, int32_t col,
                         const model::CTFormulaModel& model,
                         std::unordered_map<int32_t, int32_t>& written);

// ---- Row and column changes ----

// Per sheet id, the bounding rectangle of the cells whose formulas the insertion or deletion of
// rows or columns of `worksheet` rewrites, asked before the change. Fails as the rewrite would:
// with the error of cutting a block of formulas into the pieces that the change treats alike.
ErrorOr<std::unordered_map<std::string, GridRange>> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const InsertDimensionMutation& mutation);
ErrorOr<std::unordered_map<std::string, GridRange>> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const DeleteDimensionMutation& mutation);

// ---- Sheet deletion ----
//
// Formulas name sheets by id. When a sheet goes, a reference to it alone becomes "#REF!", and a
// run of sheets that starts or ends at it shrinks to the sheets that remain. These run while the
// sheet order they are given still holds the deleted sheet.

// Whether the model names the deleted sheet, and the model rewritten. `order` is every sheet id in
// order, the deleted one included.
std::pair<bool, model::CTFormulaModel> UpdateFormulaModel(const model::CTFormulaModel& model,
                                                          const DeleteSheetMutation& mutation,
                                                          std::span<const std::string> order);

// A block of formula cells of `range` that share the rewritten `model`.
struct UpdatedFormulaRangeNode {
  GridRange range;
  model::CTFormulaModel model;
};

// The blocks of the worksheet's cell manager whose formulas the deletion changes, rewritten by the
// worksheet's own sheet order.
std::vector<UpdatedFormulaRangeNode> GetUpdatedCellFormulaModelNodes(
    const DeleteSheetMutation& mutation, const Worksheet& worksheet,
    WorksheetFormulaManagers& managers);
// Per sheet id, the bounding rectangle of the cells whose formulas the deletion changes.
std::unordered_map<std::string, GridRange> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const DeleteSheetMutation& mutation);
// Rewrites them: in the worksheet's own cells, and in its cell manager, which is then flushed.
ErrorRef ModifyCellFormulaModels(const DeleteSheetMutation& mutation, Worksheet& worksheet,
                                 WorksheetFormulaManagers& managers);
// The same for the workbook's formulas over runs of sheets, by the workbook's sheet order, in the
// cross-sheet manager and in the cells of loaded worksheets.
ErrorRef ModifyThreeDimensionFormulaModel(const DeleteSheetMutation& mutation, Workbook& workbook);
// Marks dirty, in the workbook's formula tracker, the formula cells that read the sheet through a
// run of sheets; for a sheet that is deleted or moved. The graphs are only read.
ErrorRef MarkFormulaDirtyRangeAfterMoveDeleteSheet(Workbook& workbook, const std::string& sheet_id);

}  // namespace brevane::docs::core::sheet
