/*
 * Checks the serial number conversions against the C library's calendar for every real day up to
 * the end of 9999, then pins down the edges by hand. Those are the fictitious leap day, rounding
 * across midnight, refused input, month and day carries, and the local time zone. Expected dates
 * are often positional, in the field order of ExcelDate, with omitted fields zero.
 */
#include "collab/core/base/calendar/excel_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace brevane::docs::core::calendar {
namespace {

constexpr auto k1900 = ExcelDateSystem::k1900;
constexpr auto k1904 = ExcelDateSystem::k1904;

TEST(ExcelDate, EveryDayMatchesTheCLibraryCalendar) {
  constexpr int kSerialOf1970 = 25569;
  for (int serial = 1; serial <= 2958465; ++serial) {
    // The C calendar has no 29 February 1900; the next test covers that serial.
    if (serial == 60) continue;
    // Serial 1 becomes 1 + 1 - 25569 = -25567 days from 1970, which is 1 January 1900.
    const std::time_t time = std::time_t{serial + (serial < 60) - kSerialOf1970} * 86400;
    std::tm tm;
    gmtime_r(&time, &tm);
    // Spreadsheets count weekdays back across the fictitious day.
    const ExcelDate date{.year = tm.tm_year + 1900,
                         .month = tm.tm_mon + 1,
                         .day = tm.tm_mday,
                         .weekday = (tm.tm_wday + (serial < 60 ? 6 : 0)) % 7,
                         .day_of_year = tm.tm_yday + 1};
    // Exact comparison works because whole day counts of this size are exact in a double.
    ASSERT_TRUE(*DoubleToExcelDate(serial, k1900) == date &&
                ExcelDateToDouble(date, k1900) == serial &&
                ExcelDateToDouble(date, k1904) == serial - 1462)
        << serial;
  }
}

TEST(ExcelDate, FictitiousDaysAndRoundingToSeconds) {
  const std::pair<double, ExcelDate> cases[] = {
      {0.5, {1900, 1, 0, 12, 0, 0, 0, 6, 0}},
      {60, {1900, 2, 29, 0, 0, 0, 0, 3, 59}},
      {61 + 10.6 / 86400, {1900, 3, 1, 0, 0, 11, 600, 4, 60}},
      {2958465.999988426, {9999, 12, 31, 23, 59, 59, 0, 5, 365}},
      // A time that rounds up to midnight belongs to the next day.
      {1 - 1e-9, {1900, 1, 1, 0, 0, 0, 0, 0, 1}},
      {60 - 1e-9, {1900, 2, 29, 0, 0, 0, 0, 3, 59}},
      {61 - 1e-9, {1900, 3, 1, 0, 0, 0, 0, 4, 60}},
  };
  for (const auto& [serial, date] : cases)
    EXPECT_EQ(*DoubleToExcelDate(serial, k1900), date) << serial;
}

TEST(ExcelDate, RefusesWhatIsOutOfRange) {
  // One value below the range, one just past its last day, and NaN, which no range comparison
  // accepts.
  for (const double serial : {-0.1, 2958466.0, std::nan("")}) {
    EXPECT_EQ(DoubleToExcelDate(serial, k1900).code(), OverflowError.code);
  }
  // 100 is a valid serial, so the refusal comes from the system alone.
  EXPECT_EQ(DoubleToExcelDate(100, k1904).code(), OverflowError.code);
  // Each date breaks a single field: day, year, month, then hour.
  for (const ExcelDate& date :
       {ExcelDate{2023, 2, 29}, {10000, 1, 1}, {2023, 0, 1}, {2023, 1, 1, 24}}) {
    EXPECT_EQ(ExcelDateToDouble(date, k1900), -1);
  }
  EXPECT_EQ(ExcelDateToDouble({1900, 2, 29}, k1900), 60);
  EXPECT_EQ(ExcelDateToDouble({1899, 12, 29, 6}, k1900), -1.25);
}

TEST(ExcelDate, CarriesMonthsAndDays) {
  // Pure month carries keep hour 7 and leave the weekday at 0. Day carries go through a serial, so
  // the time becomes midnight and weekday and day of year are filled in. The last two rows cannot
  // be converted and stay as given.
  const std::pair<ExcelDate, ExcelDate> cases[] = {
      {{2023, 13, 5, 7}, {2024, 1, 5, 7}},
      {{2023, 24, 5}, {2024, 12, 5}},
      {{2023, 0, 5}, {2022, 12, 5}},
      {{2023, -12, 5}, {2021, 12, 5}},
      {{2023, 1, 32, 7}, {2023, 2, 1, 0, 0, 0, 0, 3, 32}},
      {{2023, 3, 0}, {2023, 2, 28, 0, 0, 0, 0, 2, 59}},
      {{9999, 12, 32}, {9999, 12, 32}},
      {{10000, 1, 40}, {10000, 1, 40}},
  };
  for (const auto& [date, fixed] : cases) EXPECT_EQ(GetFixedExcelDate(date), fixed) << date.month;
}

TEST(ExcelDate, CalendarTests) {
  EXPECT_TRUE(IsLastDayOfMonth({1900, 2, 28}));
  EXPECT_FALSE(IsLastDayOfMonth({1900, 2, 29}));
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(IsWeekend(day), day == 1 || day == 7);
  EXPECT_FALSE(IsGreaterThanOneYear({2020, 1, 1}, {2020, 12, 31}));
  EXPECT_FALSE(IsGreaterThanOneYear({2020, 5, 5}, {2021, 5, 5}));
  EXPECT_TRUE(IsGreaterThanOneYear({2020, 5, 5}, {2021, 5, 6}));
  EXPECT_TRUE(IsGreaterThanOneYear({2020, 5, 5}, {2022, 1, 1}));
}

TEST(ExcelDate, TimePointsAreLocal) {
  // In a POSIX TZ value the sign is reversed: EAST-2 lies two hours ahead of UTC, so the epoch
  // reads 02:00.
  setenv("TZ", "EAST-2", /*overwrite=*/1);
  tzset();
  EXPECT_EQ(TimePointToExcelDate({}), (ExcelDate{1970, 1, 1, 2, 0, 0, 0, 4, 0}));
}

}  // namespace
}  // namespace brevane::docs::core::calendar
