/*
 * Runs the listing and rewriting of picture references on one slide with pictures of different
 * fills, one of them inside a group. The fixture sets no resource manager, so listing falls back
 * to the references as they stand, and matching by fetched copy finds nothing. The tests read the
 * blips back from the shapes to see which were changed.
 */
#include "converter/slide/base/drawing_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/shape/shapes.h"

namespace brevane::docs::converter::slide {
namespace {

using core::slide::Picture;

// Puts four cases on slide "s1": "inner" has a link only and sits in a group, "both" has a link
// and an embed, "bare" has neither, and "filled" is an ordinary shape with a picture fill.
class PictureMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorOr<core::slide::Presentation> deck = core::slide::testing::BuildDeck();
    ASSERT_TRUE(deck.ok()) << deck.ToString();
    context_.docs = deck.val;
    page_ = deck->page_manager()->GetPageById("s1");
    page_->AddShape(core::slide::CreateShape("group", core::slide::GroupShape::kType));
    ASSERT_TRUE(page_->InsertShapeIntoGroupShape("inner", Picture::kType, "group", 0).ok());
    page_->InsertShape("both", Picture::kType);
    page_->InsertShape("bare", Picture::kType);
    page_->InsertShape("filled", core::slide::Shape::kType);
    SetBlip("inner", "https://host/a.png", "");
    SetBlip("both", "https://host/b.png", "rId1");
    auto& filled = static_cast<core::slide::Shape&>(*page_->GetShapeById("filled"));
    filled.sp_pr()->mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value("rId9");
  }

  // Writes into the fill in place, so a shape sharing that fill would change too. An empty
  // argument leaves its field untouched and does not clear it.
  void SetBlip(const std::string& id, const std::string& link, const std::string& embed) {
    auto& blip = *Of(id).blip_fill()->mutable_blip();
    if (!link.empty()) blip.mutable_link()->set_value(link);
    if (!embed.empty()) blip.mutable_embed()->set_value(embed);
  }
  // The cast is unchecked: `id` must name a picture on the slide, in a group or not.
  Picture& Of(const std::string& id) { return static_cast<Picture&>(*page_->GetShapeById(id)); }
  std::vector<std::string> References(const std::string& id) {
    return GetDrawingUrl(Of(id).blip_fill());
  }

  ImportExportContext context_;
  std::shared_ptr<core::slide::Page> page_;
};

TEST_F(PictureMappingTest, ListsThePicturesOfEveryPageByTheirReferences) {
  EXPECT_EQ(References("both"), (std::vector<std::string>{"https://host/b.png", "rId1"}));
  EXPECT_TRUE(References("bare").empty());
  EXPECT_TRUE(GetDrawingUrl(nullptr).empty());
  // Without a resource manager each reference is listed as it stands; a shape filled with a
  // picture is not a picture.
  pb::Data data;
  GetPictureMapping(context_, data);
  std::vector<std::string> listed;
  for (const auto& mapping : data.imagemappings()) listed.push_back(mapping.from().value());
  // Sorted by shape id, "both" comes before "inner", and "bare" adds nothing.
  EXPECT_EQ(listed, (std::vector<std::string>{"https://host/b.png", "rId1", "https://host/a.png"}));
  EXPECT_EQ(References("both"), (std::vector<std::string>{"https://host/b.png", "rId1"}));
}

TEST_F(PictureMappingTest, RewritesByTheFirstMappingOfAReference) {
  // Taken before the rewrite, while the copy and the shape still share one fill; the last checks
  // on it depend on that.
  const Picture copy(Of("inner"));
  pb::Data data;
  // The link of "both" has no mapping on purpose: only its embed is answered, and that answer must
  // reach both fields.
  for (const auto& [from, to] : {std::pair{"https://host/a.png", "/job/a.png"},
                                 {"https://host/a.png", "/job/second.png"},
                                 {"rId1", "/job/b.png"},
                                 {"rId9", "/job/filled.png"}}) {
    auto& mapping = *data.add_imagemappings();
    mapping.mutable_from()->set_value(from);
    mapping.mutable_to()->set_value(to);
  }
  ASSERT_TRUE(ModifyPictureMapping(context_, data, false).ok());
  EXPECT_EQ(References("inner"), (std::vector<std::string>{"/job/a.png"}));
  // A link and an embed end alike, with the answer for the last one answered.
  EXPECT_EQ(References("both"), (std::vector<std::string>{"/job/b.png", "/job/b.png"}));
  // The table does hold "rId9", so the value stays only because the walk passes over shapes that
  // are not pictures.
  EXPECT_EQ(static_cast<core::slide::Shape&>(*page_->GetShapeById("filled"))
                .sp_pr()
                ->blip_fill()
                .blip()
                .embed()
                .value(),
            "rId9");
  // A copy of the shape that shared its fill keeps the old references.
  EXPECT_EQ(GetDrawingUrl(copy.blip_fill()), (std::vector<std::string>{"https://host/a.png"}));
  // Matched by a fetched copy, without a resource manager nothing matches.
  SetBlip("inner", "https://host/a.png", "");
  // The mapping for this link is still in `data`, but without a fetched copy there is no key to
  // search with.
  ASSERT_TRUE(ModifyPictureMapping(context_, data, true).ok());
  EXPECT_EQ(References("inner"), (std::vector<std::string>{"https://host/a.png"}));
}

}  // namespace
}  // namespace brevane::docs::converter::slide
