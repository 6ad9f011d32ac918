#include "bedrock/charset/language_model.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/language_model_internal.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
using namespace language_tables;  // NOLINT: the tables and their rows read as one model.
namespace {

constexpr uint8_t TabledClassOf(char32_t c) {
  return kClassOfRun[std::upper_bound(std::begin(kClassStarts), std::end(kClassStarts), c) -
                     std::begin(kClassStarts) - 1];
}

// The weights of the row of `keys`, sorted, that is `key`, where the weights of the row at each
// place start at `starts` of that place; none where no row is `key`.
template <typename Row, size_t N, typename Key>
std::span<const Weight> WeightsOf(const Row (&keys)[N], const uint32_t* starts,
                                  const Weight* weights, const Key& key) {
  const std::optional<size_t> place = PlaceInSorted(keys, key);
  if (!place) return {};
  return {weights + starts[*place], weights + starts[*place + 1]};
}

}  // namespace

constexpr std::array<uint8_t, 0x100> kLatin1Classes = [] {
  std::array<uint8_t, 0x100> classes{};
  for (char32_t c = 0; c < classes.size(); ++c) classes[c] = TabledClassOf(c);
  return classes;
}();

std::optional<SymbolClass> ClassOf(char32_t c) {
  const uint8_t symbol_class = c < kLatin1Classes.size() ? kLatin1Classes[c] : TabledClassOf(c);
  if (symbol_class == 0) return std::nullopt;
  return static_cast<SymbolClass>(symbol_class);
}

std::optional<SymbolClass> WeighedClassOf(char32_t c) {
  const std::optional<SymbolClass> symbol_class = ClassOf(c);
  // The classes after kJunk, the controls, non-characters and private use, are all junk to it.
  if (symbol_class > SymbolClass::kJunk) return SymbolClass::kJunk;
  return symbol_class;
}

bool IsJunk(char32_t c) {
  const std::optional<SymbolClass> symbol_class = ClassOf(c);
  return symbol_class >= SymbolClass::kJunk && symbol_class != SymbolClass::kTerminalControl &&
         symbol_class != SymbolClass::kEscape;
}

bool IsBullet(char32_t c) { return PlaceInSorted(kBullets, c).has_value(); }

bool IsMarkOfName(char32_t c) { return PlaceInSorted(kMarksOfNames, c).has_value(); }

bool IsDirectionMark(char32_t c) { return PlaceInSorted(kDirectionMarks, c).has_value(); }

bool IsLowQuote(char32_t c) { return PlaceInSorted(kLowQuotes, c).has_value(); }

bool IsInvertedMark(char32_t c) { return PlaceInSorted(kInvertedMarks, c).has_value(); }

bool IsEllipsis(char32_t c) { return PlaceInSorted(kEllipses, c).has_value(); }

bool IsClosedDash(char32_t c) { return PlaceInSorted(kClosedDashes, c).has_value(); }

char32_t FirstOfClass(SymbolClass symbol_class) {
  static const auto firsts = [] {
    std::array<char32_t, Class(SymbolClass::kPrivateUse) + 1> firsts{};
    firsts.fill(0x110000);
    for (size_t run = std::size(kClassStarts); run-- > 0;) {
      firsts[kClassOfRun[run]] = kClassStarts[run];
    }
    return firsts;
  }();
  return firsts[Class(symbol_class)];
}

char32_t SymbolOf(char32_t c) {
  // Most characters of most texts are ASCII, whose letters need no search.
  if (c < 0x80 && IsAsciiAlpha(c)) return AsciiToLower(c);
  const std::optional<SymbolClass> symbol_class = WeighedClassOf(c);
  if (symbol_class) return Class(*symbol_class);
  // A letter beyond ASCII whose lowercase is of ASCII ("İ", the Kelvin sign) is itself.
  const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  return lower < 0x80 ? c : lower;
}

namespace {

// Whether the apostrophe at `at` of `word`, a run of letters joined by it, joins a clitic that
// some language joins, or makes a word that some language writes with it (ReadAcutesAsApostrophes).
bool JoinsWrittenClitic(std::u16string_view word, size_t at) {
  const std::u16string_view leading = word.substr(0, at + 1);
  const std::u16string_view trailing = word.substr(at);
  const auto clitic = [](std::u16string_view part) {
    return CliticCost(part).has_value() || IsWordOfSomeLanguage(part);
  };
  return IsWordOfSomeLanguage(word) || (leading.size() <= trailing.size() && clitic(leading)) ||
         (trailing.size() <= leading.size() && clitic(trailing));
}

}  // namespace

void ReadAcutesAsApostrophes(std::u16string& text) {
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != kAcuteAccent || !IsAsciiAlpha(text[i - 1]) || !IsLetter(text[i + 1])) continue;
    size_t start = i - 1;
    while (start > 0 && IsLetter(text[start - 1])) --start;
    if (u_isupper(text[i - 1]) && u_isupper(text[i + 1]) && start + 1 < i) continue;
    size_t end = i + 1;
    while (end < text.size() && IsLetter(text[end])) ++end;
    std::u16string word(text.substr(start, end - start));
    word[i - start] = u'\'';
    if (JoinsWrittenClitic(word, i - start)) text[i] = u'\'';
  }
}

std::span<const EncodingPrior> EncodingPriors() { return kEncodingPriors; }

int64_t PriorOf(std::string_view name) {
  const auto found = std::find_if(
      std::begin(kEncodingPriors), std::end(kEncodingPriors),
      [&](const EncodingPrior& prior) { return EqualsIgnoreCase(prior.encoding, name); });
  return found == std::end(kEncodingPriors) ? 0 : found->cost;
}

namespace language_tables {

// `text` in its composed form, in `composed` where it is not already, as the tables are of texts
// so; as it stands where ICU cannot compose it.
std::u16string_view Composed(std::u16string_view text, std::u16string& composed) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status) || text.empty() ||
      unorm2_quickCheck(nfc, reinterpret_cast<const UChar*>(text.data()),
                        static_cast<int32_t>(text.size()), &status) == UNORM_YES ||
      U_FAILURE(status)) {
    return text;
  }
  // Composing mostly shortens a text, but a few characters compose to longer sequences (U+0344 to
  // two marks, U+1D15E to three units): where the text's own size is too little, it is composed
  // again into the size that ICU asks for.
  const auto compose = [&] {
    return unorm2_normalize(
        nfc, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<UChar*>(composed.data()), static_cast<int32_t>(composed.size()), &status);
  };
  composed.resize(text.size());
  int32_t size = compose();
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    composed.resize(static_cast<size_t>(size));
    size = compose();
  }
  if (U_FAILURE(status)) return text;
  composed.resize(static_cast<size_t>(size));
  return composed;
}

}  // namespace language_tables

namespace {

// The hash of the symbols of `word`, in its composed form, as tools/language_model.py computes it:
// FNV-1a over the four bytes of each symbol, lowest first; and whether it holds a letter beyond
// ASCII or an apostrophe, as every word that the tables keep does.
struct WordHash {
  uint32_t hash = 0x811C9DC5;
  bool listed = false;
};

// `hash` as FNV-1a goes on over the four bytes of `symbol`, lowest first.
uint32_t HashedOn(uint32_t hash, char32_t symbol) {
  for (int shift = 0; shift < 32; shift += 8) {
    hash = (hash ^ ((symbol >> shift) & 0xFF)) * 0x01000193;
  }
  return hash;
}

WordHash HashOf(std::u16string_view word) {
  std::u16string composed;
  word = Composed(word, composed);
  WordHash found;
  for (size_t i = 0; i < word.size();) {
    char32_t c = word[i++];
    if (U16_IS_LEAD(c) && i < word.size() && U16_IS_TRAIL(word[i])) {
      c = U16_GET_SUPPLEMENTARY(c, word[i++]);
    }
    const char32_t symbol = SymbolOf(c);
    found.listed = found.listed || symbol >= 0x80 || symbol == Class(SymbolClass::kApostrophe);
    found.hash = HashedOn(found.hash, symbol);
  }
  return found;
}

}  // namespace

namespace language_tables {

// The languages in kWordLanguages of the words known of the hash of `word` (HashOf), none where it
// holds no letter beyond ASCII nor an apostrophe; the hash's high 16 bits tell where in kWordLows
// its low ones are sought.
std::span<const uint8_t> WordLanguages(std::u16string_view word) {
  const auto [hash, listed] = HashOf(word);
  if (!listed) return {};
  const uint32_t high = hash >> 16;
  const auto* begin = std::begin(kWordLows) + kWordStarts[high];
  const auto [first, last] = std::equal_range(begin, std::begin(kWordLows) + kWordStarts[high + 1],
                                              static_cast<uint16_t>(hash & 0xFFFF));
  return {std::begin(kWordLanguages) + (first - std::begin(kWordLows)),
          static_cast<size_t>(last - first)};
}

}  // namespace language_tables

namespace {

// The rows of `table`, sorted by hash, of `hash`. O(log n).
template <typename Row, size_t N>
std::span<const Row> RowsOfHash(const Row (&table)[N], uint32_t hash) {
  const auto [first, last] =
      std::equal_range(std::begin(table), std::end(table), Row{.hash = hash},
                       [](const Row& a, const Row& b) { return a.hash < b.hash; });
  return {first, last};
}

// The rows of kAsciiWords of `word`, one for each language of whose words of ASCII letters it is
// one; none where it holds a letter beyond ASCII or a sign.
std::span<const AsciiWord> AsciiWordRows(std::u16string_view word) {
  const auto ascii_letter = [](char16_t c) { return c < 0x80 && IsLetter(c); };
  if (word.empty() || !std::all_of(word.begin(), word.end(), ascii_letter)) return {};
  return RowsOfHash(kAsciiWords, HashOf(word).hash);
}

}  // namespace

namespace language_tables {

std::span<const CliticWeight> CliticWeights(std::u16string_view clitic) {
  return RowsOfHash(kClitics, HashOf(clitic).hash);
}

// The index in kLanguageRows of the language of `name`, none where the tables do not know it.
std::optional<size_t> LanguageIndex(std::string_view name) {
  const auto* row = std::find_if(std::begin(kLanguageRows), std::end(kLanguageRows),
                                 [name](const LanguageRow& r) { return r.name == name; });
  if (row == std::end(kLanguageRows)) return std::nullopt;
  return static_cast<size_t>(row - std::begin(kLanguageRows));
}

}  // namespace language_tables

bool IsKnownWord(std::u16string_view word, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return false;
  const std::span<const uint8_t> languages = WordLanguages(word);
  return std::find(languages.begin(), languages.end(), *index) != languages.end();
}

bool IsWordOfSomeLanguage(std::u16string_view word) { return !WordLanguages(word).empty(); }

bool IsMark(char32_t c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

namespace {

// Whether some row of kAsciiWords of `word` is of the language of `index` (any, where none is
// given) and, where `commonest_only`, of its commonest words.
bool HasAsciiWordRow(std::u16string_view word, std::optional<size_t> index, bool commonest_only) {
  const std::span<const AsciiWord> rows = AsciiWordRows(word);
  return std::any_of(rows.begin(), rows.end(), [&](const AsciiWord& row) {
    return (!index || row.language == *index) && (row.commonest || !commonest_only);
  });
}

}  // namespace

namespace language_tables {

bool IsWordOf(std::u16string_view word, size_t index) {
  const std::span<const uint8_t> languages = WordLanguages(word);
  return HasAsciiWordRow(word, index, false) ||
         std::find(languages.begin(), languages.end(), index) != languages.end();
}

}  // namespace language_tables

bool IsCommonWordOfAscii(std::u16string_view word) {
  return HasAsciiWordRow(word, std::nullopt, true);
}

bool IsCommonWordOfAscii(std::u16string_view word, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  return index && HasAsciiWordRow(word, index, true);
}

bool IsWrittenWordOfAscii(std::u16string_view word) {
  return HasAsciiWordRow(word, std::nullopt, false);
}

bool IsWrittenWordOfAscii(std::u16string_view word, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  return index && HasAsciiWordRow(word, index, false);
}

bool AreWordsOfOneLanguage(std::span<const std::u16string_view> words) {
  if (words.empty()) return false;
  const std::span<const uint8_t> first = WordLanguages(words.front());
  return std::any_of(first.begin(), first.end(), [&](uint8_t language) {
    return std::all_of(words.begin() + 1, words.end(), [&](std::u16string_view word) {
      const std::span<const uint8_t> languages = WordLanguages(word);
      return std::find(languages.begin(), languages.end(), language) != languages.end();
    });
  });
}

namespace {

// How many fewer of the words about a letter alone a language that writes it alone often may write
// than the language that writes the most of them: the tables hold few of the words of ASCII letters
// of Icelandic, which writes "í" and "á" alone, so that Danish writes more of "Er dag dag ...
// fundurinn erum morgun" than it does ("er" and "dag" to "dag").
constexpr int kWordsBehindMost = 1;

// Whether the catalogs of the language numbered `language` write `letter`, a letter, alone as
// often as its pairs tell or oftener (kLettersAlone): the Icelandic "í" and "á", the Galician "á";
// not the Portuguese "á", which they write alone some 7 bits more seldom, as a slip for "à".
bool WritesLetterAloneOften(char32_t letter, uint8_t language) {
  const LetterOfLanguageCost key{.letter = SymbolOf(letter), .language = 0, .cost = 0};
  const auto [first, end] =
      std::equal_range(std::begin(kLettersAlone), std::end(kLettersAlone), key,
                       [](const LetterOfLanguageCost& a, const LetterOfLanguageCost& b) {
                         return a.letter < b.letter;
                       });
  const auto row = std::find_if(
      first, end, [&](const LetterOfLanguageCost& weight) { return weight.language == language; });
  return row == end || row->cost <= 0;
}

}  // namespace

bool IsWordOfLanguageOfMost(std::u16string_view word, std::span<const std::u16string_view> others) {
  std::array<int, kLanguages> written{};
  std::vector<uint32_t> counted;
  for (const std::u16string_view other : others) {
    const uint32_t hash = HashOf(other).hash;
    if (std::find(counted.begin(), counted.end(), hash) != counted.end()) continue;
    counted.push_back(hash);
    for (const AsciiWord& row : AsciiWordRows(other)) ++written[row.language];
  }
  const int most = *std::max_element(written.begin(), written.end());
  const std::span<const uint8_t> languages = WordLanguages(word);
  return most > 0 && std::any_of(languages.begin(), languages.end(), [&](uint8_t language) {
           const bool often = word.size() != 1 || WritesLetterAloneOften(word[0], language);
           return written[language] > 0 &&
                  written[language] + (often ? kWordsBehindMost : 0) >= most;
         });
}

bool IsWordOfLanguageOfAll(std::u16string_view word, std::span<const std::u16string_view> others) {
  if (others.empty()) return false;
  const std::span<const uint8_t> languages = WordLanguages(word);
  return std::any_of(languages.begin(), languages.end(), [&](uint8_t language) {
    return std::all_of(others.begin(), others.end(), [&](std::u16string_view other) {
      const std::span<const AsciiWord> rows = AsciiWordRows(other);
      return std::any_of(rows.begin(), rows.end(),
                         [&](const AsciiWord& row) { return row.language == language; });
    });
  });
}

bool JoinsCliticToItsWord(std::u16string_view clitic, std::u16string_view word) {
  const std::span<const uint8_t> languages = WordLanguages(clitic);
  const std::span<const AsciiWord> ascii = AsciiWordRows(word);
  const std::span<const uint8_t> beyond = WordLanguages(word);
  return std::any_of(languages.begin(), languages.end(), [&](uint8_t language) {
    return std::find(beyond.begin(), beyond.end(), language) != beyond.end() ||
           std::any_of(ascii.begin(), ascii.end(), [&](const AsciiWord& row) {
             return row.language == language && row.commonest;
           });
  });
}

std::optional<int64_t> CliticCost(std::u16string_view clitic) {
  const std::span<const CliticWeight> rows = CliticWeights(clitic);
  if (rows.empty()) return std::nullopt;
  return std::min_element(
             rows.begin(), rows.end(),
             [](const CliticWeight& a, const CliticWeight& b) { return a.cost < b.cost; })
      ->cost;
}

namespace language_tables {

// What the letter whose symbol is `symbol` costs in the language of `index`, nothing where its
// tables keep no such letter.
std::optional<int64_t> KeptLetterCost(char32_t symbol, size_t index) {
  for (const Weight& weight : WeightsOf(kLetters, kLetterStarts, kLetterWeights, symbol)) {
    if (weight.language == index) return weight.cost;
  }
  return std::nullopt;
}

std::span<const Weight> LetterWeights(char32_t symbol) {
  return WeightsOf(kLetters, kLetterStarts, kLetterWeights, symbol);
}

bool IsTabledLetter(char32_t symbol) { return FindSorted(kLetters, symbol) != nullptr; }

std::span<const Weight> PairWeights(uint64_t pair) {
  return WeightsOf(kPairs, kPairStarts, kPairWeights, pair);
}

}  // namespace language_tables

int64_t LetterCost(char32_t letter, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return 0;
  return KeptLetterCost(SymbolOf(letter), *index).value_or(kLanguageRows[*index].unknown);
}

bool WritesLetter(char32_t letter, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  return index && KeptLetterCost(SymbolOf(letter), *index).has_value();
}

bool WritesPair(char32_t first, char32_t second, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return false;
  const std::span<const Weight> weights = WeightsOf(
      kPairs, kPairStarts, kPairWeights, (uint64_t{SymbolOf(first)} << 21) | SymbolOf(second));
  return std::any_of(weights.begin(), weights.end(),
                     [&](const Weight& weight) { return weight.language == *index; });
}

namespace {

// The rows of kLetterTriples of `letter` right between `before` and `after`, one a language that
// writes the three.
std::span<const LetterTriple> TriplesOf(char32_t before, char32_t letter, char32_t after) {
  uint32_t hash = WordHash{}.hash;
  for (const char32_t c : {before, letter, after}) hash = HashedOn(hash, SymbolOf(c));
  return RowsOfHash(kLetterTriples, hash);
}

}  // namespace

bool WritesLetterBetween(char32_t before, char32_t letter, char32_t after,
                         std::string_view language, Attested attested) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return false;
  const std::span<const LetterTriple> rows = TriplesOf(before, letter, after);
  return std::any_of(rows.begin(), rows.end(), [&](const LetterTriple& row) {
    return row.language == *index && (attested == Attested::kWritten || row.often != 0);
  });
}

bool SomeLanguageWritesLetterBetween(char32_t before, char32_t letter, char32_t after) {
  return !TriplesOf(before, letter, after).empty();
}

std::optional<bool> WritesInProse(char32_t letter, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index ||
      !std::binary_search(std::begin(kProseLanguages), std::end(kProseLanguages), *index)) {
    return std::nullopt;
  }
  const uint32_t key =
      (static_cast<uint32_t>(SymbolOf(letter)) << 8) | static_cast<uint32_t>(*index);
  return std::binary_search(std::begin(kProseLetters), std::end(kProseLetters), key);
}

bool EndsWordsWith(char32_t letter, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return false;
  const uint32_t key =
      (static_cast<uint32_t>(SymbolOf(letter)) << 8) | static_cast<uint32_t>(*index);
  return std::binary_search(std::begin(kLettersEndingWords), std::end(kLettersEndingWords), key);
}

int64_t WordOfNoLanguageCost() { return kWordOfNoLanguageCost; }

int64_t WordOfNoLanguageCost(size_t letters) {
  const size_t last = std::size(kWordOfNoLanguageCosts) - 1;
  return kWordOfNoLanguageCosts[std::min(std::max(letters, size_t{1}) - 1, last)];
}

int64_t MostWordOfNoLanguageCost() {
  return std::max<int64_t>(
      kWordOfNoLanguageCost,
      *std::max_element(std::begin(kWordOfNoLanguageCosts), std::end(kWordOfNoLanguageCosts)));
}

std::optional<int64_t> LetterBeforeNumberCost(char32_t letter, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return std::nullopt;
  const LetterOfLanguageCost* found =
      FindSorted(kLettersBeforeNumbers, std::pair<char32_t, size_t>{SymbolOf(letter), *index},
                 [](const LetterOfLanguageCost& row) {
                   return std::pair<char32_t, size_t>{row.letter, row.language};
                 });
  if (!found) return std::nullopt;
  return found->cost;
}

std::optional<int64_t> SignBeforeNumberCost(char32_t sign) {
  const SignCost* found = FindSorted(kSignsBeforeNumbers, sign, &SignCost::sign);
  if (!found) return std::nullopt;
  return found->cost;
}

static_assert(std::size(kGluedBeforeNumbers) == kKinds, "a cost for each kind of symbol");

int64_t GluedBeforeNumberCost(char32_t c) { return kGluedBeforeNumbers[KindOf(SymbolOf(c))]; }

std::optional<int64_t> SignAfterNumberCost(char32_t sign) {
  const SignCost* found = FindSorted(kSignsAfterNumbers, sign, &SignCost::sign);
  if (!found) return std::nullopt;
  return found->cost;
}

int64_t SignAgainstDigitCost(char32_t sign) {
  return SignAfterNumberCost(sign).value_or(kUnsetAfterNumberCost);
}

bool IsCurrencySignBeforeAmounts(char32_t sign) {
  return std::binary_search(std::begin(kCurrencySignsBeforeAmounts),
                            std::end(kCurrencySignsBeforeAmounts), sign);
}

bool IsCurrencyWordAfterAmounts(std::u16string_view word) {
  return std::binary_search(std::begin(kCurrencyWordsAfterAmounts),
                            std::end(kCurrencyWordsAfterAmounts), HashOf(word).hash);
}

bool IsSignSetBeforeNumbers(char32_t sign) {
  return std::binary_search(std::begin(kSignsSetBeforeNumbers), std::end(kSignsSetBeforeNumbers),
                            sign);
}

bool IsSignSetAfterNumbers(char32_t sign) {
  return std::binary_search(std::begin(kSignsSetAfterNumbers), std::end(kSignsSetAfterNumbers),
                            sign);
}

namespace {

// The class of typography of `sign` beyond ASCII, as an index of kTypography; none for a letter, a
// sign of ASCII or a sign of another class.
std::optional<size_t> TypographyOf(char32_t sign) {
  if (sign < 0x80) return std::nullopt;
  const char32_t symbol = SymbolOf(sign);
  const auto* typography = std::find_if(std::begin(kTypography), std::end(kTypography),
                                        [symbol](SymbolClass k) { return symbol == Class(k); });
  if (typography == std::end(kTypography)) return std::nullopt;
  return static_cast<size_t>(typography - std::begin(kTypography));
}

}  // namespace

int64_t SignOfClassCost(char32_t sign) {
  const std::optional<size_t> typography = TypographyOf(sign);
  if (!typography) return 0;
  const SignCost* written = FindSorted(kSignsOfClass, sign, &SignCost::sign);
  return written ? written->cost : kUnwrittenOfClass[*typography];
}

bool IsUnwrittenSign(char32_t sign) {
  return TypographyOf(sign) && !FindSorted(kSignsOfClass, sign, &SignCost::sign);
}

}  // namespace brevane::docs::charset
