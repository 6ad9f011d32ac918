#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::core::network::http {

// A URL split into its parts, in linear time. Parsing never fails: a text that is no URL leaves
// every part empty and the port -1. A text holding CR, LF or NUL is none. Nothing is
// percent-decoded. The authority's userinfo (RFC 3986: whatever precedes its last "@") is set
// apart from the host, which follows it.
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
  // The host, with ":" and the port when that is not the scheme's default: a Host field's value.
  std::string GetAuthority() const;
  // The text as a log line or a message may show it: userinfo masked, CR, LF and NUL escaped.
  std::string Redacted() const;

  // The URL that `reference` names when read against this one, as RFC 3986 (5.2) reads a URI
  // reference and RFC 9110 (10.2.2) a redirect's Location: a reference with a scheme stands for
  // itself, one that starts with "//" takes this URL's scheme, one that starts with "/" its
  // authority too, and any other is also merged with its path up to the last "/"; dot segments
  // are removed. A reference without fragment takes this URL's. One that holds CR, LF or NUL, or
  // whose scheme comes without an authority, is no URL and holds the reference's text. Linear in
  // the length of both.
  Url Resolve(std::string_view reference) const;

  // Whether an HTTP client can connect to it: http or https, a host followed by nothing, a port
  // or a path, and a port of 16 bits. Not with userinfo: RFC 9110 (4.2.4) has a client take that
  // for an error in a URL from elsewhere, where it serves to pass one host off as another.
  bool IsHttpUrl() const;

 private:
  std::string url_;
  std::string scheme_;
  std::string host_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  std::string userinfo_;
  bool has_userinfo_ = false;
  int port_ = -1;
};

}  // namespace brevane::docs::core::network::http
