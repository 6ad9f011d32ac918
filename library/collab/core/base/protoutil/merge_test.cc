/*
 * Checks patch merging on small messages written as text: parse a target and a patch, merge them,
 * then compare the printed result with the expected text. The main table runs with default
 * options, and the tests after it cover the two options, the removal of companions, oneofs, number
 * keys and messages of different types. Expected texts are parsed and printed like the results, so
 * the order of fields in the tables does not matter.
 */
#include "collab/core/base/protoutil/merge.h"

#include <gtest/gtest.h>

#include "collab/core/base/protoutil/testing/samples.h"

namespace brevane::docs::core::protoutil {
namespace {

using sample::Bare;
using sample::Node;
using sample::Parse;
using sample::Text;

// Repeats the number of IndexOutOfRangeError, so a change of it there fails the rows that expect
// it.
constexpr int kOutOfRange = 110002;

struct Case {
  const char* target;
  const char* patch;
  const char* merged;
  // Stays 0 in rows that expect success. A failing row still states `merged`, since a failed merge
  // keeps what it did before the failure.
  int code = 0;
};

// Text is written at its default too, so an empty patch removes text 'a'. Without op_index the
// index reads as 0, and an Insert takes just the first element: [9, 8] into [1, 2] gives [9, 1,
// 2]. In a list of one, Insert at 1 adds at the end and Insert at 2 fails. An unknown op_type
// changes nothing, nor does a named_map_op that is present but empty, whereas an absent one means
// Update. The last row expects code 0 although its nested Delete fails, because errors inside map
// entries are not reported.
constexpr Case kCases[] = {
    // Singular fields and tags.
    {"", "", ""},
    {"size {value: 3} colour: RED text: 'a'", "", "size {value: 3} colour: RED"},
    {"size {value: 3} colour: RED", "size {} colour: BLUE", "size {} colour: BLUE"},
    {"size {value: 3} colour: RED", "size_i: true colour_i: true", ""},
    {"size {value: 3}", "size {value: 4} size_i: true", "size {value: 4}"},
    {"size_i: true", "child {colour_i: true numbers: 1 numbers_op {op_type: Set}}",
     "child {numbers: 1}"},
    // Lists.
    {"numbers: [1, 2]", "numbers: 3", "numbers: [1, 2, 3]"},
    {"numbers: [1, 2]", "numbers_op {op_type: Set}", ""},
    {"numbers: [1, 2]", "numbers: [9, 8] numbers_op {op_type: Insert}", "numbers: [9, 1, 2]"},
    {"numbers: 1", "numbers: 9 numbers_op {op_type: Insert op_index {value: 1}}",
     "numbers: [1, 9]"},
    {"numbers: [1, 2, 3]", "numbers: 9 numbers_op {op_type: Modify}", "numbers: [9, 2, 3]"},
    {"numbers: [1, 2, 3]", "numbers_op {op_type: Delete}", "numbers: [2, 3]"},
    {"numbers: 1", "numbers: 9 numbers_op {op_type: 77}", "numbers: 1"},
    {"node_map {colour: RED}", "node_map {size {}} node_map_op {op_type: Modify}",
     "node_map {size {} colour: RED}"},
    // Bad array operations.
    {"numbers: 1", "numbers: 9 numbers_op {op_type: Insert op_index {value: 2}}", "numbers: 1",
     kOutOfRange},
    {"numbers: 1", "numbers: 9 numbers_op {op_type: Modify op_index {value: 1}}", "numbers: 1",
     kOutOfRange},
    {"numbers: 1", "numbers_op {op_type: Delete op_index {value: -1}}", "numbers: 1", kOutOfRange},
    {"numbers: 1", "numbers_op {op_type: Insert}", "numbers: 1", kOutOfRange},
    {"node_map {}", "node_map_op {op_type: Modify}", "node_map {}", kOutOfRange},
    {"", "colour: RED child {numbers_op {op_type: Delete}} text: 'late'", "colour: RED child {}",
     kOutOfRange},
    // Maps.
    {"named {key: 'a' value {colour: RED}}", "named [{key: 'a' value {numbers: 1}}, {key: 'b'}]",
     "named [{key: 'a' value {colour: RED numbers: 1}}, {key: 'b'}]"},
    {"named {key: 'a'}", "named {key: 'b'} named_map_op {op_type: Set}", "named {key: 'b'}"},
    {"named {key: 'a'}", "named {key: 'b'} named_map_op {}", "named {key: 'a'}"},
    {"named [{key: ''}, {key: 'a'}]", "named_map_op {op_type: Delete}", "named {key: 'a'}"},
    {"named {key: 'a'}", "named {key: 'a' value {numbers_op {op_type: Delete}}}",
     "named {key: 'a'}"},
};

TEST(MergeTest, AppliesPatches) {
  for (const Case& test : kCases) {
    Node target = Parse(test.target);
    // In the row with text 'late' the merge fails inside child, so colour is merged, an empty
    // child exists and text is not reached.
    EXPECT_EQ(Merge(&target, Parse(test.patch)).code(), test.code) << test.patch;
    // Through the wire form, which reads maps by another road than reflection does.
    ASSERT_TRUE(target.ParseFromString(target.SerializeAsString()));
    EXPECT_EQ(Text(target), Text(Parse(test.merged))) << test.patch;
  }
}

// A tag beside a value does not clear it: size {value: 3} with size_i keeps the 3. Operations are
// dropped without being carried out, so the Delete beside node_map leaves both elements in place.
TEST(MergeTest, DropCompanionsAtEveryDepth) {
  constexpr std::pair<const char*, const char*> kValues[] = {
      {"", ""},
      {"size {value: 3} size_i: true colour_i: true text: 'a'", "size {value: 3} text: 'a'"},
      {"child {colour_i: true numbers: 1 numbers_op {op_type: Modify}} child_i: true",
       "child {numbers: 1}"},
      {"node_map [{size_i: true}, {child {colour: RED colour_i: true}}] "
       "node_map_op {op_type: Delete}",
       "node_map [{}, {child {colour: RED}}]"},
      {"named {key: 'a' value {child_i: true named_map_op {op_type: Set}}} "
       "named_map_op {op_type: Delete}",
       "named {key: 'a' value {}}"},
  };
  for (const auto& [held, kept] : kValues) {
    Node value = Parse(held);
    DropCompanions(&value);
    EXPECT_EQ(Text(value), Text(Parse(kept))) << held;
  }
}

// The option reaches into sub-messages: the patch creates child but not the 3 in it, hence the
// expected `child {}`, while the entry for key 'a' is added as usual.
TEST(MergeTest, SkipRepeatedSparesListsOnly) {
  Node target = Parse("numbers: 1");
  const Node patch = Parse("numbers: 2 child {numbers: 3} named {key: 'a'}");
  ASSERT_TRUE(Merge(&target, patch, {.skip_repeated = true}).ok());
  EXPECT_EQ(Text(target), Text(Parse("numbers: 1 child {} named {key: 'a'}")));
}

// Insert at index 7 would fail on a list of two if the operation were read; here it succeeds and
// leaves just the 9. The rows with child and named show that lists inside sub-messages and
// existing map values are replaced as well.
TEST(MergeTest, ReplaceListsIgnoresTheirOperations) {
  struct ListCase {
    const char* target;
    const char* patch;
    const char* merged;
  };
  constexpr ListCase kListCases[] = {
      {"numbers: [1, 2]", "numbers: 3", "numbers: 3"},
      {"numbers: [1, 2]", "", ""},
      {"numbers: [1, 2]", "numbers: 9 numbers_op {op_type: Insert op_index {value: 7}}",
       "numbers: 9"},
      {"child {numbers: 1} node_map {colour: RED}", "child {} node_map {size {}}",
       "child {} node_map {size {}}"},
      {"named {key: 'a' value {numbers: [1, 2]}}", "named {key: 'a' value {numbers: 3}}",
       "named {key: 'a' value {numbers: 3}}"},
  };
  for (const ListCase& test : kListCases) {
    Node target = Parse(test.target);
    EXPECT_TRUE(Merge(&target, Parse(test.patch), {.replace_lists = true}).ok()) << test.patch;
    EXPECT_EQ(Text(target), Text(Parse(test.merged))) << test.patch;
  }
}

// The result must equal the patch, so setting `real` has to remove `whole`, and the value under
// key 1 has to be overwritten.
TEST(MergeTest, HandlesOneofsAndNumberKeys) {
  Bare target = Parse<Bare>("whole: 1 by_number {key: 1 value: 'old'}");
  const Bare patch = Parse<Bare>("real: 2.5 by_number {key: 1 value: 'new'}");
  ASSERT_TRUE(Merge(&target, patch).ok());
  EXPECT_EQ(Text(target), Text(patch));
}

TEST(MergeTest, OnlyCopyCrossesTypes) {
  const Node source = Parse("colour: RED text: 'a' child {numbers: 1} node_map {size {value: 2}}");
  Bare target = Parse<Bare>("text: 7");
  EXPECT_THROW(std::ignore = Merge(&target, source), google::protobuf::FatalException);
  Bare empty;
  // Throws even with nothing to merge, because the types are compared and not the fields that are
  // set.
  EXPECT_THROW(std::ignore = Merge(&empty, Node()), google::protobuf::FatalException);
  // `text` is a string in Node and a number in Bare, so Copy skips it and the 7 stays.
  ASSERT_TRUE(Copy(&target, source).ok());
  EXPECT_EQ(Text(target),
            Text(Parse<Bare>("text: 7 child {numbers: 1} node_map {size {value: 2}}")));
}

}  // namespace
}  // namespace brevane::docs::core::protoutil
