// The formula upkeep of sheet deletions and moves: rewriting the formulas that name a deleted
// sheet, and marking dirty the formulas that read a sheet through a run of sheets.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {

// Gives one cell the rewritten model by storing new calc data and a new formula entry, then
// pointing the cell at it. `written` maps an old value id to its new one, so cells that shared a
// formula still share one: if two cells hold id 7 and the first is stored as 12, the second finds
// 7 and takes 12. The map knows nothing of the model, so a caller must use one map for one model
// only.
void UpdateFormulaInCell(Worksheet& worksheet, int32_t row, int32_t col,
                         const model::CTFormulaModel& model,
                         std::unordered_map<int32_t, int32_t>& written) {
  const CellData* cell = worksheet.GetCellDataPtrOrNull(row, col);
  // A range from the managers may cover cells that are empty or hold no formula; these keep their
  // content.
  if (cell == nullptr || cell->type != model::STCellType_formula) return;
  CellData next = *cell;
  ValueStore& values = worksheet.mutable_value_store();
  if (const auto found = written.find(next.value_id); found != written.end()) {
    next.value_id = found->second;
  } else {
    if (!values.formulas.Exists(next.value_id)) return;
    model::CTCellFormulaZuds formula = values.formulas.Get(next.value_id);
    if (!formula.has_formula_calc_data_id()) return;
    const int32_t data = formula.formula_calc_data_id().value();
    if (!values.formula_calc_datas.Exists(data)) return;
    model::CTFormulaCalcData calc = values.formula_calc_datas.Get(data).Copy();
    *calc.mutable_formula_model() = model;
    // The file's text said what the old model says: the text is printed from the model now.
    calc.mutable_formula_pr()->clear_character_data();
    // Stored from the inside out: the formula needs the id of its calc data, and the cell below
    // needs the id of the formula.
    formula.mutable_formula_calc_data_id()->set_value(values.formula_calc_datas.Set(calc));
    const int32_t id = values.formulas.Set(formula);
    written.emplace(next.value_id, id);
    next.value_id = id;
  }
  worksheet.SetCellData(row, col, next);
}

// The flag tells whether the model had to change; if false, the model returned is a plain copy.
// `order` must still hold the deleted sheet.
std::pair<bool, model::CTFormulaModel> UpdateFormulaModel(const model::CTFormulaModel& model,
                                                          const DeleteSheetMutation& mutation,
                                                          std::span<const std::string> order) {
  if (!ShouldUpdateFormulaModelByDeleteSheet(model, mutation.id())) return {false, model};
  model::CTFormulaModel rewritten = model;
  UpdatedFormulaModelByDeleteSheet(mutation.id(), order, rewritten);
  return {true, std::move(rewritten)};
}

std::vector<UpdatedFormulaRangeNode> GetUpdatedCellFormulaModelNodes(
    const DeleteSheetMutation& mutation, const Worksheet& worksheet,
    WorksheetFormulaManagers& managers) {
  // The worksheet's own order, not the workbook's, which has lost the sheet by the time the
  // worksheet's step runs. DeleteSheetInWorksheet replaces this order only after the models are
  // rewritten.
  const std::vector<std::string>& order = worksheet.dependency_data().sheet_ids();
  std::vector<UpdatedFormulaRangeNode> updated;
  for (const formula_model::FormulaRangeNode& node :
       managers.cell.GetInDegreeCellFormulaRangeNodes()) {
    if (node.formula_model == nullptr) continue;
    auto [changed, model] = UpdateFormulaModel(*node.formula_model, mutation, order);
    if (changed) updated.push_back({node.range, std::move(model)});
  }
  return updated;
}

// Changes nothing: it computes the rewritten models only to learn where they lie, and joins their
// ranges into one per sheet. Without formula support or managers for the worksheet the result is
// empty.
std::unordered_map<std::string, GridRange> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const DeleteSheetMutation& mutation) {
  std::unordered_map<std::string, GridRange> ranges;
  ErrorOr<FormulaSupport*> support = GetFullFormulaSupport(workbook);
  if (!support.ok()) return ranges;
  WorksheetFormulaManagers* managers = (*support)->ForSheet(worksheet.id());
  if (managers == nullptr) return ranges;
  for (const UpdatedFormulaRangeNode& node :
       GetUpdatedCellFormulaModelNodes(mutation, worksheet, *managers)) {
    const auto [held, fresh] = ranges.try_emplace(node.range.sheet_id, node.range);
    if (!fresh) held->second.CombineRange(node.range);
  }
  return ranges;
}

ErrorRef ModifyCellFormulaModels(const DeleteSheetMutation& mutation, Worksheet& worksheet,
                                 WorksheetFormulaManagers& managers) {
  // Gathered in full before the first Update, which changes the managers that the nodes are read
  // from.
  const std::vector<UpdatedFormulaRangeNode> updated =
      GetUpdatedCellFormulaModelNodes(mutation, worksheet, managers);
  for (const UpdatedFormulaRangeNode& node : updated) {
    const Rect& rect = node.range.rect;
    // Cells are written only for ranges on this worksheet; the managers are updated for the others
    // too.
    if (node.range.sheet_id == worksheet.id()) {
      // A new map for each node, since the next node has another model and may meet the same old
      // value ids.
      std::unordered_map<int32_t, int32_t> written;
      // The end is inclusive, so rows 2 to 4 take three passes.
      for (int64_t row = rect.start.row; row <= rect.end.row; ++row) {
        for (int64_t col = rect.start.col; col <= rect.end.col; ++col) {
          UpdateFormulaInCell(worksheet, static_cast<int32_t>(row), static_cast<int32_t>(col),
                              node.model, written);
        }
      }
    }
    RETURN_IF_ERROR(managers.cell.Update(rect, node.model, node.range.sheet_id));
  }
  return managers.cell.Flush();
}

// Must run before the sheet leaves the workbook's order, which the rewriting reads here.
ErrorRef ModifyThreeDimensionFormulaModel(const DeleteSheetMutation& mutation, Workbook& workbook) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  ThreeDimensionFormulaModelManager& manager = support->three_dimension();
  const SheetManager& sheets = workbook.sheet_manager();
  const std::vector<std::string> order = sheets.sheet_ids();
  struct Updated {
    int32_t row;
    int32_t col;
    std::string sheet_id;
    model::CTFormulaModel model;
  };
  std::vector<Updated> updated;
  for (const formula_model::FormulaNode& node : manager.GetInDegreeCellFormulaNodes()) {
    if (sheets.GetWorksheetById(node.sheet_id) == nullptr) continue;
    auto [changed, model] = UpdateFormulaModel(*node.model, mutation, order);
    if (changed) updated.push_back({node.row, node.col, node.sheet_id, std::move(model)});
  }
  for (const Updated& cell : updated) {
    RETURN_IF_ERROR(manager.Update(cell.row, cell.col, cell.model, cell.sheet_id));
    const std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetById(cell.sheet_id);
    // The graph is updated for worksheets that are not loaded as well, but only loaded ones have
    // their cells written.
    if (worksheet != nullptr && worksheet->HasLoaded()) {
      std::unordered_map<int32_t, int32_t> written;
      UpdateFormulaInCell(*worksheet, cell.row, cell.col, cell.model, written);
    }
  }
  return manager.Flush();
}

// Starts from the nodes on the sheet that formulas read and follows their segments to the readers,
// whose ranges become dirty. The graph answers for the current sheet order, so a move calls this
// before and after: with sheets A, B, C, D and a formula over A:C, moving B to the end is seen
// only by the first call, and moving D between A and B only by the second.
ErrorRef MarkFormulaDirtyRangeAfterMoveDeleteSheet(Workbook& workbook,
                                                   const std::string& sheet_id) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
  std::vector<formula::SegmentNodePtr> read;
  support->three_dimension().graph().GetAllNodesBySheetIdAndDegreeType(
      sheet_id, formula::DegreeType::kOutDegree, read);
  std::vector<GridRange> dirty;
  for (const formula::SegmentNodePtr& node : read) {
    for (const formula::SegmentNode::RelationshipSegment& segment : node->relationship_segments()) {
      // The link does not own the reader, so one that is gone is passed over.
      if (const formula::SegmentNodePtr reader = segment.related_node.lock()) {
        dirty.push_back(reader->grid_range());
      }
    }
  }
  if (!dirty.empty()) {
    workbook.mutable_dirty_range_trackers().formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                                                           dirty);
  }
  return {};
}

}  // namespace brevane::docs::core::sheet
