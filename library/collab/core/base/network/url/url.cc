#include "collab/core/base/network/url/url.h"

#include <algorithm>
#include <optional>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/network/url/percent_encoding.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.'; }
constexpr bool IsSegmentChar(char c) { return c != '/' && c != '?' && c != '#'; }
constexpr std::string_view kUserinfoMask = "***";
constexpr int kMaxPort = 65535;

// Removes the leading characters that `accept` accepts, and returns them.
template <typename Accept>
std::string_view TakeWhile(std::string_view& text, Accept accept) {
  const std::string_view taken(text.begin(), std::ranges::find_if_not(text, accept));
  text.remove_prefix(taken.size());
  return taken;
}

// Removes everything from the first `mark` on, and returns what followed the mark; none without
// a mark.
std::optional<std::string_view> TakeAfter(std::string_view& text, char mark) {
  const size_t at = text.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view taken = text.substr(at + 1);
  text = text.substr(0, at);
  return taken;
}

// Only the "://" that holds the first slash ends a scheme. A later one belongs to another URL, in
// the path or the query.
std::string_view TakeScheme(std::string_view& text) {
  constexpr std::string_view kSeparator = "://";
  const size_t at = text.find(kSeparator);
  if (at == 0 || at == std::string_view::npos) return Url::kHttpScheme;
  const std::string_view scheme = text.substr(0, at);
  const std::string_view rest = text.substr(at + kSeparator.size());
  if (!std::ranges::all_of(scheme, IsSegmentChar) || rest.empty() ||
      !(IsHostChar(rest.front()) || rest.front() == '@')) {
    return Url::kHttpScheme;
  }
  text = rest;
  return scheme;
}

int TakePort(std::string_view& text, std::string_view scheme) {
  if (text.size() >= 2 && text[0] == ':' && IsAsciiDigit(text[1])) {
    text.remove_prefix(1);
    return lexconv::FromBasicString<int>(TakeWhile(text, IsAsciiDigit<char>)).GetOr(-1);
  }
  return scheme == Url::kHttpScheme ? 80 : scheme == Url::kHttpsScheme ? 443 : -1;
}

// A URI reference split as RFC 3986 (appendix B) splits it; a part that is absent is none, which
// differs from an empty one.
struct Reference {
  std::optional<std::string_view> scheme;
  std::optional<std::string_view> authority;
  std::string_view path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

constexpr bool IsSchemeChar(char c) { return IsAsciiAlnum(c) || c == '+' || c == '-' || c == '.'; }

Reference SplitReference(std::string_view text) {
  Reference reference;
  reference.fragment = TakeAfter(text, '#');
  reference.query = TakeAfter(text, '?');
  // A scheme is a letter, then scheme characters, up to a colon; a colon after a "/" is the path's.
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon > 0 && IsAsciiAlpha(text.front()) &&
      std::all_of(text.begin(), text.begin() + colon, IsSchemeChar)) {
    reference.scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    const size_t end = std::min(text.find('/'), text.size());
    reference.authority = text.substr(0, end);
    text.remove_prefix(end);
  }
  reference.path = text;
  return reference;
}

// RFC 3986, 5.2.4. Each step moves or drops one segment, and dropping one from the output looks
// back over that segment alone.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  const auto drop_last_segment = [&output] {
    const size_t slash = output.rfind('/');
    output.resize(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./") || input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.remove_prefix(3);
      drop_last_segment();
    } else if (input == "/..") {
      input = "/";
      drop_last_segment();
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const size_t end = std::min(input.find('/', 1), input.size());
      output.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return output;
}

// RFC 3986, 5.2.3, for a base with an authority, whose path is never empty here.
std::string MergePaths(std::string_view base, std::string_view reference) {
  const size_t slash = base.rfind('/');
  std::string merged(slash == std::string_view::npos ? std::string_view("/")
                                                     : base.substr(0, slash + 1));
  return merged.append(reference);
}

}  // namespace

Url::Url(std::string_view text) : url_(text) {
  if (std::ranges::any_of(text, IsWireBreak)) return;
  const std::string_view fragment = TakeAfter(text, '#').value_or("");
  const std::string_view query = TakeAfter(text, '?').value_or("");
  const std::string_view scheme = TakeScheme(text);
  // The authority runs to the first "/"; the query and the fragment are cut off already.
  const std::string_view authority = text.substr(0, text.find('/'));
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    userinfo_ = authority.substr(0, at);
    has_userinfo_ = true;
    text.remove_prefix(at + 1);
  }
  const std::string_view host = TakeWhile(text, IsHostChar);
  if (host.empty()) {
    userinfo_.clear();
    has_userinfo_ = false;
    return;
  }

  scheme_ = ToLowerAscii(scheme);
  host_ = ToLowerAscii(host);
  port_ = TakePort(text, scheme_);
  // A first segment behind two slashes counts as a second authority, and is dropped.
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    TakeWhile(text, IsSegmentChar);
  }
  path_ = text.empty() ? "/" : text;
  query_ = query;
  fragment_ = fragment;
}

std::string Url::GetEffectivePath() const { return scheme_ + "://" + host_ + path_; }

std::string Url::GetResourcePath() const {
  return query_.empty() ? host_ + path_ : host_ + path_ + "?" + query_;
}

std::string Url::GetAuthority() const {
  const int default_port = scheme_ == kHttpsScheme ? 443 : scheme_ == kHttpScheme ? 80 : -1;
  return port_ == default_port ? host_ : host_ + ":" + std::to_string(port_);
}

std::string Url::Redacted() const {
  std::string shown = url_;
  if (has_userinfo_) {
    // What precedes the host's "@" is the userinfo: the first "@" behind it in the text.
    const size_t at = shown.find(userinfo_ + "@");
    if (at != std::string::npos) shown.replace(at, userinfo_.size(), kUserinfoMask);
  }
  return EscapeWireBreaks(shown);
}

Url Url::Resolve(std::string_view reference) const {
  const Reference r = SplitReference(reference);
  if (std::ranges::any_of(reference, IsWireBreak) || (r.scheme && !r.authority)) {
    Url none;
    none.url_ = reference;
    return none;
  }
  std::string text = r.scheme ? std::string(*r.scheme) : scheme_;
  text += "://";
  if (r.authority) {
    text += *r.authority;
  } else {
    text += GetAuthority();
  }
  std::optional<std::string_view> query = r.query;
  if (r.authority || r.path.starts_with('/')) {
    text += RemoveDotSegments(r.path);
  } else if (r.path.empty()) {
    text += path_;
    if (!query && !query_.empty()) query = query_;
  } else {
    text += RemoveDotSegments(MergePaths(path_, r.path));
  }
  if (query) text.append("?").append(*query);
  // RFC 9110 (10.2.2): a Location without fragment keeps the one of the request.
  if (r.fragment) {
    text.append("#").append(*r.fragment);
  } else if (!fragment_.empty()) {
    text.append("#").append(fragment_);
  }
  return Url(text);
}

bool Url::IsHttpUrl() const {
  // A host followed by anything but a port and "/" ("files_x", "files:80x") is not the host that
  // the text names, and the rest is no path a request line can carry; a port past 16 bits would be
  // taken for another one.
  return (scheme_ == kHttpScheme || scheme_ == kHttpsScheme) && !host_.empty() && port_ > 0 &&
         port_ <= kMaxPort && path_.starts_with('/') && !has_userinfo_;
}

}  // namespace brevane::docs::core::network::http
