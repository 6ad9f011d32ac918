// sheet_probe: answers, line by line on standard output, the commands that arrive one a line on
// standard input, so that independent judges in Python can check the model:
//
//   loc TEXT | row TEXT | col TEXT   a parsed cell, row or column, or "error MESSAGE"
//   name N                           the letters of column number N
//   ref TEXT                         "NAME<TAB>R1 C1 R2 C2<TAB>SHORT<TAB>FULL<TAB>LONG", or "no"
//   set R C V | link R C | clear R C | rowprop FIRST LAST HEIGHT | colprop FIRST LAST STYLE
//   merge R1 C1 R2 C2 | cf ID R1 C1 R2 C2 | table ID R1 C1 R2 C2 | comment ID R C
//   drawing ID FROM_ROW FROM_COL TO_ROW TO_COL
//   ins row|col INDEX COUNT | del row|col INDEX COUNT
//   dump                             the sheet's state, then a line "end"
//
// The edit commands act on one worksheet of one workbook, moving every holder of ranges as the
// row and column appliers do. Only the dumps and the parse commands print.

#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

namespace sheet = brevane::docs::core::sheet;
namespace model = brevane::docs::model;

namespace {

constexpr char kSheet[] = "s1";

void Parse(const std::string& command, const std::string& text) {
  if (command == "loc") {
    const auto loc = sheet::ParseLocation(text);
    if (loc.ok()) {
      std::cout << loc->row << " " << loc->col << "\n";
    } else {
      std::cout << "error " << loc.error->message << "\n";
    }
  } else if (command == "row" || command == "col") {
    const auto index = command == "row" ? sheet::ParseRow(text) : sheet::ParseCol(text);
    if (index.ok()) {
      std::cout << *index << "\n";
    } else {
      std::cout << "error " << index.error->message << "\n";
    }
  } else if (command == "name") {
    std::cout << sheet::GenerateColName(std::stoll(text)) << "\n";
  } else {
    brevane::docs::ooxml::SheetReference reference;
    if (!reference.ParseReference(text) || reference.IsInvalid()) {
      std::cout << "no\n";
      return;
    }
    const sheet::Rect& rect = reference.rect();
    std::cout << reference.name() << "\t" << rect.start.row << " " << rect.start.col << " "
              << rect.end.row << " " << rect.end.col << "\t" << reference.ToReference(false) << "\t"
              << reference.ToReference(true) << "\t" << reference.ToLongReference(false) << "\n";
  }
}

sheet::GridRange Range(std::istream& in) {
  int64_t r1, c1, r2, c2;
  in >> r1 >> c1 >> r2 >> c2;
  return {kSheet, {r1, c1}, {r2, c2}};
}

void PrintRange(const char* kind, const std::string& id, const sheet::GridRange& range) {
  std::cout << kind << " " << id << " " << range.rect.start.row << " " << range.rect.start.col
            << " " << range.rect.end.row << " " << range.rect.end.col << "\n";
}

// Prints each run of rows (or columns) with a property: the rows' height, the columns' style.
void PrintRuns(const sheet::Dimension& dimension, bool rows) {
  const int64_t edge = rows ? sheet::kSheetRows : sheet::kSheetCols;
  for (int64_t first = 0; first < edge;) {
    const int64_t count = rows ? dimension.CountRowsWithSameProperty(first)
                               : dimension.CountColsWithSameProperty(first);
    if (count == 0) break;
    std::optional<double> value;
    if (rows) {
      if (const auto property = dimension.GetRowProperty(first)) value = property->ht().value();
    } else if (const auto property = dimension.GetColProperty(first)) {
      value = property->style().value();
    }
    if (value) {
      std::cout << (rows ? "rowprop " : "colprop ") << first << " " << first + count - 1 << " "
                << *value << "\n";
    }
    first += count;
  }
}

void Dump(const sheet::Workbook& workbook) {
  const auto& ws = *workbook.sheet_manager().GetWorksheetById(kSheet);
  const auto& cells = ws.cell_data_grid();
  for (const auto& cell : cells.NewCellDataGridView(sheet::DimensionFirst::kRow)) {
    std::cout << "cell " << cell.row() << " " << cell.col() << " "
              << ws.GetCellView(cell.row(), cell.col()).GetStringValue() << "\n";
  }
  const auto& links = ws.support_data_grid();
  for (const auto& cell : links.NewGridView(sheet::DimensionFirst::kRow)) {
    std::cout << "link " << cell.row() << " " << cell.col() << "\n";
  }
  for (const auto& merged : ws.merge_manager().merged_grids()) PrintRange("merge", "-", merged);
  for (const auto& formatting : ws.conditional_formatting_manager().formattings()) {
    for (const auto& range : formatting->ranges) PrintRange("cf", formatting->id, range);
  }
  std::map<std::string, sheet::GridRange> tables;
  for (const auto& [id, table] : workbook.table_manager().tables()) tables[id] = table->range;
  for (const auto& [id, range] : tables) PrintRange("table", id, range);
  std::map<std::string, std::string> drawings;
  for (const auto& [id, drawing] : workbook.drawing_manager().drawings()) {
    const auto& anchor = drawing->drawing().eg_anchor_dml_xdr(0).two_cell_anchor();
    std::ostringstream line;
    line << anchor.from().row().value() << " " << anchor.from().col().value() << " "
         << anchor.to().row().value() << " " << anchor.to().col().value();
    drawings[id] = line.str();
  }
  for (const auto& [id, anchor] : drawings) std::cout << "drawing " << id << " " << anchor << "\n";
  std::map<std::string, std::pair<int, int>> comments;
  for (const auto& [id, group] : workbook.comment_manager().comment_groups()) {
    comments[id] = {group->row_index, group->col_index};
  }
  for (const auto& [id, at] : comments) {
    std::cout << "comment " << id << " " << at.first << " " << at.second << "\n";
  }
  PrintRuns(ws.dimension(), true);
  PrintRuns(ws.dimension(), false);
  std::cout << "end\n";
}

void Shift(sheet::Workbook& workbook, bool insert, model::STDimensionType type, int32_t index,
           int32_t count) {
  auto& ws = *workbook.mutable_sheet_manager().GetWorksheetById(kSheet);
  auto& formats = ws.mutable_conditional_formatting_manager();
  if (insert) {
    ws.InsertDimension(index, count, type);
    formats.InsertDimension(index, count, type);
    workbook.mutable_table_manager().InsertDimension(kSheet, index, count, type);
    workbook.mutable_drawing_manager().InsertDimension(kSheet, index, count, type);
    workbook.mutable_comment_manager().InsertDimension(kSheet, index, count, type);
  } else {
    ws.DeleteDimension(index, count, type);
    formats.DeleteDimension(index, count, type);
    workbook.mutable_table_manager().DeleteDimension(kSheet, index, count, type);
    workbook.mutable_drawing_manager().DeleteDimension(kSheet, index, count, type);
    workbook.mutable_comment_manager().DeleteDimension(kSheet, index, count, type);
  }
}

}  // namespace

int main() {
  sheet::Workbook workbook;
  workbook.mutable_sheet_manager().InsertWorksheet(0, kSheet, u"Sheet1", 1000, 100);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary(kSheet);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "loc" || command == "row" || command == "col" || command == "name" ||
        command == "ref") {
      Parse(command, line.size() > command.size() ? line.substr(command.size() + 1) : "");
      continue;
    }
    auto& ws = *workbook.mutable_sheet_manager().GetWorksheetById(kSheet);
    int32_t a = 0, b = 0;
    std::string word;
    if (command == "set") {
      in >> a >> b >> word;
      ws.SetCellData(a, b, {model::STCellType_string, ws.mutable_value_store().SetString(word), 0});
    } else if (command == "clear") {
      in >> a >> b;
      ws.ClearCellData(a, b);
    } else if (command == "link") {
      in >> a >> b;
      ws.SetHyperlink(a, b, model::CTHyperlinkSml());
    } else if (command == "rowprop" || command == "colprop") {
      // A value of 0 sets the empty property: a row height or a column style otherwise.
      int32_t value;
      in >> a >> b >> value;
      model::CTRowSml row;
      model::CTCol col;
      if (value > 0) {
        row.mutable_ht()->set_value(value);
        col.mutable_style()->set_value(value);
      }
      if (command == "rowprop") {
        ws.SetRowProperty(a, b, row);
      } else {
        ws.SetColProperty(a, b, col);
      }
    } else if (command == "merge") {
      ws.Merge(Range(in));
    } else if (command == "cf") {
      in >> word;
      auto rule = std::make_shared<model::CTCfRuleMsSml09>();
      auto& formats = ws.mutable_conditional_formatting_manager();
      rule->mutable_priority()->set_value(static_cast<int32_t>(formats.formattings().size()));
      formats.Add({word, {Range(in)}, rule});
    } else if (command == "table") {
      in >> word;
      workbook.mutable_table_manager().Add({word, Range(in), nullptr});
    } else if (command == "comment") {
      in >> word >> a >> b;
      workbook.mutable_comment_manager().AddCommentGroup(word, {false, kSheet, a, b});
    } else if (command == "drawing") {
      int32_t fr, fc, tr, tc;
      in >> word >> fr >> fc >> tr >> tc;
      model::CTDrawingDmlXdr drawing;
      auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor();
      anchor.mutable_from()->mutable_row()->set_value(fr);
      anchor.mutable_from()->mutable_col()->set_value(fc);
      anchor.mutable_to()->mutable_row()->set_value(tr);
      anchor.mutable_to()->mutable_col()->set_value(tc);
      workbook.mutable_drawing_manager().AddDrawing(std::make_shared<sheet::Drawing>(
          kSheet, word, word, model::STDrawingType_shape, drawing));
    } else if (command == "ins" || command == "del") {
      in >> word >> a >> b;
      Shift(workbook, command == "ins",
            word == "row" ? model::STDimensionType_row : model::STDimensionType_col, a, b);
    } else if (command == "dump") {
      Dump(workbook);
    }
  }
  return 0;
}
