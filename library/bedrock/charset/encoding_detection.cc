#include "bedrock/charset/encoding_detection.h"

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
namespace {

constexpr Logger kLogger{"Charset"};

constexpr size_t kHtmlPrescanSize = 1024;

struct Mark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", kUtf8},
    // Before UTF-16LE's, which starts it.
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads them
// otherwise where a declaration is not given up for it: a letter where `own` reads the apostrophe
// of typography between two letters, as that apostrophe is the byte of a letter in other encodings
// ("Don’t" of windows-1252 is the "Donít" of Mac Central European); or a sign where `own` reads a
// letter, as the bytes of a wrong encoding read letters as signs far more often than the reverse
// ("nº" of ISO-8859-15 is the "n؛" of windows-1256).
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

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads a letter
// for a byte that `own` does not read (a character that no text holds).
bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] >= 0x80 && IsJunk(own[i]) && IsLetter(other[i])) return true;
  }
  return false;
}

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
// a digit, a no-break space that shows a mark alone, or a joiner of the scripts of India.
bool BearsMark(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kDigit ||
         sign == SymbolClass::kNumber || sign == SymbolClass::kOtherSpace ||
         sign == SymbolClass::kFormat;
}

// Whether `text` sets signs beyond ASCII (IsSignBeyondAscii) among its letters as no language
// does, as the bytes of one encoding read in another, and random bytes, do; the message catalogs
// of all the languages of the tables, 1.2 million texts, write each of these but in a few dozen
// texts, cut or misread ones mostly:
//   - a run of them between two letters that holds a symbol or a number ("escribi√≥", UTF-8 read
//     as Mac Roman; "ври²Ъ");
//   - a run of two or more of them but format characters, not all alike ("⋯⋯" is an ellipsis of
//     Chinese), that holds a symbol or a number, beside a letter ("ы▓╢", "м╠┬┐");
//   - a letter alone between two of them, of which one is a symbol or a number ("¨ה¹");
//   - a mark that follows what bears none: a space, a sign of ASCII or a sign beyond it but those
//     of BearsMark ("‰ْ").
bool HoldsSignsAmongLetters(std::u16string_view text) {
  std::vector<char32_t> characters;
  characters.reserve(text.size());
  lexconv::UtfForEach(text, [&](char32_t c) { characters.push_back(c); });
  const size_t size = characters.size();
  const auto letter_at = [&](size_t i) { return i < size && IsLetter(characters[i]); };
  for (size_t i = 0; i < size; ++i) {
    const char32_t c = characters[i];
    if (IsMark(c)) {
      if (NeedsBase(c) &&
          (i == 0 || (!IsLetter(characters[i - 1]) && !BearsMark(characters[i - 1])))) {
        return true;
      }
      continue;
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

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, differs from
// it in signs alone ("¤20" for "€20", "≥" for "™"), so that it reads the same words. One that reads
// a letter or a space where `text` reads a sign (the no-break space that IBM866 reads for the "€"
// of Mac Cyrillic, which leaves the sign out), or that is of another length, whose characters do
// not stand for the same bytes, reads otherwise.
bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other) {
  if (text.size() != other.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && !(IsSeenSign(text[i]) && IsSeenSign(other[i]))) return false;
  }
  return true;
}

// The script of the first letter of `word` that has one of its own, USCRIPT_COMMON where none has.
UScriptCode ScriptOf(std::u16string_view word) {
  for (const char16_t c : word) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) return script;
  }
  return USCRIPT_COMMON;
}

// The script of most of the letters of `text` but those of a page's tags, USCRIPT_COMMON where it
// holds none.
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

// Whether the sign at `at` of `text`, an apostrophe between two letters, joins a clitic to a word
// as `language` does ("John’s", "l’été"): the shorter of the parts that it joins is one of the
// language's. Where the letters of another reading run on through it ("Johnís", or "Araucanía" of
// Mac Roman for the "Araucan’a" of windows-1252), that tells whether the apostrophe is one.
bool JoinsAsWritten(std::u16string_view text, size_t at, std::string_view language) {
  size_t start = at;
  while (start > 0 && IsLetter(text[start - 1])) --start;
  size_t end = at + 1;
  while (end < text.size() && IsLetter(text[end])) ++end;
  const size_t before = at - start;
  const size_t after = end - at - 1;
  if (before == after) return false;
  return IsKnownWord(before < after ? text.substr(start, before + 1) : text.substr(at, after + 1),
                     language);
}

// Whether `c` is a sign that typography sets right after a name: the trademark, service mark and
// registered signs ("Thunderbird™").
constexpr bool IsMarkOfName(char16_t c) {
  return c == u'\u2122' || c == u'\u2120' || c == u'\u00AE';
}

// Whether the sign at `at` of `text` stands where `language` sets none, as the byte of a letter
// read in another encoding does, where `for_letter` (another reading reads a letter there): an
// apostrophe that joins no clitic ("Araucan’a") or stands apart from every letter ("12 ’?"), a
// symbol or a format character beside a letter ("anular‡", "´emaitilainen", "Pardubick\u200E"),
// or punctuation that starts a word ("•ардверскиот"). Any sign between two letters but an
// apostrophe ("Zvo‹na") stands so.
bool SetAsNoLanguage(std::u16string_view text, size_t at, std::string_view language,
                     bool for_letter) {
  const bool before = at + 1 < text.size() && IsLetter(text[at + 1]);
  const bool after = at > 0 && IsLetter(text[at - 1]);
  const std::optional<SymbolClass> sign = ClassOf(text[at]);
  if (sign == SymbolClass::kApostrophe) {
    return for_letter &&
           (before && after ? !JoinsAsWritten(text, at, language) : !before && !after);
  }
  if (before && after) return true;
  if (!for_letter) return false;
  // The trademark and registered signs follow the name that they mark.
  if (after && IsMarkOfName(text[at])) return false;
  return ((before || after) && (sign == SymbolClass::kSymbol || sign == SymbolClass::kFormat)) ||
         (before && sign == SymbolClass::kPunctuation);
}

// Whether `word` is one of the commonest words of `language` or of one of `also` (IsKnownWord).
bool IsKnownWordOfAny(std::u16string_view word, std::string_view language,
                      std::span<const std::string_view> also) {
  return IsKnownWord(word, language) ||
         std::any_of(also.begin(), also.end(),
                     [word](std::string_view near) { return IsKnownWord(word, near); });
}

// How words are judged: as words of a language, that of the reading, or of any, as the language of
// a short text is a guess.
enum class WordsJudged { kInLanguage, kInAnyLanguage };

// Whether the letters of `text` over [start, end), a word that holds a letter beyond ASCII, are no
// word that a reader takes: of another script than `script`, that of most of the letters of the
// text ("Х great" where another reading reads "• great"), or none of the commonest words of
// `language` or of one of `also`, the languages that the rest of the text may be of ("Johnís" for
// "John’s", "cittą" for "città"), or of any language's where `words` is kInAnyLanguage; a letter
// alone, as the language of a short text is a guess, where it is a word of no language ("à" is
// French) or a capital within a sentence ("Open Š 99" for "Open © 99"). A word of ASCII letters
// alone is none such: it reads alike in every encoding weighed, so it tells none of them.
bool IsNoWord(std::u16string_view text, size_t start, size_t end, UScriptCode script,
              std::string_view language, WordsJudged words,
              std::span<const std::string_view> also = {}) {
  const std::u16string_view word = text.substr(start, end - start);
  if (std::none_of(word.begin(), word.end(), [](char16_t c) { return c >= 0x80; })) return false;
  if (ScriptOf(word) != script) return true;
  if (word.size() > 1) {
    return words == WordsJudged::kInLanguage ? !IsKnownWordOfAny(word, language, also)
                                             : !IsWordOfSomeLanguage(word);
  }
  return !IsWordOfSomeLanguage(word) || (u_isupper(word[0]) && !StartsSentence(text, start));
}

// How many of the words of `text` that differ from those of `other`, a reading of the same bytes
// one character a unit too, are no words of `language`, that of `text` (IsNoWord), or set its
// signs as no language sets them (SetAsNoLanguage). Its signs are judged in `language` alone: a
// clitic of a language that a short rest may be of would make a word of what the bytes of a letter
// read ("Araucan’a", as Occitan writes "’a").
int64_t WordsOfNoLanguage(std::u16string_view text, std::u16string_view other,
                          std::string_view language, WordsJudged words = WordsJudged::kInLanguage,
                          std::span<const std::string_view> also = {}) {
  const UScriptCode script = ScriptOfMostLetters(text);
  int64_t found = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsLetter(text[i])) {
      if (text[i] != other[i]) {
        found += SetAsNoLanguage(text, i, language, IsLetter(other[i]));
      }
      ++i;
      continue;
    }
    size_t end = i;
    bool differs = false;
    for (; end < text.size() && IsLetter(text[end]); ++end) {
      differs = differs || text[end] != other[end];
    }
    found += differs && IsNoWord(text, i, end, script, language, words, also);
    i = end;
  }
  return found;
}

// Where two readings read alike many words of no language, the rival's letters that cost this much
// more a letter in the language of the rest of the text read as none of its words. The rest's
// likeliest language tells it where the rest holds kLettersOfLanguage letters; else each language
// in which the rest's words cost at most kLanguagesNear more than in their likeliest one may be
// theirs: the Maltese words of "Polinesja ... Gżejjer Cook" read 4 to 8 bits likelier as Polish
// (the more on a page, with its title) than as Maltese, and Polish writes the "ć" that ISO-8859-2
// reads for the "ċ" of their "Franċiża".
constexpr int64_t kLettersApart = 4 * kCostScale;
constexpr int64_t kLettersOfLanguage = 12;
constexpr int64_t kLanguagesNear = 8 * kCostScale;

// How the letters that one reading reads where another of the same bytes reads others weigh in a
// language: how much more the other's cost than the one's, and whether the language writes any of
// either.
struct LettersApart {
  int64_t apart = 0;
  bool written = false;
};

LettersApart LettersApartIn(const Reading& reading, const Reading& other,
                            std::string_view language) {
  LettersApart found;
  for (size_t i = 0; i < reading.text.size(); ++i) {
    if (reading.text[i] == other.text[i] || !IsLetter(reading.text[i]) ||
        !IsLetter(other.text[i])) {
      continue;
    }
    found.apart += LetterCost(other.text[i], language) - LetterCost(reading.text[i], language);
    found.written = found.written || WritesLetter(other.text[i], language) ||
                    WritesLetter(reading.text[i], language);
  }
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
  for (size_t i = 0; i < text.size();) {
    if (OpensTag(text, i)) {
      // A page's tags are no language's text.
      const size_t end = std::min(text.find(u'>', i), text.size() - 1) + 1;
      std::fill(text.begin() + static_cast<ptrdiff_t>(i),
                text.begin() + static_cast<ptrdiff_t>(end), u' ');
      i = end;
      continue;
    }
    if (!IsLetter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    bool differs = false;
    for (; end < text.size() && IsLetter(text[end]); ++end) {
      differs = differs || reading.text[end] != other.text[end];
    }
    if (differs) {
      std::fill(text.begin() + static_cast<ptrdiff_t>(i),
                text.begin() + static_cast<ptrdiff_t>(end), u' ');
    } else {
      rest.words.append(text, i, end - i);
      rest.words.push_back(u' ');
      rest.letters += static_cast<int64_t>(end - i);
    }
    i = end;
  }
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
  for (size_t i = 0; i < reading.text.size(); ++i) {
    letters +=
        reading.text[i] != other.text[i] && IsLetter(reading.text[i]) && IsLetter(other.text[i]);
  }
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

// Whether `other`, a reading of the bytes that `reading` reads, reads where they differ as many
// words as `reading` does (WordsOfNoLanguage): the "Itís Johnís" of Mac Central European, two words
// of no language, is no rival of the "It’s John’s" of windows-1252, nor "Quió" of "Qui—", nor the
// "cittą" of windows-1257 of the Italian "città"; where the two read alike many words of no
// language, each is, but where the rival's letters are none of the rest of the text's language
// (ReadsLettersOfNoLanguage). The words of each are judged in its own language and in those that
// the words that the two read alike may be of, as a short line is often weighed likeliest as
// another language than its own ("Amanhã obrigado 20° hoje" as Crimean Tatar, where "Amanhã" is a
// word of Portuguese and the "Amanhć" of windows-1250 none). Readings of other lengths, whose
// characters do not stand for the same bytes, are rivals.
bool ReadsAsManyWords(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) return true;
  const AlikeRest rest = AlikeRestOf(reading, other);
  const std::vector<std::string_view> near = rest.words.empty()
                                                 ? std::vector<std::string_view>{}
                                                 : LanguagesNear(rest.words, kLanguagesNear);
  const int64_t others = WordsOfNoLanguage(other.text, reading.text, other.likelihood.language,
                                           WordsJudged::kInLanguage, near);
  const int64_t own = WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language,
                                        WordsJudged::kInLanguage, near);
  if (others != own || own == 0) return others <= own;
  return !ReadsLettersOfNoLanguage(reading, other);
}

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
    const bool after = i > 0 && IsLetter(own[i - 1]);
    const bool before = i + 1 < own.size() && IsLetter(own[i + 1]);
    if (!after && !before) continue;
    if (ClassOf(own[i]) == SymbolClass::kApostrophe && after && before &&
        JoinsAsWritten(own, i, language)) {
      continue;
    }
    if (after && !before && IsMarkOfName(own[i])) continue;
    return true;
  }
  return false;
}

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads,
// where the two read other letters, a letter that the language of the rest of the text never
// writes in its prose (WritesInProse) and `other` none such: the "cošperatieve" of windows-1252
// amid Dutch words, where Mac Roman reads the "coöperatieve" that Dutch writes. None where the rest
// tells no language (LanguageOfRest), or one of which there is no such prose.
bool ReadsLettersOfOtherProse(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) return false;
  const std::optional<std::string_view> language = LanguageOfRest(reading, other);
  if (!language) return false;
  bool unwritten = false;
  for (size_t i = 0; i < reading.text.size(); ++i) {
    const char16_t own = reading.text[i];
    const char16_t others = other.text[i];
    if (own == others || !IsLetter(own) || !IsLetter(others)) continue;
    const std::optional<bool> writes = WritesInProse(own, *language);
    if (!writes || !WritesInProse(others, *language).value_or(false)) return false;
    unwritten = unwritten || !*writes;
  }
  return unwritten;
}

// The bullets that start a list's item: that of typography and its white and triangular forms.
constexpr std::u16string_view kBullets = u"\u2022\u25E6\u2023\u2043";

// Whether `own` reads, where `other`, a reading of the same bytes one character a unit too, reads a
// bullet that starts a line's item (a bullet before a space and a word, first of its line or of a
// page's paragraph), a sign that starts no list: KOI8-R's "∙" for the "•" of windows-1251, the "¥"
// of windows-1252 for that of Mac Roman.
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

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, sets a sign
// beyond ASCII right after a word's small letters where `other` reads a small letter that ends the
// word, one that the language of the rest of the text writes (LanguageOfRest): the "‡" of
// windows-1252 in "solicitar‡" amid Portuguese words, for the "solicitará" of Mac Roman. Not the
// signs that typography sets after a word: the ellipsis and dashes, an apostrophe or a quotation
// mark, the trademark after a name.
bool ReadsSignForWordsEnd(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<std::string_view> language;
  for (size_t i = 1; i < text.size(); ++i) {
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    if (text[i] < 0x80 || !u_islower(text[i - 1]) || !u_islower(other.text[i]) ||
        (i + 1 < text.size() && IsLetter(other.text[i + 1])) ||
        (sign != SymbolClass::kSymbol && sign != SymbolClass::kPunctuation) ||
        u_charType(text[i]) == U_DASH_PUNCTUATION || text[i] == u'\u2026' ||
        IsMarkOfName(text[i])) {
      continue;
    }
    if (!language) language = LanguageOfRest(own, other);
    if (!language) return false;
    if (WritesLetter(other.text[i], *language)) return true;
  }
  return false;
}

// Whether `other`, a reading of the bytes that `own`, the declared one, reads, whose text is
// likelier, the priors aside, and reads as words, is a doubt of the declaration. Where it reads
// other signs alone, where its text is likelier by kSignsNear at least, as the model weighs the
// signs of a class alike (the "¤20" of windows-1252 under its declaration is 10 bits less likely
// than the "€20" of ISO-8859-15, the "€99" of ISO-8859-15 as likely as the "§99" of Mac Cyrillic).
// Where it reads other letters, where it reads fewer words of no language (WordsOfNoLanguage) than
// the declared reading, whose words are judged in every language, as the language of a short text
// is a guess ("città" is Italian where the model takes "“città”?" for Catalan); or as many, where
// its text is likelier by kSignsNear, where the declared reading reads a sign for its letter
// (ReadsSignForLetter), or where the rest of the text tells a language that writes its letters
// (ReadsLettersOfNoLanguage), as the declared "şi" of ISO-8859-2 in a Romanian text whose "și" is
// of ISO-8859-16. Elsewhere the declaration tells the encoding where the words do not: "hjærnet"
// is no likelier a word than "hjørnet", nor "Į" than "Á".
bool DoubtsDeclared(const Reading& own, const Reading& other) {
  const int64_t other_cost = other.likelihood.cost - other.prior;
  if (ReadsSameLetters(own.text, other.text)) {
    return other_cost + kSignsNear <= own.likelihood.cost;
  }
  if (own.text.size() != other.text.size()) return true;
  if (ReadsLettersOfOtherProse(other, own)) return false;
  const int64_t others = WordsOfNoLanguage(other.text, own.text, other.likelihood.language);
  const int64_t owns =
      WordsOfNoLanguage(own.text, other.text, own.likelihood.language, WordsJudged::kInAnyLanguage);
  if (others != owns) return others < owns;
  if (other_cost + kSignsNear <= own.likelihood.cost ||
      ReadsSignForLetter(own.text, other.text, own.likelihood.language)) {
    return true;
  }
  return LanguageOfRest(own, other) && !ReadsLettersOfNoLanguage(own, other);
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
        for (const char16_t mate : quotation.mates) {
          if (mate != quotation.mark) {
            if (text.find(mate, 0) < (closes ? at : text.size())) return false;
          } else if (!closes && text.find(mate, at + 1) != std::u16string_view::npos) {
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
    if (text[i] == u'\u2019' && (i == 0 || apart(i - 1) || text[i - 1] == u'>')) {
      size_t end = i + 1;
      while (end < text.size() && IsAsciiDigit(text[end])) ++end;
      if (!(i + 1 < text.size() && IsLetter(text[i + 1])) &&
          (end == i + 1 || end == text.size() || !IsLetter(text[end]))) {
        return true;
      }
    }
    if ((text[i] == u'\u201E' || text[i] == u'\u201A') && apart(i + 1)) return true;
    if (text[i] >= 0x80 && u_charType(text[i]) == U_MATH_SYMBOL && i > 0 && IsLetter(text[i - 1]) &&
        (i + 1 == text.size() || !(IsLetter(text[i + 1]) || IsAsciiDigit(text[i + 1])))) {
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

// Whether `text` sets its signs and capitals as the languages write them: no signs among letters
// as none sets them, no capital beyond ASCII within a word, no stray sign, and a mate for each
// quotation mark that it opens or closes.
bool SetsSignsAsWritten(std::u16string_view text) {
  return !HoldsSignsAmongLetters(text) && !HoldsCapitalWithinWord(text) && !HoldsStraySign(text) &&
         !HoldsLoneQuotationMark(text);
}

// Whether `text` reads as words that a reader would take: it sets its signs and capitals as
// written, no word mixes letters of two scripts ("pleaseб"), and no letter beyond ASCII with a
// case stands against a digit ("ё20" where windows-1252 reads "£20"; "1º" has no case).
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

// Whether a reading reads as a language's text: its language writes its letters, it costs no more
// than that language's texts do (bytes of one encoding read in another, or random bytes, cost
// more), and it sets its signs and capitals as written.
bool ReadsAsLanguage(const Reading& reading) {
  return reading.likelihood.KnownShare() >= kCoherentShare && reading.likelihood.Usual() &&
         SetsSignsAsWritten(reading.text);
}

// How much likelier the rest of a text (its characters of ASCII) may read in another language than
// in a language for the rest to read as that language. A word or two of a language read nearly as
// likely in a near one (Italian and Portuguese words beside a capital of their own, on the text and
// page roads, read at most 4 bits less likely in their language than in the likeliest one), but
// four words of English ("The code is here") read 6.7 bits likelier than in any other language.
constexpr int64_t kRestNear = 4 * kCostScale;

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

// `text` with a space in place of each character beyond ASCII: what every reading of its bytes in
// an encoding that reads ASCII as ASCII reads alike.
std::u16string RestOf(std::u16string_view text) {
  std::u16string rest(text);
  std::replace_if(rest.begin(), rest.end(), [](char16_t c) { return c >= 0x80; }, u' ');
  return rest;
}

// The encoding of a reading of well-formed UTF-8 `part` in one byte a character that reads as the
// language of the rest of the text, where the UTF-8 reading sets a letter that that language never
// writes and does not read as a language of its own whose words the rest reads as: the bytes of a
// capital of windows-1252 standing as a word before a sign of 0x80-0xBF are well-formed UTF-8 of
// a letter of another block (the Italian "È— aperto" is the "ȗ aperto" of Latin Extended-B, the
// Portuguese "É™ obrigado." the "ə obrigado." of IPA). Empty where none does so: where the reading
// in one byte a character reads letters that the language of the rest does not write either (the
// UTF-8 "The code is ș here" is the "È™" of windows-1252 amid English), or where the UTF-8
// reading's letters are all of the language of its words ("Ședința de mâine"). Weighed on the part
// of the text that the readings weigh.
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
  if (own.letters_beyond_ascii == 0 ||
      own.letters_beyond_ascii - own.known_beyond_ascii > kMostLettersByChance) {
    return {};
  }
  // The UTF-8 reading reads as a language that writes its letters, where they are more than a text
  // that is UTF-8 by chance holds, or where the words beside them read as that language too; a
  // letter or two beside no word tells no language by itself.
  const bool own_letters = own.KnownShare() >= kCoherentShare;
  if (own_letters && own.letters_beyond_ascii > kMostLettersByChance) return {};
  const std::u16string rest = RestOf(shown);
  const int64_t rest_cost = LikelihoodOf(rest).cost;
  const bool rest_has_letters =
      std::any_of(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); });
  if (const std::optional<Likelihood> rest_as_own = LikelihoodAs(rest, own.language);
      own_letters && rest_has_letters && rest_as_own &&
      rest_as_own->cost <= rest_cost + kRestNear) {
    return {};
  }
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
    if (utf8->known_beyond_ascii < utf8->letters_beyond_ascii &&
        rest_as->cost <= rest_cost + kRestNear) {
      return reading.encoding;
    }
  }
  return {};
}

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

// Whether well-formed UTF-8 `bytes` read as no language's text, so that the single-byte readings
// are weighed in its place: only its start is looked at, as a longer text that is well-formed UTF-8
// is one.
bool Utf8ReadsAsNoText(std::string_view bytes) {
  const std::string_view start =
      WithoutCutSequence(bytes.substr(0, std::min(bytes.size(), kWeighedSize)), false);
  const std::u16string text = lexconv::ToU16String(start);
  return HoldsMarkWithoutBase(text) || HoldsUnassignedPlane(text);
}

// Says that the text is read as `encoding`, a guess.
void WarnOfGuess(std::string_view encoding) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters",
      encoding);
}

// Says that the text is read as `encoding`, a guess, where its bytes read as a language's text in
// `rival` as well.
void WarnOfGuess(std::string_view encoding, std::string_view rival) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters, as its bytes read as well as {}",
      encoding, rival);
}

std::vector<Reading> WeighedByWords(std::vector<Reading> readings, TextSyntax syntax);
const Reading& LikeliestBySigns(const std::vector<Reading>& readings);
bool IsGuess(const std::vector<Reading>& readings, const Reading& best);

// A declared encoding (or the mark of UTF-8) of `part`, the part weighed of the text after the
// mark: followed unless the bytes belie it (step 5 of encoding_detection.h), with the warnings
// that it tells.
class Declaration {
 public:
  Declaration(std::string declared, size_t mark, std::string_view how)
      : declared_(std::move(declared)), mark_(mark), how_(how) {}

  // The declaration given up for `taken`, which the bytes tell (steps 2 to 5). Said with a warning
  // unless the reading is `sure`, or where the declaration is the mark of UTF-8, which no other
  // encoding's text starts with, so that its bytes are left out of a text that they belie.
  Encoding GivenUp(std::string taken, bool sure) const {
    if (taken != declared_) {
      if (sure && mark_ == 0) {
        kLogger.D("the text {} {}, but its bytes read as {}: they are read so", how_, declared_,
                  taken);
      } else {
        kLogger.W("the text {} {}, but its bytes read better as {}: they are read so", how_,
                  declared_, taken);
      }
    }
    return Encoding{std::move(taken), mark_};
  }

  // The declaration weighed against the other readings of `part` (step 5); `in_doubt` where the
  // bytes read as another text as well, as Likeliest takes it.
  Encoding Weighed(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt) const {
    if (StartsWithIgnoreCase(declared_, "utf-16") || StartsWithIgnoreCase(declared_, "utf-32") ||
        !HoldsBeyondAscii(part)) {
      return Followed();
    }
    const Reading own = ReadingIn(part, whole, syntax, declared_);
    const std::vector<Reading> readings = WeighedReadings(part, whole, syntax);
    if (!own.decodes) return WithUnreadBytes(own, readings, syntax, in_doubt);
    const auto rival = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
      return reading.text != own.text;
    });
    if (rival == readings.end() || rival->likelihood.cost >= own.likelihood.cost + kFarLessLikely) {
      return Followed();
    }
    if (rival->likelihood.cost + kFarLessLikely < own.likelihood.cost &&
        !ReadsOtherwiseThanDeclared(own.text, rival->text)) {
      return GivenUpFor(*rival, readings, syntax, in_doubt);
    }
    // In doubt where the declared reading does not read as a language's text, or where another
    // reading's text is likelier than its own, the priors of the encodings aside (the declaration
    // tells the encoding in their place), reads as words and reads them better (DoubtsDeclared):
    // one that sets a sign where no language does ("Open ¿ 99" where KOI8-R reads "Open © 99") or
    // a word of no language ("dagís" of Mac Roman for "dag’s") is no reading a reader takes. In
    // doubt as well where a reading not far less likely reads as words and the declared one reads
    // a letter that the language of the rest never writes where it reads letters that it writes
    // (ReadsLettersOfOtherProse), sets a sign after a word where the reading reads a letter that
    // the language writes there (ReadsSignForWordsEnd), or reads a sign that starts no list where
    // the reading reads a list's bullet (ReadsBulletOtherwise), however likely the model makes the
    // declared one.
    const auto likelier =
        std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
          if (reading.text == own.text || !ReadsAsWords(reading.text)) return false;
          if (reading.likelihood.cost - reading.prior < own.likelihood.cost &&
              DoubtsDeclared(own, reading)) {
            return true;
          }
          return reading.likelihood.cost < own.likelihood.cost + kFarLessLikely &&
                 reading.text.size() == own.text.size() &&
                 (ReadsLettersOfOtherProse(own, reading) || ReadsSignForWordsEnd(own, reading) ||
                  ReadsBulletOtherwise(own.text, reading.text));
        });
    if (likelier == readings.end() && ReadsAsLanguage(own)) return Followed();
    kLogger.W(
        "the text {} {}, and its bytes read as well as {}: they are read as declared, which may "
        "misread its letters",
        how_, declared_, likelier == readings.end() ? rival->encoding : likelier->encoding);
    return Followed();
  }

  Encoding Followed() const { return Encoding{declared_, mark_}; }

 private:
  // The declaration of `own`, a reading that leaves bytes unread (each read as U+FFFD, and counted,
  // as the text is decoded), among the weighed `readings`: belied by the likeliest reading that
  // reads them all, where it is likelier. Where that reading reads a letter for such a byte, it
  // must read the bytes as letters of its text, likelier, the priors of the encodings aside (the
  // declaration stands for them), than the declared reading with a sign for each byte unread: a
  // text of another encoding reads so (a Mac Roman "è", 0x8F, amid Italian; the "ü", 0x81, of a DOS
  // code page within a German word), and a byte whose letter fits there no better than a sign ("Das
  // ist Å gut." for a stray 0x81) is one damaged byte of the declared encoding. A reading of a sign
  // for it (the "™" of windows-1252 under a declared ISO-8859-15) weighs against what no text
  // holds.
  Encoding WithUnreadBytes(const Reading& own, const std::vector<Reading>& readings,
                           TextSyntax syntax, bool in_doubt) const {
    if (readings.empty() || readings.front().text == own.text) return Followed();
    const Reading& best = readings.front();
    const bool belied =
        ReadsLetterForUnread(own.text, best.text)
            ? best.likelihood.cost - best.prior < CostWithSignsForUnread(own, syntax)
            : best.likelihood.cost < own.likelihood.cost;
    return belied ? GivenUpFor(best, readings, syntax, in_doubt) : Followed();
  }

  // The declaration given up for `taken`, a reading among the weighed `readings` that belies it.
  // The declared reading was weighed and found wanting, so `taken` is as sure as the likeliest
  // reading of a text that declares nothing: sure where that is read without a warning (a page of
  // windows-1250 that declares windows-1252 is plainly windows-1250), and in doubt where it is a
  // guess, or where the words weigh another reading likelier.
  Encoding GivenUpFor(const Reading& taken, const std::vector<Reading>& readings, TextSyntax syntax,
                      bool in_doubt) const {
    const std::vector<Reading> weighed = WeighedByWords(readings, syntax);
    const Reading& best = LikeliestBySigns(weighed);
    return GivenUp(taken.encoding, !in_doubt && best.text == taken.text && !IsGuess(weighed, best));
  }

  std::string declared_;
  size_t mark_;
  std::string_view how_;
};

// Whether `text`'s letters and signs over [start, end), another reading's of the bytes of a word,
// read as ASCII letters and signs set as `language` sets them ("Domani—" where Mac Roman reads
// "Domanió", "–" where Mac Cyrillic reads "а"), or as a letter alone that is a word of some
// language, of `script`, that of most of the text's letters (the Icelandic "Á" where windows-1251
// reads "Б"). A word of many letters beyond ASCII tells less: the commonest words of a language
// with few catalogs miss many of its words ("tŷ" of Welsh, where windows-1258 reads the "tợ" of
// Vietnamese).
bool ReadsWordOver(std::u16string_view text, size_t start, size_t end, std::string_view language,
                   UScriptCode script) {
  for (size_t i = start; i < end;) {
    if (!IsLetter(text[i])) {
      if (SetAsNoLanguage(text, i, language, true)) return false;
      ++i;
      continue;
    }
    size_t run_start = i;
    while (run_start > 0 && IsLetter(text[run_start - 1])) --run_start;
    size_t run_end = i;
    while (run_end < text.size() && IsLetter(text[run_end])) ++run_end;
    const std::u16string_view run = text.substr(run_start, run_end - run_start);
    const bool beyond_ascii =
        std::any_of(run.begin(), run.end(), [](char16_t c) { return c >= 0x80; });
    if (beyond_ascii && (run.size() > 1 || ScriptOf(run) != script || !IsWordOfSomeLanguage(run))) {
      return false;
    }
    i = run_end;
  }
  return true;
}

// Whether `text` reads over [start, end) one of the commonest words of a language as which the rest
// of its line, its characters of ASCII, reads nearly as likely as in its likeliest (kRestNear),
// letters from the word's start to its end: the Croatian "ispiše" of ISO-8859-2, where ISO-8859-16
// reads the "ispiče" of none, amid words that read as Bosnian as well; not the Vietnamese "tợ" of
// windows-1258 amid Welsh, which the tables miss many words of ("tŷ"). None where the rest holds
// fewer than kLettersOfLanguage letters, too few to tell its language (the Arabic "مهم" of
// windows-1256 is no word of a line of Hebrew letters alone).
bool ReadsWordOfItsLanguageAt(std::u16string_view text, size_t start, size_t end,
                              TextSyntax syntax) {
  if ((start > 0 && IsLetter(text[start - 1])) || (end < text.size() && IsLetter(text[end])) ||
      !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start),
                   text.begin() + static_cast<std::ptrdiff_t>(end),
                   [](char16_t c) { return IsLetter(c); })) {
    return false;
  }
  const std::u16string_view word = text.substr(start, end - start);
  if (!IsWordOfSomeLanguage(word)) return false;
  const size_t line_start = text.find_last_of(u"\n\r", start);
  const size_t from = line_start == std::u16string_view::npos ? 0 : line_start + 1;
  const size_t to = std::min(text.find_first_of(u"\n\r", end), text.size());
  std::u16string shown;
  const std::u16string rest = RestOf(ShownText(text.substr(from, to - from), syntax, shown));
  return std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); }) >=
             kLettersOfLanguage &&
         IsWordOfLanguageOf(word, rest, kRestNear);
}

// A reading weighed against the others by its words (WeighedByWords), with the script of most of
// its letters.
struct WordsOfReading {
  std::u16string_view text;
  std::string_view language;
  UScriptCode script;
};

// How many words of `reading` are no words, judged in every language (IsNoWord: "Domanió", the "б"
// of windows-1251 for an Icelandic "á"), where one of `near`, readings of the same bytes, reads a
// word over the same bytes (ReadsWordOver) or a word of the language of the rest of its line
// (ReadsWordOfItsLanguageAt).
int64_t WordsReadOtherwise(const WordsOfReading& reading, const std::vector<WordsOfReading>& near,
                           TextSyntax syntax) {
  const std::u16string_view text = reading.text;
  int64_t found = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsLetter(text[i])) continue;
    const auto word_end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                       [](char16_t c) { return !IsLetter(c); });
    const size_t end = static_cast<size_t>(word_end - text.begin());
    const std::u16string_view word = text.substr(i, end - i);
    const bool no_word =
        IsNoWord(text, i, end, reading.script, reading.language, WordsJudged::kInAnyLanguage);
    found += no_word && std::any_of(near.begin(), near.end(), [&](const WordsOfReading& other) {
               const std::u16string_view over = other.text.substr(i, end - i);
               return other.text.data() != text.data() && over != word &&
                      (ReadsWordOver(other.text, i, end, other.language, other.script) ||
                       ReadsWordOfItsLanguageAt(other.text, i, end, syntax));
             });
    i = end;
  }
  return found;
}

// `readings` (WeighedReadings) with each of the same length as the likeliest and not far less
// likely costing WordOfNoLanguageCost more for each of its words that another such reading reads
// as a word (WordsReadOtherwise), likeliest first again. Readings of other lengths, whose
// characters do not stand for the same bytes, are weighed as they are.
std::vector<Reading> WeighedByWords(std::vector<Reading> readings, TextSyntax syntax) {
  if (readings.size() < 2) return readings;
  const int64_t word_cost = WordOfNoLanguageCost();
  std::vector<size_t> near;
  std::vector<WordsOfReading> words;
  const int64_t least = readings.front().likelihood.cost;
  for (size_t k = 0; k < readings.size(); ++k) {
    const Reading& reading = readings[k];
    if (reading.likelihood.cost - least >= kFarLessLikely + word_cost) break;
    if (reading.text.size() != readings.front().text.size()) continue;
    near.push_back(k);
    words.push_back({reading.text, reading.likelihood.language, ScriptOfMostLetters(reading.text)});
  }
  if (near.size() < 2) return readings;
  std::vector<int64_t> added(near.size());
  for (size_t k = 0; k < near.size(); ++k) {
    added[k] = WordsReadOtherwise(words[k], words, syntax) * word_cost;
  }
  for (size_t k = 0; k < near.size(); ++k) readings[near[k]].likelihood.cost += added[k];
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    return a.likelihood.cost < b.likelihood.cost;
  });
  return readings;
}

// What the signs of `text` cost among the signs of their classes (SignOfClassCost).
int64_t SignsOfClassCost(std::u16string_view text) {
  int64_t cost = 0;
  lexconv::UtfForEach(text, [&cost](char32_t c) { cost += SignOfClassCost(c); });
  return cost;
}

// The likeliest of `readings` (WeighedByWords) where their signs are weighed each by itself too: of
// the first and those that read the same letters and other signs alone, set as the languages set
// them, not kSignsNear less likely, which the model weighs by their classes, that whose signs cost
// least among their classes (SignOfClassCost) beside its cost, the earlier in a tie. The "™" of
// windows-1252 is likelier than the "≥" of KOI8-R, the "„is“" of ISO-8859-13 than the "¥is´" of
// windows-1252; the "¿ 5" of windows-1252, a sign where no language sets one, takes the place of
// no "© 5". What the signs of the texts of the Latin script tell is not taken for a text of
// another's letters.
const Reading& LikeliestBySigns(const std::vector<Reading>& readings) {
  const Reading& first = readings.front();
  const UScriptCode script = ScriptOfMostLetters(first.text);
  if (script != USCRIPT_LATIN && script != USCRIPT_COMMON) return first;
  const Reading* best = &first;
  // Weighed where a rival is found, as most texts have none.
  std::optional<int64_t> least;
  for (auto reading = readings.begin() + 1; reading != readings.end(); ++reading) {
    if (reading->likelihood.cost - first.likelihood.cost >= kSignsNear) break;
    if (!DiffersInSignsAlone(first.text, reading->text) || !SetsSignsAsWritten(reading->text)) {
      continue;
    }
    if (!least) least = first.likelihood.cost + SignsOfClassCost(first.text);
    const int64_t cost = reading->likelihood.cost + SignsOfClassCost(reading->text);
    if (cost < *least) {
      least = cost;
      best = &*reading;
    }
  }
  return *best;
}

// Whether `best`, the likeliest of `readings` (WeighedByWords) by LikeliestBySigns, is a guess:
// where a reading not far less likely reads other letters and reads as words, as many as the
// likeliest does, or where the likeliest reading does not read as a language's text. A rival that
// sets a sign where no language does ("ìopenî" for "“open”") or reads words of no language ("Itís"
// for "It’s") is no reading that a reader would take. One that reads other signs alone reads the
// same words, and is a doubt only where its signs, each weighed by itself, make its text the
// likelier, so that the prior of the likeliest's encoding alone chose it: Mac Roman's "• bedankt"
// is likelier than the "¥ bedankt" of windows-1252 but for how rare Mac Roman is.
bool IsGuess(const std::vector<Reading>& readings, const Reading& best) {
  const int64_t best_signs = best.likelihood.cost - best.prior + SignsOfClassCost(best.text);
  return !ReadsAsLanguage(best) ||
         std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
           if (&reading == &best ||
               reading.likelihood.cost - best.likelihood.cost >= kFarLessLikely ||
               !ReadsAsWords(reading.text)) {
             return false;
           }
           return DiffersInSignsAlone(best.text, reading.text)
                      ? reading.likelihood.cost - reading.prior + SignsOfClassCost(reading.text) <
                            best_signs
                      : ReadsAsManyWords(best, reading);
         });
}

// Step 6: the likeliest reading, with a warning where it is a guess or `in_doubt` (the bytes read
// as another text as well).
Encoding Likeliest(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt) {
  const std::vector<Reading> readings =
      WeighedByWords(WeighedReadings(part, whole, syntax), syntax);
  if (readings.empty()) {
    WarnOfGuess(kFallback);
    return {std::string(kFallback), 0};
  }
  const Reading& best = LikeliestBySigns(readings);
  if (in_doubt || IsGuess(readings, best)) WarnOfGuess(best.encoding);
  return {best.encoding, 0};
}

}  // namespace

// Reads every byte without a branch, which the compiler widens to many a step: most texts are
// ASCII all through.
bool HoldsBeyondAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any >= 0x80;
}

std::string DeclaredHtmlEncoding(std::string_view head) {
  const std::string_view text = head.substr(0, std::min(head.size(), kHtmlPrescanSize));
  if (std::string meta = MetaDeclaredEncoding(text); !meta.empty()) return meta;
  return XmlDeclaredEncoding(text);
}

// The steps of encoding_detection.h, in their order.
Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole) {
  // 1. A byte-order mark; that of UTF-8 is weighed as a declaration.
  std::optional<Declaration> declaration;
  size_t mark = 0;
  for (const Mark& candidate : kMarks) {
    if (!head.starts_with(candidate.bytes)) continue;
    if (candidate.encoding != kUtf8)
      return {std::string(candidate.encoding), candidate.bytes.size()};
    mark = candidate.bytes.size();
    declaration.emplace(std::string(kUtf8), mark, "starts with the mark of");
    break;
  }
  const std::string_view text = head.substr(mark);
  bool wide = false;
  if (!declaration && syntax == TextSyntax::kHtml) {
    if (std::string declared = DeclaredHtmlEncoding(head); !declared.empty()) {
      // Units of UTF-32 hold the bytes of stray controls (a page names UTF-16 by none of its
      // labels).
      wide = ToLowerAscii(declared).starts_with("utf-32");
      declaration.emplace(std::move(declared), 0, "declares");
    }
  }
  const bool utf8 = lexconv::IsValidUtf8(WithoutCutSequence(text, whole));
  // 2. UTF-16 by its NULs and controls, or by the surrogates of its emoji; it shows in its first
  // units, and a long text is not decoded whole to tell it.
  if (!declaration) {
    const std::string_view start = text.substr(0, std::min(text.size(), kSniffSize));
    const bool start_whole = whole && start.size() == text.size();
    std::string_view utf16 = Utf16ByControls(start, start_whole);
    if (utf16.empty() && !utf8) utf16 = Utf16BySurrogates(start, start_whole);
    if (!utf16.empty()) return {std::string(utf16), 0};
  }
  // The rest is weighed without the stray controls that every road leaves out, as it reads.
  std::string kept;
  const std::string_view bytes = wide ? text : WithoutStrayControls(text, kept);
  // 3. The escapes of the encodings of seven bits a byte.
  if (std::string seven_bit = SevenBitEncoding(bytes); !seven_bit.empty()) {
    if (!declaration) return Encoding{std::move(seven_bit)};
    // The designations of ISO-2022 start with ESC, which no text of another encoding writes so;
    // HZ's "~{" is ASCII.
    const bool sure = seven_bit.starts_with("iso-2022");
    return declaration->GivenUp(std::move(seven_bit), sure);
  }
  // 4. Well-formed UTF-8; ASCII with stray controls is weighed, as UTF-16 may be read so, and so is
  // UTF-8 that reads as no language's text.
  const bool beyond_ascii = HoldsBeyondAscii(bytes);
  const bool utf8_no_text = utf8 && beyond_ascii && Utf8ReadsAsNoText(bytes);
  if (utf8 && !utf8_no_text && (beyond_ascii || (!declaration && bytes.size() == text.size()))) {
    // A form that is not weighed against the declared reading, which may be right (the
    // windows-1252 "È™" is UTF-8 by chance).
    if (declaration) return declaration->GivenUp(std::string(kUtf8), false);
    bool part_whole = whole;
    const std::string_view part = WeighedPart(text, part_whole);
    if (const std::string rival = beyond_ascii ? RivalOfUtf8(part, part_whole, syntax) : "";
        !rival.empty()) {
      WarnOfGuess(kUtf8, rival);
    } else if (whole && OneUtf16Letter(text)) {
      // Two bytes alone may as well be one character of UTF-16.
      WarnOfGuess(kUtf8);
    }
    return Encoding{std::string(kUtf8)};
  }
  // The readings are weighed on the bytes as they stand, as UTF-16 is among them.
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  // 5. A declaration, unless the bytes belie it.
  if (declaration) return declaration->Weighed(part, part_whole, syntax, utf8_no_text);
  // 6. The likeliest reading.
  return Likeliest(part, part_whole, syntax, utf8_no_text);
}

}  // namespace brevane::docs::charset
