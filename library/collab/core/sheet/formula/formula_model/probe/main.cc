// formula_model_probe CASES: answers each line of CASES with one line, so that
// formula_model_check_test.py can hold formula models to references of its own.
//   number HEX        the text that the 64 bits HEX of a double are written as in a formula,
//                     after a trip through a formula model
//   shift ROW COL insert|delete rows|cols INDEX COUNT FORMULA
//                     the formula, written on Sheet1 at (ROW, COL), after the change on Sheet1,
//                     printed at the cell's new place ("gone" when the change deletes the cell)

#include <bit>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

std::string Print(const brevane::docs::model::CTFormulaModel& model, int64_t row, int64_t col) {
  return formula_model::FormulaModel2String(
      model, row, col, [](const std::string& id) { return Source()->GetSheetNameBySheetId(id); },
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
    } else {
      std::cerr << "unknown case: " << line << "\n";
      return 1;
    }
  }
  return 0;
}
