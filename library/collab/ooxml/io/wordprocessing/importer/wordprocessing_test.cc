#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::DocumentXml;
using testing::MainText;

class WordprocessingImporterTest : public ::testing::Test, public testing::WordImportTest {};

TEST_F(WordprocessingImporterTest, ImportsOneParagraph) {
  const Result result =
      Import({.document_xml = DocumentXml("<w:p><w:r><w:t>Hello</w:t></w:r></w:p>")});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  EXPECT_EQ(result.events, (std::vector<int32_t>{1, 4}));
  const core::doc::Document& document = *result.document;
  EXPECT_EQ(MainText(document), u"Hello\r\u000F");
  // The other six stories are empty.
  EXPECT_EQ(document.length(), 7 + 7);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc

namespace brevane::docs::ooxml::importer::doc {
namespace {

std::string ManyParagraphs(int count) {
  std::string body;
  for (int i = 0; i < count; ++i) {
    body += fmt::format("<w:p><w:r><w:rPr>{}</w:rPr><w:t>paragraph {}</w:t></w:r></w:p>",
                        i % 2 ? "<w:b/>" : "", i);
    if (i == count / 3)
      body += "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr></w:pPr></w:p>";
  }
  return body + "<w:sectPr><w:pgSz w:w=\"2\"/></w:sectPr>";
}

std::string Describe(const core::doc::Document& document) {
  std::string text;
  for (const char16_t unit : document.FullText()) text += fmt::format("{:x} ", int(unit));
  for (const auto& [key, run] : document.runs())
    text += fmt::format("r{}{} ", key, run.ShortDebugString());
  for (const auto& [key, section] : document.sections()) {
    text += fmt::format("s{}{} ", key, section.ShortDebugString());
  }
  for (const auto& [key, paragraph] : document.paragraphs()) {
    text += fmt::format("p{}{} ", key, paragraph.ShortDebugString());
  }
  return text;
}

TEST_F(WordprocessingImporterTest, SlicesGiveTheSameDocument) {
  const std::string path = Write({.document_xml = DocumentXml(ManyParagraphs(200))});
  const Result whole = Import(path);
  ASSERT_TRUE(whole.error.ok()) << whole.error->ToString();
  const Result sliced = Import(path, {.mode = core::ImportMode::kSliced, .size = 100});
  ASSERT_TRUE(sliced.error.ok()) << sliced.error->ToString();
  EXPECT_GT(std::count(sliced.events.begin(), sliced.events.end(), 3), 5);
  EXPECT_EQ(sliced.events.back(), 4);
  EXPECT_EQ(Describe(*sliced.document), Describe(*whole.document));
}

TEST_F(WordprocessingImporterTest, ReportsFailuresAsEvents) {
  const Result missing = Import("/no/such/file.docx");
  EXPECT_EQ(missing.error.code(), 14002);
  EXPECT_EQ(missing.events, (std::vector<int32_t>{1, 5}));

  const Result broken = Import(WriteFiles({{"[Content_Types].xml", "<Types/>"}}));
  EXPECT_EQ(broken.error.code(), 14003);
  EXPECT_EQ(broken.events, (std::vector<int32_t>{1, 5}));
  // A failed import leaves the document empty.
  EXPECT_EQ(broken.document->length(), 0);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kWordNs =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::u16string StoryText(const core::doc::Document& document, model::STStoryType story) {
  const int64_t start = document.FindStoryBeginPos(story);
  return document.SubText(start, document.FindStoryEndPos(story) - start - 1);
}

TEST_F(WordprocessingImporterTest, PutsEachStoryInItsRegionAndJoinsCommentsToTheirReferences) {
  const std::string comment_ref = "<w:r><w:commentReference w:id=\"0\"/></w:r>";
  const Result result = Import(
      {.document_xml = DocumentXml(
           "<w:p><w:r><w:t>a</w:t></w:r>" + comment_ref +
           "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p><w:sectPr><w:headerReference "
           "w:type=\"default\" rel:id=\"rId1\"/></w:sectPr>"),
       .parts = {
           {"word/header1.xml", std::string(kRelationships) + "header",
            fmt::format("<w:hdr{}><w:p><w:r><w:t>head</w:t></w:r></w:p></w:hdr>", kWordNs)},
           {"word/comments.xml", std::string(kRelationships) + "comments",
            fmt::format("<w:comments{}><w:comment w:id=\"0\" w:author=\"Ann\"><w:p><w:r>"
                        "<w:t>note</w:t></w:r></w:p></w:comment></w:comments>",
                        kWordNs)},
           {"word/footnotes.xml", std::string(kRelationships) + "footnotes",
            fmt::format("<w:footnotes{}><w:footnote w:id=\"1\"><w:p><w:r><w:t>fn</w:t></w:r>{}"
                        "</w:p></w:footnote></w:footnotes>",
                        kWordNs, comment_ref)},
       }});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;
  EXPECT_EQ(StoryText(document, model::STStoryType_mainDocument), u"a\u0005\u0002\r\u000F");
  EXPECT_EQ(StoryText(document, model::STStoryType_headerContent), u"\u001Chead\r\u001D");
  EXPECT_EQ(StoryText(document, model::STStoryType_commentContent), u"\u001Cnote\r\u001D");
  EXPECT_EQ(StoryText(document, model::STStoryType_footnoteContent), u"\u001Cfn\u0005\r\u001D");

  // Both references, from the main text and from the note, name the comment's story.
  const int64_t comment = document.FindStoryBeginPos(model::STStoryType_commentContent);
  const model::CTCommentStoryPr* story = document.comment_contents().Find(comment + 1);
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->author().value(), "Ann");
  std::vector<std::string> references;
  for (const auto& [key, reference] : document.comments())
    references.push_back(reference.id().value());
  EXPECT_EQ(references, (std::vector<std::string>{story->id().value(), story->id().value()}));
  // The note's reference names the note's story.
  const int64_t note = document.FindStoryBeginPos(model::STStoryType_footnoteContent);
  const model::CTFtnStoryPr* note_story = document.footnote_contents().Find(note + 1);
  ASSERT_NE(note_story, nullptr);
  ASSERT_EQ(document.footnote_refs().size(), 1u);
  EXPECT_EQ(document.footnote_refs().begin().value().id().value(), note_story->id().value());
  // The section names its header by the header's story id.
  const int64_t header = document.FindStoryBeginPos(model::STStoryType_headerContent);
  const model::CTHdrStoryPr* header_story = document.header_contents().Find(header + 1);
  ASSERT_NE(header_story, nullptr);
  const model::CTSectPr* section = document.sections().Find(5);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->header_reference_size(), 1);
  EXPECT_EQ(section->header_reference().begin()->second.id().value(), header_story->id().value());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST_F(WordprocessingImporterTest, ReadsSectionsAheadOnlyUnderAPrefix) {
  const std::string unprefixed =
      R"(<document xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<body><p><r><t>x</t></r></p></body></document>)";
  const std::string path = Write({.document_xml = unprefixed});
  // A whole import needs no prefix.
  const Result whole = Import(path);
  ASSERT_TRUE(whole.error.ok());
  EXPECT_EQ(MainText(*whole.document), u"x\r\u000F");
  const Result sliced = Import(path, {.mode = core::ImportMode::kSliced});
  EXPECT_EQ(sliced.error.code(), 14018);
  EXPECT_EQ(sliced.events.back(), 5);
}

TEST_F(WordprocessingImporterTest, SlicesReadEverySectionAhead) {
  std::string body;
  for (int i = 0; i < 30; ++i) body += "<w:p><w:r><w:t>some text of a paragraph</w:t></w:r></w:p>";
  body +=
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"1\"/><w:sectPrChange w:id=\"9\"><w:sectPr>"
      "<w:pgSz w:w=\"7\"/></w:sectPr></w:sectPrChange></w:sectPr></w:pPr></w:p>" +
      body + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + body +
      "<w:p><w:pPr><w:sectPrX/></w:pPr></w:p><w:sectPr><w:pgSz w:w=\"3\"/></w:sectPr>";
  const std::string path = Write({.document_xml = DocumentXml(body)});
  const Result whole = Import(path);
  const Result sliced = Import(path, {.mode = core::ImportMode::kSliced, .size = 50});
  ASSERT_TRUE(whole.error.ok() && sliced.error.ok());
  const auto sections = [](const core::doc::Document& document) {
    std::string text;
    for (const auto& [key, section] : document.sections()) {
      text += fmt::format("{}:{} ", key, section.pg_sz().w().value());
    }
    return text;
  };
  EXPECT_EQ(sections(*sliced.document), sections(*whole.document));
  EXPECT_EQ(std::count(whole.events.begin(), whole.events.end(), 3), 0);
}

TEST_F(WordprocessingImporterTest, LeavesTheGlossaryOut) {
  const Result result = Import(
      {.document_xml = DocumentXml("<w:p><w:r><w:t>main</w:t></w:r></w:p>"),
       .parts = {{"word/glossary/document.xml", std::string(kRelationships) + "glossaryDocument",
                  DocumentXml("<w:p><w:r><w:t>glossary</w:t></w:r></w:p>")}}});
  ASSERT_TRUE(result.error.ok());
  EXPECT_EQ(result.document->FullText().find(u"glossary"), std::u16string::npos);
  EXPECT_EQ(MainText(*result.document), u"main\r\u000F");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST_F(WordprocessingImporterTest, KeepsWhatIsReadOfABrokenPartBesideTheMainDocument) {
  const Result result = Import(
      {.document_xml = DocumentXml("<w:p><w:r><w:t>main</w:t></w:r></w:p>"
                                   "<w:p><w:r><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p>"
                                   "</w:txbxContent></w:r></w:p>"),
       .parts = {
           {"word/header1.xml", std::string(kRelationships) + "header",
            fmt::format("<w:hdr{}><w:p><w:r><w:t>head</w:t></w:r></w:p><w:p><w:r>&bad;", kWordNs)},
           {"word/afchunk.xml", std::string(kRelationships) + "aFChunk", "<html><p>unclosed"},
       }});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;
  EXPECT_EQ(StoryText(document, model::STStoryType_mainDocument), u"main\r\r\u000F");
  EXPECT_EQ(StoryText(document, model::STStoryType_textboxContent), u"\u001Cbox\r\u001D");
  // The header that the part left open is dropped whole.
  EXPECT_EQ(StoryText(document, model::STStoryType_headerContent), u"");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
