/*
 * Checks that a revert message undoes a patch. The helper merges the patch and then its revert
 * into a copy of the state, and the tests compare the outcome with the state they began with.
 * Fixed cases cover lists with and without an operation companion, and a random run covers mixed
 * patches.
 */
#include "collab/core/base/protoutil/revert.h"

#include <gtest/gtest.h>

#include "collab/core/base/protoutil/testing/samples.h"

namespace brevane::docs::core::protoutil {
namespace {

using sample::Bare;
using sample::Node;
using sample::Parse;
using sample::RandomNodes;
using sample::Text;

template <typename T>
T PatchAndRevert(T state, const T& patch) {
  T revert;
  // Must come before the first merge, since the revert is read from the state that this merge
  // overwrites.
  FillRevertMessage(&revert, state, patch);
  EXPECT_TRUE(Merge(&state, patch).ok());
  EXPECT_TRUE(Merge(&state, revert).ok());
  return state;
}

TEST(RevertTest, CoversEveryFieldEvenForAnEmptyPatch) {
  Node revert;
  FillRevertMessage(&revert, Parse("size {value: 3} numbers: [1, 2] text: 'a'"), Node());
  EXPECT_EQ(Text(revert), Text(Parse(R"(
      size {value: 3} colour_i: true child_i: true numbers: [1, 2] numbers_op {op_type: Set}
      node_map_op {op_type: Set} named_map_op {op_type: Set} text: 'a')")));
}

TEST(RevertTest, RestoresRandomMessages) {
  RandomNodes random(RandomNodes::Changes::kAll);
  for (int i = 0; i < 2000; ++i) {
    const Node state = random.State(2);
    const Node patch = random.Patch(state, 2);
    ASSERT_EQ(Text(PatchAndRevert(state, patch)), Text(state)) << Text(patch);
  }
}

TEST(RevertTest, KeepsAListWhoseStoredMessageCarriesAnOperation) {
  const Node state = Parse("numbers: [1, 2] numbers_op {op_type: Delete}");
  EXPECT_EQ(Text(PatchAndRevert(state, Parse("numbers: 3"))), Text(state));
}

// The first patch leaves the outer list alone, so a revert that held it would append and give [1,
// 1]. The second clears the outer child, so the list two levels down, [2], must be in the revert
// or it would be lost.
TEST(RevertTest, NeitherDoublesNorLosesAListWithoutACompanion) {
  const Bare state = Parse<Bare>("numbers: 1 child {child {numbers: 2}}");
  EXPECT_EQ(Text(PatchAndRevert(state, Parse<Bare>("text: 1"))), Text(state));
  EXPECT_EQ(Text(PatchAndRevert(state, Parse<Bare>("child_i: true"))), Text(state));
}

}  // namespace
}  // namespace brevane::docs::core::protoutil
