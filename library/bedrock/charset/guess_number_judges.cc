// The judges of a rival of the likeliest reading by what the two read beside numbers: signs set
// before a number or left out, letters against digits, fractions.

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

namespace {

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

}  // namespace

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
  if (!ForEachPlaceApart(own, other, [&](size_t i) {
        return !IsLetter(own[i]) && !IsSpace(own[i]) && IsLetter(other[i]) &&
               ScriptOf(other.substr(i, 1)) == script && StandsGluedBeforeNumber(own, i) &&
               !IsCurrencySignBeforeAmounts(own[i]) && !IsSignSetBeforeNumbers(own[i]);
      })) {
    return std::nullopt;
  }
  return true;
}

// No doubt where the rival, of an encoding as common or rarer whose letters are of another script
// than most of the text's (ScriptOfEncoding), reads wherever it reads otherwise a sign after a
// number, or before one, where the likeliest, of an encoding of the text's script, reads a letter
// that texts set after numbers (IsSignSetAfterNumbers: the ordinal indicators): the windows-1255
// "La 1× vez.", "Hace 25 ÷C." and "n.÷ 3" for the "1ª", "25 ºC" and "n.º 3" of windows-1252. The
// model weighs the two alike there, as signs, so that the priors alone told them apart, and the
// rival reads no letter of its script.
RivalVerdict ReadsSignOfOtherScriptForOrdinal(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.prior < best.reading.prior ||
      !ReadsSignsForOrdinalsAlone(best.reading.text, rival.text)) {
    return std::nullopt;
  }
  const UScriptCode script = ScriptOfMostLetters(best.reading.text);
  const UScriptCode other_script = ScriptOfEncoding(rival.encoding);
  if (script == USCRIPT_COMMON || ScriptOfEncoding(best.reading.encoding) != script ||
      other_script == USCRIPT_COMMON || other_script == script) {
    return std::nullopt;
  }
  return false;
}

namespace {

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

}  // namespace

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
  if (!DiffersOnlyWhere(own, other, [&](size_t i) {
        return own[i] >= 0x80 && other[i] >= 0x80 && IsSeenSign(own[i]) && IsSeenSign(other[i]) &&
               NumberFollows(other, i) && (i == 0 || !IsLetter(other[i - 1])) &&
               !IsSignSetBeforeNumbers(other[i]) && !IsCurrencySignBeforeAmounts(other[i]);
      })) {
    return std::nullopt;
  }
  return false;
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
  if (!ForEachPlaceApart(own, other, [&](size_t i) {
        return StandsAsFractionAt(own, i) && IsLetter(other[i]) &&
               !WritesLetter(other[i], best.reading.likelihood.language);
      })) {
    return std::nullopt;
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
  if (AnyPlaceApart(other, own, [&](size_t i) { return IsSignSetBeforeNumbers(other[i]); })) {
    return std::nullopt;
  }
  return false;
}

namespace {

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

}  // namespace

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

}  // namespace brevane::docs::charset
