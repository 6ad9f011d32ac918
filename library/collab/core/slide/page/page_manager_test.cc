/*
 * Drives PageManager through its public calls and checks the order lists, the page table and the
 * error texts. Most tests start from the three temporary slides of ThreeSlides, while the layout
 * test builds masters of its own. Several checks pin what an edit must leave alone, such as the
 * notes page of a removed slide or the layouts of a removed master.
 */
#include "collab/core/slide/page/page_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::core::slide {
namespace {

// c goes in at 1 first and b then takes 1, which pushes c to 2. Appending regardless of the index
// would give a, c, b instead.
PageManager ThreeSlides() {
  PageManager pages;
  pages.AddTemporarySlide("a", "ta", 0, "L");
  pages.AddTemporarySlide("c", "tc", 1, "L");
  pages.AddTemporarySlide("b", "tb", 1, "L");
  return pages;
}

TEST(MoveInListTest, MovesOneElement) {
  struct Case {
    int from, to;
    std::vector<std::string> after;
  };
  // Moving from 0 to 3 acts as 0 to 2, since a target past the end counts as the last position. A
  // source of 3 equals the size and is out of range, so like -1 it leaves the order alone.
  const std::vector<Case> cases = {{0, 2, {"b", "c", "a"}}, {2, 0, {"c", "a", "b"}},
                                   {1, 1, {"a", "b", "c"}}, {0, 3, {"b", "c", "a"}},
                                   {3, 0, {"a", "b", "c"}}, {-1, 0, {"a", "b", "c"}}};
  for (const Case& test : cases) {
    PageManager pages = ThreeSlides();
    pages.MoveSlide("ignored", test.from, test.to);
    EXPECT_EQ(pages.slide_ids(), test.after) << test.from << " to " << test.to;
  }
}

TEST(PageManagerTest, SlidesStartTemporaryAndLoadInPlace) {
  PageManager pages = ThreeSlides();
  EXPECT_EQ(pages.slide_ids(), (std::vector<std::string>{"a", "b", "c"}));
  // Held across the load, so that the comparison below shows that loading works on the same object
  // and stores no new one.
  const std::shared_ptr<Page> temporary = pages.GetPageById("b");
  EXPECT_FALSE(pages.HasLoaded("b"));
  EXPECT_EQ(temporary->type(), model::STPageType_slide);
  EXPECT_EQ(*pages.GetSlideIndexById("b"), 1u);
  pages.GetSlideById("b").val->set_name("second");
  pages.GetSlideById("b").val->show = false;

  pages.InitPageFromTemporary("b");
  EXPECT_TRUE(pages.HasLoaded("b"));
  const ErrorOr<Slide> slide = pages.GetSlideById("b");
  EXPECT_EQ(slide.val, temporary);
  EXPECT_EQ(slide->name(), "second");
  EXPECT_FALSE(slide->show);
  EXPECT_EQ(slide->layout_id, "L");
  EXPECT_EQ(slide->shape_tree()->id(), "tb");
  pages.InitPageFromTemporary("missing");

  // A taken id changes nothing.
  pages.AddTemporarySlide("b", "other", 0, "");
  EXPECT_EQ(pages.slide_ids(), (std::vector<std::string>{"a", "b", "c"}));
  pages.AddTemporarySlide("d", "td", 99, "");
  EXPECT_EQ(pages.slide_ids().back(), "d");
}

TEST(PageManagerTest, LookupsSayWhatFailed) {
  PageManager pages = ThreeSlides();
  pages.AddSlideMaster("m", "tm", 0, "theme");
  EXPECT_EQ(pages.GetSlideByIndex(4).error->message,
            "GetSlideByIndex slide does not exit, index: 4, slide_size: 3");
  // m exists but is a master. The slide lookup reports it in the words for a missing slide, while
  // the master lookup below tells a wrong kind apart.
  EXPECT_EQ(pages.GetSlideById("m").error->message, "GetSlideById slide does not exit, id: m");
  EXPECT_EQ(pages.GetSlideMasterById("a").code(), 13509);
  EXPECT_EQ(pages.GetSlideMasterById("a").error->message,
            "GetSlideMasterById wrong type, id: a, type: 1");
  EXPECT_EQ(pages.GetLayoutById("x").error->message, "GetLayoutById page does not exist, id: x");
  EXPECT_EQ(pages.GetNotesMaster().error->message, "GetNotesMaster page does not exist");
  EXPECT_EQ(pages.GetNotesBySlideId("a").error->message,
            "GetNotesBySlideId notes does not exist, slide_id:a");
  EXPECT_EQ(pages.GetSlideMasterById("m")->theme_id, "theme");
  EXPECT_EQ(pages.AddSlideLayout("l", "tl", "nowhere", 0).code(), 13510);
}

TEST(PageManagerTest, LayoutsBelongToTheirMasters) {
  PageManager pages;
  pages.AddSlideMaster("m1", "t", 0, "");
  pages.AddSlideMaster("m2", "t", 1, "");
  ASSERT_TRUE(pages.AddSlideLayout("l1", "t", "m1", 0).ok());
  ASSERT_TRUE(pages.AddSlideLayout("l2", "t", "m1", 1).ok());
  ASSERT_TRUE(pages.AddSlideLayout("l3", "t", "m2", 5).ok());
  ASSERT_TRUE(pages.MoveSlideLayout("l2", "m1", "m2", 1, 0).ok());
  EXPECT_EQ(pages.slide_layout_ids("m2"), (std::vector<std::string>{"l2", "l3"}));
  EXPECT_EQ(pages.slide_layout_ids("m1"), (std::vector<std::string>{"l1"}));
  EXPECT_EQ(pages.GetLayoutById("l2")->slide_master_id, "m2");
  EXPECT_EQ(pages.MoveSlideLayout("m1", "m1", "m2", 0, 0).code(), 13509);
  std::vector<std::string> order;
  for (const auto& layout : pages.slide_layouts()) order.push_back(layout->id());
  EXPECT_EQ(order, (std::vector<std::string>{"l1", "l2", "l3"}));

  pages.RemoveSlideLayout("l1", "nowhere");
  EXPECT_TRUE(pages.HasPage("l1"));
  // The master goes but its layout list stays, so a master added again under the same id gets l1
  // back.
  pages.RemoveSlideMaster("m1");
  pages.AddSlideMaster("m1", "t", 0, "");
  EXPECT_EQ(pages.slide_layout_ids("m1"), (std::vector<std::string>{"l1"}));
}

TEST(PageManagerTest, NotesPagesAndTheNotesMaster) {
  PageManager pages = ThreeSlides();
  pages.AddTemporaryNotes("n1", "t", "a");
  pages.AddTemporaryNotes("n2", "t", "a");
  EXPECT_EQ(pages.GetNotesIdBySlideId("a"), "n2");
  EXPECT_TRUE(pages.GetNotesById("n1").ok());
  pages.RemoveSlide("a");
  EXPECT_EQ(pages.GetNotesIdBySlideId("a"), "n2");
  // n1 is still in the table, yet the slide does not fall back to it: without its bound notes page
  // it has none.
  pages.RemoveNotes("n2");
  EXPECT_EQ(pages.GetNotesIdBySlideId("a"), "");

  pages.AddNotesMaster("nm", "t", "theme");
  pages.AddNotesMaster("other", "t", "theme");
  EXPECT_EQ(pages.notes_master_id(), "nm");
  pages.RemoveNotesMaster("nm");
  // This works only because the refused add above stored no page. A stored one would hold the id
  // `other`, and this add would change nothing.
  pages.AddNotesMaster("other", "t", "theme");
  EXPECT_EQ(pages.GetNotesMaster()->id(), "other");
}

}  // namespace
}  // namespace brevane::docs::core::slide
