// A number as the writer of a file may spell it, and the decimal marks that could have written it:
// what a reader of files from any country needs to tell 2.000, two thousand, from 2.000, two.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs::core::sheet {

// The decimal marks with which a number can have been written, a bit each.
enum class DecimalMarks : uint8_t {
  kNone = 0,    // The text tells neither mark: no number, or numbers that tell nothing.
  kPoint = 1,   // Only with a decimal point: 1.5, 1,234.56, 1,234,567, $1.50.
  kComma = 2,   // Only with a decimal comma, as ISO 80000-1 allows and most of Europe writes:
                // two and a half as 2,5, a percentage as 5,5 %, thousands parted by a space or by
                // dots before the comma, and a number whose dots part thousands more than once,
                // as two millions written with dots do.
  kEither = 3,  // Either: 12, 2.000, 1,234, 0.500, 1 234, 1e5.
};

// A text read as a number.
struct NumberSpelling {
  // What the text tells alone: as one number, or by the numbers that signs and marks stand
  // around ("1,5 ± 0,1", "~1,5").
  DecimalMarks marks = DecimalMarks::kNone;
  // What a number beside words tells by its only mark, a point or a comma ("1,5 Mio. €",
  // "ca. 1,5 kg", "Version 2.5", "items 3,4"): that mark also parts the numbers of versions,
  // chapters and lists in every country, so it weighs less than a number that tells alone.
  DecimalMarks marks_beside_words = DecimalMarks::kNone;
  // The value of a plain number, as RecognizeNumericValue reads it (digits with at most one
  // decimal point, after a sign or inside brackets); nothing for any other spelling.
  std::optional<double> value;
};

// Reads `text` as a number in any of the spellings of offices, and answers with the marks that can
// have written it, and the value of a plain number (`limit_length` as for RecognizeNumericValue).
// A number is, apart from the spaces (0x20) around it:
// - before its digits, each at most once and in any order: a sign ("+" or "-"), an opening bracket
//   ("(" or "（") and a unit;
// - its digits, in groups parted by a thousands mark (a dot, a comma, a space, a no-break space, a
//   narrow no-break space or an apostrophe, "'" or "’", the same one throughout), then a decimal
//   mark (a dot or a comma) and digits; a decimal mark may also stand first (".5") or last ("5.")
//   where no thousands mark stands; and an exponent ("e" or "E", a sign, digits);
// - after its digits, each at most once: the closing bracket, a percent sign, a unit, unless one
//   stands before them, and a minus ("2,5-").
// A unit is whatever letters or currency signs stand there, whatever they spell: a run of letters,
// their marks and currency signs that starts with a letter, a currency sign or a degree sign and
// may hold dots, slashes and superscripts ("$", "€", "₫", "RON", "kn", "руб.", "SFr.", "°C", "m²").
// A space, a no-break space or a narrow no-break space may part each of these from the next, the
// exponent from the digits too ("1,5 E3"). A group after a thousands mark holds three digits; the
// first any number, as the spreadsheet programs read them ("1234.567" may be 1234567). Where the
// marks fit both a decimal point and a decimal comma (2.000, 1,234), the answer is kEither.
// A text that is no such number tells by every number in it, whatever words, units or signs stand
// around them ("1,5 Mio. €", "ab 1,50 € netto", "1,5 l/100km", "1,5 ± 0,1"), but for digits glued
// to a letter before them ("m2", "CO2"); where its numbers tell both marks it tells neither.
// Beside letters, a number whose only mark is a decimal point or comma tells it in
// `marks_beside_words` alone.
NumberSpelling ReadNumberSpelling(std::string_view text, bool limit_length);

}  // namespace brevane::docs::core::sheet
