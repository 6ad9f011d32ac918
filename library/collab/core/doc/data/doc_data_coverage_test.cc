/*
 * Checks the DocData queries, the word counts, the code block colours and the unit conversion,
 * mostly on small documents with known positions. DrawWordDocument builds these from a string in
 * which '|' is a paragraph mark and '/' splits runs without taking a position, so the expected
 * half-open ranges can be counted off the picture. Properties of paragraphs, text boxes, comment
 * contents and drawings are set with a key one past the character that closes them. Every test
 * builds its own documents and finishes changing them before DocDataWith wraps them, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include "collab/core/base/measure/unit.h"
#include "collab/core/doc/data/codeblock.h"
#include "collab/core/doc/data/doc_data_impl.h"
#include "collab/core/doc/data/testing/word_picture.h"
#include "collab/core/doc/stringutil/count.h"

namespace brevane::docs::core {
namespace {

using doc::testing::DrawWordDocument;

std::vector<Int64Range> RangesOf(const auto& nodes) {
  std::vector<Int64Range> ranges;
  for (const auto& node : nodes) ranges.push_back(node->GetDataRange());
  return ranges;
}

// Makes the paragraphs whose marks lie at `marks` items of one list.
void Number(doc::Document& document, std::initializer_list<int64_t> marks) {
  model::CTNumbering numbering;
  model::CTNum& num = (*numbering.mutable_num())["1"];
  num.mutable_num_id()->set_value("1");
  num.mutable_abstract_num_id()->mutable_val()->set_value("0");
  // The numbering is reached through a chain: the paragraph names num "1", which names abstract
  // num "0", which needs level "0". The bare lookup below creates that level with default values.
  model::CTAbstractNum& levels = (*numbering.mutable_abstract_num())["0"];
  levels.mutable_abstract_num_id()->set_value("0");
  (*levels.mutable_lvl())["0"];
  ASSERT_EQ(document.set_numberings(numbering), nullptr);
  model::CTPPr item;
  item.mutable_num_pr()->mutable_num_id()->mutable_val()->set_value("1");
  item.mutable_num_pr()->mutable_ilvl()->mutable_val()->set_value(0);
  // Paragraph properties are keyed by the paragraph's end, one past its mark: mark 1 is set with
  // key 2.
  for (const int64_t mark : marks) ASSERT_TRUE(document.SetParagraphProperty(mark + 1, item).ok());
}

TEST(CoverageTest, NodeWalksJumpOverWholeNodes) {
  // Paragraphs [0,3) [3,7) [7,9).
  const auto document = DrawWordDocument("ab|c/de|f|^#");
  const auto data = DocDataWith(document);
  EXPECT_TRUE(data->GetDocNodesInRange({2, 2}).empty());
  EXPECT_EQ(RangesOf(data->GetDocNodesInRange({1, 7})), (std::vector<Int64Range>{{0, 3}, {3, 7}}));
  // Ending inside a paragraph: the nodes of the characters met there.
  EXPECT_EQ(RangesOf(data->GetDocNodesInRange({0, 5})),
            (std::vector<Int64Range>{{0, 3}, {3, 4}, {4, 6}}));
  const auto paragraphs_only = [](const NodeRef& node) {
    return node->GetType() == DocNodeType::kParagraph;
  };
  EXPECT_EQ(RangesOf(data->GetDocNodesInRangeIf({0, 9}, paragraphs_only)),
            (std::vector<Int64Range>{{0, 3}, {3, 7}, {7, 9}}));

  // Complete coverage: the text met in the first paragraph (its mark is the paragraph, which
  // reaches outside), then the whole second one.
  const DocRange forward = data->GetDocRange({1, 7});
  // The inverse swaps the ends, yet covers the same data range. Below, the invalid range is
  // skipped and the two valid ones each add their nodes.
  const DocRange backward = forward.Inverse();
  // Position 6 gives [3,7), which fits in [1,7). Position 2 gives [0,3), which does not, so the
  // walk steps to 1 and takes the text [0,2), although it starts before the range.
  const std::vector<Int64Range> expected{{0, 2}, {3, 7}};
  EXPECT_EQ(RangesOf(data->GetCompleteDocNodesCoveredByDocRanges({forward})), expected);
  EXPECT_EQ(RangesOf(data->GetCompleteDocNodesCoveredByDocRanges(
                {backward, DocRange::InvalidDocRange(), forward})),
            (std::vector<Int64Range>{{0, 2}, {3, 7}, {0, 2}, {3, 7}}));
}

TEST(CoverageTest, RunAndParagraphCoverageFollowTheLists) {
  const auto document = DrawWordDocument("ab|c/de|f|^#");
  const auto data = DocDataWith(document);
  // Place-holder runs build no node.
  EXPECT_EQ(RangesOf(data->GetRunNodesCoveredByDataRange({1, 5})),
            (std::vector<Int64Range>{{0, 2}, {3, 4}, {4, 6}}));
  EXPECT_EQ(RangesOf(data->GetRunNodesCoveredByDataRange({4, 4})),
            (std::vector<Int64Range>{{4, 6}}));
  EXPECT_TRUE(data->GetRunNodesCoveredByDataRange({99, 99}).empty());
  EXPECT_TRUE(data->GetRunNodesCoveredByDataRange({3, 1}).empty());
  EXPECT_EQ(RangesOf(data->GetParagraphNodesCoveredByDataRange({1, 7})),
            (std::vector<Int64Range>{{0, 3}, {3, 7}}));
  EXPECT_EQ(RangesOf(data->GetParagraphNodesCoveredByDocRange(data->GetDocRange({4, 8}))),
            (std::vector<Int64Range>{{3, 7}, {7, 9}}));
  EXPECT_TRUE(data->GetRunNodesCoveredByDocRange(DocRange::InvalidDocRange()).empty());
}

TEST(CoverageTest, NumberedParagraphsAndTheirLabels) {
  // Items "a", "" (only its mark), "cd"; "x" is not numbered.
  const auto document = DrawWordDocument("a||x|cd|^#");
  // The marks lie at 1, 2, 4 and 7; leaving out 4 is what keeps "x" unnumbered.
  Number(*document, {1, 2, 7});
  const auto data = DocDataWith(document);
  EXPECT_EQ(RangesOf(data->GetNumberingParagraphs({0, 9}, 99)),
            (std::vector<Int64Range>{{0, 2}, {2, 3}, {5, 8}}));
  // The first key above 1 is 2, so the paragraph [0,2) is taken although it begins before the
  // range; the next step starts at 2 and takes [2,3).
  EXPECT_EQ(RangesOf(data->GetNumberingParagraphs({1, 3}, 99)),
            (std::vector<Int64Range>{{0, 2}, {2, 3}}));
  EXPECT_TRUE(data->GetNumberingParagraphs({1, 3}, 1).empty());
  // The empty item has no label word: three words and two labels.
  EXPECT_EQ(data->length(), 5);
}

TEST(CoverageTest, CommentsResolveToTextAndRanges) {
  // Comment 1 is referenced and spans "bc"; comment 2 has lost its reference.
  const auto document = DrawWordDocument("abc*d|^#[x|y|][z|]$");
  model::CTMarkupRange range;
  range.mutable_id()->set_value("c1");
  // The range is given as start and length: 1 and 2 become {1, 3} below.
  document->SetCommentRangeProperty(1, 2, range);
  model::CTCommentStoryPr author;
  author.mutable_author()->set_value("me");
  // The first \x1d closes comment 1. Its content property is keyed one past that, and since
  // "[x|y|]" has six characters, the content starts five before it.
  const int64_t first_end = static_cast<int64_t>(document->FullText().find(u'\x1d'));
  ASSERT_TRUE(document->SetCommentContentProperty(first_end + 1, author).ok());
  const auto data = DocDataWith(document);
  ASSERT_EQ(data->GetCommentNodes().size(), 1u);
  const std::vector<DocTextComment> comments = data->GetTextComments();
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].text, u"xy");
  ASSERT_NE(comments[0].story_pr, nullptr);
  EXPECT_EQ(comments[0].story_pr->author().value(), "me");
  EXPECT_EQ(comments[0].range.GetDataRange(), (Int64Range{1, 3}));
  EXPECT_EQ(comments[0].content_range.GetDataRange(), (Int64Range{first_end - 5, first_end + 1}));
  const DocTextComment empty;
  EXPECT_TRUE(empty.range.IsInvalid());
  EXPECT_EQ(empty.story_pr, nullptr);
}

TEST(BlocksTest, ParagraphsAndStories) {
  // Main story [0,10), then the text box [10,17) and its story end.
  const auto document = DrawWordDocument("ab|cd|^x|^#[code|]%");
  const auto data = DocDataWith(document);
  EXPECT_EQ(data->GetParagraphNodeByDataIndex(2)->GetDataRange(), (Int64Range{0, 3}));
  EXPECT_EQ(data->GetParagraphNodeByDataIndex(4)->GetDataRange(), (Int64Range{3, 6}));
  EXPECT_EQ(data->GetParagraphNodeByDataIndex(6), nullptr);  // A section break.
  EXPECT_EQ(data->GetParagraphNodeByDataIndex(-1), nullptr);
  EXPECT_EQ(data->GetParagraphNodeByDataIndex(document->length()), nullptr);
  EXPECT_EQ(data->GetParagraphNodeByDocAnchor(data->GetDocAnchor(1))->GetDataRange(),
            (Int64Range{0, 3}));
  // Positions 9 and 10 are structure marks, so the walk back from the story's end at 11 settles on
  // the paragraph of "x".
  EXPECT_EQ(data->GetLastParagraphInMainStory()->GetDataRange(), (Int64Range{7, 9}));

  EXPECT_EQ(data->FindMainStoryNode({0, 0})->GetDataRange(), (Int64Range{0, 11}));
  EXPECT_EQ(data->FindMainStoryNode({5, 12}), nullptr);
  EXPECT_EQ(data->FindStoryNode({1, 4})->GetType(), DocNodeType::kMainStory);
  EXPECT_EQ(data->FindStoryNode({12, 14})->GetType(), DocNodeType::kTextBox);
  EXPECT_EQ(data->FindStoryNode({5, 14}), nullptr);
  // The text box node ends at 18 and its story end takes the character after it, so the break is
  // {18, 19}.
  EXPECT_EQ(data->FindSubStoryBreaks(), (std::vector<Int64Range>{{18, 19}}));
  EXPECT_EQ(data->root_node()->GetType(), DocNodeType::kDocument);
  EXPECT_EQ(data->local_revision(), 0);

  EXPECT_TRUE(data->FindSubStoryBreaks().size() == 1);
  EXPECT_TRUE(DocDataWith(DrawWordDocument("a|^#"))->FindSubStoryBreaks().empty());
  // The picture gives no id, so "tb1" is the one that DrawWordDocument assigns to the text box.
  EXPECT_EQ(data->GetSubStoryNode("tb1")->GetDataRange(), (Int64Range{11, 18}));
  EXPECT_EQ(data->GetSubStoryNodeByDocAnchor(data->GetDocAnchor(13))->GetDataRange(),
            (Int64Range{11, 18}));
}

TEST(BlocksTest, CodeAndLightBlocksAreTextBoxesMarkedSo) {
  // set_flag tells a flag written as false apart from one never written; the last case writes
  // false together with the light flag.
  struct Case {
    bool set_flag;
    bool flag;
    bool language;
    bool light;
    bool code_block;
  };
  const Case cases[] = {
      {false, false, false, false, false},
      {true, true, false, false, true},
      {false, false, true, false, true},  // A language alone marks a code block.
      {true, false, false, true, false},
  };
  for (const Case& c : cases) {
    const auto document = DrawWordDocument("a|^#[code|]%");
    model::CTTextBoxStoryPr story;
    if (c.set_flag) story.mutable_is_code_block()->set_value(c.flag);
    if (c.language) story.mutable_language()->set_value("cpp");
    if (c.light) story.mutable_is_light_block()->set_value(true);
    // In "a|^#[code|]%" the text box spans [4,11), so its property key is 11, and the range {6, 8}
    // lies inside the word "code".
    ASSERT_TRUE(document->SetTextboxContentProperty(11, story).ok());
    const auto data = DocDataWith(document);
    const DocRange inside = data->GetDocRange({6, 8});
    EXPECT_TRUE(data->IsInTextBox(inside));
    EXPECT_EQ(data->IsInCodeBlock(inside), c.code_block);
    EXPECT_EQ(data->IsInLightBlock(inside), c.light);
    EXPECT_FALSE(data->IsInCodeBlock(data->GetDocRange({0, 1})));
    EXPECT_FALSE(data->IsInTextBox(data->GetDocRange({0, 1})));
  }
}

TEST(BlocksTest, CaretPropertiesComeFromTheNeighbouringCharacter) {
  // Runs of sizes 20 ("ab"), 21 ("cd"); an empty paragraph; a cell-less structure mark.
  const auto document = DrawWordDocument("ab/cd||^#");
  const auto data = DocDataWith(document);
  const auto size_at = [&](int64_t pos) {
    return data->GetCharacterPropertyAtIndex(pos)->sz().val().value();
  };
  EXPECT_EQ(size_at(0), 20);  // The start of a paragraph: the character after.
  // Characters 0 and 1 belong to the first run, 2 and 3 to the second. Away from a paragraph's
  // start, position p reads character p - 1, so 2 still gives 20 and 3 gives 21.
  EXPECT_EQ(size_at(2), 20);  // The first character of the second run: the one before.
  EXPECT_EQ(size_at(3), 21);
  EXPECT_EQ(size_at(4), 21);                                 // The mark: the last character.
  EXPECT_NE(data->GetCharacterPropertyAtIndex(5), nullptr);  // Only a mark.
  EXPECT_EQ(data->GetCharacterPropertyAtIndex(-1), nullptr);
  EXPECT_EQ(data->GetCharacterPropertyAtIndex(document->length()), nullptr);
  // The section break lies in no paragraph: empty properties.
  EXPECT_EQ(data->GetCharacterPropertyAtIndex(6)->ByteSizeLong(), 0u);
}

TEST(BlocksTest, DrawingsAreFoundByTheirIds) {
  auto document = std::make_shared<doc::Document>();
  // Three drawing characters lie at 0, 1 and 2, so their properties take the keys 1, 2 and 3.
  ASSERT_TRUE(document->InsertText(u"\x08\x08\x08", 0).ok());
  model::CTDrawingWml anchored;
  anchored.mutable_anchor()->mutable_doc_pr()->mutable_id()->set_value("7");
  model::CTDrawingWml inline_drawing;
  inline_drawing.mutable_inline_keyword()->mutable_doc_pr()->mutable_id()->set_value("7");
  model::CTDrawingWml no_id;
  // Calling the mutable getter alone marks the inline part as present, with its id left at the
  // default.
  no_id.mutable_inline_keyword();
  ASSERT_TRUE(document->SetDrawingProperty(1, no_id, doc::ModifyDrawingMode::kOverwrite).ok());
  ASSERT_TRUE(document->SetDrawingProperty(2, anchored, doc::ModifyDrawingMode::kOverwrite).ok());
  ASSERT_TRUE(
      document->SetDrawingProperty(3, inline_drawing, doc::ModifyDrawingMode::kOverwrite).ok());
  const auto data = DocDataWith(document);
  // Drawings 2 and 3 share the id "7"; the lower key wins, so the anchored one is found although
  // the inline part is tested first within each drawing.
  EXPECT_EQ(data->FindDrawingRange("7"), (Int64Range{1, 2}));
  EXPECT_EQ(data->FindDrawingRange(""), (Int64Range{0, 1}));
  EXPECT_EQ(data->FindDrawingRange("8"), kInvalidInt64Range);
}

TEST(WordCountTest, TheTextRuleSortsEveryCharacter) {
  struct Case {
    std::u16string_view text;
    int64_t words;
  };
  // Each ideograph is a word and also ends the word before it: "ab", two ideographs and "cd" make
  // 4. Comma and point add nothing, as "hello, world" gives 2 and "3.14" gives 1.
  const Case cases[] = {
      {u"", 0},
      {u"hello world", 2},
      {u"hello, world", 2},
      {u"\u4e2d\u6587\u5b57\u7b26", 4},
      {u"ab\u4e2d\u6587cd", 4},
      {u"a\u2014b", 2},  // The em dash separates.
      {u"a\u2013b", 3},  // The en dash is a word of its own.
      {u"\u201cquoted\u201d", 1},
      {u"3.14", 1},
      {u"word\U0001F600", 2},
      {u"1\ufe0f\u20e3", 1},
      {u"a\rb", 2},
      {u"a\x01b", 1},    // Not a place-holder: part of the word.
      {u"a\xdc00", 2},   // A lone low surrogate.
      {u"a\xd800x", 2},  // A high surrogate takes the next unit along.
      {u"ab\xd800", 1},  // Cut off at the end: not counted.
      {u"\u00e9t\u00e9 \u0436", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stringutil::CountWord(c.text), c.words) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(WordCountTest, CountByBytesWeighsThirds) {
  // The expected values come from adding bytes and dividing by three, rounded down: a run of word
  // letters weighs 3, another character its UTF-8 length, a blank nothing. So "a{b" is 7 / 3 = 2,
  // and "word" with a four-byte emoji is also 7 / 3 = 2.
  const std::pair<std::u16string_view, int64_t> cases[] = {
      {u"", 0},
      {u"\u4e00\u4e8c\u4e09\u56db", 4},
      {u"\u00e9", 0},  // Two bytes: two thirds of a word.
      {u"one two \u4e00", 3},
      {u"a{b", 2},  // The brace is no word byte: 3 + 1 + 3 bytes.
      {u"\t one\r\n", 1},
      {u"word\U0001F600", 2},
      {u"a\xd800", 0},  // Ill-formed.
  };
  for (const auto& [text, words] : cases) {
    EXPECT_EQ(stringutil::CountWordByRegex(text), words) << std::string(text.begin(), text.end());
  }
}

TEST(WordCountTest, FieldCodesAreLeftOutAndTextBoxesCounted) {
  // The field's code is two words, its result one; the text box holds two.
  const auto document = DrawWordDocument("one {PAGE x~two} three|^#[four five|]%");
  // The counted words are "one", "two", "three", "four" and "five"; "PAGE" and "x" belong to the
  // field's code.
  EXPECT_EQ(DocDataWith(document)->length(), 5);
  // Text after the last place-holder run before the end is not counted.
  EXPECT_EQ(DocDataImpl(document).CountWord(0, 3), 0);
  EXPECT_EQ(DocDataImpl(document).CountWord(5, 2), 0);
}

TEST(CodeBlockTest, PalettesAndUnits) {
  EXPECT_EQ(QueryPatternTypeColor("deleted", ColorType::kNormal), "990055");
  EXPECT_EQ(QueryPatternTypeColor("deleted", ColorType{1}), "FF0000");
  EXPECT_EQ(QueryPatternTypeColor("variable", ColorType{7}), "F4B73D");
  EXPECT_EQ(QueryPatternTypeColor("Comment", ColorType::kNormal), "000000");
  EXPECT_EQ(QueryPatternTypeColor("Comment", ColorType::kDark), "E6E6E6");
  EXPECT_EQ(lexer::kPatternNameAttrName, "attr-name");
  EXPECT_EQ(QueryPatternTypeColor(lexer::kPatternNameImportant, ColorType::kNormal), "EE9900");
  EXPECT_EQ(QueryPatternTypeColor(lexer::kPatternNameInsertedSign, ColorType::kDark), "BCE051");
  // The document has no code block: the line property depends on the colour type alone, which
  // GetCodeBlockLineProperty passes straight on.
  const auto line = DocDataWith(DrawWordDocument("a|#"))->GetCodeBlockLineProperty(ColorType{2});
  EXPECT_EQ(line->sz().val().value(), 210);
  EXPECT_EQ(line->sz_cs().val().value(), 210);
  EXPECT_EQ(line->color().val().value(), "808080");
  EXPECT_EQ(QueryCodeBlockLineProperty(ColorType::kNormal)->color().val().value(), "CCCCCC");

  // A twip is 1/1440 inch, so a point is 20 twips and a pica, 12 points, is 240.
  EXPECT_EQ(*model::unit::ToTwips(1, "in"), 1440);
  EXPECT_NEAR(*model::unit::ToTwips(2.54, "cm"), 1440, 1e-9);
  EXPECT_EQ(*model::unit::ToTwips(0.5, "pt"), 10);
  EXPECT_EQ(*model::unit::ToTwips(2, "pi"), 480);
  // Unit names must match exactly: upper case, a leading blank and unknown names all fail.
  for (const std::string_view bad : {"em", "PT", " pt", ""}) {
    EXPECT_EQ(model::unit::ToTwips(3, bad).error.code(), 22) << bad;
  }
}

}  // namespace
}  // namespace brevane::docs::core
