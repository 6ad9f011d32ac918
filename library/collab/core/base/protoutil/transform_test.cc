/*
 * Checks the rewriting of one patch against another in two ways. Fixed cases compare the rewritten
 * patch itself with an expected text. The random run compares states instead: it merges two
 * patches in either order, the second rewritten against the first, and expects one result. Both go
 * through Covered, which rewrites a copy and so leaves the original for comparison.
 */
#include "collab/core/base/protoutil/transform.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/core/base/protoutil/testing/samples.h"

namespace brevane::docs::core::protoutil {
namespace {

using sample::Bare;
using sample::Node;
using sample::Parse;
using sample::RandomNodes;
using sample::Text;

template <typename T>
T Covered(T target, const T& other, bool own_priority) {
  CoverProperty(&target, other, own_priority);
  return target;
}

// Carries an element for each type, even for Delete, because an array operation without one takes
// no part in rewriting.
std::string ListOp(const std::string& type, int index) {
  return "numbers: 1 numbers_op {op_type: " + type + " op_index {value: " + std::to_string(index) +
         "}}";
}

// Convergence cannot tell who prevails, so these do. With priority each target stays as it is.
TEST(TransformTest, TheTargetYieldsOnlyWithoutPriority) {
  // Of equal Inserts at 2 the yielding one moves to 3, and equal Modifies or Sets leave the
  // yielding side empty. The Delete without an element shifts nothing, so that Modify stays at 2.
  // In the last row just the shared key 'a' takes the other's value 2, while 'b' keeps 1.
  const struct {
    std::string target, other, yielded;
  } cases[] = {
      {"size {value: 1}", "colour: RED", "size {value: 1}"},
      {"size {value: 1}", "size {value: 2}", "size {value: 2}"},
      {"child {colour: RED}", "child_i: true", "child_i: true"},
      {"child_i: true", "child {colour: RED}", ""},
      {"child_i: true", "child_i: true", ""},
      {"colour: RED", "colour_i: true", "colour_i: true"},
      {ListOp("Insert", 2), ListOp("Insert", 2), ListOp("Insert", 3)},
      {ListOp("Modify", 2), ListOp("Modify", 2), ""},
      {ListOp("Set", 0), ListOp("Set", 0), ""},
      {ListOp("Modify", 2), "numbers_op {op_type: Delete}", ListOp("Modify", 2)},
      {"numbers: 5", ListOp("Insert", 0), "numbers: 5"},
      {"named_map_op {op_type: Set}", "named_map_op {op_type: Set}", ""},
      {"named {key: 'a' value {size {value: 1}}} named {key: 'b' value {size {value: 1}}}",
       "named {key: 'a' value {size {value: 2}}}",
       "named {key: 'a' value {size {value: 2}}} named {key: 'b' value {size {value: 1}}}"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.target + " against " + test.other);
    const Node target = Parse(test.target);
    EXPECT_EQ(Text(Covered(target, Parse(test.other), false)), Text(Parse(test.yielded)));
    // Holds just for rows whose indices need no shift: an Insert at 3 against an Insert at 2 would
    // become 4 even with priority.
    EXPECT_EQ(Text(Covered(target, Parse(test.other), true)), Text(target));
  }
}

// In the opposite order the Set comes last and replaces the 5 too, so both orders end with the
// Set's list.
TEST(TransformTest, SetDropsAnAppendWhateverThePriority) {
  EXPECT_EQ(Text(Covered(Parse("numbers: 5"), Parse(ListOp("Set", 0)), true)), "");
}

// An update that states no operation meets a replacement or a deletion of the map as a stated one.
TEST(TransformTest, AMapUpdateGivesWayToASetWhateverThePriority) {
  for (const std::string update : {"", " named_map_op {op_type: Update}"}) {
    SCOPED_TRACE(update);
    const Node target = Parse("named {key: 'a'} named {key: 'b'}" + update);
    for (const bool priority : {false, true}) {
      EXPECT_EQ(Text(Covered(target, Parse("named_map_op {op_type: Set}"), priority)), "");
      EXPECT_EQ(Text(Covered(target, Parse("named_map_op {op_type: Delete op_key {value: 'a'}}"),
                             priority)),
                Text(Parse("named {key: 'b'}" + update)));
    }
  }
}

// An unset size without a tag cannot mean clearing. Counted as a change, it would clear the
// target's size here.
TEST(TransformTest, AnUnsetMessageWithoutATagIsNoChange) {
  const Bare target = Parse<Bare>("size {value: 1}");
  EXPECT_EQ(Text(Covered(target, Bare(), false)), Text(target));
}

TEST(TransformTest, RandomPatchesConverge) {
  // kConvergent leaves out appends, cleared children and emptying Sets, for which the two orders
  // may differ.
  RandomNodes random(RandomNodes::Changes::kConvergent);
  for (int i = 0; i < 5000; ++i) {
    const Node state = random.State(2);
    const Node winner = random.Patch(state, 2);
    const Node loser = random.Patch(state, 2);
    const auto merged = [&](const Node& first, const Node& second, bool second_prevails) {
      Node result = state;
      EXPECT_TRUE(Merge(&result, first).ok());
      // Also checks that shifted indices fit the lists that the first patch left, since a bad one
      // outside a map entry fails the merge.
      EXPECT_TRUE(Merge(&result, Covered(second, first, second_prevails)).ok());
      return Text(result);
    };
    ASSERT_EQ(merged(winner, loser, false), merged(loser, winner, true)) << Text(state) << "\n"
                                                                         << Text(winner) << "\n"
                                                                         << Text(loser);
  }
}

}  // namespace
}  // namespace brevane::docs::core::protoutil
