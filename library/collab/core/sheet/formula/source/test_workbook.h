// A workbook for the tests of the formula services: grid sheets "sheet1" and "sheet2" made by
// mutations, so that the workbook's formula support follows them, and formula cells set the same
// way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/test_formula_cell.h"
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula {

class TestWorkbook : public ::testing::Test {
 protected:
  inline static const ExecuteOptions kChecked{.check_mutations = true};

  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      const std::string number = std::to_string(i + 1);
      const ErrorRef error =
          InsertGridSheet(*workbook_, "sheet" + number, i, "Sheet" + number, 20, 10);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  // The model of a cell formula at (row, col) of the sheet, names read from the workbook.
  model::CTFormulaModel Parse(const std::string& text, int row, int col,
                              const std::string& sheet = "sheet1") {
    return ParseCellFormula(*workbook_, text, row, col, sheet);
  }

  void SetFormula(const std::string& sheet, int row, int col, const std::string& text) {
    ASSERT_TRUE(SetFormulaCell(*workbook_, sheet, row, col, text).ok());
  }

  FormulaSupport& Support() {
    ErrorOr<FormulaSupport*> support = GetFormulaSupport(*workbook_);
    EXPECT_TRUE(support.ok());
    return **support;
  }

  std::shared_ptr<Workbook> workbook_ = std::make_shared<Workbook>();
  CalcValueCache cache_;
};

}  // namespace brevane::docs::core::sheet::formula
