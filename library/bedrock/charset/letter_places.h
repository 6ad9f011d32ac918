// Where the characters of a text stand in its words: the signs that texts of every language hold,
// those that split a word, the letters that stand only in some places, and the shape of a word that
// a decoding in a wrong encoding breaks. What the fit of a decoding weighs each character by,
// beside the letters of each language.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace brevane::docs::charset {

// Punctuation and signs that texts of every language hold: the general punctuation block (dashes,
// curly quotes, ellipsis), CJK punctuation and the katakana middle dot that Japanese lists and
// names write ("東京・大阪"), the full-width and half-width punctuation of East Asian texts,
// Latin-1's no-break space, guillemets, inverted marks and middle dot, currency signs, the
// copyright, registered, trade mark, degree, plus-minus, section, numero, multiplication and
// division signs, Latin-1's fractions and superscript digits, and the punctuation of Hebrew (maqaf,
// paseq, sof pasuq, geresh and gershayim: "ארה״ב", "צ׳") and of Arabic (comma, semicolon and
// question mark: "المتحدة،").
bool IsCommonSign(char32_t c, int32_t category);

// The signs of the symbol rows of the East Asian encodings, which their texts write as they write
// punctuation (※, ★, →, ①, ℃, ㈱, ￥): Latin-1's signs, letterlike symbols, number forms, arrows,
// mathematical signs, enclosed numbers, shapes and symbols, enclosed and squared CJK, and the
// full-width signs. Box drawing is not among them: decodings of other encodings' bytes in the
// extensions of Big5 make it up.
bool IsEastAsianSign(char32_t c);

// The Greek and Russian alphabets of the letter rows of the East Asian encodings, which technical
// writing sets among its Han as signs ("α線", "5μm", "10Ω", "Д型", "你好是Привет"). Decodings of
// Thai or Western bytes in East Asian encodings make them up too, but among Han that is seldom
// common: so they count as signs only in a decoding of which this share of the Han, at least, is
// common, and elsewhere as letters of another script.
bool IsRowLetter(char32_t c);
inline constexpr double kCommonHanAmongSigns = 0.9;
// A word of at least this many letters of one of those alphabets in a decoding in an East Asian
// encoding counts as signs whatever its Han: a word of Russian, Ukrainian, Bulgarian or Greek in a
// line of Korean or kana, which hold no Han ("CDX 파일에 звуку 체크섬이 없습니다"). The rows of
// those letters come after one lead byte each (0xAC of EUC-KR, 0xA7 of EUC-JP), which a text of
// another encoding seldom holds at every other byte, as a word of three letters would need.
inline constexpr int64_t kLeastRowWord = 3;

// Half-width katakana, a legacy form that decodings of other encodings' bytes make up.
constexpr bool IsHalfWidthKatakana(char32_t c) { return c >= 0xFF66 && c <= 0xFF9F; }

// The full-width forms of the letters of ASCII, which East Asian texts write among their own
// letters ("Ａ社", "ＯＫ"): like the full-width digits, they tell no reading of such a text from
// another.
bool IsFullWidthLatin(char32_t c);

// Whether `c`, of `category`, is a sign that no word holds between its letters, as decodings in a
// wrong encoding of one byte a character make of a letter ("najbli¿sza" for "najbliższa", "S№siad"
// for "Sąsiad"): the signs of Latin-1 but the middle dot of Catalan (l·l), and the symbols beyond
// ASCII and before CJK. Punctuation beyond Latin-1 (apostrophes, dashes) may, and so may the signs
// of CJK.
bool SplitsWords(char32_t c, int32_t category);

// Whether `c`, a sign that SplitsWords or a no-break space, may stand right before the first letter
// of a word: the inverted marks of Spanish, guillemets, the degree sign and currency signs
// ("¿Dónde", "«Bonjour", "°C", "€uro"). Others do so only where a decoding in a wrong encoding
// made them of a letter ("÷bermorgen" for "übermorgen" of Mac Roman read as KOI8-R, "╕" for the
// "і" of KOI8-U read as KOI8-R, "®ukauskienė" for the "Ž" of ISO-8859-4 read as windows-1252).
bool MayLeadWords(char32_t c, int32_t category);

// Whether `c` is a quotation mark, a sign of windows-1252's row of signs or a mark of Arabic
// punctuation, which no word holds between two of its cased letters, as a decoding in a wrong
// encoding makes of a letter ("R“ttanak" for the "Rôttanak" of code page 852, "v؛rtïba" for the
// "vērtība" of ISO-8859-4 read as windows-1256, "S‹o" for the "São" of Mac Roman read as
// windows-1250). The apostrophe and the dashes may stand there, and
// so may the geresh of Hebrew ("צ׳כית"); a quotation may open right after a letter of a script
// without case ("一个“icon”标签").
constexpr bool SplitsLetters(char32_t c) {
  return c == 0x2018 || c == 0x201A || c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2020 ||
         c == 0x2021 || c == 0x2022 || c == 0x2030 || c == 0x2039 || c == 0x203A || c == 0x060C ||
         c == 0x061B || c == 0x061F;
}

// Whether `c` is one of the inverted marks of Spanish, which open a question or an exclamation, or
// a dagger, which stands before a date or a name ("† 1850").
constexpr bool IsInvertedMark(char32_t c) {
  return c == 0xA1 || c == 0xBF || c == 0x2020 || c == 0x2021;
}

// Whether the soft g of Turkish may stand before the consonant `c` of ASCII: it lengthens the vowel
// before it, and stands before a vowel, at the end of a word, or before the consonants that start
// the next syllable of its words ("doğru", "bağlantı", "yağmur", "sağdan", "Karadağca", "iğne"), as
// every catalog message of Turkish writes it; the eth of Icelandic and Faroese, which windows-1254
// reads as a soft g, stands before any ("Lýðveldið", "suðvestur", "boðskapur", read as
// "Lığveldiğ" and "suğvestur").
constexpr bool SoftGBeforeConsonant(char32_t c) {
  return std::u32string_view(U"cdlmnrCDLMNR").find(c) != std::u32string_view::npos;
}

// Whether the letter `c` stands where it may not, after the character `last`. Some letters stand
// after no vowel but a few, as they tell how the consonant before them is said or are vowels of
// their own: the "ě", "ů" and "ý" of Czech and Slovak after none ("u" before the "ý" of
// Vietnamese, "quý"), and the nasal vowels of Polish and Lithuanian after none but an "i" ("się",
// "galią"), and the "ŷ" of Welsh, a long vowel of its own, after none but a "w" or a "y" ("tŷ",
// "gwŷr"), its "ŵ" after none but those and an "i" ("gŵr", "siŵr"), and the syllabic l of Slovak
// after none (see IsSyllabicL). A decoding in a wrong encoding
// makes them of other letters ("staroýytny" and "staroęytny" for the "starożytny" of Polish in Mac
// Central European read as windows-1250 and ISO-8859-16, "iŷlem" for the "işlem" of Turkish in
// windows-1254 read as ISO-8859-14).
bool AfterVowel(char32_t c, char32_t last);

// Whether `c` is a vowel of ASCII, the "y" counted among them.
constexpr bool IsAsciiVowel(char32_t c) {
  return std::u32string_view(U"aeiouyAEIOUY").find(c) != std::u32string_view::npos;
}

// Whether `c` is a letter of ASCII that is no vowel (IsAsciiVowel).
bool IsAsciiConsonant(char32_t c);

// Whether `c` is the long syllabic l of Slovak, a vowel of its own that stands between two
// consonants alone ("dĺžka", "stĺpec", "hĺbka", "dopĺňanie", as every catalog message of Slovak
// writes it): never last in a word, nor beside a vowel. A decoding in windows-1250 or ISO-8859-2
// makes it of the "å" of Swedish and Norwegian, which stands in those places ("på", "så", "två",
// read as "pĺ", "sĺ" and "tvĺ"). It starts no word either, but a capital "Å" that starts one is as
// often of a name in a text of another language ("Åland"), which that place does not tell.
constexpr bool IsSyllabicL(char32_t c) { return c == 0x0139 || c == 0x013A; }

// Whether `c` is a letter that stands before no vowel: the nasal vowels of Polish and Lithuanian,
// which stand before a consonant or end a word ("będzie", "się", "ąžuolas"), and the "ń" and "ś"
// of Polish, which it writes "ni" and "si" before a vowel ("koń" and "nie", "coś" and "siedem",
// as every catalog message of Polish and Lithuanian writes them), and the syllabic l of Slovak.
// A decoding in a wrong encoding makes them of other letters: the "lêer" of Afrikaans in
// windows-1252 is the "lęer" of windows-1250, the "España" of Spanish the "Espańa" of ISO-8859-13.
constexpr bool StandsBeforeNoVowel(char32_t c) {
  return c == 0x0104 || c == 0x0105 || c == 0x0118 || c == 0x0119 || c == 0x0143 || c == 0x0144 ||
         c == 0x015A || c == 0x015B || IsSyllabicL(c);
}

// Whether `c`, a Latin letter beyond ASCII, is a consonant of ASCII with an accent ("ŕ", "ş",
// "č"), as its decomposition tells.
bool IsAccentedConsonant(char32_t c);

// Whether `word`, of letters alone, is a syllable as Vietnamese writes them: none or one of its
// onsets ("b", "ch", "ngh", "qu"), a vowel or up to three ("a", "oa", "ươi"), with their marks,
// and none or one of its finals after them ("c", "ch", "m", "n", "ng", "nh", "p", "t"): "chữ",
// "Phông", "khoảng", where a decoding in VISCII of another language's letters makes words of none
// ("ảndringar" of the "ändringar" of Swedish in windows-1252).
bool IsVietnameseSyllable(std::u16string_view word);

// Whether `c` is a space or a line end, or 0 for the edge of the text.
constexpr bool IsSpaceOrEdge(char32_t c) {
  return c == 0 || c == ' ' || c == 0xA0 || (c >= u'\t' && c <= u'\r');
}

// Whether `c` is a Cyrillic letter that stands alone as no word, where others do ("в", "и", "у",
// "є", "е"): the letters that Serbian and Macedonian add to the alphabet ("ђ", "ѓ", "ѕ", "ј", "љ",
// "њ", "ћ", "ќ", "џ") and the hard and soft signs and "ы", as no catalog message of a language of
// Cyrillic letters writes them. Windows-1251 reads the bytes of the letters of Mac Roman with an
// accent as them, and its "è" alone as a "Џ" ("non Џ utilizzabile" of an Italian "non è").
constexpr bool NeverStandsAlone(char32_t c) {
  return c == 0x0402 || c == 0x0403 || c == 0x0405 || (c >= 0x0408 && c <= 0x040C) || c == 0x040F ||
         (c >= 0x042A && c <= 0x042C) || (c >= 0x044A && c <= 0x044C) || c == 0x0452 ||
         c == 0x0453 || c == 0x0455 || (c >= 0x0458 && c <= 0x045C) || c == 0x045F;
}

// Whether `c` is a letter that no word starts with, as it tells how the letter before it is said:
// the soft sign of Cyrillic ("Ьива" for the "њива" of Serbian in windows-1251 read as Mac
// Cyrillic), and the i with a diaeresis of Latin, which parts it from the vowel before it
// ("ïoti" for the "ļoti" of Latvian in ISO-8859-13 read as windows-1252); and the e with an
// ogonek, a nasal vowel that Polish and Lithuanian write after a consonant or inside a word and
// never first ("ętre" for the "être" of French in windows-1252 read as windows-1250), and the eth
// of Icelandic and Faroese, which their words hold inside or at the end alone ("ðriftø" for the
// "šriftų" of Lithuanian in ISO-8859-13 read as windows-1252). So are the final sigma of Greek,
// which ends the word it stands in ("ςεηθ" for the "тези" of Bulgarian in Mac Cyrillic read as
// windows-1253), and the Thai vowels written after the consonant that they follow in speech
// (sara a, aa and am, and the lakkhangyao that lengthens a vowel letter: "ำจๅแทฦ" for the
// "Метрика" of Russian in code page 855 read as windows-874).
constexpr bool NeverStartsWords(char32_t c) {
  return c == 0x042C || c == 0x044C || c == 0xCF || c == 0xEF || c == 0x0118 || c == 0x0119 ||
         c == 0xD0 || c == 0xF0 || c == 0x03C2 || c == 0x0E30 || c == 0x0E32 || c == 0x0E33 ||
         c == 0x0E45;
}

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
