// The import of a presentation package into slide commands, through the whole importer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

// A deck of `slides` slides, each with a text box of three paragraphs in two runs each.
void ImportTextBoxes(benchmark::State& state) {
  std::string paragraphs;
  for (int i = 0; i < 3; ++i) {
    paragraphs +=
        "<a:p><a:r><a:rPr lang=\"en-US\" b=\"1\"/><a:t>A heading of some words</a:t></a:r>"
        "<a:r><a:rPr lang=\"en-US\"/><a:t> and the rest of the line.</a:t></a:r></a:p>";
  }
  const auto directory = nio::TemporaryDirectory::Create().Take();
  const std::string path = nio::zip::testing::WriteZipPackage(
      (directory.path() / "deck.pptx").text(),
      testing::Deck(static_cast<int>(state.range(0)), "p", testing::TextBox(2, paragraphs)));
  for (auto _ : state) benchmark::DoNotOptimize(testing::ImportPresentation(path).recorder);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ImportTextBoxes)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The deck named by BREVANE_BENCH_PPTX, such as one that bin/big-pptx writes.
void ImportFile(benchmark::State& state) {
  const char* path = std::getenv("BREVANE_BENCH_PPTX");
  if (path == nullptr) {
    state.SkipWithError("BREVANE_BENCH_PPTX names no deck");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(testing::ImportPresentation(path).recorder);
}

BENCHMARK(ImportFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide
