/*
 * Checks argument conversion, run-time formats and local time.
 */
#include "bedrock/text/format.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace brevane::docs {
namespace {

using namespace std::chrono_literals;

enum class Small : uint8_t { kValue = 65 };

TEST(FormatTest, TakesOurOwnKindsOfArgument) {
  // The enum's uint8_t is widened to int, so 65 prints as 065 and not as the letter A.
  EXPECT_EQ(Format("{} {} {:03} {}", -5ms, 7ns, Small::kValue, "text"), "-5ms 7ns 065 text");
  EXPECT_EQ(Format("{}{}{}", u"é\U0001F600", std::u16string(u"中"), u'x'), "é😀中x");
  EXPECT_EQ(Format("<{}{}{}>", u"a\xD800", u"a\xD800z", char16_t{0xDC00}), "<>");
}

TEST(FormatTest, RefusesARunTimeFormatThatDoesNotFit) {
  EXPECT_EQ(FormatOrRaw(std::string("{}!"), 5ms), "5ms!");
  EXPECT_THROW(FormatOrRaw("{} {}", 1), fmt::format_error);
  EXPECT_THROW(FormatOrRaw("{:8}", 5ms), fmt::format_error);
}

TEST(FormatTest, WritesLocalTimeWithCutMilliseconds) {
  // POSIX counts the offset west of UTC, so -2 means two hours ahead.
  setenv("TZ", "EAST-2", 1);
  tzset();
  // 7999 microseconds are cut to 7 milliseconds, not rounded to 8.
  EXPECT_EQ(Format("{}", SystemTimePoint(24h + 7999us)), "1970-01-02 02:00:00.007");
  // Flooring gives second -1 and leaves 999 milliseconds.
  EXPECT_EQ(TimePointToString(SystemTimePoint(-1ms), "%M:%S"), "59:59.999");
  EXPECT_EQ(TimePointToString({}, ""), "");
  // 19 characters of date and time, then four for the milliseconds.
  EXPECT_EQ(Format("{}", std::chrono::steady_clock::now()).size(), 23u);
}

}  // namespace
}  // namespace brevane::docs
