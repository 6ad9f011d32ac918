#include "bedrock/charset/text_fit.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ulocdata.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// Punctuation and signs that texts of every language hold: the general punctuation block (dashes,
// curly quotes, ellipsis), CJK punctuation and the katakana middle dot that Japanese lists and
// names write ("東京・大阪"), the full-width and half-width punctuation of East Asian texts,
// Latin-1's no-break space, guillemets, inverted marks and middle dot, currency signs, the
// copyright, registered, trade mark, degree, plus-minus, section, numero, multiplication and
// division signs, Latin-1's fractions and superscript digits, and the punctuation of Hebrew (maqaf,
// paseq, sof pasuq, geresh and gershayim: "ארה״ב", "צ׳") and of Arabic (comma, semicolon and
// question mark: "المتحدة،").
bool IsCommonSign(char32_t c, int32_t category) {
  if ((category & U_GC_SC_MASK) != 0) return true;
  switch (c) {
    case 0xA0:
    case 0xA1:
    case 0xA7:
    case 0xA9:
    case 0xAB:
    case 0xAE:
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xB3:
    case 0xB7:
    case 0xB9:
    case 0xBB:
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xBF:
    case 0xD7:
    case 0xF7:
    case 0x05BE:
    case 0x05C0:
    case 0x05C3:
    case 0x05F3:
    case 0x05F4:
    case 0x060C:
    case 0x061B:
    case 0x061F:
    case 0x2116:
    case 0x2122:
    case 0x30FB:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
             (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
  }
}

// The signs of the symbol rows of the East Asian encodings, which their texts write as they write
// punctuation (※, ★, →, ①, ℃, ㈱, ￥): Latin-1's signs, letterlike symbols, number forms, arrows,
// mathematical signs, enclosed numbers, shapes and symbols, enclosed and squared CJK, and the
// full-width signs. Box drawing is not among them: decodings of other encodings' bytes in the
// extensions of Big5 make it up.
bool IsEastAsianSign(char32_t c) {
  return (c >= 0xA1 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2100 && c <= 0x22FF) ||
         (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x26FF) ||
         (c >= 0x3200 && c <= 0x33FF) || (c >= 0xFFE0 && c <= 0xFFEE);
}

// The Greek and Russian alphabets of the letter rows of the East Asian encodings, which technical
// writing sets among its Han as signs ("α線", "5μm", "10Ω", "Д型", "你好是Привет"). Decodings of
// Thai or Western bytes in East Asian encodings make them up too, but among Han that is seldom
// common: so they count as signs only in a decoding of which this share of the Han, at least, is
// common, and elsewhere as letters of another script.
bool IsRowLetter(char32_t c) {
  return (c >= 0x0391 && c <= 0x03C9) || (c >= 0x0401 && c <= 0x0451);
}
constexpr double kCommonHanAmongSigns = 0.9;

// Half-width katakana, a legacy form that decodings of other encodings' bytes make up.
bool IsHalfWidthKatakana(char32_t c) { return c >= 0xFF66 && c <= 0xFF9F; }

// The full-width forms of the letters of ASCII, which East Asian texts write among their own
// letters ("Ａ社", "ＯＫ"): like the full-width digits, they tell no reading of such a text from
// another.
bool IsFullWidthLatin(char32_t c) {
  return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

// Whether `c`, of `category`, is a sign that no word holds between its letters, as decodings in a
// wrong encoding of one byte a character make of a letter ("najbli¿sza" for "najbliższa", "S№siad"
// for "Sąsiad"): the signs of Latin-1 but the middle dot of Catalan (l·l), and the symbols beyond
// ASCII and before CJK. Punctuation beyond Latin-1 (apostrophes, dashes) may, and so may the signs
// of CJK.
bool SplitsWords(char32_t c, int32_t category) {
  return (c >= 0xA1 && c <= 0xBF && c != 0xB7) || c == 0xD7 || c == 0xF7 ||
         (c >= 0x80 && c < 0x3000 && (category & U_GC_S_MASK) != 0);
}

// Whether `c`, a sign that SplitsWords or a no-break space, may stand right before the first letter
// of a word: the inverted marks of Spanish, guillemets, the degree sign and currency signs
// ("¿Dónde", "«Bonjour", "°C", "€uro"). Others do so only where a decoding in a wrong encoding
// made them of a letter ("÷bermorgen" for "übermorgen" of Mac Roman read as KOI8-R, "╕" for the
// "і" of KOI8-U read as KOI8-R, "®ukauskienė" for the "Ž" of ISO-8859-4 read as windows-1252).
bool MayLeadWords(char32_t c, int32_t category) {
  return c == 0xA0 || c == 0xA1 || c == 0xBF || c == 0xAB || c == 0xBB || c == 0xB0 ||
         (category & U_GC_SC_MASK) != 0;
}

// Whether `c` is a quotation mark, a sign of windows-1252's row of signs or a mark of Arabic
// punctuation, which no word holds between two of its cased letters, as a decoding in a wrong
// encoding makes of a letter ("R“ttanak" for the "Rôttanak" of code page 852, "v؛rtïba" for the
// "vērtība" of ISO-8859-4 read as windows-1256). The apostrophe and the dashes may stand there, and
// so may the geresh of Hebrew ("צ׳כית"); a quotation may open right after a letter of a script
// without case ("一个“icon”标签").
constexpr bool SplitsLetters(char32_t c) {
  return c == 0x2018 || c == 0x201A || c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2020 ||
         c == 0x2021 || c == 0x2022 || c == 0x2030 || c == 0x060C || c == 0x061B || c == 0x061F;
}

// Whether `c` is one of the inverted marks of Spanish, which open a question or an exclamation, or
// a dagger, which stands before a date or a name ("† 1850").
constexpr bool IsInvertedMark(char32_t c) {
  return c == 0xA1 || c == 0xBF || c == 0x2020 || c == 0x2021;
}

// Letters that stand after no vowel but those listed beside them, as they tell how the consonant
// before them is said or are vowels of their own: the "ě", "ů" and "ý" of Czech and Slovak after
// none ("u" before the "ý" of Vietnamese, "quý"), and the nasal vowels of Polish and Lithuanian
// after none but an "i" ("się", "galią"). A decoding in a wrong encoding makes them of other
// letters ("staroýytny" and "staroęytny" for the "starożytny" of Polish in Mac Central European
// read as windows-1250 and ISO-8859-16).
struct AfterConsonants {
  std::u16string_view letters;
  std::u32string_view vowels;
};
constexpr AfterConsonants kAfterConsonants[] = {
    {u"\u011A\u011B\u016E\u016F\u00DD\u00FD", U"aeioyAEIOY"},
    {u"\u0104\u0105\u0118\u0119", U"aeouyAEOUY"},
};

// Whether the letter `c` stands where it may not, after the character `last` (see
// kAfterConsonants).
bool AfterVowel(char32_t c, char32_t last) {
  return std::any_of(std::begin(kAfterConsonants), std::end(kAfterConsonants),
                     [c, last](const AfterConsonants& row) {
                       return c < 0x10000 &&
                              row.letters.find(static_cast<char16_t>(c)) !=
                                  std::u16string_view::npos &&
                              row.vowels.find(last) != std::u32string_view::npos;
                     });
}

// Whether `c`, a Latin letter beyond ASCII, is a consonant of ASCII with an accent ("ŕ", "ş",
// "č"), as its decomposition tells.
bool IsAccentedConsonant(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  UChar decomposition[8];
  const int32_t length =
      U_SUCCESS(status) ? unorm2_getRawDecomposition(nfd, static_cast<UChar32>(c), decomposition,
                                                     std::size(decomposition), &status)
                        : -1;
  if (U_FAILURE(status) || length < 1) return false;
  const char16_t base = decomposition[0];
  return base < 0x80 && IsAsciiAlpha(base) &&
         std::u16string_view(u"aeiouyAEIOUY").find(base) == std::u16string_view::npos;
}

// Whether `c` is a space or a line end, or 0 for the edge of the text.
constexpr bool IsSpaceOrEdge(char32_t c) {
  return c == 0 || c == ' ' || c == 0xA0 || (c >= u'\t' && c <= u'\r');
}

// Whether `c` is a letter that no word starts with, as it tells how the letter before it is said:
// the soft sign of Cyrillic ("Ьива" for the "њива" of Serbian in windows-1251 read as Mac
// Cyrillic), and the i with a diaeresis of Latin, which parts it from the vowel before it
// ("ïoti" for the "ļoti" of Latvian in ISO-8859-13 read as windows-1252).
constexpr bool NeverStartsWords(char32_t c) {
  return c == 0x042C || c == 0x044C || c == 0xCF || c == 0xEF;
}

// The signs that Thai writes above or below a consonant: vowels (and the short-vowel sign), and
// tone marks (and the thanthakhat, nikhahit and yamakkan, which stand where they do).
enum class ThaiMark { kNone, kVowel, kTone };
constexpr ThaiMark ThaiMarkOf(char32_t c) {
  if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E47) return ThaiMark::kVowel;
  if (c >= 0x0E48 && c <= 0x0E4E) return ThaiMark::kTone;
  return ThaiMark::kNone;
}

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

Shape ShapeOf(char32_t c, int32_t category) {
  if (c == 0xDF) return Shape::kSharpS;
  if ((category & U_GC_M_MASK) != 0) return Shape::kMark;
  if ((category & U_GC_LL_MASK) != 0) return Shape::kLower;
  if ((category & (U_GC_LU_MASK | U_GC_LT_MASK)) != 0) return Shape::kCapital;
  // The spacing modifiers that encodings of one byte a character hold (ˆ, ˇ, ˘) are signs.
  if ((category & U_GC_L_MASK) != 0 && (c < 0x02B0 || c > 0x02FF)) return Shape::kCaseless;
  if (!SplitsWords(c, category) && c != 0xA0) return Shape::kOther;
  return MayLeadWords(c, category) ? Shape::kSplitter : Shape::kBreaker;
}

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

// The script of `c`.
UScriptCode ScriptOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_FAILURE(status) ? USCRIPT_UNKNOWN : script;
}

// The script of a letter or mark `c`; for one that several scripts share but Latin does not (the
// vowel signs of Arabic, which a decoding in windows-1256 makes of Western letters, or the
// long-vowel mark of kana), the first of them, so that it counts as a letter of that script.
UScriptCode LetterScriptOf(char32_t c) {
  const UScriptCode script = ScriptOf(c);
  if (script != USCRIPT_INHERITED && script != USCRIPT_COMMON) return script;
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode shared[8] = {};
  const int32_t count =
      uscript_getScriptExtensions(static_cast<UChar32>(c), shared, std::size(shared), &status);
  if (count < 1 || shared[0] == script ||
      uscript_hasScript(static_cast<UChar32>(c), USCRIPT_LATIN)) {
    return script;
  }
  return shared[0];
}

// The script of `c` as TextFit counts it, kana counted with Han.
UScriptCode ScriptGroup(UScriptCode script) {
  return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ? USCRIPT_HAN : script;
}

// Whether a letter of `script` (as ScriptGroup gives it) may stand right next to a letter of ASCII
// on one side in a text of `language`: East Asian texts write Latin words without a space between
// them and their own ("新しいiPhoneを", "Windows와", "在Apple公司"), but seldom a Han character or
// a Hangul syllable alone between two such words, as a decoding in a wrong East Asian encoding
// makes up of a byte among Latin letters ("chuy暌n"), where a particle in kana stands so
// ("COPYのNULL"). Such a decoding of Latin text makes up Han of which few are common ("錳kkulata
// 鮪ien" of a Maltese "ċikkulata ġnien"), so that the letters glued so fit only a decoding whose
// Han is, and only after a Latin word of kLeastGluedWord letters or more ("Vi差" of a Vietnamese
// "Việt"). Korean writes its particles after any Latin word, a letter or a name of options too
// ("-e와 -i"), and the syllables that EUC-KR writes are pairs of bytes that Western and Cyrillic
// texts seldom hold, so a Hangul syllable of a Korean reading fits after a shorter one as well.
constexpr int64_t kLeastGluedWord = 3;
bool GluesToLatin(UScriptCode script, HanLanguage language) {
  return language != HanLanguage::kNone && (script == USCRIPT_HAN || script == USCRIPT_HANGUL);
}

// The locale of each HanLanguage, in the order of its values.
constexpr const char* kHanLocales[] = {nullptr, "ja", "zh", "zh_Hant", "ko"};

// The languages of the alphabets whose decodings in a wrong encoding of one byte a character often
// stay in one script: their letters beyond ASCII tell a text of one language from such a decoding,
// which mixes the letters of many ("Îëüãà" for "Ольга" in windows-1251). Their common letters
// alone: the auxiliary ones of names and loans, English's above all, take in most of Latin-1.
constexpr const char* kLatinLocales[] = {"en", "fr", "de", "es", "pt", "it", "nl", "ca", "gl",
                                         "eu", "sv", "da", "nb", "is", "fo", "fi", "et", "pl",
                                         "cs", "sk", "sl", "hr", "hu", "ro", "tr", "az", "lt",
                                         "lv", "sq", "mt", "ga", "cy", "vi", "eo", "af"};
constexpr const char* kCyrillicLocales[] = {"ru", "uk", "be", "bg", "sr", "mk", "kk"};
constexpr const char* kGreekLocales[] = {"el"};

// Letters that a language's texts in legacy encodings write where ICU's locale data gives others:
// Romanian's s and t with a cedilla, which ISO-8859-2 and windows-1250 have in place of those with
// a comma below.
struct LegacyLetters {
  std::string_view locale;
  std::u16string_view letters;
};
constexpr LegacyLetters kLegacyLetters[] = {{"ro", u"\u015F\u0163"}};

// The letters beyond ASCII that make up nearly all of those of a language's texts (see
// MostWrittenLetters): of the Western and Central European languages whose texts the detector
// often guesses to be in a rarer encoding that reads their few letters as well, as those of
// another language ("niño" of Spanish in windows-1252 is the "niņo" of Latvian in ISO-8859-4,
// "Sąsiad" of Polish in windows-1250 the "Sısiad" of Turkish in ISO-8859-3), and of the Baltic
// languages and Maltese, which only those rarer encodings write. Letters that a language writes in
// few words are not among them (the "â", "î" and "û" of French, the "ò" of Catalan, the "ņ" and
// "ļ" of Latvian), nor those that the rarer encodings read the letters that another language
// writes most as (the "š" of Lithuanian in ISO-8859-13 is the "đ" of Croatian in windows-1250, the
// "ġ" of Maltese in ISO-8859-3 the "õ" of Estonian in ISO-8859-15).
struct FrequentLetters {
  std::string_view locale;
  std::u16string_view letters;
};
constexpr FrequentLetters kFrequentLetters[] = {
    {"fr", u"éèàêçù"}, {"de", u"äöüß"},     {"es", u"áéíóúñ"},      {"pt", u"ãçéáíóêúõ"},
    {"it", u"àèéìòù"}, {"nl", u"é"},        {"ca", u"àèéíòóç"},     {"gl", u"áéíóúñ"},
    {"eu", u"ñ"},      {"sv", u"åäö"},      {"da", u"æøå"},         {"nb", u"æøå"},
    {"fi", u"äö"},     {"pl", u"ąćęłńóśż"}, {"cs", u"áčéěířšůúýž"}, {"sk", u"áčéíľňôšťúýž"},
    {"sl", u"čšž"},    {"hr", u"čćđšž"},    {"hu", u"áéíóöőúüű"},   {"lt", u"ėųž"},
    {"lv", u"āēīū"},   {"mt", u"ċħż"},      {"eo", u"ĉĝĵŝŭ"},
};

// The characters that ICU's locale data gives for texts of `locale`, with its legacy letters: its
// common ones, and with `foreign` the auxiliary ones too, which its texts write in names and words
// of other languages; in either case when `any_case`. Null where it has none. The caller owns the
// set.
USet* ExemplarCharacters(const char* locale, bool foreign, bool any_case) {
  UErrorCode status = U_ZERO_ERROR;
  ULocaleData* data = ulocdata_open(locale, &status);
  USet* set = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &status);
  USet* auxiliary =
      foreign ? ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_AUXILIARY, &status) : nullptr;
  ulocdata_close(data);
  if (U_SUCCESS(status)) {
    if (auxiliary != nullptr) uset_addAll(set, auxiliary);
    for (const LegacyLetters& legacy : kLegacyLetters) {
      if (legacy.locale != locale) continue;
      for (const char16_t letter : legacy.letters) uset_add(set, letter);
    }
    if (any_case) uset_closeOver(set, USET_CASE_INSENSITIVE);
    uset_freeze(set);
  } else if (set != nullptr) {
    uset_close(set);
    set = nullptr;
  }
  if (auxiliary != nullptr) uset_close(auxiliary);
  return set;
}

// The characters that ICU's locale data gives for texts of `language`, or null for kNone and where
// it has none. Built once, and never freed.
const USet* CommonCharacters(HanLanguage language) {
  static const auto kSets = [] {
    std::array<const USet*, std::size(kHanLocales)> sets{};
    for (size_t i = 0; i < sets.size(); ++i) {
      if (kHanLocales[i] != nullptr) sets[i] = ExemplarCharacters(kHanLocales[i], true, false);
    }
    return sets;
  }();
  return kSets[static_cast<size_t>(language)];
}

// The letters of one language: a set, and a bit for each letter of ASCII that it writes, alone
// or in one of its letters of several characters (Hungarian writes y only in "gy", "ly", "ny" and
// "ty").
struct Language {
  std::string_view locale;
  const USet* letters;
  uint32_t ascii;
  // Those of its letters beyond ASCII that its texts write most (kFrequentLetters), of either
  // case, or null where none are listed.
  const USet* frequent;
};

// The frequent letters of `locale` (kFrequentLetters), of either case, or null where it lists none.
// The caller owns the set.
const USet* FrequentLettersOf(std::string_view locale) {
  const std::u16string_view letters = MostWrittenLetters(locale);
  if (letters.empty()) return nullptr;
  USet* set = uset_openEmpty();
  for (const char16_t letter : letters) uset_add(set, letter);
  uset_closeOver(set, USET_CASE_INSENSITIVE);
  uset_freeze(set);
  return set;
}

uint32_t AsciiLettersOf(const USet* set) {
  uint32_t ascii = 0;
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    if (uset_contains(set, static_cast<UChar32>(c))) ascii |= 1U << (c - 'a');
  }
  UErrorCode status = U_ZERO_ERROR;
  std::array<UChar, 16> string{};
  for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    status = U_ZERO_ERROR;
    const int32_t length =
        uset_getItem(set, i, &start, &end, string.data(), string.size(), &status);
    for (int32_t j = 0; U_SUCCESS(status) && j < length; ++j) {
      const char16_t unit = string[j] | 0x20;
      if (unit >= u'a' && unit <= u'z') ascii |= 1U << (unit - u'a');
    }
  }
  return ascii;
}

// The languages of `script`, each built once on first use and never freed; empty for the scripts
// that are not weighed by language.
std::span<const Language> LanguageLetters(UScriptCode script) {
  const auto build = [](std::span<const char* const> locales) {
    std::vector<Language> languages;
    for (const char* locale : locales) {
      if (const USet* set = ExemplarCharacters(locale, false, true)) {
        languages.push_back({locale, set, AsciiLettersOf(set), FrequentLettersOf(locale)});
      }
    }
    return languages;
  };
  switch (script) {
    case USCRIPT_LATIN: {
      static const auto* kLanguages = new std::vector<Language>(build(kLatinLocales));
      return *kLanguages;
    }
    case USCRIPT_CYRILLIC: {
      static const auto* kLanguages = new std::vector<Language>(build(kCyrillicLocales));
      return *kLanguages;
    }
    case USCRIPT_GREEK: {
      static const auto* kLanguages = new std::vector<Language>(build(kGreekLocales));
      return *kLanguages;
    }
    default:
      return {};
  }
}

// The Hangul syllables of EUC-KR (KS X 1001), the 2,350 that Korean texts write. The Windows form
// of it adds the other 8,822 in bytes that texts of other East Asian encodings make up (a CSV of
// Japanese names in Shift_JIS reads as rare syllables), so a decoding in it that holds them
// misfits. Built once, and never freed.
const USet* EucKrHangul() {
  static const USet* kSet = [] {
    USet* set = uset_openEmpty();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-949", &status);
    for (int lead = 0xB0; U_SUCCESS(status) && lead <= 0xC8; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
        UChar unit = 0;
        UErrorCode one = U_ZERO_ERROR;
        if (ucnv_toUChars(converter, &unit, 1, bytes, 2, &one) == 1 && U_SUCCESS(one)) {
          uset_add(set, unit);
        }
      }
    }
    if (converter != nullptr) ucnv_close(converter);
    uset_freeze(set);
    return set;
  }();
  return kSet;
}

// Weighs the letters of `main`, the text's main script, beyond ASCII (`alphabet`, with how often
// each occurs) by the language that writes most of them, ties broken by the letters of ASCII of
// the words that hold them (`ascii_letters`): those that it does not write move from fitting to
// misfitting in `fit`.
void WeighByLanguage(UScriptCode main, const std::unordered_map<char32_t, int64_t>& alphabet,
                     const std::array<int64_t, 26>& ascii_letters, TextFit& fit) {
  const std::span<const Language> languages = LanguageLetters(main);
  fit.any_language_fitting = fit.fitting;
  if (languages.empty()) return;
  std::vector<std::pair<char32_t, int64_t>> own;
  int64_t counted = 0;
  for (const auto& [letter, count] : alphabet) {
    if (ScriptOf(letter) != main) continue;
    own.emplace_back(letter, count);
    counted += count;
  }
  int64_t written = 0;
  int64_t ascii_written = 0;
  // Of the letters that the language writes, those that it writes most.
  int64_t frequent_written = 0;
  std::string_view listed;
  for (const Language& language : languages) {
    int64_t in_set = 0;
    int64_t frequent = 0;
    for (const auto& [letter, count] : own) {
      if (!uset_contains(language.letters, static_cast<UChar32>(letter))) continue;
      in_set += count;
      if (language.frequent != nullptr &&
          uset_contains(language.frequent, static_cast<UChar32>(letter))) {
        frequent += count;
      }
    }
    if (in_set < written) continue;
    int64_t ascii_in_set = 0;
    for (size_t i = 0; i < ascii_letters.size(); ++i) {
      if ((language.ascii >> i & 1) != 0) ascii_in_set += ascii_letters[i];
    }
    if (in_set > written || ascii_in_set > ascii_written ||
        (ascii_in_set == ascii_written && frequent > frequent_written)) {
      written = in_set;
      ascii_written = ascii_in_set;
      frequent_written = frequent;
      listed = language.frequent != nullptr ? language.locale : std::string_view();
    }
  }
  if (written > 0 && frequent_written == counted) fit.frequent_language = listed;
  // Letters of ASCII in a text of another script are of another language anyway.
  if (main == USCRIPT_LATIN) {
    int64_t ascii = 0;
    for (const int64_t count : ascii_letters) ascii += count;
    fit.foreign_ascii = ascii - ascii_written;
  }
  int64_t written_by_any = 0;
  for (const auto& [letter, count] : own) {
    const auto writes = [letter](const Language& language) {
      return uset_contains(language.letters, static_cast<UChar32>(letter));
    };
    if (std::any_of(languages.begin(), languages.end(), writes)) written_by_any += count;
  }
  fit.any_language_fitting -= std::min(fit.fitting, counted - written_by_any);
  const int64_t unwritten = std::min(fit.fitting, counted - written);
  fit.fitting -= unwritten;
  fit.misfitting += unwritten;
}

}  // namespace

std::u16string_view MostWrittenLetters(std::string_view locale) {
  for (const FrequentLetters& row : kFrequentLetters) {
    if (row.locale == locale) return row.letters;
  }
  return {};
}

bool WritesMost(std::u16string_view text, std::string_view locale) {
  const std::u16string_view letters = MostWrittenLetters(locale);
  bool any = false;
  for (const char16_t c : text) {
    if (c < 0x80 || (U_GET_GC_MASK(c) & U_GC_L_MASK) == 0) continue;
    if (letters.find(static_cast<char16_t>(u_tolower(c))) == std::u16string_view::npos) {
      return false;
    }
    any = true;
  }
  return any;
}

TextFit FitOf(std::u16string_view text, HanLanguage language) {
  const USet* common = CommonCharacters(language);
  TextFit fit;
  // Letters by script; a text holds a few scripts at most.
  std::vector<std::pair<UScriptCode, int64_t>> letters;
  const auto tally = [&letters](UScriptCode script, int64_t count) {
    const auto found = std::find_if(letters.begin(), letters.end(),
                                    [script](const auto& entry) { return entry.first == script; });
    if (found == letters.end()) {
      letters.emplace_back(script, count);
    } else {
      found->second += count;
    }
  };
  // The letters beyond ASCII of the scripts weighed by language, and how often each occurs.
  std::unordered_map<char32_t, int64_t> alphabet;
  // How often each letter of ASCII occurs, as a lowercase one, in the words that hold a letter
  // beyond ASCII: the words of the text's own language, where the others may be English or code.
  std::array<int64_t, 26> ascii_letters{};
  // The letters of ASCII of the word being read, and whether it holds one beyond ASCII.
  std::string word_ascii;
  bool word_wide = false;
  // The letters beyond ASCII of the word being read, the last of them, whether that one was
  // counted as a Latin letter, and the character before the word.
  int64_t word_wide_letters = 0;
  char32_t before_word = 0;
  char32_t word_wide_letter = 0;
  bool word_latin_counted = false;
  // Ends the word being read at `next`, the character after it (0 at the end of the text).
  const auto end_word = [&](char32_t next) {
    if (word_wide) {
      for (const char letter : word_ascii) ++ascii_letters[letter - 'a'];
    }
    // A word of one consonant with an accent between spaces is none that a language writes, but
    // a decoding in a wrong encoding makes it of a word of one vowel ("ŕ" of windows-1250 for the
    // French "à" of windows-1252). Abbreviations stand beside other signs ("č. 5" of Czech, the
    // "G/Ç" of Turkish), and letters that stand for themselves ("ß", "þ") decompose into none.
    if (word_ascii.empty() && word_wide_letters == 1 && word_latin_counted &&
        IsSpaceOrEdge(before_word) && IsSpaceOrEdge(next) &&
        IsAccentedConsonant(word_wide_letter)) {
      tally(USCRIPT_LATIN, -1);
      --alphabet[word_wide_letter];
      ++fit.misfitting;
    }
    word_ascii.clear();
    word_wide = false;
    word_wide_letters = 0;
    word_latin_counted = false;
    before_word = next;
  };
  const auto weighed_by_language = [](UScriptCode script) {
    return script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK;
  };
  // A letter of a script other than Latin right next to a letter of ASCII is one that a decoding
  // in an encoding of two bytes a character made up of a Latin letter and the byte before it.
  bool after_ascii_letter = false;
  // How many letters of ASCII in a row end the text read so far.
  int64_t ascii_letters_run = 0;
  // The script of the letter beyond ASCII just counted, and the letter: one of a script other than
  // Latin misfits before a letter of ASCII, as it does after one, and one of Latin before a digit,
  // where a decoding in a wrong encoding made it of a sign that stands before numbers ("Ä4070" for
  // the "€4070" of windows-1252 read in Mac Central European). The ordinal indicators of Latin-1
  // stand there in texts ("nº5").
  struct Counted {
    UScriptCode script;
    char32_t letter;
    // Whether it came right after a letter of ASCII, and is no kana.
    bool glued;
  };
  std::optional<Counted> last_counted;
  WordShape shape;
  // The letters that IsRowLetter tells, in a decoding in an East Asian encoding.
  int64_t row_letters = 0;
  // The Han and kana that GluesToLatin lets stand next to a letter of ASCII, counted once a side.
  int64_t glued_han = 0;
  // A sign that SplitsLetters came last, right after a letter.
  bool letters_split = false;
  // An inverted mark or a dagger came last, right after a letter. Such a mark opens a Spanish
  // question or exclamation, and a dagger stands before a date or a name, and neither right after a
  // word: one at the end of a word is of a decoding in a wrong encoding ("Irlandi¿," for the
  // "Irlandiż," of Maltese in ISO-8859-3 read as windows-1252, "odczyta†" for the "odczytać" of
  // Polish in CP852 read as windows-1250), and a letter after it misfits as after any sign that
  // splits a word.
  bool inverted_after_letter = false;
  // The two characters before the one being read.
  char32_t previous = 0;
  char32_t before_previous = 0;
  lexconv::UtfForEach(text, [&](char32_t c) {
    if (!fit.readable) return;
    const char32_t last = std::exchange(previous, c);
    const char32_t before_last = std::exchange(before_previous, last);
    const bool ascii_letter = IsAsciiAlpha(c);
    const bool after_splitting_sign = std::exchange(letters_split, false);
    const auto counted = std::exchange(last_counted, std::nullopt);
    const bool glued = std::exchange(after_ascii_letter, ascii_letter);
    const int64_t ascii_run =
        std::exchange(ascii_letters_run, ascii_letter ? ascii_letters_run + 1 : 0);
    if ((c >= 0x80 && c <= 0x9F) || c == 0xFFFD) {
      fit.readable = false;
      return;
    }
    const int32_t category = U_GET_GC_MASK(static_cast<UChar32>(c));
    if (std::exchange(inverted_after_letter, false) &&
        (category & (U_GC_L_MASK | U_GC_M_MASK)) == 0) {
      ++fit.misfitting;
    }
    // A letter of a script without case may follow: Chinese quotes words among its Han ("“s”命令").
    if (after_splitting_sign && (category & (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK)) != 0) {
      ++fit.misfitting;
    }
    // An emoji of the planes beyond the first, and the selector of its form, fit any text; no
    // decoding in a wrong encoding makes one up but of UTF-8's four bytes or UTF-16's pairs.
    if ((c >= 0x10000 &&
         (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC) ||
          u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER))) ||
        c == 0xFE0F) {
      return;
    }
    // An ordinal indicator after a number, a full stop or the n of numero that starts a word
    // ("2º", "1.ª", "nº") is a sign there, which no language's letters list, and counts neither
    // way; elsewhere it is a letter, such as a decoding in a wrong encoding makes of the "ş" of
    // ISO-8859-2 ("uºa").
    if ((c == 0xAA || c == 0xBA) &&
        (IsAsciiDigit(last) || last == '.' ||
         ((last == 'n' || last == 'N') && !IsAsciiAlpha(before_last) && before_last < 0x80))) {
      shape.Misfits(Shape::kOther, true, ThaiMark::kNone);
      end_word(c);
      return;
    }
    // A sign of an East Asian text stands between its words as its punctuation does.
    const bool row_letter = language != HanLanguage::kNone && IsRowLetter(c);
    row_letters += row_letter ? 1 : 0;
    const bool east_asian_sign =
        language != HanLanguage::kNone && (IsEastAsianSign(c) || row_letter);
    const bool starts_word = !shape.AfterLetter();
    letters_split = !starts_word && SplitsLetters(c) &&
                    (U_GET_GC_MASK(static_cast<UChar32>(last)) &
                     (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK)) != 0;
    const bool misshapen = shape.Misfits(east_asian_sign ? Shape::kOther : ShapeOf(c, category),
                                         c >= 0x80, ThaiMarkOf(c)) ||
                           (starts_word && NeverStartsWords(c)) || AfterVowel(c, last);
    if (ascii_letter) {
      word_ascii += static_cast<char>(c | 0x20);
    } else if (c >= 0x80 && (category & (U_GC_L_MASK | U_GC_M_MASK)) != 0) {
      word_wide = true;
      if ((category & U_GC_L_MASK) != 0) {
        ++word_wide_letters;
        word_wide_letter = c;
        word_latin_counted = false;
      }
    } else {
      end_word(c);
    }
    // The d with a stroke of Croatian and Vietnamese stands before a vowel, and after one or an "r"
    // ("rođen", "Srđan"): a consonant next to it is of a decoding in a wrong encoding ("iđsaugoti"
    // for the "išsaugoti" of Lithuanian in ISO-8859-13 read as windows-1250, "tđaami" for the
    // "tšaami" of Estonian in windows-1257).
    const auto is_consonant = [](char32_t letter) {
      return IsAsciiAlpha(letter) &&
             std::u32string_view(U"aeiouyAEIOUY").find(letter) == std::u32string_view::npos;
    };
    const bool consonant_after_stroke = (last == 0x0110 || last == 0x0111) && is_consonant(c);
    const bool stroke_after_consonant =
        (c == 0x0110 || c == 0x0111) && is_consonant(last) && last != 'r' && last != 'R';
    if (c < 0x80) {
      // Every road leaves out the controls that texts do not hold, as stray bytes.
      const bool glued_to_counted =
          counted &&
          (counted->script == USCRIPT_LATIN
               ? IsAsciiDigit(c) && counted->letter != 0xAA && counted->letter != 0xBA
               : ascii_letter && (counted->glued || !GluesToLatin(counted->script, language)));
      if (!glued_to_counted && ascii_letter && counted && counted->script == USCRIPT_HAN &&
          GluesToLatin(counted->script, language)) {
        ++glued_han;
      }
      if (glued_to_counted) {
        tally(counted->script, -1);
        if (weighed_by_language(counted->script)) --alphabet[counted->letter];
        ++fit.misfitting;
      } else if (misshapen || consonant_after_stroke) {
        ++fit.misfitting;
      }
      return;
    }
    if (IsFullWidthLatin(c) || east_asian_sign) return;
    if ((category & (U_GC_L_MASK | U_GC_M_MASK)) != 0 && !IsHalfWidthKatakana(c)) {
      const UScriptCode own = LetterScriptOf(c);
      const UScriptCode script = ScriptGroup(own);
      // An accent that combines with the letter before it marks a vowel in the texts of the
      // encodings that write such accents apart (windows-1258's Vietnamese tones), where a
      // decoding in it of a Western letter puts one on a consonant ("perọ" for "però").
      const bool accented_consonant =
          c >= 0x0300 && c <= 0x036F && IsAsciiAlpha(last) &&
          std::u32string_view(U"aeiouyAEIOUY").find(last) == std::u32string_view::npos;
      if (misshapen || accented_consonant || stroke_after_consonant ||
          (c >= 0x02B0 && c <= 0x02FF)) {
        ++fit.misfitting;
        return;
      }
      // Marks and letters that Latin shares with other scripts (combining accents) go with
      // whatever they mark.
      if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) return;
      if (script != USCRIPT_LATIN && glued) {
        if (!GluesToLatin(script, language) ||
            (ascii_run < kLeastGluedWord &&
             (script != USCRIPT_HANGUL || language != HanLanguage::kKorean))) {
          ++fit.misfitting;
          return;
        }
        if (script == USCRIPT_HAN) ++glued_han;
      }
      if (common != nullptr && own == USCRIPT_HAN) {
        ++fit.han;
        fit.common_han += uset_contains(common, static_cast<UChar32>(c)) ? 1 : 0;
      }
      if (language == HanLanguage::kKorean && own == USCRIPT_HANGUL &&
          !uset_contains(EucKrHangul(), static_cast<UChar32>(c))) {
        ++fit.misfitting;
        return;
      }
      tally(script, 1);
      word_latin_counted = script == USCRIPT_LATIN && c == word_wide_letter;
      if (weighed_by_language(script)) ++alphabet[c];
      last_counted = Counted{.script = script,
                             .letter = c,
                             .glued = glued && own != USCRIPT_HIRAGANA && own != USCRIPT_KATAKANA};
      return;
    }
    // A mark of direction or of joining right after a letter of ASCII is one that a decoding in
    // windows-1255 or -1256 made of a Latin letter ("t\u200F" for Welsh "tŷ").
    if ((category & U_GC_CF_MASK) != 0 && glued) {
      ++fit.misfitting;
      return;
    }
    // A low double quotation mark opens a quotation, before a word and never right after one
    // ("tr„" of a Vietnamese "trừ" in Mac Cyrillic).
    if (c == 0x201E && !starts_word) {
      ++fit.misfitting;
      return;
    }
    inverted_after_letter = IsInvertedMark(c) && !starts_word;
    if ((category & (U_GC_Z_MASK | U_GC_ND_MASK)) != 0 || IsCommonSign(c, category) ||
        east_asian_sign) {
      return;
    }
    ++fit.misfitting;
  });
  if (!fit.readable) return fit;
  if (inverted_after_letter) ++fit.misfitting;
  end_word(0);
  if (fit.han != 0 && fit.CommonHanShare() < kCommonHanAmongSigns) {
    tally(USCRIPT_HAN, -glued_han);
    fit.misfitting += glued_han;
  }
  int64_t all = 0;
  UScriptCode main = USCRIPT_UNKNOWN;
  for (const auto& [script, count] : letters) {
    if (count > fit.fitting) {
      fit.fitting = count;
      main = script;
    }
    all += count;
  }
  fit.misfitting += all - fit.fitting;
  if (fit.CommonHanShare() < kCommonHanAmongSigns || fit.han == 0) {
    fit.misfitting += row_letters;
  }
  WeighByLanguage(main, alphabet, ascii_letters, fit);
  return fit;
}

}  // namespace brevane::docs::charset
