/*
 * Runs the section, paragraph and table handlers over small documents made from JSON mutations and
 * checks the text and properties that they leave. Each test builds a job, calls Process on a
 * handler directly and reads the document back from the same job, because the handlers change it
 * in place. An ErrorRef converts to true when it holds an error, so EXPECT_FALSE around Process
 * asserts success.
 */
#include "converter/word/handler/structure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "converter/base/file.h"
#include "converter/word/testing/word_job.h"

namespace brevane::docs::converter::word::handler {
namespace {

// A job of `command` over the document of `mutations`.
std::shared_ptr<DocContext> Job(CmdType command, const std::string& mutations) {
  Opts opts;
  opts.cmd_type = static_cast<int32_t>(command);
  return fixtures::WordJob(mutations, opts);
}

constexpr auto DocumentOf = fixtures::JobDocument;

constexpr const char* kStory =
    R"({"ty":"mp","bi":%d,"ei":%d,"mt":"story","pr":{"story":{"storyType":"STStoryType_mainDocument"}}})";

// The story mark takes one character, so the range is [position, position + 1): Story(6) gives
// "bi":6,"ei":7.
std::string Story(int position) {
  char text[200];
  std::snprintf(text, sizeof(text), kStory, position, position + 1);
  return text;
}

TEST(StructureTest, ADocumentWithoutSectionsGetsOneAndAParagraphBeforeIt) {
  auto ctx = Job(CmdType::kImport, R"({"ty":"is","bi":0,"s":"\u001e"},)" + Story(0));
  EXPECT_FALSE(SectionHandler().Process(ctx));
  // The section mark goes in front of the story mark. Properties are keyed one past their
  // character, so the mark at 0 is looked up at 1.
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\u000f\u001e");
  const model::CTSectPr* section = DocumentOf(ctx).sections().Find(1);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->pg_sz().w().value(), 11906);
  EXPECT_EQ(section->doc_grid().line_pitch().value(), 312);
  EXPECT_FALSE(section->has_pg_borders());

  EXPECT_FALSE(ParagraphHandler().Process(ctx));
  // The paragraph mark is now at 0 and is found under key 1, the key that the section had before
  // the insertion.
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\r\u000f\u001e");
  EXPECT_NE(DocumentOf(ctx).paragraphs().Find(1), nullptr);
  // Both stay as they are once the structure is there.
  EXPECT_FALSE(SectionHandler().Process(ctx));
  EXPECT_FALSE(ParagraphHandler().Process(ctx));
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\r\u000f\u001e");
}

TEST(StructureTest, ExportDropsStyleReferencesWithoutAName) {
  // The paragraph marks are at 1, 3 and 5 and the story mark at 6, so the three style references
  // are found under the keys 2, 4 and 6.
  auto ctx = Job(
      CmdType::kExport,
      R"({"ty":"is","bi":0,"s":"a\rb\rc\r\u001e"},)" + Story(6) +
          R"(,{"ty":"mp","bi":1,"ei":2,"mt":"paragraph","pr":{"paragraph":{"pStyle":{"val":""}}}},
    {"ty":"mp","bi":3,"ei":4,"mt":"paragraph","pr":{"paragraph":{"pStyle":{"val":"Heading1"}}}},
    {"ty":"mp","bi":5,"ei":6,"mt":"paragraph","pr":{"paragraph":{"pStyle":{}}}})");
  EXPECT_FALSE(ParagraphHandler().Process(ctx));
  const auto& paragraphs = DocumentOf(ctx).paragraphs();
  // An empty `val` (key 2) and a missing one (key 6) are treated alike: the whole reference goes,
  // while the named one at 4 stays.
  EXPECT_FALSE(paragraphs.Find(2)->has_p_style());
  EXPECT_EQ(paragraphs.Find(4)->p_style().val().value(), "Heading1");
  EXPECT_FALSE(paragraphs.Find(6)->has_p_style());
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"a\rb\rc\r\u001e");
}

TEST(StructureTest, TablesTooSmallForACellAreDeleted) {
  // An empty table, then one with a cell, then the final paragraph.
  auto ctx = Job(CmdType::kImport,
                 R"({"ty":"is","bi":0,"s":"\u001a\u001b\u001a\r\u0007\u0006\u001b\r\u001e"},)" +
                     Story(8) + R"(,
    {"ty":"mp","bi":0,"ei":1,"mt":"table","pr":{"table":{}}},
    {"ty":"mp","bi":1,"ei":2,"mt":"table","pr":{"table":{}}},
    {"ty":"mp","bi":2,"ei":3,"mt":"table","pr":{"table":{}}},
    {"ty":"mp","bi":4,"ei":5,"mt":"tableCell","pr":{"tableCell":{}}},
    {"ty":"mp","bi":5,"ei":6,"mt":"tableRow","pr":{"tableRow":{}}},
    {"ty":"mp","bi":6,"ei":7,"mt":"table","pr":{"table":{}}})");
  // Both tables have to be known to the document first; otherwise the deletion below would prove
  // nothing.
  ASSERT_EQ(DocumentOf(ctx).GetTableBreakIdxs().size(), 2u);
  EXPECT_FALSE(TableHandler().Process(ctx));
  // Only the characters 0 and 1, the start and end of the empty table, are gone.
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\u001a\r\u0007\u0006\u001b\r\u001e");
  // This job was given no document, which the handler reports as an error instead of passing over
  // it.
  EXPECT_EQ(TableHandler().Process(std::make_shared<DocContext>(std::make_shared<Opts>())).code(),
            1071);
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
