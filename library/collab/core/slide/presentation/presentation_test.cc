/*
 * Exercises the resource map, the section manager, the theme manager and the presentation that
 * owns such managers, each on objects built in memory. The first three tests drive one manager
 * through adding, merging or removing, and check that taken ids, unknown ids and wrong kinds
 * change nothing. The last one goes the whole way from a slide master down to the text of one
 * shape, then clears the presentation.
 */
#include "collab/core/slide/presentation/presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::core::slide {
namespace {

ImageResourceDescriptor Image(const std::string& src) {
  ImageResourceDescriptor image;
  image.mutable_src()->set_value(src);
  image.mutable_height()->set_value(20);
  image.set_orientation(mutation::pb::Orientation_right_top);
  return image;
}

TEST(ResourceMapTest, UpdatesMergeWithinOneKind) {
  ResourceMapManager resources;
  ASSERT_TRUE(resources.UpdateResource("r", Image("media/a.png")));
  // Only the width is present in this patch, so the src, height and orientation given first must
  // survive the merge. The unset orientation reads as 0, which counts as "keep the held one".
  ImageResourceDescriptor wider;
  wider.mutable_width()->set_value(30);
  ASSERT_TRUE(resources.UpdateResource("r", wider));
  const auto& image = static_cast<const ImageResource&>(*resources.GetResource("r"));
  EXPECT_EQ(image.src(), "media/a.png");
  EXPECT_EQ(image.descriptor()->height().value(), 20);
  EXPECT_EQ(image.descriptor()->width().value(), 30);
  EXPECT_EQ(image.descriptor()->orientation(), mutation::pb::Orientation_right_top);

  // "r" is held as an image, so a video descriptor is refused. "x" is a new id, but image is not
  // one of the three part kinds, so nothing is made for it either, and the src update of "x" below
  // fails too.
  EXPECT_FALSE(resources.UpdateResource("r", VideoResourceDescriptor()));
  EXPECT_FALSE(resources.UpdateResource("x", mutation::pb::ResourceType_image,
                                        OOXMLPartResourceDescriptor()));
  ASSERT_TRUE(
      resources.UpdateResource("o", mutation::pb::ResourceType_ole, OOXMLPartResourceDescriptor()));
  // The id is already held by an OLE object, so the 3D model kind asked for here is ignored: the
  // merge succeeds and the resource stays OLE.
  ASSERT_TRUE(resources.UpdateResource("o", mutation::pb::ResourceType_model_3d,
                                       OOXMLPartResourceDescriptor()));
  EXPECT_EQ(resources.GetResource("o")->type(), mutation::pb::ResourceType_ole);
  EXPECT_FALSE(resources.UpdateResourceSrc("x", "y"));
  ASSERT_TRUE(resources.UpdateResourceSrc("o", "embeddings/o.bin"));

  // Calling mutable_src() makes the field present with an empty value, so the merge overwrites
  // "media/a.png" and the mapping falls back to the id.
  ImageResourceDescriptor emptied;
  emptied.mutable_src();
  ASSERT_TRUE(resources.UpdateResource("r", emptied));
  const auto mapping = resources.GetResourceSrcMapping();
  EXPECT_EQ(mapping.at("r"), "r");
  EXPECT_EQ(mapping.at("o"), "embeddings/o.bin");
  // "o" is taken, so the audio clip is dropped and only "r" and "o" are counted.
  resources.AddResource(std::make_shared<AudioResource>("o", AudioResourceDescriptor()));
  EXPECT_EQ(resources.GetResources().size(), 2u);
}

TEST(SectionManagerTest, SectionsKeepTheirOrderAndBindings) {
  SectionManager sections;
  for (const char* id : {"s1", "s2", "s3"}) {
    auto section = std::make_shared<Section>();
    section->id = id;
    sections.AddSection(section);
  }
  auto first = std::make_shared<Section>();
  first->id = "s0";
  // The first call puts s0 in front of s1; the second finds its id taken and must not insert it
  // twice.
  sections.AddSection(first, 0);
  sections.AddSection(first, 0);
  std::vector<std::string> order;
  for (const auto& section : sections.sections()) order.push_back(section->id);
  EXPECT_EQ(order, (std::vector<std::string>{"s0", "s1", "s2", "s3"}));

  // No section is bound yet, so a lookup must find none, whatever slide id it is given.
  EXPECT_EQ(sections.GetSectionBySlideId(""), nullptr);
  sections.section_map().at("s2")->binding_slide_id = "slide";
  sections.section_map().at("s3")->binding_slide_id = "slide";
  // Both s2 and s3 begin at this slide, and the earlier in the list wins; once s2 is removed, s3
  // answers.
  EXPECT_EQ(sections.GetSectionBySlideId("slide")->id, "s2");
  EXPECT_FALSE(sections.section_map().at("s1")->GetBindingSlideId().has_value());
  sections.RemoveSectionById("s2");
  sections.RemoveSectionById("unknown");
  EXPECT_EQ(sections.GetSectionBySlideId("slide")->id, "s3");
  EXPECT_EQ(sections.sections().size(), 3u);
}

TEST(ThemeManagerTest, ThemesAreCopiedAndReplacedWhole) {
  ThemeManager themes;
  model::CTBaseStyles styles;
  styles.mutable_clr_scheme();
  themes.AddTheme("t", "first", styles);
  // Changing the caller's styles after AddTheme must not reach the theme, which holds its own
  // copy.
  styles.clear_clr_scheme();
  EXPECT_TRUE(themes.GetThemeById("t")->theme_elements->has_clr_scheme());
  // A taken id keeps its first theme. Replacing one takes a removal and then an add, and a theme
  // fetched before that still reads "first".
  themes.AddTheme("t", "second", styles);
  EXPECT_EQ(themes.GetThemeById("t")->name, "first");
  const auto old = themes.GetThemeById("t");
  themes.RemoveTheme("t");
  themes.AddTheme("t", "second", styles);
  EXPECT_EQ(themes.GetThemeById("t")->name, "second");
  EXPECT_EQ(old->name, "first");
  themes.RemoveTheme("unknown");
  EXPECT_EQ(themes.themes().size(), 1u);
}

TEST(PresentationTest, ThinRoadOfOneSlideWithOneTextBox) {
  Presentation presentation;
  EXPECT_EQ(presentation.type(), DocsType::kSlide);
  PageManager& pages = *presentation.page_manager();
  // Built from the top down, since the layout names its master and the slide names its layout. The
  // slide starts as a temporary page and is loaded before shapes go in.
  pages.AddSlideMaster("master", "mt", 0, "theme");
  ASSERT_TRUE(pages.AddSlideLayout("layout", "lt", "master", 0).ok());
  pages.AddTemporarySlide("slide", "st", 0, "layout");
  pages.InitPageFromTemporary("slide");
  const ErrorOr<Slide> slide = pages.GetSlideById("slide");
  ASSERT_TRUE(slide.ok());
  slide->InsertShape("box", mutation::pb::SHAPE_TYPE_SHAPE);
  auto& box = static_cast<Shape&>(*slide->GetShapeById("box"));
  box.InsertText(u"Hello\r", 0);
  // The text has six UTF-16 units, so position 5 is the closing \r.
  box.SetRunProperties(5, 1, std::make_shared<model::CTTextCharacterProperties>());
  EXPECT_EQ(box.text(), u"Hello\r");
  EXPECT_EQ(box.runs()->size(), 1u);

  presentation.Clear();
  // The page manager is fetched anew, because `pages` refers to the one that Clear let go.
  EXPECT_TRUE(presentation.page_manager()->slide_ids().empty());
  EXPECT_EQ(presentation.first_slide_num, 1);
}

}  // namespace
}  // namespace brevane::docs::core::slide
