// Whether the likeliest reading of a text that declares none is a guess that is warned of: by its
// own tests, and by the judges of its rivals (rival_judges.h), which the table of MakesGuess holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// What the signs of `text` cost among the signs of their classes (SignOfClassCost), in
// 1/kCostScale bits: how a reading is weighed by its signs beside its words.
int64_t SignsOfClassCost(std::u16string_view text);

// Whether `best`, the likeliest of `readings` (WeighedByWords) by LikeliestBySigns, is a guess:
// where it does not read as a language's text, or as one that quotes words of another script
// (CostQuotingWords), or reads so by chance (ReadsAsLettersByChance), reads no word of its language
// (ReadsNoWordOfItsLanguage) or reads one word alone of capitals that is none of its language's
// (ReadsLoneWordOfCapitalsOfNoLanguage), reads a letter alone that no language of its words of
// ASCII writes (ReadsLetterAloneThatItsWordsDoNotWrite), misreads a letter (MisreadsALetter), reads
// signs alone where a reading of another length reads words (ReadsSignsForWordsOfOtherLength) or
// mixes letters with a case of two scripts in a word (MixesScriptsWithCaseInWord); or where a rival
// reading makes it one (MakesGuess). A quotation mark right before a number with no mate after it
// is set as a language sets it here, where the rivals judge what it is
// (ReadsOtherwiseWhereNumberOpens, ReadsLetterBeforeNumber): a word processor's "“250" is no sign
// of another encoding's letter.
bool IsGuess(const std::vector<Reading>& readings, const Reading& best, TextSyntax syntax);

// Whether `reading`, which reads as its language's text (ReadsAsLanguage), reads so by chance, as
// random bytes do: its text, its words judged and its encoding's prior aside, costs more than
// kMostBeyondUsual a symbol beyond its language's usual, and no more than half the letters of its
// words beyond ASCII are in words of some language ("Апихьйж╓" of IBM866, "ч†…НЬГыя" of
// windows-1251, "XfVG#ДЕ#Na$ОмeTw§* ж" of ISO-8859-5, "άμο·…έως" of windows-1253). A short line of
// a few words costs as much ("‘è’", "Það™ í— Í™"), but its words are words. Letters of the scripts
// that part no words by spaces (Han, kana, Thai), which the tables keep no words of, are not
// counted: their runs are no words, and a text of them that quotes words of ASCII costs as much
// ("目locatingRules前音軌所"); a text of those letters alone that quotes no word of ASCII reads so
// by its cost alone. A text that quotes words of a script with a case beyond ASCII amid letters of
// one without (CostQuotingWordsBeyondAscii: "파이프라인 Витягування възстанови은") costs so as a
// text that quotes them, its words each weighed as their own language's, not as the rest's, whose
// tables hold none of their letters.
bool ReadsAsLettersByChance(const Reading& reading, TextSyntax syntax);

}  // namespace brevane::docs::charset
