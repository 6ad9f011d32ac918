/*
 * Runs both handlers on small documents built from JSON operations and checks what is left. An
 * entry that spans `bi` 3 to `ei` 4 belongs to the character at index 3 and is found under key 4.
 */
#include "converter/word/handler/orphans.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "converter/base/file.h"
#include "converter/word/testing/word_job.h"

namespace brevane::docs::converter::word::handler {
namespace {

using fixtures::WordJob;
constexpr auto DocumentOf = fixtures::JobDocument;

TEST(PlaceholderHandlerTest, DeletesPlaceHoldersWithoutTheirEntries) {
  // An orphan paragraph break, an orphan drawing, a drawing whose picture has no image, a kept
  // paragraph break, a line break and the paragraph end.
  auto ctx = WordJob(R"({"ty":"is","bi":0,"s":"a\n\b\bb\n\u000bc\r"},
    {"ty":"mp","bi":3,"ei":4,"mt":"drawing","pr":{"drawing":{"inlineKeyword":{"graphic":{
      "graphicData":{"pic":{}}}}}}},
    {"ty":"mp","bi":5,"ei":6,"mt":"paragraph","pr":{"paragraph":{}}})");
  std::ostringstream printed;
  // The handler prints to std::cout, so its buffer is swapped for a local one and put back before
  // `printed` goes out of scope.
  std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
  ErrorRef result = PlaceholderHandler().Process(ctx);
  std::cout.rdbuf(saved);
  EXPECT_FALSE(result);
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"ab\n\u000bc\r");
  // The backward pass reports index 3 before 2, both as counted in the text before any deletion.
  // The orphan paragraph break at index 1 goes without a message.
  EXPECT_EQ(printed.str(), "delete drawing: 3\ndelete drawing: 2\n");
}

TEST(HdrFtrHandlerTest, DropsReferencesToMissingOrEmptyHeaders) {
  auto ctx = WordJob(R"({"ty":"is","bi":0,"s":"\r\u000f"},
    {"ty":"mp","bi":1,"ei":2,"mt":"section","pr":{"section":{
      "headerReference":{"default":{"id":"missing"},"first":{}},
      "footerReference":{"even":{"id":"gone"}}}}})");
  EXPECT_FALSE(HdrFtrHandler().Process(ctx));
  // The section mark is the second character, at index 1, so its entry has key 2.
  const model::CTSectPr* section = DocumentOf(ctx).sections().Find(2);
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(section->header_reference().contains("default"));
  EXPECT_TRUE(section->header_reference().contains("first"));
  EXPECT_TRUE(section->footer_reference().empty());
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
