// The plain cells of a worksheet written straight into the workbook give the workbook that their
// set-range mutations give: the same model, byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/api/sheet/fetch/file_data_cells.h"
#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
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
  explicit Executing(bool takes) : takes_(takes) {}

  void Notify(std::shared_ptr<core::Command> command) override {
    ErrorOr<core::CommandExecuteResult> result =
        executor_.ExecuteCommand(*workbook, static_cast<SheetCommand&>(*command), nullptr);
    if (!result.ok()) failures.push_back(result.code());
  }
  bool TakesCellBatches() const override { return takes_; }
  ErrorRef WriteCells(const core::sheet::PlainCells& cells) override {
    ++batches;
    written += static_cast<int64_t>(cells.cells.size());
    ErrorRef error = executor_.ExecutePlainCells(*workbook, cells);
    if (error) failures.push_back(error.code());
    return error;
  }

  std::shared_ptr<core::sheet::Workbook> workbook = std::make_shared<core::sheet::Workbook>();
  std::vector<int32_t> failures;
  int batches = 0;
  int64_t written = 0;

 private:
  bool takes_;
  core::sheet::WorkbookCommandExecutor executor_;
};

std::string Bytes(SheetCommand& command) {
  std::string bytes;
  command.ReleaseData()->SerializeToString(&bytes);
  return bytes;
}

// The workbook as its model file holds it: the workbook's command, then each sheet's with its
// cells.
std::string Model(const core::sheet::Workbook& workbook) {
  const auto shared = std::shared_ptr<const core::sheet::Workbook>(
      std::shared_ptr<const core::sheet::Workbook>(), &workbook);
  core::permission::pb::PermissionInfo everything;
  everything.set_file_permission(3);
  const api::sheet::collab::FileDataOptions options{
      .permission = std::make_shared<core::sheet::SheetPermission>(everything, shared)};
  const api::sheet::collab::FileDataContext context(options);
  const core::sheet::SerializeOptions serialize{.viewer = options.permission.get()};
  SheetCommand whole(core::sheet::command::pb::Keyframe);
  core::sheet::SerializeWorkbook(workbook, serialize, whole);
  std::string model = Bytes(whole);
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = sheets.GetSheetByIndex(i)->id();
    SheetCommand command(core::sheet::command::pb::Keyframe);
    core::sheet::SerializeSheet(workbook, id, serialize, command);
    if (const auto worksheet = sheets.GetWorksheetById(id)) {
      api::sheet::collab::SerializeAndProcessSetRangeMutation(*worksheet, context, nullptr,
                                                              command);
    }
    model += id + Bytes(command);
  }
  return model;
}

std::shared_ptr<Executing> Import(const std::string& path, bool takes) {
  auto listener = std::make_shared<Executing>(takes);
  SpreadsheetImporter importer;
  (void)importer.Regist(std::static_pointer_cast<CommandListener>(listener));
  ImportConfig config;
  config.file_type = ImportFileType::kXlsx;
  config.collectors = std::make_shared<CollectorTable>();
  const ErrorRef error = importer.Import(path, config);
  EXPECT_TRUE(error.ok()) << error->ToString();
  return listener;
}

constexpr std::string_view kSharedStrings =
    R"(<si><t>plain</t></si><si><r><rPr><b/></rPr><t>bold</t></r><r><t> rest</t></r></si>)"
    R"(<si><t>third</t></si>)";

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
    // At the sheet's last column and row: a cell past them refuses the sheet.
    R"(<row r="10"><c r="XFD10"><v>1</v></c></row>)"
    R"(<row r="1048576"><c r="A1048576" s="2"><v>3</v></c></row>)";

TEST(DirectCellsTest, PlainCellsInTheGridGiveTheModelOfTheirMutations) {
  testing::SheetImportTest files;
  const std::string path = files.Write(
      {.sheets = {{.name = "Cells",
                   .content = "<sheetData>" + std::string(kCells) + "</sheetData>" +
                              R"(<mergeCells count="1"><mergeCell ref="A12:B13"/></mergeCells>)"},
                  {.name = "Other",
                   .content = R"(<sheetData><row r="1"><c r="A1"><f>Cells!A1+1</f><v>8</v></c>)"
                              R"(<c r="B1" t="s"><v>2</v></c></row></sheetData>)"}},
       .shared_strings = std::string(kSharedStrings),
       .styles = std::string(kStyles)});
  const std::shared_ptr<Executing> by_mutations = Import(path, false);
  const std::shared_ptr<Executing> by_batches = Import(path, true);
  const Executing& mutations = *by_mutations;
  const Executing& direct = *by_batches;
  EXPECT_EQ(mutations.batches, 0);
  EXPECT_EQ(direct.batches, 2);
  EXPECT_GT(direct.written, 30);
  EXPECT_EQ(direct.failures, mutations.failures);
  EXPECT_EQ(Model(*direct.workbook), Model(*mutations.workbook));
  // The shapes read as themselves: a number, a rich shared string and the formula over a plain
  // cell.
  const auto worksheet = direct.workbook->sheet_manager().GetWorksheetByIndex(0);
  ASSERT_NE(worksheet, nullptr);
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(0, 1)->type, model::STCellType_number);
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(1, 1)->type, model::STCellType_richString);
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(5, 2)->type, model::STCellType_formula);
  EXPECT_EQ(worksheet->GetCellDataPtrOrNull(5, 3)->type, model::STCellType_string);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
