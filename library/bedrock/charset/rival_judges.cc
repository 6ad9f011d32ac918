#include "bedrock/charset/rival_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool IsSeenSign(char16_t c) {
  const std::optional<SymbolClass> sign = WeighedClassOf(c);
  return sign && !IsSpace(c) && sign != SymbolClass::kFormat && sign != SymbolClass::kJunk;
}

bool DiffersInSignsAlone(std::u16string_view text, std::u16string_view other,
                         bool letters_of_no_script) {
  if (text.size() != other.size()) return false;
  const auto seen = [letters_of_no_script, other](size_t i) {
    return IsSeenSign(other[i]) || (letters_of_no_script && IsLetter(other[i]) &&
                                    ScriptOf(other.substr(i, 1)) == USCRIPT_COMMON);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && !(IsSeenSign(text[i]) && seen(i))) return false;
  }
  return true;
}

std::optional<int64_t> LetterForSignBeforeNumber(std::u16string_view own,
                                                 std::u16string_view other) {
  if (own.size() != other.size()) return std::nullopt;
  std::optional<UScriptCode> script;
  int64_t near = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    const bool before_number =
        i + 1 < own.size() && IsAsciiDigit(own[i + 1]) && (i == 0 || !IsLetter(own[i - 1]));
    if (own[i] < 0x80 || IsLetter(own[i]) || IsJunk(own[i]) || !IsLetter(other[i]) ||
        !before_number) {
      return std::nullopt;
    }
    if (!script) script = ScriptOfMostLetters(own);
    if (ScriptOf(other.substr(i, 1)) != *script || IsCurrencySignBeforeAmounts(own[i])) {
      return std::nullopt;
    }
    near = std::max(near, IsSignSetBeforeNumbers(own[i]) ? kSignsNear : kFarLessLikely);
  }
  if (near == 0 || !SetsSignsAsWritten(other)) return std::nullopt;
  return near;
}

bool StandsGluedBeforeNumber(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && IsAsciiDigit(text[at + 1]) &&
         (at == 0 || !(IsLetter(text[at - 1]) || IsAsciiDigit(text[at - 1])));
}

int64_t GluedBeforeNumbersApart(std::u16string_view own, std::u16string_view other) {
  int64_t apart = 0;
  for (size_t i = 0; i < own.size() && i < other.size(); ++i) {
    if (own[i] != other[i] && StandsGluedBeforeNumber(own, i)) {
      apart += GluedBeforeNumberCost(other[i]) - GluedBeforeNumberCost(own[i]);
    }
  }
  return apart;
}

bool ReadsCapitalGluedToNumber(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 0; i + 1 < own.size() && i + 1 < other.size(); ++i) {
    if (own[i] != other[i] && u_isupper(other[i]) && StandsGluedBeforeNumber(other, i)) {
      return true;
    }
  }
  return false;
}

namespace {

// The letters of Romanian that an encoding holds with a cedilla where another holds them with a
// comma below.
constexpr std::pair<char16_t, char16_t> kCedillaForComma[] = {
    {u'ş', u'ș'}, {u'Ş', u'Ș'}, {u'ţ', u'ț'}, {u'Ţ', u'Ț'}};

}  // namespace

bool DiffersInLetterFormsAlone(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (std::none_of(std::begin(kCedillaForComma), std::end(kCedillaForComma), [&](auto pair) {
          return (own[i] == pair.first && other[i] == pair.second) ||
                 (own[i] == pair.second && other[i] == pair.first);
        })) {
      return false;
    }
  }
  return true;
}

bool ReadsLetterOfLanguage(std::u16string_view own, std::u16string_view other,
                           std::string_view language) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && IsLetter(other[i]) && WritesLetter(u_tolower(other[i]), language)) {
      return true;
    }
  }
  return false;
}

namespace {

bool IsQuotationMark(char16_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return c >= 0x80 && (sign == SymbolClass::kQuotation || sign == SymbolClass::kApostrophe);
}

// Whether the character at `at` of `text` is a quotation mark (or an apostrophe of typography)
// right before a letter that a mark right after a letter closes later: it quotes the word, and
// stands with it, not with a number before it ("99 ‘har’", where Mac Roman reads a degree and a
// cent, "99 °har¢"). A degree before a unit ("20 °C") closes nothing.
bool OpensQuotation(std::u16string_view text, size_t at) {
  if (!IsQuotationMark(text[at]) || at + 1 >= text.size() || !IsLetter(text[at + 1])) return false;
  for (size_t i = at + 2; i < text.size(); ++i) {
    if (IsQuotationMark(text[i]) && IsLetter(text[i - 1])) return true;
  }
  return false;
}

// Whether the quotation mark at `at` of `text` and another quote a number between them, this one
// right before or right after it: the "“1.0”" of a version number.
bool QuotesNumber(std::u16string_view text, size_t at) {
  if (!IsQuotationMark(text[at])) return false;
  const auto is_of_number = [&](size_t i) {
    return IsAsciiDigit(text[i]) || IsSpaceBesideNumber(text[i]) || text[i] == u'.' ||
           text[i] == u',';
  };
  if (NumberFollows(text, at)) {
    size_t end = at + 1;
    while (end < text.size() && is_of_number(end)) ++end;
    return end < text.size() && IsQuotationMark(text[end]);
  }
  if (NumberPrecedes(text, at)) {
    size_t start = at;
    while (start > 0 && is_of_number(start - 1)) --start;
    return start > 0 && IsQuotationMark(text[start - 1]);
  }
  return false;
}

// Whether a sign beyond ASCII at `at` of `text` stands as texts set signs beside numbers: before a
// number (NumberFollows, and no letter before it), whether it is the sign of a currency that some
// locale sets before its amounts; after a number (NumberPrecedes), whether texts set it after
// numbers. Nothing where it stands beside no number, nor where it opens a quotation
// (OpensQuotation) or quotes the number (QuotesNumber). Before numbers only where `before`.
std::optional<bool> StandsAsSetBesideNumbers(std::u16string_view text, size_t at, bool before) {
  if (OpensQuotation(text, at) || QuotesNumber(text, at)) return std::nullopt;
  if (NumberFollows(text, at) && (at == 0 || !IsLetter(text[at - 1]))) {
    if (!before) return std::nullopt;
    return IsCurrencySignBeforeAmounts(text[at]);
  }
  if (NumberPrecedes(text, at)) return IsSignSetAfterNumbers(text[at]);
  return std::nullopt;
}

}  // namespace

bool SetsSignsBeyondAsciiBesideNumbersAlone(std::u16string_view text) {
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    if (!StandsAsSetBesideNumbers(text, i, /*before=*/true).value_or(false)) return false;
    found = true;
  }
  return found;
}

bool ReadsSignsBesideNumbersWorse(std::u16string_view text, std::u16string_view other,
                                  bool before) {
  if (text.size() != other.size()) return false;
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == other[i] || text[i] < 0x80 || other[i] < 0x80 || !IsSeenSign(text[i]) ||
        !IsSeenSign(other[i])) {
      continue;
    }
    const std::optional<bool> own = StandsAsSetBesideNumbers(text, i, before);
    const std::optional<bool> others = StandsAsSetBesideNumbers(other, i, before);
    if (!own || !others) continue;
    if (*own && !*others) return false;
    found = found || (!*own && *others);
  }
  return found;
}

namespace {

// Calls `visit(own_sign, other_sign)` for each place where `own` and `other`, readings of the same
// bytes one character a unit, read right against a digit two signs beyond ASCII that differ.
template <typename Visit>
void ForEachSignAgainstDigitApart(std::u16string_view own, std::u16string_view other,
                                  Visit&& visit) {
  if (own.size() != other.size()) return;
  for (size_t i = 1; i < own.size(); ++i) {
    if (own[i] == other[i] || !IsAsciiDigit(own[i - 1]) || own[i] < 0x80 || other[i] < 0x80 ||
        !IsSeenSign(own[i]) || !IsSeenSign(other[i])) {
      continue;
    }
    visit(own[i], other[i]);
  }
}

}  // namespace

bool ReadsSignAgainstDigitWorse(std::u16string_view own, std::u16string_view other) {
  return SignsAgainstDigitReadWorseCost(own, other).has_value();
}

std::optional<int64_t> SignsAgainstDigitReadWorseCost(std::u16string_view own,
                                                      std::u16string_view other) {
  bool found = false;
  bool reverse = false;
  int64_t cost = 0;
  ForEachSignAgainstDigitApart(own, other, [&](char16_t own_sign, char16_t other_sign) {
    const bool own_set = SignAfterNumberCost(own_sign).has_value();
    const bool other_set = SignAfterNumberCost(other_sign).has_value();
    reverse = reverse || (own_set && !other_set);
    found = found || (!own_set && other_set);
    cost += SignAgainstDigitCost(own_sign) - SignAgainstDigitCost(other_sign);
  });
  if (!found || reverse) return std::nullopt;
  return cost;
}

namespace {

// How the letters that one reading reads where another of the same bytes reads others weigh in a
// language: how much more the other's cost than the one's, and whether the language writes any of
// either.
struct LettersApart {
  int64_t apart = 0;
  bool written = false;
};

LettersApart LettersApartIn(const Reading& reading, const Reading& other,
                            std::string_view language) {
  LettersApart found;
  ForEachLetterApart(reading.text, other.text, [&](char16_t own, char16_t others) {
    found.apart += LetterCost(others, language) - LetterCost(own, language);
    found.written = found.written || WritesLetter(others, language) || WritesLetter(own, language);
    return true;
  });
  return found;
}

// The likeliest language of `rest`, all its lines weighed as one language's (a line of English
// names amid Latvian ones is no English text); none where it holds fewer than kLettersOfLanguage
// letters, too few to tell its language.
std::optional<std::string_view> LanguageOf(const AlikeRest& rest) {
  if (rest.letters < kLettersOfLanguage) return std::nullopt;
  return LanguageOfAll(rest.text);
}

}  // namespace

AlikeRest AlikeRestOf(const Reading& reading, const Reading& other) {
  AlikeRest rest{.text = reading.text};
  std::u16string& text = rest.text;
  const auto blank = [&text](size_t start, size_t end) {
    std::fill(text.begin() + static_cast<ptrdiff_t>(start),
              text.begin() + static_cast<ptrdiff_t>(end), u' ');
  };
  // A page's tags are no language's text, nor its scripts, style sheets and title.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!OpensTag(text, i)) continue;
    const size_t tag_end = text.find(u'>', i);
    const size_t end =
        (tag_end == std::u16string::npos ? text.size() - 1 : EndOfShownTag(text, i, tag_end)) + 1;
    blank(i, end);
    i = end - 1;
  }
  ForEachLetterRun(text, [&](LetterRun run) {
    if (run.Differs(reading.text, other.text)) {
      blank(run.start, run.end);
      return;
    }
    rest.words.append(run.Of(text));
    rest.words.push_back(u' ');
    rest.letters += static_cast<int64_t>(run.end - run.start);
  });
  return rest;
}

std::optional<std::string_view> LanguageOfRest(const Reading& reading, const Reading& other) {
  return LanguageOf(AlikeRestOf(reading, other));
}

std::optional<std::string_view> LanguageOfRest(const AlikeRest& rest) { return LanguageOf(rest); }

std::vector<std::string_view> LanguagesNearRest(const AlikeRest& rest) {
  if (rest.words.empty()) return {};
  return LanguagesNear(rest.words, kLanguagesNear);
}

namespace {

// What WritesLettersApartBesideTheirs asks of a letter and the characters before and after it:
// that the language writes each of the two pairs (WritesPair), or the three (WritesLetterBetween)
// as it keeps them or often.
enum class Beside { kPairs, kThree, kThreeOften };

// Whether `language` writes each letter beyond ASCII of `text`, where `other`, a reading of the
// same bytes one character a unit too, reads another letter, beside the characters that `text`
// sets before and after it, as `beside` asks (a space at the text's ends): where in a word, and
// beside which letters, its texts write it. A letter of a script that parts no words by spaces
// stands beside any other of its thousands, and its three are none that the tables keep: it is
// asked of its pairs.
bool WritesLettersApartBesideTheirs(std::u16string_view text, std::u16string_view other,
                                    std::string_view language, Beside beside = Beside::kPairs) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80 || text[i] == other[i] || !IsLetter(text[i]) || !IsLetter(other[i])) {
      continue;
    }
    const char16_t before = i > 0 ? text[i - 1] : u' ';
    const char16_t after = i + 1 < text.size() ? text[i + 1] : u' ';
    const bool written =
        beside == Beside::kPairs || PartsNoWords(text[i])
            ? WritesPair(before, text[i], language) && WritesPair(text[i], after, language)
            : WritesLetterBetween(
                  before, text[i], after, language,
                  beside == Beside::kThreeOften ? Attested::kOften : Attested::kWritten);
    if (!written) return false;
  }
  return true;
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too, reads
// letters that `language` writes where they stand (WritesLettersApartBesideTheirs) over each word
// of `reading` that differs from its own, each a word of no language that sets there a letter that
// `language` never writes: the "pomnožen" of windows-1257, letters of Serbian, where ISO-8859-3
// reads the "pomnoŝen" of none, with the "ŝ" of Esperanto.
bool ReadsLettersOfLanguageForUnwritten(const Reading& reading, const Reading& other,
                                        std::string_view language) {
  if (!WritesLettersApartBesideTheirs(other.text, reading.text, language)) return false;
  const std::u16string_view text = reading.text;
  bool found = false;
  bool against = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    if (against || !run.Differs(text, other.text)) return;
    bool unwritten = false;
    for (size_t i = run.start; i < run.end; ++i) {
      unwritten = unwritten || (text[i] != other.text[i] && text[i] >= 0x80 &&
                                !WritesLetter(u_tolower(text[i]), language));
    }
    against = !unwritten || IsWordOfSomeLanguage(run.Of(text));
    found = true;
  });
  return found && !against;
}

}  // namespace

bool ReadsLettersOfNoLanguage(const Reading& reading, const Reading& other) {
  const AlikeRest rest = AlikeRestOf(reading, other);
  int64_t letters = 0;
  ForEachLetterApart(reading.text, other.text, [&letters](char16_t, char16_t) {
    ++letters;
    return true;
  });
  if (rest.words.empty() || letters == 0) return false;
  const int64_t least = letters * kLettersApart;
  const bool told_by_likeliest =
      rest.letters >= kLettersOfLanguage &&
      LettersApartIn(reading, other, LikelihoodOf(rest.words).language).apart >= least;
  const std::vector<std::string_view> near = LanguagesNear(rest.words, kLanguagesNear);
  if (told_by_likeliest) {
    return std::none_of(near.begin(), near.end(), [&](std::string_view language) {
      return ReadsLettersOfLanguageForUnwritten(reading, other, language);
    });
  }
  bool told = false;
  for (const std::string_view language : near) {
    const LettersApart apart = LettersApartIn(reading, other, language);
    if (!apart.written) continue;
    if (apart.apart < least) return false;
    told = true;
  }
  return told;
}

bool ReadsWordOverApostrophe(const Reading& own, const Reading& other, Apostrophes apostrophes) {
  std::optional<std::vector<std::string_view>> near;
  for (size_t i = 1; i + 1 < own.text.size(); ++i) {
    if (ClassOf(own.text[i]) != SymbolClass::kApostrophe) continue;
    if (apostrophes == Apostrophes::kButThoseJoiningWords && IsLetter(own.text[i - 1]) &&
        IsLetter(own.text[i + 1]) && JoinsCliticToWordOfItsLanguage(own.text, i)) {
      continue;
    }
    if (!near) near = LanguagesNearRest(AlikeRestOf(own, other));
    if (ReadsWordOverApostropheAt(own.text, other.text, i, other.likelihood.language, *near)) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether each run of letters of the text of `reading` that holds a letter beyond ASCII is one of
// the commonest words of the language as which the rest of the text, its words of ASCII but a
// page's tags, reads likeliest (IsWordOfLanguageOf): the Dutch "één" amid Dutch words, not the
// Slovene "še" of windows-1257 before syllables that read likelier as another language. Where the
// rest holds fewer than kLettersOfLanguage letters, too few to tell its language, a language that
// it may be of (within kLanguagesNear of the likeliest) tells it: the "één" of "Dat is één idee.",
// the "Tür" of "Die Tür ist offen.". None where the text holds no such run, or the rest no letter.
bool ReadsWordsOfItsRest(const Reading& reading) {
  const std::u16string_view text = reading.text;
  const std::u16string shown = AlikeRestOf(reading, reading).text;
  std::u16string rest = RestOf(shown);
  // The letters of ASCII of a word beyond it are no word of the rest (the "T r" of "Tür").
  ForEachLetterRun(shown, [&](LetterRun run) {
    if (HoldsBeyondAscii(run.Of(shown))) {
      std::fill(rest.begin() + run.start, rest.begin() + run.end, u' ');
    }
  });
  const int64_t letters =
      std::count_if(rest.begin(), rest.end(), [](char16_t c) { return IsAsciiAlpha(c); });
  if (letters == 0) return false;
  const int64_t near = letters < kLettersOfLanguage ? kLanguagesNear : 0;
  bool any = false;
  bool all = true;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (!HoldsBeyondAscii(word)) return;
    any = true;
    all = all && IsWordOfLanguageOf(word, rest, near);
  });
  return any && all;
}

}  // namespace

bool ReadsLetterAloneThatItsWordsDoNotWrite(const Reading& reading) {
  const std::u16string_view text = reading.text;
  std::vector<std::u16string_view> words;
  std::vector<std::u16string_view> alone;
  bool beyond_in_words = false;
  const auto beside_digit = [&](LetterRun run) {
    return (run.start > 0 && IsAsciiDigit(text[run.start - 1])) ||
           (run.end < text.size() && IsAsciiDigit(text[run.end]));
  };
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (word.size() == 1 && word[0] >= 0x80 && ScriptOf(word) == USCRIPT_LATIN &&
        !beside_digit(run)) {
      alone.push_back(word);
    } else if (HoldsBeyondAscii(word)) {
      beyond_in_words = true;
    } else if (word.size() >= 2 && IsWrittenWordOfAscii(word)) {
      words.push_back(word);
    }
  });
  if (beyond_in_words || words.size() < kWordsAboutLetterAlone) return false;
  return std::any_of(alone.begin(), alone.end(), [&](std::u16string_view letter) {
    return !IsWordOfLanguageOfAny(letter, words);
  });
}

int64_t WordsOfNoLanguageIn(std::u16string_view text, UScriptCode script) {
  int64_t found = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    found += ScriptOf(run.Of(text)) == script &&
             IsNoWord(text, run.start, run.end, script, {}, WordsJudged::kInAnyLanguage);
  });
  return found;
}

namespace {

// Whether a word of `text` or of `other`, readings of the same bytes one character a unit, that
// differs from the other's over its letters writes an accent apart (WritesAccentApart).
bool DiffersInWordWithAccentApart(std::u16string_view text, std::u16string_view other) {
  bool found = false;
  for (const auto& [own, others] : {std::pair{text, other}, std::pair{other, text}}) {
    ForEachLetterRun(own, [&](LetterRun run) {
      found = found || (run.Differs(own, others) && WritesAccentApart(run.Of(own)));
    });
  }
  return found;
}

// Whether `text` and `other`, readings of the same bytes one character a unit, read letters alone
// wherever they differ.
bool DiffersInLettersAlone(std::u16string_view text, std::u16string_view other) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && (!IsLetter(text[i]) || !IsLetter(other[i]))) return false;
  }
  return true;
}

// Whether `language` is one of `languages`.
bool IsAmong(std::span<const std::string_view> languages, std::string_view language) {
  return std::find(languages.begin(), languages.end(), language) != languages.end();
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too, reads a
// blank beyond ASCII wherever the two differ, after a blank or at the start, where `reading` reads
// the first letter of one of the commonest words of its language, and leaves of that word letters
// that make no word of any language: the byte of the letter read as a space, as KOI8-R reads the
// no-break space of "Diese  bersetzung" for the "Ü" of the German "Übersetzung" of CP852. One at a
// word's end, before a blank ("anular  este" of windows-1252 for the Spanish "anulará este"), may
// be the writer's.
bool ReadsBlankForLetterOfWord(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view text = other.text;
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == text[i]) continue;
    if (text[i] < 0x80 || !IsSpace(text[i]) || !IsLetter(own[i]) ||
        (i > 0 && !IsSpace(text[i - 1])) ||
        !IsKnownWord(LetterRunAt(own, i).Of(own), reading.likelihood.language)) {
      return false;
    }
    const std::u16string_view left = LetterRunAt(text, i + 1).Of(text);
    if (left.empty() || IsWordOfSomeLanguage(left)) return false;
    found = true;
  }
  return found;
}

// Where `reading`, the likeliest, and `other`, a rival, read as many words of no language that the
// rest may be of (`rest`, `near`): whether the rival reads fewer, as it does where the likeliest's
// letters that the two read otherwise stand where its language writes them, and the rival's where
// neither its language nor one that the rest may be of writes them
// (WritesLettersApartBesideTheirs): the "uūkoduotas" of ISO-8859-10
// for the Lithuanian "užkoduotas", the "Iestàjàs" of windows-1252 for the Latvian "Iestājās",
// none of them words that the tables hold, where French writes "à" at a word's end alone. Where
// the likeliest's language writes its letters often between the characters about them, a
// language writes the rival's letters only where it writes them between theirs too: the
// "pridžtas" of Mac Central European for the Lithuanian "pridėtas", whose "dž" and "žt" are as
// common as "dė" and "ėt", where "dėt" is written and "džt" never. The Slovak "Uvoľňujem" of
// windows-1250 stays a doubt of the "Uvožňujem" of ISO-8859-2, whose "ožň" Slovak writes in
// "umožňuje" alone. Where the rest holds kLettersOfLanguage letters and the rival reads there
// letters of the script of the likeliest's, the languages that the rest may be of tell it alone:
// the language that the rival's text reads likeliest as may be that of its own letters alone, as
// the "geografinìs" of windows-1252 amid Lithuanian words reads as Friulian, which writes "nìs".
// The rest tells that only where the likeliest's language is one that it may be of: the Friulian
// "Nerakstît" of windows-1252 amid "ObjectiveC gschema.compiled datni", none of whose languages is
// Friulian or Latvian, stays a doubt of the Latvian "Nerakstīt" of ISO-8859-13.
// Letters of another script are those of a text of their own language, whatever words of ASCII
// stand about them (the Hebrew "אובונטו 5.10 "Breezy Badger"" of ISO-8859-8, which windows-1251
// reads as Cyrillic).
bool WritesOnlyItsOwnLettersApart(const Reading& reading, const Reading& other,
                                  const AlikeRest& rest, std::span<const std::string_view> near) {
  const bool often = WritesLettersApartBesideTheirs(
      reading.text, other.text, reading.likelihood.language, Beside::kThreeOften);
  const auto writes_rivals = [&](std::string_view language) {
    return WritesLettersApartBesideTheirs(other.text, reading.text, language) &&
           (!often ||
            WritesLettersApartBesideTheirs(other.text, reading.text, language, Beside::kThree));
  };
  const bool rest_tells =
      rest.letters >= kLettersOfLanguage && IsAmong(near, reading.likelihood.language) &&
      ForEachLetterApart(reading.text, other.text, [](char16_t own, char16_t others) {
        return ScriptOf(std::u16string_view(&own, 1)) == ScriptOf(std::u16string_view(&others, 1));
      });
  return WritesLettersApartBesideTheirs(reading.text, other.text, reading.likelihood.language) &&
         (rest_tells || !writes_rivals(other.likelihood.language)) &&
         std::none_of(near.begin(), near.end(), writes_rivals);
}

// Whether the texts of some language write the letter at `at` of `text`, beyond ASCII and of a
// script that parts its words by spaces, between the characters that `text` sets before and after
// it (a space at the text's ends; SomeLanguageWritesLetterBetween).
bool SomeLanguageWritesLetterAt(std::u16string_view text, size_t at) {
  return SomeLanguageWritesLetterBetween(at > 0 ? text[at - 1] : u' ', text[at],
                                         at + 1 < text.size() ? text[at + 1] : u' ');
}

// Where `reading`, the likeliest, and `other`, a rival, read as many words of no language that the
// rest may be of: whether the rival reads fewer, as it does where they differ in letters beyond
// ASCII alone, each of the rival's standing between characters that no language writes about it
// (SomeLanguageWritesLetterAt), and each of the likeliest's where its language writes it beside
// them (WritesLettersApartBesideTheirs) and some language between them: the "pervirıis" of
// ISO-8859-3, whose "ı" Azerbaijani writes after "r" and before "i" but no language between the
// two, for the Lithuanian "perviršis", weighed as Latvian, whose "rši" Lithuanian writes. The
// tables hold neither word, and the rest, "kodo Your play", tells no language.
bool WritesWhereNoLanguageWritesTheRivals(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view text = other.text;
  if (own.size() != text.size() || !DiffersInLettersAlone(own, text) ||
      !WritesLettersApartBesideTheirs(own, text, reading.likelihood.language)) {
    return false;
  }
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == text[i]) continue;
    if (own[i] < 0x80 || text[i] < 0x80 || PartsNoWords(own[i]) || PartsNoWords(text[i]) ||
        SomeLanguageWritesLetterAt(text, i) || !SomeLanguageWritesLetterAt(own, i)) {
      return false;
    }
    found = true;
  }
  return found;
}

// How many of the rest's words must be among the commonest of the likeliest's language and not of
// the rival's for them to tell that language (RestTellsLanguageOverRivals): one may be a name or a
// term that one language's messages write and another's translate.
constexpr int kWordsTellingLanguage = 2;

// Whether `word` is one of the commonest words of `language`, of ASCII or beyond it.
bool IsCommonWordOf(std::u16string_view word, std::string_view language) {
  return IsCommonWordOfAscii(word, language) || IsKnownWord(word, language);
}

// Whether `language` writes each letter of `text` where `other`, a reading of the same bytes one
// character a unit, reads another letter.
bool WritesEachLetterApart(std::u16string_view text, std::u16string_view other,
                           std::string_view language) {
  return ForEachLetterApart(text, other, [language](char16_t letter, char16_t) {
    return WritesLetter(static_cast<char16_t>(u_tolower(letter)), language);
  });
}

// Whether the words of `rest`, what two readings read alike, tell `language` over `rivals`, the
// language of another reading: kWordsTellingLanguage or more of them are among the commonest words
// of `language` and not of the rival's, more than are of the rival's and not of it. The "Objekto"
// and "kelias" of a Lithuanian line amid English words, which no Albanian text writes, where
// windows-1252 reads the Albanian "ë" for its "ė"; the Esperanto "per" and "de" beside the "tab"
// that Czech messages write as the key is named.
bool RestTellsLanguageOverRivals(const AlikeRest& rest, std::string_view language,
                                 std::string_view rivals) {
  const std::u16string_view words = rest.words;
  int own = 0;
  int against = 0;
  ForEachLetterRun(words, [&](LetterRun run) {
    const std::u16string_view word = run.Of(words);
    const bool of_own = IsCommonWordOf(word, language);
    const bool of_rivals = IsCommonWordOf(word, rivals);
    own += of_own && !of_rivals;
    against += of_rivals && !of_own;
  });
  return own >= kWordsTellingLanguage && own > against;
}

// Whether, wherever `reading` and `other` differ, `reading` reads an apostrophe that opens a
// clitic of its language set apart before a word (OpensCliticApartAt: the "’s" and "’t" of Dutch)
// where `other` reads a letter of a word that language does not know: Mac Roman's "ít is mooi" for
// the windows-1252 reading "’t is mooi". Dutch writes "ís" too, as "is" stressed, so that its
// "ís avonds" stays a doubt of "’s avonds".
bool ReadsCliticApartForLetter(const Reading& reading, const Reading& other) {
  const std::u16string_view own = reading.text;
  const std::u16string_view others = other.text;
  const std::string_view language = reading.likelihood.language;
  if (own.size() != others.size()) return false;
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == others[i]) continue;
    if (!IsLetter(others[i]) || !OpensCliticApartAt(own, i, language) ||
        IsKnownWord(LetterRunAt(others, i).Of(others), language)) {
      return false;
    }
    found = true;
  }
  return found;
}

}  // namespace

bool RestTellsLanguageOfItsLetters(const Reading& reading, const Reading& other,
                                   const AlikeRest& rest) {
  const std::string_view language = reading.likelihood.language;
  return reading.text.size() == other.text.size() && language != other.likelihood.language &&
         DiffersInLettersAlone(reading.text, other.text) &&
         WritesEachLetterApart(reading.text, other.text, language) &&
         RestTellsLanguageOverRivals(rest, language, other.likelihood.language);
}

bool ReadsAsManyWords(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) {
    const int64_t others = other.likelihood.letters_beyond_ascii;
    const int64_t own = reading.likelihood.letters_beyond_ascii;
    return others > own || !ReadsWordsOfItsRest(reading) ||
           (others == own &&
            WordsOfNoLanguageIn(other.text, ScriptOfMostLetters(reading.text)) == 0);
  }
  if (ReadsBlankForLetterOfWord(reading, other)) return false;
  // An apostrophe between letters where the other reading reads a word over them is the byte of a
  // letter read as a sign ("l’nea" for "línea"), but one that joins a clitic to a word of the
  // clitic's language, which reads words as well ("Sent’s" for Mac Roman's "Sentís"), as one that
  // sets a clitic of its language apart does ("’s avonds").
  if (ReadsWordOverApostrophe(other, reading, Apostrophes::kButThoseJoiningWords) ||
      ReadsCliticApartForLetter(reading, other)) {
    return false;
  }
  if (ReadsWordOverApostrophe(reading, other)) return true;
  const AlikeRest rest = AlikeRestOf(reading, other);
  const std::vector<std::string_view> near = LanguagesNearRest(rest);
  // A text whose every word differs tells no language but by those words themselves, unless the
  // two are nearly alike likely (kWordsAloneNear), or unless a word of either writes an accent
  // apart, which makes its reading's language the one that writes the letter that it composes
  // (IsNoWord): the "Coś –!" of windows-1258, a word of Polish, for the Italian "Così –!" of
  // windows-1252, which the model weighs likeliest as Friulian.
  const WordsJudged judged =
      rest.words.empty() && (other.TextCost() - reading.TextCost() >= kWordsAloneNear ||
                             DiffersInWordWithAccentApart(reading.text, other.text))
          ? WordsJudged::kInAnyLanguage
          : WordsJudged::kInLanguage;
  const int64_t others = WordsOfNoLanguage(other.text, reading.text, other.likelihood.language,
                                           Judged::kRival, judged, near);
  const int64_t own = WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language,
                                        Judged::kLikeliest, judged, near);
  // Each reads other letters there, words of its own language: the rival's reads no text of its
  // rest where the rest tells a language, the likeliest's may be of it and the rival's is none that
  // it may be of (the Croatian "će" of windows-1250 amid Esperanto words, for the Esperanto "ĉe" of
  // ISO-8859-3).
  if (own == 0 && others == 0 && rest.letters >= kLettersOfLanguage &&
      DiffersInLettersAlone(reading.text, other.text) &&
      IsAmong(near, reading.likelihood.language) && !IsAmong(near, other.likelihood.language)) {
    return false;
  }
  if (others != own || own == 0) return others <= own;
  // As many words of no language that the rest may be of: the rival reads more where its are
  // words of some language and the likeliest's words of none (the Icelandic "við" amid words
  // that read likelier as Dutch, where windows-1258 reads the "viđ" of no language).
  const int64_t others_anywhere =
      WordsOfNoLanguage(other.text, reading.text, other.likelihood.language, Judged::kRival,
                        WordsJudged::kInAnyLanguage);
  const int64_t own_anywhere =
      WordsOfNoLanguage(reading.text, other.text, reading.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage);
  if (others_anywhere < own_anywhere) return true;
  // And fewer where the likeliest's are words of some language and the rival's words of none, of
  // the same script, the rest holds letters enough to tell a language (a word alone may be one of
  // any language by chance, as the Hebrew name "דוד" of windows-1255 is the Arabic "مهم" of
  // windows-1256), and the model makes the likeliest's text the likelier, the priors aside: the
  // "Ičvardinti" of ISO-8859-16 for the Lithuanian "Išvardinti", both weighed as Croatian amid
  // "raktus SCHEMOJE".
  if (own_anywhere < others_anywhere && rest.letters >= kLettersOfLanguage &&
      ScriptOfMostLetters(reading.text) == ScriptOfMostLetters(other.text) &&
      reading.TextCost() - reading.prior < other.TextCost() - other.prior) {
    return false;
  }
  // As many, each of another language: the rival reads fewer where the rest tells the likeliest's
  // language over the rival's by its commonest words, the likeliest's letters are that language's,
  // and the model makes its text the likelier, the priors aside.
  if (reading.TextCost() - reading.prior < other.TextCost() - other.prior &&
      RestTellsLanguageOfItsLetters(reading, other, rest)) {
    return false;
  }
  // As many: the rival reads fewer where only the likeliest's letters that the two read otherwise
  // stand where a language writes them (WritesOnlyItsOwnLettersApart,
  // WritesWhereNoLanguageWritesTheRivals).
  if (WritesOnlyItsOwnLettersApart(reading, other, rest, near) ||
      WritesWhereNoLanguageWritesTheRivals(reading, other)) {
    return false;
  }
  return !ReadsLettersOfNoLanguage(reading, other);
}

int64_t WordsOfSomeLanguageReadOtherwise(std::u16string_view text, std::u16string_view other) {
  int64_t words = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    words += run.Differs(text, other) && IsWordOfSomeLanguage(run.Of(text));
  });
  return words;
}

bool ReadsNoFewerWordsWhereTheyDiffer(std::u16string_view text, std::u16string_view other) {
  const int64_t words = WordsOfSomeLanguageReadOtherwise(text, other);
  return words > 0 && words >= WordsOfSomeLanguageReadOtherwise(other, text);
}

bool ReadsLettersOfOtherProse(const Reading& reading, const Reading& other) {
  if (reading.text.size() != other.text.size()) return false;
  const std::optional<std::string_view> language = LanguageOfRest(reading, other);
  if (!language) return false;
  bool unwritten = false;
  const bool told =
      ForEachLetterApart(reading.text, other.text, [&](char16_t own, char16_t others) {
        const std::optional<bool> writes = WritesInProse(own, *language);
        if (!writes || !WritesInProse(others, *language).value_or(false)) return false;
        unwritten = unwritten || !*writes;
        return true;
      });
  return told && unwritten;
}

bool ReadsBulletOtherwise(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i + 2 < own.size(); ++i) {
    if (own[i] == other[i] || !IsBullet(other[i]) || IsBullet(own[i]) ||
        ClassOf(other[i + 1]) != SymbolClass::kSpace || !IsLetter(other[i + 2])) {
      continue;
    }
    size_t start = i;
    while (start > 0 && (other[start - 1] == u' ' || other[start - 1] == u'\t')) --start;
    if (start == 0 || other[start - 1] == u'\n' || other[start - 1] == u'>') return true;
  }
  return false;
}

bool StandsApartFromLetters(std::u16string_view text, size_t at) {
  return (at == 0 || !IsLetter(text[at - 1])) && (at + 1 >= text.size() || !IsLetter(text[at + 1]));
}

bool StandsBesideNumber(std::u16string_view text, size_t at) {
  return NumberPrecedes(text, at) || NumberFollows(text, at);
}

bool ReadsBlankBesideBlankForSigns(std::u16string_view own, std::u16string_view other,
                                   std::string_view clitics_of) {
  if (own.size() != other.size()) return false;
  bool any = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (other[i] < 0x80 || !IsSpace(other[i])) return false;
    const bool beside_blank =
        (i > 0 && IsSpace(other[i - 1])) || (i + 1 < other.size() && IsSpace(other[i + 1]));
    const bool joins_clitic = !clitics_of.empty() && ClassOf(own[i]) == SymbolClass::kApostrophe &&
                              i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) &&
                              IsLetter(own[i + 1]) &&
                              !SetAsNoLanguage(own, i, clitics_of, /*for_letter=*/true);
    if (!joins_clitic && (!beside_blank || !IsSeenSign(own[i]))) return false;
    any = true;
  }
  return any;
}

bool ReadsLetterForSignSetBesideNumber(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i] || own[i] < 0x80 || !IsSeenSign(own[i]) || !IsLetter(other[i])) {
      continue;
    }
    // Beside the signs of currencies and those set after numbers, those that texts set before
    // numbers as well ("© 2005", "± 5").
    if (StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false) ||
        (NumberFollows(own, i) && IsSignSetBeforeNumbers(own[i]))) {
      return true;
    }
  }
  return false;
}

bool LeavesOutSignsBesideNumbers(std::u16string_view own, std::u16string_view other) {
  if (!ReadsBlankBesideBlankForSigns(own, other)) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && !StandsAsSetBesideNumbers(own, i, /*before=*/true).value_or(false)) {
      return false;
    }
  }
  return true;
}

std::u16string RestOf(std::u16string_view text) {
  std::u16string rest(text);
  std::replace_if(rest.begin(), rest.end(), [](char16_t c) { return c >= 0x80; }, u' ');
  return rest;
}

}  // namespace brevane::docs::charset
