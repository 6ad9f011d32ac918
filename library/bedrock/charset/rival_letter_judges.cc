// The judges of the letters that two readings of the same bytes read where they differ, and of the
// language of the rest that they read alike: in letter forms alone, in a language's letters and
// prose, and as the rest's words tell their language.

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/rival_judges_internal.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {

namespace {

// The letters of Romanian that an encoding holds with a cedilla where another holds them with a
// comma below.
constexpr std::pair<char16_t, char16_t> kCedillaForComma[] = {
    {u'ş', u'ș'}, {u'Ş', u'Ș'}, {u'ţ', u'ț'}, {u'Ţ', u'Ț'}};

}  // namespace

bool DiffersInLetterFormsAlone(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  return ForEachPlaceApart(own, other, [&](size_t i) {
    return std::any_of(std::begin(kCedillaForComma), std::end(kCedillaForComma), [&](auto pair) {
      return (own[i] == pair.first && other[i] == pair.second) ||
             (own[i] == pair.second && other[i] == pair.first);
    });
  });
}

bool OpensSentenceWithCapitalAt(std::u16string_view text, size_t at) {
  if (!u_isupper(text[at])) return false;
  size_t before = at;
  while (before > 0 && IsSpace(text[before - 1])) --before;
  return before == 0 || (before < at && u_hasBinaryProperty(text[before - 1], UCHAR_S_TERM));
}

bool DiffersInOpeningCapitalsAlone(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  return ForEachPlaceApart(own, other, [&](size_t i) {
    const bool small_follows = i + 1 < own.size() && u_islower(own[i + 1]);
    return OpensSentenceWithCapitalAt(own, i) &&
           (other[i] == static_cast<char16_t>(u_tolower(own[i])) ||
            (small_follows && !IsLetter(other[i])));
  });
}

bool ReadsLetterOfLanguage(std::u16string_view own, std::u16string_view other,
                           std::string_view language) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    return IsLetter(other[i]) && WritesLetter(u_tolower(other[i]), language);
  });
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

bool WritesLettersApartBesideTheirs(std::u16string_view text, std::u16string_view other,
                                    std::string_view language, Beside beside) {
  return ForEachPlaceApart(text, other, [&](size_t i) {
    if (text[i] < 0x80 || !IsLetter(text[i]) || !IsLetter(other[i])) return true;
    const char16_t before = i > 0 ? text[i - 1] : u' ';
    const char16_t after = i + 1 < text.size() ? text[i + 1] : u' ';
    const bool written =
        beside == Beside::kPairs || PartsNoWords(text[i])
            ? WritesPair(before, text[i], language) && WritesPair(text[i], after, language)
            : WritesLetterBetween(
                  before, text[i], after, language,
                  beside == Beside::kThreeOften ? Attested::kOften : Attested::kWritten);
    return written;
  });
}

namespace {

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
    const bool unwritten = AnyPlaceApart(run.Of(text), run.Of(other.text), [&](size_t at) {
      const char16_t letter = text[run.start + at];
      return letter >= 0x80 && !WritesLetter(u_tolower(letter), language);
    });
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

bool DiffersInLettersAlone(std::u16string_view text, std::u16string_view other) {
  return ForEachPlaceApart(text, other,
                           [&](size_t i) { return IsLetter(text[i]) && IsLetter(other[i]); });
}

namespace {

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
// language of another reading: kWordsTellingItsLanguage or more of them are among the commonest
// words of `language` and not of the rival's, more than are of the rival's and not of it. The
// "Objekto" and "kelias" of a Lithuanian line amid English words, which no Albanian text writes,
// where windows-1252 reads the Albanian "ë" for its "ė"; the Esperanto "per" and "de" beside the
// "tab" that Czech messages write as the key is named.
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
  return own >= kWordsTellingItsLanguage && own > against;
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

std::u16string RestOf(std::u16string_view text) {
  std::u16string rest(text);
  std::replace_if(rest.begin(), rest.end(), [](char16_t c) { return c >= 0x80; }, u' ');
  return rest;
}

}  // namespace brevane::docs::charset
