#include "bedrock/charset/margin_judges.h"

#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {

namespace {

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, reads over
// `run`, a word of some language of `other`'s, a whole word and after it a sign that typography
// sets after one (FollowsWholeWord): the "Í…" of windows-1252 where Mac Cyrillic reads the
// Macedonian "ЌЕ", the "I™" of Mac Roman where windows-1250 reads the Turkish "IŞ".
bool ReadsWordAndSignOver(std::u16string_view own, std::u16string_view other, LetterRun run) {
  return run.end - run.start >= 2 && LetterRunAt(own, run.start).end == run.end - 1 &&
         (run.start == 0 || !IsLetter(own[run.start - 1])) && FollowsWholeWord(own, run.end - 1) &&
         IsWordOfSomeLanguage(run.Of(other));
}

// Whether `reading` reads likeliest as a language that `rest`, the rest of its text that another
// reading reads alike, may not be of, where the rest holds words (LanguagesNearRest).
bool ReadsLanguageOfNoneOfItsRest(const Reading& reading, const AlikeRest& rest) {
  const std::vector<std::string_view> near = LanguagesNearRest(rest);
  return !near.empty() &&
         std::find(near.begin(), near.end(), reading.likelihood.language) == near.end();
}

}  // namespace

bool MarginTellsNoMoreThanWordsOverSigns(std::u16string_view own, std::u16string_view other) {
  std::u16string rest(other);
  bool any = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i] || !IsLetter(other[i])) continue;
    const LetterRun run = LetterRunAt(other, i);
    if (!ReadsWordAndSignOver(own, other, run)) continue;
    std::copy(own.begin() + static_cast<ptrdiff_t>(run.start),
              own.begin() + static_cast<ptrdiff_t>(run.end),
              rest.begin() + static_cast<ptrdiff_t>(run.start));
    any = true;
    i = run.end - 1;
  }
  return any && (rest == own || MarginTellsNoMoreThanWords(own, rest));
}

bool MarginTellsNoMoreThanWords(std::u16string_view own, std::u16string_view other) {
  bool letters = false;
  int64_t own_signs = 0;
  int64_t other_signs = 0;
  const bool each = ForEachPlaceApart(own, other, [&](size_t i) {
    if (IsLetter(other[i])) {
      const std::u16string_view word = LetterRunAt(other, i).Of(other);
      if ((word.size() > 1 && !WritesAccentApart(word)) ||
          (!IsLetter(own[i]) && (!StandsApartFromLetters(own, i) || !StandsBesideNumber(own, i)))) {
        return false;
      }
      letters = true;
    } else if (IsLetter(own[i])) {
      if (LetterRunAt(own, i).Of(own).size() > 1 || !IsSeenSign(other[i]) ||
          !StandsApartFromLetters(other, i)) {
        return false;
      }
      letters = true;
    } else {
      own_signs += SignOfClassCost(own[i]);
      other_signs += SignOfClassCost(other[i]);
    }
    return true;
  });
  return each && letters && other_signs >= own_signs;
}

bool ReadsWordsThatTheMarginDoesNotTell(const Reading& best, const Reading& rival) {
  if (best.text.size() != rival.text.size() || rival.words_cost > 0 ||
      ReadsLetterForSignSetBesideNumber(best.text, rival.text) ||
      ReadsBulletOtherwise(rival.text, best.text) ||
      !MarginTellsNoMoreThanWords(rival.text, best.text)) {
    return false;
  }
  const UScriptCode script = ScriptOfMostLetters(rival.text);
  int64_t signs = 0;  // what the rival's signs cost among their classes beyond the likeliest's
  const bool each = ForEachPlaceApart(rival.text, best.text, [&](size_t i) {
    if (IsLetter(rival.text[i]) && ScriptOf(rival.text.substr(i, 1)) != script) return false;
    // A blank beside a blank for the likeliest's sign leaves it out: no text of the rival's.
    if (IsSpace(rival.text[i]) && IsSeenSign(best.text[i])) return false;
    // A dash or an ellipsis after a word is typography's, whatever a letter alone would make of
    // it.
    const size_t before = i > 1 && best.text[i - 1] == u' ' ? i - 2 : i - 1;
    if (i > 0 && IsSetAfterWord(best.text[i]) && IsLetter(best.text[before])) return false;
    signs += SignOfClassCost(rival.text[i]) - SignOfClassCost(best.text[i]);
    return true;
  });
  if (!each) return false;
  // The likeliest's own letters there are no better words: none of its language's nor of one that
  // the rest may be of, or words that write an accent apart ("ê" amid "dag", the "coś" of
  // windows-1258); a letter that is a word of the rest's language ("á" amid "Erum dag", where
  // windows-1257 reads the "į" of Lithuanian) tells the text.
  // A rest too short to tell its language may be of many ("dag dag" of Kurdish, whose "ê" is a
  // word), and the likeliest's language judges them.
  const AlikeRest rest = AlikeRestOf(best, rival);
  const std::vector<std::string_view> near = rest.letters >= kLettersOfLanguage
                                                 ? LanguagesNearRest(rest)
                                                 : std::vector{best.likelihood.language};
  const UScriptCode best_script = ScriptOfMostLetters(best.text);
  bool words = false;
  ForEachLetterRun(best.text, [&](LetterRun run) {
    words =
        words || (run.Differs(best.text, rival.text) && !WritesAccentApart(run.Of(best.text)) &&
                  !IsNoWord(best.text, run.start, run.end, best_script, best.likelihood.language,
                            WordsJudged::kInLanguageAloneInRest, near));
  });
  const int64_t margin = rival.likelihood.cost - rival.prior - (best.likelihood.cost - best.prior);
  // Where the rest is too short to tell a language, the likeliest's letters tell no more than the
  // rival's where the model makes the rival's text less likely by less than words of any language
  // need to tell two readings apart (kWordsAloneNear), the priors aside: both read words, and the
  // letter that chose the likeliest's language vouches for itself, so that but for the prior of
  // the rival's encoding the two are alike ("ê", a word of Kurdish, for the Icelandic "Í" of Mac
  // Roman amid "dag £250 dag", 1.5 bits apart, whose reading reads likeliest as German, a language
  // that the rest may be of). They tell it still where the rival's text reads likeliest as a
  // language that the rest may not be of, as its own letters chose it: the "į" of windows-1257,
  // Lithuanian's, for the Icelandic "á" amid "dag" or "takk Erum".
  if (words && (rest.letters >= kLettersOfLanguage || margin >= kWordsAloneNear ||
                ReadsLanguageOfNoneOfItsRest(rival, rest))) {
    return false;
  }
  return std::min(margin, margin + signs) < kSignsNear &&
         WordsOfNoLanguage(rival.text, best.text, rival.likelihood.language, Judged::kRival,
                           WordsJudged::kInAnyLanguage) == 0;
}

}  // namespace brevane::docs::charset
