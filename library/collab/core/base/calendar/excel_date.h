// Spreadsheet serial numbers, whose whole part counts days and whose fraction is the time of day.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core::calendar {

enum class ExcelDateSystem : int32_t {
  k1900 = 0,  // Serial 1 is 1 January 1900, and 60 the fictitious 29 February 1900.
  k1904 = 1,  // Serial 0 is 1 January 1904.
};

struct ExcelDate {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12.
  int32_t day = 0;    // Serial 0 of the 1900 system is day 0 of January.
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  int32_t weekday = 0;      // 0 is Sunday.
  int32_t day_of_year = 0;  // From 1 for a serial number, from 0 for a time point.

  friend bool operator==(const ExcelDate&, const ExcelDate&) = default;
};

// The days of each month of a common year, and the days before each month, then the year's total.
inline constexpr std::array kNormalMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr std::array kSumMonthDays = {0,   31,  59,  90,  120, 151, 181,
                                             212, 243, 273, 304, 334, 365};

// By the Gregorian rule, so not 1900.
bool IsLeapYear(int32_t year);

// `month` must be 1 to 12.
int32_t CountMonthDays(int32_t year, int32_t month, bool leap_1900);

// Whether the serial number lies between 0 and the last second of the year 9999.
bool IsValidCalendar(double serial);

// For days numbered from 1 (Sunday) to 7 (Saturday).
bool IsWeekend(int32_t day_number);

// By the Gregorian rule.
bool IsLastDayOfMonth(const ExcelDate& date);

// Whether `to` lies more than a year after `from`. Also true when its year is the earlier one.
bool IsGreaterThanOneYear(const ExcelDate& from, const ExcelDate& to);

// The time fields as a fraction of a day.
double ExcelTimeToDouble(const ExcelDate& date);

// The serial number; a negative one counts its time backwards. -1 when a field is too large for
// its place, the day is negative or the month below 1.
double ExcelDateToDouble(const ExcelDate& date, ExcelDateSystem system);

// Everything but `millisecond` is that of the nearest whole second. Weekdays before March 1900 are
// those that spreadsheets show. Fails with OverflowError outside IsValidCalendar, and always for
// the 1904 system.
ErrorOr<ExcelDate> DoubleToExcelDate(double serial, ExcelDateSystem system);

// Carries a month out of range into the year, and a day out of range into the month; the latter
// gives midnight. A day that would leave the 1900 system's range stays as it is.
ExcelDate GetFixedExcelDate(ExcelDate date);

// The local time, in whole seconds.
ExcelDate TimePointToExcelDate(std::chrono::system_clock::time_point point);

}  // namespace brevane::docs::core::calendar
