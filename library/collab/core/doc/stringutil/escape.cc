#include "collab/core/doc/stringutil/escape.h"

#include <charconv>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::stringutil {
namespace {

constexpr size_t kByteDigits = 2;
constexpr size_t kUnitDigits = 4;

bool IsUnreserved(char16_t unit) {
  return IsAsciiAlnum(unit) ||
         std::u16string_view(u"@*_-./").find(unit) != std::u16string_view::npos;
}

// Appends one byte or code unit, escaped unless it is unreserved.
void AppendEncoded(char16_t unit, std::string& out) {
  if (IsUnreserved(unit)) {
    out += static_cast<char>(unit);
    return;
  }
  const bool is_wide = unit > 0xFF;
  out += is_wide ? "%u" : "%";
  for (size_t digit = is_wide ? kUnitDigits : kByteDigits; digit-- > 0;) {
    out += "0123456789ABCDEF"[unit >> (4 * digit) & 0xF];
  }
}

// As a stream reads a number: blanks, a sign, then as many digits as there are.
char ReadEscapedByte(std::string_view digits) {
  if (digits.front() == '+' || IsAsciiWhitespace(digits.front())) digits.remove_prefix(1);
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return static_cast<char>(value);
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char byte : text) AppendEncoded(static_cast<unsigned char>(byte), escaped);
  return escaped;
}

ErrorOr<std::string> Unescape(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i] == '+' ? ' ' : text[i];
      continue;
    }
    if (text.size() - i <= kByteDigits) return MakeError(InvalidArgumentError.code);
    bytes += ReadEscapedByte(text.substr(i + 1, kByteDigits));
    i += kByteDigits;
  }
  return bytes;
}

std::string UrlEncodeU16(std::u16string_view text) {
  std::string encoded;
  for (const char16_t unit : text) {
    // Unlike Unescape, the reader of this encoding takes a plus sign for itself.
    if (unit == u'+') {
      encoded += '+';
    } else {
      AppendEncoded(unit, encoded);
    }
  }
  return encoded;
}

}  // namespace brevane::docs::core::stringutil
