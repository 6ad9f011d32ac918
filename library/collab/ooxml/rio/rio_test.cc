#include "collab/ooxml/rio/rio.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/hooks/observer_hooks.h"
#include "collab/ooxml/tree/markup.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::util::MessageDifferencer;

constexpr std::string_view kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
constexpr std::string_view kC =
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"";

TreeNodePtr Parse(std::string_view xml) {
  ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
  EXPECT_TRUE(tree.ok());
  return tree.ok() ? *tree : nullptr;
}

template <typename T>
T ImportXml(std::string_view xml, std::shared_ptr<ImportContext> context = nullptr) {
  if (!context) context = std::make_shared<ImportContext>();
  T message;
  EXPECT_TRUE(Import(Parse(xml), message, context)) << xml;
  return message;
}

// Exports `message` and imports the result again.
template <typename T>
T RoundTrip(T& message, TreeNodePtr* exported = nullptr) {
  TreeNodePtr root;
  EXPECT_TRUE(Export(message, root, std::make_shared<ExportContext>()));
  if (exported) *exported = root;
  T again;
  EXPECT_TRUE(Import(root, again, std::make_shared<ImportContext>()));
  return again;
}

TEST(RioTest, ParagraphPropertiesComeBack) {
  const std::string xml = std::string("<w:pPr ") + std::string(kW) + R"(>
      <w:pStyle w:val="Heading1"/>
      <w:keepNext/>
      <w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>
      <w:spacing w:before="240" w:after="120" w:line="276" w:lineRule="auto"/>
      <w:ind w:left="720" w:hanging="360"/>
      <w:jc w:val="center"/>
      <w:rPr><w:b/><w:i w:val="0"/><w:color w:val="FF0000"/><w:sz w:val="24"/>
        <w:u w:val="single"/></w:rPr>
    </w:pPr>)";
  model::CTPPr p_pr = ImportXml<model::CTPPr>(xml);
  EXPECT_EQ(p_pr.p_style().val().value(), "Heading1");
  EXPECT_TRUE(p_pr.has_keep_next());
  EXPECT_TRUE(p_pr.keep_next().val().value());  // The attribute's default.
  EXPECT_EQ(p_pr.num_pr().num_id().val().value(), "3");
  EXPECT_EQ(p_pr.num_pr().ilvl().val().value(), 0);
  EXPECT_TRUE(p_pr.r_pr().has_b());
  EXPECT_FALSE(p_pr.r_pr().i().val().value());
  EXPECT_EQ(p_pr.r_pr().sz().val().value(), 240);  // Half-points are held as twips.
  EXPECT_EQ(p_pr.r_pr().color().val().value(), "FF0000");

  TreeNodePtr exported;
  const model::CTPPr again = RoundTrip(p_pr, &exported);
  EXPECT_TRUE(MessageDifferencer::Equals(p_pr, again)) << again.DebugString();
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->children.size(), 7u);
  EXPECT_EQ(exported->children[0]->name, "w:pStyle");
  EXPECT_EQ(exported->children[0]->attributes.Get("w:val"), "Heading1");
  EXPECT_EQ(exported->children[6]->name, "w:rPr");
  const TreeNodePtr sz = FindChildNodeByName(exported->children[6], "w:sz");
  ASSERT_TRUE(sz);
  EXPECT_EQ(sz->attributes.Get("w:val"), "24");
}

TEST(RioTest, RunPropertiesInAnyOrderAndTextWithSpace) {
  const std::string xml = std::string("<w:r ") + std::string(kW) + R"(>
      <w:rPr><w:sz w:val="20"/><w:b/><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/></w:rPr>
      <w:t xml:space="preserve"> two words </w:t><w:tab/><w:t>x</w:t>
    </w:r>)";
  model::CTRWml run = ImportXml<model::CTRWml>(xml);
  const model::CTRPrWml& r_pr = run.eg_r_pr().r_pr();
  EXPECT_TRUE(r_pr.has_b());
  EXPECT_EQ(r_pr.r_fonts().ascii().value(), "Arial");
  ASSERT_EQ(run.eg_run_inner_content_size(), 3);
  EXPECT_EQ(run.eg_run_inner_content(0).t().character_data().value(), " two words ");
  EXPECT_TRUE(run.eg_run_inner_content(1).has_tab());
  const model::CTRWml again = RoundTrip(run);
  EXPECT_TRUE(MessageDifferencer::Equals(run, again)) << run.DebugString() << again.DebugString();
}

std::string Paragraph(std::string_view content) {
  return std::string("<w:pPr ") + std::string(kW) +
         " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"" +
         " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">" +
         std::string(content) + "</w:pPr>";
}

// The reasons that the context recorded, with the names of their elements.
std::vector<std::string> Errors(const Context& context) {
  std::vector<std::string> errors;
  for (const ErrorNode& error : context.error_nodes()) {
    errors.push_back(error.node->name + " " + std::string(error.reason));
  }
  return errors;
}

TEST(RioTest, WhatDoesNotMapCostsOnlyItself) {
  const auto context = std::make_shared<ImportContext>();
  // A value that does not convert costs that attribute. An unknown element costs itself: a
  // wildcard skips an element of its namespace, a prefix of another namespace does not match, and
  // what follows is read. Children out of the schema's order are read too.
  const model::CTPPr p_pr = ImportXml<model::CTPPr>(Paragraph(R"(<w:ind w:left="abc" w:right="720"/>
                   <w:rPr><w:b/><w14:glow/><a:i/><w:i/><w:x/><w:strike/></w:rPr>
                   <w:jc w:val="right"/><w:spacing w:after="120"/><w:pStyle w:val="Title"/>)"),
                                                    context);
  EXPECT_FALSE(p_pr.ind().has_left());
  EXPECT_EQ(p_pr.ind().right().value(), 720);
  EXPECT_TRUE(p_pr.r_pr().has_b());
  EXPECT_TRUE(p_pr.r_pr().has_i());
  EXPECT_TRUE(p_pr.r_pr().has_strike());
  EXPECT_EQ(p_pr.jc().val(), model::STJcWml_right);
  EXPECT_EQ(p_pr.spacing().after().value(), 120);
  EXPECT_EQ(p_pr.p_style().val().value(), "Title");
  EXPECT_EQ(Errors(*context),
            (std::vector<std::string>{"w:ind left", "a:i [waste]", "w:x [waste]"}));
}

TEST(RioTest, NamesMatchByNamespaceNotByPrefix) {
  // The default namespace, and another prefix for it.
  const model::CTPPr by_default = ImportXml<model::CTPPr>(
      R"(<pPr xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<jc val="right"/></pPr>)");
  EXPECT_EQ(by_default.jc().val(), model::STJcWml_right);
  const model::CTPPr by_other = ImportXml<model::CTPPr>(
      R"(<o:pPr xmlns:o="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<o:jc o:val="right"/></o:pPr>)");
  EXPECT_TRUE(MessageDifferencer::Equals(by_default, by_other));

  // Export writes the prefix of the root's declarations, and declares only what it used.
  TreeNodePtr root = MakeNode("o:pPr");
  root->namespaces =
      NamespaceMap::Make({{"o", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
                          {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"}});
  model::CTPPr p_pr = by_other;
  ASSERT_TRUE(Export(p_pr, root, std::make_shared<ExportContext>()));
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0]->name, "o:jc");
  EXPECT_EQ(root->children[0]->attributes.Get("o:val"), "right");
  ASSERT_EQ(root->namespaces->size(), 1u);
  EXPECT_TRUE(root->namespaces->Find("o"));

  // Without declarations the root gets the standard prefixes, then only those it used.
  TreeNodePtr bare;
  ASSERT_TRUE(Export(p_pr, bare, std::make_shared<ExportContext>()));
  ASSERT_TRUE(bare->namespaces);
  ASSERT_EQ(bare->namespaces->size(), 1u);
  EXPECT_TRUE(bare->namespaces->Find("w"));
  // Names are kept for one prefix, and the other is still written.
  ASSERT_EQ(bare->children.size(), 1u);
  EXPECT_EQ(bare->children[0]->name, "w:jc");
  EXPECT_EQ(bare->children[0]->attributes.Get("w:val"), "right");
  TreeNodePtr again = MakeNode("o:pPr");
  again->namespaces = root->namespaces;
  ASSERT_TRUE(Export(p_pr, again, std::make_shared<ExportContext>()));
  ASSERT_EQ(again->children.size(), 1u);
  EXPECT_EQ(again->children[0]->name, "o:jc");
}

TEST(RioTest, ChartExternalDataUpdatesUnderTheChartPrefix) {
  // Office writes cx:autoUpdate, although the published schema leaves it unqualified.
  model::CTExternalDataMsChartEx data = ImportXml<model::CTExternalDataMsChartEx>(
      R"(<cx:externalData xmlns:cx="http://schemas.microsoft.com/office/drawing/2014/chartex" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
      R"(r:id="rId1" cx:autoUpdate="1"/>)");
  ASSERT_TRUE(data.has_auto_update());
  EXPECT_TRUE(data.auto_update().value());
  TreeNodePtr exported;
  const model::CTExternalDataMsChartEx again = RoundTrip(data, &exported);
  EXPECT_TRUE(MessageDifferencer::Equals(data, again));
  EXPECT_EQ(exported->attributes.Get("cx:autoUpdate"), "true");
  EXPECT_EQ(exported->attributes.Get("r:id"), "rId1");
}

TEST(RioTest, ExportWritesOnlyWhatIsSet) {
  model::CTPPr p_pr;
  // A default value is not written; a marker that is false writes nothing.
  p_pr.mutable_keep_next()->mutable_val()->set_value(true);
  p_pr.mutable_keep_lines()->mutable_val()->set_value(false);
  p_pr.mutable_r_pr()->mutable_sz()->mutable_val()->set_value(250);
  TreeNodePtr root;
  const auto context = std::make_shared<ExportContext>();
  ASSERT_TRUE(Export(p_pr, root, context));
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_TRUE(root->children[0]->attributes.empty());
  EXPECT_EQ(root->children[1]->attributes.Get("w:val"), "false");
  const TreeNodePtr sz = FindChildNodeByName(root->children[2], "w:sz");
  ASSERT_TRUE(sz);
  EXPECT_EQ(sz->attributes.Get("w:val"), "25");  // Half-points, rounded.
  EXPECT_TRUE(context->error_nodes().empty());
}

TEST(RioTest, AnOnOffValueWithoutValIsWrittenOff) {
  // The model reads `keepNext: {}` as off; a package reads `<w:keepNext/>` as on.
  model::CTPPr p_pr;
  p_pr.mutable_keep_next();
  p_pr.mutable_r_pr()->mutable_b();
  p_pr.mutable_r_pr()->mutable_i()->mutable_val()->set_value(true);
  TreeNodePtr exported;
  const model::CTPPr again = RoundTrip(p_pr, &exported);
  const TreeNodePtr keep_next = FindChildNodeByName(exported, "w:keepNext");
  ASSERT_TRUE(keep_next);
  EXPECT_EQ(keep_next->attributes.Get("w:val"), "false");
  EXPECT_FALSE(again.keep_next().val().value());
  EXPECT_TRUE(again.keep_next().has_val());
  EXPECT_FALSE(again.r_pr().b().val().value());
  EXPECT_TRUE(again.r_pr().i().val().value());

  model::CTSectPr section;
  section.mutable_title_pg();
  EXPECT_FALSE(RoundTrip(section).title_pg().val().value());
}

// A chart's flag of `parent`, whose element `flag` `access` reaches (made where missing): read from
// each way a package may write it, and written from each way the model may hold it.
template <typename Parent, typename Access>
void CheckChartFlag(const std::string& parent, const std::string& flag, Access access) {
  SCOPED_TRACE(flag);
  // A package reads the element without val as on, the schema's default.
  const std::pair<std::string_view, bool> readings[] = {
      {"", true}, {R"( val="0")", false}, {R"( val="1")", true}, {R"( val="false")", false}};
  for (const auto& [attributes, on] : readings) {
    Parent read = ImportXml<Parent>("<c:" + parent + " " + std::string(kC) + "><c:" + flag +
                                    std::string(attributes) + "/></c:" + parent + ">");
    EXPECT_EQ(access(read).val().value(), on) << attributes;
  }
  // The model reads a flag without val as off, as every truth value it lacks.
  struct Held {
    std::optional<bool> val;
    std::optional<std::string_view> written;
  };
  for (const Held held : {Held{std::nullopt, "false"}, Held{false, "false"}, Held{true, {}}}) {
    Parent message;
    if (held.val) {
      access(message).mutable_val()->set_value(*held.val);
    } else {
      access(message);
    }
    TreeNodePtr exported;
    Parent again = RoundTrip(message, &exported);
    const TreeNodePtr element = FindChildNodeByName(exported, "c:" + flag);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->attributes.Find("val"), held.written);
    EXPECT_EQ(access(again).val().value(), held.val.value_or(false));
  }
}

TEST(RioTest, AChartFlagIsWrittenAsTheModelMeansIt) {
  CheckChartFlag<model::CTLineSer>(
      "ser", "smooth", [](model::CTLineSer& series) -> auto& { return *series.mutable_smooth(); });
  // The data labels' delete has a type of its own, which reads as every other flag.
  CheckChartFlag<model::CTDLbls>("dLbls", "delete", [](model::CTDLbls& labels) -> auto& {
    return *labels.mutable_delete_keyword();
  });
}

bool TakeAlignment(const std::shared_ptr<ImportContext>&, bool& matched, TreeNodePtr&,
                   model::CTTextAlignment& message) {
  message.set_val(model::STTextAlignment_top);
  matched = true;
  return true;
}

int tight_wraps_rejected = 0;

bool RejectTightWrap(const std::shared_ptr<ImportContext>&, bool& matched, TreeNodePtr&,
                     model::CTTextboxTightWrap&) {
  ++tight_wraps_rejected;
  matched = false;
  return false;
}

bool MarkDirection(const std::shared_ptr<ExportContext>&, bool&, const model::CTTextDirection&,
                   TreeNodePtr& node) {
  node->attributes.Set("w:seen", "1");
  return false;
}

TEST(RioTest, HooksRunAroundTheirTypes) {
  constexpr ObserverHooks kHooks[] = {
      {.type = "CTTextAlignment", .import_before = MakeObserveImportFunc<TakeAlignment>()},
      {.type = "CTTextboxTightWrap", .import_after = MakeObserveImportFunc<RejectTightWrap>()},
      {.type = "CTTextDirection", .export_after = MakeObserveExportFunc<MarkDirection>()},
  };
  RegisterObservers(kHooks);
  model::CTPPr p_pr = ImportXml<model::CTPPr>(
      Paragraph(R"(<w:textDirection w:val="tbRl"/><w:textAlignment w:val="center"/>
                   <w:textboxTightWrap w:val="allLines"/>)"));
  // The before-hook settled the element without its content.
  EXPECT_EQ(p_pr.text_alignment().val(), model::STTextAlignment_top);
  // The after-hook dropped it, having seen it once, and the walk went on past it.
  EXPECT_FALSE(p_pr.has_textbox_tight_wrap());
  EXPECT_EQ(tight_wraps_rejected, 1);
  EXPECT_EQ(p_pr.text_direction().val(), model::STTextDirectionWml_tbRl);
  TreeNodePtr root;
  ASSERT_TRUE(Export(p_pr, root, std::make_shared<ExportContext>()));
  const TreeNodePtr direction = FindChildNodeByName(root, "w:textDirection");
  ASSERT_TRUE(direction);
  EXPECT_EQ(direction->attributes.Get("w:seen"), "1");
}

// The markup of the content of `root` as the package writer writes it.
std::string ContentMarkup(const TreeNode& root) {
  std::string markup;
  for (const TreeNodePtr& child : root.children) AppendMarkup(markup, *child);
  return markup;
}

std::string ContentMarkup(const ExportedContent& content) {
  std::string markup;
  for (const TreeNodePtr& piece : content.pieces) AppendMarkup(markup, *piece);
  return markup;
}

// The markup export gives what the tree export gives, and trees only where a reference lies.
// Its pieces, or none after a failure.
std::vector<TreeNodePtr> ExpectMarkupAsTreeAndGetPieces(model::CTBody& body) {
  model::CTBody copy = body;
  TreeNodePtr root;
  const auto tree_context = std::make_shared<ExportContext>();
  if (!Export(copy, root, tree_context)) {
    ADD_FAILURE() << "the tree export failed";
    return {};
  }
  ExportedContent content;
  const auto markup_context = std::make_shared<ExportContext>();
  if (!ExportMarkup(body, content, markup_context)) {
    ADD_FAILURE() << "the markup export failed";
    return {};
  }
  EXPECT_EQ(ContentMarkup(content), ContentMarkup(*root));
  EXPECT_EQ(content.elements, root->children.size());
  EXPECT_EQ(markup_context->namespace_counters, tree_context->namespace_counters);
  EXPECT_EQ(markup_context->error_nodes().size(), tree_context->error_nodes().size());
  for (const TreeNodePtr& piece : content.pieces) {
    EXPECT_EQ(!piece->name.empty(), HoldsReferences(*piece)) << piece->name;
  }
  return std::move(content.pieces);
}

void ExpectMarkupAsTree(model::CTBody& body) {
  // The paragraph and the table that hold links stay trees, with markup between and after them.
  EXPECT_EQ(ExpectMarkupAsTreeAndGetPieces(body).size(), 4u);
}

bool SeeDirection(const std::shared_ptr<ExportContext>&, bool&, const model::CTTextDirection&,
                  TreeNodePtr& node) {
  node->attributes.Set("w:seen", "1");
  return false;
}

TEST(RioTest, MarkupExportWritesWhatTheTreeExportWrites) {
  const std::string xml =
      std::string("<w:body ") + std::string(kW) +
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
      <w:p w:rsidR="00AB12CD"><w:pPr><w:jc w:val="center"/><w:textDirection w:val="tbRl"/></w:pPr>
        <w:r><w:rPr><w:b/><w:sz w:val="24"/></w:rPr><w:t xml:space="preserve"> a &lt;&amp;&gt; "b" </w:t></w:r>
        <w:hyperlink r:id="rId7"><w:r><w:t>link</w:t></w:r></w:hyperlink>
        <w:ins w:id="3" w:author="A" w:date="2024-01-02T03:04:05Z"><w:r><w:t>new</w:t></w:r></w:ins>
        <w:r><w:tab/><w:br/><w:t/></w:r></w:p>
      <w:p/>
      <w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>
        <w:tr><w:tc><w:p><w:hyperlink r:id="rId8"/></w:p></w:tc></w:tr></w:tbl>
      <w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr></w:body>)";
  const model::CTBody body = ImportXml<model::CTBody>(xml);
  model::CTBody first = body;
  ExpectMarkupAsTree(first);
  // Hooks registered later hold for the next export, whose elements they see as trees.
  constexpr ObserverHooks kHooks[] = {
      {.type = "CTTextDirection", .export_after = MakeObserveExportFunc<SeeDirection>()},
  };
  RegisterObservers(kHooks);
  model::CTBody second = body;
  ExportedContent content;
  ASSERT_TRUE(ExportMarkup(second, content, std::make_shared<ExportContext>()));
  EXPECT_NE(ContentMarkup(content).find(R"(<w:textDirection w:val="tbRl" w:seen="1"/>)"),
            std::string::npos);
  model::CTBody third = body;
  ExpectMarkupAsTree(third);
}

// A sequence that repeats writes all its occurrences, one after the other, on both roads.
TEST(RioTest, RepeatedSequenceWritesEachOccurrence) {
  model::CTHeadersWml headers;
  for (const char* id : {"a", "b", "c"}) headers.add_header()->mutable_val()->set_value(id);
  TreeNodePtr root;
  ASSERT_TRUE(Export(headers, root, std::make_shared<ExportContext>()));
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[2]->attributes.Get("w:val"), "c");
  ExportedContent content;
  ASSERT_TRUE(ExportMarkup(headers, content, std::make_shared<ExportContext>()));
  EXPECT_EQ(content.elements, 3u);
  EXPECT_EQ(ContentMarkup(content),
            R"(<w:header w:val="a"/><w:header w:val="b"/><w:header w:val="c"/>)");
}

TEST(RioTest, TablesNestedAsDeepAsTheReaderAllows) {
  // Three elements a level, and the reader takes 512 levels.
  constexpr int kDepth = 160;
  std::string xml = std::string("<w:tbl ") + std::string(kW) + ">";
  for (int level = 1; level < kDepth; ++level) xml += "<w:tr><w:tc><w:tbl>";
  for (int level = 1; level < kDepth; ++level) xml += "</w:tbl><w:p/></w:tc></w:tr>";
  xml += "</w:tbl>";
  model::CTTbl table = ImportXml<model::CTTbl>(xml);
  TreeNodePtr exported;
  const model::CTTbl again = RoundTrip(table, &exported);
  EXPECT_TRUE(MessageDifferencer::Equals(table, again));
  int depth = 1;
  for (TreeNodePtr node = exported; !node->children.empty(); node = node->children[0]) ++depth;
  EXPECT_EQ(depth, 3 * kDepth - 2);
}

TEST(RioTest, EntryPointsRefuseWhatTheyCannotMap) {
  model::CTPPr p_pr;
  EXPECT_FALSE(Import(nullptr, p_pr, std::make_shared<ImportContext>()));
  // Nothing to import is no failure.
  EXPECT_TRUE(Import(Parse("<x/>"), p_pr, std::make_shared<ImportContext>()));
  EXPECT_EQ(p_pr.ByteSizeLong(), 0u);
  TreeNodePtr root;
  EXPECT_TRUE(Export(p_pr, root, std::make_shared<ExportContext>()));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->children.empty());
}

// Content that the word export meets and the test above does not hold.
TEST(RioTest, MarkupExportWritesWhatTheTreeExportWritesForEachBody) {
  const std::string_view bodies[] = {
      "",
      "<w:p/><w:p/>",
      // Text that needs care: a tab, line ends, a character beyond the first plane and spaces.
      "<w:p><w:r><w:t xml:space=\"preserve\"> \t\n&#13;\xF0\x9F\x98\x80"
      " &amp; </w:t><w:t></w:t></w:r></w:p>",
      // Attribute values with whitespace and quotes, one that does not convert, one unknown.
      "<w:p><w:pPr><w:pStyle w:val=\"a&#9;b&#10;&quot;c&apos;\"/><w:ind w:left=\"abc\"/>"
      "<w:jc w:val=\"center\" w:unknown=\"1\"/></w:pPr></w:p>",
      // A table in a table, fields, a bookmark and a tracked deletion.
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/></w:tblPr><w:tr><w:tc><w:tbl><w:tr><w:tc>"
      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:r><w:fldChar w:fldCharType=\"begin\"/>"
      "</w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r>"
      "<w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"1\"/></w:p></w:tc></w:tr>"
      "</w:tbl><w:p/></w:tc></w:tr></w:tbl>"
      "<w:p><w:del w:id=\"4\" w:author=\"A\"><w:r><w:delText>gone</w:delText></w:r></w:del>"
      "<w:fldSimple w:instr=\" DATE \"><w:r><w:t>d</w:t></w:r></w:fldSimple></w:p>",
      // A content control, a deep reference, and one at the top of a section.
      "<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>in</w:t>"
      "</w:r></w:p></w:sdtContent></w:sdt><w:p><w:r><w:object><w:control r:id=\"rId3\"/>"
      "</w:object></w:r></w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId4\"/>"
      "</w:sectPr>",
  };
  for (const std::string_view inner : bodies) {
    SCOPED_TRACE(inner);
    const std::string xml =
        std::string("<w:body ") + std::string(kW) +
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
        std::string(inner) + "</w:body>";
    model::CTBody body = ImportXml<model::CTBody>(xml);
    ExpectMarkupAsTreeAndGetPieces(body);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
