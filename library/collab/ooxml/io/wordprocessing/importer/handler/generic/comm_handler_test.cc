// Properties mapped once for each markup give the messages that mapping each element gives.
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/element_walk.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/walker/xml_tree_walker.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Every message that the handlers submit, as text, left to go on to the handlers.
class Recorder final : public committer::ScopeObserver {
 public:
  bool OnMessage(std::string_view name, MessagePtr& message) override {
    messages.push_back(std::string(name) + " " + (message ? message->ShortDebugString() : "-"));
    return false;
  }

  std::vector<std::string> messages;
};

std::string Repeat(std::string_view piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::vector<std::string> Walk(const std::string& xml, std::shared_ptr<MappedMessages> mapped) {
  Recorder recorder;
  testing::WalkElements(DocumentElements(), xml, recorder, std::move(mapped));
  return recorder.messages;
}

TEST(MappedMessagesTest, AnElementTakenAgainGivesWhatItsMappingGives) {
  observe::RegisterTypeObservers();
  struct Case {
    std::string paragraph;
    // How many of the paragraph's properties are kept: those that depend on their markup alone.
    size_t kept;
  };
  const Case cases[] = {
      {R"(<w:p><w:pPr><w:spacing w:after="120"/><w:jc w:val="both"/></w:pPr>)"
       R"(<w:r><w:rPr><w:b/><w:sz w:val="24"/></w:rPr><w:t>a</w:t></w:r>)"
       R"(<w:r><w:rPr><w:i/><w:color w:val="014080"/></w:rPr><w:t>b</w:t></w:r></w:p>)",
       3},
      {R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:u w:val="double"/>)"
       R"(<w:lang w:val="de-DE"/><w:b w:val="0"/></w:rPr><w:t>a</w:t></w:r></w:p>)",
       1},
      // Children out of the schema's order, and blanks between them.
      {"<w:p><w:pPr>\n  <w:jc w:val=\"center\"/>\n  <w:spacing w:before=\"1\"/>\n</w:pPr>"
       "<w:r><w:rPr> <w:sz w:val=\"20\"/> <w:b/> </w:rPr><w:t>a</w:t></w:r></w:p>",
       2},
      // Nested content, and an indent that an observer mirrors from the markup alone.
      {R"(<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/><w:tab w:val="right" )"
       R"(w:pos="9000"/></w:tabs><w:ind w:start="360" w:end="120"/><w:rPr><w:b/></w:rPr>)"
       R"(</w:pPr><w:r><w:t>a</w:t></w:r></w:p>)",
       1},
      // An empty one.
      {R"(<w:p><w:pPr/><w:r><w:rPr></w:rPr><w:t>a</w:t></w:r></w:p>)", 2},
      // A value that does not map leaves something out: mapped each time.
      {R"(<w:p><w:r><w:rPr><w:sz w:val="x"/><w:b/></w:rPr><w:t>a</w:t></w:r></w:p>)", 0},
      // A child that the type does not know is passed over, by the copy too.
      {R"(<w:p><w:r><w:rPr><w:nothing/><w:b/></w:rPr><w:t>a</w:t></w:r></w:p>)", 1},
      // Styles and numbering, whose references the observers note, and tracked changes, which
      // the observers translate otherwise.
      {R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr>)"
       R"(<w:r><w:rPr><w:rStyle w:val="Strong"/></w:rPr><w:t>a</w:t></w:r></w:p>)",
       2},
      {R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr></w:pPr>)"
       R"(<w:r><w:t>a</w:t></w:r></w:p>)",
       1},
      {R"(<w:p><w:pPr><w:rPr><w:ins w:id="1" w:author="A"/></w:rPr></w:pPr><w:r><w:rPr><w:b/>)"
       R"(<w:rPrChange w:id="2" w:author="A"><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr>)"
       R"(<w:t>a</w:t></w:r></w:p>)",
       0},
      // Other namespaces, markup compatibility and declarations of their own.
      {R"(<w:p><w:r><w:rPr><w:b/><w14:ligatures w14:val="standard"/></w:rPr><w:t>a</w:t>)"
       R"(</w:r><w:r><w:rPr><w:b w14:x="1"/></w:rPr><w:t>b</w:t></w:r></w:p>)",
       0},
      {R"(<w:p><w:r><w:rPr><mc:AlternateContent )"
       R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
       R"(<mc:Choice Requires="w14"><w:b/></mc:Choice><mc:Fallback><w:i/></mc:Fallback>)"
       R"(</mc:AlternateContent></w:rPr><w:t>a</w:t></w:r></w:p>)",
       0},
      {R"(<w:p><w:r><w:rPr><w:b xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)"
       R"(</w:rPr><w:t>a</w:t></w:r></w:p>)",
       0},
      {R"(<w:p><w:r><w:rPr xmlns:w="urn:other"><w:b/></w:rPr><w:t>a</w:t></w:r></w:p>)", 0},
      {R"(<w:p><w:r><w:rPr xml:space="preserve"><w:b/></w:rPr><w:t>a</w:t></w:r></w:p>)", 0},
      // Entities, references and empty elements read as what they stand for: one key.
      {R"(<w:p><w:r><w:rPr><w:color w:val="&#48;1&#x34;080"/><w:b></w:b></w:rPr><w:t>a</w:t>)"
       R"(</w:r><w:r><w:rPr><w:color w:val="014080"/><w:b/></w:rPr><w:t>b</w:t></w:r></w:p>)",
       1},
      // Attributes in another order are another key, for the same message.
      {R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="A&amp;B" w:hAnsi="C"/></w:rPr><w:t>a</w:t></w:r>)"
       R"(<w:r><w:rPr><w:rFonts w:hAnsi="C" w:ascii="A&amp;B"/></w:rPr><w:t>b</w:t></w:r></w:p>)",
       2},
      // A tracked change of the paragraph's properties, a section and the paragraph mark's style.
      {R"(<w:p><w:pPr><w:jc w:val="left"/><w:pPrChange w:id="3" w:author="A"><w:pPr>)"
       R"(<w:jc w:val="right"/></w:pPr></w:pPrChange></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)",
       0},
      {R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:cols w:space="720"/>)"
       R"(</w:sectPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)",
       1},
      {R"(<w:p><w:pPr><w:rPr><w:rStyle w:val="Strong"/></w:rPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)",
       1},
      // An attribute of the element itself, short and beyond the longest key.
      {R"(<w:p><w:r><w:rPr w:x="1"><w:b/></w:rPr><w:t>a</w:t></w:r></w:p>)", 1},
      {"<w:p><w:r><w:rPr w:x=\"" + std::string(MappedMessages::kLongestKey, 'x') +
           "\"/><w:t>a</w:t></w:r></w:p>",
       0},
      {"<w:p><w:r><w:rPr><w:b/>" + std::string(MappedMessages::kLongestKey, 'x') +
           "</w:rPr><w:t>a</w:t></w:r></w:p>",
       0},
      // More events than are read ahead.
      {"<w:p><w:r><w:rPr>" + Repeat("<w:b/>", MappedMessages::kMostEvents / 2 + 1) +
           "</w:rPr><w:t>a</w:t></w:r></w:p>",
       0},
  };
  for (const Case& test : cases) {
    // The second paragraph takes what the first one's properties were mapped to.
    const std::string xml = test.paragraph + test.paragraph;
    auto mapped = std::make_shared<MappedMessages>();
    const std::vector<std::string> mapped_each_time = Walk(xml, nullptr);
    EXPECT_EQ(Walk(xml, mapped), mapped_each_time) << test.paragraph;
    EXPECT_EQ(mapped->size(), test.kept) << test.paragraph;
    EXPECT_FALSE(mapped_each_time.empty());
  }
}

TEST(MappedMessagesTest, KeepsABoundedNumberOfMessages) {
  std::string xml;
  for (size_t i = 0; i < MappedMessages::kMostMessages + 10; ++i) {
    xml += "<w:p><w:r><w:rPr><w:sz w:val=\"" + std::to_string(i + 2) +
           "\"/></w:rPr><w:t>a</w:t></w:r></w:p>";
  }
  auto mapped = std::make_shared<MappedMessages>();
  const std::vector<std::string> messages = Walk(xml, mapped);
  EXPECT_EQ(mapped->size(), MappedMessages::kMostMessages);
  EXPECT_EQ(messages, Walk(xml, nullptr));
}

// Reads its element into the key of `mapped` and keeps a message with `references`.
class KeepingHandler final : public Handler {
 public:
  KeepingHandler(MappedMessages& mapped, std::vector<ImportContext::Reference> references)
      : mapped_(mapped), references_(std::move(references)) {}

  ErrorRef ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                           const StartEvent&) override {
    const model::CTRPrWml message;
    if (!mapped_.Read(*message.GetDescriptor(), *node(), extractor)) return {};
    mapped_.Add(message, references_);
    extractor.SkipContent();
    return {};
  }

 private:
  MappedMessages& mapped_;
  std::vector<ImportContext::Reference> references_;
};

TEST(MappedMessagesTest, AReferenceThatLeadsElsewhereNowTakesNoCopy) {
  // Without a package an id stands for itself.
  const PartContext part(nullptr, nullptr);
  for (const bool same : {true, false}) {
    MappedMessages mapped;
    const std::string xml = R"(<w:rPr xmlns:w="http://schemas.openxmlformats.org/)"
                            R"(wordprocessingml/2006/main"><w:rStyle w:val="Strong"/></w:rPr>)";
    XmlTreeWalker walker(
        nio::Buffer::Wrap(xml.data(), static_cast<int64_t>(xml.size())).AsSource());
    const ImportContext::Reference reference{
        .type = reltype::kStyles, .element_id = "Strong", .global_id = same ? "Strong" : "00002a"};
    walker.RegisterHandlerFactory([&](const StartEvent&) -> HandlerPtr {
      return std::make_shared<KeepingHandler>(mapped, std::vector{reference});
    });
    ASSERT_TRUE(walker.Walk().ok());
    ASSERT_EQ(mapped.size(), 1);
    EXPECT_EQ(mapped.Find(&part) != nullptr, same);
    EXPECT_EQ(mapped.Find(nullptr), nullptr);
  }
}

// Through the whole road, where the styles and the numbering of a part have package-wide ids:
// properties written alike, taken again, give what those written apart, each mapped, give.
class MappedReferencesTest : public ::testing::Test, public testing::WordImportTest {};

constexpr std::string_view kWordNs =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// A paragraph style "Head" and a character style "Strong".
std::string StylesXml() {
  return fmt::format(R"(<w:styles {}><w:style w:type="paragraph" w:styleId="Head"/>)"
                     R"(<w:style w:type="character" w:styleId="Strong"/></w:styles>)",
                     kWordNs);
}

TEST_F(MappedReferencesTest, PropertiesTakenAgainNameTheIdsOfTheirMapping) {
  const std::string styles = StylesXml();
  const std::string numbering =
      fmt::format(R"(<w:numbering {}><w:abstractNum w:abstractNumId="3"><w:lvl w:ilvl="0">)"
                  R"(<w:start w:val="1"/></w:lvl></w:abstractNum>)"
                  R"(<w:num w:numId="1"><w:abstractNumId w:val="3"/></w:num></w:numbering>)",
                  kWordNs);
  // Blanks of their own make each paragraph's properties another markup, mapped on its own.
  const auto body = [](bool apart) {
    std::string text;
    for (int i = 1; i <= 3; ++i) {
      const std::string blanks(apart ? i : 0, ' ');
      text += fmt::format(
          R"(<w:p><w:pPr>{0}<w:pStyle w:val="Head"/><w:numPr><w:ilvl w:val="0"/>)"
          R"(<w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:rPr>{0}<w:rStyle w:val="Strong"/>)"
          R"(</w:rPr><w:t>a</w:t></w:r><w:r><w:rPr>{0}<w:rStyle w:val="Missing"/></w:rPr>)"
          R"(<w:t>b</w:t></w:r></w:p>)",
          blanks);
    }
    return text;
  };
  std::string described[2];
  for (const bool apart : {false, true}) {
    const Result result =
        Import({.document_xml = testing::DocumentXml(body(apart)),
                .parts = {{"word/styles.xml", std::string(reltype::kStyles), styles},
                          {"word/numbering.xml", std::string(reltype::kNumbering), numbering}}});
    ASSERT_TRUE(result.error.ok()) << result.error->ToString();
    size_t styled = 0;
    for (const auto& [key, paragraph] : result.document->paragraphs()) {
      if (!paragraph.has_p_style()) continue;
      ++styled;
      EXPECT_NE(paragraph.p_style().val().value(), "Head");
      EXPECT_NE(paragraph.num_pr().num_id().val().value(), "1");
    }
    EXPECT_GT(styled, 0);
    described[apart] = testing::Describe(*result.document);
  }
  EXPECT_EQ(described[0], described[1]);
}

// The same markup in the body, a header and a note, each part with its own relationships: a copy
// taken in one part gives what the mapping gives in the others.
TEST_F(MappedReferencesTest, PropertiesTakenAgainInOtherPartsNameTheIdsOfTheirMapping) {
  const std::string styles = StylesXml();
  const auto paragraphs = [](bool apart, int from) {
    std::string text;
    for (int i = from; i < from + 2; ++i) {
      const std::string blanks(apart ? i : 0, ' ');
      text += fmt::format(R"(<w:p><w:pPr>{0}<w:pStyle w:val="Head"/></w:pPr><w:r><w:rPr>{0})"
                          R"(<w:rStyle w:val="Strong"/></w:rPr><w:t>a</w:t></w:r></w:p>)",
                          blanks);
    }
    return text;
  };
  std::string described[2];
  for (const bool apart : {false, true}) {
    const std::string body =
        paragraphs(apart, 1) +
        R"(<w:p><w:r><w:footnoteReference w:id="1"/></w:r></w:p>)"
        R"(<w:sectPr><w:headerReference w:type="default" rel:id="rId2"/></w:sectPr>)";
    const std::string header =
        fmt::format(R"(<w:hdr {}>{}</w:hdr>)", kWordNs, paragraphs(apart, 3));
    const std::string notes = fmt::format(R"(<w:footnotes {}><w:footnote w:id="1">{}</w:footnote>)"
                                          R"(</w:footnotes>)",
                                          kWordNs, paragraphs(apart, 5));
    const Result result =
        Import({.document_xml = testing::DocumentXml(body),
                .parts = {{"word/styles.xml", std::string(reltype::kStyles), styles},
                          {"word/header1.xml", std::string(reltype::kHeader), header},
                          {"word/footnotes.xml", std::string(reltype::kFootnotes), notes}}});
    ASSERT_TRUE(result.error.ok()) << result.error->ToString();
    size_t styled = 0;
    for (const auto& [key, paragraph] : result.document->paragraphs()) {
      if (paragraph.has_p_style()) ++styled;
    }
    EXPECT_EQ(styled, 6);
    described[apart] = testing::Describe(*result.document);
  }
  EXPECT_EQ(described[0], described[1]);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
