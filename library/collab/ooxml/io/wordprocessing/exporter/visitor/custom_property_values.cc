#include "collab/ooxml/io/wordprocessing/exporter/visitor/custom_property_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <utility>
#include <vector>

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

// The marks of numbers in a language: its decimal mark, and those that may group its digits, where
// a space stands for the no-break spaces too.
struct NumberMarks {
  char decimal;
  std::string_view grouping;
};

NumberMarks MarksOf(DecimalMark mark) {
  return mark == DecimalMark::kComma ? NumberMarks{',', ". "} : NumberMarks{'.', ",'"};
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// `text` with the no-break spaces as plain ones and the right single quote as an apostrophe, as
// they group digits alike.
std::string PlainMarks(std::string_view text) {
  constexpr std::pair<std::string_view, char> kMarks[] = {
      {"\xC2\xA0", ' '}, {"\xE2\x80\xAF", ' '}, {"\xE2\x80\x99", '\''}};
  std::string plain;
  while (!text.empty()) {
    const auto mark = std::ranges::find_if(
        kMarks, [text](const auto& known) { return text.starts_with(known.first); });
    plain += mark == std::end(kMarks) ? text.front() : mark->second;
    text.remove_prefix(mark == std::end(kMarks) ? 1 : mark->first.size());
  }
  return plain;
}

// The number as the custom part writes it ("-1234.50") that the digits `shown` give with
// `marks`: whole digits in groups of three after the first (or of two before the last three, as
// India groups them), all parted by one mark, and at most `decimals` decimals. Nothing for any
// other text.
std::optional<std::string> ReadDigits(std::string_view shown, const NumberMarks& marks,
                                      size_t decimals, bool negative) {
  const size_t point = shown.find(marks.decimal);
  const std::string_view whole = shown.substr(0, point);
  std::string number = negative ? "-" : "";
  if (point != std::string_view::npos) {
    const std::string_view fraction = shown.substr(point + 1);
    if (!AllDigits(fraction) || fraction.size() > decimals) return std::nullopt;
    if (whole.empty()) number += '0';
  } else if (whole.empty()) {
    return std::nullopt;
  }
  const size_t first_mark = whole.find_first_of(marks.grouping);
  std::vector<std::string_view> groups;
  if (first_mark == std::string_view::npos) {
    if (!whole.empty()) groups.push_back(whole);
  } else {
    for (const auto group : std::views::split(whole, whole[first_mark])) {
      groups.emplace_back(group.begin(), group.end());
    }
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t size = groups[i].size();
    if (!AllDigits(groups[i])) return std::nullopt;
    const bool fits = groups.size() == 1 || (i == 0 && size <= 3) ||
                      (i + 1 == groups.size() ? size == 3 : size == 2 || size == 3);
    if (!fits) return std::nullopt;
    number += groups[i];
  }
  if (point != std::string_view::npos) number.append(".").append(shown.substr(point + 1));
  return number;
}

// One section of a numeric picture: its own text around the places of its digits, without spaces
// and signs, and the places after its decimal mark.
struct PictureSection {
  std::string text;
  size_t decimals = 0;
  bool has_places = false;
};

bool IsDigitPlace(char c) { return c == '0' || c == '#' || c == 'x'; }

// The text of a picture or a result as its sections are told apart: without its spaces and signs.
std::string BareText(std::string_view text) {
  std::string bare;
  for (const char c : text) {
    if (c != ' ' && c != '+' && c != '-') bare += c;
  }
  return bare;
}

// The sections of `picture` (positive, negative, zero, parted by ";"), text in apostrophes standing
// as it is; nothing for one with two decimal marks, or with an x among its whole places, which
// drops the digits before it: neither can be told.
std::optional<std::vector<PictureSection>> ReadPicture(std::string_view picture, char decimal) {
  std::vector<PictureSection> sections(1);
  std::string text;
  std::optional<size_t> places_end;  // In `text`, where the last place so far was.
  bool after_mark = false;
  const auto close = [&] {
    PictureSection& section = sections.back();
    section.text = BareText(text);
    text.clear();
    places_end.reset();
    after_mark = false;
  };
  for (size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    PictureSection& section = sections.back();
    if (c == '\'') {
      const size_t end = picture.find('\'', i + 1);
      text += picture.substr(i + 1, end - i - 1);
      i = end == std::string_view::npos ? picture.size() : end;
    } else if (c == ';') {
      close();
      sections.emplace_back();
    } else if (c == 'x' && !after_mark) {
      return std::nullopt;
    } else if (IsDigitPlace(c)) {
      // What stood between two places is their grouping, not the section's text.
      if (places_end) text.resize(*places_end);
      section.has_places = true;
      section.decimals += after_mark ? 1 : 0;
      places_end = text.size();
    } else if (c == decimal && section.has_places && !after_mark) {
      after_mark = true;
    } else if (c == decimal && after_mark) {
      return std::nullopt;
    } else {
      text += c;
    }
  }
  close();
  return sections;
}

// The number that the numeric picture `picture` shows as `text` in a language of `marks`.
std::optional<std::string> ReadByNumberPicture(std::string_view text, std::string_view picture,
                                               const NumberMarks& marks) {
  const std::optional<std::vector<PictureSection>> sections =
      ReadPicture(PlainMarks(picture), marks.decimal);
  if (!sections) return std::nullopt;
  const std::string shown = PlainMarks(text);
  const size_t first = shown.find_first_of("0123456789");
  if (first == std::string::npos) {
    // A zero section of text alone ("#,##0;(#,##0);'nil'").
    if (sections->size() >= 3 && !(*sections)[2].has_places && !(*sections)[2].text.empty() &&
        BareText(shown) == (*sections)[2].text) {
      return "0";
    }
    return std::nullopt;
  }
  const size_t last = shown.find_last_of("0123456789");
  // A decimal mark just before the first digit belongs to the number (".5").
  const size_t begin = first > 0 && shown[first - 1] == marks.decimal ? first - 1 : first;
  const std::string_view prefix = std::string_view(shown).substr(0, begin);
  const std::string_view suffix = std::string_view(shown).substr(last + 1);
  const std::string around = BareText(std::string(prefix).append(suffix));
  const std::string_view digits = std::string_view(shown).substr(begin, last + 1 - begin);
  // A minus before the number, or just after it ("#,##0;#,##0-").
  const bool minus = prefix.find('-') != std::string_view::npos || suffix.starts_with('-');
  // The first section whose text the result's is; the negative one where the positive one's is the
  // same, as a minus then tells them apart.
  for (size_t i = 0; i < sections->size() && i < 3; ++i) {
    const PictureSection& section = (*sections)[i];
    if (!section.has_places || section.text != around) continue;
    return ReadDigits(digits, marks, section.decimals, minus || i == 1);
  }
  return std::nullopt;
}

// A plain number, written as the field shows it again: no sign but a minus, no leading zero, no
// trailing zero after the decimal mark. As the custom part writes it, with a point.
std::optional<std::string> ReadPlainNumber(std::string_view text, char decimal) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const size_t mark = text.find(decimal);
  const std::string_view whole = text.substr(0, mark);
  const std::string_view fraction =
      mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
  if (!AllDigits(whole) || (mark != std::string_view::npos && !AllDigits(fraction))) {
    return std::nullopt;
  }
  if ((whole.size() > 1 && whole.front() == '0') || fraction.ends_with('0')) return std::nullopt;
  std::string number = negative ? "-" : "";
  number += whole;
  if (!fraction.empty()) number.append(".").append(fraction);
  return number;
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

DecimalMark DecimalMarkOf(std::string_view language) {
  // Languages that part decimals by a comma, by their first subtag, and the countries where some
  // of them use the point.
  constexpr std::string_view kCommaLanguages[] = {
      "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu",
      "fi", "fo", "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky",
      "lb", "lt", "lv", "mk", "mn", "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru",
      "sk", "sl", "sq", "sr", "sv", "tr", "tt", "uk", "uz", "vi"};
  constexpr std::string_view kPointCountries[] = {"CH", "LI", "MX", "US", "PR", "DO",
                                                  "GT", "HN", "NI", "PA", "SV", "PE"};
  language = TrimAsciiWhitespace(language);
  const size_t dash = language.find_first_of("-_");
  const std::string_view first = language.substr(0, dash);
  const std::string_view country = dash == std::string_view::npos
                                       ? std::string_view()
                                       : language.substr(language.find_last_of("-_") + 1);
  const auto same = [](std::string_view a) {
    return [a](std::string_view b) { return EqualsIgnoreCase(a, b); };
  };
  if (!std::ranges::any_of(kCommaLanguages, same(first))) return DecimalMark::kPoint;
  return std::ranges::any_of(kPointCountries, same(country)) ? DecimalMark::kPoint
                                                             : DecimalMark::kComma;
}

CustomValue ReadCustomValue(std::string_view result, std::string_view date_picture,
                            std::string_view number_picture, const ShownLanguage& language) {
  const NumberMarks marks = MarksOf(language.decimal_mark);
  const std::string_view text = TrimAsciiWhitespace(result);
  const CustomValue as_text{kText, std::string(result)};
  if (!date_picture.empty()) {
    const std::optional<DateTime> date = ReadByDatePicture(text, date_picture);
    const std::optional<std::string> time = date ? FileTime(*date) : std::nullopt;
    return time ? CustomValue{"vt:filetime", *time} : as_text;
  }
  if (!number_picture.empty()) {
    const std::optional<std::string> number = ReadByNumberPicture(text, number_picture, marks);
    return number ? Number(*number) : as_text;
  }
  if (text == "Y" || text == "N") return {"vt:bool", text == "Y" ? "true" : "false"};
  if (const std::optional<std::string> number = ReadPlainNumber(text, marks.decimal)) {
    return Number(*number);
  }
  if (std::optional<std::string> time = ReadShortDate(text, language.date_order)) {
    return {"vt:filetime", std::move(*time)};
  }
  return as_text;
}

}  // namespace brevane::docs::ooxml::exporter::doc
