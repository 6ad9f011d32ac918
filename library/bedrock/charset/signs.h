// The signs of texts: those that texts of every language hold, those of the East Asian encodings'
// symbol rows, and those that split a word or start none, as decodings in a wrong encoding make
// them of letters. What the fit of a decoding weighs each sign by.
#pragma once

#include <cstdint>
#include <string_view>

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

// Whether `c` is a sign of numbers and sections that ends no word, standing right after its last
// letter: the section, plus-minus, multiplication, division and numero signs, Latin-1's fractions
// and the superscript one, which none of the 425,146 catalog messages of every language writes
// right after a letter ("§ 3", "±5", "2×3", "№ 5"), where Mac Cyrillic reads the letters of code
// page 855 as such signs after others ("и÷–Кг" for the "Уоліс" of Belarusian), and windows-1252
// the "ı" of Turkish in ISO-8859-3 and the "ą" of Polish in windows-1250 ("kayd¹" for "kaydı",
// "s¹" for "są"). The copyright, registered and trade mark signs follow names, and the superscript
// two and three units ("m²", "cm³"): they are not among them.
constexpr bool EndsNoWord(char32_t c) {
  return c == 0xA7 || c == 0xB1 || c == 0xB9 || c == 0xD7 || c == 0xF7 ||
         (c >= 0xBC && c <= 0xBE) || c == 0x2116;
}

// Whether `c` is one of the inverted marks of Spanish, which open a question or an exclamation, or
// a dagger, which stands before a date or a name ("† 1850").
constexpr bool IsInvertedMark(char32_t c) {
  return c == 0xA1 || c == 0xBF || c == 0x2020 || c == 0x2021;
}

}  // namespace brevane::docs::charset
