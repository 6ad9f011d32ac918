// Styling an office-exported page into the HTML tree beside Gumbo's bare parse of the same text.
// The page is the file that BREVANE_BENCH_HTML names, or else a generated one of about 5 MB with
// 2,000 rules in its style element, in the manner of a word processor's export.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <gumbo.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "collab/ooxml/io/html/tree/html_node_parser.h"

namespace brevane::docs::ooxml::importer {
namespace {

// Times two readings of one HTML text: Gumbo's parse alone, and HtmlNodeParser with a CSS selector
// and a strategy for list conditions. The text is made or loaded on first use and then shared, and
// both benchmarks count its bytes in the same way, so their rates can be set side by side. A
// generated page writes its style rules first, and its paragraphs and tables then take their class
// and list names from those rules.
std::string GeneratedPage() {
  std::string html =
      "<html xmlns:o='urn:schemas-microsoft-com:office:office'><head><meta charset=utf-8>"
      "<style><!--\n";
  for (int i = 0; i < 2000; ++i) {
    // Eight shapes of rule take turns, 250 of each. The shape a number belongs to is its remainder
    // by 8, and the body below relies on this to name rules that exist.
    switch (i % 8) {
      case 0:
        // Doubled braces are fmt's escape for single ones in the output. The padding to four
        // digits keeps the colour at six: rule 8 gets #1F0008 and a size of 16.0pt.
        fmt::format_to(std::back_inserter(html),
                       "p.MsoStyle{0}, li.MsoStyle{0}, div.MsoStyle{0} {{margin:0cm;"
                       "font-size:{1}.0pt;font-family:\"Calibri\",sans-serif;color:#1F{0:04}}}\n",
                       i, 8 + i % 10);
        break;
      case 1:
        fmt::format_to(std::back_inserter(html),
                       "span.Char{0} {{mso-style-name:\"Char {0}\";font-weight:bold}}\n", i);
        break;
      case 2:
        fmt::format_to(std::back_inserter(html),
                       "@list l{0}:level1 {{mso-level-number-format:bullet;"
                       "mso-level-text:\\F0B7;margin-left:36.0pt;text-indent:-18.0pt}}\n",
                       i);
        break;
      case 3:
        fmt::format_to(std::back_inserter(html),
                       "table.MsoTable{0} td {{border:solid windowtext 1.0pt;padding:0cm 5.4pt}}\n",
                       i);
        break;
      case 4:
        fmt::format_to(std::back_inserter(html), "#_Toc{0} {{text-decoration:underline}}\n", i);
        break;
      case 5:
        // The heading level is also the first digit of the size: 13 gives h2 at 24pt, and 5 gives
        // h6 at 64pt.
        fmt::format_to(std::back_inserter(html),
                       "h{1}.Heading{0} {{font-size:{1}4pt;page-break-after:avoid}}\n", i,
                       1 + i % 6);
        break;
      case 6:
        // The remainder by 100 keeps the colour at three digits: 6 gives #f06, and 206 writes the
        // same rule again.
        fmt::format_to(std::back_inserter(html),
                       "div.WordSection{0} > p + p {{margin-top:6pt;background:#f{0:02}}}\n",
                       i % 100);
        break;
      default:
        fmt::format_to(std::back_inserter(html),
                       "a:link, span.MsoHyperlink{0} {{color:blue;text-decoration:underline}}\n",
                       i);
    }
  }
  html +=
      "--></style></head><body lang=EN-US style='tab-interval:36.0pt'>"
      "<div class=WordSection1>";
  // The limit of 5 MiB counts the style element too, and is checked before a pass, so the page
  // ends up longer by at most what one pass adds.
  for (int i = 0; html.size() < (5 << 20); ++i) {
    // Steps of 8 keep each number on its own shape of rule, and since 2000 is a multiple of 8 the
    // wrap keeps it there too. Paragraph 3 names MsoStyle24, l26 and Char25, written by cases 0, 2
    // and 1; paragraph 250 starts again at MsoStyle0.
    fmt::format_to(
        std::back_inserter(html),
        "<p class=MsoStyle{0} style='margin-left:36.0pt;text-indent:-18.0pt;mso-list:l{1} level1 "
        "lfo1'><![if !supportLists]><span style='font-family:Symbol'>&#183;<span "
        "style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp; </span></span><![endif]><span "
        "class=Char{2} lang=EN-GB>Paragraph {3} with <b>some</b> words and <i>more</i> of them, "
        "<a href=\"#_Toc{4}\">a link</a>.</span></p>\n",
        (i * 8) % 2000, (i * 8 + 2) % 2000, (i * 8 + 1) % 2000, i, (i * 8 + 4) % 2000);
    // The offset of 3 picks a table rule: pass 20 names MsoTable163, and 163 leaves 3 when divided
    // by 8.
    if (i % 20 == 0) {
      fmt::format_to(std::back_inserter(html),
                     "<table class=MsoTable{0} border=1 cellspacing=0><tr><td width=200 "
                     "valign=top><p class=MsoNormal>Cell {1}</p></td><td><p>Other</p></td></tr>"
                     "</table>\n",
                     (i * 8 + 3) % 2000, i);
    }
  }
  return html + "</div></body></html>";
}

const std::string& Page() {
  // Set up on the first call only, so later changes to the variable have no effect. The string is
  // deliberately never freed, which keeps the returned reference valid until the process ends.
  static const std::string* const html = [] {
    const char* path = std::getenv("BREVANE_BENCH_HTML");
    if (!path) return new std::string(GeneratedPage());
    std::ostringstream text;
    // The temporary stream lives until the end of this statement, so its buffer is still there
    // while it is copied.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return new std::string(std::move(text).str());
  }();
  return *html;
}

void BM_GumboParse(benchmark::State& state) {
  const std::string& html = Page();
  for (auto _ : state) {
    GumboOptions options = kGumboDefaultOptions;
    // With a limit of 0 Gumbo records no parse errors, which would otherwise add work for markup
    // such as the <![if ...]> marks.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    benchmark::DoNotOptimize(output->root);
    // Freeing the output is part of the timed pass. It takes the same options because they hold
    // the deallocator that matches the parse.
    gumbo_destroy_output(&options, output);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_GumboParse)->Unit(benchmark::kMillisecond);

// The generated paragraphs put their bullets under a condition on supportLists. This strategy
// lists that condition as supported and leaves the rest to the base class.
class SupportListsStrategy : public HtmlNodeStrategy {
 public:
  std::vector<std::string> GetSupportConditions() override { return {"supportLists"}; }
};

void BM_StyledTree(benchmark::State& state) {
  const std::string& html = Page();
  for (auto _ : state) {
    // The parser, strategy and selector are made anew on each pass, so nothing kept in them spares
    // a later pass the work on the style rules.
    HtmlNodeParser parser(std::make_shared<SupportListsStrategy>(),
                          std::make_shared<HtmlNodeCssSelector>(), 0);
    ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
    benchmark::DoNotOptimize(root.val);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_StyledTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer
