// Where the characters of a text stand in its words: the signs that texts of every language hold,
// those that split a word, the letters that stand only in some places, and the shape of a word that
// a decoding in a wrong encoding breaks. What the fit of a decoding weighs each character by,
// beside the letters of each language.
#pragma once

#include <cstdint>
#include <span>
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

// Whether `c` is a sign that starts no word, standing right before its first letter, but one of a
// capital: the daggers, the bullet, the trade mark and euro signs, as none of the catalog messages
// of any language writes them so but after a letter or a digit; and, but before a word of a
// script without case, the dashes ("——无法" of Chinese, "—Заглавље" of Serbian). Windows-1251
// reads the capitals of Mac Cyrillic as such signs, and those that start a word as its first sign
// ("€зображение", "‡ападно", "•ардверскиот", "—исло" for "Изображение", "Западно",
// "Хардверскиот", "Число"). Quotation marks open words ("„git", "«spawn»", "’fuzzy’"), and an
// ellipsis goes on from a cut sentence ("…però"). The per mille sign is left out, as the "ä" of
// windows-1252 that Mac Roman reads as one ("‰r" for "är"), whose reading was a rival that kept a
// text of another encoding from reading clearly.
enum class BeforeWord { kAny, kNoLowercase, kCapitalAlone };
constexpr BeforeWord SignBeforeWord(char32_t c) {
  if (c == 0x2013 || c == 0x2014) return BeforeWord::kNoLowercase;
  if (c == 0x2020 || c == 0x2021 || c == 0x2022 || c == 0x20AC || c == 0x2122) {
    return BeforeWord::kCapitalAlone;
  }
  return BeforeWord::kAny;
}

// Whether `c` is a quotation mark of ASCII, Latin-1 or the general punctuation ("'", "«", "„",
// "‟", "›").
constexpr bool IsQuotationMark(char32_t c) {
  return c == '"' || c == '\'' || c == 0xAB || c == 0xBB || (c >= 0x2018 && c <= 0x201F) ||
         c == 0x2039 || c == 0x203A;
}

// Whether `c` is one of the inverted marks of Spanish, which open a question or an exclamation, or
// a dagger, which stands before a date or a name ("† 1850").
constexpr bool IsInvertedMark(char32_t c) {
  return c == 0xA1 || c == 0xBF || c == 0x2020 || c == 0x2021;
}

// Whether `c` is a vowel of ASCII, the "y" counted among them.
constexpr bool IsAsciiVowel(char32_t c) {
  return std::u32string_view(U"aeiouyAEIOUY").find(c) != std::u32string_view::npos;
}

// Whether `c` is a letter of ASCII that is no vowel (IsAsciiVowel).
bool IsAsciiConsonant(char32_t c);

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

// Which letters may stand right beside a letter in its words: one of `letters` (in lowercase), or
// with `but` any letter but those.
struct Neighbours {
  std::u16string_view letters;
  bool but = false;
};
inline constexpr Neighbours kAnyLetter{u"", true};
inline constexpr Neighbours kNoLetter{u"", false};
constexpr Neighbours OneOf(std::u16string_view letters) { return {letters, false}; }
constexpr Neighbours AnyBut(std::u16string_view letters) { return {letters, true}; }

// Whose readings a row of LetterPlaces weighs.
enum class Weighs {
  // Every reading, whatever its language: the row's languages are those that write its letters,
  // each where the row has it, and a reading that holds one elsewhere misfits (see FitOf); but a
  // reading read as a text of a language with a row of kReadingsOfItsLanguages for the letter is
  // weighed by that row instead.
  kEveryReading,
  // A reading whose letters are read as a text of one of the row's languages (TextFit::language):
  // one whose language writes each of its letters and that holds one of the row's elsewhere
  // misfits, by the letter before it or after it.
  kReadingsOfItsLanguages,
  // A reading as a text of the row's languages: one that holds one of its letters elsewhere is no
  // text of theirs, where other languages write the letter there too (see WritesLetterOutOfPlace),
  // and the letter misfits in it where no language that writes the letter writes it there, by the
  // letters of ASCII beside it (see LettersNeverWrittenThere).
  kItsLanguages,
};

// Where the letters of a language stand in its words: after which letters, before which, whether
// they start a word, end one or stand alone as one.
struct LetterPlace {
  // The languages that write the letters so, their locales parted by spaces.
  std::string_view locales;
  // The letters, in lowercase; either case of each is meant.
  std::u16string_view letters;
  Weighs weighs = Weighs::kItsLanguages;
  // The letters that one of them stands right after in a word, but right after one of `prefixes`
  // (parted by spaces), which start a word, or right before one of `after_but_before`, as where a
  // suffix starts with it; and those that it stands right before, and right before where it starts
  // the word.
  Neighbours after = kAnyLetter;
  std::u16string_view prefixes = {};
  Neighbours after_but_before = kNoLetter;
  Neighbours before = kAnyLetter;
  Neighbours starting_before = kAnyLetter;
  // Whether one starts a word, ends one, and stands alone as a word between spaces.
  bool starts_words = true;
  bool ends_words = true;
  bool stands_alone = true;
  // Whether one stands before a letter that `before` does not allow only where the word ends right
  // after that one, as an abbreviation does ("uþb.").
  bool abbreviates = false;
  // Whether the row holds in a word that starts with a capital too: a name of another language in a
  // text of its languages may write the letter elsewhere ("Põhja-Sakala" of Estonian in a Dutch
  // text, which windows-1252 reads as Portuguese).
  bool in_capitalised_words = true;
  // Whether the row holds only in the words that hold a letter beyond ASCII that its language
  // writes most (MostWrittenLetters): those letters of a word that holds one of its letters
  // elsewhere are then out of place, the names of other languages in its texts writing the letter
  // so.
  bool beside_most_written = false;
  // Whether the compounds of its languages write its letters elsewhere too, where one of their
  // words ends and the next starts ("Dataöverföring" of Swedish, "europæisk" of Danish, "Reĝlando"
  // and "serĉvojo" of Esperanto, as 22 of its 15,549 catalog messages, 23 of its 4,786 and 37 of
  // its 2,337 write them): a reading as a text of them that holds one elsewhere is no text of
  // theirs, but its letter does not misfit for it (see LettersNeverWrittenThere).
  bool in_compounds_elsewhere = false;
};

// The table of where letters stand, for every language whose letters stand only in some places.
std::span<const LetterPlace> LetterPlaces();

// Whether `locale` is one of the languages of `row`.
bool NamesLanguage(const LetterPlace& row, std::string_view locale);

// The rows of LetterPlaces that weigh readings for a letter: that of every reading (null where
// there is none) and those of the readings of their languages.
struct ReadingPlaces {
  const LetterPlace* every = nullptr;
  std::span<const LetterPlace* const> own = {};
};

// The rows of LetterPlaces that weigh readings for the letter `c`, in either case.
ReadingPlaces PlacesInReadings(char32_t c);

// Where a letter stands in its word.
struct Spot {
  // Whether no letter comes right before it in its word, and the character before it (0 for none).
  bool starts_word = false;
  char32_t last = 0;
  // Whether the word ends right after it, and the character after it (0 for none).
  bool ends_word = false;
  char32_t next = 0;
  // Whether a letter comes right after `next` too, the word going on.
  bool goes_on = false;
  // Whether it stands alone as a word between spaces.
  bool alone = false;
  // The letters of its word before it, where they are known.
  std::u16string_view word_before = {};
};

// What of a letter's place, `spot`, `row` never has one of its letters in.
enum Misplacement : unsigned {
  kInPlace = 0,
  kByLast = 1,         // What comes before it (`after`, `prefixes`, `after_but_before`,
                       // `starts_words`).
  kByNext = 2,         // The letter after it (`before`, `starting_before`, `abbreviates`).
  kEndingWord = 4,     // `ends_words`.
  kStandingAlone = 8,  // `stands_alone`.
};
unsigned MisplacementOf(const LetterPlace& row, const Spot& spot);

// What the rows that weigh readings for a letter (ReadingPlaces) say of its place, `spot`, by the
// bits `side` of Misplacement: whether the row of every reading has it out of place, and which
// rows of the readings of their languages there are (a bit for each, as they stand in
// LetterPlaces among such rows) and which of them have it out of place.
struct ReadingPlacement {
  bool every = false;
  uint64_t own = 0;
  uint64_t own_misplacing = 0;
  // Whether the letter misfits in every reading alike, as no row of a language's readings is of it.
  bool Settled() const { return own == 0; }
};
ReadingPlacement PlacementInReadings(const ReadingPlaces& places, const Spot& spot, unsigned side);

// Whether a letter placed so misfits in a reading read as a text of `language`
// (TextFit::language): by the rows of that language's readings where it has some, and otherwise
// by the row of every reading.
bool MisfitsInReadingOf(const ReadingPlacement& placement, std::string_view language);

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
