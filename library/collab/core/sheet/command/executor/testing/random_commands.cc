/*
 * Makes random but repeatable sheet commands from a seed. InsertRandomCommandSheets gives the
 * command that creates the two sheets, and it must be applied first, as some mutations look up the
 * first sheet. RandomCommands passes Next on to Maker, which draws one to three mutations; for
 * things with an id it looks in the workbook to choose between adding, changing and removing. The
 * workbook is only read here, so a command has to be applied by the caller before the next one can
 * see its effects.
 */
#include "collab/core/sheet/command/executor/testing/random_commands.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr const char* kSheet = kRandomCommandSheet;
// Of the drawn mutations only those of State come here, about half of them; the rest act on
// kSheet.
constexpr const char* kOtherSheet = kRandomCommandOtherSheet;

}  // namespace

SheetCommand InsertRandomCommandSheets(int32_t rows, int32_t cols) {
  SheetCommand insert(command::pb::SetFormat);
  // The title "Sheet1" is also written into the pivot cache source in Pivot, so the two must stay
  // the same.
  insert.AddMutation<InsertSheetMutation>(kSheet, 0, u"Sheet1", rows, cols,
                                          model::STSheetType_grid);
  insert.AddMutation<InsertSheetMutation>(kOtherSheet, 1, u"Sheet2", 4, 4, model::STSheetType_grid);
  return insert;
}

class RandomCommands::Maker {
 public:
  // Both sizes must be at least 5: Reorder and the row or column deletion draw from the size less
  // 4, and Pick needs a count of one or more.
  Maker(uint32_t seed, int32_t rows, int32_t cols) : random_(seed), rows_(rows), cols_(cols) {}

  // All mutations of a command are chosen from the workbook as it is passed in; a later one does
  // not see what an earlier one will do.
  SheetCommand Next(const Workbook& workbook) {
    SheetCommand command(command::pb::SetFormat);
    const int mutations = 1 + Pick(3);
    for (int i = 0; i < mutations; ++i) command.mutations().push_back(Mutation(workbook));
    return command;
  }

 private:
  // Gives 0 to count - 1. The count must be positive, since the distribution does not allow an
  // upper bound below the lower one.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  // Chance(30) holds for the draws 0 to 29 out of 0 to 99.
  bool Chance(int percent) { return Pick(100) < percent; }

  // Usually one to four rows by one to three columns. Only the start is kept within the size: with
  // 20 rows a block may start at row 19 and end at 22.
  Rect Block() {
    const int64_t row = Pick(rows_);
    const int64_t col = Pick(cols_);
    Rect rect{{row, col}, {row + Pick(4), col + Pick(3)}};
    // One or two whole columns, with the row end left open.
    if (Chance(10)) rect = {{0, col}, {kOpenBound, col + Pick(2)}};
    // One whole row, drawn far more often on a wide sheet. It comes second and so replaces a
    // whole-column block when both chances hold.
    if (Chance(cols_ > 1000 ? 40 : 5)) rect = {{row, 0}, {row, kOpenBound}};
    return rect;
  }

  // One cell's change, over the builder's tables.
  void Change(CellDeltaBuilder& cell) {
    // Each of the eleven changes is equally likely; the default is reached by 8 alone.
    switch (Pick(11)) {
      case 9: {
        // A formula as a file holds it, over a cell that rows and columns may move.
        model::CTFormulaCalcData formula;
        // Gives "B1+1" to "B9+1", so the cell referred to is near the top of the sheet.
        formula.mutable_formula_pr()->mutable_character_data()->set_value(
            "B" + std::to_string(1 + Pick(9)) + "+1");
        cell.SetFormulaCalcData(formula);
        // The stored result is drawn on its own and need not agree with the formula.
        cell.SetFormulaResult(1.0 * Pick(50));
        break;
      }
      case 10: {
        model::CTDataValidation rule;
        rule.set_type(model::STDataValidationTypeExt_whole);
        rule.mutable_formula1()->set_value(std::to_string(Pick(10)));
        cell.SetDvRule(rule);
        break;
      }
      case 0:
        // A third of the numbers are multiples of a half, from 0 to 499.5; the others are whole,
        // from 0 to 199.
        cell.SetNumberValue(Pick(3) == 0 ? 0.5 * Pick(1000) : Pick(200));
        break;
      case 1:
        // Only "a" to "d" occur, so equal strings turn up in many cells.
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
        // Bold is written either way, so an explicit false occurs as well as true.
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
    // With only three ids, a draw soon meets a group that is already there.
    const std::string id = "group" + std::to_string(Pick(3));
    if (workbook.comment_manager().GetCommentGroup(id) == nullptr) {
      return std::make_shared<AddCommentMutation>(id, kSheet, Pick(rows_), Pick(cols_), Chance(20));
    }
    // A group that exists is removed in 40 draws of 100; the two updates share the rest, 30 each.
    if (Chance(40)) return std::make_shared<RemoveCommentMutation>(id, kSheet);
    if (Chance(50)) return std::make_shared<UpdateCommentMutation>(id, Chance(50));
    return std::make_shared<UpdateCommentMutation>(id, kSheet, Pick(rows_), Pick(cols_));
  }

  // A rotation of a few rows (columns) of a block.
  std::shared_ptr<core::Mutation> Reorder() {
    const bool rows = Chance(50);
    const int edge = rows ? rows_ : cols_;
    // The start is at most edge - 5 and the count at most 4, so the last line is at most edge - 2.
    const int first = Pick(edge - 4);
    const int count = 2 + Pick(3);
    // Only the extent across the other axis is kept from the block, and it may be open; the moved
    // axis is overwritten next.
    Rect block = Block();
    (rows ? block.start.row : block.start.col) = first;
    (rows ? block.end.row : block.end.col) = first + count - 1;
    Permutation permutation;
    permutation.mutable_bounding()->mutable_start()->set_value(first);
    permutation.mutable_bounding()->mutable_end()->set_value(first + count - 1);
    // The shift is at least 1 and less than the count, so no line maps to itself. With first 10,
    // count 4 and shift 1 the mapping is 10 to 11, 11 to 12, 12 to 13 and 13 to 10, each line
    // being used once on either side.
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
      // A whole-column block is cut to the rows of the sheet and to its first column, so that
      // source and destination are closed and of one size. The whole-row case below does the same
      // the other way round.
      if (source.end.row == kOpenBound) {
        source.end.row = destination.end.row = rows_ - 1;
        destination.start.col = destination.end.col = Pick(cols_);
        source.end.col = source.start.col;
      } else if (source.end.col == kOpenBound) {
        source.end.col = destination.end.col = cols_ - 1;
        destination.start.row = destination.end.row = Pick(rows_);
        source.end.row = source.start.row;
      } else {
        // A block is at most 4 rows by 3 columns, so these starts keep the destination inside the
        // size: with 20 rows it starts at 15 at the latest and ends by 18.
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
      // Each of the lowest bits is set on its own in a quarter of the draws, so bits(4) gives 0 to
      // 15, most often 0 or a single bit.
      for (int bit = 0; bit < count; ++bit) value |= Chance(25) ? 1 << bit : 0;
      return value;
    };
    // Drawn ahead of the call, whose arguments may be evaluated in any order; only one draw is
    // left inside it, so the order of the three is fixed.
    const int cell_data = bits(4);
    const int value = bits(3);
    return std::make_shared<CopyPasteMutation>(mappings, cell_data, value, bits(2));
  }

  // A table of two columns added, moved or removed.
  std::shared_ptr<core::Mutation> Table(const Workbook& workbook) {
    const std::string id = "table" + std::to_string(Pick(2));
    // A table that exists is removed in 40 draws of 100 and otherwise updated with a new range
    // below.
    if (workbook.table_manager().Get(id) != nullptr && Chance(40)) {
      return std::make_shared<RemoveTableMutation>(id);
    }
    // The table is two or three rows by two columns, so these limits keep it inside the size.
    const int64_t row = Pick(rows_ - 3);
    const int64_t col = Pick(cols_ - 2);
    mutation::pb::AddTableMutationData data;
    *data.mutable_table_data()->mutable_range() =
        ToGridRangeData(GridRange(kSheet, {{row, col}, {row + 1 + Pick(2), col + 1}}));
    data.mutable_table_data()->mutable_table()->mutable_id()->set_value(id);
    model::CTTableSml& table = *data.mutable_table_data()->mutable_table();
    table.mutable_name()->set_value("T" + id);
    table.mutable_display_name()->set_value("T" + id);
    // One entry for each of the two columns of the range above; the count set after the loop is a
    // separate field and has to agree.
    for (const char* column : {"1", "2"}) {
      model::CTTableColumn& added = *table.mutable_table_columns()->add_table_column();
      added.mutable_id()->set_value(column);
      added.mutable_name()->set_value(std::string("Column") + column);
    }
    table.mutable_table_columns()->mutable_count()->set_value(2);
    if (workbook.table_manager().Get(id) == nullptr)
      return std::make_shared<AddTableMutation>(data);
    // The update carries the whole table again, built just as for an addition, not only the new
    // range.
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
        // The removal is given the ranges and priority the format has in the workbook now.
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
    // With two formats on the sheet the new one gets priority 2; a larger number ranks lower.
    format.mutable_rule()->mutable_priority()->set_value(
        static_cast<int32_t>(formats.formattings().size()));
    return std::make_shared<AddConditionalFormattingMutation>(data);
  }

  // A sheet hidden, very hidden or shown again.
  std::shared_ptr<core::Mutation> State() {
    static constexpr model::STSheetState kStates[] = {
        model::STSheetState_visible, model::STSheetState_hidden, model::STSheetState_veryHidden};
    model::CTSheetPr properties;
    // The present state is not looked at, so a sheet may be given the state it already has.
    properties.set_state(kStates[Pick(3)]);
    return std::make_shared<SetSheetMetadataMutation>(Chance(50) ? kSheet : kOtherSheet,
                                                      properties);
  }

  // A defined name over a block, added, moved or removed.
  std::shared_ptr<core::Mutation> Name(const Workbook& workbook) {
    // These ids differ from the "range" ids at the end of Mutation. Both kinds are kept by the
    // workbook range manager, and neither branch picks up the other's records.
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
    // The end is never before the start, but it may pass the last row by up to 3 and the last
    // column by up to 2.
    anchor.mutable_to()->mutable_row()->set_value(row + Pick(4));
    anchor.mutable_to()->mutable_col()->set_value(col + Pick(3));
    anchor.mutable_to()->mutable_row_off()->set_value(5);
    // With twoCell the shape moves and resizes with its cells; with oneCell it moves but keeps its
    // size.
    anchor.set_edit_as(Chance(50) ? model::STEditAsDmlXdr_twoCell : model::STEditAsDmlXdr_oneCell);
    // Calling the accessor is enough to make the anchor hold a shape, though an empty one.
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
    // The cache id follows from the table id, so a removal can name the right cache without
    // looking it up.
    const std::string cache = "cache" + id;
    const bool held = workbook.pivot_table_manager().tables().contains(id);
    if (held && Chance(40)) return std::make_shared<RemovePivotTableMutation>(id, cache);
    const int64_t row = Pick(rows_ - 3);
    const int64_t col = Pick(cols_ - 2);
    auto definition = std::make_shared<model::CTPivotTableDefinition>();
    definition->mutable_name()->set_value("P" + id);
    const PivotTable table(id, cache, GridRange(kSheet, {{row, col}, {row + 2, col + 1}}),
                           std::move(definition));
    // An update changes the table alone, so no cache is built for it.
    if (held) return std::make_shared<UpdatePivotTableMutation>(table);
    // A cache over a block of the sheet, as a file holds it.
    auto source = std::make_shared<model::CTPivotCacheDefinition>();
    source->mutable_cache_source()->set_type(model::STSourceTypeSml_worksheet);
    // The source is fixed text that names the sheet by its title, not by its id, and is the same
    // for both pivot tables.
    source->mutable_cache_source()->mutable_worksheet_source()->mutable_ref()->set_value("A1:B3");
    source->mutable_cache_source()->mutable_worksheet_source()->mutable_sheet()->set_value(
        "Sheet1");
    return std::make_shared<AddPivotTableMutation>(table, PivotCache{cache, std::move(source)});
  }

  std::shared_ptr<core::Mutation> Mutation(const Workbook& workbook) {
    // New stores for each mutation: the cells built below put their values and styles here, and
    // the mutation carries the contents along as deltas.
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    // All 21 kinds are equally likely. Kinds 0 to 2 set a block and 3 and 4 scattered cells, which
    // makes cell changes the most frequent; 10 runs through to the end.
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
      // A second change may add to the first or replace it, as when a number is followed by a
      // string.
      if (Chance(30)) Change(cell);
      return std::make_shared<SetCellMutation>(GridRange(kSheet, Block()), cell.GenerateCellDelta(),
                                               cell.GenerateXfDelta(), cell.GenerateValueDelta());
    }
    if (kind <= 4) {
      auto positions = std::make_unique<SetRangeMutation::Positions>();
      for (int i = 1 + Pick(5); i > 0; --i) {
        // Each cell has a builder of its own, but all share one pair of stores, so a single set of
        // deltas serves the whole mutation.
        CellDeltaBuilder cell(values, styles);
        Change(cell);
        CellDeltaAtPosition& position = *positions->Add();
        // Positions are drawn independently, so the same cell may appear twice.
        position.set_row_index(Pick(rows_));
        position.set_col_index(Pick(cols_));
        // The message takes ownership of the released pointer and frees it.
        position.set_allocated_cell_delta(cell.GenerateCellDelta().release());
      }
      // This builder changes no cell and only writes out the shared stores, so it has to come
      // after the loop that fills them.
      const CellDeltaBuilder tables(values, styles);
      return std::make_shared<SetRangeMutation>(GridRange(kSheet, {{0, 0}, {rows_ - 1, cols_ - 1}}),
                                                std::move(positions), tables.GenerateXfDelta(),
                                                tables.GenerateValueDelta());
    }
    const auto type = Chance(50) ? model::STDimensionType_row : model::STDimensionType_col;
    const int edge = type == model::STDimensionType_row ? rows_ : cols_;
    if (kind == 5)
      return std::make_shared<InsertDimensionMutation>(Pick(edge), 1 + Pick(3), kSheet, type);
    // At most three lines from edge - 5 on, so the deletion stays inside the size given.
    if (kind == 6)
      return std::make_shared<DeleteDimensionMutation>(Pick(edge - 4), 1 + Pick(3), kSheet, type);
    if (kind == 7) {
      auto info = std::make_shared<DimensionInfo>();
      info->set_type(type);
      const int first = Pick(edge - 3);
      info->mutable_range()->set_start_index(first);
      info->mutable_range()->set_end_index(first + Pick(3));
      if (type == model::STDimensionType_row) {
        // Each property is drawn on its own, so an update may carry several of them or none.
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
        // A column is only ever hidden here, while a row above may also be shown again.
        if (Chance(40)) info->mutable_col()->set_hidden_i(true);
      }
      return std::make_shared<SetDimensionPropertiesMutation>(
          kSheet, std::vector<std::shared_ptr<DimensionInfo>>{info});
    }
    if (kind == 8) {
      // Two rows by one or two columns, so a merge has at least two cells and stays inside the
      // size.
      const int64_t row = Pick(rows_ - 2);
      const int64_t col = Pick(cols_ - 2);
      return std::make_shared<MergeCellsMutation>(
          ToGridRangeData(GridRange(kSheet, {{row, col}, {row + 1, col + Pick(2)}})));
    }
    if (kind == 9) {
      const auto sheet = workbook.sheet_manager().GetWorksheetById(kSheet);
      const auto& merged = sheet->merge_manager().merged_grids();
      // With nothing merged there is nothing to undo, and the draw goes on to the workbook range
      // below.
      if (!merged.empty()) {
        return std::make_shared<UnmergeCellsMutation>(
            ToGridRangeData(merged[Pick(static_cast<int>(merged.size()))]));
      }
    }
    // Reached by kind 10, and by 9 when the sheet has no merged cells.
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

  // The one source of every draw: adding, dropping or reordering a draw anywhere changes all that
  // follows for the same seed.
  std::mt19937 random_;
  // The size is fixed from the start. Inserted and deleted rows or columns do not change it, so
  // draws keep to it whatever the sheet has grown or shrunk to.
  const int32_t rows_;
  const int32_t cols_;
};

RandomCommands::RandomCommands(uint32_t seed, int32_t rows, int32_t cols)
    : maker_(std::make_unique<Maker>(seed, rows, cols)) {}

// Defined here because Maker is a complete type only in this file, and the unique_ptr needs that
// to delete it.
RandomCommands::~RandomCommands() = default;

SheetCommand RandomCommands::Next(const Workbook& workbook) { return maker_->Next(workbook); }

}  // namespace brevane::docs::core::sheet
