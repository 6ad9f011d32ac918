/*
 * Checks storing, list parsing, header parsing and removal by comparing looked-up values, rendered
 * text and maps with literals. Each test builds its own manager, so no cookie passes from one test
 * to the next. Cookies render in name order, whatever the order of adding, which lets whole
 * strings be compared.
 */
#include "collab/core/common/online/cookie_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brevane::docs::core::online {
namespace {

TEST(CookieManagerTest, StoresPerDomainAndRenders) {
  CookieManager manager;
  // A name of white space only is trimmed to an empty one, and an empty name or domain is refused.
  EXPECT_FALSE(manager.SetCookie("a.example", " \t ", "1"));
  EXPECT_FALSE(manager.SetCookie("", "name", "1"));
  EXPECT_FALSE(manager.SetCookie(Cookie("a.example", "", "1")));

  // The name is trimmed both here and on lookup, so " b " and " b\n" reach the same cookie, "b".
  EXPECT_TRUE(manager.SetCookie("a.example", " b ", "2"));
  EXPECT_TRUE(manager.SetCookie("a.example", "a", "first"));
  EXPECT_TRUE(manager.SetCookie("a.example", "a", "1"));  // replaces
  EXPECT_EQ(manager.GetCookie("a.example", "a"), "1");
  EXPECT_EQ(manager.GetCookie("a.example", " b\n"), "2");
  EXPECT_EQ(manager.GetAllCookies("a.example"), "a=1; b=2; ");
  EXPECT_EQ(manager.GetAllCookiesToMap("a.example"),
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));

  // Another host, a parent or a sub-domain of it, gets nothing of it.
  for (const std::string other : {"b.example", "example", "x.a.example", "A.EXAMPLE", ""}) {
    EXPECT_EQ(manager.GetAllCookies(other), "") << other;
    EXPECT_EQ(manager.GetCookie(other, "a"), "") << other;
    EXPECT_TRUE(manager.GetAllCookiesToMap(other).empty()) << other;
  }
  EXPECT_EQ(manager.GetCookie("a.example", "missing"), "");
}

TEST(CookieManagerTest, ListsAndPairs) {
  CookieManager manager;
  // Only pieces that split at "=" into exactly two parts count: "x=1=2" gives three and "novalue"
  // one, so both are dropped. The value of "c" keeps its spaces.
  manager.SetCookie("h", std::string("a=1; b=2;x=1=2;; novalue;c= spaced "));
  EXPECT_EQ(manager.GetAllCookiesToMap("h"),
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", " spaced "}}));
  // The pairs are stored in order, so the second "d" replaces the first.
  manager.SetCookie("h", {{"d", "4"}, {"d", "5"}});
  manager.SetCookie("h", std::map<std::string, std::string>{{"e", "6"}});
  EXPECT_EQ(manager.GetCookie("h", "d"), "5");
  EXPECT_EQ(manager.GetCookie("h", "e"), "6");
}

TEST(CookieManagerTest, SetCookieHeader) {
  CookieManager manager;
  manager.SetCookie(std::string("sid=x=1;domain=docs.example;Path=/p;Max-Age=60;secure=1"));
  EXPECT_EQ(manager.GetCookie("docs.example", "sid"), "");  // "x=1" makes three parts
  // A Max-Age that is no number does not stop the cookie from being stored.
  manager.SetCookie(std::string("sid=abc;Domain=docs.example;Path=/p;Max-Age=oops;HttpOnly=1"));
  EXPECT_EQ(manager.GetCookie("docs.example", "sid"), "abc");
  // With a space after the semicolon the attribute is " domain", which is no domain.
  manager.SetCookie(std::string("other=1; domain=docs.example"));
  EXPECT_EQ(manager.GetCookie("docs.example", "other"), "");
  manager.SetCookie(std::string("noequals;domain=docs.example"));
  manager.SetCookie(std::string(""));
  EXPECT_EQ(manager.GetAllCookies("docs.example"), "sid=abc; ");
}

TEST(CookieManagerTest, Removal) {
  CookieManager manager;
  manager.SetCookie("a", "x", "1");
  manager.SetCookie("b", "y", "2");
  // Removing an unknown domain leaves the others alone; only the empty domain clears everything.
  manager.RemoveAllCookies("none");
  EXPECT_EQ(manager.GetCookie("a", "x"), "1");
  manager.RemoveAllCookies("a");
  EXPECT_EQ(manager.GetCookie("a", "x"), "");
  EXPECT_EQ(manager.GetCookie("b", "y"), "2");
  manager.RemoveAllCookies("");
  EXPECT_EQ(manager.GetCookie("b", "y"), "");

  Cookies cookies;
  EXPECT_TRUE(cookies.Add(Cookie("d", "n", "v")));
  EXPECT_EQ(cookies.Find(" n ").value, "v");
  EXPECT_TRUE(cookies.Remove("n"));
  // Removing a name that is already gone still returns true.
  EXPECT_TRUE(cookies.Remove("n"));
  EXPECT_EQ(cookies.Find("n").name, "");
  EXPECT_EQ(cookies.ToString(), "");
}

}  // namespace
}  // namespace brevane::docs::core::online
