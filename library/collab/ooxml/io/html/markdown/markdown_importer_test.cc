/*
 * Tests the Markdown import at two levels. The RenderMarkdown test looks for parts of the rendered
 * HTML, while the fixture's tests write Markdown to a temporary file, run the whole import and
 * compare the main text or the error code. The last test compares a sliced import with a whole
 * one.
 */
#include "collab/ooxml/io/html/markdown/markdown_importer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::markdown {
namespace {

using doc::testing::MainText;
using doc::testing::SlicedLikeWhole;
using doc::testing::WordImportTest;

TEST(RenderMarkdownTest, AttachesTheGitHubExtensionsAndOmitsRawHtml) {
  struct Case {
    std::string_view markdown;
    std::string_view html_part;
  };
  const Case cases[] = {
      {"~~gone~~", "<del>gone</del>"},
      {"see https://example.com now", "<a href=\"https://example.com\">"},
      {"- [x] done", "checked"},
      {"| a | b |\n|---|---|\n| 1 | 2 |", "<table>"},
      {"<script>alert(1)</script>", "raw HTML omitted"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::optional<RenderedMarkdown> rendered = RenderMarkdown(std::string(c.markdown));
    // Stops the test here on failure, because the next check reads through the optional.
    ASSERT_TRUE(rendered.has_value()) << c.markdown;
    EXPECT_NE(rendered->html.find(c.html_part), std::string::npos)
        << c.markdown << " gave " << rendered->html;
  }
  // The script case above shows the placeholder; this one shows that an inline tag itself does not
  // pass through.
  EXPECT_EQ(RenderMarkdown("<b>raw</b> text")->html.find("<b>"), std::string::npos);
}

class MarkdownImporterTest : public ::testing::Test {
 protected:
  // Writes `content` to a file of its own and imports that with a fresh importer, so no importer
  // state carries over between cases.
  WordImportTest::Result Import(std::string_view content, SliceOption option = {}) {
    const std::string path = dir_.path().text() + "/notes" + std::to_string(++count_) + ".md";
    EXPECT_TRUE(nio::WriteFileAtomically(nio::Path(path), content).ok());
    MarkdownImporter importer;
    return WordImportTest::Import(importer, path, option);
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  // Numbers the files, so that several imports within one test do not write to the same path.
  int count_ = 0;
};

TEST_F(MarkdownImporterTest, ImportsParagraphsAndAnEmptyFile) {
  struct Case {
    // A view carries its own length, so the case with U+0000 keeps all 10 bytes instead of ending
    // at the first zero.
    std::string_view markdown;
    std::u16string text;
  };
  const Case cases[] = {
      {"one **two**\n\nthree", u"one two\rthree\r\u000F"},
      {"", u"\r\u000F"},  // One empty paragraph, as for an empty text file.
      // Table start U+001A, cell ends U+0007, row ends U+0006, table end U+001B.
      {"| a | b |\n|---|---|\n| 1 | 2 |\n\nafter",
       u"\u001Aa\r\u0007b\r\u0007\u0006"
       u"1\r\u00072\r\u0007\u0006\u001B"
       u"after\r\u000F"},
      // Not UTF-8, and too short for the detector's guess: read as windows-1252.
      {"caf\xE9 ok", u"caf\u00E9 ok\r\u000F"},
      // U+0000 is dropped, as from text and HTML, in text and in code.
      {std::string_view("a\0b `c\0d`\n", 10), u"ab cd\r\u000F"},
      // The safe mode empties a target that runs code; such a link, like an empty one, is text.
      {"[js](javascript:alert) [d](data:text/html,x) [e]() [r](r.md)",
       u"js d e \u0013HYPERLINK \"r.md\"\u0014r\u0015\r\u000F"},
  };
  for (const Case& c : cases) {
    const WordImportTest::Result result = Import(c.markdown);
    ASSERT_TRUE(result.error.ok()) << c.markdown << ": " << result.error->ToString();
    EXPECT_EQ(MainText(*result.document), c.text) << c.markdown;
  }
}

TEST_F(MarkdownImporterTest, TaskListItemsShowTheirBoxes) {
  // The same list in its tight form and, with a blank line between the items, in its loose form,
  // where CommonMark wraps each item's text in a paragraph.
  for (const std::string_view markdown : {"- [x] done\n- [ ] todo", "- [x] done\n\n- [ ] todo"}) {
    const WordImportTest::Result result = Import(markdown);
    ASSERT_TRUE(result.error.ok()) << markdown;
    const std::u16string text = MainText(*result.document);
    const size_t checked = text.find(u'\u2612');
    const size_t open = text.find(u'\u2610');
    // Both boxes must be found before positions are compared: npos is the largest value, so a
    // missing open box would still pass as standing after the first paragraph's end.
    ASSERT_NE(checked, std::u16string::npos) << markdown;
    ASSERT_NE(open, std::u16string::npos) << markdown;
    EXPECT_LT(checked, text.find(u"done")) << markdown;
    EXPECT_LT(text.find(u'\r'), open) << markdown;  // Each box heads its own item.
    EXPECT_LT(open, text.find(u"todo")) << markdown;
  }
}

TEST_F(MarkdownImporterTest, FailsForAMissingFile) {
  MarkdownImporter importer;
  const WordImportTest::Result result =
      WordImportTest::Import(importer, dir_.path().text() + "/missing.md");
  // Compares the code alone, since the importer adds the path to the message.
  EXPECT_EQ(result.error.code(), kMarkdownFileNotExistError.code);
}

TEST_F(MarkdownImporterTest, ASlicedImportGivesTheSameDocument) {
  std::string markdown;
  // Each round ends with a blank line. Without it the next paragraph, or the table after the last
  // round, would be read as a continuation of the item's text.
  for (int i = 0; i < 120; ++i) markdown += "Paragraph **" + std::to_string(i) + "**\n\n- item\n\n";
  markdown += "| a | b |\n|---|---|\n| 1 | 2 |\n";
  // Both imports get the same Markdown and differ only in the slice option, so a difference
  // between the results comes from the slicing.
  EXPECT_TRUE(SlicedLikeWhole(Import(markdown),
                              Import(markdown, {.mode = core::ImportMode::kSliced, .size = 50})));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::markdown
