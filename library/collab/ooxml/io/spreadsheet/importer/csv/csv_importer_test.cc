/*
 * Runs CSV bytes through the importer and checks the workbook that results, not the commands
 * themselves. Import writes the bytes to a temporary file, collects what CsvProcessor sends, then
 * replays it into a new workbook, whose cells, size and styles the tests read. The limit tests
 * look at the error code, the message and the number of mutations instead, and RemoveQuotes is
 * called directly.
 */
#include "collab/ooxml/io/spreadsheet/importer/csv/csv_importer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::ooxml::importer::csv {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Keeps the commands in the order sent, so that Import can replay them once Process has returned.
class Collect : public CommandListener {
 public:
  void Notify(std::shared_ptr<core::Command> command) override { commands.push_back(command); }
  std::vector<std::shared_ptr<core::Command>> commands;
};

// Check result before calling sheet() or rows(): a refused import sends no commands, so its
// workbook never receives a sheet.
struct Imported {
  ErrorRef result;
  std::shared_ptr<core::sheet::Workbook> workbook = std::make_shared<core::sheet::Workbook>();
  // Summed over the commands, so a command without mutations adds nothing.
  size_t mutations = 0;

  std::shared_ptr<core::sheet::Worksheet> sheet() const {
    return workbook->sheet_manager().GetWorksheetByIndex(0);
  }
  // The texts of the cells, numbers as "#" and their value.
  Rows rows() const {
    Rows rows;
    const auto view =
        sheet()->cell_data_grid().NewCellDataGridView(core::sheet::DimensionFirst::kRow);
    for (auto cell = view.begin(); !cell.at_end(); ++cell) {
      const auto row = static_cast<size_t>(cell.row());
      // The row is made before the value is tested, so a row whose cells have no value shows as
      // {}, while one cell of empty text shows as {""}.
      if (rows.size() <= row) rows.resize(row + 1);
      const core::sheet::CellView at = sheet()->GetCellView(cell.row(), cell.col());
      if (!at.has_value()) continue;
      if (rows[row].size() <= static_cast<size_t>(cell.col())) rows[row].resize(cell.col() + 1);
      // The cast drops any fraction, 2.5 giving "#2", so expected numbers should be whole.
      rows[row][cell.col()] = at.type() == model::STCellType_number
                                  ? "#" + std::to_string(static_cast<int64_t>(at.GetNumberValue()))
                                  : at.GetStringValue();
    }
    return rows;
  }
};

Imported Import(const std::string& bytes) {
  const std::string path = testing::TempDir() + "/in.csv";
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before Process reads them. Each call overwrites the same file.
  std::ofstream(path, std::ios::binary) << bytes;
  auto listener = std::make_shared<Collect>();
  Imported imported;
  auto sender = std::make_shared<SubjectSender>();
  sender->Regist(listener);
  sheet::SpreadsheetCommitter committer(sender);
  imported.result = CsvProcessor().Process(committer, path);
  core::sheet::WorkbookCommandExecutor executor;
  for (const auto& command : listener->commands) {
    imported.mutations += command->mutations().size();
    const auto applied = executor.ExecuteCommand(*imported.workbook, *command);
    // An ASSERT cannot be used in a function that returns a value, so a failed command is reported
    // and the replay goes on.
    EXPECT_TRUE(applied.ok()) << applied.ToString();
  }
  return imported;
}

TEST(CsvImport, CutsLinesAndFieldsAsQuotingSays) {
  struct Case {
    std::string text;
    Rows rows;
  };
  // A separator at the end of a line opens one more empty field, so "a,b," has three. A quote
  // opens a quoted field only as its first byte: the space in " \"a,b\"" makes the comma split it.
  // The unclosed quote of "\"open,end" takes in the comma and stays in the text. The number of 20
  // digits stays text.
  const std::vector<Case> cases = {
      {"a,b,\n", {{"a", "b", ""}}},
      {"a\n\nb", {{"a"}, {""}, {"b"}}},
      {"\"x\"\"y\",\"\"\n", {{"x\"y", ""}}},
      {"\"a,b\",\"c\r\nd\"\n", {{"a,b", "c\r\nd"}}},
      {"a\tb,c\td", {{"a", "b,c", "d"}}},
      {"\"x,y\"\tz,w", {{"x,y", "z,w"}}},
      {"a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
      {"a;b\nc", {{"a", "b"}, {"c"}}},
      {"ab\"c,d", {{"ab\"c", "d"}}},
      {" \"a,b\"", {{" \"a", "b\""}}},
      {"a\rb\r\nc\n", {{"a"}, {"b"}, {"c"}}},
      {"\xEF\xBB\xBFhead,x", {{"head", "x"}}},
      {"12,12345678901234567890,-3", {{"#12", "12345678901234567890", "#-3"}}},
      {"\"open,end", {{"\"open,end"}}},
      // Blank lines keep their rows between lines with text, and make none after the last.
      {"a;b\n;;\n;;\n\n\n", {{"a", "b"}}},
      {"a,b\n,\n\"\",\"\"\n\n", {{"a", "b"}}},
      {"a;b\n;;\n\n;x\n;;\n", {{"a", "b"}, {"", "", ""}, {""}, {"", "x"}}},
      {";;\n\n", {}},
  };
  for (const Case& c : cases) {
    const Imported imported = Import(c.text);
    // Ends the test at the first failed import, since rows() needs a sheet.
    ASSERT_TRUE(imported.result.ok()) << c.text << imported.result->ToString();
    EXPECT_EQ(imported.rows(), c.rows) << testing::PrintToString(c.text);
  }
}

TEST(CsvImport, GivesOneSheetPaddedToItsMinimumAndStylesItsCells) {
  const Imported small = Import("a,\"two\nlines\"\n");
  ASSERT_TRUE(small.result.ok());
  EXPECT_EQ(small.sheet()->name(), u"sheet1");
  EXPECT_EQ(small.sheet()->row_count(), 200);
  EXPECT_EQ(small.sheet()->col_count(), 26);
  const auto plain = small.sheet()->GetCellView(0, 0);
  const auto wrapped = small.sheet()->GetCellView(0, 1);
  // A cell holds only the id of its format, which is looked up in the workbook's store.
  const auto alignment = [&](const core::sheet::CellView& view) {
    return small.workbook->xf_store().GetXf(view.cell_data()->xf_id).alignment();
  };
  EXPECT_EQ(alignment(plain).vertical(), model::STVerticalAlignmentSml_center);
  EXPECT_FALSE(alignment(plain).wrap_text().value());
  EXPECT_TRUE(alignment(wrapped).wrap_text().value());

  // Three rows of 30 columns: the rows are padded to 200 while the columns pass their minimum of
  // 26, so each is padded on its own.
  std::string wide;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 30; ++col) wide += col == 0 ? "v" : ",v";
    wide += "\n";
  }
  const Imported thirty = Import(wide);
  EXPECT_EQ(thirty.sheet()->row_count(), 200);
  EXPECT_EQ(thirty.sheet()->col_count(), 30);

  // An empty file is an empty sheet, and so is one of blank lines.
  for (const std::string blank : {"", "\n\n", ";;;\n;;;\n"}) {
    const Imported empty = Import(blank);
    ASSERT_TRUE(empty.result.ok());
    // The one mutation is the sheet's; with no cells there is no range mutation.
    EXPECT_EQ(empty.mutations, 1u) << blank;
    EXPECT_EQ(empty.sheet()->row_count(), 200);
    EXPECT_EQ(empty.sheet()->col_count(), 26);
  }

  // The blank lines at the end hold no cells, styled or not, and the sheet is no longer for them;
  // a thousand trailing lines of three empty fields make neither rows nor columns.
  std::string trailing = "a;b\n";
  // If kept, these lines would make 1001 rows, well past the minimum of 200.
  for (int line = 0; line < 1000; ++line) trailing += line % 2 ? ";;\n" : "\n";
  const Imported dropped = Import(trailing);
  ASSERT_TRUE(dropped.result.ok());
  EXPECT_EQ(dropped.sheet()->row_count(), 200);
  EXPECT_EQ(dropped.sheet()->col_count(), 26);
  EXPECT_FALSE(dropped.sheet()->GetCellView(1, 0).cell_data());
}

// The file is refused by the size it has once read: its rows, its widest line and their product.
TEST(CsvImport, StopsAtTheSheetsLimitsAndSendsNothing) {
  // 2500 commas make 2501 fields, on the second line, so the first line's width does not decide.
  const Imported columns = Import("a\n" + std::string(2500, ',') + "\nb\n");
  EXPECT_EQ(columns.result.code(), 14037);
  EXPECT_EQ(columns.result->message, "col size (2501) limited");
  EXPECT_EQ(columns.mutations, 0u);
  // The blank lines count here because a line with text follows them: 200000 + 1 rows.
  const Imported rows = Import(std::string(200000, '\n') + "x\n");
  EXPECT_EQ(rows.result.code(), 14036);
  EXPECT_EQ(rows.result->message, "row size (200001) limited");
  // One "x" and 1999 commas are 2000 fields, and 1000 such lines make 2000000 cells.
  std::string line = "x" + std::string(1999, ',') + "\n";
  std::string square;
  for (int row = 0; row < 1000; ++row) square += line;
  const Imported cells = Import(square);
  EXPECT_EQ(cells.result.code(), 14038);
  EXPECT_EQ(cells.result->message, "cell size limited row(1000), col(2000), cell(2000000).");
  EXPECT_EQ(cells.mutations, 0u);
  // All lines have the same length, so this removes exactly 250 of them and leaves 750 * 2000 =
  // 1500000 cells.
  square.resize(square.size() - 250 * line.size());
  const Imported fits = Import(square);
  ASSERT_TRUE(fits.result.ok()) << fits.result->message;
  EXPECT_EQ(fits.sheet()->row_count(), 750);
  EXPECT_EQ(fits.sheet()->col_count(), 2000);
  EXPECT_EQ(CsvImporter().Import("/no/such/file.csv", {}).code(), 32001);
}

TEST(RemoveQuotes, UnwrapsOnlyWholeQuotedFields) {
  EXPECT_EQ(RemoveQuotes("\"a\"\"b\""), "a\"b");
  EXPECT_EQ(RemoveQuotes("\"\""), "");
  // A lone quote is both first and last byte, but too short to be a pair.
  EXPECT_EQ(RemoveQuotes("\""), "\"");
  EXPECT_EQ(RemoveQuotes("\"a\"b"), "\"a\"b");
  // Of five quotes the outer two go; of the three inside, a pair becomes one and the odd one
  // stays, giving two.
  EXPECT_EQ(RemoveQuotes("\"\"\"\"\""), "\"\"");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::csv
