// Steps 3 to 6 of the detection (see encoding_detection.h): the encoding of a text that no mark
// or declaration names, told by its form (UTF-8, UTF-16, the escapes of the encodings of seven bits
// a byte) before the weighing of its readings.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

// The Han characters, fewer than half of them common (kMostlyRareHan), of a reading that is said to
// be a guess: a text of its language holds mostly common ones among fewer than this many only by
// chance.
constexpr int64_t kLeastRareHan = 3;
// A text of one byte a character holds the letters beyond ASCII of its language all through it,
// and it is well-formed UTF-8 by chance only where each run of them makes up a sequence, as the
// letters of a word may ("ěť" of "Paměť" in CP852, the Cyrillic words of CP855); a text mostly of
// ASCII with a name or a sign in a few of its lines holds them apart, each a byte that is no
// UTF-8, so that where such a text is well-formed, it is so as UTF-8 writes each of them. The
// weighing reads a text well-formed by chance where it holds a sequence in this many bytes or
// fewer (see UndeclaredEncoding).
constexpr size_t kBytesPerChanceSequence = 1024;

// The escapes that designate the character sets of ISO-2022-CN (GB 2312, CNS 11643 planes 1 and
// 2), which the detector does not know: a text that holds one and shifts out to it is in it.
constexpr std::string_view kIso2022CnDesignations[] = {"\x1B$)A", "\x1B$)G", "\x1B$*H"};

// Whether `head` reads in Shift_JIS as half-width katakana and nothing else beyond ASCII but
// spaces and signs: each pair of those bytes is a character of the other East Asian encodings too
// (most often a common Han character of GB18030 or Big5), and each of them a letter of a Thai or
// Cyrillic encoding, so that no weighing tells such a text from theirs.
bool ReadsAsHalfWidthKatakana(std::string_view head, bool whole) {
  std::u16string text;
  TextDecoder(std::string(kShiftJis)).Decode(head, whole, text);
  int64_t katakana = 0;
  for (const char16_t c : text) {
    if (c < 0x80) continue;
    if (c >= 0xFF61 && c <= 0xFF9F) {
      ++katakana;
    } else if (c == 0xFFFD || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0) {
      return false;
    }
  }
  return katakana > 0;
}

}  // namespace

std::string_view WithoutCutSequence(std::string_view head, bool whole) {
  if (whole) return head;
  for (size_t back = 1; back <= std::min<size_t>(3, head.size()); ++back) {
    const auto byte = static_cast<unsigned char>(head[head.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // A continuation byte: look further back.
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? head.substr(0, head.size() - back) : head;
  }
  return head;
}

std::string SevenBitEncoding(std::string_view head) {
  if (head.find('\x1B') == std::string_view::npos && head.find("~{") == std::string_view::npos) {
    return {};
  }
  if (HoldsBeyondAscii(head)) return {};
  if (head.find('\x0E') != std::string_view::npos &&
      std::any_of(std::begin(kIso2022CnDesignations), std::end(kIso2022CnDesignations),
                  [head](std::string_view escape) {
                    return head.find(escape) != std::string_view::npos;
                  })) {
    return "iso-2022-cn";
  }
  std::string detected = EncodingOfDetected(DetectedName(head.substr(0, kWeighedSize)));
  if (detected.starts_with("iso-2022") || detected == "hz-gb-2312") return detected;
  return {};
}

std::string UndeclaredEncoding(std::string_view head, bool whole, bool* guessed) {
  const std::string_view whole_sequences = WithoutCutSequence(head, whole);
  const bool utf8 = lexconv::IsValidUtf8(whole_sequences);
  // UTF-16 shows in its first units; a long text is not decoded whole to tell it.
  const std::string_view start = head.substr(0, std::min(head.size(), kSniffSize));
  if (const std::string_view utf16 =
          Utf16ByControls(start, whole && start.size() == head.size(), utf8);
      !utf16.empty()) {
    return std::string(utf16);
  }
  const bool start_whole = whole && start.size() == head.size();
  // Of a text that is not UTF-16 by its controls, the rest is weighed without its stray controls,
  // as it reads; its surrogates are sought in the units that it holds.
  std::string kept;
  head = WithoutStrayControls(head, kept);
  if (utf8) {
    std::string seven_bit = SevenBitEncoding(head);
    if (!seven_bit.empty()) return seven_bit;
    if (!IsUtf8ByChance(head)) return std::string(kUtf8);
    if (guessed != nullptr) *guessed = true;
    // A text whose few characters beyond ASCII fit no language's text as UTF-8, and stand close
    // enough to be the letters of a text of one byte a character, is read in the encoding that
    // the weighing finds where that reads it as one language's text, and better: the "Paměť" of
    // CP852 is well-formed UTF-8, an Arabic letter mark after "Pam". A text with as few of them
    // among many more bytes of ASCII is English with a sign or a name.
    bool unclear = false;
    const bool dense =
        head.size() <= static_cast<size_t>(CountUtf8(head).characters) * kBytesPerChanceSequence;
    std::string weighed = dense ? WeighedEncoding(head, whole, unclear) : std::string();
    if (!weighed.empty() && weighed != kUtf8) {
      const TextFit fit = FitIn(head, whole, weighed);
      if (fit.Share() >= kCoherentShare && fit.Beats(FitOf(lexconv::ToU16StringReplacing(head)))) {
        return weighed;
      }
    }
    return std::string(kUtf8);
  }
  if (IsUtf8WithStrays(WithoutCutSequence(head, whole))) {
    bool part_whole = whole;
    const std::string_view part = WeighedPart(head, part_whole);
    if (!ReadsBetterInEastAsian(part, part_whole)) return std::string(kUtf8);
  }
  if (const std::string_view utf16 = Utf16BySurrogates(start, start_whole); !utf16.empty()) {
    return std::string(utf16);
  }
  bool unclear = false;
  std::string weighed = WeighedEncoding(head, whole, unclear);
  if (!weighed.empty()) {
    if (guessed != nullptr) {
      bool part_whole = whole;
      const std::string_view part = WeighedPart(head, part_whole);
      const TextFit fit = FitIn(part, part_whole, weighed);
      *guessed = unclear || (!fit.Flawless() &&
                             ((fit.han >= kLeastRareHan && fit.CommonHanShare() < kMostlyRareHan) ||
                              ReadsAsHalfWidthKatakana(part, part_whole)));
    }
    return weighed;
  }
  if (guessed != nullptr) *guessed = true;
  return std::string(kFallback);
}

}  // namespace brevane::docs::charset
