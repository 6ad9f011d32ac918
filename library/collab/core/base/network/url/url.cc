#include "collab/core/base/network/url/url.h"

#include <algorithm>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/network/url/percent_encoding.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.'; }
constexpr bool IsSegmentChar(char c) { return c != '/' && c != '?' && c != '#'; }
constexpr std::string_view kUserinfoMask = "***";

// Removes the leading characters that `accept` accepts, and returns them.
template <typename Accept>
std::string_view TakeWhile(std::string_view& text, Accept accept) {
  const std::string_view taken(text.begin(), std::ranges::find_if_not(text, accept));
  text.remove_prefix(taken.size());
  return taken;
}

// Removes everything from the first `mark` on, and returns what followed the mark.
std::string_view TakeAfter(std::string_view& text, char mark) {
  const size_t at = text.find(mark);
  if (at == std::string_view::npos) return {};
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

}  // namespace

Url::Url(std::string_view text) : url_(text) {
  if (std::ranges::any_of(text, IsWireBreak)) return;
  const std::string_view fragment = TakeAfter(text, '#');
  const std::string_view query = TakeAfter(text, '?');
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

bool Url::IsHttpUrl() const {
  return (scheme_ == kHttpScheme || scheme_ == kHttpsScheme) && !host_.empty() && port_ > 0 &&
         !has_userinfo_;
}

}  // namespace brevane::docs::core::network::http
