/*
 * Checks the masking of texts and links through its public functions. Text replacements are
 * random, so those cases match character classes or compare lengths, while sample links are fixed
 * and compared exactly. The link cases cover a plain sample, a padded sample, and the text mask
 * where no sample exists or fits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "collab/core/base/hosts/hosts.h"
#include "collab/core/doc/masking/string_confuser.h"
#include "collab/core/doc/masking/url_confuser.h"

namespace brevane::docs::core::doc {
namespace {

using ::testing::MatchesRegex;

std::string Https(std::string_view host, std::string_view path) {
  return "https://" + std::string(host) + std::string(path);
}

TEST(StringConfuserTest, ReplacesCharactersWithinTheirClass) {
  EXPECT_THAT(GetStringConfuser()->ConfuseNormalString("ABc-12 _"),
              MatchesRegex("[A-Z]{2}[a-z]-[0-9]{2} _"));
  const std::u16string_view ideographs = u"\u3400\u4E00\u9FFF\uF900";
  const std::u16string masked = GetStringConfuser()->ConfuseNormalString(ideographs);
  ASSERT_EQ(masked.size(), ideographs.size());
  // The strict bounds exclude U+4E00 and U+9FFF, which are both in the input, and the other two
  // inputs lie outside the range, so each of the four would fail if left unmasked.
  for (const char16_t unit : masked) EXPECT_TRUE(unit > 0x4E00 && unit < 0x9FFF);
}

TEST(StringConfuserTest, KeepsOtherScriptsAndLongClusters) {
  // A lone ASCII e would be replaced, but the combining accent makes it a cluster of two units.
  // U+20000 is an ideograph, yet it takes a surrogate pair and is skipped too.
  const std::u16string_view text = u"e\u0301 é한かЖ１\U00020000\r\n";
  EXPECT_EQ(GetStringConfuser()->ConfuseNormalString(text), text);
}

TEST(UrlConfuserTest, RewritesLinksOfKnownServices) {
  const struct {
    std::string link;
    std::string sample;
  } cases[] = {
      {Https(hosts::kDocsHost, "/sheet/x"),
       Https(hosts::kOstrelDocsHost, "/sheet/e3_AMEA1QYhACoZShJH5bDTZewOGIEpy")},
      {Https(hosts::kOstrelDocsHost, "/mind/"),
       Https(hosts::kOstrelDocsHost, "/mind/m3_AMEA1QYhACoe2hpMLiJRBWom1TiHb")},
      {Https(hosts::kVideoHost, "/a/x/cover/b"),
       Https(hosts::kVideoHost, "/x/cover/cafr5o86d1enelb/u0332qj0dc9.html")},
      {Https(hosts::kVideoHost, "/"),
       Https(hosts::kVideoHost,
             "/bmv/iframe/player.html?vid=u0332qj0dc9&bullet=true&showBulletInput=false")},
      {Https(hosts::kSecondPrototypeHost, "/x"),
       Https(hosts::kSecondPrototypeHost, "/e/RXnLkKK3tNM")},
      {Https(hosts::kInterfaceDesignHost, "/x"),
       Https(hosts::kInterfaceDesignHost, "/embed?embed_host=share&url=") +
           Https(hosts::kInterfaceDesignHost, "/file/LKQ4FJ4bTnCSjedbRpk931/Sample-File")},
  };
  for (auto [link, sample] : cases) {
    EXPECT_EQ(ConfuseUrl(link, false), sample);
    EXPECT_EQ(ConfuseUrl(link, true).size(), link.size()) << "the sample does not fit";
    // The link becomes two characters longer than its sample, so exactly two padding characters
    // must follow. The added x's do not change which sample is chosen.
    link.resize(sample.size() + 2, 'x');
    EXPECT_EQ(ConfuseUrl(link, true), sample + "##");
  }
}

TEST(UrlConfuserTest, MasksOtherLinksAsText) {
  EXPECT_EQ(ConfuseUrl("", true), "");
  EXPECT_THAT(ConfuseUrl("mailto:a@b.c", true), MatchesRegex("[a-z]{6}:[a-z]@[a-z]\\.[a-z]"));
  EXPECT_THAT(ConfuseUrl("ftp://h/P?q=1", true), MatchesRegex("ftp://[a-z]/[A-Z]\\?[a-z]=[0-9]"));
  // "secret" has six letters, one more than the longest scheme recognised, so it is masked with
  // the rest.
  EXPECT_FALSE(ConfuseUrl("secret://x", true).starts_with("secret"));
  // Each path misses the samples: "/doc" has no second slash, "/docs/" and "/do/" begin none of
  // them, and the port becomes part of the host, which then matches no service.
  for (const std::string_view path : {"/doc", "/docs/x", "/do/x", ":443/doc/x"}) {
    const std::string link = Https(hosts::kDocsHost, path);
    const std::string masked = ConfuseUrl(link, false);
    EXPECT_EQ(masked.size(), link.size());
    EXPECT_NE(masked, link);
  }
}

TEST(UrlConfuserTest, KeepsTheLengthInCodeUnits) {
  const std::u16string host(hosts::kVideoHost.begin(), hosts::kVideoHost.end());
  // The second scheme takes more bytes than code units, and the third is too long to count as a
  // scheme.
  for (const std::u16string scheme : {u"https://", u"é://", u"unknown://"}) {
    const std::u16string link = scheme + host + u"/" + std::u16string(100, u'中');
    EXPECT_EQ(ConfuseUrl(link, true).size(), link.size());
  }
  EXPECT_EQ(ConfuseUrl(u"https://x/\xD800", true), u"");
}

}  // namespace
}  // namespace brevane::docs::core::doc
