// Every export decodes every field of the document.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/decode.h"

namespace brevane::docs::core::doc::field {
namespace {

// Builds the field's text once, before the timed loop, and decodes that same string on every pass,
// so the figure covers decoding alone. The captures below differ only in the field code they hand
// in.
void DecodeField(benchmark::State& state, std::string_view code) {
  const std::u16string text = MakeFieldCode(code, "What the reader sees", /*with_separate=*/true);
  for (auto _ : state) benchmark::DoNotOptimize(Decode(text));
}

BENCHMARK_CAPTURE(DecodeField, page_ref, R"( PAGEREF _Toc123456789 \h )");
BENCHMARK_CAPTURE(DecodeField, quoted_link, R"( HYPERLINK "https://example.invalid/a/b" \l "c" )");
// Unlike the two codes above, this one has no blanks at its ends, leaves its address unquoted and
// carries percent-escaped text (a%20b).
BENCHMARK_CAPTURE(DecodeField, doc_link,
                  R"(HYPERLINK https://example.invalid/a docLink \zufn a%20b \zufe 1 \zult card)");

}  // namespace
}  // namespace brevane::docs::core::doc::field
