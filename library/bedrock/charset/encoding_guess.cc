#include "bedrock/charset/encoding_guess.h"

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
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

}  // namespace

void WarnOfGuess(std::string_view encoding) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters",
      encoding);
}

void WarnOfGuess(std::string_view encoding, std::string_view rival) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters, as its bytes read as well as {}",
      encoding, rival);
}

namespace {

// What the signs of `text` cost among the signs of their classes (SignOfClassCost).
int64_t SignsOfClassCost(std::u16string_view text) {
  int64_t cost = 0;
  lexconv::UtfForEach(text, [&cost](char32_t c) { cost += SignOfClassCost(c); });
  return cost;
}

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads a
// letter of a word wherever `other` reads a sign beside letters there (ReadsSignInWordOf), at one
// place at least, and nowhere the reverse.
bool ReadsLettersForSigns(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size() || reading == other) return false;
  bool found = false;
  for (size_t i = 0; i < reading.size(); ++i) {
    if (reading[i] == other[i]) continue;
    if (ReadsSignInWordOf(reading, other, i)) return false;
    found = found || ReadsSignInWordOf(other, reading, i);
  }
  return found;
}

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads a
// sign at one place at least where `other` reads a capital beyond ASCII right after two small
// letters, as no word sets one: the signs of typography of Mac Roman after a word ("…", "—", "’")
// are capitals of windows-1252 ("OpinÉ" for "Opin…", "wordÕs" for "word’s").
bool ReadsSignForCapitalAfterSmallLetters(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size()) return false;
  for (size_t i = 2; i < reading.size(); ++i) {
    if (reading[i] != other[i] && !IsLetter(reading[i]) && other[i] >= 0x80 &&
        u_isupper(other[i]) && u_islower(other[i - 1]) && u_islower(other[i - 2])) {
      return true;
    }
  }
  return false;
}

// The first of `readings` (WeighedByWords), or the likeliest of those not far less likely that read
// a letter of a word where it reads a sign beside letters (ReadsLettersForSigns), or a sign where
// it reads a capital after small letters and no words (ReadsSignForCapitalAfterSmallLetters), and
// read as words, whose text is likelier than the first's, the priors of their encodings aside: only
// its rarer prior lost it the choice, and a reader takes the word (the Mac Roman "anulará" for the
// "anular‡" of windows-1252, whose text is 4 bits less likely and its prior 8 bits likelier, and
// "Opin…?" for "OpinÉ?").
const Reading& LikeliestByLetters(const std::vector<Reading>& readings) {
  const Reading& first = readings.front();
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - first.likelihood.cost >= kFarLessLikely) break;
    if (reading.likelihood.cost - reading.prior < first.likelihood.cost - first.prior &&
        ReadsAsWords(reading.text) &&
        (ReadsLettersForSigns(reading.text, first.text) ||
         (ReadsSignForCapitalAfterSmallLetters(reading.text, first.text) &&
          !ReadsAsWords(first.text)))) {
      return reading;
    }
  }
  return first;
}

}  // namespace

const Reading& LikeliestBySigns(const std::vector<Reading>& readings) {
  const UScriptCode script = ScriptOfMostLetters(readings.front().text);
  if (script != USCRIPT_LATIN && script != USCRIPT_COMMON) return readings.front();
  const Reading& first = LikeliestByLetters(readings);
  const Reading* best = &first;
  // A reading that sets its signs as no language does is no rival of one that sets them as written;
  // one that does, near and of an encoding as common, is likelier than one that does not, and two
  // that do not are weighed by their signs.
  bool best_as_written = SetsSignsAsWritten(first.text);
  // Weighed where a rival is found, as most texts have none.
  std::optional<int64_t> least;
  for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
    if (&*reading == &first) continue;
    const int64_t apart = reading->likelihood.cost - first.likelihood.cost;
    if (apart >= kFarLessLikely) break;
    if (!DiffersInSignsAlone(first.text, reading->text) ||
        ReadsSignsBesideNumbersWorse(reading->text, best->text)) {
      continue;
    }
    const bool as_written = SetsSignsAsWritten(reading->text);
    if (best_as_written && !as_written) continue;
    if (!least) least = first.likelihood.cost + SignsOfClassCost(first.text);
    const int64_t cost = reading->likelihood.cost + SignsOfClassCost(reading->text);
    const bool near = apart < kSignsNear;
    if (ReadsSignsBesideNumbersWorse(best->text, reading->text, /*before=*/near) ||
        (near && as_written && !best_as_written && reading->prior <= first.prior) ||
        (near && cost < *least)) {
      least = cost;
      best = &*reading;
      best_as_written = as_written;
    }
  }
  return *best;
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
// that the text is of the language that writes them.
bool ReadsSignsForWordsOfOtherLength(const std::vector<Reading>& readings, const Reading& best) {
  const auto beyond = [](char16_t c) { return c >= 0x80; };
  const auto letter_beyond = [](char16_t c) { return c >= 0x80 && IsLetter(c); };
  if (std::none_of(best.text.begin(), best.text.end(), beyond) ||
      std::any_of(best.text.begin(), best.text.end(), letter_beyond)) {
    return false;
  }
  return std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text.size() != best.text.size() &&
           std::any_of(reading.text.begin(), reading.text.end(), letter_beyond) &&
           ReadsAsWords(reading.text) && ReadsAsLanguage(reading);
  });
}

// How much more a symbol than its language's usual a text may cost, its encoding's prior aside, for
// the words of no language that it reads to be that language's and not bytes that read as its
// letters by chance: the messages of the catalogs cost 3 bits a symbol more than their language's
// usual at most.
constexpr int64_t kMostBeyondUsual = 3 * kCostScale;

// Whether `reading`, which reads as its language's text (ReadsAsLanguage), reads so by chance, as
// random bytes do: its text, its words judged and its encoding's prior aside, costs more than
// kMostBeyondUsual a symbol beyond its language's usual, and no more than half the letters of its
// words beyond ASCII are in words of some language ("Апихьйж╓" of IBM866, "ч†…НЬГыя" of
// windows-1251, "XfVG#ДЕ#Na$ОмeTw§* ж" of ISO-8859-5, "άμο·…έως" of windows-1253). A short line of
// a few words costs as much ("‘è’", "Það™ í— Í™"), but its words are words. Letters of the scripts
// that part no words by spaces (Han, kana, Thai), which the tables keep no words of, are not
// counted: their runs are no words, and a text of them that quotes words of ASCII costs as much
// ("目locatingRules前音軌所"); a text of those letters alone that quotes no word of ASCII reads so
// by its cost alone. A text that quotes words of a script with a case beyond ASCII amid letters of
// one without (CostQuotingWordsBeyondAscii: "파이프라인 Витягування възстанови은") costs so as a
// text that quotes them, its words each weighed as their own language's, not as the rest's, whose
// tables hold none of their letters.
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

// The likeliest reading as the judges of its rivals weigh it: `cost`, its cost, or, where it reads
// as no language's text, the least of that and its cost as a text that quotes words of another
// script (CostQuotingWords); `signs`, the cost of its text, its prior aside, with each of its signs
// weighed by itself too (SignsOfClassCost); `opens_number`, whether it reads as its language's text
// only where a quotation mark before a number needs no mate (ReadsAsLanguage, `numbers_open`).
struct LikeliestWeighed {
  const Reading& reading;
  int64_t cost;
  int64_t signs;
  bool opens_number = false;
};

// A judge of a rival of the likeliest reading: does the rival make it a guess (RivalVerdict)?
using RivalJudge = RivalVerdict (*)(const LikeliestWeighed& best, const Reading& rival);

// However much likelier the model makes it, the likeliest does not read as the language of its
// rest where its letters, where `rival` reads others, are none that the language writes in prose
// and the rival's are, and the rival reads as words and as a language's text, and where the two
// differ, a word of some language at least, as many as the likeliest: the "cošperatie" of
// windows-1252, weighed as Latvian, amid Dutch words, for the "coöperatie" of Mac Roman. At any
// distance. The rest's English words tell nothing of the letters of a Latvian text around them,
// whose "pārvietots" windows-1252 reads as the "pârvietots" of no language, with the letters of
// French prose. Not where the rival, one character a byte as the likeliest is, reads elsewhere a
// sign beside a letter for a letter of the likeliest (ReadsSignForLetter), as bytes of letters
// read in another encoding do: Mac Roman's "registraºo, ˛ablonojn" amid Esperanto reads no prose
// of the rest's language, whose "º" it writes.
RivalVerdict ReadsLettersOfItsProse(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  if (rival.text.size() != own.size() ||
      ReadsSignForLetter(rival.text, own, rival.likelihood.language)) {
    return std::nullopt;
  }
  if (ReadsNoFewerWordsWhereTheyDiffer(rival.text, own) &&
      ReadsLettersOfOtherProse(best.reading, rival) && ReadsAsWords(rival.text) &&
      ReadsAsLanguage(rival)) {
    return true;
  }
  return std::nullopt;
}

// However much likelier the model makes it, the likeliest is a guess where it reads a blank beside
// a blank for each sign that a rival that reads as a language's words sets beside a number as
// texts set it (LeavesOutSignsBesideNumbers): no writer leaves out the signs of the prices.
RivalVerdict LeavesOutSignsOfNumbers(const LikeliestWeighed& best, const Reading& rival) {
  if (LeavesOutSignsBesideNumbers(rival.text, best.reading.text) && ReadsAsWords(rival.text) &&
      ReadsAsLanguage(rival)) {
    return true;
  }
  return std::nullopt;
}

// At any distance, the likeliest is a guess where it sets a sign right after a word's last letter
// where a rival, one character a byte as it is, reads a letter that the rest's language writes
// there (ReadsSignForWordsEnd): windows-1252's "prozkoum‡" for the Czech "prozkoumá" of Mac Roman.
RivalVerdict ReadsSignForLetterAtWordsEnd(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.text.size() == best.reading.text.size() && ReadsSignForWordsEnd(best.reading, rival)) {
    return true;
  }
  return std::nullopt;
}

// A rival far less likely is no doubt.
RivalVerdict IsFarLessLikely(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.likelihood.cost - best.cost >= kFarLessLikely) return false;
  return std::nullopt;
}

// A rival of a rarer encoding that differs from the likeliest in signs alone, each right before a
// number where the likeliest reads a sign beyond ASCII too, and reads there a sign that texts set
// before no number, neither a price nor one of IsSignSetBeforeNumbers, reads nothing there that a
// reader would take over the likeliest's, however its signs weigh each by itself: Mac Roman's
// "¨250" for the "¬250" of windows-1252, its "´250" for "«250", as its "═250" for "Í250"
// (ReadsRarerSignBeforeNumber). No doubt.
RivalVerdict ReadsRarerSignSetBeforeNoNumber(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior <= best.reading.prior || own.size() != other.size()) return std::nullopt;
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (own[i] < 0x80 || other[i] < 0x80 || !IsSeenSign(own[i]) || !IsSeenSign(other[i]) ||
        !NumberFollows(other, i) || (i > 0 && IsLetter(other[i - 1])) ||
        IsSignSetBeforeNumbers(other[i]) || IsCurrencySignBeforeAmounts(other[i])) {
      return std::nullopt;
    }
    found = true;
  }
  if (found) return false;
  return std::nullopt;
}

// The likeliest reads a quotation mark right before a number with no mate after it ("The total is
// “250"), which tells nothing of itself: a rival that reads a sign there, or a letter of no script
// of its own, is a doubt. One that reads a letter there is weighed as before any number
// (ReadsLetterBeforeNumber).
RivalVerdict ReadsOtherwiseWhereNumberOpens(const LikeliestWeighed& best, const Reading& rival) {
  if (best.opens_number &&
      DiffersInSignsAlone(best.reading.text, rival.text, /*letters_of_no_script=*/true)) {
    return true;
  }
  return std::nullopt;
}

// The likeliest sets a letter against a digit that the rival reads otherwise: a doubt or none as
// LetterAgainstDigitReadOtherwise tells, the rival's encoding taken as common where it is met as
// often as the likeliest's or more. Mac Roman's "È250" is one for the French "é250" of
// windows-1252; windows-1251's "з250" and windows-1250's "č250" are none.
RivalVerdict ReadsOtherwiseAgainstDigit(const LikeliestWeighed& best, const Reading& rival) {
  const Reading& own = best.reading;
  return LetterAgainstDigitReadOtherwise(own.text, rival.text, own.likelihood.language,
                                         /*as_common=*/rival.prior <= own.prior);
}

// A rival that reads a letter right before a number where the likeliest reads a sign is a doubt as
// near as the sign allows (LetterForSignBeforeNumber), whether it reads as words or not, where its
// letter is one that the likeliest's language writes or its encoding is met as often as the
// likeliest's or more: nothing speaks for Mac Roman's "Ö250" against the "…250" of windows-1252
// amid English words. Where its encoding is met more often than the likeliest's, it is a doubt as
// near as before any sign, be the likeliest's one that texts set before numbers: the bytes are then
// the commoner encoding's letter, and the rarer one's sign is likelier by the model, which weighs
// the signs of a class alike (the "§250" of IBM852, a sign of punctuation as a dash is, for the
// "õ250" of windows-1252 amid Dutch or German words, its "№250" of IBM866 for "ü250").
RivalVerdict ReadsLetterBeforeNumber(const LikeliestWeighed& best, const Reading& rival) {
  const Reading& own = best.reading;
  const std::optional<int64_t> near = LetterForSignBeforeNumber(own.text, rival.text);
  if (!near) return std::nullopt;
  return (rival.prior <= own.prior ||
          ReadsLetterOfLanguage(own.text, rival.text, own.likelihood.language)) &&
         rival.TextCost() - own.TextCost() <
             (rival.prior < own.prior ? std::max(*near, kFarLessLikely) : *near);
}

// A rival of a rarer encoding that reads a sign that texts do not set before numbers where the
// likeliest reads a letter there (IBM866's "═250" for the "Í250" of windows-1252) reads no other
// letters: no doubt.
RivalVerdict ReadsRarerSignBeforeNumber(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.prior > best.reading.prior &&
      LetterForSignBeforeNumber(rival.text, best.reading.text) == kFarLessLikely) {
    return false;
  }
  return std::nullopt;
}

// A rival that reads words of no language ("Itís" for "It’s") or sets a sign where no language
// does ("ìopenî" for "“open”") is no reading that a reader would take. Where the likeliest reads a
// word of no language itself, a rival that glues words of ASCII to letters of a script that parts
// no words by spaces reads words as their writers glue them: the Big5 "逾時move" for ISO-8859-2's
// "šOŽÉmove".
RivalVerdict ReadsNoWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  if (!ReadsAsWords(rival.text) && !(WordsOfNoLanguageIn(own, ScriptOfMostLetters(own)) > 0 &&
                                     ReadsAsWords(rival.text, /*glued_apart=*/true))) {
    return false;
  }
  return std::nullopt;
}

// The most characters of a run of a script that parts no words by spaces that ReadsLoneRunsForWords
// takes for the bytes of a word of another script read two a character, and the least words of
// ASCII letters, of kLeastLettersAround letters or more, amid which they must stand: a short text
// tells nothing by them ("文" of UTF-16BE is the "e‡" of windows-1252).
constexpr size_t kMostOfLoneRun = 2;
constexpr int kLeastWordsAround = 3;
constexpr size_t kLeastLettersAround = 3;

// A rival that reads, where the likeliest of no letter of the scripts that part no words by spaces
// (PartsNoWords) reads words of its language's commonest, runs of one or two such letters, each
// standing apart amid the text's words of ASCII letters, is no doubt: the bytes of the Esperanto
// "ĉi" of ISO-8859-3 are one ideograph of Shift_JIS, GB18030 and Big5 ("? Montri tiun authorized 蹇
// liston"), and a writer of those scripts glues a word of another script to theirs, or writes more
// of them.
RivalVerdict ReadsLoneRunsForWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (std::any_of(own.begin(), own.end(), PartsNoWords)) return std::nullopt;
  bool found = false;
  for (size_t i = 0; i < other.size();) {
    if (!PartsNoWords(other[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < other.size() && PartsNoWords(other[end])) ++end;
    if (end - i > kMostOfLoneRun || (i > 0 && IsLetter(other[i - 1])) ||
        (end < other.size() && IsLetter(other[end]))) {
      return std::nullopt;
    }
    found = true;
    i = end;
  }
  if (!found) return std::nullopt;
  const std::string_view language = best.reading.likelihood.language;
  bool known = true;
  int around = 0;
  ForEachLetterRun(own, [&](LetterRun run) {
    const std::u16string_view word = run.Of(own);
    known = known && (!HoldsBeyondAscii(word) || IsKnownWord(word, language));
    around += !HoldsBeyondAscii(word) && word.size() >= kLeastLettersAround;
  });
  if (known && around >= kLeastWordsAround) return false;
  return std::nullopt;
}

// A rival that reads beside a number a sign that texts do not set there where the likeliest reads
// one that they do is no doubt: "1500 §" for "1500 €", and before a number, a sign that texts set
// before none for a price (the "„250" of ISO-8859-16 for the "¥250" of windows-1252); the "§250"
// of a section stands as texts set it, and is weighed as any sign.
RivalVerdict SetsSignBesideNumberWorse(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (ReadsSignsBesideNumbersWorse(other, own, /*before=*/false)) return false;
  if (!ReadsSignsBesideNumbersWorse(other, own)) return std::nullopt;
  for (size_t i = 0; i < other.size(); ++i) {
    if (other[i] != own[i] && IsSignSetBeforeNumbers(other[i])) return std::nullopt;
  }
  return false;
}

// Whether the sign at `at` of `text`, one that typography sets after a word (IsSetAfterWord), may
// be set so there: anywhere but between two letters, and there between two whole words
// (IsWholeWordAt: "yes—no"), not amid the letters of none (the "Wyb—r" of windows-1252 for the
// Polish "Wybór" of Mac Central European). A mark of a name may stand anywhere.
bool MayBeSetAfterWordAt(std::u16string_view text, size_t at) {
  if (!IsSetAfterWord(text[at])) return false;
  const bool dash_or_ellipsis = u_charType(text[at]) == U_DASH_PUNCTUATION || text[at] == u'\u2026';
  if (!dash_or_ellipsis || at == 0 || at + 1 >= text.size() || !IsLetter(text[at - 1]) ||
      !IsLetter(text[at + 1])) {
    return true;
  }
  return IsWholeWordAt(text, at - 1) && IsWholeWordAt(text, at + 1);
}

// However near in likelihood, a rival that reads, wherever the two differ, a sign set as no
// language sets it beside a word's letters (SetAsNoLanguage: between two, a symbol after one, a
// number or punctuation before one) where the likeliest reads a letter reads no other letters but
// the bytes of letters as signs, and is no doubt where the model makes the likeliest's text the
// likelier, the priors aside, and the likeliest reads as its language's words: the
// "przechowywa¨" of windows-1257 and the "firm´" of Mac Roman for the Polish "przechowywać" and
// "firmę" of Mac Central European, the "¼okerojn" of windows-1252 for the Esperanto "ĵokerojn" of
// ISO-8859-3; each side reads one word that the tables do not hold, so that the words alone tell
// neither. A dash or an ellipsis between two whole words is set so by typography ("yes—no"), and
// stays with the later judges (MayBeSetAfterWordAt).
RivalVerdict ReadsSignsAmidLettersForLetters(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size() ||
      rival.likelihood.cost - rival.prior <= best.reading.likelihood.cost - best.reading.prior) {
    return std::nullopt;
  }
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (!IsLetter(own[i]) || IsLetter(other[i]) || MayBeSetAfterWordAt(other, i) ||
        !SetAsNoLanguage(other, i, rival.likelihood.language, /*for_letter=*/true)) {
      return std::nullopt;
    }
    found = true;
  }
  if (found && ReadsAsLanguage(best.reading) && ReadsAsWords(own)) return false;
  return std::nullopt;
}

// A rival that differs from the likeliest only in letters otherwise formed (the "şi" of
// windows-1250 for the Romanian "și" of ISO-8859-16, DiffersInLetterFormsAlone) reads the text
// that the likeliest reads, where the likeliest's language writes both forms: no doubt, however
// near. Turkish writes the "ş" alone.
RivalVerdict ReadsLettersOtherwiseFormedAlone(const LikeliestWeighed& best, const Reading& rival) {
  const std::string_view language = best.reading.likelihood.language;
  if (DiffersInLetterFormsAlone(best.reading.text, rival.text) && WritesLetter(u'ş', language) &&
      WritesLetter(u'ș', language)) {
    return false;
  }
  return std::nullopt;
}

// The judges of a rival reading, asked in this order until one tells: what the earlier tell holds
// whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr RivalJudge kRivalJudges[] = {
    ReadsLettersOtherwiseFormedAlone,
    ReadsLettersOfItsProse,
    ReadsSignForLetterAtWordsEnd,
    LeavesOutSignsOfNumbers,
    IsFarLessLikely,
    ReadsRarerSignSetBeforeNoNumber,
    ReadsOtherwiseWhereNumberOpens,
    ReadsOtherwiseAgainstDigit,
    ReadsLetterBeforeNumber,
    ReadsRarerSignBeforeNumber,
    ReadsNoWords,
    ReadsLoneRunsForWords,
    SetsSignBesideNumberWorse,
    ReadsSignsAmidLettersForLetters,
};
// clang-format on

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
             : ReadsAsManyWords(best.reading, rival) ||
                   ReadsWordsThatTheMarginDoesNotTell(best.reading, rival);
}

}  // namespace

bool IsGuess(const std::vector<Reading>& readings, const Reading& best, TextSyntax syntax) {
  LikeliestWeighed weighed{best, best.likelihood.cost,
                           best.likelihood.cost - best.prior + SignsOfClassCost(best.text)};
  const bool reads_as_language = ReadsAsLanguage(best);
  weighed.opens_number = !reads_as_language && ReadsAsLanguage(best, /*numbers_open=*/true);
  if (!reads_as_language && !weighed.opens_number) {
    const std::optional<int64_t> quoting = CostQuotingWords(best, syntax);
    if (!quoting) return true;
    weighed.cost = std::min(weighed.cost, *quoting);
  } else if (ReadsAsLettersByChance(best, syntax)) {
    return true;
  }
  return ReadsNoWordOfItsLanguage(best) || ReadsLoneWordOfCapitalsOfNoLanguage(best) ||
         MisreadsALetter(best) || ReadsSignsForWordsOfOtherLength(readings, best) ||
         MixesScriptsWithCaseInWord(best.text) ||
         std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
           return &reading != &best && MakesGuess(weighed, reading);
         });
}

namespace {

// Whether `best`, a reading of ASCII bytes (but for stray controls) as ASCII, which every encoding
// of ASCII reads alike, is a guess: only where a rival near in likelihood reads other letters, as
// UTF-16 may ("12.50" with the end of file of DOS is no guess, though it reads as no language).
bool IsGuessOfAscii(const std::vector<Reading>& readings, const Reading& best) {
  return std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text != best.text &&
           reading.likelihood.cost - best.likelihood.cost < kFarLessLikely &&
           std::any_of(
               reading.text.begin(), reading.text.end(), [](char16_t c) { return IsLetter(c); }) &&
           ReadsAsWords(reading.text);
  });
}

// The DOS code pages, which are not weighed (no reading is taken in them) but witness that the
// bytes are theirs: of Western Europe CP850 (whose letters CP437, CP858, CP860 and CP865 set at the
// same bytes but for a few), CP861, the Icelandic, and CP863, the French of Canada; CP862, the
// Hebrew, whose letters IBM866 reads as Cyrillic capitals ("ЩМЕН, ОД" for "שלום, מה"), and CP1125,
// the Ukrainian, whose "і" and "ї" IBM866 reads as the "ў" and "∙" of Belarusian ("Привўт"), and
// CP775, the Baltic, whose "š" of Latvian and Lithuanian Mac Roman reads as a quotation mark
// ("pasaule ’odien." for "pasaule šodien.").
constexpr std::string_view kUnweighedWitnesses[] = {"ibm-850", "ibm-861",  "ibm-863",
                                                    "ibm-862", "ibm-1125", "ibm-775"};

// Whether `text` sets a closing sign (a closing quotation mark or bracket) at a word's start, after
// a blank or the text's start and before a letter, where `other`, a reading of the same bytes one
// character a unit, reads a letter: no writer opens a word with a closing sign, so the "’odien"
// that Mac Cyrillic reads for the Latvian "šodien" of CP775 is a letter read as a sign.
bool ReadsClosingSignForLetter(std::u16string_view text, std::u16string_view other) {
  if (text.size() != other.size()) return false;
  for (size_t at = 0; at + 1 < text.size(); ++at) {
    const int8_t type = u_charType(text[at]);
    if ((type == U_FINAL_PUNCTUATION || type == U_END_PUNCTUATION) && IsLetter(other[at]) &&
        IsLetter(text[at + 1]) && (at == 0 || IsSpace(text[at - 1]))) {
      return true;
    }
  }
  return false;
}

// Whether `part` reads as a language's text in one of kUnweighedWitnesses, likelier there, priors
// aside, than `best` reads, and as words better: where the two differ, fewer words of no language
// (ReadsAsManyWords one way and not the other), or as many but a sign where `best` reads a letter,
// as the bytes of a wrong encoding read letters as signs far more often than the reverse. So
// "Ça coûte très cher à Noël." of CP850, read as the Mac Roman "Äa coñte träs cher Ö Noâl.", the
// Danish "på" read as the windows-1252 "p†" (a dagger after a letter is a footnote's mark, so no
// judge of the listed readings alone tells it) and the Spanish "¡Qué" read as the "şQué" of
// ISO-8859-16 are the guesses that they are; the "Merci –?" of windows-1252 is no "Merci û?". Where
// `best` sets a closing sign at a word's start where the witness reads a letter
// (ReadsClosingSignForLetter), a witness nearly as likely (kSignsNear) tells it. Where
// the two differ only before a number, what a witness reads there is weighed as a rival's is
// (MakesGuess): a letter against a digit that is no doubt (LetterAgainstDigitReadOtherwise, the
// witness taken as the rarer), or a sign that texts do not set before numbers where `best` reads a
// letter (the "¾250" of CP850 for the "ó250" of windows-1252), witnesses nothing.
bool ReadsLikelierUnweighed(std::string_view part, bool whole, TextSyntax syntax,
                            const Reading& best) {
  return std::any_of(
      std::begin(kUnweighedWitnesses), std::end(kUnweighedWitnesses), [&](std::string_view name) {
        const Reading witness = ReadingIn(part, whole, syntax, std::string(name));
        return witness.decodes && witness.text != best.text && ReadsAsLanguage(witness) &&
               LetterAgainstDigitReadOtherwise(best.text, witness.text, best.likelihood.language,
                                               /*as_common=*/false)
                   .value_or(true) &&
               LetterForSignBeforeNumber(witness.text, best.text) != kFarLessLikely &&
               (ReadsClosingSignForLetter(best.text, witness.text)
                    ? witness.likelihood.cost < best.TextCost() - best.prior + kSignsNear
                    : witness.likelihood.cost < best.TextCost() - best.prior &&
                          ReadsAsManyWords(best, witness) &&
                          (!ReadsAsManyWords(witness, best) ||
                           ReadsOtherwiseThanDeclared(best.text, witness.text) ||
                           witness.likelihood.cost + kFarLessLikely <
                               best.TextCost() - best.prior));
      });
}

// The script of most of the letters beyond ASCII of `text`: that of its encoding's own letters,
// whatever the words of ASCII among them.
UScriptCode ScriptBeyondAscii(std::u16string_view text) {
  std::u16string beyond;
  std::copy_if(text.begin(), text.end(), std::back_inserter(beyond),
               [](char16_t c) { return c >= 0x80; });
  return ScriptOfMostLetters(beyond);
}

// Whether `other`, of as many units as `own`, reads as `own` does but where `own` reads a character
// beyond ASCII that no text holds: the "ist¨" of windows-1257 for the "ist•" of windows-1252 with a
// stray 0x8D, whose letters are the same.
bool ReadsOtherwiseOnlyForUnread(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && !(own[i] >= 0x80 && IsJunk(own[i]))) return false;
  }
  return true;
}

// Whether `best`, the likeliest reading of `part`, reads a letter for a byte that the encoding of
// most texts that declare nothing (kFallback), or one commoner than its own (of a lower prior)
// that reads its letters beyond ASCII in the same script (ScriptBeyondAscii) and, where the two
// differ, as many words of some language, leaves undefined, and is no likelier, the prior of its
// encoding aside, than that encoding's reading with a sign for each such byte
// (CostWithSignsForUnread): the bytes are as well a text of that encoding with a damaged byte, as
// a declared reading's may be (Declaration::WithUnreadBytes). "Das Haus ist alt" and a stray 0x81
// read no likelier as the "altü" of IBM852 than as "alt•", nor "Привет, как" of windows-1251 and a
// stray 0x98 as the "ѕривет, Шкак" of Mac Cyrillic, whose small letters are those of
// windows-1251, than as "Привет, •как".
bool ReadsLetterForDamagedByte(std::string_view part, bool whole, TextSyntax syntax,
                               const Reading& best) {
  if (best.encoding == kFallback) return false;
  // A commoner encoding's reading that reads fewer words where the two differ (the "cošperatie" of
  // windows-1254, which leaves the byte of Mac Roman's "é" undefined, for "coöperatie") is no text
  // of it with a damaged byte, but another encoding's letters.
  const auto damaged_in = [&](std::string_view encoding, bool fallback) {
    const Reading damaged = ReadingIn(part, whole, syntax, std::string(encoding));
    if (!damaged.holds_junk ||
        !(ReadsLetterForUnread(damaged.text, best.text) ||
          (fallback && ReadsOtherwiseOnlyForUnread(damaged.text, best.text)))) {
      return false;
    }
    if (!fallback) {
      if (ScriptBeyondAscii(damaged.text) != ScriptBeyondAscii(best.text) ||
          WordsOfSomeLanguageReadOtherwise(damaged.text, best.text) <
              WordsOfSomeLanguageReadOtherwise(best.text, damaged.text)) {
        return false;
      }
    }
    return best.likelihood.cost - best.prior >= CostWithSignsForUnread(damaged, syntax);
  };
  if (damaged_in(kFallback, /*fallback=*/true)) return true;
  for (const EncodingPrior& commoner : EncodingPriors()) {
    if (commoner.cost >= best.prior) break;
    if (commoner.encoding != kFallback && commoner.encoding != kUtf8 &&
        damaged_in(commoner.encoding, /*fallback=*/false)) {
      return true;
    }
  }
  return false;
}

// Of `readings` (WeighedByWords), the likeliest of those not far less likely than `first`, the
// likeliest by their signs (LikeliestBySigns), whose text is as likely or likelier than its, the
// priors of their encodings aside, and that read as words and each of their words beyond ASCII as
// one of a language as which the text is not far less likely (ReadsAsWordsOfLanguageNear), where
// `first` reads as no language's text nor so: only the rarer prior of its encoding lost it the
// choice, and a reader takes the words. The Esperanto "Dokumento printable finiĝis neatendite
// interne de ObjectiveC atributnomo" of ISO-8859-3 and the "finiøis" of windows-1252 are weighed
// alike as Interlingua, which writes neither "ĝ" nor "ø", but "finiĝis" is a word of Esperanto.
// Nothing where none reads so.
const Reading* LikelierAsWords(const std::vector<Reading>& readings, const Reading& first,
                               TextSyntax syntax) {
  if (ReadsAsLanguage(first) || ReadsAsWordsOfLanguageNear(first, syntax)) return nullptr;
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - first.likelihood.cost >= kFarLessLikely) break;
    if (&reading != &first && reading.text != first.text &&
        reading.likelihood.cost - reading.prior <= first.likelihood.cost - first.prior &&
        ReadsAsWords(reading.text) && ReadsAsWordsOfLanguageNear(reading, syntax)) {
      return &reading;
    }
  }
  return nullptr;
}

}  // namespace

void PutLikeliestQuotingFirst(std::vector<Reading>& readings, TextSyntax syntax) {
  if (readings.empty() || ReadsAsLanguage(readings.front())) return;
  const int64_t first = readings.front().likelihood.cost;
  auto taken = readings.end();
  int64_t least = first;
  for (auto reading = readings.begin();
       reading != readings.end() && reading->likelihood.cost - first < kFarLessLikely; ++reading) {
    const std::optional<int64_t> quoting = CostQuotingWordsBeyondAscii(*reading, syntax);
    if (quoting && *quoting < least) {
      least = *quoting;
      taken = reading;
    }
  }
  if (taken != readings.end()) std::rotate(readings.begin(), taken, std::next(taken));
}

Encoding Likeliest(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt,
                   bool ascii) {
  std::vector<Reading> readings = WeighedByWords(WeighedReadings(part, whole, syntax), syntax);
  PutLikeliestQuotingFirst(readings, syntax);
  if (readings.empty()) {
    WarnOfGuess(kFallback);
    return {std::string(kFallback), 0};
  }
  const Reading& likeliest = LikeliestBySigns(readings);
  // A reading taken for its words over the likeliest is a guess still: its text reads as no
  // language's.
  const Reading* as_words = LikelierAsWords(readings, likeliest, syntax);
  const Reading& best = as_words ? *as_words : likeliest;
  const bool read_as_ascii = ascii && !HoldsBeyondAscii(best.text);
  if (in_doubt || as_words ||
      (read_as_ascii
           ? IsGuessOfAscii(readings, best)
           : IsGuess(readings, best, syntax) || ReadsLikelierUnweighed(part, whole, syntax, best) ||
                 ReadsLetterForDamagedByte(part, whole, syntax, best))) {
    WarnOfGuess(best.encoding);
  }
  return {best.encoding, 0};
}

namespace {

// Whether `encoding` is a form of UTF-16.
bool IsUtf16(std::string_view encoding) { return StartsWithIgnoreCase(encoding, "UTF-16"); }

// The weighed readings of `bytes` in the encodings that are no form of UTF-16: those that a text
// told as UTF-16, by its mark or its NULs, is read in where it reads worse in UTF-16.
std::vector<Reading> ReadingsButUtf16(std::string_view bytes, bool whole, TextSyntax syntax) {
  std::vector<Reading> readings = WeighedReadings(bytes, whole, syntax);
  std::erase_if(readings, [](const Reading& reading) { return IsUtf16(reading.encoding); });
  return readings;
}

// Whether `best` reads as a language's text, far likelier, its prior aside, than `own`, the
// reading in UTF-16 that it rivals.
bool ReadsFarBetterThanUtf16(const Reading& best, const Reading& own) {
  return ReadsAsLanguage(best) &&
         best.likelihood.cost - best.prior + kFarLessLikely <= own.likelihood.cost;
}

}  // namespace

std::optional<Encoding> BelyingMark(std::string_view head, const Encoding& marked,
                                    TextSyntax syntax, bool whole) {
  if (!IsUtf16(marked.name)) return std::nullopt;
  const std::string_view text = head.substr(marked.mark_size);
  const std::string_view start = text.substr(0, std::min(text.size(), kSniffSize));
  if (start.empty() || std::any_of(start.begin(), start.end(), [](char c) {
        return c == '\0' || IsLeftOutControlByte(static_cast<unsigned char>(c), false);
      })) {
    return std::nullopt;
  }
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  // A text cut within its last unit is weighed without it.
  const Reading own =
      ReadingIn(part.substr(0, part.size() & ~size_t{1}), part_whole, syntax, marked.name);
  if (!own.holds_junk && ReadsAsLanguage(own) && !ReadsAsLettersByChance(own, syntax))
    return std::nullopt;
  std::vector<Reading> readings = ReadingsButUtf16(part, part_whole, syntax);
  std::optional<Reading> utf8;
  if (lexconv::IsValidUtf8(WithoutCutSequence(part, part_whole))) {
    utf8 = ReadingIn(part, part_whole, syntax, std::string(kUtf8));
  } else {
    readings = WeighedByWords(std::move(readings), syntax);
    if (readings.empty()) return std::nullopt;
  }
  const Reading& best = utf8 ? *utf8 : LikeliestBySigns(readings);
  if (!ReadsFarBetterThanUtf16(best, own)) return std::nullopt;
  Encoding taken = DetectEncoding(text, syntax, whole);
  if (IsUtf16(taken.name)) return std::nullopt;
  kLogger.W(
      "the text starts with the mark of {}, but its bytes read better as {}: they are read so",
      marked.name, taken.name);
  taken.mark_size += marked.mark_size;
  return taken;
}

bool Utf16ReadsWorseThanItsBytes(std::string_view start, bool whole, TextSyntax syntax,
                                 std::string_view utf16) {
  const bool even = start.size() % 2 == 0;
  const Reading own = ReadingIn(start.substr(0, start.size() & ~size_t{1}), whole && even, syntax,
                                std::string(utf16));
  // A character beyond the first plane, a pair of units that no other encoding's bytes make by
  // chance, speaks for UTF-16 (emoji alone read as no language's text).
  if (ReadsAsLanguage(own) || std::any_of(own.text.begin(), own.text.end(),
                                          [](char16_t c) { return U16_IS_SURROGATE(c); })) {
    return false;
  }
  std::string kept;
  const std::string_view bytes = WithoutStrayControls(start, kept);
  const std::vector<Reading> readings =
      WeighedByWords(ReadingsButUtf16(bytes, whole, syntax), syntax);
  return !readings.empty() && ReadsFarBetterThanUtf16(LikeliestBySigns(readings), own);
}

}  // namespace brevane::docs::charset
