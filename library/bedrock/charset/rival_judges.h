// The judges of how two readings of the same bytes differ: in signs alone or in letters, in the
// words that each reads where they differ and in the language of the rest that they read alike.
// The guess asks them of its rivals (encoding_guess.cc), and the judges of a declared reading's
// rivals (declared_judges.h) and of the model's margin (margin_judges.h) build on them; how one
// reading's words read in a language is word_judges.h's.
#pragma once

#include <unicode/uscript.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"

namespace brevane::docs::charset {

// What a judge of a rival reading tells: that the rival is a doubt (true: it makes the likeliest
// reading a guess, or puts a declaration in doubt), that it is none (false), or nothing, for the
// next judge to tell.
using RivalVerdict = std::optional<bool>;

// The judge whose whole rule is one test of the two readings, `own` and `other`: the rival is a
// doubt where `Doubts` holds of them, and else it tells nothing.
template <bool (*Doubts)(const Reading& own, const Reading& other)>
RivalVerdict DoubtWhere(const Reading& own, const Reading& other) {
  if (Doubts(own, other)) return true;
  return std::nullopt;
}

// The judge whose whole rule is one test of the two readings that sets the rival aside: it is no
// doubt where `Clears` holds of them, and else it tells nothing.
template <bool (*Clears)(const Reading& own, const Reading& other)>
RivalVerdict NoDoubtWhere(const Reading& own, const Reading& other) {
  if (Clears(own, other)) return false;
  return std::nullopt;
}

// The test of two readings that `Test` makes of their texts alone.
template <bool (*Test)(std::u16string_view own, std::u16string_view other)>
bool OfTexts(const Reading& own, const Reading& other) {
  return Test(own.text, other.text);
}

// What the first of `judges`, each asked with `args` in their order, that tells says; nothing where
// none tells.
template <typename Judge, size_t N, typename... Args>
RivalVerdict FirstVerdict(const Judge (&judges)[N], const Args&... args) {
  for (const Judge judge : judges) {
    if (const RivalVerdict verdict = judge(args...)) return verdict;
  }
  return std::nullopt;
}

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, differs from
// it in signs alone ("¤20" for "€20", "≥" for "™"), so that it reads the same words. One that reads
// a letter or a space where `text` reads a sign (the no-break space that IBM866 reads for the "€"
// of Mac Cyrillic, which leaves the sign out), or that is of another length, whose characters do
// not stand for the same bytes, reads otherwise.
// Where `letters_of_no_script`, `other` may read there a letter of no script of its own as well
// (the micro sign "µ").
bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other,
                         bool letters_of_no_script = false);

// Whether the character at `at` of `text` is a capital that opens a sentence: the text's first
// character, or one after a mark that ends a sentence and blanks.
bool OpensSentenceWithCapitalAt(std::u16string_view text, size_t at);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads
// otherwise only the capitals that open `own`'s sentences (the text's first character, or one after
// a mark that ends a sentence and blanks), each as a sign or a blank glued to the small letters of
// its word, or as the same letter small: the "—пасибо" and "я не понимаю." of Mac Cyrillic for the
// "Спасибо" and "Я не понимаю." of windows-1251.
bool DiffersInOpeningCapitalsAlone(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, differs from
// it only in letters of Romanian that one holds with a cedilla and the other with a comma below
// ("şi" of ISO-8859-2 and windows-1250, "și" of ISO-8859-16, the same bytes): one letter to its
// readers, which the older encodings hold with the cedilla alone, as Unicode had no other before
// it gave them the comma. It reads the same text.
bool DiffersInLetterFormsAlone(std::u16string_view own, std::u16string_view other);

// Where `other`, a reading of the bytes that `own` reads one character a unit too, reads the same
// text but, right before a number, a letter of the script of most of `own`'s letters where `own`
// reads a sign or a space beyond ASCII (the "à250" of windows-1252 for the "‡250" of Mac Roman, its
// "š250" for the no-break space of KOI8-R, its "œ250" for the "°250" of KOI8-R): how much less
// likely than `own` `other` may be for `own` to be in doubt; nothing where it reads no such letter,
// or one of another script (the "ё20" of KOI8-R for the "£20" of windows-1252 amid Latin words).
// No language sets such a letter before a number, nor do texts set most signs so ("°" stands after
// numbers, "÷" between them), so that how much likelier the model makes the sign tells nothing of
// itself, and any reading not far less likely is a doubt; what texts set at a word's start right
// against a number (GluedBeforeNumberCost) tells more, which the guess weighs where no commoner
// encoding reads the letter. Where each such sign is one that texts set before numbers
// (IsSignSetBeforeNumbers: "±5", "© 2005", "№ 5"), the sign reads the likelier text, and only a
// letter nearly as likely (kSignsNear) is a doubt, where the letter's encoding is not the commoner
// (the guess weighs the commoner's letter as before any sign). A price is what texts set before
// numbers most of all (IsCurrencySignBeforeAmounts): no such letter is its rival, be it nearly as
// likely, as windows-1252's "Û99" for Mac Roman's "€99".
std::optional<int64_t> LetterForSignBeforeNumber(std::u16string_view own,
                                                 std::u16string_view other);

// Whether the character at `at` of `text` stands at a word's start right against the digits of a
// number: a digit follows it, and neither a letter nor a digit stands before it ("£250", "A4",
// "(250"; not the "x" of "0x250" nor the "e" of "Note2").
bool StandsGluedBeforeNumber(std::u16string_view text, size_t at);

// What `other`, a reading of the bytes that `own` reads one character a unit too, costs beside
// `own` for what each sets at a word's start right against a number where the two differ
// (GluedBeforeNumberCost): `other`'s cost there less `own`'s, in 1/kCostScale bits.
int64_t GluedBeforeNumbersApart(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads, where
// the two differ, a capital at a word's start right against a number at one place at least: codes,
// sizes and lines are written so ("A4", "F1", the "Ü5" of a German line of trains), where texts set
// no small letter beyond ASCII so, so that what they set there (GluedBeforeNumberCost) does not
// weigh against it.
bool ReadsCapitalGluedToNumber(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads where
// the two differ a letter that `language` writes, at one place at least.
bool ReadsLetterOfLanguage(std::u16string_view own, std::u16string_view other,
                           std::string_view language);

// Whether `text`, a reading of the bytes that `other` reads one character a unit too, reads beside
// a number (with spaces or none between) a sign beyond ASCII that texts do not set there where
// `other` reads one that they do, at one place at least, and nowhere the reverse: before a number,
// another sign for the sign of a currency that a locale sets before its amounts
// (IsCurrencySignBeforeAmounts: the "§1500" of Mac Cyrillic for the price "€1500" of ISO-8859-15);
// after one, a sign that texts do not set there for one that they do (IsSignSetAfterNumbers: the
// "1500 §" of Mac Cyrillic for the "1500 €" of German or French). The model weighs such signs
// alike. Other signs before numbers are weighed as LetterForSignBeforeNumber tells. After numbers
// alone where not `before`: texts set the "§" before numbers too ("§ 12"), so that it reads
// worse there than a price, not wrong. Quotation marks that quote a number stand as texts set them
// (the "“2.0”" of ISO-8859-13, where Mac Roman reads "¥2.0°").
bool ReadsSignsBesideNumbersWorse(std::u16string_view text, std::u16string_view other,
                                  bool before = true);

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, reads right
// against a digit a sign beyond ASCII that texts do not set so where `other` reads one that they
// do (SignAfterNumberCost), at one place at least, and nowhere the reverse: the "99∞" of Mac Roman
// for the "99°" of windows-1252. The "∞" of "x → ∞" or "1 - ∞" stands apart from the number.
bool ReadsSignAgainstDigitWorse(std::u16string_view own, std::u16string_view other);
// Where `own` so reads the bytes that `other` reads (ReadsSignAgainstDigitWorse), what it costs
// beside it for its signs right against a digit where the two read other signs there: each
// weighed by itself among the signs that texts set so (SignAgainstDigitCost), as the model weighs
// them alike by their class; nothing where it does not read them worse.
std::optional<int64_t> SignsAgainstDigitReadWorseCost(std::u16string_view own,
                                                      std::u16string_view other);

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

// Whether `other`, a reading of the bytes that `reading` reads, reads where they differ as many
// words as `reading` does (WordsOfNoLanguage): the "Itís Johnís" of Mac Central European, two words
// of no language, is no rival of the "It’s John’s" of windows-1252, nor "Quió" of "Qui—", nor the
// "cittą" of windows-1257 of the Italian "città"; where the two read alike many words of no
// language, each is, but where the rival's letters are none of the rest of the text's language
// (ReadsLettersOfNoLanguage), or where the letters by which they differ stand where the likeliest's
// language writes its own and neither the rival's language nor one that the rest may be of writes
// the rival's (beside the characters around them, WritesPair: the "uūkoduotas" of ISO-8859-10 for
// the Lithuanian "užkoduotas", which the tables lack). The words of each are judged in its own
// language and in those that the words that the two read alike may be of, as a short line is often
// weighed likeliest as another language than its own ("Amanhã obrigado 20° hoje" as Crimean Tatar,
// where "Amanhã" is a word of Portuguese and the "Amanhć" of windows-1250 none); in any language
// where the two read no word alike and the rival is not nearly as likely, as a word and signs alone
// tell no language ("Caffè™" is weighed likeliest as Sardinian, where "Caffè" is Italian and the
// "Caffč" of windows-1250 a word of none); where each reads other letters, words of its own
// language, the rival reads fewer where the rest tells a language that the likeliest's may be and
// the rival's may not (the Croatian "će" of windows-1250 amid Esperanto, for the Esperanto "ĉe"). A
// reading of another length, whose characters do not stand for the same bytes, is a rival unless
// `reading` reads each of its words beyond ASCII as a word of the language of its rest (the words
// of ASCII), and `other` fewer letters beyond ASCII, or as many and one of the script of
// `reading`'s letters that is a word of no language: the "één" of IBM852 amid Dutch, where
// Shift_JIS reads the full-width "ｂＯn", or the German "Tür", where it reads the "T〉" of a sign
// for the letter. A reading that reads an apostrophe between letters where
// the other reads a word over them (ReadsWordOverApostropheAt) reads fewer.
bool ReadsAsManyWords(const Reading& reading, const Reading& other);

// How many of the words of `text` that `other`, a reading of the same bytes one character a unit
// too, reads otherwise are words of some language (IsWordOfSomeLanguage).
int64_t WordsOfSomeLanguageReadOtherwise(std::u16string_view text, std::u16string_view other);

// Whether, of the words that `text` and `other`, a reading of the same bytes one character a unit
// too, read otherwise, `text` reads one of some language (IsWordOfSomeLanguage) at least, and as
// many as `other` reads.
bool ReadsNoFewerWordsWhereTheyDiffer(std::u16string_view text, std::u16string_view other);

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads,
// where the two read other letters, a letter that the language of the rest of the text never
// writes in its prose (WritesInProse) and `other` none such: the "cošperatieve" of windows-1252
// amid Dutch words, where Mac Roman reads the "coöperatieve" that Dutch writes. None where the rest
// tells no language (LanguageOfRest), or one of which there is no such prose.
bool ReadsLettersOfOtherProse(const Reading& reading, const Reading& other);

// Whether `own` reads, where `other`, a reading of the same bytes one character a unit too, reads a
// bullet that starts a line's item (a bullet before a space and a word, first of its line or of a
// page's paragraph), a sign that starts no list: KOI8-R's "∙" for the "•" of windows-1251, the "¥"
// of windows-1252 for that of Mac Roman. None where the two are of other lengths, whose characters
// do not stand for the same bytes.
bool ReadsBulletOtherwise(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads a space
// beyond ASCII right beside a space wherever the two differ, where `own` reads a sign that a reader
// sees: the no-break space that IBM866 reads in "12  ." for the "€" of Mac Cyrillic's "12 €.". It
// reads the text with that sign left out, a blank more that no reader asks for, which the model
// weighs likelier by what the sign costs. Where `clitics_of` names a language, a space beyond ASCII
// between two letters counts too where `own` reads there an apostrophe that joins a clitic as that
// language or a common clitic joins it (the IBM866 "sommes s est s" for the "sommes’s est’s" of
// ISO-8859-13): a blank that parts a word from its clitic, which the model weighs as a space.
bool ReadsBlankBesideBlankForSigns(std::u16string_view own, std::u16string_view other,
                                   std::string_view clitics_of = {});

// Whether every character beyond ASCII of `text` is a sign that stands beside a number as texts set
// it there (a currency's sign that a locale sets before its amounts, before one; after one, a sign
// that texts set after numbers), and `text` holds one at least: the "°" of "21 °C", the "€" of
// "€250" and of "5 €".
bool SetsSignsBeyondAsciiBesideNumbersAlone(std::u16string_view text);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads a letter
// where `own` reads a sign beyond ASCII beside a number as texts set it there (a currency's sign
// that a locale sets before its amounts, before one; after one, a sign that texts set after
// numbers), at one place at least: Mac Roman's "5 à team" for the "5 € team" of windows-1251.
bool ReadsLetterForSignSetBesideNumber(std::u16string_view own, std::u16string_view other);

// Whether `other` so reads a blank beside a blank (ReadsBlankBesideBlankForSigns) wherever `own`
// reads a sign beside a number as texts set it there (a price's "€250" before its amount, the
// "5 €" after one): IBM866's "le  250 prix 5  ?" leaves out both euro signs of Mac Cyrillic's
// French "le €250 prix 5 €?", a text that no writer writes, however much likelier the model makes
// it.
bool LeavesOutSignsBesideNumbers(std::u16string_view own, std::u16string_view other);

// How much likelier the rest of a text (its characters of ASCII) may read in another language than
// in a language for the rest to read as that language. A word or two of a language read nearly as
// likely in a near one (Italian and Portuguese words beside a capital of their own, on the text and
// page roads, read at most 4 bits less likely in their language than in the likeliest one), but
// four words of English ("The code is here") read 6.7 bits likelier than in any other language.
constexpr int64_t kRestNear = 4 * kCostScale;

// How much less likely than a reading a rival must be for words of any language to tell the two
// apart where they read no word alike: the tables know the commonest words of the catalogs of most
// languages and few beyond, so that the "דוד" of windows-1255, 1.2 bits less likely, is no word
// of any where the "مهم" of windows-1256 is one of Persian. Where both read words of no language
// there, a margin as wide tells which the text writes.
constexpr int64_t kWordsAloneNear = 4 * kCostScale;

// How many words of ASCII letters, of two letters or more, that some language writes
// (IsWrittenWordOfAscii), tell of a letter alone whether a language of theirs writes it alone
// (ReadsLetterAloneThatItsWordsDoNotWrite). A word of no language tells nothing of it: the
// "obrigado" that the tables do not hold, thrice about the Portuguese "é".
constexpr size_t kWordsAboutLetterAlone = 3;

// Whether `reading`, whose letters beyond ASCII are Latin letters alone, none against a digit,
// reads one as a word that none of the languages that write the most of its words of ASCII letters
// writes (IsWordOfLanguageOfMost), where it holds kWordsAboutLetterAlone such words or more to
// tell it: the Galician "á" that windows-1252 reads for the "·" of Mac Roman in "Accueil · Contact
// · Aide" and "Start · Kontakt · Hilfe", not the "à" of "Il est à Paris". A letter alone amid words
// of other letters beyond ASCII is weighed with them, and one against a number by the judges of
// numbers.
bool ReadsLetterAloneThatItsWordsDoNotWrite(const Reading& reading);

// How rare among the signs of its class (SignOfClassCost) a sign must be for a text to set it
// between two words seldom: in the tables, the separators of lists and menus that texts set so
// ("–", "…", "•", "·", "—") cost 1 to 5.5 bits, the "‡" of Mac Roman 11.5: 8 bits lies between
// them, 2.5 bits above the dearest separator and 3.5 below the "‡".
constexpr int64_t kSeldomSetBetweenWords = 8 * kCostScale;

// Whether, wherever `own` and `other`, readings of the same bytes one character a unit, differ,
// `own` reads a letter beyond ASCII alone between two words of ASCII letters, spaces and signs of
// ASCII alone between, as a word of a language that writes one of those two and another word of
// `own` (IsWrittenWordOfAscii, IsWordOfLanguageOfAll), where `other` reads less than a word: a
// sign that texts seldom set between words (kSeldomSetBetweenWords), beside no number, or a
// letter alone that no language that writes both words writes alone. So the "‡" of Mac Roman
// for the French "à" of windows-1252 in "Bonjour à tous" and "Tea à la mode", and the Slovak "Č"
// of windows-1250 for the Italian "È" of "Perché no? È facile.": the rival reads no other words,
// but fewer. Not so where the words about the letter are too few to tell (the "Qui đ!" of IBM852
// for the Italian "Qui –!" of Mac Roman; the "í" of "Dag’s er í opin", amid one word alone that
// the tables know of Icelandic), nor where the rival reads a separator ("Uno · dos · tres" of
// Mac Roman, which windows-1252 reads with the Galician "á"). A capital alone that opens the text
// before a word of ASCII letters is one of a language that writes that word ("È vero.", whose "Č"
// of windows-1250 is a word of none), as a writer opens a sentence with a word and the rival's
// letter is none.
bool ReadsLessForLetterAloneAmidItsWords(std::u16string_view own, std::u16string_view other);

// `text` with a space in place of each character beyond ASCII: what every reading of its bytes in
// an encoding that reads ASCII as ASCII reads alike.
std::u16string RestOf(std::u16string_view text);

// Whether `c` is a sign that a reader sees: no letter, space, format character or junk, as the
// model weighs a control.
bool IsSeenSign(char16_t c);

// Whether the character at `at` of `text` stands apart from every letter.
bool StandsApartFromLetters(std::u16string_view text, size_t at);

// Whether the character at `at` of `text` stands beside a number, right before or after it, with
// spaces or none between.
bool StandsBesideNumber(std::u16string_view text, size_t at);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, differs from
// it only where `own` reads an ordinal indicator beside a number (StandsAsOrdinalAt: "1º", "n.º
// 3"), which the model weighs there as a sign, and `other` reads a sign: the "1×" of windows-1255
// for the "1ª" of windows-1252.
bool ReadsSignsForOrdinalsAlone(std::u16string_view own, std::u16string_view other);

// The rest of the text of `reading`, a reading of the bytes that `other` reads one character a unit
// too, where the two read alike: the text with its words where they differ and a page's tags left
// out, its words alone (each followed by a space), and how many letters they hold.
struct AlikeRest {
  std::u16string text;
  std::u16string words;
  int64_t letters = 0;
};

AlikeRest AlikeRestOf(const Reading& reading, const Reading& other);

// The language of the rest of the text of `reading`, a reading of the bytes that `other` reads one
// character a unit too (AlikeRestOf, LanguageOf).
std::optional<std::string_view> LanguageOfRest(const Reading& reading, const Reading& other);
// The same of `rest`, the rest of a text that AlikeRestOf gave.
std::optional<std::string_view> LanguageOfRest(const AlikeRest& rest);

// The languages that the words of `rest` may be of (LanguagesNear within kLanguagesNear); none
// where it holds no word.
std::vector<std::string_view> LanguagesNearRest(const AlikeRest& rest);

// Whether `reading` and `other`, readings of the same bytes one character a unit weighed as two
// languages, differ in letters alone, each of those of `reading` one that its language writes, and
// `rest`, what the two read alike (AlikeRestOf), tells its language over the other's by its
// commonest words: two of them at least are that language's and not the other's, more than the
// reverse. The Esperanto "estas" and "jam" of "La aŭtoro estas jam for" of ISO-8859-3, where
// windows-1252 reads the "aýtoro" of Faroese.
bool RestTellsLanguageOfItsLetters(const Reading& reading, const Reading& other,
                                   const AlikeRest& rest);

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
bool ReadsLettersOfNoLanguage(const Reading& reading, const Reading& other);

// How the apostrophes of a reading are judged against another reading's word over them: each, or
// each but one that joins a clitic to a word of the clitic's language
// (JoinsCliticToWordOfItsLanguage), which reads as words as well as the other's word does.
enum class Apostrophes { kEach, kButThoseJoiningWords };

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads a letter
// where `own` reads an apostrophe between two letters (of `apostrophes`), and over all the letters
// that it joins a word of its language or of one that the rest of the text may be of
// (LanguagesNear). Weighed where the rest holds no word, in `other`'s language alone.
bool ReadsWordOverApostrophe(const Reading& own, const Reading& other,
                             Apostrophes apostrophes = Apostrophes::kEach);

// How many runs of letters of `text` of `script` that hold a letter beyond ASCII are no words of
// any language (IsNoWord), each judged by itself: letters of the script of another reading's text
// that make no word ("ｂＯn", full-width Latin letters amid Dutch), where letters of another
// script may be a text of another language (the "衑" of GB18030 for the "Đe" of Vietnamese
// syllables).
int64_t WordsOfNoLanguageIn(std::u16string_view text, UScriptCode script);

}  // namespace brevane::docs::charset
