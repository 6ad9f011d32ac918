/*
 * Feeds hand-made start and end events to the HTML tag handlers and checks the document they fill:
 * its text with the marks in it, the run and paragraph properties, styles, numbering and table
 * cells. The handlers write through one committer into a wrapper around the document. A helper
 * keeps two stacks, the open handlers and the CSS of their elements, which stand in for the
 * nesting of the page. A test opens and closes elements in balance, ends the story, and only then
 * reads. Errors that handlers return are dropped, so a failure shows only in the document.
 */
#include <gtest/gtest.h>

#include <vector>

#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"
#include "collab/ooxml/io/html/tags/html_handler_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

// Runs a stream of events through the handlers as the pipeline's processor does: each element
// inherits what its parent's CSS holds, a text all of it, and its attributes take its CSS.
class Pipeline {
 public:
  Pipeline() {
    state_->SetDefaultStyle(core::style::CreateDocDefaultStyle());
    wrapper_->InitDocument();
    // The wrapper is passed twice because it takes both the commands and the import events.
    const doc::committer::CommitterFactory committers(wrapper_, wrapper_);
    factory_.committer_ = committers.CreateCommitter(reltype::kOfficeDocument);
    context_->page_width = 11906;
  }

  // `css` is handed down to child elements, while `attributes` stay with this element, since only
  // the CSS goes onto the stack. An opened element needs its own Close, void ones such as "br" and
  // "img" included.
  Pipeline& Open(std::string tag, core::css::CssAttr css = {}, core::css::CssAttr attributes = {}) {
    auto event = std::make_shared<HtmlEvent>();
    event->name = std::move(tag);
    event->css = std::move(css);
    event->attributes = std::move(attributes);
    Start(event);
    return *this;
  }
  // Sends the text as an element that opens and closes at once. A Close chained after it therefore
  // ends the enclosing element, not the text.
  Pipeline& Text(std::string text) {
    auto event = std::make_shared<HtmlEvent>();
    event->name = std::string(kHtmlText);
    event->text = std::move(text);
    Start(event);
    return Close();
  }
  Pipeline& Close() {
    auto event = std::make_shared<HtmlEvent>();
    // The end event carries no name: the handler on top of the stack is the one that opened the
    // element. Something must be open, as back() on an empty vector is undefined.
    event->type = kEnd;
    (void)handlers_.back()->ProcessEndTag(context_, event);
    // Both stacks shrink together, so that the next sibling inherits from the parent again.
    handlers_.pop_back();
    styles_.pop_back();
    return *this;
  }
  // Ends the story; the document then holds what was sent.
  const core::doc::Document& Finish() {
    factory_.committer_->Stop();
    return *document_;
  }

  // Positions in the tests count the UTF-16 units of this string, marks included: in "a\r" the
  // paragraph's mark is at 1.
  std::u16string Text() const { return doc::testing::MainText(*document_); }
  // The run properties of the character at `position`, its character style's under its own.
  model::CTRPrWml Style(int64_t position) const {
    const model::CTRPrWml own =
        doc::testing::RunProperties(*document_, position, position + 1).at(0);
    model::CTRPrWml properties;
    // Looks the style up by its id, not by the map's key. Where none matches, the base stays empty
    // and only the run's own properties count.
    for (const auto& [key, style] : context_->style_manager->ToPBData()->style()) {
      if (style.style_id().value() == own.r_style().val().value()) properties = style.r_pr();
    }
    // Merged last, so that what the run sets itself overrides its style.
    properties.MergeFrom(own);
    return properties;
  }
  HtmlContext& context() { return *context_; }
  // The properties of the paragraph that the mark at `mark` ends.
  model::CTPPr Paragraph(int64_t mark) const {
    // A paragraph's properties are filed under the position after its mark: for a mark at 1 the
    // key is 2. A position that ends no paragraph gives empty properties and no failure, so an
    // EXPECT_FALSE on them passes there too.
    const model::CTPPr* found = document_->paragraphs().Find(mark + 1);
    return found != nullptr ? *found : model::CTPPr();
  }
  std::string StyleName(const std::string& id) const {
    for (const auto& [key, style] : context_->style_manager->ToPBData()->style()) {
      if (style.style_id().value() == id) return style.name().val().value();
    }
    return {};
  }

 private:
  // Only the direct parent's set is read, as it already holds what came down to the parent. A
  // declaration that CSS does not inherit thus reaches the texts directly inside its element, but
  // no child element.
  void Start(const std::shared_ptr<HtmlEvent>& event) {
    if (!styles_.empty()) {
      for (const auto& [name, value] : styles_.back().attrs) {
        // A text takes all of them because its handler looks for backgrounds and the like in its
        // own event's CSS and nowhere else.
        if (event->name == kHtmlText || !core::css::IsNotInheritableAttr(name)) {
          event->css.Emplace(name, value);
        }
      }
    }
    // Follows the loop, so that inherited declarations reach the attributes as well.
    event->attributes.CopyFrom(event->css);
    std::shared_ptr<HtmlHandler> handler = factory_.CreateHandler(event->name);
    // A tag without a handler still gets an entry, or its Close would pop the parent's.
    if (handler == nullptr) handler = factory_.CreateNullHandler();
    (void)handler->ProcessStartTag(context_, event);
    handlers_.push_back(handler);
    // Copied after the handler has run, so that markers it adds to the CSS, such as the one that
    // makes "strong" bold, reach the texts inside.
    styles_.push_back(event->css);
  }

  std::shared_ptr<core::doc::Document> document_ = std::make_shared<core::doc::Document>();
  // Members are initialised in the order of their declaration: the state needs the document, and
  // the wrapper below needs the state.
  std::shared_ptr<core::DocState> state_ = std::make_shared<core::DocState>(
      document_, std::make_shared<core::doc::DocumentCommandExecutor>(),
      std::make_shared<core::storage::DummyStorage>());
  std::shared_ptr<core::IoDocumentWrapper> wrapper_ = std::make_shared<core::IoDocumentWrapper>(
      state_, std::make_shared<core::doc::importerapplier::DocumentApplierFactory>());
  std::shared_ptr<HtmlContext> context_ = std::make_shared<HtmlContext>();
  HtmlHandlerFactory factory_;
  std::vector<std::shared_ptr<HtmlHandler>> handlers_;
  std::vector<core::css::CssAttr> styles_;
};

TEST(TagHandlersTest, AParagraphOfFormattedText) {
  Pipeline page;
  page.Open("body").Open("p").Text("foo\nbar ").Open("strong").Text("b").Close();
  page.Open("em").Text("i").Close().Open("code").Text("c").Close();
  // What XML cannot hold is left out, as the package would leave it out.
  page.Open("del").Open("span").Text("d").Close().Close().Text("\u00a0\u200b\x01\uffff");
  page.Close().Close();
  page.Finish();
  // "foo bar " fills 0 to 7, its line feed turned into a blank, so b, i, c and d stand at 8 to 11.
  // Of the last text only the no-break space is left, at 12.
  EXPECT_EQ(page.Text(), u"foo bar bicd\u00a0\r\u000f");
  EXPECT_TRUE(page.Style(8).b().val().value());
  EXPECT_TRUE(page.Style(9).i().val().value());
  EXPECT_EQ(page.Style(10).r_fonts().ascii().value(), "Courier New");
  EXPECT_TRUE(page.Style(11).strike().val().value());
}

TEST(TagHandlersTest, AnUnderlineTakesTheKindThatItsDeclarationNames) {
  Pipeline page;
  core::css::CssAttr doubled;
  doubled.Emplace("text-underline", "double");
  page.Open("body").Open("p").Open("u").Text("a").Close().Open("u", doubled).Text("b").Close();
  page.Open("span", doubled).Open("u").Text("c").Close().Close().Open("ins", doubled).Text("d");
  page.Close().Close().Close();
  page.Finish();
  ASSERT_EQ(page.Text(), u"abcd\r\u000f");
  EXPECT_EQ(page.Style(0).u().val(), model::STUnderline_single);
  EXPECT_EQ(page.Style(1).u().val(), model::STUnderline_double);
  EXPECT_EQ(page.Style(2).u().val(), model::STUnderline_double);  // Inherited.
  EXPECT_EQ(page.Style(3).u().val(), model::STUnderline_single);  // Only "u" reads it.
}

TEST(TagHandlersTest, PreformattedLinesBreakAndDivisionsEndParagraphs) {
  Pipeline page;
  page.Open("body").Open("pre").Open("code").Text("a\nb\n").Close().Close();
  page.Open("div").Text("x").Open("p").Text("y").Close().Close().Close();
  page.Finish();
  // The line feed between a and b becomes a line break, while the one that ends the "pre" text is
  // dropped. No mark parts x from y; the "p" and the "div" then end a paragraph each.
  EXPECT_EQ(page.Text(), u"a\u000bb\rxy\r\r\u000f");
}

TEST(TagHandlersTest, HeadingsQuotesRulesAndBreaks) {
  Pipeline page;
  page.Open("body").Open("h2").Text("T").Close().Open("p").Text("a").Open("br").Close();
  page.Text("b").Close().Open("blockquote").Open("p").Text("q").Close();
  page.Open("blockquote").Open("p").Text("r").Close().Close().Close().Open("hr").Close().Close();
  page.Finish();
  // No empty paragraph before the heading or after the quotes' last paragraphs.
  EXPECT_EQ(page.Text(), u"T\ra\u000bb\rq\rr\r\r\u000f");
  // A paragraph refers to its style by id, so the name has to be looked up.
  EXPECT_EQ(page.StyleName(page.Paragraph(1).p_style().val().value()), "h2");
  EXPECT_TRUE(page.Style(0).b().val().value());
  EXPECT_EQ(page.Style(0).sz().val().value(), 320);
  // The quote's paragraphs are indented, the inner quote's further.
  EXPECT_EQ(page.Paragraph(7).ind().left().value(), 240);
  // One step of 240 for each quote around the paragraph: 2 * 240 = 480.
  EXPECT_EQ(page.Paragraph(9).ind().left().value(), 480);
  // The rule is an empty paragraph with a bottom border, so its mark at 10 directly follows that
  // of r at 9.
  EXPECT_EQ(page.Paragraph(10).p_bdr().bottom().color().value(), "040102");
}

TEST(TagHandlersTest, PreformattedTextTakesAStyleOfItsOwnAndStrikeStrikes) {
  Pipeline page;
  page.Open("body").Open("pre").Open("code").Text("x = 1").Close().Close();
  page.Open("p").Open("strike").Text("s").Close().Close().Close();
  page.Finish();
  EXPECT_EQ(page.Text(), u"x = 1\rs\r\u000f");
  // The five characters of "x = 1" put the mark at 5. The style stays with its block: the next
  // paragraph, ended at 7, has none.
  EXPECT_EQ(page.StyleName(page.Paragraph(5).p_style().val().value()), "HTML Preformatted");
  EXPECT_FALSE(page.Paragraph(7).has_p_style());
  EXPECT_TRUE(page.Style(6).strike().val().value());
}

TEST(TagHandlersTest, ListItemsTightAndLooseAreNumberedOnce) {
  Pipeline page;
  page.Open("body").Open("ol").Open("li").Text("a").Close().Open("li").Open("p").Text("b").Close();
  page.Open("p").Text("c").Close().Close().Close();
  // The inner list sits directly in the outer one, not in an item, and still counts as one level
  // deeper.
  page.Open("ul").Open("li").Text("d").Close().Open("ul").Open("li").Text("e").Close().Close();
  page.Close().Close();
  page.Finish();
  EXPECT_EQ(page.Text(), u"a\rb\rc\rd\re\r\u000f");
  const model::CTPPr a = page.Paragraph(1);
  const model::CTPPr b = page.Paragraph(3);
  EXPECT_TRUE(a.has_num_pr());
  // The same number id keeps a and b in one list, though only b has a "p" of its own.
  EXPECT_EQ(b.num_pr().num_id().val().value(), a.num_pr().num_id().val().value());
  // The second paragraph of an item takes no number, or it would show as a further item.
  EXPECT_FALSE(page.Paragraph(5).has_num_pr());
  EXPECT_EQ(page.Paragraph(7).num_pr().ilvl().val().value(), 0);
  EXPECT_EQ(page.Paragraph(9).num_pr().ilvl().val().value(), 1);
  EXPECT_NE(page.Paragraph(9).num_pr().num_id().val().value(), a.num_pr().num_id().val().value());
}

TEST(TagHandlersTest, DeepListsStayWithinNineLevels) {
  Pipeline page;
  page.Open("body");
  // Closes the item but leaves the list open, so that 20 lists nest and the next loop has 20 to
  // close.
  for (int i = 0; i < 20; ++i) page.Open("ul").Open("li").Text("x").Close();
  for (int i = 0; i < 20; ++i) page.Close();
  page.Close().Finish();
  // The twentieth x is at 38 and its mark at 39. Levels count from 0, so the ninth and deepest is
  // 8, where the nesting alone would give 19.
  EXPECT_EQ(page.Paragraph(39).num_pr().ilvl().val().value(), 8);
}

core::css::CssAttr Attributes(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  core::css::CssAttr attributes;
  for (const auto& [name, value] : pairs) attributes.Emplace(name, value);
  return attributes;
}

TEST(TagHandlersTest, LinksKeepTheirTargetsButScripts) {
  Pipeline page;
  page.Open("body").Open("p");
  for (const char* href : {"HTTP://x.org", "#sec", "other.md", "javascript:alert(1)"}) {
    page.Open("a", {}, Attributes({{"href", href}})).Text("t").Close();
  }
  page.Close().Close().Finish();
  EXPECT_EQ(page.Text(),
            u"\u0013HYPERLINK \"HTTP://x.org\"\u0014t\u0015"
            u"\u0013HYPERLINK \\l \"sec\"\u0014t\u0015"
            u"\u0013HYPERLINK \"other.md\"\u0014t\u0015"
            u"t\r\u000f");
  // The first link's instruction fills 1 to 24 and the separator is at 25, so 26 is its "t".
  EXPECT_EQ(
      page.StyleName(doc::testing::RunProperties(page.Finish(), 26, 27)[0].r_style().val().value()),
      "HyperLink");
}

TEST(TagHandlersTest, PicturesStandAtTheirPlaceWhateverTheirSize) {
  Pipeline page;
  page.Open("body").Open("p");
  // 1e30 is beyond the range of the integer types, and converting such a value unchecked is
  // undefined in C++.
  page.Open("img", {}, Attributes({{"src", "https://e.org/a.png"}, {"width", "1e30px"}})).Close();
  page.Open("img", {},
            Attributes(
                {{"src", "a.png"}, {"width", "-5px"}, {"height", "1"}, {"data-ratio", "1e300"}}))
      .Close();
  page.Close().Close().Finish();
  // One mark stands for each picture. The sizes that come out are not checked here, only that odd
  // ones neither drop a picture nor stop the import.
  EXPECT_EQ(page.Text(), u"\u0008\u0008\r\u000f");
}

TEST(TagHandlersTest, TablesOfHeaderAndDataCells) {
  Pipeline page;
  // Set before the first event, as the handlers get the context along with the events.
  page.context().from_markdown = true;
  page.Open("body").Open("table").Open("thead").Open("tr");
  page.Open("th", {}, Attributes({{"align", "right"}}))
      .Text("a")
      .Close()
      .Open("th")
      .Text("b")
      .Close();
  page.Close().Close().Open("tbody").Open("tr").Open("td").Text("c").Close();
  // The largest int32_t: adding even one more column to it in that type would overflow.
  page.Open("td", {}, Attributes({{"colspan", "2147483647"}})).Text("d").Close();
  const core::doc::Document& document =
      page.Close().Close().Close().Open("p").Text("e").Close().Close().Finish();
  // The table starts at 0, a is at 1, b at 4 and the first row ends at 7, which puts c at 8. The
  // cell with the huge span still has one cell mark.
  EXPECT_EQ(page.Text(), u"\u001aa\r\u0007b\r\u0007\u0006c\r\u0007d\r\u0007\u0006\u001be\r\u000f");
  EXPECT_TRUE(page.Style(1).b().val().value());
  EXPECT_FALSE(page.Style(8).has_b());
  // A Markdown table's grid: thick grey sides of no width of their own, header cells shaded.
  std::vector<std::string> cells;
  for (auto cell = document.table_cols().begin(); cell; ++cell) {
    if (!cell.value().has_tc_borders()) continue;  // Between the cells.
    const auto& borders = cell.value().tc_borders();
    for (const auto& side : {borders.top(), borders.left(), borders.bottom(), borders.right()}) {
      EXPECT_EQ(side.ShortDebugString(), "val: STBorder_thick color { value: \"dfe2e5\" }");
    }
    cells.push_back(cell.value().shd().ShortDebugString());
  }
  // Cells come in the order of the story, the two header cells first. The comparison also fixes
  // their number at four, whatever the span of the last.
  EXPECT_EQ(cells, (std::vector<std::string>{
                       "val: STShd_clear fill { value: \"f3f4f6\" }",
                       "val: STShd_clear fill { value: \"f3f4f6\" }",
                       "val: STShd_clear fill { value: \"ffffff\" }",
                       "val: STShd_clear fill { value: \"ffffff\" }",
                   }));
}

TEST(TagHandlersTest, ARowHandsItsColoursToItsCells) {
  Pipeline page;
  page.Open("body").Open("table", {}, Attributes({{"bgcolor", "#00ff00"}})).Open("tbody");
  // The first cell names no colour and so shows what the row hands on.
  page.Open("tr", {}, Attributes({{"bgcolor", "#ff0000"}})).Open("td").Text("a").Close();
  page.Open("td", {}, Attributes({{"bgcolor", "#0000ff"}})).Text("b").Close().Close();
  page.Close().Close().Close();
  const core::doc::Document& document = page.Finish();
  ASSERT_EQ(page.Text(), u"\u001aa\r\u0007b\r\u0007\u0006\u001b\u000f");
  std::vector<std::string> fills;
  for (auto cell = document.table_cols().begin(); cell; ++cell) {
    if (cell.value().has_shd()) fills.push_back(cell.value().shd().fill().value());
  }
  // A cell's own colour wins over its row's.
  EXPECT_EQ(fills, (std::vector<std::string>{"ff0000", "0000ff"}));
}

TEST(TagHandlersTest, TaskListsShowTheirBoxes) {
  Pipeline page;
  page.Open("body").Open("ul").Open("li");
  // "checked" is a boolean attribute of HTML: its presence ticks the box.
  page.Open("input", {}, Attributes({{"type", "checkbox"}, {"checked", ""}})).Close().Text(" done");
  page.Close().Open("li").Open("input", {}, Attributes({{"type", "checkbox"}})).Close();
  page.Text(" todo").Close().Close().Close().Finish();
  // The box is an ordinary character of the item's text, and the blank after it comes from the
  // text that follows.
  EXPECT_EQ(page.Text(), u"\u2612 done\r\u2610 todo\r\u000f");
}

TEST(TagHandlersTest, WordListParagraphsTakeTheLevelsOfTheirListRules) {
  Pipeline page;
  // The list rules are parsed before the paragraphs that name them, as they would come from the
  // page's style sheet.
  page.context().css_parser->ParseGlobalStyle(
      "@list l0:level1 {mso-level-number-format:alpha-lower;} "
      "@list l0:level2 {mso-level-number-format:roman-lower;}");
  page.Open("body");
  // Marks at 1, 3, 5, 7 and 9.
  page.Open("p", {}, Attributes({{"mso-list", "l0 level2 lfo1"}})).Text("a").Close();
  page.Open("h1", {}, Attributes({{"mso-list", "l0 level1 lfo1"}})).Text("b").Close();
  page.Open("p", {}, Attributes({{"mso-list", "l7 level1 lfo2"}})).Text("c").Close();  // No rule.
  page.Open("p", {}, Attributes({{"mso-list", "l0"}})).Text("d").Close();
  page.Open("p", {}, Attributes({{"mso-list", "l0 level lfo1"}})).Text("e").Close();
  page.Close().Finish();
  const model::CTNumPr a = page.Paragraph(1).num_pr();
  // Word counts levels from 1 and the document from 0, so "level2" becomes 1.
  EXPECT_EQ(a.ilvl().val().value(), 1);
  EXPECT_EQ(page.Paragraph(3).num_pr().ilvl().val().value(), 0);
  // Both name l0, so they share one list, although one is a heading and the other a plain
  // paragraph.
  EXPECT_EQ(page.Paragraph(3).num_pr().num_id().val().value(), a.num_id().val().value());
  // The marks of c, d and e: a list without a rule, a value without a level, and a level without
  // its number. None of them is numbered, and their texts stay.
  for (const int64_t mark : {5, 7, 9}) EXPECT_FALSE(page.Paragraph(mark).has_num_pr()) << mark;
  NumberingManager& numbering = *page.context().numbering_manager;
  const std::shared_ptr<model::CTNum> num = numbering.MutableGlobalNum("l0");
  // Asking for "l0" again must give the list the paragraphs already use, not a new one.
  EXPECT_EQ(num->num_id().value(), a.num_id().val().value());
  const std::shared_ptr<model::CTNumbering> part = numbering.ToPBData();
  // A paragraph's number id leads to a num, which names the abstract num that holds the levels.
  const model::CTAbstractNum& levels = part->abstract_num().at(
      part->num().at(num->num_id().value()).abstract_num_id().val().value());
  ASSERT_EQ(levels.lvl().size(), 2U);
  // The levels are keyed by their number from 0 as a string, so "1" is the rule for level2.
  EXPECT_EQ(levels.lvl().at("1").num_fmt().val(), model::STNumberFormat_lowerRoman);
  // The paragraph that named l7 must not have made a list for it.
  EXPECT_FALSE(numbering.HasNum(std::string("l7") + std::string(kGlobalListStyleSuffix)));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
