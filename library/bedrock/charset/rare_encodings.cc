#include "bedrock/charset/rare_encodings.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/language_letters.h"
#include "bedrock/charset/letter_places.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/charset/word_shape.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"

namespace brevane::docs::charset {
namespace {

// The languages of the rarer encodings that no other listed encoding writes, whose letters the
// detector's models of letter pairs tell from those of another language that another encoding
// reads their bytes as ("reikmėms" of Lithuanian in ISO-8859-4, "reikměms" in ISO-8859-2, as
// Czech; "Ċeka" of Maltese in ISO-8859-3, "Åeka" in windows-1252, as Swedish; "ĉiujn" of
// Esperanto in ISO-8859-3, "æiujn" in windows-1252, as Danish): a rarer guess keeps its tie where
// the letters by which its reading differs from the other are all among those that one of them
// writes most (see MostWrittenLetters), each where it writes it (see LetterPlaces), but from a
// reading that holds only letters that its language writes at the end of a word, there. ISO-8859-10
// writes the Baltic letters at the bytes of ISO-8859-4, and the detector names it for their texts
// ("paveikslėlis"). ISO-8859-13 writes Polish too, whose letters windows-1252 reads as accents of
// Spanish and Portuguese ("Wartoúã" and "Domyúlnà" for "Wartość" and "Domyślną"); but its "ę" is
// the "æ" of Danish and Norwegian in the encodings of Western Europe, which they write where
// Polish writes it too ("Gręsk" for the "Græsk" of Danish), so that a guess keeps no tie for Polish
// from a reading that differs from it by that "æ" alone; by any other one letter it keeps it (the
// "wyjścia" of Polish is the "wyjúcia" of windows-1252, its "kliknięcia" the "kliknićcia" of
// windows-1250). CP852 and Mac Central European read the bytes of many a letter of windows-1252 as
// letters of Polish and Czech too ("così" of Italian as "cosý"), so their guesses keep it only from
// a reading of the same language's letters ("výpisu" of Czech in Mac Central European is "vůpisu"
// in windows-1250); but a guess of Mac Central European keeps it for Polish from any reading, as
// windows-1252 reads the letters of its bytes that Polish writes most as signs, or as the "æ" of
// Danish and the "å" of Swedish in words of theirs of no other letter ("Wyb—r wyjæcia" for "Wybór
// wyjścia", "årodkowe" for "Środkowe"), where it reads the "æ" and "å" of Danish, Norwegian and
// Swedish as a Polish "ś" and "Ś" that stand where Polish never writes them ("vśre" for "være",
// "pŚ" for "på"), and the "ä" of German, Swedish and Finnish as a Czech "š" ("Lšngengrad" for
// "Längengrad").
struct RareLanguages {
  std::string_view encoding;
  std::string_view locales[2];
  bool from_own_only = false;
  // The letters, in lowercase, of another reading that a tie is not kept from where the readings
  // differ by one letter alone, which the other reads as one of them.
  std::u16string_view shared = {};
};
constexpr RareLanguages kRareLanguages[] = {
    {"iso-8859-4", {"lt", "lv"}},        {"iso-8859-10", {"lt", "lv"}},
    {"iso-8859-13", {"lt", "lv"}},       {"iso-8859-13", {"pl"}, false, u"æ"},
    {"windows-1257", {"lt", "lv"}},      {"iso-8859-3", {"mt", "eo"}},
    {"ibm852", {"pl", "cs"}, true},      {"mac-centraleurope", {"pl"}},
    {"mac-centraleurope", {"cs"}, true},
};

// Whether `row` is one of LetterPlaces that tells a reading as a text of `locale` by where a
// letter of its own stands, whatever the letters of its word.
bool PlacesOwnLetter(const LetterPlace& row, std::string_view locale) {
  return row.weighs == Weighs::kItsLanguages && !row.beside_most_written &&
         NamesLanguage(row, locale);
}

bool IsNoLetter(Neighbours neighbours) { return neighbours.letters.empty() && !neighbours.but; }
bool IsAnyLetter(Neighbours neighbours) { return neighbours.letters.empty() && neighbours.but; }

// Whether each of `letters` is one that `locale` writes only at the end of a word, or with
// `or_anywhere` anywhere too (LetterPlaces). Where a reading holds them only at the end of words,
// they tell its language as well as a rare guess's letters tell theirs (the "così" of Italian in
// windows-1252 is the "cosė" of Lithuanian in ISO-8859-10); and a language whose letter stands so
// or anywhere tells a reading of it from one of a language that places the letter otherwise,
// where another would only write it there too.
bool EndsWordsOnly(std::u16string_view letters, std::string_view locale, bool or_anywhere = false) {
  if (letters.empty()) return false;
  return std::all_of(letters.begin(), letters.end(), [&](char16_t letter) {
    return std::any_of(LetterPlaces().begin(), LetterPlaces().end(), [&](const LetterPlace& row) {
      return PlacesOwnLetter(row, locale) && HoldsLetter(row.letters, letter) &&
             (IsNoLetter(row.before) ||
              (or_anywhere && IsAnyLetter(row.after) && IsAnyLetter(row.before) &&
               IsAnyLetter(row.starting_before)));
    });
  });
}

// What of the place of the letter of `row` at `i` of `text` the row never has it in (Misplacement).
unsigned PlaceOf(const LetterPlace& row, std::u16string_view text, size_t i) {
  size_t start = i;
  while (start > 0 && IsLetter(text[start - 1])) --start;
  if (!row.in_capitalised_words && u_isupper(text[start])) return false;
  const bool ends_word = i + 1 >= text.size() || !IsLetter(text[i + 1]);
  size_t end = i + 1;
  while (end < text.size() && IsLetter(text[end])) ++end;
  // A page's tags bound its words as spaces do.
  const auto bounds = [](char32_t c) { return IsSpaceOrEdge(c) || c == '>' || c == '<'; };
  const bool alone = start == i && ends_word && bounds(i > 0 ? text[i - 1] : char32_t{0}) &&
                     bounds(i + 1 < text.size() ? text[i + 1] : char32_t{0});
  return MisplacementOf(row, {.starts_word = start == i,
                              .last = i > 0 ? text[i - 1] : char32_t{0},
                              .ends_word = ends_word,
                              .next = i + 1 < text.size() ? text[i + 1] : char32_t{0},
                              .alone = alone,
                              .word_before = text.substr(start, i - start),
                              .word_last = text[end - 1]});
}

// Whether the letter of `row` at `i` of `text` stands where the row never has it.
bool StandsOutOfPlace(const LetterPlace& row, std::u16string_view text, size_t i) {
  return PlaceOf(row, text, i) != kInPlace;
}

// The letters that `locale` writes most of each word of `text` that holds a letter of a row of
// LetterPlaces for it that holds only beside them (LetterPlace::beside_most_written) where the row
// never has it, in lowercase.
std::u16string LettersBesideMisplacedOnes(std::u16string_view text, std::string_view locale) {
  std::u16string misplaced;
  const std::u16string_view own = MostWrittenLetters(locale);
  const auto is_own = [own](char16_t c) { return c >= 0x80 && HoldsLetter(own, c); };
  for (const WordSpan span : Words(text)) {
    const std::u16string_view word = text.substr(span.start, span.end - span.start);
    const auto misplaces = [word](const LetterPlace& row) {
      for (size_t i = 0; i < word.size(); ++i) {
        if (HoldsLetter(row.letters, word[i]) && StandsOutOfPlace(row, word, i)) return true;
      }
      return false;
    };
    if (std::any_of(word.begin(), word.end(), is_own) &&
        std::any_of(LetterPlaces().begin(), LetterPlaces().end(), [&](const LetterPlace& row) {
          return row.weighs == Weighs::kItsLanguages && row.beside_most_written &&
                 NamesLanguage(row, locale) && misplaces(row);
        })) {
      for (const char16_t c : word) {
        if (is_own(c)) misplaced += static_cast<char16_t>(u_tolower(c));
      }
    }
  }
  return misplaced;
}

// The letters of `text` that it holds where `locale` never writes them (LetterPlaces), in
// lowercase; where `surely`, only those that no compound of the language writes there
// (LetterPlace::in_compounds_elsewhere), by the letters of ASCII beside them, which a decoding in a
// wrong encoding reads as its own text does (the "čć" of a Croatian list of its alphabet stands
// beside no such letter).
std::u16string LettersOutOfPlace(std::u16string_view text, std::string_view locale,
                                 bool surely = false) {
  std::u16string misplaced = LettersBesideMisplacedOnes(text, locale);
  // The text in lowercase, made at the first row of the language, as most languages have none.
  std::u16string lower;
  for (const LetterPlace& row : LetterPlaces()) {
    if (!PlacesOwnLetter(row, locale) || (surely && row.in_compounds_elsewhere)) continue;
    if (lower.empty()) {
      lower.resize(text.size());
      for (size_t i = 0; i < text.size(); ++i) lower[i] = static_cast<char16_t>(u_tolower(text[i]));
    }
    for (size_t i = 0; i < text.size(); ++i) {
      if (row.letters.find(lower[i]) == std::u16string_view::npos) continue;
      unsigned place = PlaceOf(row, text, i);
      if (surely && i > 0 && text[i - 1] >= 0x80) place &= ~unsigned{kByLast};
      if (surely && i + 1 < text.size() && text[i + 1] >= 0x80) place &= ~unsigned{kByNext};
      if (place != kInPlace) misplaced += lower[i];
    }
  }
  return misplaced;
}

// Whether `misplaced`, letters of `text` out of place for a language, are d's with a stroke alone,
// and each word of `text` that holds one is a syllable of Vietnamese, which writes that letter
// first in any of its syllables, before any vowel ("Đe-va-na-ga-ri", "đi"), where Croatian writes
// it first in a word before few ("đak").
bool PlacedInSyllables(std::u16string_view misplaced, std::u16string_view text) {
  return misplaced.find_first_not_of(u'\u0111') == std::u16string_view::npos &&
         WordsAreVietnameseSyllables(text, u"\u0110\u0111");
}

}  // namespace

std::u16string LettersNeverWrittenThere(std::u16string_view text, std::string_view locale) {
  return LettersOutOfPlace(text, locale, true);
}

bool IsRareLanguageOf(std::string_view encoding, std::string_view locale) {
  return std::any_of(std::begin(kRareLanguages), std::end(kRareLanguages), [&](const auto& row) {
    return row.encoding == encoding && std::find(std::begin(row.locales), std::end(row.locales),
                                                 locale) != std::end(row.locales);
  });
}

bool IsRare(std::string_view encoding) {
  return std::find(std::begin(kRareGuesses), std::end(kRareGuesses), encoding) !=
         std::end(kRareGuesses);
}

bool WritesLetterOutOfPlace(std::u16string_view text, std::string_view locale) {
  return !LettersOutOfPlace(text, locale).empty();
}

bool WritesLetterWhereNoneDoes(std::u16string_view text, std::string_view locale) {
  const std::u16string misplaced = LettersOutOfPlace(text, locale);
  if (misplaced.empty() || PlacedInSyllables(misplaced, text)) return false;
  // Those beside letters that stand out of place beside them alone may stand where any other
  // language writes them.
  if (LettersBesideMisplacedOnes(text, locale) == misplaced) {
    const std::vector<std::string_view> others = LanguagesWritingMost(text);
    return std::none_of(others.begin(), others.end(), [&](std::string_view other) {
      return other != locale && !WritesLetterOutOfPlace(text, other);
    });
  }
  // Another language that writes most of the letters, and places each of them, there too.
  const auto places_there = [&](const LetterPlace& row, std::string_view other) {
    return other != locale &&
           std::all_of(misplaced.begin(), misplaced.end(),
                       [&row](char16_t letter) { return HoldsLetter(row.letters, letter); }) &&
           WritesMostButNames(text, other) && !WritesLetterOutOfPlace(text, other);
  };
  return std::none_of(LetterPlaces().begin(), LetterPlaces().end(), [&](const LetterPlace& row) {
    if (row.weighs != Weighs::kItsLanguages || row.beside_most_written) return false;
    const std::vector<std::string_view> locales = BasicStrSplit(row.locales, " ");
    return std::any_of(locales.begin(), locales.end(),
                       [&](std::string_view other) { return places_there(row, other); });
  });
}

bool PlacedByLanguageWritingMost(std::u16string_view text) {
  const std::vector<std::string_view> languages = LanguagesWritingMost(text);
  return std::any_of(languages.begin(), languages.end(), [text](std::string_view locale) {
    return !WritesLetterOutOfPlace(text, locale);
  });
}

bool WritesLetterOutOfPlaceForAll(std::u16string_view text, std::string_view locale) {
  const std::u16string misplaced = LettersOutOfPlace(text, locale);
  if (misplaced.empty()) return false;
  if (PlacedInSyllables(misplaced, text)) return false;
  // Those beside letters that stand out of place beside them alone may stand where any other
  // language writes them.
  const bool beside_misplaced_only = LettersBesideMisplacedOnes(text, locale) == misplaced;
  const std::vector<std::string_view> others = LanguagesWritingMost(text);
  return std::none_of(others.begin(), others.end(), [&](std::string_view other) {
    return other != locale && (beside_misplaced_only || EndsWordsOnly(misplaced, other, true)) &&
           !WritesLetterOutOfPlace(text, other);
  });
}

bool DiffersInOwnLetters(std::string_view encoding, std::u16string_view guess,
                         std::u16string_view other, std::string_view other_language) {
  if (guess.size() != other.size()) return false;
  // The letters by which the two differ, as each reads them.
  std::u16string differing;
  std::u16string others;
  for (size_t i = 0; i < guess.size(); ++i) {
    if (guess[i] == other[i]) continue;
    differing += guess[i];
    others += other[i];
  }
  if (EndsWordsOnly(others, other_language)) return false;
  std::u16string letters;
  for (const char16_t c : differing) {
    const auto lower = static_cast<char16_t>(u_tolower(c));
    if (letters.find(lower) == std::u16string::npos) letters += lower;
  }
  return std::any_of(std::begin(kRareLanguages), std::end(kRareLanguages), [&](const auto& row) {
    const bool shared =
        letters.size() == 1 && !others.empty() &&
        row.shared.find(static_cast<char16_t>(u_tolower(others[0]))) != std::u16string_view::npos;
    return row.encoding == encoding && !shared &&
           std::any_of(std::begin(row.locales), std::end(row.locales),
                       [&](std::string_view locale) {
                         return WritesMostWithItsAscii(differing, guess, locale) &&
                                !WritesLetterOutOfPlace(guess, locale) &&
                                (!row.from_own_only || locale == other_language);
                       });
  });
}

bool ReadsSeldomLetters(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size() || reading == other) return false;
  const auto in_word = [&other](size_t i) {
    return (U_GET_GC_MASK(other[i]) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
  };
  for (size_t i = 0; i < reading.size(); ++i) {
    if (reading[i] == other[i]) continue;
    if (!IsSeldomWrittenLetter(reading[i]) || !IsMostWrittenLetter(other[i])) return false;
    size_t start = i;
    while (start > 0 && in_word(start - 1)) --start;
    size_t end = i + 1;
    while (end < other.size() && in_word(end)) ++end;
    if (FitOf(other.substr(start, end - start)).frequent_language.empty()) return false;
  }
  return true;
}

namespace {

// The characters of the bytes beyond ASCII of `encoding`, of one byte a character.
std::u16string UpperHalf(std::string_view encoding) {
  std::string bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  std::u16string decoded;
  TextDecoder(std::string(encoding)).Decode(bytes, true, decoded);
  return decoded;
}

}  // namespace

bool WritesLetters(std::string_view encoding, std::u16string_view letters) {
  const std::u16string decoded = UpperHalf(encoding);
  return std::all_of(letters.begin(), letters.end(),
                     [&](char16_t letter) { return decoded.find(letter) != std::u16string::npos; });
}

bool WritesLanguage(std::string_view encoding, std::string_view locale) {
  const std::u16string_view letters = MostWrittenLetters(locale);
  if (letters.empty()) return false;
  const std::u16string decoded = UpperHalf(encoding);
  // The letters with a comma below and their forms with a cedilla.
  constexpr std::u16string_view kComma = u"șțşţ";
  constexpr std::u16string_view kCedilla = u"şţșț";
  return std::all_of(letters.begin(), letters.end(), [&](char16_t letter) {
    const size_t twin = kComma.find(letter);
    return decoded.find(letter) != std::u16string::npos ||
           (twin != std::u16string_view::npos &&
            decoded.find(kCedilla[twin]) != std::u16string::npos);
  });
}

}  // namespace brevane::docs::charset
