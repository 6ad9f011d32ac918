/*
 * Builds workbook models in memory, exports them to a temporary .xlsx and checks what a separate
 * reader, openpyxl, finds in it. The fixture holds the workbook and the output path: a test fills
 * the workbook through the helpers, calls Export, then runs a short Python script with Read and
 * compares the printed text. Where openpyxl does not show enough, the script opens the package as
 * a zip and searches the XML of its parts. Model rows and columns count from 0, while the expected
 * texts use cell names, so row 9, column 27 is AB10.
 */
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

using core::sheet::CellData;

// GoogleTest makes a new fixture for each test, so no workbook or output file is carried over. The
// tests need /usr/bin/python3 with openpyxl installed.
class SpreadSheetExporterTest : public ::testing::Test {
 protected:
  SpreadSheetExporterTest() { workbook_ = std::make_shared<core::sheet::Workbook>(); }

  // Appends the sheet after those already there, initialises it and only then looks it up by its
  // id. The grid is made with 100 rows and 26 columns, yet a cell beyond it can still be set, as
  // the one at column 27 in the first test shows.
  core::sheet::Worksheet& AddSheet(const std::string& id, std::u16string name) {
    core::sheet::SheetManager& sheets = workbook_->mutable_sheet_manager();
    sheets.InsertWorksheet(sheets.size(), id, std::move(name), 100, 26);
    sheets.InitWorksheetFromTemporary(id);
    return *sheets.GetWorksheetById(id);
  }

  // A cell holds the id of its text in the workbook's value store, not the text, so the text has
  // to be stored first. `xf` is the index of the cell's format.
  void SetString(core::sheet::Worksheet& sheet, int row, int column, std::string_view text,
                 int xf = 0) {
    const int32_t id = workbook_->mutable_value_store().SetString(text);
    sheet.SetCellData(row, column, {model::STCellType_string, id, xf});
  }
  // Numbers go through the store in the same way, but into its list of numbers, and use format 0.
  void SetNumber(core::sheet::Worksheet& sheet, int row, int column, double number) {
    const int32_t id = workbook_->mutable_value_store().numbers.Add(number);
    sheet.SetCellData(row, column, {model::STCellType_number, id, 0});
  }

  // A pivot cache definition of no fields whose source is `range`, named by the workbook range
  // "src"; the caller adds the fields and the cache.
  std::shared_ptr<model::CTPivotCacheDefinition> AddPivotSource(
      const core::sheet::GridRange& range) {
    // The id "src" is what ties the cache's source to this range. Since it is fixed, the helper
    // serves one pivot source per workbook.
    workbook_->mutable_workbook_range_manager().Set(std::make_shared<core::sheet::WorkbookRange>(
        "src", range, model::STWorkbookRangeType_pivot));
    auto cache = std::make_shared<model::CTPivotCacheDefinition>();
    auto& source = *cache->mutable_cache_source();
    source.set_type(model::STSourceTypeSml_worksheet);
    source.mutable_worksheet_source()->mutable_workbook_range_id()->set_value("src");
    return cache;
  }

  // Uses a new exporter for each call and returns the error as it is, so that failing exports can
  // be checked too. Collectors carry what the workbook itself does not hold, here the comments;
  // null exports without them.
  ErrorRef Export(std::shared_ptr<CollectorTable> collectors = nullptr) {
    SpreadSheetExporter exporter;
    return exporter.Export(workbook_, path_, {.collectors = std::move(collectors)});
  }

  // What openpyxl prints for `script`, which finds the workbook as `w`.
  std::string Read(std::string_view script) const {
    // The script stands between single quotes on the shell's command line, so it must not contain
    // one itself: scripts write \x27 or let a dot in a pattern match the quote. Errors are sent to
    // the same pipe as the output, so a Python traceback ends up in the compared text. Warnings
    // are switched off because they would end up there too.
    const std::string command = Format(
        "/usr/bin/python3 -W ignore -c 'import openpyxl,sys; "
        "w=openpyxl.load_workbook(sys.argv[1])\n{}' "
        "'{}' 2>&1",
        script, path_);
    std::string out;
    // If the process cannot be started the result is an empty string, which none of the tests
    // expects.
    if (FILE* pipe = popen(command.c_str(), "r")) {
      // Reads in blocks until fread returns 0, so the output may be of any length; the test of
      // numbers prints about 1.7 MB.
      char buffer[4096];
      while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  std::shared_ptr<core::sheet::Workbook> workbook_;
  // Must stay above `path_`, which is built from it: members are initialised in the order of their
  // declaration.
  nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
  std::string path_ = directory_.path().text() + "/out.xlsx";
};

// Covers the basic kinds of cell, a merged range and two sheets, one with an apostrophe in its
// name. The script prints Python's repr of the values, which tells the number 42 from the text
// '42'.
TEST_F(SpreadSheetExporterTest, CellsComeBackExactly) {
  core::sheet::Worksheet& first = AddSheet("s1", u"First");
  SetString(first, 0, 0, "Hello 世界");
  // The sum is not the double nearest to 0.3 and needs 17 significant digits, 0.30000000000000004,
  // to come back the same.
  SetNumber(first, 0, 1, 0.1 + 0.2);
  SetNumber(first, 1, 0, 6.0221409e-23);
  // This is 2^64, one more than the largest unsigned 64-bit integer, so writing it by way of an
  // integer type would not do.
  SetNumber(first, 1, 1, 18446744073709551616.0);
  SetNumber(first, 2, 0, -1.5);
  SetNumber(first, 2, 1, 42);
  // Booleans and errors have no entry in the value store: the value itself stands where the id
  // would be. Here 1 is true and the error code 3 reads back as #DIV/0!.
  first.SetCellData(3, 0, {model::STCellType_bool, 1, 0});
  first.SetCellData(3, 1, {model::STCellType_error, 3, 0});
  // A file has no number for infinity, so the cell is expected as the error #NUM!.
  SetNumber(first, 4, 0, std::numeric_limits<double>::infinity());
  // Rows 5 to 6 and columns 0 to 1 are A6:B7. The merge also stretches the sheet's dimensions to
  // B7, though the last value stands in row 5.
  first.Merge({"s1", {5, 0}, {6, 1}});
  core::sheet::Worksheet& second = AddSheet("s2", u"It's 2");
  // The same text as in the first sheet, so both cells must find it among the shared strings.
  // Column 25 is Z and 26 is AA, which makes column 27 AB.
  SetString(second, 9, 27, "Hello 世界");
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(
      Read("for s in w: print(s.title, s.dimensions)\n"
           "s = w[\"First\"]\n"
           "for row in s.iter_rows(max_row=5, max_col=2): print([repr(c.value) for c in row])\n"
           "print(s.merged_cells.ranges)\n"
           "print(w[\"It\\x27s 2\"][\"AB10\"].value)"),
      "First A1:B7\n"
      "It's 2 AB10:AB10\n"
      "[\"'Hello 世界'\", '0.30000000000000004']\n"
      "['6.0221409e-23', '18446744073709551616']\n"
      "['-1.5', '42']\n"
      "['True', \"'#DIV/0!'\"]\n"
      "[\"'#NUM!'\", 'None']\n"
      "[<MergedCellRange A6:B7>]\n"
      "Hello 世界\n");
}

// Any double, a subnormal, one near ±1e300, an integer up to 2^64, a tiny one, -0 or a fraction.
double NumberOfBits(uint64_t bits) {
  const double sign = bits & 1 ? -1 : 1;
  // The remainder picks one of six kinds of number, so random bits give about as many of each.
  switch (bits % 6) {
    case 0:
      // The bits are taken as they are, so this is also where infinities and NaNs come from.
      return std::bit_cast<double>(bits);
    case 1:
      // The shift clears the sign and the exponent and leaves the 52 bits of the fraction, which
      // makes a subnormal or zero.
      return std::bit_cast<double>(bits >> 12);
    case 2:
      // 53 bits remain after the shift, as many as a double holds exactly. Scaled by 2^944 they
      // stay below 2^997, about 1.3e300, so nothing overflows.
      return sign * std::ldexp(static_cast<double>(bits >> 11), 944);
    case 3:
      // The shift is below 64, as the language requires, and it varies the length of the integers.
      // One of more than 53 bits is rounded to the nearest double.
      return static_cast<double>(bits >> (bits % 64));
    case 4:
      // The result lies below 2^-1047, under the smallest normal double of 2^-1022, so it is a
      // subnormal and its low bits are rounded away.
      return sign * std::ldexp(static_cast<double>(bits >> 11), -1100);
    default:
      // Half of this kind is negative zero and half a multiple of 1/7: bits of 5 give -0.0, while
      // bits of 11 give 11/7, whose decimal form does not end.
      return bits % 12 == 5 ? -0.0 : static_cast<double>(bits % 1000) / 7;
  }
}

// Subnormals, huge values, integers up to 2^63 and negative zero come back with the same bits
// whatever their number format; what is no number comes back as #NUM!.
TEST_F(SpreadSheetExporterTest, NumbersComeBackWithTheirBits) {
  constexpr int kRows = 1000;
  constexpr int kColumns = 100;
  core::sheet::SheetManager& sheets = workbook_->mutable_sheet_manager();
  // Inserted by hand since AddSheet makes 100 rows, and 100,000 cells are wanted here.
  sheets.InsertWorksheet(0, "n", u"Numbers", kRows, kColumns);
  sheets.InitWorksheetFromTemporary("n");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("n");
  core::sheet::XfStore& xfs = workbook_->mutable_xf_store();
  std::vector<int32_t> formats;
  // A number format changes how a value is shown and must not change what is stored, not even with
  // "@", the format for text, or "0.00", which shows two decimals.
  for (const char* code : {"General", "0.00E+00", "0.00", "#,##0", "0%", "@"}) {
    model::CTNumFmtSml format;
    format.mutable_format_code()->set_value(code);
    model::CTXf xf;
    // The format code is registered first, since the cell format refers to it by id; the index of
    // that cell format is what the cells then hold.
    xf.mutable_num_fmt_id()->set_value(xfs.SetNumberFormat(format));
    formats.push_back(xfs.SetXf(xf));
  }
  // A fixed seed gives the same numbers on each run, so a failing cell can be found again.
  std::mt19937_64 random(2024);
  std::string expected;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint64_t bits = random();
      const double value = NumberOfBits(bits);
      const int32_t id = workbook_->mutable_value_store().numbers.Add(value);
      // Formats change along both rows and columns: the cell at row 2, column 5 gets format 7 % 6
      // = 1, "0.00E+00".
      sheet.SetCellData(row, column,
                        {model::STCellType_number, id, formats[(row + column) % formats.size()]});
      // The file holds "-0", which openpyxl reads as the integer 0.
      const double read_back = value == 0 ? 0.0 : value;
      // A finite value gives 16 hex digits and a line break, one line per cell in row order.
      // Comparing bits rather than values also catches a difference in the last place.
      expected += std::isfinite(value) ? Format("{:016x}\n", std::bit_cast<uint64_t>(read_back))
                                       : "#NUM!\n";
    }
  }
  ASSERT_TRUE(Export().ok());
  // Integers come back from openpyxl as Python ints, hence the float call. Packing in big-endian
  // order puts the highest byte first, which matches the hex written above.
  const std::string read = Read(
      "import struct\n"
      "for row in w.active.iter_rows(values_only=True):\n"
      "  for v in row: print(v if isinstance(v, str) else struct.pack(\">d\", float(v)).hex())");
  // Compared by hand, because EXPECT_EQ would print both texts in full; the failure names the
  // first wrong cell only.
  if (read != expected) {
    size_t line = 0;
    size_t at = 0;
    // Each line break passed is one cell that agreed, so `line` ends as the number of the first
    // cell that differs. Number 250 is row 2, column 50.
    while (at < read.size() && at < expected.size() && read[at] == expected[at]) {
      if (read[at++] == '\n') ++line;
    }
    // Goes back to the start of the line in which the texts part. Both texts are equal up to
    // there, so the position holds for both. In the first line no line break is found and the
    // excerpt starts at 0.
    const size_t start = read.rfind('\n', at == 0 ? 0 : at - 1);
    ADD_FAILURE() << "cell " << line << " reads "
                  << read.substr(start == std::string::npos ? 0 : start + 1, 40) << " for "
                  << expected.substr(start == std::string::npos ? 0 : start + 1, 17);
  }
}

// Covers a link to a web page, one to a sheet of the same workbook and one to a file.
TEST_F(SpreadSheetExporterTest, LinksLeaveOrStayInTheWorkbook) {
  core::sheet::Worksheet& sheet = AddSheet("sheet1", u"Data");
  SetString(sheet, 0, 0, "out");
  SetString(sheet, 1, 0, "in");
  model::CTHyperlinkSml out;
  out.mutable_url()->set_value("example.com/page");
  out.set_type(model::STSheetHyperlinkType_normal);
  sheet.SetHyperlink(0, 0, out);
  model::CTHyperlinkSml in;
  // A link inside the workbook names the sheet by its id. The file needs a location instead, so
  // the sheet's name and its first cell are expected: 'Data'!A1.
  in.mutable_url()->set_value("sheet1");
  in.set_type(model::STSheetHyperlinkType_worksheet);
  sheet.SetHyperlink(1, 0, in);
  // A relative file link read from a workbook goes back as it was written.
  SetString(sheet, 2, 0, "file");
  model::CTHyperlinkSml file;
  file.mutable_url()->set_value("subdir\\book.xlsx");
  // This link is of the same type as the web link but also has a relationship id. Its target must
  // come back with neither a scheme nor its backslash changed.
  file.mutable_id()->set_value("rId3");
  file.set_type(model::STSheetHyperlinkType_normal);
  sheet.SetHyperlink(2, 0, file);
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(Read("s = w.active\n"
                 "print(s[\"A1\"].hyperlink.target, s[\"A2\"].hyperlink.location,\n"
                 "      s[\"A3\"].hyperlink.target)"),
            "http://example.com/page 'Data'!A1 subdir\\book.xlsx\n");
}

// A workbook whose sheets are all hidden and one with no sheets at all give different error codes.
TEST_F(SpreadSheetExporterTest, AWorkbookWithoutVisibleSheetsFails) {
  AddSheet("s1", u"Only").set_hidden(true);
  EXPECT_EQ(Export().code(), 15025);
  // Replaces the fixture's workbook, so the hidden sheet is gone for the second export.
  workbook_ = std::make_shared<core::sheet::Workbook>();
  EXPECT_EQ(Export().code(), 15014);
}

// A cell that the sheet's part cannot write fails the export as the part's own error, whatever
// failed inside: a text that the workbook does not hold here.
TEST_F(SpreadSheetExporterTest, ACellThatCannotBeWrittenFailsTheSheet) {
  core::sheet::Worksheet& sheet = AddSheet("s1", u"Cells");
  SetString(sheet, 0, 0, "kept");
  // The store holds one text at this point, so the id 9999 refers to none.
  sheet.SetCellData(1, 0, {model::STCellType_string, 9999, 0});
  const ErrorRef error = Export();
  EXPECT_EQ(error.code(), 15014);
  // The code alone would not do: a workbook without sheets gives 15014 as well.
  EXPECT_EQ(error->message, "invalid cell data");
  // A failed export must not leave a partly written file at the output path.
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A bold cell and a cell of format 0 side by side show that cells still point at their own formats
// after the styles are written.
TEST_F(SpreadSheetExporterTest, StylesKeepTheirIndices) {
  core::sheet::Worksheet& sheet = AddSheet("s1", u"Styled");
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  core::sheet::XfStore& xfs = workbook_->mutable_xf_store();
  model::CTXf xf;
  // Works from the inside out: the font's index goes into the cell format, and the index of that
  // format goes into the cell.
  xf.mutable_font_id()->set_value(xfs.SetFont(bold));
  SetString(sheet, 0, 0, "bold", xfs.SetXf(xf));
  SetString(sheet, 0, 1, "plain");
  model::CTCol wide;
  // The width in the model is not in the file's unit: 100 here is expected as 13.7109375 for
  // column C.
  wide.mutable_width()->set_value(100);
  sheet.SetColProperty(2, 3, wide);
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(Read("s = w.active\n"
                 "print(s[\"A1\"].font.b, s[\"B1\"].font.b, s.column_dimensions[\"C\"].width)"),
            "True False 13.7109375\n");
}

// A table to be written with `columns` named columns over `rect`; no display name for null.
std::shared_ptr<core::sheet::Table> MakeTable(const std::string& id, const std::string& sheet_id,
                                              core::sheet::Rect rect, const char* display_name,
                                              int columns) {
  auto definition = std::make_shared<model::CTTableSml>();
  // With null the field stays unset rather than becoming an empty text, and the exporter has to
  // find a name.
  if (display_name != nullptr) definition->mutable_display_name()->set_value(display_name);
  // Columns are named C1, C2 and so on. With a count of 0 the loop never runs and the definition
  // has no list of columns.
  for (int i = 0; i < columns; ++i) {
    model::CTTableColumn& column = *definition->mutable_table_columns()->add_table_column();
    column.mutable_name()->set_value("C" + std::to_string(i + 1));
  }
  return std::make_shared<core::sheet::Table>(
      core::sheet::Table{.id = id, .range = {sheet_id, rect}, .table = definition});
}

// Four tables on two sheets cover a given name, a name still to be found, a table without columns
// and a filter.
TEST_F(SpreadSheetExporterTest, TablesGoOutWithTheirPartsAndFilters) {
  core::sheet::Worksheet& first = AddSheet("s1", u"First");
  AddSheet("s2", u"Second");
  for (int row = 0; row < 6; ++row) {
    SetString(first, row, 0, "a" + std::to_string(row));
    SetString(first, row, 1, "b" + std::to_string(row));
  }
  core::sheet::TableManager& tables = workbook_->mutable_table_manager();
  auto filtered = MakeTable("t1", "s1", {{0, 0}, {5, 1}}, "Sales", 2);
  model::CTAutoFilter filter;
  // Counted from 0, so this is row 4 of the file, the one whose hidden flag the script prints.
  filter.add_hidden_rows()->set_value(3);
  workbook_->mutable_workbook_range_manager().Set(std::make_shared<core::sheet::FilterRange>(
      "f1", core::sheet::GridRange("s1", {{0, 0}, {5, 1}}), filter));
  // The table keeps its definition as const. The cast is allowed because MakeTable created the
  // object itself as non-const. The id set here links the table to the filter range above.
  std::const_pointer_cast<model::CTTableSml>(filtered->table)
      ->mutable_workbook_range_id()
      ->set_value("f1");
  tables.Add(*filtered);
  // Expected as Table2. The name Table1 belongs to t4, which is on another sheet and is added
  // later.
  tables.Add(*MakeTable("t2", "s1", {{0, 4}, {2, 5}}, nullptr, 2));  // Gets a name of its own.
  tables.Add(*MakeTable("t3", "s1", {{0, 8}, {2, 8}}, "Empty", 0));  // Left out.
  // Ids are expected to run on from sheet to sheet with no gap for the table left out: Sales is 1,
  // Table2 is 2 and Table1 is 3.
  tables.Add(*MakeTable("t4", "s2", {{9, 0}, {10, 0}}, "Table1", 1));
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(
      Read("for s in w:\n"
           "  print(s.title, sorted((t.displayName, t.ref, t.id) for t in s.tables.values()))\n"
           "print(w[\"First\"][\"A1\"].value, w[\"First\"].row_dimensions[4].hidden,\n"
           "      w[\"First\"].tables[\"Sales\"].autoFilter.ref)"),
      "First [('Sales', 'A1:B6', 1), ('Table2', 'E1:F3', 2)]\n"
      "Second [('Table1', 'A10:A11', 3)]\n"
      "a0 True A1:B6\n");
}

// A custom view's filter is the filter range that its id names, as its sheet writes it: a view
// whose id names a range of another kind has no filter and gets no name for one, but keeps the
// names of the rows it hides.
TEST_F(SpreadSheetExporterTest, ACustomViewNamesOnlyAFilterRangeAsItsFilter) {
  core::sheet::Worksheet& sheet = AddSheet("s1", u"Data");
  for (int row = 0; row < 3; ++row) SetString(sheet, row, 0, "a" + std::to_string(row));
  core::sheet::WorkbookRangeManager& ranges = workbook_->mutable_workbook_range_manager();
  // Both ranges cover A1:A3 of the same sheet and differ in their kind, so only the kind can
  // decide which one serves as a filter.
  ranges.Set(std::make_shared<core::sheet::FilterRange>(
      "f1", core::sheet::GridRange("s1", {{0, 0}, {2, 0}}), model::CTAutoFilter()));
  ranges.Set(std::make_shared<core::sheet::WorkbookRange>(
      "p1", core::sheet::GridRange("s1", {{0, 0}, {2, 0}}), model::STWorkbookRangeType_pivot));
  const struct {
    const char* guid;
    const char* name;
    const char* range;
  } views[] = {
      {"{11111111-1111-1111-1111-111111111111}", "Filtered", "f1"},
      {"{22222222-2222-2222-2222-222222222222}", "Pivoted", "p1"},
  };
  for (const auto& view : views) {
    model::CTCustomSheetView data;
    data.mutable_guid()->set_value(view.guid);
    data.mutable_name()->set_value(view.name);
    data.mutable_filter_id()->set_value(view.range);
    core::sheet::CustomSheetView custom(data);
    model::CTRowSml hidden;
    // Both views hide row 1, so a name ending in Rows is expected for each of them.
    hidden.mutable_hidden_by_user()->set_value(true);
    custom.SetRowProperty(1, 1, hidden);
    sheet.mutable_custom_sheet_view_manager().Add(view.guid, std::move(custom));
  }
  ASSERT_TRUE(Export().ok());
  // The defined names are built from the view's guid with braces and hyphens turned into
  // underscores, so {11111111-1111-...} starts as Z_11111111_1111_. The second search checks that
  // the sheet agrees: an autoFilter follows the tag of the first view but not that of the second.
  EXPECT_EQ(Read("import re, zipfile\n"
                 "z = zipfile.ZipFile(sys.argv[1])\n"
                 "x = z.read(\"xl/workbook.xml\").decode()\n"
                 "print(re.findall(\"name=.(Z_[^ ]*(?:FilterData|Rows))\", x))\n"
                 "x = z.read(\"xl/worksheets/sheet1.xml\").decode()\n"
                 "print([v.endswith(\"<autoFilter\") for v in\n"
                 "       re.findall(\"<customSheetView [^>]*>(?:<autoFilter)?\", x)])"),
            "['Z_11111111_1111_1111_1111_111111111111_.wvu.FilterData', "
            "'Z_11111111_1111_1111_1111_111111111111_.wvu.Rows', "
            "'Z_22222222_2222_2222_2222_222222222222_.wvu.Rows']\n[True, False]\n");
}

// Two tables on one cache whose source gained a column: the cache is rebuilt from the cells,
// keeps its calculated field after the source fields, and both tables are fitted to it, their
// data field on the calculated field following it.
TEST_F(SpreadSheetExporterTest, PivotCachesAreRebuiltFromTheirSources) {
  core::sheet::Worksheet& data = AddSheet("s1", u"Data");
  AddSheet("s2", u"Report");
  SetString(data, 0, 0, "Region");
  SetString(data, 0, 1, "Amount");
  // A second column with the same heading. Field names in a cache must differ, so this one is
  // expected as Amount(2).
  SetString(data, 0, 2, "Amount");
  // Three rows but two distinct regions, hence two shared items for the first field.
  const char* regions[] = {"North", "South", "North"};
  for (int row = 1; row <= 3; ++row) {
    SetString(data, row, 0, regions[row - 1]);
    SetNumber(data, row, 1, row * 1.5);
    SetNumber(data, row, 2, row);
  }
  const auto cache = AddPivotSource(core::sheet::GridRange("s1", {{0, 0}, {3, 2}}));
  // The cache still lists two source fields, while its range A1:C4 has three columns.
  for (const char* name : {"Region", "Amount"}) {
    cache->mutable_cache_fields()->add_cache_field()->mutable_name()->set_value(name);
  }
  model::CTCacheField& tax = *cache->mutable_cache_fields()->add_cache_field();
  tax.mutable_name()->set_value("Tax");
  tax.mutable_formula()->set_value("Amount*0.1");
  // Marks the field as one that is calculated and has no column in the source.
  tax.mutable_database_field()->set_value(false);
  core::sheet::PivotTableManager& pivots = workbook_->mutable_pivot_table_manager();
  pivots.AddCache({.id = "c1", .definition = cache});
  // The number moves the second table down: rows start at row + 2, so p1 is at B3:C6 and p2 at
  // B13:C16. Both name the cache c1 and are expected with the same cacheId.
  for (const auto& [id, row] : {std::pair<std::string, int>{"p1", 0}, {"p2", 10}}) {
    auto table = std::make_shared<model::CTPivotTableDefinition>();
    table->mutable_name()->set_value(id);
    // Three fields match the old cache of Region, Amount and Tax; after the export there must be
    // four.
    for (int i = 0; i < 3; ++i) table->mutable_pivot_fields()->add_pivot_field();
    auto& region = *table->mutable_pivot_fields()->mutable_pivot_field(0);
    region.set_axis(model::STAxis_axisRow);
    // Four items are set on purpose, more than the two regions in the data, so the fitting has to
    // drop some.
    for (int i = 0; i < 4; ++i) region.mutable_items()->add_item()->mutable_x()->set_value(i);
    table->mutable_pivot_fields()->mutable_pivot_field(1)->mutable_data_field()->set_value(true);
    table->mutable_row_fields()->add_field()->mutable_x()->set_value(0);
    table->mutable_data_fields()->add_data_field()->mutable_fld()->set_value(1);
    // Tax is field 2 in the old cache. The new Amount(2) takes that place and moves Tax to 3, so
    // the data fields are expected as [1, 3].
    table->mutable_data_fields()->add_data_field()->mutable_fld()->set_value(2);  // Tax.
    table->mutable_formats();
    pivots.AddTable(core::sheet::PivotTable(
        id, "c1", core::sheet::GridRange("s2", {{row + 2, 1}, {row + 5, 2}}), table));
  }
  ASSERT_TRUE(Export().ok());
  // Sorted by name so that the check does not depend on the order in which the tables are read.
  EXPECT_EQ(Read("for p in sorted(w[\"Report\"]._pivots, key=lambda p: p.name):\n"
                 "  c = p.cache\n"
                 "  print(p.name, p.location.ref, p.cacheId, len(p.pivotFields),\n"
                 "        [len(f.items) for f in p.pivotFields if f.items],\n"
                 "        c.refreshOnLoad, c.cacheSource.worksheetSource.ref,\n"
                 "        [(f.name, f.formula) for f in c.cacheFields],\n"
                 "        [len(f.sharedItems._fields) for f in c.cacheFields],\n"
                 "        [d.fld for d in p.dataFields])"),
            "p1 B3:C6 1 4 [2] True A1:C4 [('Region', None), ('Amount', None), ('Amount(2)', None), "
            "('Tax', 'Amount*0.1')] [2, 0, 0, 0] [1, 3]\n"
            "p2 B13:C16 1 4 [2] True A1:C4 [('Region', None), ('Amount', None), ('Amount(2)', "
            "None), ('Tax', 'Amount*0.1')] [2, 0, 0, 0] [1, 3]\n");
}

// Cells whose error code has no text, here the model's codes 16 and 17, are written "#VALUE!" in
// the cells and in the cache's items alike, so that the cache holds one item for both, not an
// empty error text that reads back as #NULL!.
TEST_F(SpreadSheetExporterTest, ErrorsThatFilesCannotSpellAreWrittenAsTheValueError) {
  core::sheet::Worksheet& data = AddSheet("s1", u"Data");
  AddSheet("s2", u"Report");
  SetString(data, 0, 0, "Kind");
  // Code 8 has a text, #N/A, and stands between the two that have none. The shared items must
  // therefore be #VALUE! and #N/A in that order, with the last row using the first item again.
  const int32_t codes[] = {17, 8, 16};
  for (int row = 1; row <= 3; ++row) {
    data.SetCellData(row, 0, {model::STCellType_error, codes[row - 1], 0});
  }
  const auto cache = AddPivotSource(core::sheet::GridRange("s1", {{0, 0}, {3, 0}}));
  cache->mutable_cache_fields()->add_cache_field()->mutable_name()->set_value("Kind");
  core::sheet::PivotTableManager& pivots = workbook_->mutable_pivot_table_manager();
  pivots.AddCache({.id = "c1", .definition = cache});
  auto table = std::make_shared<model::CTPivotTableDefinition>();
  table->mutable_name()->set_value("p1");
  auto& kind = *table->mutable_pivot_fields()->add_pivot_field();
  kind.set_axis(model::STAxis_axisRow);
  // Two items for three rows, since two of the rows end up with the same value.
  for (int i = 0; i < 2; ++i) kind.mutable_items()->add_item()->mutable_x()->set_value(i);
  table->mutable_row_fields()->add_field()->mutable_x()->set_value(0);
  table->mutable_formats();
  pivots.AddTable(
      core::sheet::PivotTable("p1", "c1", core::sheet::GridRange("s2", {{0, 0}, {2, 0}}), table));
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(Read("print([c.value for c in w[\"Data\"][\"A\"][1:]])\n"
                 "c = w[\"Report\"]._pivots[0].cache\n"
                 "print([(type(i).__name__, i.v) for i in c.cacheFields[0].sharedItems._fields])"),
            "['#VALUE!', '#N/A', '#VALUE!']\n"
            "[('Error', '#VALUE!'), ('Error', '#N/A')]\n");
}

// Comments come from two sides: the workbook's groups say which cell an anchor belongs to, and the
// collector holds the comments under that anchor. The test also covers ids that appear on one side
// only.
TEST_F(SpreadSheetExporterTest, WritesTheThreadsOfTheCommentFileOnTheirCells) {
  AddSheet("s1", u"First");
  AddSheet("s2", u"Plain");
  core::sheet::CommentManager& groups = workbook_->mutable_comment_manager();
  // Added before g1 although its cell, AB3, comes later, so the expected order can only come from
  // the cells.
  groups.AddCommentGroup("g2", {false, "s1", 2, 27});
  groups.AddCommentGroup("g1", {false, "s1", 0, 0});
  // A group for which the collector has no comments; no note is expected at F6.
  groups.AddCommentGroup("lost", {false, "s1", 5, 5});
  // This group has an empty sheet id, so it belongs to neither of the two sheets.
  groups.AddCommentGroup("book", {false, "", 0, 0});
  auto collector = std::make_shared<ooxml::sheet::SheetCommentCollector>();
  const auto comment = [](std::string author, std::string content, int64_t time,
                          std::string anchor) {
    return std::make_shared<ooxml::sheet::SheetComment>(ooxml::sheet::SheetComment{
        std::move(author), std::move(content), time, std::move(anchor), ""});
  };
  // The time is in milliseconds since 1970: 1704067200000 is 2024-01-01T00:00:00Z. The content is
  // HTML, of which the note keeps the text: the br tag becomes a line break and the span around
  // @Ann is dropped.
  collector->AddComments("g2", {comment("Ann", "first<br>line", 1704067200000, "g2"),
                                comment("Bob", "ask <span class=\"m\">@Ann</span>!", 0, "g2")});
  collector->AddComments("g1", {comment("Ann", "solo", 0, "g1")});
  // No group has this anchor, so the comment has no cell and appears in no note. Its author is
  // still expected in the list of persons.
  collector->AddComments("nowhere", {comment("Cy", "unplaced", 0, "nowhere")});
  auto collectors = std::make_shared<CollectorTable>();
  collectors->emplace(CollectorType::kSheetComment, collector);
  ASSERT_TRUE(Export(collectors).ok());

  // Each thread is one note, each comment below its author, in the order of the cells.
  EXPECT_EQ(
      Read("for s in w: print(s.title, [(c.coordinate, c.comment.text) for r in s.iter_rows() "
           "for c in r if c.comment])"),
      "First [('A1', 'Ann:\\nsolo'), ('AB3', 'Ann:\\nfirst\\nline\\nBob:\\nask @Ann!')]\n"
      "Plain []\n");
  // Three comments are expected in the part, and one parentId, since Bob's comment answers Ann's
  // first. One dT is expected because a time of 0 is left out. In the patterns \x22 stands for a
  // double quote, which would end the Python string.
  const std::string parts = Read(
      R"py(import zipfile,re
z=zipfile.ZipFile(sys.argv[1])
t=z.read("xl/threadedComments/threadedComment1.xml").decode()
print(len(re.findall("<tc2018:threadedComment ",t)), len(re.findall("parentId=",t)), re.findall("dT=.([^\x22]*)",t))
p=z.read("xl/persons/person.xml").decode()
print(re.findall("displayName=.([^\x22]*)",p))
v=z.read("xl/drawings/vmlDrawing1.vml").decode()
print(re.findall("<xv:Row>([0-9]*)</xv:Row><xv:Column>([0-9]*)",v))
print(sorted(n for n in z.namelist() if ("omment" in n or "vml" in n) and n[-1] != "/")))py");
  EXPECT_EQ(parts,
            "3 1 ['2024-01-01T00:00:00Z']\n['Ann', 'Bob', 'Cy']\n[('0', '0'), ('2', '27')]\n"
            "['xl/comments1.xml', 'xl/drawings/vmlDrawing1.vml', "
            "'xl/threadedComments/threadedComment1.xml']\n");
}

TEST_F(SpreadSheetExporterTest, AThreadReadFromAWorkbookKeepsItsUuid) {
  AddSheet("s1", u"First");
  constexpr std::string_view kRead = "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D";
  core::sheet::CommentManager& groups = workbook_->mutable_comment_manager();
  groups.AddCommentGroup(std::string(kRead), {false, "s1", 0, 0});
  // This id is no UUID, so the thread needs another one in the file.
  groups.AddCommentGroup("s1B2", {false, "s1", 1, 1});
  auto collector = std::make_shared<ooxml::sheet::SheetCommentCollector>();
  // The anchor has to equal the id of the group, as that is how a comment finds its cell.
  for (const std::string& anchor : {std::string(kRead), std::string("s1B2")}) {
    collector->AddComments(anchor, {std::make_shared<ooxml::sheet::SheetComment>(
                                       ooxml::sheet::SheetComment{"Ann", "text", 0, anchor, ""})});
  }
  auto collectors = std::make_shared<CollectorTable>();
  collectors->emplace(CollectorType::kSheetComment, collector);
  ASSERT_TRUE(Export(collectors).ok());
  // The author in the comments part carries the id of the thread after tc=, and the two parts must
  // agree on it. The UUID that was read stays, in braces. The other id must be 38 characters long,
  // 36 of a UUID and two braces, and must not be the anchor itself.
  const std::string ids = Read(R"py(import zipfile,re
z=zipfile.ZipFile(sys.argv[1])
t=z.read("xl/threadedComments/threadedComment1.xml").decode()
a=re.findall("<author>tc=([^<]*)</author>",z.read("xl/comments1.xml").decode())
i=re.findall(" id=.([^\x22]*)",t)
print(i == a, i[0], len(i[1]), i[1] != "{s1B2}"))py");
  EXPECT_EQ(ids, "True {" + std::string(kRead) + "} 38 True\n");
}

TEST_F(SpreadSheetExporterTest, WritesNoCommentPartsWithoutTheCommentFile) {
  AddSheet("s1", u"First");
  // A group alone holds no text to write, so it must not lead to an empty note.
  workbook_->mutable_comment_manager().AddCommentGroup("g1", {false, "s1", 0, 0});
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(Read(R"py(import zipfile
print([n for n in zipfile.ZipFile(sys.argv[1]).namelist() if "omment" in n or "vml" in n]))py"),
            "[]\n");
}

// A rule that the basic form can express is written once. A data bar with newer settings is
// written in the basic form and again as an extension, and an id links the two.
TEST_F(SpreadSheetExporterTest, ConditionalFormatsGoOutInBothFormsWhereTheyMust) {
  core::sheet::Worksheet& sheet = AddSheet("s1", u"Rules");
  SetNumber(sheet, 0, 0, 1);
  core::sheet::ConditionalFormattingManager& formats =
      sheet.mutable_conditional_formatting_manager();
  // Has no priority of its own and is expected with 1. The bar and the icons, set to 1 and 2, come
  // back as 2 and 3.
  auto cell_is = std::make_shared<model::CTCfRuleMsSml09>();
  cell_is->set_type(model::STCfType_cellIs);
  cell_is->set_operator_keyword(model::STConditionalFormattingOperator_greaterThan);
  cell_is->add_f()->set_value("10");
  cell_is->mutable_dxf()->mutable_font()->mutable_b()->set_value(true);
  auto bar = std::make_shared<model::CTCfRuleMsSml09>();
  bar->set_type(model::STCfType_dataBar);
  bar->mutable_priority()->set_value(1);
  // The basic form has no automatic ends, so min and max are expected there instead.
  for (const auto type : {model::STCfvoTypeMsSml09_autoMin, model::STCfvoTypeMsSml09_autoMax}) {
    bar->mutable_data_bar()->add_cfvo()->set_type(type);
  }
  // The only colour set on the bar; the basic form is expected to show it as the bar's colour.
  bar->mutable_data_bar()->mutable_border_color()->mutable_rgb()->set_value("FF638EC6");
  auto icons = std::make_shared<model::CTCfRuleMsSml09>();
  icons->set_type(model::STCfType_iconSet);
  icons->mutable_priority()->set_value(2);
  icons->mutable_icon_set()->set_icon_set(model::STIconSetTypeMsSml09_3Arrows);
  icons->mutable_icon_set()->mutable_reverse()->set_value(true);
  // One threshold for each of the three arrows. Nothing in this rule needs the extension, so it
  // must be written in the basic form only.
  for (const char* value : {"0", "33", "67"}) {
    model::CTCfvoMsSml09& cfvo = *icons->mutable_icon_set()->add_cfvo();
    cfvo.set_type(model::STCfvoTypeMsSml09_percent);
    cfvo.mutable_f()->set_value(value);
  }
  // One rule over two separate ranges, which must share a single entry, A1:A3 C1.
  formats.Add({.id = "c1",
               .ranges = {{"s1", {{0, 0}, {2, 0}}}, {"s1", {{0, 2}, {0, 2}}}},
               .rule = cell_is});
  formats.Add({.id = "c2", .ranges = {{"s1", {{0, 1}, {4, 1}}}}, .rule = bar});
  formats.Add({.id = "c3", .ranges = {{"s1", {{0, 3}, {4, 3}}}}, .rule = icons});
  ASSERT_TRUE(Export().ok());
  // The search of the XML is for what openpyxl does not show: there is one x14:id, the only
  // x14:cfRule carries that same id, and the extension covers B1:B5.
  EXPECT_EQ(Read("for f in w.active.conditional_formatting:\n"
                 "  for r in f.rules:\n"
                 "    print(f.sqref, r.type, r.priority, r.formula, r.dxf and r.dxf.font.b,\n"
                 "          r.dataBar and r.dataBar.color.rgb, r.iconSet and r.iconSet.reverse,\n"
                 "          r.dataBar and [c.type for c in r.dataBar.cfvo])\n"
                 "import zipfile, re\n"
                 "x = zipfile.ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode()\n"
                 "ids = re.findall(r\"<x14:id>([^<]*)</x14:id>\", x)\n"
                 "print(len(ids), re.findall(r\"<x14:cfRule[^>]*>\", x) == "
                 "[\"<x14:cfRule type=\\\"dataBar\\\" id=\\\"\" + ids[0] + \"\\\">\"],\n"
                 "      re.findall(r\"<xm:sqref>[^<]*</xm:sqref>\", x))"),
            "A1:A3 C1 cellIs 1 ['10'] True None None None\n"
            "B1:B5 dataBar 2 [] None FF638EC6 None ['min', 'max']\n"
            "D1:D5 iconSet 3 [] None None True None\n"
            "1 True ['<xm:sqref>B1:B5</xm:sqref>']\n");
}

// A damaged model file may give a cell a kind that no name of the schema's stands for: the cell is
// written as its message is, without the kind, and nothing past the names is read.
TEST_F(SpreadSheetExporterTest, ACellOfAnUnknownKindIsWrittenAsItsMessageIs) {
  core::sheet::Worksheet& sheet = AddSheet("s1", u"Kinds");
  SetNumber(sheet, 0, 0, 1.5);
  // Values on both sides of the valid range, one of them far outside, since a lookup of the kind's
  // name by index would read past the table.
  const int kinds[] = {8, 100, -1, 1'000'000};
  for (int column = 0; column < 4; ++column) {
    sheet.SetCellData(1, column, {static_cast<model::STCellType>(kinds[column]), 0, 0});
  }
  ASSERT_TRUE(Export().ok());
  // The four cells keep their places in row 2 but must have neither a type nor a value. The export
  // as a whole still succeeds.
  EXPECT_EQ(Read("import zipfile, re\n"
                 "x = zipfile.ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode()\n"
                 "print(re.findall(r\"<row r=.2.*</row>\", x))"),
            "['<row r=\"2\" spans=\"1:4\"><c r=\"A2\"/><c r=\"B2\"/><c r=\"C2\"/><c "
            "r=\"D2\"/></row>']\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
