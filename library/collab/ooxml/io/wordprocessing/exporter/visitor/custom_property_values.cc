#include "collab/ooxml/io/wordprocessing/exporter/visitor/custom_property_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr std::string_view kText = "vt:lpwstr";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Takes from the front of `text` a number of `least` to `most` digits.
std::optional<int32_t> TakeNumber(std::string_view& text, size_t least, size_t most) {
  size_t length = 0;
  while (length < most && length < text.size() && IsDigit(text[length])) ++length;
  if (length < least) return std::nullopt;
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + length, value);
  text.remove_prefix(length);
  return value;
}

// Takes a word of letters from the front of `text`.
std::string_view TakeWord(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && IsLetter(text[length])) ++length;
  const std::string_view word = text.substr(0, length);
  text.remove_prefix(length);
  return word;
}

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

std::optional<int32_t> MonthOfName(std::string_view word) {
  if (word.size() < 3) return std::nullopt;
  for (size_t month = 0; month < kMonths.size(); ++month) {
    if (EqualsIgnoreCase(word.substr(0, 3), kMonths[month])) return static_cast<int32_t>(month) + 1;
  }
  return std::nullopt;
}

struct DateTime {
  std::optional<int32_t> year, month, day;
  int32_t hour = 0, minute = 0, second = 0;
  std::optional<bool> afternoon;  // Of a 12-hour clock.
};

// Reads `text` by one letter `code` of a date picture, repeated `count` times. False when the
// text does not read so.
bool ReadPart(char code, size_t count, std::string_view& text, DateTime& date) {
  std::optional<int32_t> number;
  switch (code) {
    case 'd':
    case 'D':
      if (count >= 3) return !TakeWord(text).empty();  // The weekday's name.
      return (date.day = TakeNumber(text, count, 2)).has_value();
    case 'M':
      if (count >= 3) return (date.month = MonthOfName(TakeWord(text))).has_value();
      return (date.month = TakeNumber(text, count, 2)).has_value();
    case 'y':
    case 'Y':
      if (count <= 2) {
        if (!(number = TakeNumber(text, 2, 2))) return false;
        date.year = *number + (*number < 50 ? 2000 : 1900);
        return true;
      }
      return (date.year = TakeNumber(text, 4, 4)).has_value();
    case 'h':
    case 'H':
      if (!(number = TakeNumber(text, count, 2))) return false;
      date.hour = *number;
      return true;
    case 'm':
      if (!(number = TakeNumber(text, count, 2))) return false;
      date.minute = *number;
      return true;
    case 's':
    case 'S':
      if (!(number = TakeNumber(text, count, 2))) return false;
      date.second = *number;
      return true;
    default:
      return false;
  }
}

// The date and time that `text` shows by the date picture `picture`, the text in full.
std::optional<DateTime> ReadByDatePicture(std::string_view text, std::string_view picture) {
  DateTime date;
  while (!picture.empty()) {
    const char code = picture.front();
    if (code == '\'') {  // Text in quotes stands as it is.
      const size_t close = picture.find('\'', 1);
      const std::string_view literal = picture.substr(1, close - 1);
      if (!text.starts_with(literal)) return std::nullopt;
      text.remove_prefix(literal.size());
      picture.remove_prefix(close == std::string_view::npos ? picture.size() : close + 1);
      continue;
    }
    if (EqualsIgnoreCase(picture.substr(0, 5), "AM/PM") ||
        EqualsIgnoreCase(picture.substr(0, 3), "A/P")) {
      const std::string_view word = TakeWord(text);
      if (word.empty()) return std::nullopt;
      date.afternoon = word.front() == 'p' || word.front() == 'P';
      picture.remove_prefix(picture[1] == '/' ? 3 : 5);
      continue;
    }
    size_t count = 1;
    while (count < picture.size() && picture[count] == code) ++count;
    if (IsLetter(code)) {
      if (!ReadPart(code, count, text, date)) return std::nullopt;
    } else {
      const std::string_view literal = picture.substr(0, count);
      if (!text.starts_with(literal)) return std::nullopt;
      text.remove_prefix(literal.size());
    }
    picture.remove_prefix(count);
  }
  if (!text.empty()) return std::nullopt;
  if (date.afternoon) {
    if (date.hour < 1 || date.hour > 12) return std::nullopt;
    date.hour = date.hour % 12 + (*date.afternoon ? 12 : 0);
  }
  return date;
}

// As the custom part writes a date: in UTC, to the second.
std::optional<std::string> FileTime(const DateTime& date) {
  if (!date.year || !date.month || !date.day || date.hour > 23 || date.minute > 59 ||
      date.second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year(*date.year),
                                        std::chrono::month(static_cast<unsigned>(*date.month)),
                                        std::chrono::day(static_cast<unsigned>(*date.day))};
  if (!day.ok()) return std::nullopt;
  return Format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", *date.year, *date.month, *date.day,
                date.hour, date.minute, date.second);
}

// Whether `text` is a decimal number: a sign, digits, and a point with digits after it.
bool IsDecimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return digits(whole) && (point == std::string_view::npos || digits(fraction));
}

// The number `text` as the custom part writes it: a whole number that fits 32 bits as "vt:i4",
// any other as "vt:r8".
CustomValue Number(std::string_view text) {
  int64_t whole = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
  const bool fits = error == std::errc() && end == text.data() + text.size() &&
                    whole >= std::numeric_limits<int32_t>::min() &&
                    whole <= std::numeric_limits<int32_t>::max();
  return {fits ? "vt:i4" : "vt:r8", std::string(text)};
}

// The number that a numeric picture shows as `text`: its digits, sign and point, without the
// grouping commas and the picture's own text around it ("$1,234.50 each" is 1234.50).
std::optional<std::string> ReadByNumberPicture(std::string_view text) {
  const size_t first = text.find_first_of("-0123456789");
  const size_t last = text.find_last_of("0123456789");
  if (first == std::string_view::npos || last == std::string_view::npos || last < first) {
    return std::nullopt;
  }
  std::string number;
  for (const char c : text.substr(first, last - first + 1)) {
    if (c != ',') number += c;
  }
  if (!IsDecimal(number)) return std::nullopt;
  return number;
}

// A plain number, written as the field shows it again: no sign but a minus, no leading zero, no
// trailing zero after the point.
bool IsPlainNumber(std::string_view text) {
  if (!IsDecimal(text)) return false;
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.size() > 1 && digits[0] == '0' && digits[1] != '.') return false;
  return digits.find('.') == std::string_view::npos || !digits.ends_with('0');
}

// The short dates of each order, and those that begin with the year, which every order reads.
constexpr std::string_view kMonthFirstDates[] = {"M/d/yyyy", "M.d.yyyy", "M-d-yyyy"};
constexpr std::string_view kDayFirstDates[] = {"d/M/yyyy", "d.M.yyyy", "d-M-yyyy"};
constexpr std::string_view kYearFirstDates[] = {"yyyy/M/d", "yyyy.M.d", "yyyy-M-d"};

// The date that `text` shows as a short date of `order`, or year first.
std::optional<std::string> ReadShortDate(std::string_view text, DateOrder order) {
  for (const auto& pictures :
       {std::span(order == DateOrder::kMonthFirst ? kMonthFirstDates : kDayFirstDates),
        std::span(kYearFirstDates)}) {
    for (const std::string_view picture : pictures) {
      if (const std::optional<DateTime> date = ReadByDatePicture(text, picture))
        return FileTime(*date);
    }
  }
  return std::nullopt;
}

}  // namespace

DateOrder DateOrderOf(std::string_view language) {
  constexpr std::string_view kMonthFirst[] = {"en-US", "es-US", "en-PH", "fil-PH", "fil"};
  language = TrimAsciiWhitespace(language);
  if (language.empty()) return DateOrder::kMonthFirst;
  const bool month_first = std::ranges::any_of(
      kMonthFirst, [language](std::string_view tag) { return EqualsIgnoreCase(language, tag); });
  return month_first ? DateOrder::kMonthFirst : DateOrder::kDayFirst;
}

CustomValue ReadCustomValue(std::string_view result, std::string_view date_picture,
                            std::string_view number_picture, DateOrder order) {
  const std::string_view text = TrimAsciiWhitespace(result);
  const CustomValue as_text{kText, std::string(result)};
  if (!date_picture.empty()) {
    const std::optional<DateTime> date = ReadByDatePicture(text, date_picture);
    const std::optional<std::string> time = date ? FileTime(*date) : std::nullopt;
    return time ? CustomValue{"vt:filetime", *time} : as_text;
  }
  if (!number_picture.empty()) {
    const std::optional<std::string> number = ReadByNumberPicture(text);
    return number ? Number(*number) : as_text;
  }
  if (text == "Y" || text == "N") return {"vt:bool", text == "Y" ? "true" : "false"};
  if (IsPlainNumber(text)) return Number(text);
  if (std::optional<std::string> time = ReadShortDate(text, order)) {
    return {"vt:filetime", std::move(*time)};
  }
  return as_text;
}

}  // namespace brevane::docs::ooxml::exporter::doc
