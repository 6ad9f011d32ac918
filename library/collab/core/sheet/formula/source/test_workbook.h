// A workbook for the tests of the formula services: grid sheets "sheet1" and "sheet2" made by
// mutations, so that the workbook's formula support follows them, and formula cells set the same
// way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/applier/apply_mutation.h"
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
      mutation::pb::InsertSheetMutationData data;
      data.mutable_id()->set_value("sheet" + std::to_string(i + 1));
      data.mutable_index()->set_value(i);
      data.mutable_name()->set_value("Sheet" + std::to_string(i + 1));
      data.set_sheet_type(model::STSheetType_grid);
      data.mutable_row_count()->set_value(20);
      data.mutable_col_count()->set_value(10);
      const ErrorRef error = ApplyMutation(*workbook_, InsertSheetMutation(data), kChecked);
      ASSERT_TRUE(error.ok()) << error->ToString();
    }
  }

  // The model of a cell formula at (row, col) of the sheet, names read from the workbook.
  model::CTFormulaModel Parse(const std::string& text, int row, int col,
                              const std::string& sheet = "sheet1") {
    auto parse = workbook_->defined_name_parse_data_source();
    ParseDataSourceOf source(parse);
    return formula_model::String2FormulaModel(text, row, col, sheet, &source, ParseType::kCell);
  }

  void SetFormula(const std::string& sheet, int row, int col, const std::string& text) {
    const model::CTFormulaModel model = Parse(text, row, col, sheet);
    mutation::pb::SetRangeMutationData data;
    ToGridRangeData(GridRange(sheet, {row, col}, {row, col}), data.mutable_grid_range_data());
    auto* entry = data.add_cell_delta_at_positions();
    entry->set_row_index(row);
    entry->set_col_index(col);
    entry->mutable_cell_delta()->set_type(model::STCellType_formula);
    entry->mutable_cell_delta()->mutable_value_id()->set_value(0);
    ValueDelta& values = *data.mutable_value_delta();
    values.add_formulas()->mutable_formula_calc_data_id()->set_value(0);
    *values.add_formula_calc_datas()->mutable_formula_model() = model;
    ASSERT_TRUE(ApplyMutation(*workbook_, SetRangeMutation(data), kChecked).ok());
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
