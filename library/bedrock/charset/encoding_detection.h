// How the encoding of a text input (HTML, Markdown, plain text, CSV) is decided, on the one road
// from its bytes to Unicode (TextDecoder). The encoding is decided once, from the first bytes or,
// after a start of ASCII, the first beyond it, in this order:
//
//   1. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE), which is then dropped;
//   2. for HTML, a charset that a meta element declares within the first 1,024 bytes, or else the
//      encoding that an XML declaration at the start names;
//   3. UTF-8, when the bytes are well-formed UTF-8 that does not read as UTF-16 by step 4, unless
//      they are ASCII with the escapes of ISO-2022-JP, -KR or -CN or HZ, which uchardet names, or a
//      text whose few characters beyond ASCII mostly fit no language's text and stand no further
//      apart than one in 1,024 bytes, which step 5's encoding reads as one language's text and
//      better;
//   4. UTF-16LE or UTF-16BE, when more NULs and other controls that texts do not hold fall at one
//      parity of place than at the other: on many of its units, or enough for the text to read as
//      one language's in one order where it holds no more than eight NUL characters;
//   4a. UTF-8 whose stray bytes are windows-1252, as a text that two programs edited is ("naïve" in
//      UTF-8, "café" in windows-1252), when its well-formed characters beyond ASCII number at least
//      eight and three for each byte that is not UTF-8;
//   5. the encoding that uchardet names, or one that reads the text better (see TextFit). Its
//      rivals are the Windows or ISO sibling of a Central European, Greek, Hebrew or Baltic guess,
//      and the other KOI8 of a KOI8 one. Unless the guess reads the text with no character that
//      misfits, they are also an East Asian encoding of two bytes a character or an encoding of one
//      byte a character that the README lists, either where it reads the text as one language's,
//      windows-1252, and the rarer ones (the Nordic, Baltic, Celtic and South European ISO ones,
//      CP852, Mac Central European, KOI8-U, Mac Roman). The rarer ones are weighed last; where
//      uchardet names windows-1252 and that reads every letter as one of some language's, they
//      must read the text flawlessly.
//      In a tie, uchardet's guess is taken, or the listed encoding that reads the text as the guess
//      does; a guess of VISCII only from a reading that holds a letter its language writes but
//      seldom, where it reads the text flawlessly and each word of its letters beyond ASCII as a
//      syllable of Vietnamese. A rarer guess is not taken over a reading of the letters
//      that a Western or Central European language writes most, in an encoding that writes that
//      language's letters. It is still taken where it differs from that reading in letters that a
//      Baltic language, Maltese or Esperanto writes most, or, in CP852 and Mac Central European,
//      that Polish or Czech writes most where the other reads the same language's. Each of those
//      letters must stand where the language writes it, and the other must read them not only as
//      letters that its language writes at the end of a word, there. It is taken too where the
//      other reads a letter where its language writes none.
//      In a tie, too, a flawless reading is taken over one whose Han are mostly uncommon (the pairs
//      of bytes of a short Thai text). A reading of a language's letters where it writes them is
//      taken over one that puts a letter where its language writes none, nor another that writes
//      its letters (the "ć" of Croatian after a vowel, or before one at the start of a word, as
//      the "æ" of Danish, but not the "ä" of Estonian after one as the German letter).
//      Where none of them reads the text as one language's, the listed encoding of one byte a
//      character that reads all its letters as those of some language is taken (a list of names of
//      many languages). Where none does so either, VISCII is taken if it reads the text as
//      Vietnamese, or else UTF-16 when none reads it at all. UTF-8 is taken when uchardet names it
//      and the bytes are mostly UTF-8;
//   6. windows-1252 otherwise.
//
// A warning says that the encoding is a guess at step 6, at step 3 where a short text's few
// characters beyond ASCII mostly fit no language's text (the bytes of another encoding make up
// UTF-8 by chance now and then), and at step 5 where the reading is not clearly the best: where no
// reading reads the text as one language's; where another reading that decodes it otherwise fits it
// as well (a word or two, "日本" or "Да"), but for an East Asian one that the detector names,
// windows-1258 among them, which writes Vietnamese tones apart and is read only where uchardet
// names it, for a flawless Thai one that it names over a reading of Arabic or Hebrew letters, and
// VISCII only against a rarer guess; where it beats the detector's reading of one language's text
// only by the letters of ASCII that this language does not write; where it beats a reading of few
// letters only by a word that this one reads as a foreign name, with a letter that its language
// does not write, and reads the rest of the text flawlessly, as other letters than the best that
// the language of the text's words writes more of, or as the best but for a best that is not
// flawless either; where it reads no letter beyond ASCII but signs inside words, which a reading
// that misfits by one character at most reads as letters that one language writes most; and where
// the reading is not flawless and either holds Han of which none is common or is of a text that
// Shift_JIS reads as half-width katakana alone; and where it is UTF-16 that none of the others
// reads, unless it reads the text flawlessly and with many letters.
//
// A mark or a declaration of steps 1 and 2 is kept where its encoding reads the bytes flawlessly,
// or, for one of one byte a character but windows-1252, with every letter one of its script where
// it stands, then with a warning where the encoding of steps 3 to 6 reads them better; one but
// windows-1252 whose encoding reads the bytes is kept too over VISCII, which reads nearly any bytes
// as Vietnamese letters, where the detector does not name it; and a reading whose Han are mostly
// uncommon reads no better than a declared one whose Han are mostly common. One that the bytes
// belie is not followed where the encoding of steps 3 to 6 reads them better: a UTF-8 one whose
// bytes are not UTF-8, one of another encoding whose bytes that encoding does not read, one of an
// encoding of one byte a character, or of East Asia, whose bytes are well-formed UTF-8 beyond
// ASCII, or one whose reading of the bytes reads as no language's text where that of steps 3 to 6
// reads as one's (Shift_JIS under a declared windows-1252). A default label is believed, with a
// warning, over a reading that reads its bytes as well where that reads as signs or letters of
// another script what it reads as one language's letters, or where its own reading is flawed only
// by a word that starts with a capital and that the other reads alike, as a foreign name is, and
// reads the rest flawlessly, as letters that the language of the text's words writes more of than
// of the other's; and another declaration over a reading that differs from its own only by signs
// for its letters. A warning names what was declared and what the text is read as, and one says
// that a declaration that is followed may misread the letters where another reading reads them
// better.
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
