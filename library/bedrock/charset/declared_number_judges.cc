#include <unicode/uchar.h>

#include <optional>
#include <string_view>
#include <vector>

#include "bedrock/charset/declared_rival_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

namespace {

// Whether `run` of `text` follows a number, directly or across a space ("250Kč", "250 Kč").
bool FollowsNumber(std::u16string_view text, LetterRun run) {
  size_t before = run.start;
  if (before > 0 && text[before - 1] == u' ') --before;
  return before > 0 && u_isdigit(text[before - 1]);
}

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads over
// `run`, a run of `own`'s letters, the word of a currency that locales set after their amounts,
// and `own` none (IsCurrencyWordAfterAmounts).
bool ReadsCurrencyWordOver(std::u16string_view own, std::u16string_view other, LetterRun run) {
  return IsCurrencyWordAfterAmounts(run.Of(other)) && !IsCurrencyWordAfterAmounts(run.Of(own));
}

}  // namespace

bool DiffersPastUnitsAfterNumbers(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return true;
  const auto is_unit_after_number = [&](LetterRun run) {
    return run.end - run.start == 2 && !ReadsCurrencyWordOver(own, other, run) &&
           FollowsNumber(own, run);
  };
  bool differs = false;
  ForEachLetterRun(
      own, [&](LetterRun run) { differs |= run.Differs(own, other) && !is_unit_after_number(run); },
      [&](size_t at) { differs |= own[at] != other[at]; });
  return differs;
}

RivalVerdict DeclaredReadsLetterGluedToNumber(const Reading& own, const Reading& other) {
  if (LetterForSignBeforeNumber(other.text, own.text) &&
      !ReadsCapitalGluedToNumber(other.text, own.text) &&
      other.likelihood.cost - other.prior + GluedBeforeNumbersApart(own.text, other.text) <=
          own.likelihood.cost) {
    return true;
  }
  return std::nullopt;
}

namespace {

// Whether `text` reads at `at` a letter right against a digit, with no letter on its other side,
// as no word is written: the "į" of "99į". A unit after its number's digits ("20µm") is a word.
bool ReadsLetterAgainstDigit(std::u16string_view text, size_t at) {
  const bool digit_before = at > 0 && IsAsciiDigit(text[at - 1]);
  const bool digit_after = at + 1 < text.size() && IsAsciiDigit(text[at + 1]);
  const bool letter_before = at > 0 && IsLetter(text[at - 1]);
  const bool letter_after = at + 1 < text.size() && IsLetter(text[at + 1]);
  return IsLetter(text[at]) && ((digit_before && !letter_after) || (digit_after && !letter_before));
}

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, reads a sign
// glued before a number where `other` reads the sign of a currency that a locale sets before its
// amounts, as prices are written, and `own` a symbol or punctuation of no price: the "§250" of Mac
// Roman for the "€250" of ISO-8859-15. Texts set the "§" before numbers apart ("§ 12"), and an
// apostrophe or a quotation mark before one as typography does ("the ’90s", where Mac Cyrillic
// reads "€90s").
bool ReadsOtherSignGluedBeforePrice(std::u16string_view own, std::u16string_view other) {
  return AnyPlaceApart(own, other, [&](size_t i) {
    const std::optional<SymbolClass> sign = ClassOf(own[i]);
    return (sign == SymbolClass::kSymbol || sign == SymbolClass::kPunctuation) &&
           !IsCurrencySignBeforeAmounts(own[i]) && IsCurrencySignBeforeAmounts(other[i]) &&
           StandsGluedBeforeNumber(own, i);
  });
}

}  // namespace

RivalVerdict DeclaredReadsLetterForSignBesideNumber(const Reading& own, const Reading& other) {
  if (!ReadsLetterForSignSetBesideNumber(other.text, own.text)) return std::nullopt;
  const RestLanguages rest = RestLanguagesOf(own, other);
  std::optional<std::vector<std::string_view>> languages;
  const bool against_letter = AnyPlaceApart(own.text, other.text, [&](size_t i) {
    if (ReadsLetterAgainstDigit(own.text, i)) return true;
    if (!IsLetter(own.text[i]) || !StandsApartFromLetters(own.text, i)) return false;
    if (rest.told && !WritesInProse(own.text[i], *rest.told).value_or(true)) return true;
    if (!languages) {
      // A rest of words beyond ASCII tells its languages by them, where a word or two may read
      // nearly as likely in many.
      languages =
          HoldsBeyondAscii(rest.words) ? LanguagesOfWordsBeyondAscii(rest.words) : rest.near;
      if (rest.told) languages->push_back(*rest.told);
    }
    return NoneWritesInProse(own.text[i], *languages);
  });
  if (against_letter) return true;
  // A rest of words beyond ASCII ("Š 12 žádný systém") is of a language that writes letters beyond
  // it, where a letter alone before a number may be one of its own.
  if (WordsOfNoLanguage(
          own.text, other.text, own.likelihood.language,
          !rest.told && !HoldsBeyondAscii(rest.words) ? Judged::kRival : Judged::kLikeliest,
          WordsJudged::kInAnyLanguage) > 0) {
    return true;
  }
  return std::nullopt;
}

RivalVerdict DeclaredReadsSignsBesideNumbersWorse(const Reading& own, const Reading& other) {
  if (own.text.size() != other.text.size() ||
      other.likelihood.cost - other.prior > own.likelihood.cost + kSignsNear) {
    return std::nullopt;
  }
  const bool after_worse = ReadsSignsBesideNumbersWorse(own.text, other.text, /*before=*/false) ||
                           ReadsSignAgainstDigitWorse(own.text, other.text);
  const bool price_glued_worse = ReadsOtherSignGluedBeforePrice(own.text, other.text) &&
                                 ReadsSignsBesideNumbersWorse(own.text, other.text);
  if (!after_worse && !price_glued_worse) return std::nullopt;
  if (AnyPlaceApart(own.text, other.text, [&](size_t i) { return IsLetter(own.text[i]); })) {
    return std::nullopt;
  }
  return true;
}

RivalVerdict DeclaredReadsCurrencyWordOtherwise(const Reading& own, const Reading& other) {
  if (own.text.size() != other.text.size() ||
      other.likelihood.cost - other.prior > own.likelihood.cost + kSignsNear) {
    return std::nullopt;
  }
  // The rival's runs of letters, as the declared reading may read a sign in its word ("z³").
  bool currency = false;
  bool elsewhere = false;
  ForEachLetterRun(
      other.text,
      [&](LetterRun run) {
        if (!run.Differs(other.text, own.text)) return;
        const bool price =
            FollowsNumber(other.text, run) && ReadsCurrencyWordOver(own.text, other.text, run);
        currency = currency || price;
        elsewhere = elsewhere || !price;
      },
      [&](size_t at) { elsewhere = elsewhere || own.text[at] != other.text[at]; });
  if (currency && !elsewhere) return true;
  return std::nullopt;
}

}  // namespace brevane::docs::charset
