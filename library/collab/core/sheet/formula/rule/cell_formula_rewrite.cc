/*
 * Walks a worksheet's formula cells, lets a rewrite callback edit copies of each formula's model
 * and properties, and stores the results. The CellFormulaAfter functions build such callbacks; the
 * functions at the end pass them to one shared walk, which first parses formulas that are still
 * file text. The walk writes nothing itself: it hands over new records, which the callers either
 * collect and write once the walk is over, or only list. A cell can therefore be reported for two
 * reasons, that its text was parsed or that the callback changed it, and the `changed` flag tells
 * them apart.
 */
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"

#include <algorithm>
#include <span>
#include <utility>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Whether every sheet that the model names is in `order`. A text may name a sheet by a name that
// a sheet had once: that names the sheet only while the sheet is there.
bool NamesKnownSheets(const model::CTFormulaModel& model, std::span<const std::string> order) {
  // A part without range data names no sheet, and an empty id at either end of a range is
  // accepted, so just the ids that are filled in can fail the test.
  const auto known = [&order](const std::string& id) {
    return id.empty() || std::find(order.begin(), order.end(), id) != order.end();
  };
  return std::all_of(model.formula_part_list().begin(), model.formula_part_list().end(),
                     [&known](const model::CTFormulaItem& part) {
                       return !part.has_range_info() ||
                              (known(part.range_info().start_sheet_id().value()) &&
                               known(part.range_info().end_sheet_id().value()));
                     });
}

// What the walk found for one cell, held by value so that it outlasts the walk and can be written
// when the stores are no longer being read.
struct NewFormula {
  int32_t row;
  int32_t col;
  model::CTCellFormulaZuds record;
  model::CTFormulaCalcData calc;
};

// Walks the worksheet's formula cells: `found` hears of each cell that a rewrite changes, with its
// formula record and its new calculation data.
template <typename Found>
void ForEachRewrittenFormula(const Worksheet& worksheet, SupportedParseDataSource& source,
                             const CellFormulaRewrite& rewrite, Found&& found) {
  // Without this check an empty sheet would give the rectangle below a last row or column of -1.
  if (worksheet.row_count() <= 0 || worksheet.col_count() <= 0) return;
  // Both ends are inclusive: 10 rows give a last row of 9.
  const Rect counts{{0, 0}, {worksheet.row_count() - 1, worksheet.col_count() - 1}};
  const ValueStore& values = worksheet.value_store();
  const auto view = worksheet.cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, counts);
  for (auto cell = view.begin(); !cell.at_end(); ++cell) {
    const auto row = static_cast<int32_t>(cell.row());
    const auto col = static_cast<int32_t>(cell.col());
    const CellData* data = worksheet.GetCellDataPtrOrNull(row, col);
    // A formula cell leads by its value id to a formula record, and that by its own id to the
    // calculation data. A cell where either link is absent is passed over.
    if (data == nullptr || data->type != model::STCellType_formula ||
        !values.formulas.Exists(data->value_id)) {
      continue;
    }
    const model::CTCellFormulaZuds& formula = values.formulas.Get(data->value_id);
    if (!formula.has_formula_calc_data_id() ||
        !values.formula_calc_datas.Exists(formula.formula_calc_data_id().value())) {
      continue;
    }
    const FormulaCalcDataRef calc =
        values.formula_calc_datas.Get(formula.formula_calc_data_id().value());
    // A copy, since the callback edits it in place while the stored model must stay as it was for
    // the comparison further down.
    model::CTFormulaModel model = calc.formula_model();
    bool parsed = false;
    // Only a file's text, written before any change: a text that an edit brought names what no
    // parse could find when it was written, such as a sheet already gone.
    if (formula_model::IsUnparsedFormulaModel(model) && calc.formula_pr().has_character_data()) {
      const ParseType type = calc.formula_pr().t() == model::STCellFormulaType_array
                                 ? ParseType::kOther
                                 : ParseType::kCell;
      model::CTFormulaModel read = formula_model::String2FormulaModel(
          model.formula_part_list(0).part_str().value(), row, col, worksheet.id(), &source, type);
      // A parse that yields text again, or that names a sheet the worksheet does not list, is
      // dropped; the callback then gets the one-part text model.
      parsed = !formula_model::IsTextFormulaModel(read) &&
               NamesKnownSheets(read, worksheet.dependency_data().sheet_ids());
      if (parsed) model = std::move(read);
    }
    model::CTCellFormula properties = calc.formula_pr();
    const bool changed = rewrite({row, col}, model, properties);
    // A parsed formula goes on even if the callback left it alone; ParseTextCellFormulas relies on
    // this to get its cells.
    if (!parsed && !changed) continue;
    // A formula printed from its model already, whose model and properties the change leaves.
    if (!parsed && !calc.formula_pr().has_character_data() &&
        formula_model::FormulaModelEquals(&model, &calc.formula_model()) &&
        properties.ref().value() == calc.formula_pr().ref().value()) {
      continue;
    }
    // Starting from a copy carries over the fields that are not replaced here, the formula's
    // result among them.
    model::CTFormulaCalcData next = calc.Copy();
    *next.mutable_formula_model() = std::move(model);
    // After a mere parse the properties stay, and the file's text with them. After a change that
    // text no longer fits the model, so it is cleared.
    if (changed) {
      properties.clear_character_data();
      *next.mutable_formula_pr() = std::move(properties);
    }
    found(NewFormula{row, col, formula, std::move(next)}, changed);
  }
}

// Writes the new formulas into their cells. The stores are written only when a cell changes, since
// the first write copies what a saved copy of the workbook shares.
void WriteFormulas(Worksheet& worksheet, std::vector<NewFormula>& written) {
  if (written.empty()) return;
  ValueStore& stores = worksheet.mutable_value_store();
  for (NewFormula& cell : written) {
    // The writing goes from the inside out: the calculation data must be stored first to give the
    // id that the record holds, and the record next to give the id that the cell holds.
    cell.record.mutable_formula_calc_data_id()->set_value(
        stores.formula_calc_datas.Set(std::move(cell.calc)));
    // The walk listed only cells whose data it had read, so the pointer is not null here. Copying
    // the data keeps all of the cell but its value id.
    CellData next = *worksheet.GetCellDataPtrOrNull(cell.row, cell.col);
    next.value_id = stores.formulas.Set(std::move(cell.record));
    worksheet.SetCellData(cell.row, cell.col, next);
  }
}

}  // namespace

// The callback captures the change, the sheet id and the counts by value, so it does not refer to
// the worksheet later. The counts are those at the time of this call.
CellFormulaRewrite CellFormulaAfterDimensionChange(const Worksheet& worksheet,
                                                   const RuleDimensionChange& change) {
  const bool rows = change.dimension == DimensionKind::kRows;
  const model::STDimensionType type =
      rows ? model::STDimensionType_row : model::STDimensionType_col;
  // The first line that the change moves.
  const int64_t first_moved = change.insert ? change.index : change.index + change.count;
  const bool own = worksheet.id() == change.changed;
  const int64_t row_count = worksheet.row_count();
  const int64_t last_col = worksheet.col_count() - 1;
  return [=, sheet_id = worksheet.id()](const Location& at, model::CTFormulaModel& model,
                                        model::CTCellFormula& properties) {
    bool rewritten = false;
    // The test comes first so that `rewritten` is set, and the model edited, only when the change
    // touches something the formula reads.
    if (change.insert ? ShouldUpdateFormulaModelByInsertDimension(
                            sheet_id, at.row, at.col, change.changed, change.index, change.count,
                            change.dimension, model)
                      : ShouldUpdateFormulaModelByDeleteDimension(
                            sheet_id, at.row, at.col, change.changed, change.index, change.count,
                            change.dimension, model)) {
      if (change.insert) {
        UpdatedFormulaModelByInsertDimension(sheet_id, at.row, at.col, change.changed, change.index,
                                             change.count, change.dimension, model);
      } else {
        UpdatedFormulaModelByDeleteDimension(sheet_id, at.row, at.col, change.changed, change.index,
                                             change.count, change.dimension, model);
      }
      rewritten = true;
    }
    // On other sheets no cell moves, so a rewritten reference is the one reason to report. A cell
    // inside the deleted lines also leaves here.
    if (!own || (rows ? at.row : at.col) < first_moved) return rewritten;
    // The cell moves: its relative references are written from elsewhere, and an array's range
    // moves with it.
    bool array = false;
    if (properties.t() == model::STCellFormulaType_array && properties.has_ref()) {
      GridRange range = GetCellGridRange(properties.ref().value(), sheet_id);
      const GridRange before = range;
      if (change.insert) {
        range.Insert(change.index, change.count, type);
      } else {
        range.Delete(change.index, change.count, type);
      }
      // A range that is invalid before or after the change keeps its written ref, as does one that
      // the change leaves equal.
      if (!before.IsInvalid() && !range.IsInvalid() && !(range == before)) {
        properties.mutable_ref()->set_value(
            GridRangeToRelativeRefString(range, row_count, last_col));
        array = true;
      }
    }
    // A moved formula that reads only absolute cells such as $A$1 prints the same text from its
    // new place, so it is not reported.
    return rewritten || array || formula_model::HasRelativeReference(model);
  };
}

// Deleting a sheet moves no cell of the others, so the callback ignores the location and the
// properties. It owns its copies of the id and the order, and may outlive the caller's.
CellFormulaRewrite CellFormulaAfterSheetDeletion(std::string deleted,
                                                 std::vector<std::string> sheet_order) {
  return [deleted = std::move(deleted), order = std::move(sheet_order)](
             const Location&, model::CTFormulaModel& model, model::CTCellFormula&) {
    if (!ShouldUpdateFormulaModelByDeleteSheet(model, deleted)) return false;
    UpdatedFormulaModelByDeleteSheet(deleted, order, model);
    return true;
  };
}

// Either end of a range counts, as a reference may span sheets. Where a formula has no text left
// to clear, the walk finds its model unchanged and skips it even though the answer here is true.
CellFormulaRewrite CellFormulaAfterSheetRename(std::string renamed) {
  return [renamed = std::move(renamed)](const Location&, model::CTFormulaModel& model,
                                        model::CTCellFormula&) {
    return std::any_of(model.formula_part_list().begin(), model.formula_part_list().end(),
                       [&renamed](const model::CTFormulaItem& part) {
                         return part.has_range_info() &&
                                (part.range_info().start_sheet_id().value() == renamed ||
                                 part.range_info().end_sheet_id().value() == renamed);
                       });
  };
}

// The cells are gathered first and written afterwards, because the walk reads through references
// into the very stores that the writing changes.
int64_t RewriteCellFormulas(Worksheet& worksheet, SupportedParseDataSource& source,
                            const CellFormulaRewrite& rewrite) {
  std::vector<NewFormula> written;
  int64_t rewritten = 0;
  ForEachRewrittenFormula(worksheet, source, rewrite, [&](NewFormula cell, bool changed) {
    written.push_back(std::move(cell));
    // Formulas that were only parsed are written too but not counted.
    rewritten += changed ? 1 : 0;
  });
  WriteFormulas(worksheet, written);
  return rewritten;
}

// The callback here changes nothing, so what the walk reports is exactly the formulas whose text
// it could parse.
std::vector<Location> ParseTextCellFormulas(Worksheet& worksheet,
                                            SupportedParseDataSource& source) {
  std::vector<NewFormula> written;
  ForEachRewrittenFormula(
      worksheet, source,
      [](const Location&, model::CTFormulaModel&, model::CTCellFormula&) { return false; },
      [&](NewFormula cell, bool) { written.push_back(std::move(cell)); });
  WriteFormulas(worksheet, written);
  std::vector<Location> parsed;
  parsed.reserve(written.size());
  // WriteFormulas has moved the records and calculation data out of these entries; the row and
  // column are still good to read.
  for (const NewFormula& cell : written) parsed.push_back({cell.row, cell.col});
  return parsed;
}

// Runs the same walk, parsing included, but drops the new records and keeps the places. Cells that
// were only parsed are left out.
std::vector<Location> FindRewrittenCellFormulas(const Worksheet& worksheet,
                                                SupportedParseDataSource& source,
                                                const CellFormulaRewrite& rewrite) {
  std::vector<Location> cells;
  ForEachRewrittenFormula(worksheet, source, rewrite, [&](const NewFormula& cell, bool changed) {
    if (changed) cells.push_back({cell.row, cell.col});
  });
  return cells;
}

}  // namespace brevane::docs::core::sheet::formula
