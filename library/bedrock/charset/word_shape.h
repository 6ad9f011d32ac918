// The shape of words: the kinds of letters that they are made of (the vowels and consonants of
// ASCII, consonants with an accent, the syllables of Vietnamese, the signs of Thai), and what a
// character is to the shape of the word it stands in, which a decoding in a wrong encoding breaks.
#pragma once

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace brevane::docs::charset {

// Whether `c` is a letter, of the general category L; and one beyond ASCII.
inline bool IsLetter(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}
inline bool IsLetterBeyondAscii(char32_t c) { return c >= 0x80 && IsLetter(c); }

// A word of a text: the letters from `start` to `end`.
struct WordSpan {
  size_t start = 0;
  size_t end = 0;
};

// The words of a text, each a run of letters (IsLetter) between characters that are none, in order:
// `for (const WordSpan word : Words(text))`.
class Words {
 public:
  explicit Words(std::u16string_view text) : text_(text) {}

  class Iterator {
   public:
    Iterator(std::u16string_view text, size_t from) : text_(text) { Find(from); }
    WordSpan operator*() const { return word_; }
    Iterator& operator++() {
      Find(word_.end + 1);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return word_.start != other.word_.start; }

   private:
    // Moves to the first word at or after `from`, or to the end of the text.
    void Find(size_t from) {
      size_t start = std::min(from, text_.size());
      while (start < text_.size() && !IsLetter(text_[start])) ++start;
      size_t end = start;
      while (end < text_.size() && IsLetter(text_[end])) ++end;
      word_ = {start, end};
    }

    std::u16string_view text_;
    WordSpan word_;
  };

  Iterator begin() const { return {text_, 0}; }
  Iterator end() const { return {text_, text_.size()}; }

 private:
  std::u16string_view text_;
};

// Whether `c` is a vowel of ASCII, the "y" counted among them.
constexpr bool IsAsciiVowel(char32_t c) {
  return std::u32string_view(U"aeiouyAEIOUY").find(c) != std::u32string_view::npos;
}

// Whether `c` is a letter of ASCII that is no vowel (IsAsciiVowel).
bool IsAsciiConsonant(char32_t c);

// Whether `c`, a Latin letter beyond ASCII, is a consonant of ASCII with an accent ("ŕ", "ş",
// "č"), as its decomposition tells.
bool IsAccentedConsonant(char32_t c);

// Whether `letters`, in lowercase, hold the letter `c` in either case.
bool HoldsLetter(std::u16string_view letters, char32_t c);

// Whether `word`, of letters alone, is a syllable as Vietnamese writes them: none or one of its
// onsets ("b", "ch", "ngh", "qu"), a vowel or up to three ("a", "oa", "ươi"), with their marks,
// and none or one of its finals after them ("c", "ch", "m", "n", "ng", "nh", "p", "t"): "chữ",
// "Phông", "khoảng", where a decoding in VISCII of another language's letters makes words of none
// ("ảndringar" of the "ändringar" of Swedish in windows-1252).
bool IsVietnameseSyllable(std::u16string_view word);

// Whether each word of `text` that holds one of `letters`, or a letter beyond ASCII where they are
// empty, is a syllable of Vietnamese (IsVietnameseSyllable).
bool WordsAreVietnameseSyllables(std::u16string_view text, std::u16string_view letters = {});

// Whether `c` is a space or a line end, or 0 for the edge of the text.
constexpr bool IsSpaceOrEdge(char32_t c) {
  return c == 0 || c == ' ' || c == 0xA0 || (c >= u'\t' && c <= u'\r');
}

// A word of at least this many letters beyond ASCII, all one lowercase letter of a script with
// case, is none that a language writes: texts write a letter so many times as a word only in
// capitals, as an abbreviation or the pattern of a date ("ППП", "РРРР-ММ-ДД", "ÅÅÅÅ-MM-DD"), as
// every catalog message of Latin, Cyrillic and Greek letters does. A decoding in a wrong encoding
// makes it of such capitals ("ннн" of ISO-8859-5 for the "ППП" of Ukrainian in code page 855).
inline constexpr int64_t kLeastRepeatedLetters = 3;

// The signs that Thai writes above or below a consonant: vowels (and the short-vowel sign), and
// tone marks (and the thanthakhat, nikhahit and yamakkan, which stand where they do).
enum class ThaiMark { kNone, kVowel, kTone };
constexpr ThaiMark ThaiMarkOf(char32_t c) {
  if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E47) return ThaiMark::kVowel;
  if (c >= 0x0E48 && c <= 0x0E4E) return ThaiMark::kTone;
  return ThaiMark::kNone;
}

// Whether `c` is one of the Thai vowels written before the consonant that they follow in speech
// (sara e, ae, o, ai maimuan and ai maimalai): a consonant always comes right after one, where a
// decoding in a wrong encoding puts a sign, another vowel or a space there ("ใะ" and "แึ" of the
// Serbian "слика" and "сирова" in code page 855 read as windows-874).
constexpr bool IsThaiLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
constexpr bool IsThaiConsonant(char32_t c) { return c >= 0x0E01 && c <= 0x0E2E; }

// What a character is to the shape of a word.
enum class Shape {
  kOther,     // Not in a word: space, digit, punctuation, symbol.
  kLower,     // A lowercase letter.
  kCapital,   // An uppercase or titlecase letter.
  kCaseless,  // A letter of a script without case.
  kSharpS,    // A lowercase letter that stands among capitals too ("STRAßE"), most texts giving it
              // no capital of its own.
  kMark,      // A mark, which goes with the letter before it.
  kSplitter,  // A sign that splits a word it stands in (SplitsWords), or a no-break space.
  kBreaker,   // One of them that no word starts after either (MayLeadWords).
};

// The shape of `c`, of `category`, to the word it stands in.
Shape ShapeOf(char32_t c, int32_t category);

// Tells the characters that misfit where they stand in their words, whatever their script: what a
// decoding in a wrong encoding makes of bytes that were letters of another alphabet. Fed each
// character of a text in turn.
class WordShape {
 public:
  // Whether a letter came last, but for marks: whether the next letter goes on a word.
  bool AfterLetter() const { return letter_; }

  // Whether a character of `shape`, beyond ASCII when `wide`, misfits after those before it: a
  // capital right after a lowercase letter (KOI8-R read as windows-1251 swaps the cases), a
  // lowercase letter after two capitals ("ΤΓτ"), one of them beyond ASCII; a letter after a
  // splitter that follows a letter ("najbli¿sza"); a mark after no letter (a Thai vowel sign made
  // of a Latin letter after a space); and, as Thai writes one vowel sign above or below a
  // consonant and one tone mark, a vowel sign after another sign or a tone mark after another.
  bool Misfits(Shape shape, bool wide, ThaiMark thai) {
    const ThaiMark thai_before = std::exchange(thai_, thai);
    if (shape == Shape::kMark) {
      return !letter_ || (thai == ThaiMark::kVowel && thai_before != ThaiMark::kNone) ||
             (thai == ThaiMark::kTone && thai_before == ThaiMark::kTone);
    }
    const bool broken = std::exchange(broken_, false);
    const bool split = std::exchange(split_, false) || broken;
    const bool letter = std::exchange(letter_, true);
    bool misfits = split;
    switch (shape) {
      case Shape::kSharpS:
        return misfits;
      case Shape::kLower:
        misfits = misfits || (capitals_ >= 2 && (wide || wide_capital_));
        lower_ = wide ? Lower::kWide : Lower::kAscii;
        capitals_ = 0;
        wide_capital_ = false;
        return misfits;
      case Shape::kCapital:
        misfits = misfits || lower_ == Lower::kWide || (lower_ == Lower::kAscii && wide);
        lower_ = Lower::kNone;
        ++capitals_;
        wide_capital_ = wide_capital_ || wide;
        return misfits;
      case Shape::kCaseless:
        EndCase();
        return misfits;
      case Shape::kSplitter:
        split_ = letter;
        break;
      case Shape::kBreaker:
        split_ = letter;
        broken_ = !letter;
        break;
      case Shape::kOther:
      case Shape::kMark:
        break;
    }
    letter_ = false;
    EndCase();
    return false;
  }

 private:
  enum class Lower { kNone, kAscii, kWide };

  void EndCase() {
    lower_ = Lower::kNone;
    capitals_ = 0;
    wide_capital_ = false;
  }

  bool letter_ = false;              // A letter came last, but for marks.
  bool split_ = false;               // A splitter came last, right after a letter.
  bool broken_ = false;              // A breaker came last, after no letter.
  Lower lower_ = Lower::kNone;       // A lowercase letter came last, of ASCII or beyond.
  int capitals_ = 0;                 // The capitals that came last.
  bool wide_capital_ = false;        // One of them lies beyond ASCII.
  ThaiMark thai_ = ThaiMark::kNone;  // The Thai sign that came last.
};

}  // namespace brevane::docs::charset
