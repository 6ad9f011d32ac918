#include "bedrock/charset/guess_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/guess_rival_judges.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

int64_t SignsOfClassCost(std::u16string_view text) {
  int64_t cost = 0;
  lexconv::UtfForEach(text, [&cost](char32_t c) { cost += SignOfClassCost(c); });
  return cost;
}

namespace {

// How many words beyond ASCII of two letters or more, each in capitals, a reading must hold for
// none of them being one of its language's commonest to tell that it does not read as that
// language: Russian set in capitals (a heading, a warning) holds one of its commonest words ("НЕ",
// "ДЛЯ") all but always, where the Hebrew of CP862 read as IBM866 ("ЩМЕН, ОД ЩМЕОК ДЙЕН?") holds
// none. Prose in small letters is left to the model, as the tables' commonest words, learnt from
// messages of programs, lack much of everyday prose ("сегодня").
constexpr int kWordsThatTell = 5;

// How many such words tell it where the text is not set in capitals, its words of ASCII letters
// being in small letters: a text whose every word beyond ASCII is in capitals, and none a word,
// amid names and options in small letters, is no language's text set so, but the letters of a
// script with no case read as the capitals of one (the Hebrew of windows-1255 in visual order read
// as KOI8-R's "multiplex --to-file IPv6 ОДЕ --from-file ОД ЗПИИЖ").
constexpr int kWordsAmidSmallLetters = 3;

// Whether the words beyond ASCII of `reading` are each of capitals alone and none a word of its
// language (IsKnownWord), kWordsThatTell or more of them, or kWordsAmidSmallLetters where a word of
// ASCII letters holds a small letter: bytes of an encoding that is not weighed, or of an order that
// the model never learnt, read in one that is.
bool ReadsNoWordOfItsLanguage(const Reading& reading) {
  const std::u16string_view text = reading.text;
  int words = 0;
  bool against = false;
  bool small_letters = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (against || word.size() < 2) return;
    if (!HoldsBeyondAscii(word)) {
      small_letters = small_letters || std::any_of(word.begin(), word.end(), [](char16_t c) {
                        return IsAsciiAlpha(c) && u_islower(c);
                      });
      return;
    }
    ++words;
    against = !std::all_of(word.begin(), word.end(), [](char16_t c) { return u_isupper(c); }) ||
              IsKnownWord(word, reading.likelihood.language);
  });
  return !against && words >= (small_letters ? kWordsAmidSmallLetters : kWordsThatTell);
}

// Whether `reading` holds one word alone, of kWordsThatTell letters or more, each beyond ASCII,
// that starts with two capitals and is no word of its language: a text of a heading's word tells
// its language by being one of its words, and eight random bytes read so in IBM866, whose first
// bytes beyond ASCII are its capitals ("ГЛКСАГВД", "УЖапфаян").
bool ReadsLoneWordOfCapitalsOfNoLanguage(const Reading& reading) {
  const std::u16string_view text = reading.text;
  std::optional<std::u16string_view> word;
  bool more = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    more = more || word.has_value();
    word = run.Of(text);
  });
  return word && !more && word->size() >= static_cast<size_t>(kWordsThatTell) &&
         std::all_of(word->begin(), word->end(), [](char16_t c) { return c >= 0x80; }) &&
         u_isupper((*word)[0]) && u_isupper((*word)[1]) &&
         !IsKnownWord(*word, reading.likelihood.language);
}

// How many words of no language must set one letter that the reading's language does not write
// for that letter to be another encoding's: a name of another language sets its own letter once.
constexpr int kWordsOfOneLetter = 2;

// The script of most of the letters beyond ASCII of `text` that `language` writes; of most of its
// letters where it holds none such.
UScriptCode ScriptOfItsLanguage(std::u16string_view text, std::string_view language) {
  std::vector<std::pair<UScriptCode, size_t>> counts;
  for (const char16_t c : text) {
    if (c < 0x80 || !IsLetter(c) || !WritesLetter(u_tolower(c), language)) continue;
    const UScriptCode script = ScriptOf(std::u16string_view(&c, 1));
    auto count = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& entry) { return entry.first == script; });
    if (count == counts.end()) count = counts.insert(counts.end(), {script, 0});
    ++count->second;
  }
  if (counts.empty()) return ScriptOfMostLetters(text);
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// Whether `c` is a syllable of Hangul, of which texts write a few thousand of eleven thousand, so
// that one that a language's catalogs never write is a rare syllable, not another encoding's
// letter: its letters proper, its jamo, every Korean text writes.
bool IsHangulSyllable(char16_t c) {
  const auto type =
      static_cast<UHangulSyllableType>(u_getIntPropertyValue(c, UCHAR_HANGUL_SYLLABLE_TYPE));
  return type == U_HST_LV_SYLLABLE || type == U_HST_LVT_SYLLABLE;
}

// Calls `visit` with each word of the run of letters `run` of `text`: the run, or, where it glues
// letters of a script that parts no words by spaces (PartsNoWords) to letters of others, as
// writers glue a word of another script to those ("無効равенстваな"), each part of the one kind or
// the other. A mark stays with the letter before it.
template <typename Visit>
void ForEachWordOfRun(std::u16string_view text, LetterRun run, Visit&& visit) {
  size_t start = run.start;
  bool unparted = PartsNoWords(text[start]);
  for (size_t i = run.start + 1; i < run.end; ++i) {
    if (IsMark(text[i]) || PartsNoWords(text[i]) == unparted) {
      continue;
    }
    visit(text.substr(start, i - start));
    start = i;
    unparted = !unparted;
  }
  visit(text.substr(start, run.end - start));
}

// Whether `reading` sets a letter that its language does not write in kWordsOfOneLetter words or
// more that are words of no language, of the script of the letters that its language writes: the
// "і" of Ukrainian in CP1125 (0xF6) read as the "ў" of IBM866 ("Зустрўч", "сьогоднў"). The words
// of another script that a text quotes are written by another language than the text's: the
// Ukrainian "виділити" and the Polish "zrozumieć" amid Japanese tell nothing of the bytes of its
// letters, glued between two ideographs or apart. Runs of the letters of a script that parts no
// words by spaces (PartsNoWords) are no words, and a syllable of Hangul that the catalogs never
// write is a rare one (IsHangulSyllable: the "홑" of "홑따옴표").
bool MisreadsALetter(const Reading& reading) {
  const std::u16string_view text = reading.text;
  const std::string_view language = reading.likelihood.language;
  const UScriptCode script = ScriptOfItsLanguage(text, language);
  std::vector<std::pair<char16_t, int>> counts;
  bool found = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    ForEachWordOfRun(text, run, [&](std::u16string_view word) {
      if (found || word.size() < 2 || ScriptOf(word) != script || PartsNoWords(word[0])) return;
      const auto unwritten = std::find_if(word.begin(), word.end(), [&](char16_t c) {
        return c >= 0x80 && !IsHangulSyllable(c) && !WritesLetter(u_tolower(c), language);
      });
      if (unwritten == word.end() || IsWordOfSomeLanguage(word)) return;
      const char16_t letter = static_cast<char16_t>(u_tolower(*unwritten));
      auto count = std::find_if(counts.begin(), counts.end(),
                                [&](const auto& entry) { return entry.first == letter; });
      if (count == counts.end()) count = counts.insert(counts.end(), {letter, 0});
      found = ++count->second >= kWordsOfOneLetter;
    });
  });
  return found;
}

// Whether `best` reads beyond ASCII signs alone, no letter, where another of `readings` of another
// length, whose characters stand for other bytes, reads letters beyond ASCII as its language's
// words: the "〉 ｣99!" of Shift_JIS, two bytes a character, weighed as Chinese by its signs alone,
// for the Swedish "År £99!" of Mac Roman. However likely the model makes such signs, nothing tells
// that the text is of the language that writes them. Signs that stand beside numbers as texts set
// them there tell a measure or a price, which a text of any language writes: the "°" of "Room
// temperature: 21 °C.", whose "°C" GB18030 reads as one ideograph; and an apostrophe that opens a
// clitic of its language set apart before a word (OpensCliticApartAt: "’t is mooi") is its
// language's own.
bool ReadsSignsForWordsOfOtherLength(const std::vector<Reading>& readings, const Reading& best) {
  const std::u16string_view text = best.text;
  bool beyond = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) continue;
    if (IsLetter(text[i])) return false;
    beyond = beyond || !OpensCliticApartAt(text, i, best.likelihood.language);
  }
  if (!beyond || SetsSignsBeyondAsciiBesideNumbersAlone(text)) return false;
  const auto letter_beyond = [](char16_t c) { return c >= 0x80 && IsLetter(c); };
  return std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text.size() != best.text.size() &&
           std::any_of(reading.text.begin(), reading.text.end(), letter_beyond) &&
           ReadsAsWords(reading.text) && ReadsAsLanguage(reading);
  });
}

}  // namespace

// How much more a symbol than its language's usual a text may cost, its encoding's prior aside, for
// the words of no language that it reads to be that language's and not bytes that read as its
// letters by chance: the messages of the catalogs cost 3 bits a symbol more than their language's
// usual at most.
constexpr int64_t kMostBeyondUsual = 3 * kCostScale;

bool ReadsAsLettersByChance(const Reading& reading, TextSyntax syntax) {
  const Likelihood& likelihood = reading.likelihood;
  const int64_t most = likelihood.usual_cost + kMostBeyondUsual * likelihood.symbols;
  if (reading.TextCost() - reading.prior <= most) return false;
  if (const std::optional<int64_t> quoting = CostQuotingWordsBeyondAscii(reading, syntax);
      quoting && *quoting - reading.words_cost - reading.prior <= most) {
    return false;
  }
  const std::u16string_view text = reading.text;
  size_t letters = 0;
  size_t in_words = 0;
  bool ascii_letters = false;
  bool parting_no_words = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    ascii_letters = ascii_letters || std::any_of(word.begin(), word.end(),
                                                 [](char16_t c) { return IsAsciiAlpha(c); });
    if (std::any_of(word.begin(), word.end(), PartsNoWords)) {
      parting_no_words = true;
      return;
    }
    if (!HoldsBeyondAscii(word)) return;
    letters += word.size();
    if (IsWordOfSomeLanguage(word)) in_words += word.size();
  });
  // Of letters of those scripts alone, quoting no word of ASCII, the cost tells: their texts cost
  // 2.4 bits a symbol beyond their language's usual at most (the Thai "กืซหซคด้" of eight random
  // bytes of windows-874, 3.3).
  if (letters == 0) return parting_no_words && !ascii_letters;
  return 2 * in_words <= letters;
}

namespace {

// A rival far less likely is no doubt.
RivalVerdict IsFarLessLikely(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.likelihood.cost - best.cost >= kFarLessLikely) return false;
  return std::nullopt;
}

// The judges of a rival reading, asked in this order until one tells: what the earlier tell holds
// whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr RivalJudge kRivalJudges[] = {
    ReadsLettersOtherwiseFormedAlone,
    ReadsLettersOfItsProse,
    ReadsSignForLetterAtWordsEnd,
    ReadsSignOpeningNoWordForLetter,
    LeavesOutSignsOfNumbers,
    ReadsSignsOfOtherScriptForLetters,
    ReadsSignOfOtherScriptForOrdinal,
    IsFarLessLikely,
    ReadsCapitalsForSmallLettersOpeningSentences,
    ReadsSignAfterWordForLetterAtWordsEnd,
    ReadsLettersThatItsWordsDoNotWrite,
    ReadsSmallLettersForCapitalsAmidSentence,
    ReadsOtherwiseOpeningCapitalsAlone,
    ReadsLetterAloneForFraction,
    ReadsLetterForSymbolAtWordsEnd,
    ReadsBlankForLetter,
    ReadsRarerSignSetBeforeNoNumber,
    ReadsOtherwiseWhereNumberOpens,
    ReadsOtherwiseAgainstDigit,
    ReadsLetterBeforeNumber,
    ReadsRarerSignBeforeNumber,
    ReadsNoWords,
    ReadsLoneRunsForWords,
    ReadsLettersForSignsOfNumbers,
    SetsSignBesideNumberWorse,
    ReadsSignsAmidLettersForLetters,
    ReadsLessForLetterAlone,
};
// clang-format on

// Whether `rival`, a reading of the bytes that `best` reads one character a unit too, reads letters
// alone where the two differ, of scripts that part words by spaces (the tables keep no words of the
// others), none of them in a word of some language, and as many words of no language there as
// `best`, in any language, and is kSignsNear less likely than it, the priors aside: where the words
// of neither tell, a rival that the model makes so much less likely is no reading near in
// likelihood, and no doubt. So the Polish "Ćwiczę" of windows-1250, of which windows-1257 reads
// "Ęwiczź", and the Turkish "Öğretmen" of windows-1254, of which windows-1252 reads the "Öðretmen"
// of none; the tables hold neither word. The Polish "Ósmy" of windows-1252, of which IBM852 reads
// "Ësmy", the model makes likelier by less: it stays a doubt.
bool ReadsNoWordsFarLessLikely(const Reading& best, const Reading& rival) {
  const std::u16string_view own = best.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size() ||
      rival.TextCost() - rival.prior < best.TextCost() - best.prior + kSignsNear ||
      AnyPlaceApart(
          own, other,
          [&](size_t i) {
            return !IsLetter(own[i]) || !IsLetter(other[i]) || PartsNoWords(own[i]) ||
                   PartsNoWords(other[i]);
          }) ||
      WordsOfSomeLanguageReadOtherwise(other, own) > 0) {
    return false;
  }
  const int64_t words = WordsOfNoLanguage(own, other, best.likelihood.language, Judged::kLikeliest,
                                          WordsJudged::kInAnyLanguage);
  return words > 0 && WordsOfNoLanguage(other, own, rival.likelihood.language, Judged::kRival,
                                        WordsJudged::kInAnyLanguage) == words;
}

// Whether `rival`, a reading other than the likeliest, makes the likeliest a guess: as the first of
// kRivalJudges that tells says, and else where it reads as well. One that reads other signs alone
// reads the same words, and is a doubt only where its signs, each weighed by itself, make its text
// the likelier, so that the prior of the likeliest's encoding alone chose it: Mac Roman's "•
// bedankt" is likelier than the "¥ bedankt" of windows-1252 but for how rare Mac Roman is. One that
// reads other letters is a doubt where it reads as many words (ReadsAsManyWords), or words that
// the model's margin does not tell from the likeliest's (ReadsWordsThatTheMarginDoesNotTell).
bool MakesGuess(const LikeliestWeighed& best, const Reading& rival) {
  if (const RivalVerdict verdict = FirstVerdict(kRivalJudges, best, rival)) return *verdict;
  return DiffersInSignsAlone(best.reading.text, rival.text)
             ? rival.likelihood.cost - rival.prior + SignsOfClassCost(rival.text) < best.signs
             : (ReadsAsManyWords(best.reading, rival) &&
                !ReadsNoWordsFarLessLikely(best.reading, rival)) ||
                   ReadsWordsThatTheMarginDoesNotTell(best.reading, rival);
}

}  // namespace

bool IsGuess(const std::vector<Reading>& readings, const Reading& best, TextSyntax syntax) {
  LikeliestWeighed weighed{best, best.likelihood.cost,
                           best.likelihood.cost - best.prior + SignsOfClassCost(best.text)};
  const bool reads_as_language = ReadsAsLanguage(best);
  weighed.opens_number = !reads_as_language && ReadsAsLanguage(best, /*numbers_open=*/true);
  const std::u16string_view own = best.text;
  weighed.commoner_otherwise_before_number =
      std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
        if (reading.prior >= best.prior || reading.text.size() != own.size()) return false;
        return AnyPlaceApart(own, reading.text, [&](size_t i) {
          return !IsLetter(own[i]) && StandsGluedBeforeNumber(own, i);
        });
      });
  if (!reads_as_language && !weighed.opens_number) {
    const std::optional<int64_t> quoting = CostQuotingWords(best, syntax);
    if (!quoting) return true;
    weighed.cost = std::min(weighed.cost, *quoting);
  } else if (ReadsAsLettersByChance(best, syntax)) {
    return true;
  }
  return ReadsNoWordOfItsLanguage(best) || ReadsLoneWordOfCapitalsOfNoLanguage(best) ||
         ReadsLetterAloneThatItsWordsDoNotWrite(best) || MisreadsALetter(best) ||
         ReadsSignsForWordsOfOtherLength(readings, best) || MixesScriptsWithCaseInWord(best.text) ||
         std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
           return &reading != &best && MakesGuess(weighed, reading);
         });
}

}  // namespace brevane::docs::charset
