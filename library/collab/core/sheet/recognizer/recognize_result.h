// What the recognizers of typed text return: the number a text stands for and the number format
// that shows it as it was typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brevane::docs::core::sheet {

enum class RecognizeKind : int32_t {
  kGeneral = 1,  // Nothing was recognised.
  kFraction = 2,
  kPercentage = 3,
  kScientific = 4,
  kNumber = 5,
  kCurrency = 6,
  kDate = 7,
  kTime = 8,
  kDateTime = 9,
};

// The language of the text, a Windows locale identifier. Only kZhCn changes what is recognised: it
// admits the dates written with 年, 月 and 日.
enum class Language : int32_t {
  kEnUs = 1033,
  kZhCn = 2052,
};

struct RecognizeResult {
  std::optional<double> value;  // Days for dates and times. Present exactly when `recognized`.
  std::string format_code;      // Empty when nothing was recognised, and for a fraction.
  int32_t format_index = -1;    // The built-in id of `format_code`, or -1.
  bool recognized = false;
  RecognizeKind kind = RecognizeKind::kGeneral;

  friend bool operator==(const RecognizeResult&, const RecognizeResult&) = default;
};

// A recognised value with its format code and the code's built-in id.
RecognizeResult Recognized(double value, std::string format_code, RecognizeKind kind);

}  // namespace brevane::docs::core::sheet
