#include "bedrock/charset/text_fit.h"

#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// Punctuation and signs that texts of every language hold: the general punctuation block (dashes,
// curly quotes, ellipsis), CJK punctuation, the full-width and half-width punctuation of East Asian
// texts, Latin-1's no-break space, guillemets, inverted marks and middle dot, currency signs, the
// copyright, registered, trade mark, degree, section and numero signs, and Latin-1's fractions and
// superscript digits.
bool IsCommonSign(char32_t c, int32_t category) {
  if ((category & U_GC_SC_MASK) != 0) return true;
  switch (c) {
    case 0xA0:
    case 0xA1:
    case 0xA7:
    case 0xA9:
    case 0xAB:
    case 0xAE:
    case 0xB0:
    case 0xB2:
    case 0xB3:
    case 0xB7:
    case 0xB9:
    case 0xBB:
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xBF:
    case 0x2116:
    case 0x2122:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
             (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
  }
}

// Half-width katakana, a legacy form that decodings of other encodings' bytes make up.
bool IsHalfWidthKatakana(char32_t c) { return c >= 0xFF66 && c <= 0xFF9F; }

// The script of `c`.
UScriptCode ScriptOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_FAILURE(status) ? USCRIPT_UNKNOWN : script;
}

// The script of `c` as TextFit counts it, kana counted with Han.
UScriptCode ScriptGroup(UScriptCode script) {
  return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ? USCRIPT_HAN : script;
}

// The locale of each HanLanguage, in the order of its values.
constexpr const char* kHanLocales[] = {nullptr, "ja", "zh", "zh_Hant", "ko"};

// The characters that ICU's locale data gives for texts of `language`, the common ones and the
// auxiliary ones together, or null for kNone and where it has none. Built once, and never freed.
const USet* CommonCharacters(HanLanguage language) {
  static const auto kSets = [] {
    std::array<USet*, std::size(kHanLocales)> sets{};
    for (size_t i = 0; i < sets.size(); ++i) {
      if (kHanLocales[i] == nullptr) continue;
      UErrorCode status = U_ZERO_ERROR;
      ULocaleData* data = ulocdata_open(kHanLocales[i], &status);
      USet* set = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &status);
      USet* auxiliary = ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_AUXILIARY, &status);
      ulocdata_close(data);
      if (U_SUCCESS(status)) {
        uset_addAll(set, auxiliary);
        uset_freeze(set);
        sets[i] = set;
      } else if (set != nullptr) {
        uset_close(set);
      }
      if (auxiliary != nullptr) uset_close(auxiliary);
    }
    return sets;
  }();
  return kSets[static_cast<size_t>(language)];
}

}  // namespace

TextFit FitOf(std::u16string_view text, HanLanguage language) {
  const USet* common = CommonCharacters(language);
  TextFit fit;
  // Letters by script; a text holds a few scripts at most.
  std::vector<std::pair<UScriptCode, int64_t>> letters;
  const auto tally = [&letters](UScriptCode script, int64_t count) {
    const auto found = std::find_if(letters.begin(), letters.end(),
                                    [script](const auto& entry) { return entry.first == script; });
    if (found == letters.end()) {
      letters.emplace_back(script, count);
    } else {
      found->second += count;
    }
  };
  // A letter of a script other than Latin right next to a letter of ASCII is one that a decoding
  // in an encoding of two bytes a character made up of a Latin letter and the byte before it.
  bool after_ascii_letter = false;
  std::optional<UScriptCode> last_foreign;  // The script of the letter just counted, if foreign.
  lexconv::UtfForEach(text, [&](char32_t c) {
    if (!fit.readable) return;
    const bool ascii_letter = IsAsciiAlpha(c);
    const std::optional<UScriptCode> foreign = std::exchange(last_foreign, std::nullopt);
    const bool glued = std::exchange(after_ascii_letter, ascii_letter);
    if (c < 0x80) {
      fit.readable = c >= 0x20 || c == 0 || IsTextControl(c);
      if (ascii_letter && foreign) {
        tally(*foreign, -1);
        ++fit.misfitting;
      }
      return;
    }
    if (c == 0xFFFD || c <= 0x9F) {
      fit.readable = false;
      return;
    }
    const int32_t category = U_GET_GC_MASK(static_cast<UChar32>(c));
    if ((category & (U_GC_L_MASK | U_GC_M_MASK)) != 0 && !IsHalfWidthKatakana(c)) {
      const UScriptCode own = ScriptOf(c);
      const UScriptCode script = ScriptGroup(own);
      // Marks that many scripts share (combining accents) go with whatever they mark.
      if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) return;
      if (script != USCRIPT_LATIN && glued) {
        ++fit.misfitting;
        return;
      }
      if (common != nullptr && own == USCRIPT_HAN) {
        ++fit.han;
        fit.common_han += uset_contains(common, static_cast<UChar32>(c)) ? 1 : 0;
      }
      tally(script, 1);
      if (script != USCRIPT_LATIN) last_foreign = script;
      return;
    }
    if ((category & (U_GC_Z_MASK | U_GC_ND_MASK)) != 0 || IsCommonSign(c, category)) return;
    ++fit.misfitting;
  });
  if (!fit.readable) return fit;
  int64_t all = 0;
  for (const auto& [script, count] : letters) {
    fit.fitting = std::max(fit.fitting, count);
    all += count;
  }
  fit.misfitting += all - fit.fitting;
  return fit;
}

}  // namespace brevane::docs::charset
