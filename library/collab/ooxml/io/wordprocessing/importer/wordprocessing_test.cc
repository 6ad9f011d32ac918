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
