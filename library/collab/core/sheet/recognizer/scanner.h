// A cursor over typed text for the recognizers' hand-written scanners. Every read is linear in the
// bytes it looks at and recursion-free, so fields of any length are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::sheet {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  std::string_view Rest() const { return text_.substr(at_); }

  // Skips ASCII white space and returns how much.
  size_t SkipSpaces() {
    const size_t start = at_;
    while (at_ < text_.size() && IsAsciiWhitespace(text_[at_])) ++at_;
    return at_ - start;
  }

  bool Consume(std::string_view literal) {
    if (!Rest().starts_with(literal)) return false;
    at_ += literal.size();
    return true;
  }

  // The whole run of digits here, as a number, when it holds `min_digits` to `max_digits` (at most
  // 9) digits. No pattern of the recognizers lets a digit follow such a group, so the run is the
  // group.
  std::optional<int32_t> Number(size_t min_digits, size_t max_digits) {
    const std::string_view digits = Digits();
    if (digits.size() < min_digits || digits.size() > max_digits) return std::nullopt;
    int32_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
  }

  // The run of digits here, possibly empty.
  std::string_view Digits() {
    const size_t start = at_;
    while (at_ < text_.size() && IsAsciiDigit(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  // White space, then one of `marks` with white space after it; or, without a mark, white space
  // that holds a space when `space_separates`, or none at all when `may_be_empty`.
  bool Separator(std::string_view marks, bool space_separates, bool may_be_empty) {
    const size_t start = at_;
    const size_t spaces = SkipSpaces();
    if (at_ < text_.size() && marks.find(text_[at_]) != std::string_view::npos) {
      ++at_;
      SkipSpaces();
      return true;
    }
    if (may_be_empty) return true;
    return space_separates && text_.substr(start, spaces).find(' ') != std::string_view::npos;
  }

  // White space, `literal`, white space.
  bool Spaced(std::string_view literal) {
    SkipSpaces();
    if (!Consume(literal)) return false;
    SkipSpaces();
    return true;
  }

  // The run of lower-case ASCII letters here.
  std::string_view LowerWord() {
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= 'a' && text_[at_] <= 'z') ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace brevane::docs::core::sheet
