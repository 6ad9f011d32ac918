// Step 3 of the detection (see encoding_detection.h): the encodings of seven bits a byte, told by
// their escapes; and the end of a text's first bytes that cuts a UTF-8 sequence short, which the
// telling of UTF-8 and the weighing leave aside.

#include <algorithm>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

// The escapes that designate the character sets of ISO-2022-CN (GB 2312, CNS 11643 planes 1 and
// 2), which the detector does not know: a text that holds one and shifts out to it is in it.
constexpr std::string_view kIso2022CnDesignations[] = {"\x1B$)A", "\x1B$)G", "\x1B$*H"};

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
  // The detector is shown the text from the line of its first escape on, which a long start of
  // ASCII may put well beyond the bytes that it is shown.
  const size_t first = std::min(head.find('\x1B'), head.find("~{"));
  const size_t line = head.rfind('\n', first);
  const size_t start = line == std::string_view::npos ? 0 : line + 1;
  std::string detected = EncodingOfDetected(DetectedName(head.substr(start, kWeighedSize)));
  if (detected.starts_with("iso-2022") || detected == "hz-gb-2312") return detected;
  return {};
}

}  // namespace brevane::docs::charset
