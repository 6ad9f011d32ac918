// Recognition of typed values over a million CSV fields, through every recognizer in the order in
// which a text operand is converted, and the display of a million numbers under "#,##0.00".
// bench/recognize.py sets the recognition beside Python's csv module with float() and strptime.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/sheet/numberformat/number_formatter.h"
#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/core/sheet/recognizer/time.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kFields = 1'000'000;

// Numbers, thousands, percentages, currency, dates, times, dates with times and plain text, as
// bench/recognize.py writes them.
std::vector<std::string> Fields() {
  std::vector<std::string> fields;
  fields.reserve(kFields);
  for (int32_t i = 0; i < kFields; ++i) {
    const int32_t n = i % 997;
    switch (i % 8) {
      case 0:
        fields.push_back(std::to_string(i) + ".25");
        break;
      case 1:
        fields.push_back(std::to_string(n + 1) + ",234");
        break;
      case 2:
        fields.push_back(std::to_string(n) + "%");
        break;
      case 3:
        fields.push_back("$" + std::to_string(n) + ".5");
        break;
      case 4:
        fields.push_back("2023/" + std::to_string(n % 12 + 1) + "/" + std::to_string(n % 28 + 1));
        break;
      case 5:
        fields.push_back(std::to_string(n % 24) + ":" + std::to_string(n % 60));
        break;
      case 6:
        fields.push_back("2023/1/5 " + std::to_string(n % 24) + ":30");
        break;
      default:
        fields.push_back("item " + std::to_string(n));
        break;
    }
  }
  return fields;
}

bool Recognize(const std::string& text) {
  return RecognizePercentageToNum(text, false).recognized ||
         RecognizeCurrencyToNum(text, false).recognized ||
         RecognizeScientificToNum(text).recognized ||
         RecognizeNumericToThousandNum(text).recognized ||
         RecognizeFractionToNum(text).recognized ||
         RecognizeDateTimeToNum(text, Language::kZhCn, false).recognized ||
         RecognizeDateToNum(text, Language::kZhCn, false).recognized ||
         RecognizeTimeToNum(text).recognized || RecognizeNumericToNum(text, false).recognized;
}

void BM_RecognizeCsvFields(benchmark::State& state) {
  const std::vector<std::string> fields = Fields();
  for (auto _ : state) {
    int64_t recognized = 0;
    for (const std::string& field : fields) recognized += Recognize(field) ? 1 : 0;
    benchmark::DoNotOptimize(recognized);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_RecognizeCsvFields)->Unit(benchmark::kMillisecond);

void BM_FormatThousands(benchmark::State& state) {
  const numberformat::NumberFormatter formatter("#,##0.00");
  for (auto _ : state) {
    size_t length = 0;
    for (int32_t i = 0; i < kFields; ++i) length += formatter.Format(i * 1.25 - 3e5).text.size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_FormatThousands)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::core::sheet
