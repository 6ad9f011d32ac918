#include "bedrock/charset/rare_encodings.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/letter_places.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// Letters that a language writes only in some places: after one of `after` (where it is not empty)
// or right after one of the `prefixes` that start a word, and before none of its letters or one of
// `before` (kAnyLetter: before any), and at the start of a word before none of its letters or one
// of `starting_before`. Italian writes its vowels with an accent only at the end of a word ("così",
// "più", "perché"), French its "à" too ("déjà"), its "ù" only in "où" and its "è" only before a
// consonant ("mère", "très"), Portuguese its "à" only at the start of a word ("à", "àquela") and
// its "ã" only before an "e", "i", "o" or "s" ("mãe", "cãibra", "não", "irmãs") or at the end of a
// word ("irmã"), French, Portuguese and Catalan their "ç" before no consonant ("façon", "ações",
// "feliç": Turkish writes it before any letter, "açtı", but its texts hold letters of its own
// beside it), Czech and Slovak their "ý" only after a consonant and never first ("malý", "býk"),
// Czech its "ě" only after "b", "d", "f", "m", "n", "p", "t" and "v" ("město", "děti"), Czech and
// Slovak their "ď", "ň" and "ť" before no "e" or "i" (which soften the consonant before them
// unmarked: "ne", "ti"), and their "ž" before no "y" or "ý", as after a soft consonant they write
// an "i" ("život", "žít"), where Lithuanian writes its "ž" before any letter ("žymeklis"),
// Esperanto its "ĉ", "ĝ" and "ĵ" before a vowel ("ĉiuj", "aliĝas"), and its "ĉ" before the "j" of a
// man's pet name too ("paĉjo", "Joĉjo"), Croatian its "đ" before no consonant ("rođen", "između"),
// as it says a "j" softened by the "d" before it, and first in a word before an "a", "o" or "u"
// alone ("đak", "đon", "Đuro"), Slovak its "ľ" before no "e" or "i" as it does
// its "ď", "ň" and "ť" ("veľmi", "ľudia", but "leto"), German its "ä" and "ö" after no vowel but
// right after its prefixes "be" and "ge" ("beängstigend", "geändert", "geöffnet"), Swedish after
// none but right after the "o" that negates a word ("oändlig", "oönskad"), Finnish after no "a",
// "o" or "u" ("pieniä", "määrata" of Estonian too), Croatian its "ć" after a vowel or a "k", "m",
// "p", "r" or "š" ("kuća", "kći", "pamćenje", "opći", "ušće"), Polish after a vowel or an "ł", "r",
// "ś" or "ź" ("być", "przekształć", "śmierć", "jeść", "znaleźć"), and Danish and Norwegian their
// "æ" after no vowel (their "y" among them) and before none but an "e" ("træer", "knæet"), and at
// the start of a word before no vowel ("æble", "ære"). A reading that holds one of them elsewhere
// is no text of that language: windows-1252 reads the "výpisu" of Czech in Mac Central European as
// "vùpisu", its "Americký" as "Americkù" and the "wyświetli" of Polish as "wyæwietli", the
// "retoromański" of Polish in CP852 as "retoromaäski", the "chiński" of Polish in CP852 as
// "chiäski", the "krāsa" and "paātrinātāja" of Latvian in ISO-8859-4 as "kràsa" and "paàtrinàtàja",
// the "kabučių simbolis" of Lithuanian in ISO-8859-4 as "kabuèiù simbolis" and the "Setează
// configurările" of Romanian in ISO-8859-2 as "Seteazã configurãrile", windows-1250 the
// "paveikslėlis" of Lithuanian in ISO-8859-4 as "paveikslělis", the "użyciem" and "żadnych" of
// Polish in Mac Central European as "uýyciem" and "ýadnych", ISO-8859-2 the "używana" of Polish in
// CP852 as "užywana", the "Pieņemt" of Latvian in ISO-8859-13 as "Pieňemt" and the "dešinę" of
// Lithuanian in ISO-8859-13 as "deđinć", the "tuščias" of Lithuanian in ISO-8859-13 as "tuđčias",
// its "šeima" and "šiuo" as "đeima" and "điuo",
// the "może" of Polish in CP852 as "moľe", ISO-8859-3 the "optræder" of Danish in windows-1252 as
// "optrĉder", and windows-1252 the "kuća" and "ćevapi" of Croatian in windows-1250 as "kuæa" and
// "æevapi", the "Marķējuma" of Latvian in ISO-8859-13 as "Maríçjuma" and the "tiu ĉi" of Esperanto
// in ISO-8859-3 as "tiu æi".
constexpr std::u16string_view kAnyLetter = u"*";
// For `after`: none of its letters, so that the letter only starts words.
constexpr std::u16string_view kNoLetter = u" ";
struct PlacedLetters {
  std::string_view locale;
  std::u16string_view letters;
  std::u16string_view after;
  std::u16string_view before;
  std::u16string_view starting_before = kAnyLetter;
  // Parted by spaces.
  std::u16string_view prefixes = {};
};
constexpr std::u16string_view kNotAfterBackVowel = u"bcdfghjklmnpqrstvwxyzeiäöüåé";
constexpr std::u16string_view kConsonants = u"bcdfghjklmnpqrstvwxyz";
constexpr std::u16string_view kBeforeAe = u"bcdfghjklmnpqrstvwxze";
constexpr std::u16string_view kVowels = u"aeiouyàâãáèéêíîòóôõúùû";
constexpr std::u16string_view kNotBeforeFrontVowel = u"bcčdďfghjklľĺmnňpqrŕřsštťvwxzžaáäouóôúů";
constexpr std::u16string_view kNotBeforeY = u"aáäbcčdďeéěfghiíjklĺľmnňoóôpqrŕřsštťuúůvwxzž";
// The consonants of Danish and Norwegian, whose "y" is a vowel.
constexpr std::u16string_view kNorseConsonants = u"bcdfghjklmnpqrstvwxz";
constexpr PlacedLetters kPlacedLetters[] = {
    {"it", u"àèéìòù", u"", u""},
    {"fr", u"à", u"", u""},
    {"fr", u"ù", u"o", u"", u""},
    {"fr", u"è", u"", kConsonants},
    {"fr", u"ç", u"", kVowels},
    {"pt", u"ç", u"", kVowels},
    {"pt", u"ã", u"", u"eios"},
    {"pt", u"à", kNoLetter, kAnyLetter},
    {"ca", u"ç", u"", kVowels},
    {"cs", u"ě", u"bdfmnptv", kAnyLetter},
    {"cs", u"ý", kConsonants, kAnyLetter, u""},
    {"sk", u"ý", kConsonants, kAnyLetter, u""},
    {"cs", u"ďňť", u"", kNotBeforeFrontVowel},
    {"sk", u"ďňťľ", u"", kNotBeforeFrontVowel},
    {"cs", u"ž", u"", kNotBeforeY},
    {"sk", u"ž", u"", kNotBeforeY},
    {"lt", u"ž", u"", kAnyLetter},
    {"eo", u"ĉ", u"", u"aeijouŭ"},
    {"eo", u"ĝĵ", u"", u"aeiouŭ"},
    {"hr", u"đ", u"", u"aeiou", u"aou"},
    {"de", u"äö", kConsonants, kAnyLetter, kAnyLetter, u"be ge"},
    {"sv", u"äö", kConsonants, kAnyLetter, kAnyLetter, u"o"},
    {"fi", u"äö", kNotAfterBackVowel, kAnyLetter},
    {"hr", u"ć", u"aeioukmprš", kAnyLetter},
    {"pl", u"ć", u"aeiouyąęółrśź", kAnyLetter},
    {"da", u"æ", kNorseConsonants, kBeforeAe, kConsonants},
    {"nb", u"æ", kNorseConsonants, kBeforeAe, kConsonants},
};

// Pairs of letters, one of `firsts` and one of `seconds` after it, that a language writes in no
// word that holds one of the letters beyond ASCII that it writes most (MostWrittenLetters). Italian
// writes an "n" after no consonant but "c", "g", "m", "n", "r" and "s" ("tecnico", "ogni", "anno",
// "giorno", "snello"): the names of other languages that its texts hold write others
// ("Burtnieku", "Vietnam"), but none of them with an accent of Italian. A reading that holds one
// of them so is no text of that language: windows-1252 reads the "neplatný", "viditelný" and
// "vhodný" of Czech in Mac Central European as "neplatnù", "viditelnù" and "vhodnù".
struct LetterPairs {
  std::string_view locale;
  std::u16string_view firsts;
  std::u16string_view seconds;
};
constexpr LetterPairs kLetterPairs[] = {
    {"it", u"bdfhjklpqtvwxz", u"n"},
};

// The languages of the rarer encodings that no other listed encoding writes, whose letters the
// detector's models of letter pairs tell from those of another language that another encoding
// reads their bytes as ("reikmėms" of Lithuanian in ISO-8859-4, "reikměms" in ISO-8859-2, as
// Czech; "Ċeka" of Maltese in ISO-8859-3, "Åeka" in windows-1252, as Swedish; "ĉiujn" of
// Esperanto in ISO-8859-3, "æiujn" in windows-1252, as Danish): a rarer guess keeps its tie where
// the letters by which its reading differs from the other are all among those that one of them
// writes most (see MostWrittenLetters), each where it writes it (see kPlacedLetters), but from a
// reading that holds only letters that its language writes at the end of a word, there. ISO-8859-10
// writes the Baltic letters at the bytes of ISO-8859-4, and the detector names it for their texts
// ("paveikslėlis"). CP852 and Mac Central European read the bytes of many a letter of windows-1252
// as letters of Polish and Czech too ("così" of Italian as "cosý"), so their guesses keep it only
// from a reading of the same language's letters ("výpisu" of Czech in Mac Central European is
// "vůpisu" in windows-1250).
struct RareLanguages {
  std::string_view encoding;
  std::string_view locales[2];
  bool from_own_only = false;
};
constexpr RareLanguages kRareLanguages[] = {
    {"iso-8859-4", {"lt", "lv"}},
    {"iso-8859-10", {"lt", "lv"}},
    {"iso-8859-13", {"lt", "lv"}},
    {"windows-1257", {"lt", "lv"}},
    {"iso-8859-3", {"mt", "eo"}},
    {"ibm852", {"pl", "cs"}, true},
    {"mac-centraleurope", {"pl", "cs"}, true},
};

// Whether each of `letters` is one that `locale` writes only at the end of a word (kPlacedLetters):
// where a reading holds them only there, they tell its language as well as a rare guess's letters
// tell theirs (the "così" of Italian in windows-1252 is the "cosė" of Lithuanian in ISO-8859-10).
bool EndsWordsOnly(std::u16string_view letters, std::string_view locale) {
  if (letters.empty()) return false;
  return std::all_of(letters.begin(), letters.end(), [locale](char16_t letter) {
    const auto lower = static_cast<char16_t>(u_tolower(letter));
    return std::any_of(std::begin(kPlacedLetters), std::end(kPlacedLetters),
                       [&](const PlacedLetters& row) {
                         return row.locale == locale && row.before.empty() &&
                                row.letters.find(lower) != std::u16string_view::npos;
                       });
  });
}

// Whether each of `letters` is one that `locale` writes only at the end of a word, or anywhere
// (kPlacedLetters): a language whose letter stands so tells a reading of it from one of a
// language that places the letter otherwise, where another would only write it there too.
bool EndsWordsOrAnyOnly(std::u16string_view letters, std::string_view locale) {
  if (letters.empty()) return false;
  return std::all_of(letters.begin(), letters.end(), [locale](char16_t letter) {
    return std::any_of(
        std::begin(kPlacedLetters), std::end(kPlacedLetters), [&](const PlacedLetters& row) {
          return row.locale == locale && row.letters.find(letter) != std::u16string_view::npos &&
                 (row.before.empty() || (row.after.empty() && row.before == kAnyLetter &&
                                         row.starting_before == kAnyLetter));
        });
  });
}

bool HoldsLetter(std::u16string_view letters, char16_t c) {
  return letters.find(static_cast<char16_t>(u_tolower(c))) != std::u16string_view::npos;
}

bool IsLetter(char16_t c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

// The letters that `locale` writes most of each word of `text` that holds a pair of letters that
// it never writes there (kLetterPairs), in lowercase.
std::u16string LettersBesideMisplacedPairs(std::u16string_view text, std::string_view locale) {
  std::u16string misplaced;
  const std::u16string_view own = MostWrittenLetters(locale);
  const auto is_own = [own](char16_t c) { return c >= 0x80 && HoldsLetter(own, c); };
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && IsLetter(text[end])) ++end;
    const std::u16string_view word = text.substr(start, end - start);
    const auto holds_pair = [word](const LetterPairs& row) {
      for (size_t i = 0; i + 1 < word.size(); ++i) {
        if (HoldsLetter(row.firsts, word[i]) && HoldsLetter(row.seconds, word[i + 1])) return true;
      }
      return false;
    };
    if (std::any_of(word.begin(), word.end(), is_own) &&
        std::any_of(std::begin(kLetterPairs), std::end(kLetterPairs), [&](const LetterPairs& row) {
          return row.locale == locale && holds_pair(row);
        })) {
      for (const char16_t c : word) {
        if (is_own(c)) misplaced += static_cast<char16_t>(u_tolower(c));
      }
    }
    start = end + 1;
  }
  return misplaced;
}

// The letters of `text` that it holds where `locale` never writes them (kPlacedLetters), or in a
// word with a pair of letters that it never writes (kLetterPairs), in lowercase.
std::u16string LettersOutOfPlace(std::u16string_view text, std::string_view locale) {
  const auto holds = HoldsLetter;
  const auto is_letter = IsLetter;
  std::u16string misplaced = LettersBesideMisplacedPairs(text, locale);
  for (const PlacedLetters& row : kPlacedLetters) {
    if (row.locale != locale) continue;
    for (size_t i = 0; i < text.size(); ++i) {
      if (!holds(row.letters, text[i])) continue;
      const bool starts_word = i == 0 || !is_letter(text[i - 1]);
      const auto before_none_of = [&](std::u16string_view before) {
        return before != kAnyLetter && i + 1 < text.size() && is_letter(text[i + 1]) &&
               !holds(before, text[i + 1]);
      };
      // Whether the word up to the letter is one of `prefixes`.
      const auto after_prefix = [&](std::u16string_view prefixes) {
        for (size_t start = 0; start < prefixes.size();) {
          size_t end = prefixes.find(u' ', start);
          if (end == std::u16string_view::npos) end = prefixes.size();
          const size_t length = end - start;
          if (i >= length && (i == length || !is_letter(text[i - length - 1])) &&
              EqualsIgnoreCase(text.substr(i - length, length), prefixes.substr(start, length))) {
            return true;
          }
          start = end + 1;
        }
        return false;
      };
      if ((!starts_word && !row.after.empty() && !holds(row.after, text[i - 1]) &&
           !after_prefix(row.prefixes)) ||
          before_none_of(row.before) || (starts_word && before_none_of(row.starting_before))) {
        misplaced += static_cast<char16_t>(u_tolower(text[i]));
      }
    }
  }
  return misplaced;
}

// Whether `misplaced`, letters of `text` out of place for a language, are d's with a stroke alone,
// and each word of `text` that holds one is a syllable of Vietnamese, which writes that letter
// first in any of its syllables, before any vowel ("Đe-va-na-ga-ri", "đi"), where Croatian writes
// it first in a word before few ("đak").
bool PlacedInSyllables(std::u16string_view misplaced, std::u16string_view text) {
  if (misplaced.find_first_not_of(u'\u0111') != std::u16string_view::npos) return false;
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    bool stroke = false;
    for (; end < text.size() && u_isalpha(text[end]); ++end) {
      stroke = stroke || text[end] == 0x0110 || text[end] == 0x0111;
    }
    if (stroke && !IsVietnameseSyllable(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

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
  // Another language that writes most of the letters, and places each of them, there too.
  return std::none_of(
      std::begin(kPlacedLetters), std::end(kPlacedLetters), [&](const PlacedLetters& row) {
        return row.locale != locale &&
               std::all_of(misplaced.begin(), misplaced.end(),
                           [&row](char16_t letter) {
                             return row.letters.find(letter) != std::u16string_view::npos;
                           }) &&
               WritesMost(text, row.locale) && !WritesLetterOutOfPlace(text, row.locale);
      });
}

bool WritesLetterOutOfPlaceForAll(std::u16string_view text, std::string_view locale) {
  const std::u16string misplaced = LettersOutOfPlace(text, locale);
  if (misplaced.empty()) return false;
  if (PlacedInSyllables(misplaced, text)) return false;
  const std::vector<std::string_view> others = LanguagesWritingMost(text);
  return std::none_of(others.begin(), others.end(), [&](std::string_view other) {
    return other != locale && EndsWordsOrAnyOnly(misplaced, other) &&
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
  for (const RareLanguages& row : kRareLanguages) {
    if (row.encoding != encoding) continue;
    return std::any_of(
        std::begin(row.locales), std::end(row.locales), [&](std::string_view locale) {
          return WritesMost(differing, locale) && !WritesLetterOutOfPlace(guess, locale) &&
                 (!row.from_own_only || locale == other_language);
        });
  }
  return false;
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

bool WritesLetters(std::string_view encoding, std::u16string_view letters) {
  std::string bytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  std::u16string decoded;
  TextDecoder(std::string(encoding)).Decode(bytes, true, decoded);
  return std::all_of(letters.begin(), letters.end(),
                     [&](char16_t letter) { return decoded.find(letter) != std::u16string::npos; });
}

}  // namespace brevane::docs::charset
