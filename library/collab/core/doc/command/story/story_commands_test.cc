/*
 * Runs story, watermark, temporary text and deletion commands on real documents and reads back the
 * text, the property tables and the mutation counts. Tests that need a document start from the one
 * that the creation command builds, so their positions count from its nine characters. A request
 * becomes a command against the document's current state, so each one is built after the commands
 * it depends on have been executed. Where only a command's type, size or metadata matters, it is
 * inspected without being executed.
 */
#include "collab/core/doc/command/story/story_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/text_factory/text_commands.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"

namespace brevane::docs::core::doc {
namespace {

// The check is an EXPECT because a fatal gtest assertion cannot stand in a function that returns a
// value.
Document NewDocument() {
  Document document;
  EXPECT_TRUE(
      DocumentCommandExecutor().ExecuteCommand(document, *BuildCreateNewDocumentCommand()).ok());
  return document;
}

// The section of a new document is keyed behind its break, the second character.
constexpr int64_t kSectionKey = 2;

// A failed ASSERT leaves only this helper, so the calling test goes on with the document as it is.
void Execute(Document& document, Command& command) {
  const auto result = DocumentCommandExecutor().ExecuteCommand(document, command);
  ASSERT_TRUE(result.ok()) << result.ToString();
}

TEST(NewDocument, HasEveryStoryAndSetting) {
  const auto command = BuildCreateNewDocumentCommand();
  EXPECT_EQ(command->type(), command::pb::DocCreateNewDocument);
  EXPECT_EQ(command->mutations().size(), 34);
  const Document document = NewDocument();
  // Seven story breaks close the seven stories; only the main one begins with a paragraph mark and
  // a section break.
  EXPECT_EQ(document.FullText(), u"\r\u000F\u001E\u001E\u001E\u001E\u001E\u001E\u001E");
  EXPECT_EQ(document.stories().size(), 7);
  EXPECT_NE(document.sections().Find(kSectionKey), nullptr);
  // A story's end is counted behind its break: the main story's break at index 2 gives 3, the
  // header's gives 4 and the footer's 5.
  EXPECT_EQ(document.FindStoryEndPos(model::STStoryType_footerContent), 5);
  EXPECT_EQ(BuildUpdateDocumentStylesCommand({})->mutations().size(), 1);
}

TEST(StoryCommands, InsertStoryCommandsHaveTheirTypes) {
  EXPECT_EQ(BuildInsertStoryCommand(model::STStoryType_footnoteContent)->type(),
            command::pb::DocInsertFootnote);
  EXPECT_EQ(BuildInsertStoryCommand(model::STStoryType_PBDEFAULT)->type(),
            command::pb::DocInsertMainStory);
}

TEST(StoryCommands, AWatermarkMakesHeadersAndFootersWhereThereAreNone) {
  Document document = NewDocument();
  const auto command = request::InsertWatermarkRequest(kSectionKey, {}).ToCommand(document);
  Execute(document, *command);
  // The header and the footer story each get three sub-stories of three characters, so the text
  // grows from 9 to 27.
  EXPECT_EQ(document.FullText(),
            u"\r\u000F\u001E"
            u"\u001C\r\u001D\u001C\r\u001D\u001C\r\u001D\u001E"
            u"\u001C\r\u001D\u001C\r\u001D\u001C\r\u001D\u001E"
            u"\u001E\u001E\u001E\u001E");
  const model::CTSectPr& section = *document.sections().Find(kSectionKey);
  ASSERT_EQ(section.header_reference().size(), 3);
  ASSERT_EQ(section.footer_reference().size(), 3);
  for (const int64_t end : {6, 9, 12}) EXPECT_NE(document.pictures().Find(end), nullptr) << end;
  const std::string& id = section.header_reference().at("STHdrFtr_default").id().value();
  EXPECT_GT(document.FindSubstoryEndPos(model::STStoryType_headerContent, id), 3);

  // Now that the headers exist, a second watermark only adds pictures to them.
  const auto again = request::InsertWatermarkRequest(kSectionKey, {}).ToCommand(document);
  EXPECT_EQ(again->mutations().size(), 3);
}

TEST(StoryCommands, AWatermarkMarksEachHeaderOnce) {
  // The default and the first page show one header, which a second stamp of the same picture, as
  // for a later section that shows it too, leaves as it is.
  Document document = NewDocument();
  model::CTHdrStoryPr story;
  story.mutable_id()->set_value("h");
  model::CTSectPr section = *document.sections().Find(kSectionKey);
  for (const char* kind : {"STHdrFtr_default", "STHdrFtr_first"}) {
    (*section.mutable_header_reference())[kind].mutable_id()->set_value("h");
  }
  // The section passed in carries both references, through which the watermark later finds the
  // header. Position 3 is the header story's own break, so the sub-story goes in front of it.
  Execute(document, *BuildInsertHeaderCommand(kSectionKey, section, 3, story, document));
  model::CTPictureWml picture;
  picture.add_shape()->mutable_spid()->set_value("_x0000_s1025");
  for (int stamp = 0; stamp < 2; ++stamp) {
    const auto command = request::InsertWatermarkRequest(kSectionKey, picture).ToCommand(document);
    // Two references lead to one header, so the first stamp makes one mutation rather than two,
    // and the second makes none.
    EXPECT_EQ(command->mutations().size(), stamp == 0 ? 1 : 0);
    Execute(document, *command);
  }
  const int64_t end = document.FindSubstoryEndPos(model::STStoryType_headerContent, "h");
  ASSERT_NE(document.pictures().Find(end), nullptr);
  EXPECT_EQ(document.pictures().Find(end)->shape_size(), 1);
  // Another picture goes beside it.
  picture.mutable_shape(0)->mutable_spid()->set_value("_x0000_s1026");
  Execute(document, *request::InsertWatermarkRequest(kSectionKey, picture).ToCommand(document));
  EXPECT_EQ(document.pictures().Find(end)->shape_size(), 2);
}

TEST(StoryCommands, AWatermarkKeepsTheFootersOfASection) {
  Document document = NewDocument();
  model::CTSectPr section = *document.sections().Find(kSectionKey);
  (*section.mutable_footer_reference())["STHdrFtr_default"].mutable_id()->set_value("old");
  (*section.mutable_header_reference())["STHdrFtr_first"].mutable_id()->set_value("lost");
  // This writes the references alone and inserts no sub-story, so "lost" names a header that the
  // text does not have.
  DocCommand update;
  update.AddMutation<ModifyPropertyMutation>(kSectionKey, section);
  Execute(document, update);
  // A dangling header reference gets no picture.
  EXPECT_TRUE(
      request::InsertWatermarkRequest(kSectionKey, {}).ToCommand(document)->mutations().empty());

  DocCommand clear;
  model::CTSectPr no_headers;
  // The Set operation makes the empty map replace the stored header references; the footer
  // references carry no such operation and stay.
  no_headers.mutable_header_reference_map_op()->set_op_type(model::custom::map::Set);
  clear.AddMutation<ModifyPropertyMutation>(kSectionKey, no_headers);
  Execute(document, clear);
  ASSERT_TRUE(document.sections().Find(kSectionKey)->header_reference().empty());
  const auto command = request::InsertWatermarkRequest(kSectionKey, {}).ToCommand(document);
  Execute(document, *command);
  const model::CTSectPr& result = *document.sections().Find(kSectionKey);
  EXPECT_EQ(result.header_reference().size(), 3);
  ASSERT_EQ(result.footer_reference().size(), 1);
  EXPECT_EQ(result.footer_reference().at("STHdrFtr_default").id().value(), "old");
  // Three headers of three characters come in, and no footer text, because the section already has
  // a footer reference.
  EXPECT_EQ(document.length(), 9 + 9);
}

TEST(StoryCommands, HeadersGoInAndOut) {
  Document document = NewDocument();
  model::CTHdrStoryPr story;
  story.mutable_id()->set_value("h");
  const model::CTSectPr section = *document.sections().Find(kSectionKey);
  Execute(document, *BuildInsertHeaderCommand(kSectionKey, section, 3, story, document));
  // The sub-story takes up 3 to 5 as begin mark, paragraph mark and end mark, and its end is the
  // index of the end mark.
  EXPECT_EQ(document.FindSubstoryEndPos(model::STStoryType_headerContent, "h"), 5);
  // The end mark at 5 goes too: three characters are deleted, which takes the length from 12 back
  // to 9.
  Execute(document, *BuildDeleteHeaderCommand(kSectionKey, section, 3, 5));
  EXPECT_EQ(document.length(), 9);
}

TEST(StoryCommands, ADeletionIsSubmittedUnderItsTemporaryText) {
  Document document = NewDocument();
  Execute(document, *BuildReplaceTempTextCommand(u"ab", 0, "zz", 0, nullptr));
  Execute(document, *BuildReplaceTempTextCommand(u"cd", 2, "yy", 0, nullptr));
  // The span covers both temporary texts, "ab" and "cd"; the id comes from "cd", which is the last
  // inserted and the last in the text.
  EXPECT_EQ(
      request::DeleteTextRequest(0, 4, DeleteTextOrigin::kEdit).ToCommand(document)->submit_id(),
      "yy");
  // One character covers only a part of "ab", so the deletion carries no metadata.
  EXPECT_EQ(request::DeleteTextRequest(0, 1, DeleteTextOrigin::kEdit).ToCommand(document)->meta(),
            nullptr);
}

}  // namespace
}  // namespace brevane::docs::core::doc
