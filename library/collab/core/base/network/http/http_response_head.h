// The parts of a response head and body framing that come straight from the server's bytes:
// the status line and header fields, cookies, keep-alive time and chunk-size lines. Nothing here
// reads from the network, so every byte a hostile server can send is handled by these functions.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/http/http_request.h"

namespace brevane::docs::core::network::http {

// A chunk-size line that is no hexadecimal size; the message names the line.
inline constexpr int32_t kChunkSizeFormatErrorCode = 17521;

struct HttpResponseHead {
  std::string version;
  int32_t status_code = 0;  // 0 for a malformed status line, after which nothing is stored
  std::string reason;
  HttpHeaderGroup headers;
  std::map<std::string, std::string> cookies;  // the first value of each name wins
  // 0 when absent or unusable, and beside Transfer-Encoding, which frames the body instead.
  int64_t content_length = 0;
  bool content_length_seen = false;
  // A Content-Length that is no length ("5x", "-1"), or two that differ, and no Transfer-Encoding:
  // the body's end is unknown.
  bool content_length_invalid = false;
  // A field line that readers may take apart in different ways: white space before its colon, a
  // CR that ends no line, or a NUL.
  bool malformed = false;

  // Stores one field and, for Set-Cookie, the cookie of its first name=value pair.
  void AddHeader(std::string_view name, std::string_view value);
  // Stores one field line of the head: a Content-Length is read as the body's length, and a list
  // field already there gets `value` after its own.
  void AddField(std::string_view name, std::string_view value);
  std::string GetHeader(std::string_view name) const;
  bool HasTransferEncoding() const { return !GetHeader(kTransferEncoding).empty(); }
  // The last transfer coding is chunked.
  bool IsChunked() const;
  // Every transfer coding is one the client removes: chunked, once and last, and identity.
  bool TransferCodingDecodable() const;
  // Connection lists keep-alive and not close.
  bool KeepAlive() const;
  // The timeout=N of the keep-alive field: NotFoundError without one, InvalidArgumentError when N
  // does not fit 32 bits.
  ErrorOr<std::chrono::seconds> GetKeepAliveTime() const;
  // The cookies as "name=value", joined by "; " in name order.
  std::string GetCookieRaw() const;
  // The status line and the fields, each ending in CR LF.
  std::string DumpHeader() const;
};

// The size of the head at the start of `held`, through the empty line that ends it, or npos when
// `held` does not hold that line yet. Lines end in LF, with or without a CR before it. The first
// `searched` bytes are known to hold no end.
size_t FindHeadEnd(std::string_view held, size_t searched = 0);

// Parses `head`, the bytes through the empty line. The status line is "HTTP/1.", a digit, a blank
// and three digits, then the reason phrase after a blank; any other leaves the status code 0 and
// stores no field. A field line is a name, a colon and a value, white space around the value
// dropped; a line that begins with white space continues the value of the field before it after
// one blank (an obsolete fold). The lines of a list field (Transfer-Encoding, Connection) that come
// more than once are joined with ", ". Other lines are skipped; those that readers may take apart
// in different ways mark the head malformed.
HttpResponseHead ParseResponseHead(std::string_view head);

// The size of a chunk-size line (its CR LF removed or not): hexadecimal digits, then extensions
// after ";", which are ignored. Anything else, a size past 63 bits or a control character
// included, fails with code 17521.
ErrorOr<int64_t> ParseChunkSizeLine(std::string_view line);

// Whether `text` holds no control character but HTAB: what a field value or a trailer may hold.
bool IsFieldText(std::string_view text);

}  // namespace brevane::docs::core::network::http
