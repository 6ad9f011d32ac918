// Rebuilding a stored presentation eagerly, as the export of a model file does, at two sizes: the
// time should grow with the number of slides and no faster.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/mutation/page_mutations.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/text_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"

namespace brevane::docs::core::slide {
namespace {

// Makes the command record of a small deck once, then times replaying it into a fresh
// presentation. MakeRecord splits the content three ways: theme, master, layout and empty slides
// in one deck command, the shapes and text of a slide in a page command under the slide's id, and
// later typing in one revision command. Each timed round first calls RebuildEntirePresentation and
// then RebuildPageForImport for every id in page_commands.
constexpr int kShapesPerSlide = 10;

// `owner` is the id of the page or theme one level up, and `type` decides which options message
// takes it: the layout for a slide, the theme for a master, the master for a layout. For another
// type it is dropped.
std::shared_ptr<Mutation> AddPage(const std::string& id, model::STPageType type, int index,
                                  const std::string& owner) {
  mutation_pb::AddPageMutationData data;
  data.set_page_id(id);
  data.set_page_type(type);
  data.set_shape_tree_id(id + "-tree");
  data.mutable_index()->set_value(index);
  if (type == model::STPageType_slide) data.mutable_slide_options()->set_layout_id(owner);
  if (type == model::STPageType_slideMaster)
    data.mutable_slide_master_options()->set_theme_id(owner);
  if (type == model::STPageType_slideLayout)
    data.mutable_slide_layout_options()->set_master_id(owner);
  return std::make_shared<AddPageMutation>(data);
}

// `slides` slides of ten text boxes, each with a sentence, and one revision that types into
// every slide.
SerializedMissingData MakeRecord(int slides) {
  SerializedMissingData record;
  auto deck = std::make_shared<SlideCommand>();
  mutation_pb::AddThemeMutationData theme;
  theme.set_theme_id("theme");
  deck->mutations().push_back(std::make_shared<AddThemeMutation>(theme));
  // Whatever a page names as its owner is pushed before the page itself: theme, master, layout,
  // then the slides.
  deck->mutations().push_back(AddPage("master", model::STPageType_slideMaster, 0, "theme"));
  deck->mutations().push_back(AddPage("layout", model::STPageType_slideLayout, 0, "master"));
  auto revision = std::make_shared<SlideCommand>();
  for (int slide = 0; slide < slides; ++slide) {
    const std::string id = "s" + std::to_string(slide);
    deck->mutations().push_back(AddPage(id, model::STPageType_slide, slide, "layout"));
    auto page = std::make_shared<SlideCommand>();
    for (int shape = 0; shape < kShapesPerSlide; ++shape) {
      const std::string box = "b" + std::to_string(shape);
      page->mutations().push_back(
          std::make_shared<AddShapeMutation>(id, box, mutation_pb::SHAPE_TYPE_SHAPE, "", -1));
      page->mutations().push_back(std::make_shared<InsertTextMutation>(
          id, box, 0, u"A sentence of some length on a slide.\r"));
    }
    record.page_commands[id] = {page};
    // This goes in front of the sentence in the first box. For 250 slides the deck command ends
    // with 253 mutations, the revision with 250, and each of the 250 page commands with 20.
    revision->mutations().push_back(std::make_shared<InsertTextMutation>(id, "b0", 0, u"New "));
  }
  record.presentation_commands = {deck};
  record.revision_commands = {{revision}};
  return record;
}

void RebuildEntirePresentationEagerly(benchmark::State& state) {
  const SerializedMissingData record = MakeRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto presentation = std::make_shared<Presentation>();
    RebuildEntirePresentation(presentation, record);
    for (const auto& [page_id, commands] : record.page_commands) {
      RebuildPageForImport(presentation, page_id, record);
    }
    benchmark::DoNotOptimize(presentation->page_manager()->slide_ids().size());
  }
}
// The second size doubles the first, so linear growth shows as about twice the time.
BENCHMARK(RebuildEntirePresentationEagerly)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::slide
