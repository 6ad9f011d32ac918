// The judges of a declared reading's rivals: whether a reading of the same bytes in another
// encoding doubts the declaration or belies it, where the declared reading reads otherwise or
// leaves bytes unread (declared_encoding.cc asks them).
#pragma once

#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads them
// otherwise where a declaration is not given up for it: a letter where `own` reads the apostrophe
// of typography between two letters, as that apostrophe is the byte of a letter in other encodings
// ("Don’t" of windows-1252 is the "Donít" of Mac Central European), or the acute accent that
// keyboards give for it there where the letter is a Latin one that makes no word of any language
// ("don´t", the "donīt" of ISO-8859-10, not the Latvian "Rīki"); or a sign where `own` reads a
// letter, as the bytes of a wrong encoding read letters as signs far more often than the reverse
// ("nº" of ISO-8859-15 is the "n؛" of windows-1256).
bool ReadsOtherwiseThanDeclared(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the bytes that `own` reads one character a byte too, reads a letter
// for a byte that `own` does not read (a character that no text holds); where `in_word`, one that
// `own` reads within a word: between two letters ("ge\uFFFDpload"), or beside letters that make
// no language's word where `other` reads one of some language (the "\uFFFDxito" of windows-1252
// for the Portuguese "êxito" of Mac Roman; not "alt\uFFFD.").
bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other, bool in_word = false);
// Whether `own`, whose characters beyond ASCII are each one that no text holds (a byte that its
// encoding does not read), is read by `other`, of as many units, with a letter between two letters
// for one of them, in a word of no language: the "gelüscht" of CP852 for a stray 0x81 of
// windows-1252 in "gel\x81scht", a line of ASCII but for a damaged byte, where a byte of a DOS code
// page makes a word ("bündelte" of CP850 under windows-1252). Not a text that holds letters beyond
// ASCII besides, as a text of `other`'s encoding does ("Šťastnou cestu!" of windows-1250, whose
// "Š" windows-1252 reads alike and whose "ť" it leaves unread; "žluťoučký").
bool ReadsLetterOfNoWordForUnread(std::u16string_view own, std::u16string_view other);

// Whether `other`, a reading of the same bytes as `own` of as many units, reads a letter where
// `own` reads a code point for private use: a character of two bytes in a range that the encoding
// leaves to its users is read as it stands, and no count of unread bytes says it (the Big5 "值" of
// a page that declares GB18030 is one of GBK's). Mac Roman's Apple logo (U+F8FF), a sign that its
// encoding defines and its texts write, is none of them.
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

// How many words of a rest tell the languages that write the most of them: more tell no other, and
// would cost a lookup in each language's tables apiece.
inline constexpr int kWordsTellingLanguages = 64;

// The languages that write the most of the first kWordsTellingLanguages words of `words` (each
// followed by a space) but `left_out`, one of them at least: of ASCII letters a word that its texts
// write (IsWrittenWordOfAscii), beyond ASCII one of its words (IsKnownWord). None where none writes
// one. A rest of everyday words ("Hoje o ... veio.") holds words that the catalogs never write
// ("veio"), so that few languages write all of them, and the model may weigh it likeliest as a
// language that writes none ("o" and "veio" as Lithuanian).
std::vector<std::string_view> LanguagesWritingMostWords(std::u16string_view words,
                                                        std::u16string_view left_out = {});

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, sets a sign
// that typography sets after a word (IsSetAfterWord: a dash, the ellipsis, a mark of names) right
// after letters that are no word of a language that the rest of the text may be of
// (RestLanguages::OfRestOrNear, LanguagesWritingEveryWord), where `other` reads there a small
// letter that ends a word of that language: one of its words (the Portuguese "Bisavô" and "Vovô",
// the Spanish "ganó", where windows-1252 reads the "Bisav™", "Vov™" and "gan—" of Mac Roman's
// bytes), or, after small letters alone before a mark of names, whose word no name is, a letter
// that its words end with often (EndsWordsWith: "metrô" for "metr™"). A name before the mark is a
// word of no language ("Thunderbird™", whose "ô" no language ends "Thunderbird" with) or one of
// the rest's ("Merci™"), and a word before a dash one of the rest's ("Report— see below", where
// Mac Roman reads the Spanish "Reportó" amid English), unless, after small letters, `other` reads
// a word of the rest's languages there too, and its text is the likelier, the priors aside (the
// "gan—" and "ganó" of "O'Donnell", Irish and Spanish).
bool ReadsSignAfterWordForLastLetter(const Reading& own, const Reading& other);

// Whether `other`, a reading of the same bytes as `own` one character a byte, reads a letter of
// another script wherever `own` reads a letter that it does not, and does so somewhere: the
// Cyrillic capitals that KOI8-R reads for the Hebrew letters of windows-1255 ("ОДЕ" for "והן").
bool ReadsLettersOfAnotherScript(std::u16string_view own, std::u16string_view other);

// Whether `own`, the declared reading, reads as its language's text (ReadsAsLanguage) and
// `other`, another reading of its bytes, reads letters of another script where it reads letters
// of a script other than Latin (ReadsLettersOfAnotherScript): the declaration tells the script, and
// the model weighs the two scripts by tables learnt apart, so that `other` is no rival of it (the
// Hebrew of a declared windows-1255, stored in the visual order that the tables never learnt,
// against KOI8-R's Cyrillic capitals). Latin letters tell no such thing: many encodings hold them,
// each at other bytes, so that the Mac Roman "À… rien" under a declaration of windows-1252 reads
// the Latin "ËÉ rien", letters that French writes, and such a rival is weighed as any other.
bool DeclarationTellsScript(const Reading& own, const Reading& other);

// Whether `rival`, another reading of the bytes that `own`, the declared reading, reads, puts the
// declaration in doubt: as the first of the judges of a declared reading's rivals that tells says
// (a rival that reads no words of its own is none, nor is one that differs only in Romanian letters
// with a comma below for those with a cedilla or the reverse, nor one of another script's letters
// where the declared reading reads as its language's text; one as likely as the declared reading or
// likelier, the priors aside, that reads words better is a doubt; of the rest, one far less likely
// or of another length is none, and one is a doubt where the declared reading reads, where the
// rival reads otherwise, a letter of other prose, a sign at a word's end, a letter that makes a
// word of no language where the rival reads a sign that typography sets beside the word, a sign
// beside letters of no word where the rival reads a word, a letter against a number where the
// rival reads a sign set beside it, a sign for a list's bullet or a capital for a dash, or words of
// no language where a rival near in likelihood reads words of some language), and none where none
// tells.
bool PutsDeclarationInDoubt(const Reading& own, const Reading& rival);

// Whether `rival`, a reading of the bytes that `own`, the declared reading, reads one character a
// unit too, in an encoding commoner than the declared one, reads signs beyond ASCII alone where
// `own` reads letters, and a sign that typography sets beside a word where `own` reads a letter
// that makes a word of no language (DeclaredReadsLetterForSignSetBesideWord): a doubt even where
// the rival is far less likely, as the model makes letters within words likelier than signs
// whatever words they make. The "Viô takóvi viís!" of a declared Mac Roman, for the windows-1252
// "Vi™ tak—vi vi’s!".
bool GluesLettersWhereCommonerReadsSigns(const Reading& own, const Reading& rival);

}  // namespace brevane::docs::charset
