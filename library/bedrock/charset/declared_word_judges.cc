#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/declared_rival_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {

bool ReadsWordWhereOwnReadsNone(std::u16string_view own, std::u16string_view other, size_t beside,
                                size_t at) {
  const std::u16string_view letters = LetterRunAt(own, beside).Of(own);
  return !IsWordOfSomeLanguage(letters) && !IsCommonWordOfAscii(letters) &&
         IsWordOfSomeLanguage(LetterRunAt(other, at).Of(other));
}

bool ReadsCapitalForDash(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    return i >= 2 && i + 2 < own.size() && other[i] >= 0x80 &&
           u_charType(other[i]) == U_DASH_PUNCTUATION && other[i - 1] == u' ' &&
           other[i + 1] == u' ' && IsLetter(other[i - 2]) && IsLetter(other[i + 2]) &&
           u_isupper(own[i]);
  });
}

bool ReadsSignForWordsEnd(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<std::string_view> language;
  bool reads = false;
  ForEachPlaceApart(text, other.text, [&](size_t i) {
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    if (i == 0 || text[i] < 0x80 || !u_islower(text[i - 1]) || !u_islower(other.text[i]) ||
        (i + 1 < text.size() && IsLetter(other.text[i + 1])) ||
        (sign != SymbolClass::kSymbol && sign != SymbolClass::kPunctuation) ||
        IsSetAfterWord(text[i])) {
      return true;
    }
    if (!language) language = LanguageOfRest(own, other);
    if (!language) return false;
    reads = WritesLetter(other.text[i], *language);
    return !reads;
  });
  return reads;
}

namespace {

// Whether `letters` hold no capital: a mark of names after them follows no name, which starts with
// one.
bool HoldsNoCapital(std::u16string_view letters) {
  return std::none_of(letters.begin(), letters.end(), [](char16_t c) { return u_isupper(c); });
}

}  // namespace

std::vector<std::string_view> LanguagesWritingMostWords(std::u16string_view words,
                                                        std::u16string_view left_out) {
  const std::vector<std::string_view> all = LanguagesNear(u"", 0);
  std::vector<int> written(all.size(), 0);
  int counted = 0;
  for (size_t start = 0; start < words.size() && counted < kWordsTellingLanguages;) {
    const size_t end = std::min(words.find(u' ', start), words.size());
    const std::u16string_view word = words.substr(start, end - start);
    start = end + 1;
    if (word.empty() || word == left_out) continue;
    ++counted;
    for (size_t l = 0; l < all.size(); ++l) {
      written[l] +=
          HoldsBeyondAscii(word) ? IsKnownWord(word, all[l]) : IsWrittenWordOfAscii(word, all[l]);
    }
  }
  std::vector<std::string_view> most;
  const int count = *std::max_element(written.begin(), written.end());
  if (count == 0) return most;
  for (size_t l = 0; l < all.size(); ++l) {
    if (written[l] == count) most.push_back(all[l]);
  }
  return most;
}

bool ReadsSignAfterWordForLastLetter(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  if (text.size() != other.text.size()) return false;
  std::optional<AlikeRest> rest;
  return AnyPlaceApart(text, other.text, [&](size_t i) {
    if (i == 0 || text[i] < 0x80 || !IsSetAfterWord(text[i]) || !IsLetter(text[i - 1]) ||
        !u_islower(other.text[i]) ||
        (i + 1 < text.size() && (IsLetter(text[i + 1]) || IsLetter(other.text[i + 1])))) {
      return false;
    }
    if (!rest) rest = AlikeRestOf(own, other);
    const std::u16string_view letters = LetterRunAt(text, i - 1).Of(text);
    const std::u16string_view word = LetterRunAt(other.text, i).Of(other.text);
    const bool small_letters = HoldsNoCapital(letters);
    const bool dash = u_charType(text[i]) == U_DASH_PUNCTUATION;
    std::vector<std::string_view> languages = LanguagesWritingMostWords(rest->words, letters);
    if (languages.empty()) {
      languages = RestLanguages{.told = LanguageOfRest(*rest), .near = LanguagesNearRest(*rest)}
                      .OfRestOrNear();
    }
    // Letters that are a word of one of them ("Hoje" of "Hoje— © 1500 aqui.", where Mac Roman
    // reads the Spanish "Hojeó"; "word" of "Use the word™ here.") end where the sign stands, unless
    // the other reads there a word of one of them too after small letters, and its text is the
    // likelier, the priors aside: the rest of "O'Donnell ganó." may be of Irish, which writes
    // "gan", and of Spanish, which writes "ganó", and a dash glued between a word and a full stop
    // tells neither; the Icelandic "Í morgun er fundurinn er—?" reads likelier with its dash than
    // with Mac Roman's "eró". A capital's word before a dash is a name broken off ("Tom— no,
    // Jerry.").
    const auto reads_word = [&] {
      return std::ranges::any_of(
          languages, [&](std::string_view language) { return IsKnownWord(word, language); });
    };
    if (std::ranges::any_of(languages, [&](std::string_view language) {
          return IsWrittenWordAt(text, i - 1, language);
        })) {
      return small_letters && reads_word() &&
             other.likelihood.cost - other.prior < own.likelihood.cost - own.prior;
    }
    // After small letters, a mark of names follows no name, where a letter that their words end
    // with reads as well. A dash after letters that are no word of any language breaks off no
    // word where its letter ends their words often after the letter before it: the "ió" of the
    // Catalan "gravació" ("gravaci—") and the "zó" of the Hungarian "tartalmazó"; not "wait—" or
    // "company— founded", words of English.
    const auto ends_word = [&](std::string_view language) {
      if (!small_letters) return false;
      if (IsMarkOfName(text[i])) return EndsWordsWith(other.text[i], language);
      return dash && !IsWrittenWordOfAscii(letters) && !IsWordOfSomeLanguage(letters) &&
             WritesLetterBetween(u_tolower(text[i - 1]), other.text[i], u' ', language,
                                 Attested::kOften);
    };
    return reads_word() || std::ranges::any_of(languages, ends_word);
  });
}

RestLanguages RestLanguagesOf(const Reading& own, const Reading& other) {
  const AlikeRest rest = AlikeRestOf(own, other);
  return {.told = LanguageOfRest(rest), .near = LanguagesNearRest(rest), .words = rest.words};
}

namespace {

// The languages of `languages` in which `writes(word, language)` holds of every word of `words`,
// words each followed by a space (AlikeRest::words), that `counts(word)` counts; none where it
// counts none.
template <typename Counts, typename Writes>
std::vector<std::string_view> LanguagesWritingEach(std::u16string_view words,
                                                   const std::vector<std::string_view>& languages,
                                                   Counts counts, Writes writes) {
  std::vector<std::u16string_view> counted;
  for (size_t start = 0; start < words.size();) {
    const size_t end = std::min(words.find(u' ', start), words.size());
    const std::u16string_view word = words.substr(start, end - start);
    if (!word.empty() && counts(word)) counted.push_back(word);
    start = end + 1;
  }
  std::vector<std::string_view> writing;
  if (counted.empty()) return writing;
  for (const std::string_view language : languages) {
    if (std::ranges::all_of(counted,
                            [&](std::u16string_view word) { return writes(word, language); })) {
      writing.push_back(language);
    }
  }
  return writing;
}

}  // namespace

std::vector<std::string_view> LanguagesOfWordsBeyondAscii(std::u16string_view words) {
  return LanguagesWritingEach(
      words, LanguagesNear(u"", 0), [](std::u16string_view word) { return HoldsBeyondAscii(word); },
      [](std::u16string_view word, std::string_view language) {
        return IsKnownWord(word, language);
      });
}

std::vector<std::string_view> LanguagesWritingEveryWord(std::u16string_view words,
                                                        std::vector<std::string_view> languages) {
  return LanguagesWritingEach(
      words, languages, [](std::u16string_view) { return true; },
      [](std::u16string_view word, std::string_view language) {
        return HoldsBeyondAscii(word) ? IsKnownWord(word, language)
                                      : IsWrittenWordOfAscii(word, language);
      });
}

bool NoneWritesInProse(char16_t letter, std::span<const std::string_view> languages) {
  bool told = false;
  for (const std::string_view language : languages) {
    const std::optional<bool> writes = WritesInProse(letter, language);
    if (writes.value_or(false)) return false;
    told = told || writes.has_value();
  }
  return told;
}

namespace {

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, whose rest
// holds words beyond ASCII, reads, where the two read other letters, a letter that none of the
// languages of those words writes in its prose, nor the language that the rest tells, one at least
// that has prose to tell (NoneWritesInProse, LanguagesOfWordsBeyondAscii), and `other` letters that
// one of them writes there: the Italian "È grazie—è perché." of windows-1252 that windows-1250
// reads "Č grazie—č perché.", whose rest the model makes likeliest of a language with no prose
// to tell, and whose "perché" Italian, French and Spanish write, none of them a "č". A rest of
// ASCII words alone tells so the languages that write them all, where each has prose to tell
// (LanguagesWritingEveryWord): the "«č» oggi aperto." of windows-1250 for the Italian "«è»".
bool ReadsLettersOfOtherProseThanItsWords(const Reading& own, const Reading& other) {
  if (own.text.size() != other.text.size() || !ReadsOtherLetters(own.text, other.text)) {
    return false;
  }
  const RestLanguages rest = RestLanguagesOf(own, other);
  // A rest of ASCII words alone tells the languages that write them all ("oggi aperto"), where
  // each of them has prose to tell: many languages write a word of ASCII letters or two ("Cena"
  // of Czech, Italian and Spanish).
  std::vector<std::string_view> languages;
  if (HoldsBeyondAscii(rest.words)) {
    languages = LanguagesOfWordsBeyondAscii(rest.words);
  } else {
    languages = LanguagesWritingEveryWord(rest.words, LanguagesNear(u"", 0));
    if (std::ranges::any_of(languages, [](std::string_view language) {
          return !WritesInProse(u'a', language).has_value();
        })) {
      return false;
    }
  }
  if (languages.empty()) return false;
  if (rest.told) languages.push_back(*rest.told);
  return ForEachLetterApart(own.text, other.text, [&](char16_t letter, char16_t others) {
    return NoneWritesInProse(letter, languages) &&
           std::ranges::any_of(languages, [&](std::string_view language) {
             return WritesInProse(others, language).value_or(false);
           });
  });
}

// Whether `own` reads the sign of a currency beside no number where `other`, a reading of the same
// bytes one character a unit too, reads a bullet (IsBullet) set apart between two words, as
// typography sets one to part them: the "today ¥ meeting" of windows-1252 for the "today • meeting"
// of Mac Roman. A currency's sign is written beside its amount.
bool ReadsCurrencyForBulletBetweenWords(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    return i >= 1 && i + 1 < own.size() && IsBullet(other[i]) && other[i - 1] == u' ' &&
           other[i + 1] == u' ' && u_charType(own[i]) == U_CURRENCY_SYMBOL &&
           !StandsBesideNumber(own, i);
  });
}

}  // namespace

RivalVerdict DeclaredReadsLettersOfOtherProse(const Reading& own, const Reading& other) {
  if (!ReadsNoFewerWordsWhereTheyDiffer(other.text, own.text)) return std::nullopt;
  if (ReadsLettersOfOtherProse(own, other) || ReadsLettersOfOtherProseThanItsWords(own, other)) {
    return true;
  }
  return std::nullopt;
}

RivalVerdict DeclaredReadsLetterForSignSetBesideWord(const Reading& own, const Reading& other) {
  std::optional<std::vector<std::string_view>> languages;
  const bool reads = AnyPlaceApart(own.text, other.text, [&](size_t i) {
    if (!IsLetter(own.text[i]) || IsLetter(other.text[i]) || other.text[i] < 0x80) return false;
    const bool closed_dash = IsClosedDash(other.text[i]) && i > 0 && i + 1 < other.text.size() &&
                             IsLetter(other.text[i - 1]) && IsLetter(other.text[i + 1]);
    // A dash closed between words is weighed against the declared reading's word over it, as
    // JoinsWordsAsDash weighs one: the "I—i" and "wij—prijs" of windows-1252 join words where Mac
    // Roman reads "Iói" and "wijóprijs", which no language writes.
    const bool set_by_typography =
        FollowsWordAsTypography(other.text, i) ||
        ((closed_dash || ClassOf(other.text[i]) == SymbolClass::kApostrophe) &&
         !SetAsNoLanguage(other.text, i, other.likelihood.language, /*for_letter=*/true, own.text));
    if (!set_by_typography) return false;
    if (!languages) languages = RestLanguagesOf(own, other).OfRestOrNear();
    const std::u16string_view word = LetterRunAt(own.text, i).Of(own.text);
    const bool of_the_rest =
        std::ranges::any_of(*languages, [&](std::string_view of) { return IsKnownWord(word, of); });
    if (languages->empty() || IsMarkOfName(other.text[i]) ? !IsWordOfSomeLanguage(word)
                                                          : !of_the_rest) {
      return true;
    }
    // Before a mark of names, a word of some language that none of the rest writes, over a letter
    // that none of them writes in its prose, is no name that the rest sets: the Turkish "IŞ" that
    // windows-1250 reads for the "I™" of Mac Roman amid Norwegian words.
    return IsMarkOfName(other.text[i]) && !languages->empty() && !of_the_rest &&
           NoneWritesInProse(own.text[i], *languages);
  });
  if (reads) return true;
  return std::nullopt;
}

RivalVerdict DeclaredReadsSignBesideWordOfNoLanguage(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<RestLanguages> rest;
  const bool reads = AnyPlaceApart(text, other.text, [&](size_t i) {
    if (text[i] < 0x80 || IsLetter(text[i]) || !IsLetter(other.text[i])) return false;
    const bool before = i > 0 && IsLetter(text[i - 1]);
    const bool after = i + 1 < text.size() && IsLetter(text[i + 1]);
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    const bool opens = after && (i == 0 || IsSpace(text[i - 1]));
    const bool set_after_word = before && !after && IsSetAfterWord(text[i]);
    const bool ends = before && !after && !IsSetAfterWord(text[i]) &&
                      (sign == SymbolClass::kSymbol || sign == SymbolClass::kPunctuation ||
                       sign == SymbolClass::kApostrophe || sign == SymbolClass::kQuotation);
    if (set_after_word) {
      // Two ASCII letters are a common word of some language or other by chance ("av" of
      // Swedish amid the Portuguese "O av™ e a av—."): where the rest tells no language and the
      // rival reads words of some language at more places than one ("avô", "avó"), they are no
      // whole word that clears the sign after them. At one place ("La—.") a word of the
      // rival may be one by chance as well.
      // Where the rest tells a language, the letters and the rival's word are judged by the
      // languages that its words may be of (LanguagesNearRest): the "sent" of an English line whose
      // rest reads likeliest as another is whole, and the "Hojeó" (a word of Spanish) that Mac
      // Roman reads for the "Hoje—" of "Hoje— © 1500 aqui." is no word of the Portuguese around it.
      // A mark of names follows a name, which starts with a capital: after small letters alone it
      // clears no word ("O meu av™ chegou ontem.", where Mac Roman reads the Portuguese "avô").
      if (!rest) rest = RestLanguagesOf(own, other);
      const std::u16string_view letters = LetterRunAt(text, i - 1).Of(text);
      const std::u16string_view rivals = LetterRunAt(other.text, i).Of(other.text);
      const bool no_name = IsMarkOfName(text[i]) && HoldsNoCapital(letters);
      if (!rest->told) {
        const bool by_chance = letters.size() == 2 && !HoldsBeyondAscii(letters) &&
                               WordsOfSomeLanguageReadOtherwise(other.text, text) > 1;
        if (!by_chance && !no_name && IsWrittenWordAt(text, i - 1)) return false;
        if (IsWordOfSomeLanguage(rivals)) return true;
        return false;
      }
      // Where the rival's word is one of those languages' words, the letters must be a whole word
      // of one of them: the "Merci" of "Merci™" amid French, where Mac Roman reads "Merciô", and
      // not the "Vov" of "O Vov™ chegou ontem.", the Portuguese "Vovô" of Mac Roman. A small
      // letter of ASCII alone is a word of the tables by chance (an option's or a unit's letter),
      // no whole word that prose sets a dash after: the "s" of the "--brief s— reporta" of a
      // declared windows-1252, for the Portuguese "só" of Mac Roman. A capital alone is a grade,
      // a plan's letter or a pronoun that a dash may follow ("Grade A— excellent.", "I— I").
      const std::vector<std::string_view> languages = rest->OfRest();
      const bool lone_letter = letters.size() == 1 && letters[0] < 0x80 && u_islower(letters[0]);
      const bool whole =
          !no_name && !lone_letter && std::ranges::any_of(languages, [&](std::string_view of) {
            return IsWrittenWordAt(text, i - 1, of);
          });
      if (!whole && std::ranges::any_of(
                        languages, [&](std::string_view of) { return IsKnownWord(rivals, of); })) {
        return true;
      }
      return false;
    }
    if (!opens && !ends) return false;
    return ReadsWordWhereOwnReadsNone(text, other.text, opens ? i + 1 : i - 1, i);
  });
  if (reads) return true;
  return std::nullopt;
}

RivalVerdict DeclaredReadsBulletOtherwise(const Reading& own, const Reading& other) {
  if (ReadsBulletOtherwise(own.text, other.text) ||
      ReadsCurrencyForBulletBetweenWords(own.text, other.text)) {
    return true;
  }
  return std::nullopt;
}

RivalVerdict DeclaredReadsCapitalForDash(const Reading& own, const Reading& other) {
  if (ReadsCapitalForDash(own.text, other.text)) return true;
  if (own.text.size() != other.text.size()) return std::nullopt;
  RivalVerdict verdict;
  ForEachPlaceApart(own.text, other.text, [&](size_t i) {
    if (i < 2 || i + 2 >= own.text.size() || other.text[i] < 0x80 ||
        u_charType(other.text[i]) != U_DASH_PUNCTUATION || !IsLetter(own.text[i]) ||
        !StandsApartFromLetters(own.text, i) || other.text[i - 1] != u' ' ||
        other.text[i + 1] != u' ' || !IsLetter(other.text[i - 2]) || !IsLetter(other.text[i + 2])) {
      return true;
    }
    const std::optional<std::string_view> language = LanguageOfRest(own, other);
    if (!language) return false;
    const std::string_view of[] = {*language};
    if (IsNoWord(own.text, i, i + 1, ScriptOfMostLetters(own.text), *language,
                 WordsJudged::kInLanguage, of)) {
      verdict = true;
      return false;
    }
    return true;
  });
  return verdict;
}

RivalVerdict DeclaredReadsWordsOfNoLanguageWhereRivalReadsWords(const Reading& own,
                                                                const Reading& other) {
  if (!DiffersPastUnitsAfterNumbers(own.text, other.text) ||
      other.likelihood.cost - other.prior > own.likelihood.cost + kSignsNear ||
      !ReadsOtherLetters(own.text, other.text) ||
      WordsOfNoLanguage(other.text, own.text, other.likelihood.language, Judged::kRival,
                        WordsJudged::kInAnyLanguage) > 0 ||
      WordsOfNoLanguage(own.text, other.text, own.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage) == 0) {
    return std::nullopt;
  }
  return true;
}

}  // namespace brevane::docs::charset
