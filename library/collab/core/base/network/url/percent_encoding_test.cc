#include "collab/core/base/network/url/percent_encoding.h"

#include <gtest/gtest.h>

namespace brevane::docs::core {
namespace {

TEST(PercentEncoding, Encodes) {
  EXPECT_EQ(network::UrlEncode("a1-._~ /\u00FC"), "a1-._~%20%2F%C3%BC");
}

TEST(PercentEncoding, Decodes) {
  EXPECT_EQ(*stringutil::UrlDecodeToU16("%41%u4E2D+\xE9%4z"), u"A\u4E2D+\u00E9\x04");
  EXPECT_EQ(*stringutil::UrlDecodeToU16("%zz"), std::u16string(1, u'\0'));
  for (const std::string_view cut : {"a%", "%4", "%u", "%u4E2"}) {
    EXPECT_EQ(stringutil::UrlDecodeToU16(cut).ToString(), "[22]") << cut;
  }
}

TEST(PercentEncoding, DecodesBytesAndKeepsWhatStartsNoEscape) {
  EXPECT_EQ(network::PercentDecode("gr%C3%bC%C3%9Fe"), "gr\u00FC\u00DFe");
  EXPECT_EQ(network::PercentDecode("100% %zz %4"), "100% %zz %4");
  EXPECT_EQ(network::PercentDecode("%00"), std::string(1, '\0'));
}

}  // namespace
}  // namespace brevane::docs::core
