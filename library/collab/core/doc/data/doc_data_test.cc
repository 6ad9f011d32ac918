/*
 * Pins down the document queries on small documents whose positions can be counted by hand. A
 * document is drawn from a picture string or, where exact code units and properties matter, built
 * with InsertText and the property setters; DocDataWith then wraps it and the queries are asked by
 * position. In a picture '/' splits runs without taking a position, while the other characters
 * used here take one each, which gives the numbers in the expectations.
 */
#include "collab/core/doc/data/doc_data.h"

#include <gtest/gtest.h>

#include <random>

#include "collab/core/doc/data/doc_data_impl.h"
#include "collab/core/doc/data/testing/word_picture.h"

namespace brevane::docs::core {
namespace {

using doc::testing::DrawWordDocument;

// Two paragraphs of the main story, the second holding a hyperlink, then a text box.
constexpr std::string_view kLinkPicture = "ab/cd|{ HYPERLINK \"x.com\" ~li/nk} z|^#[code|]%";

// Position of the first match in the full text. A miss is npos, which the cast turns into -1, a
// position that resolves to no node.
int64_t Find(const DocumentRef& document, std::u16string_view text) {
  return static_cast<int64_t>(document->FullText().find(text));
}

TEST(DocDataTest, TextQueriesLeaveOutPlaceholdersAndRefuseBadPositions) {
  // Positions: a 0, b 1, mark 2, c 3, mark 4, story end 5; the length is 6.
  const auto document = DrawWordDocument("ab|c|#");
  const auto data = DocDataWith(document);
  EXPECT_EQ(data->ValueAt(0), u'a');
  // Just before the first unit and just past the last one the answer is 0.
  EXPECT_EQ(data->ValueAt(-1), 0);
  EXPECT_EQ(data->ValueAt(document->length()), 0);
  EXPECT_EQ(data->PlaceholderTypeAt(0), PlaceHolder::kNull);
  EXPECT_EQ(data->PlaceholderTypeAt(2), PlaceHolder::kParagraphReturn);
  // The mark at 2 lies inside the range but is dropped, so four positions give three characters.
  EXPECT_EQ(data->StringOf({0, 4}), u"abc");
  EXPECT_EQ(data->StringOf({3, 3}), u"");
  EXPECT_EQ(data->StringOf({2, 1}), u"");
  EXPECT_EQ(data->StringOf({0, 99}), u"");
  // This query is the raw one: it keeps the place-holders that StringOf drops, so the whole range
  // gives back the full text.
  EXPECT_EQ(data->GetTextInRange(Int64Range{0, document->length()}), document->FullText());
  EXPECT_EQ(data->GetTextInRange(Int64Range{0, document->length() + 1}), u"");
  EXPECT_EQ(data->GetTextInRange(Int64Range{5, 3}), u"");
  EXPECT_EQ(data->FindFirstPlaceholderInRange({0, 6}, PlaceHolder::kParagraphReturn), 2);
  EXPECT_EQ(data->FindLastPlaceholderInRange({0, 6}, PlaceHolder::kParagraphReturn), 4);
  // kNull looks for ordinary characters: 5 and 4 hold place-holders, so the last match is c at 3.
  EXPECT_EQ(data->FindLastPlaceholderInRange({0, 6}, PlaceHolder::kNull), 3);
  // The range is empty, so even the mark at 2 is not found.
  EXPECT_EQ(data->FindFirstPlaceholderInRange({2, 2}, PlaceHolder::kParagraphReturn), -1);
  EXPECT_EQ(DocDataWith(DocumentRef()), nullptr);
  EXPECT_EQ(DocDataWith(DocAnchor::InvalidDocAnchor()), nullptr);
  EXPECT_EQ(DocDataWith(DocRange::InvalidDocRange()), nullptr);
}

TEST(DocDataTest, EachPlaceholderResolvesToItsNodeKind) {
  const auto document = DrawWordDocument(kLinkPicture);
  const auto data = DocDataWith(document);
  // A position, the kind of node it resolves to and that node's whole data range, which can be
  // much wider than the position.
  struct Case {
    int64_t pos;
    DocNodeType type;
    Int64Range range;
  };
  const int64_t field = Find(document, u"\x13");
  const int64_t box = Find(document, u"\x1c");
  // A paragraph mark resolves to the paragraph it closes, so 4 gives {0, 5}, while a field mark
  // gives a run of one unit. The field begins at 5, and its 19 units of code put the separator at
  // field + 20. The box spans seven units: its begin, four letters, a paragraph mark and its end;
  // both outer marks resolve to it.
  const Case cases[] = {
      {0, DocNodeType::kText, {0, 2}},
      {3, DocNodeType::kText, {2, 4}},
      {4, DocNodeType::kParagraph, {0, 5}},
      {field, DocNodeType::kRun, {field, field + 1}},
      {Find(document, u"\x14"), DocNodeType::kRun, {field + 20, field + 21}},
      {Find(document, u"\x0f"), DocNodeType::kSection, {0, Find(document, u"\x0f") + 1}},
      {Find(document, u"\x1e"), DocNodeType::kMainStory, {0, Find(document, u"\x1e") + 1}},
      {box, DocNodeType::kTextBox, {box, box + 7}},
      {box + 6, DocNodeType::kTextBox, {box, box + 7}},
      {box + 7, DocNodeType::kDocument, {0, 0}},
  };
  for (const Case& c : cases) {
    const NodeRef node = data->GetDocNode(c.pos);
    ASSERT_NE(node, nullptr) << c.pos;
    EXPECT_EQ(node->GetType(), c.type) << c.pos;
    // The document's row is checked for its kind alone; its {0, 0} is not compared.
    if (c.type != DocNodeType::kDocument) EXPECT_EQ(node->GetDataRange(), c.range) << c.pos;
  }
  EXPECT_EQ(data->GetDocNode(-1), nullptr);
  EXPECT_EQ(data->GetDocNode(document->length()), nullptr);

  // A range: the node over exactly it, a text node's run, or a run-list span.
  EXPECT_EQ(data->GetDocNode(Int64Range{0, 5})->GetType(), DocNodeType::kParagraph);
  // The text node and its run both span {2, 4}; the run is what comes back.
  EXPECT_EQ(data->GetDocNode(Int64Range{2, 4})->GetType(), DocNodeType::kRun);
  // Crosses the run boundary at 2 and covers neither run, so no node matches.
  EXPECT_EQ(data->GetDocNode(Int64Range{1, 3}), nullptr);
  EXPECT_EQ(data->GetDocNode(Int64Range{3, 3}), nullptr);
}

TEST(DocDataTest, NoteReferencesWithoutAFootnoteEntryAreEndnotes) {
  auto document = std::make_shared<doc::Document>();
  ASSERT_TRUE(document->InsertText(u"\x02\x02", 0).ok());
  // The key is the position just after the unit it describes: 2 stands for the reference at index
  // 1. The one at index 0 has no entry and so counts as an endnote reference.
  ASSERT_TRUE(document->SetFootnoteRefProperty(2, {}).ok());
  const auto data = DocDataWith(document);
  EXPECT_EQ(data->GetDocNode(0)->GetType(), DocNodeType::kEndnoteRef);
  EXPECT_EQ(data->GetDocNode(1)->GetType(), DocNodeType::kFootnoteRef);
}

TEST(DocDataTest, AnchorsKeepToCharacterBoundaries) {
  // An accented e and a surrogate pair in two runs, then a line break inside the paragraph.
  auto text = std::make_shared<doc::Document>();
  // Units: a 0, e 1, accent 2, surrogate pair 3 and 4, line break 5, x 6, paragraph mark 7, story
  // end 8.
  const std::u16string units = u"ae\u0301\U0001F600\x0bx\r\x1e";
  ASSERT_TRUE(text->InsertText(units, 0).ok());
  model::CTRPrWml first;
  first.mutable_b();
  // The arguments are start and length, so the runs are {0, 3}, {3, 5}, {5, 6} and {6, 7}.
  // Position 3 is thus a node boundary that the steps below have to cross.
  ASSERT_TRUE(text->SetRunProperty(0, 3, first, doc::ModifyRunMode::kCover).ok());
  ASSERT_TRUE(text->SetRunProperty(3, 2, {}, doc::ModifyRunMode::kCover).ok());
  ASSERT_TRUE(text->SetRunProperty(5, 1, doc::propertylist::DefaultPlaceholderRpr(),
                                   doc::ModifyRunMode::kCover)
                  .ok());
  ASSERT_TRUE(text->SetRunProperty(6, 1, {}, doc::ModifyRunMode::kCover).ok());
  ASSERT_TRUE(text->SetParagraphProperty(8, {}).ok());
  const auto data = DocDataWith(text);

  const DocAnchor inside_accent = data->GetDocAnchor(2);
  // Position 2 splits e from its accent: this query rounds up to 3 and the floor query down to 1.
  // Position 4 splits the pair and goes to 5 or 3 in the same way.
  EXPECT_EQ(inside_accent.DataIndex(), 3);
  EXPECT_EQ(data->GetFloorDocAnchor(2).DataIndex(), 1);
  EXPECT_EQ(data->GetDocAnchor(4).DataIndex(), 5);
  EXPECT_EQ(data->GetFloorDocAnchor(4).DataIndex(), 3);
  // Across node boundaries, as the queries define the step.
  const DocAnchor start_of_pair = data->GetDocAnchor(3);
  // On a boundary the anchor belongs to the node that starts there, not to the end of the one
  // before.
  EXPECT_EQ(start_of_pair.offset, 0);
  // A step covers a whole character: two units forward over the pair, two units back over e and
  // its accent.
  EXPECT_EQ(data->GetNextDocAnchor(start_of_pair).DataIndex(), 5);
  EXPECT_EQ(data->GetPrevDocAnchor(start_of_pair).DataIndex(), 1);
  EXPECT_EQ(data->GetPrevDocAnchor(data->GetDocAnchor(1)).DataIndex(), 0);
  EXPECT_TRUE(data->GetPrevDocAnchor(DocAnchor::InvalidDocAnchor()).IsInvalid());
  EXPECT_TRUE(data->GetDocAnchor(-1).IsInvalid());
  const DocRange range = data->GetDocRange({1, 3});
  EXPECT_EQ(range.GetDataRange(), (Int64Range{1, 3}));
  EXPECT_TRUE(data->GetDocRange({1, 99}).focus.IsInvalid());
}

TEST(DocDataTest, VisibleAnchorsStepOverStructureButNotPastTheStory) {
  const auto document = DrawWordDocument("a|^b|^#");
  const auto data = DocDataWith(document);
  // The section break at 2 is invisible: forward lands on b, backward on the paragraph mark.
  const DocAnchor on_break{data->GetDocNode(2), 2};
  // The node is the section {0, 3}, so offset 2 is also position 2.
  ASSERT_EQ(on_break.DataIndex(), 2);
  EXPECT_EQ(data->GetVisibleDocAnchor(on_break, true).DataIndex(), 3);
  EXPECT_EQ(data->GetVisibleDocAnchor(on_break, false).DataIndex(), 1);
  // From the last section break forward is only the story's end.
  const DocAnchor last{data->GetDocNode(5), 5};
  EXPECT_TRUE(data->GetVisibleDocAnchor(last, true).IsInvalid());
  // Visible characters and position 0 are left as they are, affinity too.
  const DocAnchor letter{data->GetDocNode(0), 0, SpaceAffinity{3}};
  // Anchor equality ignores affinity, so the field is compared by itself.
  EXPECT_EQ(data->GetVisibleDocAnchor(letter, true).affinity, SpaceAffinity{3});
}

TEST(DocDataTest, TemporaryMarksAreFound) {
  const auto document = DrawWordDocument("abcd|#");
  // Start 1 and length 2: positions 1 and 2 are marked, and 3 is already outside.
  ASSERT_TRUE(document->MarkTemp(1, 2, "t"));
  const auto data = DocDataWith(document);
  EXPECT_FALSE(data->IsInTempRange(0));
  EXPECT_TRUE(data->IsInTempRange(1));
  EXPECT_TRUE(data->IsInTempRange(2));
  EXPECT_FALSE(data->IsInTempRange(3));
}

}  // namespace
}  // namespace brevane::docs::core
