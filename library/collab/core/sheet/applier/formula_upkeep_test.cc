#include "collab/core/sheet/applier/formula_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/cell_appliers.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using Cell = std::tuple<std::string, int64_t, int64_t>;

constexpr int kRows = 6;
constexpr int kCols = 4;

const ExecuteOptions kChecked{.check_mutations = true};

ErrorRef InsertSheet(Workbook& workbook, const std::string& id, int index) {
  mutation::pb::InsertSheetMutationData data;
  data.mutable_id()->set_value(id);
  data.mutable_index()->set_value(index);
  // The sheet "sheetN" is named "SheetN".
  data.mutable_name()->set_value("S" + id.substr(1));
  data.set_sheet_type(model::STSheetType_grid);
  data.mutable_row_count()->set_value(kRows);
  data.mutable_col_count()->set_value(kCols);
  return ApplyMutation(workbook, InsertSheetMutation(data), kChecked);
}

ErrorRef DeleteSheet(Workbook& workbook, const std::string& id) {
  const std::optional<size_t> index = workbook.sheet_manager().GetIndexBySheetId(id);
  return ApplyMutation(workbook, DeleteSheetMutation(id, index ? static_cast<int32_t>(*index) : 0),
                       kChecked);
}

// What a deletion makes of a model, worked out over lists of sheets: a reference to the deleted
// sheet alone becomes "#REF!", a run of sheets loses it from the end it stood at.
void ExpectedAfterDeletion(model::CTFormulaModel& model, const std::string& deleted,
                           const std::vector<std::string>& order) {
  const auto position = [&order](const std::string& id) {
    return std::find(order.begin(), order.end(), id) - order.begin();
  };
  for (model::CTFormulaItem& part : *model.mutable_formula_part_list()) {
    if (!part.has_range_info() || part.range_info().is_invalid_cell_range_reference().value()) {
      continue;
    }
    model::CTFormulaRangeInfo& range = *part.mutable_range_info();
    const std::string first = range.start_sheet_id().value();
    const std::string last = range.end_sheet_id().value();
    if (first.empty() || last.empty() || (first != deleted && last != deleted)) continue;
    std::vector<std::string> run;
    if (first != last) {
      const ptrdiff_t from = position(first);
      const ptrdiff_t to = position(last);
      const ptrdiff_t step = from < to ? 1 : -1;
      for (ptrdiff_t at = from;; at += step) {
        if (order[at] != deleted) run.push_back(order[at]);
        if (at == to) break;
      }
    }
    range.mutable_start_sheet_id()->set_value(run.empty() ? "#REF!" : run.front());
    range.mutable_end_sheet_id()->set_value(run.empty() ? "#REF!" : run.back());
  }
}

ErrorRef MoveSheet(Workbook& workbook, int from, int to) {
  mutation::pb::MoveSheetMutationData data;
  data.mutable_src_index()->set_value(from);
  data.mutable_des_index()->set_value(to);
  return ApplyMutation(workbook, MoveSheetMutation(data), kChecked);
}

// One cell of `sheet_id` set to the formula model, to a number (null model), or cleared.
enum class Edit { kFormula, kNumber, kClear };

SetRangeMutation EditOf(const std::string& sheet_id, int row, int col, Edit edit,
                        const model::CTFormulaModel* model = nullptr) {
  mutation::pb::SetRangeMutationData data;
  ToGridRangeData(GridRange(sheet_id, {row, col}, {row, col}), data.mutable_grid_range_data());
  auto* entry = data.add_cell_delta_at_positions();
  entry->set_row_index(row);
  entry->set_col_index(col);
  CellDelta& delta = *entry->mutable_cell_delta();
  ValueDelta& values = *data.mutable_value_delta();
  switch (edit) {
    case Edit::kFormula:
      delta.set_type(model::STCellType_formula);
      delta.mutable_value_id()->set_value(0);
      values.add_formulas()->mutable_formula_calc_data_id()->set_value(0);
      *values.add_formula_calc_datas()->mutable_formula_model() = *model;
      break;
    case Edit::kNumber:
      delta.set_type(model::STCellType_number);
      delta.mutable_value_id()->set_value(7);
      break;
    case Edit::kClear:
      delta.set_value_id_i(true);
      break;
  }
  return SetRangeMutation(data);
}

ErrorRef SetCell(Workbook& workbook, const std::string& sheet_id, int row, int col, Edit edit,
                 const model::CTFormulaModel* model = nullptr) {
  return ApplyMutation(workbook, EditOf(sheet_id, row, col, edit, model), kChecked);
}

// Which formula cells read each cell, from every formula's references.
std::map<Cell, std::set<Cell>> BruteForce(const Workbook& workbook,
                                          const std::map<Cell, model::CTFormulaModel>& formulas) {
  std::map<Cell, std::set<Cell>> readers;
  const SheetManager& sheets = workbook.sheet_manager();
  for (const auto& [cell, model] : formulas) {
    const auto& [sheet, row, col] = cell;
    for (const model::CTFormulaRangeInfo* part : formula_model::GetAllRangeInfoPtr(model)) {
      const std::string& first = part->start_sheet_id().value();
      const std::string& last = part->end_sheet_id().value();
      if (first == "#REF!" || part->is_invalid_cell_range_reference().value()) continue;
      std::vector<std::string> read;
      if (first.empty() && last.empty()) {
        read = {sheet};
      } else if (formula_model::IsThreeDimensionReference(first, last)) {
        read = sheets.GetSheetIdsAmongTwoSheets(first, last);
      } else {
        read = {first.empty() ? last : first};
      }
      Rect rect = ConvertToRect(*part, row, col);
      for (const std::string& target : read) {
        const std::shared_ptr<Sheet> on = sheets.GetSheetById(target);
        if (on == nullptr) continue;
        const int64_t rows = on->row_count();
        const int64_t cols = on->col_count();
        if (part->is_col().value()) rect.start.row = 0, rect.end.row = rows - 1;
        if (part->is_row().value()) rect.start.col = 0, rect.end.col = cols - 1;
        for (int64_t r = std::max<int64_t>(rect.start.row, 0);
             r <= std::min<int64_t>(rect.end.row, rows - 1); ++r) {
          for (int64_t c = std::max<int64_t>(rect.start.col, 0);
               c <= std::min<int64_t>(rect.end.col, cols - 1); ++c) {
            readers[{target, r, c}].insert(cell);
          }
        }
      }
    }
  }
  return readers;
}

// The managers' answer for one cell: the sheet's own graph and the cross-sheet one.
std::set<Cell> Readers(FormulaSupport& support, const Cell& cell) {
  const auto& [sheet, row, col] = cell;
  const GridRange range(sheet, {row, col}, {row, col});
  std::set<Cell> found;
  auto collect = [&found](GridRange& cells, const formula::SegmentNodePtr&,
                          const model::CTFormulaRangeInfo*) {
    for (int64_t r = cells.rect.start.row; r <= cells.rect.end.row; ++r) {
      for (int64_t c = cells.rect.start.col; c <= cells.rect.end.col; ++c) {
        found.emplace(cells.sheet_id, r, c);
      }
    }
  };
  if (WorksheetFormulaManagers* managers = support.ForSheet(sheet)) {
    managers->cell.graph().GetRefRangeByDepRange(range, collect);
  }
  support.three_dimension().graph().GetRefRangeByDepRange(range, collect);
  return found;
}

// Sheets "Sheet1" to "Sheet3", ids "sheet1" to "sheet3"; answers the ids.
std::vector<std::string> InsertThreeSheets(Workbook& workbook) {
  const std::vector<std::string> ids = {"sheet1", "sheet2", "sheet3"};
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_FALSE(InsertSheet(workbook, ids[i], i));
  return ids;
}

// The support's record of which worksheets hold trees for each sheet, against the graphs' own
// trees: a cell edit runs the sheet step only on the worksheets it names.
void ExpectTreeHoldersOfTheGraphs(const FormulaSupport& support,
                                  const std::vector<std::string>& ids, const std::string& where) {
  std::map<std::string, std::map<std::string, int32_t>> expected;
  for (const auto& [holder, managers] : support.sheets()) {
    for (const formula::GraphStore* graph : std::array<const formula::GraphStore*, 4>{
             &managers->cell.graph(), &managers->data_validation.graph(),
             &managers->dynamic.graph(), &managers->full_table.graph()}) {
      for (const std::string& sheet : graph->GetSheetIds()) ++expected[sheet][holder];
    }
  }
  std::set<std::string> sheets(ids.begin(), ids.end());
  for (const auto& [sheet, holders] : expected) sheets.insert(sheet);
  for (const std::string& sheet : sheets) {
    const SheetTreeHolders::Holders& held = support.tree_holders().Of(sheet);
    const std::map<std::string, int32_t> recorded(held.begin(), held.end());
    EXPECT_EQ(recorded, expected[sheet]) << where << " holders of " << sheet;
  }
}

// The managers' readers of every cell of the sheets `ids` against the brute force over `formulas`.
void ExpectReadersOfEveryCell(Workbook& workbook,
                              const std::map<Cell, model::CTFormulaModel>& formulas,
                              const std::vector<std::string>& ids, const std::string& where) {
  if (const auto* kept = static_cast<const FormulaSupport*>(workbook.formula_support())) {
    ExpectTreeHoldersOfTheGraphs(*kept, ids, where);
  }
  ErrorOr<FormulaSupport*> support = GetFullFormulaSupport(workbook);
  ASSERT_TRUE(support.ok());
  ExpectTreeHoldersOfTheGraphs(**support, ids, where);
  const std::map<Cell, std::set<Cell>> expected = BruteForce(workbook, formulas);
  for (const std::string& id : ids) {
    const std::shared_ptr<Sheet> on = workbook.sheet_manager().GetSheetById(id);
    for (int r = 0; r < on->row_count(); ++r) {
      for (int c = 0; c < on->col_count(); ++c) {
        const Cell cell{id, r, c};
        const auto it = expected.find(cell);
        EXPECT_EQ(Readers(**support, cell), it == expected.end() ? std::set<Cell>() : it->second)
            << where << " cell " << id << " " << r << "," << c;
      }
    }
  }
}

// Formulas of one or more cells, of one sheet, of others and of runs of sheets.
const char* const kTexts[] = {
    "=A1",
    "=B2+C3",
    "=$A$1*2",
    "=SUM(A1:B3)",
    "=Sheet2!C3",
    "=Sheet3!A1:B2+A2",
    "=SUM(Sheet1:Sheet3!B2)",
    "=Sheet2:Sheet3!$D$6",
    "=C:C",
    "=2:2",
    "=A1+Sheet1!D4",
    "=SUM(Sheet3:Sheet1!A1:A6)",
    "=\"text\"&1",
};

// Random formula edits and sheet insertions, moves and deletions, with now and then a rollback that
// drops the derived graphs: the graphs must always name exactly the formula cells that read each
// cell, and every cell holds the formula that a rewrite over plain lists of sheets expects.
TEST(FormulaUpkeep, ReadersOfEveryCellMatchTheFormulas) {
  for (int round = 0; round < 20; ++round) {
    std::mt19937 random(round);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Workbook workbook;
    std::vector<std::string> ids = InsertThreeSheets(workbook);
    std::map<Cell, model::CTFormulaModel> formulas;
    int next_id = 0;
    for (int step = 0; step < 120; ++step) {
      const int what = pick(0, 20);
      if (what == 0 && ids.size() < 6) {
        // Ids have six characters.
        const std::string id = std::string("sheet") + "456789abcdefghijklmnopqrstuvwxyz"[next_id++];
        const int at = pick(0, ids.size());
        const ErrorRef inserted = InsertSheet(workbook, id, at);
        ASSERT_FALSE(inserted) << inserted->ToString();
        ids.push_back(id);
      } else if (what == 20 && ids.size() > 2) {
        const std::string gone = ids[pick(0, ids.size() - 1)];
        const std::vector<std::string> order = workbook.sheet_manager().sheet_ids();
        ASSERT_FALSE(DeleteSheet(workbook, gone)) << gone;
        std::erase(ids, gone);
        for (auto it = formulas.begin(); it != formulas.end();) {
          if (std::get<0>(it->first) == gone) {
            it = formulas.erase(it);
          } else {
            ExpectedAfterDeletion(it->second, gone, order);
            ++it;
          }
        }
      } else if (what == 1) {
        ASSERT_FALSE(MoveSheet(workbook, pick(0, ids.size() - 1), pick(0, ids.size() - 1)));
      } else if (what == 2) {
        // As the executor restores a workbook after a failed command.
        const Workbook saved(workbook);
        workbook = saved;
        ASSERT_EQ(workbook.formula_support(), nullptr);
      } else {
        const std::string sheet = ids[pick(0, ids.size() - 1)];
        const int row = pick(0, kRows - 1);
        const int col = pick(0, kCols - 1);
        const Edit edit = what < 15 ? Edit::kFormula : what < 18 ? Edit::kNumber : Edit::kClear;
        if (edit == Edit::kFormula) {
          auto parse = workbook.defined_name_parse_data_source();
          formula::ParseDataSourceOf source(parse);
          const char* text = kTexts[pick(0, std::size(kTexts) - 1)];
          const model::CTFormulaModel model = formula_model::String2FormulaModel(
              text, row, col, sheet, &source, formula::ParseType::kCell);
          ASSERT_FALSE(SetCell(workbook, sheet, row, col, edit, &model));
          formulas[{sheet, row, col}] = model;
        } else {
          ASSERT_FALSE(SetCell(workbook, sheet, row, col, edit));
          formulas.erase({sheet, row, col});
        }
      }
      if (step % 10 != 9) continue;
      for (const auto& [cell, model] : formulas) {
        const auto& [sheet, row, col] = cell;
        const std::shared_ptr<Worksheet> worksheet =
            workbook.sheet_manager().GetWorksheetById(sheet);
        ASSERT_NE(worksheet, nullptr);
        const model::CTFormulaModel* stored = GetFormulaModel(*worksheet, row, col);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(formula_model::SerializeFormulaModel(stored),
                  formula_model::SerializeFormulaModel(&model))
            << "round " << round << " step " << step << " cell " << sheet << " " << row << ","
            << col;
      }
      ExpectReadersOfEveryCell(workbook, formulas, ids,
                               "round " + std::to_string(round) + " step " + std::to_string(step));
    }
  }
}

// Each formula cell of the workbook with its model.
std::map<Cell, model::CTFormulaModel> StoredFormulas(const Workbook& workbook) {
  std::map<Cell, model::CTFormulaModel> formulas;
  const SheetManager& sheets = workbook.sheet_manager();
  for (const std::string& id : sheets.sheet_ids()) {
    const std::shared_ptr<Worksheet> sheet = sheets.GetWorksheetById(id);
    for (const Location& at : sheet->StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}})) {
      const model::CTFormulaModel* model = GetFormulaModel(*sheet, at.row, at.col);
      if (model != nullptr) formulas[{id, at.row, at.col}] = *model;
    }
  }
  return formulas;
}

// A set range whose write moves its calculation data into the store, as a model file's rebuild
// lets it, leaves the graphs of the formulas the cells hold, the upkeep reading the models where
// they went; the moved ones are left empty in the mutation.
TEST(FormulaUpkeep, AWriteThatMovesItsCalculationDataKeepsTheGraphsOfItsFormulas) {
  Workbook workbook;
  const std::vector<std::string> ids = InsertThreeSheets(workbook);
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  auto values = std::make_unique<ValueDelta>();
  std::map<Cell, model::CTFormulaModel> formulas;
  // Of one sheet and of others, the runs of sheets aside, which the workbook step takes.
  const char* const texts[] = {"=A1",        "=B2+C3",           "=$A$1*2", "=SUM(A1:B3)",
                               "=Sheet2!C3", "=Sheet3!A1:B2+A2", "=C:C",    "=2:2"};
  for (int n = 0; n < 2 * static_cast<int>(std::size(texts)); ++n) {
    const int row = n / kCols;
    const int col = n % kCols;
    const char* text = texts[n % std::size(texts)];
    model::CTFormulaCalcData& data = *values->add_formula_calc_datas();
    *data.mutable_formula_model() = formula_model::String2FormulaModel(
        text, row, col, "sheet1", &source, formula::ParseType::kCell);
    data.mutable_formula_pr()->mutable_character_data()->set_value(text + 1);
    formulas[{"sheet1", row, col}] = data.formula_model();
    values->add_formulas()->mutable_formula_calc_data_id()->set_value(n);
    mutation::pb::CellDeltaAtPosition& at = *positions->Add();
    at.set_row_index(row);
    at.set_col_index(col);
    at.mutable_cell_delta()->set_type(model::STCellType_formula);
    at.mutable_cell_delta()->mutable_value_id()->set_value(n);
  }
  // Each calculation data names the first of an equal model, as a batch read off its bytes does.
  std::vector<int32_t> sources;
  int shared = 0;
  for (int n = 0; n < values->formula_calc_datas_size(); ++n) {
    const std::string model =
        formula_model::SerializeFormulaModel(&values->formula_calc_datas(n).formula_model());
    int32_t source = 0;
    while (formula_model::SerializeFormulaModel(
               &values->formula_calc_datas(source).formula_model()) != model) {
      ++source;
    }
    sources.push_back(source);
    shared += source != n;
  }
  ASSERT_GT(shared, 0);
  SetRangeMutation change(GridRange("sheet1", {0, 0}, {kRows - 1, kCols - 1}), std::move(positions),
                          std::make_unique<XfDelta>(), std::move(values));
  CellDeltaIdMapper mapper;
  mapper.MoveCalcDatasFrom(change.mutable_value_delta(), &sources);
  // The sheet steps, in the order of the workbook's sheets, as the edited one comes first.
  for (const std::string& id : ids) {
    Sheet& sheet = *workbook.mutable_sheet_manager().GetSheetById(id);
    ASSERT_FALSE(WriteSetRangeWith(workbook, sheet, change, mapper));
  }
  EXPECT_FALSE(change.value_delta().formula_calc_datas(0).has_formula_model());
  EXPECT_EQ(StoredFormulas(workbook).size(), formulas.size());
  ExpectReadersOfEveryCell(workbook, formulas, ids, "moved");
}

// Random formula edits and row, column and sheet insertions, deletions and moves, with now and
// then a rollback: the graphs must always name exactly the formula cells that read each cell, and
// the formula cells must stand where the changes moved them. Whole lines, references over runs of
// sheets and references that a deletion broke are among them.
TEST(FormulaUpkeep, ReadersFollowRowsColumnsAndSheets) {
  for (int round = 0; round < 20; ++round) {
    std::mt19937 random(100 + round);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Workbook workbook;
    std::vector<std::string> ids = InsertThreeSheets(workbook);
    // The formula cells as the changes move them.
    std::set<Cell> cells;
    int next_id = 0;
    for (int step = 0; step < 150; ++step) {
      const int what = pick(0, 24);
      const std::string sheet = ids[pick(0, ids.size() - 1)];
      const std::shared_ptr<Worksheet> worksheet = workbook.sheet_manager().GetWorksheetById(sheet);
      const bool rows = pick(0, 1) == 0;
      const int count = rows ? worksheet->row_count() : worksheet->col_count();
      const model::STDimensionType type =
          rows ? model::STDimensionType_row : model::STDimensionType_col;
      // Moves the cells of `sheet` at or after `from` by `by` lines, dropping those in `dropped`.
      const auto shift = [&](int from, int by, int dropped_end) {
        std::set<Cell> moved;
        for (const auto& [on, row, col] : cells) {
          int64_t line = rows ? row : col;
          if (on == sheet && line >= from && line < dropped_end) continue;
          if (on == sheet && line >= from) line += by;
          moved.emplace(on, rows ? line : row, rows ? col : line);
        }
        cells = std::move(moved);
      };
      if (what == 0 && ids.size() < 5) {
        const std::string id = std::string("sheet") + "456789abcdefghijklmnopqrstuvwxyz"[next_id++];
        ASSERT_FALSE(InsertSheet(workbook, id, pick(0, ids.size())));
        ids.push_back(id);
      } else if (what == 1 && ids.size() > 3 && sheet > "sheet3") {
        // The texts name the first three sheets: the deletion of one is the other test's.
        ASSERT_FALSE(DeleteSheet(workbook, sheet));
        std::erase(ids, sheet);
        std::erase_if(cells, [&sheet](const Cell& cell) { return std::get<0>(cell) == sheet; });
      } else if (what == 2) {
        ASSERT_FALSE(MoveSheet(workbook, pick(0, ids.size() - 1), pick(0, ids.size() - 1)));
      } else if (what == 3) {
        const Workbook saved(workbook);
        workbook = saved;
      } else if (what <= 5 && count < 10) {
        const int at = pick(0, count);
        const int lines = pick(1, 2);
        const ErrorRef error =
            ApplyMutation(workbook, InsertDimensionMutation(at, lines, sheet, type), kChecked);
        ASSERT_FALSE(error) << error->ToString();
        shift(at, lines, at);
      } else if (what <= 7 && count > 3) {
        const int at = pick(0, count - 2);
        const int lines = pick(1, std::min(2, count - 1 - at));
        const ErrorRef error =
            ApplyMutation(workbook, DeleteDimensionMutation(at, lines, sheet, type), kChecked);
        ASSERT_FALSE(error) << error->ToString();
        shift(at, -lines, at + lines);
      } else if (what >= 8) {
        const int row = pick(0, worksheet->row_count() - 1);
        const int col = pick(0, worksheet->col_count() - 1);
        const char* text = kTexts[pick(0, std::size(kTexts) - 1)];
        if (what <= 19) {
          ASSERT_FALSE(SetFormulaCell(workbook, sheet, row, col, text));
          cells.emplace(sheet, row, col);
        } else {
          ASSERT_FALSE(
              SetCell(workbook, sheet, row, col, what <= 22 ? Edit::kNumber : Edit::kClear));
          cells.erase({sheet, row, col});
        }
      }
      if (step % 10 != 9) continue;
      const std::map<Cell, model::CTFormulaModel> formulas = StoredFormulas(workbook);
      std::set<Cell> found;
      for (const auto& [cell, model] : formulas) found.insert(cell);
      ASSERT_EQ(found, cells) << "round " << round << " step " << step;
      ExpectReadersOfEveryCell(workbook, formulas, ids,
                               "round " + std::to_string(round) + " step " + std::to_string(step));
    }
  }
}

// Every formula that the cells of the workbook hold, with its model as a parse of its text at its
// cell gives it where an import left the text alone.
std::map<Cell, model::CTFormulaModel> ParsedStoredFormulas(const Workbook& workbook) {
  std::map<Cell, model::CTFormulaModel> formulas;
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t index = 0; index < sheets.size(); ++index) {
    const std::shared_ptr<Worksheet> worksheet = sheets.GetWorksheetByIndex(index);
    for (int row = 0; row < worksheet->row_count(); ++row) {
      for (int col = 0; col < worksheet->col_count(); ++col) {
        const model::CTFormulaModel* model = GetFormulaModel(*worksheet, row, col);
        if (model == nullptr) continue;
        formulas[{worksheet->id(), row, col}] =
            formula_model::IsTextFormulaModel(*model)
                ? ParseCellFormula(workbook, model->formula_part_list(0).part_str().value(), row,
                                   col, worksheet->id())
                : *model;
      }
    }
  }
  return formulas;
}

// Formulas kept as the text an import gives them, then random edits, rows, columns and sheets
// inserted, deleted and moved, and rollbacks: once asked for whole, the graphs must name exactly
// the formula cells that read each cell, as the formulas' references say.
TEST(FormulaUpkeep, ReadersOfImportedFormulasMatchTheirReferences) {
  const char* const kTexts[] = {
      "=A1",
      "=b2+C3",
      "=$A$1*2",
      "=SUM(A1:B3)",
      "=Sheet2!C3",
      "=sheet3!a1:b2+A2",
      "=SUM(Sheet1:Sheet3!B2)",
      "=sheet2:SHEET3!$D$6",
      "=C:C",
      "=2:2",
      "=A1+Sheet1!D4",
      "=\"text\"&1",
      "=Nowhere!A1",
      "=1+2",
  };
  for (int round = 0; round < 20; ++round) {
    std::mt19937 random(1000 + round);
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Workbook workbook;
    std::vector<std::string> ids = {"sheet1", "sheet2", "sheet3"};
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_FALSE(InsertSheet(workbook, ids[i], i));
    // The formulas an import brings, before anything asks for the graphs.
    for (int cell = 0; cell < 30; ++cell) {
      const int row = pick(0, kRows - 1);
      const int col = pick(0, kCols - 1);
      const std::string where = ids[pick(0, 2)];
      const char* text = kTexts[pick(0, std::size(kTexts) - 1)];
      ASSERT_FALSE(SetImportedFormulaCell(workbook, where, row, col, text));
    }
    int next_id = 0;
    for (int step = 0; step < 60; ++step) {
      const int what = pick(0, 24);
      const std::string sheet = ids[pick(0, ids.size() - 1)];
      ErrorRef error;
      if (what == 0 && ids.size() < 5) {
        const std::string id = std::string("sheet") + "456789abcdefghijklmnopqrstuvwxyz"[next_id++];
        error = InsertSheet(workbook, id, pick(0, ids.size()));
        ids.push_back(id);
      } else if (what == 1 && ids.size() > 2) {
        error = DeleteSheet(workbook, sheet);
        std::erase(ids, sheet);
      } else if (what == 2) {
        error = MoveSheet(workbook, pick(0, ids.size() - 1), pick(0, ids.size() - 1));
      } else if (what == 3) {
        const Workbook saved(workbook);
        workbook = saved;
      } else if (what <= 7) {
        const std::shared_ptr<Worksheet> worksheet =
            workbook.sheet_manager().GetWorksheetById(sheet);
        const bool rows = pick(0, 1) == 0;
        const int count = rows ? worksheet->row_count() : worksheet->col_count();
        const model::STDimensionType type =
            rows ? model::STDimensionType_row : model::STDimensionType_col;
        if (what <= 5 && count < 10) {
          error = ApplyMutation(
              workbook, InsertDimensionMutation(pick(0, count), pick(1, 2), sheet, type), kChecked);
        } else if (count > 3) {
          error = ApplyMutation(
              workbook, DeleteDimensionMutation(pick(0, count - 2), 1, sheet, type), kChecked);
        }
      } else {
        const std::shared_ptr<Sheet> on = workbook.sheet_manager().GetSheetById(sheet);
        const int row = pick(0, on->row_count() - 1);
        const int col = pick(0, on->col_count() - 1);
        const char* text = kTexts[pick(0, std::size(kTexts) - 1)];
        if (what < 18) {
          error = SetFormulaCell(workbook, sheet, row, col, text);
        } else {
          error = SetCell(workbook, sheet, row, col, what < 24 ? Edit::kNumber : Edit::kClear);
        }
      }
      ASSERT_FALSE(error) << error->ToString();
      if (step % 5 != 4) continue;
      ExpectReadersOfEveryCell(workbook, ParsedStoredFormulas(workbook), ids,
                               "round " + std::to_string(round) + " step " + std::to_string(step));
    }
  }
}

// The tests that decide which managers hear of an edit.
TEST(FormulaUpkeep, DecidesWhichManagersHearOfAnEdit) {
  Workbook workbook;
  for (const char* id : {"sheet1", "sheet2", "sheet3"}) {
    ASSERT_FALSE(InsertSheet(workbook, id, workbook.sheet_manager().size()));
  }
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  auto model_of = [&](const std::string& text) {
    return formula_model::String2FormulaModel(text, 0, 0, "sheet1", &source,
                                              formula::ParseType::kCell);
  };
  ErrorOr<FormulaSupport*> built = GetFormulaSupport(workbook);
  ASSERT_TRUE(built.ok());
  FormulaSupport& support = **built;
  WorksheetFormulaManagers& second = *support.ForSheet("sheet2");

  ValueDelta values;
  values.add_formulas()->mutable_formula_calc_data_id()->set_value(0);
  *values.add_formula_calc_datas()->mutable_formula_model() = model_of("=SUM(Sheet1:Sheet3!A1)");
  CellDelta formula;
  formula.set_type(model::STCellType_formula);
  const GridRange a1("sheet1", {0, 0}, {0, 0});
  // A reference over a run of sheets belongs to the cross-sheet manager alone.
  EXPECT_FALSE(ShouldApplyInFormulaSupported("sheet1", formula, values, second, a1));
  EXPECT_TRUE(ShouldApplyInThreeDimensionSupported("sheet1", formula, values, support, a1));

  // A style alone concerns no formula manager; a result without calculation data neither.
  CellDelta style;
  style.mutable_xf_id()->set_value(1);
  EXPECT_FALSE(ShouldApplyInFormulaSupported("sheet1", style, values, second, a1));
  EXPECT_FALSE(ShouldApplyInThreeDimensionSupported("sheet1", style, values, support, a1));
  ValueDelta result_only;
  result_only.add_formulas();
  EXPECT_FALSE(ShouldApplyInFormulaSupported("sheet1", formula, result_only, second, a1));
  EXPECT_FALSE(ShouldApplyInThreeDimensionSupported("sheet1", formula, result_only, support, a1));

  // A formula on s1 that reads s2 goes to s2's manager; once it reads only s1, s2 drops it.
  *values.mutable_formula_calc_datas(0)->mutable_formula_model() = model_of("=Sheet2!B1");
  EXPECT_TRUE(ShouldApplyInFormulaSupported("sheet1", formula, values, second, a1));
  ASSERT_FALSE(SetCell(workbook, "sheet1", 0, 0, Edit::kFormula,
                       &values.formula_calc_datas(0).formula_model()));
  const model::CTFormulaModel own = model_of("=B1");
  EXPECT_TRUE(IsRemoveReferRelation(second, a1, own));
  EXPECT_FALSE(IsRemoveReferRelation(second, a1, values.formula_calc_datas(0).formula_model()));
  ASSERT_FALSE(SetCell(workbook, "sheet1", 0, 0, Edit::kFormula, &own));
  EXPECT_FALSE(IsAffectSheet(a1, second.cell));
  EXPECT_TRUE(IsAffectSheet(a1, support.ForSheet("sheet1")->cell));

  // An addition of a dynamic dependency concerns the sheet its range lies on.
  mutation::pb::DynamicDependency added;
  added.set_is_set(true);
  ToGridRangeData(GridRange("sheet2", {0, 0}, {1, 1}), added.mutable_range());
  EXPECT_TRUE(ShouldApplyInDynamicSupported(a1, added, second));
  added.clear_range();
  EXPECT_FALSE(ShouldApplyInDynamicSupported(a1, added, second));
  EXPECT_TRUE(ShouldApplyInDynamicSupported(GridRange("sheet2", {0, 0}, {0, 0}), added, second));
}

// A cell edit without a formula runs the sheet step on its own sheet and on the worksheets whose
// managers hold its cells or the formulas that read them; one that brings a formula, or that meets
// a workbook without support, runs it on every worksheet.
TEST(FormulaUpkeep, RunsTheSheetStepWhereAnEditCanChangeSomething) {
  Workbook workbook;
  std::vector<std::string> ids = InsertThreeSheets(workbook);
  ASSERT_FALSE(InsertSheet(workbook, "sheet4", 3));
  // As the executor restores a workbook after a failed command: no support until it is built.
  const Workbook saved(workbook);
  workbook = saved;
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet3", 0, 0, Edit::kNumber)), std::nullopt);
  ASSERT_TRUE(GetFormulaSupport(workbook).ok());
  using Ids = std::vector<std::string>;
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet3", 0, 0, Edit::kNumber)), Ids{"sheet3"});

  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  const model::CTFormulaModel reads_third = formula_model::String2FormulaModel(
      "=Sheet3!A1+A2", 1, 1, "sheet4", &source, formula::ParseType::kCell);
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet4", 1, 1, Edit::kFormula, &reads_third)),
            std::nullopt);
  ASSERT_FALSE(SetCell(workbook, "sheet4", 1, 1, Edit::kFormula, &reads_third));
  // In workbook order, whatever the order of the record.
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet3", 0, 0, Edit::kClear)),
            (Ids{"sheet3", "sheet4"}));
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet4", 0, 0, Edit::kNumber)),
            (Ids{"sheet3", "sheet4"}));
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet1", 0, 0, Edit::kNumber)), Ids{"sheet1"});

  // The formula gone, the fourth keeps its empty trees of the third, as its managers answer.
  ASSERT_FALSE(SetCell(workbook, "sheet4", 1, 1, Edit::kClear));
  EXPECT_EQ(SetRangeStepSheets(workbook, EditOf("sheet3", 0, 0, Edit::kNumber)),
            (Ids{"sheet3", "sheet4"}));
  ExpectTreeHoldersOfTheGraphs(*static_cast<const FormulaSupport*>(workbook.formula_support()), ids,
                               "after the clear");
}

// A pivot table reads the range its cache's source names and its own corner; a rebuilt support
// finds the same from the stored tables.
TEST(FormulaUpkeep, PivotTablesReadTheirSourceRanges) {
  Workbook workbook;
  ASSERT_FALSE(InsertSheet(workbook, "sheet1", 0));
  workbook.mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "source", GridRange("sheet1", {0, 0}, {5, 1}), model::STWorkbookRangeType_pivot));
  auto definition = std::make_shared<model::CTPivotCacheDefinition>();
  definition->mutable_cache_source()
      ->mutable_worksheet_source()
      ->mutable_workbook_range_id()
      ->set_value("source");
  workbook.mutable_pivot_table_manager().AddCache({"c1", definition});
  const PivotTable table("p1", "c1", GridRange("sheet1", {0, 3}, {4, 4}), nullptr);
  workbook.mutable_pivot_table_manager().AddTable(table);

  for (int pass = 0; pass < 2; ++pass) {
    ErrorOr<FormulaSupport*> support = GetFormulaSupport(workbook);
    ASSERT_TRUE(support.ok());
    PivotTableFormulaModelManager& pivots = (*support)->pivot_table();
    if (pass == 0) RecordPivotTableSources(workbook, pivots, table);
    std::vector<formula::SegmentNodePtr> read;
    pivots.graph().GetAllNodesBySheetIdAndDegreeType("sheet1", formula::DegreeType::kOutDegree,
                                                     read);
    EXPECT_EQ(read.size(), 2u) << pass;
    pivots.Remove("p1", "sheet1");
    read.clear();
    pivots.graph().GetAllNodesBySheetIdAndDegreeType("sheet1", formula::DegreeType::kOutDegree,
                                                     read);
    EXPECT_TRUE(read.empty());
    // Built again from the stored tables.
    workbook.set_formula_support(nullptr);
  }
}

// What a deletion refuses, and what of the other stores goes with the sheet.
TEST(FormulaUpkeep, DeletingASheetTakesWhatBelongsToIt) {
  Workbook workbook;
  for (const char* id : {"sheet1", "sheet2", "sheet3"}) {
    ASSERT_FALSE(InsertSheet(workbook, id, workbook.sheet_manager().size()));
  }
  const struct {
    const char* id;
    int index;
    const char* outcome;
  } refused[] = {
      {"sheet9", 0, "[12003]"},
      {"sheet2", 0, "[12005]invalid sheet position."},
      {"sheet2", 7, "[12005]invalid sheet position."},
  };
  for (const auto& c : refused) {
    const ErrorRef error = ApplyMutation(workbook, DeleteSheetMutation(c.id, c.index), kChecked);
    ASSERT_TRUE(error) << c.id;
    EXPECT_EQ(error->ToString().substr(0, std::string(c.outcome).size()), c.outcome);
  }

  WorkbookRangeManager& ranges = workbook.mutable_workbook_range_manager();
  for (const auto& [id, sheet] : {std::pair{"on2", "sheet2"},
                                  {"on1", "sheet1"},
                                  {"src2", "sheet2"},
                                  {"src1", "sheet1"},
                                  {"chart2", "sheet2"}}) {
    ranges.Set(std::make_shared<WorkbookRange>(id, GridRange(sheet, {0, 0}, {3, 1}),
                                               model::STWorkbookRangeType_pivot));
  }
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  const auto cache_over = [](const char* range) {
    auto definition = std::make_shared<model::CTPivotCacheDefinition>();
    definition->mutable_cache_source()
        ->mutable_worksheet_source()
        ->mutable_workbook_range_id()
        ->set_value(range);
    return definition;
  };
  // c1 is read by tables of both sheets; c2 by a table of sheet2 alone; c3, on sheet3, reads
  // sheet2.
  pivots.AddCache({"c1", cache_over("src1")});
  pivots.AddCache({"c2", cache_over("src1")});
  pivots.AddCache({"c3", cache_over("src2")});
  pivots.AddTable(PivotTable("p1", "c1", GridRange("sheet2", {0, 3}, {4, 4}), nullptr));
  pivots.AddTable(PivotTable("p2", "c1", GridRange("sheet1", {0, 3}, {4, 4}), nullptr));
  pivots.AddTable(PivotTable("p3", "c2", GridRange("sheet2", {9, 3}, {12, 4}), nullptr));
  pivots.AddTable(PivotTable("p4", "c3", GridRange("sheet3", {0, 3}, {4, 4}), nullptr));

  CommentManager& comments = workbook.mutable_comment_manager();
  comments.AddCommentGroup("global", CommentGroup{});
  comments.AddCommentGroup("anchored", CommentGroup{.sheet_id = "sheet2", .row_index = 1});
  comments.AddCommentGroup("kept", CommentGroup{.sheet_id = "sheet1", .row_index = 1});

  const auto styled = [](const char* style) {
    auto definition = std::make_shared<model::CTTableSml>();
    definition->mutable_table_style_info()->mutable_name()->set_value(style);
    return definition;
  };
  TableManager& tables = workbook.mutable_table_manager();
  tables.Add({"t1", GridRange("sheet2", {0, 6}, {3, 7}), styled("Shared")});
  tables.Add({"t2", GridRange("sheet1", {0, 6}, {3, 7}), styled("Shared")});
  tables.Add({"t3", GridRange("sheet2", {5, 6}, {8, 7}), styled("Own")});
  for (const char* style : {"Shared", "Own"}) {
    workbook.mutable_table_style_manager().Add(style, model::CTTableStyleSml());
  }

  ASSERT_FALSE(DeleteSheet(workbook, "sheet2"));
  EXPECT_EQ(workbook.sheet_manager().sheet_ids(), (std::vector<std::string>{"sheet1", "sheet3"}));
  EXPECT_EQ(ranges.Get("on2"), nullptr);
  EXPECT_EQ(ranges.Get("chart2"), nullptr);
  EXPECT_NE(ranges.Get("on1"), nullptr);
  // c1 stays with p2, and so does its source; c2 goes, and with it src1 as it stood.
  EXPECT_EQ(pivots.GetTable("p1"), nullptr);
  EXPECT_EQ(pivots.GetTable("p3"), nullptr);
  ASSERT_NE(pivots.GetCache("c1"), nullptr);
  EXPECT_EQ(pivots.GetCache("c2"), nullptr);
  // The table of sheet3 keeps its cache, without the source that was on sheet2.
  ASSERT_NE(pivots.GetTable("p4"), nullptr);
  ASSERT_NE(pivots.GetCache("c3"), nullptr);
  EXPECT_FALSE(
      pivots.GetCache("c3")->definition->cache_source().worksheet_source().has_workbook_range_id());
  EXPECT_EQ(ranges.Get("src2"), nullptr);
  EXPECT_NE(comments.GetCommentGroup("global"), nullptr);
  EXPECT_EQ(comments.GetCommentGroup("anchored"), nullptr);
  EXPECT_NE(comments.GetCommentGroup("kept"), nullptr);
  EXPECT_EQ(tables.Get("t1"), nullptr);
  EXPECT_NE(tables.Get("t2"), nullptr);
  EXPECT_NE(workbook.table_style_manager().Get("Shared"), nullptr);
  EXPECT_EQ(workbook.table_style_manager().Get("Own"), nullptr);

  ASSERT_FALSE(DeleteSheet(workbook, "sheet1"));
  const ErrorRef last = DeleteSheet(workbook, "sheet3");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->ToString().substr(0, 7), "[12009]");
}

// Formulas over runs of sheets that hold a moved or deleted sheet are marked for recalculation.
TEST(FormulaUpkeep, RunsOfSheetsOverAMovedSheetAreDirty) {
  Workbook workbook;
  for (const char* id : {"sheet1", "sheet2", "sheet3"}) {
    ASSERT_FALSE(InsertSheet(workbook, id, workbook.sheet_manager().size()));
  }
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  const model::CTFormulaModel run = formula_model::String2FormulaModel(
      "=SUM(Sheet1:Sheet3!B2)", 2, 1, "sheet1", &source, formula::ParseType::kCell);
  ASSERT_FALSE(SetCell(workbook, "sheet1", 2, 1, Edit::kFormula, &run));
  const DirtyRangeTracker& tracker = workbook.dirty_range_trackers().formula_tracker;
  ASSERT_FALSE(MarkFormulaDirtyRangeAfterMoveDeleteSheet(workbook, "sheet3"));
  const auto user = tracker.dirty_ranges().find(kDirtyRangeForUserModify);
  ASSERT_NE(user, tracker.dirty_ranges().end());
  EXPECT_TRUE(user->second.contains(GridRange("sheet1", {2, 1}, {2, 1})));
  const size_t marked = user->second.size();
  ASSERT_FALSE(MoveSheet(workbook, 2, 0));
  EXPECT_EQ(tracker.dirty_ranges().at(kDirtyRangeForUserModify).size(), marked);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
