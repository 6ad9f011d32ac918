/*
 * Compares small parsed documents, recorded walks and whole processor runs with short expected
 * strings. Parse and ParseWith make a fresh parser for each text, so no cached rule passes from
 * one document to the next; Dump, Find and Property then turn the tree into something an EXPECT
 * can compare. The walk and processor tests plug in handlers that append to a string owned by the
 * test, so that string has to outlive them. The large inputs are followed with loops, since Dump
 * calls itself once per level.
 */
#include "collab/ooxml/io/html/tree/html_node_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/css/css_font.h"
#include "collab/ooxml/io/html/tree/html_node_processor.h"

namespace brevane::docs::ooxml::importer {
namespace {

// With this condition supported, "[if !supportLists]" is false and what follows it is skipped;
// under the base strategy that Parse uses, the same text is kept.
class SupportListsStrategy : public HtmlNodeStrategy {
 public:
  std::vector<std::string> GetSupportConditions() override { return {"supportLists"}; }
};

std::shared_ptr<HtmlDomNode> ParseWith(std::string_view html,
                                       std::shared_ptr<HtmlNodeStrategy> strategy,
                                       uint64_t options = 0) {
  HtmlNodeParser parser(std::move(strategy), std::make_shared<HtmlNodeCssSelector>(), options);
  ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
  // ASSERT_TRUE cannot stand here, as it returns nothing from a function that has to return a
  // value. The tree outlives the local parser through the shared pointer handed back.
  EXPECT_TRUE(root.ok());
  return root.val;
}

std::shared_ptr<HtmlDomNode> Parse(std::string_view html, uint64_t options = 0) {
  return ParseWith(html, std::make_shared<HtmlNodeStrategy>(), options);
}

// Tags and texts in document order: "p(a)" for an element p holding the text a.
std::string Dump(const std::shared_ptr<HtmlDomNode>& node) {
  // The quotes keep a text apart from a tag of the same letters: <p>a</p> gives p('a').
  if (node->tag_name == kHtmlTextTag) return "'" + node->text + "'";
  std::string text = node->tag_name;
  if (node->children.empty()) return text;
  text += "(";
  for (size_t i = 0; i < node->children.size(); ++i) {
    text += (i == 0 ? "" : " ") + Dump(node->children[i]);
  }
  return text + ")";
}

// The first node of `tag` in document order.
std::shared_ptr<HtmlDomNode> Find(const std::shared_ptr<HtmlDomNode>& root, std::string_view tag) {
  std::vector<std::shared_ptr<HtmlDomNode>> stack = {root};
  while (!stack.empty()) {
    auto node = stack.back();
    stack.pop_back();
    if (node->tag_name == tag) return node;
    // Pushed last to first, so that the first child is on top and its whole subtree is searched
    // before its next sibling.
    stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
  }
  return nullptr;
}

// "-" stands for a property the node lacks, so a test can also check that something was not set or
// not passed on.
std::string Property(const std::shared_ptr<HtmlDomNode>& node, const std::string& name) {
  const auto found = node->css_properties.find(name);
  return found == node->css_properties.end() ? "-" : found->second->value;
}

TEST(HtmlNodeParserTest, TreeWithoutHeadAndBlankText) {
  // The text names no html, head or body; HTML parsing supplies them. The title lands in the head
  // and so is missing from the tree.
  auto root = Parse("<title>t</title><p>a b</p> <!-- c --> <p>x&amp;y</p>");
  EXPECT_EQ(Dump(root), "root(html(body(p('a b') p('x&y'))))");
  EXPECT_EQ(root->display, HtmlDisplay::kBlock);
  EXPECT_EQ(Find(root, "html")->display, HtmlDisplay::kInlineBlock);
  EXPECT_EQ(Find(root, "p")->display, HtmlDisplay::kBlock);
  // Each extra node needs its own option: the blank comes from kHtmlKeepWhitespaceText, and the
  // comment, as a text node holding "c", from kHtmlKeepComments.
  EXPECT_EQ(Dump(Parse("<p>a</p> <!--c-->", kHtmlKeepComments | kHtmlKeepWhitespaceText)),
            "root(html(body(p('a') ' ' 'c')))");
}

// HTML drops a NUL in text and reads it as U+FFFD in an attribute; nothing after it is lost.
TEST(HtmlNodeParserTest, NulAndInvalidBytes) {
  // The NUL is added as a character because a string made from a plain literal would end at it.
  // The literal is split after \xff because a hex escape takes in every hex digit that follows,
  // and "c" is one.
  const std::string html = std::string("<p title='x") + '\0' + "'>a" + '\0' +
                           "b\xff"
                           "c</p><p>\xF0\x9F\x98\x80</p>";
  auto root = Parse(html);
  EXPECT_EQ(Dump(root),
            "root(html(body(p('ab\xEF\xBF\xBD"
            "c') p('\xF0\x9F\x98\x80'))))");
  EXPECT_EQ(Find(root, "p")->attributes.at("title"), "x\xEF\xBF\xBD");
}

// A template's content is inert: it stays out with its template unless templates are kept.
TEST(HtmlNodeParserTest, TemplatesStayOutUnlessKept) {
  const std::string_view html =
      "<div><audio>a</audio><template><h1>t</h1></template><p>x</p></div>";
  EXPECT_EQ(Dump(Parse(html)), "root(html(body(div(audio('a') p('x')))))");
  EXPECT_EQ(Dump(Parse(html, kHtmlKeepTemplates)),
            "root(html(body(div(audio('a') template(h1('t')) p('x')))))");
}

TEST(HtmlNodeParserTest, UnknownElementsKeepTheirNames) {
  auto root = Parse("<my-el>x</my-el>");
  EXPECT_EQ(Dump(root), "root(html(body(my-el('x'))))");
  // A tag the parser does not know gets the same display kind as html in the first test.
  EXPECT_EQ(Find(root, "my-el")->display, HtmlDisplay::kInlineBlock);
}

TEST(HtmlNodeParserTest, ConditionalComments) {
  // "<![if ...]>" without dashes still reaches the tree builder as a comment: HTML reads "<!"
  // before unexpected text as a comment up to the next ">".
  const std::string_view html = "<p>A<![if !supportLists]><span>1.</span><![endif]>B</p>";
  EXPECT_EQ(Dump(ParseWith(html, std::make_shared<SupportListsStrategy>())),
            "root(html(body(p('A' 'B'))))");
  EXPECT_EQ(Dump(Parse(html)), "root(html(body(p('A' span('1.') 'B'))))");
  // A false condition that is never closed ends with the element that holds it.
  EXPECT_EQ(Dump(Parse("<div><p>a<!--[if supportX]-->b</p>c</div><p>d</p>")),
            "root(html(body(div(p('a') 'c') p('d'))))");
  // Three answers are told apart: nothing leaves skipping as it was, false turns it off, true
  // turns it on. The "if" has to be in lower case, while "endif" may be in capitals.
  EXPECT_EQ(EvaluateConditionalComment("[IF !supportLists]", {}), std::nullopt);
  EXPECT_EQ(EvaluateConditionalComment("[ENDIF]", {}), false);
  // Text around the brackets and extra blanks after "if" do not matter. The condition holds, so
  // the answer is false: do not skip.
  EXPECT_EQ(EvaluateConditionalComment("x [if  supportA] y", {"supportA"}), false);
}

TEST(HtmlNodeParserTest, CascadeFollowsCss) {
  // Most children of the div set two sources of one property against each other. The second p, for
  // example, matches red by tag, green by class and blue by id, and the id wins. Olive on the div
  // would show up only where nothing nearer sets a color. The second style element stands in the
  // body and has to count too.
  auto root = Parse(
      "<!-- before --><html><head><style><!-- p {color:red} .b {color:green} "
      "#i {color:blue} em {font-style:normal} q {color:red !important} --></style></head>"
      "<body><style>span {font-size:10pt}</style>"
      "<div style='color:olive'><p>a</p><p class=b id=i>b</p><p style='color:navy'>c</p>"
      "<em>d</em><q style='color:teal'>e</q><span>f</span>"
      "<p style='color:red;color:bogus;background:url(c:/a.png)'>g</p></div></body></html>");
  std::vector<std::shared_ptr<HtmlDomNode>> paragraphs;
  // Despite the name, this holds all seven children of the div, em, q and span included, so the
  // indexes below follow the source order.
  for (const auto& child : Find(root, "div")->children) paragraphs.push_back(child);
  ASSERT_EQ(paragraphs.size(), 7u);
  EXPECT_EQ(Property(paragraphs[0], "color"), "red");          // A rule beats inheritance.
  EXPECT_EQ(Property(paragraphs[1], "color"), "blue");         // Specificity.
  EXPECT_EQ(Property(paragraphs[2], "color"), "navy");         // The style attribute.
  EXPECT_EQ(Property(paragraphs[3], "font-style"), "normal");  // A rule beats the tag.
  EXPECT_EQ(Property(paragraphs[4], "color"), "red");          // Importance.
  EXPECT_EQ(Property(paragraphs[5], "font-size"), "10pt");
  EXPECT_EQ(Property(paragraphs[6], "color"), "red");  // An invalid value is dropped.
  // Only the first colon parts name from value, so the one inside the url stays.
  EXPECT_EQ(Property(paragraphs[6], "background"), "url(c:/a.png)");
  // The text node takes red from its p, not olive from the div further up.
  EXPECT_EQ(Property(paragraphs[0]->children[0], "color"), "red");
  EXPECT_EQ(Property(paragraphs[0], "background-color"), "-");
}

TEST(HtmlNodeParserTest, TagProcessorsAndAtRules) {
  auto root = Parse(
      "<style>@list l0:level1 {mso-level-text:x} p {mso-list:l0 level1 lfo1}</style>"
      "<p><u><s>a</s></u><b>c</b></p>");
  for (const auto& [tag, line] : {std::pair("u", core::css::TextDecorationLine::kUnderline),
                                  std::pair("s", core::css::TextDecorationLine::kLineThrough)}) {
    auto lines = std::dynamic_pointer_cast<core::css::CssTextDecorationLine>(
        Find(root, tag)->css_properties.at("text-decoration-line"));
    ASSERT_NE(lines, nullptr);
    // Compares the whole set, since s lies inside u and must not pick up its parent's underline.
    EXPECT_EQ(lines->lines, std::unordered_set{line}) << tag;
  }
  EXPECT_EQ(Property(Find(root, "b"), "font-weight"), "bold");
  // The p rule does not set this itself: its mso-list value names l0 and level1, and the
  // declarations of the matching @list block are added to the p. The b inside does not inherit
  // them.
  EXPECT_EQ(Property(Find(root, "p"), "mso-level-text"), "x");
  EXPECT_EQ(Property(Find(root, "b"), "mso-level-text"), "-");
}

TEST(HtmlNodeParserTest, StyleSheetFilesGiveRulesButNoAtRules) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const nio::Path path = directory.path() / "sheet.css";
  ASSERT_TRUE(nio::WriteFileAtomically(path, "@list l0 {mso-level-text:x} p {color:red}").ok());
  auto sheets = std::make_shared<HtmlNodeCssSelector>();
  sheets->LoadFromCssFile(path.text());
  // A sheet that does not exist must leave the rules already loaded in force.
  sheets->LoadFromCssFile((directory.path() / "missing.css").text());
  HtmlNodeParser parser(std::make_shared<HtmlNodeStrategy>(), sheets, 0);
  ErrorOr<HtmlDomNode> root = parser.ParseHtml("<p style=\"mso-list:l0 level1\">a</p>");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(Property(Find(root.val, "p"), "color"), "red");
  EXPECT_EQ(Property(Find(root.val, "p"), "mso-level-text"), "-");
}

TEST(HtmlNodeParserTest, DeepNestingHangsFromTheLimit) {
  std::string html;
  for (int i = 0; i < 3000; ++i) html += "<div>";
  html += "deep";
  auto root = Parse(html);
  size_t depth = 0;
  std::shared_ptr<HtmlDomNode> node = root;
  // Taking the last child each time leads to the text, which comes last in the source, even where
  // divs past the limit have become siblings. The depth counts every step below the root, the text
  // node's included.
  while (!node->children.empty()) {
    node = node->children.back();
    ++depth;
  }
  EXPECT_EQ(node->text, "deep");
  EXPECT_LE(depth, limits::kMaxHtmlDepth + 1);
}

TEST(HtmlNodeParserTest, FilesAndFailures) {
  HtmlNodeParser parser(std::make_shared<HtmlNodeStrategy>(),
                        std::make_shared<HtmlNodeCssSelector>(), 0);
  ErrorOr<HtmlDomNode> empty = parser.Parse(std::string_view());
  EXPECT_EQ(empty.code(), 30001);
  EXPECT_EQ(empty.error->message, "html_file_path emtpy");
  ErrorOr<HtmlDomNode> missing = parser.Parse(std::string_view("/nonexistent/a.html"));
  // Failing to open and failing to read share code 30002; only the message tells them apart.
  EXPECT_EQ(missing.code(), 30002);
  EXPECT_EQ(missing.error->message, "open file failed");
}

// Logs "<p" at a start and ">p" at an end, so the log shows nesting as well as order. The error
// returned at the start must not stop the walk.
class RecordingHandler : public HtmlNodeHandler {
 public:
  RecordingHandler(std::string* log, bool extract) : log_(log), extract_(extract) {}
  ErrorRef ProcessStartTag(std::shared_ptr<HtmlNodeContext>, HtmlNodeExtractor& extractor,
                           std::shared_ptr<HtmlNodeEvent> event) override {
    *log_ += "<" + event->node->tag_name;
    if (extract_) extractor.ExtractSub();
    return MakeError(1, "ignored");
  }
  ErrorRef ProcessEndTag(std::shared_ptr<HtmlNodeContext>,
                         std::shared_ptr<HtmlNodeEvent> event) override {
    *log_ += ">" + event->node->tag_name;
    return {};
  }

 private:
  std::string* log_;
  bool extract_;
};

TEST(HtmlNodeWalkerTest, EventsInDocumentOrder) {
  auto root = Parse("<div><p>a</p><span>b</span></div><p>c</p>");
  // Both values are set as specific properties after parsing, so only the walk can hand them down.
  // Color is inheritable and reaches the span; width is not and stays on the div.
  Find(root, "div")->specific_css_properties["color"] =
      core::css::CreateCssPropertyValueBuilder("color")("red");
  Find(root, "div")->specific_css_properties["width"] =
      core::css::CreateCssPropertyValueBuilder("width")("1px");
  std::string log;
  // The walker has to be owned by a shared_ptr, because the walk calls shared_from_this.
  auto walker = std::make_shared<HtmlNodeWalker>(root);
  walker->SetHandlerBuilder([&](std::shared_ptr<HtmlNodeEvent> event) {
    const std::string& tag = event->node->tag_name;
    return tag == "p" || tag == "div" || tag == "span"
               ? std::make_shared<RecordingHandler>(&log, tag == "span")
               : nullptr;
  });
  EXPECT_EQ(walker->Walk(), nullptr);
  // The span asks for ExtractSub at its start and still gets its end event. The nodes without a
  // handler, such as html and body, are walked through without a trace.
  EXPECT_EQ(log, "<div<p>p<span>span>div<p>p");
  EXPECT_EQ(Property(Find(root, "span"), "color"), "red");
  EXPECT_EQ(Property(Find(root, "span"), "width"), "-");
}

// Texts that once overflowed the stack or lost the document: each finishes with its text kept.
TEST(HtmlNodeParserTest, HostileInput) {
  const std::string long_value(50 << 20, 'a');
  const std::string no_braces = [] {
    std::string text;
    while (text.size() < (10 << 20)) text += "p color red ";
    return text;
  }();
  const std::string nested = [] {
    std::string text;
    for (int i = 0; i < 200'000; ++i) text += "<div>";
    return text;
  }();
  // The closing style tag ends the element whatever the CSS leaves open, so an unclosed string or
  // comment there must not swallow the paragraph after it.
  const std::pair<std::string, std::string_view> cases[] = {
      {"<p style='font-family:" + long_value + "'>kept</p>", "kept"},
      {"<style>" + no_braces + "</style><p>kept</p>", "kept"},
      {"<style>p { content: \"abc</style><p style=\"font-family: 'abc\">kept</p>", "kept"},
      {"<style>/* p {color:red}</style><p>kept</p>", "kept"},
      {nested + "kept", "kept"},
  };
  for (const auto& [html, text] : cases) {
    auto root = Parse(html);
    std::shared_ptr<HtmlDomNode> node = root;
    while (!node->children.empty()) node = node->children.back();
    // Only the start of the input is printed on failure, as a case can run to 50 MiB.
    EXPECT_EQ(node->text, text) << html.substr(0, 40);
  }
}

// Writes "+" after the tag if the context holds the table nesting extra, otherwise "-"; "p+" thus
// proves that the processor's own context reached the handler.
class TagHandler : public HtmlNodeHandler {
 public:
  explicit TagHandler(std::string* log) : log_(log) {}
  ErrorRef ProcessStartTag(std::shared_ptr<HtmlNodeContext> context, HtmlNodeExtractor&,
                           std::shared_ptr<HtmlNodeEvent> event) override {
    *log_ += event->node->tag_name +
             ((context->GetExtra(ExtraType::kTableNestingLevel) != nullptr) ? "+" : "-");
    return {};
  }
  ErrorRef ProcessEndTag(std::shared_ptr<HtmlNodeContext>,
                         std::shared_ptr<HtmlNodeEvent>) override {
    return {};
  }

 private:
  std::string* log_;
};

class TagFactory : public HtmlElementBaseFactory {
 public:
  explicit TagFactory(std::string* log) : log_(log) {}
  std::shared_ptr<HtmlNodeHandler> CreateHtmlNodeHandler(std::string_view tag) override {
    return tag == "p" ? std::make_shared<TagHandler>(log_) : nullptr;
  }

 private:
  std::string* log_;
};

class TagStrategy : public HtmlNodeStrategy {
 public:
  explicit TagStrategy(std::string* log) : log_(log) {}
  std::shared_ptr<HtmlElementBaseFactory> HandlerFactory() override {
    // The processor asks for the factory at each start event, so a new one is made per node and
    // anything to be remembered has to live in the log.
    return std::make_shared<TagFactory>(log_);
  }

 private:
  std::string* log_;
};

class TagProcessor : public HtmlNodeProcessor {
 public:
  TagProcessor(nio::Source source, std::string* log, std::string path)
      : HtmlNodeProcessor(std::move(source)), log_(log) {
    // An empty path makes Process read the source instead.
    html_file_path_ = std::move(path);
  }
  std::shared_ptr<HtmlNodeStrategy> CreateStrategy() override {
    return std::make_shared<TagStrategy>(log_);
  }
  std::shared_ptr<HtmlNodeContext> CreateContext() override {
    auto context = std::make_shared<HtmlNodeContext>();
    // The handler checks only that the extra is there, not its number.
    context->extras[ExtraType::kTableNestingLevel] = std::make_shared<IntExtra>(1);
    return context;
  }

 private:
  std::string* log_;
};

TEST(HtmlNodeProcessorTest, ParsesTheSourceOrTheFileAndWalks) {
  const std::string html = "<p>a</p><div><p>b</p></div>";
  std::string log;
  TagProcessor from_source(nio::Buffer::Wrap(html.data(), std::ssize(html)).AsSource(), &log, "");
  EXPECT_EQ(from_source.Process(), nullptr);
  // The second p is reached although its div has no handler.
  EXPECT_EQ(log, "p+p+");
  // Given both a source and a path, the processor takes the path and does not fall back on the
  // source. The parse error returns before the walk, so the log stays as it was.
  TagProcessor missing(nio::Buffer::Wrap(html.data(), std::ssize(html)).AsSource(), &log,
                       "/nonexistent/page.html");
  EXPECT_EQ(missing.Process().code(), 30002);
  EXPECT_EQ(log, "p+p+");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
