#include "collab/core/base/network/url/url.h"

#include <gtest/gtest.h>

#include "bedrock/text/format.h"

namespace brevane::docs::core::network::http {
namespace {

std::string Parts(const Url& url) {
  return Format("{}|{}|{}|{}|{}|{}", url.scheme(), url.host(), url.port(), url.path(), url.query(),
                url.fragment());
}

TEST(Url, SplitsIntoParts) {
  const struct {
    std::string_view text, parts;
    bool usable;
  } cases[] = {
      {"files", "http|files|80|/||", true},
      {"HTTPS://Files/Docs/A?x=1#Top", "https|files|443|/Docs/A|x=1|Top", true},
      {"https://files:8443/a#b?c", "https|files|8443|/a||b?c", true},
      {"http://files//seg/rest", "http|files|80|/rest||", true},
      {"http://files:0/", "http|files|0|/||", false},
      {"http://files:65535/", "http|files|65535|/||", true},
      {"http://files:65536/", "http|files|65536|/||", false},
      // What follows the host is no port and no path: the text names another host.
      {"docx:word/a.png", "http|docx|80|:word/a.png||", false},
      {"http://files_x/a", "http|files|80|_x/a||", false},
      {"http://files%2e.other/a", "http|files|80|%2e.other/a||", false},
      {"http://files:81x/a", "http|files|81|x/a||", false},
      {"http://files:81:82/a", "http|files|81|:82/a||", false},
      {"http://files:99999999999/", "http|files|-1|/||", false},
      {"ftp://files/f", "ftp|files|-1|/f||", false},
      {"", "||-1|||", false},
      {"/a", "||-1|||", false},
      {"http://files#a\nb", "||-1|||", false},
      // Nothing that would end a line of a request, wherever it stands.
      {"http://files/a\r\nX-Injected: 1", "||-1|||", false},
      {"http://files/a?b\rc", "||-1|||", false},
      {std::string_view("http://files/a\0b", 16), "||-1|||", false},
      // Userinfo stands before the host, which is where a client would connect; it is refused.
      {"http://user:secret@files:81/a", "http|files|81|/a||", false},
      {"http://user@files/", "http|files|80|/||", false},
      {"http://@files/", "http|files|80|/||", false},
      {"user:secret@files/a", "http|files|80|/a||", false},
      {"mailto:someone@files", "http|files|80|/||", false},
      {"http://files/a@b?c@d", "http|files|80|/a@b|c@d|", true},
      // A URL inside a URL must not take over the host.
      {"https://files/a?u=http://other/b", "https|files|443|/a|u=http://other/b|", true},
      {"files/http://other/b", "http|files|80|/http://other/b||", true},
  };
  for (const auto& [text, parts, usable] : cases) {
    const Url url(text);
    EXPECT_EQ(url.url(), text);
    EXPECT_EQ(Parts(url), parts);
    EXPECT_EQ(url.IsHttpUrl(), usable) << text;
  }
}

TEST(Url, DerivedTexts) {
  const Url url("HTTPS://Files:1/Docs/A?x=1#Top");
  EXPECT_EQ(url.GetEffectivePath(), "https://files/Docs/A");
  EXPECT_EQ(url.GetResourcePath(), "files/Docs/A?x=1");
  EXPECT_EQ(Url("files").GetResourcePath(), "files/");
}

TEST(Url, AuthorityAndRedactedText) {
  EXPECT_EQ(Url("http://files/a").GetAuthority(), "files");
  EXPECT_EQ(Url("https://files:443/a").GetAuthority(), "files");
  EXPECT_EQ(Url("https://files:8443/a").GetAuthority(), "files:8443");
  EXPECT_EQ(Url("http://files:443/a").GetAuthority(), "files:443");
  EXPECT_EQ(Url("http://user:secret@files:81/a").Redacted(), "http://***@files:81/a");
  EXPECT_EQ(Url("http://a@b@files/").Redacted(), "http://***@files/");
  EXPECT_EQ(Url("http://files/a\r\nX: 1").Redacted(), "http://files/a%0D%0AX: 1");
  EXPECT_EQ(Url("http://files/a").Redacted(), "http://files/a");
}

// The examples of RFC 3986 (5.4), then what a redirect's Location may bring besides.
TEST(Url, ResolvesAReferenceAgainstIt) {
  const Url base("http://a/b/c/d;p?q");
  const struct {
    std::string_view reference, resolved;
  } cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"HTTPS://Other:444/p/../q", "HTTPS://Other:444/q"},
      // A first segment is a path, not a host; a colon after a slash is the path's.
      {"x/y", "http://a/b/c/x/y"},
      {"other.example/y", "http://a/b/c/other.example/y"},
      {"x/y:z", "http://a/b/c/x/y:z"},
  };
  for (const auto& [reference, resolved] : cases) {
    const Url url = base.Resolve(reference);
    EXPECT_EQ(url.url(), resolved) << reference;
    EXPECT_TRUE(url.IsHttpUrl()) << reference;
  }

  // The port stays with the host, and the request's fragment with a reference that has none.
  EXPECT_EQ(Parts(Url("https://files:8443/d/a#top").Resolve("x/y")),
            "https|files|8443|/d/x/y||top");
  EXPECT_EQ(Parts(Url("https://files/a").Resolve("//other:81")), "https|other|81|/||");

  // No URL to fetch: a scheme without authority, userinfo, a line break.
  for (std::string_view reference : {"g:h", "http:g", "mailto:someone@files", "//user:pw@files/x",
                                     "x\r\nX-Injected: 1", "ftp://files/f"}) {
    const Url url = base.Resolve(reference);
    EXPECT_FALSE(url.IsHttpUrl()) << reference;
    EXPECT_EQ(url.Redacted().find("pw"), std::string::npos) << reference;
  }
  EXPECT_EQ(base.Resolve("g:h").url(), "g:h");
}

TEST(Url, HandlesAMegabyte) {
  const std::string filler(1 << 20, 'a');
  const Url url("https://" + filler + "/" + filler + "?" + filler + "#" + filler);
  EXPECT_TRUE(url.host() == filler && url.path() == "/" + filler && url.query() == filler &&
              url.fragment() == filler);
}

}  // namespace
}  // namespace brevane::docs::core::network::http
