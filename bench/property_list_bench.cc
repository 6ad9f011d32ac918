// Replaying the properties of a long document, and asking once for each of its structures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/doc/propertylist/nested_lists.h"
#include "collab/core/doc/propertylist/point_lists.h"
#include "collab/core/doc/propertylist/range_lists.h"
#include "collab/core/doc/propertylist/run_list.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

// Fills the property lists from nothing on every timed pass, in the order in which a document
// would be replayed. Runs and paragraph properties are only written, whereas fields and bookmarks
// are looked up right after each addition. Each benchmark runs at two sizes, ten times apart: work
// that grows with the list at each step would show as a time about a hundred times longer, not
// ten.
constexpr int64_t kRunLength = 10;
constexpr int64_t kRunsPerParagraph = 5;

// Sets each run behind the last one, or else inside text that was inserted beforehand.
void ReplayParagraphs(benchmark::State& state, bool appending) {
  model::CTRPrWml looks[2];
  for (model::CTRPrWml& look : looks) look.mutable_sz()->mutable_val()->set_value(240);
  // Only the second look is bold, and the runs alternate between the two, so neighbouring runs
  // never have equal properties.
  looks[1].mutable_b()->mutable_val()->set_value(true);
  model::CTPPr paragraph;
  paragraph.mutable_p_style()->mutable_val()->set_value("BodyText");

  const int64_t run_count = state.range(0) * kRunsPerParagraph;
  for (auto _ : state) {
    Run runs;
    Paragraph paragraphs;
    // For 5,000 paragraphs this is 25,000 runs of 10, or 250,000 characters, enough for every
    // change below to fall inside existing text.
    if (!appending) runs.Insert(run_count * kRunLength, {});
    for (int64_t i = 0; i < run_count; ++i) {
      benchmark::DoNotOptimize(
          runs.Modify(i * kRunLength, kRunLength, looks[i % 2], ModifyRunMode::kMerge).ok());
      // A paragraph's properties follow its last run and are set at the position where that run
      // ends: after run 4 they go to 50.
      if ((i + 1) % kRunsPerParagraph != 0) continue;
      benchmark::DoNotOptimize(paragraphs.Modify((i + 1) * kRunLength, paragraph).ok());
    }
  }
}
BENCHMARK_CAPTURE(ReplayParagraphs, appending, true)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReplayParagraphs, merging, false)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond);

void AddAndFindEachField(benchmark::State& state) {
  for (auto _ : state) {
    const auto text = std::make_shared<TextPool>();
    Field fields;
    // The field list works on the same pool that the loop extends, so the text has to go in before
    // the marks that refer to it.
    fields.set_text(text);
    for (int64_t i = 0; i < state.range(0); ++i) {
      const int64_t start = text->length();
      benchmark::DoNotOptimize(text->InsertText(start, u"\x13\x15 "));
      // The two marks are set one and two characters past the start: the third field starts at 6
      // and has them at 7 and 8.
      fields.Insert(start + 1, {});
      fields.Insert(start + 2, {});
      benchmark::DoNotOptimize(fields.FindPairHolding(start));
      benchmark::DoNotOptimize(fields.FindPairHolding(start + 2));
    }
  }
}
BENCHMARK(AddAndFindEachField)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void AddAndFindEachBookmark(benchmark::State& state) {
  for (auto _ : state) {
    Bookmark bookmarks;
    model::CTBookmark bookmark;
    for (int64_t i = 0; i < state.range(0); ++i) {
      bookmark.mutable_id()->set_value(std::to_string(i));
      // Every range is 2 long and starts one further on, so each overlaps the next: 0 to 2, then 1
      // to 3. The ids are all different, so each lookup has a single range to find.
      bookmarks.Modify(i, 2, bookmark);
      benchmark::DoNotOptimize(bookmarks.FindRange(bookmark.id().value()));
    }
  }
}
BENCHMARK(AddAndFindEachBookmark)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::doc::propertylist
