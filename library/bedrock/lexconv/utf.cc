/*
 * Converts between UTF-8, UTF-16 and UTF-32 by decoding to code points and encoding again; the
 * size of the unit type selects the form, so wchar_t follows the platform. Convert copies pure
 * ASCII directly, and otherwise measures and validates the text before it writes into a string of
 * the exact size. The public functions differ in what ill-formed input gives: no value, an empty
 * string or U+FFFD in place of the bad units. Decode moves its position even on failure, which a
 * caller that continues must undo.
 */
#include "bedrock/lexconv/utf.h"

#include <cstdint>
#include <type_traits>

namespace brevane::docs::lexconv {
namespace {

// Lies above the last code point, 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kIllFormed = 0xFFFFFFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

constexpr char32_t ScalarOrIllFormed(char32_t value) {
  return value > 0x10FFFF || IsHighSurrogate(value) || IsLowSurrogate(value) ? kIllFormed : value;
}

char32_t DecodeUtf8(const char*& in, const char* end) {
  // Indexed by the number of trailing bytes. A smaller value was written in more bytes than it
  // needs and is refused: C0 80 decodes to 0, below 0x80. Entry 0 is not reached, as ASCII returns
  // earlier.
  constexpr char32_t kLeastValue[] = {0, 0x80, 0x800, kFirstSupplementary};
  const auto lead = static_cast<uint8_t>(*in++);
  if (lead < 0x80) return lead;
  // Refuses a trailing byte in lead position and leads above F7. F5 to F7 go on, but their values
  // exceed 0x10FFFF and fail at the end.
  if (lead < 0xC0 || lead > 0xF7) return kIllFormed;
  const int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  if (end - in < trailing) return kIllFormed;
  // Keeps the lead's payload: five, four or three bits for one, two or three trailing bytes. E4 B8
  // AD starts as 4, becomes 0x138 and then 0x4E2D.
  char32_t value = lead & (0x3Fu >> trailing);
  for (int i = 0; i < trailing; ++i) {
    const auto byte = static_cast<uint8_t>(*in++);
    if ((byte & 0xC0) != 0x80) return kIllFormed;
    value = value << 6 | (byte & 0x3Fu);
  }
  return value < kLeastValue[trailing] ? kIllFormed : ScalarOrIllFormed(value);
}

// Reads one code point and steps over it. There must be at least one unit left.
template <typename Char>
char32_t Decode(const Char*& in, const Char* end) {
  if constexpr (sizeof(Char) == 1) {
    return DecodeUtf8(in, end);
  } else {
    const auto unit = static_cast<char32_t>(*in++);
    // A high surrogate in the last place skips this branch and is refused as a lone surrogate
    // below.
    if (sizeof(Char) == 2 && IsHighSurrogate(unit) && in != end) {
      const auto next = static_cast<char32_t>(*in++);
      return IsLowSurrogate(next) ? JoinSurrogates(unit, next) : kIllFormed;
    }
    return ScalarOrIllFormed(unit);
  }
}

template <typename Char>
constexpr size_t EncodedLength(char32_t value) {
  if (sizeof(Char) == 1) return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
  return sizeof(Char) == 2 && value >= kFirstSupplementary ? 2 : 1;
}

// `value` must be a valid code point, and `out` needs room for EncodedLength units. In UTF-16,
// 0x1F600 becomes D83D DE00; the low half needs no subtraction because 0x10000 has no bits among
// the low ten.
template <typename Char>
void Encode(char32_t value, Char*& out) {
  const size_t length = EncodedLength<Char>(value);
  if (length == 1) {
    *out++ = static_cast<Char>(value);
  } else if constexpr (sizeof(Char) == 2) {
    *out++ = static_cast<Char>(0xD800 + ((value - kFirstSupplementary) >> 10));
    *out++ = static_cast<Char>(0xDC00 + (value & 0x3FF));
  } else {
    // The shifted 0xF00 leaves C0, E0 or F0 in its low byte for lengths 2, 3 and 4, and the cast
    // drops the bits above. Each later byte carries six bits, highest first.
    size_t shift = 6 * (length - 1);
    *out++ = static_cast<Char>((0xF00u >> length) | value >> shift);
    while (shift != 0) {
      shift -= 6;
      *out++ = static_cast<Char>(0x80 | (value >> shift & 0x3F));
    }
  }
}

// Whether `unit` is a character of ASCII, which is the same unit in every form. Most units of
// most texts are, also of those that hold other characters, and need no decoding.
template <typename Char>
constexpr bool IsAsciiUnit(Char unit) {
  // Where char is signed, a byte such as E4 is negative and would pass as ASCII without the cast.
  return static_cast<std::make_unsigned_t<Char>>(unit) < 0x80;
}

// Most text is ASCII. This loop has no branch, so the compiler vectorises it.
template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  // A unit of 0x80 or more leaves a bit at or above that place set, whatever the others hold.
  std::make_unsigned_t<Char> bits = 0;
  for (const Char unit : text) bits |= static_cast<std::make_unsigned_t<Char>>(unit);
  return bits < 0x80;
}

// The length of `text` in units of `To`, or nothing when it is ill-formed.
template <typename To, typename From>
std::optional<size_t> Measure(std::basic_string_view<From> text) {
  size_t length = 0;
  for (const From* in = text.data(), *end = in + text.size(); in != end;) {
    if (IsAsciiUnit(*in)) {
      ++length;
      ++in;
      continue;
    }
    const char32_t value = Decode(in, end);
    if (value == kIllFormed) return std::nullopt;
    length += EncodedLength<To>(value);
  }
  return length;
}

// Measures first: documents keep these strings, so they should hold no spare room.
template <typename To, typename From>
std::optional<std::basic_string<To>> Convert(std::basic_string_view<From> text) {
  if (IsAscii(text)) return std::basic_string<To>(text.begin(), text.end());
  const std::optional<size_t> length = Measure<To>(text);
  if (!length) return std::nullopt;
  std::basic_string<To> result(*length, To{});
  To* out = result.data();
  for (const From* in = text.data(), *end = in + text.size(); in != end;) {
    if (IsAsciiUnit(*in)) {
      *out++ = static_cast<To>(*in++);
    } else {
      // Needs no check for kIllFormed: Measure has already decoded the same units successfully,
      // and its length covers what Encode writes.
      Encode(Decode(in, end), out);
    }
  }
  return result;
}

template <typename To, typename From>
std::basic_string<To> ConvertOrEmpty(std::basic_string_view<From> text) {
  return Convert<To>(text).value_or(std::basic_string<To>());
}

// Each unit that starts no well-formed sequence becomes one U+FFFD, and decoding goes on with the
// next unit, so that no well-formed character after a bad one is lost.
template <typename To, typename From>
std::basic_string<To> ConvertReplacing(std::basic_string_view<From> text) {
  if (std::optional<std::basic_string<To>> converted = Convert<To>(text)) return *converted;
  std::basic_string<To> result;
  // A starting size only; the string grows if the target form needs more units.
  result.reserve(text.size());
  // Four units suffice for the longest encoding, a supplementary character in UTF-8.
  To buffer[4];
  for (const From* in = text.data(), *end = in + text.size(); in != end;) {
    const From* start = in;
    char32_t value = Decode(in, end);
    // Decode may have stepped over good units, so reading resumes one after the start. The bytes
    // E4 B8 41 give U+FFFD twice and then "A", which would be lost otherwise.
    if (value == kIllFormed) {
      value = 0xFFFD;
      in = start + 1;
    }
    To* out = buffer;
    Encode(value, out);
    result.append(buffer, out);
  }
  return result;
}

}  // namespace

template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::string_view text) {
  return Convert<To>(text);
}

template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::u16string_view text) {
  return Convert<To>(text);
}

template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::u32string_view text) {
  return Convert<To>(text);
}

template <typename To>
std::optional<std::basic_string<To>> UtfConv(std::wstring_view text) {
  return Convert<To>(text);
}

// The header's users can link only the pairs instantiated here.
template std::optional<std::u16string> UtfConv<char16_t>(std::string_view);
template std::optional<std::u32string> UtfConv<char32_t>(std::string_view);
template std::optional<std::wstring> UtfConv<wchar_t>(std::string_view);
template std::optional<std::string> UtfConv<char>(std::u16string_view);
template std::optional<std::u32string> UtfConv<char32_t>(std::u16string_view);
template std::optional<std::wstring> UtfConv<wchar_t>(std::u16string_view);
template std::optional<std::string> UtfConv<char>(std::u32string_view);
template std::optional<std::u16string> UtfConv<char16_t>(std::u32string_view);
template std::optional<std::string> UtfConv<char>(std::wstring_view);
template std::optional<std::u16string> UtfConv<char16_t>(std::wstring_view);

std::string ToU8String(std::u16string_view text) { return ConvertOrEmpty<char>(text); }
std::string ToU8String(std::wstring_view text) { return ConvertOrEmpty<char>(text); }
std::u16string ToU16String(std::string_view text) { return ConvertOrEmpty<char16_t>(text); }
std::u16string ToU16String(std::wstring_view text) { return ConvertOrEmpty<char16_t>(text); }
std::wstring ToWString(std::string_view text) { return ConvertOrEmpty<wchar_t>(text); }
std::wstring ToWString(std::u16string_view text) { return ConvertOrEmpty<wchar_t>(text); }

std::u16string ToU16StringReplacing(std::string_view text) {
  return ConvertReplacing<char16_t>(text);
}
std::string ToU8StringReplacing(std::u16string_view text) { return ConvertReplacing<char>(text); }

bool IsValidUtf8(std::string_view text) { return IsAscii(text) || Measure<char>(text).has_value(); }

// Gives the byte length of the character that `text` starts with, or 0 for empty, cut-off or
// ill-formed input. It decodes nothing: limits on the second byte rule out the sequences that
// DecodeUtf8 refuses by value.
size_t WellFormedUtf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0, a second byte below A0 would encode a value under 0x800; after ED, one above 9F
    // would give a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After F0, a second byte below 90 would encode a value under 0x10000; after F4, one above 8F
    // would exceed 0x10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

void ReplaceUnpairedSurrogates(std::u16string& text) {
  // Most texts hold no surrogate at all: blocks without one are passed over whole, by a loop
  // without a branch that the compiler makes a few vector instructions.
  constexpr size_t kBlock = 32;
  size_t start = 0;
  for (; start + kBlock <= text.size(); start += kBlock) {
    bool any = false;
    // High and low surrogates, D800 to DFFF, share their top five bits, so one mask finds both.
    for (size_t j = 0; j < kBlock; ++j) any |= (text[start + j] & 0xF800) == 0xD800;
    if (any) break;
  }
  // Starts at the first block with a surrogate, or at the tail shorter than a block. No pair can
  // begin earlier, because the blocks passed over hold no surrogate.
  for (size_t i = start; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Steps over the low half, which would otherwise count as unpaired in the next round.
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      // One unit replaces one unit, so the length stays the same. After a lone high surrogate the
      // next unit is still examined on its own.
      text[i] = u'\uFFFD';
    }
  }
}

}  // namespace brevane::docs::lexconv
