// The weighing of a text's readings by their words: a reading that reads a word of no language
// where another reading of the same bytes reads a word costs more, for the guess (encoding_guess.h)
// and the judgement of a declaration (declared_encoding.h) alike.
#pragma once

#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// `readings` (WeighedReadings) with each of the same length as the likeliest and not far less
// likely costing more for each of its words that another such reading reads as a word
// (WordsReadOtherwiseCost), likeliest first again. Readings of other lengths, whose
// characters do not stand for the same bytes, are weighed as they are.
std::vector<Reading> WeighedByWords(std::vector<Reading> readings, TextSyntax syntax);

}  // namespace brevane::docs::charset
