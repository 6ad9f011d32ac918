// formula_model_probe CASES: answers each line of CASES with one line, so that
// formula_model_check_test.py can hold formula models to references of its own.
//   number HEX        the text that the 64 bits HEX of a double are written as in a formula,
//                     after a trip through a formula model
//   shift ROW COL insert|delete rows|cols INDEX COUNT FORMULA
//                     the formula, written on Sheet1 at (ROW, COL), after the change on Sheet1,
//                     printed at the cell's new place ("gone" when the change deletes the cell)
//   sheets FORMULA CHANGE...
//                     the formula, written on Sheet1 at A1 of the sheets Sheet1 to Sheet5, after
//                     each change in turn: insert:NAME:INDEX and move:NAME:INDEX (the sheet's
//                     place after the change), delete:NAME, and
//                     insert|delete:rows|cols:NAME:INDEX:COUNT on a sheet other than Sheet1

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace sheet = brevane::docs::core::sheet;
namespace formula_model = sheet::formula_model;

namespace {

sheet::formula::SheetListSource* Source() {
  static auto* source = new sheet::formula::SheetListSource({"Sheet1", "Sheet2"});
  return source;
}

std::string Print(const brevane::docs::model::CTFormulaModel& model, int64_t row, int64_t col,
                  sheet::formula::SheetListSource* source = Source()) {
  return formula_model::FormulaModel2String(
      model, row, col,
      [source](const std::string& id) { return source->GetSheetNameBySheetId(id); },
      [](const std::string&) { return nullptr; }, formula_model::FormulaSerializeType::kXlsx);
}

std::string Number(std::istringstream& in) {
  std::string hex;
  in >> hex;
  const double value = std::bit_cast<double>(std::stoull(hex, nullptr, 16));
  const std::string text = "=" + formula_model::double_to_string(value);
  return Print(formula_model::String2FormulaModel(text, 0, 0, "id-Sheet1", Source(),
                                                  sheet::formula::ParseType::kCell),
               0, 0);
}

std::string Shift(std::istringstream& in) {
  int64_t row = 0;
  int64_t col = 0;
  int64_t index = 0;
  int64_t count = 0;
  std::string kind;
  std::string axis;
  std::string formula;
  in >> row >> col >> kind >> axis >> index >> count >> formula;
  const bool rows = axis == "rows";
  const bool insert = kind == "insert";
  brevane::docs::model::CTFormulaModel model = formula_model::String2FormulaModel(
      formula, row, col, "id-Sheet1", Source(), sheet::formula::ParseType::kCell);
  const auto dimension =
      rows ? sheet::formula::DimensionKind::kRows : sheet::formula::DimensionKind::kCols;
  int64_t& position = rows ? row : col;
  const int64_t old_row = row;
  const int64_t old_col = col;
  if (insert) {
    sheet::UpdatedFormulaModelByInsertDimension("id-Sheet1", old_row, old_col, "id-Sheet1", index,
                                                count, dimension, model);
    if (position >= index) position += count;
  } else {
    if (position >= index && position < index + count) return "gone";
    sheet::UpdatedFormulaModelByDeleteDimension("id-Sheet1", old_row, old_col, "id-Sheet1", index,
                                                count, dimension, model);
    if (position >= index + count) position -= count;
  }
  return Print(model, row, col);
}

std::string Sheets(std::istringstream& in) {
  std::vector<std::string> names = {"Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5"};
  std::string formula;
  in >> formula;
  auto source = std::make_unique<sheet::formula::SheetListSource>(names);
  brevane::docs::model::CTFormulaModel model = formula_model::String2FormulaModel(
      formula, 0, 0, "id-Sheet1", source.get(), sheet::formula::ParseType::kCell);
  for (std::string change; in >> change;) {
    std::vector<std::string> words;
    for (auto word : std::views::split(change, ':')) words.emplace_back(word.begin(), word.end());
    const auto place = std::ranges::find(names, words[1]);
    if (words.size() == 3 && words[0] == "insert") {
      names.insert(names.begin() + std::stoll(words[2]), words[1]);
    } else if (words.size() == 3 && words[0] == "move") {
      names.erase(place);
      names.insert(names.begin() + std::stoll(words[2]), words[1]);
    } else if (words.size() == 2 && words[0] == "delete") {
      std::vector<std::string> order;
      for (const std::string& name : names) order.push_back("id-" + name);
      sheet::UpdatedFormulaModelByDeleteSheet("id-" + words[1], order, model);
      names.erase(place);
    } else if (words.size() == 5) {
      const auto dimension = words[1] == "rows" ? sheet::formula::DimensionKind::kRows
                                                : sheet::formula::DimensionKind::kCols;
      const std::string changed = "id-" + words[2];
      const int64_t index = std::stoll(words[3]);
      const int64_t count = std::stoll(words[4]);
      if (words[0] == "insert") {
        sheet::UpdatedFormulaModelByInsertDimension("id-Sheet1", 0, 0, changed, index, count,
                                                    dimension, model);
      } else {
        sheet::UpdatedFormulaModelByDeleteDimension("id-Sheet1", 0, 0, changed, index, count,
                                                    dimension, model);
      }
    } else {
      return "bad change " + change;
    }
  }
  source = std::make_unique<sheet::formula::SheetListSource>(names);
  return Print(model, 0, 0, source.get());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: formula_model_probe CASES\n";
    return 2;
  }
  std::ifstream cases(argv[1]);
  for (std::string line; std::getline(cases, line);) {
    std::istringstream in(line);
    std::string mode;
    in >> mode;
    if (mode == "number") {
      std::cout << Number(in) << "\n";
    } else if (mode == "shift") {
      std::cout << Shift(in) << "\n";
    } else if (mode == "sheets") {
      std::cout << Sheets(in) << "\n";
    } else {
      std::cerr << "unknown case: " << line << "\n";
      return 1;
    }
  }
  return 0;
}
