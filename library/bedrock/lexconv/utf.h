// Conversions between UTF-8, UTF-16 and UTF-32. None of them throws.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::lexconv {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Converts `text` to the encoding of `To` (char, char16_t, char32_t or wchar_t). Returns nothing
// when the text is ill-formed: a cut or overlong UTF-8 sequence, an unpaired or UTF-8-encoded
// surrogate, a value above U+10FFFF. A byte-order mark is a character like any other.
template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::string_view text);
template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::u16string_view text);
template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::u32string_view text);
template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::wstring_view text);

// As UtfConv, but ill-formed text converts to the empty text.
std::string ToU8String(std::u16string_view text);
std::string ToU8String(std::wstring_view text);
std::u16string ToU16String(std::string_view text);
std::u16string ToU16String(std::wstring_view text);
std::wstring ToWString(std::string_view text);
std::wstring ToWString(std::u16string_view text);

// As UtfConv, but what is ill-formed becomes U+FFFD, one for each unit that starts no well-formed
// sequence, and the rest of the text is kept.
std::u16string ToU16StringReplacing(std::string_view text);
std::string ToU8StringReplacing(std::u16string_view text);

bool IsValidUtf8(std::string_view text);

// The length of the well-formed character at the start of `text`, or 0 where none starts there
// (also for an empty text). Allocates nothing, so a signal handler may call it.
size_t WellFormedUtf8Length(std::string_view text);

// Makes `text` well-formed, at the same length, by writing U+FFFD over what is not.
void ReplaceUnpairedSurrogates(std::u16string& text);

// Calls `visit(char32_t)` once per code point. An unpaired surrogate is handed on as it stands,
// except for a high surrogate that ends the text: that one is left out and the result is false.
template <typename Visit>
bool UtfForEach(std::u16string_view text, Visit&& visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code_point = text[i];
    if (IsHighSurrogate(code_point)) {
      if (i + 1 == text.size()) return false;
      if (IsLowSurrogate(text[i + 1])) code_point = JoinSurrogates(code_point, text[++i]);
    }
    visit(code_point);
  }
  return true;
}

}  // namespace brevane::docs::lexconv
