/*
 * Builds messages and documents from JSON and checks which references the walk lists, in what
 * order, and what a rewrite leaves behind. The listing calls double as the probe for rewrites:
 * their result is compared with the exact references expected, so a place that the walk misses
 * shows up as a missing entry. The first two tests work on a single message, the last two on the
 * places of a document. The tests share no mutable state and can run in any order.
 */
#include "converter/word/base/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/base/file.h"

namespace brevane::docs::converter::word {
namespace {

// A picture, an image-filled shape and a sub-group with a picture, inside an anchored group; and an
// inline picture.
constexpr const char* kDrawing = R"({
  "anchor": {"graphic": {"graphicData": {"wgp": {"egWordprocessingGroupMsWpg": [
    {"pic": {"blipFill": {"blip": {"embed": "docx:/word/media/image1.png"}}}},
    {"wsp": {"spPr": {"blipFill": {"blip": {"embed": "https://host/fill.png"}}}}},
    {"grpSp": {"egWordprocessingGroupMsWpg": [
      {"pic": {"blipFill": {"blip": {"embed": "docx:/word/media/image1.png"}}}}]}}]}}}},
  "inlineKeyword": {"graphic": {"graphicData": {"pic": {"blipFill": {"blip": {
    "embed": "docx:/word/media/image2.png", "link": "docx:/word/media/linked.png"}}}}}}})";

TEST(ReferencesTest, EveryNestedImageIsOfferedAndRewritten) {
  model::CTDrawingWml drawing = *JsonToPb<model::CTDrawingWml>(kDrawing, false);
  std::vector<std::string> listed;
  ListReferences(drawing, ReferenceKind::kImage, listed);
  // The order matters here: the anchored group comes before the inline picture, and the nested
  // group's picture after its siblings. image1.png stands twice because references are not merged.
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "docx:/word/media/image1.png", "https://host/fill.png",
                        "docx:/word/media/image1.png", "docx:/word/media/image2.png"}));
  std::vector<std::string> offered;
  // For "docx:/word/media/image1.png" substr(5) drops "docx:", which gives
  // "new:/word/media/image1.png". The https fill gets an empty answer and so keeps its value, yet
  // the call still returns true because others changed.
  EXPECT_TRUE(RewriteReferences(drawing, ReferenceKind::kImage, [&](const std::string& url) {
    offered.push_back(url);
    return url.starts_with("docx:") ? "new:" + url.substr(5) : std::string();
  }));
  // Equality with the list taken before shows that the rewriting and the listing walk visit the
  // same places in the same order, duplicates included.
  EXPECT_EQ(offered, listed);
  listed.clear();
  ListReferences(drawing, ReferenceKind::kImage, listed);
  EXPECT_EQ(listed,
            (std::vector<std::string>{"new:/word/media/image1.png", "https://host/fill.png",
                                      "new:/word/media/image1.png", "new:/word/media/image2.png"}));
  const auto& picture = drawing.inline_keyword().graphic().graphic_data().pic();
  // The JSON never sets this flag. It appears because a reference below the picture holder was
  // changed.
  EXPECT_TRUE(picture.is_not_auto_fit_layout().value());
  // The link also begins with "docx:", so the callback would have changed it had it been offered.
  // It belongs to kLinkedImage and is left out of a kImage walk.
  EXPECT_EQ(picture.blip_fill().blip().link().value(), "docx:/word/media/linked.png");
  // Offering references is not a change: with nothing but empty answers the result is false.
  EXPECT_FALSE(RewriteReferences(drawing, ReferenceKind::kImage,
                                 [](const std::string&) { return std::string(); }));
}

// Both references sit in a field called "id", so it is the message type around the field that
// decides the kind.
TEST(ReferencesTest, KindsAreKeptApart) {
  model::CTObject object = *JsonToPb<model::CTObject>(R"({
    "shape": [{"imagedata": [{"id": "docx:/word/media/image3.emf"}]}],
    "oleObject": [{"id": "docx:/word/embeddings/oleObject1.bin"}]})",
                                                      false);
  std::vector<std::string> images, objects, workbooks;
  ListReferences(object, ReferenceKind::kImage, images);
  ListReferences(object, ReferenceKind::kObject, objects);
  ListReferences(object, ReferenceKind::kWorkbook, workbooks);
  EXPECT_EQ(images, (std::vector<std::string>{"docx:/word/media/image3.emf"}));
  EXPECT_EQ(objects, (std::vector<std::string>{"docx:/word/embeddings/oleObject1.bin"}));
  EXPECT_TRUE(workbooks.empty());
}

TEST(ReferencesTest, DocumentPlacesIncludeBulletsAndCanBeLimitedToThePackage) {
  core::doc::Document document;
  model::CTNumbering numbering = *JsonToPb<model::CTNumbering>(R"({"numPicBullet": {
    "1": {"pict": {"shape": [{"imagedata": [{"id": "docx:/word/media/bullet.png"}]}]}},
    "2": {"drawing": {"inlineKeyword": {"graphic": {"graphicData": {"pic": {"blipFill": {
      "blip": {"embed": "https://host/bullet.png"}}}}}}}}}})",
                                                               false);
  document.mutable_numberings() = numbering;
  // A theme's background fills and the page background may show pictures too, and a picture with
  // artistic effects keeps its HD photo layer.
  document.mutable_themes() = *JsonToPb<model::CTOfficeStyleSheet>(
      R"({"themeElements": {"fmtScheme": {"bgFillStyleLst": {"egFillProperties": [
        {"solidFill": {}}, {"blipFill": {"blip": {"embed": "docx:/word/media/theme.jpeg",
          "extLst": {"ext": [{"imgProps": [{"imgLayer": {"embed": "docx:/word/media/hd.wdp"}}]}]}}}}
      ]}}}})",
      false);
  document.mutable_background() = *JsonToPb<model::CTBackgroundWml>(
      R"({"background": [{"fill": {"id": "docx:/word/media/page.png"}}]})", false);
  std::vector<std::string> listed = ListDocumentReferences(document, ReferenceKind::kImage);
  // The bullets lie in a map, whose iteration order is not fixed, so the list is sorted before it
  // is compared.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{"docx:/word/media/bullet.png", "docx:/word/media/hd.wdp",
                                      "docx:/word/media/page.png", "docx:/word/media/theme.jpeg",
                                      "https://host/bullet.png"}));
  // The callback would prefix any reference; the final true keeps the https bullet from reaching
  // it. That bullet then sorts first, since "h" comes before the "x" of the rewritten ones.
  RewriteDocumentReferences(
      document, ReferenceKind::kImage, [](const std::string& url) { return "x" + url; }, true);
  listed = ListDocumentReferences(document, ReferenceKind::kImage);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{"https://host/bullet.png", "xdocx:/word/media/bullet.png",
                                      "xdocx:/word/media/hd.wdp", "xdocx:/word/media/page.png",
                                      "xdocx:/word/media/theme.jpeg"}));
}

TEST(ReferencesTest, RewrittenDrawingKeepsOnlyTheFormItsGraphicIsIn) {
  // The forms expected after the pictures change. Each drawing starts with both, and exactly one
  // is to remain.
  struct Case {
    const char* drawing;
    bool anchor_kept;
    bool inline_kept;
  };
  const Case cases[] = {
      // The anchor holds the picture, the inline form only its size.
      {R"({"anchor": {"graphic": {"graphicData": {"pic": {"blipFill": {"blip": {
         "embed": "docx:/word/media/a.png"}}}}}}, "inlineKeyword": {"extent": {"cx": 5}}})",
       true, false},
      // The inline form holds the picture, the anchor only its place.
      {R"({"anchor": {"simplePos": {"x": 1}}, "inlineKeyword": {"graphic": {"graphicData": {
         "pic": {"blipFill": {"blip": {"embed": "docx:/word/media/a.png"}}}}}}})",
       false, true},
      // Both hold a graphic: the anchored one wins.
      {R"({"anchor": {"graphic": {"graphicData": {"pic": {"blipFill": {"blip": {
         "embed": "docx:/word/media/a.png"}}}}}}, "inlineKeyword": {"graphic": {}}})",
       true, false},
  };
  for (const Case& c : cases) {
    core::doc::Document document;
    document.drawings().Insert(1, *JsonToPb<model::CTDrawingWml>(c.drawing, false));
    // Neither this call nor the next changes a reference: the drawings hold no workbook, and empty
    // answers keep the pictures. An unchanged drawing is not stored back, so its second form must
    // survive both calls.
    RewriteDocumentReferences(document, ReferenceKind::kWorkbook,
                              [](const std::string& url) { return "x" + url; });
    RewriteDocumentReferences(document, ReferenceKind::kImage,
                              [](const std::string&) { return std::string(); });
    const model::CTDrawingWml* untouched = document.drawings().Find(1);
    EXPECT_TRUE(untouched->has_anchor() && untouched->has_inline_keyword()) << c.drawing;
    RewriteDocumentReferences(document, ReferenceKind::kImage,
                              [](const std::string& url) { return "x" + url; });
    // Looked up again because the rewrite stores a changed copy under the same key.
    const model::CTDrawingWml* drawing = document.drawings().Find(1);
    EXPECT_EQ(drawing->has_anchor(), c.anchor_kept) << c.drawing;
    EXPECT_EQ(drawing->has_inline_keyword(), c.inline_kept) << c.drawing;
    // A single "x" shows that the picture was rewritten once and that the form holding it was the
    // one kept.
    EXPECT_EQ(ListDocumentReferences(document, ReferenceKind::kImage),
              (std::vector<std::string>{"xdocx:/word/media/a.png"}))
        << c.drawing;
  }
}

}  // namespace
}  // namespace brevane::docs::converter::word
