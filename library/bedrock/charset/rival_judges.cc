#include "bedrock/charset/rival_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool IsSeenSign(char16_t c) {
  const std::optional<SymbolClass> sign = WeighedClassOf(c);
  return sign && !IsSpace(c) && sign != SymbolClass::kFormat && sign != SymbolClass::kJunk;
}

bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other,
                         bool letters_of_no_script) {
  if (text.size() != other.size()) return false;
  const auto seen = [letters_of_no_script, other](size_t i) {
    return IsSeenSign(other[i]) || (letters_of_no_script && IsLetter(other[i]) &&
                                    ScriptOf(other.substr(i, 1)) == USCRIPT_COMMON);
  };
  return ForEachPlaceApart(text, other, [&](size_t i) { return IsSeenSign(text[i]) && seen(i); });
}

std::optional<int64_t> LetterForSignBeforeNumber(std::u16string_view own,
                                                 std::u16string_view other) {
  if (own.size() != other.size()) return std::nullopt;
  std::optional<UScriptCode> script;
  int64_t near = 0;
  const bool each = ForEachPlaceApart(own, other, [&](size_t i) {
    const bool before_number =
        i + 1 < own.size() && IsAsciiDigit(own[i + 1]) && (i == 0 || !IsLetter(own[i - 1]));
    if (own[i] < 0x80 || IsLetter(own[i]) || IsJunk(own[i]) || !IsLetter(other[i]) ||
        !before_number) {
      return false;
    }
    if (!script) script = ScriptOfMostLetters(own);
    if (ScriptOf(other.substr(i, 1)) != *script || IsCurrencySignBeforeAmounts(own[i])) {
      return false;
    }
    near = std::max(near, IsSignSetBeforeNumbers(own[i]) ? kSignsNear : kFarLessLikely);
    return true;
  });
  if (!each || near == 0 || !SetsSignsAsWritten(other)) return std::nullopt;
  return near;
}

bool StandsGluedBeforeNumber(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && IsAsciiDigit(text[at + 1]) &&
         (at == 0 || !(IsLetter(text[at - 1]) || IsAsciiDigit(text[at - 1])));
}

int64_t GluedBeforeNumbersApart(std::u16string_view own, std::u16string_view other) {
  int64_t apart = 0;
  ForEachPlaceApart(own, other, [&](size_t i) {
    if (StandsGluedBeforeNumber(own, i)) {
      apart += GluedBeforeNumberCost(other[i]) - GluedBeforeNumberCost(own[i]);
    }
    return true;
  });
  return apart;
}

bool ReadsCapitalGluedToNumber(std::u16string_view own, std::u16string_view other) {
  return AnyPlaceApart(own, other, [&](size_t i) {
    return i + 1 < own.size() && u_isupper(other[i]) && StandsGluedBeforeNumber(other, i);
  });
}

namespace {

bool IsQuotationMark(char16_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return c >= 0x80 && (sign == SymbolClass::kQuotation || sign == SymbolClass::kApostrophe);
}

// Whether the character at `at` of `text` is a quotation mark (or an apostrophe of typography)
// right before a letter that a mark right after a letter closes later: it quotes the word, and
// stands with it, not with a number before it ("99 ‘har’", where Mac Roman reads a degree and a
// cent, "99 °har¢"). A degree before a unit ("20 °C") closes nothing.
bool OpensQuotation(std::u16string_view text, size_t at) {
  if (!IsQuotationMark(text[at]) || at + 1 >= text.size() || !IsLetter(text[at + 1])) return false;
  for (size_t i = at + 2; i < text.size(); ++i) {
    if (IsQuotationMark(text[i]) && IsLetter(text[i - 1])) return true;
  }
  return false;
}

// Whether the quotation mark at `at` of `text` and another quote a number between them, this one
// right before or right after it: the "“1.0”" of a version number.
bool QuotesNumber(std::u16string_view text, size_t at) {
  if (!IsQuotationMark(text[at])) return false;
  const auto is_of_number = [&](size_t i) {
    return IsAsciiDigit(text[i]) || IsSpaceBesideNumber(text[i]) || text[i] == u'.' ||
           text[i] == u',';
  };
  if (NumberFollows(text, at)) {
    size_t end = at + 1;
    while (end < text.size() && is_of_number(end)) ++end;
    return end < text.size() && IsQuotationMark(text[end]);
  }
  if (NumberPrecedes(text, at)) {
    size_t start = at;
    while (start > 0 && is_of_number(start - 1)) --start;
    return start > 0 && IsQuotationMark(text[start - 1]);
  }
  return false;
}

// Whether a sign beyond ASCII at `at` of `text` stands as texts set signs beside numbers: before a
// number (NumberFollows, and no letter before it), whether it is the sign of a currency that some
// locale sets before its amounts; after a number (NumberPrecedes), whether texts set it after
// numbers. Nothing where it stands beside no number, nor where it opens a quotation
// (OpensQuotation) or quotes the number (QuotesNumber). Before numbers only where `before`.
std::optional<bool> StandsAsSetBesideNumbers(std::u16string_view text, size_t at, bool before) {
  if (OpensQuotation(text, at) || QuotesNumber(text, at)) return std::nullopt;
  if (NumberFollows(text, at) && (at == 0 || !IsLetter(text[at - 1]))) {
    if (!before) return std::nullopt;
    return IsCurrencySignBeforeAmounts(text[at]);
  }
  if (NumberPrecedes(text, at)) return IsSignSetAfterNumbers(text[at]);
  return std::nullopt;
}

}  // namespace

bool SetsSignsBeyondAsciiBesideNumbersAlone(std::u16string_view text) {
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    if (!StandsAsSetBesideNumbers(text, i, /*before=*/true).value_or(false)) return false;
    found = true;
  }
  return found;
}

bool ReadsSignsBesideNumbersWorse(std::u16string_view text, std::u16string_view other,
                                  bool before) {
  if (text.size() != other.size()) return false;
  bool found = false;
  const bool none_reversed = ForEachPlaceApart(text, other, [&](size_t i) {
    if (text[i] < 0x80 || other[i] < 0x80 || !IsSeenSign(text[i]) || !IsSeenSign(other[i])) {
      return true;
    }
    const std::optional<bool> own = StandsAsSetBesideNumbers(text, i, before);
    const std::optional<bool> others = StandsAsSetBesideNumbers(other, i, before);
    if (!own || !others) return true;
    if (*own && !*others) return false;
    found = found || (!*own && *others);
    return true;
  });
  return none_reversed && found;
}

namespace {

// Calls `visit(own_sign, other_sign)` for each place where `own` and `other`, readings of the same
// bytes one character a unit, read right against a digit two signs beyond ASCII that differ.
template <typename Visit>
void ForEachSignAgainstDigitApart(std::u16string_view own, std::u16string_view other,
                                  Visit&& visit) {
  if (own.size() != other.size()) return;
  ForEachPlaceApart(own, other, [&](size_t i) {
    if (i > 0 && IsAsciiDigit(own[i - 1]) && own[i] >= 0x80 && other[i] >= 0x80 &&
        IsSeenSign(own[i]) && IsSeenSign(other[i])) {
      visit(own[i], other[i]);
    }
    return true;
  });
}

}  // namespace

bool ReadsSignAgainstDigitWorse(std::u16string_view own, std::u16string_view other) {
  return SignsAgainstDigitReadWorseCost(own, other).has_value();
}

std::optional<int64_t> SignsAgainstDigitReadWorseCost(std::u16string_view own,
                                                      std::u16string_view other) {
  bool found = false;
  bool reverse = false;
  int64_t cost = 0;
  ForEachSignAgainstDigitApart(own, other, [&](char16_t own_sign, char16_t other_sign) {
    const bool own_set = SignAfterNumberCost(own_sign).has_value();
    const bool other_set = SignAfterNumberCost(other_sign).has_value();
    reverse = reverse || (own_set && !other_set);
    found = found || (!own_set && other_set);
    cost += SignAgainstDigitCost(own_sign) - SignAgainstDigitCost(other_sign);
  });
  if (!found || reverse) return std::nullopt;
  return cost;
}

bool ReadsBulletOtherwise(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    if (i + 2 >= own.size() || !IsBullet(other[i]) || IsBullet(own[i]) ||
        ClassOf(other[i + 1]) != SymbolClass::kSpace || !IsLetter(other[i + 2])) {
      return false;
    }
    size_t start = i;
    while (start > 0 && (other[start - 1] == u' ' || other[start - 1] == u'\t')) --start;
    return start == 0 || other[start - 1] == u'\n' || other[start - 1] == u'>';
  });
}

bool StandsApartFromLetters(std::u16string_view text, size_t at) {
  return (at == 0 || !IsLetter(text[at - 1])) && (at + 1 >= text.size() || !IsLetter(text[at + 1]));
}

bool StandsBesideNumber(std::u16string_view text, size_t at) {
  return NumberPrecedes(text, at) || NumberFollows(text, at);
}

bool ReadsSignsForOrdinalsAlone(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return DiffersOnlyWhere(own, other, [&](size_t i) {
    return StandsAsOrdinalAt(own, i) && !IsLetter(other[i]) && !IsSpace(other[i]);
  });
}

bool ReadsBlankBesideBlankForSigns(std::u16string_view own, std::u16string_view other,
                                   std::string_view clitics_of) {
  if (own.size() != other.size()) return false;
  return DiffersOnlyWhere(own, other, [&](size_t i) {
    if (other[i] < 0x80 || !IsSpace(other[i])) return false;
    const bool beside_blank =
        (i > 0 && IsSpace(other[i - 1])) || (i + 1 < other.size() && IsSpace(other[i + 1]));
    const bool joins_clitic = !clitics_of.empty() && ClassOf(own[i]) == SymbolClass::kApostrophe &&
                              i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) &&
                              IsLetter(own[i + 1]) &&
                              !SetAsNoLanguage(own, i, clitics_of, /*for_letter=*/true);
    return joins_clitic || (beside_blank && IsSeenSign(own[i]));
  });
}

bool ReadsLetterForSignSetBesideNumber(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    if (own[i] < 0x80 || !IsSeenSign(own[i]) || !IsLetter(other[i])) return false;
    // Beside the signs of currencies and those set after numbers, those that texts set before
    // numbers as well ("© 2005", "± 5").
    return StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false) ||
           (NumberFollows(own, i) && IsSignSetBeforeNumbers(own[i]));
  });
}

bool LeavesOutSignsBesideNumbers(std::u16string_view own, std::u16string_view other) {
  if (!ReadsBlankBesideBlankForSigns(own, other)) return false;
  return ForEachPlaceApart(own, other, [&](size_t i) {
    return StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false);
  });
}

}  // namespace brevane::docs::charset
