#include "bedrock/charset/rival_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/charset/word_judges.h"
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

// Whether `c` is a sign that a reader sees: no letter, space, format character or junk, as the
// model weighs a control.
bool IsSeenSign(char16_t c) {
  const std::optional<SymbolClass> sign = WeighedClassOf(c);
  return sign && !IsSpace(c) && sign != SymbolClass::kFormat && sign != SymbolClass::kJunk;
}

}  // namespace

bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other,
                         bool letters_of_no_script) {
  if (text.size() != other.size()) return false;
  const auto seen = [letters_of_no_script, other](size_t i) {
    return IsSeenSign(other[i]) || (letters_of_no_script && IsLetter(other[i]) &&
                                    ScriptOf(other.substr(i, 1)) == USCRIPT_COMMON);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && !(IsSeenSign(text[i]) && seen(i))) return false;
  }
  return true;
}

std::optional<int64_t> LetterForSignBeforeNumber(std::u16string_view own,
                                                 std::u16string_view other) {
  if (own.size() != other.size()) return std::nullopt;
  std::optional<UScriptCode> script;
  int64_t near = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    const bool before_number =
        i + 1 < own.size() && IsAsciiDigit(own[i + 1]) && (i == 0 || !IsLetter(own[i - 1]));
    if (own[i] < 0x80 || IsLetter(own[i]) || IsJunk(own[i]) || !IsLetter(other[i]) ||
        !before_number) {
      return std::nullopt;
    }
    if (!script) script = ScriptOfMostLetters(own);
    if (ScriptOf(other.substr(i, 1)) != *script || IsCurrencySignBeforeAmounts(own[i])) {
      return std::nullopt;
    }
    near = std::max(near, IsSignSetBeforeNumbers(own[i]) ? kSignsNear : kFarLessLikely);
  }
  if (near == 0 || !SetsSignsAsWritten(other)) return std::nullopt;
  return near;
}

bool ReadsLetterOfLanguage(std::u16string_view own, std::u16string_view other,
                           std::string_view language) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && IsLetter(other[i]) && WritesLetter(u_tolower(other[i]), language)) {
      return true;
    }
  }
  return false;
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

// Whether a sign beyond ASCII at `at` of `text` stands as texts set signs beside numbers: before a
// number (NumberFollows, and no letter before it), whether it is the sign of a currency that some
// locale sets before its amounts; after a number (NumberPrecedes), whether texts set it after
// numbers. Nothing where it stands beside no number, nor where it opens a quotation
// (OpensQuotation). Before numbers only where `before`.
std::optional<bool> StandsAsSetBesideNumbers(std::u16string_view text, size_t at, bool before) {
  if (OpensQuotation(text, at)) return std::nullopt;
  if (NumberFollows(text, at) && (at == 0 || !IsLetter(text[at - 1]))) {
    if (!before) return std::nullopt;
    return IsCurrencySignBeforeAmounts(text[at]);
  }
  if (NumberPrecedes(text, at)) return IsSignSetAfterNumbers(text[at]);
  return std::nullopt;
}

}  // namespace

bool ReadsSignsBesideNumbersWorse(std::u16string_view text, std::u16string_view other,
                                  bool before) {
  if (text.size() != other.size()) return false;
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == other[i] || text[i] < 0x80 || other[i] < 0x80 || !IsSeenSign(text[i]) ||
        !IsSeenSign(other[i])) {
      continue;
    }
    const std::optional<bool> own = StandsAsSetBesideNumbers(text, i, before);
    const std::optional<bool> others = StandsAsSetBesideNumbers(other, i, before);
    if (!own || !others) continue;
    if (*own && !*others) return false;
    found = found || (!*own && *others);
  }
  return found;
}

namespace {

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
  // A page's tags are no language's text, nor its scripts, style sheets and title.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!OpensTag(text, i)) continue;
    const size_t tag_end = text.find(u'>', i);
    const size_t end =
        (tag_end == std::u16string::npos ? text.size() - 1 : EndOfShownTag(text, i, tag_end)) + 1;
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

// The languages that the words of `rest` may be of (LanguagesNear within kLanguagesNear); none
// where it holds no word.
std::vector<std::string_view> LanguagesNearRest(const AlikeRest& rest) {
  if (rest.words.empty()) return {};
  return LanguagesNear(rest.words, kLanguagesNear);
}

// Whether `language` writes each letter beyond ASCII of `text`, where `other`, a reading of the
// same bytes one character a unit too, reads another letter, beside the characters that `text`
// sets before and after it (WritesPair; a space at the text's ends): where in a word, and beside
// which letters, its texts write it.
bool WritesLettersApartBesideTheirs(std::u16string_view text, std::u16string_view other,
                                    std::string_view language) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80 || text[i] == other[i] || !IsLetter(text[i]) || !IsLetter(other[i])) {
      continue;
    }
    const char16_t before = i > 0 ? text[i - 1] : u' ';
    const char16_t after = i + 1 < text.size() ? text[i + 1] : u' ';
    if (!WritesPair(before, text[i], language) || !WritesPair(text[i], after, language)) {
      return false;
    }
  }
  return true;
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too, reads
// letters that `language` writes where they stand (WritesLettersApartBesideTheirs) over each word
// of `reading` that differs from its own, each a word of no language that sets there a letter that
// `language` never writes: the "pomnožen" of windows-1257, letters of Serbian, where ISO-8859-3
// reads the "pomnoŝen" of none, with the "ŝ" of Esperanto.
bool ReadsLettersOfLanguageForUnwritten(const Reading& reading, const Reading& other,
                                        std::string_view language) {
  if (!WritesLettersApartBesideTheirs(other.text, reading.text, language)) return false;
  const std::u16string_view text = reading.text;
  bool found = false;
  bool against = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    if (against || !run.Differs(text, other.text)) return;
    bool unwritten = false;
    for (size_t i = run.start; i < run.end; ++i) {
      unwritten = unwritten || (text[i] != other.text[i] && text[i] >= 0x80 &&
                                !WritesLetter(u_tolower(text[i]), language));
    }
    against = !unwritten || IsWordOfSomeLanguage(run.Of(text));
    found = true;
  });
  return found && !against;
}

// Whether the letters that `other` reads where `reading` reads others, both readings of the same
// bytes one character a unit, cost more by kLettersApart a letter in the language of the rest of
// the text (AlikeRestOf): the "ļ" of "ruļne" amid Dutch words, where `reading` reads the "ï" of
// "ruïne" and neither is a word that the tables hold. Where the rest holds kLettersOfLanguage
// letters, the likeliest language of its words tells so, their signs left out, as the signs of
// typography tell the program that set a text more than its language (the quotes and "©" of
// "Perché © 99 grazie ‘è’ “prezzo”!" read likeliest as Slovak, its words as Italian); else, or
// where that one does not, every language that its words may be of (LanguagesNear) and that writes
// any of the letters of either reading must, as for "ruļne" in "De €12 vandaag is ruïne", too short
// to tell Dutch from its neighbours. None where the rest holds no letter, or where a language that
// it may be of writes the rival's letters about as often: "prisen" alone may be Danish, so that the
// "rødgrød" of windows-1257 stays a doubt of the "rždgržd" of ISO-8859-15. Nor where the rival
// reads letters that such a language writes over words of no language of `reading` that set a
// letter that it never writes (ReadsLettersOfLanguageForUnwritten), as words of another language
// beside the text's own make its rest read likeliest as a third: "Taj broj je "unsigned long
// integer" pomnožen s 8." reads as Esperanto but for its "ž", and ISO-8859-3's "pomnoŝen" as well.
bool ReadsLettersOfNoLanguage(const Reading& reading, const Reading& other) {
  const AlikeRest rest = AlikeRestOf(reading, other);
  int64_t letters = 0;
  ForEachLetterApart(reading.text, other.text, [&letters](char16_t, char16_t) {
    ++letters;
    return true;
  });
  if (rest.words.empty() || letters == 0) return false;
  const int64_t least = letters * kLettersApart;
  const bool told_by_likeliest =
      rest.letters >= kLettersOfLanguage &&
      LettersApartIn(reading, other, LikelihoodOf(rest.words).language).apart >= least;
  const std::vector<std::string_view> near = LanguagesNear(rest.words, kLanguagesNear);
  if (told_by_likeliest) {
    return std::none_of(near.begin(), near.end(), [&](std::string_view language) {
      return ReadsLettersOfLanguageForUnwritten(reading, other, language);
    });
  }
  bool told = false;
  for (const std::string_view language : near) {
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
    if (!near) near = LanguagesNearRest(AlikeRestOf(own, other));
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
    if (!HoldsBeyondAscii(word)) return;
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

namespace {

// Whether a word of `text` or of `other`, readings of the same bytes one character a unit, that
// differs from the other's over its letters writes an accent apart (WritesAccentApart).
bool DiffersInWordWithAccentApart(std::u16string_view text, std::u16string_view other) {
  bool found = false;
  for (const auto& [own, others] : {std::pair{text, other}, std::pair{other, text}}) {
    ForEachLetterRun(own, [&](LetterRun run) {
      found = found || (run.Differs(own, others) && WritesAccentApart(run.Of(own)));
    });
  }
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
  const std::vector<std::string_view> near = LanguagesNearRest(rest);
  // A text whose every word differs tells no language but by those words themselves, unless the
  // two are nearly alike likely (kWordsAloneNear), or unless a word of either writes an accent
  // apart, which makes its reading's language the one that writes the letter that it composes
  // (IsNoWord): the "Coś –!" of windows-1258, a word of Polish, for the Italian "Così –!" of
  // windows-1252, which the model weighs likeliest as Friulian.
  const WordsJudged judged =
      rest.words.empty() && (other.TextCost() - reading.TextCost() >= kWordsAloneNear ||
                             DiffersInWordWithAccentApart(reading.text, other.text))
          ? WordsJudged::kInAnyLanguage
          : WordsJudged::kInLanguage;
  const int64_t others = WordsOfNoLanguage(other.text, reading.text, other.likelihood.language,
                                           Judged::kRival, judged, near);
  const int64_t own = WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language,
                                        Judged::kLikeliest, judged, near);
  if (others != own || own == 0) return others <= own;
  // As many words of no language that the rest may be of: the rival reads more where its are
  // words of some language and the likeliest's words of none (the Icelandic "við" amid words
  // that read likelier as Dutch, where windows-1258 reads the "viđ" of no language).
  if (WordsOfNoLanguage(other.text, reading.text, other.likelihood.language, Judged::kRival,
                        WordsJudged::kInAnyLanguage) <
      WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage)) {
    return true;
  }
  // As many: the rival reads fewer where the likeliest's letters that the two read otherwise stand
  // where its language writes them, and the rival's where neither its language nor one that the
  // rest may be of writes them (WritesLettersApartBesideTheirs): the "uūkoduotas" of ISO-8859-10
  // for the Lithuanian "užkoduotas", the "Iestàjàs" of windows-1252 for the Latvian "Iestājās",
  // none of them words that the tables hold, where French writes "à" at a word's end alone.
  if (WritesLettersApartBesideTheirs(reading.text, other.text, reading.likelihood.language) &&
      !WritesLettersApartBesideTheirs(other.text, reading.text, other.likelihood.language) &&
      std::none_of(near.begin(), near.end(), [&](std::string_view language) {
        return WritesLettersApartBesideTheirs(other.text, reading.text, language);
      })) {
    return false;
  }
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

// Whether the character at `at` of `text` stands apart from every letter.
bool StandsApartFromLetters(std::u16string_view text, size_t at) {
  return (at == 0 || !IsLetter(text[at - 1])) && (at + 1 >= text.size() || !IsLetter(text[at + 1]));
}

// Whether the character at `at` of `text` stands beside a number, right before or after it, with
// spaces or none between.
bool StandsBesideNumber(std::u16string_view text, size_t at) {
  return NumberPrecedes(text, at) || NumberFollows(text, at);
}

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, reads over
// `run`, a word of some language of `other`'s, a whole word and after it a sign that typography
// sets after one (FollowsWholeWord): the "Í…" of windows-1252 where Mac Cyrillic reads the
// Macedonian "ЌЕ", the "I™" of Mac Roman where windows-1250 reads the Turkish "IŞ".
bool ReadsWordAndSignOver(std::u16string_view own, std::u16string_view other, LetterRun run) {
  return run.end - run.start >= 2 && LetterRunAt(own, run.start).end == run.end - 1 &&
         (run.start == 0 || !IsLetter(own[run.start - 1])) && FollowsWholeWord(own, run.end - 1) &&
         IsWordOfSomeLanguage(run.Of(other));
}

// Whether the model's margin between `own`, the declared reading, and `other`, a reading of the
// same bytes one character a unit too, tells no more than their words do, where `other` reads a
// word of some language over a whole word of `own` and a sign that typography sets after it
// (ReadsWordAndSignOver): the model weighs a letter and a sign by tables apart, and both read
// words there. Elsewhere the two are weighed as MarginTellsNoMoreThanWords weighs them (the
// "İ 250 i IŞ" of ISO-8859-3 for "© 250 i I™" reads a letter alone against a sign before a
// number too).
bool MarginTellsNoMoreThanWordsOverSigns(std::u16string_view own, std::u16string_view other) {
  std::u16string rest(other);
  bool any = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i] || !IsLetter(other[i])) continue;
    const LetterRun run = LetterRunAt(other, i);
    if (!ReadsWordAndSignOver(own, other, run)) continue;
    std::copy(own.begin() + static_cast<ptrdiff_t>(run.start),
              own.begin() + static_cast<ptrdiff_t>(run.end),
              rest.begin() + static_cast<ptrdiff_t>(run.start));
    any = true;
    i = run.end - 1;
  }
  return any && (rest == own || MarginTellsNoMoreThanWords(own, rest));
}

}  // namespace

bool MarginTellsNoMoreThanWords(std::u16string_view own, std::u16string_view other) {
  bool letters = false;
  int64_t own_signs = 0;
  int64_t other_signs = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (IsLetter(other[i])) {
      const std::u16string_view word = LetterRunAt(other, i).Of(other);
      if ((word.size() > 1 && !WritesAccentApart(word)) ||
          (!IsLetter(own[i]) && (!StandsApartFromLetters(own, i) || !StandsBesideNumber(own, i)))) {
        return false;
      }
      letters = true;
    } else if (IsLetter(own[i])) {
      if (LetterRunAt(own, i).Of(own).size() > 1 || !IsSeenSign(other[i]) ||
          !StandsApartFromLetters(other, i)) {
        return false;
      }
      letters = true;
    } else {
      own_signs += SignOfClassCost(own[i]);
      other_signs += SignOfClassCost(other[i]);
    }
  }
  return letters && other_signs >= own_signs;
}

bool ReadsWordsThatTheMarginDoesNotTell(const Reading& best, const Reading& rival) {
  if (best.text.size() != rival.text.size() || rival.words_cost > 0 ||
      ReadsLetterForSignSetBesideNumber(best.text, rival.text) ||
      ReadsBulletOtherwise(rival.text, best.text) ||
      !MarginTellsNoMoreThanWords(rival.text, best.text)) {
    return false;
  }
  const UScriptCode script = ScriptOfMostLetters(rival.text);
  int64_t signs = 0;  // what the rival's signs cost among their classes beyond the likeliest's
  for (size_t i = 0; i < rival.text.size(); ++i) {
    if (rival.text[i] == best.text[i]) continue;
    if (IsLetter(rival.text[i]) && ScriptOf(rival.text.substr(i, 1)) != script) return false;
    // A blank beside a blank for the likeliest's sign leaves it out: no text of the rival's.
    if (IsSpace(rival.text[i]) && IsSeenSign(best.text[i])) return false;
    // A dash or an ellipsis after a word is typography's, whatever a letter alone would make of
    // it.
    const size_t before = i > 1 && best.text[i - 1] == u' ' ? i - 2 : i - 1;
    if (i > 0 && IsSetAfterWord(best.text[i]) && IsLetter(best.text[before])) return false;
    signs += SignOfClassCost(rival.text[i]) - SignOfClassCost(best.text[i]);
  }
  // The likeliest's own letters there are no better words: none of its language's nor of one that
  // the rest may be of, or words that write an accent apart ("ê" amid "dag", the "coś" of
  // windows-1258); a letter that is a word of the rest's language ("á" amid "Erum dag", where
  // windows-1257 reads the "į" of Lithuanian) tells the text.
  // A rest too short to tell its language may be of many ("dag dag" of Kurdish, whose "ê" is a
  // word), and the likeliest's language judges them.
  const AlikeRest rest = AlikeRestOf(best, rival);
  const std::vector<std::string_view> near = rest.letters >= kLettersOfLanguage
                                                 ? LanguagesNearRest(rest)
                                                 : std::vector{best.likelihood.language};
  const UScriptCode best_script = ScriptOfMostLetters(best.text);
  bool words = false;
  ForEachLetterRun(best.text, [&](LetterRun run) {
    words =
        words || (run.Differs(best.text, rival.text) && !WritesAccentApart(run.Of(best.text)) &&
                  !IsNoWord(best.text, run.start, run.end, best_script, best.likelihood.language,
                            WordsJudged::kInLanguageAloneInRest, near));
  });
  if (words) return false;
  const int64_t margin = rival.likelihood.cost - rival.prior - (best.likelihood.cost - best.prior);
  return std::min(margin, margin + signs) < kSignsNear &&
         WordsOfNoLanguage(rival.text, best.text, rival.likelihood.language, Judged::kRival,
                           WordsJudged::kInAnyLanguage) == 0;
}

bool ReadsBlankBesideBlankForSigns(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  bool any = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    const bool beside_blank =
        (i > 0 && IsSpace(other[i - 1])) || (i + 1 < other.size() && IsSpace(other[i + 1]));
    if (other[i] < 0x80 || !IsSpace(other[i]) || !beside_blank || !IsSeenSign(own[i])) {
      return false;
    }
    any = true;
  }
  return any;
}

bool ReadsLetterForSignSetBesideNumber(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i] || own[i] < 0x80 || !IsSeenSign(own[i]) || !IsLetter(other[i])) {
      continue;
    }
    // Beside the signs of currencies and those set after numbers, those that texts set before
    // numbers as well ("© 2005", "± 5").
    if (StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false) ||
        (NumberFollows(own, i) && IsSignSetBeforeNumbers(own[i]))) {
      return true;
    }
  }
  return false;
}

bool LeavesOutSignsBesideNumbers(std::u16string_view own, std::u16string_view other) {
  if (!ReadsBlankBesideBlankForSigns(own, other)) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && !StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false)) {
      return false;
    }
  }
  return true;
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

namespace {

// What the UTF-8 reading of `part` shows (ShownText), as the text is decoded.
std::u16string ShownUtf8(std::string_view part, bool whole, TextSyntax syntax) {
  std::string kept;
  const std::u16string decoded =
      lexconv::ToU16String(WithoutCutSequence(WithoutStrayControls(part, kept), whole));
  std::u16string buffer;
  return std::u16string(ShownText(decoded, syntax, buffer));
}

// How many letters beyond ASCII `text` holds, counted up to `most`.
int64_t LettersBeyondAscii(std::u16string_view text, int64_t most) {
  int64_t found = 0;
  for (size_t i = 0; i < text.size() && found < most; ++i) {
    found += text[i] >= 0x80 && IsLetter(text[i]);
  }
  return found;
}

}  // namespace

bool Utf8ReadsAsNoLanguage(std::string_view part, bool whole, TextSyntax syntax) {
  const std::u16string shown = ShownUtf8(part, whole, syntax);
  if (LettersBeyondAscii(shown, kMostLettersByChance + 1) > kMostLettersByChance) return false;
  const Likelihood own = LikelihoodOf(shown);
  if (own.letters_beyond_ascii == 0) {
    // Of no letter beyond ASCII, few characters beyond it of which one lies outside every block of
    // Unicode: a code point that no version assigns, which no writer can have typed.
    int64_t beyond_ascii = 0;
    bool outside_blocks = false;
    lexconv::UtfForEach(shown, [&](char32_t c) {
      beyond_ascii += c >= 0x80;
      outside_blocks = outside_blocks ||
                       (c >= 0x80 && ublock_getCode(static_cast<UChar32>(c)) == UBLOCK_NO_BLOCK);
    });
    return outside_blocks && beyond_ascii <= kMostLettersByChance;
  }
  return own.known_beyond_ascii == 0 && !own.Usual();
}

std::string RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax) {
  const std::u16string shown = ShownUtf8(part, whole, syntax);
  // Counted before the model weighs the text, as most UTF-8 holds many letters beyond ASCII.
  if (LettersBeyondAscii(shown, kMostLettersWeighed) >= kMostLettersWeighed) return {};
  const Likelihood own = LikelihoodOf(shown);
  // Of no letter beyond ASCII, the UTF-8 reading is one by chance where its characters beyond
  // ASCII are few signs that no text writes, or marks of direction, which a text of no letter of
  // another direction has no use for: the Mac Roman "À™?" is the "˪?" of UTF-8, the "ěť" of
  // CP852's "Paměť" an Arabic letter mark.
  const auto beyond_ascii =
      std::count_if(shown.begin(), shown.end(), [](char16_t c) { return c >= 0x80; });
  const bool unwritten_signs =
      own.letters_beyond_ascii == 0 && beyond_ascii > 0 && beyond_ascii <= kMostLettersByChance &&
      std::all_of(shown.begin(), shown.end(),
                  [](char16_t c) { return c < 0x80 || IsUnwrittenSign(c) || IsDirectionMark(c); });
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
    // A UTF-8 reading of no letter beyond ASCII and of signs that no text writes reads no
    // language's text, whatever its rest reads as ("Pam" tells no language).
    if (unwritten_signs || (utf8->known_beyond_ascii < utf8->letters_beyond_ascii &&
                            rest_as->cost <= rest_cost + kRestNear)) {
      return reading.encoding;
    }
  }
  return {};
}

}  // namespace brevane::docs::charset
