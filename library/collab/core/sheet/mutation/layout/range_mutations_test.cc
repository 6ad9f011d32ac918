/*
 * Runs text-form messages through the dimension, range and custom view mutations and checks two
 * things: whether the mutation is refused and how it is written back. A case gives the message,
 * the expected result of IsInvalid and the expected written text, where "=" stands for the input
 * unchanged. Messages that leave out an always-written field spell out the fuller text instead.
 * Most refused cases break a single rule, so a failure points at the check concerned. A few
 * mutations are built through their constructors to cover the path from plain arguments.
 */
#include "collab/core/sheet/mutation/layout/range_mutations.h"

#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/testing/mutation_cases.h"

namespace brevane::docs::core::sheet {
namespace {

using testing::ExpectCases;

TEST(DimensionMutations, ReadTheirCountsSigned) {
  // An empty index reads as 0 and is a good position, while an empty count reads as 0 and is
  // refused. The third message has no count at all, so its written form gains an empty one.
  ExpectCases<InsertDimensionMutation>({
      {R"(index {} count { value: 1 } sheet_id { value: "s" } dimension_type: STDimensionType_row)",
       false, "="},
      {R"(index {} count {} sheet_id { value: "s" } dimension_type: STDimensionType_col)", true,
       "="},
      {R"(index {} sheet_id { value: "s" } dimension_type: STDimensionType_col)", true,
       R"(index {} count {} sheet_id { value: "s" } dimension_type: STDimensionType_col)"},
      // Neither rows nor columns: no applier would change anything.
      {R"(index {} count { value: 1 } sheet_id { value: "s" })", true, "="},
      {R"(index {} count { value: 1 } sheet_id { value: "s" } dimension_type: 3)", true, "="},
      {R"(index {} count { value: 1 } sheet_id {} dimension_type: STDimensionType_row)", true, "="},
  });
  // 4294967295 is 2^32 - 1 and reads as -1, so the index check refuses it. 2147483648 is 2^31 and
  // reads as the lowest 32-bit integer, so the count check refuses it.
  ExpectCases<DeleteDimensionMutation>({
      {R"(index { value: 4294967295 } count { value: 1 } sheet_id { value: "s" }
          dimension_type: STDimensionType_row)",
       true, "="},
      {R"(index { value: 7 } count { value: 2147483648 } sheet_id { value: "s" }
          dimension_type: STDimensionType_row)",
       true, "="},
  });
  // A negative index survives the trip through the unsigned field: -1 is stored as 4294967295 and
  // read back as -1, so IsInvalid can still see that it was negative.
  const DeleteDimensionMutation wrapped(-1, 2, "s", model::STDimensionType_row);
  EXPECT_EQ(wrapped.index(), -1);
  EXPECT_EQ(wrapped.GenerateData()->index().value(), 4294967295u);
  // Index 0 equals the default value, so only has_index can show that the wrapper was really
  // written.
  const InsertDimensionMutation first(0, 2, "s", model::STDimensionType_row);
  EXPECT_TRUE(first.GenerateData()->has_index());
  EXPECT_EQ(first.type(), mutation::pb::Type_insert_dimension);
}

TEST(DimensionMutations, NeedSoundRuns) {
  // A run of 3 to 3 is sound, and one without a range reads as 0 to 0. In the case with two runs
  // the first is sound, so the refusal has to come from the second, which shows that the check
  // goes past the first run.
  ExpectCases<SetDimensionPropertiesMutation>({
      {R"(sheet_id { value: "s" })", true, "="},
      {R"(sheet_id { value: "s" } dimensions { range { start_index: 3 end_index: 3 } })", false,
       "="},
      {R"(sheet_id { value: "s" } dimensions { range { start_index: 3 end_index: 2 } })", true,
       "="},
      {R"(sheet_id { value: "s" } dimensions { type: STDimensionType_row row { ht { value: 9 } } })",
       false, "="},
      {R"(sheet_id { value: "s" } dimensions {} dimensions { range { start_index: -1 } })", true,
       "="},
      {R"(dimensions {})", true, R"(sheet_id {} dimensions {})"},
  });
  // The last message has good counts, so the missing sheet id alone refuses it, and the written
  // form gains the empty id.
  ExpectCases<SetSheetDimensionCountMutation>({
      {R"(sheet_id { value: "s" } row_count: 10 col_count: 3)", false, "="},
      {R"(sheet_id { value: "s" } row_count: -1 col_count: 3)", true, "="},
      {R"(row_count: 1 col_count: 1)", true, R"(sheet_id {} row_count: 1 col_count: 1)"},
  });
  // Only the end is set, so the run reads as 0 to 4.
  auto run = std::make_shared<DimensionInfo>();
  run->mutable_range()->set_end_index(4);
  const SetDimensionPropertiesMutation built("s", {run});
  EXPECT_FALSE(built.IsInvalid());
  EXPECT_EQ(built.dimensions().size(), 1);
}

TEST(MergeMutations, RefuseToMergeOneCell) {
  // The first block is the single cell at row 2, column 3. The second covers columns 0 and 1 of
  // row 0, so it is a real merge. The third ends at row 1, before its start at row 2.
  ExpectCases<MergeCellsMutation>({
      {R"(grid_range_data { sheet_id: "s" start_row_index: 2 start_col_index: 3
          end_row_index: 2 end_col_index: 3 })",
       true, "="},
      {R"(grid_range_data { sheet_id: "s" end_col_index: 1 })", false, "="},
      {R"(grid_range_data { sheet_id: "s" start_row_index: 2 end_row_index: 1 end_col_index: 1 })",
       true, "="},
      {"", true, "grid_range_data {}"},
  });
  // The single cell refused for a merge is accepted here, since the one-cell test is compiled in
  // for merges only.
  ExpectCases<UnmergeCellsMutation>({
      {R"(grid_range_data { sheet_id: "s" start_row_index: 2 start_col_index: 3
          end_row_index: 2 end_col_index: 3 })",
       false, "="},
      {R"(grid_range_data { start_row_index: -1 })", true, "="},
  });
}

TEST(ReorderRangeMutation, TakesOnlyPermutationsOfItsKeys) {
  // Each case shares a block of rows 0 to 9 and columns 2 to 4, and supplies only the dimension
  // and the permutation.
  const auto reorder = [](std::string_view rest) {
    return std::string(R"(range { sheet_id: "s" end_row_index: 9 start_col_index: 2
                           end_col_index: 4 } )") +
           std::string(rest);
  };
  // Swapping 3 and 5 is valid although 4 is not listed, so a mapping may leave out indexes of its
  // interval. The refused ones include a target that is no key, a target used twice, an end past
  // row 9, a reversed interval, key 2 below the start 3, and a column interval that starts before
  // column 2. Without a bounding the interval is 0 to 0, so key 0 passes and key 1 does not.
  const std::string cases[][2] = {
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 5 } } mapping { key: 3 value: 5 } mapping { key: 5 value: 3 } }",
       "valid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 5 } } mapping { key: 3 value: 5 } }",
       "invalid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 5 } } mapping { key: 3 value: 4 } mapping { key: 4 value: 4 } }",
       "invalid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 5 } } mapping { key: 3 value: 3 } }",
       "valid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 12 } } mapping { key: 3 value: 3 } }",
       "invalid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 5 } end "
       "{ value: 3 } } mapping { key: 3 value: 3 } }",
       "invalid"},
      {"dimension_type: STDimensionType_row permutation { bounding { start { value: 3 } end "
       "{ value: 5 } } mapping { key: 2 value: 2 } }",
       "invalid"},
      {"dimension_type: STDimensionType_col permutation { bounding { start { value: 0 } end "
       "{ value: 1 } } mapping { key: 0 value: 0 } }",
       "invalid"},
      {"dimension_type: STDimensionType_col permutation { bounding { start { value: 2 } end "
       "{ value: 4 } } mapping { key: 4 value: 2 } mapping { key: 2 value: 4 } }",
       "valid"},
      {"dimension_type: STDimensionType_row permutation { mapping { key: 0 value: 0 } }", "valid"},
      {"dimension_type: STDimensionType_row permutation { mapping { key: 1 value: 1 } }",
       "invalid"},
      {"dimension_type: STDimensionType_row permutation {}", "invalid"},
      {"permutation { mapping { key: 0 value: 0 } }", "invalid"},
      {"dimension_type: 3 permutation { mapping { key: 0 value: 0 } }", "invalid"},
  };
  for (const auto& [rest, validity] : cases) {
    // Each text holds both a range and a permutation, so writing adds nothing and "=" fits them
    // all.
    testing::ExpectCase<ReorderRangeMutation>({reorder(rest), validity == "invalid", "="});
  }
}

TEST(MapRangeMutation, ChecksEveryRule) {
  // The second case maps a sheet onto itself, which is allowed. In the fourth the row rule is
  // sound and only the column rule lacks its run, so both lists must be checked. In the fifth the
  // run is present and reads as 0 to 0, which leaves the target of -1 as the reason for refusal.
  ExpectCases<MapRangeMutation>({
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "b" }
          rows { from { start_index: 3 end_index: 3 } to: 0 })",
       false, "="},
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "a" }
          cols { from { start_index: 0 end_index: 3 } to: 7 })",
       false, "="},
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "b" }
          rows { from { start_index: 4 end_index: 3 } })",
       true, "="},
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "b" }
          rows { from { start_index: 0 end_index: 3 } } cols { to: 1 })",
       true, "="},
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "b" }
          rows { from {} to: -1 })",
       true, "="},
      {R"(src_sheet_id { value: "a" } dest_sheet_id { value: "b" })", true, "="},
      {R"(rows { from {} })", true, R"(src_sheet_id {} dest_sheet_id {} rows { from {} })"},
  });
}

TEST(CopyPasteMutation, KeepsEveryBlockOnOneSheet) {
  // The three bit sets are always written, so appending them empty lets a case expect its input
  // back unchanged.
  constexpr std::string_view kSlots =
      "cell_data_clear_slots {} value_clear_slots {} xf_clear_slots {}";
  const auto paste = [&](std::string_view mappings) {
    return std::string(mappings) + " " + std::string(kSlots);
  };
  // The source covers rows 0 to 2 and columns 0 to 1, the destination rows 5 to 7 and columns 3 to
  // 4. The differences are 2 and 1 on both sides, so the sizes agree.
  const std::string same_size = paste(
      R"(paste_mappings { source { sheet_id: "s" end_row_index: 2 end_col_index: 1 }
         destination { sheet_id: "s" start_row_index: 5 start_col_index: 3 end_row_index: 7
                       end_col_index: 4 } })");
  testing::ExpectCase<CopyPasteMutation>({same_size, false, "="});
  // The destination now ends at row 8, a difference of 3 against 2 in the source.
  testing::ExpectCase<CopyPasteMutation>(
      {paste(
           R"(paste_mappings { source { sheet_id: "s" end_row_index: 2 end_col_index: 1 }
         destination { sheet_id: "s" start_row_index: 5 start_col_index: 3 end_row_index: 8
                       end_col_index: 4 } })"),
       true, "="});
  testing::ExpectCase<CopyPasteMutation>(
      {paste(R"(paste_mappings { source { sheet_id: "s" } destination { sheet_id: "t" } })"), true,
       "="});
  // Both blocks run from row -1 to row 0, so sheets and sizes agree and only the negative start
  // can refuse them.
  testing::ExpectCase<CopyPasteMutation>(
      {paste(
           R"(paste_mappings { source { sheet_id: "s" start_row_index: -1 }
         destination { sheet_id: "s" start_row_index: -1 } })"),
       true, "="});
  // A second mapping may not paste onto another sheet than the first one's, which the permission
  // test looks at.
  testing::ExpectCase<CopyPasteMutation>(
      {paste(
           R"(paste_mappings { source { sheet_id: "s" } destination { sheet_id: "s" } }
         paste_mappings { source { sheet_id: "t" } destination { sheet_id: "t" } })"),
       true, "="});
  testing::ExpectCase<CopyPasteMutation>({"", true, std::string(kSlots)});
  // Asking for the sheet must work without mappings too, because there is no first mapping to
  // read.
  const CopyPasteMutation empty(std::make_unique<CopyPasteMutation::Data>());
  EXPECT_EQ(empty.sheet_id(), "");
  // The three values differ, so 4 is found only if the third argument reached the last bit set.
  const CopyPasteMutation built({}, 1, 2, 4);
  EXPECT_EQ(built.xf_clear_slots(), 4);
}

TEST(CustomSheetViewMutations, CheckNamesGuidsAndRuns) {
  constexpr std::string_view kGuid = "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}";
  // The text in rest comes after the closing brace of the view, so its fields belong to the outer
  // message and not to the view.
  const auto view = [&](std::string_view name, std::string_view rest = "") {
    return "custom_sheet_view { guid { value: \"" + std::string(kGuid) + "\" } name { value: \"" +
           std::string(name) + "\" } creator_id { value: \"u\" } } " + std::string(rest);
  };
  const std::string thirty(30, 'n');
  // Fifteen characters outside the plane are 30 UTF-16 units, sixteen are 32.
  std::string astral15;
  // The doubled backslashes leave the octal escapes to the text parser. Each round adds one
  // character of four UTF-8 bytes.
  for (int i = 0; i < 15; ++i) astral15 += "\\360\\237\\230\\200";
  const std::string add = "sheet_id { value: \"s\" } ";
  // The limit is 30 UTF-16 units: 30 letters pass and 31 do not. Fifteen astral characters pass
  // although they take 60 bytes, and sixteen fail although they are only 16 characters, so neither
  // bytes nor characters are what is counted.
  testing::ExpectCase<AddCustomSheetViewMutation>({add + view(thirty), false, "="});
  testing::ExpectCase<AddCustomSheetViewMutation>({add + view(thirty + "n"), true, "="});
  testing::ExpectCase<AddCustomSheetViewMutation>({add + view(astral15), false, "="});
  testing::ExpectCase<AddCustomSheetViewMutation>(
      {add + view(astral15 + "\\360\\237\\230\\200"), true, "="});
  testing::ExpectCase<AddCustomSheetViewMutation>({add + view(""), true, "="});
  // A name that is not UTF-8 has no length. No written form of it can be read again, so only the
  // rule is checked here.
  EXPECT_TRUE(AddCustomSheetViewMutation(
                  testing::ParseText<AddCustomSheetViewMutation::Data>(add + view("v\\377")))
                  .IsInvalid());
  testing::ExpectCase<AddCustomSheetViewMutation>(
      {add + view("v", "dimensions { range { start_index: 5 end_index: 4 } }"), true, "="});
  // Guid and name are good here, so the missing creator is what refuses the view.
  testing::ExpectCase<AddCustomSheetViewMutation>({add + "custom_sheet_view { guid { value: \"" +
                                                       std::string(kGuid) +
                                                       "\" } name { value: \"v\" } }",
                                                   true, "="});
  testing::ExpectCase<AddCustomSheetViewMutation>({add, true, "="});

  const std::string update = "sheet_id { value: \"s\" } guid { value: \"g\" } ";
  // A view whose guid differs from the outer one passes without a name and is refused with one,
  // while a matching guid passes with a name. An update with neither view nor dimensions is
  // accepted, but one without a guid is not.
  ExpectCases<UpdateCustomSheetViewMutation>({
      {update + "custom_sheet_view { guid { value: \"other\" } }", false, "="},
      {update + "custom_sheet_view { guid { value: \"other\" } name { value: \"v\" } }", true, "="},
      {update + "custom_sheet_view { guid { value: \"g\" } name { value: \"v\" } }", false, "="},
      {update + "dimensions { range { start_index: 5 end_index: 4 } }", true, "="},
      {update, false, "="},
      {"sheet_id { value: \"s\" }", true, "sheet_id { value: \"s\" } guid {}"},
  });
  // An empty guid is accepted for the active view, whereas the removal below refuses it.
  ExpectCases<SetActiveCustomSheetViewMutation>({
      {R"(sheet_id { value: "s" } guid {})", false, "="},
      {R"(guid { value: "g" })", true, R"(sheet_id {} guid { value: "g" })"},
  });
  ExpectCases<RemoveCustomSheetViewMutation>({
      {R"(sheet_id { value: "s" } guid {})", true, "="},
      {R"(sheet_id { value: "s" } guid { value: "g" })", false, "="},
  });
  // With no view given, the field has to stay absent, so that the message differs from one that
  // carries an empty view.
  const UpdateCustomSheetViewMutation no_view("s", "g",
                                              std::vector<std::shared_ptr<DimensionInfo>>{});
  EXPECT_FALSE(no_view.GenerateData()->has_custom_sheet_view());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
