#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/package/relationship_types.h"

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

using testing::Describe;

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

// The text of each story of a content list by the story's id, and how often each id begins a
// story.
template <typename List>
std::map<std::string, std::u16string> Stories(const core::doc::Document& document, const List& list,
                                              std::map<std::string, int>& begins) {
  std::map<std::string, int64_t> starts;
  std::map<std::string, std::u16string> texts;
  for (auto entry = list.FindUpper(0); entry; ++entry) {
    const std::string& id = entry.value().id().value();
    if (entry.value().is_begin().value()) {
      ++begins[id];
      starts[id] = entry.position();
    } else if (starts.contains(id)) {
      texts[id] = document.SubText(starts[id], entry.position() - starts[id]);
    }
  }
  return texts;
}

// Whether the story that `id` names, and only it, holds `text`.
::testing::AssertionResult Names(const std::map<std::string, std::u16string>& stories,
                                 const std::map<std::string, int>& begins, const std::string& id,
                                 std::u16string_view text) {
  const auto story = stories.find(id);
  if (story == stories.end()) return ::testing::AssertionFailure() << "no story " << id;
  if (begins.at(id) != 1)
    return ::testing::AssertionFailure() << begins.at(id) << " stories " << id;
  if (story->second.find(text) == std::u16string::npos) {
    return ::testing::AssertionFailure() << "story " << id << " holds another text";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(WordprocessingImporterTest, EveryReferenceNamesItsOwnStoryWhateverTheOrderAndIds) {
  // Notes and comments share ids across their kinds and come in another order than their
  // references; the sections name their headers crosswise; the ZIP entries come last first.
  // Two stories of `child`, with the ids 5 and 2, in the order that `first` names.
  const auto part = [](std::string_view root, std::string_view child, std::string_view first) {
    const char* second = first == "5" ? "2" : "5";
    return fmt::format(
        "<w:{0}{1}><w:{2} w:id=\"{3}\"><w:p><w:r><w:t>{4}{3}</w:t></w:r></w:p></w:{2}>"
        "<w:{2} w:id=\"{5}\"><w:p><w:r><w:t>{4}{5}</w:t></w:r></w:p></w:{2}></w:{0}>",
        root, kWordNs, child, first, char(std::toupper(child[0])), second);
  };
  const auto header = [](std::string_view root, std::string_view text) {
    return fmt::format("<w:{0}{1}><w:p><w:r><w:t>{2}</w:t></w:r></w:p></w:{0}>", root, kWordNs,
                       text);
  };
  const std::string body =
      "<w:p><w:r><w:footnoteReference w:id=\"2\"/></w:r><w:r><w:endnoteReference w:id=\"5\"/>"
      "</w:r><w:r><w:commentReference w:id=\"2\"/></w:r><w:r><w:footnoteReference w:id=\"5\"/>"
      "</w:r><w:r><w:endnoteReference w:id=\"2\"/></w:r><w:r><w:commentReference w:id=\"5\"/>"
      "</w:r></w:p><w:sectPr><w:headerReference w:type=\"default\" rel:id=\"rId2\"/>"
      "<w:headerReference w:type=\"first\" rel:id=\"rId1\"/>"
      "<w:footerReference w:type=\"default\" rel:id=\"rId3\"/></w:sectPr>";
  testing::Files files = PackageFiles(
      {.document_xml = DocumentXml(body),
       .parts = {
           {"word/header1.xml", std::string(kRelationships) + "header", header("hdr", "H1")},
           {"word/header2.xml", std::string(kRelationships) + "header", header("hdr", "H2")},
           {"word/footer1.xml", std::string(kRelationships) + "footer", header("ftr", "B1")},
           {"word/footnotes.xml", std::string(kRelationships) + "footnotes",
            part("footnotes", "footnote", "5")},
           {"word/endnotes.xml", std::string(kRelationships) + "endnotes",
            part("endnotes", "endnote", "2")},
           {"word/comments.xml", std::string(kRelationships) + "comments",
            part("comments", "comment", "5")},
       }});
  std::ranges::reverse(files);
  const Result result = Import(WriteFiles(files));
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;

  std::map<std::string, int> begins;
  // The notes of each kind in the order of their references in the text.
  const auto check_notes = [&](const auto& contents, const auto& references,
                               const std::vector<std::u16string_view>& texts) {
    const auto stories = Stories(document, contents, begins);
    std::vector<std::string> ids;
    for (auto entry = references.FindUpper(0); entry; ++entry)
      ids.push_back(entry.value().id().value());
    ASSERT_EQ(ids.size(), texts.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_TRUE(Names(stories, begins, ids[i], texts[i]));
  };
  check_notes(document.footnote_contents(), document.footnote_refs(), {u"F2", u"F5"});
  check_notes(document.endnote_contents(), document.endnote_refs(), {u"E5", u"E2"});

  const auto comments = Stories(document, document.comment_contents(), begins);
  // Comment references go by id, not by place: each names one of the two comments.
  std::set<std::u16string> commented;
  for (const auto& [key, reference] : document.comments()) {
    const std::string& id = reference.id().value();
    ASSERT_TRUE(Names(comments, begins, id, u"C"));
    commented.insert(comments.at(id).substr(comments.at(id).find(u'C'), 2));
  }
  EXPECT_EQ(commented, (std::set<std::u16string>{u"C2", u"C5"}));

  const auto headers = Stories(document, document.header_contents(), begins);
  const auto footers = Stories(document, document.footer_contents(), begins);
  const model::CTSectPr* section =
      document.sections().Find(document.FindStoryEndPos(model::STStoryType_mainDocument) - 1);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->header_reference_size(), 2);
  for (const auto& [key, reference] : section->header_reference()) {
    EXPECT_TRUE(Names(headers, begins, reference.id().value(),
                      reference.type() == model::STHdrFtr_first ? u"H1" : u"H2"))
        << key;
  }
  ASSERT_EQ(section->footer_reference_size(), 1);
  EXPECT_TRUE(
      Names(footers, begins, section->footer_reference().begin()->second.id().value(), u"B1"));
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

// A markup-compatibility block whose choice, which requires the namespace of `required`, ends a
// section of width `chosen`, and whose fallback one of width `fallback`.
std::string Alternatives(std::string_view required, int chosen, int fallback) {
  return fmt::format(
      R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/)"
      R"(2006"><mc:Choice xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
      R"(xmlns:x="urn:unknown" Requires="{}"><w:p><w:pPr><w:sectPr><w:pgSz w:w="{}"/>)"
      R"(</w:sectPr></w:pPr></w:p></mc:Choice><mc:Fallback><w:p><w:pPr><w:sectPr>)"
      R"(<w:pgSz w:w="{}"/></w:sectPr></w:pPr></w:p></mc:Fallback></mc:AlternateContent>)",
      required, chosen, fallback);
}

TEST_F(WordprocessingImporterTest, SlicesReadEverySectionAhead) {
  std::string body;
  for (int i = 0; i < 30; ++i) body += "<w:p><w:r><w:t>some text of a paragraph</w:t></w:r></w:p>";
  body +=
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"1\"/><w:sectPrChange w:id=\"9\"><w:sectPr>"
      "<w:pgSz w:w=\"7\"/></w:sectPr></w:sectPrChange></w:sectPr></w:pPr></w:p>" +
      body + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + body +
      "<w:p><w:pPr><w:sectPrX/></w:pPr></w:p>" + body +
      // Of a section break in a markup-compatibility block, the branch taken counts alone.
      Alternatives("w14", 4, 5) + body + Alternatives("x", 6, 7) + body +
      // One that ends in content controls, which go on after it.
      "<w:sdt><w:sdtContent><w:sdt><w:sdtContent><w:p><w:pPr><w:sectPr><w:pgSz w:w=\"8\"/>"
      "</w:sectPr></w:pPr></w:p>" +
      body + "</w:sdtContent></w:sdt></w:sdtContent></w:sdt>" + body +
      // A paragraph in a table cell or a text box ends no section.
      "<w:tbl><w:tr><w:tc><w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11\"/></w:sectPr></w:pPr></w:p>"
      "</w:tc></w:tr></w:tbl>" +
      body +
      "<w:p><w:r><w:txbxContent><w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12\"/></w:sectPr></w:pPr>"
      "</w:p></w:txbxContent></w:r></w:p>" +
      body + "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"9\"/></w:sectPr></w:pPr></w:p>" + body +
      "<w:sectPr><w:pgSz w:w=\"3\"/></w:sectPr>";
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
  const std::string read = sections(*whole.document);
  for (const std::string_view width : {":4 ", ":7 ", ":8 ", ":9 "}) {
    EXPECT_NE(read.find(width), std::string::npos) << read;
  }
  for (const std::string_view width : {":5 ", ":6 ", ":11 ", ":12 "}) {
    EXPECT_EQ(read.find(width), std::string::npos) << read;
  }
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
  // The header keeps the paragraph that the part completed.
  EXPECT_EQ(StoryText(document, model::STStoryType_headerContent), u"\u001Chead\r\u001D");
}

TEST_F(WordprocessingImporterTest, KeepsTheParagraphsThatABrokenPartCompleted) {
  // A part that breaks off at a bad token, and one that ends early. The footnote completed none.
  for (const std::string_view tail : {"<w:p><w:r>&bad;", "<w:p><w:r><w:t>cut"}) {
    const Result result = Import(
        {.document_xml = DocumentXml("<w:p><w:r><w:t>main</w:t></w:r></w:p>"),
         .parts = {{"word/header1.xml", std::string(kRelationships) + "header",
                    fmt::format("<w:hdr{}><w:p><w:r><w:t>head</w:t></w:r></w:p>{}", kWordNs, tail)},
                   {"word/footnotes.xml", std::string(kRelationships) + "footnotes",
                    fmt::format("<w:footnotes{}><w:footnote w:id=\"1\"><w:p><w:r><w:t>n</w:t>{}",
                                kWordNs, tail)}}});
    ASSERT_TRUE(result.error.ok()) << result.error->ToString();
    const core::doc::Document& document = *result.document;
    EXPECT_EQ(StoryText(document, model::STStoryType_mainDocument), u"main\r\u000F") << tail;
    EXPECT_EQ(StoryText(document, model::STStoryType_headerContent), u"\u001Chead\r\u001D") << tail;
    EXPECT_EQ(StoryText(document, model::STStoryType_footnoteContent), u"") << tail;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST_F(WordprocessingImporterTest, AnAttachedTemplateOutsideThePackageKeepsItsLink) {
  constexpr std::string_view kLink = "file:///C:\\Templates\\Letter%20Head.dotx";
  testing::Files files = PackageFiles(
      {.document_xml = DocumentXml("<w:p/>"),
       .parts = {{"word/settings.xml", std::string(reltype::kSettings),
                  R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/)"
                  R"(2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/)"
                  R"(relationships"><w:attachedTemplate r:id="rId1"/></w:settings>)"}}});
  files.emplace_back(
      "word/_rels/settings.xml.rels",
      fmt::format(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/)"
                  R"(relationships"><Relationship Id="rId1" Type="{}" Target="{}" )"
                  R"(TargetMode="External"/></Relationships>)",
                  reltype::kAttachedTemplate, kLink));
  const Result result = Import(WriteFiles(files));
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  EXPECT_EQ(result.document->settings().attached_template().id().value(), kLink);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
