// Format codes and typed values come from strangers' files: no code, value or text may crash the
// number formatter or the recognizers, and what they answer must hold together. The first byte
// chooses the value, the rest up to the first NUL is a format code and what follows it is a text
// for the recognizers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/sheet/numberformat/number_formatter.h"
#include "collab/core/sheet/numberformat/token.h"
#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/core/sheet/recognizer/time.h"

namespace sheet = brevane::docs::core::sheet;
namespace numberformat = brevane::docs::core::sheet::numberformat;

namespace {

// Picked for the edges of a double: both zeros, the smallest subnormal, magnitudes near the
// largest, NaN and the infinities, beside plain numbers.
constexpr double kValues[] = {0,     -0.0, 1,        -1,       0.5,        1234.5678,
                              -1e-9, 1e15, -1e300,   5e-324,   44931.4375, 2958465.9999,
                              1e308, NAN,  INFINITY, -INFINITY};

// Names the broken rule on stderr, then aborts, which the fuzzer reports as a crash on this input.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The flag and the value must agree in both directions, and a failure must equal a default result,
// so no field may keep what a recognizer had read before it gave up.
void CheckResult(const sheet::RecognizeResult& result) {
  Check(result.recognized == result.value.has_value(), "recognized without a value");
  if (!result.recognized) {
    Check(result == sheet::RecognizeResult{}, "a failed result that is not empty");
  }
}

// Refusing the text is fine, and the number read is not judged; what CheckResult asks is that each
// answer be consistent in itself.
void Recognize(const std::string& text) {
  CheckResult(sheet::RecognizeNumericToNum(text, true));
  CheckResult(sheet::RecognizeNumericToNum(text, false));
  CheckResult(sheet::RecognizeNumericToThousandNum(text));
  CheckResult(sheet::RecognizePercentageToNum(text, false));
  CheckResult(sheet::RecognizeScientificToNum(text));
  CheckResult(sheet::RecognizeFractionToNum(text));
  CheckResult(sheet::RecognizeCurrencyToNum(text, false));
  CheckResult(sheet::RecognizeDateToNum(text, sheet::Language::kZhCn, false));
  CheckResult(sheet::RecognizeTimeToNum(text));
  CheckResult(sheet::RecognizeDateTimeToNum(text, sheet::Language::kZhCn, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no value to choose, and size - 1 below would wrap round.
  if (size == 0) return 0;
  // The table has 16 entries, so a first byte of 0x14, which is 20, picks index 4, the value 0.5.
  const double value = kValues[data[0] % std::size(kValues)];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // With "0.0", a NUL and "12", the code is "0.0" and the text "12"; later NULs stay in the text.
  // With no NUL, both are the whole rest.
  const size_t split = rest.find('\0');
  const std::string code = rest.substr(0, split);
  const std::string text = split == std::string::npos ? rest : rest.substr(split + 1);

  std::string joined;
  numberformat::TokenReader reader(code);
  while (const auto token = reader.ReadNext()) joined += token->text;
  // Tokens may split the code anywhere, but none of its bytes may be lost, repeated or changed.
  Check(joined == code, "tokens that do not give back their code");

  const numberformat::NumberFormatter formatter(code);
  // The negation reaches the other sign of each value, and the seventh turns a whole number into a
  // long fraction: 1 becomes 0.142857...
  for (const double v : {value, -value, value / 7}) {
    const numberformat::FormatResult result = formatter.Format(v);
    Check(result.error.ok() || result.text.empty(), "a failure with a text");
    // The code is raw bytes that need not be UTF-8, yet what is shown for a number must be.
    Check(brevane::docs::lexconv::IsValidUtf8(result.text), "a text that is not UTF-8");
  }
  const numberformat::FormatResult shown = formatter.Format(text);
  Check(shown.error.ok() || shown.text.empty(), "a failure with a text");

  Recognize(text);
  Recognize(code);
  return 0;
}
