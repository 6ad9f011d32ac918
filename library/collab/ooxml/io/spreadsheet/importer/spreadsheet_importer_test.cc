/*
 * Imports small workbooks put together from XML fragments and checks the mutations, events, errors
 * and collected comments that come out. A test describes a Workbook, imports it directly or writes
 * it once and imports the path several times, and then picks the mutations of one data type out of
 * the result with Find. Many tests run the same file whole and in slices, because both ways must
 * give the same sheet. The XML counts rows and columns from 1 while the mutations count from 0, so
 * expected indexes are one less than the numbers in the file.
 */
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

using testing::Imported;
using testing::Workbook;

class SpreadsheetImporterTest : public ::testing::Test, public testing::SheetImportTest {};

// The code of the failure that started the chain, as the converter answers it.
int32_t RootCode(const ErrorRef& error) {
  const Error* root = error.get();
  while (root != nullptr && root->cause.get() != nullptr) root = root->cause.get();
  // With no error object at all the answer is 0, so comparing it with a limit code fails as an
  // ordinary expectation when an import succeeds by mistake, and no null pointer is followed.
  return root == nullptr ? 0 : root->code;
}

// Two orders are checked. The sheets are inserted as the workbook lists them, with the hidden Two
// in second place, while the metadata follows the order in which the worksheet parts are read,
// with hidden sheets last: One, Three, Two. A whole import sends the start and end events and no
// slice event between them.
TEST_F(SpreadsheetImporterTest, ImportsTheSheetsInWorkbookOrderVisibleFirst) {
  const Imported result =
      Import(Workbook{.sheets = {{"One", "", ""}, {"Two", "hidden", ""}, {"Three", "", ""}}});
  ASSERT_TRUE(result.error.ok()) << result.error;
  EXPECT_EQ(result.events,
            (std::vector{core::ImportEventType::kStart, core::ImportEventType::kEnd}));
  const auto inserted = result.Find<pb::InsertSheetMutationData>();
  ASSERT_EQ(inserted.size(), 3);
  EXPECT_EQ(inserted[0]->name().value(), "One");
  EXPECT_EQ(inserted[1]->name().value(), "Two");
  EXPECT_TRUE(inserted[1]->hidden().value());
  const auto metadata = result.Find<pb::SetSheetMetadataMutationData>();
  ASSERT_EQ(metadata.size(), 3);
  EXPECT_EQ(metadata[0]->name().value(), "One");
  EXPECT_EQ(metadata[1]->name().value(), "Three");
  EXPECT_EQ(metadata[2]->name().value(), "Two");
  EXPECT_TRUE(metadata[0]->sheet_view().show_grid_lines().value());
  // Every sheet is at least A1:Z200.
  const auto counts = result.Find<pb::SetSheetDimensionCountMutationData>();
  ASSERT_EQ(counts.size(), 3);
  EXPECT_EQ(counts[0]->row_count(), 200);
  EXPECT_EQ(counts[0]->col_count(), 26);
}

TEST_F(SpreadsheetImporterTest, ImportsCellValuesStylesAndFormulas) {
  // The first row holds a plain number, a shared string by its index, a boolean and an inline
  // string. The second row has no number and its first two cells have no reference, so they become
  // A2 and B2; AD2 has a style and no value. With A4 and AB300 that makes 4 + 3 + 1 + 1 = 9 cells,
  // the count checked below.
  const std::string data =
      R"(<cols><col min="31" max="40" width="12" customWidth="1"/></cols><sheetData>)"
      R"(<row r="1"><c r="A1"><v>1.5</v></c><c r="B1" t="s" s="1"><v>1</v></c>)"
      R"(<c r="C1" t="b"><v>1</v></c><c r="D1" t="inlineStr"><is><t>inline</t></is></c></row>)"
      R"(<row><c><f>A1*2</f><v>3</v></c><c t="e"><v>#N/A</v></c><c r="AD2" s="1"/></row>)"
      R"(<row r="4"><c r="A4"><f>A1*3</f><v></v></c></row>)"
      R"(<row r="300"><c r="AB300"><v>7</v></c></row>)"
      R"(</sheetData><mergeCells><mergeCell ref="A1:B1"/><mergeCell ref="C3"/></mergeCells>)";
  const Imported result =
      Import(Workbook{.sheets = {{"Data", "", data}},
                      .shared_strings = "<si><t>zero</t></si><si><t>one</t></si>",
                      .styles = R"(<fonts><font><b/></font></fonts>)"
                                R"(<cellXfs><xf/><xf numFmtId="14" fontId="0"/></cellXfs>)"});
  ASSERT_TRUE(result.error.ok()) << result.error;
  const auto counts = result.Find<pb::SetSheetDimensionCountMutationData>();
  ASSERT_EQ(counts.size(), 1);
  // Styled cells and the first column of each defined column widen the sheet too, or their styles
  // would be lost; the defined column keeps its own end for the export.
  EXPECT_EQ(counts[0]->row_count(), 300);
  // The widest cell with a value is AB300 in column 28 and the styled AD2 lies in column 30, but
  // the defined column starts at 31, so 31 wins. The rest of the definition, up to 40, does not
  // count.
  EXPECT_EQ(counts[0]->col_count(), 31);
  const auto dimensions = result.Find<pb::SetDimensionPropertiesMutationData>();
  ASSERT_EQ(dimensions.size(), 1u);
  ASSERT_GE(dimensions[0]->dimensions_size(), 1);
  const pb::DimensionInfo& column = dimensions[0]->dimensions(0);
  // Column 31 of the file is index 30 here. The range shrinks to that one column, while max keeps
  // the file's own last column, 40, still counted from 1.
  EXPECT_EQ(column.range().start_index(), 30);
  EXPECT_EQ(column.range().end_index(), 30);
  EXPECT_EQ(column.col().max().value(), 40);

  const auto ranges = result.Find<pb::SetRangeMutationData>();
  ASSERT_EQ(ranges.size(), 1);
  const pb::SetRangeMutationData& cells = *ranges[0];
  ASSERT_EQ(cells.cell_delta_at_positions_size(), 9);
  const pb::CellDelta& number = cells.cell_delta_at_positions(0).cell_delta();
  EXPECT_EQ(number.type(), model::STCellType_number);
  // The sheet has two plain number cells, 1.5 and 7, yet one stored number. A small whole number
  // travels in the value id itself, as the decoding in the next test shows, so 7 takes no place in
  // this list.
  ASSERT_EQ(cells.value_delta().numbers_size(), 1);
  EXPECT_EQ(cells.value_delta().numbers(0).value(), 1.5);
  const pb::CellDelta& text = cells.cell_delta_at_positions(1).cell_delta();
  EXPECT_EQ(text.type(), model::STCellType_string);
  // The ids of a cell are indexes into the lists of the same mutation: value_id leads to the
  // string, xf_id to the format, and that format's font_id to the font. Cell B1 has s="1", the
  // second cellXfs entry, whose font is the bold one.
  EXPECT_EQ(cells.value_delta().strings(text.value_id().value()).value(), "one");
  ASSERT_TRUE(text.has_xf_id());
  const model::CTXf& xf = cells.xf_delta().xfs(text.xf_id().value());
  EXPECT_TRUE(cells.xf_delta().fonts(xf.font_id().value()).b().value());
  EXPECT_EQ(cells.cell_delta_at_positions(2).cell_delta().type(), model::STCellType_bool);
  EXPECT_EQ(cells.cell_delta_at_positions(3).cell_delta().type(), model::STCellType_richString);
  // A row and cells without references follow the ones before them.
  const auto& formula = cells.cell_delta_at_positions(4);
  EXPECT_EQ(formula.row_index(), 1);
  EXPECT_EQ(formula.col_index(), 0);
  EXPECT_EQ(formula.cell_delta().type(), model::STCellType_formula);
  // Two formulas are expected, from A2 and A4. The one in A2 has the cached value 3 and so a
  // numeric result; the one in A4 has an empty v element.
  ASSERT_EQ(cells.value_delta().formula_calc_datas_size(), 2);
  // Parsed at its cell: "=", the reference, "*2".
  const model::CTFormulaModel& parsed = cells.value_delta().formula_calc_datas(0).formula_model();
  ASSERT_EQ(parsed.formula_part_list_size(), 3);
  EXPECT_EQ(parsed.formula_part_list(0).part_str().value(), "=");
  EXPECT_TRUE(parsed.formula_part_list(1).has_range_info());
  EXPECT_EQ(parsed.formula_part_list(2).part_str().value(), "*2");
  ASSERT_EQ(cells.value_delta().formulas_size(), 2);
  EXPECT_EQ(cells.value_delta().formulas(0).formula_result().type(), model::STCellValueType_number);
  // An empty cached value is no result.
  EXPECT_FALSE(cells.value_delta().formulas(1).has_formula_result());
  EXPECT_EQ(cells.cell_delta_at_positions(5).col_index(), 1);
  EXPECT_EQ(cells.cell_delta_at_positions(5).cell_delta().type(), model::STCellType_error);
  // The last three cells are AD2, A4 and AB300, so column 30 reads as 29 and rows 4 and 300 as 3
  // and 299. The gaps between rows leave no entries behind.
  EXPECT_EQ(cells.cell_delta_at_positions(6).col_index(), 29);
  EXPECT_EQ(cells.cell_delta_at_positions(7).row_index(), 3);
  EXPECT_EQ(cells.cell_delta_at_positions(8).row_index(), 299);

  // A one-cell merge is no merge.
  const auto merges = result.Find<pb::MergeCellsMutationData>();
  ASSERT_EQ(merges.size(), 1);
  EXPECT_EQ(merges[0]->grid_range_data().end_col_index(), 1);
}

// Numbers past the range of a double read as the nearest that it holds: the largest of their sign,
// or zero; text that is no number reads as 0.
TEST_F(SpreadsheetImporterTest, ReadsNumbersPastTheRangeOfADoubleAsTheNearestOne) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  // Four hundred zeros put a number out of range without an exponent: after a 1 they make 1e400,
  // and between "0." and a 1 they make 1e-401. Long digit strings are covered this way as well as
  // the exponent forms.
  const std::string far_zeros(400, '0');
  // The first text has 16 digits and rounds up past the largest double, so a plain conversion
  // would overflow; it has to come back as that largest value. In the smallest case 4.9e-324 and
  // 5e-324 name the same double, the least one above zero, so the comparison is exact.
  const std::vector<std::pair<std::string, double>> cases = {
      {"1.797693134862316e+308", kLargest},  // The largest double as 16 digits print it.
      {"-1.797693134862316E+308", -kLargest},
      {"2e400", kLargest},
      {"1" + far_zeros, kLargest},
      {"1e-400", 0.0},
      {"-1e-400", 0.0},
      {"0." + far_zeros + "1", 0.0},
      {"4.9e-324", 5e-324},
      {"abc", 0.0},
  };
  std::string row = "<row r=\"1\">";
  for (size_t i = 0; i < cases.size(); ++i) {
    row += fmt::format("<c r=\"{}1\"><v>{}</v></c>", static_cast<char>('A' + i), cases[i].first);
  }
  const Imported result =
      Import(Workbook{.sheets = {{"Data", "", "<sheetData>" + row + "</row></sheetData>"}}});
  ASSERT_TRUE(result.error.ok()) << result.error;
  const auto ranges = result.Find<pb::SetRangeMutationData>();
  ASSERT_EQ(ranges.size(), 1);
  const pb::SetRangeMutationData& cells = *ranges[0];
  ASSERT_EQ(cells.cell_delta_at_positions_size(), static_cast<int>(cases.size()));
  constexpr int32_t kFirstStoredId = core::sheet::NumberStore::kFirstStoredId;
  for (size_t i = 0; i < cases.size(); ++i) {
    const pb::CellDelta& cell = cells.cell_delta_at_positions(static_cast<int>(i)).cell_delta();
    const int32_t id = cell.value_id().value();
    // An id below kFirstStoredId is the number itself, as for the cases that read as 0. From there
    // on the id, less kFirstStoredId, is an index into the stored numbers. A test that read the
    // list alone would miss the small whole numbers.
    const double number =
        id < kFirstStoredId ? id : cells.value_delta().numbers(id - kFirstStoredId).value();
    // Equality takes 0.0 and -0.0 as the same, so the case of -1e-400 does not pin the sign of the
    // zero. The text is cut to 30 characters to keep the long digit strings out of a failure
    // message.
    EXPECT_EQ(number, cases[i].second) << cases[i].first.substr(0, 30);
  }
}

// Date cells hold ISO 8601 text, or a date as it was typed; anything else stays text.
TEST_F(SpreadsheetImporterTest, ReadsDateCellsAsSerialNumbers) {
  const std::string data =
      R"(<sheetData><row r="1"><c r="A1" t="d"><v>2023-01-05</v></c>)"
      R"(<c r="B1" t="d"><v>2023/1/5</v></c><c r="C1" t="d"><v>5 jan 2023</v></c>)"
      R"(<c r="D1" t="d"><v>soon</v></c></row></sheetData>)";
  const Imported result = Import(Workbook{.sheets = {{"Data", "", data}}});
  ASSERT_TRUE(result.error.ok()) << result.error;
  const auto ranges = result.Find<pb::SetRangeMutationData>();
  ASSERT_EQ(ranges.size(), 1);
  const pb::SetRangeMutationData& cells = *ranges[0];
  ASSERT_EQ(cells.cell_delta_at_positions_size(), 4);
  // Four cells but three numbers: "soon" is no date and goes to the strings instead.
  ASSERT_EQ(cells.value_delta().numbers_size(), 3);
  // All three spellings name 5 January 2023. In the 1900 date system 1 January 2023 is serial
  // number 44927, and four days later is 44931. The number is too large to travel in the value id,
  // so each cell stores its own.
  for (const auto& number : cells.value_delta().numbers()) EXPECT_EQ(number.value(), 44931);
  // Built-in formats go by their ids, others by their codes.
  std::set<std::string> codes;
  for (const model::CTNumFmtSml& format : cells.xf_delta().number_formats()) {
    codes.insert(format.format_code().value());
  }
  std::set<int32_t> ids;
  for (const model::CTXf& xf : cells.xf_delta().xfs()) ids.insert(xf.num_fmt_id().value());
  // The day is the same in all three cells, but each keeps a format close to how it was written:
  // the ISO text gets a format code of its own, the one with slashes and the one with a month name
  // get built-in ids. That is why both the codes and the ids are collected above.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cells.cell_delta_at_positions(i).cell_delta().type(), model::STCellType_number) << i;
  }
  EXPECT_TRUE(codes.contains("yyyy-mm-dd"));
  EXPECT_TRUE(ids.contains(14));  // yyyy/m/d
  EXPECT_TRUE(ids.contains(15));  // d-mmm-yy
  const pb::CellDelta& text = cells.cell_delta_at_positions(3).cell_delta();
  EXPECT_EQ(text.type(), model::STCellType_string);
  EXPECT_EQ(cells.value_delta().strings(text.value_id().value()).value(), "soon");
}

TEST_F(SpreadsheetImporterTest, CutsASheetIntoSlicesAcrossGapsOfEmptyRows) {
  // Six cells lie in three clusters: rows 1 to 3, rows 5000 and 5001, and row 12000. The gaps
  // between them are far longer than the slice of 200 rows, so a cutter that stopped at the first
  // slice without cells would lose the later clusters.
  std::string rows;
  for (int row : {1, 2, 3, 5000, 5001, 12000}) {
    rows += fmt::format(R"(<row r="{0}"><c r="A{0}"><v>{0}</v></c></row>)", row);
  }
  // Rows that hold no cell make an empty slice, which does not end the sheet.
  rows.insert(rows.find("<row r=\"5000\""), "<row r=\"2400\" ht=\"20\"/>");
  // A row record past the last cell keeps its height, whole or sliced.
  rows += R"(<row r="199000" ht="20"/>)";
  const std::string path =
      Write(Workbook{.sheets = {{"Data", "", "<sheetData>" + rows + "</sheetData>"}}});
  const Imported sliced = Import(path, {.mode = core::ImportMode::kSliced, .size = 200});
  ASSERT_TRUE(sliced.error.ok()) << sliced.error;
  int cells = 0;
  // Slicing spreads the cells over several range mutations, so they are summed and no single
  // mutation is looked at.
  for (const auto& range : sliced.Find<pb::SetRangeMutationData>()) {
    cells += range->cell_delta_at_positions_size();
  }
  EXPECT_EQ(cells, 6);
  std::set<int64_t> heights;
  for (const auto& dimensions : sliced.Find<pb::SetDimensionPropertiesMutationData>()) {
    for (const pb::DimensionInfo& info : dimensions->dimensions()) {
      if (info.row().has_ht()) heights.insert(info.range().start_index());
    }
  }
  // Rows 2400 and 199000 of the file, the two with a height and no cell. The second lies below the
  // limit of 200,000 rows, so it is a legal row that merely comes long after the last cell.
  EXPECT_EQ(heights, (std::set<int64_t>{2399, 198999}));
  // The last command of all has to be a sheet import command that carries the last-chunk mark,
  // although the sheet ends in a row record without cells and not in a cell.
  const auto* last =
      dynamic_cast<const core::sheet::SheetImportCommand*>(sliced.commands.back().get());
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->is_last_chunk);
  EXPECT_EQ(sliced.events.back(), core::ImportEventType::kEnd);

  const Imported whole = Import(path);
  ASSERT_TRUE(whole.error.ok()) << whole.error;
  // Read whole, the same file gives one range mutation with all six cells, however long the gaps
  // between them are.
  ASSERT_EQ(whole.Find<pb::SetRangeMutationData>().size(), 1);
  EXPECT_EQ(whole.Find<pb::SetRangeMutationData>()[0]->cell_delta_at_positions_size(), 6);
}

// The row properties that an import sets, by sheet and row, so that runs cut at slice ends compare
// equal.
std::map<std::pair<std::string, int64_t>, std::string> RowPropertiesOf(const Imported& imported) {
  std::map<std::pair<std::string, int64_t>, std::string> rows;
  for (const auto& dimensions : imported.Find<pb::SetDimensionPropertiesMutationData>()) {
    for (const pb::DimensionInfo& info : dimensions->dimensions()) {
      if (!info.has_row()) continue;
      // Opens each run into one entry per row. A run over rows 10 to 12 gives three entries, and
      // the same run cut into 10 to 11 and 12 to 12 gives the same three, so the maps compare
      // equal wherever the slices end. If a row is set twice, the later properties stay.
      for (int64_t row = info.range().start_index(); row <= info.range().end_index(); ++row) {
        // The serialized message stands for all the properties of the row at once, so the
        // comparison needs no list of fields and notices a property that is added later.
        rows[{dimensions->sheet_id().value(), row}] = info.row().SerializeAsString();
      }
    }
  }
  return rows;
}

TEST_F(SpreadsheetImporterTest, GivesTheSameSheetWholeAndInSlicesOfAnySizeAcrossLongGaps) {
  // Blocks longer than a slice of either size, between gaps of 3,000 and 10,000 empty rows, with
  // values, texts, formulas, styled and tall rows, and rows that hold properties only.
  std::string rows;
  const auto block = [&](int first, int last) {
    // Row 4, for example, gets A4 = 4.5, B4 = t4 and D4 with the formula A4*2 and the cached value
    // 9, which is row * 2 + 1. Rows divisible by 7 also get a height. Values differ from row to
    // row, so a cell that lands in the wrong row shows up as a difference.
    for (int row = first; row <= last; ++row) {
      rows += fmt::format(
          R"(<row r="{0}"{1}><c r="A{0}"><v>{0}.5</v></c><c r="B{0}" t="inlineStr"><is><t>t{0}</t></is></c>)"
          R"(<c r="D{0}" s="1"><f>A{0}*2</f><v>{2}</v></c></row>)",
          row, row % 7 == 0 ? R"( ht="30" customHeight="1")" : "", row * 2 + 1);
    }
  };
  block(1, 2500);
  // Lies inside the first gap, which runs from row 2501 to row 5500. The gap thus holds a row with
  // properties and no cells, which has to survive when whole slices around it are empty.
  rows += R"(<row r="4000" ht="20" customHeight="1"/>)";
  block(5501, 5800);
  block(15801, 18400);
  const std::string path = Write(Workbook{
      .sheets = {{"Gaps", "", "<sheetData>" + rows + "</sheetData>"},
                 {"Next", "", R"(<sheetData><row r="2"><c r="B2"><v>7</v></c></row></sheetData>)"}},
      .styles = R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts>)"
                R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/>)"
                R"(</cellXfs>)"});
  const Imported whole = Import(path);
  ASSERT_TRUE(whole.error.ok()) << whole.error;
  const testing::ResolvedCells cells = testing::CellsOf(whole);
  // The blocks have 2500, 300 and 2600 rows with three cells each, which makes 16,200; the one
  // cell of the second sheet brings it to 16,201. The count is checked before the comparisons, so
  // two equally empty results cannot pass as equal.
  EXPECT_EQ(cells.size(), (2500 + 300 + 2600) * 3 + 1);
  const auto heights = RowPropertiesOf(whole);
  // The key pairs the id of the first sheet with an index from 0. Index 3999 is row 4000, the row
  // with properties only, and 18395 is row 18396, which is 7 * 2628 and so one of the tall rows in
  // the last block.
  EXPECT_TRUE(heights.contains({"000001", 3999}));
  EXPECT_TRUE(heights.contains({"000001", 18395}));
  for (const int64_t size : {200, 2300}) {
    SCOPED_TRACE(size);
    const Imported sliced = Import(path, {.mode = core::ImportMode::kSliced, .size = size});
    ASSERT_TRUE(sliced.error.ok()) << sliced.error;
    EXPECT_EQ(testing::CellsOf(sliced), cells);
    EXPECT_EQ(RowPropertiesOf(sliced), heights);
    // One slice at least for each full slice of the rows that hold cells.
    EXPECT_GE(sliced.Find<pb::SetRangeMutationData>().size(), 5400 / size);
  }
}

TEST_F(SpreadsheetImporterTest, FailsOnCellsPastTheSheetAndOnTooManyWorksheets) {
  // The online sizes: 200,000 rows, 2,000 columns, 1,500,000 cells.
  const struct {
    std::string rows;
    int32_t code;
  } past_cases[] = {
      {R"(<row r="200001"><c r="A200001"><v>1</v></c></row>)", kRowLimitCode},
      {R"(<row r="1"><c r="BXY1"><v>1</v></c></row>)", kColumnLimitCode},
      {R"(<row r="1"><c r="BXX1"><v>1</v></c></row><row r="1000"><c r="A1000"><v>1</v></c></row>)",
       kCellLimitCode},
  };
  for (const auto& c : past_cases) {
    const Imported past =
        Import(Workbook{.sheets = {{"Big", "", "<sheetData>" + c.rows + "</sheetData>"}}});
    // The limit error is wrapped on its way up, so its code is looked for at the root of the
    // chain. The last event has to be the failure, without an end event after it.
    EXPECT_EQ(RootCode(past.error), c.code) << c.rows;
    EXPECT_EQ(past.events.back(), core::ImportEventType::kFailed);
  }
  // Styles hold nothing that a sheet must keep: past the limits they are left out, and the sheet
  // reaches as far as the limits allow. A column definition over every column takes none of them.
  const Imported styled = Import(Workbook{
      .sheets = {{"Styled", "",
                  R"(<cols><col min="1" max="16384" width="12" customWidth="1"/></cols>)"
                  R"(<sheetData><row r="999"><c r="A999"><v>1</v></c></row>)"
                  R"(<row r="300000" ht="30" customHeight="1"><c r="C300000" s="0"/></row>)"
                  R"(</sheetData>)"}}});
  ASSERT_TRUE(styled.error.ok()) << styled.error;
  const auto counts = styled.Find<pb::SetSheetDimensionCountMutationData>();
  ASSERT_EQ(counts.size(), 1u);
  // The styled cell C300000 is cut to the limit of 200,000 rows but still gives the sheet three
  // columns, 600,000 cells in all. The column definition over 16,384 columns adds none. The least
  // width of 26 columns is not applied either, since 200,000 * 26 = 5,200,000 cells would go over
  // the limit of 1,500,000.
  EXPECT_EQ(counts[0]->row_count(), 200000);
  EXPECT_EQ(counts[0]->col_count(), 3);

  Workbook workbook;
  for (int i = 0; i < 256; ++i) workbook.sheets.push_back({fmt::format("S{}", i), "", ""});
  const Imported many = Import(workbook);
  // Here the code is on the returned error itself, so no chain is followed. The text is compared
  // whole, with its leading space, and so fixes both the wording and the place of the count.
  EXPECT_EQ(many.error.code(), kTooManyWorksheetsError.code);
  EXPECT_EQ(many.error->message, " sheet size is 256 has exceeded the limit!!");
}

// Only cells, comments and pivot tables must lie within the sheet's sizes. Filters, conditional
// formats, merges and frozen panes past them are not counted, and a sheet too long for 26 columns
// skips the least size of A1:Z200 as a whole.
TEST_F(SpreadsheetImporterTest, CountsOnlyWhatFitsTheSheetWhereRangesReachPastIt) {
  const std::string a1 = R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)";
  // In the first case 100,000 rows by 26 columns would be 2,600,000 cells, over the limit of
  // 1,500,000, so the sheet stays one column wide. The next three hold A1 and a range past the
  // limits and fall back to 200 by 26. The last two have ranges within the limits, and these do
  // count: C2001 gives 2001 rows and AD2 gives 30 columns.
  const struct {
    std::string content;
    int32_t rows;
    int32_t cols;
  } cases[] = {
      {R"(<sheetData><row r="100000"><c r="A100000"><v>1</v></c></row></sheetData>)", 100000, 1},
      {a1 + R"(<autoFilter ref="A1:C200001"/>)", 200, 26},
      {a1 + R"(<mergeCells count="1"><mergeCell ref="A1:BXY2"/></mergeCells>)", 200, 26},
      {a1 + R"(<conditionalFormatting sqref="B2:B300000"><cfRule type="cellIs" priority="1" )"
            R"(operator="equal"><formula>1</formula></cfRule></conditionalFormatting>)",
       200, 26},
      // Within the sizes the same ranges widen the sheet.
      {a1 + R"(<autoFilter ref="A1:C2001"/>)", 2001, 26},
      {a1 + R"(<mergeCells count="1"><mergeCell ref="A1:AD2"/></mergeCells>)", 200, 30},
  };
  for (const auto& c : cases) {
    const Imported imported = Import(Workbook{.sheets = {{"Data", "", c.content}}});
    ASSERT_TRUE(imported.error.ok()) << c.content << ": " << imported.error;
    const auto counts = imported.Find<pb::SetSheetDimensionCountMutationData>();
    ASSERT_EQ(counts.size(), 1u) << c.content;
    EXPECT_EQ(counts[0]->row_count(), c.rows) << c.content;
    EXPECT_EQ(counts[0]->col_count(), c.cols) << c.content;
  }

  // A frozen pane whose first unfrozen cell lies past the sheet is dropped; one within it stays.
  for (const std::string top_left : {"A200002", "A2"}) {
    const std::string views =
        R"(<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell=")" + top_left +
        R"(" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" )"
        R"(activeCell="A2" sqref="A2"/></sheetView></sheetViews>)";
    const Imported imported = Import(Workbook{.sheets = {{"Data", "", views + a1}}});
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto metadata = imported.Find<pb::SetSheetMetadataMutationData>();
    ASSERT_EQ(metadata.size(), 1u);
    const model::CTSheetView& view = metadata[0]->sheet_view();
    EXPECT_EQ(view.has_pane(), top_left == "A2") << top_left;
    // Neither pane changes the size of the sheet: with A1 as the one cell, both stay at the least
    // size of 200 rows. The far one is dropped without an error.
    EXPECT_EQ(imported.Find<pb::SetSheetDimensionCountMutationData>()[0]->row_count(), 200);
  }

  // A comment past the sheet's rows fails the import as a cell there does.
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The comment sits in B200001, one row past the limit, while the sheet's own cell is A1. The
  // failure can thus come from the comment part and from nothing in the sheet data.
  const std::string notes =
      R"(<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<authors><author>Ann</author></authors><commentList><comment ref="B200001" )"
      R"(authorId="0"><text><t>far</t></text></comment></commentList></comments>)";
  const Imported commented =
      Import(Workbook{.sheets = {{"Data", "", a1 + R"(<legacyDrawing r:id="rIdVml"/>)",
                                  R"(<Relationship Id="rIdC" Type=")" + rels +
                                      R"(/comments" Target="../comments1.xml"/>)"}},
                      .parts = {{"xl/comments1.xml", notes}}});
  EXPECT_EQ(RootCode(commented.error), kRowLimitCode);
  // Asserted and not merely expected, because the next statement reads the error through its
  // pointer. The message names the sheet and the row as the file numbers it, counted from 1.
  ASSERT_FALSE(commented.error.ok());
  EXPECT_NE(commented.error->ToString().find("worksheet(Data) row size (200001) limited"),
            std::string::npos)
      << commented.error;
}

TEST_F(SpreadsheetImporterTest, KeepsEveryDefinedNameAsANamedRange) {
  // The text is what must come back unchanged for every name. has_rectangle says whether it names
  // one block on a sheet: a range, a single cell or whole rows do, while a constant, a formula, a
  // list of two areas and a broken reference do not.
  struct Case {
    std::string xml;
    std::string text;
    bool has_rectangle;
  };
  const Case cases[] = {
      {R"(<definedName name="Global">Data!$A$1:$B$4</definedName>)", "Data!$A$1:$B$4", true},
      {R"(<definedName name="Scoped" localSheetId="1" hidden="1">'Two Words'!$C$3</definedName>)",
       "'Two Words'!$C$3", true},
      {R"(<definedName name="Constant">0.5</definedName>)", "0.5", false},
      {R"(<definedName name="Formula">SUM(Data!$A:$A)*2</definedName>)", "SUM(Data!$A:$A)*2",
       false},
      {R"(<definedName name="Areas">Data!$A$1,Data!$C$1</definedName>)", "Data!$A$1,Data!$C$1",
       false},
      {R"(<definedName name="_xlnm.Print_Titles" localSheetId="0">Data!$1:$2</definedName>)",
       "Data!$1:$2", true},
      {R"(<definedName name="Broken">#REF!</definedName>)", "#REF!", false},
  };
  std::string names;
  for (const Case& test : cases) names += test.xml;
  const Imported imported =
      Import(Workbook{.sheets = {{"Data", "", ""}, {"Two Words", "", ""}},
                      .workbook = "<definedNames>" + names + "</definedNames>"});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
  // One range per name and no others, in the order of the file, which is what lets the loop below
  // pair ranges[i] with cases[i]. A name without a block is kept too and not dropped.
  ASSERT_EQ(ranges.size(), std::size(cases));
  const auto sheets = imported.Find<pb::InsertSheetMutationData>();
  for (size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(ranges[i]->range_type(), model::STWorkbookRangeType_named);
    EXPECT_EQ(ranges[i]->property().named_property().character_data().value(), cases[i].text);
    const pb::GridRangeData& range = ranges[i]->grid_range_data();
    // A name that covers no block still has a range message. It fails this test by a negative
    // start row or by an end before its start, so a reader of these ranges has to check the
    // indexes before using them.
    EXPECT_EQ(range.start_row_index() >= 0 && range.end_row_index() >= range.start_row_index(),
              cases[i].has_rectangle);
  }
  // A name keeps its scope and flags, and one without a rectangle lies on its scope's sheet.
  EXPECT_EQ(ranges[1]->property().named_property().local_sheet_id().value(), 1);
  EXPECT_TRUE(ranges[1]->property().named_property().hidden().value());
  EXPECT_EQ(ranges[1]->grid_range_data().sheet_id(), sheets[1]->id().value());
  EXPECT_EQ(ranges[2]->grid_range_data().sheet_id(), sheets[0]->id().value());
}

// The middle run holds nothing but one space, marked with xml:space="preserve". If it were trimmed
// or skipped as empty, two runs would remain and the words on both sides would run together.
TEST_F(SpreadsheetImporterTest, KeepsEveryRunOfARichString) {
  const Imported imported = Import(Workbook{
      .sheets = {{"Data", "",
                  R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData>)"}},
      .shared_strings = R"(<si><r><t>Ri</t></r><r><rPr><i/></rPr><t xml:space="preserve"> </t></r>)"
                        R"(<r><rPr><b/></rPr><t>Te</t></r></si>)"});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto ranges = imported.Find<pb::SetRangeMutationData>();
  ASSERT_EQ(ranges.size(), 1);
  const model::CTRst& rich = ranges[0]->value_delta().rich_strings(0);
  ASSERT_EQ(rich.r_size(), 3);
  EXPECT_EQ(rich.r(1).t().value(), " ");
}

// The reference &#1; names a character that XML 1.0 does not allow, so the parser stops there. In
// the shared strings that is tolerated and the cell, which uses index 0, still finds its text. The
// same reference inside a worksheet fails the import with 14005, because a sheet cut off halfway
// would lose cells.
TEST_F(SpreadsheetImporterTest, GoesOnAfterABadCharacterOnlyOutsideTheWorksheets) {
  // The strings before the bad one stand.
  const Imported strings = Import(Workbook{
      .sheets = {{"Data", "",
                  R"(<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData>)"}},
      .shared_strings = "<si><t>kept</t></si><si><t>a&#1;b</t></si>"});
  ASSERT_TRUE(strings.error.ok()) << strings.error;
  const auto cells = strings.Find<pb::SetRangeMutationData>();
  ASSERT_EQ(cells.size(), 1);
  const pb::CellDelta& cell = cells[0]->cell_delta_at_positions(0).cell_delta();
  ASSERT_EQ(cell.type(), model::STCellType_string);
  EXPECT_EQ(cells[0]->value_delta().strings(cell.value_id().value()).value(), "kept");
  const Imported sheet = Import(
      Workbook{.sheets = {{"Data", "",
                           R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a&#1;</t>)"
                           R"(</is></c></row></sheetData>)"}}});
  EXPECT_EQ(sheet.error.code(), 14005);
}

// Rows are mapped as they are read; those after anything else in the sheet data are mapped with
// the rest of the part, and all keep their order.
TEST_F(SpreadsheetImporterTest, KeepsTheRowsAfterAnElementThatIsNoRow) {
  const Imported imported =
      Import(Workbook{.sheets = {{"Data", "",
                                  R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row><unknown/>)"
                                  R"(<row r="2"><c r="A2"><v>2</v></c></row>)"
                                  R"(<row r="3"><c r="A3"><v>3</v></c></row></sheetData>)"}}});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto ranges = imported.Find<pb::SetRangeMutationData>();
  // All three rows end up in one range mutation. The rows that are mapped late join the first one
  // there, and a second mutation for them would fail this check.
  ASSERT_EQ(ranges.size(), 1);
  std::vector<int32_t> rows;
  for (const auto& delta : ranges[0]->cell_delta_at_positions()) rows.push_back(delta.row_index());
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2}));
}

// A row numbered below 1 takes the next number, as one without a number does; columns numbered
// so are left out.
TEST_F(SpreadsheetImporterTest, NumbersRowsNumberedBelowOneOnAndLeavesOutSuchColumns) {
  // Two column definitions are malformed, one starting at 0 and one whose end comes before its
  // start. Row 0 becomes row 1 and its cell without a reference becomes A1; the record of row 2
  // then follows without a clash.
  const std::string data =
      R"(<cols><col min="0" max="3" width="9"/><col min="5" max="2" width="9"/></cols>)"
      R"(<sheetData><row r="0" ht="20"><c><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c>)"
      R"(</row></sheetData>)";
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
    const Imported imported = Import(Workbook{.sheets = {{"Data", "", data}}}, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    // Each mutation is asked to check itself, since a bad row or column number would otherwise
    // travel on as a negative or reversed range. Both cells must still be there in either mode, so
    // leaving out the definitions must not take rows along.
    for (const auto& command : imported.commands) {
      for (const auto& mutation : command->mutations()) {
        EXPECT_FALSE(static_cast<const core::sheet::BaseSheetMutation&>(*mutation).IsInvalid());
      }
    }
    int cells = 0;
    for (const auto& range : imported.Find<pb::SetRangeMutationData>()) {
      cells += range->cell_delta_at_positions_size();
    }
    EXPECT_EQ(cells, 2);
  }
}

TEST_F(SpreadsheetImporterTest, ImportsHyperlinksWithTheirTargets) {
  // The places link to a sheet whose name holds an apostrophe, which references double.
  const std::string links =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c><c r="H40"><v>1</v></c></row></sheetData>)"
      R"(<hyperlinks><hyperlink ref="A1" r:id="rIdWeb" tooltip="tip"/>)"
      R"(<hyperlink ref="A2" r:id="rIdMail"/><hyperlink ref="A3" r:id="rIdCell"/>)"
      R"(<hyperlink ref="A4" location="'It''s'!B3:C4" display="go"/>)"
      R"(<hyperlink ref="A5" location="Total"/><hyperlink ref="A6" location="Gone!A1"/>)"
      R"(<hyperlink ref="A7" r:id="rIdName"/><hyperlink ref="A8" r:id="rIdNowhere"/>)"
      R"(<hyperlink ref="B1:C2" location="'It''s'!A1"/><hyperlink ref="G39:ZZ50" r:id="rIdWeb"/>)"
      R"(<hyperlink ref="AA300" r:id="rIdWeb"/><hyperlink ref="bad" r:id="rIdWeb"/></hyperlinks>)";
  const std::string external = R"(" TargetMode="External"/>)";
  const std::string type =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
  const std::string relationships =
      R"(<Relationship Id="rIdWeb" Type=")" + type + R"(" Target="https://example.com/a)" +
      external + R"(<Relationship Id="rIdMail" Type=")" + type +
      R"(" Target="mailto:ann@example.com?subject=Hi)" + external +
      R"(<Relationship Id="rIdCell" Type=")" + type + R"(" Target="#'It''s'!D5)" + external +
      R"(<Relationship Id="rIdName" Type=")" + type + R"(" Target="#Total)" + external;
  // The file is written once and imported by its path in both modes. The name Total covers E1:E9
  // of the second sheet and serves two links, one that gives it as a location and one that gives
  // it as a relationship target.
  const std::string path =
      Write(Workbook{.sheets = {{"Data", "", links, relationships}, {"It's", "", ""}},
                     .workbook = R"(<definedNames><definedName name="Total">'It''s'!$E$1:$E$9)"
                                 R"(</definedName></definedNames>)"});
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
    const Imported imported = Import(path, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    // The file has twelve links and ten are expected: A8 names a relationship that is not there,
    // and "bad" is no cell. So found[0] to found[6] are the links of A1 to A7, found[7] is B1:C2,
    // found[8] is G39:ZZ50 and found[9] is AA300. The entries point into the messages that cells
    // holds, which therefore stays in scope beside it.
    std::vector<std::pair<const pb::GridRangeData*, const model::CTHyperlinkSml*>> found;
    const auto cells = imported.Find<pb::SetCellMutationData>();
    for (const auto& cell : cells) {
      if (cell->cell_delta().has_hyperlink()) {
        found.emplace_back(&cell->grid_range_data(), &cell->cell_delta().hyperlink());
      }
    }
    // The link to nowhere and the one without a place are left out; a link on cells that hold
    // nothing else widens the sheet's range.
    ASSERT_EQ(found.size(), 10);
    const model::CTHyperlinkSml& web = *found[0].second;
    EXPECT_EQ(web.type(), model::STSheetHyperlinkType_normal);
    EXPECT_EQ(web.url().value(), "https://example.com/a");
    // The relationship id stays: it marks a target to be written back as it stands.
    EXPECT_EQ(web.id().value(), "rIdWeb");
    EXPECT_EQ(web.tooltip().value(), "tip");
    // A target that starts with mailto: makes an email link. The scheme is taken off the address,
    // and the subject behind it stays.
    EXPECT_EQ(found[1].second->type(), model::STSheetHyperlinkType_email);
    EXPECT_EQ(found[1].second->url().value(), "ann@example.com?subject=Hi");

    // Places in the workbook are linked ranges, named by their ids, in the order of the links.
    const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
    // Four links lead to a place that can be resolved: A3, A4, A5 and B1:C2, in that order. Other
    // kinds of workbook range may appear in the same list, so it is filtered by type before its
    // entries are matched with the links. The raw pointers are taken from ranges, which stays
    // alive as long as they are used.
    std::vector<const pb::AddWorkbookRangeMutationData*> linked;
    for (const auto& range : ranges) {
      if (range->range_type() == model::STWorkbookRangeType_linked) linked.push_back(range.get());
    }
    ASSERT_EQ(linked.size(), 4);
    const auto sheets = imported.Find<pb::InsertSheetMutationData>();
    const std::string& other = sheets[1]->id().value();
    // A3 has a relationship target that starts with # and names a cell. It is treated as a
    // location inside the workbook: the relationship id is gone, the text after # becomes the
    // location, and the url holds the id of the linked range instead of an address.
    const model::CTHyperlinkSml& cell = *found[2].second;
    EXPECT_FALSE(cell.has_id());
    EXPECT_EQ(cell.location().value(), "'It''s'!D5");
    EXPECT_EQ(cell.type(), model::STSheetHyperlinkType_range);
    EXPECT_EQ(cell.url().value(), linked[0]->id().value());
    EXPECT_EQ(linked[0]->grid_range_data().sheet_id(), other);
    // The place is D5, so row index 4 and column index 3. The doubled apostrophe in the reference
    // has to be read as one for the sheet It's to be found.
    EXPECT_EQ(linked[0]->grid_range_data().start_row_index(), 4);
    EXPECT_EQ(linked[0]->grid_range_data().start_col_index(), 3);
    EXPECT_EQ(found[3].second->url().value(), linked[1]->id().value());
    EXPECT_EQ(linked[1]->grid_range_data().end_col_index(), 2);
    // A defined name as location: its range; a missing sheet: the link alone.
    EXPECT_EQ(found[4].second->url().value(), linked[2]->id().value());
    // Total is E1:E9, so column index 4 and last row index 8. The link gives the name, and the
    // range comes from what the workbook defines for it.
    EXPECT_EQ(linked[2]->grid_range_data().start_col_index(), 4);
    EXPECT_EQ(linked[2]->grid_range_data().end_row_index(), 8);
    EXPECT_FALSE(found[5].second->has_url());
    EXPECT_EQ(found[5].second->type(), model::STSheetHyperlinkType_PBDEFAULT);
    // "#" and a defined name in a relationship is an address like any other.
    EXPECT_EQ(found[6].second->type(), model::STSheetHyperlinkType_normal);
    EXPECT_EQ(found[6].second->url().value(), "#Total");
    // A link keeps its whole range.
    EXPECT_EQ(found[7].first->end_row_index(), 1);
    EXPECT_EQ(found[7].first->end_col_index(), 2);
    // The link over G39:ZZ50 reaches far past the last cell, H40, and is not cut there. ZZ is
    // column 26 * 26 + 26 = 702, index 701.
    EXPECT_EQ(found[8].first->start_row_index(), 38);
    EXPECT_EQ(found[8].first->end_row_index(), 49);
    EXPECT_EQ(found[8].first->end_col_index(), 701);
    EXPECT_EQ(found[9].first->start_row_index(), 299);
    // As the set drops duplicates, equal sizes mean that each link has an id of its own, even the
    // three that share the relationship rIdWeb.
    std::set<std::string> ids;
    for (const auto& [range, link] : found) ids.insert(link->link_id().value());
    EXPECT_EQ(ids.size(), found.size());
  }
}

// A table part over `ref` in the style `style`, with one column per name.
std::pair<std::string, std::string> TablePart(int number, const std::string& ref,
                                              const std::string& style,
                                              const std::vector<std::string>& columns) {
  // Column ids count from 1 in the order of the names. The pair returned is the path of the part
  // and its XML, ready for the parts of a Workbook. The number goes into the path, the table id
  // and both names, so two tables in one workbook need different numbers.
  std::string listed;
  for (size_t i = 0; i < columns.size(); ++i) {
    listed += fmt::format(R"(<tableColumn id="{}" name="{}"/>)", i + 1, columns[i]);
  }
  return {fmt::format("xl/tables/table{}.xml", number),
          fmt::format(R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                      R"(id="{0}" name="T{0}" displayName="T{0}" ref="{1}">)"
                      R"(<tableColumns count="{2}">{3}</tableColumns>)"
                      R"(<tableStyleInfo name="{4}" showRowStripes="1"/></table>)",
                      number, ref, columns.size(), listed, style)};
}

TEST_F(SpreadsheetImporterTest, ImportsTablesWholeAndSlicedWithEachStyleOnce) {
  std::string rows;
  for (int row = 1; row <= 4; ++row) {
    rows += fmt::format(
        R"(<row r="{0}"><c r="A{0}"><v>{0}</v></c><c r="D{0}"><v>{0}</v></c></row>)", row);
  }
  std::string relationships;
  for (int i = 1; i <= 3; ++i) {
    relationships += fmt::format(
        R"(<Relationship Id="rId{0}" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/table" Target="../tables/table{0}.xml"/>)",
        i);
  }
  // Three table parts hang on one sheet. The first two share a style, and the third has a
  // reference with two colons that names no block. Dropping the third must also drop its style,
  // which no remaining table uses, so one style is added and not two.
  const Workbook workbook{
      .sheets = {{.name = "Data",
                  .content = "<sheetData>" + rows +
                             "</sheetData>"
                             R"(<tableParts count="3"><tablePart r:id="rId1"/>)"
                             R"(<tablePart r:id="rId2"/><tablePart r:id="rId3"/></tableParts>)",
                  .relationships = relationships}},
      .parts = {TablePart(1, "A1:B4", "TableStyleMedium2", {"a", "b"}),
                TablePart(2, "D1:D4", "TableStyleMedium2", {"d"}),
                TablePart(3, "A1:B2:C3", "TableStyleLight1", {"x"})}};
  const std::string path = Write(workbook);
  // With slices of two rows the four rows are cut in the middle of both tables, and still each
  // table must be added once and keep its full range.
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 2}}) {
    const Imported imported = Import(path, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto styles = imported.Find<pb::AddTableStyleMutationData>();
    ASSERT_EQ(styles.size(), 1);
    EXPECT_EQ(styles[0]->tablestyle().name().value(), "TableStyleMedium2");
    const auto tables = imported.Find<pb::AddTableMutationData>();
    ASSERT_EQ(tables.size(), 2);  // The third's reference is no block.
    for (const auto& table : tables) {
      // A table refers to its style by the id of the added style and not by the name in the file,
      // so both tables point to the same one.
      EXPECT_EQ(table->table_data().table().table_style_info().id().value(),
                styles[0]->id().value());
    }
    // The first table, A1:B4, ends at row index 3, and the second starts in column D, index 3.
    // Each also needs an id of its own, whatever the two have in common.
    EXPECT_EQ(tables[0]->table_data().range().end_row_index(), 3);
    EXPECT_EQ(tables[1]->table_data().range().start_col_index(), 3);
    EXPECT_NE(tables[0]->table_data().table().id().value(),
              tables[1]->table_data().table().id().value());
  }
}

// A worksheet part that the workbook names in its relationships but lists as no sheet is read
// first; what was read ahead for it must not reach the sheet after it.
TEST_F(SpreadsheetImporterTest, LeavesTheTablesOfAnUnlistedWorksheetBehind) {
  const std::string table_relationship =
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
      R"(relationships/table" Target="../tables/table1.xml"/>)";
  // The workbook's relationships lead to a worksheet that its sheet list does not name, and that
  // worksheet has a table. The table is read ahead of its worksheet, so by the time Data is read
  // it may still lie in the shared cache.
  const Workbook workbook{
      .sheets = {{.name = "Data",
                  .content = R"(<sheetData><row r="1"><c r="A1"><v>1</v></c>)"
                             R"(</row></sheetData>)"}},
      .relationships = R"(<Relationship Id="rId99" Type="http://schemas.openxmlformats.org/)"
                       R"(officeDocument/2006/relationships/worksheet" )"
                       R"(Target="worksheets/orphan.xml"/>)",
      .parts = {{"xl/worksheets/orphan.xml",
                 R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                 R"(<sheetData/><tableParts count="1"><tablePart r:id="rId1"/></tableParts>)"
                 R"(</worksheet>)"},
                {"xl/worksheets/_rels/orphan.xml.rels",
                 R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/)"
                 R"(relationships">)" +
                     table_relationship + "</Relationships>"},
                TablePart(1, "A1:B4", "TableStyleMedium2", {"a", "b"})}};
  const Imported imported = Import(workbook);
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  EXPECT_EQ(imported.Find<pb::SetSheetMetadataMutationData>().size(), 1);
  // Data has no table parts of its own, so a table found here could only have come from the
  // unlisted worksheet. The single metadata mutation above shows that this worksheet made no sheet
  // either.
  EXPECT_TRUE(imported.Find<pb::AddTableMutationData>().empty());
}

TEST_F(SpreadsheetImporterTest, ImportsNotesAndThreadsWithTheirComments) {
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string ms = "http://schemas.microsoft.com/office/2017/10/relationships";
  const std::string tc = "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // The same id in lower and in upper case. The note's author and the reply's parent use the lower
  // form and the thread's root the upper one, so note, root and reply come together only if the
  // case is ignored. The form that comes out is the root's.
  const std::string guid = "0a1b2c3d-0000-4000-8000-00000000000a";
  const std::string upper = "0A1B2C3D-0000-4000-8000-00000000000A";
  const std::string person = "{11111111-2222-3333-4444-555555555555}";
  const std::string notes =
      R"(<comments xmlns=")" + main + R"("><authors><author>Ann</author>)" + R"(<author>tc={)" +
      guid + R"(}</author><author>tc={99999999-0000-4000-8000-000000000000})" +
      R"(</author></authors><commentList>)" +
      R"(<comment ref="B3" authorId="0"><text><r><t>Hello </t></r><r><t>there</t></r></text>)" +
      R"(</comment><comment ref="C2" authorId="0"><text><t>plain</t></text></comment>)" +
      R"(<comment ref="D400" authorId="1"><text><t>[Threaded comment]</t></text></comment>)" +
      R"(<comment ref="E1" authorId="2"><text><t>lost</t></text></comment>)" +
      R"(<comment ref="F1" authorId="7"><text><t>bad author</t></text></comment>)" +
      R"(<comment ref="nowhere" authorId="0"><text><t>bad cell</t></text></comment>)" +
      R"(</commentList></comments>)";
  const std::string threads =
      R"(<ThreadedComments xmlns=")" + tc + R"(">)" +
      R"(<threadedComment ref="D400" dT="2023-01-02T03:04:05.67" personId=")" + person +
      R"(" id="{)" + upper + R"(}"><text>Root</text></threadedComment>)" +
      R"(<threadedComment ref="D400" dT="2023-01-02" personId="{00000000-0000-0000-0000-0000000)"
      R"(00000}" id="{22222222-0000-4000-8000-000000000000}" parentId="{)" +
      guid + R"(}"><text>Reply</text></threadedComment></ThreadedComments>)";
  const std::string persons = R"(<personList xmlns=")" + tc +
                              R"("><person displayName="Bea" id=")" + person +
                              R"(" userId="b" providerId="None"/></personList>)";
  Workbook workbook{
      .sheets = {{"Data", "", R"(<legacyDrawing r:id="rIdVml"/>)",
                  R"(<Relationship Id="rIdC" Type=")" + rels +
                      R"(/comments" Target="../comments1.xml"/><Relationship Id="rIdT" Type=")" +
                      ms + R"(/threadedComment" Target="../threadedComments/t1.xml"/>)"},
                 {"Empty", "", ""}},
      .relationships =
          R"(<Relationship Id="rIdP" Type=")" + ms + R"(/person" Target="persons/person.xml"/>)",
      .parts = {{"xl/comments1.xml", notes},
                {"xl/threadedComments/t1.xml", threads},
                {"xl/persons/person.xml", persons}}};
  const std::string path = Write(workbook);
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
    const Imported imported = Import(path, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto sheets = imported.Find<pb::InsertSheetMutationData>();
    const std::string& data = sheets[0]->id().value();
    const auto added = imported.Find<pb::AddCommentMutationData>();
    ASSERT_EQ(added.size(), 3);
    // The group id of a plain note is the id of its sheet followed by its cell, here B3. A thread
    // uses the id of its root without the braces instead, so D400 is found under that id and not
    // by its cell.
    EXPECT_EQ(added[0]->group_id().value(), data + "B3");
    EXPECT_EQ(added[0]->anchor_position().sheet_id(), data);
    EXPECT_EQ(added[0]->anchor_position().row_index(), 2);
    EXPECT_EQ(added[0]->anchor_position().col_index(), 1);
    EXPECT_EQ(added[1]->group_id().value(), data + "C2");
    EXPECT_EQ(added[2]->group_id().value(), upper);
    EXPECT_EQ(added[2]->anchor_position().row_index(), 399);
    // The comments widen the sheet.
    EXPECT_EQ(imported.Find<pb::SetSheetDimensionCountMutationData>()[0]->row_count(), 400);

    // The mutations carry the place and the group id, while authors, texts and times go to this
    // collector. The group id is the key that joins the two, so the lookups below use the same
    // strings as the checks above.
    const auto collector = FindCollector<ooxml::sheet::SheetCommentCollector>(
        imported.collectors, CollectorType::kSheetComment);
    ASSERT_NE(collector, nullptr);
    ASSERT_EQ(collector->threads().size(), 3);
    const ooxml::sheet::CommentThread& note = *collector->Find(data + "B3");
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note[0]->author_name, "Ann");
    // The text of the note is split over two runs in the file, which are joined in order and
    // without a separator; the space belongs to the first run.
    EXPECT_EQ(note[0]->content, "Hello there");
    // A plain note records no time, which reads as 0.
    EXPECT_EQ(note[0]->time, 0);
    EXPECT_EQ((*collector->Find(data + "C2"))[0]->content, "plain");
    const ooxml::sheet::CommentThread& thread = *collector->Find(upper);
    ASSERT_EQ(thread.size(), 2);
    EXPECT_EQ(thread[0]->author_name, "Bea");
    EXPECT_EQ(thread[0]->content, "Root");
    // The fraction .67 of a second in the file is dropped, and the rest is given in milliseconds.
    EXPECT_EQ(thread[0]->time, 1672628645000);  // 2023-01-02T03:04:05Z, to the second
    EXPECT_EQ(thread[1]->author_name, "");
    EXPECT_EQ(thread[1]->content, "Reply");
    // The reply has a date without a time of day, and that reads as 0 like a missing time. It is
    // not taken as midnight.
    EXPECT_EQ(thread[1]->time, 0);
    EXPECT_EQ(thread[1]->ref, "D400");
  }
}

TEST_F(SpreadsheetImporterTest, ImportsConditionalFormatsInPriorityOrderWithTheirTwins) {
  // The rules come in the file with the priorities 5, 5, 2, 9 and 1, plus one rule without a type.
  // The data bar appears twice, once in the main list and once in the extension list, and the two
  // are joined by the id that both carry. Five rules are therefore expected out of seven elements.
  const std::string content =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)"
      R"(<conditionalFormatting sqref="A1:A3 ZZ1000:ZZ1001">)"
      R"(<cfRule type="cellIs" dxfId="0" priority="5" operator="greaterThan"><formula>10</formula>)"
      R"(</cfRule><cfRule type="expression" priority="5"><formula>A1&gt;B1</formula></cfRule>)"
      R"(</conditionalFormatting>)"
      R"(<conditionalFormatting sqref="B1:B5"><cfRule type="dataBar" priority="2"><dataBar>)"
      R"(<cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar><extLst>)"
      R"(<ext uri="{b025f937-c7b1-47d3-b67f-a62eff666e3e}" )"
      R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">)"
      R"(<x14:id>{00000000-0000-0000-0000-000000000001}</x14:id></ext></extLst></cfRule>)"
      R"(<cfRule type="timePeriod" priority="9" timePeriod="today"><formula>FLOOR(A1,1)=TODAY()</formula></cfRule>)"
      R"(</conditionalFormatting>)"
      R"(<conditionalFormatting sqref="C1"><cfRule type="cellIs" priority="1"/><cfRule/>)"
      R"(</conditionalFormatting>)"
      R"(<extLst><ext uri="{78C0D931-6437-407d-A8EE-F0AAD7539E65}" )"
      R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
      R"(xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main">)"
      R"(<x14:conditionalFormattings><x14:conditionalFormatting><x14:cfRule type="dataBar" )"
      R"(id="{00000000-0000-0000-0000-000000000001}"><x14:dataBar minLength="0" maxLength="100" )"
      R"(border="1"><x14:cfvo type="autoMin"/><x14:cfvo type="autoMax"/>)"
      R"(<x14:borderColor rgb="FF638EC6"/></x14:dataBar></x14:cfRule><xm:sqref>B1:B5</xm:sqref>)"
      R"(</x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>)";
  const Imported imported =
      Import(Workbook{.sheets = {{.name = "Data", .content = content}},
                      .styles = R"(<dxfs count="1"><dxf><font><b/></font></dxf></dxfs>)"});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto formats = imported.Find<pb::AddConditionalFormattingMutationData>();
  ASSERT_EQ(formats.size(), 5);  // A rule of no kind is left out.
  // Each entry reads type, priority and zuds_type. Sorted by the file's priorities 1, 2, 5, 5, 9
  // the rules are numbered anew from 0 to 4, so the data bar, with priority 2 in the file, is
  // "4:1:1". The two rules that shared priority 5 get 2 and 3, with the one written first in
  // front.
  std::vector<std::string> order;
  for (const auto& format : formats) {
    const model::CTCfRuleMsSml09& rule = format->cf().rule();
    order.push_back(fmt::format("{}:{}:{}", static_cast<int>(rule.type()), rule.priority().value(),
                                static_cast<int>(rule.zuds_type())));
    EXPECT_FALSE(rule.has_ext_lst());
    // Each rule comes out with exactly one formula model, even the data bar and the rule of C1,
    // for which the file has no formula. Code that reads the first entry can rely on it.
    EXPECT_EQ(rule.formula_model_size(), 1);
  }
  // Rules that share a priority keep their order, each with a priority of its own.
  EXPECT_EQ(order, (std::vector<std::string>{"2:0:1", "4:1:1", "2:2:1", "1:3:2", "17:4:3"}));
  // The merged data bar takes its border, border colour and the autoMin threshold from the
  // extension, while its fill colour is the colour of the main rule. The main rule's own
  // threshold, min, is replaced.
  const model::CTCfRuleMsSml09& bar = formats[1]->cf().rule();
  EXPECT_TRUE(bar.data_bar().border().value());
  EXPECT_EQ(bar.data_bar().border_color().rgb().value(), "FF638EC6");
  EXPECT_EQ(bar.data_bar().fill_color().rgb().value(), "FF638EC6");
  EXPECT_EQ(bar.data_bar().cfvo(0).type(), model::STCfvoTypeMsSml09_autoMin);
  const auto& cell_is = formats[2]->cf();
  // The rule names its format by dxfId, an index into the styles part. The format itself is copied
  // into the rule, so the bold font can be read here without the styles.
  EXPECT_TRUE(cell_is.rule().dxf().font().b().value());
  ASSERT_EQ(cell_is.ranges_size(), 2);
  // The second range starts at ZZ1000, far past the one cell of the sheet, and keeps its place:
  // row index 999.
  EXPECT_EQ(cell_is.ranges(1).start_row_index(), 999);
  // These two rules come from the same conditionalFormatting element and share its ranges, yet
  // each is added as a format with an id of its own.
  EXPECT_NE(formats[2]->cf().id().value(), formats[3]->cf().id().value());
}

TEST_F(SpreadsheetImporterTest, ImportsTheCustomViewsOfTheSheetThatTheirWorkbookViewsShow) {
  const std::string mine = "{11111111-2222-3333-4444-555555555555}";
  const std::string other = "{99999999-2222-3333-4444-555555555555}";
  // Three views are listed on the sheet Data. The first has a pane, a filter and hidden rows and
  // columns; it is the one that must come through.
  const std::string views =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData><customSheetViews>)"
      R"(<customSheetView guid=")" +
      mine +
      R"(" hiddenRows="1" hiddenColumns="1">)"
      R"(<pane xSplit="1" topLeftCell="B1" activePane="topRight" state="frozen"/>)"
      R"(<autoFilter ref="A1:A1"/></customSheetView><customSheetView guid=")" +
      other +
      R"("/>)"
      R"(<customSheetView guid="{00000000-0000-0000-0000-000000000000}"/></customSheetViews>)";
  // The hidden rows and columns of a view are not in the view but in hidden defined names. Such a
  // name is built from the view's guid with underscores for the dashes, followed by .wvu.Rows or
  // .wvu.Cols. Here they give rows 3 to 4 and 300 to 301 and columns C to D. The two workbook
  // views say by activeSheetId which sheet they show.
  const std::string workbook =
      R"(<definedNames><definedName name="Z_11111111_2222_3333_4444_555555555555_.wvu.Rows" )"
      R"(hidden="1">Data!$3:$4,Data!$300:$301</definedName>)"
      R"(<definedName name="Z_11111111_2222_3333_4444_555555555555_.wvu.Cols" hidden="1">)"
      R"(Data!$C:$D</definedName></definedNames><customWorkbookViews>)"
      R"(<customWorkbookView name="Mine" guid=")" +
      mine +
      R"(" activeSheetId="1" windowWidth="9"/>)"
      R"(<customWorkbookView name="Other" guid=")" +
      other +
      R"(" activeSheetId="2" windowWidth="9"/>)"
      R"(</customWorkbookViews>)";
  const std::string path =
      Write(Workbook{.sheets = {{"Data", "", views}, {"Two", "", ""}}, .workbook = workbook});
  // The importing user reaches the import through this table of collectors, and the view's creator
  // is taken from it. The same table serves both modes.
  auto collectors = std::make_shared<CollectorTable>();
  auto user = std::make_shared<UserInfoCollector>();
  user->user_id = "u7";
  collectors->emplace(CollectorType::kUserInfo, user);
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 200}}) {
    const Imported imported = Import(path, option, collectors);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto added = imported.Find<pb::AddCustomSheetViewMutationData>();
    // The second view shows on the other sheet, the third has no workbook view.
    ASSERT_EQ(added.size(), 1);
    const model::CTCustomSheetView& view = added[0]->custom_sheet_view();
    EXPECT_EQ(view.guid().value(), mine);
    EXPECT_EQ(view.name().value(), "Mine");
    EXPECT_EQ(view.creator_id().value(), "u7");
    EXPECT_TRUE(view.has_pane());
    // The view's filter lives in the workbook range that it names, not in the view.
    EXPECT_FALSE(view.has_auto_filter());
    ASSERT_TRUE(view.has_filter_id());
    // Counts the ranges whose id is the view's filter_id. Exactly one must match: none would leave
    // the view with a dead reference, and two would make it ambiguous.
    size_t named = 0;
    for (const auto& range : imported.Find<pb::AddWorkbookRangeMutationData>()) {
      named += range->id().value() == view.filter_id().value() ? 1 : 0;
    }
    EXPECT_EQ(named, 1);
    // Rows first; the hidden lines widen the worksheet range.
    ASSERT_EQ(added[0]->dimensions_size(), 3);
    // The two areas of the rows name become two entries, indexes 2 to 3 and one starting at 299,
    // and the columns name adds a third that starts at C, index 2. Rows 300 and 301 lie well past
    // the single cell of the sheet and are kept all the same.
    EXPECT_EQ(added[0]->dimensions(0).type(), model::STDimensionType_row);
    EXPECT_EQ(added[0]->dimensions(0).range().start_index(), 2);
    EXPECT_EQ(added[0]->dimensions(0).range().end_index(), 3);
    EXPECT_TRUE(added[0]->dimensions(0).row().hidden_by_user().value());
    EXPECT_EQ(added[0]->dimensions(1).range().start_index(), 299);
    EXPECT_EQ(added[0]->dimensions(2).type(), model::STDimensionType_col);
    EXPECT_EQ(added[0]->dimensions(2).range().start_index(), 2);
  }
  // Without the importing user the model takes no view; the import goes on without it.
  const Imported anonymous = Import(path);
  ASSERT_TRUE(anonymous.error.ok()) << anonymous.error;
  EXPECT_TRUE(anonymous.Find<pb::AddCustomSheetViewMutationData>().empty());
}

TEST_F(SpreadsheetImporterTest, ImportsFiltersWithTheRowsTheyHide) {
  std::string rows;
  // Row 1 is the header. Column A alternates between East in odd rows and West in even ones, and
  // column E holds the row number modulo 3, so E2 to E6 are 2, 0, 1, 2, 0. Rows 3 and 5 are hidden
  // in the file, which does not say why; the import has to work that out for each filter.
  for (int row = 1; row <= 6; ++row) {
    rows += fmt::format(R"(<row r="{0}"{1}><c r="A{0}" t="inlineStr"><is><t>{2}</t></is></c>)"
                        R"(<c r="E{0}"><v>{3}</v></c></row>)",
                        row, row == 3 || row == 5 ? R"( hidden="1")" : "",
                        row % 2 ? "East" : "West", row % 3);
  }
  const std::string content =
      "<sheetData>" + rows + "</sheetData>" +
      R"(<autoFilter ref="A1:B6"><filterColumn colId="0"><filters><filter val="East"/>)"
      R"(</filters></filterColumn><filterColumn colId="1"><colorFilter dxfId="0"/></filterColumn>)"
      R"(<sortState ref="A2:B6"><sortCondition descending="1" ref="B2:B6" dxfId="0"/>)"
      R"(</sortState></autoFilter><tableParts count="1"><tablePart r:id="rId1"/></tableParts>)";
  const std::string table =
      R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" )"
      R"(name="T" displayName="T" ref="E1:E6"><autoFilter ref="E1:E6"><filterColumn colId="0">)"
      R"(<filters><filter val="1"/></filters></filterColumn></autoFilter>)"
      R"(<tableColumns count="1"><tableColumn id="1" name="n"/></tableColumns></table>)";
  const std::string path =
      Write(Workbook{.sheets = {{.name = "Data",
                                 .content = content,
                                 .relationships = R"(<Relationship Id="rId1" Type="http://)"
                                                  R"(schemas.openxmlformats.org/officeDocument/)"
                                                  R"(2006/relationships/table" )"
                                                  R"(Target="../tables/table1.xml"/>)"}},
                     .styles = R"(<dxfs count="1"><dxf><font><b/></font></dxf></dxfs>)",
                     .parts = {{"xl/tables/table1.xml", table}}});
  // Slices of two rows cut through the filtered range, so the rows that a filter hides have to be
  // gathered over several slices.
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 2}}) {
    const Imported imported = Import(path, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
    std::vector<const pb::AddWorkbookRangeMutationData*> filters;
    for (const auto& range : ranges) {
      if (range->range_type() == model::STWorkbookRangeType_filter) filters.push_back(range.get());
    }
    ASSERT_EQ(filters.size(), 2);
    // The sheet's accepts East, which the hidden rows 3 and 5 hold: they were hidden by hand.
    const model::CTAutoFilter& own = filters[0]->property().filter_property();
    ASSERT_EQ(own.hidden_rows_size(), 0);
    // The sort condition refers to B2:B6, which is column index 1. The filter starts in column A,
    // so here the index is the same whether it is counted from the sheet or from the filter.
    EXPECT_EQ(own.sort_state().sort_condition(0).col_index().value(), 1);
    EXPECT_TRUE(own.sort_state().sort_condition(0).dxf().font().b().value());
    // The format of the sort condition is copied in, and the index into the styles is removed once
    // it has been resolved.
    EXPECT_FALSE(own.sort_state().sort_condition(0).has_dxf_id());
    // A colour filter of the file comes out as an entry in a list, and the single field of the
    // file's form is left unset, so readers have to look in the list.
    ASSERT_EQ(own.filter_column(1).color_filters_size(), 1);
    EXPECT_FALSE(own.filter_column(1).has_color_filter());
    const auto set = imported.Find<pb::AddFilterMutationData>();
    // The sheet's own filter alone is set with this mutation. The filter of the table is an
    // ordinary filter range too, but it is tied to its table by the range id, as the end of the
    // loop checks.
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0]->id().value(), filters[0]->id().value());
    // The table's accepts 1, which neither E3 nor E5 holds.
    const model::CTAutoFilter& table_filter = filters[1]->property().filter_property();
    // E3 holds 0 and E5 holds 2, so the filter for 1 accounts for both hidden rows, indexes 2 and
    // 4. Rows 2 and 6 do not match the filter either, but the file shows them, so they are not
    // listed: a row counts when it is both hidden and rejected.
    ASSERT_EQ(table_filter.hidden_rows_size(), 2);
    EXPECT_EQ(table_filter.hidden_rows(0).value(), 2);
    EXPECT_EQ(table_filter.hidden_rows(1).value(), 4);
    const auto tables = imported.Find<pb::AddTableMutationData>();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0]->table_data().table().workbook_range_id().value(),
              filters[1]->id().value());
  }
}

TEST_F(SpreadsheetImporterTest, ResolvesFilterColoursAgainstTheWorkbooksTheme) {
  // Row 2 is filled with accent 1 of the theme, row 3 has no fill; both are hidden. The colour
  // condition names the same colour in RGB, so only row 3 was hidden by the filter.
  const std::string content =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row>)"
      R"(<row r="2" hidden="1"><c r="A2" s="1"><v>2</v></c></row>)"
      R"(<row r="3" hidden="1"><c r="A3"><v>3</v></c></row></sheetData>)"
      R"(<autoFilter ref="A1:A3"><filterColumn colId="0"><colorFilter dxfId="0"/>)"
      R"(</filterColumn></autoFilter>)";
  const std::string theme =
      R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="T">)"
      R"(<a:themeElements><a:clrScheme name="T"><a:dk1><a:sysClr val="windowText" )"
      R"(lastClr="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2>)"
      R"(<a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1>)"
      R"(<a:srgbClr val="4472C4"/></a:accent1></a:clrScheme></a:themeElements></a:theme>)";
  // A2 uses the second cell format, which leads to the third fill, whose colour is theme index 4,
  // the first accent of the theme part. The theme gives 4472C4 for it and the filter's format says
  // FF4472C4, so the two match only when the theme colour is resolved before the comparison.
  const std::string path = Write(Workbook{
      .sheets = {{.name = "Data", .content = content}},
      .styles = R"(<fills count="3"><fill><patternFill patternType="none"/></fill>)"
                R"(<fill><patternFill patternType="gray125"/></fill><fill>)"
                R"(<patternFill patternType="solid"><fgColor theme="4"/></patternFill></fill>)"
                R"(</fills><cellXfs count="2"><xf/><xf fillId="2"/></cellXfs>)"
                R"(<dxfs count="1"><dxf><fill><patternFill patternType="solid">)"
                R"(<fgColor rgb="FF4472C4"/></patternFill></fill></dxf></dxfs>)",
      .relationships = R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/)"
                       R"(officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/>)",
      .parts = {{"xl/theme/theme1.xml", theme}}});
  const Imported imported = Import(path);
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
  // Stays null if no filter range was made, which the assertion after the loop catches before the
  // pointer is used. It points into ranges, so that vector has to live as long.
  const pb::AddWorkbookRangeMutationData* filter = nullptr;
  for (const auto& range : ranges) {
    if (range->range_type() == model::STWorkbookRangeType_filter) filter = range.get();
  }
  ASSERT_NE(filter, nullptr);
  const model::CTAutoFilter& own = filter->property().filter_property();
  // Index 2 is row 3. Row 2 would be listed as well if its theme colour were compared unresolved,
  // so a count of one is the real check here.
  ASSERT_EQ(own.hidden_rows_size(), 1);
  EXPECT_EQ(own.hidden_rows(0).value(), 2);
}

TEST_F(SpreadsheetImporterTest, AValidationOverCellsStillEmptyKeepsItsWholeRange) {
  const std::string content =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)"
      R"(<dataValidations count="1"><dataValidation type="whole" sqref="B5:AD300 J1000">)"
      R"(<formula1>1</formula1></dataValidation></dataValidations>)";
  const Imported imported = Import(Workbook{.sheets = {{.name = "Data", .content = content}}});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  const auto counts = imported.Find<pb::SetSheetDimensionCountMutationData>();
  ASSERT_EQ(counts.size(), 1);
  // The cell J1000 gives the 1000 rows and the block up to AD300 gives the 30 columns, although
  // the sheet's one value lies in A1. The two parts of the list thus widen different directions.
  EXPECT_EQ(counts[0]->row_count(), 1000);
  EXPECT_EQ(counts[0]->col_count(), 30);
  // Each block of the rule's cells carries the rule.
  std::set<std::string> ranges;
  for (const auto& cells : imported.Find<pb::SetCellMutationData>()) {
    for (const model::CTDataValidation& rule : cells->value_delta().data_validations()) {
      ranges.insert(rule.sqref().value());
    }
  }
  EXPECT_EQ(ranges, (std::set<std::string>{"B5:AD300 J1000"}));
}

TEST_F(SpreadsheetImporterTest, ImportsTheValidationsOfThe2009Extension) {
  // Four rules are written: A1 and C1 in the worksheet's own list, B2:B4 and A1 in the extension.
  // A1 is claimed twice, so three rules are expected.
  const std::string content =
      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)"
      R"(<dataValidations count="2"><dataValidation type="whole" sqref="A1">)"
      R"(<formula1>1</formula1></dataValidation><dataValidation type="list" sqref="C1">)"
      R"(<formula1>Choices</formula1></dataValidation></dataValidations>)"
      R"(<extLst><ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}" )"
      R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
      R"(xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main">)"
      R"(<x14:dataValidations count="2"><x14:dataValidation type="list" allowBlank="1" )"
      R"(showErrorMessage="1"><x14:formula1><xm:f>Lists!$A$1:$A$3</xm:f></x14:formula1>)"
      R"(<xm:sqref>B2:B4</xm:sqref></x14:dataValidation><x14:dataValidation type="list">)"
      R"(<x14:formula1><xm:f>Lists!$B$1</xm:f></x14:formula1><xm:sqref>A1</xm:sqref>)"
      R"(</x14:dataValidation></x14:dataValidations></ext></extLst>)";
  const Imported imported =
      Import(Workbook{.sheets = {{.name = "Data", .content = content}, {.name = "Lists"}},
                      .workbook = R"(<definedNames><definedName name="Choices">Lists!$C$1:$C$3)"
                                  R"(</definedName></definedNames>)"});
  ASSERT_TRUE(imported.error.ok()) << imported.error;
  // Each entry reads cells, type, first formula and whether blanks are allowed. The extension's
  // rule of B2:B4 follows the worksheet's own, with its formula and its allowBlank flag taken over
  // from the extension's elements.
  std::vector<std::string> rules;
  for (const auto& cells : imported.Find<pb::SetCellMutationData>()) {
    for (const model::CTDataValidation& rule : cells->value_delta().data_validations()) {
      rules.push_back(fmt::format("{} {} {} {}", rule.sqref().value(),
                                  static_cast<int>(rule.type()), rule.formula1().value(),
                                  rule.allow_blank().value()));
    }
  }
  // The worksheet's own rule of A1 comes first and stays; a list over a defined name keeps the
  // name, which the workbook keeps.
  EXPECT_EQ(rules, (std::vector<std::string>{"A1 2 1 false", "C1 4 Choices false",
                                             "B2:B4 4 Lists!$A$1:$A$3 true"}));
}

// Two pivot tables over one cache (one read after it, one before it in another sheet's order does
// not matter), and one whose cache definition part is missing.
TEST_F(SpreadsheetImporterTest, ImportsPivotTablesWithTheirSourcesAndCaches) {
  constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The cache takes its data from A1:B4 of the sheet Data and is shared by two of the pivot
  // tables. The third one refers to a definition part that the package does not hold.
  const std::string cache =
      R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(recordCount="3"><cacheSource type="worksheet"><worksheetSource ref="A1:B4" )"
      R"(sheet="Data"/></cacheSource><cacheFields count="2"><cacheField name="k"><sharedItems/>)"
      R"(</cacheField><cacheField name="v"><sharedItems/></cacheField></cacheFields>)"
      R"(</pivotCacheDefinition>)";
  const auto table = [](const std::string& name, const std::string& ref) {
    return R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(name=")" +
           name + R"(" cacheId="1" compactData="0"><location ref=")" + ref +
           R"(" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/><pivotFields count="2">)"
           R"(<pivotField axis="axisRow"/><pivotField dataField="1"/></pivotFields>)"
           R"(<formats count="1"><format/></formats></pivotTableDefinition>)";
  };
  const auto table_rels = [&](const std::string& target) {
    return R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type=")" +
           std::string(kRel) + R"(/pivotCacheDefinition" Target=")" + target +
           R"("/></Relationships>)";
  };
  std::string report;
  // Twelve rows with one cell in column A each. The pivot tables lie over rows 1 to 3, 6 to 8 and
  // 10 to 11 of this sheet, so the rows that survive tell which tables cleared their cells.
  for (int row = 1; row <= 12; ++row) {
    report += fmt::format(R"(<row r="{0}"><c r="A{0}"><v>{0}</v></c></row>)", row);
  }
  std::string relationships;
  for (int i = 1; i <= 3; ++i) {
    relationships += fmt::format(R"(<Relationship Id="rId{0}" Type="{1}/pivotTable" )"
                                 R"(Target="../pivotTables/pivotTable{0}.xml"/>)",
                                 i, kRel);
  }
  const Workbook workbook{
      .sheets = {{.name = "Data",
                  .content = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>k</t>"
                             "</is></c><c r=\"B1\"><v>1</v></c></row></sheetData>"},
                 {.name = "Report",
                  .content = "<sheetData>" + report + "</sheetData>",
                  .relationships = relationships}},
      .workbook = R"(<pivotCaches><pivotCache cacheId="1" r:id="rId9"/></pivotCaches>)",
      .relationships = fmt::format(R"(<Relationship Id="rId9" Type="{}/pivotCacheDefinition" )"
                                   R"(Target="pivotCache/pivotCacheDefinition1.xml"/>)",
                                   kRel),
      .parts = {
          {"xl/pivotCache/pivotCacheDefinition1.xml", cache},
          {"xl/pivotTables/pivotTable1.xml", table("first", "A1:B3")},
          {"xl/pivotTables/_rels/pivotTable1.xml.rels",
           table_rels("../pivotCache/pivotCacheDefinition1.xml")},
          {"xl/pivotTables/pivotTable2.xml", table("second", "A6:B8")},
          {"xl/pivotTables/_rels/pivotTable2.xml.rels",
           table_rels("../pivotCache/pivotCacheDefinition1.xml")},
          {"xl/pivotTables/pivotTable3.xml", table("lost", "A10:B11")},
          {"xl/pivotTables/_rels/pivotTable3.xml.rels", table_rels("../pivotCache/missing.xml")}}};
  auto meta = std::make_shared<DefaultMeta>();
  // Adding this key turns on the clearing of the cells that lie in a pivot table. The test after
  // this one imports without it and keeps such cells.
  meta->AddMeta(kSheetPivotCellDataClearKey, MetaValue(""));
  const Imported imported = Import(Write(workbook), {}, nullptr, meta);
  ASSERT_TRUE(imported.error.ok()) << imported.error;

  const auto pivots = imported.Find<pb::AddPivotTableMutationData>();
  // The table without its cache definition is left out, and the import still succeeds.
  ASSERT_EQ(pivots.size(), 2);
  std::set<std::string> cache_ids;
  std::vector<std::string> source_ranges;
  for (const auto& pivot : pivots) {
    cache_ids.insert(pivot->cache().id().value());
    // The table and the cache that is sent along with it have to name the same id, as the table
    // finds its source through it.
    EXPECT_EQ(pivot->table().cache_id().value(), pivot->cache().id().value());
    const auto& definition = pivot->table().table_definition();
    EXPECT_TRUE(definition.zu_remove_title().value());
    EXPECT_TRUE(definition.zu_location_exclude_filter().value());
    EXPECT_FALSE(definition.compact_data().value());  // As the file says.
    EXPECT_FALSE(definition.has_formats());
    source_ranges.push_back(pivot->cache()
                                .cache_definition()
                                .cache_source()
                                .worksheet_source()
                                .workbook_range_id()
                                .value());
  }
  // Each table adds a cache of its own id, whose source is a pivot range of its own.
  EXPECT_EQ(cache_ids.size(), 2);
  EXPECT_NE(source_ranges[0], source_ranges[1]);
  std::set<std::string> pivot_ranges;
  for (const auto& range : imported.Find<pb::AddWorkbookRangeMutationData>()) {
    if (range->range_type() != model::STWorkbookRangeType_pivot) continue;
    pivot_ranges.insert(range->id().value());
    // The source A1:B4 ends at row index 3 and column index 1. Both ranges cover the same cells,
    // although they are separate ranges with separate ids.
    EXPECT_EQ(range->grid_range_data().end_row_index(), 3);
    EXPECT_EQ(range->grid_range_data().end_col_index(), 1);
  }
  // Comparing the sets both ways shows that each source range really was added and that no pivot
  // range was made for the lost table.
  EXPECT_EQ(pivot_ranges, std::set<std::string>(source_ranges.begin(), source_ranges.end()));

  // The cells of the tables that were made are theirs; those of the lost table stay.
  std::set<int32_t> rows;
  for (const auto& cells : imported.Find<pb::SetRangeMutationData>()) {
    for (const auto& cell : cells->cell_delta_at_positions()) {
      // Looks at the sheet of the report only. Entries of the default cell type are passed over,
      // so a position that is sent without a kind of value does not count as a kept cell.
      if (cells->grid_range_data().sheet_id() == pivots[0]->table().range().sheet_id() &&
          cell.cell_delta().type() != model::STCellType_PBDEFAULT) {
        rows.insert(cell.row_index());
      }
    }
  }
  // Of the indexes 0 to 11 the first table takes 0 to 2 and the second 5 to 7. What is left is 3,
  // 4 and 8 to 11, including 9 and 10, where the lost table would have been.
  EXPECT_EQ(rows, (std::set<int32_t>{3, 4, 8, 9, 10, 11}));
}

// The report comes first and its pivot's source is a table of the sheet after it; a second pivot
// names a table that no sheet holds.
TEST_F(SpreadsheetImporterTest, MakesAPivotTableOverATableOfALaterSheet) {
  constexpr char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // This source gives the name of a table instead of a sheet and a range, so it can be resolved
  // only once that table is known.
  const auto cache = [](const std::string& name) {
    return R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<cacheSource type="worksheet"><worksheetSource name=")" +
           name +
           R"("/></cacheSource><cacheFields count="2"><cacheField name="k"><sharedItems/>)"
           R"(</cacheField><cacheField name="v"><sharedItems/></cacheField></cacheFields>)"
           R"(</pivotCacheDefinition>)";
  };
  const auto pivot = [](const std::string& cache_id, const std::string& ref) {
    return R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(name="p)" +
           cache_id + R"(" cacheId=")" + cache_id + R"("><location ref=")" + ref +
           R"(" firstHeaderRow="1" firstDataRow="1" firstDataCol="1"/><pivotFields count="2">)"
           R"(<pivotField axis="axisRow"/><pivotField dataField="1"/></pivotFields>)"
           R"(</pivotTableDefinition>)";
  };
  const auto rels = [&](const std::string& type, const std::string& target) {
    return R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type=")" +
           std::string(kRel) + "/" + type + R"(" Target=")" + target + R"("/></Relationships>)";
  };
  std::string data;
  for (int row = 1; row <= 5; ++row) {
    data += fmt::format(
        R"(<row r="{0}"><c r="C{0}"><v>{0}</v></c><c r="D{0}"><v>{0}</v></c></row>)", row);
  }
  const std::string table =
      R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" )"
      R"(name="Sales" displayName="Sales" ref="C1:D5"><autoFilter ref="C1:D5"/>)"
      R"(<tableColumns count="2"><tableColumn id="1" name="k"/><tableColumn id="2" name="v"/>)"
      R"(</tableColumns></table>)";
  // Report is listed first and is read first, when the table Sales of the sheet Data is not known
  // yet. Its pivot table has to wait until the parts have been read. The second pivot table waits
  // as well, but for a table that never comes.
  const Workbook workbook{
      .sheets = {{.name = "Report",
                  .content = R"(<sheetData><row r="1"><c r="A1"><v>7</v></c></row>)"
                             R"(<row r="8"><c r="A8"><v>8</v></c></row></sheetData>)",
                  .relationships = fmt::format(
                      R"(<Relationship Id="rId1" Type="{0}/pivotTable" )"
                      R"(Target="../pivotTables/pivotTable1.xml"/><Relationship Id="rId2" )"
                      R"(Type="{0}/pivotTable" Target="../pivotTables/pivotTable2.xml"/>)",
                      kRel)},
                 {.name = "Data",
                  .content = "<sheetData>" + data +
                             R"(</sheetData><tableParts count="1"><tablePart r:id="rId1"/>)"
                             R"(</tableParts>)",
                  .relationships = fmt::format(R"(<Relationship Id="rId1" Type="{}/table" )"
                                               R"(Target="../tables/table1.xml"/>)",
                                               kRel)}},
      .workbook = R"(<pivotCaches><pivotCache cacheId="1" r:id="rId8"/>)"
                  R"(<pivotCache cacheId="2" r:id="rId9"/></pivotCaches>)",
      .relationships = fmt::format(
          R"(<Relationship Id="rId8" Type="{0}/pivotCacheDefinition" )"
          R"(Target="pivotCache/pivotCacheDefinition1.xml"/><Relationship Id="rId9" )"
          R"(Type="{0}/pivotCacheDefinition" Target="pivotCache/pivotCacheDefinition2.xml"/>)",
          kRel),
      .parts = {{"xl/tables/table1.xml", table},
                {"xl/pivotCache/pivotCacheDefinition1.xml", cache("Sales")},
                {"xl/pivotCache/pivotCacheDefinition2.xml", cache("Nowhere")},
                {"xl/pivotTables/pivotTable1.xml", pivot("1", "A1:B3")},
                {"xl/pivotTables/_rels/pivotTable1.xml.rels",
                 rels("pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml")},
                {"xl/pivotTables/pivotTable2.xml", pivot("2", "A8:B9")},
                {"xl/pivotTables/_rels/pivotTable2.xml.rels",
                 rels("pivotCacheDefinition", "../pivotCache/pivotCacheDefinition2.xml")}}};
  const std::string path = Write(workbook);
  // Both modes matter here because the waiting pivot table is committed after the cells of all
  // sheets, and in slices that is after the last slice of rows.
  for (const SliceOption option :
       {SliceOption{}, SliceOption{.mode = core::ImportMode::kSliced, .size = 2}}) {
    const Imported imported = Import(path, option);
    ASSERT_TRUE(imported.error.ok()) << imported.error;
    const auto pivots = imported.Find<pb::AddPivotTableMutationData>();
    // One pivot table is made, the one that starts at row index 0. The one over Nowhere is dropped
    // quietly and does not fail the import.
    ASSERT_EQ(pivots.size(), 1);
    EXPECT_EQ(pivots[0]->table().range().start_row_index(), 0);
    const std::string source = pivots[0]
                                   ->cache()
                                   .cache_definition()
                                   .cache_source()
                                   .worksheet_source()
                                   .workbook_range_id()
                                   .value();
    const pb::AddWorkbookRangeMutationData* range = nullptr;
    const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
    for (const auto& added : ranges) {
      if (added->id().value() == source) range = added.get();
    }
    ASSERT_NE(range, nullptr);
    // The source has to lie on the other sheet and not on the sheet of the pivot table. It is the
    // whole table C1:D5 with its header: columns 2 to 3 and rows up to index 4.
    EXPECT_NE(range->grid_range_data().sheet_id(), pivots[0]->table().range().sheet_id());
    EXPECT_EQ(range->grid_range_data().start_col_index(), 2);
    EXPECT_EQ(range->grid_range_data().end_row_index(), 4);
    EXPECT_EQ(range->grid_range_data().end_col_index(), 3);
    // Both reports keep their cells: the switch that clears them is off.
    std::set<int32_t> rows;
    // Gathers the rows of the report over all its range mutations, as slices may split them. Index
    // 0 is A1, which lies under the pivot table that was made, and 7 is A8, under the one that was
    // dropped.
    for (const auto& cells : imported.Find<pb::SetRangeMutationData>()) {
      if (cells->grid_range_data().sheet_id() != pivots[0]->table().range().sheet_id()) continue;
      for (const auto& cell : cells->cell_delta_at_positions()) rows.insert(cell.row_index());
    }
    EXPECT_EQ(rows, (std::set<int32_t>{0, 7}));
  }
}

TEST_F(SpreadsheetImporterTest, FailsWithoutAWorksheet) {
  // A workbook without any sheet fails, and the code is looked for at the root of the chain
  // because the error may be wrapped on its way up.
  EXPECT_EQ(RootCode(Import(Workbook{}).error), kNoWorksheetError.code);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
