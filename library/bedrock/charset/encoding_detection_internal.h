// What the detector's files share: the encodings that they name, the fit of a decoding, the share
// of fitting characters at which a decoding reads as one language's text, the part of a text that
// is weighed, and the steps that decide an encoding where no mark or declaration does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/text_fit.h"

namespace brevane::docs::charset {

// What bytes that are not UTF-8 and that nothing places are read as: the encoding of most such
// texts, and one that reads every byte.
inline constexpr std::string_view kFallback = "windows-1252";
inline constexpr std::string_view kShiftJis = "shift_jis";
// The share of common Han characters below which a reading with Han gives way to a flawless one
// that fits as well: the pairs of bytes of a short Thai text in TIS-620 read as Han in EUC-JP,
// GB18030 or Big5, few of them common ("頁冓鑑っ兀" for "สวัสดีครับ"), where a text of the language
// holds mostly common ones.
inline constexpr double kMostlyRareHan = 0.5;
// How much of a longer text the detector and the weighing read (see WeighedPart): the detector
// takes 6 ms over 16 KiB and four times that over 64, and places no text better for the rest.
inline constexpr size_t kWeighedSize = 16 * 1024;

// The share of fitting characters above which a decoding reads as one language's text. Decodings
// in a wrong encoding of the detector's guesses at short texts fit at most 0.75 or so.
inline constexpr double kCoherentShare = 0.9;

// The fit of `head` in `encoding`; `text`, when given, receives the decoding.
TextFit FitIn(std::string_view head, bool whole, std::string_view encoding,
              std::u16string* text = nullptr);

// The language in which a decoding in `encoding`, however its name is written ("Shift_JIS" as a
// label gives it), is weighed: that of an East Asian one.
HanLanguage LanguageOf(std::string_view encoding);

// The detector's name for the encoding of `head`, as it gives it ("WINDOWS-1251", "UTF-8"), or
// empty when it has none.
std::string DetectedName(std::string_view head);

// The ICU name of what the detector names, widened as browsers widen the labels; empty for what
// ICU does not open. UTF-16 and UTF-32 the detector names only by their marks, which the caller
// has looked for.
std::string EncodingOfDetected(std::string_view name);

// `head` without a UTF-8 sequence that its end cuts short, where it is not the `whole` text.
std::string_view WithoutCutSequence(std::string_view head, bool whole);

// Whether an East Asian encoding reads `head`, bytes that are mostly UTF-8 but for a few stray
// ones, as one language's text better than UTF-8 does: the pairs of bytes of a short East Asian
// text make up well-formed characters of many scripts ("δͣڼ߽紦" of GB18030's
// "未停在记录边界处").
bool ReadsBetterInEastAsian(std::string_view head, bool whole);

// The part of `head` that the detector and the weighing read: all of a short text, and of a longer
// one the kWeighedSize bytes that hold the most bytes beyond ASCII of the kSniffSize from its first
// such byte on (the first of them in a tie), moved back to the start of their first line, at an
// even place so that UTF-16 units stay whole. A long text may hold a sign or two well before its
// letters (a copyright or euro sign in the head of a source file or a CSV), which alone read alike
// in many encodings. `whole` becomes whether the part ends the text.
std::string_view WeighedPart(std::string_view head, bool& whole);

// The encoding that the detector names, or the sibling of it that reads `head` better; unless that
// reads it with no character that misfits, an East Asian encoding or one of one byte a character of
// the README that reads it better as one language's text, or the fallback when it reads `head`
// better than the guess, or else UTF-16 when it reads `head` as one language's text; empty when
// none of them reads it. `unclear` tells that the reading is not clearly the best: no reading
// reads the text as one language's, another that decodes it otherwise reads it as well, or it is
// UTF-16 that no other reads and that does not read the text flawlessly with many letters.
std::string WeighedEncoding(std::string_view head, bool whole, bool& unclear);

// The encoding of seven bits a byte that the detector names for `head` by its escapes, ISO-2022-JP,
// -KR or -CN or HZ, or empty. Their texts are ASCII and so well-formed UTF-8 too.
std::string SevenBitEncoding(std::string_view head);

// The encoding of a text that no mark or declaration names, by steps 3 to 6 (see
// encoding_detection.h). `guessed`, when given, tells that it is step 6's, which no reading found,
// or that step 5's is close to another that it cannot tell apart: a reading that is not flawless,
// and of Han fewer than half of which its language writes commonly (as GB18030 reads the Greek and
// Russian letters of Shift_JIS among its kanji, and the Serbian "Веза одбијена" of code page 855
// as "歙鬆 枝⒎帹誀", one of them common), or of a text that Shift_JIS reads as half-width
// katakana.
std::string UndeclaredEncoding(std::string_view head, bool whole, bool* guessed = nullptr);

}  // namespace brevane::docs::charset
