#include "collab/core/slide/text/text_body.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace brevane::docs::core::slide {
namespace {

// Runs and paragraphs are told apart by their language, a placeholder run by its flag.
std::shared_ptr<model::CTTextCharacterProperties> RunOf(const std::string& name,
                                                        bool placeholder = false) {
  auto run = std::make_shared<model::CTTextCharacterProperties>();
  run->mutable_lang()->set_value(name);
  if (placeholder) run->mutable_is_placeholder()->set_value(true);
  return run;
}

std::shared_ptr<model::CTTextParagraphProperties> ParagraphOf(int32_t level) {
  auto paragraph = std::make_shared<model::CTTextParagraphProperties>();
  paragraph->mutable_lvl()->set_value(level);
  return paragraph;
}

std::map<int64_t, std::string> Runs(const TextBody& body) {
  std::map<int64_t, std::string> runs;
  for (const auto& [key, value] : *body.runs()) runs[key] = value.lang().value();
  return runs;
}

std::map<int64_t, int32_t> Paragraphs(const TextBody& body) {
  std::map<int64_t, int32_t> paragraphs;
  for (const auto& [key, value] : *body.paragraphs()) paragraphs[key] = value.lvl().value();
  return paragraphs;
}

// a b c U+000D, runs {3: R, 4: P} with P the paragraph mark's, paragraphs {4: 1}.
TextBody OneParagraph() {
  TextBody body;
  body.SetText(u"abc\r");
  body.SetRunProperties(0, 3, RunOf("R"));
  body.SetRunProperties(3, 1, RunOf("P", true));
  body.SetParagraphProperties(3, 1, ParagraphOf(1));
  return body;
}

TEST(TextBodyTest, ANewBodyIsEmpty) {
  const TextBody body;
  EXPECT_TRUE(body.text().empty());
  EXPECT_TRUE(body.runs()->empty() && body.paragraphs()->empty() && body.fields()->empty());
  ASSERT_NE(body.body_properties(), nullptr);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);
  EXPECT_EQ(body.list_style(), nullptr);
}

TEST(TextBodyTest, InsertedTextJoinsTheSpanThatStartsAtTheIndex) {
  TextBody before_mark = OneParagraph();
  before_mark.InsertText(u"x", 3);
  EXPECT_EQ(before_mark.text(), u"abcx\r");
  EXPECT_EQ(Runs(before_mark), (std::map<int64_t, std::string>{{3, "R"}, {5, "P"}}));
  EXPECT_EQ(Paragraphs(before_mark), (std::map<int64_t, int32_t>{{5, 1}}));
  before_mark.SetRunProperties(3, 1, RunOf("S"));
  EXPECT_EQ(Runs(before_mark), (std::map<int64_t, std::string>{{3, "R"}, {4, "S"}, {5, "P"}}));

  TextBody at_start = OneParagraph();
  at_start.InsertText(u"x", 0);
  EXPECT_EQ(Runs(at_start), (std::map<int64_t, std::string>{{4, "R"}, {5, "P"}}));

  TextBody fresh;
  fresh.InsertText(u"ab", 0);
  EXPECT_EQ(fresh.text(), u"ab");
  EXPECT_TRUE(fresh.runs()->empty());
}

TEST(TextBodyTest, APlaceholderRunTakesNoProperties) {
  TextBody body = OneParagraph();
  body.SetRunProperties(3, 1, RunOf("S"));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{3, "R"}, {4, "P"}}));
}

TEST(TextBodyTest, DeletingAMarkJoinsTheParagraphToTheNext) {
  TextBody body;
  body.SetText(u"ab\rcd\r");
  body.SetRunProperties(0, 2, RunOf("R1"));
  body.SetRunProperties(2, 1, RunOf("M1", true));
  body.SetRunProperties(3, 2, RunOf("R2"));
  body.SetRunProperties(5, 1, RunOf("M2", true));
  body.SetParagraphProperties(2, 1, ParagraphOf(1));
  body.SetParagraphProperties(5, 1, ParagraphOf(2));
  body.DeleteText(2, 1);
  EXPECT_EQ(body.text(), u"abcd\r");
  EXPECT_EQ(Paragraphs(body), (std::map<int64_t, int32_t>{{5, 2}}));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{2, "R1"}, {4, "R2"}, {5, "M2"}}));

  TextBody short_text;
  short_text.SetText(u"abc");
  short_text.DeleteText(0, 0);
  short_text.DeleteText(1, 100);
  EXPECT_EQ(short_text.text(), u"a");
}

TEST(TextBodyTest, PositionsOutsideTheTextChangeNothing) {
  TextBody body = OneParagraph();
  body.InsertText(u"x", 5);
  body.InsertText(u"x", -1);
  body.DeleteText(-1, 2);
  body.DeleteText(9, 1);
  EXPECT_EQ(body.text(), u"abc\r");
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{3, "R"}, {4, "P"}}));
}

TEST(TextBodyTest, SetTextKeepsTheBodyPropertiesAndListStyle) {
  TextBody body = OneParagraph();
  body.SetTextListStyle(std::make_shared<model::CTTextListStyle>(), false);
  const auto style = body.list_style();
  body.SetText(u"new\r");
  EXPECT_EQ(body.list_style(), style);
  EXPECT_TRUE(body.runs()->empty() && body.paragraphs()->empty() && body.fields()->empty());
  body.SetRunProperties(0, 0, RunOf("E"));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{0, "E"}}));
}

TEST(TextBodyTest, BodyPropertiesAndListStyleMergeAdoptOrClear) {
  TextBody body;
  auto rotated = std::make_shared<model::CTTextBodyProperties>();
  rotated->mutable_rot()->set_value(90);
  body.SetTextBodyProperties(nullptr, false);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);
  body.SetTextBodyProperties(rotated, false);
  EXPECT_EQ(body.body_properties()->rot().value(), 90);
  body.SetTextBodyProperties(rotated, true);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);

  auto style = std::make_shared<model::CTTextListStyle>();
  body.SetTextListStyle(style, true);
  EXPECT_EQ(body.list_style(), nullptr);
  body.SetTextListStyle(style, false);
  EXPECT_EQ(body.list_style(), style);
}

TEST(TextBodyTest, ACopySharesItsListsButNotItsText) {
  TextBody body = OneParagraph();
  TextBody copy(body);
  copy.InsertText(u"x", 0);
  EXPECT_EQ(body.text(), u"abc\r");
  EXPECT_EQ(copy.text(), u"xabc\r");
  EXPECT_EQ(body.runs(), copy.runs());
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{4, "R"}, {5, "P"}}));
}

}  // namespace
}  // namespace brevane::docs::core::slide
