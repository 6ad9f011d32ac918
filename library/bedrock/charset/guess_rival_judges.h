// What the judges of the likeliest reading's rivals share across the files that hold them by
// subject (guess_judges.cc asks them in turn, in kRivalJudges): the judges of what the two read
// beside numbers (guess_number_judges.cc) and of the letters and words they read
// (guess_word_judges.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/rival_judges.h"

namespace brevane::docs::charset {

// The likeliest reading as the judges of its rivals weigh it: `cost`, its cost, or, where it reads
// as no language's text, the least of that and its cost as a text that quotes words of another
// script (CostQuotingWords); `signs`, the cost of its text, its prior aside, with each of its signs
// weighed by itself too (SignsOfClassCost); `opens_number`, whether it reads as its language's text
// only where a quotation mark before a number needs no mate (ReadsAsLanguage, `numbers_open`).
struct LikeliestWeighed {
  const Reading& reading;
  int64_t cost;
  int64_t signs;
  bool opens_number = false;
  // Whether a reading of an encoding commoner than the likeliest's reads otherwise a sign that the
  // likeliest sets at a word's start right against a number (a letter or another sign).
  bool commoner_otherwise_before_number = false;
};

// A judge of a rival of the likeliest reading: does the rival make it a guess (RivalVerdict)?
using RivalJudge = RivalVerdict (*)(const LikeliestWeighed& best, const Reading& rival);

// The most characters of a run of a script that parts no words by spaces that ReadsLoneRunsForWords
// takes for the bytes of a word of another script read two a character, and the least words of
// ASCII letters, of kLeastLettersAround letters or more, amid which they must stand: a short text
// tells nothing by them ("文" of UTF-16BE is the "e‡" of windows-1252). Measured for the words
// around: at four, the lines of three such words that set a fraction as a quantity ("Add ½ cup of
// sugar.", "Das sind ½ Liter.") are warned of; at two, one right reading fewer of 2,990 generated
// short Western lines is warned of, and every other figure of the corpora and generators at hand
// stays, so that three errs towards a warning. For the letters of each word: at four, "cup" and
// "Das" count no more, and the same two lines are warned of; at two, every figure stays.
constexpr size_t kMostOfLoneRun = 2;
constexpr int kLeastWordsAround = 3;
constexpr size_t kLeastLettersAround = 3;

// How many words of `text` are of ASCII letters alone, of kLeastLettersAround letters or more.
int WordsOfAsciiLetters(std::u16string_view text);

// The judges of what the two read beside numbers (guess_number_judges.cc).
RivalVerdict LeavesOutSignsOfNumbers(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignsOfOtherScriptForLetters(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignOfOtherScriptForOrdinal(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsRarerSignSetBeforeNoNumber(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsOtherwiseWhereNumberOpens(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsOtherwiseAgainstDigit(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLetterBeforeNumber(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsRarerSignBeforeNumber(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLetterAloneForFraction(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict SetsSignBesideNumberWorse(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLettersForSignsOfNumbers(const LikeliestWeighed& best, const Reading& rival);

// The judges of the letters and words the two read (guess_word_judges.cc).
RivalVerdict ReadsLettersOfItsProse(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignForLetterAtWordsEnd(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignOpeningNoWordForLetter(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLetterForSymbolAtWordsEnd(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignAfterWordForLetterAtWordsEnd(const LikeliestWeighed& best,
                                                   const Reading& rival);
RivalVerdict ReadsLettersThatItsWordsDoNotWrite(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsBlankForLetter(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsOtherwiseOpeningCapitalsAlone(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsCapitalsForSmallLettersOpeningSentences(const LikeliestWeighed& best,
                                                          const Reading& rival);
RivalVerdict ReadsSmallLettersForCapitalsAmidSentence(const LikeliestWeighed& best,
                                                      const Reading& rival);
RivalVerdict ReadsNoWords(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLoneRunsForWords(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsSignsAmidLettersForLetters(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLessForLetterAlone(const LikeliestWeighed& best, const Reading& rival);
RivalVerdict ReadsLettersOtherwiseFormedAlone(const LikeliestWeighed& best, const Reading& rival);

}  // namespace brevane::docs::charset
