// What no text holds: the telling of bytes that no encoding reads as text from texts with stray
// controls and junk in them, before a road reads a line of a source, and of readings whose
// characters no language writes so (signs among letters, a mark with no base, code points of no
// plane of Unicode), as the bytes of one encoding read in another and random bytes read.
#pragma once

#include <string_view>

#include "bedrock/charset/encoding_detection.h"

namespace brevane::docs::charset {

// Whether `head`, the first bytes of a source (at most kSniffSize of them), read in `encoding`, is
// mostly what no text holds. Junk is what the one table of classes tells no text holds (IsJunk):
// NULs, control characters other than tab, the line and page ends, bell, backspace, SUB and ESC
// (DEL and the C1 controls among them), U+FFFD and private or unassigned code points;
// NULs that end the source (padding to a block) are left out. A source with more than two
// characters of junk is no text where junk, with the stretches of fewer than nine characters
// between it, is more than half of it, or where junk is more than one in sixteen of its characters,
// in more than 16 runs and in a run or more in each 256 characters, unless its characters but junk
// read as a text: most of them in stretches of nine or more, most of them letters, in words of at
// most 20 letters, and fitting one language's text. A source that starts as a picture or a metafile
// does (PNG, JPEG, TIFF, the Windows metafiles) is no text however much of it reads as text. Random
// bytes, pictures, archives, executables and UTF-16 read as bytes are no text; texts of every
// encoding with stray controls, runs of junk in every line or NUL padding are.
bool HoldsNoText(std::string_view head, const Encoding& encoding);

// `head` without the bytes of the stray controls that every road leaves out of a text (those that
// TextDecoder leaves out, read as ASCII reads them), so that the weighing of an encoding reads
// its letters as a reader shows them: a control that a mail or a copy brought in splits no word
// and moves no detector's guess. ESC, SO and SI, the shifts of the encodings of seven bits a
// byte, stay, but SO and SI in a text that holds a byte beyond ASCII, which none of those writes
// (a Latvian text of ISO-8859-13 with a few of them among other stray controls read as a guess of
// windows-1252). Where it leaves any byte out, `kept` holds what is left and the view is of it.
// Not for UTF-16 or UTF-32, whose units hold such bytes.
std::string_view WithoutStrayControls(std::string_view head, std::string& kept);

// Whether `text` sets signs beyond ASCII (IsSignBeyondAscii) among its letters as no language
// does, as the bytes of one encoding read in another, and random bytes, do; the message catalogs
// of all the languages of the tables, 1.2 million texts, write each of these but in a few dozen
// texts, cut or misread ones mostly (and LibreOffice's help, none of the last three):
//   - a run of them between two letters that holds a symbol or a number ("escribi√≥", UTF-8 read
//     as Mac Roman; "ври²Ъ");
//   - a run of two or more of them but format characters, not all alike ("⋯⋯" is an ellipsis of
//     Chinese), that holds a symbol or a number, beside a letter ("ы▓╢", "м╠┬┐");
//   - a letter alone between two of them, of which one is a symbol or a number ("¨ה¹");
//   - a mark that follows what bears none: a space, a sign of ASCII or a sign beyond it but those
//     of BearsMark ("‰ْ"), or a joiner after such a one (the joiners of the scripts of India
//     pass the mark on to the letter before them; windows-1256 "’", U+200C and a shadda);
//   - a mark of direction between two letters (IsDirectionMark: windows-1256 "ت", U+200E, "م");
//   - a box drawing whose arm reaches a letter or a digit beside it (BoxArms: IBM852 ".╠q",
//     IBM866 "ан╝").
bool HoldsSignsAmongLetters(std::u16string_view text);

// Whether well-formed UTF-8 `bytes` read as no language's text, so that the single-byte readings
// are weighed in its place: a mark with nothing to bear it, a mark of one script on a letter of
// another, or a code point of a plane that no version assigns. Only its start is looked at, as a
// longer text that is well-formed UTF-8 is one.
bool Utf8ReadsAsNoText(std::string_view bytes);

}  // namespace brevane::docs::charset
