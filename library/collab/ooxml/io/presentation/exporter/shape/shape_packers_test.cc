#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// A body over `text` whose runs end at `runs` (the flagged ones carrying the placeholder flag) and
// whose paragraphs end at `marks`.
core::slide::TextBody Body(const std::u16string& text,
                           const std::vector<std::pair<int, bool>>& runs,
                           const std::vector<int>& marks) {
  core::slide::TextBody body;
  body.SetText(text);
  int start = 0;
  for (const auto& [end, flagged] : runs) {
    auto properties = std::make_shared<model::CTTextCharacterProperties>();
    if (flagged) properties->mutable_is_placeholder()->set_value(true);
    properties->mutable_lang()->set_value("en");
    body.SetRunProperties(start, end - start, properties);
    start = end;
  }
  for (const int mark : marks) {
    body.SetParagraphProperties(mark - 1, 1, std::make_shared<model::CTTextParagraphProperties>());
  }
  return body;
}

// Each paragraph as its elements: r:text, br, fld:text, and end when it has end properties.
std::vector<std::string> Read(const model::CTTextBody& out) {
  std::vector<std::string> paragraphs;
  for (const model::CTTextParagraph& paragraph : out.p()) {
    std::string read;
    for (const model::EGTextRun& run : paragraph.eg_text_run()) {
      if (run.has_r()) read += "r:" + run.r().t().value() + " ";
      if (run.has_br()) read += "br ";
      if (run.has_fld()) read += "fld:" + run.fld().t().value() + " ";
      if (run.has_r() && run.r().r_pr().has_is_placeholder()) read += "(flag) ";
    }
    if (paragraph.has_end_para_r_pr()) read += "end";
    paragraphs.push_back(read);
  }
  return paragraphs;
}

TEST(FillTextBodyTest, CutsLineBreaksWhereverTheyStand) {
  const core::slide::TextBody body =
      Body(u"Hello\u000bWorld\u000b!\r", {{13, false}, {14, true}}, {14});
  model::CTTextBody out;
  FillTextBody(body, out);
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:Hello br r:World br r:! end"}));
}

TEST(FillTextBodyTest, WritesAnUnpairedSurrogateAsAReplacementCharacter) {
  const core::slide::TextBody body = Body(
      u"a\xd800"
      u"b\r",
      {{3, false}, {4, true}}, {4});
  model::CTTextBody out;
  FillTextBody(body, out);
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:a\xef\xbf\xbd"
                                                 "b end"}));
}

TEST(FillTextBodyTest, AFieldTakesItsContentsPropertiesWithoutThePlaceholderFlag) {
  core::slide::TextBody body =
      Body(u"\u00137\u0015\r", {{1, true}, {2, false}, {3, true}, {4, true}}, {4});
  auto field = std::make_shared<model::CTTextFieldDmlA>();
  field->mutable_type()->set_value("slidenum");
  field->set_fld_type(model::STFldType_begin);
  body.SetFieldProperties(0, 1, field);
  model::CTTextBody out;
  FillTextBody(body, out);
  ASSERT_EQ(out.p_size(), 1);
  const model::EGTextRun& run = out.p(0).eg_text_run(0);
  ASSERT_TRUE(run.has_fld());
  EXPECT_EQ(run.fld().t().value(), "7");
  EXPECT_EQ(run.fld().type().value(), "slidenum");
  EXPECT_FALSE(run.fld().r_pr().has_is_placeholder());
  EXPECT_EQ(run.fld().r_pr().lang().value(), "en");
  EXPECT_EQ(run.fld().id().value().front(), '{');
  EXPECT_FALSE(out.p(0).end_para_r_pr().has_is_placeholder());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
