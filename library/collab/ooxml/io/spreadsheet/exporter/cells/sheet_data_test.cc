#include "collab/ooxml/io/spreadsheet/exporter/cells/sheet_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

class SheetDataTest : public testing::Test {
 protected:
  SheetDataSource Source() {
    return {.row_count = 30,
            .column_count = 26,
            .rows = cells_,
            .property = [this](int64_t row) -> std::shared_ptr<const model::CTRowSml> {
              const auto found = properties_.find(row);
              return found == properties_.end() ? nullptr : found->second;
            },
            .property_rows = PropertyRows(),
            .hidden_rows = &hidden_,
            .style_index = [](const model::CTDxf&) { return 7; },
            .write_cell = [](int64_t row, int64_t column, model::CTCell& cell) -> ErrorRef {
              cell.mutable_r()->set_value(CellToRef(row, column));
              return {};
            },
            .row_height = [this](int64_t row, double pixels) { heights_[row] = pixels; }};
  }

  std::vector<int64_t> PropertyRows() const {
    std::vector<int64_t> rows;
    for (const auto& [row, property] : properties_) rows.push_back(row);
    return rows;
  }

  // r, spans and hidden of each row element, with the references of its cells.
  static std::vector<std::string> Rows(const model::CTWorksheet& worksheet) {
    return Rows(worksheet.sheet_data());
  }
  static std::vector<std::string> Rows(const model::CTSheetData& data) {
    std::vector<std::string> rows;
    for (const model::CTRowSml& row : data.row()) {
      std::string text = std::to_string(row.r().value()) + " " + row.spans().value();
      if (row.has_hidden()) text += " hidden";
      if (row.has_s()) text += " s" + std::to_string(row.s().value());
      for (const model::CTCell& cell : row.c()) text += " " + cell.r().value();
      rows.push_back(text);
    }
    return rows;
  }

  std::vector<RowCells> cells_;
  std::map<int64_t, std::shared_ptr<const model::CTRowSml>> properties_;
  std::unordered_set<int> hidden_;
  std::map<int64_t, double> heights_;
};

TEST_F(SheetDataTest, AnEmptySheetHasEmptySheetData) {
  model::CTWorksheet worksheet;
  ErrorOr<UsedRange> used = ExportSheetData(Source(), worksheet);
  ASSERT_TRUE(used.ok());
  EXPECT_TRUE(worksheet.has_sheet_data());
  EXPECT_EQ(worksheet.sheet_data().row_size(), 0);
  EXPECT_EQ(used->last_row, 0);
  EXPECT_EQ(used->last_column, 0);
}

TEST_F(SheetDataTest, RowsWithPropertiesHidingOrCellsComeInOrder) {
  cells_ = {{2, {3, 7}}, {9, {0}}};
  auto tall = std::make_shared<model::CTRowSml>();
  tall->mutable_ht()->set_value(15);
  tall->mutable_hidden()->set_value(true);
  properties_[0] = tall;
  auto hidden_by_user = std::make_shared<model::CTRowSml>();
  hidden_by_user->mutable_hidden_by_user()->set_value(true);
  *hidden_by_user->mutable_default_style() = model::CTDxf();
  properties_[9] = hidden_by_user;
  properties_[20] = std::make_shared<model::CTRowSml>(*tall);
  properties_[21] = std::make_shared<model::CTRowSml>();  // Holds nothing: no element.
  properties_[12] = std::make_shared<model::CTRowSml>();  // Nothing, but a filter hides it.
  properties_[2] = std::make_shared<model::CTRowSml>(*tall);
  hidden_ = {5, 2, 12};
  model::CTWorksheet worksheet;
  ErrorOr<UsedRange> used = ExportSheetData(Source(), worksheet);
  ASSERT_TRUE(used.ok());
  const std::vector<std::string> expected = {
      "1 1:26",  "3 4:8 hidden D3 H3", "6 1:26 hidden", "10 1:1 hidden s7 A10", "13 1:26 hidden",
      "21 1:26",
  };
  EXPECT_EQ(Rows(worksheet), expected);
  // Rows 1 to 21, the last element written (row 22 holds nothing); columns A to H, of the cells in
  // rows 3 and 10.
  EXPECT_EQ(used->first_row, 0);
  EXPECT_EQ(used->last_row, 20);
  EXPECT_EQ(used->first_column, 0);
  EXPECT_EQ(used->last_column, 7);
  // Only rows with cells tell their height: 15 points are 20 pixels.
  EXPECT_EQ(heights_, (std::map<int64_t, double>{{2, 20}}));
}

TEST_F(SheetDataTest, RowsHandedOnInBatchesAreTheRowsWrittenWhole) {
  for (int64_t row = 0; row < 10'000; row += 1 + row % 3) cells_.push_back({row, {row % 5, 6}});
  for (int64_t row = 1; row < 10'000; row += 7) hidden_.insert(static_cast<int>(row));
  auto hidden_by_user = std::make_shared<model::CTRowSml>();
  hidden_by_user->mutable_hidden_by_user()->set_value(true);
  properties_[10'001] = hidden_by_user;
  SheetDataSource source = Source();
  source.row_count = 20'000;
  model::CTWorksheet whole;
  ASSERT_TRUE(ExportSheetData(source, whole).ok());

  std::vector<std::string> handed;
  std::vector<int> batches;
  source.take_rows = [&](model::CTSheetData& rows) -> ErrorRef {
    batches.push_back(rows.row_size());
    for (std::string& row : Rows(rows)) handed.push_back(std::move(row));
    return {};
  };
  model::CTWorksheet batched;
  ErrorOr<UsedRange> used = ExportSheetData(source, batched);
  ASSERT_TRUE(used.ok());
  EXPECT_EQ(handed, Rows(whole));
  EXPECT_TRUE(batched.has_sheet_data());
  EXPECT_EQ(batched.sheet_data().row_size(), 0);
  EXPECT_GT(batches.size(), 1U);
  EXPECT_LT(std::ranges::max(batches), 4096 + 8) << "A batch is some 4096 rows";

  source.take_rows = [](model::CTSheetData&) -> ErrorRef { return MakeError(15007, "no"); };
  model::CTWorksheet failed;
  EXPECT_EQ(ExportSheetData(source, failed).code(), 15007);
}

TEST_F(SheetDataTest, ACellThatCannotBeWrittenFailsThePart) {
  cells_ = {{0, {0}}};
  SheetDataSource source = Source();
  source.write_cell = [](int64_t, int64_t, model::CTCell&) -> ErrorRef {
    return MakeError(15021, "missing");
  };
  model::CTWorksheet worksheet;
  EXPECT_EQ(ExportSheetData(source, worksheet).code(), 15021);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
