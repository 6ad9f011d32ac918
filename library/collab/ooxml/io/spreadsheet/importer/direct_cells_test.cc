// The plain cells of a worksheet written straight into the workbook give the workbook that their
// set-range mutations give: the same model, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collab/api/sheet/fetch/file_data_cells.h"
#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/cell_batch_listener.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::SheetCommand;

// Executes every command on its workbook, as a whole import does, and takes the cell batches or
// leaves every cell to the commands.
class Executing final : public CommandListener, public CellBatchListener {
 public:
  // The flag is fixed here for the whole import, so one instance stands for one way of writing
  // cells. A comparison therefore needs two instances, one for each way, each filled from the same
  // file.
  explicit Executing(bool takes) : takes_(takes) {}

  // Runs the command at once, before the importer goes on, so the workbook stands in file order: a
  // command that follows a batch on the same cell lands on what the batch wrote, and the reverse.
  // The cast is unchecked, so whatever is notified here has to be a SheetCommand.
  void Notify(std::shared_ptr<core::Command> command) override {
    ErrorOr<core::CommandExecuteResult> result =
        executor_.ExecuteCommand(*workbook, static_cast<SheetCommand&>(*command), nullptr);
    // A failed command does not stop the import, since this method has nothing to return. Its code
    // is kept so that the test can demand that both ways fail on the same steps, in the same
    // order.
    if (!result.ok()) failures.push_back(result.code());
  }
  // When this is false the importer is expected to send every cell as a command, and the test
  // checks that by finding batches still at zero. When it is true, cells that do not fit a batch
  // still arrive through Notify, so both methods work on one workbook in turn.
  bool TakesCellBatches() const override { return takes_; }
  // Unlike Notify, this hands the error back to the caller as well as keeping its code. A batch is
  // counted before it runs, so a failed batch still shows in batches and written.
  ErrorRef WriteCells(core::sheet::PlainCells& cells) override {
    ++batches;
    // Taken before the executor gets the cells by a non-const reference, so the count is of what
    // the importer handed over, whatever execution does to the list.
    written += static_cast<int64_t>(cells.cells.size());
    ErrorRef error = executor_.ExecutePlainCells(*workbook, cells);
    // Batch failures go into the same list as command failures. The lists of two runs are equal
    // only if the codes and their order agree, no matter which of the two methods met each
    // failure.
    if (error) failures.push_back(error.code());
    return error;
  }

  // Made with the listener, so the two imports of a comparison share no workbook and start from
  // the same empty state. The test reads it after the import has ended, through the listener that
  // Import returns.
  std::shared_ptr<core::sheet::Workbook> workbook = std::make_shared<core::sheet::Workbook>();
  // The code of the import's own answer, then those of the commands and batches that failed.
  int32_t answer = 0;
  // Compared as a whole vector, so an extra failure, a missing one or two in another order each
  // break the equality. It need not be empty: the tests ask that the two runs agree, not that
  // every command succeeds.
  std::vector<int32_t> failures;
  // Calls to WriteCells, not cells. Zero proves that a run was built by commands alone.
  int batches = 0;
  // Cells handed over in all batches together, a cell that is repeated in a batch's list counting
  // once for each entry. The tests use it to show that the direct way was really taken.
  int64_t written = 0;

 private:
  bool takes_;
  // One executor serves commands and batches alike, so the two kinds of writing pass through the
  // same instance in the order they arrive.
  core::sheet::WorkbookCommandExecutor executor_;
};

// Takes the payload out of the command with ReleaseData, which is why the command comes in as
// non-const. Call it last, once everything has been serialized into the command; both uses in
// Model do so.
std::string Bytes(SheetCommand& command) {
  std::string bytes;
  command.ReleaseData()->SerializeToString(&bytes);
  return bytes;
}

// The workbook as its model file holds it: the workbook's command, then each sheet's with its
// cells.
std::string Model(const core::sheet::Workbook& workbook) {
  // The aliasing constructor with an empty owner gives a pointer that refers to the workbook but
  // does not own it: nothing is deleted when it goes. It is valid only while the caller's workbook
  // lives, which holds here because the permission that receives it is local to this function.
  const auto shared = std::shared_ptr<const core::sheet::Workbook>(
      std::shared_ptr<const core::sheet::Workbook>(), &workbook);
  // The serializers look at the workbook through a permission, so one is built here and used for
  // both the workbook and its cells. Both models of a comparison get the same permission, so it
  // cannot be the source of a difference between them.
  core::permission::pb::PermissionInfo everything;
  everything.set_file_permission(3);
  const api::sheet::collab::FileDataOptions options{
      .permission = std::make_shared<core::sheet::SheetPermission>(everything, shared)};
  const api::sheet::collab::FileDataContext context(options);
  // The viewer is a bare pointer into the permission that options owns, so options has to outlive
  // serialize and every call that is given it.
  const core::sheet::SerializeOptions serialize{.viewer = options.permission.get()};
  SheetCommand whole(core::sheet::command::pb::Keyframe);
  core::sheet::SerializeWorkbook(workbook, serialize, whole);
  // The workbook's own bytes come first and the sheets follow in index order, so sheets that hold
  // the same data in another order give another string.
  std::string model = Bytes(whole);
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = sheets.GetSheetByIndex(i)->id();
    SheetCommand command(core::sheet::command::pb::Keyframe);
    // The sheet's own data and then its cells go into the same command. Both have to be in before
    // Bytes empties it, or the cells would be left out of the comparison.
    core::sheet::SerializeSheet(workbook, id, serialize, command);
    // A sheet for which no worksheet is found adds no cells, and its id and sheet data still go
    // into the model.
    if (const auto worksheet = sheets.GetWorksheetById(id)) {
      api::sheet::collab::SerializeAndProcessSetRangeMutation(*worksheet, context, nullptr,
                                                              command);
    }
    // The id stands before the sheet's bytes, so equal models also mean equal ids. A comparison of
    // two imports relies on both giving their sheets the same ids.
    model += id + Bytes(command);
  }
  return model;
}

// The formula cells that the workbook's formula graphs hold once they are made whole, sheet by
// sheet and across runs of sheets, each with its model, in order. The graphs are made whole from
// the formulas that the cells' formula upkeep met.
std::vector<std::string> Graphs(core::sheet::Workbook& workbook) {
  // One line of text for each formula node, made of the manager's label, the sheet id, the row,
  // the column and the serialized formula model. Text makes the lists easy to sort, and a failed
  // comparison prints entries that can be read.
  std::vector<std::string> cells;
  const ErrorOr<core::sheet::FormulaSupport*> whole = core::sheet::GetFullFormulaSupport(workbook);
  // A failure becomes an entry of its own instead of an empty list, so a workbook whose graphs
  // cannot be completed differs from one that has no formulas, and failures with different codes
  // differ from each other.
  if (!whole.ok()) return {"failed " + std::to_string(whole.code())};
  core::sheet::FormulaSupport* support = *whole;
  // The label in front is the sheet's id or "3d". It keeps a cell that the graph across sheets
  // holds apart from the same cell in its sheet's own graph, so a formula that landed in the wrong
  // manager shows as a difference.
  const auto list = [&](std::string_view manager, const core::sheet::CellFormulaModelManager& of) {
    for (const auto& node : of.GetInDegreeCellFormulaNodes()) {
      cells.push_back(std::string(manager) + " " + node.sheet_id + " " + std::to_string(node.row) +
                      " " + std::to_string(node.col) + " " +
                      core::sheet::formula_model::SerializeFormulaModel(node.model));
    }
  };
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = sheets.GetSheetByIndex(i)->id();
    // A sheet may have no formula managers, as one without formulas might, and then adds nothing
    // to the list.
    if (const core::sheet::WorksheetFormulaManagers* managers = support->ForSheet(id)) {
      list(id, managers->cell);
    }
  }
  list("3d", support->three_dimension());
  // The nodes may come in an order that depends on how they were added, and the two ways of
  // writing add them differently. Sorting leaves only the contents to compare. Repeated entries
  // are kept, so a cell held twice on one side still shows.
  std::sort(cells.begin(), cells.end());
  return cells;
}

// Imports the file from scratch, with an importer, a configuration and a collector table of its
// own, so nothing carries over from one run to the next. The flag is the one thing that differs
// between the two runs of a comparison.
std::shared_ptr<Executing> Import(const std::string& path, bool takes) {
  // Shared, since the importer is given the listener too and the caller reads the workbook and the
  // counts after the importer is gone.
  auto listener = std::make_shared<Executing>(takes);
  SpreadsheetImporter importer;
  (void)importer.Regist(std::static_pointer_cast<CommandListener>(listener));
  ImportConfig config;
  config.file_type = ImportFileType::kXlsx;
  config.collectors = std::make_shared<CollectorTable>();
  // Kept and not checked here, since some edge cases are meant to be refused. Each test decides
  // whether it wants zero or just the same code from both runs.
  listener->answer = importer.Import(path, config).code();
  return listener;
}

// Cells refer to these by position: 0 is plain, 1 is rich with the runs "bold" and " rest", 2 is
// "third". EdgeSharedStrings appends its own from 3 on, so an entry added here would shift the
// indexes that the edge cases ask for.
constexpr std::string_view kSharedStrings =
    R"(<si><t>plain</t></si><si><r><rPr><b/></rPr><t>bold</t></r><r><t> rest</t></r></si>)"
    R"(<si><t>third</t></si>)";

// Four cell formats, asked for by position in the s attribute: 0 is the default, 1 has the
// three-decimal number format, 2 has the bold font of size 14 on a red fill, and 3 uses number
// format 14. An s of 4 or more, such as the 99 in the edge cases, is past the table.
constexpr std::string_view kStyles =
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/></font><font><b/><sz val="14"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFF0000"/></patternFill></fill>)"
    R"(</fills><borders count="1"><border/></borders>)"
    R"(<cellXfs count="4"><xf/><xf numFmtId="164" applyNumberFormat="1"/>)"
    R"(<xf fontId="1" fillId="1" applyFont="1" applyFill="1"/>)"
    R"(<xf numFmtId="14" applyNumberFormat="1"/></cellXfs>)";

// Every shape of cell that a worksheet holds, those that go straight into the grid among those
// that do not, so that the two kinds meet in one batch and on one cell.
constexpr std::string_view kCells =
    // Numbers: small, large, decimal, unreadable, out of range; styled and not.
    R"(<row r="1"><c r="A1"><v>7</v></c><c r="B1"><v>123456789.25</v></c>)"
    R"(<c r="C1" s="1"><v>-0.5</v></c><c r="D1"><v>abc</v></c><c r="E1"><v>1e400</v></c>)"
    R"(<c r="F1" t="n" s="2"><v>128</v></c><c r="G1"><v>129</v></c></row>)"
    // Shared strings, plain and rich, one past the table; inline strings; booleans; errors.
    R"(<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s" s="2"><v>1</v></c>)"
    R"(<c r="C2" t="s"><v>9</v></c><c r="D2" t="inlineStr"><is><t>inline</t></is></c>)"
    R"(<c r="E2" t="inlineStr"><is><r><rPr><i/></rPr><t>runs</t></r></is></c>)"
    R"(<c r="F2" t="b"><v>1</v></c><c r="G2" t="b" s="1"><v>0</v></c>)"
    R"(<c r="H2" t="e"><v>#DIV/0!</v></c><c r="I2" t="e"><v>#N/A</v></c>)"
    R"(<c r="J2" t="str"><v>text</v></c><c r="K2" t="s"><v>2.9</v></c></row>)"
    // Formulas with and without values, a shared group and an array among plain cells.
    R"(<row r="3"><c r="A3"><f>A1*2</f><v>14</v></c><c r="B3"><v>1</v></c>)"
    R"(<c r="C3" t="str"><f>"x"&amp;"y"</f><v>xy</v></c><c r="D3"><f>SUM(A1:C1)</f></c>)"
    R"(<c r="E3" t="b"><f>TRUE()</f><v>1</v></c><c r="F3"><f t="shared" ref="F3:F5" si="0">A1+1</f>)"
    R"(<v>8</v></c><c r="G3"><f t="array" ref="G3:H4">A1:B2</f><v>7</v></c><c r="H3"><v>2</v></c>)"
    R"(</row>)"
    R"(<row r="4"><c r="F4"><f t="shared" si="0"/><v>9</v></c><c r="G4"><v>3</v></c>)"
    R"(<c r="H4" s="2"><v>4</v></c><c r="I4" s="2"/><c r="J4" t="s"/><c r="K4" s="3"/></row>)"
    // Empty styled cells, a cell with a type alone, a date, a rich value.
    R"(<row r="5"><c r="A5" s="1"/><c r="B5" t="n"/><c r="C5" t="d"><v>2024-02-29</v></c>)"
    R"(<c r="D5" t="d" s="1"><v>2024-02-29T12:00:00</v></c><c r="E5" vm="1"><v>5</v></c>)"
    R"(<c r="F5"><f t="shared" si="0"/><v>10</v></c></row>)"
    // Duplicates and cells out of order: a formula over a plain cell, a plain cell over a
    // formula, a cell before one already placed; cells and rows without a reference.
    R"(<row r="6"><c r="C6"><v>1</v></c><c r="C6"><f>A1</f><v>7</v></c><c r="A6"><v>2</v></c>)"
    R"(<c r="D6"><f>B1</f><v>3</v></c><c r="D6" t="s"><v>0</v></c><c><v>5</v></c></row>)"
    R"(<row><c r="B7" s="2"><v>6</v></c><c><v>7</v></c><c t="inlineStr"><is><t>x</t></is></c>)"
    R"(</row>)"
    R"(<row r="9"><c r="A9"><v>1</v></c></row><row r="8"><c r="B8"><v>2</v></c></row>)"
    // At the sheet's last column and row.
    R"(<row r="10"><c r="XFD10"><v>1</v></c></row>)"
    R"(<row r="1048576"><c r="A1048576" s="2"><v>3</v></c></row>)";

// At the format's edges, which the online sizes do not reach.
TEST(DirectCellsTest, PlainCellsInTheGridGiveTheModelOfTheirMutations) {
  // Has to stand before the imports and last through the comparisons, since kCells writes to XFD10
  // and A1048576, the last column and the last row of the format.
  const core::sheet::MaxSizeScope format_sizes(false);
  testing::SheetImportTest files;
  // Both runs read this one file. The second sheet holds a formula over the first one, Cells!A1+1,
  // so the graphs have a link between sheets, and a shared string, so it has a plain cell of its
  // own to write. The merge covers A12:B13, where kCells puts no cell.
  const std::string path = files.Write(
      {.sheets = {{.name = "Cells",
                   .content = "<sheetData>" + std::string(kCells) + "</sheetData>" +
                              R"(<mergeCells count="1"><mergeCell ref="A12:B13"/></mergeCells>)"},
                  {.name = "Other",
                   .content = R"(<sheetData><row r="1"><c r="A1"><f>Cells!A1+1</f><v>8</v></c>)"
                              R"(<c r="B1" t="s"><v>2</v></c></row></sheetData>)"}},
       .shared_strings = std::string(kSharedStrings),
       .styles = std::string(kStyles)});
  // The run by commands is the reference; the run by batches has to match it.
  const std::shared_ptr<Executing> by_mutations = Import(path, false);
  const std::shared_ptr<Executing> by_batches = Import(path, true);
  const Executing& mutations = *by_mutations;
  const Executing& direct = *by_batches;
  // This file is meant to import whole, so zero is asked of both runs. With equality alone, two
  // runs that refused the file in the same way would pass.
  EXPECT_EQ(mutations.answer, 0);
  EXPECT_EQ(direct.answer, 0);
  // Shows that the reference really was built without any direct write.
  EXPECT_EQ(mutations.batches, 0);
  // One batch for each of the two sheets, neither of which has enough cells to need a second.
  EXPECT_EQ(direct.batches, 2);
  // Without a lower bound the equalities below would also hold if nearly every cell still went
  // through commands. It is a bound and not an exact count, so a cell may be added to kCells
  // without a change here.
  EXPECT_GT(direct.written, 30);
  EXPECT_EQ(direct.failures, mutations.failures);
  EXPECT_EQ(Model(*direct.workbook), Model(*mutations.workbook));
  EXPECT_EQ(Graphs(*direct.workbook), Graphs(*mutations.workbook));
  // Two empty lists are equal too, so this makes sure that the comparison above had formulas to
  // compare.
  EXPECT_FALSE(Graphs(*direct.workbook).empty());
  // The shapes read as themselves: a number, a rich shared string and the formula over a plain
  // cell.
  const auto worksheet = direct.workbook->sheet_manager().GetWorksheetByIndex(0);
  // Stops the test here, since the lines below go through the pointer.
  ASSERT_NE(worksheet, nullptr);
  // Rows and columns count from zero, row first: (0, 1) is B1, which holds 123456789.25. These
  // checks stand beside the equality because two models could agree and both be wrong.
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(0, 1)->type, model::STCellType_number);
  // B2, whose shared string 1 is the one with two runs, so it must stay rich and not be flattened
  // to plain text.
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(1, 1)->type, model::STCellType_richString);
  // C6 is in the row twice, first as the number 1 and then as the formula A1. The later one has to
  // win, even though the first is plain and the second is not.
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(5, 2)->type, model::STCellType_formula);
  // D6 is the reverse: the formula B1 comes first and shared string 0 after it, so the cell must
  // end as a string with no formula left.
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(5, 3)->type, model::STCellType_string);
}

// One workbook for each case, so that a sheet that fails shows alone.
struct EdgeCase {
  // A view, so it has to refer to text that outlives the case; the cases use literals. The other
  // two members own their text because several cases build it at run time.
  std::string_view name;
  std::string sheet;  // The children of the worksheet element.
  // Those of the second sheet, which reads the first; empty for one formula over its first cell.
  std::string other;
};

// A shared string of each form: empty, escapes, blanks, a phonetic run, a long text.
std::string EdgeSharedStrings() {
  // Continues the positions of kSharedStrings: 3 and 4 are the empty forms, 5 the escapes, 6 the
  // blanks, 7 the phonetic run, 8 a single run and 9 the long text, so 10 is the first index past
  // the table. In entry 5, _x0041_ stands for the letter A, while _x005F_ stands for an underscore
  // and so leaves the text _x0042_ as it is written.
  return std::string(kSharedStrings) +
         R"(<si><t></t></si><si/><si><t>_x0041__x000D__x005F_x0042_</t></si>)"
         R"(<si><t xml:space="preserve">  blanks  </t></si>)"
         R"(<si><t>kana</t><rPh sb="0" eb="1"><t>k</t></rPh></si>)"
         R"(<si><r><t>only</t></r></si><si><t>)" +
         std::string(100'000, 'x') + "</t></si>";
}

// Styles whose first cell format differs from the normal style, so that a cell without a style
// takes the first one.
constexpr std::string_view kImpliedStyles =
    R"(<fonts count="2"><font><sz val="11"/></font><font><b/><sz val="14"/></font></fonts>)"
    R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
    R"(<borders count="1"><border/></borders>)"
    R"(<cellStyleXfs count="1"><xf fontId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="2"><xf fontId="1" applyFont="1"/><xf fontId="0"/></cellXfs>)";

// Wraps rows alone. A case that needs elements around the cell data, such as cols before it or
// mergeCells after it, joins them on outside, and the case with a row cut off writes the element
// itself so as to leave it open.
std::string Data(std::string_view rows) {
  return "<sheetData>" + std::string(rows) + "</sheetData>";
}

// A sheet of more cells than a batch holds, with cells that must not go straight into the grid
// on both sides of the batches' edge: an array over a column, cells before those already placed;
// and formulas on both sides.
std::string ManyCells() {
  // Each of the 700 rows gets 99 cells from the inner loop, then one in DA and one in DZ, which
  // makes 700 * 101 = 70700 cells before the two rows at the end. If the batch size grows past
  // that, this case no longer crosses an edge.
  std::string rows;
  for (int row = 1; row <= 700; ++row) {
    rows += "<row r=\"" + std::to_string(row) + "\">";
    // The names run from AA to DU: column 98 gives 98 / 26 = 3, so D, and 98 % 26 = 20, so U.
    // Column A is thus never filled, though the formulas below read it. Column 78 gives DA, which
    // the row then writes a second time.
    for (int column = 0; column < 99; ++column) {
      rows += "<c r=\"" + std::string(1, static_cast<char>('A' + column / 26 % 26)) +
              static_cast<char>('A' + column % 26) + std::to_string(row) + "\"";
      // Every seventh column is a shared string and row % 3 picks one of the three in
      // kSharedStrings, so the rich one is among them. The rest are decimals: row 2, column 3
      // gives 6.5.
      rows += column % 7 == 0 ? " t=\"s\"><v>" + std::to_string(row % 3) + "</v></c>"
                              : "><v>" + std::to_string(row * column) + ".5</v></c>";
    }
    // DA was already written by the loop and lies before DU, the last cell placed, so this is both
    // a repeat and a step back in the row. In row 1 it is an array formula over DA1:DA700, so the
    // DA cells of the later rows, in whatever batch they fall, lie inside that array's range.
    rows += row == 1
                ? R"(<c r="DA1"><f t="array" ref="DA1:DA700">A1:A700</f><v>1</v></c>)"
                : "<c r=\"DA" + std::to_string(row) + "\"><v>" + std::to_string(row) + "</v></c>";
    // Formulas that batches on both sides of the edge share, and one of each row.
    rows += "<c r=\"DZ" + std::to_string(row) + "\"><f>" +
            (row % 2 == 0 ? std::string("$A$1*2") : "A" + std::to_string(row) + "+1") +
            "</f><v>2</v></c>";
    // Even rows all hold the same text, $A$1*2, while an odd row names its own, such as A3+1 in
    // row 3. Both kinds therefore appear before and after a batch's edge.
    rows += "</row>";
  }
  // Row 3 comes again after row 700, so AA3, a shared string until now, is replaced by inline text
  // long after its first batch has gone.
  rows += R"(<row r="3"><c r="AA3" t="inlineStr"><is><t>again</t></is></c></row>)";
  // The same for a cell near the end: AB690 held 690.5 from the loop and must end as -1.
  rows += R"(<row r="690"><c r="AB690"><v>-1</v></c></row>)";
  return Data(rows);
}

// Each case becomes the sheet "Edge", beside a second sheet "Other", in a workbook that defines
// the names MyName and Local, so its formulas can use all of these. A case that imports without
// error has to hold at least one plain cell in one of its sheets, since the test asks that
// something was written directly.
std::vector<EdgeCase> EdgeCases() {
  // Most cases leave out the third member, which makes it empty and gets them the default second
  // sheet. Edges are picked one step apart: XFD is the last column and XFE the first past it,
  // 1048576 the last row and 1048577 the first past it. In the filled formulas, A2 holds A1's B1*2
  // moved one row down, while A3 holds B4*2 where that move would give B3*2.
  return {
      {"numbers at the edges of their range",
       Data(
           R"(<row r="1"><c r="A1"><v>-0</v></c><c r="B1"><v>0.0</v></c><c r="C1"><v>-0.0</v></c>)"
           R"(<c r="D1"><v>1.7976931348623157e308</v></c><c r="E1"><v>1.7976931348623159e308</v></c>)"
           R"(<c r="F1"><v>-1e400</v></c><c r="G1"><v>4.9e-324</v></c><c r="H1"><v>1e-400</v></c>)"
           R"(<c r="I1"><v>-1e-400</v></c><c r="J1"><v> 12 </v></c><c r="K1"><v>+5</v></c>)"
           R"(<c r="L1"><v>0x1A</v></c><c r="M1"><v>1,5</v></c><c r="N1"><v>inf</v></c>)"
           R"(<c r="O1"><v>-inf</v></c><c r="P1"><v>nan</v></c><c r="Q1"><v>NaN</v></c>)"
           R"(<c r="R1"><v>1e</v></c><c r="S1"><v>.5</v></c><c r="T1"><v>5.</v></c>)"
           R"(<c r="U1"><v>1E+2</v></c><c r="V1"><v>128</v></c><c r="W1"><v>129</v></c>)"
           R"(<c r="X1"><v>-1</v></c><c r="Y1"><v>2147483648</v></c><c r="Z1"><v>1e1000000000000</v></c>)"
           R"(<c r="AA1"><v>0.1e-99999999999</v></c><c r="AB1"><v>7</v></c><c r="AC1"><v>7.0</v></c></row>)")},
      {"types and values that disagree, and empty values",
       Data(
           R"(<row r="1"><c r="A1" t="b"><v>2</v></c><c r="B1" t="b"><v>true</v></c>)"
           R"(<c r="C1" t="b"><v></v></c><c r="D1" t="b"><v>-1</v></c><c r="E1" t="b"><v>x</v></c>)"
           R"(<c r="F1" t="e"><v>#REF!</v></c><c r="G1" t="e"><v>#WHAT</v></c><c r="H1" t="e"><v/></c>)"
           R"(<c r="I1" t="e"><v>#NULL!</v></c><c r="J1" t="e"><v>#GETTING_DATA</v></c>)"
           R"(<c r="K1" t="e"><v>1</v></c></row>)"
           R"(<row r="2"><c r="A2" t="s"><v></v></c><c r="B2" t="s"><v>-1</v></c>)"
           R"(<c r="C2" t="s"><v>abc</v></c><c r="D2" t="s"><v>1.0</v></c><c r="E2" t="s"><v>01</v></c>)"
           R"(<c r="F2" t="s"><v> 1</v></c><c r="G2" t="s"><v>4294967296</v></c>)"
           R"(<c r="H2" t="s"><v>3</v></c><c r="I2" t="s"><v>4</v></c><c r="J2" t="s" s="1"><v>99</v></c>)"
           R"(<c r="K2" t="s"><v>1e0</v></c></row>)"
           R"(<row r="3"><c r="A3" t="n"><is><t>5</t></is></c><c r="B3" t="inlineStr"><v>7</v></c>)"
           R"(<c r="C3" t="inlineStr"><v>7</v><is><t>both</t></is></c><c r="D3" t="str"/>)"
           R"(<c r="E3" t="str"><v></v></c><c r="F3" t="str"><is><t>is</t></is></c>)"
           R"(<c r="G3" t="inlineStr"><is/></c><c r="H3" t="inlineStr"><is><t/></is></c>)"
           R"(<c r="I3" t="n"><v></v></c><c r="J3"><v/></c><c r="K3" t="x"><v>1</v></c>)"
           R"(<c r="L3" t="d"><v>yesterday</v></c><c r="M3" t="d"/><c r="N3" t="n" s="1"><v/></c>)"
           R"(</row>)")},
      {"escapes, blanks, runs and long texts",
       Data(
           R"(<row r="1"><c r="A1" t="s"><v>5</v></c><c r="B1" t="s"><v>6</v></c>)"
           R"(<c r="C1" t="s"><v>7</v></c><c r="D1" t="s"><v>8</v></c><c r="E1" t="s"><v>9</v></c>)"
           R"(<c r="F1" t="s"><v>10</v></c></row>)"
           R"(<row r="2"><c r="A2" t="inlineStr"><is><t>_x0041_ _xD800_ _x005F_x0043_ _x4_</t></is></c>)"
           R"(<c r="B2" t="inlineStr"><is><t xml:space="preserve"> lead</t><r><t>run</t></r></is></c>)"
           R"(<c r="C2" t="inlineStr"><is><r><rPr><b/></rPr><t>_x0044_</t></r>)"
           R"(<rPh sb="0" eb="1"><t>p</t></rPh></is></c>)"
           R"(<c r="D2" t="str"><v>_x0045_&#9;&#xD;&#10;</v></c>)"
           R"(<c r="E2" t="inlineStr"><is><t>)" +
           std::string(40'000, 'y') + R"(</t></is></c><c r="F2" t="str"><v>)" +
           std::string(40'000, 'z') +
           R"(</v></c><c r="G2" t="inlineStr"><is><t>&lt;&amp;&gt;</t></is></c></row>)")},
      {"styles that do not exist, and implied ones",
       Data(R"(<row r="1"><c r="A1" s="99"><v>1</v></c><c r="B1" s="-1"><v>2</v></c>)"
            R"(<c r="C1" s="4294967296"><v>3</v></c><c r="D1" s="abc"><v>4</v></c>)"
            R"(<c r="E1" s="3"><v>45000</v></c><c r="F1" s="99"/><c r="G1" s="2"/>)"
            R"(<c r="H1" s="99"><f>A1</f><v>1</v></c><c r="I1" s="2" t="s"><v>0</v></c></row>)")},
      {"cells repeated and out of order, rows without and against their numbers",
       Data(
           R"(<row r="2"><c r="A2"><v>1</v></c><c r="A2"><v>2</v></c><c r="A2" t="s"><v>0</v></c>)"
           R"(<c r="C2"><f>A2</f><v>2</v></c><c r="C2"><v>3</v></c><c r="B2" s="2"><v>4</v></c>)"
           R"(<c r="D2" s="2"/><c r="D2"><v>5</v></c><c r="E2"><v>6</v></c><c r="E2" s="1"/></row>)"
           R"(<row r="1"><c r="A1"><v>7</v></c><c r="F1"><v>8</v></c></row>)"
           R"(<row r="2"><c r="A2"><v>9</v></c><c r="G2"><v>10</v></c></row>)"
           R"(<row><c><v>11</v></c><c r="C3"><v>12</v></c><c><v>13</v></c></row>)"
           R"(<row r="5"><c r="A7"><v>14</v></c><c><v>15</v></c></row>)"
           R"(<row r="6"><c r="B6"><v>16</v></c><c r="A6"><v>17</v></c><c r="C6"><v>18</v></c></row>)"
           R"(<row r="4"><c r="B4" t="inlineStr"><is><t>late</t></is></c></row>)")},
      {"references at the sheet's edge, and references that do not read",
       Data(R"(<row r="1"><c r="A1"><v>1</v></c><c r="a1"><v>3</v></c><c r="$B$1"><v>4</v></c>)"
            R"(<c r="1A"><v>5</v></c><c r=""><v>6</v></c><c r="XFD1"><v>7</v></c></row>)"
            R"(<row r="0"><c r="A0"><v>8</v></c></row><row r="2"><c r="A0"><v>9</v></c></row>)"
            R"(<row r="1048576"><c r="XFD1048576"><v>10</v></c></row>)")},
      // Each of these refuses the sheet whole.
      {"a column past the sheet's last",
       Data(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1*2</f><v>2</v></c>)"
            R"(<c r="XFE1"><v>2</v></c></row>)")},
      {"a cell below the sheet's last row",
       Data(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1*2</f><v>2</v></c></row>)"
            R"(<row r="2"><c r="A1048577"><v>2</v></c></row>)")},
      {"a row past the sheet's last",
       Data(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1*2</f><v>2</v></c></row>)"
            R"(<row r="1048577"><c><v>2</v></c></row>)")},
      {"formulas among plain cells: shared, array, over the cells that follow",
       Data(
           R"(<row r="1"><c r="A1"><f>B1+C1</f><v>3</v></c><c r="B1"><v>1</v></c><c r="C1"><v>2</v></c>)"
           R"(<c r="D1"><f t="shared" ref="D1:D4" si="0">B1*2</f><v>2</v></c>)"
           R"(<c r="E1"><f t="array" ref="E2:F3">B1:C2</f><v>1</v></c>)"
           R"(<c r="F1"><f>INDIRECT("B"&amp;1)</f><v>1</v></c><c r="G1"><f t="dataTable" ref="G1:G2"/>)"
           R"(<v>4</v></c></row>)"
           R"(<row r="2"><c r="A2"><v>5</v></c><c r="D2"><v>6</v></c><c r="E2"><v>7</v></c>)"
           R"(<c r="F2" t="s"><v>0</v></c><c r="G2"><v>8</v></c></row>)"
           R"(<row r="3"><c r="D3"><f t="shared" si="0"/><v>9</v></c><c r="E3" s="2"><v>10</v></c>)"
           R"(<c r="F3" t="b"><v>1</v></c></row>)"
           R"(<row r="4"><c r="D4"><f t="shared" si="1"/><v>11</v></c><c r="E4"><f></f><v>12</v></c>)"
           R"(<c r="F4"><f t="array" ref="bad">A1</f><v>13</v></c><c r="G4"><v>14</v></c></row>)")},
      {"merges, validations, conditional formats and links over the cells written",
       R"(<sheetPr filterMode="1"><outlinePr summaryBelow="0"/></sheetPr>)"
       R"(<sheetFormatPr defaultRowHeight="15" outlineLevelRow="2"/>)"
       R"(<cols><col min="2" max="3" width="20" style="2" customWidth="1" hidden="1"/></cols>)" +
           Data(
               R"(<row r="1" hidden="1" outlineLevel="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row>)"
               R"(<row r="2" s="2" customFormat="1" outlineLevel="2" collapsed="1">)"
               R"(<c r="A2"><v>3</v></c><c r="B2" t="s"><v>0</v></c><c r="C2"/></row>)"
               R"(<row r="3" ht="30" customHeight="1"><c r="A3"><v>4</v></c><c r="C3"><v>5</v></c></row>)"
               R"(<row r="4"><c r="A4"><v>6</v></c><c r="B4"><v>7</v></c></row>)") +
           R"(<autoFilter ref="A3:C4"><filterColumn colId="0"><filters><filter val="4"/></filters>)"
           R"(</filterColumn></autoFilter>)"
           R"(<mergeCells count="2"><mergeCell ref="A1:B2"/><mergeCell ref="C3:C4"/></mergeCells>)"
           R"(<conditionalFormatting sqref="A1:C4"><cfRule type="cellIs" dxfId="0" priority="1")"
           R"( operator="greaterThan"><formula>2</formula></cfRule></conditionalFormatting>)"
           R"(<dataValidations count="1"><dataValidation type="whole" sqref="A1:B4">)"
           R"(<formula1>1</formula1><formula2>5</formula2></dataValidation></dataValidations>)"
           R"(<hyperlinks><hyperlink ref="A3" location="'Edge'!B1" display="here"/>)"
           R"(<hyperlink ref="B1:B2" location="A1"/></hyperlinks>)"},
      {"formulas of one cell with cached results of each kind, and without",
       Data(
           R"(<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*2</f><v>4</v></c>)"
           R"(<c r="C1"><f>A1/3</f><v>0.66666666666666663</v></c><c r="D1" t="n"><f>A1+127</f>)"
           R"(<v>129</v></c><c r="E1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>)"
           R"(<c r="F1" t="str"><f>""</f><v></v></c><c r="G1" t="str"><f>""</f></c>)"
           R"(<c r="H1" t="s"><f>"plain"</f><v>0</v></c><c r="I1" t="s"><f>"x"</f><v>99</v></c>)"
           R"(<c r="J1" t="b"><f>A1&gt;1</f><v>1</v></c><c r="K1" t="b"><f>A1&lt;1</f><v>0</v></c>)"
           R"(<c r="L1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="M1" t="e"><f>NA()</f><v>#WHAT</v></c>)"
           R"(<c r="N1"><f>A1</f></c><c r="O1"><f>A1</f><v></v></c><c r="P1" s="2"><f>A1</f><v>2</v></c>)"
           R"(<c r="Q1" s="99"><f>A1</f><v>2</v></c><c r="R1" t="inlineStr"><f>A1</f><is><t>2</t></is></c>)"
           R"(<c r="S1" t="d"><f>A1</f><v>2024-01-01</v></c><c r="T1"><f>A1</f><v>abc</v></c>)"
           R"(<c r="U1" t="b"><f>A1</f><v>x</v></c><c r="V1"><f t="normal">A1+A1</f><v>4</v></c></row>)"
           R"(<row r="2"><c r="A2"><f>B1</f><v>4</v></c><c r="B2"><f>B1</f><v>4</v></c>)"
           R"(<c r="C2"><f>$A$1</f><v>2</v></c><c r="D2"><f>$A$1</f><v>2</v></c>)"
           R"(<c r="E2"><f ca="1">$A$1</f><v>2</v></c><c r="F2"><f aca="1">$A$1</f><v>2</v></c>)"
           R"(<c r="G2"><f>$A$1</f><v>3</v></c></row>)")},
      // Each text that reads as the one above moved down shares its model; the others do not:
      // a text moved by other rows, one kept whole since it does not parse, one that the move
      // takes off the sheet, and one in another column.
      {"formulas filled down a column, and formulas that only look filled",
       Data(R"(<row r="1"><c r="A1"><f>B1*2</f></c><c r="B1"><f>SUM(A$1:A1)</f></c>)"
            R"(<c r="C1"><f>A1+[1]Sheet1!A1</f></c><c r="D1"><f>A1048576</f></c>)"
            R"(<c r="E1"><f>LOG10(Other!A1)+A1</f></c></row>)"
            R"(<row r="2"><c r="A2"><f>B2*2</f></c><c r="B2"><f>SUM(A$1:A2)</f></c>)"
            R"(<c r="C2"><f>A2+[1]Sheet1!A1</f></c><c r="D2"><f>#REF!</f></c>)"
            R"(<c r="E2"><f>B1*2</f></c></row>)"
            R"(<row r="3"><c r="A3"><f>B4*2</f></c><c r="B3"><f>SUM(A$1:A2)</f></c></row>)"
            R"(<row r="6"><c r="A6"><f>B7*2</f></c><c r="E6"><f>LOG10(Other!A6)+A6</f></c>)"
            R"(</row>)")},
      {"formulas that read other sheets, runs of sheets and names, and volatile ones",
       Data(R"(<row r="1"><c r="A1"><f>Other!A1+1</f><v>9</v></c><c r="B1"><f>'Other'!A1:B2</f>)"
            R"(<v>8</v></c><c r="C1"><f>SUM(Edge:Other!A1)</f><v>10</v></c>)"
            R"(<c r="D1"><f>SUM(Other:Edge!B1:B3)</f><v>1</v></c><c r="E1"><f>Missing!A1</f>)"
            R"(<v>0</v></c><c r="F1"><f>MyName*2</f><v>0</v></c>)"
            R"(<c r="G1"><f>NOW()</f><v>45000.5</v></c>)"
            R"(<c r="H1"><f>RAND()</f><v>0.25</v></c><c r="I1"><f>OFFSET(A1,1,1)</f><v>0</v></c>)"
            R"(<c r="J1"><f>INDIRECT("Other!A1")</f><v>8</v></c><c r="K1"><f>[1]Sheet1!A1</f>)"
            R"(<v>3</v></c><c r="L1"><f>A1:A3 A2:B2</f><v>0</v></c>)"
            R"(<c r="M1"><f>Edge!L1</f><v>0</v></c>)"
            R"(<c r="N1"><f>SUM(Local)+Unknown</f><v>0</v></c>)"
            R"(</row>)")},
      {"formulas that do not parse, and long ones",
       Data(R"(<row r="1"><c r="A1"><f>SUM(</f><v>1</v></c><c r="B1"><f>)))</f><v>2</v></c>)"
            R"(<c r="C1" t="str"><f>"open</f><v>x</v></c><c r="D1"><f>=A1</f><v>1</v></c>)"
            R"(<c r="E1"><f>A1++</f><v>1</v></c><c r="F1"><f>#REF!+1</f><v>#REF!</v></c>)"
            R"(<c r="G1"><f>XFE1+A1048577</f><v>0</v></c><c r="H1"><f> A1 </f><v>1</v></c>)"
            R"(<c r="I1"><f>)" +
            [] {
              // Gives a formula of 3001 terms: the first A1 and 3000 more, or 2 + 3000 * 3 = 9002
              // characters. The text in J1, with its 9000 letters, is long in a single token
              // instead.
              std::string sum = "A1";
              for (int i = 0; i < 3000; ++i) sum += "+A1";
              return sum;
            }() +
            R"(</f><v>3001</v></c><c r="J1" t="str"><f>")" + std::string(9000, 'q') +
            R"("</f><v>q</v></c><c r="K1"><v>5</v></c></row>)")},
      {"formulas of one cell among shared and array ones that read the sheet before",
       Data(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row>)"),
       Data(
           R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A6" si="0">Edge!$A$1</f><v>1</v></c>)"
           R"(<c r="B1"><f t="shared" ref="B1:D1" si="1">Edge!$B$1*2</f><v>4</v></c>)"
           R"(<c r="C1"><f>Edge!$B$1*2</f><v>4</v></c><c r="D1"><f t="shared" si="1"/><v>4</v></c>)"
           R"(<c r="E1"><f>Edge!$B$1*2</f><v>4</v></c></row>)"
           R"(<row r="2"><c r="A2"><f>Edge!$A$1</f><v>1</v></c><c r="B2"><f>Edge!A1</f><v>1</v></c>)"
           R"(<c r="C2"><f t="array" ref="C2:C3">Edge!$A$1</f><v>1</v></c></row>)"
           R"(<row r="3"><c r="A3"><f t="shared" si="0"/><v>1</v></c><c r="B3"><f>Edge!A1</f>)"
           R"(<v>1</v></c></row>)"
           R"(<row r="4"><c r="A4"><f>Edge!$A$1</f><v>1</v></c><c r="B4"><f>Edge!$A$1</f><v>1</v></c>)"
           R"(</row>)"
           R"(<row r="5"><c r="A5"><f t="shared" si="0"/><v>1</v></c><c r="B5"><f>Edge!$A$1</f>)"
           R"(<v>1</v></c></row>)"
           R"(<row r="6"><c r="A6"><f t="shared" si="0"/><v>1</v></c><c r="A6"><f>Edge!$A$1</f>)"
           R"(<v>1</v></c><c r="B6"><f>Edge!$A$1</f><v>1</v></c><c r="B6" t="str"><f>Edge!$B$1</f>)"
           R"(<v>x</v></c></row>)")},
      {"formulas of one cell among shared ones that read the sheet after",
       Data(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A4" si="0">Other!$A$1</f><v>8</v></c>)"
            R"(<c r="B1"><f>Other!$A$1</f><v>8</v></c></row>)"
            R"(<row r="2"><c r="A2"><f>Other!$A$1</f><v>8</v></c><c r="B2"><f>Other!$A$1</f>)"
            R"(<v>8</v></c></row>)"
            R"(<row r="3"><c r="A3"><f t="shared" si="0"/><v>8</v></c></row>)"
            R"(<row r="4"><c r="A4"><f t="shared" si="0"/><v>8</v></c><c r="B4"><f>Other!$A$1</f>)"
            R"(<v>8</v></c></row>)")},
      {"arrays whose master comes after formulas of one cell inside their range",
       Data(R"(<row r="2"><c r="A2"><f>1+1</f><v>2</v></c><c r="B2"><f>A2</f><v>2</v></c></row>)"
            R"(<row r="1"><c r="A1"><f t="array" ref="A1:A2">B1:B2</f><v>1</v></c>)"
            R"(<c r="B1"><f>A1</f><v>1</v></c><c r="B1"><f t="array" ref="B1:B3">C1:C3</f>)"
            R"(<v>1</v></c></row>)"
            R"(<row r="3"><c r="B3"><f>A1</f><v>1</v></c><c r="C3"><f>B3</f><v>1</v></c></row>)")},
      {"validations, conditional formats and links over formulas that read another sheet",
       Data(R"(<row r="1"><c r="A1"><f>B1*2</f><v>2</v></c><c r="B1"><v>1</v></c>)"
            R"(<c r="C1"><f>Other!A1</f><v>8</v></c></row>)"
            R"(<row r="2"><c r="A2"><f>B2*2</f><v>2</v></c><c r="B2"><f>INDIRECT("A1")</f>)"
            R"(<v>2</v></c></row>)") +
           R"(<conditionalFormatting sqref="A1:C4"><cfRule type="expression" dxfId="0" priority="1">)"
           R"(<formula>A1&gt;Other!A1</formula></cfRule></conditionalFormatting>)"
           R"(<dataValidations count="1"><dataValidation type="whole" sqref="A1:B4">)"
           R"(<formula1>Other!A1</formula1><formula2>5</formula2></dataValidation></dataValidations>)"
           R"(<hyperlinks><hyperlink ref="A1" location="'Other'!A1" display="here"/></hyperlinks>)"},
      {"merges over formulas, and shared ones on the sheet after",
       Data(R"(<row r="1"><c r="A1"><f>B1*2</f><v>2</v></c><c r="B1"><f>C1</f><v>1</v></c>)"
            R"(<c r="C1"><f>NOW()</f><v>1</v></c></row>)"
            R"(<row r="2"><c r="A2"><f>SUM(Edge!A1:Other!B2)</f><v>2</v></c>)"
            R"(<c r="B2"><f>Edge!A1</f><v>2</v></c></row>)") +
           R"(<mergeCells count="1"><mergeCell ref="A1:B2"/></mergeCells>)",
       Data(R"(<row r="1"><c r="A1"><f>Edge!B1</f><v>8</v></c><c r="B1"><f>Edge!A1*2</f>)"
            R"(<v>8</v></c></row>)"
            R"(<row r="2"><c r="A2"><f t="shared" ref="A2:B2" si="0">Edge!A1</f><v>8</v></c>)"
            R"(<c r="B2"><f t="shared" si="0"/><v>8</v></c></row>)")},
      {"more cells than a batch holds", ManyCells()},
      {"bytes that are not UTF-8",
       Data("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>\xC3\x28</t>"
            "</is></c></row>")},
      {"a row cut off", R"(<sheetData><row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2)"},
  };
}

TEST(DirectCellsTest, EdgeCasesGiveTheModelOfTheirMutations) {
  // Covers all the cases at once. Those that refuse a sheet depend on it, since they go just one
  // column or one row past the format's own limits.
  const core::sheet::MaxSizeScope format_sizes(false);
  // The vector is a temporary that lives as long as the loop, so the reference to each case stays
  // good.
  for (const EdgeCase& edge : EdgeCases()) {
    // Adds the case's name to any failure reported below, which is otherwise on the same lines for
    // every case.
    SCOPED_TRACE(edge.name);
    // Each case is imported four times: under both style tables, and both ways for each. With
    // kImpliedStyles there are just two cell formats, so s="2" and s="3", which exist in kStyles,
    // are past the table, and a cell without a style takes the bold font of size 14.
    for (const std::string_view styles : {kStyles, kImpliedStyles}) {
      testing::SheetImportTest files;
      // An empty other gives the default second sheet, a single formula over Edge!A1. Local
      // belongs to the sheet at index 0, which is Edge, so the order of the two sheets here
      // matters, while MyName is seen by the whole workbook.
      const std::string path = files.Write(
          {.sheets = {{.name = "Edge", .content = edge.sheet},
                      {.name = "Other",
                       .content = !edge.other.empty()
                                      ? edge.other
                                      : R"(<sheetData><row r="1"><c r="A1"><f>Edge!A1+1</f>)"
                                        R"(<v>8</v></c></row></sheetData>)"}},
           .shared_strings = EdgeSharedStrings(),
           .styles = std::string(styles),
           .workbook = R"(<definedNames><definedName name="MyName">Other!$A$1</definedName>)"
                       R"(<definedName name="Local" localSheetId="0">Edge!$B$1:$B$3)"
                       R"(</definedName></definedNames>)"});
      const std::shared_ptr<Executing> by_mutations = Import(path, false);
      const std::shared_ptr<Executing> by_batches = Import(path, true);
      // The codes are compared with each other and not with zero, since the refused sheets must be
      // refused the same way on both sides.
      EXPECT_EQ(by_batches->answer, by_mutations->answer);
      EXPECT_EQ(by_batches->failures, by_mutations->failures);
      // Compared even when the import was refused: whatever was written before the refusal, such
      // as A1 and B1 ahead of the cell in XFE1, must be left in the same state by both ways.
      EXPECT_EQ(Model(*by_batches->workbook), Model(*by_mutations->workbook));
      // The model can agree while the formula graphs do not, so what the formula upkeep has
      // gathered is checked on its own.
      EXPECT_EQ(Graphs(*by_batches->workbook), Graphs(*by_mutations->workbook));
      // Every sheet that reads holds plain cells.
      if (by_mutations->answer == 0) EXPECT_GT(by_batches->written, 0);
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
