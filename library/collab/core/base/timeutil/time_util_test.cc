#include "collab/core/base/timeutil/time_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace brevane::docs::core::timeutil {
namespace {

// Sets the zone of the process for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string old_;
};

// POSIX rules, so that no zone database is needed.
constexpr const char* kZones[] = {"UTC0", "CST-8", "EST5EDT,M3.2.0,M11.1.0",
                                  "CET-1CEST,M3.5.0,M10.5.0/3"};

TEST(TimeUtilTest, FormatsInLocalTimeWithALiteralZ) {
  {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(StringToDate("1614834367000", 0), "2021-03-04T05:06:07Z");
    EXPECT_EQ(DateToTimestampStr("2021-03-04T05:06:07Z", 0), "1614834367000");
  }
  ScopedTimeZone zone("CST-8");
  EXPECT_EQ(StringToDate("1614834367000", 0), "2021-03-04T13:06:07Z");
  EXPECT_EQ(StringToDate("1614834367999", 60), "2021-03-04T13:07:07Z");
  EXPECT_EQ(DateToTimestampStr("2021-03-04T13:06:07Z", 0), "1614834367000");
}

TEST(TimeUtilTest, LeavesOtherTextsAlone) {
  ScopedTimeZone zone("UTC0");
  for (const char* text :
       {"", "-5", "+5", " 5", "12a", "2021-03-04T05:06:07Z", "99999999999999999999"}) {
    EXPECT_EQ(StringToDate(text, 0), text) << text;
  }
  for (const char* text : {"", "1614834367000", "2021-03-04", "2021-03-04T05:06",
                           "2021-03-04T05:06:07.5Z", "2021-13-04T05:06:07Z"}) {
    EXPECT_EQ(DateToTimestampStr(text, 0), text) << text;
  }
  EXPECT_EQ(DateToTimestampStr("2021-03-04T05:06:07Zjunk", 0), "1614834367000");
}

// Both directions must agree on daylight saving, or every trip moves a summer date by an hour.
TEST(TimeUtilTest, DatesSurviveTripsInEveryZone) {
  for (const char* name : kZones) {
    ScopedTimeZone zone(name);
    for (const char* date : {"2021-01-15T10:00:00Z", "2021-07-15T10:00:00Z", "2021-03-14T12:30:00Z",
                             "1999-12-31T23:59:59Z"}) {
      const std::string stamp = DateToTimestampStr(date, 0);
      EXPECT_EQ(StringToDate(stamp, 0), date) << name << " " << date;
      EXPECT_EQ(DateToTimestampStr(StringToDate(stamp, 0), 0), stamp) << name << " " << date;
    }
    // A model date in summer, with milliseconds, comes back to its whole second.
    EXPECT_EQ(DateToTimestampStr(StringToDate("1626343200123", 0), 0), "1626343200000") << name;
  }
}

}  // namespace
}  // namespace brevane::docs::core::timeutil
