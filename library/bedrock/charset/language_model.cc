#include "bedrock/charset/language_model.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// The cases of characters: no letter, lowercase, a capital, a letter or mark without case.
enum Case { kNoLetter, kLower, kUpper, kUncased, kCases };

// The kinds of symbols by which a pair that the tables do not hold costs: each class, a letter of
// ASCII and a letter beyond it.
constexpr size_t kKinds = static_cast<size_t>(SymbolClass::kJunk) + 2;
constexpr size_t KindOf(char32_t symbol) {
  const auto junk = static_cast<char32_t>(SymbolClass::kJunk);
  return symbol <= junk ? symbol - 1 : junk + (symbol >= 0x80 ? 1 : 0);
}

// The classes of signs that a text seldom writes between two letters, in the order of their costs
// in a LanguageRow.
constexpr SymbolClass kWithinWords[] = {SymbolClass::kQuotation, SymbolClass::kPunctuation,
                                        SymbolClass::kSymbol};
// Those and the format characters: the classes whose signs cost, where they stand between two
// letters, as seldom as the texts of a language's script write them so, in the order of their costs
// in a LanguageRow.
constexpr SymbolClass kBetweenLetters[] = {SymbolClass::kQuotation, SymbolClass::kPunctuation,
                                           SymbolClass::kSymbol, SymbolClass::kFormat};

// The classes of the signs of typography, in the order of kUnwrittenOfClass.
constexpr SymbolClass kTypography[] = {SymbolClass::kApostrophe, SymbolClass::kQuotation,
                                       SymbolClass::kPunctuation, SymbolClass::kSymbol};

// A language of the tables: its catalog name, the cost of a letter that its tables do not hold,
// what a symbol of its texts costs on average, the backoffs, what a pair of each kind that they do
// not hold costs beside its second symbol's own cost, what each case costs after each (that after
// kNoLetter first), what a sign of each class of kBetweenLetters costs beside its own cost where
// it stands between two letters, what a sign beyond ASCII of the classes of kWithinWords that the
// texts of its script do not write (kWrittenSigns) costs beside its class, and that script (a bit
// of kWrittenSignScripts).
struct LanguageRow {
  std::string_view name;
  int16_t unknown;
  int16_t usual;
  int16_t backoffs[kKinds * kKinds];
  int16_t cases[kCases * kCases];
  int16_t within_words[std::size(kBetweenLetters)];
  int16_t unwritten_sign;
  uint8_t script;
};
// A cost of one language: that of a letter, or what a pair of symbols costs beside the backoff and
// its second symbol's cost (negative for a pair likelier than those make it).
struct Weight {
  uint8_t language;
  int16_t cost;
};
// What a sign beyond ASCII costs beside its class: in kSignsOfClass, one of a class of kTypography
// among the signs of its class, ASCII's among them, as the texts of the Latin script write them
// (SignOfClassCost; kUnwrittenOfClass for one that they do not write); in kSignCosts, one of a
// class of kWithinWords in every language, where translated prose that writes such signs as
// documents do sets it in the texts of some languages only (the "¤" that one encoding reads for the
// "€" of another): how much rarer it is there than the average sign of its class. A sign that is
// not listed costs its class alone.
struct SignCost {
  char32_t sign;
  int16_t cost;
};

// What a clitic costs a word, by the hash of its symbols (CliticCost).
struct CliticWeight {
  uint32_t hash;
  int16_t cost;
};
// How often the catalogs of a language write a letter alone before a number (the "à" of "à 5 h"):
// -log2 of its share of their words, by its symbol and the language, in kLettersBeforeNumbers; and
// in kLettersAlone, what a letter beyond ASCII standing alone as a word costs beside its pairs.
struct LetterOfLanguageCost {
  char32_t letter;
  uint8_t language;
  int16_t cost;
};

// One of the commonest words of ASCII letters of a language's catalogs (`commonest`), or another
// word of its word list that they and its help write, by the hash of its symbols (HashOf) and the
// language's index in kLanguageRows; kAsciiWords holds a row for each language of a word, sorted.
struct AsciiWord {
  uint32_t hash;
  uint8_t language;
  uint8_t commonest;
};
// Three symbols about a letter beyond ASCII that a language's catalogs write (WritesLetterBetween),
// by the hash of the three, as HashOf hashes a word's: the language's index in kLanguageRows and
// whether they write it often (Attested::kOften); kLetterTriples holds a row for each language of
// three, sorted.
struct LetterTriple {
  uint32_t hash;
  uint8_t language;
  uint8_t often;
};

#include "bedrock/charset/language_model_tables.inc"

constexpr uint8_t TabledClassOf(char32_t c) {
  return kClassOfRun[std::upper_bound(std::begin(kClassStarts), std::end(kClassStarts), c) -
                     std::begin(kClassStarts) - 1];
}

constexpr size_t kLanguages = std::size(kLanguageRows);
static_assert(kLanguages <= 256, "a weight names its language in a byte");

// The row of `table`, sorted by the key that `key_of` takes of each row, whose key is `key`; null
// where no row has it. O(log n).
template <typename Row, size_t N, typename Key, typename KeyOf = std::identity>
const Row* FindSorted(const Row (&table)[N], const Key& key, KeyOf key_of = {}) {
  const Row* found =
      std::lower_bound(std::begin(table), std::end(table), key,
                       [&](const Row& row, const Key& k) { return std::invoke(key_of, row) < k; });
  return found != std::end(table) && std::invoke(key_of, *found) == key ? found : nullptr;
}

// The place in `table`, sorted, of the row that is `key`; nothing where no row is. O(log n).
template <typename Row, size_t N, typename Key>
std::optional<size_t> PlaceInSorted(const Row (&table)[N], const Key& key) {
  const Row* found = FindSorted(table, key);
  if (!found) return std::nullopt;
  return static_cast<size_t>(found - std::begin(table));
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

// The scripts whose texts do not write the sign `c` of the class `symbol`, a bit of each as
// kWrittenSignScripts: every script for a sign of kWithinWords that none writes, none for a sign of
// another class.
uint32_t ScriptsNotWriting(char32_t c, char32_t symbol) {
  if (std::none_of(std::begin(kWithinWords), std::end(kWithinWords),
                   [&](SymbolClass within) { return symbol == static_cast<char32_t>(within); })) {
    return 0;
  }
  const std::optional<size_t> place = PlaceInSorted(kWrittenSigns, c);
  const uint32_t writing = place ? kWrittenSignScripts[*place] : uint32_t{0};
  return ~writing & ((uint32_t{1} << kScripts) - 1);
}

// What the sign `c` of the class `symbol` costs beside its class (kSignCosts), 0 for a sign not
// listed or a class not of kWithinWords.
int64_t SignCostOf(char32_t c, char32_t symbol) {
  for (size_t k = 0; k < std::size(kWithinWords); ++k) {
    if (symbol != static_cast<char32_t>(kWithinWords[k])) continue;
    const SignCost* found = FindSorted(kSignCosts, c, &SignCost::sign);
    return found ? found->cost : 0;
  }
  return 0;
}

// Counts of equal values, from a sorted vector.
template <typename T>
std::vector<std::pair<T, int64_t>> Counted(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  std::vector<std::pair<T, int64_t>> counts;
  for (const T value : values) {
    if (counts.empty() || counts.back().first != value) {
      counts.emplace_back(value, 1);
    } else {
      ++counts.back().second;
    }
  }
  return counts;
}

constexpr char32_t Class(SymbolClass symbol_class) { return static_cast<char32_t>(symbol_class); }

// The case of `c`, whose symbol is `symbol`: whether it is a letter the one table of classes tells,
// as for every judge, and which case ICU.
Case CaseOf(char32_t c, char32_t symbol) {
  if (symbol <= Class(SymbolClass::kJunk)) return kNoLetter;
  const int32_t category = u_charType(static_cast<UChar32>(c));
  if (category == U_LOWERCASE_LETTER) return kLower;
  if (category == U_UPPERCASE_LETTER || category == U_TITLECASE_LETTER) return kUpper;
  return kUncased;
}

}  // namespace

bool Likelihood::Usual() const { return cost <= usual_cost + kBeyondUsual * symbols; }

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

std::span<const EncodingPrior> EncodingPriors() { return kEncodingPriors; }

namespace {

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

}  // namespace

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

// The index in kLanguageRows of the language of `name`, none where the tables do not know it.
std::optional<size_t> LanguageIndex(std::string_view name) {
  const auto* row = std::find_if(std::begin(kLanguageRows), std::end(kLanguageRows),
                                 [name](const LanguageRow& r) { return r.name == name; });
  if (row == std::end(kLanguageRows)) return std::nullopt;
  return static_cast<size_t>(row - std::begin(kLanguageRows));
}

}  // namespace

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
  const CliticWeight* found = FindSorted(kClitics, HashOf(clitic).hash, &CliticWeight::hash);
  if (!found) return std::nullopt;
  return found->cost;
}

namespace {

// What the letter whose symbol is `symbol` costs in the language of `index`, nothing where its
// tables keep no such letter.
std::optional<int64_t> KeptLetterCost(char32_t symbol, size_t index) {
  for (const Weight& weight : WeightsOf(kLetters, kLetterStarts, kLetterWeights, symbol)) {
    if (weight.language == index) return weight.cost;
  }
  return std::nullopt;
}

}  // namespace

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

bool WritesLetterBetween(char32_t before, char32_t letter, char32_t after,
                         std::string_view language, Attested attested) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return false;
  uint32_t hash = WordHash{}.hash;
  for (const char32_t c : {before, letter, after}) hash = HashedOn(hash, SymbolOf(c));
  const std::span<const LetterTriple> rows = RowsOfHash(kLetterTriples, hash);
  return std::any_of(rows.begin(), rows.end(), [&](const LetterTriple& row) {
    return row.language == *index && (attested == Attested::kWritten || row.often != 0);
  });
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

namespace {

// One line of a text as a row of symbols (each letter in lowercase, each other character as its
// class), and what the tables weigh of it: the pairs of symbols, of their cases and of their kinds,
// the symbols of its letters beyond ASCII and of those that stand alone as words (after a space,
// the start of the line or a quotation mark, before a character that is no letter nor digit: the
// "é" of "é250" is no word), and of its signs beyond ASCII their pages of 256 code points, what
// they cost beside their classes, alike in every language, and how many of kWithinWords the texts
// of each script do not write (kWrittenSigns).
struct LineSymbols {
  std::vector<char32_t> symbols;
  std::vector<uint64_t> pairs;
  std::array<int64_t, kCases * kCases> case_pairs{};
  std::array<int64_t, kKinds * kKinds> kind_pairs{};
  std::vector<char32_t> letters_beyond;
  std::vector<char32_t> letters_alone;
  std::vector<char32_t> sign_pages;
  int64_t sign_costs = 0;
  std::array<int64_t, kScripts> unwritten_signs{};
};

// Whether `first` and `second`, symbols, are two characters of a number of ASCII digits, its digits
// and the spaces around it, whose cases cost nothing (tools/language_model.py, NUMBER_PAIRS): how
// often a digit follows a space or a digit the pairs of symbols tell, and a text writes numbers
// as what it tells asks, whatever its language.
bool IsNumberPair(char32_t first, char32_t second) {
  const char32_t space = Class(SymbolClass::kSpace);
  const char32_t digit = Class(SymbolClass::kDigit);
  return (first == space || first == digit) &&
         (second == digit || (first == digit && second == space));
}

LineSymbols SymbolsOfLine(std::u16string_view text) {
  LineSymbols line;
  line.symbols.reserve(text.size() + 1);
  line.pairs.reserve(text.size() + 1);
  char32_t before_last = Class(SymbolClass::kSpace);
  char32_t last = Class(SymbolClass::kSpace);
  Case last_case = kNoLetter;
  const auto add = [&](char32_t symbol, Case letter_case) {
    if (symbol == last && symbol == Class(SymbolClass::kSpace)) return;
    if (symbol <= Class(SymbolClass::kJunk) && symbol != Class(SymbolClass::kDigit) &&
        symbol != Class(SymbolClass::kNumber) && last >= 0x80 &&
        (before_last == Class(SymbolClass::kSpace) ||
         before_last == Class(SymbolClass::kQuotation))) {
      line.letters_alone.push_back(last);
    }
    before_last = last;
    line.symbols.push_back(symbol);
    line.pairs.push_back((uint64_t{last} << 21) | symbol);
    if (!IsNumberPair(last, symbol)) ++line.case_pairs[last_case * kCases + letter_case];
    ++line.kind_pairs[KindOf(last) * kKinds + KindOf(symbol)];
    last = symbol;
    last_case = letter_case;
  };
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i++];
    if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i++]);
    } else if (U16_IS_LEAD(c) && i == text.size()) {
      break;
    }
    const char32_t symbol = SymbolOf(c);
    if (c >= 0x80 && symbol > Class(SymbolClass::kJunk)) {
      line.letters_beyond.push_back(symbol);
    } else if (c >= 0x80 && symbol != Class(SymbolClass::kJunk)) {
      line.sign_pages.push_back(c >> 8);
      line.sign_costs += SignCostOf(c, symbol);
      for (uint32_t scripts = ScriptsNotWriting(c, symbol); scripts != 0; scripts &= scripts - 1) {
        ++line.unwritten_signs[static_cast<size_t>(std::countr_zero(scripts))];
      }
    }
    add(symbol, CaseOf(c, symbol));
  }
  add(Class(SymbolClass::kSpace), kNoLetter);
  return line;
}

// Orders the rows of a table of letters by their letters, and a letter among them.
struct ByLetter {
  bool operator()(const LetterOfLanguageCost& row, char32_t letter) const {
    return row.letter < letter;
  }
  bool operator()(char32_t letter, const LetterOfLanguageCost& row) const {
    return letter < row.letter;
  }
};

// The signs of each class of kBetweenLetters among `symbols` that stand between two letters.
std::array<int64_t, std::size(kBetweenLetters)> SignsWithinWords(
    std::span<const char32_t> symbols) {
  std::array<int64_t, std::size(kBetweenLetters)> within_words{};
  const auto letter = [](char32_t symbol) { return symbol > Class(SymbolClass::kJunk); };
  for (size_t i = 1; i + 1 < symbols.size(); ++i) {
    if (!letter(symbols[i - 1]) || !letter(symbols[i + 1])) continue;
    for (size_t k = 0; k < std::size(kBetweenLetters); ++k) {
      if (symbols[i] == Class(kBetweenLetters[k])) ++within_words[k];
    }
  }
  return within_words;
}

// The places of `counts` that are not 0, with their counts.
template <size_t N>
std::vector<std::pair<size_t, int64_t>> Held(const std::array<int64_t, N>& counts) {
  std::vector<std::pair<size_t, int64_t>> held;
  for (size_t i = 0; i < N; ++i) {
    if (counts[i] != 0) held.emplace_back(i, counts[i]);
  }
  return held;
}

// One line of a text as the tables weigh it: its cost in each language, the symbols weighed, and
// the symbols of its letters beyond ASCII.
struct LineWeighing {
  std::array<int64_t, kLanguages> costs{};
  int64_t symbols = 0;
  std::vector<char32_t> letters_beyond;
};

LineWeighing WeighLine(std::u16string_view text) {
  LineSymbols line = SymbolsOfLine(text);
  const std::array<int64_t, std::size(kBetweenLetters)> within_words =
      SignsWithinWords(line.symbols);
  // A line holds few of the pairs of kinds and of cases that a row weighs: only those it holds are
  // weighed in each language, as a text of many short lines (a list, a CSV file) holds many lines.
  const std::vector<std::pair<size_t, int64_t>> kind_pairs = Held(line.kind_pairs);
  const std::vector<std::pair<size_t, int64_t>> case_pairs = Held(line.case_pairs);
  // Each symbol, and each sign's page, costs what a letter that the language's tables do not hold
  // costs, but for those that they hold, whose cost is weighed in its place below.
  const auto unknowns = static_cast<int64_t>(line.symbols.size() + line.sign_pages.size());
  LineWeighing weighing;
  std::array<int64_t, kLanguages>& costs = weighing.costs;
  for (size_t l = 0; l < kLanguages; ++l) {
    costs[l] += unknowns * kLanguageRows[l].unknown;
    for (const auto& [i, count] : kind_pairs) costs[l] += count * kLanguageRows[l].backoffs[i];
    for (const auto& [i, count] : case_pairs) costs[l] += count * kLanguageRows[l].cases[i];
    for (size_t k = 0; k < within_words.size(); ++k) {
      costs[l] += within_words[k] * kLanguageRows[l].within_words[k];
    }
    costs[l] += line.sign_costs +
                line.unwritten_signs[kLanguageRows[l].script] * kLanguageRows[l].unwritten_sign;
  }
  weighing.symbols = static_cast<int64_t>(line.symbols.size());
  for (const auto& [symbol, count] : Counted(line.symbols)) {
    for (const Weight& weight : WeightsOf(kLetters, kLetterStarts, kLetterWeights, symbol)) {
      costs[weight.language] += count * (weight.cost - kLanguageRows[weight.language].unknown);
    }
  }
  // A sign of a page that the languages of the language's script write no sign of costs what a
  // letter that it never writes does.
  for (const auto& [page, count] : Counted(line.sign_pages)) {
    const std::optional<size_t> place = PlaceInSorted(kSignPages, page);
    if (!place) continue;
    for (uint32_t i = kSignPageStarts[*place]; i < kSignPageStarts[*place + 1]; ++i) {
      costs[kSignPageLanguages[i]] -= count * kLanguageRows[kSignPageLanguages[i]].unknown;
    }
  }
  // A letter alone costs what its pairs make it and what standing alone costs it beside.
  for (const char32_t letter : line.letters_alone) {
    const auto [first, end] =
        std::equal_range(std::begin(kLettersAlone), std::end(kLettersAlone), letter, ByLetter{});
    for (const LetterOfLanguageCost* row = first; row != end; ++row) {
      costs[row->language] += row->cost;
    }
  }
  for (const auto& [pair, count] : Counted(line.pairs)) {
    for (const Weight& weight : WeightsOf(kPairs, kPairStarts, kPairWeights, pair)) {
      costs[weight.language] += count * weight.cost;
    }
  }
  weighing.letters_beyond = std::move(line.letters_beyond);
  return weighing;
}

// The likelihood of one line of a text, under `language` (an index of kLanguageRows) or, where
// nothing is given, the language that makes it likeliest; the symbols of the letters beyond ASCII
// that the tables hold and that language does not write go to `unwritten`, where given.
Likelihood LineLikelihood(std::u16string_view text, std::optional<size_t> language,
                          std::vector<char32_t>* unwritten = nullptr) {
  LineWeighing weighing = WeighLine(text);
  const std::array<int64_t, kLanguages>& costs = weighing.costs;
  size_t best = language.value_or(0);
  for (size_t l = 1; !language && l < kLanguages; ++l) {
    if (costs[l] < costs[best]) best = l;
  }
  Likelihood likelihood;
  likelihood.cost = costs[best];
  likelihood.symbols = weighing.symbols;
  likelihood.usual_cost = kLanguageRows[best].usual * likelihood.symbols;
  likelihood.letters_beyond_ascii = static_cast<int64_t>(weighing.letters_beyond.size());
  likelihood.language = kLanguageRows[best].name;
  for (const auto& [symbol, count] : Counted(weighing.letters_beyond)) {
    if (!FindSorted(kLetters, symbol)) continue;
    likelihood.tabled_beyond_ascii += count;
    if (KeptLetterCost(symbol, best)) {
      likelihood.known_beyond_ascii += count;
    } else if (unwritten) {
      unwritten->insert(unwritten->end(), count, symbol);
    }
  }
  return likelihood;
}

// Calls `visit` with each line of `text` in its composed form, as the tables are of texts so, and
// the encodings of one byte a character that write the accents of Vietnamese apart (windows-1258)
// do not read it so; a text is weighed line by line, as it may quote one language in another's
// lines (a log of English with a line of French).
template <typename Visit>
void ForEachComposedLine(std::u16string_view text, Visit&& visit) {
  std::u16string composed;
  text = Composed(text, composed);
  while (!text.empty()) {
    const size_t end = std::min(text.find_first_of(u"\n\r"), text.size());
    visit(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// The likelihood of `text` under `language`, or under the language that makes each line likeliest
// where nothing is given (LikelihoodOf).
// A line weighed likeliest as another language than the text's (a line of English names and one
// Latvian word amid Latvian lines) may hold letters that its language does not write and the
// text's does: they are the text's language's letters.
Likelihood TextLikelihood(std::u16string_view text, std::optional<size_t> language) {
  Likelihood likelihood;
  int64_t most = -1;
  std::vector<char32_t> unwritten;
  ForEachComposedLine(text, [&](std::u16string_view text_line) {
    const Likelihood line = LineLikelihood(text_line, language, &unwritten);
    likelihood.cost += line.cost;
    likelihood.letters_beyond_ascii += line.letters_beyond_ascii;
    likelihood.known_beyond_ascii += line.known_beyond_ascii;
    likelihood.tabled_beyond_ascii += line.tabled_beyond_ascii;
    likelihood.symbols += line.symbols;
    likelihood.usual_cost += line.usual_cost;
    if (line.letters_beyond_ascii > most) {
      most = line.letters_beyond_ascii;
      likelihood.language = line.language;
    }
  });
  if (!unwritten.empty()) {
    const std::optional<size_t> of_text = LanguageIndex(likelihood.language);
    for (const char32_t symbol : unwritten) {
      likelihood.known_beyond_ascii += of_text && KeptLetterCost(symbol, *of_text).has_value();
    }
  }
  return likelihood;
}

}  // namespace

Likelihood LikelihoodOf(std::u16string_view text) { return TextLikelihood(text, std::nullopt); }

namespace {

// What `text` costs in each language, every line weighed as a text of that language.
std::array<int64_t, kLanguages> CostsOfAll(std::u16string_view text) {
  std::array<int64_t, kLanguages> costs{};
  ForEachComposedLine(text, [&](std::u16string_view text_line) {
    const LineWeighing line = WeighLine(text_line);
    for (size_t l = 0; l < kLanguages; ++l) costs[l] += line.costs[l];
  });
  return costs;
}

}  // namespace

std::string_view LanguageOfAll(std::u16string_view text) {
  const std::array<int64_t, kLanguages> costs = CostsOfAll(text);
  return kLanguageRows[static_cast<size_t>(std::min_element(costs.begin(), costs.end()) -
                                           costs.begin())]
      .name;
}

std::vector<std::string_view> LanguagesNear(std::u16string_view text, int64_t margin) {
  const std::array<int64_t, kLanguages> costs = CostsOfAll(text);
  const int64_t least = *std::min_element(costs.begin(), costs.end());
  std::vector<std::string_view> near;
  for (size_t l = 0; l < kLanguages; ++l) {
    if (costs[l] <= least + margin) near.push_back(kLanguageRows[l].name);
  }
  return near;
}

std::optional<Likelihood> LikelihoodAs(std::u16string_view text, std::string_view language) {
  const std::optional<size_t> index = LanguageIndex(language);
  if (!index) return std::nullopt;
  Likelihood likelihood = TextLikelihood(text, *index);
  likelihood.language = kLanguageRows[*index].name;
  return likelihood;
}

bool IsWordOfLanguageOf(std::u16string_view word, std::u16string_view text, int64_t near) {
  const std::span<const uint8_t> languages = WordLanguages(word);
  if (languages.empty()) return false;
  const int64_t least = TextLikelihood(text, std::nullopt).cost;
  return std::any_of(languages.begin(), languages.end(), [&](uint8_t language) {
    return TextLikelihood(text, language).cost <= least + near;
  });
}

}  // namespace brevane::docs::charset
