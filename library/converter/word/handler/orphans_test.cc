#include "converter/word/handler/orphans.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {
namespace {

std::shared_ptr<DocContext> Job(const std::string& mutations) {
  auto revision = JsonToPb<api::doc::pb::Revision>(
      R"({"commands":[{"type":"DocInsertText","mutations":[)" + mutations + "]}]}", false);
  EXPECT_TRUE(revision.ok()) << revision.error;
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = CmdsToDoc(*revision).val;
  return ctx;
}

const core::doc::Document& DocumentOf(const std::shared_ptr<DocContext>& ctx) {
  return static_cast<const core::doc::Document&>(*ctx->impexp_ctx->docs);
}

TEST(PlaceholderHandlerTest, DeletesPlaceHoldersWithoutTheirEntries) {
  // An orphan paragraph break, an orphan drawing, a drawing whose picture has no image, a kept
  // paragraph break, a line break and the paragraph end.
  auto ctx = Job(R"({"ty":"is","bi":0,"s":"a\n\b\bb\n\u000bc\r"},
    {"ty":"mp","bi":3,"ei":4,"mt":"drawing","pr":{"drawing":{"inlineKeyword":{"graphic":{
      "graphicData":{"pic":{}}}}}}},
    {"ty":"mp","bi":5,"ei":6,"mt":"paragraph","pr":{"paragraph":{}}})");
  std::ostringstream printed;
  std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
  ErrorRef result = PlaceholderHandler().Process(ctx);
  std::cout.rdbuf(saved);
  EXPECT_FALSE(result);
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"ab\n\u000bc\r");
  EXPECT_EQ(printed.str(), "delete drawing: 3\ndelete drawing: 2\n");
}

TEST(HdrFtrHandlerTest, DropsReferencesToMissingOrEmptyHeaders) {
  auto ctx = Job(R"({"ty":"is","bi":0,"s":"\r\u000f"},
    {"ty":"mp","bi":1,"ei":2,"mt":"section","pr":{"section":{
      "headerReference":{"default":{"id":"missing"},"first":{}},
      "footerReference":{"even":{"id":"gone"}}}}})");
  EXPECT_FALSE(HdrFtrHandler().Process(ctx));
  const model::CTSectPr* section = DocumentOf(ctx).sections().Find(2);
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(section->header_reference().contains("default"));
  EXPECT_TRUE(section->header_reference().contains("first"));
  EXPECT_TRUE(section->footer_reference().empty());
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
