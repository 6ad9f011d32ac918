#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::core::network::http {

// A URL split into its parts, in linear time. Parsing never fails: a text that is no URL leaves
// every part empty and the port -1. Nothing is percent-decoded.
class Url {
 public:
  static constexpr std::string_view kHttpScheme = "http";
  static constexpr std::string_view kHttpsScheme = "https";

  Url() = default;
  explicit Url(std::string_view text);

  // The text as it was given.
  const std::string& url() const { return url_; }
  // In lower case; "http" when none is written.
  const std::string& scheme() const { return scheme_; }
  // In lower case.
  const std::string& host() const { return host_; }
  // The written port, or else the scheme's. -1 when there is neither, or the port overflows.
  int port() const { return port_; }
  // "/" when none is written.
  const std::string& path() const { return path_; }
  // Without their "?" and "#".
  const std::string& query() const { return query_; }
  const std::string& fragment() const { return fragment_; }

  // Scheme, host and path.
  std::string GetEffectivePath() const;
  // Host, path and query.
  std::string GetResourcePath() const;

  // Whether an HTTP client can connect to it.
  bool IsHttpUrl() const;

 private:
  std::string url_;
  std::string scheme_;
  std::string host_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  int port_ = -1;
};

}  // namespace brevane::docs::core::network::http
