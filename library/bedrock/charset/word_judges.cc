#include "bedrock/charset/word_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

UScriptCode ScriptOf(std::u16string_view word) {
  for (const char16_t c : word) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) return script;
  }
  return USCRIPT_COMMON;
}

UScriptCode ScriptOfMostLetters(std::u16string_view text) {
  std::vector<std::pair<UScriptCode, int64_t>> counts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (OpensTag(text, i)) {
      i = std::min(text.find(u'>', i), text.size());
      continue;
    }
    const char16_t c = text[i];
    if (!IsLetter(c)) continue;
    const UScriptCode script = ScriptOf(std::u16string_view(&c, 1));
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [script](const auto& count) { return count.first == script; });
    if (found == counts.end()) {
      counts.emplace_back(script, 1);
    } else {
      ++found->second;
    }
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return most == counts.end() ? USCRIPT_COMMON : most->first;
}

namespace {

// Whether the word at `at` of `text` starts a sentence: nothing but spaces and quotation marks
// stand between it and the start of the text, a line's end, the end of a sentence or a page's tag
// (a paragraph's start).
bool StartsSentence(std::u16string_view text, size_t at) {
  while (at > 0 &&
         (ClassOf(text[at - 1]) == SymbolClass::kSpace ||
          ClassOf(text[at - 1]) == SymbolClass::kQuotation) &&
         text[at - 1] != u'\n') {
    --at;
  }
  return at == 0 || text[at - 1] == u'\n' || text[at - 1] == u'.' || text[at - 1] == u'!' ||
         text[at - 1] == u'?' || IsEllipsis(text[at - 1]) || text[at - 1] == u'>';
}

// How rarely a clitic may be joined to a word, in the language that writes it most often, for an
// apostrophe that joins it to be taken for one in a text whose language is a guess: once in 1,024
// words. The "’s" of Dutch and English and the "l’" and "d’" of French and Italian are joined far
// more often; the "’a" that Turkish sets after a name, once in some 2,400 words, and the clitics of
// names and quoted words in other languages far less.
constexpr int64_t kCommonClitic = 10 * kCostScale;

// The two parts that the apostrophe at `at` of `text`, between two letters, joins, each with the
// apostrophe: the letters before it and it ("John’"), it and the letters after it ("’s").
struct JoinedParts {
  std::u16string_view leading;
  std::u16string_view trailing;
};

JoinedParts PartsJoinedAt(std::u16string_view text, size_t at) {
  const size_t start = LetterRunAt(text, at).start;
  const size_t end = LetterRunAt(text, at + 1).end;
  return {text.substr(start, at + 1 - start), text.substr(at, end - at)};
}

// The clitics that the apostrophe at `at` of `text`, between two letters, may join to a word, with
// the apostrophe: the shorter of the two parts that it joins ("’s" of "John’s", "l’" of "l’été"),
// or either where they are alike long ("I’" or "’s" of "I’s"); the second is empty where there is
// one.
std::array<std::u16string_view, 2> CliticsAt(std::u16string_view text, size_t at) {
  const auto [leading, trailing] = PartsJoinedAt(text, at);
  if (leading.size() == trailing.size()) return {leading, trailing};
  return {leading.size() < trailing.size() ? leading : trailing, {}};
}

// Whether the sign at `at` of `text`, an apostrophe between two letters, joins a clitic to a word
// as `language` does ("John’s", "l’été"): the clitic is one of the language's, or one that some
// language joins to its words commonly (kCommonClitic), or one that a language joins to this word
// of its own (JoinsCliticToWordOfItsLanguage), as the language of a short line is a guess ("Et’s!"
// and "You’re welcome!" may be English). Where the letters of another reading run on through it
// ("Johnís", or "Araucanía" of Mac Roman for the "Araucan’a" of windows-1252), that tells whether
// the apostrophe is one.
bool JoinsAsWritten(std::u16string_view text, size_t at, std::string_view language) {
  const std::array<std::u16string_view, 2> clitics = CliticsAt(text, at);
  return std::any_of(clitics.begin(), clitics.end(),
                     [language](std::u16string_view clitic) {
                       if (clitic.empty()) return false;
                       if (IsKnownWord(clitic, language)) return true;
                       const std::optional<int64_t> cost = CliticCost(clitic);
                       return cost && *cost <= kCommonClitic;
                     }) ||
         JoinsCliticToWordOfItsLanguage(text, at);
}

}  // namespace

bool JoinsCliticToWordOfItsLanguage(std::u16string_view text, size_t at) {
  const auto [leading, trailing] = PartsJoinedAt(text, at);
  const size_t start = at + 1 - leading.size();
  return IsWordOfSomeLanguage(text.substr(start, leading.size() + trailing.size() - 1)) ||
         JoinsCliticToItsWord(trailing, leading.substr(0, leading.size() - 1)) ||
         JoinsCliticToItsWord(leading, trailing.substr(1));
}

// How many words on each side of a clitic set apart OpensCliticApartAt asks of its language: those
// of a short line, or of a sentence's clause about it.
constexpr int kWordsAboutClitic = 3;

bool OpensCliticApartAt(std::u16string_view text, size_t at, std::string_view language) {
  if (ClassOf(text[at]) != SymbolClass::kApostrophe || (at > 0 && IsLetter(text[at - 1])) ||
      at + 1 == text.size() || !IsLetter(text[at + 1])) {
    return false;
  }
  const size_t end = LetterRunAt(text, at + 1).end;
  const std::u16string_view clitic = text.substr(at, end - at);
  if (IsKnownWord(clitic, language)) return true;
  // The language of a short line is a guess: the clitic is its language's where a word near it is
  // one of that language's commonest, beside it ("Wat is ’t probleem?") or not ("’t Regent weer.",
  // whose "weer" Dutch writes). The nearest few on each side are asked, so that a text of many
  // clitics costs each the same.
  int asked = 0;
  for (size_t i = end; i < text.size() && asked < kWordsAboutClitic;) {
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    const LetterRun run = LetterRunAt(text, i);
    if (JoinsCliticToItsWord(clitic, run.Of(text))) return true;
    ++asked;
    i = run.end;
  }
  asked = 0;
  for (size_t i = at; i > 0 && asked < kWordsAboutClitic;) {
    if (!IsLetter(text[i - 1])) {
      --i;
      continue;
    }
    const LetterRun run = LetterRunAt(text, i - 1);
    if (JoinsCliticToItsWord(clitic, run.Of(text))) return true;
    ++asked;
    i = run.start;
  }
  return false;
}

bool OpenedBefore(std::u16string_view text, size_t at) {
  const auto* quotation =
      std::find_if(std::begin(kQuotationMates), std::end(kQuotationMates),
                   [&](const QuotationMates& mates) { return mates.mark == text[at]; });
  if (quotation == std::end(kQuotationMates)) return false;
  return std::any_of(quotation->mates.begin(), quotation->mates.end(), [&](char16_t mate) {
    return mate != text[at] && text.substr(0, at).find(mate) != std::u16string_view::npos;
  });
}

bool IsWholeWordAt(std::u16string_view text, size_t at, std::string_view language) {
  const std::u16string_view word = LetterRunAt(text, at).Of(text);
  if (HoldsBeyondAscii(word)) return IsWordOfSomeLanguage(word);
  return language.empty() ? IsCommonWordOfAscii(word) : IsCommonWordOfAscii(word, language);
}

bool IsWrittenWordAt(std::u16string_view text, size_t at, std::string_view language) {
  if (IsWholeWordAt(text, at, language)) return true;
  const std::u16string_view word = LetterRunAt(text, at).Of(text);
  return language.empty() ? IsWrittenWordOfAscii(word) : IsWrittenWordOfAscii(word, language);
}

namespace {

// Whether `word` sets a capital beyond ASCII after two small letters ("OpinÉ"), or between a
// capital and a small letter ("TÅr", Mac Roman's reading of the "Tür" of CP850), which no word
// does: a word is written in small letters, with a capital first or in capitals, and the prefixes
// of Irish before a capital are of one small letter before a vowel ("hÉireann", "nÓg").
bool SetsCapitalAmidSmallLetters(std::u16string_view word) {
  int64_t small = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const char16_t c = word[i];
    if (c >= 0x80 && u_isupper(c) &&
        (small >= 2 ||
         (i > 0 && u_isupper(word[i - 1]) && i + 1 < word.size() && u_islower(word[i + 1])))) {
      return true;
    }
    small = u_islower(c) ? small + 1 : 0;
  }
  return false;
}

// Whether `word` is a word of some language written as words are (SetsCapitalAmidSmallLetters):
// the "AÑa" of windows-1252 is none, though the Spanish "aña" is a word.
bool IsWrittenWordOfSomeLanguage(std::u16string_view word) {
  return !SetsCapitalAmidSmallLetters(word) && IsWordOfSomeLanguage(word);
}

// Whether the em dash at `at` of `text`, between two letters, joins two words as typography sets
// one closed: a word of some language beyond ASCII (IsWholeWordAt) or a word of ASCII letters on
// each side. Of ASCII, a word of four letters or more may be any (the commonest words miss most
// words of a language: "Bedankt—bedankt", "Rapporten—rapporten"); a shorter one must be a common
// word ("Yes—no", "Ja—nein"), or of three letters beside a common word of three or more
// ("Oui—non"). A dash beside a shorter part that is no word stands inside one word, as a sign read
// for its letter: the "Ram—na" of windows-1252 for Mac Roman's "Ramóna". Beside a letter alone it
// may stand for a letter of a word (the "ESPA—A" of Mac Roman for the "ESPAÑA" of windows-1252).
// Where `other`, a reading of the same bytes one character a unit too, reads there a letter that
// joins the two parts into a word of no language (as the "erói", "Aóa" and "Wijówij" of Mac Roman
// for the Norwegian "er—i", the Spanish "A—a" and the Dutch "Wij—wij" of windows-1252, or the
// "AÑa" of windows-1252 for the "A—a" of Mac Roman: IsWrittenWordOfSomeLanguage), the letter tells
// no word that the dash would part: a letter alone is a word there beside a common word or
// another letter alone ("I—i", "Wait—a minute"), and a part of three letters beside one of three
// or more. Every letter alone is among some language's commonest words, so that they cannot tell
// it. Not where `language`, that of `text`, writes the other's letter often between the letters
// about it (WritesLetterBetween): the other then reads a word of that language that the tables
// miss, as the "wytwórni" of Mac Central European amid Polish words, where windows-1252 reads
// "wytw—rni" and Polish writes "wór" often.
constexpr size_t kLettersOfAnyWordBesideDash = 4;

bool JoinsWordsAsDash(std::u16string_view text, size_t at, std::u16string_view other = {},
                      std::string_view language = {}) {
  const LetterRun left = LetterRunAt(text, at - 1);
  const LetterRun right = LetterRunAt(text, at + 1);
  const std::u16string_view other_joined =
      other.size() == text.size() ? LetterRunAt(other, at).Of(other) : std::u16string_view();
  const bool other_joins_no_word =
      other.size() == text.size() && IsLetter(other[at]) &&
      !IsWrittenWordOfSomeLanguage(other_joined) &&
      !(!language.empty() &&
        WritesLetterBetween(other[at - 1], other[at], other[at + 1], language, Attested::kOften));
  const auto word_beside = [&](LetterRun run, LetterRun other_run) {
    const std::u16string_view word = run.Of(text);
    const std::u16string_view other_word = other_run.Of(text);
    if (word.size() < 2) return false;
    if (HoldsBeyondAscii(word)) return IsWholeWordAt(text, run.start);
    return word.size() >= kLettersOfAnyWordBesideDash || IsCommonWordOfAscii(word) ||
           (word.size() + 1 == kLettersOfAnyWordBesideDash &&
            other_word.size() + 1 >= kLettersOfAnyWordBesideDash &&
            (other_joins_no_word || IsWholeWordAt(text, other_run.start)));
  };
  const auto letter_alone = [&](LetterRun run) {
    const std::u16string_view letter = run.Of(text);
    return other_joins_no_word && letter.size() == 1 &&
           (IsAsciiAlpha(letter[0]) || IsWordOfSomeLanguage(letter));
  };
  // Beside a letter alone, a word that is one of some language's commonest, or of some language
  // beyond ASCII: no longer part that is none ("partner—w" of windows-1252, where Mac Central
  // European reads the Polish "partnerów" that the tables miss).
  const auto known_word = [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (word.size() < 2) return letter_alone(run);
    return HoldsBeyondAscii(word) ? IsWholeWordAt(text, run.start) : IsCommonWordOfAscii(word);
  };
  return (word_beside(left, right) || (letter_alone(left) && known_word(right))) &&
         (word_beside(right, left) || (letter_alone(right) && known_word(left)));
}

// Whether the sign at `at` of `text`, beside a letter, stands where typography sets it: an
// apostrophe between two letters that joins a clitic of `language` ("John’s"), an em dash set
// closed between two words (JoinsWordsAsDash: "Yes—no—maybe", "the end—and then"), or a mark of a
// name right after one ("Vi™", "Thunderbird™"). `other`, where given, is a reading of the same
// bytes that JoinsWordsAsDash weighs the dash against.
bool SetByTypography(std::u16string_view text, size_t at, LettersBeside beside,
                     std::string_view language, std::u16string_view other = {}) {
  if (beside.Between()) {
    if (IsClosedDash(text[at])) return JoinsWordsAsDash(text, at, other, language);
    return ClassOf(text[at]) == SymbolClass::kApostrophe && JoinsAsWritten(text, at, language);
  }
  return beside.after && IsMarkOfName(text[at]);
}

}  // namespace

bool IsSetAfterWord(char16_t c) {
  return u_charType(c) == U_DASH_PUNCTUATION || IsEllipsis(c) || IsMarkOfName(c);
}

bool FollowsWholeWord(std::u16string_view text, size_t at, std::string_view language) {
  if (!IsSetAfterWord(text[at]) || at == 0 || !IsLetter(text[at - 1]) ||
      (at + 1 < text.size() && IsLetter(text[at + 1]))) {
    return false;
  }
  return IsMarkOfName(text[at]) || IsWholeWordAt(text, at - 1, language);
}

bool FollowsWordAsTypography(std::u16string_view text, size_t at) {
  if (FollowsWholeWord(text, at)) return true;
  if (!IsSetAfterWord(text[at]) || at == 0 || !IsLetter(text[at - 1]) ||
      (at + 1 < text.size() && IsLetter(text[at + 1]))) {
    return false;
  }
  const std::u16string_view word = LetterRunAt(text, at - 1).Of(text);
  return word.size() >= kLettersOfAnyWordBesideDash && !HoldsBeyondAscii(word);
}

bool SetAsNoLanguage(std::u16string_view text, size_t at, std::string_view language,
                     bool for_letter, std::u16string_view other) {
  const LettersBeside beside(text, at);
  const std::optional<SymbolClass> sign = ClassOf(text[at]);
  if (sign == SymbolClass::kApostrophe) {
    // An apostrophe is a sign of no language only where another reading reads a letter there.
    if (!for_letter) return false;
    return beside.Between() ? !SetByTypography(text, at, beside, language) : !beside.Any();
  }
  if (beside.Between()) return !SetByTypography(text, at, beside, language, other);
  if (!for_letter || SetByTypography(text, at, beside, language)) return false;
  return (beside.Any() && (sign == SymbolClass::kSymbol || sign == SymbolClass::kFormat)) ||
         (beside.before && sign == SymbolClass::kPunctuation) ||
         (beside.before && !beside.after && sign == SymbolClass::kNumber);
}

bool ReadsSignInWordOf(std::u16string_view text, std::u16string_view other, size_t at) {
  const char16_t c = text[at];
  if (c < 0x80 || c == other[at] || !IsLetter(other[at])) return false;
  const LettersBeside beside(text, at);
  if (!beside.Any() || (!beside.before && IsSetAfterWord(c))) return false;
  const std::optional<SymbolClass> sign = ClassOf(c);
  // A low quotation mark opens a quotation, and another closes one that a mate before it opened.
  const bool quotes_after =
      beside.after && !beside.before &&
      (IsLowQuote(c) || (sign == SymbolClass::kQuotation && !OpenedBefore(text, at)));
  if (!quotes_after && sign != SymbolClass::kPunctuation && sign != SymbolClass::kNumber &&
      sign != SymbolClass::kSymbol) {
    return false;
  }
  return IsWrittenWordOfSomeLanguage(LetterRunAt(other, at).Of(other));
}

namespace {

// Whether `word` is one of the commonest words of one of `languages` (IsKnownWord).
bool IsKnownWordOfAny(std::u16string_view word, std::span<const std::string_view> languages) {
  return std::any_of(languages.begin(), languages.end(),
                     [word](std::string_view language) { return IsKnownWord(word, language); });
}

// Whether `word` is one of the commonest words of `language` or of one of `also`.
bool IsKnownWordOfAny(std::u16string_view word, std::string_view language,
                      std::span<const std::string_view> also) {
  return IsKnownWord(word, language) || IsKnownWordOfAny(word, also);
}

}  // namespace

bool WritesAccentApart(std::u16string_view word) {
  return !word.empty() && std::any_of(word.begin() + 1, word.end(),
                                      [](char16_t c) { return c >= 0x0300 && c <= 0x036F; });
}

bool IsNoWord(std::u16string_view text, size_t start, size_t end, UScriptCode script,
              std::string_view language, WordsJudged words,
              std::span<const std::string_view> also) {
  const std::u16string_view word = text.substr(start, end - start);
  if (!HoldsBeyondAscii(word)) return false;
  if (SetsCapitalAmidSmallLetters(word)) return true;
  if (ScriptOf(word) != script) return word.size() < 2 || !IsWordOfSomeLanguage(word);
  // An accent written apart after a Latin letter (the tone marks of windows-1258) composes with it
  // into whatever letter it meets, so that, like a letter alone, it makes its reading's language
  // the one that writes the letter made ("coś" of Polish for the "così" of Italian): the
  // languages that the rest may be of tell it.
  if (word.size() > 1 && words != WordsJudged::kInAnyLanguage && !also.empty() &&
      WritesAccentApart(word)) {
    return !IsKnownWordOfAny(word, also);
  }
  if (word.size() > 1) {
    if (words == WordsJudged::kInLanguageAloneInRest) return !IsKnownWord(word, language);
    return words == WordsJudged::kInLanguage ? !IsKnownWordOfAny(word, language, also)
                                             : !IsWordOfSomeLanguage(word);
  }
  // A letter alone weighs most in choosing the language of its own reading, which writes it, so
  // that it tells nothing of it there: the languages that the rest of the text may be of tell it.
  const bool known = words != WordsJudged::kInAnyLanguage && !also.empty()
                         ? IsKnownWordOfAny(word, also)
                         : IsWordOfSomeLanguage(word);
  // A capital alone within a sentence is no word, but for a name that a mark of names follows
  // ("Á™").
  return !known || (u_isupper(word[0]) && !StartsSentence(text, start) &&
                    !(end < text.size() && IsMarkOfName(text[end])));
}

bool ReadsWordOverApostropheAt(std::u16string_view text, std::u16string_view other, size_t at,
                               std::string_view language, std::span<const std::string_view> also) {
  if (at == 0 || at + 1 >= text.size() || ClassOf(text[at]) != SymbolClass::kApostrophe ||
      !IsLetter(other[at]) || !IsLetter(text[at - 1]) || !IsLetter(text[at + 1])) {
    return false;
  }
  // The rival's word must hold all the letters that the apostrophe joins.
  const LetterRun word = LetterRunAt(other, at);
  return word.start <= LetterRunAt(text, at).start && word.end >= LetterRunAt(text, at + 1).end &&
         IsKnownWordOfAny(word.Of(other), language, also);
}

bool PartsNoWords(char16_t c) {
  const auto line_break = static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK));
  return line_break == U_LB_IDEOGRAPHIC || line_break == U_LB_COMPLEX_CONTEXT ||
         line_break == U_LB_CONDITIONAL_JAPANESE_STARTER;
}

bool IsSpaceBesideNumber(char16_t c) {
  if (!IsSpace(c)) return false;
  const auto line_break = static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK));
  return line_break != U_LB_MANDATORY_BREAK && line_break != U_LB_CARRIAGE_RETURN &&
         line_break != U_LB_LINE_FEED && line_break != U_LB_NEXT_LINE;
}

bool NumberFollows(std::u16string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && IsSpaceBesideNumber(text[end])) ++end;
  return end < text.size() && IsAsciiDigit(text[end]);
}

bool NumberPrecedes(std::u16string_view text, size_t at) {
  size_t start = at;
  while (start > 0 && IsSpaceBesideNumber(text[start - 1])) --start;
  return start > 0 && IsAsciiDigit(text[start - 1]);
}

bool StandsAsOrdinalAt(std::u16string_view text, size_t at) {
  if (text[at] < 0x80 || !IsLetter(text[at]) || !IsSignSetAfterNumbers(text[at])) return false;
  if (NumberPrecedes(text, at)) return true;
  // "1.º", "2.ª": the number closed by the point of an abbreviation, as Spanish and Portuguese
  // write their ordinals.
  if (at > 1 && text[at - 1] == u'.' && IsAsciiDigit(text[at - 2])) return true;
  return at > 0 && (text[at - 1] == u'.' || IsLetter(text[at - 1])) && NumberFollows(text, at);
}

namespace {

// Whether the letter alone at `at` of `text`, after a space or the start and before spaces and a
// digit, where `other`, a reading of the same bytes one character a unit, reads a sign of
// typography, is one that each language that judges it (those of IsNoWord) writes so more seldom
// than the texts of the Latin script write that sign there: the "Š" of ISO-8859-2, the "İ" of
// ISO-8859-3 and the "Đ" of ISO-8859-10 for the "©" of "© 12 dag.", which no language writes alone
// before a number, where "© 2005" is common; not the French "à" of "à 5 h". None where the texts
// never write that sign so, as then the two tell nothing of each other there.
bool ReadsRareLetterBeforeNumber(std::u16string_view text, std::u16string_view other, size_t at,
                                 WordsJudged words, std::span<const std::string_view> also) {
  if (at > 0 && !IsSpace(text[at - 1])) return false;
  if (at + 1 == text.size() || !IsSpaceBesideNumber(text[at + 1]) || !NumberFollows(text, at)) {
    return false;
  }
  const char16_t sign = other[at];
  if (sign < 0x80 || IsLetter(sign) || IsSpace(sign)) return false;
  const std::optional<int64_t> sign_cost = SignBeforeNumberCost(sign);
  if (!sign_cost) return false;
  // The languages that judge it, as IsNoWord takes them for a letter alone.
  const std::vector<std::string_view> languages =
      words == WordsJudged::kInAnyLanguage || also.empty()
          ? LanguagesNear(u"", 0)
          : std::vector<std::string_view>(also.begin(), also.end());
  return std::none_of(languages.begin(), languages.end(), [&](std::string_view language) {
    const std::optional<int64_t> cost = LetterBeforeNumberCost(text[at], language);
    return cost && *cost <= *sign_cost;
  });
}

}  // namespace

int64_t WordsOfNoLanguage(std::u16string_view text, std::u16string_view other,
                          std::string_view language, Judged judged, WordsJudged words,
                          std::span<const std::string_view> also) {
  const UScriptCode script = ScriptOfMostLetters(text);
  int64_t found = 0;
  ForEachLetterRun(
      text,
      [&](LetterRun run) {
        found += run.Differs(text, other) &&
                 (IsNoWord(text, run.start, run.end, script, language, words, also) ||
                  (judged == Judged::kRival && run.end == run.start + 1 &&
                   ReadsRareLetterBeforeNumber(text, other, run.start, words, also)));
      },
      [&](size_t at) {
        if (text[at] != other[at]) {
          found += SetAsNoLanguage(text, at, language, IsLetter(other[at]), other) ||
                   ReadsSignInWordOf(text, other, at);
        }
      });
  return found;
}

bool ReadsSignForLetter(std::u16string_view own, std::u16string_view other,
                        std::string_view language, std::string_view words_language) {
  return AnyPlaceApart(own, other, [&](size_t i) {
    if (IsLetter(own[i]) || !IsLetter(other[i])) return false;
    const LettersBeside beside(own, i);
    return beside.Any() && !SetByTypography(own, i, beside, language, other) &&
           !FollowsWholeWord(own, i, words_language);
  });
}

}  // namespace brevane::docs::charset
