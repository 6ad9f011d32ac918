/*
 * Implements ASCII case, trimming and comparison as templates over the unit type, which the UTF-8
 * and UTF-16 overloads share.
 */
#include "bedrock/strings/ascii.h"

#include <algorithm>

namespace brevane::docs {
namespace {

template <typename Char>
std::basic_string<Char> MapUnits(std::basic_string_view<Char> text, Char (*map)(Char)) {
  std::basic_string<Char> result(text);
  std::ranges::transform(result, result.begin(), map);
  return result;
}

// Only the view's bounds move; a text of nothing but white space ends as an empty view, which the
// second loop leaves alone.
template <typename Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> text) {
  while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

template <typename Char>
bool EqualFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  // Texts of different lengths are unequal, which the prefix test below relies on.
  return std::ranges::equal(a, b,
                            [](Char x, Char y) { return AsciiToLower(x) == AsciiToLower(y); });
}

}  // namespace

// The type of the text picks the instantiation of AsciiToLower.
std::string ToLowerAscii(std::string_view text) { return MapUnits(text, AsciiToLower); }
std::u16string ToLowerAscii(std::u16string_view text) { return MapUnits(text, AsciiToLower); }
std::string ToUpperAscii(std::string_view text) { return MapUnits(text, AsciiToUpper); }
std::u16string ToUpperAscii(std::u16string_view text) { return MapUnits(text, AsciiToUpper); }

std::string_view TrimAsciiWhitespace(std::string_view text) { return Trim(text); }
std::u16string_view TrimAsciiWhitespace(std::u16string_view text) { return Trim(text); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return EqualFolded(a, b); }
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) { return EqualFolded(a, b); }

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text: "ht" against "http" compares two units with four
  // and fails.
  return EqualFolded(text.substr(0, prefix.size()), prefix);
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return EqualFolded(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  // The size check must come first: the sizes are unsigned, so 2 - 4 would wrap and substr would
  // throw.
  return text.size() >= suffix.size() &&
         EqualFolded(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace brevane::docs
