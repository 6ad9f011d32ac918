// What the detector's files share: the part of a text that is weighed, the readings of it in the
// weighed encodings and the margin by which one is far likelier than another, the walks over the
// places where two readings differ, and the telling of the encodings of seven bits a byte by their
// escapes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

// What bytes that no weighed encoding reads are read as: the encoding of most such texts, and one
// that reads every byte.
inline constexpr std::string_view kFallback = "windows-1252";
// How much of a longer text is weighed (see WeighedPart).
inline constexpr size_t kWeighedSize = 16 * 1024;
// The share of a text's letters beyond ASCII that the language of its likeliest reading must
// write for it to read as that language's text.
inline constexpr double kCoherentShare = 0.9;

// How much less likely, in the model's cost, a reading must be than another to be far less likely:
// a declaration is given up for a reading that it is far less likely than, and a reading that is
// not far likelier than another that reads other letters is a guess that is warned of.
inline constexpr int64_t kFarLessLikely = 24 * kCostScale;

// How much less likely than the likeliest a reading that differs from it in signs alone may be
// for the signs of the two, each weighed by itself, to tell which is likelier: the model weighs the
// signs of one class alike, so that such readings differ by little but their encodings' priors,
// the rarer ones' by this much.
inline constexpr int64_t kSignsNear = 8 * kCostScale;

// Walks the places where `text` and `other`, readings of the same bytes one character a unit,
// read other characters: `visit(at)` for each, first to last, while it returns true. Whether it
// went through them all. Of readings of other lengths, the places that both hold.
template <typename Visit>
bool ForEachPlaceApart(std::u16string_view text, std::u16string_view other, Visit&& visit) {
  const size_t size = std::min(text.size(), other.size());
  for (size_t at = 0; at < size; ++at) {
    if (text[at] != other[at] && !visit(at)) return false;
  }
  return true;
}

// Whether `holds(at)` at one of the places where `text` and `other` read other characters
// (ForEachPlaceApart), the first such place asked first.
template <typename Holds>
bool AnyPlaceApart(std::u16string_view text, std::u16string_view other, Holds&& holds) {
  return !ForEachPlaceApart(text, other, [&](size_t at) { return !holds(at); });
}

// Whether `text` and `other` read other characters at one place at least (ForEachPlaceApart), and
// `holds(at)` at each such place, the first asked first.
template <typename Holds>
bool DiffersOnlyWhere(std::u16string_view text, std::u16string_view other, Holds&& holds) {
  bool found = false;
  const bool each = ForEachPlaceApart(text, other, [&](size_t at) {
    found = true;
    return holds(at);
  });
  return each && found;
}

// Walks the characters where `text` and `other`, readings of the same bytes one character a unit,
// read other letters: `visit(own, others)` for each, first to last, while it returns true. Whether
// it went through them all.
template <typename Visit>
bool ForEachLetterApart(std::u16string_view text, std::u16string_view other, Visit&& visit) {
  return ForEachPlaceApart(text, other, [&](size_t at) {
    return !IsLetter(text[at]) || !IsLetter(other[at]) || visit(text[at], other[at]);
  });
}

// Whether a unit of `text` lies beyond ASCII.
inline bool HoldsBeyondAscii(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
}

// Whether the "<" at `at` of `text` opens a tag of a page (or its end, a comment or a
// declaration), which is no language's text.
inline bool OpensTag(std::u16string_view text, size_t at) {
  const char16_t next = at + 1 < text.size() ? text[at + 1] : u'\0';
  return text[at] == u'<' && (IsAsciiAlpha(next) || next == u'/' || next == u'!' || next == u'?');
}

// A reading of the part weighed in one encoding.
struct Reading {
  std::string encoding;
  std::u16string text;
  // Its likelihood, its encoding's prior among its cost.
  Likelihood likelihood;
  // That prior (0 for a reading that ReadingIn gives, which weighs no prior).
  int64_t prior = 0;
  // What its words of no language cost among its cost, where another reading reads words over
  // their bytes (WeighedByWords): a judgement of its words, not of how likely its text is.
  int64_t words_cost = 0;

  // Its cost without that of its words of no language.
  int64_t TextCost() const { return likelihood.cost - words_cost; }
  // Whether the text holds a character that no text holds (U+FFFD, a C1 control, a private or an
  // unassigned code point).
  bool holds_junk = false;
  // Whether the encoding reads every byte, and beyond ASCII as a character that texts hold.
  bool decodes = false;
};

// The reading of `part` in `encoding`, without the controls that texts do not hold, and with U+FFFD
// for each sequence that it does not read; stray bytes of UTF-8 read as their windows-1252
// characters (which it does not decode). That of a page is what the page shows (ShownText), which
// is weighed and judged without its tags, scripts, style sheets and title.
Reading ReadingIn(std::string_view part, bool whole, TextSyntax syntax, std::string encoding);

// The ">" that ends the tag opening at `at` of `text` (OpensTag) and ending at `tag_end`, or, where
// it starts an element whose content is no text of the page (a script, a style sheet, the title,
// which its import leaves out), the one that ends that element's end tag; the text's last
// character where that element is not closed.
size_t EndOfShownTag(std::u16string_view text, size_t at, size_t tag_end);

// What `text` shows: a page's text without its tags, comments and declarations, and without its
// scripts, style sheets and title, in `shown`, each tag a line end where it parts the page's lines
// (of a paragraph, a heading, a cell, a line break) and nothing where it stands within a line (of
// emphasis, a link, a span); another text as it is.
std::u16string_view ShownText(std::u16string_view text, TextSyntax syntax, std::u16string& shown);

// The likelihood of `text`, a page's without its tags, comments, declarations, scripts, style
// sheets and title (ShownText), which are no language's text and read alike in every encoding
// weighed.
Likelihood LikelihoodIn(std::u16string_view text, TextSyntax syntax);

// The sign that stands for a byte that an encoding does not read (a bullet, which every language
// sets alike), where a reading of it is weighed as though the byte were no letter of its text.
inline constexpr char16_t kSignForUnread = u'\u2022';

// The cost of `reading` with kSignForUnread in place of each character of its text that no text
// holds (U+FFFD, a C1 control: the bytes that its encoding does not read), as though each such byte
// were a damaged one, no letter of the text.
int64_t CostWithSignsForUnread(const Reading& reading, TextSyntax syntax);

// The readings of `part` in each weighed encoding that decodes it (see encoding_detection.h),
// likeliest first, the earlier of the list in a tie, and each text once, in the first encoding that
// reads it so. Where `damaged` is given, it receives, in the order of the encodings' priors, the
// readings, with their priors, in those but UTF-8 and UTF-16 that leave a byte unread or read what
// no text holds for it (a C1 control, a code point for private use): those of a text with a
// damaged byte in its own encoding.
std::vector<Reading> WeighedReadings(std::string_view part, bool whole, TextSyntax syntax,
                                     std::vector<Reading>* damaged = nullptr);

// The detector's name for the encoding of `head`, as it gives it ("WINDOWS-1251", "UTF-8"), or
// empty when it has none.
std::string DetectedName(std::string_view head);

// The ICU name of what the detector names, widened as browsers widen the labels; empty for what
// ICU does not open.
std::string EncodingOfDetected(std::string_view name);

// `head` without a UTF-8 sequence that its end cuts short, where it is not the `whole` text.
std::string_view WithoutCutSequence(std::string_view head, bool whole);

// The part of `head` that is weighed: all of a short text, and of a longer one the kWeighedSize
// bytes that hold the most bytes beyond ASCII of the kSniffSize from its first such byte on (the
// first of them in a tie), moved back to the start of their first line, at an even place so that
// UTF-16 units stay whole. A long text may hold a sign or two well before its letters (a copyright
// or euro sign in the head of a source file or a CSV), which alone read alike in many encodings.
// `whole` becomes whether the part ends the text.
std::string_view WeighedPart(std::string_view head, bool& whole);

// The encoding of seven bits a byte that `head` is written in by its escapes, ISO-2022-JP, -KR or
// -CN or HZ, or empty. Their texts are ASCII and so well-formed UTF-8 too.
std::string SevenBitEncoding(std::string_view head);

}  // namespace brevane::docs::charset
