/*
 * Counts words in UTF-16 text in two independent ways that may disagree on the same input. One
 * sorts characters into three classes and adds a word when a run ends; the other converts the text
 * to UTF-8 and adds up thirds of a word byte by byte. Between steps each keeps only a running
 * total and whether a run is open.
 */
#include "collab/core/doc/stringutil/count.h"

#include <optional>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"

namespace brevane::docs::core::stringutil {
namespace {

enum class CharClass : uint8_t { kSpace, kWord, kSingle };

constexpr bool IsSpace(char32_t c) {
  switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2014:  // The em dash.
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      // The bound below 0x20 comes before the cast, which would otherwise cut a character above
      // 0xFFFF down to its low 16 bits and could take it for a place-holder.
      return (c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x2000 && c <= 0x200A) ||
             (c < 0x20 && PlaceHolder::IsPlaceHolder(static_cast<char16_t>(c)));
  }
}

// The joiner, variation selector and keycap marks belong here so that they extend a run: "1",
// 0xFE0F, 0x20E3 is one word.
constexpr bool IsWordCharacter(char32_t c) {
  switch (c) {
    case 0x200B:
    case 0x200D:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x20E3:
    case 0xFE0F:
      return true;
    default:
      return c <= 0xFF || (c >= 0x2500 && c <= 0x257F) || (c >= 0x2700 && c <= 0x27BF) ||
             (c >= 0x2800 && c <= 0x28FF);
  }
}

constexpr CharClass Classify(char32_t c) {
  // White space goes first: 0x20, 0x85 and 0xA0 also pass the test for word characters.
  if (IsSpace(c)) return CharClass::kSpace;
  return IsWordCharacter(c) ? CharClass::kWord : CharClass::kSingle;
}

}  // namespace

int64_t CountWord(std::u16string_view text) {
  int64_t count = 0;
  bool in_word = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    CharClass kind;
    if (lexconv::IsHighSurrogate(unit)) {
      // A word still open here is added by the final return.
      if (i + 1 == text.size()) break;  // Cut off: not counted.
      // A pair, or a high surrogate with whatever unit follows it: one character either way.
      ++i;
      const char16_t low = text[i];
      kind = lexconv::IsLowSurrogate(low) ? Classify(lexconv::JoinSurrogates(unit, low))
                                          : CharClass::kSingle;
    } else if (lexconv::IsLowSurrogate(unit)) {
      kind = CharClass::kSingle;
    } else {
      kind = Classify(unit);
    }
    switch (kind) {
      case CharClass::kSpace:
        count += in_word ? 1 : 0;
        in_word = false;
        break;
      case CharClass::kWord:
        in_word = true;
        break;
      case CharClass::kSingle:
        // The open word and this character: "ab中cd" gives 2 here and 3 at the end.
        count += in_word ? 2 : 1;
        in_word = false;
        break;
    }
  }
  return count + (in_word ? 1 : 0);
}

int64_t CountWordByRegex(std::u16string_view text) {
  const std::optional<std::string> utf8 = lexconv::UtfConv<char>(text);
  if (!utf8) return 0;
  // The classes of kWordPattern together span "!" to "z"; kWhiteSpacePattern is ASCII white space.
  const auto is_word = [](unsigned char byte) { return byte >= '!' && byte <= 'z'; };
  const auto is_space = [](unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
  };
  // In thirds of a word, so that nothing is rounded before the end: "é" weighs 2 and gives 0, "éé"
  // weighs 4 and gives 1.
  size_t weight = 0;
  bool in_word = false;
  for (const char c : *utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_word(byte)) {
      if (!in_word) weight += kWordPlaceholder.size();
      in_word = true;
      continue;
    }
    in_word = false;
    if (!is_space(byte)) ++weight;
  }
  return static_cast<int64_t>(weight / kWordPlaceholder.size());
}

}  // namespace brevane::docs::core::stringutil
