#include "bedrock/charset/letter_places.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool IsCommonSign(char32_t c, int32_t category) {
  if ((category & U_GC_SC_MASK) != 0) return true;
  switch (c) {
    case 0xA0:
    case 0xA1:
    case 0xA7:
    case 0xA9:
    case 0xAB:
    case 0xAE:
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xB3:
    case 0xB7:
    case 0xB9:
    case 0xBB:
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xBF:
    case 0xD7:
    case 0xF7:
    case 0x05BE:
    case 0x05C0:
    case 0x05C3:
    case 0x05F3:
    case 0x05F4:
    case 0x060C:
    case 0x061B:
    case 0x061F:
    case 0x2116:
    case 0x2122:
    case 0x30FB:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
             (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
  }
}

bool IsEastAsianSign(char32_t c) {
  return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2100 && c <= 0x22FF) ||
         (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x26FF) ||
         (c >= 0x3200 && c <= 0x33FF) || (c >= 0xFFE0 && c <= 0xFFEE);
}

bool IsRowLetter(char32_t c) {
  return (c >= 0x0391 && c <= 0x03C9) || (c >= 0x0401 && c <= 0x0451);
}

bool IsFullWidthLatin(char32_t c) {
  return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

bool SplitsWords(char32_t c, int32_t category) {
  return (c >= 0xA1 && c <= 0xBF && c != 0xB7) || c == 0xD7 || c == 0xF7 ||
         (c >= 0x80 && c < 0x3000 && (category & U_GC_S_MASK) != 0);
}

bool MayLeadWords(char32_t c, int32_t category) {
  return c == 0xA0 || c == 0xA1 || c == 0xBF || c == 0xAB || c == 0xBB || c == 0xB0 ||
         (category & U_GC_SC_MASK) != 0;
}

namespace {

// The letters that AfterVowel tells, and the vowels that they never stand after.
struct AfterConsonants {
  std::u16string_view letters;
  std::u32string_view vowels;
};
constexpr AfterConsonants kAfterConsonants[] = {
    {u"\u011A\u011B\u016E\u016F\u00DD\u00FD", U"aeioyAEIOY"},
    {u"\u0104\u0105\u0118\u0119", U"aeouyAEOUY"},
    {u"\u0174\u0175", U"aeouAEOU"},
    {u"\u0176\u0177", U"aeiouAEIOU"},
    {u"\u0139\u013A", U"aeiouyAEIOUY"},
};

}  // namespace

bool AfterVowel(char32_t c, char32_t last) {
  return std::any_of(std::begin(kAfterConsonants), std::end(kAfterConsonants),
                     [c, last](const AfterConsonants& row) {
                       return c < 0x10000 &&
                              row.letters.find(static_cast<char16_t>(c)) !=
                                  std::u16string_view::npos &&
                              row.vowels.find(last) != std::u32string_view::npos;
                     });
}

bool IsAsciiConsonant(char32_t c) { return IsAsciiAlpha(c) && !IsAsciiVowel(c); }

bool IsAccentedConsonant(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar decomposition[8];
  const int32_t length =
      U_SUCCESS(status) ? unorm2_getRawDecomposition(nfd, static_cast<UChar32>(c), decomposition,
                                                     std::size(decomposition), &status)
                        : -1;
  if (U_FAILURE(status) || length < 1) return false;
  return IsAsciiConsonant(decomposition[0]);
}

namespace {

// The onsets and finals of the syllables of Vietnamese, their letters without marks ("đ" as "d").
constexpr std::string_view kVietnameseOnsets[] = {
    "",   "b",   "c",  "ch", "d",  "g",  "gh", "gi", "h", "k",  "kh", "l", "m", "n",
    "ng", "ngh", "nh", "p",  "ph", "qu", "r",  "s",  "t", "th", "tr", "v", "x"};
constexpr std::string_view kVietnameseFinals[] = {"", "c", "ch", "m", "n", "ng", "nh", "p", "t"};
constexpr size_t kMostVietnameseVowels = 3;

// The letter of ASCII that `c` is without its marks, in lowercase, or 0 for none.
char BareLetter(char16_t c) {
  if (c == 0x0110 || c == 0x0111) return 'd';
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar decomposition[8];
  const int32_t length =
      U_SUCCESS(status)
          ? unorm2_getDecomposition(nfd, c, decomposition, std::size(decomposition), &status)
          : -1;
  const char16_t base = U_SUCCESS(status) && length > 0 ? decomposition[0] : c;
  const auto lower = static_cast<char16_t>(u_tolower(base));
  return lower >= u'a' && lower <= u'z' ? static_cast<char>(lower) : 0;
}

}  // namespace

bool IsVietnameseSyllable(std::u16string_view word) {
  std::string bare;
  for (const char16_t c : word) {
    const char letter = BareLetter(c);
    if (letter == 0) return false;
    bare += letter;
  }
  const std::string_view letters = bare;
  const auto vowels_only = [](std::string_view part) {
    return !part.empty() && part.size() <= kMostVietnameseVowels &&
           part.find_first_not_of("aeiouy") == std::string_view::npos;
  };
  for (const std::string_view onset : kVietnameseOnsets) {
    if (!letters.starts_with(onset)) continue;
    for (const std::string_view final : kVietnameseFinals) {
      if (onset.size() + final.size() < letters.size() && letters.ends_with(final) &&
          vowels_only(letters.substr(onset.size(), letters.size() - onset.size() - final.size()))) {
        return true;
      }
    }
  }
  return false;
}

Shape ShapeOf(char32_t c, int32_t category) {
  if (c == 0xDF) return Shape::kSharpS;
  if ((category & U_GC_M_MASK) != 0) return Shape::kMark;
  if ((category & U_GC_LL_MASK) != 0) return Shape::kLower;
  if ((category & (U_GC_LU_MASK | U_GC_LT_MASK)) != 0) return Shape::kCapital;
  // The spacing modifiers that encodings of one byte a character hold (ˆ, ˇ, ˘) are signs.
  if ((category & U_GC_L_MASK) != 0 && (c < 0x02B0 || c > 0x02FF)) return Shape::kCaseless;
  if (!SplitsWords(c, category) && c != 0xA0) return Shape::kOther;
  return MayLeadWords(c, category) ? Shape::kSplitter : Shape::kBreaker;
}

}  // namespace brevane::docs::charset
