/*
 * Applies mutations to small workbooks and compares the outcome, down to the error text, with what
 * is expected. Read turns protobuf text into a mutation object, string helpers build that text,
 * and ApplyMutation checks and applies it; Outcome and RunSteps wrap this for lists of steps that
 * share one workbook, so the order of the steps matters. Two tests draw random mutations from
 * fixed seeds and hold the workbook against a simple model: kStoreRows describes a model for each
 * id-keyed store, and DenseSheet models the cells of a sheet. Several tests also run with the
 * checks off, where a mutation that a check would refuse has an expected effect of its own.
 */
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/filter_view.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/core/sheet/mutation/mutation_kinds.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/drawing.h"
#include "collab/core/sheet/object/external_data.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The mutation that a text-form envelope holds.
std::shared_ptr<Mutation> Read(const std::string& text) {
  // A parse failure is recorded without stopping, and the switch still runs on whatever was
  // parsed. Most callers dereference the result at once, so the text has to name a kind that the
  // macro list below covers.
  mutation::pb::MutationData data;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
  switch (data.type()) {
// Expands to one case per mutation kind, which builds the mutation class from the envelope field
// of the same name. The list passes four arguments and this use needs two of them; sheets and kept
// are ignored.
#define BREVANE_READ(field, Class, sheets, kept) \
  case mutation::pb::Type_##field:               \
    return std::make_shared<Class>(data.field());
    BREVANE_SHEET_MUTATION_KINDS(BREVANE_READ)
#undef BREVANE_READ
    default:
      // Reached when the type is unset or not in the list. The text is reported here because the
      // null alone would not tell which mutation was at fault.
      ADD_FAILURE() << text;
      return nullptr;
  }
}

// Builds the text of an insert of a grid sheet that has 5 columns and, unless told otherwise, 10
// rows, so the last valid cell is row 9, column 4. Many expected messages in the tests quote these
// counts. The id and name are pasted in unescaped, so a quote in either would break the text.
std::string Insert(const std::string& id, int index, const std::string& name, int rows = 10) {
  return R"(type: Type_insert_sheet insert_sheet { id { value: ")" + id + R"(" } index { value: )" +
         std::to_string(index) + R"( } name { value: ")" + name +
         R"(" } sheet_type: STSheetType_grid row_count { value: )" + std::to_string(rows) +
         R"( } col_count { value: 5 } })";
}

// One mutation with the code and message it must give when applied alone to a copy of the base
// workbook. A code of 0 with an empty message stands for success.
struct Case {
  std::string mutation;
  int32_t code;
  // The whole message, or its start when it ends in "...".
  std::string message;
};

// A workbook of the sheets "sheet1" (Data, 10 rows by 5 columns, rows 1 to 2 of column A merged
// with B) and "sheet2" (Other), each mutation checked and applied on its own copy.
TEST(Appliers, RefuseWhatTheyMustWithTheTextsEditorsShow) {
  // Shared by the cases below and not changed after the setup loop, so a case cannot see what
  // another one did.
  Workbook base;
  // The setup runs without checks because it has to plant the name "Col2" in r4, which the check
  // would refuse as a defined name. A case below relies on it being there already.
  const ExecuteOptions unchecked{.check_mutations = false};
  for (const std::string& setup : {
           Insert("sheet1", 0, "Data"),
           Insert("sheet2", 1, "Other"),
           std::string(R"(type: Type_merge_cells merge_cells { grid_range_data {
             sheet_id: "sheet1" start_row_index: 1 end_row_index: 2 end_col_index: 1 } })"),
           std::string(R"(type: Type_add_workbook_range add_workbook_range { id { value: "r1" }
             grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
             range_type: STWorkbookRangeType_named property { named_property { } } })"),
           std::string(R"(type: Type_add_workbook_range add_workbook_range { id { value: "r3" }
             grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
             range_type: STWorkbookRangeType_named
             property { named_property { name { value: "Total" } } } })"),
           // A name that a file brought in a form the rule refuses.
           std::string(R"(type: Type_add_workbook_range add_workbook_range { id { value: "r4" }
             grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
             range_type: STWorkbookRangeType_named
             property { named_property { name { value: "Col2" } } } })"),
       }) {
    // Stops the test on a failed setup step, since the cases would otherwise fail for reasons of
    // their own base.
    ASSERT_TRUE(ApplyMutation(base, *Read(setup), unchecked).ok()) << setup;
  }
  // Row and column ends are inclusive, so end row 10 is refused on a sheet of 10 rows and column 5
  // on one of 5 columns. The size limits are pinned from both sides: 200,000 rows pass and 200,001
  // do not; 1500 by 1000, or 1,500,000 cells, passes while 200,000 by 8, or 1,600,000, does not. A
  // merge of rows 2 to 3 passes although it overlaps the merged rows 1 to 2, whereas an unmerge
  // that touches no merged cell is an error. Removing a range that does not exist succeeds.
  const Case cases[] = {
      {R"(type: Type_set_range set_range { grid_range_data { sheet_id: "absent" }
          cell_delta_at_positions { cell_delta { } } })",
       mutation::pb::SHEET_ERROR_MUT_SHEET_NOT_FOUND,
       R"({"code":1000002,"debug":"absent not founded"})"},
      {R"(type: Type_set_range set_range { grid_range_data { sheet_id: "sheet1" } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT,
       R"({"code":1000001,"debug":"kSheetSetRange argument invalid"})"},
      {R"(type: Type_set_range set_range {
          grid_range_data { sheet_id: "sheet1" end_row_index: 10 }
          cell_delta_at_positions { cell_delta { } } })",
       mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
       R"({"code":1000005,"debug":"operate out of range, sheet id: sheet1, end row: 10, row count: 10, end col: 0, col count: 5"})"},
      {R"(type: Type_set_range set_range { grid_range_data { sheet_id: "sheet1" }
          cell_delta_at_positions { row_index: 0 col_index: 5 cell_delta { } } })",
       mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
       R"({"code":1000006,"debug":"operate out of range, row: 0, row count: 10, col: 5, col count: 5"})"},
      {Insert("sheet3", 3, "Third"), mutation::pb::SHEET_ERROR_MUT_INVALID_SHEET_INDEX,
       "invalid sheet position."},
      {Insert("sheet1", 2, "Third"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR,
       "sheet id repeated."},
      {Insert("sheet3", 2, "Other"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME,
       "sheet name repeated."},
      // A package cannot hold two sheets whose names differ only in letter case.
      {Insert("sheet3", 2, "other"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME,
       "sheet name repeated."},
      {Insert("sheet3", 2, "Others"), 0, ""},
      {Insert("sheet3", 2, "Big", 200001), mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED,
       R"({"code":1000007,"debug":"total row or col or cell size exceeed limit"})"},
      // 200,000 rows of 8 columns are more cells than a sheet may hold, though each count is not.
      {R"(type: Type_insert_sheet insert_sheet { id { value: "sheet3" } index { value: 2 }
          name { value: "Wide" } sheet_type: STSheetType_grid row_count { value: 200000 }
          col_count { value: 8 } })",
       mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED,
       R"({"code":1000007,"debug":"total row or col or cell size exceeed limit"})"},
      {R"(type: Type_insert_sheet insert_sheet { id { value: "sheet3" } index { value: 2 }
          name { value: "Wide" } sheet_type: STSheetType_grid row_count { value: 1 }
          col_count { value: 2001 } })",
       mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED,
       R"({"code":1000007,"debug":"total row or col or cell size exceeed limit"})"},
      {R"(type: Type_insert_sheet insert_sheet { id { value: "sheet3" } index { value: 2 }
          name { value: "Square" } sheet_type: STSheetType_grid row_count { value: 1500 }
          col_count { value: 1000 } })",
       0, ""},
      {Insert("sheet3", 2, "Edge", 200000), 0, ""},
      {R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
          name { value: "Other" } })",
       mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME, "sheet name repeated."},
      {R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
          name { value: "OTHER" } })",
       mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME, "sheet name repeated."},
      {R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
          name { value: "data" } })",
       0, ""},
      {R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
          sheet_view { pane { y_split { value: 0 } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "mutation arguments invalid."},
      {R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
          sheet_view { pane { x_split { value: 3 } } } })",
       0, ""},
      {R"(type: Type_set_sheet_dimension_count set_sheet_dimension_count {
          sheet_id { value: "sheet1" } row_count: -5 col_count: 4 })",
       mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED, "{\"code\":1000007,..."},
      {R"(type: Type_set_sheet_dimension_count set_sheet_dimension_count {
          sheet_id { value: "sheet1" } row_count: -1 col_count: -1 })",
       0, ""},
      {R"(type: Type_merge_cells merge_cells { grid_range_data { sheet_id: "sheet1" } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT,
       R"({"code":1000001,"debug":"kSheetMergeCells argument invalid"})"},
      {R"(type: Type_merge_cells merge_cells { grid_range_data {
          sheet_id: "sheet1" start_row_index: 2 end_row_index: 3 end_col_index: 1 } })",
       0, ""},
      {R"(type: Type_unmerge_cells unmerge_cells { grid_range_data {
          sheet_id: "sheet1" start_row_index: 1 end_row_index: 1 end_col_index: 1 } })",
       mutation::pb::SHEET_ERROR_MUT_GRID_RANGE_NOT_MERGED,
       "incoming unmmerge gridrange not merged."},
      {R"(type: Type_set_dimension_properties set_dimension_properties {
          sheet_id { value: "sheet1" }
          dimensions { type: STDimensionType_col range { end_index: 5 } col { } } })",
       mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
       R"({"code":1000006,"debug":"end index exceeds col count"})"},
      {R"(type: Type_set_dimension_properties set_dimension_properties {
          sheet_id { value: "sheet1" } dimensions { range { end_index: 1 } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "invalid dimension type"},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r1" }
          grid_range_data { sheet_id: "sheet1" } range_type: STWorkbookRangeType_chart })",
       mutation::pb::SHEET_ERROR_MUT_REPEAT_WORKBOOK_RANGEID, "workbookrange id repeated."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          grid_range_data { sheet_id: "sheet9" } range_type: STWorkbookRangeType_chart })",
       mutation::pb::SHEET_ERROR_MUT_SHEET_NOT_FOUND, "sheet not found."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 2 }
          range_type: STWorkbookRangeType_linked
          property { linked_property { named_range_id { value: "r1" } } } })",
       mutation::pb::SHEET_ERROR_MUT_LINKED_RANGE_EQUA_LNAMED,
       "linkedrange range not equal namedrange range."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
          range_type: STWorkbookRangeType_linked
          property { linked_property { named_range_id { value: "r1" } } } })",
       0, ""},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          range_type: STWorkbookRangeType_named property { named_property { } } })",
       0, ""},
      // Defined names that a package cannot hold.
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "1 bad name" } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "defined name invalid."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "A1" } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "defined name invalid."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "TOTAL" } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "defined name repeated."},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "r2" }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "TOTAL" } local_sheet_id { value: 0 } } } })",
       0, ""},
      {R"(type: Type_update_workbook_range update_workbook_range { id { value: "r3" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 4 }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "total" } } } })",
       0, ""},
      // Its cells change and its name stays: not judged again. Renamed, it is.
      {R"(type: Type_update_workbook_range update_workbook_range { id { value: "r4" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 4 }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "Col2" } } } })",
       0, ""},
      {R"(type: Type_update_workbook_range update_workbook_range { id { value: "r4" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 4 }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "Col3" } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "defined name invalid."},
      {R"(type: Type_update_workbook_range update_workbook_range { id { value: "r4" }
          grid_range_data { sheet_id: "sheet1" end_row_index: 4 }
          range_type: STWorkbookRangeType_named
          property { named_property { name { value: "TOTAL" } } } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "defined name repeated."},
      {R"(type: Type_update_workbook_range update_workbook_range { id { value: "r9" }
          grid_range_data { sheet_id: "sheet1" } range_type: STWorkbookRangeType_chart })",
       mutation::pb::SHEET_ERROR_MUT_WORKBOOK_RANGE_NOT_FOUND, "workbookrange not found."},
      {R"(type: Type_remove_workbook_range remove_workbook_range { id { value: "r9" } })", 0, ""},
      {R"(type: Type_map_range map_range { src_sheet_id { value: "sheet1" }
          dest_sheet_id { value: "sheet2" } cols { from { start_index: 7 end_index: 7 } } })",
       0, ""},
      {R"(type: Type_map_range map_range { src_sheet_id { value: "sheet1" }
          dest_sheet_id { value: "sheet2" } })",
       mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT, "mutation arguments invalid."},
      {R"(type: Type_map_range map_range { src_sheet_id { value: "absent" }
          dest_sheet_id { value: "sheet1" } rows { from { end_index: 1 } to: 3 } })",
       mutation::pb::SHEET_ERROR_MUT_SHEET_NOT_FOUND, "sheet not found."},
      {R"(type: Type_map_range map_range { src_sheet_id { value: "sheet1" }
          dest_sheet_id { value: "absent" } rows { from { end_index: 1 } to: 3 } })",
       mutation::pb::SHEET_ERROR_MUT_SHEET_NOT_FOUND, "sheet not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mutation);
    // A fresh copy per case keeps the cases independent, so they may be reordered or added to
    // freely.
    Workbook workbook(base);
    // The default options leave the checks on, which is what produces the refusals; the setup
    // above had to switch them off by name.
    const ErrorRef error = ApplyMutation(workbook, *Read(c.mutation), {});
    EXPECT_EQ(error.code(), c.code);
    // Cuts the three dots off and compares the rest as a prefix: "{\"code\":1000007,..." matches
    // any message that begins with {"code":1000007, whatever its debug text says.
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(error->message.starts_with(c.message.substr(0, c.message.size() - 3)))
          << error->message;
    } else {
      // For a case that succeeds this also asserts that the message is empty.
      EXPECT_EQ(error->message, c.message);
    }
  }
}

// Spreadsheets take names of sheets and defined names that differ only in the case of any letter,
// by simple case folding, for one name.
TEST(Appliers, RefuseNamesThatDifferOnlyInTheCaseOfALetterBeyondAscii) {
  Workbook base;
  // The range lies on sheet1, whatever the id, so that sheet has to be in the workbook before a
  // name is added.
  const auto named = [](const std::string& id, const std::string& name) {
    return R"(type: Type_add_workbook_range add_workbook_range { id { value: ")" + id +
           R"(" } grid_range_data { sheet_id: "sheet1" end_row_index: 3 }
           range_type: STWorkbookRangeType_named
           property { named_property { name { value: ")" +
           name + R"(" } } } })";
  };
  // Renames sheet1 and no other sheet, so a case can test both a clash with another sheet and a
  // new spelling of the sheet's own name.
  const auto rename = [](const std::string& name) {
    return R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: "sheet1" }
           name { value: ")" +
           name + R"(" } })";
  };
  // Applied with the checks on, which also shows that these names beyond ASCII are valid and do
  // not clash with one another.
  for (const std::string& setup : {Insert("sheet1", 0, "Äpfel"), Insert("sheet2", 1, "Лист"),
                                   Insert("sheet3", 2, "Σ"), named("r1", "Größe")}) {
    ASSERT_TRUE(ApplyMutation(base, *Read(setup), {}).ok()) << setup;
  }
  // Simple folding maps one letter to one letter. "Σ", "σ" and the final "ς" fold to the same
  // letter, so both small forms clash with sheet3. The capital "ẞ" folds to "ß", so "GRÖẞE"
  // clashes with "Größe", while "GRÖSSE" has one letter more and is a new name. Accents count:
  // "Apfel" is not "Äpfel". The rename to "äPFEL" passes because the name it matches is that of
  // the renamed sheet itself.
  const struct {
    std::string mutation;
    int32_t code;
  } cases[] = {
      {Insert("sheet4", 3, "äpfel"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {Insert("sheet4", 3, "ÄPFEL"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {Insert("sheet4", 3, "лист"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {Insert("sheet4", 3, "σ"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {Insert("sheet4", 3, "ς"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {Insert("sheet4", 3, "Apfel"), 0},
      {rename("ЛИСТ"), mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME},
      {rename("äPFEL"), 0},
      {named("r2", "GRÖßE"), mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT},
      {named("r2", "GRÖẞE"), mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT},
      // Simple folding keeps "ß" one letter, as it keeps every letter one.
      {named("r2", "GRÖSSE"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mutation);
    Workbook workbook(base);
    const ErrorRef error = ApplyMutation(workbook, *Read(c.mutation), {});
    EXPECT_EQ(error.code(), c.code);
    // The code for a bad defined name is the general one for invalid arguments, which a malformed
    // name gives too. Comparing the text proves that the refusal was for the repetition.
    if (c.code == mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME) {
      EXPECT_EQ(error->message, "sheet name repeated.");
    } else if (c.code != 0) {
      EXPECT_EQ(error->message, "defined name repeated.");
    }
  }
}

TEST(Appliers, KeepAWorkbookVisibleAndWithinItsSheets) {
  Workbook workbook;
  // Fills the workbook to 255 sheets, each appended at the end, and requires that the last one is
  // still accepted.
  for (int i = 0; i < 255; ++i) {
    char id[8];
    // Writes six characters and the terminator, as in "s00042", which fits the eight bytes. The
    // same string serves as id and as name, so both are unique.
    std::snprintf(id, sizeof(id), "s%05d", i);
    ASSERT_TRUE(ApplyMutation(workbook, *Read(Insert(id, i, id)), {}).ok()) << i;
  }
  // The 256th sheet is refused for the count alone: its id, name and index 0 would be valid.
  EXPECT_EQ(ApplyMutation(workbook, *Read(Insert("extra1", 0, "extra")), {}).code(),
            mutation::pb::SHEET_ERROR_MUT_SHEET_LIMITED);

  // Hiding every sheet but one is allowed; very hidden counts as hidden.
  Workbook two;
  for (const std::string& insert : {Insert("sheet1", 0, "A"), Insert("sheet2", 1, "B")}) {
    ASSERT_TRUE(ApplyMutation(two, *Read(insert), {}).ok());
  }
  // The state is an enum name, so it is written without quotes, unlike the id.
  auto hide = [](const std::string& id, const char* state) {
    return Read(R"(type: Type_set_sheet_metadata set_sheet_metadata { id { value: ")" + id +
                R"(" } sheet_properties { state: )" + state + " } }");
  };
  // Passes because sheet2 is still visible.
  ASSERT_TRUE(ApplyMutation(two, *hide("sheet1", "STSheetState_veryHidden"), {}).ok());
  EXPECT_EQ(two.sheet_manager().GetSheetById("sheet1")->state(), model::STSheetState_veryHidden);
  // With sheet1 very hidden, sheet2 is the last sheet that shows. Had very hidden not counted as
  // hidden, this step would pass.
  EXPECT_EQ(ApplyMutation(two, *hide("sheet2", "STSheetState_hidden"), {}).code(),
            mutation::pb::SHEET_ERROR_MUT_ALL_SHEET_HIDDEN);

  // Properties without a state leave the state as it is.
  ASSERT_TRUE(ApplyMutation(two, *Read(R"(type: Type_set_sheet_metadata set_sheet_metadata {
                                 id { value: "sheet1" } sheet_properties { code_name { value: "c" } } })"),
                            {})
                  .ok());
  // The mutation before this one set a code name alone. An unset state must not be taken for the
  // enum's default, or the sheet would reappear here and the deletions below would test nothing.
  EXPECT_EQ(two.sheet_manager().GetSheetById("sheet1")->state(), model::STSheetState_veryHidden);

  // Nor can the last visible sheet be deleted; a hidden one can.
  auto remove = [](const std::string& id, int index) {
    // Names the sheet by id and by its current index, so a caller has to give the position the
    // sheet has at that moment.
    return Read(R"(type: Type_delete_sheet delete_sheet { id { value: ")" + id +
                R"(" } index { value: )" + std::to_string(index) + " } }");
  };
  // Two sheets are left, yet deleting sheet2 is refused since the other one is hidden.
  EXPECT_EQ(ApplyMutation(two, *remove("sheet2", 1), {}).code(),
            mutation::pb::SHEET_ERROR_MUT_SHEET_LEASTED);
  // Deleting the hidden sheet leaves the visible one, so this order of the two deletions is what
  // makes the second legal.
  EXPECT_TRUE(ApplyMutation(two, *remove("sheet1", 0), {}).ok());
  EXPECT_EQ(two.sheet_manager().size(), 1u);
}

// The cells that a set-range changes are marked for the formula engine as few ranges that cover
// exactly them.
TEST(Appliers, MarkTheCellsThatASetRangeChanges) {
  Workbook workbook;
  ASSERT_TRUE(ApplyMutation(workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  // Collects the entries of one set-range mutation, so that the marks come from a single step and
  // can be merged into few ranges.
  std::string cells;
  // Given out of order and with cell (1, 1) twice: eight entries for seven cells. Six of them fill
  // rows 1 to 3 of columns 1 to 2 and the seventh stands alone at (5, 0), so an exact cover needs
  // two ranges.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{
           {2, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 1}, {3, 2}, {5, 0}, {1, 1}}) {
    cells += "cell_delta_at_positions { row_index: " + std::to_string(row) +
             " col_index: " + std::to_string(col) +
             " cell_delta { type: STCellType_number value_id { value: 1 } } } ";
  }
  ASSERT_TRUE(ApplyMutation(workbook,
                            *Read(R"(type: Type_set_range set_range {
                                grid_range_data { sheet_id: "sheet1" end_row_index: 5 } )" +
                                  cells + "}"),
                            {})
                  .ok());
  // Reads the ranges marked as changed by the user; at() throws if the mutation marked nothing
  // under that key.
  const auto& marked =
      workbook.dirty_range_trackers().formula_tracker.dirty_ranges().at(kDirtyRangeForUserModify);
  // The size shows that the marks were merged and that the repeated cell added none. The
  // mutation's own grid range covers column 0 alone, so the marks must come from the entries,
  // which reach column 2.
  EXPECT_EQ(marked.size(), 2u);
  EXPECT_TRUE(marked.contains(GridRange("sheet1", {1, 1}, {3, 2})));
  EXPECT_TRUE(marked.contains(GridRange("sheet1", {5, 0}, {5, 0})));
}

// A cell as it reads: its type, its value through the stores, and its style.
std::string ReadCell(const Workbook& workbook, int32_t row, int32_t col) {
  // Reads through the stores and not just the cell record, so that two workbooks can be compared
  // by content. It looks at "sheet1", which has to exist.
  const auto worksheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  const CellData* data = worksheet->GetCellDataPtrOrNull(row, col);
  // Keeps a cell that is not stored apart from one that is stored but empty, which would still
  // print its type and style.
  if (data == nullptr) return "none";
  const ValueStore& values = worksheet->value_store();
  // Starts with the type, since values of two types can print alike: a boolean and an error both
  // print just their id.
  std::string text = std::to_string(data->type) + ":";
  switch (data->type) {
    case model::STCellType_number:
      text += std::to_string(values.numbers.Get(data->value_id));
      break;
    case model::STCellType_string:
      text += values.GetString(data->value_id);
      break;
    case model::STCellType_richString:
      text += values.rich_strings[data->value_id].DebugString();
      break;
    // A formula names its result and its calculation data by id. The record is printed as it is,
    // so the ids count in a comparison, and the text behind the ids is added to show that they
    // lead to the same content.
    case model::STCellType_formula: {
      // The record with its result read through the stores, and its calculation data.
      const model::CTCellFormulaZuds& formula = values.formulas.Get(data->value_id);
      const model::CTCellFormulaResult& result = formula.formula_result();
      text += formula.DebugString() + " ";
      // Text and number results are looked up in their stores. A boolean or an error result has
      // its value in the record already printed, so it needs no lookup.
      if (result.type() == model::STCellValueType_string) {
        text += values.GetString(result.value_id().value());
      } else if (result.type() == model::STCellValueType_number) {
        text += std::to_string(values.numbers.Get(result.value_id().value()));
      }
      // Tested because a formula record may lack calculation data, and the lookup needs an id.
      if (formula.has_formula_calc_data_id()) {
        text += values.formula_calc_datas.Get(formula.formula_calc_data_id().value())
                    .Copy()
                    .DebugString();
      }
      break;
    }
    // Covers booleans, errors and cells without a type, for which no store is read and the id
    // itself is printed.
    default:
      text += std::to_string(data->value_id);
  }
  // Appends the style that the id leads to, so that cells pass as equal by the content of their
  // style entry.
  return text + ":" + worksheet->xf_store().GetXf(data->xf_id).DebugString();
}

// A batch of plain cells fails and writes as the set range of the same cells does: the same
// refusals and texts, the same cells, the same marks.
TEST(Appliers, WriteAPlainBatchAsTheSetRangeOfItsCells) {
  Workbook base;
  ASSERT_TRUE(ApplyMutation(base, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  ASSERT_TRUE(ApplyMutation(base, *Read(Insert("sheet2", 1, "Other")), {}).ok());
  // One text serves both sides: it is parsed for the batch and pasted into the mutation, so a
  // difference in styles cannot come from the test's input. It defines one cell style, index 0,
  // and one font.
  const std::string styles =
      "xfs { font_id { value: 0 } num_fmt_id { value: 14 } } fonts { sz { value: 14 } }";
  mutation::pb::XfDelta xfs;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(styles, &xfs));
  const auto entry = [](int row, int col, const std::string& delta) {
    return "cell_delta_at_positions { row_index: " + std::to_string(row) +
           " col_index: " + std::to_string(col) + " cell_delta { " + delta + " } } ";
  };
  // An xf of -1 says that the cell brings no style, which matches an entry without xf_id. A number
  // cell carries its double in number; the other types use value as an index or as the value
  // itself.
  const auto plain = [](int32_t row, int32_t col, model::STCellType type, int32_t value,
                        int32_t xf = -1, double number = 0) {
    return PlainCell{
        .row = row, .col = col, .type = type, .xf = xf, .number = number, .value = value};
  };
  // The same cells in both forms. The two lists must be kept in step by hand: a cell in one and
  // not in the other would show up as a difference between the two ways of writing.
  struct Batch {
    std::string sheet_id;
    int64_t last_row;
    std::vector<PlainCell> cells;
    std::string entries;  // The same cells as set-range entries.
  };
  // The first batch is the one that succeeds; it has twelve cells of every type used here, some
  // with style 0. The batch gives its numbers 7 and 2.5 as doubles while the entries name them by
  // value ids 7 and 129, the latter leading to the delta's 2.5. The other five batches must be
  // refused: formula 3 names calculation data 2 of two, formula 4 names text 1 of one, row 12 lies
  // past 10 rows, sheet9 does not exist, and style 3 is not in a table of one.
  const std::vector<Batch> batches = {
      {"sheet1",
       9,
       {plain(0, 0, model::STCellType_number, 0, -1, 7),
        plain(0, 1, model::STCellType_number, 0, 0, 2.5), plain(1, 0, model::STCellType_bool, 1),
        plain(1, 1, model::STCellType_error, 3), plain(2, 0, model::STCellType_string, 0),
        plain(2, 1, model::STCellType_PBDEFAULT, 0, 0),
        plain(3, 0, model::STCellType_richString, 0), plain(3, 1, model::STCellType_formula, 0),
        plain(4, 0, model::STCellType_formula, 1, 0), plain(4, 1, model::STCellType_formula, 2),
        plain(5, 0, model::STCellType_formula, 5), plain(5, 1, model::STCellType_formula, 6)},
       entry(0, 0, "type: STCellType_number value_id { value: 7 }") +
           entry(0, 1, "type: STCellType_number value_id { value: 129 } xf_id { value: 0 }") +
           entry(1, 0, "type: STCellType_bool value_id { value: 1 }") +
           entry(1, 1, "type: STCellType_error value_id { value: 3 }") +
           entry(2, 0, "type: STCellType_string value_id { value: 0 }") +
           entry(2, 1, "xf_id { value: 0 }") +
           entry(3, 0, "type: STCellType_richString value_id { value: 0 }") +
           entry(3, 1, "type: STCellType_formula value_id { value: 0 }") +
           entry(4, 0, "type: STCellType_formula value_id { value: 1 } xf_id { value: 0 }") +
           entry(4, 1, "type: STCellType_formula value_id { value: 2 }") +
           entry(5, 0, "type: STCellType_formula value_id { value: 5 }") +
           entry(5, 1, "type: STCellType_formula value_id { value: 6 }")},
      // A formula whose calculation data or text result is not in the batch.
      {"sheet1",
       9,
       {plain(0, 0, model::STCellType_formula, 3)},
       entry(0, 0, "type: STCellType_formula value_id { value: 3 }")},
      {"sheet1",
       9,
       {plain(0, 0, model::STCellType_formula, 4)},
       entry(0, 0, "type: STCellType_formula value_id { value: 4 }")},
      // A cell past the sheet's rows, a sheet that is not there, a style outside the table.
      {"sheet1",
       12,
       {plain(12, 0, model::STCellType_number, 1)},
       entry(12, 0, "type: STCellType_number value_id { value: 1 }")},
      {"sheet9",
       9,
       {plain(0, 0, model::STCellType_number, 1)},
       entry(0, 0, "type: STCellType_number value_id { value: 1 }")},
      {"sheet1",
       9,
       {plain(0, 0, model::STCellType_number, 1, 3)},
       entry(0, 0, "type: STCellType_number value_id { value: 1 } xf_id { value: 3 }")},
  };
  int refused = 0;
  for (const Batch& batch : batches) {
    // Describes the batch as set-range text does: its sheet, the area from the first cell to
    // column 4, and the cells. The budget is given the number of cells in the batch.
    PlainCells cells{.sheet_id = batch.sheet_id,
                     .range = {{0, 0}, {batch.last_row, 4}},
                     .cells = batch.cells,
                     .budget_cells = static_cast<int64_t>(batch.cells.size()),
                     .xfs = xfs};
    // Must outlive the call that applies the batch, because the batch keeps a pointer to it and no
    // copy.
    const model::CTRst rich = [] {
      model::CTRst text;
      text.add_r()->mutable_t()->set_value("rich");
      return text;
    }();
    cells.texts.push_back("text");
    cells.rich_texts.push_back(&rich);
    // Formulas of each kind of result, two of them over one calculation data, two that name what
    // the batch does not hold, and two of one calculation data and result id but results of two
    // types.
    for (const char* text : {"A1+1", "B1"}) {
      // Calculation data 0 becomes "A1+1" and 1 becomes "B1". The formulas below name them by
      // these positions.
      model::CTFormulaCalcData& data = cells.calc_datas.emplace_back();
      data.mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value(
          std::string("=") + text);
      data.mutable_formula_pr()->mutable_character_data()->set_value(text);
    }
    // The cells name these by position, 0 to 6. Formulas 5 and 6 share calculation data 0 and
    // result value 1 and differ in the result's type alone, boolean against error, so code that
    // reuses a record for equal ids must compare the type too. Formulas 3 and 4 refer to entries
    // that are not there, and the batches that use them expect a refusal.
    cells.formulas = {
        {.calc_data = 0, .result = model::STCellValueType_number, .number = 2.5},
        {.calc_data = 1, .result = model::STCellValueType_string, .value = 0},
        {.calc_data = 0, .result = model::STCellValueType_error, .value = 3},
        {.calc_data = 2},
        {.calc_data = 1, .result = model::STCellValueType_string, .value = 1},
        {.calc_data = 0, .result = model::STCellValueType_bool, .value = 1},
        {.calc_data = 0, .result = model::STCellValueType_error, .value = 1},
    };
    // Spells out the same stores as protobuf text. Order counts: the strings, rich strings,
    // formulas and calculation data are named by position, so they have to be listed as they were
    // pushed into the batch above.
    const std::string mutation =
        R"(type: Type_set_range set_range { grid_range_data { sheet_id: ")" + batch.sheet_id +
        R"(" end_row_index: )" + std::to_string(batch.last_row) +
        R"( end_col_index: 4 } value_delta { strings { value: "text" } numbers { value: 2.5 }
            rich_strings { r { t { value: "rich" } } }
            formulas { formula_result { type: STCellValueType_number value_id { value: 129 } }
                       formula_calc_data_id { value: 0 } }
            formulas { formula_result { type: STCellValueType_string value_id { value: 0 } }
                       formula_calc_data_id { value: 1 } }
            formulas { formula_result { type: STCellValueType_error value_id { value: 3 } }
                       formula_calc_data_id { value: 0 } }
            formulas { formula_calc_data_id { value: 2 } }
            formulas { formula_result { type: STCellValueType_string value_id { value: 1 } }
                       formula_calc_data_id { value: 1 } }
            formulas { formula_result { type: STCellValueType_bool value_id { value: 1 } }
                       formula_calc_data_id { value: 0 } }
            formulas { formula_result { type: STCellValueType_error value_id { value: 1 } }
                       formula_calc_data_id { value: 0 } }
            formula_calc_datas { formula_model { formula_part_list { part_str { value: "=A1+1" } } }
                                 formula_pr { character_data { value: "A1+1" } } }
            formula_calc_datas { formula_model { formula_part_list { part_str { value: "=B1" } } }
                                 formula_pr { character_data { value: "B1" } } } } xf_delta { )" +
        styles + " } " + batch.entries + "}";
    // Both sides start from equal copies, so a difference afterwards can come from the way of
    // writing alone.
    Workbook by_mutation = base;
    Workbook by_batch = base;
    const ErrorRef expected = ApplyMutation(by_mutation, *Read(mutation), {});
    const ErrorRef got = ApplyPlainCells(by_batch, cells, {});
    // Compares code and message together. When both succeed the two sides are empty strings, so a
    // success on one side against a failure on the other is caught as well.
    EXPECT_EQ(got.ok() ? "" : got->ToString(), expected.ok() ? "" : expected->ToString())
        << batch.entries;
    if (!expected.ok()) {
      // Counted so that the check at the end can prove the refusals happened; otherwise two sides
      // that both accept a bad batch would pass unseen. The cells are not compared after a
      // refusal.
      ++refused;
      continue;
    }
    // Six rows of two columns are just the twelve cells of the batch that succeeds.
    for (int32_t row = 0; row < 6; ++row) {
      for (int32_t col = 0; col < 2; ++col) {
        EXPECT_EQ(ReadCell(by_batch, row, col), ReadCell(by_mutation, row, col)) << row << col;
      }
    }
    // The cells may match while the formula engine is told something else, so the marks are
    // compared on their own.
    EXPECT_EQ(by_batch.dirty_range_trackers().formula_tracker.dirty_ranges(),
              by_mutation.dirty_range_trackers().formula_tracker.dirty_ranges());
    // Guards the running count of cells with content, which the budget test below depends on and
    // which reading the cells would not reveal.
    EXPECT_EQ(by_batch.content_cells(), by_mutation.content_cells());
  }
  // All batches but the first. A change that adds or drops a batch to be refused has to change
  // this number.
  EXPECT_EQ(refused, 5);
}

// Styled rows and columns cost nothing; cells with content are what the budget counts.
TEST(Appliers, KeepTheWorkbooksContentCellsWithinTheBudget) {
  // Within the online sizes no sheet holds as many cells as the budget.
  const MaxSizeScope format_sizes(false);
  // The size scope above stays in force until the test ends, so the insert and the edits below are
  // all judged by the same limits.
  Workbook workbook;
  // 1,048,576 rows by 20 columns make 20,971,520 cells.
  const std::string edge = R"(type: Type_insert_sheet insert_sheet { id { value: "sheet1" }
      index { value: 0 } name { value: "Edge" } sheet_type: STSheetType_grid
      row_count { value: 1048576 } col_count { value: 20 } })";
  ASSERT_TRUE(ApplyMutation(workbook, *Read(edge), {}).ok());
  // The ends are inclusive, 1048575 and 19, so the mutation covers the whole sheet and stays
  // within its rows and columns. A refusal can thus not be one for the range.
  const std::string whole_sheet = R"(type: Type_set_cell set_cell { grid_range_data {
      sheet_id: "sheet1" end_row_index: 1048575 end_col_index: 19 } value_delta { }
      cell_delta { type: STCellType_number value_id { value: 3 } } })";
  const ErrorRef error = ApplyMutation(workbook, *Read(whole_sheet), {});
  EXPECT_EQ(error.code(), mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED);
  // The refusal has to come before any cell is written: a partly filled sheet would leave the
  // count above zero.
  EXPECT_EQ(workbook.content_cells(), 0);

  // Sets a height on every row of the sheet and passes, since row properties put content in no
  // cell.
  const std::string styled = R"(type: Type_set_dimension_properties set_dimension_properties {
      sheet_id { value: "sheet1" }
      dimensions { type: STDimensionType_row range { end_index: 1048575 } row { ht { value: 9 } } } })";
  EXPECT_TRUE(ApplyMutation(workbook, *Read(styled), {}).ok());
}

// A mutation's error as "[code]message", or empty for success.
std::string Outcome(Workbook& workbook, const std::string& text,
                    const SheetPermission* permission = nullptr) {
  // Applies for real, so a successful call changes the workbook. With no permission given, null is
  // passed on and no user's rights are tested.
  const ErrorRef error = ApplyMutation(workbook, *Read(text), {}, permission);
  return error.ok() ? std::string() : error->ToString();
}

// The cases run in order on one workbook, so each sees what those before it did.
struct Step {
  std::string mutation;
  // "[code]message", or empty for success.
  std::string outcome;
};

// Goes on after a mismatch, so one run shows every step that differs, though later ones may fail
// as a result of the first. The span merely views the steps; callers pass a temporary list, which
// lives until the call returns.
void RunSteps(Workbook& workbook, std::span<const Step> steps,
              const SheetPermission* permission = nullptr) {
  for (const Step& step : steps) {
    EXPECT_EQ(Outcome(workbook, step.mutation, permission), step.outcome) << step.mutation;
  }
}

// The kind, "add" or "update", names both the envelope's type and its field. The table starts at
// the first cell and covers columns 0 to 1 down to end_row, inclusive: an end_row of 2 gives three
// rows. An empty id or name is written as an empty value and not left out.
std::string Table(const char* kind, const std::string& id, const std::string& sheet, int end_row,
                  const std::string& name = "") {
  return std::string("type: Type_") + kind + "_table " + kind + "_table { table_data { range { " +
         "sheet_id: \"" + sheet + "\" end_row_index: " + std::to_string(end_row) +
         " end_col_index: 1 } table { id { value: \"" + id + "\" } name { value: \"" + name +
         "\" } } } }";
}

// Like Table, takes "add" or "update". A style belongs to the workbook, so no sheet is named.
std::string Style(const char* kind, const std::string& id, const std::string& name) {
  return std::string("type: Type_") + kind + "_table_style " + kind +
         "_table_style { id { value: \"" + id + "\" } tableStyle { name { value: \"" + name +
         "\" } } }";
}

// The outcome text of a plain refusal for bad arguments: the code in brackets, then the message.
// The exact comparison in many tests below rests on it.
constexpr char kInvalid[] = "[12002]mutation arguments invalid.";

TEST(Appliers, KeepTablesAndTableStylesAsTheirChecksAllow) {
  Workbook workbook;
  ASSERT_TRUE(ApplyMutation(workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  ASSERT_EQ(Outcome(workbook, R"(type: Type_insert_sheet insert_sheet {
      id { value: "qg_abcdef" } index { value: 1 } name { value: "Gridmere" }
      sheet_type: STSheetType_gridmere })"),
            "");
  // Adding t1 twice succeeds both times, but the second definition must not replace the first, as
  // the checks after the run show. Styles differ: a second s1 is refused. Removing an id that is
  // not stored succeeds for both, while a removal that names no id is refused. The update of t2
  // stretches it from row 3 to row 7, which the index checks below build on.
  const Step steps[] = {
      {Table("add", "t1", "sheet1", 2, "first"), ""},
      // The first table of an id stays; an overlapping one is stored beside it.
      {Table("add", "t1", "sheet1", 5, "second"), ""},
      {Table("add", "t2", "sheet1", 3), ""},
      {Table("add", "", "sheet1", 3),
       R"([12002]{"code":1000001,"debug":"kUnkown argument invalid"})"},
      {Table("add", "t3", "absent", 3), R"([12003]{"code":1000002,"debug":"absent not founded"})"},
      {Table("add", "t3", "qg_abcdef", 3),
       R"([12048]{"code":1000003,"debug":"qg_abcdef is not worksheet"})"},
      {Table("update", "t9", "sheet1", 3), kInvalid},
      {Table("update", "t2", "sheet1", 7, "moved"), ""},
      {R"(type: Type_remove_table remove_table { table_id { value: "t9" } })", ""},
      {R"(type: Type_remove_table remove_table { })", kInvalid},
      {Style("add", "s1", "first"), ""},
      {Style("add", "s1", "again"), "[12002]style id duplicated"},
      {Style("add", "", "none"), kInvalid},
      {Style("update", "s9", "none"), kInvalid},
      {Style("update", "s1", "changed"), ""},
      {R"(type: Type_remove_table_style remove_table_style { id { value: "s9" } })", ""},
      {R"(type: Type_remove_table_style remove_table_style { })", kInvalid},
  };
  RunSteps(workbook, steps);

  // A reference to the workbook's own manager, so it also shows the removals that are run further
  // down.
  const TableManager& tables = workbook.table_manager();
  ASSERT_NE(tables.Get("t1"), nullptr);
  EXPECT_EQ(tables.Get("t1")->table->name().value(), "first");
  // Row 2 is the end of the first definition; the second add of t1 would have made it 5.
  EXPECT_EQ(tables.Get("t1")->range, GridRange("sheet1", {0, 0}, {2, 1}));
  // The update moved the table in its sheet's index, and replaced its whole definition.
  EXPECT_EQ(tables.Get("t2")->table->name().value(), "moved");
  // Row 6 lies in t2 since its update to rows 0 to 7, and beyond t1, which ends at row 2. The
  // index can answer yes only by knowing the new area of t2.
  EXPECT_TRUE(tables.HasTable(GridRange("sheet1", {6, 0}, {6, 0})));
  // Overlaps t2 in rows but starts at column 2, one past the tables' last column.
  EXPECT_FALSE(tables.HasTable(GridRange("sheet1", {3, 2}, {9, 4})));
  EXPECT_EQ(workbook.table_style_manager().Get("s1")->name().value(), "changed");

  RunSteps(workbook,
           std::initializer_list<Step>{
               {R"(type: Type_remove_table remove_table { table_id { value: "t2" } })", ""},
               {R"(type: Type_remove_table_style remove_table_style { id { value: "s1" } })", ""},
           });
  // Gone by id and from the index as well: t1 is still stored but ends at row 2, so row 6 is free
  // again.
  EXPECT_EQ(tables.Get("t2"), nullptr);
  EXPECT_FALSE(tables.HasTable(GridRange("sheet1", {6, 0}, {6, 0})));
  EXPECT_EQ(workbook.table_style_manager().Get("s1"), nullptr);
}

// Rows 4 to 5 of the first two columns may not be edited: tables there may be neither added,
// changed nor removed, and tables elsewhere may not be moved there.
TEST(Appliers, KeepTablesOutOfRangesTheUserMayNotEdit) {
  // Held by a shared pointer because the permission object below is built from one.
  auto workbook = std::make_shared<Workbook>();
  ASSERT_TRUE(ApplyMutation(*workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  workbook->mutable_workbook_range_manager().Set(std::make_shared<ProtectedRange>(
      "p1", GridRange("sheet1", {4, 0}, {5, 1}), model::CTProtectedRangePr()));
  // Applied without a permission, so a table can be placed over the protected rows first. "near"
  // ends at row 2 and stays clear of them; "inside" runs over rows 0 to 5 and covers them.
  for (const std::string& table :
       {Table("add", "near", "sheet1", 2), Table("add", "inside", "sheet1", 5)}) {
    ASSERT_TRUE(ApplyMutation(*workbook, *Read(table), {}).ok());
  }
  // The file as a whole is editable and the one range p1 is not, so a refusal must come from the
  // range. The file right is a bit mask, hence the shift by the slot number.
  permission::pb::PermissionInfo info;
  info.set_file_permission(1 << permission::pb::FilePermissionSlot_editable);
  info.add_uneditable_range_ids("p1");
  const SheetPermission permission(info, workbook);
  const std::string refused = R"([12034]{"code":1000012,...)";
  // Each text reaches row 4, the first protected one, in another way: a new table down to row 4,
  // the move of "near" from row 2 to row 4, which its old area would allow, and the removal of a
  // table that already covers it.
  for (const std::string& text :
       {Table("add", "t1", "sheet1", 4), Table("update", "near", "sheet1", 4),
        std::string(R"(type: Type_remove_table remove_table { table_id { value: "inside" } })")}) {
    SCOPED_TRACE(text);
    const std::string outcome = Outcome(*workbook, text, &permission);
    EXPECT_TRUE(outcome.starts_with(refused.substr(0, refused.size() - 3))) << outcome;
  }
  // Shows that the refused update left the old area in place, and the next line that the refused
  // removal kept its table.
  EXPECT_EQ(workbook->table_manager().Get("near")->range.rect.end.row, 2);
  EXPECT_NE(workbook->table_manager().Get("inside"), nullptr);
  // Elsewhere, and for styles, nothing is refused.
  RunSteps(*workbook,
           std::initializer_list<Step>{
               {Table("add", "t1", "sheet1", 3), ""},
               {Style("add", "s1", "mine"), ""},
           },
           &permission);
}

// The anchor and the rest are pasted in as ready protobuf text. An empty anchor leaves the field
// out, which is not the same as an anchor whose indices are -1.
std::string Comment(const char* kind, const std::string& id, const std::string& anchor,
                    const std::string& rest = "") {
  return std::string("type: Type_") + kind + "_comment " + kind +
         "_comment { group_id { value: \"" + id + "\" } " + anchor + " " + rest + " }";
}

TEST(Appliers, KeepCommentGroupsWhereTheirChecksAllow) {
  auto workbook = std::make_shared<Workbook>();
  ASSERT_TRUE(ApplyMutation(*workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  // An anchor on a cell names its sheet.
  const std::string cell = R"(anchor_position { sheet_id: "sheet1" row_index: 2 col_index: 3 })";
  // Row and column -1 without a sheet. In an add this makes a group that belongs to no sheet; in
  // an update it leaves the group where it is.
  const std::string none = "anchor_position { row_index: -1 col_index: -1 }";
  // A group without a sheet needs both indices at -1: w2 has row 0 with column -1 and is refused.
  // The group w1, which lies on no sheet, cannot be updated onto one and is reported as not found.
  // Row 10 is one past a sheet of 10 rows. The two accepted updates of g1 each send one part,
  // first the archived flag and then the place, so the state after the run shows whether each kept
  // what the other had set.
  const Step steps[] = {
      {Comment("add", "g1", cell), ""},
      {Comment("add", "w1", none, "is_archived { value: true }"), ""},
      {Comment("add", "w2", "anchor_position { row_index: 0 col_index: -1 }"), kInvalid},
      {Comment("add", "", cell), kInvalid},
      {Comment("add", "w1", cell), "[12012]comment group repeated."},
      {Comment("add", "g2", R"(anchor_position { sheet_id: "absent" })"),
       "[12003]sheet not found."},
      {Comment("add", "g2", R"(anchor_position { sheet_id: "sheet1" row_index: 10 })"),
       R"([12004]{"code":1000006,"debug":"operate out of range, row: 10, row count: 10, col: 0, col count: 5"})"},
      {Comment("update", "w1", R"(anchor_position { sheet_id: "sheet1" })"),
       "[12011]comment group not found."},
      {Comment("update", "g9", R"(anchor_position { sheet_id: "sheet1" })"),
       "[12011]comment group not found."},
      {Comment("update", "g1", "anchor_position { row_index: 0 col_index: 0 }"), kInvalid},
      // Archives alone, then moves alone.
      {Comment("update", "g1", none, "is_archived { value: true }"), ""},
      {Comment("update", "g1",
               R"(anchor_position { sheet_id: "sheet1" row_index: 4 col_index: 1 })"),
       ""},
      {R"(type: Type_remove_comment remove_comment { group_id { value: "g9" } })", ""},
      {R"(type: Type_remove_comment remove_comment { })", kInvalid},
  };
  RunSteps(*workbook, steps);

  const CommentManager& comments = workbook->comment_manager();
  const std::shared_ptr<const CommentGroup> moved = comments.GetCommentGroup("g1");
  ASSERT_NE(moved, nullptr);
  // Set by the first update. The later move sent no flag and must not have reset it.
  EXPECT_TRUE(moved->is_archived);
  EXPECT_EQ(moved->sheet_id, "sheet1");
  // Row and column as the second update gave them; the first one, with its indices of -1, changed
  // no place.
  EXPECT_EQ(std::pair(moved->row_index, moved->col_index), std::pair(4, 1));
  EXPECT_EQ(comments.GetCommentGroup("w1")->type(), 0);
  EXPECT_TRUE(comments.GetCommentGroup("w1")->is_archived);
  // A refused add must leave nothing behind under its id.
  EXPECT_EQ(comments.GetCommentGroup("w2"), nullptr);

  // An editor who may not comment changes no group, but may remove one that is gone already.
  permission::pb::PermissionInfo info;
  // Grants the right to edit the file and nothing else. That is not enough for comments, so the
  // steps below are refused.
  info.set_file_permission(1 << permission::pb::FilePermissionSlot_editable);
  const SheetPermission permission(info, workbook);
  // Compared as a prefix, so the debug text that follows may change without breaking the test.
  const std::string refused = R"([12035]{"code":1000010,"debug":)";
  for (const std::string& text :
       {Comment("add", "g3", cell), Comment("update", "g1", none, "is_archived { value: false }"),
        std::string(R"(type: Type_remove_comment remove_comment {
                                      group_id { value: "g1" } })")}) {
    EXPECT_TRUE(Outcome(*workbook, text, &permission).starts_with(refused)) << text;
  }
  // An id that is not stored gives success before the missing right matters, so a removal sent
  // twice does no harm.
  EXPECT_EQ(Outcome(*workbook, R"(type: Type_remove_comment remove_comment {
                group_id { value: "g9" } })",
                    &permission),
            "");
  // Without a permission the same removal that was refused above goes through, which proves that
  // g1 was still there to remove.
  RunSteps(*workbook,
           std::initializer_list<Step>{
               {R"(type: Type_remove_comment remove_comment { group_id { value: "g1" } })", ""},
           });
  EXPECT_EQ(comments.GetCommentGroup("g1"), nullptr);
}

// The object id is the drawing id with an "o" in front and the z-index is 3; checks below read
// both back. The kind is the tail of an enum name such as "pic" or "chart". The random store test
// searches this text for "drawing { }" and replaces those 11 characters, so their spacing has to
// stay as it is.
std::string AddDrawing(const std::string& id, const std::string& kind,
                       const std::string& sheet = "sheet1", const std::string& rest = "") {
  return R"(type: Type_add_drawing add_drawing { drawing_type: STDrawingType_)" + kind +
         R"( sheet_id { value: ")" + sheet + R"(" } drawing_id { value: ")" + id +
         R"(" } object_id { value: "o)" + id + R"(" } zIndex { value: 3 } drawing { } )" + rest +
         " }";
}

// Takes "update" or "remove". The sheet is named next to the id because a drawing is found only on
// the sheet that holds it.
std::string ChangeDrawing(const char* kind, const std::string& id, const std::string& sheet,
                          const std::string& rest = "") {
  return std::string("type: Type_") + kind + "_drawing " + kind +
         R"(_drawing { sheet_id { value: ")" + sheet + R"(" } drawing_id { value: ")" + id +
         R"(" } )" + rest + " }";
}

TEST(Appliers, KeepDrawingsWithTheirChartsAndAddons) {
  auto workbook = std::make_shared<Workbook>();
  for (const std::string& setup : {Insert("sheet1", 0, "Data"), Insert("sheet2", 1, "Other")}) {
    ASSERT_TRUE(ApplyMutation(*workbook, *Read(setup), {}).ok());
  }
  // A chart record without its drawing, as a replay without checks may leave one.
  workbook->mutable_drawing_manager().AddChart("c0", std::make_shared<model::CTChartDataZu>());
  // Like the chart record c0, this add-on record has no drawing of its own. The ids a0 and c0 are
  // therefore free as drawings but taken as records, and the steps below must be refused for the
  // record.
  workbook->mutable_drawing_manager().AddAddon("a0", std::make_shared<model::CTAddonData>());
  const std::string chart = "chart { ms_chart_ex_i: true }";
  const std::string addon = R"(addon { addon_id { value: "x" } })";
  // Drawing ids are unique over the workbook: d1 on sheet2 clashes with d1 on sheet1. An update or
  // a removal that names the wrong sheet does not find the drawing. An update may carry a drawing
  // message, a chart or an add-on, but needs at least one of them, and a record can be changed
  // only where one exists: the picture d1 has no chart and the chart d2 no add-on.
  const Step steps[] = {
      {AddDrawing("d1", "pic"), ""},
      {AddDrawing("d2", "chart", "sheet1", chart), ""},
      {AddDrawing("d3", "addon", "sheet1", addon), ""},
      {AddDrawing("d1", "shape", "sheet2"), "[12023]drawing id repeated."},
      {AddDrawing("c0", "chart", "sheet1", chart), "[12025]duplicated chart id."},
      {AddDrawing("a0", "addon", "sheet1", addon), "[12028]duplicated addon id."},
      {AddDrawing("d4", "PBDEFAULT"),
       R"([12002]{"code":1000001,"debug":"kSheetAddDrawing argument invalid"})"},
      {AddDrawing("d4", "pic", "absent"),
       R"([12003]{"code":1000002,"debug":"absent not founded"})"},
      {ChangeDrawing("update", "d1", "sheet2", "drawing { }"), "[12024]drawing not found."},
      {ChangeDrawing("remove", "d1", "sheet2"), "[12024]drawing not found."},
      {ChangeDrawing("update", "d1", "sheet1", chart), "[12026]chart not found."},
      {ChangeDrawing("update", "d2", "sheet1", chart + " " + addon), "[12027]addon not found."},
      {ChangeDrawing("update", "d1", "sheet1"),
       R"([12002]{"code":1000001,"debug":"kSheetUpdateDrawing argument invalid"})"},
      // A new drawing message alone keeps the rest; a chart alone changes the chart.
      {ChangeDrawing("update", "d1", "sheet1", "drawing { eg_anchor_dml_xdr { } }"), ""},
      {ChangeDrawing("update", "d2", "sheet1", "chart { chart_i: true }"), ""},
      {ChangeDrawing("update", "d3", "sheet1", R"(addon { addon_id { value: "y" } })"), ""},
  };
  RunSteps(*workbook, steps);

  const DrawingManager& drawings = workbook->drawing_manager();
  const std::shared_ptr<const Drawing> picture = drawings.GetDrawing("d1");
  ASSERT_NE(picture, nullptr);
  // One anchor from the update; the add had sent an empty drawing message. The object id, z-index
  // and kind checked next come from the add and must have survived.
  EXPECT_EQ(picture->drawing().eg_anchor_dml_xdr_size(), 1);
  EXPECT_EQ(picture->object_id(), "od1");
  EXPECT_EQ(picture->ZIndex(), 3);
  EXPECT_TRUE(picture->IsPicture());
  EXPECT_EQ(drawings.GetChart("d1"), nullptr);
  // The update sent chart_i alone. That ms_chart_ex_i is now false shows that the record is
  // replaced as a whole and not merged field by field.
  EXPECT_TRUE(drawings.GetChart("d2")->chart_i());
  EXPECT_FALSE(drawings.GetChart("d2")->ms_chart_ex_i());
  EXPECT_EQ(drawings.GetAddon("d3")->addon_id().value(), "y");
  // The order in which the drawings were added. Neither the refused adds nor the updates may
  // disturb it.
  EXPECT_EQ(drawings.drawing_ids(), (std::vector<std::string>{"d1", "d2", "d3"}));

  // A removed chart takes its record along, and comes back last.
  RunSteps(*workbook, std::initializer_list<Step>{
                          {ChangeDrawing("remove", "d2", "sheet1"), ""},
                          {AddDrawing("d2", "chart", "sheet1", chart), ""},
                      });
  // Removing d2 and adding it again puts it behind d3, so an id does not get its old place back.
  EXPECT_EQ(drawings.drawing_ids(), (std::vector<std::string>{"d1", "d3", "d2"}));
  // True again since the new add brought the original chart text; a record left over from the
  // first d2 would have this flag unset.
  EXPECT_TRUE(drawings.GetChart("d2")->ms_chart_ex_i());

  // The sheet of the drawing must be one the user may edit.
  permission::pb::PermissionInfo info;
  // The permission info is left empty, so no right to edit the file is granted at all.
  const SheetPermission permission(info, workbook);
  EXPECT_TRUE(Outcome(*workbook, ChangeDrawing("remove", "d1", "sheet1"), &permission)
                  .starts_with("[12032]"));
  // The refused removal must not have touched the drawing.
  EXPECT_NE(drawings.GetDrawing("d1"), nullptr);
}

// Used both in the mutation texts and in lookups by id, so the two must agree letter for letter,
// braces included.
constexpr char kGuid[] = "{00000000-0000-0000-0000-00000000000A}";

// Wraps a body in a view mutation of sheet1; the kind is "add", "update" or "remove". The body may
// hold a guid, a record and row properties, as the caller strings them together.
std::string View(const char* kind, const std::string& body) {
  return std::string("type: Type_") + kind + "_custom_sheet_view " + kind +
         R"(_custom_sheet_view { sheet_id { value: "sheet1" } )" + body + " }";
}

// The view's own data with a fixed guid, name and creator. A caller can append further fields,
// such as a filter id, inside the record.
std::string Record(const std::string& rest = "") {
  return std::string(R"(custom_sheet_view { guid { value: ")") + kGuid +
         R"(" } name { value: "Mine" } creator_id { value: "u1" } )" + rest + " }";
}

// One run of rows with a height, both ends inclusive: Rows(1, 3, 10) gives rows 1, 2 and 3 a
// height of 10. Runs can be joined with + and are applied in the order written.
std::string Rows(int first, int last, int height) {
  return "dimensions { type: STDimensionType_row range { start_index: " + std::to_string(first) +
         " end_index: " + std::to_string(last) + " } row { ht { value: " + std::to_string(height) +
         " } } }";
}

TEST(Appliers, KeepCustomViewsOfAWorksheet) {
  Workbook workbook;
  for (const std::string& setup :
       {Insert("sheet1", 0, "Data"),
        std::string(R"(type: Type_add_workbook_range add_workbook_range { id { value: "f1" }
            grid_range_data { sheet_id: "sheet1" end_row_index: 4 end_col_index: 2 }
            range_type: STWorkbookRangeType_filter })")}) {
    ASSERT_TRUE(ApplyMutation(workbook, *Read(setup), {}).ok()) << setup;
  }
  const std::string guid = std::string(R"(guid { value: ")") + kGuid + R"(" })";
  const std::string other = R"(guid { value: "{00000000-0000-0000-0000-00000000000B}" })";
  // The first add gives rows 1 to 3 a height of 10 and then row 2 a height of 20. The add with the
  // other guid ends at row 10 of 10 and is refused, so the update and removal of that guid, which
  // follow, must not find a view. The last update sets a filter and the height of row 3.
  const Step steps[] = {
      // The later run wins where two overlap.
      {View("add", Record() + Rows(1, 3, 10) + Rows(2, 2, 20)), ""},
      {View("add", Record()), "[12014]custom sheet view guid repeated."},
      {View("add", R"(custom_sheet_view { guid { value: "{00000000-0000-0000-0000-00000000000B}" }
           name { value: "B" } creator_id { value: "u1" } })" +
                       Rows(1, 10, 10)),
       R"([12004]{"code":1000006,"debug":"end index exceeds row count"})"},
      {View("update", other + Rows(0, 0, 5)), "[12013]custom sheet view not found."},
      {View("remove", other), "[12013]custom sheet view not found."},
      // Not the active view: nothing is marked.
      {View("update", guid + Record(R"(filter_id { value: "f1" })") + Rows(3, 3, 30)), ""},
  };
  RunSteps(workbook, steps);
  std::shared_ptr<Worksheet> sheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  const CustomSheetView* view = sheet->custom_sheet_view_manager().Get(kGuid);
  ASSERT_NE(view, nullptr);
  // The filter id arrived with the update's record.
  EXPECT_EQ(view->view_data.filter_id().value(), "f1");
  // Rows 1 and 2 keep the heights of the add although the update named row 3 alone, so an update
  // lays its row properties over the old ones.
  EXPECT_EQ(view->dimension.GetRowProperty(1)->ht().value(), 10);
  EXPECT_EQ(view->dimension.GetRowProperty(2)->ht().value(), 20);
  EXPECT_EQ(view->dimension.GetRowProperty(3)->ht().value(), 30);
  // The update changed the filter of a view that no one is looking at, which has no effect on what
  // formulas see.
  EXPECT_TRUE(workbook.dirty_range_trackers().formula_tracker.dirty_ranges().empty());

  // The active view's filter is marked for the formulas when its record changes; removing the
  // view keeps it active.
  sheet->mutable_custom_sheet_view_manager().set_active_view_id(kGuid);
  // Order counts: the update has to find the view before the removal takes it away.
  RunSteps(workbook, std::initializer_list<Step>{
                         {View("update", guid + Record(R"(filter_id { value: "f1" })")), ""},
                         {View("remove", guid), ""},
                     });
  // The marked area is that of the range f1, rows 0 to 4 and columns 0 to 2, found through the
  // filter id of the active view.
  EXPECT_TRUE(workbook.dirty_range_trackers()
                  .formula_tracker.dirty_ranges()
                  .at(kDirtyRangeForUserModify)
                  .contains(GridRange("sheet1", {0, 0}, {4, 2})));
  sheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  EXPECT_EQ(sheet->custom_sheet_view_manager().Get(kGuid), nullptr);
  // The active id now names a view that is gone, so a reader of this id must expect a lookup to
  // give null.
  EXPECT_EQ(sheet->custom_sheet_view_manager().active_view_id(), kGuid);
}

// A sheet that has not loaded holds no views to check a change of one against; its row and column
// properties are checked against its counts.
TEST(Appliers, CheckNoViewOfASheetNotLoaded) {
  Workbook workbook;
  // Puts the sheet straight into the manager with 10 rows and 5 columns. Going through an insert
  // mutation, as elsewhere, would not leave the sheet in the state this test is about.
  workbook.mutable_sheet_manager().InsertWorksheet(0, "sheet1", u"Data", 10, 5);
  const std::string guid = std::string(R"(guid { value: ")") + kGuid + R"(" })";
  // All three kinds give the general refusal, also where a loaded sheet would report that the view
  // is not found.
  RunSteps(workbook,
           std::initializer_list<Step>{
               {View("add", Record()), "[12002]mutation arguments invalid."},
               {View("update", guid + Rows(0, 0, 5)), "[12002]mutation arguments invalid."},
               {View("remove", guid), "[12002]mutation arguments invalid."},
           });
  // Calls the check by itself, without a permission. Row 9 is the last of 10 rows, so the sheet's
  // count is known even though its views are not.
  EXPECT_TRUE(CheckMutation(workbook, *Read(R"(type: Type_set_dimension_properties
                   set_dimension_properties { sheet_id { value: "sheet1" }
                   dimensions { type: STDimensionType_row range { start_index: 9 end_index: 9 }
                                row { ht { value: 9 } } } })"),
                            nullptr)
                  .ok());
}

// The ranges are ready protobuf text and may be empty, which gives a source that no cell refers
// to.
std::string AddStock(const std::string& code, const std::string& ranges) {
  return R"(type: Type_add_external_data_source_for_cell add_external_data_source_for_cell {
      data_source { type: STExternalDataType_stock stock_source { stock_code: ")" +
         code + R"(" } } )" + ranges + " }";
}

TEST(Appliers, KeepWhichCellsReferToExternalData) {
  Workbook workbook;
  // All indices are left at zero, which makes this the single cell in row 0, column 0.
  const std::string a1 = R"(ranges { sheet_id: "sheet1" })";
  const std::string b2 = R"(ranges { sheet_id: "sheet1" start_row_index: 1 end_row_index: 1
      start_col_index: 1 end_col_index: 1 })";
  // The workbook has no sheet at all, yet ranges on "sheet1" are accepted, so references are not
  // held against the sheets. A source without ranges is refused.
  RunSteps(workbook, std::initializer_list<Step>{
                         {AddStock("ABC", ""), kInvalid},
                         {AddStock("ABC", a1), ""},
                         {AddStock("abc", b2), ""},
                     });
  const ExternalDataManager& store = workbook.external_data_manager();
  const std::vector<std::string> ids = store.GetAllDataSourceIds();
  // "ABC" and "abc" must have been taken for one source, whose two ranges are checked next. Had
  // case counted, there would be two entries of one range each.
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(store.GetReferencedRanges(ids[0]).size(), 2u);

  // Uses the id that the store made up, not one built here, so the test does not depend on its
  // form.
  const std::string set = R"(type: Type_set_external_data set_external_data { data_source_id: ")" +
                          ids[0] + R"(" result { } })";
  RunSteps(workbook, std::initializer_list<Step>{
                         {R"(type: Type_set_external_data set_external_data { })", kInvalid},
                         {set, ""},
                     });
  // A new result marks every cell that refers to the source, for the formulas to pick up: both
  // ranges and nothing more.
  const auto& marked =
      workbook.dirty_range_trackers().formula_tracker.dirty_ranges().at(kDirtyRangeForUserModify);
  EXPECT_TRUE(marked.contains(GridRange("sheet1", {1, 1}, {1, 1})));
  EXPECT_EQ(marked.size(), 2u);

  // Deleting every reference keeps the entry and its result.
  RunSteps(workbook, std::initializer_list<Step>{
                         {R"(type: Type_delete_external_data_source_for_cell
                   delete_external_data_source_for_cell { data_source_id: ")" +
                              ids[0] + "\" " + a1 + " " + b2 + " }",
                          ""},
                         {R"(type: Type_delete_external_data_source_for_cell
                   delete_external_data_source_for_cell { data_source_id: "x" })",
                          kInvalid},
                     });
  // The references are gone, while the result set before is still held under the same id.
  EXPECT_TRUE(store.GetReferencedRanges(ids[0]).empty());
  EXPECT_TRUE(store.GetExternalDataResult(ids[0]).has_value());
}

// A format of one rule of `priority` over rows `first` to `last` of column A of `sheet`.
std::string Format(const char* kind, const std::string& id, int priority, int first, int last,
                   const std::string& sheet = "sheet1", const std::string& old = "") {
  // The format belongs to sheet1 whatever is passed; the sheet parameter names the sheet of its
  // range, so a test can make the two disagree. The old text, if given, lists the ranges that the
  // format had before.
  return std::string("type: Type_") + kind + "_conditional_formatting " + kind +
         "_conditional_formatting { sheet_id { value: \"sheet1\" } cf { id { value: \"" + id +
         "\" } ranges { sheet_id: \"" + sheet + "\" start_row_index: " + std::to_string(first) +
         " end_row_index: " + std::to_string(last) +
         " } rule { type: STCfType_cellIs priority { value: " + std::to_string(priority) +
         " } } } " + old + "}";
}

// The old ranges are sent along by the caller, since the removal itself names the format by id
// alone.
std::string RemoveFormat(const std::string& id, const std::string& old = "") {
  return R"(type: Type_remove_conditional_formatting remove_conditional_formatting {
      sheet_id { value: "sheet1" } cf_id { value: ")" +
         id + "\" } " + old + "}";
}

// Gives "id:priority" in the order the manager holds the formats, so one comparison catches a
// wrong order as well as priorities that were not renumbered after a change.
std::vector<std::string> FormatIds(const Workbook& workbook) {
  std::vector<std::string> ids;
  for (const auto& formatting : workbook.sheet_manager()
                                    .GetWorksheetById("sheet1")
                                    ->conditional_formatting_manager()
                                    .formattings()) {
    ids.push_back(formatting->id + ":" + std::to_string(formatting->priority()));
  }
  return ids;
}

TEST(Appliers, KeepConditionalFormatsInPriorityOrder) {
  Workbook workbook;
  ASSERT_TRUE(ApplyMutation(workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  // After three adds the priorities are a:0, b:1, c:2. A new format may go in at 0 to 3, so 4 is
  // refused, while an update must stay below the count, so 3 is refused there. The accepted update
  // takes a out of place 0 and puts it at 2, which moves b and c up. Its range reaches row 20 of a
  // sheet of 10 rows, which an add may not do.
  const Step steps[] = {
      {Format("add", "a", 0, 0, 1), ""},
      {Format("add", "b", 1, 2, 3), ""},
      {Format("add", "c", 2, 4, 5), ""},
      {Format("add", "d", 4, 0, 0), "[12015]out of conditional formatting priority."},
      {Format("add", "a", 3, 0, 1), "[12016]conditional formatting id repeated."},
      {Format("add", "d", 3, 0, 0, "absent"),
       R"([12002]{"code":1000001,"debug":"kSheetAddConditionalFormatting argument invalid"})"},
      {Format("add", "d", 3, 0, 10),
       R"([12004]{"code":1000005,"debug":"operate out of range, sheet id: sheet1, end row: 10, row count: 10, end col: 0, col count: 5"})"},
      {Format("add", "d", -1, 0, 0),
       R"([12002]{"code":1000001,"debug":"kSheetAddConditionalFormatting argument invalid"})"},
      // An update is not held to the sheet's counts, but to a priority below the count.
      {Format("update", "e", 2, 0, 1), "[12017]cf not found."},
      {Format("update", "a", 3, 0, 1), "[12015]out of conditional formatting priority."},
      {Format("update", "a", 2, 0, 20, "sheet1",
              R"(old_ranges { sheet_id: "sheet1" end_row_index: 1 })"),
       ""},
      {RemoveFormat("x"), "[12017]cf not found."},
  };
  RunSteps(workbook, steps);
  // The last step, a removal of an unknown id, must have changed nothing either.
  EXPECT_EQ(FormatIds(workbook), (std::vector<std::string>{"b:0", "c:1", "a:2"}));
  const DirtyRangeTrackers& trackers = workbook.dirty_range_trackers();
  // The new area of the updated format is marked as modified, in full, even past the sheet's last
  // row.
  EXPECT_TRUE(trackers.conditional_format_tracker.dirty_ranges()
                  .at(kDirtyRangeForUserModify)
                  .contains(GridRange("sheet1", {0, 0}, {20, 0})));
  // The area to clear is the one that the update sent as old_ranges, rows 0 to 1.
  EXPECT_TRUE(trackers.conditional_format_tracker.dirty_ranges()
                  .at(kDirtyRangeForClear)
                  .contains(GridRange("sheet1", {0, 0}, {1, 0})));
  // Formats have a tracker of their own; none of this may set the formula engine to work.
  EXPECT_TRUE(trackers.formula_tracker.dirty_ranges().empty());

  RunSteps(workbook, std::initializer_list<Step>{
                         {RemoveFormat("b", R"(old_ranges { sheet_id: "sheet1" start_row_index: 2
                              end_row_index: 3 })"),
                          ""},
                     });
  // Taking out the first format moves the other two up by one.
  EXPECT_EQ(FormatIds(workbook), (std::vector<std::string>{"c:0", "a:1"}));
  EXPECT_TRUE(workbook.dirty_range_trackers()
                  .conditional_format_tracker.dirty_ranges()
                  .at(kDirtyRangeForClear)
                  .contains(GridRange("sheet1", {2, 0}, {3, 0})));

  // Replayed unchecked, what a check refuses changes nothing.
  const ExecuteOptions unchecked{.check_mutations = false};
  // The texts are a repeated id, a priority past the end, and an update and a removal of unknown
  // ids. With the checks off each reports success, so only the list compared afterwards shows that
  // nothing was done.
  for (const std::string& text : {Format("add", "c", 0, 0, 1), Format("add", "z", 9, 0, 1),
                                  Format("update", "y", 0, 0, 1), RemoveFormat("y")}) {
    EXPECT_TRUE(ApplyMutation(workbook, *Read(text), unchecked).ok()) << text;
  }
  EXPECT_EQ(FormatIds(workbook), (std::vector<std::string>{"c:0", "a:1"}));

  // Rights: an update is tested over its new ranges and then its old ones.
  auto shared = std::make_shared<Workbook>(workbook);
  // A protected range over rows 0 to 1 of column A, added to a copy of the workbook so that the
  // original stays as it was.
  shared->mutable_workbook_range_manager().Set(std::make_shared<ProtectedRange>(
      "p1", GridRange("sheet1", {0, 0}, {1, 0}), model::CTProtectedRangePr()));
  permission::pb::PermissionInfo info;
  info.set_file_permission(1 << permission::pb::FilePermissionSlot_editable);
  info.add_uneditable_range_ids("p1");
  const SheetPermission permission(info, shared);
  // The new range, rows 4 to 5, is free; the refusal comes from the old range that the mutation
  // names, rows 0 to 1.
  EXPECT_TRUE(Outcome(*shared,
                      Format("update", "c", 0, 4, 5, "sheet1",
                             R"(old_ranges { sheet_id: "sheet1" end_row_index: 1 })"),
                      &permission)
                  .starts_with("[12034]"));
  // The same update without old ranges touches nothing protected and passes.
  EXPECT_EQ(Outcome(*shared, Format("update", "c", 0, 4, 5), &permission), "");
  EXPECT_TRUE(Outcome(*shared, Format("add", "n", 0, 1, 1), &permission).starts_with("[12034]"));
}

// A filter range over columns 0 to 1 from the header row 0 down to end_row. The hidden rows and
// the sort state are protobuf text placed inside the filter's property.
std::string FilterRange(const std::string& id, int end_row, const std::string& hidden = "",
                        const std::string& sort = "") {
  return R"(type: Type_add_workbook_range add_workbook_range { id { value: ")" + id +
         R"(" } grid_range_data { sheet_id: "sheet1" end_row_index: )" + std::to_string(end_row) +
         R"( end_col_index: 1 } range_type: STWorkbookRangeType_filter property {
         filter_property { )" +
         hidden + sort + " } } }";
}

// The id is that of a workbook range which has to be stored already, as a filter, for the add to
// be accepted.
std::string AddFilter(const std::string& id) {
  return R"(type: Type_add_filter add_filter { sheet_id { value: "sheet1" } id { value: ")" + id +
         R"(" } })";
}

// Names the sheet and no filter id, because a sheet holds at most one filter.
constexpr char kRemoveFilter[] =
    R"(type: Type_remove_filter remove_filter { sheet_id { value: "sheet1" } })";

TEST(Appliers, SetAndClearAWorksheetsFilterMarkingTheRowsItHides) {
  Workbook workbook;
  // An unknown id and the id of a defined name give the same refusal, so a range of another type
  // counts as not found. The last step fails because f1 is set; f2 by itself is valid, as the
  // later run shows.
  const Step steps[] = {
      {Insert("sheet1", 0, "Data"), ""},
      {FilterRange("f1", 9, "hidden_rows { value: 4 } hidden_rows { value: 9 }"), ""},
      {FilterRange("f2", 9), ""},
      {R"(type: Type_add_workbook_range add_workbook_range { id { value: "n1" }
          grid_range_data { sheet_id: "sheet1" } range_type: STWorkbookRangeType_named
          property { named_property { } } })",
       ""},
      {AddFilter("f9"), "[12021]workbookrange not found."},
      {AddFilter("n1"), "[12021]workbookrange not found."},
      {kRemoveFilter, ""},  // A sheet without a filter may lose it.
      {AddFilter("f1"), ""},
      {AddFilter("f2"), "[12047]filter id repeated"},
  };
  RunSteps(workbook, steps);
  // Read again after later steps as well, so the pointer has to keep showing the sheet that the
  // mutations change.
  const auto worksheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  EXPECT_EQ(worksheet->filter_id(), "f1");
  const GridRangeSet& dirty =
      workbook.dirty_range_trackers().formula_tracker.dirty_ranges().at(kDirtyRangeForUserModify);
  // Rows 4 and 9 are the hidden rows of f1. Each mark runs from column 0 to 2147483647, the
  // largest 32-bit number, so the whole row is marked and not just the filter's two columns.
  EXPECT_TRUE(dirty.contains(GridRange("sheet1", {4, 0}, {4, 2147483647})));
  EXPECT_TRUE(dirty.contains(GridRange("sheet1", {9, 0}, {9, 2147483647})));
  // With f1 removed first, the add of f2 that was refused above now passes.
  RunSteps(workbook, std::initializer_list<Step>{{kRemoveFilter, ""}, {AddFilter("f2"), ""}});
  EXPECT_EQ(worksheet->filter_id(), "f2");

  // A defined name made a filter with an auto filter changes what the sheet shows, as a filter
  // that gains one does.
  EXPECT_TRUE(workbook.dirty_range_trackers().formula_tracker.GetAllStructuralChanges().empty());
  // Turns the defined name n1 into a filter. The check just before makes sure that no structural
  // change was on record, so the one found afterwards must stem from this update.
  RunSteps(workbook,
           std::initializer_list<Step>{{R"(type: Type_update_workbook_range update_workbook_range {
                             id { value: "n1" } grid_range_data { sheet_id: "sheet1" }
                             range_type: STWorkbookRangeType_filter
                             property { filter_property { } } })",
                                        ""}});
  EXPECT_EQ(workbook.workbook_range_manager().Get("n1")->type(), model::STWorkbookRangeType_filter);
  EXPECT_FALSE(workbook.dirty_range_trackers().formula_tracker.GetAllStructuralChanges().empty());
}

// Column A of rows 1 to 7 holds 3, "b", true, an error, nothing, "a" and 1 under a header row.
TEST(Appliers, OrderTheRowsOfASortedViewFilter) {
  auto workbook = std::make_shared<Workbook>();
  ASSERT_TRUE(ApplyMutation(*workbook, *Read(Insert("sheet1", 0, "Data")), {}).ok());
  const auto sheet = workbook->sheet_manager().GetWorksheetById("sheet1");
  // The cells are written by hand, so their values have to be put into the store first: a cell
  // holds the id that the store returns, not the value.
  ValueStore& values = workbook->mutable_value_store();
  // The three parts of a cell are its type, value id and style id. Rows 1 to 7 fill the sort
  // column; row 0 is left as the header.
  sheet->SetCellData(1, 0, {model::STCellType_number, values.numbers.Add(3), 0});
  sheet->SetCellData(2, 0, {model::STCellType_string, values.SetString("b"), 0});
  sheet->SetCellData(3, 0, {model::STCellType_bool, 1, 0});
  sheet->SetCellData(4, 0, {model::STCellType_error, 3, 0});
  // Writes to column 1, so row 5 exists but has no value in column 0, the one sorted by.
  sheet->SetCellData(5, 1, {model::STCellType_number, values.numbers.Add(0), 0});
  sheet->SetCellData(6, 0, {model::STCellType_string, values.SetString("a"), 0});
  sheet->SetCellData(7, 0, {model::STCellType_number, values.numbers.Add(1), 0});
  // Builds a filter with the given sort direction and a view on it, and returns the data row shown
  // at each view row. The filter ids "vfalse" and "vtrue" differ, so both calls can add a range to
  // the same workbook.
  const auto order = [&](const char* descending) {
    EXPECT_TRUE(
        ApplyMutation(
            *workbook,
            *Read(FilterRange(std::string("v") + descending, 7, "",
                              std::string("sort_state { sort_condition { descending { value: ") +
                                  descending + " } } }")),
            {})
            .ok());
    model::CTCustomSheetView record;
    record.mutable_guid()->set_value("view");
    record.mutable_filter_id()->set_value(std::string("v") + descending);
    CustomSheetViewManager& views = sheet->mutable_custom_sheet_view_manager();
    // Takes away the view of the call before, so that the second call can add one under the same
    // id; on the first call there is none to remove.
    views.Remove("view");
    views.Add("view", CustomSheetView(record));
    // Recomputes the order of rows. Adding the view to the manager directly runs no mutation that
    // would do it.
    RefreshFilterViewSortedMap(*sheet, "view");
    std::vector<int32_t> rows;
    // Starts at 1, since row 0 is the header and is not sorted.
    for (int32_t view_row = 1; view_row <= 7; ++view_row) {
      rows.push_back(views.GetDataRowByViewRow(view_row));
    }
    return rows;
  };
  // Ascending: the numbers 1 and 3 (rows 7 and 1), the texts "a" and "b" (rows 6 and 2), the
  // boolean, the error, and then the blank row 5.
  EXPECT_EQ(order("false"), (std::vector<int32_t>{7, 1, 6, 2, 3, 4, 5}));
  // Descending turns all of this round except for the blank, which stays last both ways. Reversing
  // the ascending list is therefore not enough.
  EXPECT_EQ(order("true"), (std::vector<int32_t>{4, 3, 2, 6, 1, 7, 5}));
  // An empty view id drops the order, after which view row 1 is data row 1 again.
  RefreshFilterViewSortedMap(*sheet, "");
  EXPECT_EQ(sheet->custom_sheet_view_manager().GetDataRowByViewRow(1), 1);

  // Activating the view sorts its rows; only a replay may activate one.
  const std::string activate = R"(type: Type_set_active_custom_sheet_view
      set_active_custom_sheet_view { sheet_id { value: "sheet1" } guid { value: "view" } })";
  // Under the checks this kind is refused outright, though the sheet and the view both exist.
  EXPECT_EQ(Outcome(*workbook, activate), "[12044]sheet error forbid commit.");
  ASSERT_TRUE(ApplyMutation(*workbook, *Read(activate), {.check_mutations = false}).ok());
  EXPECT_EQ(sheet->custom_sheet_view_manager().active_view_id(), "view");
  // The view was last built on the descending filter, so the first row shown is 4, the error. The
  // active view changes which row a format applies to, hence the mark over the filter's range
  // below.
  EXPECT_EQ(sheet->custom_sheet_view_manager().GetDataRowByViewRow(1), 4);
  EXPECT_TRUE(workbook->dirty_range_trackers()
                  .conditional_format_tracker.dirty_ranges()
                  .at(kDirtyRangeForClear)
                  .contains(GridRange("sheet1", {0, 0}, {7, 1})));
}

// Gives "none" for a cache that is not stored, so that a failed comparison prints a reason instead
// of crashing on a null pointer.
std::string SourceOf(const PivotTableManager& pivots, const std::string& cache) {
  const auto stored = pivots.GetCache(cache);
  return stored == nullptr
             ? "none"
             : stored->definition->cache_source().worksheet_source().workbook_range_id().value();
}

// A pivot table over rows `start` to `end` of column A to B, its cache naming `range`.
std::string Pivot(const char* kind, const std::string& id, const std::string& cache, int start,
                  int end, const std::string& range = "", bool page_field = false,
                  bool with_cache = true) {
  // The page field comes with a flag that says the location leaves the filter rows out; the pair
  // is what makes a table need more rows than its range names. An empty range is still written, as
  // an empty id.
  std::string text = std::string("type: Type_") + kind + "_pivot_table " + kind +
                     "_pivot_table { table { id { value: \"" + id + "\" } cache_id { value: \"" +
                     cache +
                     "\" } range { sheet_id: \"sheet1\" start_row_index: " + std::to_string(start) +
                     " end_row_index: " + std::to_string(end) +
                     " end_col_index: 1 } table_definition { name { value: \"" + id + "\" } " +
                     (page_field ? "page_fields { page_field { fld { value: 0 } } } "
                                   "zu_location_exclude_filter { value: true } "
                                 : "") +
                     "} }";
  // An update may leave the cache out and keep the stored one. The cache's own id is the same as
  // the one that the table names.
  if (with_cache) {
    text += " cache { id { value: \"" + cache +
            "\" } cache_definition { cache_source { worksheet_source { workbook_range_id { "
            "value: \"" +
            range + "\" } } } } }";
  }
  return text + " }";
}

// Both ids are always written; an empty table id goes out as an empty value.
std::string RemovePivot(const std::string& table, const std::string& cache) {
  return R"(type: Type_remove_pivot_table remove_pivot_table { table_id { value: ")" + table +
         R"(" } cache_id { value: ")" + cache + R"(" } })";
}

TEST(Appliers, KeepPivotTablesWithTheirCaches) {
  Workbook workbook;
  // 40 rows leave room for several tables one below the other, while end row 45 lies outside.
  ASSERT_TRUE(ApplyMutation(workbook, *Read(Insert("sheet1", 0, "Data", 40)), {}).ok());
  // Two ranges over the same cells that differ in type, so a step that accepts "src" and refuses
  // "chart" does so for the type alone. Both are put into the manager directly.
  workbook.mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "src", GridRange("sheet1", {0, 3}, {9, 4}), model::STWorkbookRangeType_pivot));
  workbook.mutable_workbook_range_manager().Set(std::make_shared<WorkbookRange>(
      "chart", GridRange("sheet1", {0, 3}, {9, 4}), model::STWorkbookRangeType_chart));
  // p1 stands at rows 0 to 4, so p2 at rows 4 to 8 collides in row 4. Its move to rows 1 to 5
  // overlaps its own old area, which is no conflict, while rows 10 to 12 hit p2. A cache serves
  // one table when checks are on: c1 is refused for p2. Naming c2, an existing cache, in an update
  // of p1 is a change of cache, but sending c9 along fails earlier, as not found. Removing p9 from
  // c9, neither of which exists, succeeds.
  const Step steps[] = {
      {Pivot("add", "p1", "c1", 0, 4, "src"), ""},
      {Pivot("add", "p2", "c1", 10, 14, "src"), "[12041]pivot cache has been referred."},
      {Pivot("add", "p1", "c2", 10, 14, "src"), "[12039]duplicate pivot table id."},
      {Pivot("add", "p2", "c2", 4, 8), "[12038]conflicts with exist pivot table in range."},
      {Pivot("add", "p2", "c2", 10, 14, "absent"), "[12021]workbookrange not found."},
      {Pivot("add", "p2", "c2", 10, 14, "chart"), "[12021]workbookrange not found."},
      // Page fields take rows above a location that leaves them out: rows 3 to 4 here, which p1
      // holds.
      {Pivot("add", "p2", "c2", 5, 9, "", true),
       "[12038]conflicts with exist pivot table in range."},
      {Pivot("add", "p2", "c2", 20, 45), "[12004]..."},
      {Pivot("add", "p2", "", 10, 14), kInvalid},
      {Pivot("add", "p2", "c2", 10, 14), ""},
      // In place, over its own old area.
      {Pivot("update", "p1", "c1", 1, 5, "", false, false), ""},
      {Pivot("update", "p1", "c2", 1, 5, "", false, false),
       "[12040]pivot table cannot change its cache."},
      {Pivot("update", "p1", "c9", 1, 5), "[12036]cannot find pivot cache."},
      {Pivot("update", "p9", "c1", 20, 25, "", false, false), "[12037]cannot find pivot table."},
      {Pivot("update", "p1", "c1", 10, 12, "", false, false),
       "[12038]conflicts with exist pivot table in range."},
      {RemovePivot("p1", "c2"), "[12042]pivot table not match pivot match."},
      {RemovePivot("p9", "c9"), ""},
      {RemovePivot("", "c1"), kInvalid},
  };
  // Written out here instead of RunSteps because one step gives just the start of its outcome,
  // marked by three dots.
  for (const Step& step : steps) {
    const std::string outcome = Outcome(workbook, step.mutation);
    if (step.outcome.ends_with("...")) {
      EXPECT_TRUE(outcome.starts_with(step.outcome.substr(0, step.outcome.size() - 3)))
          << outcome << " " << step.mutation;
    } else {
      EXPECT_EQ(outcome, step.outcome) << step.mutation;
    }
  }
  const PivotTableManager& pivots = workbook.pivot_table_manager();
  ASSERT_NE(pivots.GetTable("p1"), nullptr);
  // The place after the one successful move; the refused updates left no trace.
  EXPECT_EQ(pivots.GetTable("p1")->location, GridRange("sheet1", {1, 0}, {5, 1}));
  EXPECT_EQ(SourceOf(pivots, "c1"), "src");
  // The tables read their sources: p1 its source range and its corner; p2 names no range.
  const auto keys = [&workbook] {
    // Asks the formula support anew at every call, so the result reflects the tables stored at
    // that moment. It collects the keys of the nodes that read from sheet1.
    std::set<std::string> keys;
    for (const auto& node :
         (*GetFormulaSupport(workbook))->pivot_table().GetInDegreeNodes("sheet1")) {
      keys.insert(node->key());
    }
    return keys;
  };
  EXPECT_TRUE(keys().contains("p1"));
  EXPECT_FALSE(keys().contains("p2"));
  // The move of p1 marks its old area, rows 0 to 4, for clearing and its new area, rows 1 to 5, as
  // modified. The rows they share are in both marks.
  const auto& marks = workbook.dirty_range_trackers().pivot_table_tracker.dirty_ranges();
  EXPECT_TRUE(marks.at(kDirtyRangeForClear).contains(GridRange("sheet1", {0, 0}, {4, 1})));
  EXPECT_TRUE(marks.at(kDirtyRangeForUserModify).contains(GridRange("sheet1", {1, 0}, {5, 1})));

  // Unchecked, as a replay: a second table on the stored cache keeps the cache, and the cache
  // stays until its last table goes.
  const ExecuteOptions unchecked{.check_mutations = false};
  // This add names the range "other" for cache c1, and there is no such range. It passes because
  // the checks are off, and the next line shows that the stored cache keeps its source.
  ASSERT_TRUE(
      ApplyMutation(workbook, *Read(Pivot("add", "p3", "c1", 20, 24, "other")), unchecked).ok());
  EXPECT_EQ(SourceOf(pivots, "c1"), "src");
  ASSERT_TRUE(ApplyMutation(workbook, *Read(RemovePivot("p1", "c1")), unchecked).ok());
  // The table p3 still names c1, so removing p1 may not take the cache along.
  EXPECT_NE(pivots.GetCache("c1"), nullptr);
  // The node of a removed table must go as well, or the table would still count as a reader of the
  // sheet.
  EXPECT_FALSE(keys().contains("p1"));
  ASSERT_TRUE(ApplyMutation(workbook, *Read(RemovePivot("p3", "c1")), unchecked).ok());
  // No table names c1 any more, so it went with p3.
  EXPECT_EQ(pivots.GetCache("c1"), nullptr);
  EXPECT_EQ(pivots.GetTable("p3"), nullptr);
  // The cache of p2 is another one and is not touched by these removals.
  EXPECT_NE(pivots.GetCache("c2"), nullptr);
}

// One id-keyed store as a plain reference holds it: the value of each stored id (a number that
// the mutations write into the item), and the order of the ids where the store keeps one.
struct Reference {
  // A number per id is enough, because each mutation writes its value into the item, for example
  // into a name or a row, and the reader recovers it from there.
  std::map<std::string, int> items;
  std::vector<std::string> order;
  // Compares both members, the order included. A store that keeps no order of its own leaves the
  // order out of the comparison, so the random test compares the members one by one.
  bool operator==(const Reference&) const = default;
};

// The random test casts a number from 0 to 2 to this type, so the three values must stay
// consecutive from 0, and a fourth would need a larger draw there.
enum class Op { kAdd, kUpdate, kRemove };

// A store of the random test: how its mutations look and what a plain reference expects of them.
struct StoreRow {
  // Names the store in a failure's trace. The members that act on the store are plain function
  // pointers, so the lambdas given for them may capture nothing and must get what they need
  // through their parameters.
  const char* store;
  // Run first: the sheets and the ranges that the items name.
  std::vector<std::string> setup;
  // What the steps draw from; an empty id is one that the mutation lacks.
  std::vector<std::string> ids;
  // The mutation of `op` over `id` writing `value`, from 0 to 99.
  std::string (*make)(Op op, const std::string& id, int value);
  // The outcome that the step must have; applies the step to the reference when it succeeds.
  std::string (*expect)(Reference& reference, Op op, const std::string& id, int value);
  // The store as a reference, over the ids of the row.
  Reference (*read)(const Workbook& workbook, const std::vector<std::string>& ids);
  // Whether the store keeps its ids in an order of its own.
  bool ordered = false;
  // What a replay without checks does where the check gives `refusal`: returns the replay's
  // outcome and applies the step to the reference. Null: it succeeds and changes nothing.
  std::string (*replay_refused)(Reference& reference, Op op, const std::string& id, int value,
                                const std::string& refusal) = nullptr;
};

// The outcome of a store where an add needs a new id, an update a stored one, and a remove of an
// absent id gives `remove_absent`. Sets `value` on success.
std::string ExpectKeyed(Reference& reference, Op op, const std::string& id, int value,
                        const std::string& add_stored, const std::string& update_absent,
                        const std::string& remove_absent) {
  // Looked up before anything changes, since all the branches below depend on the state before the
  // step.
  const bool stored = reference.items.contains(id);
  if (op == Op::kAdd && stored) return add_stored;
  // The texts are passed in by each store. An empty remove_absent means that removing an unknown
  // id succeeds, and the reference is then left as it is.
  if (op != Op::kAdd && !stored) return op == Op::kUpdate ? update_absent : remove_absent;
  if (op == Op::kRemove) {
    reference.items.erase(id);
    // The id leaves the order too, so that a later add puts it at the end.
    std::erase(reference.order, id);
  } else {
    // An update keeps the place that the id has in the order; an add appends it.
    if (op == Op::kAdd) reference.order.push_back(id);
    reference.items[id] = value;
  }
  return "";
}

// The number after the first letter of a name such as "n7", or -1.
int NumberIn(const std::string& name) { return name.size() < 2 ? -1 : std::stoi(name.substr(1)); }

// The names are those in the mutation kinds, as in "add_table", so the result can be pasted into
// the protobuf text.
const char* KindOf(Op op) {
  return op == Op::kAdd ? "add" : op == Op::kUpdate ? "update" : "remove";
}

// Spells the id under which a stock's entry is kept: the type's number, a 0 and the code, joined
// by colons. Updates and removals in the random test name a source by it.
std::string ExternalSourceId(const std::string& code) {
  return std::to_string(model::STExternalDataType_stock) + ":0:" + code;
}

// A source is found whatever the case of its code.
std::string Upper(std::string code) {
  // Works on the parameter, which is a copy, so the caller's string stays as it was.
  for (char& letter : code) letter = static_cast<char>(std::toupper(letter));
  return code;
}

// Each row pairs a way to write mutations with a model that foretells their outcome. What make
// writes, expect must predict and read must find again, so a change to the use of value in one of
// the three has to be made in the other two.
const StoreRow kStoreRows[] = {
    {
        .store = "table styles",
        .ids = {"", "s1", "s2", "s3"},
        .make =
            [](Op op, const std::string& id, int value) {
              // With an empty id the add and the update carry an empty value while the removal
              // leaves the field out. All three are refused alike.
              if (op != Op::kRemove) return Style(KindOf(op), id, "n" + std::to_string(value));
              return "type: Type_remove_table_style remove_table_style { " +
                     (id.empty() ? std::string() : "id { value: \"" + id + "\" } ") + "}";
            },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              if (id.empty()) return std::string(kInvalid);
              return ExpectKeyed(reference, op, id, value, "[12002]style id duplicated", kInvalid,
                                 "");
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              for (const std::string& id : ids) {
                if (const auto style = workbook.table_style_manager().Get(id)) {
                  // The value travels in the style's name: 42 is written as "n42" and read back as
                  // 42.
                  found.items[id] = NumberIn(style->name().value());
                }
              }
              return found;
            },
        // Only the check keeps a stored style from an add.
        .replay_refused =
            [](Reference& reference, Op op, const std::string& id, int value, const std::string&) {
              // An add of a stored id overwrites it in a replay. The other refused steps, an empty
              // id or an update of an unknown style, change nothing and still report success.
              if (op == Op::kAdd && !id.empty()) reference.items[id] = value;
              return std::string();
            },
    },
    {
        .store = "tables",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"t1", "t2", "t3"},
        // The table reaches down to row `value` % 10 and is named after the value.
        .make =
            [](Op op, const std::string& id, int value) {
              // The table ends at row value % 10: 37 gives rows 0 to 7 and the name "n37".
              if (op != Op::kRemove) {
                return Table(KindOf(op), id, "sheet1", value % 10, "n" + std::to_string(value));
              }
              return R"(type: Type_remove_table remove_table { table_id { value: ")" + id +
                     R"(" } })";
            },
        // The first table of an id stays.
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              // An add of a stored id succeeds without effect, so it has to return before
              // ExpectKeyed, whose success would write the new value.
              if (op == Op::kAdd && reference.items.contains(id)) return std::string();
              return ExpectKeyed(reference, op, id, value, "", kInvalid, "");
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              for (const std::string& id : ids) {
                if (const auto table = workbook.table_manager().Get(id)) {
                  // The name gives the full value, from which the expected end row follows.
                  const int value = NumberIn(table->table->name().value());
                  const bool indexed = workbook.table_manager().HasTable(
                      GridRange("sheet1", {value % 10, 0}, {value % 10, 0}));
                  // Checks three places that must agree: the name, the area and the sheet's index.
                  // If one of them lags behind, -1 is stored, which no expected value from 0 to 99
                  // can equal, and the comparison fails.
                  found.items[id] = table->range.rect.end.row == value % 10 && indexed ? value : -1;
                }
              }
              return found;
            },
    },
    {
        .store = "comment groups",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"", "g1", "g2", "g3"},
        // The group is anchored at row `value` % 10 of column B.
        .make =
            [](Op op, const std::string& id, int value) {
              // A removal without an id leaves the field out; an add or update with an empty id
              // sends an empty one.
              if (op == Op::kRemove) {
                return "type: Type_remove_comment remove_comment { " +
                       (id.empty() ? std::string() : "group_id { value: \"" + id + "\" } ") + "}";
              }
              return Comment(KindOf(op), id,
                             R"(anchor_position { sheet_id: "sheet1" row_index: )" +
                                 std::to_string(value % 10) + " col_index: 1 }");
            },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              if (id.empty()) return std::string(kInvalid);
              // Takes value % 10, as the group keeps a row and not the whole value. Removing an
              // unknown group is a success.
              return ExpectKeyed(reference, op, id, value % 10, "[12012]comment group repeated.",
                                 "[12011]comment group not found.", "");
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              for (const std::string& id : ids) {
                if (const auto group = workbook.comment_manager().GetCommentGroup(id)) {
                  // The column does not vary, so another one than 1 means that the anchor was
                  // stored wrongly.
                  found.items[id] = group->col_index == 1 ? group->row_index : -1;
                }
              }
              return found;
            },
    },
    {
        .store = "drawings with their charts and add-ons",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"picture", "chart", "addon"},
        // The drawing holds `value` % 4 anchors; an update changes them and a chart's record.
        .make =
            [](Op op, const std::string& id, int value) {
              // Writes value % 4 empty anchors into the drawing message, so a value of 7 gives
              // three and the reader simply counts them. The ids double as the kinds of drawing:
              // "chart" and "addon" are passed on as they are and "picture" becomes "pic".
              std::string drawing = "drawing { ";
              for (int i = 0; i < value % 4; ++i) drawing += "eg_anchor_dml_xdr { } ";
              drawing += "} ";
              const std::string record = id == "chart"   ? "chart { ms_chart_ex_i: true }"
                                         : id == "addon" ? R"(addon { addon_id { value: "x" } })"
                                                         : "";
              if (op == Op::kRemove) return ChangeDrawing("remove", id, "sheet1");
              // Sends the drawing message alone, without the record, so a chart's record has to
              // survive an update that does not name it.
              if (op == Op::kUpdate) return ChangeDrawing("update", id, "sheet1", drawing);
              std::string text = AddDrawing(id, id == "picture" ? "pic" : id, "sheet1", record);
              // Puts the anchors into the text that AddDrawing made, in place of its empty drawing
              // message; 11 is the length of "drawing { }".
              return text.replace(text.find("drawing { }"), 11, drawing);
            },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              const std::string outcome =
                  ExpectKeyed(reference, op, id, value % 4, "[12023]drawing id repeated.",
                              "[12024]drawing not found.", "[12024]drawing not found.");
              // A refused step changes nothing, and a picture has no record to follow.
              if (!outcome.empty() || id == "picture") return outcome;
              if (op == Op::kRemove) {
                reference.items.erase(id + " record");
              } else {
                // The record is an item of its own beside the drawing, so one that outlives its
                // drawing, or goes missing before it, shows up as a difference.
                reference.items[id + " record"] = 1;
              }
              return outcome;
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              const DrawingManager& drawings = workbook.drawing_manager();
              // Takes the order straight from the store, which lists the drawings as they were
              // added.
              Reference found{.order = drawings.drawing_ids()};
              for (const std::string& id : ids) {
                if (const auto drawing = drawings.GetDrawing(id)) {
                  found.items[id] = drawing->drawing().eg_anchor_dml_xdr_size();
                }
                // Asks for the record apart from the drawing, so a record left without its drawing
                // is found too.
                if ((id == "chart" && drawings.GetChart(id)) ||
                    (id == "addon" && drawings.GetAddon(id))) {
                  found.items[id + " record"] = 1;
                }
              }
              return found;
            },
        .ordered = true,
    },
    {
        .store = "workbook ranges",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"r1", "r2", "r3"},
        // A chart range over rows 0 to `value` % 10 of column A.
        .make =
            [](Op op, const std::string& id, int value) {
              if (op == Op::kRemove) {
                return R"(type: Type_remove_workbook_range remove_workbook_range { id { value: ")" +
                       id + R"(" } })";
              }
              // Rows 0 to value % 10, so the end row alone carries the value. The chart type
              // avoids the rules on names that defined names have to meet.
              return std::string("type: Type_") + KindOf(op) + "_workbook_range " + KindOf(op) +
                     R"(_workbook_range { id { value: ")" + id +
                     R"(" } grid_range_data { sheet_id: "sheet1" end_row_index: )" +
                     std::to_string(value % 10) + " } range_type: STWorkbookRangeType_chart }";
            },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              return ExpectKeyed(reference, op, id, value % 10, "[12020]workbookrange id repeated.",
                                 "[12021]workbookrange not found.", "");
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              for (const std::string& id : ids) {
                if (const auto range = workbook.workbook_range_manager().Get(id)) {
                  // The end row is stored in a wider type than the reference's int; it is at most
                  // 9 here.
                  found.items[id] = static_cast<int>(range->range().rect.end.row);
                }
              }
              return found;
            },
    },
    {
        .store = "custom views",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"{00000000-0000-0000-0000-00000000000A}", "{00000000-0000-0000-0000-00000000000B}"},
        // The view is named after the value and gives row `value` % 10 its height.
        .make =
            [](Op op, const std::string& id, int value) {
              // An update names its view outside the record as well, while an add gives the guid
              // in the record alone.
              const std::string guid = R"(guid { value: ")" + id + R"(" } )";
              if (op == Op::kRemove) return View("remove", guid);
              const std::string record = R"(custom_sheet_view { guid { value: ")" + id +
                                         R"(" } name { value: "n)" + std::to_string(value) +
                                         R"(" } creator_id { value: "u1" } } )";
              // A value of 37 gives the name "n37" and row 7 a height of 47. The added 10 keeps
              // the height above zero for a value of 0.
              return View(KindOf(op), (op == Op::kUpdate ? guid : "") + record +
                                          Rows(value % 10, value % 10, 10 + value));
            },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              return ExpectKeyed(
                  reference, op, id, value, "[12014]custom sheet view guid repeated.",
                  "[12013]custom sheet view not found.", "[12013]custom sheet view not found.");
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              const auto& views =
                  workbook.sheet_manager().GetWorksheetById("sheet1")->custom_sheet_view_manager();
              for (const std::string& id : ids) {
                if (const CustomSheetView* view = views.Get(id)) {
                  const int value = NumberIn(view->view_data.name().value());
                  const auto row = view->dimension.GetRowProperty(value % 10);
                  // Works out from the name which row should have which height and gives -1 if it
                  // does not. Heights that earlier updates left on other rows are not looked at,
                  // since an update does not take them away.
                  found.items[id] = row != nullptr && row->ht().value() == 10 + value ? value : -1;
                }
              }
              return found;
            },
        // The sheet step reports an update of a view that the sheet lacks.
        .replay_refused =
            [](Reference&, Op op, const std::string&, int, const std::string& refusal) {
              // Even without checks an update of an unknown view gives the error of the check,
              // while a repeated add and a removal of an unknown view pass in silence. The
              // reference is not changed in any of these cases.
              return op == Op::kUpdate ? refusal : std::string();
            },
    },
    {
        .store = "conditional formats",
        .setup = {Insert("sheet1", 0, "Data")},
        .ids = {"a", "b", "c"},
        // Over row `value` % 10 of column A at priority `value` / 10 % 4.
        .make =
            [](Op op, const std::string& id, int value) {
              if (op == Op::kRemove) return RemoveFormat(id);
              // Splits the value in two: 37 is priority 3 on row 7, and 57 is priority 1 on the
              // same row.
              return Format(KindOf(op), id, value / 10 % 4, value % 10, value % 10);
            },
        // The formats are kept in priority order.
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              const size_t priority = value / 10 % 4;
              const size_t count = reference.order.size();
              const bool stored = reference.items.contains(id);
              if (op == Op::kRemove && !stored) return std::string("[12017]cf not found.");
              // An add may use a priority up to the count, an update one below it at most. This
              // test comes before the ones on the id, so an update of an unknown id at priority 2
              // in an empty store is refused for its priority. The order of the tests decides
              // which text is expected.
              if (op != Op::kRemove && priority + (op == Op::kUpdate ? 1 : 0) > count) {
                return std::string("[12015]out of conditional formatting priority.");
              }
              if (op == Op::kAdd && stored)
                return std::string("[12016]conditional formatting id repeated.");
              if (op == Op::kUpdate && !stored) return std::string("[12017]cf not found.");
              // Taken out before the insert, so the priority is an index into the list without
              // this format. In a list a, b, c an update of a to 2 gives b, c, a. For a new id
              // this does nothing.
              std::erase(reference.order, id);
              reference.items.erase(id);
              if (op == Op::kRemove) return std::string();
              reference.order.insert(reference.order.begin() + priority, id);
              reference.items[id] = value % 10;
              return std::string();
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>&) {
              Reference found;
              const auto& formats = workbook.sheet_manager()
                                        .GetWorksheetById("sheet1")
                                        ->conditional_formatting_manager()
                                        .formattings();
              for (size_t i = 0; i < formats.size(); ++i) {
                found.order.push_back(formats[i]->id);
                // The priority must equal the position in the list. If the two differ, -1 stands
                // in for the row and the comparison fails.
                found.items[formats[i]->id] =
                    formats[i]->priority() == static_cast<int>(i)
                        ? static_cast<int>(formats[i]->ranges.at(0).rect.start.row)
                        : -1;
              }
              return found;
            },
        .ordered = true,
    },
    {
        .store = "pivot tables and their caches",
        .setup = {Insert("sheet1", 0, "Data", 40)},
        .ids = {"p0", "p1", "p2"},
        // Table i stands at rows 10 i + `value` % 3 to 2 more, on the cache of its own or the
        // shared one as `value` / 10 is even or odd.
        .make =
            [](Op op, const std::string& id, int value) {
              // The tens decide the cache, own or shared, and the remainder by 3 the row offset. A
              // value of 37 for p1 has an odd 3, so it is the shared cache and rows 11 to 13.
              const std::string cache = value / 10 % 2 == 0 ? "c" + id : "shared";
              if (op == Op::kRemove) return RemovePivot(id, cache);
              // Tables start ten rows apart, shift by two rows at most and take three, so p0 never
              // goes beyond row 4 and p1 starts at 10 or later. No step can thus fail for a
              // conflict of areas, which the model does not cover.
              const int row = 10 * (id[1] - '0') + value % 3;
              return Pivot(KindOf(op), id, cache, row, row + 2, "", false, op == Op::kAdd);
            },
        // A table's value is its row offset, plus 10 on the shared cache. A cache goes with the
        // removal that names it, when no stored table names it.
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              const std::string cache = value / 10 % 2 == 0 ? "c" + id : "shared";
              const auto table = reference.items.find(id);
              std::map<std::string, int>& items = reference.items;
              // Tells whether a stored table is on the named cache. It skips the cache entries in
              // the same map and derives each table's cache from its value, as make did: below 10
              // is the table's own, from 10 on the shared one.
              const auto cache_used = [&items](const std::string& name) {
                for (const auto& [key, stored] : items) {
                  if (!key.starts_with("cache ") &&
                      (stored / 10 == 0 ? "c" + key : "shared") == name) {
                    return true;
                  }
                }
                return false;
              };
              if (op == Op::kAdd) {
                // The cache is tested before the table, so an add of a stored table on its own
                // stored cache is refused for the cache.
                if (items.contains("cache " + cache))
                  return std::string("[12041]pivot cache has been referred.");
                if (table != items.end()) return std::string("[12039]duplicate pivot table id.");
                items["cache " + cache] = 1;
                items[id] = value / 10 % 2 * 10 + value % 3;
                return std::string();
              }
              if (op == Op::kUpdate) {
                if (table == items.end()) return std::string("[12037]cannot find pivot table.");
                // Compares the cache choice kept in the stored value with the one that this value
                // asks for; moving within the same cache is allowed.
                if (table->second / 10 != value / 10 % 2) {
                  return std::string("[12040]pivot table cannot change its cache.");
                }
                table->second = value / 10 % 2 * 10 + value % 3;
                return std::string();
              }
              if (table != items.end()) {
                const std::string own = table->second / 10 == 0 ? "c" + id : "shared";
                // A wrong cache is refused only when the named cache is stored. If p0 is on its
                // own cache and a removal names "shared" while that does not exist, p0 is removed.
                if (items.contains("cache " + cache) && own != cache) {
                  return std::string("[12042]pivot table not match pivot match.");
                }
                items.erase(table);
              }
              // Runs after the table is gone, so the table cannot keep its own cache alive. It
              // drops the cache that the removal names, not the one that the table used: in the
              // case of p0 above, p0's own cache stays behind without a table. It also runs when
              // no such table is stored.
              if (!cache_used(cache)) items.erase("cache " + cache);
              return std::string();
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>& ids) {
              Reference found;
              const PivotTableManager& pivots = workbook.pivot_table_manager();
              for (const std::string& id : ids) {
                if (const auto table = pivots.GetTable(id)) {
                  // Subtracts the table's base row again, which leaves the offset from 0 to 2 that
                  // make added.
                  const int offset =
                      static_cast<int>(table->location.rect.start.row) - 10 * (id[1] - '0');
                  found.items[id] = (table->cache_id == "shared" ? 10 : 0) + offset;
                }
                // Caches are looked up whether or not their table is there, so that caches left
                // without a table are compared too.
                if (pivots.GetCache("c" + id) != nullptr) found.items["cache c" + id] = 1;
              }
              if (pivots.GetCache("shared") != nullptr) found.items["cache shared"] = 1;
              return found;
            },
        // A replay adds a new table on a stored cache, keeps a stored table but stores a new
        // cache beside it, lets an update
        // change a table's cache, and removes a table whatever cache the removal names.
        .replay_refused =
            [](Reference& reference, Op op, const std::string& id, int value, const std::string&) {
              std::map<std::string, int>& items = reference.items;
              const int written = value / 10 % 2 * 10 + value % 3;
              const std::string cache = value / 10 % 2 == 0 ? "c" + id : "shared";
              if (op == Op::kAdd) {
                // Does nothing when the table is stored, so a repeated add keeps the old table,
                // while the cache named with it is entered in either case.
                items.try_emplace(id, written);
                items["cache " + cache] = 1;
              } else if (op == Op::kUpdate) {
                // The cache choice is part of the written value, so it changes here where the
                // check would have refused. No entry is made for the new cache.
                if (items.contains(id)) items[id] = written;
              } else {
                items.erase(id);
                // As with checks, the named cache goes when no remaining table uses it; what
                // differs is that the table goes whichever cache is named.
                const bool used = std::any_of(items.begin(), items.end(), [&](const auto& item) {
                  return !item.first.starts_with("cache ") &&
                         (item.second / 10 == 0 ? "c" + item.first : "shared") == cache;
                });
                if (!used) items.erase("cache " + cache);
              }
              return std::string();
            },
    },
    {
        .store = "external data",
        .ids = {"ABC", "abc", "XYZ"},
        // Add refers cell (`value` % 10, 0) to the source, remove drops that reference, update
        // sets the source's result.
        .make =
            [](Op op, const std::string& id, int value) {
              // A single cell in column 0, so the row alone tells the references of a source
              // apart.
              const std::string cell = R"(ranges { sheet_id: "sheet1" start_row_index: )" +
                                       std::to_string(value % 10) +
                                       " end_row_index: " + std::to_string(value % 10) + " }";
              if (op == Op::kAdd) return AddStock(id, cell);
              if (op == Op::kUpdate) {
                // Sends an empty result: the model notes that an entry exists, not what it holds.
                return R"(type: Type_set_external_data set_external_data { data_source_id: ")" +
                       ExternalSourceId(id) + R"(" result { } })";
              }
              return R"(type: Type_delete_external_data_source_for_cell
              delete_external_data_source_for_cell { data_source_id: ")" +
                     ExternalSourceId(id) + "\" " + cell + " }";
            },
        // An entry is made by its first reference or result; only a reference gives it a source.
        .expect =
            [](Reference& reference, Op op, const std::string& id, int value) {
              const std::string key = Upper(id);
              const std::string cell = key + " row " + std::to_string(value % 10);
              if (op == Op::kAdd) {
                // A reference makes three facts true: the entry exists, it has a source, and this
                // cell refers to it. Setting them again is harmless, as for the same cell added
                // twice.
                reference.items[key] = 1;
                reference.items[key + " source"] = 1;
                reference.items[cell] = 1;
              } else if (op == Op::kUpdate) {
                // A result makes an entry without a source if no reference came before.
                reference.items[key] = 1;
              } else {
                // Drops the one reference; the entry and its source stay even when this was the
                // last, and a cell that was never added is no error.
                reference.items.erase(cell);
              }
              return std::string();
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>&) {
              Reference found;
              for (const auto& [id, entry] : workbook.external_data_manager().entries()) {
                // Takes what follows the last colon of the id, the code, and folds its case as the
                // model does.
                const std::string key = Upper(id.substr(id.rfind(':') + 1));
                found.items[key] = 1;
                if (entry.data_source != nullptr) found.items[key + " source"] = 1;
                for (const GridRange& range : entry.referenced_ranges) {
                  found.items[key + " row " + std::to_string(range.rect.start.row)] = 1;
                }
              }
              return found;
            },
    },
    {
        .store = "the filter of a worksheet",
        .setup = {Insert("sheet1", 0, "Data"), FilterRange("f1", 9), FilterRange("f2", 9),
                  R"(type: Type_add_workbook_range add_workbook_range { id { value: "n1" }
                      grid_range_data { sheet_id: "sheet1" } range_type: STWorkbookRangeType_named
                      property { named_property { } } })"},
        .ids = {"f1", "f2", "n1", "f9"},
        // A filter has no update: both add one.
        .make = [](Op op, const std::string& id,
                   int) { return op == Op::kRemove ? std::string(kRemoveFilter) : AddFilter(id); },
        .expect =
            [](Reference& reference, Op op, const std::string& id, int) {
              if (op == Op::kRemove) {
                reference.items.clear();
                return std::string();
              }
              // The range is judged before the sheet's filter is, so f9 and n1 give "not found"
              // even while a filter is set.
              if (!id.starts_with("f") || id == "f9")
                return std::string("[12021]workbookrange not found.");
              // Adding the very filter that is already set is refused as well.
              if (!reference.items.empty()) return std::string("[12047]filter id repeated");
              reference.items[id] = 1;
              return std::string();
            },
        .read =
            [](const Workbook& workbook, const std::vector<std::string>&) {
              Reference found;
              const std::string id =
                  workbook.sheet_manager().GetWorksheetById("sheet1")->filter_id();
              if (!id.empty()) found.items[id] = 1;
              return found;
            },
        // A replay sets whatever id an add names, over a filter that the sheet has.
        .replay_refused =
            [](Reference& reference, Op, const std::string& id, int, const std::string&) {
              // Reached for refused adds alone, as a removal succeeds in the model. It replaces
              // whatever was set, also by f9, for which there is no range.
              reference.items = {{id, 1}};
              return std::string();
            },
    },
};

// Random additions, updates and removals over every id-keyed store, with ids new, stored, absent
// and missing, against a plain reference: the same outcome at every step, and the same store
// after it; checked as an editor's edits are, and replayed unchecked as stored revisions are.
TEST(Appliers, KeepEveryStoreAsAPlainReferenceWould) {
  for (const StoreRow& row : kStoreRows) {
    // Both modes start from a new workbook, reference and generator below, so they draw the same
    // steps and differ in the checks alone.
    for (const bool checked : {true, false}) {
      SCOPED_TRACE(std::string(row.store) + (checked ? ", checked" : ", replayed unchecked"));
      Workbook workbook;
      for (const std::string& setup : row.setup) {
        ASSERT_EQ(Outcome(workbook, setup), "") << setup;
      }
      Reference reference;
      // A fixed seed makes a failure repeatable: the step number in the message always stands for
      // the same mutation.
      std::mt19937 random(29);
      for (int step = 0; step < 300; ++step) {
        const auto pick = [&random](size_t count) {
          // The distribution includes both of its bounds, hence the minus one; the count must not
          // be zero.
          return std::uniform_int_distribution<size_t>(0, count - 1)(random);
        };
        // The three draws are statements of their own because their order decides what is drawn.
        // As arguments of one call their order would be open, and so would the sequence.
        const std::string& id = row.ids[pick(row.ids.size())];
        const auto op = static_cast<Op>(pick(3));
        const int value = static_cast<int>(pick(100));
        const std::string mutation = row.make(op, id, value);
        // Changes the reference if the model calls the step a success. On a refusal it leaves the
        // reference as it was, which the replay below relies on.
        const std::string expected = row.expect(reference, op, id, value);
        const ErrorRef error =
            ApplyMutation(workbook, *Read(mutation), {.check_mutations = checked});
        const std::string outcome = error.ok() ? std::string() : error->ToString();
        std::string replayed;
        // Only for a step that the check would refuse, in a run without checks. The store's own
        // rule then states the outcome and the effect; a store without such a rule is expected to
        // report success and change nothing.
        if (!checked && !expected.empty() && row.replay_refused != nullptr) {
          replayed = row.replay_refused(reference, op, id, value, expected);
        }
        // Stops at the first difference, since workbook and reference no longer match from there
        // on and later messages would mislead.
        ASSERT_EQ(outcome, checked ? expected : replayed) << step << " " << mutation;
        const Reference found = row.read(workbook, row.ids);
        // Compared after every step, refused ones too, so a mutation that fails but has already
        // changed something is caught at once.
        ASSERT_EQ(found.items, reference.items) << step << " " << mutation;
        if (row.ordered) ASSERT_EQ(found.order, reference.order) << step << " " << mutation;
      }
    }
  }
}

// A cell of the dense reference: its value as text ("" for none, "n:2.5", "s:a", "f:A1+1=3"),
// and whether its font is bold.
struct DenseCell {
  // Holds the value with its kind in front, so the number 1 and the text "1" stay different.
  std::string value;
  bool bold = false;
  bool operator==(const DenseCell&) const = default;
};

// GoogleTest finds this overload by its argument type and uses it to print cells readably when two
// sheets differ.
void PrintTo(const DenseCell& cell, std::ostream* out) {
  *out << "[" << cell.value << (cell.bold ? " bold]" : "]");
}

// The row count is passed to Insert when the sheet is made. The column count is not, and has to
// equal the 5 columns that Insert writes.
constexpr int kDenseRows = 6;
constexpr int kDenseCols = 5;
using DenseSheet = std::array<std::array<DenseCell, kDenseCols>, kDenseRows>;

// One cell's change as the reference applies it: what it sets, if anything, of each part.
struct DenseChange {
  // Absent means that the change leaves the value alone; an empty string means that it clears the
  // value. Mixing up the two would make a change of style wipe the cell.
  std::optional<std::string> value;
  std::optional<bool> bold;

  // Value and font are applied independently, so a change of one keeps what earlier steps gave the
  // cell for the other.
  void ApplyTo(DenseCell& cell) const {
    if (value) cell.value = *value;
    if (bold) cell.bold = *bold;
  }
};

// A random change of one cell, a value, a formula or a clear and a font or a cleared format, put
// into the builder.
DenseChange RandomCellChange(std::mt19937& random, CellDeltaBuilder& builder) {
  const auto pick = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  // Two separate draws, where 0 leaves that part of the cell alone. Values 1 to 4 are a number, a
  // text, a clear and a formula; styles 1 to 3 are bold, not bold and a cleared format.
  int value = pick(5);
  const int style = pick(4);
  // Makes sure that the change contains something, so no mutation is built from an empty builder.
  if (value == 0 && style == 0) value = 1;
  DenseChange change;
  if (value == 1) {
    // Multiples of 1.5 from 0 to 298.5, so whole and broken numbers both occur.
    const double number = 1.5 * pick(200);
    builder.SetNumberValue(number);
    change.value = "n:" + std::to_string(number);
  } else if (value == 2) {
    // Three texts in all, so the same one turns up often, also in cells that already hold it.
    const std::string text(1, static_cast<char>('a' + pick(3)));
    builder.SetStringValue(text);
    change.value = "s:" + text;
  } else if (value == 3) {
    builder.ClearValue();
    change.value = "";
  } else if (value == 4) {
    // The result is simply stated, not computed: a draw of 3 gives the formula "A1+3" with the
    // result 3, which the model writes as "f:A1+3=3.000000".
    const int result = pick(9);
    model::CTFormulaCalcData formula;
    formula.mutable_formula_pr()->mutable_character_data()->set_value("A1+" +
                                                                      std::to_string(result));
    builder.SetFormulaCalcData(formula);
    builder.SetFormulaResult(1.0 * result);
    change.value = "f:A1+" + std::to_string(result) + "=" + std::to_string(1.0 * result);
  }
  if (style == 1 || style == 2) {
    model::CTFontSml font;
    // Style 2 sets bold to false explicitly. For the model this ends like a cleared format, but it
    // reaches the cell as a font of its own.
    font.mutable_b()->set_value(style == 1);
    builder.SetFont(font);
    change.bold = style == 1;
  } else if (style == 3) {
    builder.ClearXf();
    change.bold = false;
  }
  return change;
}

// The sheet's cells as the reference holds them.
DenseSheet ReadDense(const Workbook& workbook) {
  const std::shared_ptr<Worksheet> sheet = workbook.sheet_manager().GetWorksheetById("sheet1");
  const ValueStore& values = sheet->value_store();
  DenseSheet dense;
  for (int row = 0; row < kDenseRows; ++row) {
    for (int col = 0; col < kDenseCols; ++col) {
      const CellData* data = sheet->GetCellDataPtrOrNull(row, col);
      // A cell that is not stored stays as the default, with no value and not bold, which is also
      // how the model starts.
      if (data == nullptr) continue;
      DenseCell& cell = dense[row][col];
      if (data->type == model::STCellType_number) {
        // Formats the number by the same function as RandomCellChange does, so the texts compare
        // exactly.
        cell.value = "n:" + std::to_string(values.numbers.Get(data->value_id));
      } else if (data->type == model::STCellType_string && data->value_id != 0) {
        cell.value = "s:" + values.GetString(data->value_id);
      } else if (data->type == model::STCellType_formula) {
        // A formula takes two lookups more, one for its text and one for its result; the result is
        // read as a number, the one type that the random changes write.
        const model::CTCellFormulaZuds& formula = values.formulas.Get(data->value_id);
        cell.value =
            "f:" +
            values.formula_calc_datas.Get(formula.formula_calc_data_id().value())
                .formula_pr()
                .character_data()
                .value() +
            "=" + std::to_string(values.numbers.Get(formula.formula_result().value_id().value()));
      } else if (data->type != model::STCellType_string) {
        // A type that no change writes gives a value that the model never holds, so it is
        // reported. A string with id 0 does not come here: it reads as no value, as left by a
        // clear or by a style alone.
        cell.value = "other";
      }
      const XfStore& styles = sheet->xf_store();
      // A cell whose style id is not in the store counts as not bold.
      if (!styles.XfExist(data->xf_id)) continue;
      const int32_t font = styles.GetXf(data->xf_id).font_id().value();
      cell.bold = styles.FontExist(font) && styles.GetFont(font).b().value();
    }
  }
  return dense;
}

// Random set-cell and set-range mutations over a 6 x 5 sheet, some reaching past it, against a
// dense array: the same error code at every step and the same cells after it. Replayed without
// checks, as stored revisions are, every step writes what lies on the sheet.
TEST(Appliers, WriteCellsAsADenseArrayWould) {
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked ? "checked" : "replayed unchecked");
    Workbook workbook;
    // The base is a sheet of 6 rows and 5 columns, the size of the dense array.
    ASSERT_EQ(Outcome(workbook, Insert("sheet1", 0, "Data", kDenseRows)), "");
    DenseSheet reference;
    std::mt19937 random(33);
    const auto pick = [&random](int count) {
      return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    for (int step = 0; step < 400; ++step) {
      // New for every step, and shared by all the builders of that step, so the ids in the cells
      // and the tables sent with them belong together.
      auto values = std::make_shared<ValueStore>();
      auto styles = std::make_shared<XfStore>();
      // The change is worked out on a copy, so that a refused step can simply drop it.
      DenseSheet expected = reference;
      bool outside = false;
      std::shared_ptr<Mutation> mutation;
      if (pick(2) == 0) {
        // A block that may reach one line past the sheet's end.
        const int row = pick(kDenseRows);
        const int col = pick(kDenseCols);
        // The end lies up to two lines beyond the start. From row 5, the last one, it can be 5, 6
        // or 7, so some blocks leave the sheet.
        Rect block{{row, col}, {row + pick(3), col + pick(3)}};
        // Or the whole columns.
        if (pick(10) == 0) block = {{0, col}, {kOpenBound, block.end.col}};
        // An open end row means the whole column and is not outside, although its number is far
        // beyond the last row. The columns have no such exception.
        outside = (block.end.row >= kDenseRows && block.end.row != kOpenBound) ||
                  block.end.col >= kDenseCols;
        CellDeltaBuilder builder(values, styles);
        const DenseChange change = RandomCellChange(random, builder);
        // Cuts the block at the sheet's edge, which is what a replay writes of it. When the checks
        // are on and the block reaches outside, the result is dropped further down.
        for (int64_t r = block.start.row; r <= std::min<int64_t>(block.end.row, kDenseRows - 1);
             ++r) {
          for (int64_t c = col; c <= std::min<int64_t>(block.end.col, kDenseCols - 1); ++c) {
            change.ApplyTo(expected[r][c]);
          }
        }
        mutation = std::make_shared<SetCellMutation>(
            GridRange("sheet1", block), builder.GenerateCellDelta(), builder.GenerateXfDelta(),
            builder.GenerateValueDelta());
      } else {
        // Between one and four entries in one mutation, which may hit the same cell.
        auto positions = std::make_unique<SetRangeMutation::Positions>();
        for (int i = 1 + pick(4); i > 0; --i) {
          // Draws one row and one column more than there are, so an entry can lie just past the
          // edge.
          const int row = pick(kDenseRows + 1);
          const int col = pick(kDenseCols + 1);
          outside = outside || row == kDenseRows || col == kDenseCols;
          CellDeltaBuilder builder(values, styles);
          const DenseChange change = RandomCellChange(random, builder);
          // An entry past the edge is left out of the model, as a replay skips it. Entries are
          // applied in their order, so the later of two on one cell wins for the parts that it
          // sets.
          if (row < kDenseRows && col < kDenseCols) change.ApplyTo(expected[row][col]);
          CellDeltaAtPosition& position = *positions->Add();
          position.set_row_index(row);
          position.set_col_index(col);
          // The message takes over the pointer and will delete it, which is why the unique pointer
          // has to give it up with release().
          position.set_allocated_cell_delta(builder.GenerateCellDelta().release());
        }
        // A builder without a change of its own, made after the loop, when the shared stores hold
        // what all the entries put in. It turns them into the style and value tables that the
        // entries' ids refer to.
        const CellDeltaBuilder tables(values, styles);
        mutation = std::make_shared<SetRangeMutation>(
            GridRange("sheet1", {{0, 0}, {kDenseRows - 1, kDenseCols - 1}}), std::move(positions),
            tables.GenerateXfDelta(), tables.GenerateValueDelta());
      }
      const ErrorRef error = ApplyMutation(workbook, *mutation, {.check_mutations = checked});
      // With the checks off nothing is refused, and the part on the sheet has to be written.
      const bool refused = checked && outside;
      ASSERT_EQ(error.code(), refused ? mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE : 0) << step;
      // On a refusal the old state stays the reference, so the comparison below proves that not
      // even the entries inside the sheet were written.
      if (!refused) reference = expected;
      ASSERT_EQ(ReadDense(workbook), reference) << step;
    }
  }
}

// A set-dirty-ranges mutation replaces the sets of the range types it names, in the tracker of
// its evaluation type alone; the first of two entries of one type wins.
TEST(Appliers, ReplaceTheDirtyRangesOfTheTypesTheyName) {
  Workbook workbook;
  DirtyRangeTrackers& trackers = workbook.mutable_dirty_range_trackers();
  const std::vector<GridRange> kept = {GridRange("s1", {0, 0}, {0, 0})};
  // Two range types in one tracker and one of the same name in another, so the test can tell
  // replacing a named type from clearing the tracker, and one tracker from the next.
  trackers.data_validation_tracker.AddDirtyRanges("KEPT", kept);
  trackers.data_validation_tracker.AddDirtyRanges("USER_MODIFIED", kept);
  trackers.formula_tracker.AddDirtyRanges("USER_MODIFIED", kept);
  // Names USER_MODIFIED twice. The first entry has two ranges, one of them on a sheet that does
  // not exist; the second has one range on another sheet; CLEAR comes with none.
  const auto dirty = Read(R"(type: Type_set_dirty_ranges set_dirty_ranges {
      evaluation_type: EvaluationType_data_validation
      manipulated_ranges { range_type: "USER_MODIFIED"
        ranges { sheet_id: "s1" start_row_index: 2 end_row_index: 3 }
        ranges { sheet_id: "nowhere" } }
      manipulated_ranges { range_type: "USER_MODIFIED" ranges { sheet_id: "s9" } }
      manipulated_ranges { range_type: "CLEAR" } })");
  ASSERT_TRUE(ApplyMutation(workbook, *dirty, {}).ok());
  const auto& validations = trackers.data_validation_tracker.dirty_ranges();
  // Two ranges: those of the first entry. Three would mean that the old range was kept, and one
  // that the second entry had won.
  EXPECT_EQ(validations.at("USER_MODIFIED").size(), 2u);
  EXPECT_EQ(validations.at("KEPT").size(), 1u);
  // Accepts a missing key as well as an empty set, since both say that nothing is dirty for this
  // type.
  EXPECT_TRUE(!validations.contains("CLEAR") || validations.at("CLEAR").empty());
  // The tracker of formulas has a type of the same name, which this mutation must leave alone.
  EXPECT_EQ(trackers.formula_tracker.dirty_ranges().at("USER_MODIFIED").size(), 1u);
  // An empty mutation names neither an evaluation type nor ranges and is refused.
  EXPECT_EQ(
      ApplyMutation(workbook, *Read("type: Type_set_dirty_ranges set_dirty_ranges {}"), {}).code(),
      mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT);
}

// A formula result over whole columns without a pivot-table place clears only the cells that hold
// one, and lays its style over the columns.
TEST(Appliers, ClearPivotCellsOfWholeColumnsByWhatTheyHold) {
  // Lifts the online size limits for the rest of the test; under them a sheet of 1,048,576 rows
  // would be refused.
  const MaxSizeScope format_sizes(false);
  Workbook workbook;
  const ErrorRef inserted =
      ApplyMutation(workbook, *Read(Insert("sheet1", 0, "Data", 1048576)), {});
  ASSERT_TRUE(inserted.ok()) << inserted->ToString();
  Worksheet& sheet = *workbook.sheet_manager().GetWorksheetById("sheet1");
  // The same data goes to a cell far down in column 1, inside the range cleared below, and to one
  // in column 3, outside it.
  PivotTableCellData held;
  held.pivot_table_id = "p";
  sheet.SetPivotTableCellData(70000, 1, held);
  sheet.SetPivotTableCellData(5, 3, held);
  // Covers columns 1 to 2 down to row 2147483647, which stands for an open end and so passes the
  // check on a sheet with fewer rows. The cell delta brings a bold style and no pivot data.
  const ErrorRef error = ApplyMutation(workbook, *Read(R"(type: Type_set_cell_for_formula
      set_cell_for_formula { grid_range_data { sheet_id: "sheet1" start_col_index: 1
      end_row_index: 2147483647 end_col_index: 2 } cell_delta { xf_id { value: 0 } }
      xf_delta { xfs { font_id { value: 0 } } fonts { b { value: true } } } })"),
                                       {.check_mutations = true});
  ASSERT_TRUE(error.ok()) << error->ToString();
  // Row 70000 was reached, while the cell in column 3 kept its data.
  EXPECT_EQ(sheet.GetPivotTableCellDataOrNull(70000, 1), nullptr);
  EXPECT_NE(sheet.GetPivotTableCellDataOrNull(5, 3), nullptr);
  // Column 2 held no pivot cell, so its style shows that the style covers the whole range and not
  // just the cells that were cleared.
  ASSERT_NE(sheet.dimension().GetUnsafeColPropertyPtr(2), nullptr);
  EXPECT_TRUE(sheet.dimension().GetUnsafeColPropertyPtr(2)->default_style().font().b().value());
  // The style must live on the columns alone. Writing it cell by cell would have stored more than
  // two million cells for these two columns.
  EXPECT_TRUE(sheet.StoredCellsIn({{0, 0}, {kOpenBound, kOpenBound}}).empty());
}

TEST(Appliers, HaveOneRowPerKindAndNoneElsewhere) {
  // Kinds outside the table give null: the empty type, 47, which is the first number after the low
  // run, and a negative one.
  EXPECT_EQ(GetMutationApplier(mutation::pb::Type_empty), nullptr);
  EXPECT_EQ(GetMutationApplier(47), nullptr);
  EXPECT_EQ(GetMutationApplier(-1), nullptr);
  // The numbers are spelled out so that a row placed under a wrong kind is noticed. The list
  // leaves out some numbers of the low run, such as 2 and 7, and says nothing about them.
  for (const int32_t kind :
       {1,  3,  4,  5,  6,  8,  9,  10, 13, 14, 15, 16, 17, 18,  19,  20,  21, 22,
        30, 31, 32, 34, 35, 36, 40, 41, 42, 43, 44, 45, 46, 101, 102, 103, 104}) {
    const MutationApplier* applier = GetMutationApplier(kind);
    ASSERT_NE(applier, nullptr) << kind;
    // The row found must carry the number asked for, which proves that slot and kind agree on both
    // sides of the gap.
    EXPECT_EQ(applier->kind, kind);
    EXPECT_EQ(applier, GetMutationApplier(kind));
  }
  // The plain kind and its formula twin must not share a row.
  EXPECT_NE(GetMutationApplier(mutation::pb::Type_set_cell),
            GetMutationApplier(mutation::pb::Type_set_cell_for_formula));
  // Pins the exact spelling of these names, odd letters included, because some of them appear in
  // the error texts that other tests compare, such as "kUnkown argument invalid".
  EXPECT_EQ(MutationTypeToString(mutation::pb::Type_add_filter), "KSheetAddFilter");
  EXPECT_EQ(MutationTypeToString(mutation::pb::Type_set_workbook_properties),
            "kSheetSeWorkbookProperties");
  EXPECT_EQ(MutationTypeToString(mutation::pb::Type_add_comment), "kUnkown");
  // A mapping's reverse touches both its sheets, each once; its rights are the destination's.
  const MutationApplier& map = *GetMutationApplier(mutation::pb::Type_map_range);
  // A mapping of columns with nothing but default indices; the questions asked below concern the
  // two sheets it names.
  const auto mapping = [](const char* src, const char* dest) {
    return Read(std::string(R"(type: Type_map_range map_range { src_sheet_id { value: ")") + src +
                R"(" } dest_sheet_id { value: ")" + dest + R"(" } cols { from { } } })");
  };
  EXPECT_EQ(map.GetReverseMutationAffectedSheetIds(*mapping("s1", "s2")), (SheetIds{"s1", "s2"}));
  // Source and destination are one sheet here, which must be listed once.
  EXPECT_EQ(map.GetReverseMutationAffectedSheetIds(*mapping("s1", "s1")), SheetIds{"s1"});
  EXPECT_EQ(map.GetNeedCheckSheetId(*mapping("s1", "s2")), "s2");
  // Asked against an empty workbook, the forward direction names no sheet, unlike the reverse one
  // above.
  EXPECT_TRUE(map.GetAffectedSheetIds(Workbook(), *mapping("s1", "s2")).empty());
  // A workbook comment lies on no sheet.
  EXPECT_TRUE(GetMutationApplier(mutation::pb::Type_add_comment)
                  ->GetAffectedSheetIds(Workbook(), *Read(Comment("add", "w1", "")))
                  .empty());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
