#include "collab/ooxml/io/spreadsheet/exporter/worksheet/worksheet_properties.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

std::string CodeName(const std::string& name) {
  model::CTSheetPr properties;
  properties.mutable_code_name()->set_value(name);
  return ExportSheetPr(properties).code_name().value();
}

TEST(WorksheetProperties, CodeNamesFitTheFormat) {
  const std::string letters40(40, 'a');
  EXPECT_EQ(CodeName(letters40), std::string(31, 'a'));
  EXPECT_EQ(CodeName("1" + std::string(30, 'a')), "1" + std::string(21, 'a'));
  EXPECT_EQ(CodeName("_" + std::string(22, 'a')), "_" + std::string(21, 'a'));
  std::string chinese;
  for (int i = 0; i < 31; ++i) chinese += "表";
  EXPECT_EQ(CodeName(chinese), chinese);
  // 30 letters and a character outside the basic plane: the cut would split its pair.
  EXPECT_EQ(CodeName(std::string(30, 'a') + "\U0001F600b"), std::string(30, 'a'));
  EXPECT_EQ(CodeName("\xff\xfe"), "\xff\xfe");
}

TEST(WorksheetProperties, ViewsLoseSelectionsAndKeepFrozenPanesConsistent) {
  model::CTSheetView view;
  view.add_selection();
  view.add_selection();
  view.add_pivot_selection();
  EXPECT_EQ(ExportSheetView(view).selection_size(), 0);
  EXPECT_EQ(ExportSheetView(view).pivot_selection_size(), 0);
  EXPECT_EQ(ExportSheetView(view).workbook_view_id().value(), 0);
  EXPECT_TRUE(ExportSheetView(view).has_workbook_view_id());

  struct Case {
    bool view_top_left;
    std::optional<double> x, y;
    std::optional<std::string> pane_top_left;
    std::optional<std::string> expected;  // Nothing: the pane is removed.
  };
  const Case cases[] = {
      {false, 1, 2, "B3", "B3"},  {false, 1, 2, "A1", "B3"}, {false, {}, {}, {}, "A1"},
      {true, {}, {}, "C9", "C9"}, {true, 3, {}, {}, "D1"},   {true, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    model::CTSheetView frozen;
    if (c.view_top_left) frozen.mutable_top_left_cell()->set_value("A1");
    model::CTPane& pane = *frozen.mutable_pane();
    pane.set_state(model::STPaneState_frozen);
    if (c.x) pane.mutable_x_split()->set_value(*c.x);
    if (c.y) pane.mutable_y_split()->set_value(*c.y);
    if (c.pane_top_left) pane.mutable_top_left_cell()->set_value(*c.pane_top_left);
    const model::CTSheetView written = ExportSheetView(frozen);
    EXPECT_EQ(written.has_pane(), c.expected.has_value());
    if (c.expected) EXPECT_EQ(written.pane().top_left_cell().value(), *c.expected);
  }
}

// A model file's splits may be any double; a frozen pane keeps whole lines of the sheet in view,
// so its splits and top-left cell stay within the sheet's 16,384 columns and 1,048,576 rows.
TEST(WorksheetProperties, FrozenSplitsStayWithinTheSheet) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    bool view_top_left;
    double x, y;
    double held_x, held_y;
    std::string expected;
  } cases[] = {
      {false, 1, 7.268387242956069e134, 1, 1048575, "B1048576"},
      {true, 1, 7.268387242956069e134, 1, 1048575, "B1048576"},
      {false, 1e300, 2, 16383, 2, "XFD3"},
      {true, kInfinity, -kInfinity, 16383, 0, "XFD1"},
      {false, kNaN, kNaN, 0, 0, "A1"},
      {true, -3, 1048576, 0, 1048575, "A1048576"},
      {true, 2.5, 3.75, 2.5, 3.75, "C4"},
      {false, 16383, 1048575, 16383, 1048575, "XFD1048576"},
  };
  for (const auto& c : cases) {
    model::CTSheetView frozen;
    if (c.view_top_left) frozen.mutable_top_left_cell()->set_value("A1");
    model::CTPane& pane = *frozen.mutable_pane();
    pane.set_state(model::STPaneState_frozen);
    pane.mutable_x_split()->set_value(c.x);
    pane.mutable_y_split()->set_value(c.y);
    const model::CTSheetView written = ExportSheetView(frozen);
    ASSERT_TRUE(written.has_pane()) << c.expected;
    EXPECT_EQ(written.pane().top_left_cell().value(), c.expected);
    EXPECT_EQ(written.pane().x_split().value(), c.held_x) << c.expected;
    EXPECT_EQ(written.pane().y_split().value(), c.held_y) << c.expected;
  }
  // A split pane measures its splits in twips, not lines: it is left as it stands.
  model::CTSheetView split;
  split.mutable_pane()->set_state(model::STPaneState_split);
  split.mutable_pane()->mutable_y_split()->set_value(2e6);
  EXPECT_EQ(ExportSheetView(split).pane().y_split().value(), 2e6);
}

TEST(WorksheetProperties, FormatAndDimension) {
  EXPECT_EQ(ExportSheetFormatPr({}).default_row_height().value(), 16.0);
  model::CTSheetFormatPr tall;
  tall.mutable_default_row_height()->set_value(20);
  EXPECT_EQ(ExportSheetFormatPr(tall).default_row_height().value(), 20);
  const struct {
    UsedRange used;
    int64_t largest_column_max;
    std::string expected;
  } dimensions[] = {
      // Column runs reach the column their `max` names: E.
      {{0, 0, 6, 2}, 5, "A1:E7"},
      {{0, 0, 6, 2}, 2, "A1:C7"},
      {{0, 0, 9, 3}, 0, "A1:D10"},
      {{0, 0, 1048575, 0}, 16384, "A1:XFD1048576"},
      {{}, 0, "A1"},
      {{1, 1, 2, 3}, 0, "B2:D3"},
      {{4, 2, 4, 2}, 0, "C5"},
  };
  for (const auto& c : dimensions) {
    EXPECT_EQ(DimensionRef(c.used, c.largest_column_max), c.expected) << c.expected;
  }
}

TEST(WorksheetProperties, ColumnWidthsInCharacters) {
  EXPECT_EQ(ColumnWidthFromPixels(64), 8.7109375);
  EXPECT_EQ(ColumnWidthFromPixels(100), 13.7109375);
  EXPECT_EQ(ColumnWidthFromPixels(5), 0.7109375);
  EXPECT_EQ(ColumnWidthFromPixels(0), 0.7109375);
  // A model file's width may be any double: the file holds 255 characters at most.
  EXPECT_EQ(ColumnWidthFromPixels(1790), 255);
  EXPECT_EQ(ColumnWidthFromPixels(7.8804e116), 255);
  EXPECT_EQ(ColumnWidthFromPixels(std::numeric_limits<double>::infinity()), 255);
  EXPECT_EQ(ColumnWidthFromPixels(-1e300), 0.7109375);
  EXPECT_EQ(ColumnWidthFromPixels(std::numeric_limits<double>::quiet_NaN()), 0.7109375);
}

std::shared_ptr<const model::CTCol> Width(double pixels) {
  auto column = std::make_shared<model::CTCol>();
  column->mutable_width()->set_value(pixels);
  return column;
}

TEST(WorksheetProperties, EqualColumnsMakeOneRun) {
  std::map<int64_t, std::shared_ptr<const model::CTCol>> columns = {
      {1, Width(64)}, {2, Width(64)}, {3, Width(64)}, {5, Width(64)}, {6, Width(64)}};
  auto hidden = std::make_shared<model::CTCol>();
  hidden->mutable_hidden_by_user()->set_value(true);
  hidden->mutable_hidden()->set_value(true);
  columns[8] = hidden;
  auto styled = std::make_shared<model::CTCol>();
  styled->mutable_style()->set_value(4);
  columns[9] = styled;
  auto origin = std::make_shared<model::CTCol>(*Width(64));
  origin->mutable_origin_width()->set_value(12.5);
  origin->mutable_max()->set_value(30);
  columns[10] = origin;
  const ColumnSource source{.column_count = 12,
                            .property = [&](int64_t i) -> std::shared_ptr<const model::CTCol> {
                              const auto found = columns.find(i);
                              return found == columns.end() ? nullptr : found->second;
                            }};
  model::CTWorksheet worksheet;
  const ColumnRuns runs = ExportColumns(source, worksheet);
  ASSERT_EQ(worksheet.cols_size(), 1);
  const auto& written = worksheet.cols(0).col();
  ASSERT_EQ(written.size(), 4);
  EXPECT_EQ(written[0].min().value(), 2);
  EXPECT_EQ(written[0].max().value(), 4);
  EXPECT_EQ(written[0].width().value(), 8.7109375);
  EXPECT_EQ(written[1].min().value(), 6);
  EXPECT_EQ(written[1].max().value(), 7);
  EXPECT_EQ(written[2].min().value(), 9);
  EXPECT_TRUE(written[2].hidden().value());
  EXPECT_FALSE(written[2].has_width());
  EXPECT_EQ(written[3].width().value(), 12.5);
  // Its stored `max` lies past the sheet's 12 columns: the dimension stops at the last of them.
  EXPECT_EQ(runs.largest_max, 12);
  const std::vector<std::pair<int64_t, double>> widths = {{1, 61}, {5, 61}, {8, 0}, {10, 87}};
  EXPECT_EQ(runs.widths, widths);
}

// A column with a default style alone, as a format over whole columns leaves it, is written with
// its style and the sheet's default width; it sizes no drawing.
TEST(WorksheetProperties, StyledColumnsAreWrittenWithoutAWidth) {
  auto styled = std::make_shared<model::CTCol>();
  styled->mutable_default_style()->mutable_font()->mutable_b()->set_value(true);
  const ColumnSource source{.column_count = 6,
                            .property = [&](int64_t i) -> std::shared_ptr<const model::CTCol> {
                              return i >= 1 && i <= 3 ? styled : nullptr;
                            },
                            .style_index = [](const model::CTDxf&) { return 5; }};
  model::CTWorksheet worksheet;
  const ColumnRuns runs = ExportColumns(source, worksheet);
  ASSERT_EQ(worksheet.cols_size(), 1);
  ASSERT_EQ(worksheet.cols(0).col_size(), 1);
  const model::CTCol& written = worksheet.cols(0).col(0);
  EXPECT_EQ(written.min().value(), 2);
  EXPECT_EQ(written.max().value(), 4);
  EXPECT_EQ(written.style().value(), 5);
  EXPECT_FALSE(written.has_width());
  EXPECT_TRUE(runs.widths.empty());
}

// A sheet may end before the columns of the file did; the run that reaches its last column ends
// where its stored `max` says, and no other run does.
TEST(WorksheetProperties, TheLastRunEndsWhereItsColumnsDid) {
  const struct {
    int64_t first;
    int64_t last;  // of the run, by index
    int32_t stored_max;
    int32_t written_max;
  } cases[] = {
      {17, 1999, 16384, 16384},                          // styled to the format's end
      {17, 1999, 2500, 2500},   {17, 1999, 2000, 2000},  // ended with the sheet
      {17, 1999, 20, 2000},                              // a stale smaller max never shortens a run
      {17, 1500, 16384, 1501},                           // ends before the sheet does
      {17, 1999, 99999, 16384},                          // never past the format's last column
  };
  for (const auto& c : cases) {
    auto styled = std::make_shared<model::CTCol>();
    styled->mutable_default_style()->mutable_font()->mutable_b()->set_value(true);
    styled->mutable_max()->set_value(c.stored_max);
    const ColumnSource source{.column_count = 2000,
                              .property = [&](int64_t i) -> std::shared_ptr<const model::CTCol> {
                                return i >= c.first && i <= c.last ? styled : nullptr;
                              },
                              .style_index = [](const model::CTDxf&) { return 5; }};
    model::CTWorksheet worksheet;
    const ColumnRuns runs = ExportColumns(source, worksheet);
    ASSERT_EQ(worksheet.cols(0).col_size(), 1);
    EXPECT_EQ(worksheet.cols(0).col(0).min().value(), 18);
    EXPECT_EQ(worksheet.cols(0).col(0).max().value(), c.written_max) << c.stored_max;
    EXPECT_LE(runs.largest_max, 2000);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
