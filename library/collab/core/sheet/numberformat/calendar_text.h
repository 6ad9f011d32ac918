// The texts of the date and time parts of a format code: years, month numbers and names, weekday
// names, hours and other clock numbers, and the AM/PM marker, in English (United States) and
// Chinese (PRC). A pattern is the token's text ("yyyy", "mmm", "AM/PM"); only its length counts,
// except for the marker, which may come from the pattern itself. Nothing here fails.
#pragma once

#include <cstdint>
#include <string>

#include "collab/core/sheet/numberformat/culture.h"

namespace brevane::docs::core::sheet::numberformat {

enum class MonthDisplayType : int32_t { kNarrow = 0, kAbbreviated = 1, kFull = 2 };
enum class WeekDisplayType : int32_t { kAbbreviated = 0, kFull = 1 };
enum class TwelveHourClockType : int32_t { kAm = 0, kPm = 1 };

// The last two digits for "y" and "yy"; empty for a year of one digit.
std::string FormatYear(int year, const std::string& pattern, NumericalStyle style);

// A number for "m" and "mm", a name of the culture's language (English when none) otherwise:
// narrow for five letters, abbreviated for three, full for four and six or more.
std::string FormatMonth(int month, const std::string& pattern, Culture culture);

// Empty outside 1 to 12; the month in decimal for a language without names.
std::string GetMonthByLanguage(int month, MonthDisplayType type, Language language);

// A number for one or two letters, else an abbreviated (three) or full name; 0 is Sunday.
std::string FormatWeekday(int weekday, const std::string& pattern, Language language);

// On a twelve-hour clock 0 and 12 are 12; at most two digits wide.
std::string FormatHour(int hour, bool twelve_hour, const std::string& pattern,
                       NumericalStyle style);

// `number` padded with zeros to the pattern's length, at most `max_width` when that is not 0, in
// `style` (with units for a Chinese style).
std::string FormatGeneralDateTime(int64_t number, const std::string& pattern, NumericalStyle style,
                                  int max_width);

// 上午 or 下午 under kZhCn; otherwise the half of the pattern ("AM" or "PM" of "AM/PM").
std::string FormatTwelveHourClock(int hour, const std::string& pattern, Language language);

// The first or second "/"-separated piece of `pattern`; empty when it has fewer than two.
std::string PatternToClock(TwelveHourClockType type, const std::string& pattern);

// The system's long time ("[$-F400]") and long date ("[$-F800]") codes; empty for other languages.
std::string GetStandardF400Pattern(Language language);
std::string GetStandardF800Pattern(Language language);

}  // namespace brevane::docs::core::sheet::numberformat
