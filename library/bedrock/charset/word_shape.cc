/*
 * Judges letters by what they are without their marks, and words by how such bare letters can be
 * split. ICU's canonical decomposition strips the marks, and its first unit serves both the test
 * for accented consonants and the spelling of a word in plain ASCII, which is then matched against
 * tables of Vietnamese onsets and finals. ShapeOf stands apart: it sorts a character by its
 * category into the kinds that WordShape::Misfits takes one after another. Nothing here keeps
 * state between calls.
 */
#include "bedrock/charset/word_shape.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/charset/signs.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool IsAsciiConsonant(char32_t c) { return IsAsciiAlpha(c) && !IsAsciiVowel(c); }

namespace {

// The character that `c` decomposes into before its marks, or 0 where it decomposes into none.
char16_t UnmarkedOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar decomposition[8];
  // The length is negative where `c` has no decomposition, and a failed status covers one too long
  // for the buffer; both end as 0, which callers take as "no marks to strip".
  const int32_t length = U_SUCCESS(status)
                             ? unorm2_getDecomposition(nfd, static_cast<UChar32>(c), decomposition,
                                                       std::size(decomposition), &status)
                             : -1;
  return U_SUCCESS(status) && length > 0 ? decomposition[0] : 0;
}

}  // namespace

bool IsAccentedConsonant(char32_t c) { return IsAsciiConsonant(UnmarkedOf(c)); }

bool HoldsLetter(std::u16string_view letters, char32_t c) {
  const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  // Without the bound, the cast would cut U+10061 down to U+0061 and find it as "a".
  return lower < 0x10000 && letters.find(static_cast<char16_t>(lower)) != std::u16string_view::npos;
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
  // The stroke of "đ" is part of the letter, not a mark that decomposition removes, so both cases
  // are mapped by hand.
  if (c == 0x0110 || c == 0x0111) return 'd';
  const char16_t unmarked = UnmarkedOf(c);
  const char16_t base = unmarked != 0 ? unmarked : c;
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
  // Every split is tried, as the longest onset may be the wrong one: "gì" fails as "gi" with no
  // vowel left, but passes as "g" and "i".
  for (const std::string_view onset : kVietnameseOnsets) {
    if (!letters.starts_with(onset)) continue;
    for (const std::string_view final : kVietnameseFinals) {
      // The strict comparison leaves at least one letter for the vowels and keeps onset and final
      // from overlapping: "khoảng" gives "kh", "oa", "ng", while "nh" alone fails.
      if (onset.size() + final.size() < letters.size() && letters.ends_with(final) &&
          vowels_only(letters.substr(onset.size(), letters.size() - onset.size() - final.size()))) {
        return true;
      }
    }
  }
  return false;
}

bool WordsAreVietnameseSyllables(std::u16string_view text, std::u16string_view letters) {
  for (const WordSpan span : Words(text)) {
    const std::u16string_view word = text.substr(span.start, span.end - span.start);
    const bool held = std::any_of(word.begin(), word.end(), [letters](char16_t c) {
      return letters.empty() ? c >= 0x80 : letters.find(c) != std::u16string_view::npos;
    });
    if (held && !IsVietnameseSyllable(word)) return false;
  }
  return true;
}

Shape ShapeOf(char32_t c, int32_t category) {
  // Tested before the category, which would make it a plain lowercase letter.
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
