// The telling of UTF-8 and UTF-16 by their form rather than by how their letters read: the
// well-formed characters of UTF-8 against its stray bytes, and the units of UTF-16 by where its
// controls fall and by its surrogate pairs.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs::charset {

// The well-formed UTF-8 characters beyond ASCII of `head`, and its bytes that start none.
struct Utf8Count {
  int64_t characters = 0;
  int64_t strays = 0;
};
Utf8Count CountUtf8(std::string_view head);

// Whether bytes that are not well-formed UTF-8 are still mostly UTF-8, a few stray bytes aside.
bool IsMostlyUtf8(std::string_view head);

// Whether bytes that are not well-formed UTF-8 are so clearly UTF-8 but for their stray bytes that
// no other encoding need be weighed.
bool IsUtf8WithStrays(std::string_view head);

// Whether `head`, well-formed UTF-8, may be so by chance: the bytes of a short text of one byte a
// character make up a character of UTF-8 now and then, as the "Đồ" of VISCII makes up the Cyrillic
// "а" of "аng". Such a text holds few characters beyond ASCII, and most of them fit no one
// language's text.
bool IsUtf8ByChance(std::string_view head);

// UTF-16LE or UTF-16BE when NULs and other controls that texts do not hold fall more at one parity
// of place than at the other in `head`: in the parity's order when they do so clearly (see
// kClearUtf16Share) and the text reads as text, else when the text reads as one language's text;
// empty otherwise. The high byte of a unit is NUL for each character of ASCII and Latin-1, and a
// control for those of many alphabets (0x04 for Cyrillic, 0x0E for Thai), but CJK punctuation and
// a few ideographs like U+4E00 put one in the low byte: so where the controls are few, the order
// that reads the text better is taken, the parity's in a tie. Bytes that are `utf8` as well are
// read only in the parity's order, since UTF-16 whose controls fall in the low bytes is of CJK,
// which is never well-formed UTF-8, and a stray NUL in a UTF-8 text would read as UTF-16 in one
// order or the other. Where the controls are few, a text that holds more than eight units of two
// NULs, but those that end it, is none of UTF-16 (a text padded with NULs to records of a fixed
// width).
std::string_view Utf16ByControls(std::string_view head, bool whole, bool utf8);

// UTF-16LE or UTF-16BE when `head` read in that order alone holds surrogate pairs, and they are a
// quarter or more of its units: a text of emoji alone, or of emoji among a few ideographs, has no
// NUL or control to tell its order by. Each pair must be well formed and stand for an assigned
// character that is not for private use, one of them at least for an emoji, no surrogate may
// stand alone, and every other unit must be an assigned character or a control that texts hold;
// a high surrogate that ends a part of a longer text may be cut from its pair. A text of one byte
// a character holds the bytes of surrogates (D8 to DF) seldom in that order, and its pairs then
// mostly stand for planes that are unassigned; random bytes of a few units hold a pair that
// stands for an ideograph of the rarer planes about once in 10,000, and one for an emoji about
// once in 300,000.
std::string_view Utf16BySurrogates(std::string_view head, bool whole);

}  // namespace brevane::docs::charset
