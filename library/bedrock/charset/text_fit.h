// How well a decoded text reads as the text of one language: what tells two encodings apart where
// the charset detector cannot, on short texts above all.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs::charset {

// The control characters of texts: tab, the line and page ends, and a terminal's bell, backspace,
// SUB and ESC.
constexpr bool IsTextControl(char32_t c) {
  return c == 0x07 || c == 0x08 || (c >= u'\t' && c <= u'\r') || c == 0x1A || c == 0x1B;
}

// The characters beyond ASCII of one decoding of a text, by whether they fit it.
struct TextFit {
  // False when the decoding holds what no text does: a byte that the encoding does not map or a
  // sequence that it does not allow (U+FFFD), a C1 control, or a C0 control other than those of
  // texts and NUL (which every road drops).
  bool readable = true;
  // Letters and marks of the script that most of the letters are in. Han, hiragana and katakana
  // count as one script, since Japanese writes all three.
  int64_t fitting = 0;
  // Letters of other scripts, letters of a script other than Latin right next to a letter of
  // ASCII, half-width katakana, and symbols and punctuation that texts seldom hold (the common
  // marks of punctuation, currency and the like, spaces and digits count neither way).
  int64_t misfitting = 0;

  // The share of the characters that count which fit, 1 when none counts.
  double Share() const {
    const int64_t counted = fitting + misfitting;
    return counted == 0 ? 1.0 : static_cast<double>(fitting) / static_cast<double>(counted);
  }
};

// The fit of `text`. A high surrogate that ends it, cut from its pair, is not counted.
TextFit FitOf(std::u16string_view text);

}  // namespace brevane::docs::charset
