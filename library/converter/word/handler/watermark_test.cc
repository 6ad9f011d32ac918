/*
 * Runs the export side of WatermarkHandler over a document built in memory and a watermark file in
 * a temporary directory. The fixture prepares the job and counts the stamped pictures; the tests
 * cover a stamp, the cases that change nothing and the errors in the order in which the handler
 * can meet them.
 */
#include "converter/word/handler/watermark.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/api/doc/pb/model.pb.h"
#include "collab/core/common/vml/watermark.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {
namespace {

// A paragraph and a section in the main story, and the six other stories empty, as an import lays
// them out.
std::shared_ptr<core::doc::Document> NewDocument() {
  // The paragraph mark is at 0, the section mark at 1 and the seven story marks at 2 to 8. The
  // section names no headers, which is what makes the handler create them.
  std::string mutations =
      R"({"ty":"is","bi":0,"s":"\r\u000f\u001e\u001e\u001e\u001e\u001e\u001e\u001e"},
    {"ty":"mp","bi":1,"ei":2,"mt":"section","pr":{"section":{"pgSz":{"w":11906,"h":16838}}}})";
  const char* stories[] = {"mainDocument",   "headerContent",  "footerContent", "footnoteContent",
                           "endnoteContent", "commentContent", "textboxContent"};
  for (int i = 0; i < 7; ++i) {
    // Doubled braces print as single ones, and the three `{}` take the range and the story name.
    // For i = 0 the range is 2 to 3, for i = 6 it is 8 to 9.
    mutations += Format(
        R"(,{{"ty":"mp","bi":{},"ei":{},"mt":"story","pr":{{"story":{{"storyType":"STStoryType_{}"}}}}}})",
        i + 2, i + 3, stories[i]);
  }
  auto revision = JsonToPb<api::doc::pb::Revision>(
      R"({"commands":[{"type":"DocInsertText","mutations":[)" + mutations + "]}]}", false);
  EXPECT_TRUE(revision.ok()) << revision.error;
  return CmdsToDoc(*revision).val;
}

class WatermarkHandlerTest : public testing::Test {
 protected:
  // An empty `file` writes nothing but still sets the path, so the job points at a file that does
  // not exist. That differs from an empty path, for which the handler returns success.
  std::shared_ptr<DocContext> Export(std::string_view file) {
    Opts opts;
    opts.cmd_type = static_cast<int32_t>(CmdType::kExport);
    opts.watermark_path = (directory_.path() / "wm.json").text();
    if (!file.empty()) EXPECT_TRUE(WriteJsonToFile(opts.watermark_path, file));
    auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(opts));
    ctx->impexp_ctx = std::make_shared<ImportExportContext>();
    ctx->impexp_ctx->docs = NewDocument();
    return ctx;
  }

  static int Watermarks(const DocContext& ctx, std::string_view text) {
    int count = 0;
    const auto& document = static_cast<const core::doc::Document&>(*ctx.impexp_ctx->docs);
    for (const auto& [key, picture] : document.pictures()) {
      // The watermark test comes first, so that the shape and its text path are read only from
      // pictures known to be watermarks.
      if (core::vml::IsWaterMark(picture) &&
          picture.shape(0).textpath(0).string().value() == text) {
        ++count;
      }
    }
    return count;
  }

  const nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(WatermarkHandlerTest, StampsTheTextIntoANewHeader) {
  // The extra member checks that unknown JSON members of a watermark file are tolerated.
  auto ctx = Export(R"({"text": "机密", "show": 1, "unknown": true})");
  ASSERT_FALSE(WatermarkHandler().Process(ctx));
  // One in each of the three new headers: even, default and first page.
  EXPECT_EQ(Watermarks(*ctx, "机密"), 3);
}

TEST_F(WatermarkHandlerTest, HiddenOrEmptyWatermarksChangeNothing) {
  // Either condition is enough on its own: `show` of 0 with a text, or an empty text with `show`
  // of 1. The handler returns before it touches the sections.
  for (const char* file : {R"({"text": "x", "show": 0})", R"({"text": "", "show": 1})"}) {
    auto ctx = Export(file);
    ASSERT_FALSE(WatermarkHandler().Process(ctx));
    EXPECT_TRUE(static_cast<const core::doc::Document&>(*ctx->impexp_ctx->docs).pictures().empty());
  }
}

TEST_F(WatermarkHandlerTest, Failures) {
  ErrorRef missing = WatermarkHandler().Process(Export(""));
  EXPECT_EQ(missing.code(), 1005);
  EXPECT_TRUE(missing->message.starts_with("watermark json format error: ")) << missing->message;
  // This file can be read but is not complete JSON, so the failure comes from the parser and has
  // another code than the missing file.
  ErrorRef broken = WatermarkHandler().Process(Export("{"));
  EXPECT_EQ(broken.code(), 1001);
  EXPECT_TRUE(broken->message.starts_with("JsonToPb fail: ")) << broken->message;
  EXPECT_NE(broken->message.find(" cannot be used: it does not read as Watermark JSON: "),
            std::string::npos)
      << broken->message;
  // The watermark has to be valid and shown here, because the check for sections comes after those
  // for a hidden or empty one.
  auto ctx = Export(R"({"text": "x", "show": 1})");
  ctx->impexp_ctx->docs = std::make_shared<core::doc::Document>();
  ErrorRef no_section = WatermarkHandler().Process(ctx);
  EXPECT_EQ(no_section.code(), 1073);
  EXPECT_EQ(no_section->message, "section empty");
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
