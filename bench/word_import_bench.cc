// The import of a word package into a document, through the whole road.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Times the import of word packages whose XML is generated here. Body and Table return the content
// of the document body as a string, which is wrapped by DocumentXml and written to a path before
// the loop, so only Import on that path is measured. ImportParagraphs runs the same input under
// two import modes, and ImportTable passes no options.
std::string Body(int64_t paragraphs) {
  std::string body;
  for (int64_t i = 0; i < paragraphs; ++i) {
    // The paragraph number fills every {0}. The bookmark's start and end must share an id to pair
    // up, and the bookmark encloses the bold run and the inserted one but not the last run.
    body += fmt::format(
        "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:bookmarkStart w:id=\"{0}\" w:name=\"b{0}\"/>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph {0} with some words,</w:t></w:r>"
        "<w:ins w:id=\"{0}\" w:author=\"A\"><w:r><w:t xml:space=\"preserve\"> inserted</w:t></w:r>"
        "</w:ins><w:bookmarkEnd w:id=\"{0}\"/><w:r><w:tab/><w:t>and an end.</w:t></w:r></w:p>",
        i);
  }
  // The section properties must be the last child of the body, so they are added after all
  // paragraphs.
  return body + "<w:sectPr/>";
}

// One table of `rows` rows, each of three cells, with the properties that producers write.
std::string Table(int64_t rows) {
  std::string body =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
      "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\"/>"
      "</w:tblBorders><w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
      "<w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>";
  for (int64_t i = 0; i < rows; ++i) {
    body += "<w:tr><w:trPr><w:trHeight w:val=\"400\"/><w:cantSplit/></w:trPr>";
    // The three cells match the three gridCol entries above, and each cell's width of 3000 equals
    // its column's. Changing the number of cells means changing the grid as well.
    for (int cell = 0; cell < 3; ++cell) {
      body += fmt::format(
          "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:shd w:val=\"clear\" "
          "w:fill=\"FFFF00\"/><w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:r><w:t>{}</w:t>"
          "</w:r></w:p></w:tc>",
          i);
    }
    body += "</w:tr>";
  }
  // An empty paragraph stands between the table and the section properties, so the table is not
  // the last block.
  return body + "</w:tbl><w:p/><w:sectPr/>";
}

void ImportTable(benchmark::State& state) {
  testing::WordImportTest fixture;
  const std::string path =
      fixture.Write({.document_xml = testing::DocumentXml(Table(state.range(0)))});
  for (auto _ : state) benchmark::DoNotOptimize(fixture.Import(path).document);
  // Items are rows, so with linear growth the rate stays about level from 1,000 to 10,000 rows.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ImportTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ImportParagraphs(benchmark::State& state, core::ImportMode mode) {
  // The input holds w:ins elements, so the revision feature is inserted before any import. Nothing
  // here takes it out again.
  ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  testing::WordImportTest fixture;
  const std::string path =
      fixture.Write({.document_xml = testing::DocumentXml(Body(state.range(0)))});
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.Import(path, {.mode = mode}).document);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The second argument becomes part of the benchmark's name, which tells `whole` from `sliced` in
// the results.
BENCHMARK_CAPTURE(ImportParagraphs, whole, core::ImportMode::kNormal)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportParagraphs, sliced, core::ImportMode::kSliced)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
