/*
 * Builds small documents with DocBuilder and checks what the export nodes, the validator, the
 * normalizer and the markup inserters make of them. Expected values are mostly node ranges in
 * half-open form, so they follow from counting units: one for each text character and one for each
 * mark that the builder adds. Property lists are keyed by the position just behind a mark, which
 * is why deferred inserts and lookups use the mark's position plus one. The tests share no state;
 * the markup tests get a new part context each through their fixture.
 */
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "collab/ooxml/io/wordprocessing/exporter/testing/doc_builder.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using testing::DocBuilder;
using testing::PlaceHolder;

// Joins the nodes' own debug strings with single spaces, without their children, so an expectation
// shows kinds, ranges and order at once. An empty list gives an empty string.
std::string Kinds(const Nodes& nodes) {
  std::string kinds;
  for (const NodePtr& node : nodes) kinds += (kinds.empty() ? "" : " ") + node->DebugOwnString();
  return kinds;
}

// The children of the first paragraph of `document`, with those of its revision blocks.
std::string ParagraphTree(const std::shared_ptr<core::doc::Document>& document) {
  // MainStory() can return null and front() needs a list that is not empty, so the document must
  // have a main story whose first section holds at least one child. The temporary DocumentNode may
  // go, since the section is held by its own shared pointer.
  const NodePtr section = DocumentNode(document).MainStory()->GetChildren().front();
  return section->GetChildren().front()->DebugAllString();
}

// The names are compared letter for letter, and the tree expectations below use the same
// spellings, so a changed name has to be changed in both places. An ordinary character and a kind
// without a name give a fallback text instead of failing.
TEST(NodeTest, NamesKindsAndPlaceHolders) {
  EXPECT_EQ(DocNodeTypeToString(OOXMLNodeType::kRevisionBlock), "RevisonBlock");
  EXPECT_EQ(DocNodeTypeToString(OOXMLNodeType::kRunContentProperty), "Unknown");
  EXPECT_EQ(PlaceHolderToString(core::PlaceHolder(u'a')), u"Unknown PlaceHolderType");
  EXPECT_EQ(PlaceHolderToString(core::PlaceHolder(PlaceHolder::kSubStoryBegin)), u"SubStoryBegin");
}

// The ranges come from counting: "main" and its paragraph mark fill 0 to 4, and the end of the
// main story adds 5 and 6. The comment's begin mark is at 7, its text at 8 to 14, its paragraph
// mark at 15 and its end mark at 16. Its story break at 17 lies in neither sub-story. The empty
// text box is 18 and 19, and a last break at 20 makes the length 21.
TEST(NodeTest, FindsTheStoriesAndTheirContent) {
  DocBuilder builder;
  builder.Paragraph(u"main");
  builder.EndMainStory();
  model::CTCommentStoryPr comment;
  // Both stories get the same id on purpose, so that the lookup at the end has to choose between
  // two kinds.
  comment.mutable_id()->set_value("same");
  builder.BeginSubStory(comment);
  builder.Paragraph(u"comment");
  builder.EndSubStory(comment);
  builder.EndStoryBlock(model::STStoryType_commentContent);
  model::CTTextBoxStoryPr box;
  box.mutable_id()->set_value("same");
  builder.BeginSubStory(box);
  builder.EndSubStory(box);
  builder.EndStoryBlock(model::STStoryType_textboxContent);
  const auto document = builder.Build();

  const DocumentNode root(document);
  // The main story includes its closing break at 6, while a sub-story ends with its own end mark
  // and leaves the break behind it out. That is why there are gaps at 17 and 20.
  EXPECT_EQ(Kinds(root.GetChildren()), "MainStory,[0,7) Comment,[7,17) TextBox,[18,20)");
  EXPECT_EQ(
      root.DebugAllString(),
      "- Document,[0,21)\n\t- MainStory,[0,7)\n\t\t- Section,[0,6)\n\t\t\t- Paragraph,[0,5)\n"
      "\t\t\t\t- Run,[0,4)\n\t\t\t\t\t- Text,[0,4)\n"
      "\t- Comment,[7,17)\n\t\t- Paragraph,[8,16)\n\t\t\t- Run,[8,15)\n\t\t\t\t- Text,[8,15)\n"
      "\t- TextBox,[18,20)\n");
  // The text box wins over the comment of the same id.
  EXPECT_EQ(ResolveSubStoryById(root.source(), "same")->DebugOwnString(), "TextBox,[18,20)");
}

// "ab" takes 0 and 1, the field's begin mark 2. A run over the text alone gives one text node, but
// the run over [0,3), which takes in the mark, gives no children at all, not even the text before
// the mark.
TEST(NodeTest, RunsPassOverStructureAndFieldCharactersHaveNoChildren) {
  DocBuilder builder;
  builder.Run(u"ab");
  builder.Mark(PlaceHolder::kFieldBegin);
  builder.EndParagraph();
  const auto document = builder.Build();
  const auto source = std::make_shared<NodeSource>(document);
  EXPECT_EQ(Kinds(RunNode(source, 0, 2).GetChildren()), "Text,[0,2)");
  EXPECT_EQ(RunNode(source, 2, 3).GetRunType(), 1);
  EXPECT_TRUE(RunNode(source, 0, 3).GetChildren().empty());
}

// A span of a run finds its text within its own text: the same nodes as the document's runs give
// for the same span, for every cut of a run that mixes text, breaks, references and anchors.
TEST(NodeTest, ASpanOfARunHasTheTextNodesOfTheRun) {
  using P = PlaceHolder;
  // Positions equal indexes into this string because the run starts the document. The line break
  // at 2 and the table start at 7 are there to show which marks stay inside a text node: they do
  // not split it, unlike the comment reference at 4 and the two anchors at 6 and 9.
  const std::u16string text = {
      u'a',           u'b', P::kLineBreak,     u'c', P::kCommentReference, u'd', P::kPictureAnchor,
      P::kTableStart, u'e', P::kDrawingAnchor, u'f'};
  DocBuilder builder;
  builder.Run(text);
  builder.EndParagraph();
  const auto source = std::make_shared<NodeSource>(builder.Build());
  const auto length = static_cast<int64_t>(text.size());
  // The whole run is checked against a written-out list first. The loop below compares two ways of
  // getting the nodes with each other, which alone would not notice if both were wrong in the same
  // way.
  EXPECT_EQ(Kinds(RunSpan(source, 0, length)->GetChildren()),
            "Text,[0,4) CommentRef,[4,5) Text,[5,6) Picture,[6,7) Text,[7,9) Drawing,[9,10) "
            "Text,[10,11)");
  // Goes through all 66 non-empty spans of the 11 units, so that cuts fall before, on and behind
  // each mark. Spans that start in the middle of a text node matter most, since there an offset
  // within the run differs from one within the document.
  for (int64_t start = 0; start < length; ++start) {
    for (int64_t end = start + 1; end <= length; ++end) {
      SCOPED_TRACE(::testing::Message() << "[" << start << "," << end << ")");
      EXPECT_EQ(Kinds(RunSpan(source, start, end)->GetChildren()),
                Kinds(RunNode(source, start, end).GetChildren()));
      // A text node holds the text of its range.
      for (const Nodes& children : {RunSpan(source, start, end)->GetChildren(),
                                    RunNode(source, start, end).GetChildren()}) {
        // Child ranges are document positions, which can index `text` directly only because the
        // run begins at 0. Other kinds are skipped, because the cast to TextNode holds for kText
        // alone.
        for (const NodePtr& child : children) {
          if (child->GetType() != OOXMLNodeType::kText) continue;
          std::u16string storage;
          EXPECT_EQ(static_cast<const TextNode&>(*child).Text(storage),
                    text.substr(static_cast<size_t>(child->start()),
                                static_cast<size_t>(child->end() - child->start())));
        }
      }
    }
  }
}

// Asked in order, out of order, again and past either end, the search from the last answer finds
// what a scan of the positions finds.
TEST(NodeTest, MarkersAreFoundFromTheLastPositionAskedFor) {
  // The positions are in ascending order, which a search that goes on from an earlier answer
  // depends on.
  PendingMarkers<model::CTBookmark> markers;
  markers.positions = {2, 5, 6, 10};
  // Kept across the whole loop, so each search starts from the state that the one before it left.
  // Declared inside the loop it would start at 0 every time, and the test would no longer cover
  // steps backwards.
  size_t from = 0;
  // The sequence repeats 2, asks between entries (3 and 7), goes past the end (11), falls back (6,
  // then 1) and asks below zero. For instance 5 must give index 1 and 7 must give nothing,
  // whatever was asked before.
  for (const int64_t position : {0, 2, 2, 3, 5, 6, 7, 10, 11, 6, 1, 10, 5, -1, 12, 2}) {
    SCOPED_TRACE(position);
    const auto scanned = std::ranges::find(markers.positions, position);
    const std::optional<size_t> expected =
        scanned == markers.positions.end()
            ? std::nullopt
            : std::optional<size_t>(scanned - markers.positions.begin());
    // The answer must not depend on the remembered index: with it and without it, the search has
    // to agree with the plain scan.
    EXPECT_EQ(markers.Find(position, from), expected);
    EXPECT_EQ(markers.Find(position), expected);
  }
}

// The runs are [0,2), [2,4) and [4,6), with the paragraph mark at 6. The last change covers [1,4)
// and crosses the end of the first two at 2, so it cannot nest as one block. It is split into
// [1,2) inside them and [2,4) beside them, and the first run is split at 1 to match. The empty
// change at 2 leaves no block.
TEST(NodeTest, EveryTrackedChangeWrapsItsOwnText) {
  DocBuilder builder;
  const int64_t a = builder.Run(u"aa");
  const int64_t b = builder.Run(u"bb");
  const int64_t c = builder.Run(u"cc");
  builder.EndParagraph();
  // Two changes over one range, one that overlaps the next run, and an empty one.
  builder.Revision(a, b, model::STRevisionType_runIns, "1");
  builder.Revision(a, b, model::STRevisionType_runDel, "2");
  builder.Revision(b, b, model::STRevisionType_runDel, "3");
  builder.Revision(a + 1, c, model::STRevisionType_runIns, "4");
  EXPECT_EQ(ParagraphTree(builder.Build()),
            "- Paragraph,[0,7)\n"
            "\t- RevisonBlock,[0,2)\n"
            "\t\t- RevisonBlock,[0,2)\n"
            "\t\t\t- Run,[0,1)\n\t\t\t\t- Text,[0,1)\n"
            "\t\t\t- RevisonBlock,[1,2)\n\t\t\t\t- Run,[1,2)\n\t\t\t\t\t- Text,[1,2)\n"
            "\t- RevisonBlock,[2,4)\n\t\t- Run,[2,4)\n\t\t\t- Text,[2,4)\n"
            "\t- Run,[4,6)\n\t\t- Text,[4,6)\n");
}

// The outer table starts at 0 and the inner one at 1, where the outer row and cell begin too, as
// neither has a begin mark of its own. The inner table ends with its mark at 7, "x" and its
// paragraph mark are 8 and 9, and the outer cell, row and table end at 10, 11 and 12. A search for
// row or cell ends that did not skip the inner table would stop at 5 or 6.
TEST(NodeTest, TablesListTheirOwnRowsAndCells) {
  DocBuilder builder;
  builder.TableStart();
  builder.TableStart();
  builder.Paragraph(u"in");
  builder.EndCell();
  builder.EndRow();
  builder.TableEnd();
  builder.Paragraph(u"x");
  builder.EndCell();
  builder.EndRow();
  builder.TableEnd();
  const auto document = builder.Build();
  const auto source = std::make_shared<NodeSource>(document);
  const NodePtr table = ResolveTable(source, 0);
  EXPECT_EQ(
      table->DebugAllString(),
      "- Table,[0,13)\n\t- TableRow,[1,12)\n\t\t- TableCell,[1,11)\n"
      "\t\t\t- Table,[1,8)\n\t\t\t\t- TableRow,[2,7)\n\t\t\t\t\t- TableCell,[2,6)\n"
      "\t\t\t\t\t\t- Paragraph,[2,5)\n\t\t\t\t\t\t\t- Run,[2,4)\n\t\t\t\t\t\t\t\t- Text,[2,4)\n"
      "\t\t\t- Paragraph,[8,10)\n\t\t\t\t- Run,[8,9)\n\t\t\t\t\t- Text,[8,9)\n");
}

// The field's begin mark is at 0, the six units of its instruction at 1 to 6 and its end mark at
// 7. So [0,8) is a whole field, while [0,7) lacks the end mark. An empty range is refused for a
// paragraph with the same code.
TEST(NodeTest, ValidatesFieldsAndSubStoryText) {
  DocBuilder builder;
  builder.Mark(PlaceHolder::kFieldBegin);
  builder.Run(u" PAGE ");
  builder.Mark(PlaceHolder::kFieldEnd);
  builder.EndParagraph();
  const auto document = builder.Build();
  const Validator validator;
  EXPECT_TRUE(validator.Validate(OOXMLNodeType::kField, *document, {0, 8}).ok());
  EXPECT_EQ(validator.Validate(OOXMLNodeType::kField, *document, {0, 7}).code(), 15011);
  EXPECT_EQ(validator.Validate(OOXMLNodeType::kParagraph, *document, {3, 3}).code(), 15011);

  DocumentNormalizer normalizer;
  EXPECT_TRUE(normalizer.Normalize(document).ok());
  // A document without any content is turned down with a code of its own, not accepted as having
  // nothing to normalize.
  EXPECT_EQ(normalizer.Normalize(std::make_shared<core::doc::Document>()).code(), 22);
  DocBuilder broken;
  broken.Paragraph(u"main");
  broken.EndMainStory();
  // Only the begin mark is added, by hand, because BeginSubStory is meant to be paired with
  // EndSubStory. It stands at 7, behind "main", its paragraph mark and the two closing units of
  // the main story.
  broken.Mark(PlaceHolder::kSubStoryBegin);
  broken.Paragraph(u"h");
  broken.EndStoryBlock(model::STStoryType_headerContent);
  const ErrorRef error = normalizer.Normalize(broken.Build());
  EXPECT_EQ(error.code(), 15041);
  // The position in the message is that of the header's paragraph mark: "h" is at 8, the mark at 9
  // and the story break at 10. Counting changes with the text above, so the two have to be edited
  // together.
  EXPECT_EQ(error->message, "[9] | substory end not matched");
}

TEST(NodeTest, TheInnermostFieldTellsInstructionFromResult) {
  DocBuilder builder;
  int32_t depth = 0;
  // Adds one field mark and its properties. The properties need the finished document, so they are
  // handed to the builder as a callback.
  const auto mark = [&](char16_t unit, model::STFldCharType type) {
    const int64_t at = builder.Mark(unit);
    model::CTFldChar field;
    field.set_fld_char_type(type);
    field.mutable_nesting_level()->set_value(depth);
    // Captured by value, since the callback can run after this lambda has returned and `at` and
    // `field` are gone. The nesting level was copied into `field` before, so later changes of
    // `depth` do not reach it.
    builder.Later([=](core::doc::Document& d) { (void)d.SetFieldProperty(at + 1, field); });
  };
  // The depth goes up before the begin mark and down after the end mark, so the three marks of a
  // field carry the same level: 1 for the outer field, 2 for those inside it. Instruction and
  // result are callables, which lets a field be built inside either of them.
  const auto field = [&](auto&& instruction, auto&& result) {
    ++depth;
    mark(PlaceHolder::kFieldBegin, model::STFldCharType_begin);
    instruction();
    mark(PlaceHolder::kFieldSeparate, model::STFldCharType_separate);
    result();
    mark(PlaceHolder::kFieldEnd, model::STFldCharType_end);
    --depth;
  };
  // Returns a callable that adds the run only when `field` reaches it, which keeps text and marks
  // in document order. It keeps a view, so it must be given text that outlives it, as the string
  // literals here do.
  const auto text = [&](std::u16string_view run) { return [&builder, run] { builder.Run(run); }; };
  field(
      [&] {
        builder.Run(u"tc ");                // 1
        field(text(u"seq A"), text(u"A"));  // 4: result at 11
        builder.Run(u"-");                  // 13
        field(text(u"x"), text(u"1"));      // 14: result at 17
        field(text(u"y"), text(u"2"));      // 19: side by side, result at 22
      },
      [&] {
        builder.Run(u"r");              // 25
        field(text(u"z"), text(u"3"));  // 26: instruction at 27, result at 29
      });
  builder.Run(u"after");  // 32, in no field
  builder.EndParagraph();
  const NodeSource source(builder.Build());
  std::string kinds;
  // One position from each stretch of text, in rising order, with none on a mark. By the numbers
  // above, 1, 13 and 25 lie directly in the outer field, and the others in a nested one.
  for (int64_t p : {1, 5, 11, 13, 15, 17, 20, 22, 25, 27, 29}) {
    kinds += source.IsFieldInstruction(p) ? 'i' : 'r';
  }
  // The results of the fields nested in the instruction are results, and the instruction goes on
  // behind each of them.
  EXPECT_EQ(kinds, "iiriirirrir");
  // Asked in any order.
  const NodeSource again(source.shared_document());
  // A second source over the same document, so that nothing worked out for the rising queries
  // above can help it. Here the positions go back and forth, from 22 to 20 and from 29 to 13.
  EXPECT_FALSE(again.IsFieldInstruction(22));
  EXPECT_TRUE(again.IsFieldInstruction(20));
  EXPECT_FALSE(again.IsFieldInstruction(29));
  EXPECT_TRUE(again.IsFieldInstruction(13));
  // Text in no field is no instruction, and text that is one lies in a field.
  const NodeSource outside(source.shared_document());
  EXPECT_FALSE(outside.IsFieldInstruction(33));
  // Starts one before the first position and ends at the length, so it also asks outside the text,
  // where both sources must still agree. The marks themselves are asked about too, which the list
  // above left out.
  for (int64_t p = -1; p <= source.document().length(); ++p) {
    SCOPED_TRACE(p);
    if (p >= 32 && p < 37) EXPECT_FALSE(outside.IsFieldInstruction(p));
    if (outside.IsFieldInstruction(p)) EXPECT_TRUE(source.document().FindFieldRange(p).IsValid());
    EXPECT_EQ(outside.IsFieldInstruction(p), source.IsFieldInstruction(p));
  }
}

// The mark's run properties join the paragraph's own properties for its mark, whether it has
// some or none, and paragraphs alike in both get the same.
TEST(NodeTest, AParagraphMarkTakesItsRunsProperties) {
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  model::CTRPrWml italic;
  italic.mutable_i()->mutable_val()->set_value(true);
  model::CTPPr strike;
  strike.mutable_r_pr()->mutable_strike()->mutable_val()->set_value(true);
  // Run properties that are present but empty, a different input from a paragraph that has none at
  // all.
  model::CTPPr empty;
  empty.mutable_r_pr();
  struct Case {
    model::CTPPr own;
    model::CTRPrWml mark;
    bool bold, italic, strike;
  };
  // The first and last cases are equal on purpose, with others between them: the last paragraph
  // must get the same result as the first, and what was worked out for one pair must not leak into
  // another.
  const std::vector<Case> cases = {
      {{}, bold, true, false, false},      {{}, italic, false, true, false},
      {strike, bold, true, false, true},   {empty, italic, false, true, false},
      {strike, italic, false, true, true}, {{}, bold, true, false, false},
  };
  DocBuilder builder;
  for (const Case& item : cases) {
    builder.Run(u"x");
    const int64_t at = builder.EndParagraph(item.own);
    // The entry is keyed at + 1, the end of the mark's own range, which is where GetProperty looks
    // for the paragraph's mark. For the first paragraph "x" is 0, the mark 1 and the key 2. A key
    // of `at` would describe the text and not the mark.
    builder.Later(
        [at, mark = item.mark](core::doc::Document& d) { d.runs().Insert(at + 1, mark); });
  }
  builder.EndMainStory();
  const auto document = builder.Build();
  const Nodes paragraphs = DocumentNode(document).MainStory()->GetChildren().front()->GetChildren();
  // Stops here on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(paragraphs.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    model::CTPPr properties;
    ASSERT_TRUE(static_cast<const ParagraphNode&>(*paragraphs[i]).GetProperty(properties));
    const model::CTParaRPr& mark = properties.r_pr();
    // A property that nobody set reads as false, so these lines also show that nothing was added
    // beyond the two sources.
    EXPECT_EQ(mark.b().val().value(), cases[i].bold);
    EXPECT_EQ(mark.i().val().value(), cases[i].italic);
    EXPECT_EQ(mark.strike().val().value(), cases[i].strike);
  }
}

// An open task and a ticked one share numbering "1". After normalizing, the open one keeps it with
// its level turned into a bullet, while the ticked one has a numbering of its own, so that its
// different level text does not show on the open one.
TEST(NodeTest, TaskListsBecomeBulletLists) {
  model::CTNumbering numbering;
  model::CTNum& num = (*numbering.mutable_num())["1"];
  num.mutable_num_id()->set_value("1");
  num.mutable_abstract_num_id()->mutable_val()->set_value("10");
  model::CTLvlWml& level = (*(*numbering.mutable_abstract_num())["10"].mutable_lvl())["0"];
  level.mutable_lvl_text()->mutable_val()->set_value("\xEF\x81\xAF");
  level.mutable_num_fmt()->set_val(model::STNumberFormat_task);
  const auto task = [](model::STTaskState state) {
    model::CTPPr properties;
    properties.mutable_num_pr()->mutable_num_id()->mutable_val()->set_value("1");
    properties.mutable_num_pr()->mutable_ilvl()->mutable_val()->set_value(0);
    // The state sits on the paragraph and not in the numbering, so two items of one list can
    // differ in it.
    properties.mutable_task_pr()->set_task_state(state);
    return properties;
  };
  DocBuilder builder;
  builder.Run(u"todo");
  const int64_t todo = builder.EndParagraph(task(model::STTaskState_todo));
  builder.Run(u"done");
  const int64_t done = builder.EndParagraph(task(model::STTaskState_done));
  const auto document = builder.Build();
  ASSERT_TRUE(document->set_numberings(numbering).ok());

  ASSERT_TRUE(DocumentNormalizer().Normalize(document).ok());
  const auto& lists = document->numberings();
  EXPECT_EQ(lists.abstract_num().at("10").lvl().at("0").num_fmt().val(),
            model::STNumberFormat_bullet);
  EXPECT_EQ(document->paragraphs().Find(todo + 1)->num_pr().num_id().val().value(), "1");
  const model::CTPPr& ticked = *document->paragraphs().Find(done + 1);
  const std::string own = ticked.num_pr().num_id().val().value();
  // Fatal, because under the shared id the lookups below would read the open task's list.
  ASSERT_NE(own, "1");
  const model::CTAbstractNum* copy = MutableCTAbstractNum(document->mutable_numberings(), own);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->lvl().at("0").lvl_text().val().value(), "\xEF\x83\xBE");
  EXPECT_TRUE(ticked.r_pr().strike().val().value());
  // The run of "done" is keyed by its end, which is the position of the mark, so this checks the
  // text, while the line above checks the mark's properties.
  EXPECT_TRUE(document->runs().Find(done)->strike().val().value());
}

TEST(NodeTest, ParagraphsFindTheirNumberingAsTheNodeViewDoes) {
  model::CTNumbering numbering;
  // Numbering "0" is defined and points to the same list as "1". The third paragraph is thus
  // unnumbered because of the id itself and not because a definition was not found.
  for (const char* id : {"0", "1"}) {
    model::CTNum& num = (*numbering.mutable_num())[id];
    num.mutable_num_id()->set_value(id);
    num.mutable_abstract_num_id()->mutable_val()->set_value("10");
  }
  model::CTAbstractNum& list = (*numbering.mutable_abstract_num())["10"];
  list.mutable_abstract_num_id()->set_value("10");
  model::CTLvlWml& level = (*list.mutable_lvl())["2"];
  level.mutable_num_fmt()->set_val(model::STNumberFormat_decimal);
  // The level names the style and the style names the numbering, but the style gives no level. A
  // paragraph that only has the style must get from the style to numbering "1", then find level 2
  // by the name "Listed".
  level.mutable_p_style()->mutable_val()->set_value("Listed");
  model::CTStyles styles;
  model::CTStyleWml& style = (*styles.mutable_style())["Listed"];
  style.mutable_style_id()->set_value("Listed");
  style.set_type(model::STStyleType_paragraph);
  style.mutable_p_pr()->mutable_num_pr()->mutable_num_id()->mutable_val()->set_value("1");
  // An empty string or no level leaves the field unset instead of writing an empty value. The
  // second paragraph depends on this: with a numbering of its own it would not test the way
  // through the style.
  const auto numbered = [](std::string_view num_id, std::optional<int64_t> level,
                           std::string_view style_id) {
    model::CTPPr properties;
    if (!num_id.empty()) {
      properties.mutable_num_pr()->mutable_num_id()->mutable_val()->set_value(std::string(num_id));
    }
    if (level) properties.mutable_num_pr()->mutable_ilvl()->mutable_val()->set_value(*level);
    if (!style_id.empty())
      properties.mutable_p_style()->mutable_val()->set_value(std::string(style_id));
    return properties;
  };
  DocBuilder builder;
  for (const model::CTPPr& properties :
       {numbered("1", 2, ""), numbered("", std::nullopt, "Listed"), numbered("0", 2, "")}) {
    builder.Run(u"item");
    builder.EndParagraph(properties);
  }
  const auto document = builder.Build();
  ASSERT_TRUE(document->set_numberings(numbering).ok());
  ASSERT_TRUE(document->set_styles(styles).ok());

  // For numbering "0" the id and the level are still reported as stored; only the list is absent
  // and `numbered` is false. IsOrderList can share that flag because the level's format is
  // decimal, not bullet.
  struct Expected {
    std::optional<std::string> num_id, abstract_num_id;
    std::optional<int64_t> level;
    bool numbered;
  };
  // Directly, through the paragraph's style (the level that names the style), and numbering 0,
  // which stands for none.
  const Expected kExpected[] = {
      {"1", "10", 2, true}, {"1", "10", 2, true}, {"0", std::nullopt, 2, false}};
  const NodePtr section = DocumentNode(document).MainStory()->GetChildren().front();
  const Nodes paragraphs = section->GetChildren();
  ASSERT_EQ(paragraphs.size(), std::size(kExpected));
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const auto& paragraph = static_cast<const ParagraphNode&>(*paragraphs[i]);
    EXPECT_EQ(paragraph.GetParagraphNumId(), kExpected[i].num_id) << i;
    EXPECT_EQ(paragraph.GetParagraphAbstractNumId(), kExpected[i].abstract_num_id) << i;
    EXPECT_EQ(paragraph.GetParagraphLvlId(), kExpected[i].level) << i;
    EXPECT_EQ(paragraph.HasNumbering(), kExpected[i].numbered) << i;
    EXPECT_EQ(paragraph.IsOrderList(), kExpected[i].numbered) << i;
  }
}

// GoogleTest makes a new fixture object for each test, so each starts with a part context that has
// given out no ids. The expected ids below depend on that.
class MarkupTest : public ::testing::Test {
 protected:
  PartContext part_{
      core::DocsType::kWord,
      std::make_shared<Part>(reltype::kOfficeDocument, "/word/document.xml", "application/xml"),
      std::make_shared<PackageContext>()};
};

// Three comments refer to the one range "r", so its start and its end each yield three markers.
// Each pair must carry the same id even though the ends are placed first.
TEST_F(MarkupTest, PlacesEveryMarkerAtItsPositionInAnyOrder) {
  DocBuilder builder;
  const int64_t start = builder.Run(u"one two");
  builder.CommentReference("r");
  builder.EndParagraph();
  builder.CommentRange(start, start + 3, "r");
  builder.Bookmark(start + 4, start + 7, "b", "mark");
  builder.EndMainStory();
  for (const char* id : {"c1", "c2", "c3"}) {
    model::CTCommentStoryPr comment;
    comment.mutable_id()->set_value(id);
    comment.mutable_ref_id()->set_value("r");
    builder.BeginSubStory(comment);
    builder.Paragraph(u"x");
    builder.EndSubStory(comment);
  }
  builder.EndStoryBlock(model::STStoryType_commentContent);
  ResolveContext context(builder.Build());

  google::protobuf::RepeatedPtrField<model::EGRangeMarkupElements> slots;
  // Each call adds one slot, so the order in `slots` is the order of placing. Protobuf keeps the
  // address of an element when more are added, so a returned pointer stays good.
  const RangeMarkupProducer produce = [&slots] { return slots.Add(); };
  // The end of the comment range is asked for before its start.
  InsertCommentMarkup(part_, context, start + 3, produce);
  InsertCommentMarkup(part_, context, start, produce);
  InsertBookmark(part_, context, start + 7, produce);
  InsertBookmark(part_, context, start + 4, produce);
  InsertCommentMarkup(part_, context, start, produce);  // Nothing is left there.
  std::string placed;
  for (const auto& slot : slots) {
    if (slot.has_comment_range_start()) placed += "cs" + slot.comment_range_start().id().value();
    if (slot.has_comment_range_end()) placed += "ce" + slot.comment_range_end().id().value();
    if (slot.has_bookmark_start()) placed += "bs" + slot.bookmark_start().id().value();
    if (slot.has_bookmark_end()) placed += "be" + slot.bookmark_end().id().value();
    // Added for each slot, filled or not, so a slot that was asked for but left empty would show
    // up as a stray space in the comparison.
    placed += " ";
  }
  // Eight slots: three comment ends, three starts with the same ids, then the bookmark's end and
  // start, which share an id. The repeated call at `start` added nothing.
  EXPECT_EQ(placed, "ce0 ce1 ce2 cs0 cs1 cs2 be1 bs1 ");
}

TEST_F(MarkupTest, PartsOnSharedMarkersEachPlaceThemAll) {
  DocBuilder builder;
  const int64_t start = builder.Run(u"one two");
  builder.EndParagraph();
  builder.Bookmark(start, start + 3, "a", "first");
  builder.Bookmark(start + 4, start + 7, "b", "second");
  builder.EndMainStory();
  const auto document = builder.Build();
  // Both contexts read this one set of markers but must each keep track for themselves of what
  // they have placed. If that were kept in the shared object, the second part would lose the
  // bookmarks that the first one wrote.
  const auto markers = std::make_shared<DocumentMarkers>(document);
  ResolveContext one(document, markers);
  ResolveContext two(document, markers);

  google::protobuf::RepeatedPtrField<model::EGRangeMarkupElements> slots;
  const RangeMarkupProducer produce = [&slots] { return slots.Add(); };
  // The markers wait at 0 and 3 for the first bookmark, at 4 and 7 for the second. FirstFrom gives
  // the nearest one not yet placed, so it moves from 0 to 4 once 0 and 3 are done.
  EXPECT_EQ(one.BookmarkList().FirstFrom(0), start);
  InsertBookmark(part_, one, start, produce);
  InsertBookmark(part_, one, start + 3, produce);
  EXPECT_EQ(one.BookmarkList().FirstFrom(0), start + 4);
  InsertBookmark(part_, one, start + 7, produce);
  EXPECT_EQ(one.BookmarkList().FirstFrom(0), start + 4);  // Its start still waits.
  InsertBookmark(part_, one, start + 4, produce);
  EXPECT_EQ(one.BookmarkList().FirstFrom(0), std::nullopt);
  EXPECT_EQ(slots.size(), 4);

  // What the first part placed still waits in the second; asked from a later position, what waits
  // before it is passed over.
  EXPECT_EQ(two.BookmarkList().FirstFrom(0), start);
  InsertBookmark(part_, two, start + 7, produce);
  // Fatal, because the next line reads index 4. The fifth slot proves that the end at 7 was still
  // there for the second context.
  ASSERT_EQ(slots.size(), 5);
  EXPECT_TRUE(slots.Get(4).has_bookmark_end());
  EXPECT_EQ(two.BookmarkList().FirstFrom(0), start);
  EXPECT_EQ(two.BookmarkList().FirstFrom(start + 1), start + 3);
  // Of the positions from 5 on only 7 had a marker, and this context has just placed it.
  EXPECT_EQ(two.BookmarkList().FirstFrom(start + 5), std::nullopt);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
