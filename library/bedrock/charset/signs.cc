#include "bedrock/charset/signs.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace brevane::docs::charset {

namespace {

// The signs that IsCommonSign counts one by one: Latin-1's no-break space, inverted exclamation
// mark, section, copyright, guillemet, registered, degree, plus-minus, superscript digits, middle
// dot, fractions, inverted question mark, multiplication and division signs; the maqaf, paseq, sof
// pasuq, geresh and gershayim of Hebrew; the comma, semicolon and question mark of Arabic; the
// numero and trade mark signs and the katakana middle dot.
constexpr std::u32string_view kCommonSigns =
    U"\u00A0\u00A1\u00A7\u00A9\u00AB\u00AE\u00B0\u00B1\u00B2\u00B3\u00B7\u00B9\u00BB\u00BC\u00BD"
    U"\u00BE\u00BF\u00D7\u00F7\u05BE\u05C0\u05C3\u05F3\u05F4\u060C\u061B\u061F\u2116\u2122\u30FB";

// And the blocks that it counts whole, first and last: the general punctuation, CJK punctuation,
// and the full-width and half-width punctuation.
struct Block {
  char32_t first;
  char32_t last;
};
constexpr Block kCommonSignBlocks[] = {{0x2000, 0x206F}, {0x3000, 0x303F}, {0xFF01, 0xFF0F},
                                       {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}};

}  // namespace

bool IsCommonSign(char32_t c, int32_t category) {
  if ((category & U_GC_SC_MASK) != 0 || kCommonSigns.find(c) != std::u32string_view::npos) {
    return true;
  }
  return std::any_of(std::begin(kCommonSignBlocks), std::end(kCommonSignBlocks),
                     [c](const Block& block) { return c >= block.first && c <= block.last; });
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

}  // namespace brevane::docs::charset
