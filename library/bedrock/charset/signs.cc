#include "bedrock/charset/signs.h"

#include <unicode/uchar.h>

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

}  // namespace brevane::docs::charset
