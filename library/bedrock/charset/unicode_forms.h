// The telling of UTF-16 by its form rather than by how its letters read: by where its controls fall
// and by its surrogate pairs.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs::charset {

// UTF-16LE or UTF-16BE when NULs and other controls that texts do not hold fall clearly more at one
// parity of place than at the other in `head` (see kClearUtf16Share), or however few stand in every
// unit at one parity (a word, a CSV of two lines; of two units or more where a byte is left over of
// the last, a line end of one byte after them), in the parity's order, and at most one unit in 16
// is a sequence that UTF-16 does not allow (a surrogate alone, as a damaged copy leaves one); empty
// otherwise. The high byte of a unit is NUL for each character of ASCII and Latin-1, and a control
// for those of many alphabets (0x04 for Cyrillic, 0x0E for Thai). UTF-16 whose controls are fewer,
// as a line of CJK has, is weighed among the readings of the text.
std::string_view Utf16ByControls(std::string_view head, bool whole);

// UTF-16LE or UTF-16BE when the controls that texts do not hold in `head` (NULs among them) fall
// at the high bytes of its units in that order alone, however few; empty otherwise.
std::string_view Utf16ByControlsAlone(std::string_view head);

// UTF-16LE or UTF-16BE when `head` read in that order alone holds surrogate pairs that stand for
// emoji, and they are a quarter or more of its units: a text of emoji alone has no NUL or control
// to tell its order by. Each pair must be well formed and stand for an assigned character that is
// not for private use, no surrogate may stand alone, and every other unit must be an assigned
// character or a control that texts hold; a high surrogate that ends a part of a longer text may
// be cut from its pair. Random bytes of a few units hold a pair that stands for an emoji about once
// in 300,000. Fewer pairs, or those of other characters, are weighed among the readings.
std::string_view Utf16BySurrogates(std::string_view head, bool whole);

// Whether the ASCII `head` may be UTF-16 of one block of letters whose high byte is a character of
// ASCII, so that a word of it without a blank holds no NUL: the first halves of the Indic blocks
// (U+0900 to U+0D7F, Devanagari to Malayalam), whose high bytes are ASCII's tab to CR ("हिन्दी" of
// UTF-16LE is "9\t?\t(\tM\t&\t@\t" of ASCII), and the first half of Hiragana (U+3041 to
// U+307E), whose high byte is "0" ("です" is "g0Y0"). So every byte at one parity of place is such
// a high byte, and the bytes at the other are not all of them too (for Hiragana, are its low
// bytes), in two units or more (and an even number where `whole`).
bool MayBeUtf16OfOneBlock(std::string_view head, bool whole);

// Whether `text`, a whole text of two bytes and perhaps a line end after them (of one byte, or of
// one or two units of UTF-16, which tell the order), reads in UTF-16 of either order as one letter
// beyond ASCII: "中" of UTF-16LE is the "-N" of ASCII, and "요" of UTF-16BE the "Ɣ" of UTF-8;
// nothing tells one from the other. Two blanks or line ends are no such letter: a text of blanks
// alone reads as blanks.
bool OneUtf16Letter(std::string_view text);

}  // namespace brevane::docs::charset
