// The word export of a long document, whose time should grow with its length alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/wordprocessing/exporter/testing/doc_builder.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// Paragraphs of three runs, every tenth with a tracked change and a bookmark.
std::shared_ptr<core::doc::Document> LongDocument(int paragraphs) {
  testing::DocBuilder builder;
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  for (int i = 0; i < paragraphs; ++i) {
    // The value Run returns is used as the position where that run starts, so `start` to `middle`
    // spans the first run.
    const int64_t start = builder.Run(u"Some words of text, ");
    const int64_t middle = builder.Run(u"bold ones, ", bold);
    builder.Run(u"and the end.");
    builder.EndParagraph();
    // Paragraph 0 counts too, so 256 paragraphs give 26 tracked changes and 26 bookmarks. The
    // paragraph number keeps their ids distinct.
    if (i % 10 == 0) {
      // 11 is the length of "bold ones, ", so the insertion covers exactly the bold run. It must
      // change along with that text.
      builder.Revision(middle, middle + 11, model::STRevisionType_runIns, std::to_string(i));
      builder.Bookmark(start, middle, "b" + std::to_string(i), "mark" + std::to_string(i));
    }
  }
  return builder.Build();
}

void BM_ExportParagraphs(benchmark::State& state) {
  const nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const std::string path = directory.path().text() + "/out.docx";
  for (auto _ : state) {
    state.PauseTiming();
    // Building the document stays outside the timed part, and each round exports a new one to the
    // same path.
    const auto document = LongDocument(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    WordProcessingExporter exporter;
    if (!exporter.Export(document, path, {}).ok()) state.SkipWithError("export failed");
  }
  state.SetComplexityN(state.range(0));
}
// The sizes run 256, 1024, 4096 and 16384, and the complexity is fitted over these paragraph
// counts.
BENCHMARK(BM_ExportParagraphs)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
