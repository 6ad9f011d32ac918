/*
 * Turns a request into wire text and a run of body blocks, and checks beforehand that both can go
 * out as framed. GetHeaderRawData formats whatever it is given, so CheckBody and CheckHead have to
 * pass first. A multipart form with a boundary and at least one entity wins over `body`, and size,
 * checks, head and reading all follow that one choice. Reading moves `body_position`, which is
 * measured against GetBodySize; ResetBodyPosition has to run before the body is read again.
 */
#include "collab/core/base/network/http/http_request.h"

#include <algorithm>
#include <cstring>

#include "bedrock/strings/ascii.h"
#include "collab/core/base/network/url/percent_encoding.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr int32_t kOutOfRange = 34;

// Unsigned, so that bytes past ASCII sort after the letters whether or not the platform's char is
// signed.
unsigned char Lower(char c) { return static_cast<unsigned char>(AsciiToLower(c)); }

// RFC 9110, 5.6.2: a token is one or more of these.
bool IsTokenChar(char c) {
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return IsAsciiAlnum(c) || kMarks.find(c) != std::string_view::npos;
}

bool HoldsWireBreak(std::string_view text) { return std::ranges::any_of(text, IsWireBreak); }

// Control characters and blanks would break the request line; RFC 3986 lets a path or a query
// carry them, and bytes past ASCII, only percent-encoded.
bool BreaksRequestLine(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte >= 0x7f;
}

// The name may itself hold the break being reported, so it is escaped before it enters the
// message.
ErrorRef HeadInvalid(std::string_view what, std::string_view name) {
  return RequestHeadInvalidError("http request head is invalid: {} {}", what,
                                 EscapeWireBreaks(name));
}

}  // namespace

bool IsToken(std::string_view text) {
  // all_of is true for an empty text, hence the separate test.
  return !text.empty() && std::ranges::all_of(text, IsTokenChar);
}

std::string HttpMethodToString(HttpMethod method) {
  // Indexed by the enumerator's value, so the order must match HttpMethod.
  static constexpr std::string_view kNames[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};
  auto index = static_cast<size_t>(method);
  // A negative value turns into a huge index in the cast, so this one comparison covers both ends.
  return index < std::size(kNames) ? std::string(kNames[index]) : std::string();
}

bool operator<(const HttpHeader& a, const HttpHeader& b) {
  // "Content-Type" and "content-type" are equal here, as neither is less than the other; that is
  // what makes the set hold one header per name.
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool HttpHeader::IsCredential() const {
  constexpr std::string_view kByName[] = {kHeaderAuthorization, kHeaderProxyAuthorization,
                                          kHeaderCookie};
  return credential || std::ranges::any_of(kByName, [this](std::string_view known) {
           return EqualsIgnoreCase(name, known);
         });
}

bool HttpHeaderGroup::Add(const HttpHeader& header) {
  if (header.name.empty() || header.value.empty()) return false;
  // insert leaves an equal element in place, so the old header has to go first. Its spelling,
  // value and credential mark are all replaced together.
  headers_.erase(header);
  headers_.insert(header);
  return true;
}

bool HttpHeaderGroup::Remove(const std::string& name) {
  // The order looks at names only, so an empty value still finds the header. The result is true
  // even if there was none.
  headers_.erase(HttpHeader{name, {}});
  return true;
}

HttpHeader HttpHeaderGroup::Find(const std::string& name) const {
  auto it = headers_.find(HttpHeader{name, {}});
  return it == headers_.end() ? HttpHeader{name, {}} : *it;
}

void HttpHeaderGroup::RemoveCredentials() {
  std::erase_if(headers_, [](const HttpHeader& header) { return header.IsCredential(); });
}

const HttpHeader* HttpHeaderGroup::FindMalformed() const {
  auto it = std::ranges::find_if(headers_, [](const HttpHeader& header) {
    return !IsToken(header.name) || HoldsWireBreak(header.value);
  });
  return it == headers_.end() ? nullptr : &*it;
}

std::string HttpHeaderGroup::ToString() const {
  std::string out;
  for (const HttpHeader& header : headers_) {
    out.append(header.name).append(": ").append(header.value).append(kCRLF);
  }
  return out;
}

void HttpRequest::AddHeader(const std::string& name, const std::string& value) {
  (void)headers.Add({name, value});
}

void HttpRequest::AddCredential(const std::string& name, const std::string& value) {
  (void)headers.Add({name, value, true});
}

std::string HttpRequest::GetHeader(const std::string& name) const {
  HttpHeader header = headers.Find(name);
  // Add refuses empty values, so an empty result means that the header is absent; the checks below
  // rely on this.
  return header.name.empty() ? std::string() : header.value;
}

void HttpRequest::SetBody(const std::string& data, const std::string& content_type) {
  SetBody(std::make_shared<StringFormData>(data), content_type);
}

void HttpRequest::SetBody(std::shared_ptr<FormData> source, const std::string& content_type) {
  body = std::move(source);
  // An empty content type leaves a Content-Type header set earlier as it is.
  if (!content_type.empty()) AddHeader(std::string(kHeaderContentType), content_type);
}

std::string HttpRequest::GetQueryRaw() const {
  std::string out = url.query();
  for (const auto& [key, value] : query) {
    if (!out.empty()) out += '&';
    // Only the value is encoded here; the key goes in as given. A URL query "a=1" and a parameter
    // b of "x" give "a=1&b=x".
    out.append(key).append("=").append(UrlEncode(value));
  }
  return out;
}

std::string HttpRequest::GetResourceRaw() const {
  // Origin form (RFC 9112, 3.2.1): with no proxy, the absolute form is for no one.
  std::string q = GetQueryRaw();
  // '%' does not count as breaking the line, so escapes already present are not encoded a second
  // time: "/a b%20c" becomes "/a%20b%20c".
  return PercentEncodeIf(q.empty() ? url.path() : url.path() + "?" + q, BreaksRequestLine);
}

std::string HttpRequest::GetHeaderRawData() {
  std::string head =
      Format("{} {} {}{}", HttpMethodToString(method), GetResourceRaw(), kHeaderHttpVersion, kCRLF);
  head += Format("{}: {}{}", kHeaderHost, url.GetAuthority(), kCRLF);
  if (GetHeader(std::string(kHeaderAccept)).empty()) {
    head += Format("{}: {}{}", kHeaderAccept, kHeaderAcceptAny, kCRLF);
  }
  // The caller's two headers must be gone before headers.ToString() below, or the head would carry
  // each of them twice.
  if (HasMultipart()) {
    (void)headers.Remove(std::string(kHeaderContentType));
    (void)headers.Remove(std::string(kHeaderContentLength));
    head += Format("{}: {}{}{}", kHeaderContentType, kHeaderMultipartFormData, multipart.boundary,
                   kCRLF);
    head += Format("{}: {}{}", kHeaderContentLength, multipart.Size(), kCRLF);
  } else if (body != nullptr && body->Available() > 0 &&
             GetHeader(std::string(kHeaderContentLength)).empty()) {
    // A Content-Length of the caller's is written by headers.ToString() instead; CheckHead has
    // held it to the body's size.
    head += Format("{}: {}{}", kHeaderContentLength, body->Size(), kCRLF);
  }
  head += headers.ToString();
  head += kCRLF;
  return head;
}

int64_t HttpRequest::BodySourceSize() const {
  if (HasMultipart()) return multipart.Size();
  return body != nullptr ? body->Size() : -1;
}

// The -1 for a missing body becomes 0, so DoReadBody ends at once and CheckHead accepts a
// Content-Length of "0".
int64_t HttpRequest::GetBodySize() const { return std::max<int64_t>(BodySourceSize(), 0); }

ErrorOr<void> HttpRequest::CheckBody() const {
  if (!HasMultipart()) return body != nullptr ? body->CheckSize() : nullptr;
  for (const HttpFormEntity& entity : multipart.entities) {
    // An entity without data is skipped; the first source that fails ends the check.
    if (entity.data != nullptr) RETURN_IF_ERROR(entity.data->CheckSize());
  }
  return nullptr;
}

ErrorOr<void> HttpRequest::CheckHead() const {
  if (const HttpHeader* header = headers.FindMalformed())
    return HeadInvalid("header", header->name);
  // The client names the host and frames the body itself. A caller's Host would make a second
  // one, a Transfer-Encoding would announce chunks that are not sent, and a Content-Length other
  // than the body's would leave part of the body to be read as the next request, or wait for
  // bytes that never come.
  for (std::string_view own : {kHeaderHost, kTransferEncoding}) {
    if (!GetHeader(std::string(own)).empty()) return HeadInvalid("header", own);
  }
  if (const std::string length = GetHeader(std::string(kHeaderContentLength));
      !length.empty() && !HasMultipart() && length != std::to_string(GetBodySize())) {
    // The lengths are compared as text, so "007" fails for a body of 7 bytes. With multipart the
    // header is not compared, since GetHeaderRawData replaces it.
    return HeadInvalid("header", kHeaderContentLength);
  }
  for (const auto& [key, value] : query) {
    if (HoldsWireBreak(key)) return HeadInvalid("query parameter", key);
  }
  if (!HasMultipart()) return nullptr;
  if (HoldsWireBreak(multipart.boundary)) {
    return HeadInvalid("multipart boundary", multipart.boundary);
  }
  // The heads of the parts go onto the wire as the request's own does.
  for (const HttpFormEntity& entity : multipart.entities) {
    for (std::string_view text :
         {entity.name, entity.filename, entity.content_type, entity.transfer_encoding}) {
      // The error gives the entity's name, even when another of its four texts holds the break.
      if (HoldsWireBreak(text)) return HeadInvalid("multipart entity", entity.name);
    }
  }
  return nullptr;
}

void HttpRequest::ResetBodyPosition() {
  // `body_sent_total` is kept, so it adds up over repeats: a 100-byte body read twice in full
  // counts 200.
  body_position = 0;
  if (HasMultipart()) {
    multipart.Reset();
  } else if (body != nullptr) {
    body->Reset();
  }
}

ErrorOr<long long> HttpRequest::DoReadBody(char* buffer, long long size) {
  const int64_t total = GetBodySize();
  if (total <= 0 || body_position >= total) return MakeOKWith(0LL);
  ErrorOr<long long> read =
      HasMultipart() ? multipart.Read(buffer, size) : body->Read(buffer, size);
  RETURN_IF_ERROR(read);
  long long n = *read;
  body_position += n;
  body_sent_total += n;
  // A block may be short only at the end. With 10 bytes read 4 at a time, 4, 4 and 2 pass; a last
  // block of 1 leaves the position at 9 and fails, since the announced length could not be met.
  if (n < size && body_position < total) {
    return MakeError(kOutOfRange, "the available of body tail is out of range.");
  }
  return MakeOKWith(n);
}

ErrorOr<long long> HttpRequest::ReadBody(char* buffer, long long size) {
  ErrorOr<long long> read = DoReadBody(buffer, size);
  // Neither a failed read nor the 0 at the end is reported to the recorder.
  if (read.ok() && *read > 0 && data_usage_recorder)
    data_usage_recorder->RecordSentDataBuffer(*read);
  return read;
}

void HttpRequest::OnRequestSent() const {
  if (data_usage_recorder) data_usage_recorder->RecordSentDataUsage(body_sent_total);
}

HttpRequest RequestRedirect(const HttpRequest& request, const Url& url) {
  // The copy shares the `body` source and takes over the read position, hence the need to rewind.
  // Credentials are copied too; for another origin the caller has to call RemoveCredentials.
  HttpRequest next = request;
  next.url = url;
  return next;
}

}  // namespace brevane::docs::core::network::http
