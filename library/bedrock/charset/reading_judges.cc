#include "bedrock/charset/reading_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"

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

bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other, bool within_word) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] >= 0x80 && IsJunk(own[i]) && IsLetter(other[i]) &&
        (!within_word ||
         (i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) && IsLetter(own[i + 1])))) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether `c` is a sign beyond ASCII that stands apart from the letters of words: punctuation, a
// symbol, a number but a digit or a format character, but an apostrophe or a quotation mark, which
// join or quote words.
bool IsSignBeyondAscii(char32_t c) {
  if (c < 0x80 || u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER) return false;
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kPunctuation || sign == SymbolClass::kSymbol ||
         sign == SymbolClass::kNumber || sign == SymbolClass::kFormat;
}

bool IsSymbolOrNumber(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kNumber;
}

bool IsMark(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Whether `c` is a mark that bears on a letter before it: a combining mark but a variation
// selector, which selects the form of whatever stands before it (the emoji of "‼️"), and an
// enclosing mark, which encloses whatever does (the keycap "#️⃣").
bool NeedsBase(char32_t c) {
  return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_MC_MASK)) != 0 &&
         !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

// Whether `c`, a character that is no letter, bears a mark after it: a symbol beyond ASCII ("≧̸"),
// a digit, or a no-break space that shows a mark alone.
bool BearsMark(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kDigit ||
         sign == SymbolClass::kNumber || sign == SymbolClass::kOtherSpace;
}

// Whether `c` is a mark of the direction of the text that follows it (LRM, RLM, ALM), which a text
// sets beside a digit, a sign or a word of the other direction, not between two letters.
bool IsDirectionMark(char32_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

// Which way the arms of a box drawing reach that join a vertical line (an arm up or down) to a
// horizontal one, to its left and to its right, by its name ("BOX DRAWINGS DOUBLE VERTICAL AND
// RIGHT" reaches right): a table's corner or crossing, which meets the line of the table beside
// it, not a letter. A title set in a table's frame stands where no arm reaches ("┤Title├").
struct BoxArms {
  bool left = false;
  bool right = false;
};

constexpr char32_t kFirstBoxDrawing = 0x2500;
constexpr char32_t kBoxDrawings = 0x80;

BoxArms ArmsOf(char32_t c) {
  static const std::vector<BoxArms> arms = [] {
    std::vector<BoxArms> found(kBoxDrawings);
    for (char32_t drawing = 0; drawing < kBoxDrawings; ++drawing) {
      char buffer[100];
      UErrorCode error = U_ZERO_ERROR;
      const int32_t size = u_charName(static_cast<UChar32>(kFirstBoxDrawing + drawing),
                                      U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
      if (U_FAILURE(error)) continue;
      const std::string_view name(buffer, static_cast<size_t>(size));
      const auto says = [name](std::string_view word) {
        return name.find(word) != std::string_view::npos;
      };
      const bool vertical = says("UP") || says("DOWN") || says("VERTICAL");
      found[drawing] = {vertical && (says("LEFT") || says("HORIZONTAL")),
                        vertical && (says("RIGHT") || says("HORIZONTAL"))};
    }
    return found;
  }();
  return c >= kFirstBoxDrawing && c < kFirstBoxDrawing + kBoxDrawings ? arms[c - kFirstBoxDrawing]
                                                                      : BoxArms{};
}

// Whether `text` sets signs beyond ASCII (IsSignBeyondAscii) among its letters as no language
// does, as the bytes of one encoding read in another, and random bytes, do; the message catalogs
// of all the languages of the tables, 1.2 million texts, write each of these but in a few dozen
// texts, cut or misread ones mostly (and LibreOffice's help, none of the last three):
//   - a run of them between two letters that holds a symbol or a number ("escribi√≥", UTF-8 read
//     as Mac Roman; "ври²Ъ");
//   - a run of two or more of them but format characters, not all alike ("⋯⋯" is an ellipsis of
//     Chinese), that holds a symbol or a number, beside a letter ("ы▓╢", "м╠┬┐");
//   - a letter alone between two of them, of which one is a symbol or a number ("¨ה¹");
//   - a mark that follows what bears none: a space, a sign of ASCII or a sign beyond it but those
//     of BearsMark ("‰ْ"), or a joiner after such a one (the joiners of the scripts of India
//     pass the mark on to the letter before them; windows-1256 "’", U+200C and a shadda);
//   - a mark of direction between two letters (IsDirectionMark: windows-1256 "ت", U+200E, "م");
//   - a box drawing whose arm reaches a letter or a digit beside it (BoxArms: IBM852 ".╠q",
//     IBM866 "ан╝").
bool HoldsSignsAmongLetters(std::u16string_view text) {
  std::vector<char32_t> characters;
  characters.reserve(text.size());
  lexconv::UtfForEach(text, [&](char32_t c) { characters.push_back(c); });
  const size_t size = characters.size();
  const auto letter_at = [&](size_t i) { return i < size && IsLetter(characters[i]); };
  const auto word_at = [&](size_t i) {
    return i < size && (IsLetter(characters[i]) || u_isdigit(static_cast<UChar32>(characters[i])));
  };
  for (size_t i = 0; i < size; ++i) {
    const char32_t c = characters[i];
    if (IsMark(c)) {
      size_t base = i;
      while (base > 0 && ClassOf(characters[base - 1]) == SymbolClass::kFormat) --base;
      if (NeedsBase(c) &&
          (base == 0 || (!IsLetter(characters[base - 1]) && !BearsMark(characters[base - 1])))) {
        return true;
      }
      continue;
    }
    if (IsDirectionMark(c) && i > 0 && letter_at(i - 1) && letter_at(i + 1)) return true;
    if (const BoxArms arms = ArmsOf(c);
        (arms.left && i > 0 && word_at(i - 1)) || (arms.right && word_at(i + 1))) {
      return true;
    }
    if (IsLetter(c)) {
      size_t end = i + 1;
      while (end < size && IsMark(characters[end])) ++end;
      if (i > 0 && end < size && IsSignBeyondAscii(characters[i - 1]) &&
          IsSignBeyondAscii(characters[end]) &&
          (IsSymbolOrNumber(characters[i - 1]) || IsSymbolOrNumber(characters[end]))) {
        return true;
      }
      continue;
    }
    if (!IsSignBeyondAscii(c)) continue;
    size_t end = i;
    bool symbol = false;
    bool unlike = false;
    std::optional<char32_t> first;
    for (; end < size && IsSignBeyondAscii(characters[end]); ++end) {
      const char32_t sign = characters[end];
      symbol = symbol || IsSymbolOrNumber(sign);
      if (ClassOf(sign) == SymbolClass::kFormat) continue;
      unlike = unlike || (first && *first != sign);
      first = first.value_or(sign);
    }
    const bool after = i > 0 && letter_at(i - 1);
    if (symbol && ((after && letter_at(end)) || (unlike && (after || letter_at(end))))) {
      return true;
    }
    i = end - 1;
  }
  return false;
}

// Whether `c` is a space, of ASCII or beyond it.
bool IsSpace(char16_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSpace || sign == SymbolClass::kOtherSpace;
}

// Whether `c` is a sign that a reader sees: no letter, space, format character or junk.
bool IsSeenSign(char16_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign && !IsSpace(c) && sign != SymbolClass::kFormat && sign != SymbolClass::kJunk;
}

}  // namespace

bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other) {
  if (text.size() != other.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && !(IsSeenSign(text[i]) && IsSeenSign(other[i]))) return false;
  }
  return true;
}

bool ReadsLetterForSignBeforeNumber(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  std::optional<UScriptCode> script;
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    const bool before_number =
        i + 1 < own.size() && IsAsciiDigit(own[i + 1]) && (i == 0 || !IsLetter(own[i - 1]));
    const int8_t type = u_charType(own[i]);
    if (own[i] < 0x80 || IsLetter(own[i]) || IsJunk(own[i]) || type == U_MATH_SYMBOL ||
        type == U_CURRENCY_SYMBOL || !IsLetter(other[i]) || !before_number) {
      return false;
    }
    if (!script) script = ScriptOfMostLetters(own);
    if (ScriptOf(other.substr(i, 1)) != *script) return false;
    found = true;
  }
  return found && SetsSignsAsWritten(other);
}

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
         text[at - 1] == u'?' || text[at - 1] == u'\u2026' || text[at - 1] == u'>';
}

// How rarely a clitic may be joined to a word, in the language that writes it most often, for an
// apostrophe that joins it to be taken for one in a text whose language is a guess: once in 1,024
// words. The "’s" of Dutch and English and the "l’" and "d’" of French and Italian are joined far
// more often; the "’a" that Turkish sets after a name, once in some 2,400 words, and the clitics of
// names and quoted words in other languages far less.
constexpr int64_t kCommonClitic = 10 * kCostScale;

// The clitic that the apostrophe at `at` of `text`, between two letters, joins to a word, with the
// apostrophe: the shorter of the two parts that it joins ("’s" of "John’s", "l’" of "l’été"); none
// where they are alike long.
std::optional<std::u16string_view> CliticAt(std::u16string_view text, size_t at) {
  const size_t start = LetterRunAt(text, at).start;
  const size_t end = LetterRunAt(text, at + 1).end;
  const size_t before = at - start;
  const size_t after = end - at - 1;
  if (before == after) return std::nullopt;
  return before < after ? text.substr(start, before + 1) : text.substr(at, after + 1);
}

// Whether the sign at `at` of `text`, an apostrophe between two letters, joins a clitic to a word
// as `language` does ("John’s", "l’été"): the clitic is one of the language's, or one that some
// language joins to its words commonly (kCommonClitic), as the language of a short line is a guess
// ("Et’s!" may be English). Where the letters of another reading run on through it ("Johnís", or
// "Araucanía" of Mac Roman for the "Araucan’a" of windows-1252), that tells whether the apostrophe
// is one.
bool JoinsAsWritten(std::u16string_view text, size_t at, std::string_view language) {
  const std::optional<std::u16string_view> clitic = CliticAt(text, at);
  if (!clitic) return false;
  if (IsKnownWord(*clitic, language)) return true;
  const std::optional<int64_t> cost = CliticCost(*clitic);
  return cost && *cost <= kCommonClitic;
}

// Whether `c` is a sign that typography sets right after a name: the trademark, service mark and
// registered signs ("Thunderbird™").
constexpr bool IsMarkOfName(char16_t c) {
  return c == u'\u2122' || c == u'\u2120' || c == u'\u00AE';
}

// The quotation marks of typography and those that close what each opens, as languages write them:
// "“…”" and "„…“" or "„…”", "«…»" and "»…«", "”…”" and "»…»" in Swedish and Finnish.
struct QuotationMates {
  char16_t mark;
  std::u16string_view mates;
};
constexpr QuotationMates kQuotationMates[] = {
    {u'\u201C', u"\u201D\u201E"}, {u'\u201D', u"\u201C\u201D\u201E"},
    {u'\u201E', u"\u201C\u201D"}, {u'\u2018', u"\u2019\u201A"},
    {u'\u201A', u"\u2018\u2019"}, {u'\u00AB', u"\u00BB"},
    {u'\u00BB', u"\u00AB\u00BB"}, {u'\u2039', u"\u203A"},
    {u'\u203A', u"\u2039\u203A"},
};

// Whether a mate of the quotation mark at `at` of `text`, but the mark itself, stands before it, to
// open the quotation that it closes.
bool OpenedBefore(std::u16string_view text, size_t at) {
  const auto* quotation =
      std::find_if(std::begin(kQuotationMates), std::end(kQuotationMates),
                   [&](const QuotationMates& mates) { return mates.mark == text[at]; });
  if (quotation == std::end(kQuotationMates)) return false;
  return std::any_of(quotation->mates.begin(), quotation->mates.end(), [&](char16_t mate) {
    return mate != text[at] && text.substr(0, at).find(mate) != std::u16string_view::npos;
  });
}

// Whether `c` is a sign that typography sets right after a word: a dash, the ellipsis, or a mark of
// a name.
bool IsSetAfterWord(char16_t c) {
  return u_charType(c) == U_DASH_PUNCTUATION || c == u'\u2026' || IsMarkOfName(c);
}

// The letters beside the character at `at` of `text`: whether one stands right before it (it is
// after a letter), and whether one stands right after it (it is before a letter).
struct LettersBeside {
  bool after = false;
  bool before = false;

  LettersBeside(std::u16string_view text, size_t at)
      : after(at > 0 && IsLetter(text[at - 1])),
        before(at + 1 < text.size() && IsLetter(text[at + 1])) {}

  bool Between() const { return after && before; }
  bool Any() const { return after || before; }
};

// Whether the sign at `at` of `text`, beside a letter, stands where typography sets it: an
// apostrophe between two letters that joins a clitic of `language` ("John’s"), or a mark of a name
// right after one ("Vi™", "Thunderbird™").
bool SetByTypography(std::u16string_view text, size_t at, LettersBeside beside,
                     std::string_view language) {
  if (beside.Between()) {
    return ClassOf(text[at]) == SymbolClass::kApostrophe && JoinsAsWritten(text, at, language);
  }
  return beside.after && IsMarkOfName(text[at]);
}

}  // namespace

bool SetAsNoLanguage(std::u16string_view text, size_t at, std::string_view language,
                     bool for_letter) {
  const LettersBeside beside(text, at);
  const std::optional<SymbolClass> sign = ClassOf(text[at]);
  if (sign == SymbolClass::kApostrophe) {
    // An apostrophe is a sign of no language only where another reading reads a letter there.
    if (!for_letter) return false;
    return beside.Between() ? !SetByTypography(text, at, beside, language) : !beside.Any();
  }
  if (beside.Between()) return true;
  if (!for_letter || SetByTypography(text, at, beside, language)) return false;
  return (beside.Any() && (sign == SymbolClass::kSymbol || sign == SymbolClass::kFormat)) ||
         (beside.before && sign == SymbolClass::kPunctuation);
}

bool ReadsSignInWordOf(std::u16string_view text, std::u16string_view other, size_t at) {
  const char16_t c = text[at];
  if (c < 0x80 || c == other[at] || !IsLetter(other[at])) return false;
  const LettersBeside beside(text, at);
  if (!beside.Any() || (!beside.before && IsSetAfterWord(c))) return false;
  const std::optional<SymbolClass> sign = ClassOf(c);
  // A low quotation mark opens a quotation, and another closes one that a mate before it opened.
  const bool quotes_after = beside.after && !beside.before &&
                            (c == u'\u201E' || c == u'\u201A' ||
                             (sign == SymbolClass::kQuotation && !OpenedBefore(text, at)));
  if (!quotes_after && sign != SymbolClass::kPunctuation && sign != SymbolClass::kNumber &&
      sign != SymbolClass::kSymbol) {
    return false;
  }
  return IsWordOfSomeLanguage(LetterRunAt(other, at).Of(other));
}

namespace {

// Whether `word` is one of the commonest words of `language` or of one of `also` (IsKnownWord).
bool IsKnownWordOfAny(std::u16string_view word, std::string_view language,
                      std::span<const std::string_view> also) {
  return IsKnownWord(word, language) ||
         std::any_of(also.begin(), also.end(),
                     [word](std::string_view near) { return IsKnownWord(word, near); });
}

// Whether `word` writes an accent of the Latin letters (a combining diacritical mark) apart from
// the letter before it.
bool WritesAccentApart(std::u16string_view word) {
  return std::any_of(word.begin() + 1, word.end(),
                     [](char16_t c) { return c >= 0x0300 && c <= 0x036F; });
}

// Whether `word` sets a capital beyond ASCII after two small letters ("OpinÉ"), which no word
// does: a word is written in small letters, with a capital first or in capitals, and the prefixes
// of Irish before a capital are of one small letter before a vowel ("hÉireann", "nÓg").
bool SetsCapitalAfterSmallLetters(std::u16string_view word) {
  int64_t small = 0;
  for (const char16_t c : word) {
    if (c >= 0x80 && u_isupper(c) && small >= 2) return true;
    small = u_islower(c) ? small + 1 : 0;
  }
  return false;
}

}  // namespace

bool IsNoWord(std::u16string_view text, size_t start, size_t end, UScriptCode script,
              std::string_view language, WordsJudged words,
              std::span<const std::string_view> also) {
  const std::u16string_view word = text.substr(start, end - start);
  if (std::none_of(word.begin(), word.end(), [](char16_t c) { return c >= 0x80; })) return false;
  if (SetsCapitalAfterSmallLetters(word)) return true;
  if (ScriptOf(word) != script) return word.size() < 2 || !IsWordOfSomeLanguage(word);
  // An accent written apart after a Latin letter (the tone marks of windows-1258) composes with it
  // into whatever letter it meets, so that, like a letter alone, it makes its reading's language
  // the one that writes the letter made ("coś" of Polish for the "così" of Italian): the
  // languages that the rest may be of tell it.
  if (word.size() > 1 && words == WordsJudged::kInLanguage && !also.empty() &&
      WritesAccentApart(word)) {
    return std::none_of(also.begin(), also.end(),
                        [&](std::string_view near) { return IsKnownWord(word, near); });
  }
  if (word.size() > 1) {
    return words == WordsJudged::kInLanguage ? !IsKnownWordOfAny(word, language, also)
                                             : !IsWordOfSomeLanguage(word);
  }
  // A letter alone weighs most in choosing the language of its own reading, which writes it, so
  // that it tells nothing of it there: the languages that the rest of the text may be of tell it.
  const bool known =
      words == WordsJudged::kInLanguage && !also.empty()
          ? std::any_of(also.begin(), also.end(),
                        [&](std::string_view near) { return IsKnownWord(word, near); })
          : IsWordOfSomeLanguage(word);
  return !known || (u_isupper(word[0]) && !StartsSentence(text, start));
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
  if (at > 0 && !u_isWhitespace(text[at - 1])) return false;
  size_t end = at + 1;
  while (end < text.size() && text[end] == u' ') ++end;
  if (end == at + 1 || end == text.size() || text[end] < u'0' || text[end] > u'9') return false;
  const char16_t sign = other[at];
  if (sign < 0x80 || IsLetter(sign) || u_isWhitespace(sign)) return false;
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

// How many of the words of `text` that differ from those of `other`, a reading of the same bytes
// one character a unit too, are no words of `language`, that of `text` (IsNoWord), or set its
// signs as no language sets them (SetAsNoLanguage), or where `other` reads a letter of a word
// (ReadsSignInWordOf). Its signs are judged in `language` alone: a
// clitic of a language that a short rest may be of would make a word of what the bytes of a letter
// read ("Araucan’a", as Occitan writes "’a"). Of a rival (`of_rival`), a letter alone before a
// number that is seldom so where `other` reads a sign is none either (ReadsRareLetterBeforeNumber):
// it tells a rival from the likeliest or declared reading, never the reverse, as a line of letters
// alone may be one that the catalogs never write ("Š 12 dni." of ISO-8859-2 stays a doubt).
enum class Judged { kLikeliest, kRival };
int64_t WordsOfNoLanguage(std::u16string_view text, std::u16string_view other,
                          std::string_view language, Judged judged,
                          WordsJudged words = WordsJudged::kInLanguage,
                          std::span<const std::string_view> also = {}) {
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
          found += SetAsNoLanguage(text, at, language, IsLetter(other[at])) ||
                   ReadsSignInWordOf(text, other, at);
        }
      });
  return found;
}

// How the letters that one reading reads where another of the same bytes reads others weigh in a
// language: how much more the other's cost than the one's, and whether the language writes any of
// either.
struct LettersApart {
  int64_t apart = 0;
  bool written = false;
};

// Walks the characters where `text` and `other`, readings of the same bytes one character a unit,
// read other letters: `visit(own, others)` for each, first to last, while it returns true. Whether
// it went through them all.
template <typename Visit>
bool ForEachLetterApart(std::u16string_view text, std::u16string_view other, Visit&& visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && IsLetter(text[i]) && IsLetter(other[i]) &&
        !visit(text[i], other[i])) {
      return false;
    }
  }
  return true;
}

LettersApart LettersApartIn(const Reading& reading, const Reading& other,
                            std::string_view language) {
  LettersApart found;
  ForEachLetterApart(reading.text, other.text, [&](char16_t own, char16_t others) {
    found.apart += LetterCost(others, language) - LetterCost(own, language);
    found.written = found.written || WritesLetter(others, language) || WritesLetter(own, language);
    return true;
  });
  return found;
}

// The rest of the text of `reading`, a reading of the bytes that `other` reads one character a unit
// too, where the two read alike: the text with its words where they differ and a page's tags left
// out, its words alone (each followed by a space), and how many letters they hold.
struct AlikeRest {
  std::u16string text;
  std::u16string words;
  int64_t letters = 0;
};

AlikeRest AlikeRestOf(const Reading& reading, const Reading& other) {
  AlikeRest rest{.text = reading.text};
  std::u16string& text = rest.text;
  const auto blank = [&text](size_t start, size_t end) {
    std::fill(text.begin() + static_cast<ptrdiff_t>(start),
              text.begin() + static_cast<ptrdiff_t>(end), u' ');
  };
  // A page's tags are no language's text.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!OpensTag(text, i)) continue;
    const size_t end = std::min(text.find(u'>', i), text.size() - 1) + 1;
    blank(i, end);
    i = end - 1;
  }
  ForEachLetterRun(text, [&](LetterRun run) {
    if (run.Differs(reading.text, other.text)) {
      blank(run.start, run.end);
      return;
    }
    rest.words.append(run.Of(text));
    rest.words.push_back(u' ');
    rest.letters += static_cast<int64_t>(run.end - run.start);
  });
  return rest;
}

// The likeliest language of `rest`; none where it holds fewer than kLettersOfLanguage letters, too
// few to tell its language.
std::optional<std::string_view> LanguageOf(const AlikeRest& rest) {
  if (rest.letters < kLettersOfLanguage) return std::nullopt;
  return LikelihoodOf(rest.text).language;
}

// The language of the rest of the text of `reading`, a reading of the bytes that `other` reads one
// character a unit too (AlikeRestOf, LanguageOf).
std::optional<std::string_view> LanguageOfRest(const Reading& reading, const Reading& other) {
  return LanguageOf(AlikeRestOf(reading, other));
}

// Whether the letters that `other` reads where `reading` reads others, both readings of the same
// bytes one character a unit, cost more by kLettersApart a letter in the language of the rest of
// the text (AlikeRestOf): the "ļ" of "ruļne" amid Dutch words, where `reading` reads the "ï" of
// "ruïne" and neither is a word that the tables hold. Where the rest holds kLettersOfLanguage
// letters, its likeliest language tells so; else, or where that one does not, every language that
// its words may be of (LanguagesNear, their signs left out, as the signs of typography tell the
// program that set a text more than its language) and that writes any of the letters of either
// reading must, as for "ruļne" in "De €12 vandaag is ruïne", too short to tell Dutch from its
// neighbours. None where the rest holds no letter, or where a language that it may be of writes
// the rival's letters about as often: "prisen" alone may be Danish, so that the "rødgrød" of
// windows-1257 stays a doubt of the "rždgržd" of ISO-8859-15.
bool ReadsLettersOfNoLanguage(const Reading& reading, const Reading& other) {
  const AlikeRest rest = AlikeRestOf(reading, other);
  int64_t letters = 0;
  ForEachLetterApart(reading.text, other.text, [&letters](char16_t, char16_t) {
    ++letters;
    return true;
  });
  if (rest.words.empty() || letters == 0) return false;
  const int64_t least = letters * kLettersApart;
  if (const std::optional<std::string_view> language = LanguageOf(rest);
      language && LettersApartIn(reading, other, *language).apart >= least) {
    return true;
  }
  bool told = false;
  for (const std::string_view language : LanguagesNear(rest.words, kLanguagesNear)) {
    const LettersApart apart = LettersApartIn(reading, other, language);
    if (!apart.written) continue;
    if (apart.apart < least) return false;
    told = true;
  }
  return told;
}

// How much less likely than a reading a rival must be for words of any language to tell the two
// apart where they read no word alike: the tables know the commonest words of the catalogs of most
// languages and few beyond, so that the "דוד" of windows-1255, 1.2 bits less likely, is no word
// of any where the "مهم" of windows-1256 is one of Persian.
constexpr int64_t kWordsAloneNear = 4 * kCostScale;

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads a letter
// where `own` reads an apostrophe between two letters, and over all the letters that it joins a
// word of its language or of one that the rest of the text may be of (LanguagesNear). Weighed
// where the rest holds no word, in `other`'s language alone.
bool ReadsWordOverApostrophe(const Reading& own, const Reading& other) {
  std::optional<std::vector<std::string_view>> near;
  for (size_t i = 1; i + 1 < own.text.size(); ++i) {
    if (ClassOf(own.text[i]) != SymbolClass::kApostrophe) continue;
    if (!near) {
      const AlikeRest rest = AlikeRestOf(own, other);
      near = rest.words.empty() ? std::vector<std::string_view>{}
                                : LanguagesNear(rest.words, kLanguagesNear);
    }
    if (ReadsWordOverApostropheAt(own.text, other.text, i, other.likelihood.language, *near)) {
      return true;
    }
  }
  return false;
}

// Whether each run of letters of the text of `reading` that holds a letter beyond ASCII is one of
// the commonest words of the language as which the rest of the text, its characters of ASCII but
// a page's tags, reads likeliest (IsWordOfLanguageOf): the Dutch "één" amid Dutch words, not the
// Slovene "še" of windows-1257 before syllables that read likelier as another language. None
// where the text holds no such run, or where the rest holds fewer than kLettersOfLanguage
// letters, too few to tell its language.
bool ReadsWordsOfItsRest(const Reading& reading) {
  const std::u16string_view text = reading.text;
  const std::u16string rest = RestOf(AlikeRestOf(reading, reading).text);
  if (std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); }) <
      kLettersOfLanguage) {
    return false;
  }
  bool any = false;
  bool all = true;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (std::none_of(word.begin(), word.end(), [](char16_t c) { return c >= 0x80; })) return;
    any = true;
    all = all && IsWordOfLanguageOf(word, rest, 0);
  });
  return any && all;
}

// How many runs of letters of `text` of `script` that hold a letter beyond ASCII are no words of
// any language (IsNoWord), each judged by itself: letters of the script of another reading's text
// that make no word ("ｂＯn", full-width Latin letters amid Dutch), where letters of another
// script may be a text of another language (the "衑" of GB18030 for the "Đe" of Vietnamese
// syllables).
int64_t WordsOfNoLanguageIn(std::u16string_view text, UScriptCode script) {
  int64_t found = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    found += ScriptOf(run.Of(text)) == script &&
             IsNoWord(text, run.start, run.end, script, {}, WordsJudged::kInAnyLanguage);
  });
  return found;
}

}  // namespace

bool ReadsAsManyWords(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) {
    return other.likelihood.letters_beyond_ascii > reading.likelihood.letters_beyond_ascii ||
           !ReadsWordsOfItsRest(reading) ||
           WordsOfNoLanguageIn(other.text, ScriptOfMostLetters(reading.text)) == 0;
  }
  // An apostrophe between letters where the other reading reads a word over them is the byte of a
  // letter read as a sign, whatever clitic it joins ("l’nea" for "línea").
  if (ReadsWordOverApostrophe(other, reading)) return false;
  if (ReadsWordOverApostrophe(reading, other)) return true;
  const AlikeRest rest = AlikeRestOf(reading, other);
  const std::vector<std::string_view> near = rest.words.empty()
                                                 ? std::vector<std::string_view>{}
                                                 : LanguagesNear(rest.words, kLanguagesNear);
  // A text whose every word differs tells no language but by those words themselves, unless the
  // two are nearly alike likely (kWordsAloneNear).
  const WordsJudged judged =
      rest.words.empty() && other.likelihood.cost - reading.likelihood.cost >= kWordsAloneNear
          ? WordsJudged::kInAnyLanguage
          : WordsJudged::kInLanguage;
  const int64_t others = WordsOfNoLanguage(other.text, reading.text, other.likelihood.language,
                                           Judged::kRival, judged, near);
  const int64_t own = WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language,
                                        Judged::kLikeliest, judged, near);
  if (others != own || own == 0) return others <= own;
  return !ReadsLettersOfNoLanguage(reading, other);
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

// Whether `own` reads a sign where `other`, a reading of the same bytes one character a unit too,
// reads a letter, beside a letter of its own, as the bytes of a letter read in another encoding do
// ("fa³szywego", "¾ádný", "anular‡"), but for a sign that typography sets there: the apostrophe
// that joins a clitic of `language`, that of `own` ("John’s"), and the trademark after a name
// ("Vi™").
bool ReadsSignForLetter(std::u16string_view own, std::u16string_view other,
                        std::string_view language) {
  for (size_t i = 0; i < own.size(); ++i) {
    if (IsLetter(own[i]) || !IsLetter(other[i])) continue;
    const LettersBeside beside(own, i);
    if (beside.Any() && !SetByTypography(own, i, beside, language)) return true;
  }
  return false;
}

}  // namespace

bool ReadsLettersOfOtherProse(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) return false;
  const std::optional<std::string_view> language = LanguageOfRest(reading, other);
  if (!language) return false;
  bool unwritten = false;
  const bool told =
      ForEachLetterApart(reading.text, other.text, [&](char16_t own, char16_t others) {
        const std::optional<bool> writes = WritesInProse(own, *language);
        if (!writes || !WritesInProse(others, *language).value_or(false)) return false;
        unwritten = unwritten || !*writes;
        return true;
      });
  return told && unwritten;
}

namespace {

// The bullets that start a list's item: that of typography and its white and triangular forms.
constexpr std::u16string_view kBullets = u"\u2022\u25E6\u2023\u2043";

}  // namespace

bool ReadsBulletOtherwise(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 0; i + 2 < own.size(); ++i) {
    if (own[i] == other[i] || kBullets.find(other[i]) == std::u16string_view::npos ||
        kBullets.find(own[i]) != std::u16string_view::npos ||
        ClassOf(other[i + 1]) != SymbolClass::kSpace || !IsLetter(other[i + 2])) {
      continue;
    }
    size_t start = i;
    while (start > 0 && (other[start - 1] == u' ' || other[start - 1] == u'\t')) --start;
    if (start == 0 || other[start - 1] == u'\n' || other[start - 1] == u'>') return true;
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

bool DoubtsDeclared(const Reading& own, const Reading& other) {
  const int64_t other_cost = other.likelihood.cost - other.prior;
  if (ReadsSameLetters(own.text, other.text)) {
    return other_cost + kSignsNear <= own.likelihood.cost;
  }
  if (own.text.size() != other.text.size()) return true;
  if (ReadsLettersOfOtherProse(other, own)) return false;
  if (ReadsWordOverApostrophe(own, other)) return true;
  const int64_t others =
      WordsOfNoLanguage(other.text, own.text, other.likelihood.language, Judged::kRival);
  const int64_t owns = WordsOfNoLanguage(own.text, other.text, own.likelihood.language,
                                         Judged::kLikeliest, WordsJudged::kInAnyLanguage);
  if (others != owns) return others < owns;
  if (other_cost + kSignsNear <= own.likelihood.cost ||
      ReadsSignForLetter(own.text, other.text, own.likelihood.language)) {
    return true;
  }
  return LanguageOfRest(own, other) && !ReadsLettersOfNoLanguage(own, other);
}

namespace {

// Whether `text` holds a quotation mark of typography whose mate it does not hold, as the bytes of
// a letter read in another encoding do ("„окумент" for "Документ", the "„ara" of ISO-8859-16 for
// the "ċara" of ISO-8859-14). A mark that is its own mate ("”") needs another of itself, and a mark
// first set right after a letter or a digit closes a quotation, which a mate before it opened
// ("1500” o 1500”" of ISO-8859-13 for the degrees "1500° o 1500°" of Mac Roman).
bool HoldsLoneQuotationMark(std::u16string_view text) {
  return std::any_of(
      std::begin(kQuotationMates), std::end(kQuotationMates),
      [text](const QuotationMates& quotation) {
        const size_t at = text.find(quotation.mark);
        if (at == std::u16string_view::npos) return false;
        const bool closes = at > 0 && (IsLetter(text[at - 1]) || IsAsciiDigit(text[at - 1]));
        if (closes) return !OpenedBefore(text, at);
        for (const char16_t mate : quotation.mates) {
          if (mate != quotation.mark ? text.find(mate, 0) != std::u16string_view::npos
                                     : text.find(mate, at + 1) != std::u16string_view::npos) {
            return false;
          }
        }
        return true;
      });
}

// Whether `text` holds a capital beyond ASCII right after a small letter, as a byte of a sign read
// in another encoding does ("rødgrød…" of Mac Roman is the "rædgrædÉ" of ISO-8859-13); the
// languages write capitals within a word seldom, and those of ASCII mostly ("iPhone").
bool HoldsCapitalWithinWord(std::u16string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] >= 0x80 && u_isupper(text[i]) && u_islower(text[i - 1])) return true;
  }
  return false;
}

// Whether `text` holds a sign of typography where the languages set none, as the byte of a letter
// read in another encoding does: the apostrophe of typography after a space, the start or a page's
// tag that starts no word nor number ("1500 ’ verzonden" where Mac Cyrillic reads "1500 €
// verzonden", "12 ’?" for "12 €?"; "’tis" and "’90s" start one) or that starts a number that no
// letter ends ("Aberto ’5" where Mac Cyrillic reads "Aberto €5"), a low quotation mark before a
// space or the end, which opens nothing ("I „ i" where Mac Roman reads "I • i", "20” „ we" for
// "20° • we"), a sign of mathematics that ends a word, with nothing after it to weigh ("New×" of
// ISO-8859-8 where Mac Roman reads "New™"), or an inverted question or exclamation mark before
// what is no word ("¿ 250" where KOI8-R reads "© 250").
bool HoldsStraySign(std::u16string_view text) {
  const auto apart = [text](size_t i) { return i >= text.size() || IsSpace(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    const LettersBeside beside(text, i);
    if (text[i] == u'\u2019' && (i == 0 || apart(i - 1) || text[i - 1] == u'>')) {
      size_t end = i + 1;
      while (end < text.size() && IsAsciiDigit(text[end])) ++end;
      if (!beside.before && (end == i + 1 || end == text.size() || !IsLetter(text[end]))) {
        return true;
      }
    }
    if ((text[i] == u'\u201E' || text[i] == u'\u201A') && apart(i + 1)) return true;
    if (text[i] >= 0x80 && u_charType(text[i]) == U_MATH_SYMBOL && beside.after && !beside.before &&
        (i + 1 == text.size() || !IsAsciiDigit(text[i + 1]))) {
      return true;
    }
    if ((text[i] == u'\u00BF' || text[i] == u'\u00A1') &&
        (i + 1 == text.size() ||
         !(IsLetter(text[i + 1]) || ClassOf(text[i + 1]) == SymbolClass::kQuotation))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SetsSignsAsWritten(std::u16string_view text) {
  return !HoldsSignsAmongLetters(text) && !HoldsCapitalWithinWord(text) && !HoldsStraySign(text) &&
         !HoldsLoneQuotationMark(text);
}

bool ReadsAsWords(std::u16string_view text) {
  if (!SetsSignsAsWritten(text)) return false;
  UScriptCode word_script = USCRIPT_COMMON;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsLetter(c)) {
      word_script = USCRIPT_COMMON;
      if (IsAsciiDigit(c) &&
          ((i > 0 && text[i - 1] >= 0x80 && u_hasBinaryProperty(text[i - 1], UCHAR_CASED)) ||
           (i + 1 < text.size() && text[i + 1] >= 0x80 &&
            u_hasBinaryProperty(text[i + 1], UCHAR_CASED)))) {
        return false;
      }
      continue;
    }
    const UScriptCode script = ScriptOf(text.substr(i, 1));
    if (script == USCRIPT_COMMON) continue;
    if (word_script != USCRIPT_COMMON && script != word_script) return false;
    word_script = script;
  }
  return true;
}

bool ReadsAsLanguage(const Reading& reading) {
  return reading.likelihood.KnownShare() >= kCoherentShare && reading.likelihood.Usual() &&
         SetsSignsAsWritten(reading.text);
}

namespace {

// How many letters beyond ASCII that its language does not write the UTF-8 reading of a text of
// one byte a character holds at most where the text is well-formed UTF-8 by chance: its bytes
// beyond ASCII are so only in pairs of a capital and a sign after it ("È™"), which texts write
// seldom, where UTF-8 of several scripts (a Latin text that quotes Japanese) holds many such
// letters.
constexpr int64_t kMostLettersByChance = 8;
// How many letters beyond ASCII the UTF-8 reading of a text may hold for it to be weighed at all:
// of more, either its language writes all but kMostLettersByChance of them, and it reads as that
// language, or it holds more letters that its language does not write than chance gives.
constexpr int64_t kMostLettersWeighed = 80;
static_assert(kMostLettersByChance <= (1 - kCoherentShare) * kMostLettersWeighed + 1e-9);

}  // namespace

std::u16string RestOf(std::u16string_view text) {
  std::u16string rest(text);
  std::replace_if(rest.begin(), rest.end(), [](char16_t c) { return c >= 0x80; }, u' ');
  return rest;
}

std::string RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax) {
  std::string kept;
  const std::u16string decoded =
      lexconv::ToU16String(WithoutCutSequence(WithoutStrayControls(part, kept), whole));
  std::u16string buffer;
  const std::u16string_view shown = ShownText(decoded, syntax, buffer);
  // Counted before the model weighs the text, as most UTF-8 holds many letters beyond ASCII.
  if (std::count_if(shown.begin(), shown.end(),
                    [](char16_t c) { return c >= 0x80 && IsLetter(c); }) >= kMostLettersWeighed) {
    return {};
  }
  const Likelihood own = LikelihoodOf(shown);
  // Of no letter beyond ASCII, the UTF-8 reading is one by chance where its characters beyond
  // ASCII are few signs that no text writes: the Mac Roman "À™?" is the "˪?" of UTF-8.
  const auto beyond_ascii =
      std::count_if(shown.begin(), shown.end(), [](char16_t c) { return c >= 0x80; });
  const bool unwritten_signs =
      own.letters_beyond_ascii == 0 && beyond_ascii > 0 && beyond_ascii <= kMostLettersByChance &&
      std::all_of(shown.begin(), shown.end(),
                  [](char16_t c) { return c < 0x80 || IsUnwrittenSign(c); });
  if ((own.letters_beyond_ascii == 0 && !unwritten_signs) ||
      own.letters_beyond_ascii - own.known_beyond_ascii > kMostLettersByChance) {
    return {};
  }
  // The UTF-8 reading reads as a language that writes its letters, where they are more than a text
  // that is UTF-8 by chance holds. Fewer tell no language by themselves, nor do the words beside
  // them where they read as nearly as well as the language of another reading, which writes that
  // reading's letters and not the UTF-8 reading's: "Riunione" reads as Sardinian, which writes the
  // "ș" of "Riunione ș", and as Italian, which writes the "È" of "Riunione È™" of windows-1252.
  if (own.KnownShare() >= kCoherentShare && own.letters_beyond_ascii > kMostLettersByChance) {
    return {};
  }
  const std::u16string rest = RestOf(shown);
  const int64_t rest_cost = LikelihoodOf(rest).cost;
  for (const Reading& reading : WeighedReadings(part, whole, syntax)) {
    if (reading.encoding == kUtf8 || reading.likelihood.letters_beyond_ascii == 0 ||
        !ReadsAsLanguage(reading) ||
        reading.likelihood.cost - reading.prior >= own.cost + kFarLessLikely) {
      continue;
    }
    const std::string_view language = reading.likelihood.language;
    const std::optional<Likelihood> utf8 = LikelihoodAs(shown, language);
    const std::optional<Likelihood> rest_as = LikelihoodAs(rest, language);
    if (!utf8 || !rest_as) continue;
    if ((unwritten_signs || utf8->known_beyond_ascii < utf8->letters_beyond_ascii) &&
        rest_as->cost <= rest_cost + kRestNear) {
      return reading.encoding;
    }
  }
  return {};
}

namespace {

// Whether `text` holds a combining mark with nothing before it to bear it, at its start or after a
// space, a control or a sign of ASCII (the ">" of a tag), as no language writes one: the bytes
// CD 92 of windows-1252's "Í’s." are the well-formed UTF-8 of U+0352, a mark that would then start
// the text. A mark may bear on a letter, a digit or a sign beyond ASCII ("≧̸"), and one shown alone
// stands on a no-break space or a dotted circle; a variation selector or an enclosing mark needs
// no base (NeedsBase).
bool HoldsMarkWithoutBase(std::u16string_view text) {
  std::optional<SymbolClass> before = SymbolClass::kSpace;
  bool found = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    found = found ||
            (NeedsBase(c) && (before == SymbolClass::kSpace || before == SymbolClass::kAsciiSign ||
                              before == SymbolClass::kJunk));
    before = ClassOf(c);
  });
  return found;
}

// The planes of Unicode that no version assigns a character of, 4 to 13: UTF-8 that holds one is
// bytes of another encoding that are well-formed UTF-8 by chance (F2 8F 9E BC, U+8F7BC), where
// another unassigned code point may be a character newer than ICU's tables.
constexpr char32_t kFirstUnassignedPlane = 0x40000;
constexpr char32_t kLastUnassignedPlane = 0xDFFFF;

// Whether `text` holds a code point of the planes that no version of Unicode assigns.
bool HoldsUnassignedPlane(std::u16string_view text) {
  bool found = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    found = found || (c >= kFirstUnassignedPlane && c <= kLastUnassignedPlane);
  });
  return found;
}

}  // namespace

bool Utf8ReadsAsNoText(std::string_view bytes) {
  const std::string_view start =
      WithoutCutSequence(bytes.substr(0, std::min(bytes.size(), kWeighedSize)), false);
  const std::u16string text = lexconv::ToU16String(start);
  return HoldsMarkWithoutBase(text) || HoldsUnassignedPlane(text);
}

}  // namespace brevane::docs::charset
