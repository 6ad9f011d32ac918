// One HTTP/1.1 request as a value, and what it puts on the wire: the head as one text and the body
// as a stream read block by block straight from its source.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/http/http_form.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/url/url.h"

namespace brevane::docs::core::network::http {

inline constexpr std::string_view kCRLF = "\r\n";
inline constexpr std::string_view kCRLFCRLF = "\r\n\r\n";
inline constexpr std::string_view kHeaderHttpVersion = "HTTP/1.1";
inline constexpr std::string_view kHeaderHost = "Host";
inline constexpr std::string_view kHeaderAccept = "Accept";
inline constexpr std::string_view kHeaderAcceptAny = "*/*";
inline constexpr std::string_view kHeaderContentType = "Content-Type";
inline constexpr std::string_view kHeaderContentLength = "Content-Length";
inline constexpr std::string_view kHeaderMultipartFormData = "multipart/form-data; boundary=";
inline constexpr std::string_view kHeaderConnection = "Connection";
inline constexpr std::string_view kConnectionKeepAlive = "keep-alive";
inline constexpr std::string_view kConnectionClose = "close";
inline constexpr std::string_view kTransferEncoding = "Transfer-Encoding";
inline constexpr std::string_view kTransferEncodingChunked = "chunked";
inline constexpr std::string_view kHeaderSetCookie = "Set-Cookie";
inline constexpr std::string_view kHeaderReferer = "Referer";
inline constexpr std::string_view kHeaderExpires = "Expires";
inline constexpr std::string_view kHeaderContentRange = "Content-Range";
inline constexpr std::string_view kHeaderRange = "Range";
inline constexpr std::string_view kHeaderCacheControl = "cache-control";
inline constexpr std::string_view kHeaderContentEncoding = "content-encoding";
inline constexpr std::string_view kHeaderLastModified = "last-modified";
inline constexpr std::string_view kHeaderAuthorization = "Authorization";
inline constexpr std::string_view kHeaderProxyAuthorization = "Proxy-Authorization";
inline constexpr std::string_view kHeaderCookie = "Cookie";

// A URL that the client cannot fetch (Url::IsHttpUrl), the caller's or a redirect's.
inline constexpr ErrorConst UrlInvalidError{17600, "url is invalid"};
// A header or a part of the URL that would end its line on the wire (CheckHead).
inline constexpr ErrorConst RequestHeadInvalidError{17603, "http request head is invalid"};

// Whether `text` is a token (RFC 9110, 5.6.2), as a field name must be.
bool IsToken(std::string_view text);

enum class HttpMethod : int32_t { kGet, kPost, kPut, kDelete, kHead };

// "GET" and so on; empty for a value outside the enumeration.
std::string HttpMethodToString(HttpMethod method);

struct HttpHeader {
  std::string name;
  std::string value;
  // Set by the caller for a header of its own that carries a credential, so that it goes only to
  // the origin it was given for and never into the log. Authorization, Proxy-Authorization and
  // Cookie are credentials whether set or not.
  bool credential = false;

  bool IsCredential() const;
};

// Compares names only, ignoring ASCII case.
bool operator<(const HttpHeader& a, const HttpHeader& b);

// At most one header per name (ignoring ASCII case), kept in name order with the name as added.
class HttpHeaderGroup {
 public:
  // False, and nothing changed, for an empty name or value; otherwise replaces.
  bool Add(const HttpHeader& header);
  bool Remove(const std::string& name);
  // The stored header, or one with this name and an empty value.
  HttpHeader Find(const std::string& name) const;
  // "name: value\r\n" for each header.
  std::string ToString() const;
  bool empty() const { return headers_.empty(); }
  // Whether the header of that name is a credential.
  bool IsCredential(const std::string& name) const { return Find(name).IsCredential(); }
  // Removes every credential: what a request to another origin must not carry.
  void RemoveCredentials();
  // The first header whose name is not a token or whose value holds CR, LF or NUL, if any.
  const HttpHeader* FindMalformed() const;

 private:
  std::set<HttpHeader> headers_;
};

struct HttpRequest {
  HttpRequest(const Url& url, HttpMethod method) : method(method), url(url) {}

  void AddHeader(const std::string& name, const std::string& value);
  // A header that carries a credential of the caller's (HttpHeader::credential).
  void AddCredential(const std::string& name, const std::string& value);
  std::string GetHeader(const std::string& name) const;
  void SetBody(const std::string& data, const std::string& content_type);
  void SetBody(std::shared_ptr<FormData> body, const std::string& content_type);

  // Request line, headers and the empty line. A multipart body in force replaces the caller's
  // Content-Type and Content-Length headers for good.
  std::string GetHeaderRawData();
  // The target in origin form: the path and the query text, blanks, control characters and bytes
  // past ASCII percent-encoded.
  std::string GetResourceRaw() const;
  // The URL's own query, then `query` percent-encoded, joined by "&".
  std::string GetQueryRaw() const;

  // The size of the body in force, which is what goes on the wire; 0 without body.
  int64_t GetBodySize() const;
  int64_t GetBodyAvailable() const { return GetBodySize() - body_position; }
  // Fails, with the reason, when a source of the body in force cannot tell its size, so that the
  // request is not sent with a body other than the one asked for.
  ErrorOr<void> CheckBody() const;
  // Fails with RequestHeadInvalidError, naming what, when a header's name is not a token, or a
  // header's value, a query parameter's name, the multipart boundary or a multipart entity's name,
  // file name, content type or transfer encoding holds CR, LF or NUL: each would end its line on
  // the wire and let the rest pass for lines of a head. (The URL's own text is checked by
  // IsHttpUrl, and query values are percent-encoded.) So does a header that the client writes
  // itself: Host, Transfer-Encoding, or a Content-Length other than the body's.
  ErrorOr<void> CheckHead() const;
  void ResetBodyPosition();
  // The next bytes of the body stream, reported to the recorder; 0 at the end.
  ErrorOr<long long> ReadBody(char* buffer, long long size);
  ErrorOr<long long> DoReadBody(char* buffer, long long size);
  void OnRequestSent() const;

  HttpMethod method;
  Url url;
  std::map<std::string, std::string> query;
  HttpHeaderGroup headers;
  std::shared_ptr<FormData> body;
  int64_t body_position = 0;
  int64_t body_sent_total = 0;
  bool log_body = true;
  int32_t retry_count = -1;  // -1: the client's
  HttpMultiPart multipart;
  int32_t max_redirects = 5;
  // When the request, all its attempts and its body included, must have ended; a default-made
  // one takes the client's request_timeout_ms from the first attempt on.
  std::chrono::steady_clock::time_point deadline{};
  mutable std::shared_ptr<HttpDataUsageRecorder> data_usage_recorder;

 private:
  bool HasMultipart() const { return !multipart.boundary.empty() && !multipart.entities.empty(); }
  int64_t BodySourceSize() const;
};

// `request` aimed at `url`; the caller sets the body back to its start.
HttpRequest RequestRedirect(const HttpRequest& request, const Url& url);

}  // namespace brevane::docs::core::network::http
