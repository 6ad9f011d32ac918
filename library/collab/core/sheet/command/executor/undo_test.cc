// Commands executed with undo, judged by a fingerprint of the workbook taken before each one:
// the undo command gives it back, and the undo of the undo gives the state after.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/command/serialize/workbook_serializer.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr char kSheet[] = "sheet1";
// A second sheet, so that either may be hidden.
constexpr char kOtherSheet[] = "sheet2";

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

// Random commands of the kinds that can be undone, over a small sheet.
class Commands {
 public:
  Commands(uint32_t seed, int32_t rows, int32_t cols) : random_(seed), rows_(rows), cols_(cols) {}

  SheetCommand Next(const Workbook& workbook) {
    SheetCommand command(command::pb::SetFormat);
    const int mutations = 1 + Pick(3);
    for (int i = 0; i < mutations; ++i) command.mutations().push_back(Mutation(workbook));
    return command;
  }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  Rect Block() {
    const int64_t row = Pick(rows_);
    const int64_t col = Pick(cols_);
    Rect rect{{row, col}, {row + Pick(4), col + Pick(3)}};
    if (Chance(10)) rect = {{0, col}, {kOpenBound, col + Pick(2)}};
    if (Chance(cols_ > 1000 ? 40 : 5)) rect = {{row, 0}, {row, kOpenBound}};
    return rect;
  }

  // One cell's change, over the builder's tables.
  void Change(CellDeltaBuilder& cell) {
    switch (Pick(9)) {
      case 0:
        cell.SetNumberValue(Pick(3) == 0 ? 0.5 * Pick(1000) : Pick(200));
        break;
      case 1:
        cell.SetStringValue(std::string(1, static_cast<char>('a' + Pick(4))));
        break;
      case 2:
        cell.SetBoolValue(Chance(50));
        break;
      case 3:
        cell.ClearValue();
        break;
      case 4: {
        model::CTFontSml font;
        font.mutable_b()->set_value(Chance(50));
        if (Chance(50)) font.mutable_sz()->set_value(8 + Pick(10));
        cell.SetFont(font);
        break;
      }
      case 5: {
        model::CTFillSml fill;
        fill.mutable_pattern_fill()->set_pattern_type(model::STPatternType_solid);
        cell.SetFill(fill);
        break;
      }
      case 6:
        cell.SetNumFmtPattern(Chance(50) ? "0.00" : "General");
        break;
      case 7: {
        model::CTHyperlinkSml link;
        link.mutable_location()->set_value("A" + std::to_string(1 + Pick(9)));
        cell.SetHyperlink(link);
        break;
      }
      default:
        cell.ClearXf();
        break;
    }
  }

  // A comment group added at a cell, archived, moved or removed.
  std::shared_ptr<core::Mutation> Comment(const Workbook& workbook) {
    const std::string id = "group" + std::to_string(Pick(3));
    if (workbook.comment_manager().GetCommentGroup(id) == nullptr) {
      return std::make_shared<AddCommentMutation>(id, kSheet, Pick(rows_), Pick(cols_), Chance(20));
    }
    if (Chance(40)) return std::make_shared<RemoveCommentMutation>(id, kSheet);
    if (Chance(50)) return std::make_shared<UpdateCommentMutation>(id, Chance(50));
    return std::make_shared<UpdateCommentMutation>(id, kSheet, Pick(rows_), Pick(cols_));
  }

  // A rotation of a few rows (columns) of a block.
  std::shared_ptr<core::Mutation> Reorder() {
    const bool rows = Chance(50);
    const int edge = rows ? rows_ : cols_;
    const int first = Pick(edge - 4);
    const int count = 2 + Pick(3);
    Rect block = Block();
    (rows ? block.start.row : block.start.col) = first;
    (rows ? block.end.row : block.end.col) = first + count - 1;
    Permutation permutation;
    permutation.mutable_bounding()->mutable_start()->set_value(first);
    permutation.mutable_bounding()->mutable_end()->set_value(first + count - 1);
    const int shift = 1 + Pick(count - 1);
    for (int i = 0; i < count; ++i) {
      (*permutation.mutable_mapping())[first + i] = first + (i + shift) % count;
    }
    return std::make_shared<ReorderRangeMutation>(
        ToGridRangeData(GridRange(kSheet, block)),
        rows ? model::STDimensionType_row : model::STDimensionType_col, permutation);
  }

  // One or two blocks pasted elsewhere on the sheet, overlapping or not, some parts left out.
  std::shared_ptr<core::Mutation> Paste() {
    std::vector<PasteMapping> mappings;
    for (int i = Chance(20) ? 2 : 1; i > 0; --i) {
      Rect source = Block();
      Rect destination = source;
      if (source.end.row == kOpenBound) {
        source.end.row = destination.end.row = rows_ - 1;
        destination.start.col = destination.end.col = Pick(cols_);
        source.end.col = source.start.col;
      } else if (source.end.col == kOpenBound) {
        source.end.col = destination.end.col = cols_ - 1;
        destination.start.row = destination.end.row = Pick(rows_);
        source.end.row = source.start.row;
      } else {
        const int64_t row = Pick(rows_ - 4);
        const int64_t col = Pick(cols_ - 3);
        destination = {
            {row, col},
            {row + source.end.row - source.start.row, col + source.end.col - source.start.col}};
      }
      PasteMapping& mapping = mappings.emplace_back();
      *mapping.mutable_source() = ToGridRangeData(GridRange(kSheet, source));
      *mapping.mutable_destination() = ToGridRangeData(GridRange(kSheet, destination));
    }
    auto bits = [&](int count) {
      int value = 0;
      for (int bit = 0; bit < count; ++bit) value |= Chance(25) ? 1 << bit : 0;
      return value;
    };
    const int cell_data = bits(4);
    const int value = bits(3);
    return std::make_shared<CopyPasteMutation>(mappings, cell_data, value, bits(2));
  }

  // A table of two columns added, moved or removed.
  std::shared_ptr<core::Mutation> Table(const Workbook& workbook) {
    const std::string id = "table" + std::to_string(Pick(2));
    if (workbook.table_manager().Get(id) != nullptr && Chance(40)) {
      return std::make_shared<RemoveTableMutation>(id);
    }
    const int64_t row = Pick(rows_ - 3);
    const int64_t col = Pick(cols_ - 2);
    mutation::pb::AddTableMutationData data;
    *data.mutable_table_data()->mutable_range() =
        ToGridRangeData(GridRange(kSheet, {{row, col}, {row + 1 + Pick(2), col + 1}}));
    data.mutable_table_data()->mutable_table()->mutable_id()->set_value(id);
    data.mutable_table_data()->mutable_table()->mutable_name()->set_value("T" + id);
    if (workbook.table_manager().Get(id) == nullptr)
      return std::make_shared<AddTableMutation>(data);
    mutation::pb::UpdateTableMutationData update;
    *update.mutable_table_data() = data.table_data();
    return std::make_shared<UpdateTableMutation>(update);
  }

  // A conditional format of one rule over a block added at the lowest priority, or one removed.
  std::shared_ptr<core::Mutation> Format(const Workbook& workbook) {
    const ConditionalFormattingManager& formats =
        workbook.sheet_manager().GetWorksheetById(kSheet)->conditional_formatting_manager();
    const std::string id = "format" + std::to_string(Pick(3));
    for (const auto& format : formats.formattings()) {
      if (format->id == id) {
        return std::make_shared<RemoveConditionalFormattingMutation>(kSheet, id, format->ranges,
                                                                     format->priority());
      }
    }
    mutation::pb::AddConditionalFormattingMutationData data;
    data.mutable_sheet_id()->set_value(kSheet);
    mutation::pb::ConditionalFormattingData& format = *data.mutable_cf();
    format.mutable_id()->set_value(id);
    *format.add_ranges() = ToGridRangeData(GridRange(kSheet, Block()));
    format.mutable_rule()->set_type(model::STCfType_cellIs);
    format.mutable_rule()->mutable_priority()->set_value(
        static_cast<int32_t>(formats.formattings().size()));
    return std::make_shared<AddConditionalFormattingMutation>(data);
  }

  // A sheet hidden, very hidden or shown again.
  std::shared_ptr<core::Mutation> State() {
    static constexpr model::STSheetState kStates[] = {
        model::STSheetState_visible, model::STSheetState_hidden, model::STSheetState_veryHidden};
    model::CTSheetPr properties;
    properties.set_state(kStates[Pick(3)]);
    return std::make_shared<SetSheetMetadataMutation>(Chance(50) ? kSheet : kOtherSheet,
                                                      properties);
  }

  // A defined name over a block, added, moved or removed.
  std::shared_ptr<core::Mutation> Name(const Workbook& workbook) {
    const std::string id = "name" + std::to_string(Pick(2));
    const GridRange range(kSheet, Block());
    if (workbook.workbook_range_manager().Get(id) == nullptr) {
      model::CTDefinedName record;
      record.mutable_name()->set_value("Name" + id);
      return std::make_shared<AddWorkbookRangeMutation>(id, range, record);
    }
    if (Chance(50)) return std::make_shared<RemoveWorkbookRangeMutation>(id);
    return std::make_shared<UpdateWorkbookRangeMutation>(id, range,
                                                         model::STWorkbookRangeType_named);
  }

  // A shape anchored to two cells, added, moved or removed.
  std::shared_ptr<core::Mutation> Drawing(const Workbook& workbook) {
    const std::string id = "drawing" + std::to_string(Pick(3));
    if (workbook.drawing_manager().GetDrawing(id) != nullptr && Chance(40)) {
      return std::make_shared<RemoveDrawingMutation>(kSheet, id);
    }
    model::CTDrawingDmlXdr drawing;
    auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor();
    const int32_t row = Pick(rows_);
    const int32_t col = Pick(cols_);
    anchor.mutable_from()->mutable_row()->set_value(row);
    anchor.mutable_from()->mutable_col()->set_value(col);
    anchor.mutable_to()->mutable_row()->set_value(row + Pick(4));
    anchor.mutable_to()->mutable_col()->set_value(col + Pick(3));
    anchor.mutable_to()->mutable_row_off()->set_value(5);
    anchor.set_edit_as(Chance(50) ? model::STEditAsDmlXdr_twoCell : model::STEditAsDmlXdr_oneCell);
    anchor.mutable_sp();
    if (workbook.drawing_manager().GetDrawing(id) == nullptr) {
      return std::make_shared<AddDrawingMutation>(kSheet, id, "object" + id,
                                                  model::STDrawingType_shape, drawing, Pick(3));
    }
    return std::make_shared<UpdateDrawingMutation>(kSheet, id, drawing);
  }

  // A pivot table over a block, with a cache of its own, added, moved or removed.
  std::shared_ptr<core::Mutation> Pivot(const Workbook& workbook) {
    const std::string id = "pivot" + std::to_string(Pick(2));
    const std::string cache = "cache" + id;
    const bool held = workbook.pivot_table_manager().tables().contains(id);
    if (held && Chance(40)) return std::make_shared<RemovePivotTableMutation>(id, cache);
    const int64_t row = Pick(rows_ - 3);
    const int64_t col = Pick(cols_ - 2);
    const PivotTable table(id, cache, GridRange(kSheet, {{row, col}, {row + 2, col + 1}}),
                           std::make_shared<model::CTPivotTableDefinition>());
    if (held) return std::make_shared<UpdatePivotTableMutation>(table);
    return std::make_shared<AddPivotTableMutation>(
        table, PivotCache{cache, std::make_shared<model::CTPivotCacheDefinition>()});
  }

  std::shared_ptr<core::Mutation> Mutation(const Workbook& workbook) {
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    const int kind = Pick(21);
    if (kind == 19) return Drawing(workbook);
    if (kind == 20) return Pivot(workbook);
    if (kind == 15) return Table(workbook);
    if (kind == 16) return Format(workbook);
    if (kind == 17) return State();
    if (kind == 18) return Name(workbook);
    if (kind == 14) return Paste();
    if (kind == 11) return Reorder();
    if (kind == 12) return Comment(workbook);
    if (kind == 13) {
      model::CTSheetView view;
      if (Chance(70)) {
        view.mutable_pane()->set_state(model::STPaneState_frozen);
        view.mutable_pane()->mutable_y_split()->set_value(Pick(5));
      }
      if (Chance(30)) view.mutable_show_grid_lines()->set_value(Chance(50));
      return std::make_shared<SetSheetMetadataMutation>(kSheet, view);
    }
    if (kind <= 2) {
      CellDeltaBuilder cell(values, styles);
      Change(cell);
      if (Chance(30)) Change(cell);
      return std::make_shared<SetCellMutation>(GridRange(kSheet, Block()), cell.GenerateCellDelta(),
                                               cell.GenerateXfDelta(), cell.GenerateValueDelta());
    }
    if (kind <= 4) {
      auto positions = std::make_unique<SetRangeMutation::Positions>();
      for (int i = 1 + Pick(5); i > 0; --i) {
        CellDeltaBuilder cell(values, styles);
        Change(cell);
        CellDeltaAtPosition& position = *positions->Add();
        position.set_row_index(Pick(rows_));
        position.set_col_index(Pick(cols_));
        position.set_allocated_cell_delta(cell.GenerateCellDelta().release());
      }
      const CellDeltaBuilder tables(values, styles);
      return std::make_shared<SetRangeMutation>(GridRange(kSheet, {{0, 0}, {rows_ - 1, cols_ - 1}}),
                                                std::move(positions), tables.GenerateXfDelta(),
                                                tables.GenerateValueDelta());
    }
    const auto type = Chance(50) ? model::STDimensionType_row : model::STDimensionType_col;
    const int edge = type == model::STDimensionType_row ? rows_ : cols_;
    if (kind == 5)
      return std::make_shared<InsertDimensionMutation>(Pick(edge), 1 + Pick(3), kSheet, type);
    if (kind == 6)
      return std::make_shared<DeleteDimensionMutation>(Pick(edge - 4), 1 + Pick(3), kSheet, type);
    if (kind == 7) {
      auto info = std::make_shared<DimensionInfo>();
      info->set_type(type);
      const int first = Pick(edge - 3);
      info->mutable_range()->set_start_index(first);
      info->mutable_range()->set_end_index(first + Pick(3));
      if (type == model::STDimensionType_row) {
        if (Chance(70)) info->mutable_row()->mutable_ht()->set_value(10 + Pick(30));
        if (Chance(40)) info->mutable_row()->mutable_hidden()->set_value(Chance(50));
        if (Chance(20)) {
          info->mutable_row()->mutable_default_style()->mutable_font()->mutable_b()->set_value(
              true);
        }
      } else {
        if (Chance(70)) info->mutable_col()->mutable_width()->set_value(5 + Pick(20));
        if (Chance(20)) {
          info->mutable_col()
              ->mutable_default_style()
              ->mutable_fill()
              ->mutable_pattern_fill()
              ->set_pattern_type(model::STPatternType_solid);
        }
        if (Chance(40)) info->mutable_col()->set_hidden_i(true);
      }
      return std::make_shared<SetDimensionPropertiesMutation>(
          kSheet, std::vector<std::shared_ptr<DimensionInfo>>{info});
    }
    if (kind == 8) {
      const int64_t row = Pick(rows_ - 2);
      const int64_t col = Pick(cols_ - 2);
      return std::make_shared<MergeCellsMutation>(
          ToGridRangeData(GridRange(kSheet, {{row, col}, {row + 1, col + Pick(2)}})));
    }
    if (kind == 9) {
      const auto sheet = workbook.sheet_manager().GetWorksheetById(kSheet);
      const auto& merged = sheet->merge_manager().merged_grids();
      if (!merged.empty()) {
        return std::make_shared<UnmergeCellsMutation>(
            ToGridRangeData(merged[Pick(static_cast<int>(merged.size()))]));
      }
    }
    const std::string id = "range" + std::to_string(Pick(3));
    const GridRange range(kSheet, Block());
    if (workbook.workbook_range_manager().Get(id) == nullptr) {
      return std::make_shared<AddWorkbookRangeMutation>(id, range,
                                                        model::STWorkbookRangeType_chart);
    }
    if (Chance(50)) return std::make_shared<RemoveWorkbookRangeMutation>(id);
    return std::make_shared<UpdateWorkbookRangeMutation>(id, range,
                                                         model::STWorkbookRangeType_chart);
  }

  std::mt19937 random_;
  const int32_t rows_;
  const int32_t cols_;
};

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
  SheetCommand insert(command::pb::SetFormat);
  insert.AddMutation<InsertSheetMutation>(kSheet, 0, u"Sheet1", rows, cols,
                                          model::STSheetType_grid);
  insert.AddMutation<InsertSheetMutation>(kOtherSheet, 1, u"Sheet2", 4, 4, model::STSheetType_grid);
  ASSERT_TRUE(executor.ExecuteCommand(workbook, insert).ok());

  Commands commands(seed, rows, cols);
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
    ASSERT_TRUE(executor.ExecuteCommand(workbook, redo).ok());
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
TEST(WorkbookCommandExecutor, UndoesEditsOfWholeWideRows) { RunRandomCommands(5, 20, 8, 4200); }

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
  Commands commands(3, 40, 12);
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
