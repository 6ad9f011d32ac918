// The weighing of the readings of a text in the encodings that the README lists, by the language
// model: the likeliest reading is that whose text is likeliest as some language's.
#include <uchardet.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// What a control that texts do not hold costs in a reading that leaves it out: as much as a letter
// that a language never writes, about.
constexpr int64_t kStrayControl = 24 * kCostScale;

// How many NULs in a row pad a text: no text of UTF-16 holds more than two but in a NUL unit of its
// own, where a lone NUL or control among its letters may be a byte of one.
constexpr int64_t kLeastPadding = 3;

// The NUL bytes of `part` that stand in runs of kLeastPadding or more: a text's padding to its
// records or its block.
int64_t PaddingNuls(std::string_view part) {
  int64_t padding = 0;
  int64_t run = 0;
  for (const char c : part) {
    if (c == '\0') {
      ++run;
      continue;
    }
    padding += run >= kLeastPadding ? run : 0;
    run = 0;
  }
  return padding + (run >= kLeastPadding ? run : 0);
}

// What a reading of UTF-16 without the NULs or the mark that tell it costs at most a symbol to be
// weighed: lines of Chinese prose and CSVs of Japanese names cost 12 to 14 bits a symbol, where
// bytes of ASCII and controls read so cost 17.
constexpr int64_t kMostCostOfUnmarkedUtf16 = 15 * kCostScale;

// Whether `text` holds a character that no text holds: a C1 control, a private or an unassigned
// code point, or U+FFFD but where `utf8` (where it stands for a byte that windows-1252 leaves
// undefined, or a character that the end cuts short).
bool HoldsJunk(std::u16string_view text, bool utf8) {
  bool junk = false;
  lexconv::UtfForEach(
      text, [&](char32_t c) { junk = junk || (c >= 0x80 && IsJunk(c) && !(utf8 && c == 0xFFFD)); });
  return junk;
}

// The elements of a page whose content is no text of it, which its import leaves out: scripts and
// style sheets, which a page without a charset holds in its head as often as not, and the title,
// which a browser shows apart from the page (a title read into its first line makes the "t It’s"
// of a page titled "t" 8 bits dearer as English).
constexpr std::u16string_view kElementsOfNoText[] = {u"script", u"style", u"title"};

// The elements that a page sets inside a line of its text, whose tags part no words ("<b>É</b>t"
// is the word "Ét"). The tags of others (paragraphs, headings, cells, line breaks) end a line.
constexpr std::u16string_view kInlineElements[] = {
    u"a",    u"abbr",   u"b",      u"bdi", u"bdo",  u"cite", u"code", u"data", u"dfn",
    u"em",   u"font",   u"i",      u"kbd", u"mark", u"q",    u"s",    u"samp", u"small",
    u"span", u"strike", u"strong", u"sub", u"sup",  u"time", u"tt",   u"u",    u"var"};

// The name of the element whose tag (or end tag) opens at `at` of `text`, empty for a comment or a
// declaration.
std::u16string_view TagName(std::u16string_view text, size_t at) {
  size_t start = at + 1;
  if (start < text.size() && text[start] == u'/') ++start;
  size_t end = start;
  while (end < text.size() && (IsAsciiAlpha(text[end]) || IsAsciiDigit(text[end]))) ++end;
  return text.substr(start, end - start);
}

}  // namespace

size_t EndOfShownTag(std::u16string_view text, size_t at, size_t tag_end) {
  const std::u16string_view name = TagName(text, at);
  if (text[at + 1] == u'/' ||
      std::none_of(std::begin(kElementsOfNoText), std::end(kElementsOfNoText),
                   [&](std::u16string_view element) { return EqualsIgnoreCase(name, element); })) {
    return tag_end;
  }
  for (size_t close = text.find(u"</", tag_end); close != std::u16string_view::npos;
       close = text.find(u"</", close + 2)) {
    if (EqualsIgnoreCase(TagName(text, close), name)) {
      const size_t end = text.find(u'>', close);
      return end == std::u16string_view::npos ? text.size() - 1 : end;
    }
  }
  return text.size() - 1;
}

std::u16string_view ShownText(std::u16string_view text, TextSyntax syntax, std::u16string& shown) {
  if (syntax != TextSyntax::kHtml) return text;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t end = OpensTag(text, i) ? text.find(u'>', i) : std::u16string_view::npos;
    if (end == std::u16string_view::npos) {
      shown += text[i];
      continue;
    }
    const std::u16string_view name = TagName(text, i);
    i = EndOfShownTag(text, i, end);
    if (std::none_of(std::begin(kInlineElements), std::end(kInlineElements),
                     [&](std::u16string_view inline_element) {
                       return EqualsIgnoreCase(name, inline_element);
                     }) &&
        !shown.empty() && shown.back() != u'\n') {
      shown += u'\n';
    }
  }
  return shown;
}

Likelihood LikelihoodIn(std::u16string_view text, TextSyntax syntax) {
  std::u16string shown;
  return LikelihoodOf(ShownText(text, syntax, shown));
}

namespace {

// Whether `encoding` is one of UTF-16 and UTF-32, whose units a text of an odd size cuts.
bool IsWide(std::string_view encoding) {
  return StartsWithIgnoreCase(encoding, "utf-16") || StartsWithIgnoreCase(encoding, "utf-32");
}

// Whether `part`, which is not well-formed UTF-8, holds more well-formed characters of it beyond
// ASCII than stray bytes.
bool MostlyUtf8(std::string_view part, bool whole) {
  int64_t strays = 0;
  int64_t characters = 0;
  lexconv::UtfForEach(lexconv::ToU16StringReplacing(WithoutCutSequence(part, whole)),
                      [&](char32_t c) {
                        if (c == 0xFFFD) {
                          ++strays;
                        } else if (c >= 0x80) {
                          ++characters;
                        }
                      });
  return characters > strays;
}

// Leaves out of `text`, a reading of a form of Unicode, each character beyond the first plane,
// where a letter is left: the text is weighed and judged without them. Such a character is a
// well-formed pair of units, which no legacy encoding reads, so that it speaks for the form rather
// than against it, and the catalogs that the tables learn from hold almost none (emoji, the
// ideographs of the second plane, the mathematical letters): each would cost as a sign that no
// script writes or a letter that no language does, and set a sign among letters ("结📶束") that no
// language sets. A text of them alone is judged as it reads, as it tells no language.
void LeaveOutBeyondFirstPlane(std::u16string& text) {
  std::u16string kept;
  kept.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (lexconv::IsHighSurrogate(text[i]) && i + 1 < text.size() &&
        lexconv::IsLowSurrogate(text[i + 1])) {
      ++i;
    } else {
      kept += text[i];
    }
  }
  if (kept.size() != text.size() && std::any_of(kept.begin(), kept.end(), IsLetter)) {
    text = std::move(kept);
  }
}

}  // namespace

int64_t CostWithSignsForUnread(const Reading& reading, TextSyntax syntax) {
  std::u16string with_signs = reading.text;
  for (size_t i = 0; i < with_signs.size(); ++i) {
    if (lexconv::IsHighSurrogate(with_signs[i]) && i + 1 < with_signs.size() &&
        lexconv::IsLowSurrogate(with_signs[i + 1])) {
      ++i;
    } else if (with_signs[i] >= 0x80 && IsJunk(with_signs[i])) {
      with_signs[i] = kSignForUnread;
    }
  }
  return reading.likelihood.cost - LikelihoodIn(reading.text, syntax).cost +
         LikelihoodIn(with_signs, syntax).cost;
}

Reading ReadingIn(std::string_view part, bool whole, TextSyntax syntax, std::string encoding) {
  Reading reading;
  // A text of eight bits a byte is weighed as it reads, without the controls that texts do not
  // hold, each of which costs as what no text holds, so that they tell no reading of it from
  // another but UTF-16's; UTF-16, whose units hold such bytes, as it stands.
  std::string kept;
  const std::string_view bytes = IsWide(encoding) ? part : WithoutStrayControls(part, kept);
  if (encoding == kUtf8) {
    // Stray bytes of UTF-8 read as their windows-1252 characters.
    TextDecoder decoder(Encoding{encoding, 0}, 0, false);
    decoder.Decode(bytes, whole, reading.text);
    reading.decodes = decoder.unread() == 0;
  } else {
    TextDecoder(encoding).Decode(bytes, whole, reading.text);
    reading.decodes = reading.text.find(u'\uFFFD') == std::u16string::npos;
  }
  // A unit of UTF-16 of two NULs (the padding of a block) is left out as the NUL bytes of the other
  // readings are, and costs as each of them does, not as the junk of a language's tables, whose
  // cost is set by how much text they were learnt from.
  const int64_t strays = IsWide(encoding) ? std::erase(reading.text, u'\0')
                                          : static_cast<int64_t>(part.size() - bytes.size());
  reading.holds_junk = HoldsJunk(reading.text, encoding == kUtf8);
  reading.decodes = reading.decodes && !reading.holds_junk;
  if (IsWide(encoding)) LeaveOutBeyondFirstPlane(reading.text);
  // A page's reading is judged by what it shows, as it is weighed: the names of its tags, which
  // read alike in every encoding, are no words of its text.
  if (syntax == TextSyntax::kHtml) {
    std::u16string shown;
    ShownText(reading.text, syntax, shown);
    reading.text = std::move(shown);
  }
  ReadAcutesAsApostrophes(reading.text);
  reading.likelihood = LikelihoodOf(reading.text);
  reading.likelihood.cost += strays * kStrayControl;
  // The NULs that pad a text of eight bits a byte cost beside its language's usual cost too: they
  // are counted in a warning of their own, and make no text read less as its language.
  if (strays > 0 && !IsWide(encoding)) {
    reading.likelihood.usual_cost += PaddingNuls(part) * kStrayControl;
  }
  reading.encoding = std::move(encoding);
  return reading;
}

std::vector<Reading> WeighedReadings(std::string_view part, bool whole, TextSyntax syntax,
                                     std::vector<Reading>* damaged) {
  std::vector<Reading> readings;
  // A whole text of an odd size ends in a byte that is no unit of UTF-16, as a line end of one
  // byte after it leaves: UTF-16 is weighed without it, and it costs what a stray control costs
  // (the decoder makes U+FFFD of it, and counts it).
  const bool odd = whole && part.size() % 2 != 0;
  const auto weigh = [&](std::string_view encoding, int64_t prior) {
    if (encoding == kUtf8 && lexconv::IsValidUtf8(WithoutCutSequence(part, whole))) return;
    const bool cut = IsWide(encoding) && odd;
    const std::string_view units = cut ? part.substr(0, part.size() - 1) : part;
    Reading reading = ReadingIn(units, whole, syntax, std::string(encoding));
    // A reading that leaves a byte unread, or reads for it what no text holds, is the reading of a
    // text of its encoding with a damaged byte as well as of another encoding's text: kept apart,
    // where asked.
    if (damaged != nullptr && encoding != kUtf8 && !IsWide(encoding) &&
        (!reading.decodes || reading.holds_junk)) {
      reading.likelihood.cost += prior;
      reading.prior = prior;
      damaged->push_back(std::move(reading));
      return;
    }
    // UTF-8 with stray bytes is weighed as it reads them where it is mostly UTF-8, as a text that
    // two programs edited is; UTF-16 without the NULs that tell it only where it reads as a
    // language's text, as nearly any pair of bytes is a character of it, or where the controls of
    // the bytes fall in its high bytes alone (the commas and line ends of a CSV of CJK names).
    if ((!reading.decodes && (encoding != kUtf8 || !MostlyUtf8(part, whole))) ||
        reading.holds_junk ||
        (IsWide(encoding) &&
         reading.likelihood.cost > kMostCostOfUnmarkedUtf16 * reading.likelihood.symbols &&
         Utf16ByControlsAlone(units) != encoding) ||
        std::any_of(readings.begin(), readings.end(),
                    [&](const Reading& other) { return other.text == reading.text; })) {
      return;
    }
    reading.likelihood.cost += prior + (cut ? kStrayControl : 0);
    reading.prior = prior;
    readings.push_back(std::move(reading));
  };
  // The encodings of the README, the commoner first, as a tie goes to the earlier; each reading
  // costs its encoding's prior beside its text's. ISO-8859-1 and -9 read what windows-1252 and
  // windows-1254 read, or C1 controls, and TIS-620 and ISO-8859-11 what windows-874 reads, so
  // they are not weighed apart.
  for (const EncodingPrior& prior : EncodingPriors()) weigh(prior.encoding, prior.cost);
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    return a.likelihood.cost < b.likelihood.cost;
  });
  return readings;
}

std::string DetectedName(std::string_view head) {
  uchardet_t detector = uchardet_new();
  if (detector == nullptr) return {};
  std::string name;
  if (uchardet_handle_data(detector, head.data(), head.size()) == 0) {
    uchardet_data_end(detector);
    if (const char* charset = uchardet_get_charset(detector); charset != nullptr) name = charset;
  }
  uchardet_delete(detector);
  return name;
}

std::string EncodingOfDetected(std::string_view name) {
  const std::string lowered = ToLowerAscii(name);
  if (lowered == "utf-8") return std::string(kUtf8);
  if (lowered.starts_with("utf-")) return {};
  // Unified Hangul Code, the Windows form of EUC-KR.
  if (lowered == "uhc") return "windows-949";
  return EncodingOfLabel(lowered);
}

std::string_view WeighedPart(std::string_view head, bool& whole) {
  if (head.size() <= kWeighedSize) return head;
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  size_t first = 0;
  while (first < head.size() && bytes[first] < 0x80) ++first;
  const size_t last_start = head.size() - kWeighedSize;
  size_t start = std::min(first, last_start) & ~size_t{1};
  const size_t search_end = std::min(last_start, start + (kSniffSize - kWeighedSize));
  // The window slides two bytes a step, counting the bytes beyond ASCII in it.
  int64_t beyond = 0;
  for (size_t i = start; i < start + kWeighedSize; ++i) beyond += bytes[i] >> 7;
  int64_t most = beyond;
  size_t best = start;
  for (size_t at = start; at + 2 <= search_end; at += 2) {
    beyond += (bytes[at + kWeighedSize] >> 7) + (bytes[at + kWeighedSize + 1] >> 7) -
              (bytes[at] >> 7) - (bytes[at + 1] >> 7);
    if (beyond > most) {
      most = beyond;
      best = at + 2;
    }
  }
  // It starts at the start of its line, so that it starts with a whole character in every
  // encoding: none has a line feed for a byte within a character, and in UTF-16 the even place
  // before the start of a line is that of its line feed.
  const size_t line_end = head.rfind('\n', best);
  best =
      line_end == std::string_view::npos || line_end < start ? start : (line_end + 1) & ~size_t{1};
  whole = whole && best + kWeighedSize == head.size();
  return head.substr(best, kWeighedSize);
}
}  // namespace brevane::docs::charset
