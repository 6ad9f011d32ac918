/*
 * Runs ExportSheetData on small sheets built in memory and checks the row elements, the used
 * range, the row heights told and the error codes. The fixture holds both the sheet and what an
 * export leaves behind, and Source() joins the two through callbacks. A test fills the sheet
 * first, then calls Source(), exports, and reads the markup back through Rows() or looks at what
 * was recorded. The failure cases swap one callback for one that returns an error.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/sheet_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

class SheetDataTest : public testing::Test {
 protected:
  // Copies cells_ and lists the property rows at the time of the call, so both must be filled
  // before it. hidden_ goes by pointer and the callbacks capture the fixture, so a source must not
  // outlive the test.
  SheetDataSource Source() {
    return {.row_count = 30,
            .column_count = 26,
            .rows = cells_,
            .property = [this](int64_t row) -> const model::CTRowSml* {
              const auto found = properties_.find(row);
              return found == properties_.end() ? nullptr : found->second.get();
            },
            .property_rows = PropertyRows(),
            .hidden_rows = &hidden_,
            .style_index = [](const model::CTDxf&) { return 7; },
            .write_cell = [](int64_t row, int64_t column, int32_t record,
                             std::string& markup) -> ErrorRef {
              EXPECT_EQ(record, row * 100 + column);
              markup += "<c r=\"" + CellToRef(row, column) + "\"/>";
              return {};
            },
            .row_height = [this](int64_t row, double pixels) { heights_[row] = pixels; },
            .general = MappedMarkup(std::make_shared<ExportContext>()),
            .take_rows = [this](std::string& markup) -> ErrorRef {
              // Copied, as the batch clears its text once this returns.
              batches_.push_back(markup);
              return {};
            }};
  }

  // Ascending, as the source requires, because the map is ordered. A message of no bytes holds
  // nothing and is left out; the pointers stay owned by properties_.
  std::vector<std::pair<int64_t, const model::CTRowSml*>> PropertyRows() const {
    std::vector<std::pair<int64_t, const model::CTRowSml*>> rows;
    for (const auto& [row, property] : properties_) {
      if (property->ByteSizeLong() > 0) rows.emplace_back(row, property.get());
    }
    return rows;
  }

  // r, spans and hidden of each row element handed on, with the references of its cells, as the
  // general mapping reads the markup back.
  std::vector<std::string> Rows() const {
    // The batches are bare row elements, so they need one root with the sheet namespace before
    // they parse.
    std::string markup = "<sheetData xmlns=\"" + std::string(kDefaultSheetNs) + "\">";
    for (const std::string& batch : batches_) markup += batch;
    ErrorOr<TreeNodePtr> tree = ReadXmlFromString(markup + "</sheetData>");
    EXPECT_TRUE(tree.ok());
    model::CTSheetData data;
    if (!tree.ok() || !rio::Import(*tree, data, std::make_shared<ImportContext>())) return {};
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
  std::vector<std::string> batches_;
};

// With no rows added, HandOn returns before it calls the taker, so not even an empty batch
// arrives.
TEST_F(SheetDataTest, AnEmptySheetHasEmptySheetData) {
  ErrorOr<UsedRange> used = ExportSheetData(Source());
  ASSERT_TRUE(used.ok());
  EXPECT_TRUE(batches_.empty());
  EXPECT_EQ(used->last_row, 0);
  EXPECT_EQ(used->last_column, 0);
}

TEST_F(SheetDataTest, RowsWithPropertiesHidingOrCellsComeInOrder) {
  // Each cell's record is handed on with it: here its row times 100 and its column.
  cells_ = {{2, {{3, 203}, {7, 207}}}, {9, {{0, 900}}}, {14, {{1, 1401}}}};
  auto tall = std::make_shared<model::CTRowSml>();
  tall->mutable_ht()->set_value(15);
  // This stored flag alone does not hide a row: rows 0 and 20 carry it and come out plain, as
  // hiding is taken from the user's flag or the filter.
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
  // Only the general mapping writes an extension list; the row keeps its own style.
  auto extended = std::make_shared<model::CTRowSml>();
  extended->mutable_s()->set_value(4);
  extended->mutable_hidden()->set_value(true);
  extended->mutable_ext_lst()->mutable_eg_extension_list_sml()->add_ext()->mutable_uri()->set_value(
      "{00000000-0000-0000-0000-000000000001}");
  properties_[14] = extended;
  // Row 2 has properties, cells and a filter's hiding at once and still gets one element; row 5
  // has the hiding alone.
  hidden_ = {5, 2, 12};
  ErrorOr<UsedRange> used = ExportSheetData(Source());
  ASSERT_TRUE(used.ok());
  const std::vector<std::string> expected = {
      "1 1:26",         "3 4:8 hidden D3 H3", "6 1:26 hidden", "10 1:1 hidden s7 A10",
      "13 1:26 hidden", "15 2:2 s4 B15",      "21 1:26",
  };
  EXPECT_EQ(Rows(), expected);
  // Rows 1 to 21, the last element written (row 22 holds nothing); columns A to H, of the cells in
  // rows 3 and 10.
  EXPECT_EQ(used->first_row, 0);
  EXPECT_EQ(used->last_row, 20);
  EXPECT_EQ(used->first_column, 0);
  EXPECT_EQ(used->last_column, 7);
  // Only rows with cells tell their height: 15 points are 20 pixels.
  EXPECT_EQ(heights_, (std::map<int64_t, double>{{2, 20}}));
}

TEST_F(SheetDataTest, RowsAreHandedOnWholeInBatches) {
  std::set<int64_t> expected = {10'001};
  // The steps of 1 and 2 in turn leave out every third row, which gives 6667 rows with cells. The
  // filter adds 476 rows of its own and the properties one, so 7144 rows make a batch of 4096 and
  // one of 3048.
  for (int64_t row = 0; row < 10'000; row += 1 + row % 3) {
    // At most 4, so it stays below the second cell's column 6 and the columns ascend.
    const auto column = static_cast<int32_t>(row % 5);
    cells_.push_back({row,
                      {{column, static_cast<int32_t>(row * 100) + column},
                       {6, static_cast<int32_t>(row * 100 + 6)}}});
    expected.insert(row);
  }
  for (int64_t row = 1; row < 10'000; row += 7) {
    hidden_.insert(static_cast<int>(row));
    expected.insert(row);
  }
  auto hidden_by_user = std::make_shared<model::CTRowSml>();
  hidden_by_user->mutable_hidden_by_user()->set_value(true);
  properties_[10'001] = hidden_by_user;
  SheetDataSource source = Source();
  // With the fixture's 30 rows, hidden rows and property rows from 30 on would be dropped, row
  // 10001 among them.
  source.row_count = 20'000;
  ErrorOr<UsedRange> used = ExportSheetData(source);
  ASSERT_TRUE(used.ok());
  std::vector<int64_t> numbers;
  for (const std::string& row : Rows()) numbers.push_back(std::stoll(row) - 1);
  EXPECT_EQ(numbers, std::vector<int64_t>(expected.begin(), expected.end()));
  EXPECT_GT(batches_.size(), 1U);
  for (const std::string& batch : batches_) {
    size_t rows = 0;
    for (size_t at = batch.find("<row"); at != std::string::npos; at = batch.find("<row", at + 1)) {
      ++rows;
    }
    EXPECT_LE(rows, 4096U) << "A batch is at most 4096 rows";
    EXPECT_TRUE(batch.starts_with("<row") && batch.ends_with(">"));
  }

  source.take_rows = [](std::string&) -> ErrorRef { return MakeError(15007, "no"); };
  EXPECT_EQ(ExportSheetData(source).code(), 15007);
}

// The cell's error returns before its row is added to the batch, so its code comes out unchanged.
TEST_F(SheetDataTest, ACellThatCannotBeWrittenFailsThePart) {
  cells_ = {{0, {{0, 0}}}};
  SheetDataSource source = Source();
  source.write_cell = [](int64_t, int64_t, int32_t, std::string&) -> ErrorRef {
    return MakeError(15021, "missing");
  };
  EXPECT_EQ(ExportSheetData(source).code(), 15021);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
