// The readings of a text that leave bytes of it unread, damaged bytes of a text of their encoding
// or another encoding's letters, and what they tell of the likeliest reading of those that read
// every byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// How many units a reading of one byte a character reads of the part weighed: that of kFallback,
// among `readings` or `damaged`.
size_t OneByteSize(const std::vector<Reading>& readings, const std::vector<Reading>& damaged);

// What the readings of a text that leave bytes undefined tell of `best`, its likeliest reading of
// those that read every byte (DamagedReadings).
struct DamagedJudgement {
  // The reading to take over `best`: of a text of its encoding with a damaged byte.
  std::optional<Reading> own;
  // Whether one of them reads the text as well as `best`, so that `best` is a guess.
  bool doubts = false;
};

// What `damaged`, the readings of `part` that leave bytes undefined or read them as C1 controls
// (WeighedReadings), tell of `best`, its likeliest reading of those that read every byte. Each is
// weighed with a sign for each such byte (CostWithSignsForUnread), and only where `best`, the
// priors aside, is no likelier; of one that ReadsAsDamaged, or that `best` reads otherwise at
// bytes that it reads too (the "€Zaїуіж" of windows-1251, which reads a sign for the stray 0x88 of
// the Polish "•Zażółć" of windows-1250), which may be taken but does not doubt:
// 1. one that ReadsAsDamaged and DoubtsAsDamaged makes `best` a guess;
// 2. the likeliest of those that MayBeTakenAsDamaged is taken where IsDamagedTextOfItsEncoding.
// Its damaged bytes are read as U+FFFD, and counted as the text is decoded. Where `best` is of
// kFallback, the encoding of most texts that declare nothing, none doubts it, and one is weighed
// only where it reads other letters than `best` elsewhere too and `best` may be read from a text
// of its encoding with damaged bytes (MayBeDamagedTextOf).
DamagedJudgement DamagedReadings(std::string_view part, const std::vector<Reading>& damaged,
                                 size_t one_byte_size, TextSyntax syntax, const Reading& best);

}  // namespace brevane::docs::charset
