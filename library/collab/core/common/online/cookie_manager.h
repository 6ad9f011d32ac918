// The HTTP cookies of the embedding application, kept per domain and rendered for request
// headers. A domain's cookies are looked up by the exact domain text: nothing stored under one
// host is ever rendered for another.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace brevane::docs::core::online {

struct Cookie {
  Cookie() = default;
  // Keeps `domain` and `value` as given and trims white space around `name`.
  Cookie(std::string domain, std::string_view name, std::string value);

  std::string domain;  // the key under which the manager stores the cookie
  std::string name;
  std::string value;
  std::string path;
  int64_t max_age = 0;  // 0 when not given or not a decimal number
  bool http_only = false;
  bool secure = false;
};

// The cookies of one domain, at most one per name, in name order. Not thread-safe.
class Cookies {
 public:
  // Replaces a cookie of the same name. False, storing nothing, for an empty name or domain.
  bool Add(const Cookie& cookie);
  // Always true.
  bool Remove(const std::string& name);
  // A copy of the cookie, or an empty one.
  Cookie Find(const std::string& name) const;
  // "name=value; " for each cookie; empty without cookies.
  std::string ToString() const;
  std::map<std::string, std::string> ToMap() const;

 private:
  std::map<std::string, Cookie> cookies_;  // by name
};

// Thread-safe. The forms that store several cookies lock once per cookie, so they are not atomic
// as a whole.
class CookieManager {
 public:
  bool SetCookie(const Cookie& cookie);
  bool SetCookie(const std::string& domain, const std::string& name, const std::string& value);
  // Every "name=value" of a list separated by ";"; other pieces are ignored.
  void SetCookie(const std::string& domain, const std::string& cookies);
  void SetCookie(const std::string& domain,
                 std::initializer_list<std::pair<std::string, std::string>> cookies);
  void SetCookie(const std::string& domain, const std::map<std::string, std::string>& cookies);
  // One Set-Cookie value with its attributes. Stored under its "domain" attribute; without one,
  // nothing is stored.
  void SetCookie(const std::string& header);

  // The value, or an empty string.
  std::string GetCookie(const std::string& domain, const std::string& name) const;
  // The Cookie header text of the domain, or an empty string.
  std::string GetAllCookies(const std::string& domain) const;
  std::map<std::string, std::string> GetAllCookiesToMap(const std::string& domain) const;
  // The domain's cookies; an empty domain removes all.
  void RemoveAllCookies(const std::string& domain);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Cookies> domains_;
};

}  // namespace brevane::docs::core::online
