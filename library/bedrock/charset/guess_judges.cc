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
  // Whether a reading of an encoding commoner than the likeliest's reads otherwise a sign that the
  // likeliest sets at a word's start right against a number (a letter or another sign).
  bool commoner_otherwise_before_number = false;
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

// The script of most of the letters that the encoding `name`, one of EncodingPriors, reads for
// the bytes beyond ASCII, each alone: the Latin of windows-1252 and Mac Roman, the Cyrillic of
// KOI8-R and IBM866, the Hebrew of windows-1255 (whose "ƒ" is a sign of money); USCRIPT_COMMON
// for an encoding that is none of them or reads none so.
UScriptCode ScriptOfEncoding(std::string_view name) {
  static const std::vector<std::pair<std::string_view, UScriptCode>> scripts = [] {
    std::vector<std::pair<std::string_view, UScriptCode>> found;
    for (const EncodingPrior& prior : EncodingPriors()) {
      std::u16string letters;
      for (int byte = 0x80; byte <= 0xFF; ++byte) {
        std::u16string text;
        TextDecoder(std::string(prior.encoding))
            .Decode(std::string(1, static_cast<char>(byte)), /*last=*/true, text);
        if (text.size() == 1 && IsLetter(text[0])) letters += text;
      }
      found.emplace_back(prior.encoding, ScriptOfMostLetters(letters));
    }
    return found;
  }();
  const auto found = std::find_if(scripts.begin(), scripts.end(),
                                  [&](const auto& script) { return script.first == name; });
  return found == scripts.end() ? USCRIPT_COMMON : found->second;
}

// At any distance, the likeliest is a guess where the letters of its encoding are of another
// script than most of the text's (ScriptOfEncoding), and it reads, wherever a rival of a commoner
// encoding, one character a byte as it is, reads otherwise, a sign at a word's start right against
// a number (StandsGluedBeforeNumber), neither a price nor one that texts set before numbers
// (IsSignSetBeforeNumbers), where the rival reads a letter of that script: the KOI8-R
// "Die Summe ist °250" and the IBM866 "∙250" for the "œ250" and "ù250" of windows-1252, the
// windows-1255 "×250" for its "ª250". Its encoding was taken for the model's weighing of a sign
// against a letter that the language seldom writes, for none of its own letters, where texts set
// neither so.
RivalVerdict ReadsSignsOfOtherScriptForLetters(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior >= best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  const UScriptCode script = ScriptOfMostLetters(own);
  const UScriptCode own_script = ScriptOfEncoding(best.reading.encoding);
  if (script == USCRIPT_COMMON || own_script == USCRIPT_COMMON || own_script == script) {
    return std::nullopt;
  }
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] &&
        (IsLetter(own[i]) || IsSpace(own[i]) || !IsLetter(other[i]) ||
         ScriptOf(other.substr(i, 1)) != script || !StandsGluedBeforeNumber(own, i) ||
         IsCurrencySignBeforeAmounts(own[i]) || IsSignSetBeforeNumbers(own[i]))) {
      return std::nullopt;
    }
  }
  return true;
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

// Whether texts set `c`, a sign, right after a word's last letter: a mark that ends a sentence or
// a clause, a quotation mark or an apostrophe, a closing bracket, or a sign that typography sets
// after a word (IsSetAfterWord).
bool IsSetAtWordsEnd(char16_t c) {
  const auto type = static_cast<UCharCategory>(u_charType(c));
  return u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION) ||
         u_hasBinaryProperty(c, UCHAR_QUOTATION_MARK) || type == U_END_PUNCTUATION ||
         type == U_FINAL_PUNCTUATION || IsSetAfterWord(c);
}

// The likeliest is a guess where it sets a sign beyond ASCII that texts set after no word
// (IsSetAtWordsEnd) right after a small letter, ending a run of letters that is no word, where a
// rival near in likelihood, one character a byte as it is, reads there a small letter of the same
// script that the rival's language writes, whatever the rest tells: the "dzi¶" of windows-1252
// for the Polish "dziś" of ISO-8859-2 in "Jest dziś.", whose rest holds too few words to tell a
// language (ReadsSignForLetterAtWordsEnd asks it).
RivalVerdict ReadsLetterForSymbolAtWordsEnd(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size()) return std::nullopt;
  for (size_t i = 1; i < own.size(); ++i) {
    const std::optional<SymbolClass> sign = ClassOf(own[i]);
    if (own[i] < 0x80 || own[i] == other[i] ||
        (sign != SymbolClass::kSymbol && sign != SymbolClass::kPunctuation) ||
        IsSetAtWordsEnd(own[i]) || !u_islower(own[i - 1]) || !u_islower(other[i]) ||
        (i + 1 < own.size() && (IsLetter(own[i + 1]) || IsLetter(other[i + 1]))) ||
        ScriptOf(own.substr(i - 1, 1)) != ScriptOf(other.substr(i, 1)) ||
        !WritesLetter(other[i], rival.likelihood.language) || IsWrittenWordAt(own, i - 1)) {
      continue;
    }
    return true;
  }
  return std::nullopt;
}

// The likeliest is a guess where it reads a blank beyond ASCII (a no-break space) at each place
// where a rival of an encoding met as often or more, one character a byte as it is, reads a letter:
// the bytes are the commoner encoding's letter, which the blank leaves out of the text, be it
// within a word or against a number, where the rival's letter stands as no word does (ReadsNoWords
// of ReadsAsWords). So KOI8-R's "co peratie co peratie 250 ." for the Dutch "coöperatie" of Mac
// Roman, which windows-1252 reads "cošperatie", and its " 250." for the "š250." of windows-1252.
RivalVerdict ReadsBlankForLetter(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior > best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] && !(own[i] >= 0x80 && IsSpace(own[i]) && IsLetter(other[i]))) {
      return std::nullopt;
    }
  }
  return true;
}

// A rival far less likely is no doubt.
RivalVerdict IsFarLessLikely(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.likelihood.cost - best.cost >= kFarLessLikely) return false;
  return std::nullopt;
}

// Whether the character at `at` of `text` is a capital that opens a sentence: the text's first
// character, or one after a mark that ends a sentence and blanks.
bool OpensSentenceWithCapitalAt(std::u16string_view text, size_t at) {
  if (!u_isupper(text[at])) return false;
  size_t before = at;
  while (before > 0 && IsSpace(text[before - 1])) --before;
  return before == 0 || (before < at && u_hasBinaryProperty(text[before - 1], UCHAR_S_TERM));
}

// A rival that reads otherwise only the capitals that open the likeliest's sentences, each as a
// sign or a blank glued to the small letters of its word, or as the same letter small, reads no
// text that a writer writes: Mac Cyrillic's "—пасибо большое!", " ак вас зовут?" and "я не
// понимаю." for the Russian "Спасибо большое!", "Как вас зовут?" and "Я не понимаю." of
// windows-1251. No doubt, however near: the two read the same words.
RivalVerdict ReadsOtherwiseOpeningCapitalsAlone(const LikeliestWeighed& best,
                                                const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size() || own == other) return std::nullopt;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    const bool small_follows = i + 1 < own.size() && u_islower(own[i + 1]);
    if (!OpensSentenceWithCapitalAt(own, i) ||
        !(other[i] == static_cast<char16_t>(u_tolower(own[i])) ||
          (small_follows && !IsLetter(other[i])))) {
      return std::nullopt;
    }
  }
  return false;
}

// Whether the character at `at` of `text` is a vulgar fraction that stands as a quantity: after
// digits ("1½") or a blank or the text's start, and before a blank or the text's end ("½ cup").
bool StandsAsFractionAt(std::u16string_view text, size_t at) {
  const double value = u_getNumericValue(text[at]);
  if (u_charType(text[at]) != U_OTHER_NUMBER || value == U_NO_NUMERIC_VALUE ||
      value == static_cast<double>(static_cast<int64_t>(value))) {
    return false;
  }
  return (at == 0 || IsSpace(text[at - 1]) || IsAsciiDigit(text[at - 1])) &&
         (at + 1 == text.size() || IsSpace(text[at + 1]));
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

// A rival that reads a letter right before a number where the likeliest reads a sign is a doubt,
// whether it reads as words or not, where its letter is one that the likeliest's language writes or
// its encoding is met as often as the likeliest's or more: nothing speaks for Mac Roman's "Ö250"
// against the "…250" of windows-1252 amid English words. It is one where its text, with what each
// character costs at a word's start right against the number (GluedBeforeNumbersApart), is nearly
// as likely (kSignsNear): texts set a quotation mark, a price or another sign so far more often
// than a small letter beyond ASCII, which the model, weighing what follows a character alone, does
// not tell, so that the "é250" of IBM852 and the "ã250" of Mac Roman are no doubt of the French
// "‚250" and "‹250" of windows-1252. Where an encoding commoner than the likeliest's reads the
// bytes otherwise there (a letter, or another sign: the "¹250" of windows-1252 for the "№250" of
// windows-1251), the likeliest's sign may be the rarer encoding's by chance, and where the rival
// reads a capital there, as codes are written (ReadsCapitalGluedToNumber: the "Ü5" of Mac Roman for
// the "†5" of windows-1252), the rival is a doubt as near as the sign allows
// (LetterForSignBeforeNumber). Where the rival's own encoding is met more often than the
// likeliest's, it is a doubt as near as before any sign, be the likeliest's one that texts set
// before numbers: the bytes are then the commoner encoding's letter, and the rarer one's sign is
// likelier by the model, which weighs the signs of a class alike (the "§250" of IBM852, a sign of
// punctuation as a dash is, for the "õ250" of windows-1252 amid Dutch or German words, its "№250"
// of IBM866 for "ü250").
RivalVerdict ReadsLetterBeforeNumber(const LikeliestWeighed& best, const Reading& rival) {
  const Reading& own = best.reading;
  const std::optional<int64_t> near = LetterForSignBeforeNumber(own.text, rival.text);
  if (!near) return std::nullopt;
  const int64_t apart = rival.TextCost() - own.TextCost();
  if (rival.prior < own.prior) return apart < std::max(*near, kFarLessLikely);
  if (rival.prior != own.prior &&
      !ReadsLetterOfLanguage(own.text, rival.text, own.likelihood.language)) {
    return false;
  }
  if (best.commoner_otherwise_before_number || ReadsCapitalGluedToNumber(own.text, rival.text)) {
    return apart < *near;
  }
  return apart + GluedBeforeNumbersApart(own.text, rival.text) < kSignsNear;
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

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads words
// but for the letters beyond ASCII with a case that it reads against a digit where `own` reads
// otherwise (SetsCasedLetterAgainstDigitAt), each taken as a letter of ASCII of its case, as codes
// and sizes set one ("A4"), and reads a letter elsewhere where `own` reads otherwise: the Czech
// "Č250 nový" of IBM852 and the Spanish "Ñ12 reunión" of Mac Roman, whose words are words where
// windows-1250 reads "¬250 nově" and windows-1252 "„12 reuni—n". Where the two differ only against
// digits ("ё20" of windows-1251 for the "£20" of windows-1252), nothing of its words speaks for it.
bool ReadsWordsButAgainstDigits(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  std::u16string as_words(other);
  bool elsewhere = false;
  for (size_t i = 0; i < other.size(); ++i) {
    if (other[i] != own[i] && SetsCasedLetterAgainstDigitAt(other, i)) {
      as_words[i] = u_isupper(other[i]) ? u'A' : u'a';
    } else if (other[i] != own[i] && IsLetter(other[i])) {
      elsewhere = true;
    }
  }
  return elsewhere && ReadsAsWords(as_words);
}

// A rival that reads words of no language ("Itís" for "It’s") or sets a sign where no language
// does ("ìopenî" for "“open”") is no reading that a reader would take. Where the likeliest reads a
// word of no language itself, a rival that glues words of ASCII to letters of a script that parts
// no words by spaces reads words as their writers glue them: the Big5 "逾時move" for ISO-8859-2's
// "šOŽÉmove". A letter that a rival sets against a digit is weighed as a code's, where it reads
// other letters elsewhere (ReadsWordsButAgainstDigits).
RivalVerdict ReadsNoWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  if (!ReadsAsWords(rival.text) &&
      !(WordsOfNoLanguageIn(own, ScriptOfMostLetters(own)) > 0 &&
        ReadsAsWords(rival.text, /*glued_apart=*/true)) &&
      !ReadsWordsButAgainstDigits(own, rival.text)) {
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

// Whether the letters of ASCII right before `start` or right after `end` of `text`, glued to the
// characters between, are a run of ASCII letters alone that is no word that some language writes
// (IsWrittenWordOfAscii): the "traser" and "nstablon" that an ideograph cuts of "traserĉado" and
// "ĉenstablon", not the "Python" and "Java" that a writer of Chinese glues to "和".
bool GluedToPartOfNoWord(std::u16string_view text, size_t start, size_t end) {
  size_t before = start;
  while (before > 0 && IsAsciiAlpha(text[before - 1])) --before;
  size_t after = end;
  while (after < text.size() && IsAsciiAlpha(text[after])) ++after;
  const auto of_no_word = [](std::u16string_view part, char16_t beyond) {
    return !part.empty() && !IsLetter(beyond) && !IsWrittenWordOfAscii(part);
  };
  return of_no_word(text.substr(before, start - before), before > 0 ? text[before - 1] : u' ') ||
         of_no_word(text.substr(end, after - end), after < text.size() ? text[after] : u' ');
}

// Whether `language` writes each letter beyond ASCII of `word` between the characters about it
// (WritesLetterBetween; a space at the word's ends).
bool WritesEachLetterBetweenItsOwn(std::u16string_view word, std::string_view language) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] >= 0x80 &&
        !WritesLetterBetween(i > 0 ? word[i - 1] : u' ', word[i],
                             i + 1 < word.size() ? word[i + 1] : u' ', language)) {
      return false;
    }
  }
  return true;
}

// How many of the words of ASCII letters of `reading` must be among the commonest of its language
// for them to tell that language (WordsOfAsciiTellItsLanguage): one may be a name or a term.
constexpr int kWordsOfAsciiTellingLanguage = 2;

// Whether kWordsOfAsciiTellingLanguage of the words of ASCII letters of `reading`, a page's tags
// left out, are among the commonest of its language (IsCommonWordOfAscii).
bool WordsOfAsciiTellItsLanguage(const Reading& reading) {
  const AlikeRest all = AlikeRestOf(reading, reading);
  int found = 0;
  ForEachLetterRun(all.words, [&](LetterRun run) {
    const std::u16string_view word = run.Of(all.words);
    found += !HoldsBeyondAscii(word) && IsCommonWordOfAscii(word, reading.likelihood.language);
  });
  return found >= kWordsOfAsciiTellingLanguage;
}

// How many words of `text` are of ASCII letters alone, of kLeastLettersAround letters or more.
int WordsOfAsciiLetters(std::u16string_view text) {
  int words = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    words += !HoldsBeyondAscii(word) && word.size() >= kLeastLettersAround;
  });
  return words;
}

// A rival that reads, where the likeliest of no letter of the scripts that part no words by spaces
// (PartsNoWords) reads words of its language's commonest, runs of one or two such letters, each
// standing apart amid the text's words of ASCII letters, is no doubt: the bytes of the Esperanto
// "ĉi" of ISO-8859-3 are one ideograph of Shift_JIS, GB18030 and Big5 ("? Montri tiun authorized 蹇
// liston"), and a writer of those scripts glues a word of another script to theirs, or writes more
// of them. Nor is one whose runs are glued to the letters of ASCII of a part of no word
// (GluedToPartOfNoWord), where the likeliest's words are its language's commonest or words whose
// letters beyond ASCII it writes between the letters about them, and its words of ASCII tell its
// language (WordsOfAsciiTellItsLanguage): the "traser訛do" of Shift_JIS, its ideograph the
// bytes of "ĉa", for the Esperanto "problemo pri traserĉado". A writer glues whole words to
// ideographs. Not the "geografin雜" of GB18030 for the Albanian "geografinës" of windows-1252 amid
// "vietos constructing ilguma", which is the Lithuanian "geografinės" of windows-1257.
RivalVerdict ReadsLoneRunsForWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (std::any_of(own.begin(), own.end(), PartsNoWords)) return std::nullopt;
  bool found = false;
  bool glued = false;
  for (size_t i = 0; i < other.size();) {
    if (!PartsNoWords(other[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < other.size() && PartsNoWords(other[end])) ++end;
    if (end - i > kMostOfLoneRun) return std::nullopt;
    if ((i > 0 && IsLetter(other[i - 1])) || (end < other.size() && IsLetter(other[end]))) {
      if (!GluedToPartOfNoWord(other, i, end)) return std::nullopt;
      glued = true;
    }
    found = true;
    i = end;
  }
  if (!found) return std::nullopt;
  const std::string_view language = best.reading.likelihood.language;
  bool known = true;
  ForEachLetterRun(own, [&](LetterRun run) {
    const std::u16string_view word = run.Of(own);
    known = known && (!HoldsBeyondAscii(word) || IsKnownWord(word, language) ||
                      (glued && WritesEachLetterBetweenItsOwn(word, language)));
  });
  if (known && WordsOfAsciiLetters(own) >= kLeastWordsAround &&
      (!glued || WordsOfAsciiTellItsLanguage(best.reading))) {
    return false;
  }
  return std::nullopt;
}

// A rival of a rarer encoding that reads, wherever the two differ, a letter that the likeliest's
// language does not write where the likeliest reads a vulgar fraction that stands as a quantity
// (StandsAsFractionAt), amid kLeastWordsAround words of ASCII letters or more, reads no word of the
// text: the VISCII "Add ơ cup of sugar." and "Das sind ơ Liter." for the "½" of windows-1252. No
// doubt. A short line tells nothing so: the Vietnamese "ơ hay" of VISCII.
RivalVerdict ReadsLetterAloneForFraction(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior <= best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  if (WordsOfAsciiLetters(own) < kLeastWordsAround) return std::nullopt;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (!StandsAsFractionAt(own, i) || !IsLetter(other[i]) ||
        WritesLetter(other[i], best.reading.likelihood.language)) {
      return std::nullopt;
    }
  }
  return false;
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

// Whether the letters beyond ASCII of `text` that stand where `own`, a reading of the same bytes,
// reads otherwise are each a run of one or two, standing apart from every other letter, that is no
// word of any language, and `text` holds one at least. Of `own`'s length, they are read one
// character a unit, and each stands where `own` reads a character beyond ASCII; of another length,
// every letter beyond ASCII of `text` is taken.
bool ReadsLoneLettersOfNoWord(std::u16string_view own, std::u16string_view text) {
  const bool aligned = own.size() == text.size();
  bool found = false;
  for (size_t i = 0; i < text.size();) {
    if (aligned ? own[i] == text[i] : text[i] < 0x80 || !IsLetter(text[i])) {
      ++i;
      continue;
    }
    if (aligned && (own[i] < 0x80 || !IsLetter(text[i]))) return false;
    const LetterRun run = LetterRunAt(text, i);
    if (run.end - run.start > kMostOfLoneRun || IsWordOfSomeLanguage(run.Of(text))) return false;
    found = true;
    i = run.end;
  }
  return found;
}

// A rival that reads letters where the likeliest, of no letter beyond ASCII, reads beyond ASCII
// signs alone, each beside a number as texts set it there (SetsSignsBeyondAsciiBesideNumbersAlone),
// and reads them as letters alone of no word (ReadsLoneLettersOfNoWord) reads no writer's text: the
// "21 ḞC" of ISO-8859-14, the "21 癈" of GB18030 and the "21 캜" of windows-949 for the "21 °C"
// of windows-1252. No doubt, however near. Mac Roman's "5 à team" for "5 € team" reads a word of
// French there, and is weighed as before.
RivalVerdict ReadsLettersForSignsOfNumbers(const LikeliestWeighed& best, const Reading& rival) {
  if (SetsSignsBeyondAsciiBesideNumbersAlone(best.reading.text) &&
      ReadsLoneLettersOfNoWord(best.reading.text, rival.text)) {
    return false;
  }
  return std::nullopt;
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

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads at `at`
// a sign where `own` reads a letter, set as no text of `language`'s sets one: beside a word's
// letters (SetAsNoLanguage: between two, a symbol after one, a number or punctuation before one),
// but for a dash or an ellipsis between two whole words, which typography sets so ("yes—no",
// MayBeSetAfterWordAt); or right after the digits of a number, with no digit after it, where texts
// never set it right after one (SignAfterNumberCost: the "÷" of windows-1255, which stands between
// numbers) and `own` reads a letter with no letter after it (the ordinal "2º" of Portuguese and
// Spanish, which texts set right after digits as often as a degree sign).
bool ReadsSignSetAsNoTextForLetter(std::u16string_view own, std::u16string_view other, size_t at,
                                   std::string_view language) {
  if (!IsLetter(own[at]) || IsLetter(other[at])) return false;
  const bool ends_number =
      at > 0 && IsAsciiDigit(own[at - 1]) &&
      (at + 1 == own.size() || !(IsLetter(own[at + 1]) || IsAsciiDigit(own[at + 1])));
  if (ends_number && !SignAfterNumberCost(other[at])) return true;
  return !MayBeSetAfterWordAt(other, at) &&
         SetAsNoLanguage(other, at, language, /*for_letter=*/true);
}

// However near in likelihood, a rival that reads, wherever the two differ, a sign set as no text
// sets one where the likeliest reads a letter (ReadsSignSetAsNoTextForLetter) reads no other
// letters but the bytes of letters as signs, and is no doubt where the model makes the likeliest's
// text the likelier, the priors aside, and the likeliest reads as its language's words: the
// "przechowywa¨" of windows-1257 and the "firm´" of Mac Roman for the Polish "przechowywać" and
// "firmę" of Mac Central European, the "¼okerojn" of windows-1252 for the Esperanto "ĵokerojn" of
// ISO-8859-3; each side reads one word that the tables do not hold, so that the words alone tell
// neither. So is the "2÷ andar" of windows-1255 for the Portuguese "Moro no 2º andar." of
// windows-1252.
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
    if (!ReadsSignSetAsNoTextForLetter(own, other, i, rival.likelihood.language)) {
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
    ReadsSignsOfOtherScriptForLetters,
    IsFarLessLikely,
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
  const std::u16string_view own = best.text;
  weighed.commoner_otherwise_before_number =
      std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
        if (reading.prior >= best.prior || reading.text.size() != own.size()) return false;
        for (size_t i = 0; i + 1 < own.size(); ++i) {
          if (own[i] != reading.text[i] && !IsLetter(own[i]) && StandsGluedBeforeNumber(own, i)) {
            return true;
          }
        }
        return false;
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
