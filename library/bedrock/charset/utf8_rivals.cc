#include "bedrock/charset/utf8_rivals.h"

#include <unicode/uchar.h>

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

std::string RivalOfUtf8(std::string_view part, bool whole, TextSyntax syntax) {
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
  if ((own.letters_beyond_ascii == 0 && !unwritten_signs) ||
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
    // A UTF-8 reading of no letter beyond ASCII and of signs that no text writes reads no
    // language's text, whatever its rest reads as ("Pam" tells no language).
    if (unwritten_signs || (utf8->known_beyond_ascii < utf8->letters_beyond_ascii &&
                            rest_as->cost <= rest_cost + kRestNear)) {
      return reading.encoding;
    }
  }
  return {};
}

}  // namespace brevane::docs::charset
