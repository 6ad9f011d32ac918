// The HTML file import of a generated page of about 5 MB (or the file that BREVANE_BENCH_HTML
// names): the tree alone, the tree with the document strategy's passes (scripts, paragraphs around
// mixed content, lists, links, table grids and widths), and the whole import with the walk of its
// element handlers into a committer whose commands are dropped. The passes cost the difference of
// the first two; the walk the difference of the last two.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

std::string GeneratedPage() {
  std::string html = "<html><head><meta charset=utf-8></head><body>";
  for (int i = 0; html.size() < (5 << 20); ++i) {
    fmt::format_to(std::back_inserter(html),
                   "<div>Lead {0} <b>bold</b><p style='margin-left:{1}px'>Paragraph {0} with "
                   "<i>some</i> words, <a href='https://example.org/{0}'>a link <img "
                   "src='https://example.org/{0}.png' width=20></a> and <span "
                   "style='color:#{2:06x}'>colour</span>.</p>tail<script>var x = {0};</script>"
                   "</div>\n",
                   i, i % 50, i * 7919 % 0xffffff);
    if (i % 10 == 0) {
      fmt::format_to(std::back_inserter(html),
                     "<ul><li>item {0}<p>block in item</p></li><li>second</li></ul>", i);
    }
    if (i % 20 == 0) {
      fmt::format_to(std::back_inserter(html),
                     "<table border=1><tr><td rowspan=2 width=120>A{0}</td><td colspan=2>B</td>"
                     "</tr><tr><td width=40>C</td><td>D<table><tr><td>inner</td></tr></table></td>"
                     "</tr></table>",
                     i);
    }
  }
  return html + "</body></html>";
}

const std::string& Page() {
  static const std::string* const html = [] {
    const char* path = std::getenv("BREVANE_BENCH_HTML");
    if (!path) return new std::string(GeneratedPage());
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return new std::string(std::move(text).str());
  }();
  return *html;
}

void Tree(benchmark::State& state, std::shared_ptr<HtmlNodeStrategy> strategy) {
  const std::string& html = Page();
  for (auto _ : state) {
    HtmlNodeParser parser(strategy, std::make_shared<HtmlNodeCssSelector>(), 0);
    ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
    benchmark::DoNotOptimize(root.val);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}

void BM_TreeAlone(benchmark::State& state) { Tree(state, std::make_shared<HtmlNodeStrategy>()); }
BENCHMARK(BM_TreeAlone)->Unit(benchmark::kMillisecond);

void BM_TreeWithPasses(benchmark::State& state) {
  Tree(state,
       std::make_shared<HtmlNodeDocStrategy>(nullptr, std::make_shared<HtmlNodeDocContext>()));
}
BENCHMARK(BM_TreeWithPasses)->Unit(benchmark::kMillisecond);

struct Dropper final : CommandListener, ImportEventListener {
  void Notify(std::shared_ptr<core::Command>) override {}
  void Notify(std::shared_ptr<core::ImportEvent>) override {}
};

void BM_Import(benchmark::State& state) {
  const std::string& html = Page();
  auto dropper = std::make_shared<Dropper>();
  for (auto _ : state) {
    HtmlNodeDocImporter importer;
    importer.Regist(std::static_pointer_cast<CommandListener>(dropper));
    importer.Regist(std::static_pointer_cast<ImportEventListener>(dropper));
    const ErrorRef error =
        importer.Import(nio::Buffer::Wrap(html.data(), std::ssize(html)).AsSource(), {});
    benchmark::DoNotOptimize(error.ok());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
