// The judges of the words that two readings of the same bytes read where they differ: over an
// apostrophe, alone, as words of no language, and as many words as the other reads.

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/rival_judges_internal.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool ReadsWordOverApostrophe(const Reading& own, const Reading& other, Apostrophes apostrophes) {
  std::optional<std::vector<std::string_view>> near;
  for (size_t i = 1; i + 1 < own.text.size(); ++i) {
    if (ClassOf(own.text[i]) != SymbolClass::kApostrophe) continue;
    if (apostrophes == Apostrophes::kButThoseJoiningWords && IsLetter(own.text[i - 1]) &&
        IsLetter(own.text[i + 1]) && JoinsCliticToWordOfItsLanguage(own.text, i)) {
      continue;
    }
    if (!near) near = LanguagesNearRest(AlikeRestOf(own, other));
    if (ReadsWordOverApostropheAt(own.text, other.text, i, other.likelihood.language, *near)) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether each run of letters of the text of `reading` that holds a letter beyond ASCII is one of
// the commonest words of the language as which the rest of the text, its words of ASCII but a
// page's tags, reads likeliest (IsWordOfLanguageOf): the Dutch "één" amid Dutch words, not the
// Slovene "še" of windows-1257 before syllables that read likelier as another language. Where the
// rest holds fewer than kLettersOfLanguage letters, too few to tell its language, a language that
// it may be of (within kLanguagesNear of the likeliest) tells it: the "één" of "Dat is één idee.",
// the "Tür" of "Die Tür ist offen.". None where the text holds no such run, or the rest no letter.
bool ReadsWordsOfItsRest(const Reading& reading) {
  const std::u16string_view text = reading.text;
  const std::u16string shown = AlikeRestOf(reading, reading).text;
  std::u16string rest = RestOf(shown);
  // The letters of ASCII of a word beyond it are no word of the rest (the "T r" of "Tür").
  ForEachLetterRun(shown, [&](LetterRun run) {
    if (HoldsBeyondAscii(run.Of(shown))) {
      std::fill(rest.begin() + run.start, rest.begin() + run.end, u' ');
    }
  });
  const int64_t letters =
      std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); });
  if (letters == 0) return false;
  const int64_t near = letters < kLettersOfLanguage ? kLanguagesNear : 0;
  bool any = false;
  bool all = true;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (!HoldsBeyondAscii(word)) return;
    any = true;
    all = all && IsWordOfLanguageOf(word, rest, near);
  });
  return any && all;
}

}  // namespace

bool ReadsLetterAloneThatItsWordsDoNotWrite(const Reading& reading) {
  const std::u16string_view text = reading.text;
  std::vector<std::u16string_view> words;
  std::vector<std::u16string_view> alone;
  bool beyond_in_words = false;
  const auto beside_digit = [&](LetterRun run) {
    return (run.start > 0 && IsAsciiDigit(text[run.start - 1])) ||
           (run.end < text.size() && IsAsciiDigit(text[run.end]));
  };
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (word.size() == 1 && word[0] >= 0x80 && ScriptOf(word) == USCRIPT_LATIN &&
        !beside_digit(run)) {
      alone.push_back(word);
    } else if (HoldsBeyondAscii(word)) {
      beyond_in_words = true;
    } else if (word.size() >= 2 && IsWrittenWordOfAscii(word)) {
      words.push_back(word);
    }
  });
  if (beyond_in_words || words.size() < kWordsAboutLetterAlone) return false;
  return std::any_of(alone.begin(), alone.end(), [&](std::u16string_view letter) {
    return !IsWordOfLanguageOfMost(letter, words);
  });
}

namespace {

// The word of ASCII letters, of two letters or more, that stands before the character at `at` of
// `text` (`before`) or after it, with spaces and signs of ASCII alone between ("no? È"); none where
// there is no such word.
std::optional<std::u16string_view> WordOfAsciiBeside(std::u16string_view text, size_t at,
                                                     bool before) {
  const auto between = [](char16_t c) {
    return c == u' ' || ClassOf(c) == SymbolClass::kAsciiSign;
  };
  size_t letter = at;
  if (before) {
    while (letter > 0 && between(text[letter - 1])) --letter;
    if (letter == at || letter == 0) return std::nullopt;
    --letter;
  } else {
    ++letter;
    while (letter < text.size() && between(text[letter])) ++letter;
    if (letter == at + 1 || letter == text.size()) return std::nullopt;
  }
  if (!IsLetter(text[letter])) return std::nullopt;
  const std::u16string_view word = LetterRunAt(text, letter).Of(text);
  if (word.size() < 2 || HoldsBeyondAscii(word)) return std::nullopt;
  return word;
}

// Whether `other` reads at `at`, where `own` reads a letter alone between `about`, two words of
// ASCII letters, less than a word there: a sign that texts seldom set between words, beside no
// number, or a letter alone that no language that writes both words writes alone.
bool ReadsLessThanWordBetween(std::u16string_view other, size_t at,
                              std::span<const std::u16string_view> about) {
  const char16_t read = other[at];
  if (IsLetter(read)) {
    return LetterRunAt(other, at).end == at + 1 &&
           !IsWordOfLanguageOfAll(other.substr(at, 1), about);
  }
  return IsSeenSign(read) && SignOfClassCost(read) >= kSeldomSetBetweenWords &&
         !StandsBesideNumber(other, at);
}

}  // namespace

bool ReadsLessForLetterAloneAmidItsWords(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  std::vector<std::u16string_view> words;
  ForEachLetterRun(own, [&](LetterRun run) {
    const std::u16string_view word = run.Of(own);
    if (word.size() >= 2 && IsWrittenWordOfAscii(word)) words.push_back(word);
  });
  return ForEachPlaceApart(own, other, [&](size_t at) {
    const LetterRun run = LetterRunAt(own, at);
    if (own[at] < 0x80 || run.end - run.start != 1) return false;
    const std::optional<std::u16string_view> before = WordOfAsciiBeside(own, at, true);
    const std::optional<std::u16string_view> after = WordOfAsciiBeside(own, at, false);
    if (!after) return false;
    const std::u16string_view letter = own.substr(at, 1);
    if (!before) {
      // A capital alone that opens the text, before a word: the word after it tells alone.
      if (!u_isupper(own[at]) || !OpensSentenceWithCapitalAt(own, at)) return false;
      const std::u16string_view about[] = {*after};
      return ReadsLessThanWordBetween(other, at, about) && IsWordOfLanguageOfAll(letter, about);
    }
    const std::u16string_view about[] = {*before, *after};
    return ReadsLessThanWordBetween(other, at, about) &&
           std::any_of(std::begin(about), std::end(about), [&](std::u16string_view word) {
             return std::any_of(words.begin(), words.end(), [&](std::u16string_view second) {
               const std::u16string_view pair[] = {word, second};
               return second.data() != word.data() && IsWordOfLanguageOfAll(letter, pair);
             });
           });
  });
}

int64_t WordsOfNoLanguageIn(std::u16string_view text, UScriptCode script) {
  int64_t found = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    found += ScriptOf(run.Of(text)) == script &&
             IsNoWord(text, run.start, run.end, script, {}, WordsJudged::kInAnyLanguage);
  });
  return found;
}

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

// Whether `language` is one of `languages`.
bool IsAmong(std::span<const std::string_view> languages, std::string_view language) {
  return std::find(languages.begin(), languages.end(), language) != languages.end();
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too, reads a
// blank beyond ASCII wherever the two differ, after a blank or at the start, where `reading` reads
// the first letter of one of the commonest words of its language, and leaves of that word letters
// that make no word of any language: the byte of the letter read as a space, as KOI8-R reads the
// no-break space of "Diese  bersetzung" for the "Ü" of the German "Übersetzung" of CP852. One at a
// word's end, before a blank ("anular  este" of windows-1252 for the Spanish "anulará este"), may
// be the writer's.
bool ReadsBlankForLetterOfWord(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view text = other.text;
  return DiffersOnlyWhere(own, text, [&](size_t i) {
    if (text[i] < 0x80 || !IsSpace(text[i]) || !IsLetter(own[i]) ||
        (i > 0 && !IsSpace(text[i - 1])) ||
        !IsKnownWord(LetterRunAt(own, i).Of(own), reading.likelihood.language)) {
      return false;
    }
    const std::u16string_view left = LetterRunAt(text, i + 1).Of(text);
    return !left.empty() && !IsWordOfSomeLanguage(left);
  });
}

// Where `reading`, the likeliest, and `other`, a rival, read as many words of no language that the
// rest may be of (`rest`, `near`): whether the rival reads fewer, as it does where the likeliest's
// letters that the two read otherwise stand where its language writes them, and the rival's where
// neither its language nor one that the rest may be of writes them
// (WritesLettersApartBesideTheirs): the "uūkoduotas" of ISO-8859-10
// for the Lithuanian "užkoduotas", the "Iestàjàs" of windows-1252 for the Latvian "Iestājās",
// none of them words that the tables hold, where French writes "à" at a word's end alone. Where
// the likeliest's language writes its letters often between the characters about them, a
// language writes the rival's letters only where it writes them between theirs too: the
// "pridžtas" of Mac Central European for the Lithuanian "pridėtas", whose "dž" and "žt" are as
// common as "dė" and "ėt", where "dėt" is written and "džt" never. The Slovak "Uvoľňujem" of
// windows-1250 stays a doubt of the "Uvožňujem" of ISO-8859-2, whose "ožň" Slovak writes in
// "umožňuje" alone. Where the rest holds kLettersOfLanguage letters and the rival reads there
// letters of the script of the likeliest's, the languages that the rest may be of tell it alone:
// the language that the rival's text reads likeliest as may be that of its own letters alone, as
// the "geografinìs" of windows-1252 amid Lithuanian words reads as Friulian, which writes "nìs".
// The rest tells that only where the likeliest's language is one that it may be of: the Friulian
// "Nerakstît" of windows-1252 amid "ObjectiveC gschema.compiled datni", none of whose languages is
// Friulian or Latvian, stays a doubt of the Latvian "Nerakstīt" of ISO-8859-13.
// Letters of another script are those of a text of their own language, whatever words of ASCII
// stand about them (the Hebrew "אובונטו 5.10 "Breezy Badger"" of ISO-8859-8, which windows-1251
// reads as Cyrillic).
bool WritesOnlyItsOwnLettersApart(const Reading& reading, const Reading& other,
                                  const AlikeRest& rest, std::span<const std::string_view> near) {
  const bool often = WritesLettersApartBesideTheirs(
      reading.text, other.text, reading.likelihood.language, Beside::kThreeOften);
  const auto writes_rivals = [&](std::string_view language) {
    return WritesLettersApartBesideTheirs(other.text, reading.text, language) &&
           (!often ||
            WritesLettersApartBesideTheirs(other.text, reading.text, language, Beside::kThree));
  };
  const bool rest_tells =
      rest.letters >= kLettersOfLanguage && IsAmong(near, reading.likelihood.language) &&
      ForEachLetterApart(reading.text, other.text, [](char16_t own, char16_t others) {
        return ScriptOf(std::u16string_view(&own, 1)) == ScriptOf(std::u16string_view(&others, 1));
      });
  return WritesLettersApartBesideTheirs(reading.text, other.text, reading.likelihood.language) &&
         (rest_tells || !writes_rivals(other.likelihood.language)) &&
         std::none_of(near.begin(), near.end(), writes_rivals);
}

// Whether the texts of some language write the letter at `at` of `text`, beyond ASCII and of a
// script that parts its words by spaces, between the characters that `text` sets before and after
// it (a space at the text's ends; SomeLanguageWritesLetterBetween).
bool SomeLanguageWritesLetterAt(std::u16string_view text, size_t at) {
  return SomeLanguageWritesLetterBetween(at > 0 ? text[at - 1] : u' ', text[at],
                                         at + 1 < text.size() ? text[at + 1] : u' ');
}

// Where `reading`, the likeliest, and `other`, a rival, read as many words of no language that the
// rest may be of: whether the rival reads fewer, as it does where they differ in letters beyond
// ASCII alone, each of the rival's standing between characters that no language writes about it
// (SomeLanguageWritesLetterAt), and each of the likeliest's where its language writes it beside
// them (WritesLettersApartBesideTheirs) and some language between them: the "pervirıis" of
// ISO-8859-3, whose "ı" Azerbaijani writes after "r" and before "i" but no language between the
// two, for the Lithuanian "perviršis", weighed as Latvian, whose "rši" Lithuanian writes. The
// tables hold neither word, and the rest, "kodo Your play", tells no language.
bool WritesWhereNoLanguageWritesTheRivals(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view text = other.text;
  if (own.size() != text.size() || !DiffersInLettersAlone(own, text) ||
      !WritesLettersApartBesideTheirs(own, text, reading.likelihood.language)) {
    return false;
  }
  return DiffersOnlyWhere(own, text, [&](size_t i) {
    return own[i] >= 0x80 && text[i] >= 0x80 && !PartsNoWords(own[i]) && !PartsNoWords(text[i]) &&
           !SomeLanguageWritesLetterAt(text, i) && SomeLanguageWritesLetterAt(own, i);
  });
}

// Whether, wherever `reading` and `other` differ, `reading` reads an apostrophe that opens a
// clitic of its language set apart before a word (OpensCliticApartAt: the "’s" and "’t" of Dutch)
// where `other` reads a letter of a word that language does not know: Mac Roman's "ít is mooi" for
// the windows-1252 reading "’t is mooi". Dutch writes "ís" too, as "is" stressed, so that its
// "ís avonds" stays a doubt of "’s avonds".
bool ReadsCliticApartForLetter(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view others = other.text;
  const std::string_view language = reading.likelihood.language;
  if (own.size() != others.size()) return false;
  return DiffersOnlyWhere(own, others, [&](size_t i) {
    return IsLetter(others[i]) && OpensCliticApartAt(own, i, language) &&
           !IsKnownWord(LetterRunAt(others, i).Of(others), language);
  });
}

// Whether, wherever `reading` and `other` differ, `reading` reads a letter of a word that an
// apostrophe beside it joins as some language joins its clitics and words
// (JoinsCliticToWordOfItsLanguage: the Italian "c’è"), where `other` reads letters that the same
// apostrophe joins as none does: windows-1250's "C’č un problema." for that of windows-1252.
bool JoinsCliticWhereOtherJoinsNone(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view others = other.text;
  if (own.size() != others.size()) return false;
  const auto joins = [](std::u16string_view text, size_t at) {
    return at > 0 && at + 1 < text.size() && ClassOf(text[at]) == SymbolClass::kApostrophe &&
           IsLetter(text[at - 1]) && IsLetter(text[at + 1]) &&
           JoinsCliticToWordOfItsLanguage(text, at);
  };
  return DiffersOnlyWhere(own, others, [&](size_t i) {
    // Both read there a word between the same signs.
    const LetterRun run = LetterRunAt(own, i);
    const LetterRun rivals = LetterRunAt(others, i);
    if (!IsLetter(own[i]) || !IsLetter(others[i]) || rivals.start != run.start ||
        rivals.end != run.end) {
      return false;
    }
    return std::ranges::any_of(std::array{run.start - 1, run.end}, [&](size_t at) {
      return at < own.size() && own[at] == others[at] && joins(own, at) && !joins(others, at);
    });
  });
}

}  // namespace

bool ReadsAsManyWords(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) {
    const int64_t others = other.likelihood.letters_beyond_ascii;
    const int64_t own = reading.likelihood.letters_beyond_ascii;
    return others > own || !ReadsWordsOfItsRest(reading) ||
           (others == own &&
            WordsOfNoLanguageIn(other.text, ScriptOfMostLetters(reading.text)) == 0);
  }
  if (ReadsBlankForLetterOfWord(reading, other)) return false;
  // An apostrophe between letters where the other reading reads a word over them is the byte of a
  // letter read as a sign ("l’nea" for "línea"), but one that joins a clitic to a word of the
  // clitic's language, which reads words as well ("Sent’s" for Mac Roman's "Sentís"), as one that
  // sets a clitic of its language apart does ("’s avonds").
  if (ReadsWordOverApostrophe(other, reading, Apostrophes::kButThoseJoiningWords) ||
      ReadsCliticApartForLetter(reading, other) || JoinsCliticWhereOtherJoinsNone(reading, other)) {
    return false;
  }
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
  // Each reads other letters there, words of its own language: the rival's reads no text of its
  // rest where the rest tells a language, the likeliest's may be of it and the rival's is none that
  // it may be of (the Croatian "će" of windows-1250 amid Esperanto words, for the Esperanto "ĉe" of
  // ISO-8859-3).
  if (own == 0 && others == 0 && rest.letters >= kLettersOfLanguage &&
      DiffersInLettersAlone(reading.text, other.text) &&
      IsAmong(near, reading.likelihood.language) && !IsAmong(near, other.likelihood.language)) {
    return false;
  }
  if (others != own || own == 0) return others <= own;
  // As many words of no language that the rest may be of: the rival reads more where its are
  // words of some language and the likeliest's words of none (the Icelandic "við" amid words
  // that read likelier as Dutch, where windows-1258 reads the "viđ" of no language).
  const int64_t others_anywhere =
      WordsOfNoLanguage(other.text, reading.text, other.likelihood.language, Judged::kRival,
                        WordsJudged::kInAnyLanguage);
  const int64_t own_anywhere =
      WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage);
  if (others_anywhere < own_anywhere) return true;
  // And fewer where the likeliest's are words of some language and the rival's words of none, of
  // the same script, the rest holds letters enough to tell a language (a word alone may be one of
  // any language by chance, as the Hebrew name "דוד" of windows-1255 is the Arabic "مهم" of
  // windows-1256), and the model makes the likeliest's text the likelier, the priors aside: the
  // "Ičvardinti" of ISO-8859-16 for the Lithuanian "Išvardinti", both weighed as Croatian amid
  // "raktus SCHEMOJE".
  if (own_anywhere < others_anywhere && rest.letters >= kLettersOfLanguage &&
      ScriptOfMostLetters(reading.text) == ScriptOfMostLetters(other.text) &&
      reading.TextCost() - reading.prior < other.TextCost() - other.prior) {
    return false;
  }
  // As many, each of another language: the rival reads fewer where the rest tells the likeliest's
  // language over the rival's by its commonest words, the likeliest's letters are that language's,
  // and the model makes its text the likelier, the priors aside.
  if (reading.TextCost() - reading.prior < other.TextCost() - other.prior &&
      RestTellsLanguageOfItsLetters(reading, other, rest)) {
    return false;
  }
  // As many: the rival reads fewer where only the likeliest's letters that the two read otherwise
  // stand where a language writes them (WritesOnlyItsOwnLettersApart), or where the rival's stand
  // where none does (WritesWhereNoLanguageWritesTheRivals) and the model makes the likeliest's text
  // the likelier, the priors aside: the tables of what stands about a letter miss what their
  // catalogs seldom write, as the "Śn" that opens the Polish "Śnieg pada." of windows-1257, whose
  // text is likelier than the "Únieg" of windows-1252 but for windows-1257's prior.
  if (WritesOnlyItsOwnLettersApart(reading, other, rest, near) ||
      (WritesWhereNoLanguageWritesTheRivals(reading, other) &&
       reading.TextCost() - reading.prior < other.TextCost() - other.prior)) {
    return false;
  }
  return !ReadsLettersOfNoLanguage(reading, other);
}

int64_t WordsOfSomeLanguageReadOtherwise(std::u16string_view text, std::u16string_view other) {
  int64_t words = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    words += run.Differs(text, other) && IsWordOfSomeLanguage(run.Of(text));
  });
  return words;
}

bool ReadsNoFewerWordsWhereTheyDiffer(std::u16string_view text, std::u16string_view other) {
  const int64_t words = WordsOfSomeLanguageReadOtherwise(text, other);
  return words > 0 && words >= WordsOfSomeLanguageReadOtherwise(other, text);
}

}  // namespace brevane::docs::charset
