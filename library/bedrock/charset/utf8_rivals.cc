#include "bedrock/charset/utf8_rivals.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {

namespace {

// How many letters beyond ASCII that its language does not write the UTF-8 reading of a text of
// one byte a character holds at most where the text is well-formed UTF-8 by chance: its bytes
// beyond ASCII are so only in pairs of a capital and a sign after it ("È™"), which texts write
// seldom, where UTF-8 of several scripts (a Latin text that quotes Japanese) holds many such
// letters.
constexpr int64_t kMostLettersByChance = 8;
// How many letters beyond ASCII the UTF-8 reading of a text may hold for it to be weighed at all:
// of more, either its language writes all but kMostLettersByChance of them, and it reads as that
// language, or it holds more letters that its language does not write than chance gives.
constexpr int64_t kMostLettersWeighed = 80;
static_assert(kMostLettersByChance <= (1 - kCoherentShare) * kMostLettersWeighed + 1e-9);

}  // namespace

namespace {

// What the UTF-8 reading of `part` shows (ShownText), as the text is decoded.
std::u16string ShownUtf8(std::string_view part, bool whole, TextSyntax syntax) {
  std::string kept;
  const std::u16string decoded =
      lexconv::ToU16String(WithoutCutSequence(WithoutStrayControls(part, kept), whole));
  std::u16string buffer;
  return std::u16string(ShownText(decoded, syntax, buffer));
}

// How many letters beyond ASCII `text` holds, counted up to `most`.
int64_t LettersBeyondAscii(std::u16string_view text, int64_t most) {
  int64_t found = 0;
  for (size_t i = 0; i < text.size() && found < most; ++i) {
    found += text[i] >= 0x80 && IsLetter(text[i]);
  }
  return found;
}

// The script of `c` where it is a letter or a digit of a script of its own that parts words by
// spaces; USCRIPT_COMMON where it is none.
UScriptCode ScriptInWord(char16_t c) {
  if ((!IsLetter(c) && !u_isdigit(c)) || PartsNoWords(c)) return USCRIPT_COMMON;
  const UScriptCode script = ScriptOf(std::u16string_view(&c, 1));
  return script == USCRIPT_INHERITED ? USCRIPT_COMMON : script;
}

// Whether a word of `text` glues a letter or a digit beyond ASCII to a letter or a digit of
// another script, as no language writes a word, where bytes of one byte a character read as UTF-8
// by chance do: "JusquՈ" of the Mac Roman "Jusqu’à", "Spa߅" (an N'Ko digit) of the windows-1252
// "Spaß…". The scripts that part no words by spaces glue the words they quote ("逾時move").
bool GluesScriptsInWord(std::u16string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i - 1] < 0x80 && text[i] < 0x80) continue;
    const UScriptCode before = ScriptInWord(text[i - 1]);
    const UScriptCode after = ScriptInWord(text[i]);
    if (before != USCRIPT_COMMON && after != USCRIPT_COMMON && before != after) return true;
  }
  return false;
}

// Whether each word of `text` that holds a letter beyond ASCII is a word of some language, or of
// letters that `language` writes each, and one of a letter a word of `language`: the "à" of French
// and the Czech "Úžas" that the tables miss (for the UTF-8 "ھas" that glues an Arabic letter to
// Latin ones), not the "ë" of Albanian that Mac Roman's "5 k–ë" reads amid English for the UTF-8
// "5 kБ".
bool WordsBeyondAsciiAreWords(std::u16string_view text, std::string_view language) {
  bool all = true;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (!all || !HoldsBeyondAscii(word)) return;
    if (word.size() == 1) {
      all = IsKnownWord(word, language);
      return;
    }
    all = IsWordOfSomeLanguage(word) || std::all_of(word.begin(), word.end(), [&](char16_t c) {
            return c < 0x80 || WritesLetter(c, language);
          });
  });
  return all;
}

}  // namespace

bool Utf8ReadsAsNoLanguage(std::string_view part, bool whole, TextSyntax syntax) {
  const std::u16string shown = ShownUtf8(part, whole, syntax);
  if (LettersBeyondAscii(shown, kMostLettersByChance + 1) > kMostLettersByChance) return false;
  const Likelihood own = LikelihoodOf(shown);
  if (own.letters_beyond_ascii == 0) {
    // Of no letter beyond ASCII, few characters beyond it of which one lies outside every block of
    // Unicode: a code point that no version assigns, which no writer can have typed.
    int64_t beyond_ascii = 0;
    bool outside_blocks = false;
    lexconv::UtfForEach(shown, [&](char32_t c) {
      beyond_ascii += c >= 0x80;
      outside_blocks = outside_blocks ||
                       (c >= 0x80 && ublock_getCode(static_cast<UChar32>(c)) == UBLOCK_NO_BLOCK);
    });
    return outside_blocks && beyond_ascii <= kMostLettersByChance;
  }
  return own.known_beyond_ascii == 0 && !own.Usual();
}

Utf8Rival RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax) {
  const std::u16string shown = ShownUtf8(part, whole, syntax);
  // Counted before the model weighs the text, as most UTF-8 holds many letters beyond ASCII.
  if (LettersBeyondAscii(shown, kMostLettersWeighed) >= kMostLettersWeighed) return {};
  const Likelihood own = LikelihoodOf(shown);
  // Of no letter beyond ASCII, the UTF-8 reading is one by chance where its characters beyond
  // ASCII are few signs that no text writes, or marks of direction, which a text of no letter of
  // another direction has no use for: the Mac Roman "À™?" is the "˪?" of UTF-8, the "ěť" of
  // CP852's "Paměť" an Arabic letter mark.
  const auto beyond_ascii =
      std::count_if(shown.begin(), shown.end(), [](char16_t c) { return c >= 0x80; });
  const bool unwritten_signs =
      own.letters_beyond_ascii == 0 && beyond_ascii > 0 && beyond_ascii <= kMostLettersByChance &&
      std::all_of(shown.begin(), shown.end(),
                  [](char16_t c) { return c < 0x80 || IsUnwrittenSign(c) || IsDirectionMark(c); });
  const bool glued = GluesScriptsInWord(shown);
  if ((own.letters_beyond_ascii == 0 && !unwritten_signs && !glued) ||
      own.letters_beyond_ascii - own.known_beyond_ascii > kMostLettersByChance) {
    return {};
  }
  // The UTF-8 reading reads as a language that writes its letters, where they are more than a text
  // that is UTF-8 by chance holds. Fewer tell no language by themselves, nor do the words beside
  // them where they read as nearly as well as the language of another reading, which writes that
  // reading's letters and not the UTF-8 reading's: "Riunione" reads as Sardinian, which writes the
  // "ș" of "Riunione ș", and as Italian, which writes the "È" of "Riunione È™" of windows-1252.
  if (own.KnownShare() >= kCoherentShare && own.letters_beyond_ascii > kMostLettersByChance) {
    return {};
  }
  const std::u16string rest = RestOf(shown);
  const int64_t rest_cost = LikelihoodOf(rest).cost;
  for (const Reading& reading : WeighedReadings(part, whole, syntax)) {
    if (reading.encoding == kUtf8 || reading.likelihood.letters_beyond_ascii == 0 ||
        !ReadsAsLanguage(reading) ||
        reading.likelihood.cost - reading.prior >= own.cost + kFarLessLikely) {
      continue;
    }
    const std::string_view language = reading.likelihood.language;
    const std::optional<Likelihood> utf8 = LikelihoodAs(shown, language);
    const std::optional<Likelihood> rest_as = LikelihoodAs(rest, language);
    if (!utf8 || !rest_as) continue;
    // A word that glues characters of two scripts (GluesScriptsInWord) is no language's, whatever
    // the rest reads as, where the reading reads words there and is the likelier, its prior aside;
    // units glue a Greek prefix to a Latin letter ("10 μm"), where no reading in one byte a
    // character reads a word, and the "Í¶x" of windows-1252 for "Ͷx" is no likelier.
    if (glued && reading.likelihood.cost - reading.prior < own.cost && ReadsAsWords(reading.text) &&
        WordsBeyondAsciiAreWords(reading.text, language)) {
      return {reading.encoding, true};
    }
    // A UTF-8 reading of no letter beyond ASCII and of signs that no text writes reads no
    // language's text, whatever its rest reads as ("Pam" tells no language).
    if (unwritten_signs || (utf8->known_beyond_ascii < utf8->letters_beyond_ascii &&
                            rest_as->cost <= rest_cost + kRestNear)) {
      return {reading.encoding};
    }
  }
  return {};
}

}  // namespace brevane::docs::charset
