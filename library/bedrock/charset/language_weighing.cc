// The weighing of a text's lines by the tables of the language model (language_model.h).
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/language_model.h"
#include "bedrock/charset/language_model_internal.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {
using namespace language_tables;  // NOLINT: the tables and their rows read as one model.
namespace {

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
    const char32_t letter_symbol = SymbolOf(c);
    const char32_t symbol =
        c >= 0x80 && letter_symbol > Class(SymbolClass::kJunk) && StandsAsOrdinalAt(text, i - 1)
            ? Class(SymbolClass::kSymbol)
            : letter_symbol;
    if (c >= 0x80 && symbol > Class(SymbolClass::kJunk)) {
      line.letters_beyond.push_back(symbol);
    } else if (c >= 0x80 && symbol != Class(SymbolClass::kJunk)) {
      line.sign_pages.push_back(c >> 8);
      line.sign_costs += SignCostOf(c, symbol);
      // A letter weighed as a sign is one that the texts of its script write.
      const uint32_t not_writing = symbol == letter_symbol ? ScriptsNotWriting(c, symbol) : 0;
      for (uint32_t scripts = not_writing; scripts != 0; scripts &= scripts - 1) {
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

LineWeighing WeighLineAsWritten(std::u16string_view text) {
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
    for (const Weight& weight : LetterWeights(symbol)) {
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
    for (const Weight& weight : PairWeights(pair)) {
      costs[weight.language] += count * weight.cost;
    }
  }
  weighing.letters_beyond = std::move(line.letters_beyond);
  return weighing;
}

// The clitics of a line that an apostrophe joins to a word (CliticCost): each the apostrophe with
// the letters after it to the word's end ("’s" of "John’s", "’t" of "don’t", and set apart, "’t" of
// the Dutch "’t Regent"), or else the letters before it from the word's start with it ("l’" of
// "l’école"). Each is of the languages that write it and the word that it is joined to, or set
// apart before (IsWordOf), or, set apart before a word that the tables know of no language, of
// every language that writes it: the "l’nea" that windows-1252 reads for the Spanish "línea" of Mac
// Roman joins the "l’" of French and Asturian to a word of neither, and the "’s" of the German "’s
// gibt nichts" is no Dutch one.
struct JoinedClitics {
  // The line without them ("John book", "école").
  std::u16string rest;
  // What they cost in each language of kLanguageRows, by index, where it writes each of them.
  std::array<std::optional<int64_t>, kLanguages> costs{};
};

// Those of `text`, none where it joins none that the tables keep (kClitics).
std::optional<JoinedClitics> CliticsOf(std::u16string_view text) {
  const auto letter = [&](size_t i) {
    return i < text.size() && SymbolOf(text[i]) > Class(SymbolClass::kJunk);
  };
  std::optional<JoinedClitics> clitics;
  size_t kept = 0;  // the end of what `rest` holds of the text
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (SymbolOf(text[i]) != Class(SymbolClass::kApostrophe) || !letter(i + 1)) continue;
    size_t end = i + 1;
    while (letter(end)) ++end;
    size_t start = i;
    while (start > kept && letter(start - 1)) --start;
    std::span<const CliticWeight> rows = CliticWeights(text.substr(i, end - i));
    size_t from = i;
    size_t to = end;
    // The word that the clitic is joined to, or set apart before ("Is" of "’t Is mooi weer").
    std::u16string_view host = text.substr(start, i - start);
    const bool apart = host.empty();
    if (apart) {
      size_t next = end;
      while (next < text.size() && SymbolOf(text[next]) == Class(SymbolClass::kSpace)) ++next;
      size_t next_end = next;
      while (letter(next_end)) ++next_end;
      host = text.substr(next, next_end - next);
    }
    if (rows.empty() && !apart) {
      rows = CliticWeights(text.substr(start, i + 1 - start));
      from = start;
      to = i + 1;
      host = text.substr(i + 1, end - i - 1);
    }
    if (rows.empty() || host.empty()) continue;
    // A clitic set apart before a word that the tables know of no language tells its language
    // itself (the "’s avonds" of Dutch).
    const bool unknown_host = apart && !IsWordOfSomeLanguage(host) && !IsWrittenWordOfAscii(host);
    std::array<std::optional<int64_t>, kLanguages> costs{};
    for (const CliticWeight& row : rows) {
      if (unknown_host || IsWordOf(host, row.language)) costs[row.language] = row.cost;
    }
    if (!clitics) {
      clitics.emplace();
      clitics->costs.fill(int64_t{0});
    }
    for (size_t l = 0; l < kLanguages; ++l) {
      if (clitics->costs[l] && costs[l]) {
        *clitics->costs[l] += *costs[l];
      } else {
        clitics->costs[l].reset();
      }
    }
    clitics->rest.append(text.substr(kept, from - kept));
    kept = to;
    i = to - 1;
  }
  if (clitics) clitics->rest.append(text.substr(kept));
  return clitics;
}

// `text` weighed as WeighLineAsWritten weighs it, but that in each language that writes every
// clitic that an apostrophe joins to a word in it (CliticsOf), a clitic costs no more than how
// often that language joins it to a word: the pairs of the letters beside an apostrophe are learnt
// from the few joins that the catalogs write, so that the "’s" of the English "It’s John’s book."
// cost more than the Icelandic letters of the "Itís Johnís book." that Mac Roman reads for its
// bytes.
LineWeighing WeighLine(std::u16string_view text) {
  LineWeighing weighing = WeighLineAsWritten(text);
  const std::optional<JoinedClitics> clitics = CliticsOf(text);
  if (!clitics) return weighing;
  const LineWeighing rest = WeighLineAsWritten(clitics->rest);
  for (size_t l = 0; l < kLanguages; ++l) {
    if (const std::optional<int64_t> cost = clitics->costs[l]) {
      weighing.costs[l] = std::min(weighing.costs[l], rest.costs[l] + *cost);
    }
  }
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
    if (!IsTabledLetter(symbol)) continue;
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

std::vector<std::string_view> LanguagesItsWordsTell(std::span<const std::u16string_view> words,
                                                    std::u16string_view rest) {
  std::vector<std::string_view> told;
  if (words.size() < kWordsTellingItsLanguage) return told;
  const std::string_view likeliest = LanguageOfAll(rest);
  for (size_t l = 0; l < kLanguages; ++l) {
    const std::string_view language = kLanguageRows[l].name;
    if (language == likeliest) continue;
    int own = 0;
    int against = 0;
    for (const std::u16string_view word : words) {
      const bool of_own = IsCommonWordOfAscii(word, language);
      const bool of_likeliest = IsCommonWordOfAscii(word, likeliest);
      own += of_own && !of_likeliest;
      against += of_likeliest && !of_own;
    }
    if (own >= kWordsTellingItsLanguage && own > against) told.push_back(language);
  }
  return told;
}

}  // namespace brevane::docs::charset
