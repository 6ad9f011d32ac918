#include "bedrock/charset/unicode_forms.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/text_decoder.h"

namespace brevane::docs::charset {
namespace {

// UTF-16 whose controls fall at one parity of place is told by more than this many of them.
constexpr int64_t kMaxNuls = 8;
// The share of a text's units that more controls at one parity of place than at the other, and
// more than kMaxNuls, must reach to tell UTF-16 in the order of that parity however its letters
// read. UTF-16 puts a NUL in the high byte of each character of ASCII and Latin-1, and a control
// in that of many alphabets, so that nearly every unit of most of its texts has one; a text of
// another encoding holds its stray NULs, and the runs of NULs that pad it, at either parity alike,
// and CJK in UTF-16 puts a few controls in the low bytes of its punctuation. The letters of a text
// told so need not read as one language's: a list of Western names mixes many.
constexpr double kClearUtf16Share = 0.25;
// The least number of units of such a text for each that is no character (a surrogate alone):
// where more are, the bytes are read as no text, or in another encoding.
constexpr size_t kUnitsPerUnread = 16;

// The controls that texts do not hold among the bytes of `head` at even and at odd places.
std::array<int64_t, 2> ControlsByParity(std::string_view head) {
  // 1 for each byte that is a control of ASCII that no text holds, as the high byte of a unit of
  // the alphabets is. Every text without a mark passes this count, so it looks each byte up and
  // takes two a step.
  static const std::array<uint8_t, 256> kStray = [] {
    std::array<uint8_t, 256> stray{};
    for (char32_t c = 0; c < 0x20; ++c) stray[c] = IsJunk(c) ? 1 : 0;
    return stray;
  }();
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  std::array<int64_t, 2> controls{};  // At even and at odd places.
  size_t i = 0;
  for (; i + 1 < head.size(); i += 2) {
    controls[0] += kStray[bytes[i]];
    controls[1] += kStray[bytes[i + 1]];
  }
  if (i < head.size()) controls[0] += kStray[bytes[i]];
  return controls;
}

// Whether every unit of `head`, read in the order of `little_endian`, holds a control that texts
// do not hold in its high byte, but for the units that two by two make a well-formed surrogate
// pair (a character beyond the first plane, whose high bytes hold none), and one at least does.
bool ControlInEveryUnit(std::string_view head, bool little_endian) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  const auto stray = [](unsigned char byte) { return byte < 0x20 && IsJunk(byte); };
  const size_t units = head.size() / 2;
  const auto high = [&](size_t i) { return bytes[2 * i + (little_endian ? 1 : 0)]; };
  const auto low = [&](size_t i) { return bytes[2 * i + (little_endian ? 0 : 1)]; };
  const auto unit = [&](size_t i) { return static_cast<char16_t>((high(i) << 8) | low(i)); };
  bool any = false;
  for (size_t i = 0; i < units; ++i) {
    if (i + 1 < units && U16_IS_LEAD(unit(i)) && U16_IS_TRAIL(unit(i + 1))) {
      ++i;
    } else if (stray(high(i))) {
      any = true;
    } else {
      return false;
    }
  }
  return any;
}

}  // namespace

std::string_view Utf16ByControlsAlone(std::string_view head) {
  const std::array<int64_t, 2> controls = ControlsByParity(head);
  if ((controls[0] == 0) == (controls[1] == 0)) return {};
  return controls[0] != 0 ? "UTF-16BE" : "UTF-16LE";
}

std::string_view Utf16ByControls(std::string_view head, bool whole) {
  // A whole text of an odd length ends in a byte that is no unit, as a cut file or a line end of
  // one byte appended to one leaves. It decodes to U+FFFD, and is weighed without it; but only
  // controls that tell UTF-16 clearly place such a text.
  const bool cut = whole && head.size() % 2 != 0;
  if (cut) head.remove_suffix(1);
  // Units of two NULs that end it pad a text to its block, in any encoding.
  while (head.size() >= 2 && head.ends_with(std::string_view("\0\0", 2))) head.remove_suffix(2);
  // A short text with a control in every unit, at one parity ("Hello", "Привет", a CSV of two
  // lines), is told by them however few, from one character on, but for one that the surrogates
  // of its emoji tell in the other order (the low surrogate of "😀" is DE00). A character beyond
  // the first plane among its letters ("CLÉ𐍀", "рабо𝙤ты:") is a well-formed pair of units in that
  // order, which hold no such control. A stray NUL in a short text of another encoding stands in
  // fewer of its units ("ab\0c"). One that leaves a byte over (a line end of one byte after
  // "Hello") is told from two units on: a character and a byte are as likely a stray NUL between
  // two letters ("a\0b").
  std::string_view order;
  if (!cut || head.size() >= 4) {
    // Both orders hold so only where every byte is a control, which tells neither.
    const bool big = ControlInEveryUnit(head, false);
    if (big != ControlInEveryUnit(head, true)) order = big ? "UTF-16BE" : "UTF-16LE";
    const std::string_view told_by_pairs = Utf16BySurrogates(head, whole && !cut);
    if (!told_by_pairs.empty() && told_by_pairs != order) order = {};
  }
  if (order.empty()) {
    const std::array<int64_t, 2> controls = ControlsByParity(head);
    const int64_t margin = std::abs(controls[0] - controls[1]);
    if (margin <= kMaxNuls ||
        static_cast<double>(margin) < kClearUtf16Share * static_cast<double>(head.size() / 2)) {
      return {};
    }
    order = controls[0] > controls[1] ? "UTF-16BE" : "UTF-16LE";
  }
  std::u16string units;
  TextDecoder(std::string(order)).Decode(head, whole, units);
  // A surrogate alone, as a damaged copy leaves one, is U+FFFD where the text is read, and
  // counted; a few of them do not make a text that its controls tell another encoding's.
  const auto unread = static_cast<size_t>(std::ranges::count(units, u'\uFFFD'));
  return unread * kUnitsPerUnread <= units.size() ? order : std::string_view();
}

std::string_view Utf16BySurrogates(std::string_view head, bool whole) {
  if (whole && head.size() % 2 != 0) return {};
  const size_t units = head.size() / 2;
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  // What the surrogates of one order of reading hold: none, or one that stands alone or for no
  // character; well-formed pairs; well-formed pairs that tell UTF-16 by themselves.
  enum class Pairs { kNone, kWellFormed, kTelling };
  const auto reads = [&](bool little_endian) {
    const auto unit = [&](size_t i) -> char16_t {
      const unsigned first = bytes[2 * i];
      const unsigned second = bytes[2 * i + 1];
      return static_cast<char16_t>(little_endian ? (second << 8) | first : (first << 8) | second);
    };
    // A character that texts hold, as the one table of classes tells.
    const auto is_character = [](char32_t c) { return !IsJunk(c); };
    size_t paired = 0;
    bool emoji = false;
    for (size_t i = 0; i < units; ++i) {
      const char16_t c = unit(i);
      if (U16_IS_LEAD(c)) {
        if (i + 1 == units) {
          if (whole) return Pairs::kNone;
          break;
        }
        const char16_t low = unit(i + 1);
        if (!U16_IS_TRAIL(low)) return Pairs::kNone;
        const char32_t character = U16_GET_SUPPLEMENTARY(c, low);
        if (!is_character(character)) return Pairs::kNone;
        emoji = emoji || u_hasBinaryProperty(character, UCHAR_EMOJI) ||
                u_hasBinaryProperty(character, UCHAR_EXTENDED_PICTOGRAPHIC);
        paired += 2;
        ++i;
      } else if (U16_IS_TRAIL(c) || !is_character(c)) {
        return Pairs::kNone;
      }
    }
    if (paired == 0) return Pairs::kNone;
    return emoji && paired * 4 >= units ? Pairs::kTelling : Pairs::kWellFormed;
  };
  const Pairs little = reads(true);
  const Pairs big = reads(false);
  if (little != big && (little == Pairs::kTelling || big == Pairs::kTelling)) {
    return little == Pairs::kTelling ? "UTF-16LE" : "UTF-16BE";
  }
  // Pairs of other characters than emoji, or fewer of them among the units, are weighed as the
  // readings of the text are (a line of Japanese with an emoji).
  return {};
}

bool MayBeUtf16OfOneBlock(std::string_view head, bool whole) {
  if (head.size() < 4 || (whole && head.size() % 2 != 0)) return false;
  const auto all_at = [&](size_t parity, auto is) {
    for (size_t at = parity; at < head.size(); at += 2) {
      if (!is(head[at])) return false;
    }
    return true;
  };
  const auto indic = [](char c) { return c >= '\t' && c <= '\r'; };
  const auto kana = [](char c) { return c == '0'; };
  const auto small_kana = [](char c) { return c >= 'A' && c <= '~'; };
  // Tried at the even places first and mostly failing at the first byte: most texts are ASCII.
  for (const size_t high : {0, 1}) {
    if (all_at(high, indic) && !all_at(1 - high, indic)) return true;
    if (all_at(high, kana) && all_at(1 - high, small_kana)) return true;
  }
  return false;
}

bool OneUtf16Letter(std::string_view text) {
  // Blanks and line ends alone read alike in every encoding of ASCII; the letter of UTF-16 that two
  // of them make ("\n\n" is the Gurmukhi U+0A0A) is no text that a reader would take for them.
  if (text.size() < 2 || (IsAsciiWhitespace(text[0]) && IsAsciiWhitespace(text[1]))) return false;
  const auto line_end = [](char c) { return c == '\n' || c == '\r'; };
  // A line end after it ends its line: of one byte, as in the other forms of a text, or of one or
  // two units of UTF-16 (LF, CR LF), whose NULs tell the order.
  const std::string_view end = text.substr(2);
  const auto ends_in = [&](bool little_endian) {
    if (end.size() != 2 && end.size() != 4) {
      return end.size() < 2 && std::ranges::all_of(end, line_end);
    }
    for (size_t at = 0; at < end.size(); at += 2) {
      const char low = end[little_endian ? at : at + 1];
      const char high = end[little_endian ? at + 1 : at];
      if (high != '\0' || !line_end(low)) return false;
    }
    return true;
  };
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  // A unit that is a surrogate is no whole character.
  const auto letter = [](char32_t unit) {
    return unit >= 0x80 && !U16_IS_SURROGATE(unit) && IsLetter(unit);
  };
  return (ends_in(true) && letter((char32_t{second} << 8) | first)) ||
         (ends_in(false) && letter((char32_t{first} << 8) | second));
}

}  // namespace brevane::docs::charset
