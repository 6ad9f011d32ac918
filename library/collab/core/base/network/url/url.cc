#include "collab/core/base/network/url/url.h"

#include <algorithm>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.'; }
constexpr bool IsSegmentChar(char c) { return c != '/' && c != '?' && c != '#'; }
constexpr bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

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
  if (!std::ranges::all_of(scheme, IsSegmentChar) || std::ranges::any_of(scheme, IsLineBreak) ||
      rest.empty() || !IsHostChar(rest.front())) {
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
  const std::string_view fragment = TakeAfter(text, '#');
  const std::string_view query = TakeAfter(text, '?');
  const std::string_view scheme = TakeScheme(text);
  const std::string_view host = TakeWhile(text, IsHostChar);
  if (host.empty() || std::ranges::any_of(fragment, IsLineBreak)) return;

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

bool Url::IsHttpUrl() const {
  return (scheme_ == kHttpScheme || scheme_ == kHttpsScheme) && !host_.empty() && port_ > 0;
}

}  // namespace brevane::docs::core::network::http
