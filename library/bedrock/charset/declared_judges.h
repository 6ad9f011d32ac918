// The judges of a declared reading's rivals: whether a reading of the same bytes in another
// encoding doubts the declaration or belies it, where the declared reading reads otherwise or
// leaves bytes unread (declared_encoding.cc asks them).
#pragma once

#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"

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

}  // namespace brevane::docs::charset
