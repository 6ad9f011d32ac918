#include "bedrock/charset/declared_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {

bool ReadsOtherwiseThanDeclared(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (IsLetter(own[i]) && !IsLetter(other[i])) return true;
    if (own[i] == u'\u2019' && i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) &&
        IsLetter(own[i + 1]) && IsLetter(other[i])) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether `other`, of as many units as `own`, reads a letter where `own` reads a unit beyond ASCII
// that `unread` tells; where `within_word`, one that `own` reads between two letters.
template <typename Unread>
bool ReadsLetterWhere(std::u16string_view own, std::u16string_view other, bool within_word,
                      Unread unread) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] >= 0x80 && unread(own[i]) && IsLetter(other[i]) &&
        (!within_word ||
         (i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) && IsLetter(own[i + 1])))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other, bool within_word) {
  return ReadsLetterWhere(own, other, within_word, [](char16_t c) { return IsJunk(c); });
}

bool ReadsLetterForPrivateUse(std::u16string_view own, std::u16string_view other) {
  return ReadsLetterWhere(own, other, false,
                          [](char16_t c) { return ClassOf(c) == SymbolClass::kPrivateUse; });
}

namespace {

// Whether `text` and `other`, readings of the same bytes, read the same letters, in the same order:
// where they differ, each reads a sign ("20 € the" and the "20 § the" of Mac Cyrillic, "1500°." and
// the "1500｡." of Shift_JIS, whose sign is of two bytes).
bool ReadsSameLetters(std::u16string_view text, std::u16string_view other) {
  const auto letters = [](std::u16string_view of) {
    std::u16string found;
    std::copy_if(of.begin(), of.end(), std::back_inserter(found),
                 [](char16_t c) { return IsLetter(c); });
    return found;
  };
  return letters(text) == letters(other);
}

}  // namespace

bool ReadsCapitalForDash(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 2; i + 2 < own.size(); ++i) {
    if (own[i] != other[i] && other[i] >= 0x80 && u_charType(other[i]) == U_DASH_PUNCTUATION &&
        other[i - 1] == u' ' && other[i + 1] == u' ' && IsLetter(other[i - 2]) &&
        IsLetter(other[i + 2]) && u_isupper(own[i])) {
      return true;
    }
  }
  return false;
}

bool ReadsSignForWordsEnd(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<std::string_view> language;
  for (size_t i = 1; i < text.size(); ++i) {
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    if (text[i] < 0x80 || !u_islower(text[i - 1]) || !u_islower(other.text[i]) ||
        (i + 1 < text.size() && IsLetter(other.text[i + 1])) ||
        (sign != SymbolClass::kSymbol && sign != SymbolClass::kPunctuation) ||
        IsSetAfterWord(text[i])) {
      continue;
    }
    if (!language) language = LanguageOfRest(own, other);
    if (!language) return false;
    if (WritesLetter(other.text[i], *language)) return true;
  }
  return false;
}

namespace {

// Whether `own` and `other`, readings of the same bytes one character a unit, differ only where
// each reads a letter alone or a sign apart from every letter: the "у л." of IBM855 for the "Á –."
// of Mac Roman, its "© 1500 ·." for the "© 1500 á." of windows-1252.
bool DiffersApartFromLetters(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] &&
        (!StandsApartFromLetters(own, i) || !StandsApartFromLetters(other, i))) {
      return false;
    }
  }
  return true;
}

// Whether `c` is a sign of East Asian typography: of CJK Symbols and Punctuation, or a full-width
// or half-width form ("｡", "･", "｣").
bool IsEastAsianSign(char16_t c) {
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too that
// differs from it in signs alone, reads signs of East Asian typography wherever the two differ
// amid the letters of a script that no East Asian text writes in: the "･ file room 250｡!" of
// Shift_JIS for the "• file room 250°!" of Mac Roman.
bool ReadsEastAsianSignsAmidOtherScript(const Reading& reading, const Reading& other) {
  for (size_t i = 0; i < reading.text.size(); ++i) {
    if (reading.text[i] != other.text[i] && !IsEastAsianSign(other.text[i])) return false;
  }
  const UScriptCode script = ScriptOfMostLetters(AlikeRestOf(reading, other).text);
  return script != USCRIPT_COMMON && script != USCRIPT_HAN && script != USCRIPT_HIRAGANA &&
         script != USCRIPT_KATAKANA && script != USCRIPT_HANGUL && script != USCRIPT_BOPOMOFO;
}

// What the signs of `text` cost among the signs of their classes (SignOfClassCost) where `other`,
// a reading of the same bytes one character a unit too, reads another sign, each a sign that a
// reader sees, in a text of the Latin script or of no letter, as the texts of the Latin script
// tell those costs; 0 where the two are of other lengths.
int64_t SignsApartCost(std::u16string_view text, std::u16string_view other) {
  if (text.size() != other.size()) return 0;
  const UScriptCode script = ScriptOfMostLetters(text);
  if (script != USCRIPT_LATIN && script != USCRIPT_COMMON) return 0;
  int64_t cost = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && IsSeenSign(text[i]) && IsSeenSign(other[i])) {
      cost += SignOfClassCost(text[i]);
    }
  }
  return cost;
}

}  // namespace

bool DoubtsDeclared(const Reading& own, const Reading& other) {
  const int64_t other_cost = other.likelihood.cost - other.prior;
  // Where the two read the same letters, each sign is weighed by itself too, as the guess weighs
  // them (the half-width "｣" and "､" of Shift_JIS for the "£" and "€" of "Hoy £250 precio 99 €?"
  // are signs that no text of the Latin script writes); signs of East Asian typography amid
  // letters of another script are no text's: the model makes them likelier than others only as
  // Chinese, which it takes the rest of the line for.
  if (ReadsSameLetters(own.text, other.text)) {
    return !ReadsBlankBesideBlankForSigns(own.text, other.text) &&
           !ReadsSignsBesideNumbersWorse(other.text, own.text, /*before=*/false) &&
           other_cost + SignsApartCost(other.text, own.text) + kSignsNear <=
               own.likelihood.cost + SignsApartCost(own.text, other.text) &&
           !ReadsEastAsianSignsAmidOtherScript(own, other);
  }
  // A reading of another length, whose characters do not stand for the same bytes, is weighed by
  // how each reads as a whole.
  if (own.text.size() != other.text.size()) {
    return ReadsAsLanguage(other) &&
           WordsOfNoLanguageIn(own.text, ScriptOfMostLetters(own.text)) > 0;
  }
  if (ReadsLettersOfOtherProse(other, own)) return false;
  if (ReadsWordOverApostrophe(own, other)) return true;
  // The rival's letter alone and its word that writes an accent apart are judged in the languages
  // that the rest may be of, as they make its own language the one that writes them ("à" is French
  // and "© 12 file the 99 à thanks" of Mac Roman likeliest French so).
  const int64_t others = WordsOfNoLanguage(other.text, own.text, other.likelihood.language,
                                           Judged::kRival, WordsJudged::kInLanguageAloneInRest,
                                           LanguagesNearRest(AlikeRestOf(other, own)));
  const int64_t owns = WordsOfNoLanguage(own.text, other.text, own.likelihood.language,
                                         Judged::kLikeliest, WordsJudged::kInAnyLanguage);
  if (others != owns) return others < owns;
  // Letters alone and signs apart from every letter, where the rest of the text holds no word,
  // tell no language: the model makes one letter likelier than another, or a sign than a letter
  // (the "н" of windows-1251's "• н" than the "í" of windows-1252's "• í", by 11 bits, the "·" of
  // Mac Roman's "© 1500 ·." than its "á"), without a word to tell which the text writes, and the
  // declaration tells the encoding.
  if (DiffersApartFromLetters(own.text, other.text) && AlikeRestOf(own, other).words.empty()) {
    return false;
  }
  // As many: a likelier text doubts the declaration where the margin tells more than the words.
  if ((other_cost + kSignsNear <= own.likelihood.cost &&
       !MarginTellsNoMoreThanWords(own.text, other.text) &&
       !MarginTellsNoMoreThanWordsOverSigns(own.text, other.text)) ||
      ReadsSignForLetter(own.text, other.text, own.likelihood.language)) {
    return true;
  }
  // The rest weighs letters against letters: a letter alone where the declared reading reads a sign
  // apart from every letter ("1500 à please" of Mac Roman for "1500 € please", the "Đ" of IBM852
  // for the dash of "today –.") is no more a word than the sign is one.
  const bool reads_other_letters =
      !ForEachLetterApart(own.text, other.text, [](char16_t, char16_t) { return false; });
  // Where the margin tells no more than the words, a declared reading whose letters there are
  // letters alone, each a word of a language that the rest may be of, reads as well as the rival:
  // the Italian "È™ domani" against the "Č™" of windows-1250, whose rest "domani domani" may be
  // Croatian too.
  if (reads_other_letters && MarginTellsNoMoreThanWords(own.text, other.text)) {
    const std::vector<std::string_view> near = LanguagesNearRest(AlikeRestOf(own, other));
    const UScriptCode script = ScriptOfMostLetters(own.text);
    bool alone_words = !near.empty();
    ForEachLetterRun(own.text, [&](LetterRun run) {
      if (!run.Differs(own.text, other.text)) return;
      alone_words = alone_words && run.end == run.start + 1 &&
                    !IsNoWord(own.text, run.start, run.end, script, own.likelihood.language,
                              WordsJudged::kInLanguageAloneInRest, near);
    });
    if (alone_words) return false;
  }
  return reads_other_letters && LanguageOfRest(own, other) && !ReadsLettersOfNoLanguage(own, other);
}

}  // namespace brevane::docs::charset
