#include "bedrock/charset/text_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

namespace {

// Whether the sign at `at` of `text` stands right before a digit, at the start or after a space:
// a quotation mark so opens a number, a price or a year ("„2024“", "»250«"), whose mate a line may
// leave to the next, and a letter of another encoding that reads as one there is no letter that a
// word sets, whose doubt the rivals that read it tell (LetterForSignBeforeNumber).
bool OpensNumber(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && IsAsciiDigit(text[at + 1]) && (at == 0 || IsSpace(text[at - 1]));
}

// Whether `text` holds a letter of a script that parts no words by spaces (PartsNoWords).
bool HoldsLetterPartingNoWords(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char16_t c) { return IsLetter(c) && PartsNoWords(c); });
}

// Whether `text` holds after `at` the quotation mark `mark`, one that is its own mate ("”"), where
// it may close the quotation that the one at `at` opens: not where it stands as one that opens, at
// the start of a word after a space. The CP852 "överskrivande-paket överskrivande-version" reads
// "”verskrivande-paket ”verskrivande-version" in windows-1252: two marks that open, none that
// closes.
bool ClosesAfter(std::u16string_view text, char16_t mark, size_t at) {
  for (size_t i = text.find(mark, at + 1); i != std::u16string_view::npos;
       i = text.find(mark, i + 1)) {
    if (!IsSpace(text[i - 1]) || i + 1 == text.size() || !IsLetter(text[i + 1])) return true;
  }
  return false;
}

}  // namespace

// A mark that is its own mate ("”") needs another of itself that may close it (ClosesAfter), and a
// mark first set right after a letter or a digit closes a quotation, which a mate before it opened
// ("1500” o 1500”" of ISO-8859-13 for the degrees "1500° o 1500°" of Mac Roman), but after a letter
// of a script that sets no space between its words (Han, kana, Thai), where a quotation opens right
// after one as well ("多个“s”命令"), and, in a text of such a script, after a word or a number of
// another, which its writers glue to the mark as to their own letters ("Ubuntu 8.04‘Hardy Heron’",
// "不支持finish“connect”命令").
bool HoldsLoneQuotationMark(std::u16string_view text, bool numbers_open) {
  return std::any_of(
      std::begin(kQuotationMates), std::end(kQuotationMates),
      [text, numbers_open](const QuotationMates& quotation) {
        const size_t at = text.find(quotation.mark);
        if (at == std::u16string_view::npos || (numbers_open && OpensNumber(text, at))) {
          return false;
        }
        const bool after_letter = at > 0 && IsLetter(text[at - 1]);
        const bool after_word = after_letter || (at > 0 && IsAsciiDigit(text[at - 1]));
        const bool may_open =
            after_word &&
            ((after_letter && uscript_breaksBetweenLetters(ScriptOf(text.substr(at - 1, 1)))) ||
             HoldsLetterPartingNoWords(text));
        if (!may_open && after_word) return !OpenedBefore(text, at);
        if (may_open && OpenedBefore(text, at)) return false;
        for (const char16_t mate : quotation.mates) {
          if (mate != quotation.mark ? text.find(mate, 0) != std::u16string_view::npos
                                     : ClosesAfter(text, mate, at)) {
            return false;
          }
        }
        return true;
      });
}

// Whether `text` holds a capital beyond ASCII right after a small letter, as a byte of a sign read
// in another encoding does ("rødgrød…" of Mac Roman is the "rædgrædÉ" of ISO-8859-13); the
// languages write capitals within a word seldom, and those of ASCII mostly ("iPhone"). Or a small
// letter beyond ASCII that has a capital, right between two capitals, as the byte of a capital of
// a word set in capitals read in another encoding does (the "PRZEGLäDARKA" of IBM852 for the
// Polish "PRZEGLĄDARKA" of Mac Central European); a word in capitals sets its letters in capitals,
// but for one that has none ("STRAßE").
bool HoldsCapitalWithinWord(std::u16string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] >= 0x80 && u_isupper(text[i]) && u_islower(text[i - 1])) return true;
    if (text[i] >= 0x80 && i + 1 < text.size() && u_islower(text[i]) &&
        u_toupper(text[i]) != text[i] && u_isupper(text[i - 1]) && u_isupper(text[i + 1])) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether `text` holds a sign of typography where the languages set none, as the byte of a letter
// read in another encoding does: the apostrophe of typography after a space, the start or a page's
// tag that starts no word nor number ("1500 ’ verzonden" where Mac Cyrillic reads "1500 €
// verzonden", "12 ’?" for "12 €?"; "’tis" and "’90s" start one) or that starts a number that no
// letter ends ("Aberto ’5" where Mac Cyrillic reads "Aberto €5"), a low quotation mark before a
// space or the end, which opens nothing ("I „ i" where Mac Roman reads "I • i", "20” „ we" for
// "20° • we"), a sign of mathematics that ends a word, with nothing after it to weigh ("New×" of
// ISO-8859-8 where Mac Roman reads "New™"), or an inverted question or exclamation mark before
// what is no word ("¿ 250" where KOI8-R reads "© 250").
bool HoldsStraySign(std::u16string_view text, bool numbers_open) {
  const auto apart = [text](size_t i) { return i >= text.size() || IsSpace(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    const LettersBeside beside(text, i);
    if (IsApostropheOfTypography(text[i]) && (i == 0 || apart(i - 1) || text[i - 1] == u'>') &&
        !(numbers_open && OpensNumber(text, i))) {
      size_t end = i + 1;
      while (end < text.size() && IsAsciiDigit(text[end])) ++end;
      if (!beside.before && (end == i + 1 || end == text.size() || !IsLetter(text[end]))) {
        return true;
      }
    }
    if (IsLowQuote(text[i]) && apart(i + 1)) return true;
    if (text[i] >= 0x80 && u_charType(text[i]) == U_MATH_SYMBOL && beside.after && !beside.before &&
        (i + 1 == text.size() || !IsAsciiDigit(text[i + 1]))) {
      return true;
    }
    if (IsInvertedMark(text[i]) &&
        (i + 1 == text.size() ||
         !(IsLetter(text[i + 1]) || ClassOf(text[i + 1]) == SymbolClass::kQuotation))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SetsSignsAsWritten(std::u16string_view text, bool numbers_open) {
  return !HoldsSignsAmongLetters(text) && !HoldsCapitalWithinWord(text) &&
         !HoldsStraySign(text, numbers_open) && !HoldsLoneQuotationMark(text, numbers_open);
}

namespace {

bool IsCased(char16_t c) { return u_hasBinaryProperty(c, UCHAR_CASED) != 0; }

// Whether `c` is a capital, a small or a title-case letter: not an ordinal indicator ("1º", "2ª")
// nor a modifier letter, which Unicode counts as small letters though they have no capital, and
// which texts write right after the digits of a number.
bool IsLetterOfACase(char16_t c) {
  const int8_t type = u_charType(c);
  return type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER;
}

}  // namespace

bool SetsCasedLetterAgainstDigitAt(std::u16string_view text, size_t at) {
  return text[at] >= 0x80 && IsLetterOfACase(text[at]) &&
         ((at > 0 && IsAsciiDigit(text[at - 1])) ||
          (at + 1 < text.size() && IsAsciiDigit(text[at + 1])));
}

bool ReadsAsWords(std::u16string_view text, bool glued_apart) {
  if (!SetsSignsAsWritten(text)) return false;
  UScriptCode word_script = USCRIPT_COMMON;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (SetsCasedLetterAgainstDigitAt(text, i)) return false;
    if (!IsLetter(c)) {
      word_script = USCRIPT_COMMON;
      continue;
    }
    const UScriptCode script = ScriptOf(text.substr(i, 1));
    if (script == USCRIPT_COMMON) continue;
    if (glued_apart && PartsNoWords(c)) {
      word_script = USCRIPT_COMMON;
      continue;
    }
    if (word_script != USCRIPT_COMMON && script != word_script) return false;
    word_script = script;
  }
  return true;
}

bool MixesScriptsWithCaseInWord(std::u16string_view text) {
  bool found = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    UScriptCode word_script = USCRIPT_COMMON;
    for (size_t i = run.start; i < run.end && !found; ++i) {
      const UScriptCode script = ScriptOf(text.substr(i, 1));
      if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
      // A letter without a case (Han, kana) parts the words of other scripts that it glues.
      if (!u_hasBinaryProperty(text[i], UCHAR_CASED)) {
        word_script = USCRIPT_COMMON;
        continue;
      }
      found = word_script != USCRIPT_COMMON && script != word_script;
      word_script = script;
    }
  });
  return found;
}

std::optional<bool> LetterAgainstDigitReadOtherwise(std::u16string_view text,
                                                    std::u16string_view other,
                                                    std::string_view language, bool as_common) {
  if (text.size() != other.size()) return std::nullopt;
  bool found = false;
  bool elsewhere = false;
  bool letter_in_doubt = false;
  bool sign = false;
  ForEachPlaceApart(text, other, [&](size_t i) {
    if (!SetsCasedLetterAgainstDigitAt(text, i)) {
      elsewhere = true;
      return true;
    }
    found = true;
    if (!IsLetter(other[i])) {
      sign = true;
    } else if (ScriptOf(other.substr(i, 1)) == ScriptOf(text.substr(i, 1))) {
      letter_in_doubt = letter_in_doubt || as_common || WritesLetter(u_tolower(other[i]), language);
    }
    return true;
  });
  if (!found) return std::nullopt;
  if (elsewhere || letter_in_doubt) return true;
  if (sign) return std::nullopt;
  return false;
}

bool ReadsAsLanguage(const Reading& reading, bool numbers_open) {
  return reading.likelihood.KnownShare() >= kCoherentShare && reading.likelihood.Usual() &&
         SetsSignsAsWritten(reading.text, numbers_open);
}

bool ReadsAsWordsOfLanguageNear(const Reading& reading, TextSyntax syntax) {
  if (!SetsSignsAsWritten(reading.text)) return false;
  std::u16string kept;
  const std::u16string_view shown = ShownText(reading.text, syntax, kept);
  bool any = false;
  bool all = true;
  ForEachLetterRun(shown, [&](LetterRun run) {
    const std::u16string_view word = run.Of(shown);
    if (!all || !HoldsBeyondAscii(word)) {
      return;
    }
    any = true;
    all = IsWordOfLanguageOf(word, shown, kFarLessLikely);
  });
  return any && all;
}

namespace {

// How many letters with no case beyond ASCII a text must hold beside the quoted words for the rest
// to be a text of a script with no case: a letter alone tells no script's text. The catalogs, the
// translated manual pages and the drawn texts read alike with one to three (each text there that
// quotes words holds more such letters), so the value is fitted to none of them.
constexpr int64_t kLettersOfTheRest = 2;

// The script of the letter `c`, USCRIPT_COMMON where it has none of its own.
UScriptCode ScriptOfLetter(char16_t c) { return ScriptOf(std::u16string_view(&c, 1)); }

// The cost of `word`, letters of one script with a case, as a word of its likeliest language,
// where that language writes it: two letters or more, each one that it writes, at no more cost
// than its texts.
std::optional<int64_t> WrittenWordCost(std::u16string_view word) {
  const Likelihood likelihood = LikelihoodOf(word);
  if (word.size() < 2 || likelihood.letters_beyond_ascii == 0 ||
      likelihood.known_beyond_ascii != likelihood.letters_beyond_ascii || !likelihood.Usual()) {
    return std::nullopt;
  }
  return likelihood.cost;
}

// CostQuotingWords, where `ascii_too` with the words of ASCII letters quoted as well, each weighed
// as a word of the language whose texts make it likeliest.
std::optional<int64_t> CostQuoting(const Reading& reading, TextSyntax syntax, bool ascii_too) {
  std::u16string kept;
  const std::u16string_view shown = ShownText(reading.text, syntax, kept);
  // The rest: the text with a space for each quoted word.
  std::u16string rest(shown);
  int64_t words_cost = 0;
  bool quoted = false;
  int64_t uncased = 0;
  for (size_t i = 0; i < shown.size();) {
    const UScriptCode of = IsLetter(shown[i]) ? ScriptOfLetter(shown[i]) : USCRIPT_COMMON;
    if (of == USCRIPT_COMMON || !IsCased(shown[i])) {
      uncased += of != USCRIPT_COMMON && shown[i] >= 0x80;
      ++i;
      continue;
    }
    size_t end = i;
    bool beyond_ascii = false;
    while (end < shown.size() && IsLetter(shown[end]) && IsCased(shown[end]) &&
           ScriptOfLetter(shown[end]) == of) {
      beyond_ascii = beyond_ascii || shown[end] >= 0x80;
      ++end;
    }
    if (beyond_ascii || ascii_too) {
      const std::u16string_view word = shown.substr(i, end - i);
      const std::optional<int64_t> cost =
          beyond_ascii ? WrittenWordCost(word) : LikelihoodOf(word).cost;
      if (!cost) return std::nullopt;
      words_cost += *cost;
      std::fill(rest.begin() + static_cast<ptrdiff_t>(i),
                rest.begin() + static_cast<ptrdiff_t>(end), u' ');
      quoted = true;
    }
    i = std::max(end, i + 1);
  }
  if (!quoted || uncased < kLettersOfTheRest) return std::nullopt;
  Reading without = reading;
  without.text = rest;
  without.likelihood = LikelihoodOf(rest);
  if (!ReadsAsLanguage(without)) return std::nullopt;
  return reading.likelihood.cost - LikelihoodOf(shown).cost + without.likelihood.cost + words_cost;
}

}  // namespace

std::optional<int64_t> CostQuotingWords(const Reading& reading, TextSyntax syntax) {
  if (!SetsSignsAsWritten(reading.text)) return std::nullopt;
  // The words of ASCII letters stay in the rest, as texts of every script quote them, but where
  // the rest reads as no language's with them: the model weighs a line as one language, and the
  // names of programs and formats amid a short line of traditional Chinese make it likeliest as
  // simplified Chinese, which writes few of its letters ("KEY schema 中的GstDateTime鍵" of Big5).
  if (const std::optional<int64_t> cost = CostQuoting(reading, syntax, false)) return cost;
  return CostQuoting(reading, syntax, true);
}

std::optional<int64_t> CostQuotingWordsBeyondAscii(const Reading& reading, TextSyntax syntax) {
  if (!SetsSignsAsWritten(reading.text)) return std::nullopt;
  return CostQuoting(reading, syntax, false);
}

}  // namespace brevane::docs::charset
