/*
 * Checks which sheet mutations are refused and how their messages are written back. Most checks
 * are tables for `ExpectCases`, each row giving a message as text, whether it is invalid, and the
 * written form, with "=" where that form repeats the input. The remaining checks build mutations
 * through the convenience constructors and read the members or the generated data.
 */
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"

#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/testing/mutation_cases.h"

namespace brevane::docs::core::sheet {
namespace {

using testing::ExpectCases;

// Most refused cases differ from an accepted one in a single point, so that each points to one
// rule. Keep that when adding a case: a second fault would hide whether the first is still caught.
TEST(InsertSheetMutation, FollowsTheRulesOfEachKind) {
  // The first case also carries a type and a version, which the expected text leaves out, while
  // `hidden {}` is added. The id "aB3dE9" serves a grid but is refused for the gridmere kind,
  // which accepts "qg_aB3dE9". `index {}` is present and reads as 0, so it is not replaced by -1.
  ExpectCases<InsertSheetMutation>({
      {R"(type: Type_insert_sheet version { value: "3" } id { value: "aB3dE9" }
          index { value: 0 } name { value: "Sheet1" } sheet_type: STSheetType_grid
          row_count { value: 100 } col_count { value: 26 })",
       false,
       R"(id { value: "aB3dE9" } index { value: 0 } name { value: "Sheet1" }
          sheet_type: STSheetType_grid row_count { value: 100 } col_count { value: 26 }
          hidden {})"},
      // A grid needs rows and columns; a count of 0 is not written back.
      {R"(id { value: "aB3dE9" } index {} name { value: "S" } sheet_type: STSheetType_grid
          row_count { value: 0 } col_count { value: 5 })",
       true,
       R"(id { value: "aB3dE9" } index {} name { value: "S" } sheet_type: STSheetType_grid
          col_count { value: 5 } hidden {})"},
      {R"(id { value: "qg_aB3dE9" } index {} name { value: "T" } sheet_type: STSheetType_gridmere
          hidden { value: true } tab_color { rgb { value: "FF0000" } })",
       false, "="},
      {R"(id { value: "aB3dE9" } index {} name { value: "T" } sheet_type: STSheetType_gridmere
          hidden {})",
       true, "="},
      {R"(id { value: "qv_aB3dE9" } index {} name { value: "C" } sheet_type: STSheetType_pavinet
          hidden {})",
       false, "="},
      // No sheet is made of kind 2 or of a kind without a name, so both are refused.
      {R"(id { value: "any" } index {} name { value: "O" } sheet_type: STSheetType_object
          hidden {})",
       true, "="},
      {R"(id { value: "any" } index {} name { value: "O" } sheet_type: 9 hidden {})", true, "="},
      {R"(id { value: "aB3dE9" } index {} name { value: "S" } row_count { value: 1 }
          col_count { value: 1 } hidden {})",
       true, "="},
      // A missing position reads as -1 and is written so.
      {R"(id { value: "aB3dE9" } name { value: "S" } sheet_type: STSheetType_grid
          row_count { value: 1 } col_count { value: 1 })",
       true,
       R"(id { value: "aB3dE9" } index { value: -1 } name { value: "S" }
          sheet_type: STSheetType_grid row_count { value: 1 } col_count { value: 1 } hidden {})"},
      {R"(id { value: "aB3dE9" } index {} name { value: "a:b" } sheet_type: STSheetType_grid
          row_count { value: 1 } col_count { value: 1 } hidden {})",
       true, "="},
      // Bytes that are not UTF-8 become U+FFFD instead of emptying the name.
      {R"(id { value: "aB3dE9" } index {} name { value: "Q\303" } sheet_type: STSheetType_grid
          row_count { value: 1 } col_count { value: 1 } hidden {})",
       false,
       R"(id { value: "aB3dE9" } index {} name { value: "Q\357\277\275" }
          sheet_type: STSheetType_grid row_count { value: 1 } col_count { value: 1 } hidden {})"},
      {"", true, R"(id {} index { value: -1 } name {} hidden {})"},
  });
}

TEST(InsertSheetMutation, ConvenienceFormsFillTheMembers) {
  // The emoji is a surrogate pair in UTF-16 and four bytes in UTF-8. A valid pair has to come
  // through the replacing conversion unchanged.
  const InsertSheetMutation grid("aB3dE9", 2, u"Data \U0001F600", 10, 4, model::STSheetType_grid);
  EXPECT_FALSE(grid.IsInvalid());
  EXPECT_EQ(grid.name(), u"Data \U0001F600");
  EXPECT_EQ(grid.GenerateData()->name().value(), "Data \xF0\x9F\x98\x80");
  // This constructor passes no colour on, and the accessor reports that as null, not as an empty
  // colour.
  EXPECT_EQ(grid.tab_color(), nullptr);
  model::CTColorSml red;
  red.mutable_rgb()->set_value("FF0000");
  // The form without counts passes 0 for both. That is accepted because only the grid kind asks
  // for rows and columns.
  const InsertSheetMutation canvas("qv_aB3dE9", 0, u"C", true, model::STSheetType_pavinet, red);
  EXPECT_FALSE(canvas.IsInvalid());
  // Absent, not present with 0: `Normalize()` has cleared the field.
  EXPECT_FALSE(canvas.GenerateData()->has_row_count());
  ASSERT_NE(canvas.tab_color(), nullptr);
  EXPECT_TRUE(canvas.hidden());
  // An unpaired surrogate is written as U+FFFD, not as an empty name.
  const InsertSheetMutation bad("aB3dE9", 0, u"x\xD800", 1, 1, model::STSheetType_grid);
  // x stays and the lone surrogate becomes the three bytes EF BF BD, which are U+FFFD in UTF-8.
  EXPECT_EQ(bad.GenerateData()->name().value(), "x\xEF\xBF\xBD");
}

TEST(DeleteAndMoveSheetMutation, NeedTheirPositions) {
  // A deletion needs both its id and its position. What is missing is still written, the id as `id
  // {}` and the position as -1.
  ExpectCases<DeleteSheetMutation>({
      {R"(id { value: "s1" } index { value: 0 })", false, "="},
      {R"(id { value: "s1" })", true, R"(id { value: "s1" } index { value: -1 })"},
      {R"(index { value: 1 })", true, R"(id {} index { value: 1 })"},
  });
  // Moving a sheet from 2 to 2 is accepted, as only negative positions are refused. In the second
  // case the target `des_index {}` reads as 0 and is fine, so the refusal comes from the source of
  // -1.
  ExpectCases<MoveSheetMutation>({
      {R"(src_index { value: 2 } des_index { value: 2 })", false, "="},
      {R"(src_index { value: -1 } des_index {})", true, "="},
      {"", true, R"(src_index { value: -1 } des_index { value: -1 })"},
  });
  // The id of the deleted sheet doubles as the id of the sheet that the mutation modifies.
  EXPECT_EQ(DeleteSheetMutation("s1", 3).sheet_id(), "s1");
}

TEST(SetSheetMetadataMutation, MustChangeSomething) {
  // An empty part counts as a change because only its presence is tested. The name of 32
  // characters is refused although a view comes with it. The name "Q\377" is dropped, so the same
  // message passes with a view and is refused without one.
  ExpectCases<SetSheetMetadataMutation>({
      {R"(id { value: "s1" })", true, "="},
      {R"(id { value: "s1" } sheet_format_pr {})", false, "="},
      {R"(id { value: "s1" } sheet_view {})", false, "="},
      {R"(id { value: "s1" } sheet_properties {})", false, "="},
      {R"(id { value: "s1" } name { value: "" } sheet_view {})", false,
       R"(id { value: "s1" } sheet_view {})"},
      {R"(id { value: "s1" } name { value: "Renamed" })", false, "="},
      {R"(id { value: "s1" } name { value: "0123456789012345678901234567890X" } sheet_view {})",
       true, "="},
      {R"(name { value: "A" })", true, R"(id {} name { value: "A" })"},
      // A name that is not well-formed renames nothing.
      {R"(id { value: "s1" } name { value: "Q\377" } sheet_view {})", false,
       R"(id { value: "s1" } sheet_view {})"},
      {R"(id { value: "s1" } name { value: "Q\377" })", true, R"(id { value: "s1" })"},
  });
  // The strict conversion in the constructor empties the name, which leaves a mutation that
  // changes nothing.
  const SetSheetMetadataMutation lone_surrogate("s1", std::u16string(u"Q\xD800"));
  EXPECT_EQ(lone_surrogate.name(), u"");
  EXPECT_TRUE(lone_surrogate.IsInvalid());
  // This constructor goes through the one that takes a name, with an empty one; the text below
  // shows that no name field remains.
  const SetSheetMetadataMutation view_only("s1", model::CTSheetView());
  EXPECT_EQ(testing::ToText(*view_only.GenerateData()), R"(id { value: "s1" } sheet_view { } )");
  EXPECT_EQ(view_only.sheet_id(), "s1");
}

}  // namespace
}  // namespace brevane::docs::core::sheet
