// The judges of how two readings of the same bytes differ: in signs alone or in letters, in the
// words that each reads where they differ and in the language of the rest that they read alike,
// whether a rival is a doubt of a declaration, and which reading of one byte a character is the
// rival of UTF-8. The guess and the judgement of declarations in encoding_detection.cc ask them;
// how one reading's words read in a language is word_judges.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"

namespace brevane::docs::charset {

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads them
// otherwise where a declaration is not given up for it: a letter where `own` reads the apostrophe
// of typography between two letters, as that apostrophe is the byte of a letter in other encodings
// ("Don’t" of windows-1252 is the "Donít" of Mac Central European); or a sign where `own` reads a
// letter, as the bytes of a wrong encoding read letters as signs far more often than the reverse
// ("nº" of ISO-8859-15 is the "n؛" of windows-1256).
bool ReadsOtherwiseThanDeclared(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads a letter
// for a byte that `own` does not read (a character that no text holds); where `within_word`, one
// that `own` reads between two letters, within a word ("ge\uFFFDpload").
bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other,
                          bool within_word = false);

// Whether `other`, a reading of the same bytes as `own` of as many units, reads a letter where
// `own` reads a code point for private use: a character of two bytes in a range that the encoding
// leaves to its users is read as it stands, and no count of unread bytes says it (the Big5 "值" of
// a page that declares GB18030 is one of GBK's).
bool ReadsLetterForPrivateUse(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, differs from
// it in signs alone ("¤20" for "€20", "≥" for "™"), so that it reads the same words. One that reads
// a letter or a space where `text` reads a sign (the no-break space that IBM866 reads for the "€"
// of Mac Cyrillic, which leaves the sign out), or that is of another length, whose characters do
// not stand for the same bytes, reads otherwise.
// Where `letters_of_no_script`, `other` may read there a letter of no script of its own as well
// (the micro sign "µ").
bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other,
                         bool letters_of_no_script = false);

// Where `other`, a reading of the bytes that `own` reads one character a unit too, reads the same
// text but, right before a number, a letter of the script of most of `own`'s letters where `own`
// reads a sign or a space beyond ASCII (the "à250" of windows-1252 for the "‡250" of Mac Roman, its
// "š250" for the no-break space of KOI8-R, its "œ250" for the "°250" of KOI8-R): how much less
// likely than `own` `other` may be for `own` to be in doubt; nothing where it reads no such letter,
// or one of another script (the "ё20" of KOI8-R for the "£20" of windows-1252 amid Latin words).
// No language sets such a letter before a number, nor do texts set most signs so ("°" stands after
// numbers, "÷" between them), so that how much likelier the model makes the sign tells nothing,
// and any reading not far less likely is a doubt. Where each such sign is one that texts set before
// numbers (IsSignSetBeforeNumbers: "±5", "© 2005", "№ 5"), the sign reads the likelier text, and
// only a letter nearly as likely (kSignsNear) is a doubt: the "ü250" of windows-1252 for IBM866's
// "№250". A price is what texts set before numbers most of all (IsCurrencySignBeforeAmounts): no
// such letter is its rival, be it nearly as likely, as windows-1252's "Û99" for Mac Roman's "€99".
std::optional<int64_t> LetterForSignBeforeNumber(std::u16string_view own,
                                                 std::u16string_view other);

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
// worse there than a price, not wrong.
bool ReadsSignsBesideNumbersWorse(std::u16string_view text, std::u16string_view other,
                                  bool before = true);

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
// "Caffč" of windows-1250 a word of none). A reading of another length, whose characters do not
// stand for the same bytes, is a rival unless `reading` reads each of its words beyond ASCII as a
// word of the language of its rest (the words of ASCII), no fewer letters beyond ASCII than
// `other`, and `other` reads one of the script of `reading`'s letters that is a word of no
// language: the "één" of IBM852 amid Dutch, where Shift_JIS reads the full-width "ｂＯn".
// A reading that reads an apostrophe between letters where the other reads a word over them
// (ReadsWordOverApostropheAt) reads fewer.
bool ReadsAsManyWords(const Reading& reading, const Reading& other);

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads,
// where the two read other letters, a letter that the language of the rest of the text never
// writes in its prose (WritesInProse) and `other` none such: the "cošperatieve" of windows-1252
// amid Dutch words, where Mac Roman reads the "coöperatieve" that Dutch writes. None where the rest
// tells no language (LanguageOfRest), or one of which there is no such prose.
bool ReadsLettersOfOtherProse(const Reading& reading, const Reading& other);

// Whether `own` reads, where `other`, a reading of the same bytes one character a unit too, reads a
// bullet that starts a line's item (a bullet before a space and a word, first of its line or of a
// page's paragraph), a sign that starts no list: KOI8-R's "∙" for the "•" of windows-1251, the "¥"
// of windows-1252 for that of Mac Roman.
bool ReadsBulletOtherwise(std::u16string_view own, std::u16string_view other);

// Whether `own` reads a capital alone where `other`, a reading of the same bytes one character a
// unit too, reads a dash beyond ASCII between two spaces between words, as typography sets one:
// the "Р" of windows-1251 in "passwd Р файл паролей" for the en dash of Mac Cyrillic, a capital
// that no sentence sets alone amid its words.
bool ReadsCapitalForDash(std::u16string_view own, std::u16string_view other);

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, sets a sign
// beyond ASCII right after a word's small letters where `other` reads a small letter that ends the
// word, one that the language of the rest of the text writes (LanguageOfRest): the "‡" of
// windows-1252 in "solicitar‡" amid Portuguese words, for the "solicitará" of Mac Roman. Not the
// signs that typography sets after a word: the ellipsis and dashes, an apostrophe or a quotation
// mark, the trademark after a name.
bool ReadsSignForWordsEnd(const Reading& own, const Reading& other);

// Whether `other`, a reading of the bytes that `own`, the declared one, reads, whose text is
// likelier, the priors aside, and reads as words, is a doubt of the declaration. Where it reads
// other signs alone, where its text is likelier by kSignsNear at least, each sign that stands
// against another sign weighed by itself too (SignOfClassCost) in a text of the Latin script, as
// the model weighs the signs of a class alike (the "¤20" of windows-1252 under its declaration is
// 10 bits less likely than the "€20" of ISO-8859-15, the "€99" of ISO-8859-15 as likely as the
// "§99" of Mac Cyrillic, and the half-width "｣250" of Shift_JIS, a sign that no Latin text writes,
// far less likely than "£250"); never where it reads a space beyond ASCII beside a space for each
// sign that differs, which leaves the sign out (IBM866's no-break space for the "€" of Mac
// Cyrillic's "12 €."), nor where it reads after a number a sign that texts do not set there for one
// that they do (ReadsSignsBesideNumbersWorse: Mac Cyrillic's "5 §" for the "5 €" of ISO-8859-15).
// Where it reads a letter for the declared reading's apostrophe between two
// letters, and a word of its language or of one that the rest of the text may be of over them,
// always: the "línea" of Mac Roman is no clitic's "l’nea" of windows-1252, however likely French
// makes that. Where it reads other letters, where it reads fewer words of no language
// (WordsOfNoLanguage) than the declared reading, whose words are judged in every language, as the
// language of a short text is a guess ("città" is Italian where the model takes "“città”?" for
// Catalan), and the rival's in its own language but for a letter alone and a word that writes an
// accent apart, judged in the languages that the rest of the text may be of (the "à" of Mac Roman's
// "the 99 à thanks" for "the 99 € thanks" is none of English); or as many, where its text is
// likelier by kSignsNear but for a margin that tells no more than the words (a letter alone or a
// word that writes an accent apart against the declared reading's letters, which makes its
// reading's language the one that writes it: the windows-1250 "Č™" for the Italian "È™", the
// windows-1258 "coś" for "così"; a letter alone against a sign beside a number, or a sign apart
// against a letter alone, as the model weighs letters and signs by tables apart: "1500 à?" for
// "1500 €?", "Dag · morgun" for "Dag á morgun"; a word of some language over a whole word and a
// sign that typography sets after it: the Macedonian "ЌЕ" of Mac Cyrillic for "Í…", the Turkish
// "IŞ" of windows-1250 for "I™"), where the declared reading reads a sign for its
// letter (ReadsSignForLetter), or where it reads other letters where the declared reading reads
// letters too and the rest of the text tells a language that writes them
// (ReadsLettersOfNoLanguage), as the declared "şi" of ISO-8859-2 in a Romanian text whose "și" is
// of ISO-8859-16. Elsewhere the declaration tells the encoding where the words do not: "hjærnet" is
// no likelier a word than "hjørnet", nor "Į" than "Á", nor a letter alone than a sign apart from
// every letter ("1500 à please" for "1500 € please"). A reading of another length, whose characters
// do not stand for the same bytes, is a doubt where it reads as its language's text and the
// declared reading holds a word of no language: the "舊!" of EUC-JP is none of the Icelandic "Á—!"
// of Mac Roman.
bool DoubtsDeclared(const Reading& own, const Reading& other);

// Whether the model's margin between `own` and `other`, readings of the same bytes one character
// a unit, tells no more than their words do, where `other` is the likelier. The model weighs a
// letter alone and a word that writes an accent apart likelier in the language that writes the
// letter, which they make their reading's own, and a letter and a sign by tables apart. So where
// the two differ, at one letter at least, `other` reads letters alone or words that write an accent
// apart against letters of `own` (the windows-1250 "Č™" for the Italian "È™", the windows-1258
// "coś" for "così", the windows-1252 "ê dag" for the Icelandic "Í dag" of Mac Roman) or against its
// signs apart from letters beside a number, as prices and measures set them (the "à" of Mac Roman's
// "Riunione 1500 à?" for "1500 €?"); signs apart from letters against its letters alone (Mac
// Roman's "Dag · morgun" for the Icelandic "Dag á morgun"); or signs against its signs that cost no
// less among their classes (SignOfClassCost: Mac Roman's "12∞" for "12°").
bool MarginTellsNoMoreThanWords(std::u16string_view own, std::u16string_view other);

// Whether `rival`, a reading of the bytes that `best`, the likeliest, reads one character a unit
// too, reads where the two differ letters of the script of its rest, each in a word of its
// language or, a letter alone, of one that the rest may be of, where the model's margin between
// them tells no more than those words (MarginTellsNoMoreThanWords) and, the priors aside, is within
// kSignsNear, the signs weighed by their classes or each by itself: the Icelandic "Dag á morgun ...
// á opin á?" of windows-1252 against the "Dag · morgun ... · opin ·?" of Mac Roman, the "Í dag" of
// Mac Roman against the "ê dag" of windows-1252, the Italian "così" of windows-1252 against the
// "coś" of windows-1258. Neither the words nor the model tell which the text is, and only the prior
// of the likeliest's encoding chose it. A sign that `best` sets beside a number as texts set it
// there is plain against a letter alone ("5 € team" against Mac Roman's "5 à team").
bool ReadsWordsThatTheMarginDoesNotTell(const Reading& best, const Reading& rival);

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads a space
// beyond ASCII right beside a space wherever the two differ, where `own` reads a sign that a reader
// sees: the no-break space that IBM866 reads in "12  ." for the "€" of Mac Cyrillic's "12 €.". It
// reads the text with that sign left out, a blank more that no reader asks for, which the model
// weighs likelier by what the sign costs.
bool ReadsBlankBesideBlankForSigns(std::u16string_view own, std::u16string_view other);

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

// `text` with a space in place of each character beyond ASCII: what every reading of its bytes in
// an encoding that reads ASCII as ASCII reads alike.
std::u16string RestOf(std::u16string_view text);

// The encoding of a reading of well-formed UTF-8 `part` in one byte a character that reads as the
// language of the rest of the text, where the UTF-8 reading sets a letter that that language never
// writes and holds no more letters beyond ASCII than UTF-8 by chance does, or some that its own
// language does not write: the bytes of a capital of windows-1252 standing as a word before a sign
// of 0x80-0xBF are well-formed UTF-8 of a letter of another block (the Italian "È— aperto" is the
// "ȗ aperto" of Latin Extended-B, the Portuguese "É™ obrigado." the "ə obrigado." of IPA, and
// "Riunione È™" the "Riunione ș" of a language that writes "ș" and reads "Riunione" as well).
// Empty where none does so: where the reading in one byte a character reads letters that the
// language of the rest does not write either (the UTF-8 "The code is ș here" is the "È™" of
// windows-1252 amid English), or where the UTF-8 reading's letters are many and all of the
// language of its words. A UTF-8 reading of no letter beyond ASCII whose characters beyond it are
// few signs that no text writes or marks of direction has for its rival the first reading in one
// byte a character that reads as a language, whatever the rest reads as (the "Pam" and Arabic
// letter mark of the CP852 "Paměť"). Weighed on the part of the text that the readings weigh.
std::string RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax);

// Whether well-formed UTF-8 `part`, the part of the text that the readings weigh, reads few
// letters beyond ASCII, as UTF-8 by chance does, none of them of the language that makes it
// likeliest, at a cost that no language's text has: the "Ǜ멌꿳" of eight random bytes beyond ASCII,
// a Latin capital beside syllables of Hangul that no text writes. Of no letter beyond ASCII, where
// its few characters beyond it hold a code point outside every block of Unicode, which no version
// assigns and no writer can have typed: the "£", U+3CCA8 and "܍" of eight random bytes.
bool Utf8ReadsAsNoLanguage(std::string_view part, bool whole, TextSyntax syntax);

}  // namespace brevane::docs::charset
