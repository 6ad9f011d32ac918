#include "bedrock/charset/encoding_detection.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/charset/declared_encoding.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_guess.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/charset/utf8_rivals.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr size_t kHtmlPrescanSize = 1024;

struct Mark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", kUtf8},
    // Before UTF-16LE's, which starts it.
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// Step 4, for `text`, well-formed UTF-8 that reads as a text: UTF-8, with the guess's warning where
// another reading rivals it or it may be bytes of any encoding; under a declaration, the
// declaration weighed against the form, which is not weighed against the declared reading's
// likelihood alone, as it may be right (the windows-1252 "È™" is UTF-8 by chance).
Encoding TakenAsUtf8(std::string_view text, bool whole, TextSyntax syntax, bool beyond_ascii,
                     const std::optional<Declaration>& declaration) {
  if (declaration) return declaration->GivenUpForForm(std::string(kUtf8), text, whole, syntax);
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  const Utf8Rival rival = beyond_ascii ? RivalOfUtf8(part, part_whole, syntax) : Utf8Rival{};
  // A UTF-8 reading that reads no word where another reads words of a language gives way to it.
  if (rival.glues_scripts) return TakenOverUtf8(part, part_whole, syntax, rival.encoding);
  if (!rival.encoding.empty()) {
    WarnOfGuess(kUtf8, rival.encoding);
  } else if ((whole && OneUtf16Letter(text)) ||
             (beyond_ascii && Utf8ReadsAsNoLanguage(part, part_whole, syntax))) {
    // Two bytes alone may as well be one character of UTF-16, and a few well-formed sequences that
    // read as no language's letters be bytes of any encoding.
    WarnOfGuess(kUtf8);
  }
  return Encoding{std::string(kUtf8)};
}

}  // namespace

// Reads every byte without a branch, which the compiler widens to many a step: most texts are
// ASCII all through.
bool HoldsBeyondAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any >= 0x80;
}

std::string DeclaredHtmlEncoding(std::string_view head) {
  const std::string_view text = head.substr(0, std::min(head.size(), kHtmlPrescanSize));
  if (std::string meta = MetaDeclaredEncoding(text); !meta.empty()) return meta;
  return XmlDeclaredEncoding(text);
}

// The steps of encoding_detection.h, in their order.
Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole) {
  // 1. A byte-order mark; that of UTF-8 is weighed as a declaration.
  std::optional<Declaration> declaration;
  size_t mark = 0;
  for (const Mark& candidate : kMarks) {
    if (!head.starts_with(candidate.bytes)) continue;
    if (candidate.encoding != kUtf8) {
      const Encoding marked{std::string(candidate.encoding), candidate.bytes.size()};
      return BelyingMark(head, marked, syntax, whole).value_or(marked);
    }
    mark = candidate.bytes.size();
    declaration.emplace(std::string(kUtf8), mark, "starts with the mark of");
    break;
  }
  const std::string_view text = head.substr(mark);
  bool wide = false;
  if (!declaration && syntax == TextSyntax::kHtml) {
    if (std::string declared = DeclaredHtmlEncoding(head); !declared.empty()) {
      // Units of UTF-32 hold the bytes of stray controls (a page names UTF-16 by none of its
      // labels).
      wide = ToLowerAscii(declared).starts_with("utf-32");
      declaration.emplace(std::move(declared), 0, "declares");
    }
  }
  // UTF-8's form shows in the kSniffSize bytes from the first beyond ASCII on, and is told by them
  // alone, as a road that hands in a text piece by piece tells it: a stray byte far into a long
  // text of UTF-8 is read as UTF-8's stray, not taken for a sign of another encoding.
  const std::string_view beyond = text.substr(
      std::find_if(text.begin(), text.end(), [](char c) { return c & 0x80; }) - text.begin());
  const std::string_view sniffed = beyond.substr(0, std::min(beyond.size(), kSniffSize));
  const bool utf8 =
      lexconv::IsValidUtf8(WithoutCutSequence(sniffed, whole && sniffed.size() == beyond.size()));
  // 2. UTF-16 by its NULs and controls, or by the surrogates of its emoji; it shows in its first
  // units, and a long text is not decoded whole to tell it.
  if (!declaration) {
    const std::string_view start = text.substr(0, std::min(text.size(), kSniffSize));
    const bool start_whole = whole && start.size() == text.size();
    std::string_view utf16 = Utf16ByControls(start, start_whole);
    if (utf16.empty() && !utf8) utf16 = Utf16BySurrogates(start, start_whole);
    if (!utf16.empty()) {
      if (Utf16ReadsWorseThanItsBytes(start, start_whole, syntax, utf16)) WarnOfGuess(utf16);
      return {std::string(utf16), 0};
    }
  }
  // The rest is weighed without the stray controls that every road leaves out, as it reads.
  std::string kept;
  const std::string_view bytes = wide ? text : WithoutStrayControls(text, kept);
  // 3. The escapes of the encodings of seven bits a byte.
  if (std::string seven_bit = SevenBitEncoding(bytes); !seven_bit.empty()) {
    if (!declaration) return Encoding{std::move(seven_bit)};
    // The designations of ISO-2022 start with ESC, which no text of another encoding writes so.
    if (seven_bit.starts_with("iso-2022")) return declaration->GivenUp(std::move(seven_bit), true);
    return declaration->GivenUpForForm(std::move(seven_bit), text, whole, syntax);
  }
  // 4. Well-formed UTF-8; ASCII with stray controls is weighed, as UTF-16 may be read so, and so is
  // UTF-8 that reads as no language's text.
  const bool beyond_ascii = HoldsBeyondAscii(bytes);
  const bool utf8_no_text = utf8 && beyond_ascii && Utf8ReadsAsNoText(bytes);
  // ASCII that may be UTF-16 of an Indic script or of Hiragana is weighed, as ASCII with stray
  // controls is.
  const bool plain_ascii = !declaration && bytes.size() == text.size() && !beyond_ascii &&
                           !MayBeUtf16OfOneBlock(text, whole);
  if (utf8 && !utf8_no_text && (beyond_ascii || plain_ascii)) {
    return TakenAsUtf8(text, whole, syntax, beyond_ascii, declaration);
  }
  // The readings are weighed on the bytes as they stand, as UTF-16 is among them.
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  // 5. A declaration, unless the bytes belie it.
  if (declaration) return declaration->Weighed(part, part_whole, syntax, utf8_no_text);
  // 6. The likeliest reading.
  return Likeliest(part, part_whole, syntax, utf8_no_text, !beyond_ascii);
}

}  // namespace brevane::docs::charset
