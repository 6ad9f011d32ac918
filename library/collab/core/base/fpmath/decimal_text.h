#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brevane::docs::fpmath {

enum class ConversionStatus : int32_t { kConversionOk = 0, kConversionOutOfRange = 1 };

struct ParsedDouble {
  double value = 0;
  ConversionStatus status = ConversionStatus::kConversionOk;
  size_t length = 0;  // How much of the text was used; 0 when it starts with no number.
};

// Reads the number at the start of `text`, after any tabs and spaces. A group separator may stand
// between any two digits of the integer part. "NaN", "INF", "1.#NAN" and "1.#INF" are numbers too.
// An infinity, and a number too small to keep its precision, are out of range.
ParsedDouble StringToDouble(std::string_view text, char decimal_separator, char group_separator);

}  // namespace brevane::docs::fpmath
