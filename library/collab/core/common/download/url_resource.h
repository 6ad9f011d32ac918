#pragma once

#include <string>
#include <utility>

#include "collab/core/base/network/url/url.h"

namespace brevane::docs::core::network::download {

// A downloadable resource: the URL to fetch, and the cache key under which its file and record are
// kept. The key alone is its identity: resources with one key are one resource, whatever their
// URLs.
struct UrlResource {
  UrlResource() = default;
  UrlResource(http::Url url, std::string key) : url(std::move(url)), key(std::move(key)) {}

  friend bool operator<(const UrlResource& a, const UrlResource& b) { return a.key < b.key; }
  friend bool operator==(const UrlResource& a, const UrlResource& b) { return a.key == b.key; }

  http::Url url;
  std::string key;
};

}  // namespace brevane::docs::core::network::download
