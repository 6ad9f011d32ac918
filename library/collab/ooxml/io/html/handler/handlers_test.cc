#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/io/html/handler/text_handlers.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::MainText;
using testing::SlicedLikeWhole;
using testing::WordImportTest;

class HtmlHandlersTest : public ::testing::Test {
 protected:
  WordImportTest::Result Import(std::string_view body, SliceOption option = {}) {
    const std::string path = dir_.path().text() + "/page" + std::to_string(++count_) + ".html";
    const std::string page =
        "<html><head><meta charset=utf-8></head><body>" + std::string(body) + "</body></html>";
    EXPECT_TRUE(nio::WriteFileAtomically(nio::Path(path), page).ok());
    HtmlNodeDocImporter importer;
    return WordImportTest::Import(importer, path, option);
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

// Paragraph ends are U+000D, line breaks U+000B, field characters U+0013 to U+0015.
TEST_F(HtmlHandlersTest, ImportsTextBlocksAndBreaks) {
  struct Case {
    std::string_view body;
    std::u16string text;
  };
  const Case cases[] = {
      {"<p>one</p><p>two</p>", u"one\rtwo\r\u000F"},
      {"<p>a  \n\t b</p>", u"a b\r\u000F"},
      {"<p>x&nbsp;y\u200Bz</p>", u"x\u00A0yz\r\u000F"},
      // What a reference gives that XML cannot hold, as a mark of the model's structure, is left
      // out: the package would leave it out.
      {"<p>a&#1;b&#x18;c&#xFFFE;d&#xFFFF;e&#8;f</p>", u"abcdef\r\u000F"},
      // Blanks between inline content separate words; between blocks they lay out the source.
      {"<p><b>a</b> <i>b</i></p>\n<p>a<b> </b>b</p>", u"a b\ra b\r\u000F"},
      {"<p>a<font color=red>\n</font>b <font>c</font> <tt>d</tt></p>", u"a b c d\r\u000F"},
      {"<pre>line 1\nline 2</pre>", u"line 1\u000Bline 2\r\u000F"},
      {"<p>a<br>b</p>", u"a\u000Bb\r\u000F"},
      {"<h2>Title</h2><blockquote>quoted</blockquote>", u"Title\rquoted\r\u000F"},
      {"<ul><li>one</li><li>two</li></ul>", u"one\rtwo\r\u000F"},
      // An empty item is an empty numbered paragraph; text beside the items is kept.
      {"<ul><li>a</li><li></li><li>b</li></ul>", u"a\r\rb\r\u000F"},
      {"<ul>x<li></li>y</ul>", u"x\ry\r\u000F"},
      {"<p><span>a</span><sub>2</sub><q>q</q></p>", u"a2\u201Cq\u201D\r\u000F"},
      {"<p><a href=\"HTTP://x.org/a%20b\">link</a></p>",
       u"\u0013HYPERLINK \"HTTP://x.org/a b\"\u0014link\u0015\r\u000F"},
      {"<p><a href=\"javascript:alert(1)\">plain</a></p>", u"plain\r\u000F"},
      // Tables: start U+001A, cell end U+0007, row end U+0006, end U+001B.
      {"<table><tr><th>h</th></tr><tr><td>a</td></tr></table><p>x</p>",
       u"\u001Ah\r\u0007\u0006a\r\u0007\u0006\u001Bx\r\u000F"},
      {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table><p>x</p>",
       u"\u001Aa\r\u0007b\r\u0007\u0006\r\u0007c\r\u0007\u0006\u001Bx\r\u000F"},
      // A picture is a drawing mark; nothing is read from its address.
      {"<p>a<img src=\"/etc/passwd\">b</p>", u"a\u0008b\r\u000F"},
  };
  for (const Case& c : cases) {
    const WordImportTest::Result result = Import(c.body);
    ASSERT_TRUE(result.error.ok()) << c.body << ": " << result.error->ToString();
    EXPECT_EQ(MainText(*result.document), c.text) << c.body;
  }
}

TEST_F(HtmlHandlersTest, ListsNestedBeyondTheTreeDepthKeepEveryItem) {
  // Past the depth of the tree, items and lists hang side by side from one list.
  constexpr int kDepth = 300;
  for (const std::string_view close : {"", "</li></ul>"}) {
    std::string body;
    for (int i = 0; i < kDepth; ++i) body += "<ul><li>x";
    for (int i = 0; i < kDepth; ++i) body += close;
    const WordImportTest::Result result = Import(body);
    ASSERT_TRUE(result.error.ok()) << result.error->ToString();
    // The item at the depth gives its text to the list it hangs from and stays empty.
    std::u16string text = MainText(*result.document);
    const auto empty = text.find(u"\r\r");
    ASSERT_NE(empty, std::u16string::npos) << close;
    text.erase(empty, 1);
    std::u16string expected;
    for (int i = 0; i < kDepth; ++i) expected += u"x\r";
    EXPECT_EQ(text, expected + u"\u000F") << close;
  }
}

TEST_F(HtmlHandlersTest, ASlicedImportGivesTheSameDocument) {
  std::string body;
  for (int i = 0; i < 120; ++i) {
    body += "<p>paragraph <b>" + std::to_string(i) + "</b></p><ol><li>item</li></ol>";
  }
  body += "<table><tr><td>a</td><td rowspan=2>b</td></tr><tr><td>c</td></tr></table><p>end</p>";
  EXPECT_TRUE(
      SlicedLikeWhole(Import(body), Import(body, {.mode = core::ImportMode::kSliced, .size = 50})));
}

TEST_F(HtmlHandlersTest, KeepsSharedStylesFromTheCssOfOneElement) {
  const WordImportTest::Result result = Import(
      "<blockquote style=\"text-align:center\">a</blockquote><blockquote>b</blockquote>"
      "<h1 style=\"text-align:right\">c</h1><h1>d</h1>");
  ASSERT_TRUE(result.error.ok());
  ASSERT_EQ(MainText(*result.document), u"a\rb\rc\rd\r\u000F");
  const auto jc = [&](int64_t mark) {
    const auto paragraph = result.document->paragraphs().FindUpper(mark);
    return paragraph && paragraph.value().has_jc() ? paragraph.value().jc().val()
                                                   : model::STJcWml_PBDEFAULT;
  };
  EXPECT_EQ(jc(1), model::STJcWml_center);
  EXPECT_EQ(jc(3), model::STJcWml_PBDEFAULT);
  EXPECT_EQ(jc(5), model::STJcWml_right);
  EXPECT_EQ(jc(7), model::STJcWml_PBDEFAULT);
  for (const auto& [id, style] : result.document->styles().style()) {
    EXPECT_FALSE(style.p_pr().has_jc()) << style.name().val().value();
  }
}

TEST_F(HtmlHandlersTest, AHeadingWithoutAParagraphStylesItsLastOne) {
  const WordImportTest::Result result =
      Import("<h2><p>a</p><div>b</div></h2><h3><table><tr><td>c</td></tr></table></h3><p>d</p>");
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  ASSERT_EQ(MainText(*result.document), u"a\rb\r\u001Ac\r\u0007\u0006\u001Bd\r\u000F");
  const auto& styles = result.document->styles().style();
  const auto style_of = [&](int64_t mark) -> std::string {
    const auto paragraph = result.document->paragraphs().FindUpper(mark);
    if (!paragraph || !paragraph.value().has_p_style()) return "-";
    const auto style = styles.find(paragraph.value().p_style().val().value());
    return style == styles.end() ? "?" : style->second.name().val().value();
  };
  EXPECT_EQ(style_of(1), "-");
  EXPECT_EQ(style_of(3), "h2");
  EXPECT_EQ(style_of(10), "-");
}

// The width and height of each picture, in EMU, in the order of the text.
std::vector<std::pair<int64_t, int64_t>> PictureExtents(const core::doc::Document& document) {
  std::vector<std::pair<int64_t, int64_t>> extents;
  for (auto entry = document.drawings().begin(); entry; ++entry) {
    const auto& extent = entry.value().inline_keyword().extent();
    extents.emplace_back(extent.cx().value(), extent.cy().value());
  }
  return extents;
}

TEST_F(HtmlHandlersTest, APictureRatioOfAnySizeGivesABoundedSide) {
  const WordImportTest::Result result = Import(
      "<p><img src=\"https://e.org/a.png\" width=\"100\" data-ratio=\"1e300\">"
      "<img src=\"https://e.org/b.png\" height=\"1\" data-ratio=\"1e-300\"></p>");
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const std::vector<std::pair<int64_t, int64_t>> extents = PictureExtents(*result.document);
  // 100 px is 1500 twips; the side that the ratio gives is held to the longest length, and a
  // width past the widest picture scales the height down with it.
  constexpr int64_t kLongest = limits::kMaxHtmlLengthTwips * 635;
  EXPECT_EQ(extents, (std::vector<std::pair<int64_t, int64_t>>{
                         {1500 * 635, kLongest},
                         {5274310, static_cast<int64_t>(15 * 635 * (5274310.0 / kLongest))}}));
}

// A picture that the page holds takes the size that its bytes state, one side that the page sets
// keeping its proportions; a picture of another address keeps the default square.
TEST_F(HtmlHandlersTest, APictureThatThePageHoldsTakesItsNaturalSize) {
  const std::string gif = "data:image/gif;base64,R0lGODlhEAAIAA==";  // 16 by 8 pixels.
  const WordImportTest::Result result =
      Import("<p><img src=\"" + gif + "\"><img src=\"" + gif + "\" width=\"32\">" +
             "<img src=\"https://e.org/a.png\"><pre>code</pre>");
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const std::vector<std::pair<int64_t, int64_t>> extents = PictureExtents(*result.document);
  EXPECT_EQ(extents, (std::vector<std::pair<int64_t, int64_t>>{
                         {16 * 9525, 8 * 9525}, {32 * 9525, 16 * 9525}, {5274310, 5274310}}));
  const auto paragraph = result.document->paragraphs().FindUpper(8);
  ASSERT_TRUE(paragraph && paragraph.value().has_p_style());
  const auto& styles = result.document->styles().style();
  const auto style = styles.find(paragraph.value().p_style().val().value());
  ASSERT_NE(style, styles.end());
  EXPECT_EQ(style->second.name().val().value(), "HTML Preformatted");
}

// Each paragraph's text, after "#" and its level when it is numbered.
std::vector<std::string> NumberedParagraphs(const core::doc::Document& document) {
  std::vector<std::string> paragraphs;
  std::string text;
  const std::u16string story = MainText(document);
  for (size_t i = 0; i < story.size(); ++i) {
    if (story[i] != u'\r') {
      text += story[i] < 0x80 ? static_cast<char>(story[i]) : '?';
      continue;
    }
    const auto paragraph = document.paragraphs().FindUpper(static_cast<int64_t>(i));
    if (paragraph && paragraph.value().has_num_pr()) {
      text = "#" + std::to_string(paragraph.value().num_pr().ilvl().val().value()) + " " + text;
    }
    paragraphs.push_back(std::exchange(text, {}));
  }
  return paragraphs;
}

// A page's body and what a test reads of its document, line by line.
struct PageCase {
  std::string_view body;
  std::vector<std::string> found;
};

TEST_F(HtmlHandlersTest, NumbersEachItemOnItsOwnFirstParagraph) {
  const PageCase cases[] = {
      {"<ul><li>a</li><li>b</li></ul>", {"#0 a", "#0 b"}},
      // A loose item: its first block carries the number, and no empty paragraph stands before.
      {"<ul><li><p>a</p><p>b</p></li><li><p>c</p></li></ul>", {"#0 a", "b", "#0 c"}},
      {"<ol><li><h2>t</h2>x</li></ol>", {"#0 t", "x"}},
      // Text after a nested list is a paragraph of its own, not the end of the item's first line.
      {"<ul><li>a<ul><li>b</li></ul>c</li></ul>", {"#0 a", "#1 b", "c"}},
      {"<ul><li>a<ul><li>b</li></ul></li><li>d</li></ul>", {"#0 a", "#1 b", "#0 d"}},
      {"<ol><li><p>a</p><ol><li>b</li></ol><p>c</p></li></ol>", {"#0 a", "#1 b", "c"}},
      {"<ul><li>\n <p>a</p>\n <p>b</p>\n</li></ul>", {"#0 a", "b"}},
      {"<ul><li><b>a</b> <i>b</i><p>c</p>d <b>e</b></li></ul>", {"#0 a b", "c", "d e"}},
      // A first block of several paragraphs leaves the item a bare marker, as a browser shows it.
      {"<ol><li><div><p>a</p><p>b</p></div></li></ol>", {"#0 ", "a", "b"}},
  };
  for (const PageCase& c : cases) {
    const WordImportTest::Result result = Import(c.body);
    ASSERT_TRUE(result.error.ok()) << c.body << ": " << result.error->ToString();
    EXPECT_EQ(NumberedParagraphs(*result.document), c.found) << c.body;
  }
}

// Calls `visit` with the numbering of each numbered paragraph and the level it refers to, or
// null when the document has no such level.
void ForEachNumberedParagraph(
    const core::doc::Document& document,
    const std::function<void(const model::CTNumPr&, const model::CTLvlWml*)>& visit) {
  const std::u16string story = MainText(document);
  for (size_t i = 0; i < story.size(); ++i) {
    if (story[i] != u'\r') continue;
    const auto paragraph = document.paragraphs().FindUpper(static_cast<int64_t>(i));
    if (!paragraph || !paragraph.value().has_num_pr()) continue;
    const model::CTNumPr& number = paragraph.value().num_pr();
    const model::CTLvlWml* level = nullptr;
    if (const model::CTAbstractNum* list =
            document.GetAbstractNumByNumId(number.num_id().val().value())) {
      const auto found = list->lvl().find(std::to_string(number.ilvl().val().value()));
      if (found != list->lvl().end()) level = &found->second;
    }
    visit(number, level);
  }
}

// The number format of each numbered paragraph.
std::vector<model::STNumberFormat> NumberFormats(const core::doc::Document& document) {
  std::vector<model::STNumberFormat> formats;
  ForEachNumberedParagraph(document, [&formats](const model::CTNumPr&,
                                                const model::CTLvlWml* level) {
    formats.push_back(level == nullptr ? model::STNumberFormat_PBDEFAULT : level->num_fmt().val());
  });
  return formats;
}

// A list's or an item's type attribute numbers it as the property it stands for would, beneath
// the style sheets and above what the element inherits. A list nested in a styled list shows its
// own kind's marker, as in a browser, whose style sheet styles every list; its items inherit it.
TEST_F(HtmlHandlersTest, EachListAndItemNumbersInItsOwnListStyle) {
  using model::STNumberFormat_bullet;
  using model::STNumberFormat_decimal;
  using model::STNumberFormat_lowerLetter;
  using model::STNumberFormat_lowerRoman;
  using model::STNumberFormat_upperLetter;
  using model::STNumberFormat_upperRoman;
  struct Case {
    std::string_view body;
    std::vector<model::STNumberFormat> formats;
  };
  const Case cases[] = {
      {"<ol type=\"I\"><li>a</li></ol>", {STNumberFormat_upperRoman}},
      {"<ol style=\"list-style-type: upper-roman\"><li>a</li><li type=\"a\">b</li></ol>",
       {STNumberFormat_upperRoman, STNumberFormat_lowerLetter}},
      {"<ol type=\"i\"><li>a</li><li type=\"a\" style=\"list-style-type: decimal\">b</li></ol>",
       {STNumberFormat_lowerRoman, STNumberFormat_decimal}},
      {"<ol style=\"list-style-type: lower-alpha\"><li>a<ul><li>b</li></ul>"
       "<ol><li>c</li></ol></li><li>d</li></ol>",
       {STNumberFormat_lowerLetter, STNumberFormat_bullet, STNumberFormat_decimal,
        STNumberFormat_lowerLetter}},
      // Through an element between, and through a style sheet's rule for the outer list.
      {"<ol type=\"I\"><li>a<div><ol><li>b</li></ol></div></li></ol>",
       {STNumberFormat_upperRoman, STNumberFormat_decimal}},
      {"<style>.outer { list-style-type: upper-alpha }</style><ul class=\"outer\"><li>a"
       "<ul><li>b</li></ul></li></ul>",
       {STNumberFormat_upperLetter, STNumberFormat_bullet}},
      // A list's own style holds, and so does one that it asks to inherit.
      {"<ol type=\"a\"><li>a<ol type=\"I\"><li>b</li></ol></li></ol>",
       {STNumberFormat_lowerLetter, STNumberFormat_upperRoman}},
      {"<ol type=\"a\"><li>a<ol style=\"list-style-type: inherit\"><li>b</li></ol></li></ol>",
       {STNumberFormat_lowerLetter, STNumberFormat_lowerLetter}},
  };
  for (const Case& c : cases) {
    const WordImportTest::Result result = Import(c.body);
    ASSERT_TRUE(result.error.ok()) << c.body << ": " << result.error->ToString();
    EXPECT_EQ(NumberFormats(*result.document), c.formats) << c.body;
  }
}

// Each numbered paragraph as "numbering/ilvl format text start", its numbering named by the
// order in which the paragraphs first use it: A, B, ...
std::vector<std::string> Numbering(const core::doc::Document& document) {
  std::vector<std::string> found;
  std::map<std::string, char> names;
  ForEachNumberedParagraph(
      document, [&](const model::CTNumPr& number, const model::CTLvlWml* level) {
        const char name =
            names.try_emplace(number.num_id().val().value(), static_cast<char>('A' + names.size()))
                .first->second;
        std::string text = std::string(1, name) + "/" + std::to_string(number.ilvl().val().value());
        if (level != nullptr) {
          constexpr std::string_view kPrefix = "STNumberFormat_";
          text += " " + model::STNumberFormat_Name(level->num_fmt().val()).substr(kPrefix.size()) +
                  " " + level->lvl_text().val().value() + " " +
                  std::to_string(level->start().val().value());
        }
        found.push_back(std::move(text));
      });
  return found;
}

// Lists nested at one depth of one list share the level that the first made, and so its style
// and its count, which restarts under each outer item. A later one of another style numbers in
// a numbering of its own, as a browser shows it, and the lists nested in it go on there.
TEST_F(HtmlHandlersTest, ANestedListOfAnotherStyleThanItsDepthsNumbersOnItsOwn) {
  const PageCase cases[] = {
      {"<ol><li>a<ol type=\"I\"><li>x</li></ol></li>"
       "<li>b<ol type=\"a\" start=\"5\"><li>y</li><li>z</li></ol></li>"
       "<li>c<ol style=\"list-style-type: upper-roman\"><li>w</li></ol></li></ol>",
       {"A/0 decimal %1. 1", "A/1 upperRoman %2. 1", "A/0 decimal %1. 1", "B/1 lowerLetter %2. 5",
        "B/1 lowerLetter %2. 5", "A/0 decimal %1. 1", "A/1 upperRoman %2. 1"}},
      // Two in one item, the second holding a list of its own.
      {"<ol><li>a<ol type=\"I\"><li>x</li></ol><ol type=\"a\"><li>y<ol><li>z</li></ol></li>"
       "</ol></li></ol>",
       {"A/0 decimal %1. 1", "A/1 upperRoman %2. 1", "B/1 lowerLetter %2. 1", "B/2 decimal %3. 1"}},
      // Bullets of another glyph are another style; decimal numbers are one, whatever their stop.
      {"<ol><li>a<ol style=\"list-style-type: disc\"><li>x</li></ol></li>"
       "<li>b<ol style=\"list-style-type: square\"><li>y</li></ol></li></ol>",
       {"A/0 decimal %1. 1", "A/1 bullet \uF06C 1", "A/0 decimal %1. 1", "B/1 bullet \uF06E 1"}},
      {"<ol><li>a<ol><li>x</li></ol></li><li>b<ol type=\"1\"><li>y</li></ol></li></ol>",
       {"A/0 decimal %1. 1", "A/1 decimal %2) 1", "A/0 decimal %1. 1", "A/1 decimal %2) 1"}},
      // A bulleted list numbers in the numbering of its style wherever it stands.
      {"<ol><li>a<ul><li>x</li></ul></li><li>b<ul style=\"list-style-type: square\"><li>y</li>"
       "</ul></li></ol>",
       {"A/0 decimal %1. 1", "B/1 bullet \u00A1 1", "A/0 decimal %1. 1", "C/1 bullet \uF06E 1"}},
  };
  for (const PageCase& c : cases) {
    const WordImportTest::Result result = Import(c.body);
    ASSERT_TRUE(result.error.ok()) << c.body << ": " << result.error->ToString();
    EXPECT_EQ(Numbering(*result.document), c.found) << c.body;
  }
}

TEST_F(HtmlHandlersTest, ALooseItemKeepsTheStyleOfItsParagraph) {
  const WordImportTest::Result result =
      Import("<ol><li><p style=\"text-align:center\">a</p></li></ol>");
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  ASSERT_EQ(MainText(*result.document), u"a\r\u000F");
  const auto paragraph = result.document->paragraphs().FindUpper(1);
  ASSERT_TRUE(paragraph);
  EXPECT_TRUE(paragraph.value().has_num_pr());
  ASSERT_TRUE(paragraph.value().has_p_style());
  const auto& styles = result.document->styles().style();
  const auto style = styles.find(paragraph.value().p_style().val().value());
  ASSERT_NE(style, styles.end());
  EXPECT_EQ(style->second.p_pr().jc().val(), model::STJcWml_center);
}

// "#name" finds the place that an anchor's name or id marks.
TEST_F(HtmlHandlersTest, AnchorsMarkTheirPlaceAsBookmarks) {
  const WordImportTest::Result result = Import(
      "<p><a name=\"top\"></a>Start</p><h2><a id=\"part\">Part</a> one</h2>"
      "<p><a name=\"both\" href=\"#top\">back</a></p><p><a href=\"#part\">go</a></p>");
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  EXPECT_EQ(MainText(*result.document),
            u"Start\rPart one\r\u0013HYPERLINK \\l \"top\"\u0014back\u0015\r"
            u"\u0013HYPERLINK \\l \"part\"\u0014go\u0015\r\u000F");
  std::map<std::string, std::pair<int64_t, int64_t>> bookmarks;
  for (const auto& range : result.document->bookmarks().FindAllRanges()) {
    bookmarks[range.value->name().value()] = {range.start, range.end};
  }
  const std::map<std::string, std::pair<int64_t, int64_t>> expected = {
      {"top", {0, 0}}, {"part", {6, 10}}, {"both", {15, 40}}};
  EXPECT_EQ(bookmarks, expected);
}

TEST(CollapseWhiteSpaceTest, FollowsTheWhiteSpaceMode) {
  using core::css::WhiteSpaceType;
  const std::string_view text = "a  \n\t b";
  EXPECT_EQ(CollapseWhiteSpace(text, WhiteSpaceType::kNormal), "a b");
  EXPECT_EQ(CollapseWhiteSpace(text, WhiteSpaceType::kPreLine), "a\nb");
  EXPECT_EQ(CollapseWhiteSpace(text, WhiteSpaceType::kPre), text);
  EXPECT_EQ(CollapseWhiteSpace(text, WhiteSpaceType::kPreWrap), text);
  EXPECT_EQ(CollapseWhiteSpace("   ", WhiteSpaceType::kNormal), " ");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
