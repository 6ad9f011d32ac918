// The letters of each language as ICU's locale data gives them and those that it writes most, and
// the weighing of the letters beyond ASCII of a decoding by the language that writes most of them.
#pragma once

#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/charset/text_fit.h"

namespace brevane::docs::charset {

// The script of `c`.
UScriptCode ScriptOf(char32_t c);

// The characters that ICU's locale data gives for texts of `language`, or null for kNone and where
// it has none. Each is built on first use, and never freed.
const USet* CommonCharacters(HanLanguage language);

// The Hangul syllables of EUC-KR (KS X 1001), the 2,350 that Korean texts write. The Windows form
// of it adds the other 8,822 in bytes that texts of other East Asian encodings make up (a CSV of
// Japanese names in Shift_JIS reads as rare syllables), so a decoding in it that holds them
// misfits. Built once, and never freed.
const USet* EucKrHangul();

// The letters beyond ASCII, in lowercase, that make up nearly all of those of the texts of `locale`
// ("fr", "lt"), of the languages whose texts the charset detector may guess to be in the encoding
// of another that reads their few letters as well; empty for the others.
std::u16string_view MostWrittenLetters(std::string_view locale);

// Whether `text` holds a letter beyond ASCII and each of them is, in either case, one of
// MostWrittenLetters(`locale`).
bool WritesMost(std::u16string_view text, std::string_view locale);

// Whether WritesMost(`text`, `locale`) holds but for the words of foreign names, which start with
// a capital and hold a letter beyond ASCII but none of MostWrittenLetters(`locale`)
// ("Saint-Barthélemy" beside the "võtmed" of Estonian).
bool WritesMostButNames(std::u16string_view text, std::string_view locale);

// Whether `text` holds a letter beyond ASCII and each of them is a letter of Latin that `locale`
// writes, in either case, as ICU's locale data gives its common letters.
bool WritesEachLetter(std::u16string_view text, std::string_view locale);

// The languages of MostWrittenLetters of which WritesMostButNames(`text`) holds, and which write
// each letter of ASCII of its words but names that hold a letter beyond ASCII: a word of Italian
// beside its accent writes no "k" ("ckù"), nor one of Lithuanian a "w" ("užywana").
std::vector<std::string_view> LanguagesWritingMost(std::u16string_view text);

// Whether WritesMost(`letters`, `locale`) holds, and `locale` writes each letter of ASCII of the
// words of `text` that hold a letter beyond ASCII: Polish writes no "v" beside its "ę"
// ("verkętlan" of ISO-8859-13 for the "verkætlan" of Faroese in windows-1252).
bool WritesMostWithItsAscii(std::u16string_view letters, std::u16string_view text,
                            std::string_view locale);

// Whether each letter of `text` beyond ASCII but one at most is, in either case, one of
// MostWrittenLetters of one language, and one at least is.
bool WritesMostButOne(std::u16string_view text);

// Whether `text` holds a letter of Latin beyond ASCII that `locale` does not write, and each such
// letter stands in a word without another letter beyond ASCII, as a name of another language
// does ("San Martín" in a German text).
bool UnwrittenLetterStandsAlone(std::u16string_view text, std::string_view locale);

// Whether the letter `c`, in either case, is one of MostWrittenLetters of some language.
bool IsMostWrittenLetter(char16_t c);

// Whether the letter `c` beyond ASCII is one that a language with MostWrittenLetters writes, in
// either case, but that none of them writes most: a letter of few words ("ĺ" of Slovak, "â" of
// French), which a decoding in a wrong encoding makes of another language's frequent letter as
// readily ("lĺsa" of ISO-8859-2 for the "låsa" of Swedish in windows-1252).
bool IsSeldomWrittenLetter(char16_t c);

// The pairs of letters of ASCII that the words of some languages never hold: "ch" and "sh", whose
// sounds Latvian writes "č" and "š", "ie", which Croatian writes "ije", and the letters of two
// that Albanian writes, "dh", "gj", "xh", "zh" and "ll".
enum AsciiPair { kCh, kSh, kIe, kDh, kGj, kXh, kZh, kLl, kAsciiPairs };
// The letters of each pair, lowercase, in the order of AsciiPair.
inline constexpr std::string_view kAsciiPairLetters[kAsciiPairs] = {"ch", "sh", "ie", "dh",
                                                                    "gj", "xh", "zh", "ll"};
using AsciiPairCounts = std::array<int64_t, kAsciiPairs>;
// The AsciiPair of each two letters of ASCII, lowercase, the first letter's row and the second's
// column, or kAsciiPairs where they are none.
inline constexpr auto kAsciiPairOfLetters = [] {
  std::array<std::array<uint8_t, 26>, 26> pairs{};
  for (auto& row : pairs) row.fill(kAsciiPairs);
  for (size_t pair = 0; pair < kAsciiPairs; ++pair) {
    pairs[kAsciiPairLetters[pair][0] - 'a'][kAsciiPairLetters[pair][1] - 'a'] =
        static_cast<uint8_t>(pair);
  }
  return pairs;
}();

// The languages that write some letters of ASCII in loans and names alone, and, for each, how
// often each letter of ASCII occurs, but in a run of capitals, in the words that hold a letter
// beyond ASCII but are no names of another language (that start with a capital and hold none of
// the letters that it writes most, MostWrittenLetters), where those letters are foreign.
inline constexpr size_t kLoanLanguages = 3;
using LoanLetterCounts = std::array<std::array<int64_t, 26>, kLoanLanguages>;

// The languages of LoanLetterCounts, a bit each in its order, that write `letter` most.
uint32_t LoanLanguagesWritingMost(char32_t letter);

// How many of the words of a text, each counted once, are common words of each language whose
// common words are known, in the order of their table, and how many of those hold a letter beyond
// ASCII; and which common words it holds.
inline constexpr size_t kWordLanguages = 48;
inline constexpr size_t kCommonWordsKnown = 1024;
struct CommonWordCounts {
  std::array<int64_t, kWordLanguages> languages{};
  std::array<int64_t, kWordLanguages> beyond_ascii{};
  std::bitset<kCommonWordsKnown> seen;
};
// The bytes of the longest common word in UTF-8: a longer word is none.
inline constexpr size_t kLongestCommonWord = 16;

// Counts `word`, its letters in lowercase in UTF-8, in `counts` for each language of which it is a
// common word, unless it is counted already; `beyond_ascii` where it holds a letter beyond ASCII.
void CountCommonWord(std::string_view word, CommonWordCounts& counts, bool beyond_ascii = false);

// Whether `locale` is one of the Cyrillic languages that the weighing knows.
bool IsCyrillicLanguage(std::string_view locale);

// Weighs the letters of `main`, the text's main script, beyond ASCII (`alphabet`, with how often
// each occurs) by the language that writes most of them, ties broken by the letters of ASCII of
// the words that hold them (`ascii_letters`): those that it does not write move from fitting to
// misfitting in `fit`, and so do those that it writes where no language that writes as many of
// them writes them in `text`, the decoded text (LettersNeverWrittenThere); the letters of ASCII,
// its loan letters in those words but names of other languages (`loans_outside_names`), and the
// pairs of those words (`ascii_pairs`) that it never writes are its foreign letters of ASCII. The
// languages of the main script of which the most of the text's words are common words
// (`common_words`) are those that its words name, for TextFit::named_letters.
void WeighByLanguage(UScriptCode main, const std::unordered_map<char32_t, int64_t>& alphabet,
                     const std::array<int64_t, 26>& ascii_letters,
                     const LoanLetterCounts& loans_outside_names,
                     const AsciiPairCounts& ascii_pairs, const CommonWordCounts& common_words,
                     std::u16string_view text, TextFit& fit);

}  // namespace brevane::docs::charset
