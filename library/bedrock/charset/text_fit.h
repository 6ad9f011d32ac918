// How well a decoded text reads as the text of one language: what tells two encodings apart where
// the charset detector cannot, on short texts above all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/word_shape.h"

namespace brevane::docs::charset {

// The control characters of texts: tab, the line and page ends, and a terminal's bell, backspace,
// SUB and ESC.
constexpr bool IsTextControl(char32_t c) {
  return c == 0x07 || c == 0x08 || (c >= u'\t' && c <= u'\r') || c == 0x1A || c == 0x1B;
}

// The languages that write Han: what tells their East Asian encodings apart where the script of
// their decodings does not, as in a text of Japanese names that holds no kana.
enum class HanLanguage { kNone, kJapanese, kSimplifiedChinese, kTraditionalChinese, kKorean };

// The characters beyond ASCII of one decoding of a text, by whether they fit it.
struct TextFit {
  // False when the decoding holds what no text does: a byte that the encoding does not map or a
  // sequence that it does not allow (U+FFFD), or a C1 control. The C0 controls count neither way:
  // every road leaves out those that texts do not hold, as stray bytes.
  bool readable = true;
  // Letters and marks beyond ASCII of the script that most of the letters are in, and of the
  // Latin, Cyrillic and Greek alphabets those that the language which writes most of them writes
  // (as ICU's locale data gives its common letters). Han, hiragana and katakana count as one
  // script, since Japanese writes all three.
  int64_t fitting = 0;
  // The other letters: those of other scripts or languages, letters of a script other than Latin
  // right next to a letter of ASCII, a letter of Latin beyond ASCII right before a digit but the
  // ordinal indicators (as "Ä4070", where a sign of windows-1252 that leads numbers was read as a
  // letter), a capital right after a lowercase letter or a lowercase one after two capitals (one
  // of them beyond ASCII), a mark after no letter, a Thai vowel sign after another sign, Hangul
  // that EUC-KR lacks (for Korean) and half-width katakana, a letter where the language of the
  // reading, or every language that writes it, never writes it (LetterPlaces), a word of three
  // letters or more without one that carries a syllable, a word of one consonant with an accent
  // alone, and one letter written as a word again and again in lowercase; and symbols and
  // punctuation that texts seldom hold, a sign of Latin-1 between two letters, a sign before a
  // word that it never starts (SignBeforeWord) and a line's lone quotation mark (the common marks
  // of punctuation, currency and the like, spaces, digits and the full-width letters of ASCII count
  // neither way otherwise, and so do the signs of the East Asian encodings' symbol rows in a fit
  // of a language that writes Han).
  int64_t misfitting = 0;
  // Han characters, and those of them that the language of the fit writes commonly (those that
  // ICU's locale data gives as its characters); both 0 for HanLanguage::kNone.
  int64_t han = 0;
  int64_t common_han = 0;
  // The letters of ASCII that the language of the fit does not write (Polish writes no q, v or x,
  // Turkish no q, w or x, Icelandic no c, q, w or z): what tells two readings apart whose letters
  // beyond ASCII are those of two languages alike, as one or two letters of a short text are
  // ("ş" of Turkish in windows-1254 is "þ" of Icelandic in windows-1252). Of the language that
  // writes most of them among those that write most letters beyond ASCII; 0 for scripts other than
  // Latin.
  int64_t foreign_ascii = 0;
  // The letters beyond ASCII of the main script that a language named by the text's words writes,
  // and those that it does not: of the languages of the script of which the most of those words
  // are common words (the "die", "nie" and "en" of Afrikaans, the "ar", "ha" and "eo" of Breton,
  // the "для", "або" and "що" of Ukrainian), the one that writes the most. What tells two readings
  // apart whose letters are those of two languages alike, as the words around them are those of
  // one of the two: the "lêer" of Afrikaans in windows-1252 is the "lęer" of Polish in
  // windows-1250, the "Kargañ" of Breton the "Kargań" of Polish, and the "бібліятэка" of
  // Belarusian in Mac Cyrillic the "бґблґятэка" of windows-1251, whose "ґ" Belarusian does not
  // write. Both 0 where the words name no language, and for scripts that are not weighed by
  // language.
  int64_t named_letters = 0;
  int64_t named_foreign = 0;
  // Whether a word that names that language holds a letter beyond ASCII, which another reading
  // that reads the letter otherwise does not count.
  bool named_beyond_ascii = false;
  // The locale of the language that the letters beyond ASCII of the main script are read as, where
  // they are all among those that it writes most (MostWrittenLetters: the "ñ" and "ó" of Spanish,
  // the "ą" of Polish); empty where they are not, or its language lists none, and for scripts that
  // are not weighed by language.
  std::string_view frequent_language;
  // The locale of the language that writes most of those letters, whether or not it lists the
  // letters that it writes most; empty for scripts that are not weighed by language.
  std::string_view language;
  // The fitting characters, had each letter of the main script counted that any language of the
  // script writes, as the names of a list of many languages hold them; `fitting` for scripts that
  // are not weighed by language.
  int64_t any_language_fitting = 0;
  // The fitting characters, had each letter of the main script counted whatever language writes
  // it, or none: `fitting` for scripts that are not weighed by language.
  int64_t script_fitting = 0;

  // The share of the characters that count which fit, 1 when none counts.
  double Share() const {
    const int64_t counted = fitting + misfitting;
    return counted == 0 ? 1.0 : static_cast<double>(fitting) / static_cast<double>(counted);
  }
  // The share of the characters that count which fit, as the letters of any language.
  double AnyLanguageShare() const {
    const int64_t counted = fitting + misfitting;
    return counted == 0 ? 1.0
                        : static_cast<double>(any_language_fitting) / static_cast<double>(counted);
  }
  // The share of the letters counted in `named_letters` and `named_foreign` that the language
  // named by the words writes, 1 when none is counted.
  double NamedShare() const {
    const int64_t counted = named_letters + named_foreign;
    return counted == 0 ? 1.0 : static_cast<double>(named_letters) / static_cast<double>(counted);
  }
  // The share of the Han characters that the language writes commonly, 1 when none is counted.
  double CommonHanShare() const {
    return han == 0 ? 1.0 : static_cast<double>(common_han) / static_cast<double>(han);
  }
  // Whether the reading has no character that misfits, no uncommon Han and no letter of ASCII that
  // its language does not write: as good as any reading can be.
  bool Flawless() const {
    return readable && Share() == 1 && CommonHanShare() == 1 && foreign_ascii == 0;
  }
  // Whether this fit reads its text better than `other` by its letters: by the share of fitting
  // characters, then, where both hold Han, by that of common Han characters, then by the letters
  // of ASCII that its language does not write. Two fits with as many characters that misfit, and
  // fitting ones but for one, read alike by their shares: a byte that is a sign in one encoding
  // and a letter in the other tells nothing ("—" of Mac Cyrillic is a "Ρ" of windows-1253).
  bool BeatsByLetters(const TextFit& other) const {
    if (!readable) return false;
    if (!other.readable) return true;
    const bool alike = misfitting == other.misfitting && fitting - other.fitting <= 1 &&
                       other.fitting - fitting <= 1;
    if (!alike && Share() != other.Share()) return Share() > other.Share();
    if (han != 0 && other.han != 0 && CommonHanShare() != other.CommonHanShare()) {
      return CommonHanShare() > other.CommonHanShare();
    }
    return foreign_ascii < other.foreign_ascii;
  }
  // Whether this fit reads its text better than `other`: by its letters, then, where they read
  // alike, by the share of its letters that the language its words name writes. A reading whose
  // letters that language counts none of, as of another script or of signs alone, tells nothing
  // so; but one whose words name a language that writes each of its letters, by words that hold
  // one beyond ASCII, beats another whose words name none, as that one reads those words
  // otherwise (the "të" and "për" of Albanian in ISO-8859-1 are a "tė" and "pėr" of ISO-8859-13).
  bool Beats(const TextFit& other) const {
    if (BeatsByLetters(other)) return true;
    if (other.BeatsByLetters(*this)) return false;
    const bool named = named_letters + named_foreign != 0;
    if (!named) return false;
    if (other.named_letters + other.named_foreign == 0) {
      return named_beyond_ascii && named_foreign == 0;
    }
    return NamedShare() > other.NamedShare();
  }
};

// The words of `text`, of `fit`, that alone keep it from reading flawlessly, as the name of a
// person or place of another language does in a short text ("Saint Barthélemy" in a Bosnian one,
// "Torbjörn" in a Norwegian one): each a word holding a letter of Latin beyond ASCII, without
// which the text reads flawlessly and still holds such a letter. Empty for a flawless fit, one of
// Han, one with more than one character that misfits and one that is not readable.
std::vector<WordSpan> FlawingWords(std::u16string_view text, const TextFit& fit);

// `text` without the letters of `word`.
std::u16string WithoutWord(std::u16string_view text, WordSpan word);

// The fit of `text`, as a text of `language` where it writes Han. A high surrogate that ends it,
// cut from its pair, is not counted.
TextFit FitOf(std::u16string_view text, HanLanguage language = HanLanguage::kNone);

// The fit of `text`, the decoding of a text in `encoding` (a name that TextDecoder opens), as its
// readers see it: a soft hyphen between two parts of a word of four letters at least shows only
// where a line breaks there, and is read as none ("eksempel\u00ADprogram" of Norwegian); one
// between shorter parts is rather of a wrong reading, as windows-1252 reads the "ş" of Romanian in
// code page 852 ("ie\u00ADim" for "ieşim"), and counts as a sign that splits a word.
TextFit FitOfDecoding(std::u16string_view text, std::string_view encoding, HanLanguage language);

}  // namespace brevane::docs::charset
