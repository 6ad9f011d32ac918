// The position tree beside std::map, and what copying a tree costs beside building it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>

#include "collab/core/base/textpool/text_pool.h"
#include "collab/core/base/tree/position_tree.h"

namespace brevane::docs::core {
namespace {

// Each benchmark handles a million entries, and the ones that build do so by adding at the end, in
// rising order. The copy benchmark builds its source tree once, outside the timed loop, with the
// same function that the append benchmark times, so the two figures concern the same tree.
constexpr int64_t kEntries = 1'000'000;

PositionTree<int64_t> BuildTree() {
  PositionTree<int64_t> tree;
  for (int64_t i = 0; i < kEntries; ++i) tree.Insert(i, i);
  return tree;
}

void AppendToStdMap(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int64_t, int64_t> map;
    // No hint is given, so the map searches from its root for each key although all of them belong
    // at the end.
    for (int64_t i = 0; i < kEntries; ++i) map.emplace(i, i);
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(AppendToStdMap)->Unit(benchmark::kMillisecond);

void AppendToPositionTree(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildTree());
}
BENCHMARK(AppendToPositionTree)->Unit(benchmark::kMillisecond);

void CopyPositionTree(benchmark::State& state) {
  const PositionTree<int64_t> tree = BuildTree();
  // The copy is also destroyed within the timed pass, as the built trees and maps are.
  for (auto _ : state) benchmark::DoNotOptimize(PositionTree<int64_t>(tree));
}
BENCHMARK(CopyPositionTree)->Unit(benchmark::kMillisecond);

void AppendToTextPool(benchmark::State& state) {
  for (auto _ : state) {
    TextPool pool;
    for (int64_t i = 0; i < kEntries; ++i) {
      // The length is asked for before every insertion, so its cost is counted too; it grows by
      // five characters each time.
      benchmark::DoNotOptimize(pool.InsertText(pool.length(), u"word "));
    }
  }
}
BENCHMARK(AppendToTextPool)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core
