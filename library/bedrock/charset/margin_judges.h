// The judges of whether the model's margin between two readings of the same bytes tells more
// than the words that they read: the margin weighs a letter alone, a word that writes an accent
// apart and a sign by tables apart, so that where they differ so, the words tell the text.
#pragma once

#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// Whether the model's margin between `own` and `other`, readings of the same bytes one character
// a unit, tells no more than their words do, where `other` is the likelier. The model weighs a
// letter alone and a word that writes an accent apart likelier in the language that writes the
// letter, which they make their reading's own, and a letter and a sign by tables apart. So where
// the two differ, at one letter at least, `other` reads letters alone or words that write an accent
// apart against letters of `own` (the windows-1250 "Č™" for the Italian "È™", the windows-1258
// "coś" for "così", the windows-1252 "ê dag" for the Icelandic "Í dag" of Mac Roman) or against its
// signs apart from letters beside a number, as prices and measures set them (the "à" of Mac Roman's
// "Riunione 1500 à?" for "1500 €?"); signs apart from letters against its letters alone (Mac
// Roman's "Dag · morgun" for the Icelandic "Dag á morgun"); or signs against its signs that cost no
// less among their classes (SignOfClassCost: Mac Roman's "12∞" for "12°").
bool MarginTellsNoMoreThanWords(std::u16string_view own, std::u16string_view other);

// Whether `rival`, a reading of the bytes that `best`, the likeliest, reads one character a unit
// too, reads where the two differ letters of the script of its rest, each in a word of its
// language or, a letter alone, of one that the rest may be of, where the model's margin between
// them tells no more than those words (MarginTellsNoMoreThanWords) and, the priors aside, is within
// kSignsNear, the signs weighed by their classes or each by itself: the Icelandic "Dag á morgun ...
// á opin á?" of windows-1252 against the "Dag · morgun ... · opin ·?" of Mac Roman, the "Í dag" of
// Mac Roman against the "ê dag" of windows-1252, the Italian "così" of windows-1252 against the
// "coś" of windows-1258. Neither the words nor the model tell which the text is, and only the prior
// of the likeliest's encoding chose it. A sign that `best` sets beside a number as texts set it
// there is plain against a letter alone ("5 € team" against Mac Roman's "5 à team"). The
// likeliest's own letters there tell the text where they are words of its language or of one that
// the rest may be of; but, where the rest is too short to tell a language, not where the model
// makes the rival's text less likely by less than kWordsAloneNear, the priors aside ("ê", a word of
// Kurdish, against the Icelandic "Í" of Mac Roman amid "dag £250 dag"), unless the rival's text
// reads likeliest as a language that the rest may not be of (windows-1257's Lithuanian "į" for the
// Icelandic "á" amid "takk Erum").
bool ReadsWordsThatTheMarginDoesNotTell(const Reading& best, const Reading& rival);

// Whether the model's margin between `own`, the declared reading, and `other`, a reading of the
// same bytes one character a unit too, tells no more than their words do, where `other` reads a
// word of some language over a whole word of `own` and a sign that typography sets after it
// (ReadsWordAndSignOver): the model weighs a letter and a sign by tables apart, and both read
// words there. Elsewhere the two are weighed as MarginTellsNoMoreThanWords weighs them (the
// "İ 250 i IŞ" of ISO-8859-3 for "© 250 i I™" reads a letter alone against a sign before a
// number too).
bool MarginTellsNoMoreThanWordsOverSigns(std::u16string_view own, std::u16string_view other);

}  // namespace brevane::docs::charset
