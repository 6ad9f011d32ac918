/*
 * Converts between calendar dates and serial numbers whose whole part is a day count. Both
 * directions reproduce the fictitious 29 February 1900, so serials below 60 sit one day off the
 * true count and need a correction. ExcelDateToDouble also serves the 1904 system by shifting the
 * count, while DoubleToExcelDate accepts the 1900 system alone. GetFixedExcelDate goes through
 * both to carry days over month ends.
 */
#include "collab/core/base/calendar/excel_date.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <tuple>

namespace brevane::docs::core::calendar {
namespace {

namespace chrono = std::chrono;

constexpr int32_t kMaxYear = 9999;
constexpr double kMaxSerial = 2958465.999988426;
constexpr double kSecondsPerDay = 86400;
constexpr int32_t kFictitiousLeapDay = 60;
constexpr int32_t kDaysFrom1900To1904 = 1462;

constexpr bool IsMonth(int32_t month) { return month >= 1 && month <= 12; }

// The date fields of a whole serial number of the 1900 system.
ExcelDate DateOfDay(int32_t serial) {
  if (serial == 0) return {.year = 1900, .month = 1, .day = 0, .weekday = 6};

  // The count from 30 December 1899 is right only after the fictitious day.
  constexpr chrono::sys_days kEpoch = chrono::year(1899) / 12 / 30;
  // Serials below 60 move on one day: 59 lands on 28 February 1900. Serial 60 lands there too, and
  // gets its 29 from the day added below.
  const chrono::sys_days day = kEpoch + chrono::days(serial + (serial < kFictitiousLeapDay));
  const chrono::year_month_day civil(day);
  return {
      .year = static_cast<int>(civil.year()),
      .month = static_cast<int32_t>(static_cast<unsigned>(civil.month())),
      .day =
          static_cast<int32_t>(static_cast<unsigned>(civil.day())) + (serial == kFictitiousLeapDay),
      .weekday = (serial + 6) % 7,
      .day_of_year =
          static_cast<int32_t>((day - chrono::sys_days(civil.year() / 1 / 1)).count()) + 1,
  };
}

}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t CountMonthDays(int32_t year, int32_t month, bool leap_1900) {
  CHECK_NOT_FALSE(IsMonth(month));
  const bool leap = IsLeapYear(year) || (leap_1900 && year == 1900);
  return kNormalMonthDays[month - 1] + (month == 2 && leap);
}

// NaN fails both comparisons and so is invalid.
bool IsValidCalendar(double serial) { return serial >= 0 && serial <= kMaxSerial; }

bool IsWeekend(int32_t day_number) {
  // Widened so that adding 6 cannot overflow; 1 maps to 0 and 7 maps to 6, the two weekend values.
  const int64_t weekday = (int64_t{day_number} + 6) % 7;
  return weekday == 0 || weekday == 6;
}

bool IsLastDayOfMonth(const ExcelDate& date) {
  return IsMonth(date.month) &&
         date.day == CountMonthDays(date.year, date.month, /*leap_1900=*/false);
}

bool IsGreaterThanOneYear(const ExcelDate& from, const ExcelDate& to) {
  // Years that are not consecutive settle it by themselves; otherwise month and day decide, so 5
  // May 2020 to 5 May 2021 is not more than a year.
  if (to.year != int64_t{from.year} + 1) return to.year != from.year;
  return std::tie(from.month, from.day) < std::tie(to.month, to.day);
}

double ExcelTimeToDouble(const ExcelDate& date) {
  const double seconds = date.millisecond * 0.001 + date.second;
  return (seconds + (date.hour * 3600.0 + date.minute * 60.0)) / kSecondsPerDay;
}

double ExcelDateToDouble(const ExcelDate& date, ExcelDateSystem system) {
  // The month is tested before CountMonthDays, which checks it, and before it indexes
  // kSumMonthDays.
  if (date.year > kMaxYear || !IsMonth(date.month) || date.day < 0 ||
      date.day > CountMonthDays(date.year, date.month, /*leap_1900=*/true) || date.hour > 23 ||
      date.minute > 59 || date.second > 59) {
    return -1;
  }
  constexpr int64_t kDaysBeforeSerialZero = 693959;
  const int64_t year = date.year;
  // For 1 March 1900 this is 693500 + 460 + 59 + 1 - 693959 = 61. For 28 February it gives 60,
  // which the correction below turns into 59.
  int64_t days = year * 365 + year / 4 - year / 100 + year / 400 + kSumMonthDays[date.month - 1] +
                 date.day - kDaysBeforeSerialZero;
  // That counted this year's leap day, which January and February have yet to see.
  if (date.month <= 2 && (IsLeapYear(date.year) || date.year == 1900)) --days;
  if (system == ExcelDateSystem::k1904) days -= kDaysFrom1900To1904;

  const double time = ExcelTimeToDouble(date);
  // On negative days the time moves away from zero: day -1 at 06:00 is -1.25.
  return static_cast<double>(days) + (days < 0 ? -time : time);
}

ErrorOr<ExcelDate> DoubleToExcelDate(double serial, ExcelDateSystem system) {
  if (!IsValidCalendar(serial) || system != ExcelDateSystem::k1900) return OverflowError();

  double day = 0;
  // Half a second is added before splitting, so that truncation rounds to the nearest second and a
  // time just short of midnight carries into the day.
  const double time = std::modf(serial + 0.5 / kSecondsPerDay, &day);
  const auto seconds = static_cast<int32_t>(time * kSecondsPerDay);
  ExcelDate date = DateOfDay(static_cast<int32_t>(day));
  date.hour = seconds / 3600;
  date.minute = seconds / 60 % 60;
  date.second = seconds % 60;
  // Milliseconds come from the unrounded serial: 10.6 seconds gives second 11 with millisecond
  // 600.
  const double exact_seconds = (serial - std::floor(serial)) * kSecondsPerDay;
  date.millisecond = static_cast<int32_t>(std::lround(exact_seconds * 1000) % 1000);
  return date;
}

ExcelDate GetFixedExcelDate(ExcelDate date) {
  const int64_t months = int64_t{date.year} * 12 + date.month - 1;
  // Gives a remainder from 0 to 11 for negative counts too. Month -12 of 2023 is month count
  // 24263, thus index 11 of 2021.
  const int64_t month_index = (months % 12 + 12) % 12;
  using Limits = std::numeric_limits<int32_t>;
  date.year = static_cast<int32_t>(
      std::clamp<int64_t>((months - month_index) / 12, Limits::min(), Limits::max()));
  date.month = static_cast<int32_t>(month_index) + 1;
  // Dates that need no day carry return here with their time intact, as do years too late for a
  // serial.
  if (date.year > kMaxYear ||
      (date.day >= 1 && date.day <= CountMonthDays(date.year, date.month, /*leap_1900=*/true))) {
    return date;
  }
  const double first_of_month =
      ExcelDateToDouble({.year = date.year, .month = date.month, .day = 1}, ExcelDateSystem::k1900);
  // Day 32 of January adds 31 to the serial of the 1st and gives 1 February. When the sum is out
  // of range, the date is returned with just its month carried.
  return DoubleToExcelDate(first_of_month + date.day - 1, ExcelDateSystem::k1900).GetOr(date);
}

ExcelDate TimePointToExcelDate(chrono::system_clock::time_point point) {
  const std::time_t time = chrono::system_clock::to_time_t(point);
  std::tm local = {};
  localtime_r(&time, &local);
  // The C library counts years from 1900 and months from 0, hence the two adjustments.
  return {.year = local.tm_year + 1900,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec,
          .weekday = local.tm_wday,
          .day_of_year = local.tm_yday};
}

}  // namespace brevane::docs::core::calendar
