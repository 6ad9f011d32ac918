/*
 * Runs the two picture filters over small jobs built from JSON mutations and checks the text and
 * the drawings that result. Both filters edit the job's document in place, so the checks read it
 * back from the same context after `Process`. A placed picture shows as the character \b in the
 * text, and its drawing is found under the position just after it. The mapping file is rewritten
 * under one path, so a run must finish before the next rewrite.
 */
#include "converter/word/handler/drawings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "converter/base/file.h"
#include "converter/word/testing/word_job.h"

namespace brevane::docs::converter::word::handler {
namespace {

using fixtures::WordJob;
constexpr auto DocumentOf = fixtures::JobDocument;

TEST(TesselHandlerTest, ListedObjectsBecomePictures) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  Opts opts;
  opts.obj_path = (directory.path() / "objects.json").text();
  ASSERT_TRUE(WriteJsonToFile(opts.obj_path, R"({"tesselMappings": [
    {"id": "t1", "url": "https://store/t1.png", "width": 16, "height": 9},
    {"id": "t1", "url": "https://store/other.png"}]})"));
  // The separator stands at 56, the result r at 57 and the end mark at 58, and the `mp` ranges
  // have to match, so a longer or shorter field code shifts them. The code carries the id t1
  // percent-encoded.
  auto ctx = WordJob(
      R"({"ty":"is","bi":0,"s":"\u0013HYPERLINK x addonTessel \\zus %7B%22id%22%3A%22t1%22%7D \u0014r\u0015\r"},
    {"ty":"mp","bi":0,"ei":1,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
    {"ty":"mp","bi":56,"ei":57,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
    {"ty":"mp","bi":58,"ei":59,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}})",
      opts);
  ASSERT_FALSE(TesselHandler().Process(ctx));
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\b\r");
  const model::CTDrawingWml* drawing = DocumentOf(ctx).drawings().Find(1);
  ASSERT_NE(drawing, nullptr);
  const auto& inline_form = drawing->inline_keyword();
  // The id t1 is listed twice, and the first entry wins.
  EXPECT_EQ(inline_form.graphic().graphic_data().pic().blip_fill().blip().embed().value(),
            "https://store/t1.png");
  // A centimetre is 360000 EMU, so a width of 16 becomes 5760000.
  EXPECT_EQ(inline_form.extent().cx().value(), 16 * 360000);
  EXPECT_EQ(inline_form.graphic().graphic_data().pic().sp_pr().xfrm().ext().cy().value(),
            9 * 360000);
  EXPECT_EQ(inline_form.doc_pr().id().value().size(), 6u);

  ASSERT_TRUE(WriteJsonToFile(opts.obj_path, R"({"tesselMappings": []})"));
  // An empty list fails even though this document holds no object to replace.
  ErrorRef empty = TesselHandler().Process(WordJob(R"({"ty":"is","bi":0,"s":"\r"})", opts));
  EXPECT_EQ(empty.code(), 1001);
  EXPECT_EQ(empty->message,
            "ParseObjectMapping fail: " + opts.obj_path + " cannot be used: it lists no object");
  ASSERT_TRUE(WriteJsonToFile(opts.obj_path, "{"));
  ErrorRef broken = TesselHandler().Process(WordJob(R"({"ty":"is","bi":0,"s":"\r"})", opts));
  EXPECT_EQ(broken.code(), 1001);
  EXPECT_TRUE(
      broken->message.starts_with("ParseObjectMapping fail: " + opts.obj_path +
                                  " cannot be used: it does not read as ObjectMapping JSON: "))
      << broken->message;
}

TEST(VmlPictHandlerTest, SizesFromStyles) {
  struct Case {
    const char* style;
    int32_t width, height;
  };
  // The result is width first, whatever the order in the style. A point is 12700 EMU and an inch
  // 914400. A number with no unit or a relative one gives 0 for that side, a third declaration
  // gives 0 for both, an empty one between semicolons is skipped, and property names are
  // case-sensitive.
  const Case cases[] = {
      {"width:432pt;height:288pt", 432 * 12700, 288 * 12700},
      {"height:1in;width:2in", 2 * 914400, 914400},
      {"width:100;height:50pt", 0, 50 * 12700},
      {"width:10em;height:5em", 0, 0},
      {"position:absolute;width:432pt;height:288pt", 0, 0},
      {"width:432pt;;height:288pt", 432 * 12700, 288 * 12700},
      {"Width:432pt;height:288pt", 0, 288 * 12700},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VmlPictHandler::ConvertVmlPictStyle(c.style), std::make_pair(c.width, c.height))
        << c.style;
  }
}

TEST(VmlPictHandlerTest, OneImagePicturesBecomeDrawingsAndOthersGo) {
  auto ctx = WordJob(R"({"ty":"is","bi":0,"s":"\u0012\u0012\r"},
    {"ty":"mp","bi":0,"ei":1,"mt":"picture","pr":{"picture":{"shape":[{
      "style":"width:432pt;height:288pt","imagedata":[{"id":"docx:/word/media/image2.png"}]}]}}},
    {"ty":"mp","bi":1,"ei":2,"mt":"picture","pr":{"picture":{"shape":[{},{}]}}})");
  ASSERT_FALSE(VmlPictHandler().Process(ctx));
  // The first picture has one shape with one image and becomes \b; the second has two shapes, so
  // its character is removed from the text.
  EXPECT_EQ(DocumentOf(ctx).FullText(), u"\b\r");
  const model::CTDrawingWml* drawing = DocumentOf(ctx).drawings().Find(1);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->inline_keyword().extent().cx().value(), 432 * 12700);
  EXPECT_EQ(
      drawing->inline_keyword().graphic().graphic_data().pic().blip_fill().blip().embed().value(),
      "docx:/word/media/image2.png");
  EXPECT_TRUE(DocumentOf(ctx).pictures().empty());
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
