// Character classes, case and white space of ASCII, on UTF-8 and UTF-16 text alike. Every other
// unit belongs to no class and has no case. Nothing here depends on the locale.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs {

inline constexpr std::string_view kAsciiDigits = "0123456789";

template <typename Char>
constexpr bool IsAsciiDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <typename Char>
constexpr bool IsAsciiAlpha(Char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <typename Char>
constexpr bool IsAsciiAlnum(Char c) {
  return IsAsciiDigit(c) || IsAsciiAlpha(c);
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
template <typename Char>
constexpr bool IsAsciiWhitespace(Char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

template <typename Char>
constexpr Char AsciiToLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
constexpr Char AsciiToUpper(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

std::string ToLowerAscii(std::string_view text);
std::u16string ToLowerAscii(std::u16string_view text);
std::string ToUpperAscii(std::string_view text);
std::u16string ToUpperAscii(std::u16string_view text);

// The result is a view into `text`.
std::string_view TrimAsciiWhitespace(std::string_view text);
std::u16string_view TrimAsciiWhitespace(std::u16string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

}  // namespace brevane::docs
