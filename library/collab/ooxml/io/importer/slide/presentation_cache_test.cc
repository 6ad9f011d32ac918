/*
 * Checks that the cache keeps the first value stored under a key and ignores later ones, for slide
 * indexes, layouts, shape trees, parts and alternates alike. Resources differ in part: taking them
 * empties the pending list, while an alternate set for an id stays for later pages. Each test
 * builds its own cache, so no state passes between them, but within a test the order of calls
 * decides the expected values.
 */
#include "collab/ooxml/io/importer/slide/presentation_cache.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/importer/context/part_context.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

TEST(PresentationCache, KeepsTheFirstValueOfEachKey) {
  PresentationCache cache;
  cache.set_slide_id("s", 3);
  cache.set_slide_id("s", 1);
  EXPECT_EQ(cache.SlideIndex("s"), 3u);
  EXPECT_FALSE(cache.SlideIndex("t").has_value());

  cache.set_slide_layout_id("l", "m1", 2);
  cache.set_slide_layout_id("l", "m2", 0);
  // Fatal on null, because the next two lines dereference the result.
  ASSERT_NE(cache.FindSlideLayout("l"), nullptr);
  EXPECT_EQ(cache.FindSlideLayout("l")->master_id, "m1");
  EXPECT_EQ(cache.FindSlideLayout("l")->position, 2u);

  cache.CacheShapeTreeId("p", "a");
  cache.CacheShapeTreeId("p", "b");
  EXPECT_EQ(*cache.FindShapeTreeId("p"), "a");

  // Both messages are empty and so equal in content; comparing the pointers is what shows that the
  // first object was kept.
  auto first = std::make_shared<const google::protobuf::StringValue>();
  cache.SaveReferencedPart<google::protobuf::StringValue>("c", first);
  cache.SaveReferencedPart<google::protobuf::StringValue>(
      "c", std::make_shared<const google::protobuf::StringValue>());
  EXPECT_EQ(cache.FindReferencedPart<google::protobuf::StringValue>("c"), first);
  // Each kind of part has its own keys.
  EXPECT_EQ(cache.FindReferencedPart<google::protobuf::BoolValue>("c"), nullptr);
}

TEST(PresentationCache, ListsMastersOnceEach) {
  PresentationCache cache;
  EXPECT_FALSE(cache.GetSlideMasterIndex("a").has_value());
  cache.set_slide_master_ids({"b", "a", "b"});
  EXPECT_EQ(cache.GetSlideMasterIndex("b"), 0);
  EXPECT_EQ(cache.GetSlideMasterIndex("a"), 1);
  // A master's index counts the masters added before it: "b", listed first, is missing.
  EXPECT_EQ(cache.AddSlideMaster("a"), 0);
  EXPECT_EQ(cache.AddSlideMaster("c"), 1);
  // "c" was not listed, so it comes after the three ids given above: the repeated "b" still
  // counts, which makes the index 3 and not 2.
  EXPECT_EQ(cache.GetSlideMasterIndex("c"), 3);
}

TEST(PresentationCache, HandsOutResourcesOnceUntilMetAgain) {
  PresentationCache cache;
  const PartContext context(nullptr, nullptr);
  EXPECT_EQ(cache.CacheResId("/a.png", ResourceType::ResourceType_image, context), "/a.png");
  // Meeting the same id again before a take adds no second entry, and its type stays image
  // although video is passed here.
  EXPECT_EQ(cache.CacheResId("/a.png", ResourceType::ResourceType_video, context), "/a.png");
  std::vector<CachedResource> taken = cache.TakeResources();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].type, ResourceType::ResourceType_image);
  EXPECT_TRUE(cache.TakeResources().empty());
  // A page that meets it later records it for itself.
  (void)cache.CacheResId("/a.png", ResourceType::ResourceType_image, context);
  EXPECT_EQ(cache.TakeResources().size(), 1u);
}

TEST(PresentationCache, KeepsTheStandInOfAResourceForEveryPageThatMeetsIt) {
  PresentationCache cache;
  const PartContext context(nullptr, nullptr);
  (void)cache.CacheResId("/a.svg", ResourceType::ResourceType_image, context);
  cache.SetAlternate("/a.svg", "/a.png");
  cache.SetAlternate("/a.svg", "/other.png");
  std::vector<CachedResource> taken = cache.TakeResources();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].alternate_id, "/a.png");
  (void)cache.CacheResId("/a.svg", ResourceType::ResourceType_image, context);
  (void)cache.CacheResId("/b.svg", ResourceType::ResourceType_image, context);
  taken = cache.TakeResources();
  ASSERT_EQ(taken.size(), 2u);
  // No alternate was set since the first take, so this one was remembered by id; "/b.svg", which
  // never had one, gets an empty string.
  EXPECT_EQ(taken[0].alternate_id, "/a.png");
  EXPECT_EQ(taken[1].alternate_id, "");
}

TEST(PresentationCache, AnnouncesEachSlideOnce) {
  PresentationCache cache;
  EXPECT_TRUE(cache.MarkSlideAnnounced("s"));
  EXPECT_FALSE(cache.MarkSlideAnnounced("s"));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide
