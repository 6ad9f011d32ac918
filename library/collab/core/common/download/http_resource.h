// What the downloader keeps about one downloaded resource, as the data of its cache entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/json/json.h"
#include "collab/core/base/network/http/http_response.h"
#include "collab/core/common/download/url_resource.h"

namespace brevane::docs::core::network::download {

enum class ResourceState : int32_t {
  kCreated = 0,
  kDownloading = 1,  // the cache file is being filled
  kCompleted = 2,    // the cache file holds `size` bytes
};

struct HttpResource {
  HttpResource() = default;
  // From a response's head; never fails. A 206 response's size is the total of its Content-Range.
  HttpResource(const UrlResource& resource, const http::HttpResponse& response);

  // Whether `expires` lies before now.
  bool IsExpired() const;

  // The same resource: key, size, content type, content encoding and last modification.
  friend bool operator==(const HttpResource& a, const HttpResource& b);

  // The JSON text that the cache journal keeps.
  std::string ToString() const;

  std::string url;
  std::string key;
  ResourceState state = ResourceState::kCreated;
  int64_t at = 0;  // when the record was made, milliseconds since the epoch
  int64_t size = 0;
  std::string content_type;
  std::string last_modify;
  std::string content_encoding;
  int64_t expires = 0;  // milliseconds since the epoch
  bool no_cache = false;
  std::string etag;  // what a resumed range is guarded with, before last_modify
};

// "url", "key", "state" and "at" must be there; the other members are read when they are present
// and of their type.
void ToJsonImpl2(json::JsonRef out, const HttpResource& resource);
ErrorRef FromJsonImpl2(json::JsonConstRef in, HttpResource& resource);

// A record read back from its text: an error when the text holds no usable record.
ErrorOr<HttpResource> ParseHttpResource(const std::string& text);

// The range of a 206 answer, "bytes FIRST-LAST/TOTAL": bytes FIRST to LAST, both included, of a
// resource of TOTAL bytes.
struct ContentRange {
  int64_t first = 0;
  int64_t last = 0;
  int64_t total = 0;
};
// Nothing for any other form (an unknown total "*", a blank or sign too many, LAST before FIRST
// or not below TOTAL).
std::optional<ContentRange> ParseContentRange(std::string_view value);

}  // namespace brevane::docs::core::network::download
