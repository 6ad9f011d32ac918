// What the two halves of the language model share (language_model.h): the rows of its tables, the
// tables that tools/language_model.py writes, and the lookups of them that the weighing of texts
// (language_weighing.cc) asks of the lookups that the tables answer (language_model.cc).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/charset/language_model.h"

namespace brevane::docs::charset::language_tables {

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

// What a clitic costs a word of a language that writes it, by the hash of its symbols (HashOf) and
// the language's index in kLanguageRows; kClitics holds a row for each language of a clitic,
// sorted.
struct CliticWeight {
  uint32_t hash;
  uint8_t language;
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

constexpr size_t kLanguages = std::size(kLanguageRows);
static_assert(kLanguages <= 256, "a weight names its language in a byte");

constexpr char32_t Class(SymbolClass symbol_class) { return static_cast<char32_t>(symbol_class); }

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

// The index in kLanguageRows of the language of `name`, none where the tables do not know it.
std::optional<size_t> LanguageIndex(std::string_view name);

// What the letter whose symbol is `symbol` costs in the language of `index`, nothing where its
// tables keep no such letter.
std::optional<int64_t> KeptLetterCost(char32_t symbol, size_t index);

// The weights of the letter whose symbol is `symbol` in the languages whose tables keep it, and
// whether the tables hold it at all.
std::span<const Weight> LetterWeights(char32_t symbol);
bool IsTabledLetter(char32_t symbol);

// The weights of `pair` of symbols, the first shifted left by 21 bits, in the languages whose
// tables hold it.
std::span<const Weight> PairWeights(uint64_t pair);

// The languages in kWordLanguages of the words known of the hash of `word` (HashOf), none where it
// holds no letter beyond ASCII nor an apostrophe; the hash's high 16 bits tell where in kWordLows
// its low ones are sought.
std::span<const uint8_t> WordLanguages(std::u16string_view word);
// The rows of kClitics of `clitic`, a part of a word that an apostrophe joins, with the apostrophe:
// one for each language that writes it, none where none does.
std::span<const CliticWeight> CliticWeights(std::u16string_view clitic);
// Whether `word`, a run of letters, is a word of the language of `index` in kLanguageRows: one of
// its words of ASCII letters (kAsciiWords) or of its words known beyond ASCII (WordLanguages).
bool IsWordOf(std::u16string_view word, size_t index);

// `text` in its composed form, in `composed` where it is not already, as the tables are of texts
// so; as it stands where ICU cannot compose it.
std::u16string_view Composed(std::u16string_view text, std::u16string& composed);

}  // namespace brevane::docs::charset::language_tables
