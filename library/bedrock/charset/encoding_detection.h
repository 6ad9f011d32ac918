// How the encoding of a text input (HTML, Markdown, plain text, CSV) is decided, on the one road
// from its bytes to Unicode (TextDecoder). It is decided once, from the first bytes or, after a
// start of ASCII, the first beyond it, by the first of these that tells it:
//
//   1. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE), which is then dropped;
//      that of UTF-8 is then weighed as a declaration is, at step 5, and one of UTF-16 is given up
//      where the bytes after it hold no NUL and no control that texts do not hold, read in it as no
//      language's text and far likelier as one in another encoding, as a text of one byte a
//      character written after the mark does (BelyingMark, encoding_guess.h): they are then read
//      by the steps below;
//   2. UTF-16LE or UTF-16BE, by the NULs and other controls that texts do not hold, when they fall
//      clearly more at one parity of place than at the other, or stand in every unit at one parity
//      however few the units are (one character on), or by the surrogate pairs of emoji
//      (unicode_forms.h), with the guess's warning where it reads as no language's text and the
//      bytes without their stray controls read far likelier as one in another encoding (ASCII
//      with a NUL after every third byte; Utf16ReadsWorseThanItsBytes); a page whose declaration
//      could be read is none;
//   3. the escapes of ISO-2022-JP, -KR or -CN or HZ, in a text of ASCII, whatever it declares;
//   4. UTF-8, when the bytes are well-formed UTF-8 and hold a character beyond ASCII, whatever they
//      declare (the kSniffSize bytes from the first beyond ASCII on tell the form, however much of
//      the text a road hands in: a stray byte after them is read as UTF-8's stray), unless its text
//      holds a combining mark with nothing to bear it, which no language writes, or a code point of
//      the planes that no version of Unicode assigns (it is then weighed at steps 5 and 6, and a
//      guess is warned of); a text of ASCII alone is UTF-8 too, where it declares nothing and holds
//      no control that texts do not hold;
//   5. for HTML, the charset that a meta element declares within the first 1,024 bytes, or else
//      the encoding that an XML declaration at the start names, unless the bytes belie it: where
//      it does not read them all (a byte it does not map, a C1 control) and another reading that
//      does is likelier (one that reads letters for them likelier, the priors aside, than the
//      declared reading with a sign for each, as a byte whose letter fits no better than a sign
//      is a damaged one; one that reads the declared reading's text but for a sign at each such
//      byte, the priors aside too), or where its reading is far less likely (kFarLessLikely) than
//      another, but for one that reads a letter where it reads the apostrophe of typography between
//      two letters, or a sign where it reads a letter;
//   6. the likeliest reading, by the language model (language_model.h), among those of the
//      encodings that the README lists that read every byte (encoding_weighing.cc), with UTF-8
//      whose stray bytes read as windows-1252 and UTF-16 without NULs among them, the rarer ones
//      less likely by their prior (EncodingPriors); windows-1252 where none reads them. A text of
//      one byte a character with a damaged byte or two, that its encoding leaves undefined or
//      reads as C1 controls, is read in that encoding, each such byte as U+FFFD (which the text
//      decoder counts), where it reads so as its language's text with a sign for each such byte,
//      that likeliest reading reads a letter for one of them, or other letters at the bytes that
//      it reads too (or, of windows-1252, reads otherwise only at them), and is no likelier, with
//      the priors or without them, than it: a Russian line of windows-1251 with a stray 0x98
//      reads as Russian with U+FFFD, not as the "ѕривет, Шкак" of Mac Cyrillic.
//
// The warnings say:
//   - that a declaration was not followed, naming both encodings, where the reading taken in its
//     place would be a guess at step 6, or is told by a form (UTF-8, HZ; the designations of
//     ISO-2022 are sure) where the declared reading reads as a language's text not far less
//     likely, where UTF-8 would be a guess without the declaration, or where HZ's reading does not
//     read as one, or where the declaration is the mark of UTF-8 (a declaration given up for a
//     reading that is no doubt is said in a debug line), and where a mark of UTF-16 is given up;
//   - that a declaration followed may misread the letters, where its reading does not read as a
//     language's text (nor as the words of a language not far less likely than its likeliest), or
//     where another reading that reads as words puts it in doubt (PutsDeclarationInDoubt; never
//     one that reads the Romanian "ș" for "ş" or the reverse alone, nor one of another script's
//     letters where the declared reading reads as its language's text, for which a declaration is
//     not given up either): one whose text is as likely as the declared
//     reading's or likelier, the priors aside, and reads other signs alone, likelier by kSignsNear
//     with each sign weighed by itself too; reads other letters as fewer words of no language, or a
//     word over the declared reading's apostrophe between two letters (but one that joins a clitic
//     to a word of the clitic's language), or as many words and is likelier by kSignsNear where the
//     model's margin tells more than the words, or reads a letter where the declared reading reads
//     a sign beside a letter, or where the rest of the text tells a language that writes its
//     letters, or, where it tells none and both read words of no language there, is likelier by
//     kWordsAloneNear and with the priors too; or, of another length, reads as its language's text
//     where the declared reading holds a word of no language; or one not far less likely, however
//     likely the model makes the declared reading, where that reads a letter that the language of
//     the rest never writes where the other reads letters that it writes, a sign after a word where
//     the other reads a letter that the language writes there, a word of no language over a letter
//     where the other reads a dash, an ellipsis or a mark of a name after a whole word or an
//     apostrophe that joins a clitic, a sign that opens or ends letters of no word where the other
//     reads a letter and a word of some language, a letter against a number or of no word where the
//     other reads a sign set beside that number, a letter at a word's start right against a number
//     where the other reads a sign as likely with what texts set there weighed (they never set a
//     letter beyond ASCII so: the "ó250" of a declared Mac Roman for the "—250" of windows-1252),
//     a sign that starts no list where the other reads a list's bullet, or a capital alone where
//     the other reads a dash between words (so too where the declared reading is kept against
//     UTF-8 that the bytes are by chance);
//   - at step 6, that the encoding is a guess, where the likeliest reading does not read as a
//     language's text (nor as one that quotes words of another script), reads as one only by
//     chance, as random bytes do, reads signs alone where a reading of another length reads words,
//     mixes letters with a case of two scripts in a word, reads none of its language's words among
//     five of capitals or more, reads one word alone of five letters beyond ASCII or more that
//     starts with two capitals and is none of its language's words, or sets a letter that its
//     language does not write in two words of no language; where a reading not far less likely
//     reads other letters as words, set as the languages set them, as many as the likeliest reads
//     or words that the model's margin (within
//     kSignsNear, the priors aside) does not tell from the likeliest's (or other signs alone that,
//     each weighed by itself, make its text the likelier, the priors aside, or a letter right
//     before a number where the likeliest reads a sign, as near as that sign allows (as any sign
//     allows, where the letter's encoding is the commoner), or a sign where the likeliest reads a
//     quotation mark that opens a number with no mate after it, which counts as set as the
//     languages set it), or reads otherwise a letter that the likeliest sets
//     against a digit (no letter of another script there, nor, of an encoding rarer than the
//     likeliest's, one that its language does not write); where another reading, however much less
//     likely, reads letters that the language of the rest writes in prose where the likeliest reads
//     letters that it never writes there, or reads as a language's words the signs beside numbers,
//     set as texts set them, for which the likeliest reads a blank beside a blank; where a DOS code
//     page that is not weighed (CP850, CP861, CP863 of Western Europe, CP862, CP1125, CP775 of
//     the Baltic) reads the bytes likelier as a language's text and its words better, or far
//     likelier, or nearly as likely where the likeliest opens a word with a closing sign for a
//     letter of its reading ("pasaule ’odien." for "pasaule šodien.") (but where it
//     differs only in reading, before a number, a sign that texts do not set there, or a letter
//     against a digit that is no doubt, where the likeliest reads a letter); where the likeliest
//     reads a letter for a byte that windows-1252 leaves undefined and is no likelier than
//     windows-1252's reading with a sign for it; or where none reads the bytes; and of a text
//     read in its own encoding with a damaged byte, where the likeliest of those that read every
//     byte is not far less likely, the priors aside, than it with a sign for each such byte;
//   - at step 4, that undeclared UTF-8 is a guess: naming the rival, where it reads a letter that
//     the language of the words around it never writes and a reading in one byte a character reads
//     the same bytes as that language's text (a capital and a sign of windows-1252, "È— aperto",
//     are the UTF-8 of "ȗ aperto"); naming none, where the text is two bytes that are one letter of
//     UTF-16 as well ("中" of UTF-16LE is "-N"), or where its few characters beyond ASCII read as
//     no language's letters, or hold a code point that no version of Unicode assigns, as random
//     bytes do.
//
// HoldsNoText (no_text.h) tells bytes that no encoding reads as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevane::docs::charset {

enum class TextSyntax { kPlain, kHtml };

// The name of UTF-8, as Encoding::name gives it.
inline constexpr std::string_view kUtf8 = "UTF-8";

struct Encoding {
  // A name that ICU opens, "UTF-8", "UTF-16LE", "windows-1252", "Shift_JIS", ..., or one that a
  // table of ours decodes (ISO-8859-16 and VISCII, which ICU lacks).
  std::string name;
  // The bytes of the byte-order mark at the start of the text, which decode to nothing.
  size_t mark_size = 0;

  bool IsUtf8() const { return name == kUtf8; }
};

// How many bytes to hand DetectEncoding when a text is read piece by piece.
inline constexpr size_t kSniffSize = 64 * 1024;

// Whether a byte of `bytes` lies beyond ASCII.
bool HoldsBeyondAscii(std::string_view bytes);

// Decides the encoding of a text from `head`, its first bytes. `whole` tells that `head` is the
// whole text; otherwise a UTF-8 sequence cut at its end does not count against UTF-8.
Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole);

// The encoding that an HTML page declares in a meta element of its first 1,024 bytes, or else in an
// XML declaration that starts it, as a name that ICU opens; empty when it declares none that is
// known. A declared UTF-16 reads as UTF-8, since the declaration itself was read as ASCII, and the
// labels that browsers read as a wider encoding (ISO-8859-1 as windows-1252, GB2312 as GB18030) are
// read so here too.
std::string DeclaredHtmlEncoding(std::string_view head);

}  // namespace brevane::docs::charset
