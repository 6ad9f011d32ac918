#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/declared_rival_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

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

// Whether `own` and `other`, readings of the same bytes one character a unit, differ only where
// each reads a letter alone or a sign apart from every letter: the "у л." of IBM855 for the "Á –."
// of Mac Roman, its "© 1500 ·." for the "© 1500 á." of windows-1252.
bool DiffersApartFromLetters(std::u16string_view own, std::u16string_view other) {
  return ForEachPlaceApart(own, other, [&](size_t i) {
    return StandsApartFromLetters(own, i) && StandsApartFromLetters(other, i);
  });
}

// Whether `c` is a sign of East Asian typography: of CJK Symbols and Punctuation, or a full-width
// or half-width form ("｡", "･", "｣").
bool IsEastAsianSign(char16_t c) {
  const UBlockCode block = ublock_getCode(c);
  return block == UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION ||
         block == UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS;
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too that
// differs from it in signs alone, reads signs of East Asian typography wherever the two differ
// amid the letters of a script that no East Asian text writes in: the "･ file room 250｡!" of
// Shift_JIS for the "• file room 250°!" of Mac Roman.
bool ReadsEastAsianSignsAmidOtherScript(const Reading& reading, const Reading& other) {
  if (!ForEachPlaceApart(reading.text, other.text,
                         [&](size_t i) { return IsEastAsianSign(other.text[i]); })) {
    return false;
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
  ForEachPlaceApart(text, other, [&](size_t i) {
    if (IsSeenSign(text[i]) && IsSeenSign(other[i])) cost += SignOfClassCost(text[i]);
    return true;
  });
  return cost;
}

// A rival that reads the same letters, other signs alone (ReadsSameLetters), is a doubt where its
// text is likelier by kSignsNear at least, each sign that stands against another sign weighed by
// itself too (SignOfClassCost) in a text of the Latin script, as the guess weighs them and as the
// model weighs the signs of a class alike: the "¤20" of windows-1252 under its declaration is 10
// bits less likely than the "€20" of ISO-8859-15, the "€99" of ISO-8859-15 as likely as the "§99"
// of Mac Cyrillic, and the half-width "｣" and "､" of Shift_JIS for the "£" and "€" of "Hoy £250
// precio 99 €?" are signs that no text of the Latin script writes. Never where it reads a space
// beyond ASCII beside a space for each sign that differs, which leaves the sign out (IBM866's
// no-break space for the "€" of Mac Cyrillic's "12 €."), or between two letters for an apostrophe
// that joins a clitic there (its "sommes s" for the "sommes’s" of ISO-8859-13), nor where it reads
// after a number a sign that texts do not set there for one that they do
// (ReadsSignsBesideNumbersWorse: Mac Cyrillic's "5 §" for the "5 €" of ISO-8859-15). Signs of East
// Asian typography amid letters of another script are no text's: the model makes them likelier than
// others only as Chinese, which it takes the rest of the line for. A rival is a doubt however near
// in likelihood where the declared reading sets against a digit a sign that texts do not set so
// and the rival one that they do (ReadsSignAgainstDigitWorse).
RivalVerdict DoubtsBySigns(const Reading& own, const Reading& other) {
  if (!ReadsSameLetters(own.text, other.text)) return std::nullopt;
  return !ReadsBlankBesideBlankForSigns(own.text, other.text, own.likelihood.language) &&
         !ReadsSignsBesideNumbersWorse(other.text, own.text, /*before=*/false) &&
         (other.likelihood.cost - other.prior + SignsApartCost(other.text, own.text) + kSignsNear <=
              own.likelihood.cost + SignsApartCost(own.text, other.text) ||
          ReadsSignAgainstDigitWorse(own.text, other.text)) &&
         !ReadsEastAsianSignsAmidOtherScript(own, other);
}

// A rival of another length, whose characters do not stand for the same bytes, is weighed by how
// each reads as a whole: a doubt where it reads as its language's text and the declared reading
// holds a word of no language. The "舊!" of EUC-JP is none of the Icelandic "Á—!" of Mac Roman.
RivalVerdict DoubtsAsOtherLength(const Reading& own, const Reading& other) {
  if (own.text.size() == other.text.size()) return std::nullopt;
  return ReadsAsLanguage(other) && WordsOfNoLanguageIn(own.text, ScriptOfMostLetters(own.text)) > 0;
}

// A rival that reads, where the two read other letters, a letter that the language of the rest
// never writes in its prose where the declared reading reads one that it writes
// (ReadsLettersOfOtherProse) is none.
RivalVerdict ReadsLettersOfOtherProseThanDeclared(const Reading& own, const Reading& other) {
  if (ReadsLettersOfOtherProse(other, own)) return false;
  return std::nullopt;
}

// A rival that reads a letter for the declared reading's apostrophe between two letters, and a
// word of its language or of one that the rest of the text may be of over them
// (ReadsWordOverApostrophe), is a doubt, always, unless that apostrophe joins a clitic to a word of
// the clitic's language (JoinsCliticToWordOfItsLanguage), which reads as words as well as the
// rival's word does, and the later judges tell: the "línea" of Mac Roman is no clitic's "l’nea" of
// windows-1252, however likely French makes that, where its "Sentís" tells no more than the
// English "Sent’s".
RivalVerdict ReadsWordOverDeclaredApostrophe(const Reading& own, const Reading& other) {
  if (ReadsWordOverApostrophe(own, other, Apostrophes::kButThoseJoiningWords)) return true;
  return std::nullopt;
}

// A rival that reads other letters is a doubt where it reads fewer words of no language
// (WordsOfNoLanguage) than the declared reading, and none where it reads more. The declared
// reading's words are judged in every language, as the language of a short text is a guess
// ("città" is Italian where the model takes "“città”?" for Catalan); the rival's in its own
// language but for a letter alone and a word that writes an accent apart, judged in the languages
// that the rest of the text may be of, as they make its own language the one that writes them (the
// "à" of Mac Roman's "the 99 à thanks" for "the 99 € thanks" is none of English, where the model
// makes "© 12 file the 99 à thanks" likeliest French).
RivalVerdict ReadsOtherCountOfWordsOfNoLanguage(const Reading& own, const Reading& other) {
  const int64_t others = WordsOfNoLanguage(other.text, own.text, other.likelihood.language,
                                           Judged::kRival, WordsJudged::kInLanguageAloneInRest,
                                           LanguagesNearRest(AlikeRestOf(other, own)));
  const int64_t owns = WordsOfNoLanguage(own.text, other.text, own.likelihood.language,
                                         Judged::kLikeliest, WordsJudged::kInAnyLanguage);
  if (others != owns) return others < owns;
  return std::nullopt;
}

// As many words of no language. Letters alone and signs apart from every letter, where the rest of
// the text holds no word, tell no language: the model makes one letter likelier than another, or a
// sign than a letter (the "н" of windows-1251's "• н" than the "í" of windows-1252's "• í", by 11
// bits, the "·" of Mac Roman's "© 1500 ·." than its "á"), without a word to tell which the text
// writes, and the declaration tells the encoding. No doubt.
RivalVerdict DiffersInLettersAloneAndSignsApart(const Reading& own, const Reading& other) {
  if (DiffersApartFromLetters(own.text, other.text) && AlikeRestOf(own, other).words.empty()) {
    return false;
  }
  return std::nullopt;
}

// A rival whose text is likelier by kSignsNear is a doubt where the model's margin tells more than
// the words. It tells no more (MarginTellsNoMoreThanWords, MarginTellsNoMoreThanWordsOverSigns)
// for a letter alone or a word that writes an accent apart against the declared reading's letters,
// which makes its reading's language the one that writes it (the windows-1250 "Č™" for the Italian
// "È™", the windows-1258 "coś" for "così"); for a letter alone against a sign beside a number, or a
// sign apart against a letter alone, as the model weighs letters and signs by tables apart ("1500
// à?" for "1500 €?", "Dag · morgun" for "Dag á morgun"); and for a word of some language over a
// whole word and a sign that typography sets after it (the Macedonian "ЌЕ" of Mac Cyrillic for
// "Í…", the Turkish "IŞ" of windows-1250 for "I™"). A rival is a doubt as well, however likely,
// where the declared reading reads a sign for its letter (ReadsSignForLetter), a dash after a
// common word of another language than its own among them ("pas—" amid Spanish).
RivalVerdict IsLikelierThanTheWordsTell(const Reading& own, const Reading& other) {
  if (other.likelihood.cost - other.prior + kSignsNear <= own.likelihood.cost &&
      !MarginTellsNoMoreThanWords(own.text, other.text) &&
      !MarginTellsNoMoreThanWordsOverSigns(own.text, other.text)) {
    return true;
  }
  // Where the rest holds words beside those that the rival reads otherwise, they tell the language
  // of which a word before a dash is a whole word; a rest of none tells none ("La—.").
  const bool rest_words = !AlikeRestOf(other, own).words.empty();
  if (ReadsSignForLetter(own.text, other.text, own.likelihood.language,
                         rest_words ? own.likelihood.language : std::string_view{})) {
    return true;
  }
  return std::nullopt;
}

// Where the margin tells no more than the words, a declared reading whose letters where the two
// read other letters are letters alone, each a word of a language that the rest may be of, reads
// as well as the rival: the Italian "È™ domani" against the "Č™" of windows-1250, whose rest
// "domani domani" may be Croatian too. No doubt.
RivalVerdict ReadsLettersAloneOfItsRest(const Reading& own, const Reading& other) {
  if (!ReadsOtherLetters(own.text, other.text) ||
      !MarginTellsNoMoreThanWords(own.text, other.text)) {
    return std::nullopt;
  }
  // Of the languages that the rest may be of, those that write all its words where some do: the
  // Italian "oggi aperto" is no rest of Lithuanian, whose "č" alone windows-1250 reads for "è".
  const AlikeRest rest = AlikeRestOf(own, other);
  const std::vector<std::string_view> near_rest = LanguagesNearRest(rest);
  const std::vector<std::string_view> writing = LanguagesWritingEveryWord(rest.words, near_rest);
  const std::vector<std::string_view>& near = writing.empty() ? near_rest : writing;
  const UScriptCode script = ScriptOfMostLetters(own.text);
  bool alone_words = !near.empty();
  ForEachLetterRun(own.text, [&](LetterRun run) {
    if (!run.Differs(own.text, other.text)) return;
    alone_words = alone_words && run.end == run.start + 1 &&
                  !IsNoWord(own.text, run.start, run.end, script, own.likelihood.language,
                            WordsJudged::kInLanguageAloneInRest, near);
  });
  if (alone_words) return false;
  return std::nullopt;
}

// Where the two read as many words of no language over the letters that differ, one at least,
// and the rest tells no language (a few names and syllables), the model alone tells which the text
// writes: a rival likelier by kWordsAloneNear, the priors aside, and likelier with the priors of
// both, as a text that declares nothing would be read, is a doubt (the Turkish "Vim eğitmeni" of
// windows-1254, 6 bits likelier than the "eðitmeni" of a declared windows-1252; not the
// Lithuanian "ešitmeni" of windows-1257, 5 bits likelier than the declared Turkish but for the
// prior of its encoding). Not where they differ in a unit's abbreviation alone
// (DiffersPastUnitsAfterNumbers): the Czech "Cena: 250 Kč" of windows-1250 and ISO-8859-2 under
// their declaration, 5 bits less likely than the "Kè" of windows-1252, which no word tells either.
RivalVerdict IsLikelierWhereNoWordTells(const Reading& own, const Reading& other) {
  if (other.likelihood.cost - other.prior + kWordsAloneNear > own.likelihood.cost ||
      other.likelihood.cost >= own.likelihood.cost + PriorOf(own.encoding) ||
      !ReadsOtherLetters(own.text, other.text) ||
      !DiffersPastUnitsAfterNumbers(own.text, other.text) || LanguageOfRest(own, other) ||
      WordsOfNoLanguage(own.text, other.text, own.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage) == 0) {
    return std::nullopt;
  }
  return true;
}

// The judges of a rival of a declared reading that DoubtsDeclared asks, in this order until one
// tells: what the earlier tell holds whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr DoubtJudge kDoubtJudges[] = {
    DoubtsBySigns,
    DoubtsAsOtherLength,
    ReadsLettersOfOtherProseThanDeclared,
    ReadsWordOverDeclaredApostrophe,
    ReadsOtherCountOfWordsOfNoLanguage,
    DiffersInLettersAloneAndSignsApart,
    IsLikelierThanTheWordsTell,
    ReadsLettersAloneOfItsRest,
    IsLikelierWhereNoWordTells,
};
// clang-format on

}  // namespace

bool DoubtsDeclared(const Reading& own, const Reading& other) {
  if (const RivalVerdict verdict = FirstVerdict(kDoubtJudges, own, other)) return *verdict;
  return ReadsOtherLetters(own.text, other.text) && LanguageOfRest(own, other) &&
         !ReadsLettersOfNoLanguage(own, other);
}

}  // namespace brevane::docs::charset
