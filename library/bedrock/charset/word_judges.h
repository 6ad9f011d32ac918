// The judges of how a reading of a text's bytes reads in a language, word by word: whether its
// words are words of one (a clitic joined as its language joins it, a letter alone where the
// languages write it, a dash set closed between two words), and whether a sign beside a letter
// stands where typography sets one or where another reading reads a letter. Whether the reading as
// a whole reads as a language's text is text_judges.h's. The judges of two readings of the same
// bytes (rival_judges.h, declared_judges.h, margin_judges.h) and the guess (encoding_guess.h) ask
// them.
#pragma once

#include <unicode/uscript.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"

namespace brevane::docs::charset {

// A run of letters of a text over [start, end): a word, or the letters of one between its signs.
struct LetterRun {
  size_t start = 0;
  size_t end = 0;

  std::u16string_view Of(std::u16string_view text) const { return text.substr(start, end - start); }
  // Whether `text` and `other`, readings of the same bytes one character a unit, differ over it.
  bool Differs(std::u16string_view text, std::u16string_view other) const {
    return Of(text) != other.substr(start, end - start);
  }
};

// The run of letters of `text` that reaches `at`: the letters right before it and those from it on
// (empty where neither is one; ending at `at` where it holds no letter).
inline LetterRun LetterRunAt(std::u16string_view text, size_t at) {
  LetterRun run{at, at};
  while (run.start > 0 && IsLetter(text[run.start - 1])) --run.start;
  while (run.end < text.size() && IsLetter(text[run.end])) ++run.end;
  return run;
}

// Walks `text` from its start: `on_run(run)` for each run of letters, first to last, and
// `on_sign(at)` for each character between them.
template <typename OnRun, typename OnSign>
void ForEachLetterRun(std::u16string_view text, OnRun&& on_run, OnSign&& on_sign) {
  for (size_t i = 0; i < text.size();) {
    if (!IsLetter(text[i])) {
      on_sign(i);
      ++i;
      continue;
    }
    const LetterRun run = LetterRunAt(text, i);
    on_run(run);
    i = run.end;
  }
}

template <typename OnRun>
void ForEachLetterRun(std::u16string_view text, OnRun&& on_run) {
  ForEachLetterRun(text, on_run, [](size_t) {});
}

// The quotation marks of typography and those that close what each opens, as languages write them:
// "“…”" and "„…“" or "„…”", "«…»" and "»…«", "”…”" and "»…»" in Swedish and Finnish, and "„…«",
// which German writers set where they mix the low marks of German typography with its guillemets
// ("„:set noro«").
struct QuotationMates {
  char16_t mark;
  std::u16string_view mates;
};
inline constexpr QuotationMates kQuotationMates[] = {
    {u'\u201C', u"\u201D\u201E"},       {u'\u201D', u"\u201C\u201D\u201E"},
    {u'\u201E', u"\u201C\u201D\u00AB"}, {u'\u2018', u"\u2019\u201A"},
    {u'\u201A', u"\u2018\u2019"},       {u'\u00AB', u"\u00BB\u201E"},
    {u'\u00BB', u"\u00AB\u00BB"},       {u'\u2039', u"\u203A"},
    {u'\u203A', u"\u2039\u203A"},
};

// Whether a mate of the quotation mark at `at` of `text`, but the mark itself, stands before it, to
// open the quotation that it closes.
bool OpenedBefore(std::u16string_view text, size_t at);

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

// The script of the first letter of `word` that has one of its own, USCRIPT_COMMON where none has.
UScriptCode ScriptOf(std::u16string_view word);

// The script of most of the letters of `text` but those of a page's tags, USCRIPT_COMMON where it
// holds none.
UScriptCode ScriptOfMostLetters(std::u16string_view text);

// Whether `c` is a letter of a script that parts no words by spaces, as the rules of line breaking
// tell: an ideograph or a letter of kana, or one of Thai, Lao, Khmer or Myanmar, whose breaks need
// a dictionary.
bool PartsNoWords(char16_t c);

// Whether `c` is a space that stands between a number and a sign or letter beside it: a space of
// the table of classes but a line end, after which a character stands with the line that it
// starts, not with the number that ends the line before.
bool IsSpaceBesideNumber(char16_t c);

// Whether a number stands right after the character at `at` of `text`, with spaces or none between
// (IsSpaceBesideNumber).
bool NumberFollows(std::u16string_view text, size_t at);
// Whether a number stands right before the character at `at` of `text`, with spaces or none
// between.
bool NumberPrecedes(std::u16string_view text, size_t at);

// Whether the character at `at` of `text` is a letter that texts set after numbers
// (IsSignSetAfterNumbers: the ordinal indicators) standing as they set it: after a number, with
// spaces or none between ("1º", "2ª", "25 ºC"), or the point of an abbreviation between ("1.º",
// "2.ª"), or closing an abbreviation right before one ("Nº 5", "n.º 3"). The model weighs it there
// as a sign, of whatever language, as the catalogs of few of the languages that set it write it.
bool StandsAsOrdinalAt(std::u16string_view text, size_t at);

// Whether the sign at `at` of `text` stands where `language` sets none, as the byte of a letter
// read in another encoding does, where `for_letter` (another reading reads a letter there): an
// apostrophe that joins no clitic ("Araucan’a") or stands apart from every letter ("12 ’?"), a
// symbol or a format character beside a letter ("anular‡", "´emaitilainen", "Pardubick\u200E"),
// punctuation that starts a word ("•ардверскиот"), or a sign of a number before a word's letters
// ("¾elji" of ISO-8859-13 for the Slovene "želji"; "m²" sets one after them). Any sign between two
// letters but an apostrophe ("Zvo‹na") stands so, nor an em dash set closed between words
// (JoinsWordsAsDash, which weighs `other`, the reading that reads a letter there, where given).
bool SetAsNoLanguage(std::u16string_view text, size_t at, std::string_view language,
                     bool for_letter, std::u16string_view other = {});

// Whether `text` reads at `at` a sign beside a letter where `other`, a reading of the same bytes
// one character a unit too, reads a letter of a word of some language, as the bytes of a letter
// read in another encoding do and no language sets a sign: punctuation, a number or a symbol after
// a letter, before one or between two ("citt‡" and "anular·" of Mac Roman for "città" and
// "anulará", "hase³" of windows-1252 for the Polish "haseł", "²e" for the Slovene "Če"), or a
// quotation mark after a letter that closes none: a low one, which opens a quotation ("Amanh„" for
// "Amanhã"), or another that no mate before it opened ("Cos“" and "amanh‹" of windows-1252 for the
// "così" and "amanhã" of Mac Roman; not the "“" of "„Straße“"). Not a sign that typography sets
// right after a word (a dash, the ellipsis, the trademark after a name) nor an apostrophe, which
// may join a clitic, nor a sign where `other`'s letters make no word ("Müller†" where another
// reading reads "Müllerá").
bool ReadsSignInWordOf(std::u16string_view text, std::u16string_view other, size_t at);

// Whether the sign at `at` of `text`, an apostrophe between two letters, joins a clitic of some
// language to one of that language's commonest words (JoinsCliticToItsWord): "Sent’s", "O’s" (of
// Dutch, which writes "o" and "’s"); not "l’nea", whose "nea" is none of the languages that join
// "l’". A word that a language writes with its apostrophe is joined so too ("aujourd’hui",
// "quest’anno", "nient’altro").
bool JoinsCliticToWordOfItsLanguage(std::u16string_view text, size_t at);

// Whether the sign at `at` of `text` is an apostrophe that opens a word, whose letters make with it
// a clitic that stands apart, of `language` (IsKnownWord) or of a language of which one of the
// three words nearest it on either side is one of the commonest (JoinsCliticToItsWord): the "’s"
// and "’t" of Dutch, whose texts write "’s avonds", "’t is mooi" and "’t Regent weer.".
bool OpensCliticApartAt(std::u16string_view text, size_t at, std::string_view language);

// Whether `c` is a sign that typography sets right after a word: a dash, the ellipsis, or a mark of
// a name.
bool IsSetAfterWord(char16_t c);

// Whether the sign at `at` of `text`, right after a letter and before none, follows a whole word
// as typography sets it: a mark of names after a name ("Vi™"), or a dash or an ellipsis after a
// word of some language, beyond ASCII or one of the commonest of ASCII letters ("Í…", "La—",
// "Report—"), of `language` where one is given (a name that Likelihood gives). After other letters
// of ASCII a dash may stand for the last letter of a word ("habl—" of windows-1252 for the "habló"
// of Mac Roman), and so it may after a common word of another language than the text's ("pas—",
// French's, amid Spanish, for "pasó").
bool FollowsWholeWord(std::u16string_view text, size_t at, std::string_view language = {});
// Whether the sign at `at` of `text` is one that typography sets after a word (a dash, an ellipsis,
// a mark of names) and follows a whole word (FollowsWholeWord) or one of ASCII letters long enough
// to be any word, as beside an em dash set closed ("Morgen—", "Idag…"); the dash of "habl—" may
// still stand for a letter, which the reading of that letter tells.
bool FollowsWordAsTypography(std::u16string_view text, size_t at);

// Whether the letters of `text` around `at` are a whole word as typography sets one beside a dash:
// a word of some language where it holds letters beyond ASCII, else one of the commonest words of
// ASCII letters, of `language` where one is given.
bool IsWholeWordAt(std::u16string_view text, size_t at, std::string_view language = {});
// Whether they are a word that a sign set after a word may follow: a whole word (IsWholeWordAt),
// or of ASCII letters a word of some language's word list that its texts write
// (IsWrittenWordOfAscii: the "Hoje" of "Hoje—"), of `language` where one is given.
bool IsWrittenWordAt(std::u16string_view text, size_t at, std::string_view language = {});

// Whether `word` writes an accent of the Latin letters (a combining diacritical mark) apart from
// the letter before it, as the tone marks of windows-1258 are written.
bool WritesAccentApart(std::u16string_view word);

// How words are judged: as words of a language, that of the reading, or of any, as the language of
// a short text is a guess.
// kInLanguageAloneInRest judges a word of two letters or more in the reading's language alone, and
// a letter alone or a word that writes an accent apart as kInLanguage does.
enum class WordsJudged { kInLanguage, kInAnyLanguage, kInLanguageAloneInRest };

// Whether the letters of `text` over [start, end), a word that holds a letter beyond ASCII, are no
// word that a reader takes: of another script than `script`, that of most of the letters of the
// text, but for a word of two letters or more that is a word of some language ("Х great" where
// another reading reads "• great", but not the Russian "число" after the names of options
// "-s, --scale", where KOI8-R reads "ВХЯКН"), or none of the commonest words of
// `language` or of one of `also`, the languages that the rest of the text may be of ("Johnís" for
// "John’s", "cittą" for "città"), or of any language's where `words` is kInAnyLanguage; a letter
// alone where it is a word of none of `also` (of no language where `also` is empty or `words`
// kInAnyLanguage: "à" is French), as a letter alone makes its reading's language the one that
// writes it, or a capital within a sentence ("Open Š 99" for "Open © 99") but for a name that a
// mark of names follows ("Á™"): the "Š" of ISO-8859-2 for the copyright sign of "© 5 Preis Tür
// geöffnet" is a word of Slovene, none of the languages of "Preis Tür geöffnet"; so too a word that
// writes an accent apart after a letter, which makes whatever letter it meets (the "coś" of
// windows-1258 for the Italian "così" is Polish); a word that sets a capital beyond ASCII after two
// small letters, as no word is written ("OpinÉ" for "Opin…", where the French "opiné" is a word;
// the Irish "hÉireann" starts with one small letter). A word of ASCII letters alone is none such:
// it reads alike in every encoding weighed, so it tells none of them.
bool IsNoWord(std::u16string_view text, size_t start, size_t end, UScriptCode script,
              std::string_view language, WordsJudged words,
              std::span<const std::string_view> also = {});

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, reads a
// letter at `at`, where `text` reads an apostrophe between two letters, and over all the letters
// that it joins one of the commonest words of `language` or of one of `also` (IsKnownWord): the
// Spanish "línea" of Mac Roman, where windows-1252 reads the "l’nea" of a clitic that French and
// Italian join; not the Icelandic "ís" of Mac Roman's "Gi‡ís", a part of the bytes of "Già’s".
bool ReadsWordOverApostropheAt(std::u16string_view text, std::u16string_view other, size_t at,
                               std::string_view language,
                               std::span<const std::string_view> also = {});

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
                          std::span<const std::string_view> also = {});

// Whether `own` reads a sign where `other`, a reading of the same bytes one character a unit too,
// reads a letter, beside a letter of its own, as the bytes of a letter read in another encoding do
// ("fa³szywego", "¾ádný", "anular‡"), but for a sign that typography sets there: the apostrophe
// that joins a clitic of `language`, that of `own` ("John’s"), an em dash set closed between two
// words, or beside a letter alone where `other` reads a letter that makes no word of the parts
// ("er—i", for which Mac Roman reads "erói"), the trademark after a name ("Vi™"), and a dash or
// an ellipsis after a whole word, of `words_language` where one is given (FollowsWholeWord: the
// "Í…?" of windows-1252, where Mac Cyrillic reads "ЌЕ?"; "La—.", where Mac Roman reads "Laó.").
bool ReadsSignForLetter(std::u16string_view own, std::u16string_view other,
                        std::string_view language, std::string_view words_language = {});

}  // namespace brevane::docs::charset
