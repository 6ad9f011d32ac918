/*
 * Keeps cookies in memory, grouped by domain and then by name, behind one mutex. The SetCookie
 * overloads turn their different inputs into single cookies, and these all end in the overload
 * that takes a Cookie, which checks, locks and stores. The getters lock too and return copies, so
 * nothing they hand out refers to the guarded map. Lookups go by exact domain and by trimmed name.
 */
#include "collab/core/common/online/cookie_manager.h"

#include <string_view>
#include <vector>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::online {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Text of white space alone gives an empty string, which Cookies::Add refuses as a name.
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

// Cuts at every separator, keeping empty pieces; an empty text gives no piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    // At the last piece end is npos, and substr cuts the oversized count to what is left. "a="
    // split at '=' gives "a" and "". The pieces point into text, so its characters must outlive
    // them.
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// Folds only the letters A to Z, whatever the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Only the name is trimmed; the value keeps its spaces. Find and Remove trim their argument too,
// so " sid" and "sid" mean the same cookie.
Cookie::Cookie(std::string domain, std::string_view name, std::string value)
    : domain(std::move(domain)), name(Trim(name)), value(std::move(value)) {}

bool Cookies::Add(const Cookie& cookie) {
  if (cookie.name.empty() || cookie.domain.empty()) return false;
  // Replaces the whole earlier cookie of that name, attributes included, not just its value.
  cookies_.insert_or_assign(cookie.name, cookie);
  return true;
}

// True even when there was no such cookie.
bool Cookies::Remove(const std::string& name) {
  cookies_.erase(Trim(name));
  return true;
}

// A miss gives a default Cookie. GetCookie can tell it by its empty name, since Add never stores
// one.
Cookie Cookies::Find(const std::string& name) const {
  const auto found = cookies_.find(Trim(name));
  return found == cookies_.end() ? Cookie() : found->second;
}

std::string Cookies::ToString() const {
  std::string text;
  // Each pair ends in "; ", the last one too: a single cookie a with value 1 gives "a=1; ".
  for (const auto& [name, cookie] : cookies_) text += name + "=" + cookie.value + "; ";
  return text;
}

std::map<std::string, std::string> Cookies::ToMap() const {
  std::map<std::string, std::string> map;
  for (const auto& [name, cookie] : cookies_) map.emplace(name, cookie.value);
  return map;
}

bool CookieManager::SetCookie(const Cookie& cookie) {
  // Checked before domains_ is indexed, as indexing would leave an empty entry behind for a
  // refused cookie.
  if (cookie.name.empty() || cookie.domain.empty()) return false;
  const std::lock_guard lock(mutex_);
  return domains_[cookie.domain].Add(cookie);
}

bool CookieManager::SetCookie(const std::string& domain, const std::string& name,
                              const std::string& value) {
  // A name of spaces alone passes here, but the constructor trims it to nothing and the next
  // overload refuses it.
  if (domain.empty() || name.empty()) return false;
  return SetCookie(Cookie(domain, name, value));
}

// From "a=1; b=2" come "a=1" and " b=2", and the constructor trims the second name to "b". A piece
// without '=' is skipped, while "a=" stores an empty value. The lock is taken anew for each
// cookie, so another thread may see only part of the list.
void CookieManager::SetCookie(const std::string& domain, const std::string& cookies) {
  for (std::string_view piece : Split(cookies, ';')) {
    const std::vector<std::string_view> parts = Split(piece, '=');
    if (parts.size() == 2) SetCookie(domain, std::string(parts[0]), std::string(parts[1]));
  }
}

void CookieManager::SetCookie(const std::string& domain,
                              std::initializer_list<std::pair<std::string, std::string>> cookies) {
  for (const auto& [name, value] : cookies) SetCookie(domain, name, value);
}

void CookieManager::SetCookie(const std::string& domain,
                              const std::map<std::string, std::string>& cookies) {
  for (const auto& [name, value] : cookies) SetCookie(domain, name, value);
}

// Takes one cookie with its attributes: "sid=abc;domain=d;path=/p" stores sid with value abc under
// the domain d, with path /p. The domain can come only from the header here, so a header that
// yields none stores nothing.
void CookieManager::SetCookie(const std::string& header) {
  Cookie cookie;
  bool first = true;
  for (std::string_view piece : Split(header, ';')) {
    const std::vector<std::string_view> parts = Split(piece, '=');
    if (parts.size() != 2) {
      if (first) return;  // the first piece must be a name and a value
      continue;
    }
    if (first) {
      first = false;
      cookie.name = std::string(parts[0]);
      cookie.value = std::string(parts[1]);
      continue;
    }
    const std::string_view attribute = parts[0];
    if (EqualsIgnoringCase(attribute, "domain")) {
      cookie.domain = std::string(parts[1]);
    } else if (EqualsIgnoringCase(attribute, "path")) {
      cookie.path = std::string(parts[1]);
    } else if (EqualsIgnoringCase(attribute, "max-age")) {
      const ErrorOr<int64_t> max_age = lexconv::FromBasicString<int64_t>(parts[1]);
      // A number that cannot be parsed counts as 0.
      cookie.max_age = max_age.ok() ? *max_age : 0;
    } else if (EqualsIgnoringCase(attribute, "secure")) {
      cookie.secure = true;
    } else if (EqualsIgnoringCase(attribute, "httponly")) {
      cookie.http_only = true;
    }
  }
  if (!first) (void)SetCookie(cookie);
}

std::string CookieManager::GetCookie(const std::string& domain, const std::string& name) const {
  const std::lock_guard lock(mutex_);
  // Uses find rather than indexing, so asking about an unknown domain adds no entry.
  const auto found = domains_.find(domain);
  if (found == domains_.end()) return {};
  const Cookie cookie = found->second.Find(name);
  // An unknown cookie and one stored with an empty value both give an empty string;
  // GetAllCookiesToMap tells them apart.
  return cookie.name.empty() || cookie.domain.empty() ? std::string() : cookie.value;
}

std::string CookieManager::GetAllCookies(const std::string& domain) const {
  const std::lock_guard lock(mutex_);
  const auto found = domains_.find(domain);
  return found == domains_.end() ? std::string() : found->second.ToString();
}

std::map<std::string, std::string> CookieManager::GetAllCookiesToMap(
    const std::string& domain) const {
  const std::lock_guard lock(mutex_);
  const auto found = domains_.find(domain);
  return found == domains_.end() ? std::map<std::string, std::string>() : found->second.ToMap();
}

void CookieManager::RemoveAllCookies(const std::string& domain) {
  const std::lock_guard lock(mutex_);
  // An empty domain stands for all of them; the erase below then finds an empty map and does
  // nothing.
  if (domain.empty()) domains_.clear();
  domains_.erase(domain);
}

}  // namespace brevane::docs::core::online
