/*
 * Turns the head of an HTTP response into the record kept with a cache entry, works out until when
 * it is fresh, and writes the record to JSON and reads it back. Times are UTC milliseconds since
 * the epoch throughout. The constructor takes just the total from a Content-Range and settles for
 * 0 when it cannot, while ParseContentRange accepts the full form or nothing.
 */
#include "collab/core/common/download/http_resource.h"

#include <chrono>
#include <ctime>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::network::download {
namespace {

constexpr int64_t kDefaultFreshness = 2'592'000'000;  // 30 days, in milliseconds
constexpr int64_t kNoCacheFreshness = 43'200'000;     // 12 hours

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ErrorOr<int64_t> ParseNumber(std::string_view text) {
  return lexconv::FromBasicString<int64_t>(text, {.radix = 10});
}

// Decimal digits only, as the range forms of HTTP write their numbers.
std::optional<int64_t> ParseDigits(std::string_view text) {
  // Eighteen digits stay below 10^18, which int64_t holds, so the loop cannot overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// `word` must be in lower case already, since only `text` is lowered.
bool ContainsIgnoreCase(std::string_view text, std::string_view word) {
  return ToLowerAscii(text).find(word) != std::string::npos;
}

// Compares the whole header value, so "no-cache, no-store" matches neither word.
bool IsNoCache(std::string_view cache_control) {
  return EqualsIgnoreCase(cache_control, "no-cache") || EqualsIgnoreCase(cache_control, "no-store");
}

// An HTTP date, "Sun, 06 Nov 1994 08:49:37 GMT", as UTC milliseconds.
ErrorOr<int64_t> ParseHttpDate(const std::string& text) {
  // Zeroed first, because strptime sets only the fields it parses. timegm then reads them as UTC
  // whatever the local time zone: the date above gives 784111777 seconds, returned as
  // 784111777000.
  std::tm time{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S %Z", &time);
  if (end == nullptr) return InvalidArgumentError();
  return static_cast<int64_t>(timegm(&time)) * 1000;
}

int64_t ExpiresOf(const http::HttpResponse& response) {
  const std::string cache_control = response->GetHeader("cache-control");
  // A Cache-Control that is not empty decides alone; Expires is looked at only without one.
  if (!cache_control.empty()) {
    // Both spellings are needed: "s-maxage" has no hyphen inside "maxage", so it does not contain
    // "max-age".
    if (ContainsIgnoreCase(cache_control, "max-age") ||
        ContainsIgnoreCase(cache_control, "s-maxage")) {
      if (const size_t equals = cache_control.find('='); equals != std::string::npos) {
        // Takes all that follows the first '=' as the number. "public, max-age=600" leaves "600",
        // ten minutes; "max-age=600, must-revalidate" leaves "600, must-revalidate", which does
        // not parse, and the default applies.
        const ErrorOr<int64_t> seconds = ParseNumber(cache_control.substr(equals + 1));
        // The upper bound keeps the product in milliseconds from overflowing; zero and negative
        // ages get the default too.
        if (seconds.ok() && *seconds >= 1 && *seconds <= (INT64_MAX - Now()) / 1000) {
          return Now() + *seconds * 1000;
        }
        return Now() + kDefaultFreshness;
      }
    }
    if (IsNoCache(cache_control)) return Now() + kNoCacheFreshness;
    return Now() + kDefaultFreshness;
  }
  const std::string expires = response->GetHeader("Expires");
  if (!expires.empty()) {
    // A past date is returned as it is, so the record is expired from the start. Text that is no
    // date, such as "0", falls through to the default.
    if (const ErrorOr<int64_t> date = ParseHttpDate(expires); date.ok()) return *date;
  }
  return Now() + kDefaultFreshness;
}

}  // namespace

HttpResource::HttpResource(const UrlResource& resource, const http::HttpResponse& response)
    : url(resource.url.url()), key(resource.key), at(Now()) {
  content_type = response->GetHeader("Content-Type");
  content_encoding = response->GetHeader("content-encoding");
  last_modify = response->GetHeader("last-modified");
  etag = response->GetHeader("ETag");
  if (response->status_code() == 206) {
    const std::string range = response->GetHeader("Content-Range");
    if (const size_t slash = range.find('/'); slash != std::string::npos) {
      // The content length of a 206 covers only the part sent, so the total is read after the
      // slash: "bytes 0-9/1000" gives 1000, and "*" gives 0.
      size = ParseNumber(range.substr(slash + 1)).GetOr(0);
    }
  } else {
    size = response->content_length();
  }
  expires = ExpiresOf(response);
  no_cache = IsNoCache(response->GetHeader("cache-control"));
}

// The instant itself still counts as fresh. A default record, whose `expires` is 0, is expired.
bool HttpResource::IsExpired() const { return expires < Now(); }

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  constexpr std::string_view kUnit = "bytes ";
  if (!value.starts_with(kUnit)) return std::nullopt;
  value.remove_prefix(kUnit.size());
  // With "5-9/10" the dash is at 1 and the slash at 3, giving 5, 9 and 10. A leading minus puts
  // the dash at 0 and leaves the first number empty, which ParseDigits refuses.
  const size_t dash = value.find('-');
  const size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
    return std::nullopt;
  }
  const std::optional<int64_t> first = ParseDigits(value.substr(0, dash));
  const std::optional<int64_t> last = ParseDigits(value.substr(dash + 1, slash - dash - 1));
  const std::optional<int64_t> total = ParseDigits(value.substr(slash + 1));
  if (!first || !last || !total || *last < *first || *last >= *total) return std::nullopt;
  return ContentRange{.first = *first, .last = *last, .total = *total};
}

// The ETag counts as well. The url, state, times and `no_cache` are left out, so a record made
// from a later answer can equal the stored one.
bool operator==(const HttpResource& a, const HttpResource& b) {
  return a.key == b.key && a.size == b.size && a.content_type == b.content_type &&
         a.content_encoding == b.content_encoding && a.last_modify == b.last_modify &&
         a.etag == b.etag;
}

std::string HttpResource::ToString() const {
  json::Json json;
  ToJsonImpl2(json, *this);
  return json.Dump();
}

void ToJsonImpl2(json::JsonRef out, const HttpResource& resource) {
  out.Set("url", resource.url);
  out.Set("key", resource.key);
  out.Set("state", resource.state);
  out.Set("at", resource.at);
  out.Set("size", resource.size);
  out.Set("content_type", resource.content_type);
  out.Set("last_modify", resource.last_modify);
  out.Set("content_encoding", resource.content_encoding);
  out.Set("expires", resource.expires);
  out.Set("no_cache", resource.no_cache);
  // Left out when empty; reading a record without it leaves the member empty.
  if (!resource.etag.empty()) out.Set("etag", resource.etag);
}

// Stops at the first required member that fails, so `resource` may be partly filled on an error.
// Failures of the optional members are dropped on purpose, and a record lacking them still loads.
ErrorRef FromJsonImpl2(json::JsonConstRef in, HttpResource& resource) {
  RETURN_IF_ERROR(in.Get("url").Into(resource.url));
  RETURN_IF_ERROR(in.Get("key").Into(resource.key));
  int64_t state = 0;
  RETURN_IF_ERROR(in.Get("state").Into(state));
  resource.state = static_cast<ResourceState>(static_cast<int32_t>(state));
  RETURN_IF_ERROR(in.Get("at").Into(resource.at));
  static_cast<void>(in.Get("size").Into(resource.size));
  static_cast<void>(in.Get("content_type").Into(resource.content_type));
  static_cast<void>(in.Get("last_modify").Into(resource.last_modify));
  static_cast<void>(in.Get("content_encoding").Into(resource.content_encoding));
  static_cast<void>(in.Get("expires").Into(resource.expires));
  static_cast<void>(in.Get("no_cache").Into(resource.no_cache));
  static_cast<void>(in.Get("etag").Into(resource.etag));
  return nullptr;
}

ErrorOr<HttpResource> ParseHttpResource(const std::string& text) {
  return json::ParseJsonOrDiscarded(text).As<HttpResource>();
}

}  // namespace brevane::docs::core::network::download
