// What the judges of how two readings of the same bytes differ (rival_judges.h) share across the
// files that hold them by subject: the judges of the signs and numbers they read (rival_judges.cc),
// of their letters and the language of their rest (rival_letter_judges.cc) and of their words
// (rival_word_judges.cc).
#pragma once

#include <string_view>

namespace brevane::docs::charset {

// What WritesLettersApartBesideTheirs asks of a letter and the characters before and after it:
// that the language writes each of the two pairs (WritesPair), or the three (WritesLetterBetween)
// as it keeps them or often.
enum class Beside { kPairs, kThree, kThreeOften };

// Whether `language` writes each letter beyond ASCII of `text`, where `other`, a reading of the
// same bytes one character a unit too, reads another letter, beside the characters that `text`
// sets before and after it, as `beside` asks (a space at the text's ends): where in a word, and
// beside which letters, its texts write it. A letter of a script that parts no words by spaces
// stands beside any other of its thousands, and its three are none that the tables keep: it is
// asked of its pairs.
bool WritesLettersApartBesideTheirs(std::u16string_view text, std::u16string_view other,
                                    std::string_view language, Beside beside = Beside::kPairs);

// Whether `text` and `other`, readings of the same bytes one character a unit, read letters alone
// wherever they differ.
bool DiffersInLettersAlone(std::u16string_view text, std::u16string_view other);

}  // namespace brevane::docs::charset
