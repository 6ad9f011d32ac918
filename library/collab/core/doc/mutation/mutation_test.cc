/*
 * Tests what the word mutations write into their records and what their clones keep. The cases
 * cover the pairing of kinds with payload fields, text that is encoded late, a deletion
 * transformed against an insertion, and the spans of point properties.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/mutation/update_data_mutation.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;

// The number of the one field that the mutation's property set holds.
int PayloadNumber(const DocMutation& change) {
  // ListFields returns the fields that are present, and a message field counts as present even
  // when its message is empty, so default-built payloads are found. No field, or more than one,
  // gives -1.
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  pb::PropertySet::GetReflection()->ListFields(change.data().property(), &fields);
  return fields.size() == 1 ? fields[0]->number() : -1;
}

TEST(PayloadKinds, EveryRowPairsAKindWithItsField) {
// A property or setting sits in the field numbered 100 plus its kind, a range in the field
// numbered as its kind. A new row has to keep to this.
#define BREVANE_ROW(kind, field, Message, ...) \
  EXPECT_EQ(PayloadNumber(ModifyPropertyMutation(1, model::Message())), 100 + pb::kind);
  BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW
#define BREVANE_ROW(kind, field, Message, ...) \
  EXPECT_EQ(PayloadNumber(ModifySettingMutation(model::Message())), 100 + pb::kind);
  BREVANE_SETTING_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
#define BREVANE_ROW(kind, field, Message, ...) \
  EXPECT_EQ(PayloadNumber(InsertRangeMutation(0, 1, model::Message())), pb::kind);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  const ModifyPropertyMutation note(1, propertylist::FtnEdnType::kEndnote, {});
  EXPECT_EQ(PayloadNumber(note), 100 + pb::endnoteRef);
  // Both note references have the same message type, so this shows that the accessor does not go
  // by type alone.
  EXPECT_EQ(note.footnoteref_property(), nullptr);
}

TEST(InsertTextMutation, AnUnpairedSurrogateCostsOnlyItself) {
  // Three surrogates stand alone: the first, the one after the pair and the last. Each becomes one
  // U+FFFD, so the text keeps its 7 code units and positions in it still hold.
  const InsertTextMutation insert({u'a', 0xD83D, u'b', 0xD83D, 0xDE00, 0xDE00, 0xD83D}, 0);
  EXPECT_EQ(insert.Text(), u"a\uFFFDb\U0001F600\uFFFD\uFFFD");
  EXPECT_EQ(InsertTextMutation(insert.data()).Text(), insert.Text());
}

// The record's UTF-8 is made when the record is read: it holds the text set last, in the mutation,
// in a clone made before any read and in a moved copy.
TEST(InsertTextMutation, ItsRecordHoldsTheTextSetLast) {
  InsertTextMutation insert(u"abc", 0);
  const auto clone = insert.Clone();
  EXPECT_EQ(insert.data().text().value(), "abc");
  // The read above has completed the record, so the new text must reach it a second time.
  insert.SetText(u"d\u00E9f");
  EXPECT_EQ(insert.data().text().value(), "d\u00E9f");
  // This is the clone's first read, made after `insert` took another text, so the clone needs its
  // own "abc".
  EXPECT_EQ(clone->data().text().value(), "abc");
  EXPECT_EQ(insert.Moved(3, 9)->data().text().value(), "d\u00E9f");
}

TEST(InsertTextMutation, ACloneMovesAlone) {
  const InsertTextMutation insert(u"abc", 5, 10);
  const auto clone = insert.Clone();
  MutationCast<InsertTextMutation>(*clone)->SetIndex(7);
  EXPECT_EQ(clone->start_idx(), 7);
  EXPECT_EQ(clone->base_len(), 10);
  EXPECT_EQ(insert.Index(), 5);
  EXPECT_EQ(MutationCast<DeleteTextMutation>(*clone), nullptr);
}

TEST(DeleteTextMutation, SparesAConcurrentInsertion) {
  using Pieces = std::vector<std::array<int, 3>>;  // Start, end and base length.
  // The deletion starts at 2 in a text of 10, and "xy" makes that 12. An insertion at 4 splits [2,
  // 6), and the pieces apply in turn: [2, 4) shortens the text to 10, which moves the rest from
  // [6, 8) to [4, 6). An insertion at or before the start shifts the deletion by 2; one at or past
  // the end leaves it alone. The last row is an empty deletion, which shifts and stays one piece.
  const struct {
    int end;
    int insert_at;
    Pieces pieces;
  } kCases[] = {
      {6, 4, {{2, 4, 12}, {4, 6, 10}}},
      {6, 2, {{4, 8, 12}}},
      {6, 0, {{4, 8, 12}}},
      {6, 6, {{2, 6, 12}}},
      {6, 9, {{2, 6, 12}}},
      {2, 2, {{4, 4, 12}}},
  };
  for (const auto& [end, insert_at, expected] : kCases) {
    Pieces pieces;
    for (const auto& piece :
         DeleteTextMutation(2, end, 10).TransformMutationKeepInsert({u"xy", insert_at})) {
      pieces.push_back({piece->start_index(), piece->end_index(), piece->base_len()});
    }
    EXPECT_EQ(pieces, expected) << insert_at;
  }
}

TEST(ModifyPropertyMutation, SpansTheCharacterBeforeItsPosition) {
  for (const auto& [position, start] : {std::pair{10, 9}, {1, 0}, {0, 0}, {-3, 0}}) {
    const ModifyPropertyMutation change(position, model::CTPPr());
    EXPECT_EQ(change.start_idx(), start);
    EXPECT_EQ(change.end_idx(), position);
  }
  // Cut to its low 32 bits, this position would be 1, a valid one.
  EXPECT_EQ(ModifyPropertyMutation((int64_t{1} << 32) + 1, model::CTPPr()).end_idx(), INT32_MAX);
}

TEST(UpdateDataMutation, ACloneKeepsThePartAndDropsTheBaseLength) {
  // With parentheses in place of the braces this would declare a function.
  UpdateDataMutation update{model::CTChartStyle()};
  update.set_base_len(3);
  const auto clone = update.Clone();
  EXPECT_NE(MutationCast<UpdateDataMutation>(*clone)->chart_style(), nullptr);
  EXPECT_EQ(MutationCast<UpdateDataMutation>(*clone)->chart_space(), nullptr);
  // Unlike the clone of an InsertTextMutation above, this one does not carry the base length over.
  EXPECT_FALSE(clone->has_base_len());
}

}  // namespace
}  // namespace brevane::docs::core::doc
