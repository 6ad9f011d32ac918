/*
 * Tests that a workbook survives the trip into a model file and back. Most tests start from the
 * small workbook of OneSheet, write it with DocToCmds, and then either parse the bytes or rebuild
 * a workbook with CmdsToDoc. Stored ids may differ between two workbooks, so the checks look at
 * what an id leads to, or compare the serialised bytes of two model files. The byte comparisons go
 * through Parts, which puts the pieces of a file in a fixed order. Failure codes, the filter on
 * table sheet infos and undo after a paste are covered as well.
 */
#include "converter/sheet/base/doc_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collab/api/sheet/fetch/file_data_cells.h"
#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"

namespace brevane::docs::converter::sheet {
namespace {

// Sheet ids of grid sheets are six letters or digits.
std::shared_ptr<core::sheet::Workbook> OneSheet(bool with_cells = true) {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
  sheets.InsertWorksheet(0, "sheet1", u"Data", 100, 26);
  sheets.InitWorksheetFromTemporary("sheet1");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("sheet1");
  core::sheet::ValueStore& values = workbook->mutable_value_store();
  model::CTColorSml green;
  green.mutable_rgb()->set_value("FF00FF00");
  sheet.set_tab_color(green);
  // Without cells the workbook also lacks the "gq_" table sheet, so callers passing false get
  // exactly one sheet and an empty grid to fill themselves.
  if (!with_cells) return workbook;
  // A string or number cell holds the id that the workbook's value store returned, not the value
  // itself, so the value has to go into the store first. The boolean below carries its 1 directly.
  sheet.SetCellData(0, 0, {model::STCellType_string, values.SetString("hello"), 0});
  // As doubles, 0.1 + 0.2 gives 0.30000000000000004 and not 0.3, a value that needs its full
  // precision kept.
  sheet.SetCellData(1, 1, {model::STCellType_number, values.numbers.Add(0.1 + 0.2), 0});
  sheet.SetCellData(2, 2, {model::STCellType_bool, 1, 0});
  sheets.InsertGridmere(1, "gq_abcdef", u"Table");
  return workbook;
}

// Looks at the model file itself and stops short of rebuilding: which parts it has, then the
// commands that ParseMissingData reads from those parts.
TEST(DocUtils, AWorkbookComesBackFromItsModelFile) {
  const std::shared_ptr<core::sheet::Workbook> source = OneSheet();
  ErrorOr<pb::FileData> file = DocToCmds(source);
  ASSERT_TRUE(file.ok()) << file.ToString();
  EXPECT_FALSE(file->workbook().empty());
  // Two sheets but one entry: the table sheet has no command of its own and shows up just in the
  // infos, the second of them because it was inserted at index 1.
  EXPECT_EQ(file->sheets().size(), 1u);
  EXPECT_TRUE(file->sheets().contains("sheet1"));
  ASSERT_EQ(file->sheet_infos_size(), 2);
  EXPECT_EQ(file->sheet_infos(0).sheet_name(), "Data");
  EXPECT_EQ(file->sheet_infos(1).sheet_type(), api::sheet::pb::SHEET_TYPE_GRIDMERE);

  // Each sheet's command ends with the set-range mutation of its cells.
  core::sheet::SerializedMissingData parsed = *ParseMissingData([&] {
    // ParseMissingData takes a MissingData message, so the workbook bytes and the map of sheet
    // bytes are copied over from the model file unchanged.
    api::sheet::pb::MissingData data;
    data.set_workbook(file->workbook());
    data.mutable_sheets()->insert(file->sheets().begin(), file->sheets().end());
    return data;
  }());
  ASSERT_EQ(parsed.workbook_commands.size(), 1u);
  const auto& own = parsed.workbook_commands[0]->mutations();
  // The workbook's own command inserts both sheets, the table sheet included, which is why two
  // insertions are expected although just one sheet has a command.
  EXPECT_EQ(std::ranges::count_if(own,
                                  [](const auto& mutation) {
                                    return mutation->Type() ==
                                           core::sheet::mutation::pb::Type_insert_sheet;
                                  }),
            2);
  const auto& sheet_commands = parsed.sheet_commands.at("sheet1");
  ASSERT_EQ(sheet_commands.size(), 1u);
  EXPECT_EQ(sheet_commands[0]->mutations().back()->Type(),
            core::sheet::mutation::pb::Type_set_range);
}

// A sheet's cells go into the model file as bytes, one at a time; those bytes are the revision of
// its whole command as a message, whatever the lengths of the messages around the cells.
TEST(DocUtils, ASheetsCellsGiveTheBytesOfItsWholeCommand) {
  // Protobuf writes the length of a nested message as a varint: one byte up to 127, two up to
  // 16383, more beyond. The differing row counts vary the sizes of the enclosing messages, so that
  // prefixes of different widths are met.
  for (const int rows : {1, 40, 3000}) {
    SCOPED_TRACE(rows);
    const std::shared_ptr<core::sheet::Workbook> workbook = OneSheet();
    core::sheet::Worksheet& sheet = *workbook->mutable_sheet_manager().GetWorksheetById("sheet1");
    core::sheet::ValueStore& values = workbook->mutable_value_store();
    const std::string long_text(300, 'x');
    // Rows start at 3, below the cells that OneSheet put in rows 0 to 2, so those stay part of the
    // sheet. With rows = 1 just row 3 is added.
    for (int row = 3; row < 3 + rows; ++row) {
      sheet.SetCellData(row, 0, {model::STCellType_string, values.SetString(long_text), 0});
      sheet.SetCellData(row, 1, {model::STCellType_number, values.numbers.Add(row * 0.5), 0});
      sheet.SetCellData(row, 3,
                        {model::STCellType_string, values.SetString(std::to_string(row)), 0});
      // A formula of its own every row, and one that every tenth row shares.
      model::CTFormulaCalcData calc;
      // Ten texts in turn, "A0" to "A9": rows 3, 13 and 23 all get "A3".
      calc.mutable_formula_pr()->mutable_character_data()->set_value("A" +
                                                                     std::to_string(row % 10));
      model::CTCellFormulaZuds formula;
      formula.mutable_formula_calc_data_id()->set_value(values.formula_calc_datas.Set(calc));
      formula.mutable_formula_result()->set_type(model::STCellValueType_number);
      // Mixes repeated and differing results: row 3 gives 7, row 4 gives 5, row 5 gives 6.25, row
      // 6 gives 7 again.
      formula.mutable_formula_result()->mutable_value_id()->set_value(
          values.numbers.Add(row % 3 == 0 ? 7 : row * 1.25));
      sheet.SetCellData(row, 4, {model::STCellType_formula, values.formulas.Set(formula), 0});
    }
    ErrorOr<pb::FileData> file = DocToCmds(workbook);
    ASSERT_TRUE(file.ok()) << file.ToString();

    core::permission::pb::PermissionInfo everything;
    everything.set_file_permission(3);
    const api::sheet::collab::FileDataContext context(api::sheet::collab::FileDataOptions{
        .permission = std::make_shared<core::sheet::SheetPermission>(everything, workbook)});
    // The expected bytes come from building the command in memory as one message. SerializeSheet
    // fills in the sheet's mutations first and the cells' set-range mutation is added after them,
    // because the order of mutations is part of the bytes compared below.
    core::sheet::SheetCommand whole(core::sheet::command::pb::Keyframe);
    core::sheet::SerializeSheet(*workbook, "sheet1", core::sheet::SerializeOptions(), whole);
    api::sheet::collab::SerializeAndProcessSetRangeMutation(sheet, context, nullptr, whole);
    api::sheet::pb::Revision revision;
    // AddAllocated takes ownership of the released pointer, so the command's data is moved into
    // the revision without a copy and `whole` must not be used for it afterwards.
    revision.mutable_commands()->AddAllocated(whole.ReleaseData().release());
    EXPECT_EQ(file->sheets().at("sheet1"), revision.SerializeAsString());
  }
}

// With no cells in the source, this covers the sheet's own properties, its name and tab colour,
// and checks that the rebuild does not invent a cell at 0,0.
TEST(DocUtils, SheetsComeBackFromTheModelFile) {
  ErrorOr<pb::FileData> file = DocToCmds(OneSheet(false));
  ASSERT_TRUE(file.ok());
  ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(*file, std::make_shared<SheetInfoMap>());
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
  const std::shared_ptr<core::sheet::Worksheet> sheet =
      rebuilt->sheet_manager().GetWorksheetById("sheet1");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->name(), u"Data");
  EXPECT_EQ(sheet->tab_color()->rgb().value(), "FF00FF00");
  EXPECT_EQ(sheet->GetCellDataPtrOrNull(0, 0), nullptr);
}

// A conditional format's result that an editor gave a cell comes back with its format, on a cell
// with a value and on one without: the workbook is not refused as a delta naming no format.
TEST(DocUtils, ConditionalFormatResultsComeBackFromTheModelFile) {
  const std::shared_ptr<core::sheet::Workbook> source = OneSheet(false);
  core::sheet::Worksheet& sheet = *source->mutable_sheet_manager().GetWorksheetById("sheet1");
  sheet.SetCellData(1, 1, {model::STCellType_number, 5, 0});
  // Styles that no cell uses, so that the result's style has another id in the pool.
  for (int size = 8; size < 11; ++size) {
    model::CTFontSml font;
    font.mutable_sz()->set_value(size);
    model::CTXf unused;
    unused.mutable_font_id()->set_value(source->mutable_xf_store().SetFont(font));
    // Three styles, with font sizes 8, 9 and 10, enter the pool ahead of the bold one and are
    // referenced by nothing.
    source->mutable_xf_store().SetXf(unused);
  }
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  model::CTXf emphasis;
  emphasis.mutable_font_id()->set_value(source->mutable_xf_store().SetFont(bold));
  model::CTConditionalFormattingResult result;
  result.mutable_xf_id()->set_value(source->mutable_xf_store().SetXf(emphasis));
  // Both cells get the same result: 1,1 has a value from above, while 7,3 has no cell data at all,
  // so its result has to be carried without one.
  sheet.SetCfResult(1, 1, result);
  sheet.SetCfResult(7, 3, result);

  ErrorOr<pb::FileData> file = DocToCmds(source);
  ASSERT_TRUE(file.ok()) << file.ToString();
  ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(*file, nullptr);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
  const core::sheet::Worksheet& back = *rebuilt->sheet_manager().GetWorksheetById("sheet1");
  for (const auto& [row, col] : {std::pair{1, 1}, std::pair{7, 3}}) {
    const auto kept = back.GetCfResult(row, col);
    ASSERT_NE(kept, nullptr) << row << "," << col;
    // The id is resolved in the rebuilt workbook's own style store and followed to the font.
    // Comparing it with the source's id would be wrong, since the pools may number their styles
    // differently.
    const model::CTXf& xf = back.xf_store().GetXf(kept->xf_id().value());
    EXPECT_TRUE(back.xf_store().GetFont(xf.font_id().value()).b().value()) << row << "," << col;
  }
}

// The root of an array formula carries the range that it spills over in the model file, so that an
// editor and a later rebuild know the array; a rebuilt workbook writes it again.
TEST(DocUtils, ArrayRootsCarryTheirArraysIntoTheModelFile) {
  const std::shared_ptr<core::sheet::Workbook> workbook = OneSheet(false);
  // The builders of all cells share these two stores, so ids in the cell deltas refer to one
  // common pool, which the mutation then carries as its value and style deltas.
  auto values = std::make_shared<core::sheet::ValueStore>();
  auto styles = std::make_shared<core::sheet::XfStore>();
  auto positions = std::make_unique<core::sheet::SetRangeMutation::Positions>();
  const auto add = [&](int32_t row, int32_t col) -> core::sheet::CellDeltaAtPosition& {
    core::sheet::CellDeltaBuilder cell(values, styles);
    cell.SetNumberValue(row * 10 + col);
    core::sheet::CellDeltaAtPosition& position = *positions->Add();
    position.set_row_index(row);
    position.set_col_index(col);
    // The position takes ownership of the released delta. The returned reference lets the caller
    // attach dependencies to that same position.
    position.set_allocated_cell_delta(cell.GenerateCellDelta().release());
    return position;
  };
  // Both corners are inclusive: rows 2 to 4 and columns 1 to 2, with the root at 2,1.
  const core::sheet::GridRange array("sheet1", {2, 1}, {4, 2});
  core::sheet::AddArrayDependencies(core::sheet::GridRange("sheet1", {2, 1}, {2, 1}), array,
                                    add(2, 1));
  // Added after the root although it lies above it; the model file is still expected to list cells
  // by row.
  add(0, 0);
  add(3, 2);
  // No cell is set on this builder. It serves to emit the shared stores as deltas, so it must come
  // after the last add, or later values would be missing from them.
  const core::sheet::CellDeltaBuilder stores(values, styles);
  core::sheet::SheetCommand edit(core::sheet::command::pb::SetFormat);
  edit.AddMutation<core::sheet::SetRangeMutation>(core::sheet::GridRange("sheet1", {0, 0}, {4, 2}),
                                                  std::move(positions), stores.GenerateXfDelta(),
                                                  stores.GenerateValueDelta());
  ASSERT_TRUE(core::sheet::WorkbookCommandExecutor().ExecuteCommand(*workbook, edit).ok());

  // The dependencies of each cell of the sheet's set range, by its place.
  const auto written = [](const pb::FileData& file) {
    std::vector<std::string> cells;
    api::sheet::pb::Revision revision;
    EXPECT_TRUE(revision.ParseFromString(file.sheets().at("sheet1")));
    // The set-range mutation closes a sheet's command, so it is read from the back.
    const auto& range = revision.commands(0).mutations().rbegin()->set_range();
    for (const auto& position : range.cell_delta_at_positions()) {
      std::string cell =
          std::to_string(position.row_index()) + "," + std::to_string(position.col_index());
      for (const auto& dependency : position.dynamic_dependencies()) {
        const core::sheet::GridRange at = core::sheet::ToGridRange(dependency.range());
        // Type, colon, then start row, start column, end row and end column with no separator,
        // which is readable here because each is a single digit. "2:2142" is type 2 over rows 2 to
        // 4, columns 1 to 2; "3:2222" is the single cell 2,2; "3:3142" is rows 3 to 4, columns 1
        // to 2.
        cell += " " + std::to_string(dependency.type()) + ":" + std::to_string(at.rect.start.row) +
                std::to_string(at.rect.start.col) + std::to_string(at.rect.end.row) +
                std::to_string(at.rect.end.col);
      }
      cells.push_back(std::move(cell));
    }
    return cells;
  };
  ErrorOr<pb::FileData> file = DocToCmds(workbook);
  ASSERT_TRUE(file.ok()) << file.ToString();
  // The array's range, then its pieces without the root: the rest of its row, the rows below.
  const std::vector<std::string> expected = {"0,0", "2,1 2:2142 3:2222 3:3142", "3,2"};
  EXPECT_EQ(written(*file), expected);
  ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(*file, nullptr);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
  ErrorOr<pb::FileData> again = DocToCmds(rebuilt.val);
  ASSERT_TRUE(again.ok()) << again.ToString();
  EXPECT_EQ(written(*again), expected);
}

TEST(DocUtils, BytesThatDoNotReadFailWithTheirCodes) {
  ErrorOr<pb::FileData> file = DocToCmds(OneSheet());
  ASSERT_TRUE(file.ok());
  pb::FileData broken_sheet = *file;
  (*broken_sheet.mutable_sheets())["sheet1"] = "\xff\xff\xff";
  // Bytes of 0xff each announce another varint byte, so the field tag never ends and parsing
  // fails.
  ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(broken_sheet, nullptr);
  EXPECT_EQ(rebuilt.code(), -2);
  EXPECT_EQ(rebuilt.error->message, "Parse sheet failed.");
  pb::FileData broken_revision = *file;
  broken_revision.add_revisions("\xff\xff");
  // The workbook and sheet bytes are intact in this copy, so the failure comes from the added
  // revision and has its own code.
  EXPECT_EQ(CmdsToDoc(broken_revision, nullptr).code(), -3);
}

TEST(DocUtils, OnlyHiddenOrColouredTableSheetsKeepTheirInfos) {
  pb::FileData file;
  auto* hidden = file.add_sheet_infos();
  hidden->set_sheet_id("gq_abcdef");
  hidden->set_hidden(true);
  file.add_sheet_infos()->set_sheet_id("gq_plain1");
  auto* worksheet = file.add_sheet_infos();
  worksheet->set_sheet_id("sheet1");
  worksheet->set_hidden(true);
  // A second info with the same id but a name, added last, shows which of two duplicates is kept.
  auto again = *hidden;
  again.set_sheet_name("second");
  *file.add_sheet_infos() = again;
  auto infos = std::make_shared<SheetInfoMap>();
  // The file has infos but no workbook or sheet bytes, and such a file still builds.
  ASSERT_TRUE(CmdsToDoc(file, infos).ok());
  // Of four infos one remains: "gq_plain1" is neither hidden nor coloured, "sheet1" is hidden but
  // no table sheet, and the repeated id does not replace the first. The key drops the "gq_"
  // prefix, and the empty name proves that the first entry won.
  ASSERT_EQ(infos->size(), 1u);
  EXPECT_EQ(infos->at("abcdef").sheet_name(), "");
}

// The model file's parts, each a serialised revision.
std::vector<std::string> Parts(const core::sheet::Workbook& workbook) {
  ErrorOr<pb::FileData> file = DocToCmds(std::make_shared<core::sheet::Workbook>(workbook));
  EXPECT_TRUE(file.ok()) << file.ToString();
  std::vector<std::string> parts = {file->workbook()};
  for (const auto& [id, bytes] : file->sheets()) parts.push_back(id + " " + bytes);
  // Iteration order of a protobuf map is unspecified, so the sheet entries are sorted to make two
  // results comparable. The workbook's bytes stay first, and the infos are appended afterwards
  // because their order is meaningful.
  std::sort(parts.begin() + 1, parts.end());
  for (const api::sheet::pb::SheetInfo& info : file->sheet_infos()) {
    parts.push_back(info.SerializeAsString());
  }
  return parts;
}

// A model file handed over is emptied before the workbook is built, and gives the same workbook.
TEST(DocUtils, AModelFileHandedOverGivesTheSameWorkbook) {
  const std::shared_ptr<core::sheet::Workbook> source = OneSheet(false);
  core::sheet::Worksheet& sheet = *source->mutable_sheet_manager().GetWorksheetById("sheet1");
  core::sheet::ValueStore& values = source->mutable_value_store();
  sheet.SetCellData(0, 0, {model::STCellType_string, values.SetString("hello"), 0});
  sheet.SetCellData(4, 1, {model::STCellType_number, values.numbers.Add(2.5), 0});
  ErrorOr<pb::FileData> file = DocToCmds(source);
  ASSERT_TRUE(file.ok()) << file.ToString();
  auto kept = std::make_shared<SheetInfoMap>();
  auto handed = std::make_shared<SheetInfoMap>();
  ErrorOr<core::sheet::Workbook> from_kept = CmdsToDoc(*file, kept);
  // Must follow the call that copies from the file, since this one empties it.
  ErrorOr<core::sheet::Workbook> from_handed = CmdsToDoc(std::move(*file), handed);
  ASSERT_TRUE(from_kept.ok()) << from_kept.ToString();
  ASSERT_TRUE(from_handed.ok()) << from_handed.ToString();
  // Reading the file after the move is intended: being emptied is part of what the rvalue overload
  // promises.
  EXPECT_EQ(file->ByteSizeLong(), 0u);
  EXPECT_EQ(Parts(*from_handed), Parts(*from_kept));
  EXPECT_EQ(handed->size(), kept->size());
}

TEST(DocUtils, AnUndonePasteGivesTheModelFileBackByteForByte) {
  const std::shared_ptr<core::sheet::Workbook> workbook = OneSheet();
  core::sheet::WorkbookCommandExecutor executor;
  // A bold number and a link, written as an editor writes them.
  core::sheet::CellDeltaBuilder cell(std::make_shared<core::sheet::ValueStore>(),
                                     std::make_shared<core::sheet::XfStore>());
  model::CTFontSml bold;
  bold.mutable_b()->set_value(true);
  cell.SetFont(bold);
  cell.SetNumberValue(4);
  model::CTHyperlinkSml link;
  link.mutable_location()->set_value("A1");
  cell.SetHyperlink(link);
  core::sheet::SheetCommand edit(core::sheet::command::pb::SetFormat);
  edit.AddMutation<core::sheet::SetCellMutation>(core::sheet::GridRange("sheet1", {3, 3}, {3, 3}),
                                                 cell.GenerateCellDelta(), cell.GenerateXfDelta(),
                                                 cell.GenerateValueDelta());
  ASSERT_TRUE(executor.ExecuteCommand(*workbook, edit).ok());
  // Taken after the edit, so the bold linked cell at 3,3 belongs to the state that undo must
  // restore.
  const std::vector<std::string> before = Parts(*workbook);

  auto mapping = [](const core::sheet::Rect& source, const core::sheet::Rect& destination) {
    core::sheet::PasteMapping mapping;
    *mapping.mutable_source() = core::sheet::ToGridRangeData({"sheet1", source});
    *mapping.mutable_destination() = core::sheet::ToGridRangeData({"sheet1", destination});
    return mapping;
  };
  // The passes share one workbook, so each relies on the undo of the one before having restored it
  // fully.
  for (const int cell_data : {0, 2, 1 | 4 | 8}) {
    SCOPED_TRACE(cell_data);
    core::sheet::SheetCommand paste(core::sheet::command::pb::SetFormat);
    // The first mapping shifts a 4 by 4 block one row down and one column right, so source and
    // destination overlap: 1,1 is both the target of 0,0 and the source of 2,2. Undo therefore has
    // to bring back cells that the paste also read. The second copies row 0, columns 0 to 3, to
    // row 10.
    paste.AddMutation<core::sheet::CopyPasteMutation>(
        std::vector{mapping({{0, 0}, {3, 3}}, {{1, 1}, {4, 4}}),
                    mapping({{0, 0}, {0, 3}}, {{10, 0}, {10, 3}})},
        cell_data, 0, 0);
    ErrorOr<core::CommandExecuteResult> done =
        executor.ExecuteCommandWithUndo(*workbook, paste, nullptr);
    ASSERT_TRUE(done.ok() && done->undo_command != nullptr) << done.ToString();
    // Without a visible change by the paste, the equality after undo would prove nothing.
    EXPECT_NE(Parts(*workbook), before);
    // The result holds the undo command by a more general type, while the executor takes a
    // SheetCommand. The static cast is unchecked and relies on this executor having produced a
    // sheet command.
    ASSERT_TRUE(
        executor
            .ExecuteCommand(*workbook, static_cast<core::sheet::SheetCommand&>(*done->undo_command))
            .ok());
    EXPECT_EQ(Parts(*workbook), before);
  }
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
