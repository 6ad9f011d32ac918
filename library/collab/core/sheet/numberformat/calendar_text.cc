/*
 * Writes the parts of a date or time as text, with names in English and Chinese and numbers in a
 * given numerical style. The length of the pattern, not its letters, chooses the form: short
 * patterns give digits, longer ones give names from the tables. Numeric parts are padded by
 * FormatGeneralDateTime, and the year goes straight to FormatNumber. Values with no name in a
 * table come back as an empty string or as plain digits, depending on the function.
 */
#include "collab/core/sheet/numberformat/calendar_text.h"

#include <array>
#include <string_view>
#include <vector>

#include "bedrock/strings/split.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

using Names12 = std::array<std::string_view, 12>;
using Names7 = std::array<std::string_view, 7>;

// The row is the numeric value of MonthDisplayType, so the rows must stay in the order of that
// enum: narrow, abbreviated, full. The column is the month less one.
constexpr Names12 kEnglishMonths[] = {
    {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
};
// UTF-8 bytes, in the same row order as the English table: the bare numeral, digits with the month
// sign, and the numeral with the month sign.
constexpr Names12 kChineseMonths[] = {
    {"\xE4\xB8\x80", "\xE4\xBA\x8C", "\xE4\xB8\x89", "\xE5\x9B\x9B", "\xE4\xBA\x94", "\xE5\x85\xAD",
     "\xE4\xB8\x83", "\xE5\x85\xAB", "\xE4\xB9\x9D", "\xE5\x8D\x81", "\xE5\x8D\x81\xE4\xB8\x80",
     "\xE5\x8D\x81\xE4\xBA\x8C"},
    {"1\xE6\x9C\x88", "2\xE6\x9C\x88", "3\xE6\x9C\x88", "4\xE6\x9C\x88", "5\xE6\x9C\x88",
     "6\xE6\x9C\x88", "7\xE6\x9C\x88", "8\xE6\x9C\x88", "9\xE6\x9C\x88", "10\xE6\x9C\x88",
     "11\xE6\x9C\x88", "12\xE6\x9C\x88"},
    {"\xE4\xB8\x80\xE6\x9C\x88", "\xE4\xBA\x8C\xE6\x9C\x88", "\xE4\xB8\x89\xE6\x9C\x88",
     "\xE5\x9B\x9B\xE6\x9C\x88", "\xE4\xBA\x94\xE6\x9C\x88", "\xE5\x85\xAD\xE6\x9C\x88",
     "\xE4\xB8\x83\xE6\x9C\x88", "\xE5\x85\xAB\xE6\x9C\x88", "\xE4\xB9\x9D\xE6\x9C\x88",
     "\xE5\x8D\x81\xE6\x9C\x88", "\xE5\x8D\x81\xE4\xB8\x80\xE6\x9C\x88",
     "\xE5\x8D\x81\xE4\xBA\x8C\xE6\x9C\x88"},
};
// Row 0 is the short form and row 1 the full one; column 0 is Sunday.
constexpr Names7 kEnglishWeekdays[] = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
};
// 周日 … 周六, 星期日 … 星期六.
constexpr Names7 kChineseWeekdays[] = {
    {"\xE5\x91\xA8\xE6\x97\xA5", "\xE5\x91\xA8\xE4\xB8\x80", "\xE5\x91\xA8\xE4\xBA\x8C",
     "\xE5\x91\xA8\xE4\xB8\x89", "\xE5\x91\xA8\xE5\x9B\x9B", "\xE5\x91\xA8\xE4\xBA\x94",
     "\xE5\x91\xA8\xE5\x85\xAD"},
    {"\xE6\x98\x9F\xE6\x9C\x9F\xE6\x97\xA5", "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xB8\x80",
     "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xBA\x8C", "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xB8\x89",
     "\xE6\x98\x9F\xE6\x9C\x9F\xE5\x9B\x9B", "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xBA\x94",
     "\xE6\x98\x9F\xE6\x9C\x9F\xE5\x85\xAD"},
};
constexpr std::string_view kChineseAm = "\xE4\xB8\x8A\xE5\x8D\x88";  // 上午
constexpr std::string_view kChinesePm = "\xE4\xB8\x8B\xE5\x8D\x88";  // 下午

constexpr int kTwoDigits = 2;
constexpr int kHalfDay = 12;

}  // namespace

std::string FormatYear(int year, const std::string& pattern, NumericalStyle style) {
  std::string text = std::to_string(year);
  // A year of one digit has no last two digits to take, and gives an empty text whatever the
  // pattern.
  if (text.size() < 2) return {};
  // 2024 gives "24" for "yy" and stays "2024" for three letters or more.
  if (pattern.size() <= 2) text = text.substr(text.size() - 2);
  return FormatNumber(text, style, /*with_units=*/false, /*keep_leading_one=*/false);
}

std::string FormatMonth(int month, const std::string& pattern, Culture culture) {
  // One or two letters give the number, with no check that the month is from 1 to 12.
  if (pattern.size() < 3) {
    return FormatGeneralDateTime(month, pattern, culture.numerical_style, kTwoDigits);
  }
  // Five letters are the narrow form, three the abbreviated one; four, or six and more, fall to
  // the full name.
  const MonthDisplayType type = pattern.size() == 5   ? MonthDisplayType::kNarrow
                                : pattern.size() == 3 ? MonthDisplayType::kAbbreviated
                                                      : MonthDisplayType::kFull;
  // No language means English here. GetMonthByLanguage does not do this itself: given kNone it
  // would return the number.
  const Language language =
      culture.language == Language::kNone ? Language::kEnUs : culture.language;
  return GetMonthByLanguage(month, type, language);
}

std::string GetMonthByLanguage(int month, MonthDisplayType type, Language language) {
  // Keeps `month - 1` inside the tables, and holds for the plain number at the end as well.
  if (month < 1 || month > 12) return {};
  const size_t kind = static_cast<size_t>(type);
  if (language == Language::kEnUs) return std::string(kEnglishMonths[kind][month - 1]);
  if (language == Language::kZhCn) return std::string(kChineseMonths[kind][month - 1]);
  return std::to_string(month);
}

std::string FormatWeekday(int weekday, const std::string& pattern, Language language) {
  // This comes before the range check, so a short pattern writes out any number, while a longer
  // one gives an empty text for a day outside 0 to 6.
  if (pattern.size() <= 2) return std::to_string(weekday);
  if (weekday < 0 || weekday > 6) return {};
  const size_t kind = pattern.size() == 3 ? 0 : 1;
  if (language == Language::kNone || language == Language::kEnUs) {
    return std::string(kEnglishWeekdays[kind][weekday]);
  }
  if (language == Language::kZhCn) return std::string(kChineseWeekdays[kind][weekday]);
  return std::to_string(weekday);
}

std::string FormatHour(int hour, bool twelve_hour, const std::string& pattern,
                       NumericalStyle style) {
  if (twelve_hour) {
    // Maps the 24-hour clock to 12, 1, … 11: 0 and 12 leave remainder 0 and become 12, and 13
    // becomes 1.
    hour %= kHalfDay;
    if (hour == 0) hour = kHalfDay;
  }
  return FormatGeneralDateTime(hour, pattern, style, kTwoDigits);
}

std::string FormatGeneralDateTime(int64_t number, const std::string& pattern, NumericalStyle style,
                                  int max_width) {
  std::string text = std::to_string(number);
  size_t width = pattern.size();
  // A `max_width` of 0 means no limit. With a limit of 2, the number 5 becomes "05" even for a
  // pattern of three letters.
  if (max_width != 0 && width > static_cast<size_t>(max_width)) width = max_width;
  // The width is only a minimum: 123 with a width of 2 stays "123".
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return FormatNumber(text, style, /*with_units=*/true, /*keep_leading_one=*/false);
}

std::string FormatTwelveHourClock(int hour, const std::string& pattern, Language language) {
  // Hours 0 to 11 are the first half of the day. `hour` must be on the 24-hour clock, before
  // FormatHour's reduction to 12.
  const TwelveHourClockType type =
      static_cast<unsigned>(hour) > 11 ? TwelveHourClockType::kPm : TwelveHourClockType::kAm;
  // Chinese uses its fixed words and ignores the pattern; other languages take the marker from the
  // pattern's own text.
  if (language == Language::kZhCn) {
    return std::string(type == TwelveHourClockType::kAm ? kChineseAm : kChinesePm);
  }
  return PatternToClock(type, pattern);
}

std::string PatternToClock(TwelveHourClockType type, const std::string& pattern) {
  const std::vector<std::string> pieces = stringutil::Split(pattern, "/");
  // "AM/PM" splits into "AM" and "PM"; a pattern without a slash has no second piece and gives an
  // empty text. Pieces after the second are ignored.
  if (pieces.size() < 2) return {};
  return pieces[type == TwelveHourClockType::kAm ? 0 : 1];
}

// The Chinese pattern begins with its two half-day words joined by a slash, the form that
// PatternToClock splits. Languages other than these two get an empty pattern.
std::string GetStandardF400Pattern(Language language) {
  if (language == Language::kEnUs) return "h:mm:ss";
  if (language == Language::kZhCn)
    return "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88 h:mm:ss";
  return {};
}

// The Chinese literal is in two pieces because a hex escape takes in every hex digit that follows:
// joined, the `d` of the day would be read as part of `\x88`.
std::string GetStandardF800Pattern(Language language) {
  if (language == Language::kEnUs) return "m/d/yyyy";
  // yyyy年m月d日 aaaa
  if (language == Language::kZhCn)
    return "yyyy\xE5\xB9\xB4m\xE6\x9C\x88"
           "d\xE6\x97\xA5 aaaa";
  return {};
}

}  // namespace brevane::docs::core::sheet::numberformat
