#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

#include <gtest/gtest.h>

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
