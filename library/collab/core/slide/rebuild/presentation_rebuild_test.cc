/*
 * Replays one small stored presentation by the eager and the lazy path and checks that both give
 * the same model, that a replay stopped by its time limit can be repeated, and that a mutation
 * naming no usable layout is left out. The builders at the top make single mutations, Record joins
 * them into commands and revisions, and ExpectTheWholeRecord states the result that a complete
 * replay must reach. The lazy path rebuilds the presentation first and its pages second, because a
 * page is loaded from the temporary one that the first step leaves.
 */
#include "collab/core/slide/rebuild/presentation_rebuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/mutation/page_mutations.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/text_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"

namespace brevane::docs::core::slide {
namespace {

using testing::AddPage;

std::shared_ptr<SlideCommand> CommandOf(std::vector<std::shared_ptr<Mutation>> mutations) {
  auto command = std::make_shared<SlideCommand>();
  command->mutations() = std::move(mutations);
  return command;
}

std::shared_ptr<Mutation> AddTheme(const std::string& id) {
  mutation_pb::AddThemeMutationData data;
  data.set_theme_id(id);
  return std::make_shared<AddThemeMutation>(data);
}

std::shared_ptr<Mutation> AddBox(const std::string& page, const std::string& shape) {
  return std::make_shared<AddShapeMutation>(page, shape, mutation_pb::SHAPE_TYPE_SHAPE, "", -1);
}

// `index` is a place in the text already there: 0 starts an empty box, and 5 appends to "Hello".
std::shared_ptr<Mutation> Type(const std::string& page, const std::string& shape, int index,
                               const std::u16string& text) {
  return std::make_shared<InsertTextMutation>(page, shape, index, text);
}

// Slides s1 and s2 with their own commands; revisions type into s1, add slide s3 and fill it,
// and give the layout a shape.
SerializedMissingData Record() {
  SerializedMissingData record;
  // Parents come before the pages that name them: theme, master, layout, then slides.
  record.presentation_commands = {CommandOf({
      AddTheme("theme"),
      AddPage("master", model::STPageType_slideMaster, 0, "theme"),
      AddPage("layout", model::STPageType_slideLayout, 0, "master"),
      AddPage("s1", model::STPageType_slide, 0, "layout"),
      AddPage("s2", model::STPageType_slide, 1, "layout"),
  })};
  // The box has to exist before text can go into it, so the order inside the command matters.
  record.page_commands["s1"] = {CommandOf({AddBox("s1", "box"), Type("s1", "box", 0, u"Hello")})};
  record.page_commands["s2"] = {CommandOf({AddBox("s2", "box")})};
  // Index 5 is the end of "Hello", so the first revision fits only after the slide's own commands;
  // applied twice it would give "Hello world world". Slide s3 has no entry in page_commands, so
  // only revisions can fill it.
  record.revision_commands = {
      {CommandOf({Type("s1", "box", 5, u" world")})},
      {CommandOf({AddPage("s3", model::STPageType_slide, 2, "layout"), AddBox("s3", "new"),
                  AddBox("layout", "title")})},
  };
  return record;
}

// A missing page and a missing shape each give a marker text, so that neither can pass for a box
// that is present but empty.
std::u16string TextOf(const Presentation& presentation, const std::string& page,
                      const std::string& shape) {
  const std::shared_ptr<Page> found = presentation.page_manager()->GetPageById(page);
  if (!found) return u"<no page>";
  const auto box = std::dynamic_pointer_cast<Shape>(found->GetShapeById(shape));
  return box ? box->text() : u"<no shape>";
}

void ExpectTheWholeRecord(const Presentation& presentation) {
  const PageManager& pages = *presentation.page_manager();
  EXPECT_EQ(pages.slide_ids(), (std::vector<std::string>{"s1", "s2", "s3"}));
  for (const char* id : {"s1", "s2", "s3"}) EXPECT_TRUE(pages.HasLoaded(id)) << id;
  EXPECT_EQ(TextOf(presentation, "s1", "box"), u"Hello world");
  // Empty text still proves that the box was built, since a missing one would read "<no shape>".
  EXPECT_EQ(TextOf(presentation, "s2", "box"), u"");
  EXPECT_EQ(TextOf(presentation, "s3", "new"), u"");
  EXPECT_NE(pages.GetPageById("layout")->GetShapeById("title"), nullptr);
}

// The presentation as the commands it serialises to.
std::vector<std::string> Written(const Presentation& presentation) {
  // Comparing the serialised commands also catches differences in order and in properties that the
  // direct checks do not look at.
  std::vector<std::string> written;
  for (const auto& command : testing::Serialize(presentation)) {
    written.push_back(command->SerializeAsString());
  }
  return written;
}

TEST(PresentationRebuildTest, EagerAndLazyGiveTheSameModelAndEachRevisionActsOnce) {
  const SerializedMissingData record = Record();
  auto eager = std::make_shared<Presentation>();
  RebuildEntirePresentation(eager, record);
  // The loop reaches s1 and s2 only; s3 must already have been filled by
  // RebuildEntirePresentation.
  for (const auto& [page_id, commands] : record.page_commands) {
    RebuildPageForImport(eager, page_id, record);
  }
  ExpectTheWholeRecord(*eager);

  auto lazy = std::make_shared<Presentation>();
  RebuildPresentation(lazy, record);
  // A layout is not loaded lazily, so the revision's shape is on it before any page is rebuilt.
  EXPECT_NE(lazy->page_manager()->GetPageById("layout")->GetShapeById("title"), nullptr);
  // The three slides count as missing because they are still temporary, and "unknown" because it
  // has no page; the master is already built.
  EXPECT_EQ(GetMissingPageIds(lazy, {"s1", "s2", "s3", "unknown", "master"}),
            (std::unordered_set<std::string>{"s1", "s2", "s3", "unknown"}));
  // The master and the unknown id are passed to show that RebuildPage does nothing for them.
  for (const char* id : {"s1", "s2", "s3", "master", "unknown"}) RebuildPage(lazy, id, record);
  // A second rebuild of a loaded page must not type the text again.
  RebuildPage(lazy, "s1", record);
  ExpectTheWholeRecord(*lazy);
  EXPECT_EQ(Written(*lazy), Written(*eager));
}

TEST(PresentationRebuildTest, AnEmptyRecordChangesNothing) {
  auto presentation = std::make_shared<Presentation>();
  // A limit of 0 ms has passed at once, but the watcher is checked before a mutation and there is
  // none here, so both calls succeed.
  const auto watcher = std::make_shared<TimeWatcher>(std::chrono::milliseconds(0));
  EXPECT_TRUE(RebuildPresentationWithTimeout(presentation, {}, watcher).ok());
  EXPECT_TRUE(RebuildPageWithTimeout(presentation, "s1", {}, watcher).ok());
  EXPECT_TRUE(presentation->page_manager()->page_ids().empty());
}

TEST(PresentationRebuildTest, APageCutShortIsReplayedWholeLater) {
  const SerializedMissingData record = Record();
  auto presentation = std::make_shared<Presentation>();
  const auto expired = std::make_shared<TimeWatcher>(std::chrono::milliseconds(0));
  const ErrorOr<void> cut = RebuildPresentationWithTimeout(presentation, record, expired);
  EXPECT_EQ(cut.code(), 13503);
  EXPECT_TRUE(cut.error->message.starts_with("RebuildPresentationWithTimeout timeout, duration: "));
  // The check comes before the first mutation, so not even the master was added, and the same
  // presentation can be built again below.
  EXPECT_TRUE(presentation->page_manager()->page_ids().empty());

  ASSERT_TRUE(RebuildPresentationWithTimeout(presentation, record, nullptr).ok());
  const ErrorOr<void> page = RebuildPageWithTimeout(presentation, "s1", record, expired);
  EXPECT_EQ(page.code(), 13504);
  EXPECT_TRUE(page.error->message.starts_with("RebuildSlideWithTimeout timeout, duration: "));
  EXPECT_FALSE(presentation->page_manager()->HasLoaded("s1"));
  // The slide that was cut short is temporary again but still knows its layout, which its next
  // load needs to keep.
  EXPECT_EQ(presentation->page_manager()->GetSlideById("s1")->layout_id, "layout");
  for (const char* id : {"s1", "s2", "s3"}) {
    ASSERT_TRUE(RebuildPageWithTimeout(presentation, id, record, nullptr).ok());
  }
  ExpectTheWholeRecord(*presentation);
  auto uncut = std::make_shared<Presentation>();
  RebuildPresentation(uncut, record);
  for (const char* id : {"s1", "s2", "s3"}) RebuildPage(uncut, id, record);
  // The interrupted attempts must leave no trace in what the presentation serialises to.
  EXPECT_EQ(Written(*presentation), Written(*uncut));
}

// Renames the slide and points it at `layout`.
std::shared_ptr<Mutation> Relate(const std::string& slide, const std::string& layout) {
  // One mutation carries both the name and the layout, so an unchanged name shows that the whole
  // mutation was left out and not just its layout.
  auto page = std::make_shared<mutation_pb::PageProperties>();
  page->mutable_name()->set_value("renamed");
  auto properties = std::make_shared<mutation_pb::SlideProperties>();
  properties->mutable_layout_id()->set_value(layout);
  return std::make_shared<SetPagePropertiesMutation>(slide, model::STPageType_slide, page,
                                                     properties);
}

// A stored slide pointed at no layout would be dropped by the next save's replay with all its
// content; the replay leaves such a mutation out, as the check refuses it.
TEST(PresentationRebuildTest, ASlidePointedAtNoLayoutKeepsItsLayout) {
  SerializedMissingData record = Record();
  // Three cases: an unknown id among the page's own commands, a revision naming a page that exists
  // but is a master, and a valid revision that must still take effect after the refused ones.
  record.page_commands["s1"].push_back(CommandOf({Relate("s1", "nowhere")}));
  record.revision_commands.push_back({CommandOf({Relate("s2", "master")})});
  record.revision_commands.push_back({CommandOf({Relate("s3", "layout")})});
  const auto expect_kept = [](const Presentation& presentation) {
    const PageManager& pages = *presentation.page_manager();
    for (const char* id : {"s1", "s2", "s3"}) {
      EXPECT_EQ(pages.GetSlideById(id)->layout_id, "layout") << id;
    }
    EXPECT_NE(pages.GetPageById("s1")->name(), "renamed");
    EXPECT_NE(pages.GetPageById("s2")->name(), "renamed");
    EXPECT_EQ(pages.GetPageById("s3")->name(), "renamed");
  };
  auto eager = std::make_shared<Presentation>();
  RebuildEntirePresentation(eager, record);
  for (const auto& [page_id, commands] : record.page_commands) {
    RebuildPageForImport(eager, page_id, record);
  }
  expect_kept(*eager);
  ExpectTheWholeRecord(*eager);
  ExpectTheWholeRecord(*testing::Replay(testing::Serialize(*eager)));

  // Drops any index left by the eager pass, so that the lazy pass makes its own from the record.
  record.revisions_by_page.reset();
  auto lazy = std::make_shared<Presentation>();
  RebuildPresentation(lazy, record);
  for (const char* id : {"s1", "s2", "s3"}) RebuildPage(lazy, id, record);
  expect_kept(*lazy);
}

}  // namespace
}  // namespace brevane::docs::core::slide
