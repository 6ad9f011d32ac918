#include "bedrock/charset/words_weighing.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// Whether `text` reads at `at` an apostrophe of typography that opens a word, no letter before it,
// glued to letters that no language joins to it as a clitic (CliticCost): such an apostrophe
// elides no letters, and no word is read through it (the "’sz van." of Mac Cyrillic for the
// Hungarian "Ősz van." of windows-1250), where "’s" and "’t" open the clitics of Dutch. A capital
// after it that opens small letters opens a sentence whose first letters the apostrophe elides
// ("’Twas brillig.", of the "it" that "’twas" drops), as no letter of another reading sets a word:
// a capital beyond ASCII that such a reading's apostrophe stands for is followed by small letters
// ("Ősz"), and letters that all are capitals after it ("’SZ VAN.") elide nothing either.
bool OpensNoClitic(std::u16string_view text, size_t at) {
  if (!IsApostropheOfTypography(text[at]) || (at > 0 && IsLetter(text[at - 1])) ||
      at + 1 >= text.size() || !IsLetter(text[at + 1])) {
    return false;
  }
  const LetterRun run = LetterRunAt(text, at + 1);
  const std::u16string_view letters = run.Of(text);
  const bool opens_sentence =
      letters.size() > 1 && u_isupper(letters[0]) &&
      std::all_of(letters.begin() + 1, letters.end(), [](char16_t c) { return u_islower(c); });
  return !opens_sentence && !CliticCost(text.substr(at, run.end - at)).has_value();
}

// Whether `text`'s letters and signs over [start, end), another reading's of the bytes of a word,
// read as ASCII letters and signs set as `language` sets them ("Domani—" where Mac Roman reads
// "Domanió", "–" where Mac Cyrillic reads "а"), or as a letter alone that is a word of some
// language, of `script`, that of most of the text's letters (the Icelandic "Á" where windows-1251
// reads "Б"). A word of many letters beyond ASCII tells less: the commonest words of a language
// with few catalogs miss many of its words ("tŷ" of Welsh, where windows-1258 reads the "tợ" of
// Vietnamese). `weighed` is the reading whose word is weighed, against which an em dash between
// letters is weighed (SetAsNoLanguage: the "Wait—a" of windows-1252 where Mac Roman reads the
// "Waitóa" of no language). No word is read through an apostrophe that opens no clitic
// (OpensNoClitic).
bool ReadsWordOver(std::u16string_view text, size_t start, size_t end, std::string_view language,
                   UScriptCode script, std::u16string_view weighed) {
  for (size_t i = start; i < end;) {
    if (!IsLetter(text[i])) {
      if (SetAsNoLanguage(text, i, language, true, weighed) ||
          (text[i] >= 0x80 && ClassOf(text[i]) == SymbolClass::kQuotation &&
           LettersBeside(text, i).before && HoldsLoneQuotationMark(text)) ||
          OpensNoClitic(text, i)) {
        return false;
      }
      ++i;
      continue;
    }
    const LetterRun letters = LetterRunAt(text, i);
    const std::u16string_view run = letters.Of(text);
    const bool beyond_ascii = HoldsBeyondAscii(run);
    if (beyond_ascii && (run.size() > 1 || ScriptOf(run) != script || !IsWordOfSomeLanguage(run))) {
      return false;
    }
    i = letters.end;
  }
  return true;
}

// Whether [start, end) of `text` holds a word's letters from its start to its end.
bool IsWordAt(std::u16string_view text, size_t start, size_t end) {
  const LetterRun run = LetterRunAt(text, start);
  return run.start == start && run.end == end;
}

// The line of `text` that holds [start, end), as a reader sees it under `syntax` (`shown` holds it
// where it differs from the text).
std::u16string_view ShownLineAround(std::u16string_view text, size_t start, size_t end,
                                    TextSyntax syntax, std::u16string& shown) {
  const size_t line_start = text.find_last_of(u"\n\r", start);
  const size_t from = line_start == std::u16string_view::npos ? 0 : line_start + 1;
  const size_t to = std::min(text.find_first_of(u"\n\r", end), text.size());
  return ShownText(text.substr(from, to - from), syntax, shown);
}

// The languages that the words of ASCII letters of `line` tell (LanguagesItsWordsTell) over the
// likeliest of `rest`, what every reading of it reads alike (RestOf).
std::vector<std::string_view> LanguagesItsWordsOfAsciiTell(std::u16string_view line,
                                                           std::u16string_view rest) {
  std::vector<std::u16string_view> words;
  ForEachLetterRun(line, [&](LetterRun run) {
    const std::u16string_view word = run.Of(line);
    if (!HoldsBeyondAscii(word)) words.push_back(word);
  });
  return LanguagesItsWordsTell(words, rest);
}

// Whether `text` reads over [start, end) one of the commonest words of a language as which the rest
// of its line, its characters of ASCII, reads nearly as likely as in its likeliest (kRestNear), or
// that the commonest words of the line tell over its likeliest (LanguagesItsWordsTell),
// letters from the word's start to its end: the Croatian "ispiše" of ISO-8859-2, where ISO-8859-16
// reads the "ispiče" of none, amid words that read as Bosnian as well, or amid "sve" and "ove",
// where the letters of a line of names of streams read likelier as Portuguese; not the Vietnamese
// "tợ" of windows-1258 amid Welsh, which the tables miss many words of ("tŷ"). None where the rest
// holds fewer than kLettersOfLanguage letters, too few to tell its language (the Arabic "مهم" of
// windows-1256 is no word of a line of Hebrew letters alone).
bool ReadsWordOfItsLanguageAt(std::u16string_view text, size_t start, size_t end,
                              TextSyntax syntax) {
  if (!IsWordAt(text, start, end)) return false;
  const std::u16string_view word = text.substr(start, end - start);
  if (!IsWordOfSomeLanguage(word)) return false;
  std::u16string shown;
  const std::u16string_view line = ShownLineAround(text, start, end, syntax, shown);
  const std::u16string rest = RestOf(line);
  return std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); }) >=
             kLettersOfLanguage &&
         (IsWordOfLanguageOf(word, rest, kRestNear) ||
          std::ranges::any_of(LanguagesItsWordsOfAsciiTell(line, rest),
                              [&](std::string_view of) { return IsKnownWord(word, of); }));
}

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, reads over
// [start, end), letters from a word's start to its end, letters that each language that the
// commonest words of its line tell (LanguagesItsWordsTell) writes, each where the two differ, where
// `text` reads there a letter that none of them writes: the Slovene "kasnejša" of windows-1257 amid
// "si", "GNU" and "ni", where windows-1250 reads the "kasnejđa" of Bosnian letters, though the
// rest's letters read likelier as Bosnian. None where the rest holds fewer than kLettersOfLanguage
// letters, too few to tell its language.
bool ReadsLettersOfItsWordsLanguageAt(std::u16string_view text, std::u16string_view other,
                                      size_t start, size_t end, TextSyntax syntax) {
  if (!IsWordAt(other, start, end)) return false;
  std::u16string shown;
  const std::u16string_view line = ShownLineAround(other, start, end, syntax, shown);
  const std::u16string rest = RestOf(line);
  if (std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); }) <
      kLettersOfLanguage) {
    return false;
  }
  const std::vector<std::string_view> languages = LanguagesItsWordsOfAsciiTell(line, rest);
  const auto lower = [](char16_t c) { return static_cast<char16_t>(u_tolower(c)); };
  // Each language that they tell, as words of two languages tell both, writes the letters of
  // `other` there and never `text`'s.
  return !languages.empty() &&
         std::all_of(languages.begin(), languages.end(), [&](std::string_view language) {
           bool unwritten = false;
           for (size_t i = start; i < end; ++i) {
             if (text[i] == other[i]) continue;
             if (!IsLetter(other[i]) || !WritesLetter(lower(other[i]), language)) return false;
             unwritten =
                 unwritten || (IsLetter(text[i]) && !WritesLetter(lower(text[i]), language));
           }
           return unwritten;
         });
}

// Whether `text` reads over [start, end), letters from a word's start to its end, a word beyond
// ASCII of two letters or more of a language of which each other word beyond ASCII of `text` is one
// too, and one at least is: the Icelandic "við" amid "á" and "ég", where windows-1258 reads the
// "viđ" of none, though the rest's ASCII reads likelier as Dutch. A word alone tells less: the
// commonest words of a language with few catalogs miss many of its words ("tŷ" of Welsh, where
// windows-1258 reads the "tợ" of Vietnamese), and a letter alone is a word of many (the "з" of Mac
// Cyrillic for the Icelandic "Á" of Mac Roman).
bool ReadsWordOfItsWordsLanguageAt(std::u16string_view text, size_t start, size_t end) {
  if (end - start < 2 || !IsWordAt(text, start, end)) return false;
  std::vector<std::u16string_view> words = {text.substr(start, end - start)};
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (run.start != start && HoldsBeyondAscii(word)) words.push_back(word);
  });
  return words.size() > 1 && AreWordsOfOneLanguage(words);
}

// Whether `text` reads over [start, end), letters from a word's start to its end, a word beyond
// ASCII of two letters or more of `language`, that as which `text` reads likeliest, where it is the
// line's one word beyond ASCII and the rest of its line holds fewer than kLettersOfLanguage letters
// of ASCII: nothing but the word tells the line's language there, so that the word tells it (the
// Italian "più" of "© 1500 più.", where windows-1250 reads the "piů" and ISO-8859-4 the "pių" of
// none). A word beyond ASCII that `weighed`, the reading whose word is weighed, reads alike and
// that no table holds tells neither's language, and leaves the word alone, its ASCII letters
// counted with the rest's: the Czech "Čas" of windows-1250's "Čas letí.", where windows-1252
// reads the "Èas" of none and "letí" alike. A line of more words is left to the judges above.
bool ReadsLoneWordOfItsLanguageAt(std::u16string_view text, size_t start, size_t end,
                                  std::string_view language, TextSyntax syntax,
                                  std::u16string_view weighed) {
  if (end - start < 2 || !IsWordAt(text, start, end)) return false;
  const std::u16string_view word = text.substr(start, end - start);
  if (!IsKnownWord(word, language)) return false;
  std::u16string shown;
  std::u16string weighed_shown;
  const std::u16string_view line = ShownLineAround(text, start, end, syntax, shown);
  const std::u16string_view weighed_line =
      ShownLineAround(weighed, start, end, syntax, weighed_shown);
  size_t ascii_letters = 0;
  bool seen = false;
  bool alone = true;
  ForEachLetterRun(line, [&](LetterRun run) {
    const std::u16string_view other = run.Of(line);
    if (!HoldsBeyondAscii(other)) {
      ascii_letters += other.size();
    } else if (other == word && !seen) {
      seen = true;
    } else if (!IsWordOfSomeLanguage(other) && weighed_line.size() == line.size() &&
               run.Of(weighed_line) == other) {
      ascii_letters += static_cast<size_t>(std::ranges::count_if(other, IsAsciiAlpha<char16_t>));
    } else {
      alone = false;
    }
  });
  return alone && ascii_letters < kLettersOfLanguage;
}

// A reading weighed against the others by its words (WeighedByWords), with the script of most of
// its letters, whether it reads as its language's text (ReadsAsLanguage) and its encoding's prior.
struct WordsOfReading {
  std::u16string_view text;
  std::string_view language;
  UScriptCode script;
  bool reads_as_language;
  int64_t prior;
};

// Whether `reading` reads over [start, end) letters of a script that parts no words by spaces
// alone (PartsNoWords), and reads as its language's text: the tables keep no words of those
// scripts, so that such letters are what their language writes there, as a word is (the Thai
// "อูบั" of windows-874, where ISO-8859-5 reads the "ЭйКб" of no language).
bool ReadsLettersPartingNoWordsOver(const WordsOfReading& reading, size_t start, size_t end) {
  return reading.reads_as_language &&
         std::all_of(reading.text.begin() + static_cast<ptrdiff_t>(start),
                     reading.text.begin() + static_cast<ptrdiff_t>(end),
                     [](char16_t c) { return IsLetter(c) && PartsNoWords(c); });
}

// What `run`, a word of no language of `text`, costs a reading (WordOfNoLanguageCost): by its
// length where it stands apart from numbers, its letters and marks counted, a pair of surrogates
// as one; as words of every length alike where a digit stands against it ("Ï250"), as it is no
// word by itself there.
int64_t CostOfNoWord(std::u16string_view text, LetterRun run) {
  if ((run.start > 0 && ClassOf(text[run.start - 1]) == SymbolClass::kDigit) ||
      (run.end < text.size() && ClassOf(text[run.end]) == SymbolClass::kDigit)) {
    return WordOfNoLanguageCost();
  }
  size_t letters = 0;
  for (size_t i = run.start; i < run.end; ++i) letters += !lexconv::IsLowSurrogate(text[i]);
  return WordOfNoLanguageCost(letters);
}

// Whether one of `near`, readings of the same bytes, other than the reading whose text is `text`,
// reads as `reads` tells of it.
template <typename Reads>
bool AnotherReads(std::u16string_view text, const std::vector<WordsOfReading>& near,
                  Reads&& reads) {
  return std::any_of(near.begin(), near.end(), [&](const WordsOfReading& other) {
    return other.text.data() != text.data() && reads(other);
  });
}

// What the words that one of `near`, readings of the same bytes, reads over `run` of `text` cost
// as words of no language (CostOfNoWord), where it reads there words that em dashes join, set
// closed as typography sets them (SetAsNoLanguage tells them): each is a word that `text` misses,
// so that Mac Roman's "Yesónoómaybe" costs as the three words of windows-1252's "Yes—no—maybe",
// not as one. Nothing where none so reads it.
int64_t CostOfWordsDashesJoin(std::u16string_view text, LetterRun run,
                              const std::vector<WordsOfReading>& near) {
  int64_t most = 0;
  for (const WordsOfReading& other : near) {
    if (other.text.data() == text.data()) continue;
    int64_t cost = 0;
    bool joined = false;
    for (size_t i = run.start; i < run.end;) {
      if (IsLetter(other.text[i])) {
        const LetterRun word = LetterRunAt(other.text, i);
        cost += CostOfNoWord(other.text, {i, std::min(word.end, run.end)});
        i = word.end;
      } else if (IsClosedDash(other.text[i]) &&
                 !SetAsNoLanguage(other.text, i, other.language, /*for_letter=*/true, text)) {
        joined = true;
        ++i;
      } else {
        cost = 0;
        break;
      }
    }
    if (joined) most = std::max(most, cost);
  }
  return most;
}

// The languages that the rest of each line of the readings of a text, its characters of ASCII, may
// be of (LanguagesNear, within kLanguagesNear of the likeliest), each line of each reading weighed
// once, as a text of many signs asks of each.
class LanguagesOfRests {
 public:
  explicit LanguagesOfRests(TextSyntax syntax) : syntax_(syntax) {}

  // Those of the line of `text` that holds `at`, and how many letters its rest holds; none where it
  // holds fewer than kLettersOfLanguage, too few to tell its language.
  struct Rest {
    std::vector<std::string_view> languages;
    int64_t letters = 0;
  };
  const Rest& Of(std::u16string_view text, size_t at) {
    const size_t line_end = text.find_last_of(u"\n\r", at);
    const size_t line_start = line_end == std::u16string_view::npos ? 0 : line_end + 1;
    const auto [place, added] = of_lines_.try_emplace({text.data(), line_start});
    if (added) {
      std::u16string shown;
      const std::u16string rest = RestOf(ShownLineAround(text, at, at + 1, syntax_, shown));
      place->second.letters =
          std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); });
      if (place->second.letters >= kLettersOfLanguage) {
        place->second.languages = LanguagesNear(rest, kLanguagesNear);
      }
    }
    return place->second;
  }

 private:
  TextSyntax syntax_;
  std::map<std::pair<const char16_t*, size_t>, Rest> of_lines_;
};

// Whether the letter at `at` of `text`, a word of one letter, is one of the commonest words of a
// language that the rest of its line may be of (LanguagesOfRests). Where the rest holds no letter,
// the letter tells its language itself ("© 99 á."); a rest of too few letters to tell its language
// makes it none, as nearly every language of its script may be its ("Š" of "© Acme", where
// ISO-8859-2 reads the Slovene "Š Acme"; the "ó" of Mac Roman for "A — B — C"; the Vietnamese "đ"
// that IBM852 reads after "Morgun").
bool IsWordOfLanguageOfRest(std::u16string_view text, size_t at, LanguagesOfRests& rests) {
  const std::u16string_view letter = text.substr(at, 1);
  const LanguagesOfRests::Rest& rest = rests.Of(text, at);
  if (rest.letters == 0) return IsWordOfSomeLanguage(letter);
  const std::vector<std::string_view>& languages = rest.languages;
  return std::any_of(languages.begin(), languages.end(),
                     [&](std::string_view language) { return IsKnownWord(letter, language); });
}

// Whether the sign at `at` of `text` stands beside a number as texts set it there: before one, a
// sign that texts set before numbers or a price's (the "©" of "© 99"), after one, a sign that
// they set after numbers.
bool StandsAsSetBesideNumber(std::u16string_view text, size_t at) {
  const char16_t sign = text[at];
  return (NumberFollows(text, at) &&
          (IsSignSetBeforeNumbers(sign) || IsCurrencySignBeforeAmounts(sign))) ||
         (NumberPrecedes(text, at) && IsSignSetAfterNumbers(sign));
}

// Whether `other`, a reading of the bytes that `text` reads one character a unit too, reads at
// `at`, where `text` reads a sign beyond ASCII apart from every letter and digit, and not as texts
// set it beside a number, a word of one letter: the Icelandic "á" of windows-1252's "© 99 á." and
// "Á £250?", where Mac Roman reads "·" and "¡"; not the "й" that IBM866 reads for the "©" of "©
// 99", nor a capital within a sentence (IsNoWord: the Faroese "Ð" of windows-1252 for the dash of
// Mac Roman's "skickad –!").
bool ReadsWordOfOneLetterForSign(std::u16string_view text, const WordsOfReading& other, size_t at) {
  const auto digit_at = [&](size_t i) { return i < text.size() && IsAsciiDigit(text[i]); };
  if (text[at] < 0x80 || !IsSeenSign(text[at]) || !StandsApartFromLetters(text, at) ||
      (at > 0 && digit_at(at - 1)) || digit_at(at + 1) || StandsAsSetBesideNumber(text, at) ||
      !IsLetter(other.text[at]) || !IsWordAt(other.text, at, at + 1)) {
    return false;
  }
  return ReadsWordOver(other.text, at, at + 1, other.language, other.script, text) &&
         !IsNoWord(other.text, at, at + 1, other.script, other.language,
                   WordsJudged::kInAnyLanguage);
}

// Whether `text` reads at `at` a quotation mark beyond ASCII that opens a quotation before a word,
// a space between, that nothing closes (HoldsLoneQuotationMark): the "‚" of windows-1251's "‚
// системе включен", where Mac Cyrillic reads the Russian "В системе включен". Texts set an opening
// mark against the word that it opens.
bool OpensLoneQuotationBeforeWord(std::u16string_view text, size_t at) {
  return ClassOf(text[at]) == SymbolClass::kQuotation && at + 2 < text.size() &&
         IsSpace(text[at + 1]) && IsLetter(text[at + 2]) && HoldsLoneQuotationMark(text);
}

// Whether `other` reads at `at` a word of one letter of the language as which it reads likeliest,
// which its letters tell, where its line holds other words beyond ASCII, of two letters or more,
// and one of them at least is a word of that language too, if the tables hold any: the "В" of Mac
// Cyrillic's "В системе включен SELinux.", a Russian line, where the rest's ASCII letters
// ("SELinux") are too few to tell its language.
bool ReadsLetterOfItsWordsLanguageAt(const WordsOfReading& other, size_t at, TextSyntax syntax) {
  if (!IsKnownWord(other.text.substr(at, 1), other.language)) return false;
  std::u16string shown;
  const std::u16string_view line = ShownLineAround(other.text, at, at + 1, syntax, shown);
  bool others = false;
  bool known = false;
  bool of_its_language = false;
  ForEachLetterRun(line, [&](LetterRun run) {
    const std::u16string_view word = run.Of(line);
    if (word.size() < 2 || !HoldsBeyondAscii(word)) return;
    others = true;
    if (!IsWordOfSomeLanguage(word)) return;
    known = true;
    of_its_language = of_its_language || IsKnownWord(word, other.language);
  });
  return others && (of_its_language || !known);
}

// Of the readings of a text's bytes that read a sign beyond ASCII at a place: the least that one
// of them pays for it among the signs of its class (SignOfClassCost), what a sign there costs
// beside its class at least, and the prior of the commonest of their encodings.
struct SignsAt {
  int64_t least_cost = 0;
  int64_t commonest_prior = 0;
};

// The SignsAt of each place of `near`, readings of the same bytes one character a unit: found once
// for a place, the first time that it is asked for, as each reading asks for the places of its own
// signs, mostly those of the others.
class SignsOfReadings {
 public:
  explicit SignsOfReadings(const std::vector<WordsOfReading>& near)
      : near_(near), at_(near.front().text.size()) {}

  const SignsAt& At(size_t at) {
    std::optional<SignsAt>& found = at_[at];
    if (!found) {
      std::optional<SignsAt> signs;
      for (const WordsOfReading& reading : near_) {
        const char16_t sign = reading.text[at];
        if (sign < 0x80 || !IsSeenSign(sign)) continue;
        const int64_t cost = SignOfClassCost(sign);
        if (!signs) signs = SignsAt{cost, reading.prior};
        signs->least_cost = std::min(signs->least_cost, cost);
        signs->commonest_prior = std::min(signs->commonest_prior, reading.prior);
      }
      found = signs.value_or(SignsAt{});
    }
    return *found;
  }

 private:
  const std::vector<WordsOfReading>& near_;
  std::vector<std::optional<SignsAt>> at_;
};

// What the words of `reading` that are no words cost it (CostOfNoWord): those judged so in every
// language (IsNoWord: "Domanió", the "б" of windows-1251 for an Icelandic "á"), where one of
// `near`, readings of the same bytes, reads a word over the same bytes (ReadsWordOver), a word of
// the language of the rest of its line (ReadsWordOfItsLanguageAt) or of its other words
// (ReadsWordOfItsWordsLanguageAt), or the line's lone word of its language
// (ReadsLoneWordOfItsLanguageAt), or letters of a script that parts no words as its language's
// text (ReadsLettersPartingNoWordsOver); and, each as a word of no language of any length, its
// signs that stand beside a letter where one of them reads a letter of a word (ReadsSignInWordOf:
// the "citt‡" of Mac Roman for "città", the "Stra§e" of windows-1252 for the "Straße" of Mac
// Roman), or, of its apostrophes between letters, where one of them reads a word of its language
// over the letters that they join (ReadsWordOverApostropheAt: the "l’nea" of windows-1252 for Mac
// Roman's "línea"); and each of its signs beyond ASCII that stands apart from letters and digits
// where one of them, of an encoding commoner than every reading of a sign there, reads a word of
// one letter (ReadsWordOfOneLetterForSign) of a language that the rest of its line may be of
// (IsWordOfLanguageOfRest), or, where the sign is a lone quotation mark opening before a word
// (OpensLoneQuotationBeforeWord), one of any encoding reads a word of one letter of its line's
// other words' language (ReadsLetterOfItsWordsLanguageAt), what a sign there costs among the
// signs of its class at least (SignsOfReadings): the model weighs a sign by its class alone, and a
// letter by itself, so that a rarer encoding's sign alone, of the class of every dash and bullet,
// costs less than the commoner's word of one letter by more than its prior ("© 99 ·." of Mac Roman
// for the Icelandic "© 99 á."). Where a reading of a sign there is of the commoner encoding, the
// priors tell: the "®" of windows-1252's "® 2024" against the "о" of IBM866, and the dash of Mac
// Roman's "Øl –?" against IBM852's "đ".
int64_t WordsReadOtherwiseCost(const WordsOfReading& reading,
                               const std::vector<WordsOfReading>& near, TextSyntax syntax,
                               LanguagesOfRests& rests, SignsOfReadings& signs_of_readings) {
  const std::u16string_view text = reading.text;
  int64_t cost = 0;
  ForEachLetterRun(
      text,
      [&](LetterRun run) {
        if (IsNoWord(text, run.start, run.end, reading.script, reading.language,
                     WordsJudged::kInAnyLanguage) &&
            AnotherReads(text, near, [&](const WordsOfReading& other) {
              return run.Differs(text, other.text) &&
                     (ReadsWordOver(other.text, run.start, run.end, other.language, other.script,
                                    text) ||
                      ReadsWordOfItsLanguageAt(other.text, run.start, run.end, syntax) ||
                      ReadsWordOfItsWordsLanguageAt(other.text, run.start, run.end) ||
                      ReadsLoneWordOfItsLanguageAt(other.text, run.start, run.end, other.language,
                                                   syntax, text) ||
                      ReadsLettersPartingNoWordsOver(other, run.start, run.end) ||
                      ReadsLettersOfItsWordsLanguageAt(text, other.text, run.start, run.end,
                                                       syntax));
            })) {
          cost += std::max(CostOfNoWord(text, run), CostOfWordsDashesJoin(text, run, near));
        }
      },
      [&](size_t at) {
        if (AnotherReads(text, near, [&](const WordsOfReading& other) {
              return (text[at] >= 0x80 && ReadsSignInWordOf(text, other.text, at)) ||
                     ReadsWordOverApostropheAt(text, other.text, at, other.language);
            })) {
          cost += WordOfNoLanguageCost();
        } else if (text[at] >= 0x80) {
          const SignsAt& signs = signs_of_readings.At(at);
          if (AnotherReads(text, near, [&](const WordsOfReading& other) {
                return ReadsWordOfOneLetterForSign(text, other, at) &&
                       ((other.prior < signs.commonest_prior &&
                         IsWordOfLanguageOfRest(other.text, at, rests)) ||
                        (OpensLoneQuotationBeforeWord(text, at) &&
                         ReadsLetterOfItsWordsLanguageAt(other, at, syntax)));
              })) {
            cost += signs.least_cost;
          }
        }
      });
  return cost;
}

// Whether `reading` reads, right after the digits of a number, a sign beyond ASCII that texts never
// set right after one (SignAfterNumberCost, IsSignSetAfterNumbers) where `other`, a reading of the
// same bytes one character a unit, reads there a Latin letter of no case with no letter nor digit
// after it: the "1÷ lugar" of windows-1255 for the ordinal "1º lugar" of windows-1252, which texts
// set right after digits as often as a degree sign.
bool ReadsUnsetSignAfterNumberForLetter(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size()) return false;
  UErrorCode error = U_ZERO_ERROR;
  return AnyPlaceApart(reading, other, [&](size_t i) {
    const char16_t sign = reading[i];
    const char16_t letter = other[i];
    if (i == 0 || sign < 0x80 || !IsAsciiDigit(reading[i - 1]) || IsLetter(sign) ||
        !IsLetter(letter) || u_charType(letter) != U_OTHER_LETTER ||
        uscript_getScript(letter, &error) != USCRIPT_LATIN) {
      return false;
    }
    if (i + 1 < other.size() && (IsLetter(other[i + 1]) || IsAsciiDigit(other[i + 1]))) {
      return false;
    }
    return !SignAfterNumberCost(sign) && !IsSignSetAfterNumbers(sign);
  });
}

// What the signs beyond ASCII that `text` reads after numbers where `other`, a reading of the same
// bytes one character a unit, reads signs that texts set after numbers cost beside the other's,
// each among the signs that texts set so (SignAgainstDigitCost): the "25 ‘C" of ISO-8859-7 for the
// degree of Mac Roman's "25 °C", whatever the spaces between the number and the sign.
int64_t SignsAfterNumbersApartCost(std::u16string_view text, std::u16string_view other) {
  int64_t cost = 0;
  ForEachPlaceApart(text, other, [&](size_t i) {
    if (text[i] >= 0x80 && other[i] >= 0x80 && NumberPrecedes(text, i) &&
        IsSignSetAfterNumbers(other[i]) && !IsSignSetAfterNumbers(text[i])) {
      cost += SignAgainstDigitCost(text[i]) - SignAgainstDigitCost(other[i]);
    }
    return true;
  });
  return cost;
}

// What `reading` costs where it reads, after a number, one character beyond ASCII, no letter, that
// texts never set after one (SignAfterNumberCost, IsSignSetAfterNumbers) where `other`, a reading
// of the same bytes of another length that reads the rest alike, reads there a sign that they set
// so, and after it letters of ASCII alone: the ideographic full stop "25 。 warm" of Big5, which
// reads two bytes as one character, for the temperature "25 °C warm" of Mac Roman. As a word of no
// language, or what the one sign costs beside the other among the signs that texts set after
// numbers, whichever is more (SignAgainstDigitCost). None where it reads no such sign.
std::optional<int64_t> UnsetSignAfterNumberForUnitOfOtherLengthCost(std::u16string_view reading,
                                                                    std::u16string_view other) {
  if (reading.size() == other.size()) return std::nullopt;
  const size_t shorter = std::min(reading.size(), other.size());
  size_t start = 0;
  while (start < shorter && reading[start] == other[start]) ++start;
  size_t end = 0;
  while (end < shorter - start &&
         reading[reading.size() - 1 - end] == other[other.size() - 1 - end]) {
    ++end;
  }
  if (reading.size() - end != start + 1 || other.size() - end <= start) return std::nullopt;
  const char16_t sign = reading[start];
  if (sign < 0x80 || IsLetter(sign) || !NumberPrecedes(reading, start) ||
      SignAfterNumberCost(sign) || IsSignSetAfterNumbers(sign) ||
      !StandsAsSetBesideNumber(other, start)) {
    return std::nullopt;
  }
  const std::u16string_view unit = other.substr(start + 1, other.size() - end - start - 1);
  if (!std::all_of(unit.begin(), unit.end(), [](char16_t c) { return c < 0x80 && IsLetter(c); })) {
    return std::nullopt;
  }
  return std::max(WordOfNoLanguageCost(),
                  SignAgainstDigitCost(sign) - SignAgainstDigitCost(other[start]));
}

// What `reading` costs where it reads after a number a sign that texts do not set there, where one
// of `near`, readings of the same bytes, reads one that they do (ReadsSignsBesideNumbersWorse,
// after numbers): as a word of no language, since the model weighs the two alike by their class
// (the "… 250∞" of Mac Cyrillic for the Portuguese "É 250°" of windows-1252, the "и 99 ─" of KOI8-R
// for its "É 99 €"); or where it reads right against a digit a sign that texts seldom set so for
// one that they often do (ReadsSignAgainstDigitWorse, as the judge of a declaration weighs it):
// what its signs there cost beside the other's, each by itself among the signs that texts set so
// (SignsAgainstDigitReadWorseCost: the "· 250∞" of Mac Roman for the Icelandic "á 250°").
int64_t SignsAfterNumbersReadWorseCost(const WordsOfReading& reading,
                                       const std::vector<WordsOfReading>& near) {
  int64_t most = 0;
  for (const WordsOfReading& other : near) {
    if (other.text.data() == reading.text.data()) continue;
    if (ReadsSignsBesideNumbersWorse(reading.text, other.text, /*before=*/false)) {
      most = std::max(
          {most, WordOfNoLanguageCost(), SignsAfterNumbersApartCost(reading.text, other.text)});
    }
    if (ReadsUnsetSignAfterNumberForLetter(reading.text, other.text)) {
      most = std::max(most, WordOfNoLanguageCost());
    }
    if (const std::optional<int64_t> cost =
            SignsAgainstDigitReadWorseCost(reading.text, other.text)) {
      most = std::max(most, *cost);
    }
  }
  return most;
}

}  // namespace

std::vector<Reading> WeighedByWords(std::vector<Reading> readings, TextSyntax syntax) {
  if (readings.size() < 2) return readings;
  const int64_t word_cost = MostWordOfNoLanguageCost();
  // The readings near the likeliest, by the length of their text: words and signs are weighed
  // against the readings that read the same bytes as as many characters.
  std::map<size_t, std::vector<size_t>> near_by_size;
  size_t count = 0;
  const int64_t least = readings.front().likelihood.cost;
  for (; count < readings.size(); ++count) {
    if (readings[count].likelihood.cost - least >= kFarLessLikely + word_cost) break;
    near_by_size[readings[count].text.size()].push_back(count);
  }
  if (count < 2) return readings;
  std::vector<int64_t> added(count);
  LanguagesOfRests rests(syntax);
  for (const auto& [size, near] : near_by_size) {
    if (near.size() < 2) continue;
    std::vector<WordsOfReading> words;
    for (const size_t k : near) {
      const Reading& reading = readings[k];
      words.push_back({reading.text, reading.likelihood.language, ScriptOfMostLetters(reading.text),
                       ReadsAsLanguage(reading), reading.prior});
    }
    SignsOfReadings signs(words);
    for (size_t k = 0; k < near.size(); ++k) {
      added[near[k]] = WordsReadOtherwiseCost(words[k], words, syntax, rests, signs) +
                       SignsAfterNumbersReadWorseCost(words[k], words);
    }
  }
  for (size_t k = 0; k < count; ++k) {
    int64_t most = 0;
    for (size_t j = 0; j < count; ++j) {
      if (const std::optional<int64_t> cost =
              UnsetSignAfterNumberForUnitOfOtherLengthCost(readings[k].text, readings[j].text)) {
        most = std::max(most, *cost);
      }
    }
    added[k] += most;
  }
  for (size_t k = 0; k < count; ++k) {
    readings[k].likelihood.cost += added[k];
    readings[k].words_cost += added[k];
  }
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    return a.likelihood.cost < b.likelihood.cost;
  });
  return readings;
}

}  // namespace brevane::docs::charset
