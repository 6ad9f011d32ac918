/*
 * Compares the writer of rows and cells with the general mapping over one table of cases. The
 * first test wants equal bytes from both, and the second runs the same cases with a mapping that
 * notes what it is asked for, so the writer cannot pass by handing everything on. Both go through
 * a helper that writes the cells first and the row around them, as the row's writer takes its
 * cells ready-made. The third test needs no table: its mapping fails, which costs a cell but not
 * its row, until the row needs the mapping too.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Appends the cells of `row`, then the row over them.
bool Append(model::CTRowSml& row, const GeneralMarkup& general, std::string& out) {
  std::string cells;
  for (model::CTCell& cell : *row.mutable_c()) AppendCellMarkup(cell, general, cells);
  // Emptying the row shows that AppendRowMarkup takes the cells from `cells` alone. It has to
  // follow the loop, which reads them, and it changes the caller's row, so a test that needs the
  // full row copies it first.
  row.clear_c();
  return AppendRowMarkup(row, cells, general, out);
}

struct Case {
  const char* name;
  std::function<void(model::CTRowSml& row)> fill;
};

model::CTCell& Cell(model::CTRowSml& row, const char* ref) {
  model::CTCell& cell = *row.add_c();
  cell.mutable_r()->set_value(ref);
  return cell;
}

// Every attribute and child that rows and cells write, alone and together, and the texts that
// need escapes: the writer gives the general mapping's bytes for each.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"bare row", [](model::CTRowSml& row) { row.mutable_r()->set_value(3); }},
      {"nothing at all", [](model::CTRowSml&) {}},
      {"row attributes",
       [](model::CTRowSml& row) {
         row.mutable_r()->set_value(7);
         row.mutable_spans()->set_value("1:4");
         row.mutable_s()->set_value(12);
         row.mutable_custom_format()->set_value(true);
         row.mutable_ht()->set_value(15.75);
         // A false value is present all the same, so this is not the same input as a row without
         // `hidden`.
         row.mutable_hidden()->set_value(false);
         row.mutable_custom_height()->set_value(true);
         row.mutable_outline_level()->set_value(2);
         row.mutable_collapsed()->set_value(true);
         row.mutable_thick_top()->set_value(false);
         row.mutable_thick_bot()->set_value(true);
         row.mutable_ph()->set_value(true);
         row.mutable_origin_ht()->set_value(20);
         row.mutable_hidden_by_user()->set_value(true);
         row.mutable_default_style()->mutable_font();
       }},
      {"odd numbers",
       [](model::CTRowSml& row) {
         // Unusual values must match too: a negative number, a height that is not a number, and
         // the lowest 32-bit integer, which has no positive counterpart in its width.
         row.mutable_r()->set_value(-1);
         row.mutable_ht()->set_value(std::numeric_limits<double>::quiet_NaN());
         row.mutable_outline_level()->set_value(std::numeric_limits<int32_t>::min());
         Cell(row, "A1").mutable_s()->set_value(-5);
       }},
      {"cell kinds",
       [](model::CTRowSml& row) {
         row.mutable_r()->set_value(1);
         Cell(row, "A1").mutable_v()->set_value("1.5");
         model::CTCell& text = Cell(row, "B1");
         text.set_t(model::STCellType_string);
         text.mutable_s()->set_value(4);
         text.mutable_v()->set_value("17");
         Cell(row, "C1").set_t(model::STCellType_bool);
         // The error cell has a value that is present but empty, unlike C1 above, which has none.
         model::CTCell& empty = Cell(row, "D1");
         empty.set_t(model::STCellType_error);
         empty.mutable_v();
         model::CTCell& marked = Cell(row, "E1");
         marked.set_t(model::STCellType_date);
         marked.mutable_cm()->set_value(1);
         marked.mutable_vm()->set_value(2);
         marked.mutable_ph()->set_value(false);
         Cell(row, "F1").set_t(model::STCellType_number);
         row.add_c();
       }},
      {"formulas",
       [](model::CTRowSml& row) {
         model::CTCell& plain = Cell(row, "A2");
         plain.set_t(model::STCellType_formula);
         plain.mutable_f()->mutable_character_data()->set_value("\"a\"&B2<>\"<&>'\"");
         // Tabs and line ends are allowed in XML 1.0, but the byte 01 and U+FFFE, the last three
         // bytes, are not, so both sides must treat them alike.
         plain.mutable_v()->set_value("a\tb\r\nc\x01 \xEF\xBF\xBE");
         model::CTCellFormula& all = *Cell(row, "B2").mutable_f();
         all.set_t(model::STCellFormulaType_dataTable);
         all.mutable_aca()->set_value(true);
         all.mutable_ref()->set_value("B2:C3");
         all.mutable_dt2_d()->set_value(true);
         all.mutable_dtr()->set_value(false);
         all.mutable_del1()->set_value(true);
         all.mutable_del2()->set_value(true);
         all.mutable_r1()->set_value("A\"1");
         all.mutable_r2()->set_value("A2");
         all.mutable_ca()->set_value(true);
         all.mutable_si()->set_value(3);
         all.mutable_bx()->set_value(false);
         model::CTCellFormula& shared = *Cell(row, "C2").mutable_f();
         shared.set_t(model::STCellFormulaType_shared);
         shared.mutable_si()->set_value(0);
         Cell(row, "D2").mutable_f();
         Cell(row, "E2").mutable_f()->mutable_character_data();
       }},
      {"what only the mapping writes",
       [](model::CTRowSml& row) {
         row.mutable_r()->set_value(9);
         model::CTCell& rich = Cell(row, "A9");
         rich.set_t(model::STCellType_richString);
         rich.mutable_is()->mutable_t()->set_value("inline");
         Cell(row, "B9").mutable_ext_lst();
         // 40 names no kind of cell, and -2 below no kind of formula, so both need the mapping.
         Cell(row, "C9").set_t(static_cast<model::STCellType>(40));
         Cell(row, "D9").mutable_f()->set_t(static_cast<model::STCellFormulaType>(-2));
         Cell(row, "E9").mutable_v()->set_value("after");
       }},
      {"an extended row without cells",
       [](model::CTRowSml& row) {
         row.mutable_r()->set_value(11);
         row.mutable_ext_lst();
       }},
      {"a row that only the mapping writes",
       [](model::CTRowSml& row) {
         // The mapping writes this row but the writer its cell, so the cell's markup must end up
         // inside the mapped element.
         row.mutable_r()->set_value(10);
         row.mutable_ext_lst();
         Cell(row, "A10").mutable_v()->set_value("2");
       }},
  };
  return cases;
}

TEST(RowMarkupTest, WritesTheBytesOfTheGeneralMapping) {
  const GeneralMarkup general = MappedMarkup(std::make_shared<ExportContext>());
  for (const Case& test : Cases()) {
    model::CTRowSml row;
    test.fill(row);
    model::CTRowSml copy = row;
    std::string expected;
    ASSERT_TRUE(general(copy, "row", expected)) << test.name;
    // Text that is already there catches a writer that replaces the string instead of appending to
    // it.
    std::string written = "<sheetData>";
    ASSERT_TRUE(Append(row, general, written)) << test.name;
    EXPECT_EQ(written, "<sheetData>" + expected) << test.name;
  }
}

TEST(RowMarkupTest, AsksTheMappingOnlyForWhatTheWriterDoesNotKnow) {
  const GeneralMarkup mapped = MappedMarkup(std::make_shared<ExportContext>());
  std::vector<std::string> asked;
  const GeneralMarkup general = [&](google::protobuf::Message& message, std::string_view name,
                                    std::string& out) {
    asked.push_back(std::string(name));
    return mapped(message, name, out);
  };
  for (const Case& test : Cases()) {
    model::CTRowSml row;
    test.fill(row);
    std::string out;
    ASSERT_TRUE(Append(row, general, out));
  }
  // The four cells are A9 to D9; E9 and row 9 itself are not asked for. The two rows are 11 and
  // 10, in the order of the cases, and cell A10 is not among them.
  EXPECT_EQ(asked, (std::vector<std::string>{"c", "c", "c", "c", "row", "row"}));
}

TEST(RowMarkupTest, LeavesOutACellThatTheMappingFails) {
  model::CTRowSml row;
  row.mutable_r()->set_value(2);
  // An inline text goes to the mapping, which fails here. AppendCellMarkup reports nothing, so
  // Append succeeds, and the row, left with no cells, closes itself.
  Cell(row, "A2").mutable_is();
  const GeneralMarkup failing = [](google::protobuf::Message&, std::string_view, std::string&) {
    return false;
  };
  std::string out;
  ASSERT_TRUE(Append(row, failing, out));
  EXPECT_EQ(out, R"(<row r="2"/>)");
  row.mutable_ext_lst();
  EXPECT_FALSE(AppendRowMarkup(row, "", failing, out));
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
