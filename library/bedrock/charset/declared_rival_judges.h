// What the judges of a declared reading's rivals share across the files that hold them by subject
// (declared_judges.cc asks them in turn): the judges of a rival likelier than the declared reading
// (declared_likelier_judges.cc), of the words about the bytes read otherwise
// (declared_word_judges.cc) and of what each reads beside numbers (declared_number_judges.cc).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/rival_judges.h"

namespace brevane::docs::charset {

// The judges of a rival of a declared reading, `own` the declared reading and `other` the rival.
using DoubtJudge = RivalVerdict (*)(const Reading& own, const Reading& other);

// Whether `own` and `other`, readings of the same bytes one character a unit, read other letters
// at one place at least (ForEachLetterApart).
bool ReadsOtherLetters(std::u16string_view own, std::u16string_view other);

// Whether the letters of `own` about `beside` make a word of no language, and no common word of
// ASCII, where `other`, a reading of the same bytes one character a unit, reads with its letter at
// `at` a word that some language writes.
bool ReadsWordWhereOwnReadsNone(std::u16string_view own, std::u16string_view other, size_t beside,
                                size_t at);

// What the rest of the text of `own`, a reading of the bytes that `other` reads one character a
// unit too, tells of its language, where the two read alike (AlikeRestOf), taken apart once: the
// language that it tells (LanguageOfRest) and those that its words may be of (LanguagesNearRest).
struct RestLanguages {
  std::optional<std::string_view> told;
  std::vector<std::string_view> near;
  // Its words, each followed by a space.
  std::u16string words;

  // The languages that the rest may be of, with the one that it tells; none where it tells none.
  std::vector<std::string_view> OfRest() const {
    if (!told) return {};
    std::vector<std::string_view> languages = near;
    languages.push_back(*told);
    return languages;
  }
  // Those, or where it tells none, those that its words may be of.
  std::vector<std::string_view> OfRestOrNear() const { return told ? OfRest() : near; }
};

// What the rest of `own`, where `other` reads alike, tells of its language.
RestLanguages RestLanguagesOf(const Reading& own, const Reading& other);

// The languages of whose words (IsKnownWord) is each word of `words` (each followed by a space)
// that holds a letter beyond ASCII, one such word at least: the "über" and "Käse" of German, where
// the model makes so short a rest likeliest Estonian.
std::vector<std::string_view> LanguagesOfWordsBeyondAscii(std::u16string_view words);

// Those of `languages` that write every word of `words` (each followed by a space): of ASCII
// letters a word that their texts write (IsWrittenWordOfAscii), beyond ASCII one of their words
// (IsKnownWord); none where `words` holds none. The "oggi aperto" that Italian writes, where the
// model makes so short a rest nearly as likely Lithuanian.
std::vector<std::string_view> LanguagesWritingEveryWord(std::u16string_view words,
                                                        std::vector<std::string_view> languages);

// Whether none of `languages` writes `letter` in its prose (WritesInProse), one at least that has
// prose to tell. Nothing is told where none has prose, as of the languages of Central Europe.
bool NoneWritesInProse(char16_t letter, std::span<const std::string_view> languages);

// Whether `own` and `other`, readings of the same bytes one character a unit, differ anywhere but
// in two letters that follow a number, directly or across a space, as a unit or a currency is
// abbreviated and no table's words are ("250 Kč", where Mac Roman reads "250 Kü" and windows-1252
// "250 Kè"); so they do where they are of other lengths. A letter alone or a longer word there is
// a word as any, and so are two letters where `other` reads there the word of a currency that
// locales set after their amounts and `own` does not (IsCurrencyWordAfterAmounts): the "Kè" of
// windows-1252 for the Czech crown "Kč" of windows-1250, which a price is written with.
bool DiffersPastUnitsAfterNumbers(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own`, the declared one, reads, whose text is
// likelier, the priors aside, and reads as words, is a doubt of the declaration: as the first of
// kDoubtJudges that tells says, and else where it reads other letters where the declared reading
// reads letters too (a letter alone where the declared reading reads a sign apart from every
// letter, as "1500 à please" of Mac Roman for "1500 € please" or the "Đ" of IBM852 for the dash of
// "today –.", is no more a word than the sign is one) and the rest of the text tells a language
// that writes them (ReadsLettersOfNoLanguage): the declared "şi" of ISO-8859-2 in a Romanian text
// whose "și" is of ISO-8859-16. Elsewhere the declaration tells the encoding where the words do
// not: "hjærnet" is no likelier a word than "hjørnet", nor "Į" than "Á", nor a letter alone than a
// sign apart from every letter ("1500 à please" for "1500 € please").
bool DoubtsDeclared(const Reading& own, const Reading& other);

// The judges that PutsDeclarationInDoubt asks after those that set a rival aside, in the order
// asked.

// A rival as likely as the declared reading or likelier, the priors aside, with what each sets at a
// word's start right against a number weighed there (GluedBeforeNumbersApart), is a doubt where,
// wherever the two differ, the declared reading reads a letter so where the rival reads a sign
// (LetterForSignBeforeNumber): texts set a sign there, never a small letter beyond ASCII, so that
// the declaration tells no encoding by it. The "ó250" of a declared Mac Roman for the "—250" of
// windows-1252; not its "Ü5", a capital as codes are written (ReadsCapitalGluedToNumber).
RivalVerdict DeclaredReadsLetterGluedToNumber(const Reading& own, const Reading& other);

// However likely the model makes the declared reading, a rival is a doubt where the declared one
// reads a letter that the language of the rest never writes where the rival reads letters that it
// writes (ReadsLettersOfOtherProse), and, where the two differ, a word of some language at least,
// as many as the declared reading: a short rest tells its language ill, and the French "Bientôt" of
// a declared windows-1252 amid "—sommes et’s © 20 sommes!", whose rest reads likeliest as Spanish,
// is no doubt for the "Bientōt" of no language of windows-1257, whose "ō" Spanish prose writes.
// The rest's words beyond ASCII tell the languages that it may be of as well
// (ReadsLettersOfOtherProseThanItsWords).
RivalVerdict DeclaredReadsLettersOfOtherProse(const Reading& own, const Reading& other);

// So it is where the declared reading sets a sign after a word where the rival reads a letter that
// the language writes there (ReadsSignForWordsEnd).
inline constexpr DoubtJudge DeclaredReadsSignForWordsEnd = DoubtWhere<ReadsSignForWordsEnd>;

// So it is where the declared reading reads a sign set after a word where the rival reads a letter
// that ends a word of the rest's language (ReadsSignAfterWordForLastLetter): the "metr™" of
// windows-1252 for the Portuguese "metrô" of Mac Roman.
inline constexpr DoubtJudge DeclaredReadsSignAfterWordForLastLetter =
    DoubtWhere<ReadsSignAfterWordForLastLetter>;

// So it is where the declared reading reads a word of no language's (IsWordOfSomeLanguage) over a
// letter for which the rival reads a sign that typography sets there: a dash or an ellipsis after
// a word, the trademark after a name (FollowsWordAsTypography), an apostrophe between two letters
// that joins a clitic as the languages join one, an em dash set closed between two words
// (SetAsNoLanguage tells both). The bytes of a windows-1252 "Account—", "Idag—", "Wait™",
// "John’s" and "er—er" read "Accountó", "Idagó", "Waitô", "Johnís" and "eróer" in Mac Roman,
// letters that the model weighs as a language's, in words that no language writes; a word that
// some language writes ("habló", where windows-1252 reads "habl—") is no doubt. Where the rest of
// the text tells a language, the word is judged by the languages that the rest may be of
// (RestLanguages::OfRest), and where it tells none, by those that its words may be of
// (LanguagesNearRest): the Spanish "reportó" that Mac Roman reads for the "report—" of "Room sent
// report— room John new." and "Report— see below." is no word of the English around it. A word
// before a mark of names is judged in every language, as names are written in all: the Polish
// "Łódź" of ISO-8859-16, where windows-1250 reads "Łód®".
RivalVerdict DeclaredReadsLetterForSignSetBesideWord(const Reading& own, const Reading& other);

// So it is where the declared reading reads a sign beyond ASCII beside letters that make no word of
// any language, where the rival reads a letter there and, with those letters, a word of some
// language: a sign that opens a word, after a space or at the start ("—rdenes" of windows-1252 for
// the Spanish "órdenes" of Mac Roman; a dash opens the lines of a dialogue, "—Hola", but before
// letters that make a word), or a symbol, punctuation, apostrophe or quotation mark that ends one,
// but those that typography sets after a word (IsSetAfterWord): the "Sar‡" and "Aqu’" of
// windows-1252 for the Italian "Sarà" and the Spanish "Aquí" of Mac Roman, where the rest of the
// text tells no language for ReadsSignForWordsEnd to ask; an apostrophe that ends a word ("dogs’")
// ends letters that make one. A dash, an ellipsis or
// a mark of names after letters that are no whole word of the language of the rest
// (IsWrittenWordAt, LanguageOfRest) is no doubt less: the "Lleg— tarde." and "O av™ e a av—." of
// windows-1252 for Mac Roman's "Llegó tarde." and "O avô e a avó.".
RivalVerdict DeclaredReadsSignBesideWordOfNoLanguage(const Reading& own, const Reading& other);

// So it is where the declared reading reads a letter where the rival reads a sign beside a number
// as texts set it there (ReadsLetterForSignSetBesideNumber), and reads, where the two differ, a
// word of no language, a letter right against a digit, or a letter alone that the language of the
// rest of the text never writes in its prose (LanguageOfRest, WritesInProse), or that none writes
// of the languages that the rest may be of that have prose to tell (NoneWritesInProse), those of
// its words beyond ASCII where it holds some (LanguagesOfWordsBeyondAscii), or, where the rest
// tells no language and holds ASCII alone, that no language sets before a number as often as texts
// set the rival's sign there (a rival's reading of it, Judged::kRival): the Mac Central European
// "99į", the Mac Roman "5 Ä" and the ISO-8859-2 "Š 12 bien!" for the "99°", "5 €" and "© 12" of
// windows-1250 and windows-1252. "į" is a word of Lithuanian, but none is written against a number;
// a letter alone is among the commonest words of some language, but French writes no "Š", and no
// language a "Š 12" as often as "© 12"; nor does German, whose "über Käse" the model makes
// likeliest Estonian in "Š 5 über Käse".
RivalVerdict DeclaredReadsLetterForSignBesideNumber(const Reading& own, const Reading& other);

// So it is where the declared reading reads a sign that starts no list where the rival reads a
// list's bullet (ReadsBulletOtherwise), or a currency's sign where it reads a bullet between words
// (ReadsCurrencyForBulletBetweenWords).
RivalVerdict DeclaredReadsBulletOtherwise(const Reading& own, const Reading& other);

// So it is where the declared reading reads a capital alone where the rival reads a dash between
// words (ReadsCapitalForDash), or a letter alone there that is no word of the language of the rest
// of the text (LanguageOfRest, IsNoWord): the "ó" that Mac Roman reads in "Il est parti — hier."
// of windows-1252 is no word of French.
RivalVerdict DeclaredReadsCapitalForDash(const Reading& own, const Reading& other);

// So it is where the rival, near in likelihood (kSignsNear, the priors aside), reads other letters
// and, where the two differ, a word of some language at every place, where the declared reading
// reads a word of none at one place at least, both judged in every language, as the language of
// a short text is a guess: the windows-1250 "fenętre", "Mańana" and "caffč" of a line of
// windows-1252 that declares it, for its "fenêtre", "Mañana" and "caffè". Where they differ in the
// abbreviation of a unit or a currency alone (DiffersPastUnitsAfterNumbers), no word tells.
RivalVerdict DeclaredReadsWordsOfNoLanguageWhereRivalReadsWords(const Reading& own,
                                                                const Reading& other);

// So it is where the rival, near in likelihood (kSignsNear, the priors aside), reads beside a
// number a sign that texts set there where the declared reading reads one that they do not: after a
// number (ReadsSignsBesideNumbersWorse after numbers, ReadsSignAgainstDigitWorse), or glued before
// one for a price's sign (ReadsOtherSignGluedBeforePrice, ReadsSignsBesideNumbersWorse), and
// wherever else the two differ a letter or a sign where the declared reading reads a sign: the
// "Rapporten 5 §", "Rapporten §250?" and "Sar‡ 99 §?" of a declared Mac Roman for the prices
// "Rapporten 5 €", "Rapporten €250?" and "Sarà 99 €?" of ISO-8859-15, its "12∞" and "‡" for the
// "12°" and "à" of French in windows-1252. A price read with another sign is lost to its reader,
// and a sign for a letter alone tells no encoding by itself, but the numbers tell which reads its
// signs. Before a number apart from it the "§" stands as texts set it ("See § 5"), worse than a
// price there, not wrong.
RivalVerdict DeclaredReadsSignsBesideNumbersWorse(const Reading& own, const Reading& other);

// So it is where the rival, near in likelihood (kSignsNear, the priors aside), reads after a number
// the word of a currency that locales set after their amounts where the declared reading reads
// none such (IsCurrencyWordAfterAmounts), other letters or signs, and wherever else the two differ
// alike: the "Cena 1500 Kè za kus." and "Cena 25 z³" of a declared windows-1252 or ISO-8859-15
// for the Czech crowns "Kč" and the Polish złoty "zł" of windows-1250. A price read in letters of
// no currency is lost to its reader, as one read with another sign is; the word of a declared
// reading's currency ("250 Kč" of windows-1250, where windows-1252 reads "Kè") is no doubt by it.
RivalVerdict DeclaredReadsCurrencyWordOtherwise(const Reading& own, const Reading& other);

}  // namespace brevane::docs::charset
