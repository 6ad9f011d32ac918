// The rivals of well-formed UTF-8: whether its bytes read better in one byte a character, as
// bytes of other encodings may be well-formed UTF-8 by chance, or read as no language at all.
#pragma once

#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection.h"

namespace brevane::docs::charset {

// A reading in one byte a character that rivals well-formed UTF-8.
struct Utf8Rival {
  // Empty where no reading rivals the UTF-8 reading.
  std::string encoding;
  // Whether the UTF-8 reading glues letters or digits of two scripts in a word, as no language
  // writes one ("JusquՈ" of the Mac Roman "Jusqu’à", "Spa߅" of the windows-1252 "Spaß…"), where
  // the rival reads words of a language there: UTF-8 is then no likelier than any reading.
  bool glues_scripts = false;
};

// The rival of a reading of well-formed UTF-8 `part` in one byte a character that reads as the
// language of the rest of the text, where the UTF-8 reading sets a letter that that language never
// writes and holds no more letters beyond ASCII than UTF-8 by chance does, or some that its own
// language does not write: the bytes of a capital of windows-1252 standing as a word before a sign
// of 0x80-0xBF are well-formed UTF-8 of a letter of another block (the Italian "È— aperto" is the
// "ȗ aperto" of Latin Extended-B, the Portuguese "É™ obrigado." the "ə obrigado." of IPA, and
// "Riunione È™" the "Riunione ș" of a language that writes "ș" and reads "Riunione" as well).
// None where none does so: where the reading in one byte a character reads letters that the
// language of the rest does not write either (the UTF-8 "The code is ș here" is the "È™" of
// windows-1252 amid English), or where the UTF-8 reading's letters are many and all of the
// language of its words. A UTF-8 reading of no letter beyond ASCII whose characters beyond it are
// few signs that no text writes or marks of direction has for its rival the first reading in one
// byte a character that reads as a language, whatever the rest reads as (the "Pam" and Arabic
// letter mark of the CP852 "Paměť"); so has a UTF-8 reading that glues two scripts in a word, the
// first that reads words of a language there (Utf8Rival::glues_scripts). Weighed on the part of the
// text that the readings weigh.
Utf8Rival RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax);

// Whether well-formed UTF-8 `part`, the part of the text that the readings weigh, reads few
// letters beyond ASCII, as UTF-8 by chance does, none of them of the language that makes it
// likeliest, at a cost that no language's text has: the "Ǜ멌꿳" of eight random bytes beyond ASCII,
// a Latin capital beside syllables of Hangul that no text writes. Of no letter beyond ASCII, where
// its few characters beyond it hold a code point outside every block of Unicode, which no version
// assigns and no writer can have typed: the "£", U+3CCA8 and "܍" of eight random bytes.
bool Utf8ReadsAsNoLanguage(std::string_view part, bool whole, TextSyntax syntax);

}  // namespace brevane::docs::charset
