// The telling of bytes that no encoding reads as text from texts with stray controls and junk in
// them, before a road reads a line of a source.
#pragma once

#include <string_view>

#include "bedrock/charset/encoding_detection.h"

namespace brevane::docs::charset {

// Whether `head`, the first bytes of a source (at most kSniffSize of them), read in `encoding`, is
// mostly what no text holds. Junk is NULs, control characters other than tab, the line and page
// ends, bell, backspace, SUB and ESC, C1 controls, U+FFFD and private or unassigned code points;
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

}  // namespace brevane::docs::charset
