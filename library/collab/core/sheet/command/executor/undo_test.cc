// Commands executed with undo, judged by a fingerprint of the workbook taken before each one:
// the undo command gives it back, and the undo of the undo gives the state after.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/testing/random_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr const char* kSheet = kRandomCommandSheet;

// Runs of equal properties, as states: a tag or an operation that a patch left behind says
// nothing, and neighbours that read alike are one run.
template <typename Runs>
void PrintRuns(const Runs& runs, std::string& out) {
  std::string open;
  int64_t first = 0;
  int64_t end = 0;
  auto close = [&] {
    if (!open.empty())
      out += std::to_string(first) + "-" + std::to_string(end - 1) + " " + open + "\n";
  };
  for (int64_t i = 0;;) {
    const int64_t same = runs.CountSame(i);
    if (same == 0) break;
    std::string text;
    if (const auto* property = runs.Find(i)) {
      std::remove_cvref_t<decltype(*property)> state;
      protoutil::SheetMerge(&state, *property);
      text = state.ShortDebugString();
    }
    if (text != open || i != end) {
      close();
      open = text;
      first = i;
    }
    end = i + same;
    i += same;
  }
  close();
}

// A cell that holds nothing, though it may have a record: the blank value and format, and side
// records that say nothing.
bool IsBlank(const CellView& view) {
  if (view.cell_data() != nullptr && !(*view.cell_data() == CellData::Empty())) return false;
  if (view.support_data() != nullptr && !view.support_data()->IsEmpty()) return false;
  if (const auto& tx = view.tx_data();
      tx != nullptr && (tx->ext_type != 0 || !tx->ext_value.empty() || !tx->author.empty())) {
    return false;
  }
  if (view.data_validation() != nullptr && view.data_validation()->data_validation_id != -1) {
    return false;
  }
  return view.cf_result() == nullptr;
}

// What a user sees of the workbook: sheets, counts, views, properties, merges, cells (values and
// styles resolved into fresh tables, so ids do not matter) and workbook ranges.
std::string Fingerprint(const Workbook& workbook) {
  std::string out;
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<Worksheet> sheet = sheets.GetWorksheetByIndex(i);
    if (sheet == nullptr) continue;
    const model::STSheetState state = sheet->state() == model::STSheetState_PBDEFAULT
                                          ? model::STSheetState_visible
                                          : sheet->state();
    out += sheet->id() + " " + std::to_string(sheet->row_count()) + "x" +
           std::to_string(sheet->col_count()) + " state " + std::to_string(state) + " " +
           sheet->sheet_view().ShortDebugString() + "\n";
    // Merges form a set: their order says nothing.
    std::vector<std::string> merges;
    for (const GridRange& merged : sheet->merge_manager().merged_grids()) {
      merges.push_back("merge " + ToGridRangeData(merged).ShortDebugString() + "\n");
    }
    std::sort(merges.begin(), merges.end());
    for (const std::string& merge : merges) out += merge;
    PrintRuns(sheet->dimension().rows(), out);
    PrintRuns(sheet->dimension().cols(), out);
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    const CellView blank(nullptr, nullptr, nullptr, nullptr, nullptr, &sheet->value_store(),
                         &sheet->xf_store());
    const std::string nothing =
        GenerateCellDelta({blank, sheet->value_store(), sheet->xf_store()},
                          std::make_shared<ValueStore>(), std::make_shared<XfStore>())
            ->ShortDebugString();
    const Rect all{{0, 0}, {kOpenBound, kOpenBound}};
    for (const Location& cell : sheet->StoredCellsIn(all)) {
      const CellView view = sheet->GetCellView(cell);
      const SourceCell source{view, sheet->value_store(), sheet->xf_store()};
      // A blank cell written with nothing reads as no cell; it never adds to the tables.
      if (IsBlank(view) ||
          GenerateCellDelta(source, std::make_shared<ValueStore>(), std::make_shared<XfStore>())
                  ->ShortDebugString() == nothing) {
        continue;
      }
      out += std::to_string(cell.row) + "," + std::to_string(cell.col) + " " +
             GenerateCellDelta(source, values, styles)->ShortDebugString() + "\n";
    }
    const CellDeltaBuilder tables(values, styles);
    out += tables.GenerateValueDelta()->ShortDebugString() + "\n" +
           tables.GenerateXfDelta()->ShortDebugString() + "\n";
  }
  // The sheets in order with their states, comment groups, tables, and each sheet's name,
  // properties, view and conditional formats, as the model file writes them.
  SheetCommand parts(command::pb::Keyframe);
  SerializeInsertSheetMutation(workbook, parts);
  SerializeAddCommentMutation(workbook, parts);
  SerializeAddTableMutation(workbook, parts);
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (const auto sheet = sheets.GetWorksheetByIndex(i)) {
      SerializeSetSheetMetadataMutation(*sheet, parts);
      SerializeAddConditionalFormattingMutation(*sheet, parts);
    }
  }
  // A properties record that names the visible state says what one without a state says: the
  // state is the sheet's, listed with its counts.
  const std::unique_ptr<SheetCommandData> data = parts.GenerateData();
  for (mutation::pb::MutationData& mutation : *data->mutable_mutations()) {
    if (!mutation.has_set_sheet_metadata()) continue;
    model::CTSheetPr& properties =
        *mutation.mutable_set_sheet_metadata()->mutable_sheet_properties();
    if (properties.state() == model::STSheetState_visible) properties.clear_state();
  }
  out += data->ShortDebugString() + "\n";
  // Drawings with their places and z-orders, and pivot tables with their places and caches, by id.
  std::vector<std::string> objects;
  for (const auto& [id, drawing] : workbook.drawing_manager().drawings()) {
    objects.push_back("drawing " + id + " " + drawing->sheet_id() + " z " +
                      std::to_string(drawing->ZIndex()) + " " +
                      drawing->drawing().ShortDebugString() + "\n");
  }
  for (const auto& [id, table] : workbook.pivot_table_manager().tables()) {
    objects.push_back("pivot " + id + " " + table->cache_id + " " +
                      ToGridRangeData(table->location).ShortDebugString() + " shows " +
                      ToGridRangeData(table->display_range).ShortDebugString() + "\n");
  }
  for (const auto& [id, cache] : workbook.pivot_table_manager().caches()) {
    objects.push_back("cache " + id + "\n");
  }
  std::sort(objects.begin(), objects.end());
  for (const std::string& object : objects) out += object;
  for (const auto& range : WorkbookRangesById(workbook)) {
    out += "range " + range->id() + " " + ToGridRangeData(range->range()).ShortDebugString() + " " +
           std::to_string(range->type()) + "\n";
  }
  return out;
}

// The stored form, with maps in key order.
std::string Bytes(const Command& command) {
  std::string bytes;
  google::protobuf::io::StringOutputStream stream(&bytes);
  google::protobuf::io::CodedOutputStream coded(&stream);
  coded.SetSerializationDeterministic(true);
  static_cast<const SheetCommand&>(command).GenerateData()->SerializeToCodedStream(&coded);
  return bytes;
}

void RunRandomCommands(uint32_t seed, int steps, int32_t rows, int32_t cols) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  SheetCommand insert = InsertRandomCommandSheets(rows, cols);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());

  RandomCommands commands(seed, rows, cols);
  int undone = 0;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    const std::string before = Fingerprint(workbook);
    const Workbook copy = workbook;
    SheetCommand command = commands.Next(workbook);
    const std::string sent = Bytes(command);
    ErrorOr<CommandExecuteResult> done =
        executor.ExecuteCommandWithUndo(workbook, command, nullptr);
    if (!done.ok()) {
      ASSERT_EQ(Fingerprint(workbook), before) << done.ToString();
      continue;
    }
    const std::string after = Fingerprint(workbook);
    const std::shared_ptr<Command> undo = done->undo_command;
    if (undo == nullptr) {
      ASSERT_EQ(after, before) << sent;
      continue;
    }
    // The same command on the same workbook gives the same undo, byte for byte.
    Workbook again = copy;
    ErrorOr<SheetCommand> repeated = SheetCommand::FromMessage(*command.GenerateData());
    ASSERT_TRUE(repeated.ok());
    ErrorOr<CommandExecuteResult> twin = executor.ExecuteCommandWithUndo(again, *repeated, nullptr);
    ASSERT_TRUE(twin.ok() && twin->undo_command != nullptr);
    ASSERT_EQ(Bytes(*twin->undo_command), Bytes(*undo));

    auto& undo_command = static_cast<SheetCommand&>(*undo);
    EXPECT_EQ(undo_command.operate_type(), command::pb::Undo);
    EXPECT_TRUE(undo_command.popped());
    ErrorOr<CommandExecuteResult> undid =
        executor.ExecuteCommandWithUndo(workbook, undo_command, nullptr);
    ASSERT_TRUE(undid.ok()) << undid.ToString() << "\n"
                            << undo_command.GenerateData()->ShortDebugString();
    ASSERT_EQ(Fingerprint(workbook), before)
        << command.GenerateData()->ShortDebugString() << "\nundo "
        << undo_command.GenerateData()->ShortDebugString();
    ++undone;
    // Nothing to redo only when the command changed nothing that shows.
    if (undid->undo_command == nullptr) {
      ASSERT_EQ(after, before) << command.GenerateData()->ShortDebugString();
      continue;
    }
    auto& redo = static_cast<SheetCommand&>(*undid->undo_command);
    EXPECT_EQ(redo.operate_type(), command::pb::Redo);
    EXPECT_TRUE(redo.popped());
    ErrorOr<CommandExecuteResult> redone = executor.ExecuteCommand(workbook, redo);
    ASSERT_TRUE(redone.ok()) << redone.ToString() << "\n"
                             << command.GenerateData()->ShortDebugString() << "\nredo "
                             << redo.GenerateData()->ShortDebugString();
    ASSERT_EQ(Fingerprint(workbook), after) << command.GenerateData()->ShortDebugString()
                                            << "\nredo " << redo.GenerateData()->ShortDebugString();
  }
  EXPECT_GT(undone, steps / 4);
}

TEST(WorkbookCommandExecutor, UndoesAndRedoesRandomCommands) {
  for (const uint32_t seed : {7u, 11u, 23u}) {
    SCOPED_TRACE(seed);
    RunRandomCommands(seed, 300, 40, 12);
  }
}

// Rows wider than a reverse lists cell by cell: blank cells share one change over the block.
// Rows wider than the online sizes allow.
TEST(WorkbookCommandExecutor, UndoesEditsOfWholeWideRows) {
  const MaxSizeScope format_sizes(false);
  RunRandomCommands(5, 20, 8, 4200);
}

// A sheet deleted after many edits comes back whole, at its place, and the redo deletes it again.
TEST(WorkbookCommandExecutor, UndoesTheDeletionOfAnEditedSheet) {
  Workbook workbook;
  WorkbookCommandExecutor executor;
  for (const auto& [id, name] :
       {std::pair{"sheet0", u"First"}, {kSheet, u"Sheet1"}, {"sheet2", u"Last"}}) {
    SheetCommand insert(command::pb::SetFormat);
    insert.AddMutation<InsertSheetMutation>(id,
                                            static_cast<int32_t>(workbook.sheet_manager().size()),
                                            name, 40, 12, model::STSheetType_grid);
    ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok()) << id;
  }
  RandomCommands commands(3, 40, 12);
  for (int step = 0; step < 200; ++step) {
    SheetCommand command = commands.Next(workbook);
    (void)executor.ExecuteCommand(workbook, command);
  }
  SheetCommand named(command::pb::SetFormat);
  model::CTDefinedName record;
  record.mutable_name()->set_value("Total");
  named.AddMutation<AddWorkbookRangeMutation>("total", GridRange(kSheet, {{1, 1}, {3, 3}}), record);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, named).ok());
  const std::string before = Fingerprint(workbook);

  SheetCommand deletion(command::pb::SetFormat);
  deletion.AddMutation<DeleteSheetMutation>(kSheet, 1);
  ErrorOr<CommandExecuteResult> done = executor.ExecuteCommandWithUndo(workbook, deletion, nullptr);
  ASSERT_TRUE(done.ok() && done->undo_command != nullptr) << done.ToString();
  const std::string after = Fingerprint(workbook);
  ASSERT_NE(after, before);
  auto& undo = static_cast<SheetCommand&>(*done->undo_command);
  EXPECT_EQ(undo.mutations().front()->Type(), mutation::pb::Type_insert_sheet);
  ErrorOr<CommandExecuteResult> undid = executor.ExecuteCommandWithUndo(workbook, undo, nullptr);
  ASSERT_TRUE(undid.ok()) << undid.ToString() << "\n" << undo.GenerateData()->ShortDebugString();
  EXPECT_EQ(Fingerprint(workbook), before);
  ASSERT_NE(undid->undo_command, nullptr);
  ASSERT_TRUE(
      executor.ExecuteCommand(workbook, static_cast<SheetCommand&>(*undid->undo_command)).ok());
  EXPECT_EQ(Fingerprint(workbook), after);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
