/*
 * Checks reverses in two ways: a table with the exact patch expected, and random messages for
 * which only the round trip counts. The round trip merges a delta and then its reverse into a
 * state and expects that state again, so it depends on SheetMerge as much as on SheetReverse. A
 * last test merges two concurrent patches in both orders, each second one rewritten by
 * SheetTransform, and expects one result.
 */
#include "collab/core/sheet/protoutil/reverse_sheet.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/mutation/testing/random_message.h"
#include "collab/core/sheet/protoutil/merge_sheet.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::protoutil {
namespace {

using google::protobuf::util::MessageDifferencer;

template <typename Message>
Message Parse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

TEST(SheetReverse, RestoresWhatTheModelHas) {
  struct Case {
    const char* model;
    const char* delta;
    const char* reverse;
    bool wrote;
  };
  // The first reverse also carries hidden, which the delta does not touch, since whatever the
  // model has is written. The fourth is empty although its delta is not: clearing a property that
  // the model lacks changes nothing, so wrote is false.
  constexpr Case kColCases[] = {
      {"width {value: 12} hidden {value: true}", "width {value: 20}",
       "width {value: 12} hidden {value: true}", true},
      {"", "width {value: 20}", "width_i: true", true},
      {"hidden {value: true}", "hidden_i: true", "hidden {value: true}", true},
      {"", "hidden_i: true", "", false},
      {"", "", "", false},
  };
  for (const Case& c : kColCases) {
    model::CTCol reverse;
    EXPECT_EQ(SheetReverse(&reverse, Parse<model::CTCol>(c.model), Parse<model::CTCol>(c.delta)),
              c.wrote)
        << c.delta;
    EXPECT_TRUE(MessageDifferencer::Equals(reverse, Parse<model::CTCol>(c.reverse)))
        << c.model << " / " << c.delta << " gives " << reverse.ShortDebugString();
  }
  // A row always carries its list of cells, replaced whole.
  model::CTRowSml reverse;
  // Two empty rows still give true, unlike the two empty columns in the table.
  EXPECT_TRUE(SheetReverse(&reverse, model::CTRowSml(), model::CTRowSml()));
  EXPECT_EQ(reverse.c_op().op_type(), model::custom::Set);
  EXPECT_EQ(reverse.c_size(), 0);
}

// Merged after its delta, a reverse gives the model back, whatever the two hold.
template <typename Message>
void ExpectReverseUndoesRandomDeltas(uint32_t seed) {
  // The seed is fixed for each type, so a failing round comes back on the next run.
  testing::RandomMessages random(seed);
  for (int round = 0; round < 300; ++round) {
    Message model;
    Message delta;
    random.Fill(&model, 2);
    random.Fill(&delta, 2);
    // The model is a state, not a patch: it has no tags of its own and no operations.
    Message state;
    // Merging the random patch into an empty message applies its tags and operations and leaves
    // plain values. Without this step the final comparison would fail on tags that a merge clears
    // from its target.
    SheetMerge(&state, model);
    Message reverse;
    SheetReverse(&reverse, state, delta);
    Message changed = state;
    // The order matters: the reverse holds values to restore and tags for what the delta added, so
    // it works only on top of the delta.
    SheetMerge(&changed, delta);
    SheetMerge(&changed, reverse);
    // ASSERT leaves the function at the first mismatch, so one failure prints one set of messages,
    // not hundreds.
    ASSERT_TRUE(MessageDifferencer::Equals(changed, state))
        << "model " << state.ShortDebugString() << "\ndelta " << delta.ShortDebugString()
        << "\nreverse " << reverse.ShortDebugString() << "\ngives " << changed.ShortDebugString();
  }
}

TEST(SheetReverse, UndoesRandomDeltas) {
  ExpectReverseUndoesRandomDeltas<model::CTCol>(1);
  ExpectReverseUndoesRandomDeltas<model::CTCellAlignment>(2);
  ExpectReverseUndoesRandomDeltas<model::CTFontSml>(3);
  ExpectReverseUndoesRandomDeltas<model::CTFillSml>(4);
  ExpectReverseUndoesRandomDeltas<model::CTBorderSml>(5);
  ExpectReverseUndoesRandomDeltas<model::CTRowSml>(6);
}

TEST(SheetReverse, RefusesMessagesOfTwoTypes) {
  model::CTRowSml reverse;
  // The pattern must be part of the text that MismatchText builds, so a change of that wording has
  // to be made here too.
  EXPECT_DEATH(SheetReverse(&reverse, model::CTRowSml(), model::CTCol()), "different types");
}

// Two changes of one property, rewritten against each other, end in the same state either way.
TEST(SheetTransform, ConvergesOnOneValue) {
  const auto own = Parse<model::CTCol>("width {value: 10} hidden {value: true}");
  const auto other = Parse<model::CTCol>("width {value: 20}");
  // SheetTransform rewrites its target in place, so both rewrites work on copies and are made
  // against the untouched patches.
  model::CTCol own_after = own;
  SheetTransform(&own_after, other, /*own_priority=*/true);
  model::CTCol other_after = other;
  SheetTransform(&other_after, own, /*own_priority=*/false);
  model::CTCol a;
  SheetMerge(&a, own);
  SheetMerge(&a, other_after);
  model::CTCol b;
  SheetMerge(&b, other);
  SheetMerge(&b, own_after);
  EXPECT_TRUE(MessageDifferencer::Equals(a, b))
      << a.ShortDebugString() << " / " << b.ShortDebugString();
  // Equality alone would also hold if both orders ended at 20. This checks that the side with
  // priority, width 10, prevails.
  EXPECT_EQ(a.width().value(), 10);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::protoutil
