/*
 * Checks the transformers on single pairs, then on whole lists, and at last on random edits. Small
 * builders make mutations with explicit base lengths, and Describe turns results into short
 * strings, so that a table row can state its outcome as text. The random test carries two edit
 * lists past each other with TransformMutations and applies them in both orders to a plain string,
 * where both must end in the same text; some rounds also go through the document executor.
 */
#include "collab/core/doc/transformer/mutation_transformers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/mutation/update_data_mutation.h"

namespace brevane::docs::core::doc::transformer {
namespace {

// The text is a run of one letter because the tables look only at its length, which Describe
// prints after the plus sign.
MutationRef InsertAt(int64_t at, int64_t length, int64_t base) {
  return std::make_shared<InsertTextMutation>(std::u16string(length, u'x'), at, base);
}
MutationRef DeleteSpan(int64_t start, int64_t end, int64_t base) {
  return std::make_shared<DeleteTextMutation>(start, end, base);
}
// Every bookmark has the id "b" unless told otherwise, so the case of a range past a range also
// shows that two insertions with one id leave each other alone.
MutationRef Bookmark(int64_t start, int64_t end, int64_t base, std::string id = "b") {
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value(std::move(id));
  auto range = std::make_shared<InsertRangeMutation>(start, end, std::move(bookmark));
  range->set_base_len(base);
  return range;
}
// The message type decides the range type of the removal, which lets a case pair two types under
// one id. The span is 0 to 0 because the rule for removals compares only type and id.
template <typename Message>
MutationRef RemoveRange(int64_t base, std::string id) {
  Message range;
  range.mutable_id()->set_value(std::move(id));
  auto removal = std::make_shared<DeleteRangeMutation>(0, 0, std::move(range));
  removal->set_base_len(base);
  return removal;
}
// With the default empty run only the span and base length matter; the cover tests pass a run with
// fields set.
std::shared_ptr<ModifyPropertyMutation> RunChange(int64_t start, int64_t end, int64_t base,
                                                  model::CTRPrWml run = {}) {
  auto change = std::make_shared<ModifyPropertyMutation>(start, end, std::move(run));
  change->set_base_len(base);
  return change;
}

// Takes a single key instead of a span. For key 6 the table expects 8-9 after three units at 5,
// which is the span 5-6 moved as a whole, whereas a run change with an insertion at its start
// grows over the new text.
MutationRef Paragraph(int64_t key, int64_t base) {
  auto change = std::make_shared<ModifyPropertyMutation>(key, model::CTPPr());
  change->set_base_len(base);
  return change;
}

// "" for an empty mutation, else the kind's letter, the span and the base length.
std::string Describe(const Mutation& mutation) {
  const auto& change = AsDocMutation(mutation);
  switch (change.kind()) {
    case MutationType::kEmpty:
      return "";
    case MutationType::kInsertText: {
      const auto& insert = static_cast<const InsertTextMutation&>(change);
      return Format("i{}+{}/{}", insert.index(), insert.text().size(), change.base_len());
    }
    case MutationType::kDeleteText: {
      const auto& deletion = static_cast<const DeleteTextMutation&>(change);
      return Format("d{}-{}/{}", deletion.start_index(), deletion.end_index(), change.base_len());
    }
    // Each part is followed by a space, the last one too, which is why the expected strings end in
    // " ]".
    case MutationType::kMulti: {
      std::string text = "m[";
      for (const auto& part : *static_cast<const MultiMutation&>(change).content()) {
        text += Describe(*part) + " ";
      }
      return text + "]";
    }
    // The span is left out, as RemoveRange sets it to 0 to 0 and no rule for removals changes it.
    case MutationType::kDeleteRange:
      return Format("dr/{}", change.base_len());
    default:
      // The leading number is the mutation's own Type(): 5 for the inserted bookmarks and 3 for
      // the property changes in the tables below.
      return Format("{}:{}-{}/{}", change.Type(), change.start_idx(), change.end_idx(),
                    change.base_len());
  }
}

std::string Describe(const MutationList& list) {
  std::string text;
  for (const auto& entry : list) text += (text.empty() ? "" : " ") + Describe(*entry);
  return text;
}

// One direction of one pair: `expected` describes `a` past `b`, and nothing is said of `b` past
// `a`. The list cases further down state both directions.
struct PairCase {
  const char* name;
  MutationRef a;
  MutationRef b;
  bool priority;
  std::string expected;
};

TEST(MutationTransformers, FollowTheTablesOfEachKind) {
  // Two overlapping property changes show how priority works. Without it, 0-10 past 5-15 is split:
  // the common piece 5-10 comes first, then the outside piece 0-5, both in one multi-mutation.
  // With it, 0-10 stays whole. The base length stays 20 either way, because a property change
  // leaves the text length alone. Where the bases of a row differ, as 30 and 12 for a range past a
  // range, the pair is one whose base lengths are not compared.
  const PairCase cases[] = {
      {"insert before insert, priority", InsertAt(5, 2, 20), InsertAt(5, 3, 20), true, "i5+2/23"},
      {"insert after insert at one index", InsertAt(5, 2, 20), InsertAt(5, 3, 20), false,
       "i8+2/23"},
      {"insert in front of a later insert", InsertAt(4, 2, 20), InsertAt(5, 3, 20), false,
       "i4+2/23"},
      {"insert at a deletion's start", InsertAt(5, 1, 20), DeleteSpan(5, 9, 20), true, "i5+1/16"},
      {"insert at a deletion's end", InsertAt(5, 1, 20), DeleteSpan(2, 5, 20), true, "i2+1/17"},
      {"insert inside a deletion", InsertAt(5, 1, 20), DeleteSpan(3, 7, 20), true, ""},
      {"delete past insert at its start", DeleteSpan(4, 8, 20), InsertAt(4, 3, 20), true,
       "d7-11/23"},
      {"delete past insert inside", DeleteSpan(4, 8, 20), InsertAt(6, 3, 20), true, "d4-11/23"},
      {"delete past insert at its end", DeleteSpan(4, 8, 20), InsertAt(8, 3, 20), true, "d4-8/23"},
      {"empty deletion at an insertion", DeleteSpan(4, 4, 20), InsertAt(4, 3, 20), true, "d7-7/23"},
      {"delete the same", DeleteSpan(4, 8, 20), DeleteSpan(4, 8, 20), true, ""},
      {"delete within a wider one", DeleteSpan(4, 8, 20), DeleteSpan(2, 10, 20), true, ""},
      {"delete the start of a later", DeleteSpan(4, 8, 20), DeleteSpan(6, 10, 20), true, "d4-6/16"},
      {"delete the end of an earlier", DeleteSpan(4, 8, 20), DeleteSpan(2, 6, 20), true, "d2-4/16"},
      {"delete behind another", DeleteSpan(4, 8, 20), DeleteSpan(0, 2, 20), true, "d2-6/18"},
      {"delete in front of another", DeleteSpan(4, 8, 20), DeleteSpan(9, 12, 20), true, "d4-8/17"},
      {"empty deletion at a deletion", DeleteSpan(5, 5, 20), DeleteSpan(5, 7, 20), true, ""},
      {"empty deletion in front", DeleteSpan(4, 4, 20), DeleteSpan(5, 7, 20), true, "d4-4/18"},
      {"range past insert at its start", Bookmark(10, 20, 30), InsertAt(10, 5, 30), true,
       "5:10-25/35"},
      {"place mark past insert at it", Bookmark(10, 10, 30), InsertAt(10, 5, 30), true,
       "5:10-10/35"},
      {"range past insert in front", Bookmark(10, 20, 30), InsertAt(9, 5, 30), true, "5:15-25/35"},
      {"range past insert inside", Bookmark(10, 20, 30), InsertAt(15, 5, 30), true, "5:10-25/35"},
      {"range past insert at its end", Bookmark(10, 20, 30), InsertAt(20, 5, 30), true,
       "5:10-20/35"},
      {"range past a deletion inside", Bookmark(10, 20, 30), DeleteSpan(12, 18, 30), true,
       "5:10-14/24"},
      {"range inside a deletion", Bookmark(10, 20, 30), DeleteSpan(5, 25, 30), true, ""},
      {"range that a deletion empties", Bookmark(10, 20, 30), DeleteSpan(10, 20, 30), true,
       "5:10-10/20"},
      {"range past a deletion of its end", Bookmark(10, 20, 30), DeleteSpan(15, 30, 30), true,
       "5:10-15/15"},
      {"range behind a deletion", Bookmark(10, 20, 30), DeleteSpan(0, 5, 30), true, "5:5-15/25"},
      // A place mark behind a deletion moves; one inside it goes, as the document drops it.
      {"place mark behind a deletion", Bookmark(10, 10, 30), DeleteSpan(2, 5, 30), true,
       "5:7-7/27"},
      {"place mark at a deletion's end", Bookmark(10, 10, 30), DeleteSpan(5, 10, 30), true,
       "5:5-5/25"},
      {"place mark inside a deletion", Bookmark(10, 10, 30), DeleteSpan(5, 15, 30), true, ""},
      {"place mark in front of a deletion", Bookmark(4, 4, 30), DeleteSpan(5, 15, 30), true,
       "5:4-4/20"},
      {"range past a range", Bookmark(4, 6, 30), Bookmark(1, 2, 12), true, "5:4-6/30"},
      {"range removal past an insertion", RemoveRange<model::CTBookmark>(10, "x"),
       InsertAt(3, 2, 10), true, "dr/12"},
      {"range removal past a deletion", RemoveRange<model::CTBookmark>(10, "x"),
       DeleteSpan(3, 5, 10), true, "dr/8"},
      {"one range removed by both", RemoveRange<model::CTBookmark>(10, "x"),
       RemoveRange<model::CTBookmark>(10, "x"), true, ""},
      {"ranges of two kinds with one id", RemoveRange<model::CTBookmark>(10, "x"),
       RemoveRange<model::CTMarkupRange>(10, "x"), true, "dr/10"},
      {"run past insert at its start", RunChange(2, 6, 10), InsertAt(2, 3, 10), true, "3:2-9/13"},
      {"property past insert at its start", Paragraph(6, 10), InsertAt(5, 3, 10), true, "3:8-9/13"},
      {"property past insert inside", RunChange(2, 6, 10), InsertAt(4, 3, 10), true, "3:2-9/13"},
      {"property past insert at its end", RunChange(2, 6, 10), InsertAt(6, 3, 10), true,
       "3:2-6/13"},
      {"property past a deletion of its start", RunChange(2, 6, 10), DeleteSpan(0, 3, 10), true,
       "3:0-3/7"},
      {"property past a deletion inside", RunChange(2, 6, 10), DeleteSpan(3, 5, 10), true,
       "3:2-4/8"},
      {"property in front of a deletion", RunChange(2, 6, 10), DeleteSpan(6, 8, 10), true,
       "3:2-6/8"},
      {"property inside a deletion", RunChange(2, 6, 10), DeleteSpan(1, 8, 10), true, ""},
      {"empty property span past a deletion", RunChange(4, 4, 10), DeleteSpan(1, 2, 10), true, ""},
      {"overlapping runs, without priority", RunChange(0, 10, 20), RunChange(5, 15, 20), false,
       "m[3:5-10/20 3:0-5/20 ]"},
      {"overlapping runs, with priority", RunChange(0, 10, 20), RunChange(5, 15, 20), true,
       "3:0-10/20"},
      {"run overlapping the start of another", RunChange(5, 15, 20), RunChange(0, 10, 20), false,
       "m[3:5-10/20 3:10-15/20 ]"},
      {"run around another", RunChange(0, 20, 30), RunChange(5, 10, 30), false,
       "m[3:5-10/30 3:0-5/30 3:10-20/30 ]"},
      {"run inside another", RunChange(5, 10, 30), RunChange(0, 20, 30), false, "3:5-10/30"},
      {"runs that touch", RunChange(0, 5, 30), RunChange(5, 10, 30), false, "3:0-5/30"},
      {"property past a range", RunChange(0, 5, 30), Bookmark(1, 2, 12), false, "3:0-5/30"},
  };
  for (const PairCase& test : cases) {
    // The kind of `a` picks the transformer; the transformer itself looks at the kind of `b`.
    const auto kind = AsDocMutation(*test.a).kind();
    const auto result = GetMutationTransformer(kind)->Transform(test.a, test.b, test.priority);
    // Stops before the result is dereferenced below, as a failed one holds no mutation to
    // describe.
    ASSERT_TRUE(result.ok()) << test.name << ": " << result.ToString();
    EXPECT_EQ(Describe(**result), test.expected) << test.name;
  }
}

TEST(MutationTransformers, ReturnTheSameObjectAgainstKindsTheyDoNotHandle) {
  const MutationRef range = Bookmark(4, 6, 10);
  const MutationRef run = RunChange(0, 5, 10);
  // A multi-mutation looks only at text and property changes, so the range and the setting paired
  // with it below must hand it back untouched.
  const MutationRef multi = std::make_shared<MultiMutation>(
      std::make_shared<MutationList>(MutationList{RunChange(0, 2, 10), RunChange(4, 6, 10)}));
  model::CTStyles styles;
  const MutationRef setting = std::make_shared<ModifySettingMutation>(styles);
  // Base lengths differ, and are not compared.
  const std::pair<MutationRef, MutationRef> pairs[] = {
      {range, Bookmark(1, 2, 3)},
      {run, range},
      {run, setting},
      {run, multi},
      {multi, range},
      {multi, setting},
      {setting, range},
      {setting, run},
      {InsertAt(1, 1, 5), run},
      {DeleteSpan(1, 2, 5), range},
  };
  for (const auto& [a, b] : pairs) {
    const auto result = GetMutationTransformer(AsDocMutation(*a).kind())->Transform(a, b, false);
    ASSERT_TRUE(result.ok());
    // Compares the shared pointers, so an equal copy would fail: the rule has to return the very
    // object it was given.
    EXPECT_EQ(*result, a) << Describe(*a) << " past " << Describe(*b);
  }
}

// The two directions differ: the insertion ignores the update and keeps base length 10, while the
// update takes the three inserted units into its base length, 10 + 3 = 13.
TEST(MutationTransformers, PassUpdatesOfDrawingDataWithTheirBaseLength) {
  auto update = std::make_shared<UpdateDataMutation>(model::CTChartSpace());
  update->set_base_len(10);
  const auto result = TransformMutations({InsertAt(0, 3, 10)}, {update}, true, false);
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(Describe(*result->first), "i0+3/10");
  // An assertion and not an expectation, because front() on an empty list is undefined.
  ASSERT_EQ(result->second->size(), 1);
  const auto& moved = static_cast<const UpdateDataMutation&>(*result->second->front());
  EXPECT_EQ(moved.base_len(), 13);
  // The rule works on a clone, which must still carry the chart.
  EXPECT_NE(moved.chart_space(), nullptr);
}

TEST(MutationTransformers, RefuseDifferentBaseLengths) {
  const auto result = TransformMutations({InsertAt(1, 1, 10)}, {DeleteSpan(0, 2, 12)}, true, false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.code(), 16005);
  // Fixes the order of the two numbers as well: the one from the first list comes before the one
  // from the second.
  EXPECT_EQ(result.error->message, "base_len not equal: 10 != 12");
  // The same refusal from transformers called directly: a property change against another property
  // change, and a range against an insertion.
  for (const auto& [a, b] :
       {std::pair<MutationRef, MutationRef>{RunChange(0, 2, 10), RunChange(0, 2, 12)},
        std::pair<MutationRef, MutationRef>{Bookmark(0, 2, 10), InsertAt(0, 1, 12)}}) {
    const auto failed = GetMutationTransformer(AsDocMutation(*a).kind())->Transform(a, b, true);
    EXPECT_EQ(failed.code(), 16005);
  }
}

TEST(MutationTransformers, CoverTheFieldsThatBothChange) {
  model::CTRPrWml bold_on;
  bold_on.mutable_b()->mutable_val()->set_value(true);
  model::CTRPrWml bold_off;
  bold_off.mutable_b()->mutable_val()->set_value(false);
  model::CTRPrWml red;
  red.mutable_color()->mutable_val()->set_value("FF0000");
  model::CTRPrWml no_colour;
  // Sets color_i where `red` sets color. The last cover below expects the two to exclude each
  // other: color_i comes in and the colour of the target goes.
  no_colour.set_color_i(true);
  model::CTRPrWml bold_red = bold_on;
  *bold_red.mutable_color() = red.color();
  // CoverPropertys changes its target in place, so every call builds a fresh pair, and only the
  // target is read back.
  const auto cover = [](const model::CTRPrWml& a, const model::CTRPrWml& b, bool priority) {
    auto target = RunChange(0, 4, 10, a);
    CoverPropertys(target, RunChange(0, 4, 10, b), priority);
    return target->run_property()->ShortDebugString();
  };
  EXPECT_EQ(cover(bold_on, bold_off, false), bold_off.ShortDebugString());
  EXPECT_EQ(cover(bold_on, bold_off, true), bold_on.ShortDebugString());
  // A field that only the other side changes is not copied into the target; covering settles
  // conflicts and does not merge.
  EXPECT_EQ(cover(bold_on, red, false), bold_on.ShortDebugString());
  // Bold is changed by the target alone and survives, while the colour yields to color_i, so the
  // expected run is bold plus color_i.
  EXPECT_EQ(cover(bold_red, no_colour, false), [&] {
    model::CTRPrWml cleared = bold_on;
    cleared.set_color_i(true);
    return cleared.ShortDebugString();
  }());

  // A kind without a cover keeps its own property; its span is still cut.
  mutation::pb::MutationData control;
  // The record is filled by hand and used twice: `a` is built while the nesting level is 1, `b`
  // after it was set to 2. The level therefore tells whose property a piece carries.
  control.set_type(mutation::pb::mp);
  control.set_modify_type(mutation::pb::sdt);
  control.mutable_base_len()->set_value(20);
  control.mutable_property()->mutable_sdt()->mutable_nesting_level()->set_value(1);
  const auto a = std::make_shared<ModifyPropertyMutation>(0, 10, control);
  control.mutable_property()->mutable_sdt()->mutable_nesting_level()->set_value(2);
  const auto b = std::make_shared<ModifyPropertyMutation>(5, 15, control);
  const auto result = *TransformMutation(a, b, false);
  // 0-10 and 5-15 overlap in 5-10, so two pieces come out, and two pieces travel in a
  // multi-mutation.
  ASSERT_EQ(AsDocMutation(*result).kind(), MutationType::kMulti);
  for (const auto& piece : *static_cast<const MultiMutation&>(*result).content()) {
    // Checked on the common piece too. Without priority a kind with a cover would take the level 2
    // of `b` there.
    EXPECT_EQ(AsDocMutation(*piece).data().property().sdt().nesting_level().value(), 1);
  }
}

// Styles are covered key by key. Both sides name "s1", so it follows the priority; "s2" is only in
// the first and stays in either case.
TEST(MutationTransformers, CoverSettingsOfOneKind) {
  model::CTStyles mine;
  (*mine.mutable_style())["s1"].mutable_name()->mutable_val()->set_value("mine");
  (*mine.mutable_style())["s2"].mutable_name()->mutable_val()->set_value("kept");
  model::CTStyles theirs;
  (*theirs.mutable_style())["s1"].mutable_name()->mutable_val()->set_value("theirs");
  const MutationRef a = std::make_shared<ModifySettingMutation>(mine);
  const MutationRef b = std::make_shared<ModifySettingMutation>(theirs);
  const auto& rule = GetMutationTransformer(MutationType::kModifySetting);
  const auto name = [](const MutationRef& setting, const std::string& key) {
    return static_cast<const ModifySettingMutation&>(*setting)
        .styles()
        ->style()
        .at(key)
        .name()
        .val()
        .value();
  };
  const MutationRef given = *rule->Transform(a, b, false);
  EXPECT_EQ(name(given, "s1"), "theirs");
  EXPECT_EQ(name(given, "s2"), "kept");
  // Uses `a` a second time, so it also shows that the call before did not write "theirs" into it.
  EXPECT_EQ(name(*rule->Transform(a, b, true), "s1"), "mine");
  model::CTFontsList fonts;
  const MutationRef other = std::make_shared<ModifySettingMutation>(fonts);
  // Settings of different kinds, styles against fonts, do not meet, and the same object comes
  // back.
  EXPECT_EQ(*rule->Transform(a, other, false), a);
}

TEST(TransformMutations, TransformsTwoLists) {
  // Here both directions are stated: `first_after` is the first list past all of the second, and
  // `second_after` the reverse.
  struct ListCase {
    const char* name;
    MutationList first;
    MutationList second;
    bool priority;
    bool keep_insert;
    std::string first_after;
    std::string second_after;
  };
  const MutationRef empty = std::make_shared<EmptyMutation>();
  // Two levels deep with an empty mutation at the bottom, so that flattening has to reach any
  // depth and drop what is empty on the way.
  const MutationRef nested =
      std::make_shared<MultiMutation>(std::make_shared<MutationList>(MutationList{
          RunChange(0, 2, 10), std::make_shared<MultiMutation>(std::make_shared<MutationList>(
                                   MutationList{RunChange(4, 6, 10), empty}))}));
  // Has nothing but an empty mutation inside and must vanish altogether.
  const MutationRef hollow =
      std::make_shared<MultiMutation>(std::make_shared<MutationList>(MutationList{empty}));
  // In the keep-insert case two units go in at 5 while [3, 8) is deleted. The insertion lands at 3
  // in the 5 units that remain. The deletion runs on 12 units with the new text at 5-7, so it
  // takes 3-5 first, which moves that text to 3-5, and then 5-8. In the last case the base lengths
  // run on within a list: the second goes 10 + 1 - 2 = 9 for d1-3 before i4+3, which is why that
  // one has 9 - 2 = 7.
  const ListCase cases[] = {
      {"empty first list", {}, {InsertAt(1, 1, 10), empty}, true, false, "", "i1+1/10"},
      {"empty second list", {InsertAt(1, 1, 10)}, {}, true, false, "i1+1/10", ""},
      {"insertions at one index, priority",
       {InsertAt(3, 2, 10)},
       {InsertAt(3, 1, 10)},
       true,
       false,
       "i3+2/11",
       "i5+1/12"},
      {"insertions at one index",
       {InsertAt(3, 2, 10)},
       {InsertAt(3, 1, 10)},
       false,
       false,
       "i4+2/11",
       "i3+1/12"},
      {"keep-insert splits the deletion",
       {InsertAt(5, 2, 10)},
       {DeleteSpan(3, 8, 10)},
       true,
       true,
       "i3+2/5",
       "d3-5/12 d5-8/10"},
      {"without keep-insert the deletion grows",
       {InsertAt(5, 2, 10)},
       {DeleteSpan(3, 8, 10)},
       true,
       false,
       "",
       "d3-10/12"},
      {"empty mutations vanish", {empty, InsertAt(1, 1, 10)}, {empty}, true, false, "i1+1/10", ""},
      {"multi-mutations stand as their content",
       {nested, InsertAt(1, 1, 10)},
       {hollow},
       true,
       false,
       "3:0-2/10 3:4-6/10 i1+1/10",
       ""},
      {"a sequence past a sequence",
       {InsertAt(0, 1, 10), DeleteSpan(4, 6, 11)},
       {DeleteSpan(0, 2, 10), InsertAt(5, 3, 8)},
       true,
       false,
       "i0+1/11 d2-4/12",
       "d1-3/9 i4+3/7"},
  };
  for (const ListCase& test : cases) {
    const auto result =
        TransformMutations(test.first, test.second, test.priority, test.keep_insert);
    ASSERT_TRUE(result.ok()) << test.name << ": " << result.ToString();
    EXPECT_EQ(Describe(*result->first), test.first_after) << test.name;
    EXPECT_EQ(Describe(*result->second), test.second_after) << test.name;
  }
}

// ---- Convergence against a model of plain strings and against the executor ----

class TextModel {
 public:
  // A fixed seed makes the rounds repeat from run to run with the same compiler and standard
  // library, so a failing round can be run again.
  explicit TextModel(uint32_t seed) : random_(seed) {}

  // A number from 0 to bound - 1. A bound of 0 or less gives 0 and draws nothing, as the
  // distribution needs a lower limit no larger than the upper one.
  int64_t Below(int64_t bound) {
    return bound <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, bound - 1)(random_);
  }

  // Insertions and deletions that fit `text` one after another, with running base lengths.
  MutationList Edits(std::u16string text, int count) {
    // `text` is a copy that takes every edit as it is made, so the next edit is drawn against the
    // state the earlier ones left.
    MutationList list;
    for (int n = 0; n < count; ++n) {
      // Read before the edit, because a base length is the length of the text that a mutation is
      // applied to.
      const int64_t length = std::ssize(text);
      // Nothing can be deleted from an empty text, so that case always inserts.
      if (Below(2) == 0 || length == 0) {
        // The added 1 lets an insertion land behind the last unit.
        const int64_t at = Below(length + 1);
        std::u16string piece(1 + Below(3), static_cast<char16_t>(u'a' + Below(26)));
        text.insert(at, piece);
        list.push_back(std::make_shared<InsertTextMutation>(piece, at, length));
      } else {
        const int64_t start = Below(length);
        // Deletes one to four units and never past the end. With length 10 and start 8, Below(2)
        // gives 0 or 1, so the end is 9 or 10.
        const int64_t end = start + 1 + Below(std::min<int64_t>(4, length - start));
        text.erase(start, end - start);
        list.push_back(std::make_shared<DeleteTextMutation>(start, end, length));
      }
    }
    return list;
  }

 private:
  // One generator serves all draws, so an added or removed draw changes every round after it.
  std::mt19937 random_;
};

// Plays a list on a plain string as an independent reference. Before each edit the base length is
// held against the real length of the string, so a transformed list with a wrong base length fails
// even if its text comes out right. Mutations of other kinds are passed over.
std::u16string ApplyToString(std::u16string text, const MutationList& list) {
  for (const auto& entry : list) {
    if (const auto* insert = MutationCast<InsertTextMutation>(*entry)) {
      EXPECT_EQ(insert->base_len(), std::ssize(text));
      text.insert(insert->index(), insert->text());
    } else if (const auto* deletion = MutationCast<DeleteTextMutation>(*entry)) {
      EXPECT_EQ(deletion->base_len(), std::ssize(text));
      text.erase(deletion->start_index(), deletion->end_index() - deletion->start_index());
    }
  }
  return text;
}

// Fills a new document with `start` through a command of its own, then runs the whole list as a
// second command. The checks are expectations because the fatal assertions of GoogleTest can only
// be used in functions that return void.
std::u16string ApplyToDocument(const std::u16string& start, const MutationList& list) {
  Document document;
  DocumentCommandExecutor executor;
  DocCommand initial;
  initial.AddMutation<InsertTextMutation>(start, 0, 0);
  EXPECT_TRUE(executor.ExecuteCommand(document, initial).ok());
  DocCommand command;
  command.set_mutations(list);
  const auto result = executor.ExecuteCommand(document, command);
  EXPECT_TRUE(result.ok()) << result.ToString();
  return document.FullText();
}

TEST(TransformMutations, ConvergesOnRandomEdits) {
  TextModel model(7);
  for (int round = 0; round < 400; ++round) {
    // Zero to eleven dots. The edits insert only letters, so original and inserted text can be
    // told apart in a failure.
    const std::u16string start(model.Below(12), u'.');
    // Both lists start from the same text, which is what makes them concurrent; within a list
    // every edit builds on the one before.
    const MutationList first = model.Edits(start, 1 + model.Below(5));
    const MutationList second = model.Edits(start, 1 + model.Below(5));
    // The two flags together run through their four combinations every four rounds, 100 rounds for
    // each.
    const bool priority = round % 2 == 0;
    const bool keep_insert = round % 4 >= 2;
    const auto result = TransformMutations(first, second, priority, keep_insert);
    ASSERT_TRUE(result.ok()) << result.ToString();
    // The property under test: start, first, then the transformed second must give the same text
    // as start, second, then the transformed first.
    const std::u16string one = ApplyToString(ApplyToString(start, first), *result->second);
    const std::u16string other = ApplyToString(ApplyToString(start, second), *result->first);
    ASSERT_EQ(one, other) << "round " << round << ": " << Describe(first) << " | "
                          << Describe(second);
    // The executor joins in on rounds 0, 10, 20 up to 390, forty in all. They fall on round % 4 of
    // 0 and 2 in turn, so both values of keep_insert are covered.
    if (round % 10 == 0) {
      // The transformed second list fits the text that the first one leaves, so the two can be
      // joined into a single command.
      MutationList both = first;
      both.insert(both.end(), result->second->begin(), result->second->end());
      EXPECT_EQ(ApplyToDocument(start, both), one);
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::doc::transformer
