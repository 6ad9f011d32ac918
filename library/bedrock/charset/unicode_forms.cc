#include "bedrock/charset/unicode_forms.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_letters.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

// The detector names UTF-8 for short texts in East Asian encodings that are far from it (most CSVs
// of a few Japanese names in EUC-JP); a UTF-8 text with stray bytes has at least this many
// well-formed characters beyond ASCII for each of them, and those texts at most half as many.
constexpr int64_t kUtf8CharactersPerStray = 2;
// Without the detector, a text that is not well-formed UTF-8 reads as UTF-8 with stray bytes when
// it has at least this many well-formed characters beyond ASCII, and this many for each stray byte.
// Texts in the encodings that the README lists have at most half as many for each, and of 200,000
// random strings of 2 to 60 East Asian or Thai characters in them, those that have as many have
// fewer than eight.
constexpr int64_t kLeastUtf8Characters = 8;
constexpr int64_t kUtf8CharactersPerStrayAlone = 3;
// A well-formed UTF-8 text with fewer than kLeastUtf8Characters characters beyond ASCII may be so
// by chance where no more than this share of them fits one language's text, as the characters
// that the bytes of another encoding make up stand next to letters of ASCII in scripts of their
// own; a text of UTF-8 that mixes two scripts fits in the one that most of its letters are in.
constexpr double kChanceUtf8Share = 0.5;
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
// A text of UTF-16 holds no NUL characters, but a text of another encoding padded with NULs to
// records of a fixed width holds runs of NULs, each with as many NULs at either parity of place
// but one, and may read in UTF-16 as Han, each made of two of its bytes ("eh" as U+6865). One that
// holds more than kMaxNuls units of two NULs, but those that end it, is such a text.
bool HoldsNulCharacters(std::string_view head) {
  while (!head.empty() && head.back() == 0) head.remove_suffix(1);
  int64_t nuls = 0;
  for (size_t i = 0; i + 1 < head.size(); i += 2) {
    nuls += head[i] == 0 && head[i + 1] == 0 ? 1 : 0;
  }
  return nuls > kMaxNuls;
}

// The share of a text's Han characters that one language writes commonly, at least, where it is
// read as UTF-16 by what its letters read as and not by its controls: a text of another encoding
// read so makes a Han character of most pairs of its bytes of ASCII ("eh" as U+6865), of which a
// half at most, and mostly a quarter or fewer, are common in any language, where a line of
// Chinese or Japanese in UTF-16 holds common ones nearly all (measured on the catalogs' messages).
constexpr double kMostlyCommonHan = 0.75;
// The letters beyond ASCII that the units of a text but its pairs of surrogates must hold to read
// as one language's text, where no emoji among the pairs tells UTF-16.
constexpr int64_t kLeastLettersBesidePairs = 2;

// The units of `head` read as UTF-16 in `order`, without the characters beyond the first plane
// (emoji, the ideographs of the rarer planes, mathematical letters), which no language's letters
// weigh, and their fit: the best of those as no language's text and as each language's that
// writes Han, which lets Han, kana and Hangul stand next to a Latin word
// ("サーバーはGSSAPI暗号化を").
TextFit FitOfUnits(std::string_view head, bool whole, std::string_view order,
                   std::u16string& units) {
  TextDecoder(std::string(order)).Decode(head, whole, units);
  std::erase_if(units, [](char16_t unit) { return U16_IS_SURROGATE(unit); });
  TextFit best = FitOf(units);
  for (const HanLanguage language : {HanLanguage::kJapanese, HanLanguage::kSimplifiedChinese,
                                     HanLanguage::kTraditionalChinese, HanLanguage::kKorean}) {
    if (best.Flawless()) break;
    const TextFit fit = FitOf(units, language);
    if (fit.readable && fit.Share() > best.Share()) best = fit;
  }
  return best;
}

// Whether the Han characters of `text`, where it holds any, are mostly common ones of a language
// that writes Han, and its Hangul syllables mostly those that Korean texts write (see
// kMostlyCommonHan): the bytes beyond ASCII of a text of one byte a character or of another East
// Asian encoding, paired, read as Hangul as often, a fifth of them such syllables.
bool CommonInItsLanguage(std::u16string_view text) {
  int64_t hangul = 0;
  int64_t common = 0;
  for (const char16_t unit : text) {
    if (unit < 0xAC00 || unit > 0xD7A3) continue;
    ++hangul;
    common += uset_contains(EucKrHangul(), unit) ? 1 : 0;
  }
  if (static_cast<double>(common) < kMostlyCommonHan * static_cast<double>(hangul)) return false;
  for (const HanLanguage language : {HanLanguage::kJapanese, HanLanguage::kSimplifiedChinese,
                                     HanLanguage::kTraditionalChinese}) {
    const TextFit fit = FitOf(text, language);
    if (fit.han == 0 || fit.CommonHanShare() >= kMostlyCommonHan) return true;
  }
  return false;
}

// The order of UTF-16 in which `head`, whose controls fall as often at either parity of place,
// reads as one language's text, where one alone does; empty otherwise. The low bytes of Hangul
// and Han are controls about one in eight, as often as the high bytes of the spaces between the
// words of a line of Korean are NULs ("각" is U+AC01, "정" U+C815, both of a control in their
// low byte).
std::string_view Utf16ByLettersAlone(std::string_view head, bool whole, bool cut) {
  if (cut || HoldsNulCharacters(head)) return {};
  std::string_view found;
  for (const std::string_view order : {"UTF-16LE", "UTF-16BE"}) {
    std::u16string units;
    const TextFit fit = FitOfUnits(head, whole, order, units);
    if (!fit.readable || fit.Share() < kCoherentShare || !CommonInItsLanguage(units)) continue;
    if (!found.empty()) return {};
    found = order;
  }
  return found;
}

}  // namespace

Utf8Count CountUtf8(std::string_view head) {
  Utf8Count count;
  lexconv::UtfForEach(lexconv::ToU16StringReplacing(head), [&](char32_t c) {
    if (c == 0xFFFD) {
      ++count.strays;
    } else if (c >= 0x80) {
      ++count.characters;
    }
  });
  return count;
}

bool IsMostlyUtf8(std::string_view head) {
  const Utf8Count count = CountUtf8(head);
  return count.characters >= kUtf8CharactersPerStray * count.strays;
}

bool IsUtf8WithStrays(std::string_view head) {
  const Utf8Count count = CountUtf8(head);
  return count.characters >= kLeastUtf8Characters &&
         count.characters >= kUtf8CharactersPerStrayAlone * count.strays;
}

bool IsUtf8ByChance(std::string_view head) {
  int64_t beyond = 0;
  for (const char c : head) beyond += static_cast<unsigned char>(c) >> 7;
  // Each character beyond ASCII takes two bytes or more.
  if (beyond == 0 || beyond >= 4 * kLeastUtf8Characters) return false;
  const Utf8Count count = CountUtf8(head);
  if (count.characters >= kLeastUtf8Characters) return false;
  const std::u16string text = lexconv::ToU16StringReplacing(head);
  // A character beyond the first plane takes four bytes, the first F0 to F4 and three of 80 to BF,
  // which the letters and signs of one byte a character seldom make up, and the planes that hold
  // assigned characters (emoji, the ideographs of the second plane, mathematical letters) but
  // after F0 and F3 alone.
  bool astral = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    astral = astral || (c >= 0x10000 && (U_GET_GC_MASK(static_cast<UChar32>(c)) &
                                         (U_GC_CN_MASK | U_GC_CO_MASK)) == 0);
  });
  if (astral) return false;
  if (FitOf(text).Share() > kChanceUtf8Share) return false;
  // Han glued to a Latin word fits only a text of a language that writes Han ("Tokyo日 is here"),
  // as a fit of no such language counts it a misfit: a text whose Han characters are all common
  // in one of those languages and fit its text is UTF-8 writing them. The bytes of one byte a
  // character seldom make up a sequence of Han, and one of them that is common more seldom still.
  for (const HanLanguage language : {HanLanguage::kJapanese, HanLanguage::kSimplifiedChinese,
                                     HanLanguage::kTraditionalChinese}) {
    const TextFit fit = FitOf(text, language);
    if (fit.han > 0 && fit.CommonHanShare() == 1 && fit.Share() > kChanceUtf8Share) return false;
  }
  return true;
}

std::string_view Utf16ByControls(std::string_view head, bool whole, bool utf8) {
  // A whole text of an odd length ends in a byte that is no unit, as a cut file or a line end of
  // one byte appended to one leaves. It decodes to U+FFFD, and is weighed without it; but only
  // controls that tell UTF-16 clearly place such a text.
  const bool cut = whole && head.size() % 2 != 0;
  if (cut) head.remove_suffix(1);
  // Units of two NULs that end it pad a text to its block, in any encoding.
  while (head.size() >= 2 && head.ends_with(std::string_view("\0\0", 2))) head.remove_suffix(2);
  // 1 for each byte that is a control no text holds. Every text without a mark passes this count,
  // so it looks each byte up and takes two a step.
  static constexpr std::array<uint8_t, 256> kStray = [] {
    std::array<uint8_t, 256> stray{};
    for (char32_t c = 0; c < 0x20; ++c) stray[c] = IsTextControl(c) ? 0 : 1;
    return stray;
  }();
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  int64_t controls[2] = {0, 0};  // At even and at odd places.
  size_t i = 0;
  for (; i + 1 < head.size(); i += 2) {
    controls[0] += kStray[bytes[i]];
    controls[1] += kStray[bytes[i + 1]];
  }
  if (i < head.size()) controls[0] += kStray[bytes[i]];
  if (controls[0] == controls[1]) {
    return controls[0] == 0 || utf8 ? std::string_view() : Utf16ByLettersAlone(head, whole, cut);
  }
  std::string_view orders[] = {"UTF-16LE", "UTF-16BE"};
  if (controls[0] > controls[1]) std::swap(orders[0], orders[1]);
  std::u16string units[2];
  const TextFit parity = FitOfUnits(head, whole, orders[0], units[0]);
  const int64_t margin = std::abs(controls[0] - controls[1]);
  if (margin > kMaxNuls &&
      static_cast<double>(margin) >= kClearUtf16Share * static_cast<double>(head.size() / 2)) {
    return parity.readable ? orders[0] : std::string_view();
  }
  if (cut || HoldsNulCharacters(head)) return {};
  const auto reads = [&](const TextFit& fit, const std::u16string& text) {
    return fit.readable && fit.Share() >= kCoherentShare && CommonInItsLanguage(text);
  };
  if (!utf8) {
    // The other order first where it reads better, and the parity's where it does not read so.
    const TextFit other = FitOfUnits(head, whole, orders[1], units[1]);
    if (other.Beats(parity) && reads(other, units[1])) return orders[1];
  }
  return reads(parity, units[0]) ? orders[0] : std::string_view();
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
    const auto is_character = [](char32_t c) {
      if (c < 0x20) return IsTextControl(c);
      return (U_GET_GC_MASK(c) & (U_GC_CN_MASK | U_GC_CO_MASK | U_GC_CC_MASK)) == 0;
    };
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
  // Pairs of other characters than emoji, or fewer of them among the units (a line of Japanese with
  // an emoji, Chinese with an ideograph of the second plane), tell UTF-16 where the units but the
  // pairs read as one language's text, which the units of random bytes or of a text of another
  // encoding read in that order seldom do.
  if ((little == Pairs::kNone) == (big == Pairs::kNone)) return {};
  const std::string_view order = little != Pairs::kNone ? "UTF-16LE" : "UTF-16BE";
  std::u16string text;
  const TextFit fit = FitOfUnits(head, whole, order, text);
  return fit.readable && fit.Share() >= kCoherentShare && fit.fitting >= kLeastLettersBesidePairs &&
                 CommonInItsLanguage(text)
             ? order
             : std::string_view();
}

}  // namespace brevane::docs::charset
