/*
 * Scans a signed decimal or hexadecimal number from the start of a text. The two parse functions
 * call the scanner's Take methods in the order the grammar allows, and the caller's `consumed`
 * serves as the scan position throughout. The digits are gathered as an unsigned magnitude, and
 * the sign is applied only in Result.
 */
#include "bedrock/nio/buffer/number_parser.h"

#include <charconv>
#include <limits>
#include <optional>

#include "bedrock/error/error.h"

namespace brevane::docs::nio {
namespace {

class NumberScanner {
 public:
  NumberScanner(std::string_view text, int64_t& consumed) : text_(text), consumed_(consumed) {
    consumed_ = 0;
  }

  // Each sign overwrites the one before: "+-5" ends up negative.
  bool TakeSign() {
    if (!TakeOneOf("+-")) return false;
    negative_ = text_[consumed_ - 1] == '-';
    return true;
  }

  // Resets a magnitude already read to 0 but leaves an unset one unset. So "0x" gives 0, while a
  // lone "x" fails in Result.
  bool TakeHexMark() {
    const bool allowed = !magnitude_ || text_[consumed_ - 1] == '0';
    if (!allowed || !TakeOneOf("xX")) return false;
    if (magnitude_) magnitude_ = 0;
    return true;
  }

  // Returns false if the digits do not fit.
  bool TakeDigits(int base) {
    const char* first = text_.data() + consumed_;
    uint64_t value = 0;
    const auto [last, problem] = std::from_chars(first, text_.data() + text_.size(), value, base);
    // Without a digit the magnitude keeps its state, so the missing number is reported by Result
    // and not as an overflow.
    if (last == first) return true;
    consumed_ += last - first;
    magnitude_ = value;
    // The negative range reaches one further: 9223372036854775808 fits only behind a minus sign.
    const uint64_t largest = uint64_t{std::numeric_limits<int64_t>::max()} + (negative_ ? 1 : 0);
    return problem == std::errc() && value <= largest;
  }

  ErrorOr<int64_t> Result() const {
    if (!magnitude_) return InvalidArgumentError("invalid number format: {}", text_);
    // The subtraction is unsigned and wraps, so a magnitude of 2^63 becomes the smallest int64_t
    // without signed overflow.
    return static_cast<int64_t>(negative_ ? 0 - *magnitude_ : *magnitude_);
  }

 private:
  bool TakeOneOf(std::string_view choices) {
    // At the end of the text substr is empty and find_first_of returns npos, which counts as no
    // match.
    if (text_.substr(consumed_, 1).find_first_of(choices) != 0) return false;
    ++consumed_;
    return true;
  }

  std::string_view text_;
  int64_t& consumed_;
  bool negative_ = false;
  std::optional<uint64_t> magnitude_;  // Set by the first digit.
};

}  // namespace

ErrorOr<int64_t> ParseDecString(std::string_view text, int64_t& consumed) {
  NumberScanner scanner(text, consumed);
  while (scanner.TakeSign()) continue;
  if (!scanner.TakeDigits(10)) return OverflowError("value exceeds 64bit integer's max/min limit.");
  return scanner.Result();
}

ErrorOr<int64_t> ParseHexString(std::string_view text, int64_t& consumed) {
  NumberScanner scanner(text, consumed);
  scanner.TakeSign();
  if (!scanner.TakeDigits(16)) return OverflowError();
  // The second run of digits is read only behind a mark, so "1x5" stops after the 1.
  if (scanner.TakeHexMark() && !scanner.TakeDigits(16)) return OverflowError();
  return scanner.Result();
}

}  // namespace brevane::docs::nio
