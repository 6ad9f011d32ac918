// Random typing, deleting and run formatting in one slide text body, beside the word model's run
// list doing the same edits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/run_list.h"
#include "collab/core/slide/text/text_body.h"

namespace brevane::docs {
namespace {

// Times the same random edits on two text structures. MakeEdits draws the list from a fixed seed
// before the timed loop, so both benchmarks replay identical edits for the same count.
// SlideTextBody gives text and looks to one TextBody, while WordRunList pairs a run list with a
// plain string and repeats each insertion and deletion in both.
enum class EditKind { kInsert, kDelete, kFormat };

struct Edit {
  EditKind kind;
  int index;
  int count;
  // Index into the two looks of a benchmark, 0 for the plain one and 1 for bold. It is drawn for
  // every edit but read only for kFormat.
  int look;
};

// `count` edits on a text that starts 1,000 code units long, each inside the text of its time.
std::vector<Edit> MakeEdits(int64_t count) {
  std::mt19937 random(3);
  std::vector<Edit> edits;
  int length = 1'000;
  for (int64_t i = 0; i < count; ++i) {
    const auto kind = static_cast<EditKind>(random() % 3);
    const int span = 1 + static_cast<int>(random() % 8);
    // The index lies between 0 and length - 1, so an insertion never lands at the very end. The
    // modulus needs a length above zero, which the floor of 100 below keeps.
    const int index = static_cast<int>(random() % static_cast<unsigned>(length));
    // Deletions and formats are cut at the end of the text: at length 1,000, index 997 and span 8
    // give 3.
    const int bounded = kind == EditKind::kInsert ? span : std::min(span, length - index);
    // At length 103 a deletion of 3 is kept and one of 4 is dropped, so the list can be shorter
    // than `count`.
    if (kind == EditKind::kDelete && length - bounded < 100) continue;
    edits.push_back({kind, index, bounded, static_cast<int>(random() % 2)});
    if (kind == EditKind::kInsert) length += bounded;
    if (kind == EditKind::kDelete) length -= bounded;
  }
  return edits;
}

void SlideTextBody(benchmark::State& state) {
  const std::vector<Edit> edits = MakeEdits(state.range(0));
  std::shared_ptr<model::CTTextCharacterProperties> looks[2];
  for (auto& look : looks) look = std::make_shared<model::CTTextCharacterProperties>();
  looks[1]->mutable_b()->set_value(true);
  for (auto _ : state) {
    core::slide::TextBody body;
    body.InsertText(std::u16string(1'000, u'a'), 0);
    for (const Edit& edit : edits) {
      switch (edit.kind) {
        case EditKind::kInsert:
          body.InsertText(std::u16string(static_cast<size_t>(edit.count), u'x'), edit.index);
          break;
        case EditKind::kDelete:
          body.DeleteText(edit.index, edit.count);
          break;
        case EditKind::kFormat:
          body.SetRunProperties(edit.index, edit.count, looks[edit.look]);
          break;
      }
    }
    benchmark::DoNotOptimize(body.runs()->size());
  }
}
BENCHMARK(SlideTextBody)->Arg(100'000)->Unit(benchmark::kMillisecond);

void WordRunList(benchmark::State& state) {
  const std::vector<Edit> edits = MakeEdits(state.range(0));
  model::CTRPrWml looks[2];
  looks[1].mutable_b()->mutable_val()->set_value(true);
  for (auto _ : state) {
    core::doc::propertylist::Run runs;
    std::u16string text(1'000, u'a');
    for (const Edit& edit : edits) {
      switch (edit.kind) {
        case EditKind::kInsert:
          benchmark::DoNotOptimize(runs.Extend(edit.index, edit.count));
          // The run list holds no characters, so the string edit is timed with it to match the
          // work of a text body.
          text.insert(static_cast<size_t>(edit.index), static_cast<size_t>(edit.count), u'x');
          break;
        case EditKind::kDelete:
          benchmark::DoNotOptimize(runs.Delete(edit.index, edit.count));
          text.erase(static_cast<size_t>(edit.index), static_cast<size_t>(edit.count));
          break;
        case EditKind::kFormat:
          benchmark::DoNotOptimize(runs.Modify(edit.index, edit.count, looks[edit.look],
                                               core::doc::propertylist::ModifyRunMode::kMerge)
                                       .ok());
          break;
      }
    }
    benchmark::DoNotOptimize(runs.size());
  }
}
BENCHMARK(WordRunList)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs
