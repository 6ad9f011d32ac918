// Response heads and chunk-size lines come from any server the client is sent to: no byte
// sequence may crash their parsers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/core/base/network/http/http_response_head.h"

using namespace brevane::docs::core::network::http;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // However the bytes arrive, the head ends in the same place.
  const size_t end = FindHeadEnd(text);
  const std::string_view first = text.substr(0, size / 2);
  if (FindHeadEnd(first) == std::string_view::npos && FindHeadEnd(text, first.size()) != end) {
    std::abort();
  }
  HttpResponseHead head = ParseResponseHead(text.substr(0, end));
  (void)head.GetKeepAliveTime();
  (void)head.IsChunked();
  (void)head.DumpHeader();
  (void)head.GetCookieRaw();
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    (void)ParseChunkSizeLine(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
