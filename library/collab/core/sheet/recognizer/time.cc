#include "collab/core/sheet/recognizer/time.h"

#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bedrock/strings/split.h"
#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/recognizer/scanner.h"

namespace brevane::docs::core::sheet {
namespace {

enum class Field : uint8_t { kHour, kMinute, kSecond, kFraction };

// What follows a number of a time.
enum class After : uint8_t {
  kColon,       // \s*:\s*
  kPoint,       // ".", then the fraction digits
  kEnd,         // the end; a "." may stand before it
  kUnit,        // \s*UNIT\s*
  kUnitAtEnd,   // \s*UNIT, then the end
  kTightUnit,   // UNIT
  kTightAtEnd,  // UNIT, then the end
  kWordAtEnd,   // \s+WORD, then the end
  kPointAtEnd,  // an optional ".", then the end
};

// Where a form has its morning or afternoon word.
enum class Words : uint8_t { kNone, kEnglish, kChinese, kChineseFirst };

struct Part {
  Field field;
  After after;
  std::string_view unit = {};
};

struct TimeForm {
  Words words;
  std::array<Part, 4> parts;
  size_t part_count;
  std::string_view format_code;
};

constexpr std::string_view kHourUnit = "\xE6\x97\xB6";               // 时
constexpr std::string_view kMinuteUnit = "\xE5\x88\x86";             // 分
constexpr std::string_view kSecondUnit = "\xE7\xA7\x92";             // 秒
constexpr std::string_view kChineseAm = "\xE4\xB8\x8A\xE5\x8D\x88";  // 上午
constexpr std::string_view kChinesePm = "\xE4\xB8\x8B\xE5\x8D\x88";  // 下午

constexpr std::string_view kHourMinuteAmPm = "h:mm AM/PM";
constexpr std::string_view kHourMinuteSecondAmPm = "h:mm:ss AM/PM";
constexpr std::string_view kMinuteSecondFraction = "mm:ss.0";

constexpr Part kHourColon = {Field::kHour, After::kColon};
constexpr Part kMinuteColon = {Field::kMinute, After::kColon};
constexpr Part kMinuteWord = {Field::kMinute, After::kWordAtEnd};
constexpr Part kSecondWord = {Field::kSecond, After::kWordAtEnd};
constexpr Part kSecondPoint = {Field::kSecond, After::kPoint};
constexpr Part kFractionEnd = {Field::kFraction, After::kEnd};
constexpr Part kFractionWord = {Field::kFraction, After::kWordAtEnd};

// The families in the order tried, each form in its order: Chinese, plain, English words. Within a
// family the first form that reads the whole text decides.
constexpr TimeForm kForms[] = {
    {Words::kNone,
     {{{Field::kHour, After::kUnit, kHourUnit}, {Field::kMinute, After::kUnitAtEnd, kMinuteUnit}}},
     2,
     "h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\""},
    {Words::kNone,
     {{{Field::kHour, After::kUnit, kHourUnit},
       {Field::kMinute, After::kUnit, kMinuteUnit},
       {Field::kSecond, After::kUnitAtEnd, kSecondUnit}}},
     3,
     "h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\""},
    {Words::kChinese, {{kHourColon, kMinuteWord}}, 2, kHourMinuteAmPm},
    {Words::kChinese, {{kHourColon, kMinuteColon, kSecondWord}}, 3, kHourMinuteSecondAmPm},
    {Words::kChinese, {{kMinuteColon, kSecondPoint, kFractionWord}}, 3, kMinuteSecondFraction},
    {Words::kChinese,
     {{kHourColon, kMinuteColon, kSecondPoint, kFractionWord}},
     4,
     kMinuteSecondFraction},
    {Words::kChineseFirst,
     {{{Field::kHour, After::kTightUnit, kHourUnit},
       {Field::kMinute, After::kTightAtEnd, kMinuteUnit}}},
     2,
     "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\""},
    {Words::kChineseFirst,
     {{{Field::kHour, After::kTightUnit, kHourUnit},
       {Field::kMinute, After::kTightUnit, kMinuteUnit},
       {Field::kSecond, After::kTightAtEnd, kSecondUnit}}},
     3,
     "\xE4\xB8\x8A\xE5\x8D\x88/"
     "\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\""},

    {Words::kNone, {{kHourColon, {Field::kMinute, After::kPointAtEnd}}}, 2, "h:mm"},
    {Words::kNone, {{kMinuteColon, kSecondPoint, kFractionEnd}}, 3, kMinuteSecondFraction},
    {Words::kNone,
     {{kHourColon, kMinuteColon, kSecondPoint, kFractionEnd}},
     4,
     kMinuteSecondFraction},
    {Words::kNone,
     {{kHourColon, kMinuteColon, {Field::kSecond, After::kPointAtEnd}}},
     3,
     "h:mm:ss"},

    {Words::kEnglish, {{kHourColon, kMinuteWord}}, 2, kHourMinuteAmPm},
    {Words::kEnglish, {{kHourColon, kMinuteColon, kSecondWord}}, 3, kHourMinuteSecondAmPm},
    {Words::kEnglish, {{kMinuteColon, kSecondPoint, kFractionWord}}, 3, kMinuteSecondFraction},
    {Words::kEnglish,
     {{kHourColon, kMinuteColon, kSecondPoint, kFractionWord}},
     4,
     kMinuteSecondFraction},
};

// Every number of a time has at most four digits, and two after a leading word.
constexpr size_t kMaxDigits = 4;
constexpr size_t kMaxDigitsAfterWord = 2;
constexpr int32_t kHalfDay = 12;

// Whether `word` is an afternoon word, or nothing when it is no word of `words`.
std::optional<bool> ReadWord(std::string_view word, Words words) {
  if (words == Words::kEnglish) {
    if (word == "am" || word == "a" || word == "AM") return false;
    if (word == "pm" || word == "p" || word == "PM") return true;
    return std::nullopt;
  }
  if (word == kChineseAm) return false;
  if (word == kChinesePm) return true;
  return std::nullopt;
}

bool ReadAfter(Scanner& scan, const Part& part, Words words, std::optional<bool>& afternoon) {
  switch (part.after) {
    case After::kColon:
      return scan.Spaced(":");
    case After::kPoint:
      return scan.Consume(".");
    case After::kEnd:
      return scan.AtEnd();
    case After::kUnit:
      return scan.Spaced(part.unit);
    case After::kUnitAtEnd:
      scan.SkipSpaces();
      return scan.Consume(part.unit) && scan.AtEnd();
    case After::kTightUnit:
      return scan.Consume(part.unit);
    case After::kTightAtEnd:
      return scan.Consume(part.unit) && scan.AtEnd();
    case After::kWordAtEnd:
      if (scan.SkipSpaces() == 0) return false;
      afternoon = ReadWord(scan.Rest(), words);
      return afternoon.has_value();
    case After::kPointAtEnd:
      scan.Consume(".");
      return scan.AtEnd();
  }
  return false;
}

std::optional<double> ReadForm(std::string_view text, const TimeForm& form) {
  Scanner scan(text);
  std::optional<bool> afternoon;
  if (form.words == Words::kChineseFirst) {
    if (scan.Consume(kChineseAm)) {
      afternoon = false;
    } else if (scan.Consume(kChinesePm)) {
      afternoon = true;
    } else {
      return std::nullopt;
    }
  }
  const size_t max_digits = form.words == Words::kChineseFirst ? kMaxDigitsAfterWord : kMaxDigits;
  calendar::ExcelDate time;
  bool has_hour = false;
  for (const Part& part : std::span(form.parts).first(form.part_count)) {
    if (part.field == Field::kFraction) {
      const std::string_view digits = scan.Digits();
      if (digits.empty()) return std::nullopt;
      time.millisecond = FixMills(std::string(digits.substr(0, 3)));
    } else {
      const std::optional<int32_t> number = scan.Number(1, max_digits);
      if (!number) return std::nullopt;
      switch (part.field) {
        case Field::kHour:
          time.hour = *number;
          has_hour = true;
          break;
        case Field::kMinute:
          time.minute = *number;
          break;
        default:
          time.second = *number;
          break;
      }
    }
    if (!ReadAfter(scan, part, form.words, afternoon)) return std::nullopt;
  }
  if (afternoon && has_hour) {
    // 12 am is midnight and 12 pm noon. An afternoon word adds 12 to any other hour, but an hour
    // of 13 or more with one would come out past midnight, a time that nobody writes so: such a
    // text is no time at all rather than the next day's.
    if (*afternoon && time.hour > kHalfDay) return std::nullopt;
    if (time.hour == kHalfDay) time.hour = 0;
  }
  if (afternoon.value_or(false)) time.hour += kHalfDay;
  return calendar::ExcelTimeToDouble(time);
}

}  // namespace

int FixMills(const std::string& digits) {
  constexpr int kScale[] = {0, 100, 10, 1};
  const size_t count = std::min<size_t>(digits.size(), 3);
  int value = 0;
  for (size_t i = 0; i < count; ++i) value = value * 10 + (digits[i] - '0');
  return value * kScale[count];
}

RecognizeResult RecognizeTimeToNum(const std::string& text) {
  for (const TimeForm& form : kForms) {
    if (const std::optional<double> value = ReadForm(text, form)) {
      return Recognized(*value, std::string(form.format_code), RecognizeKind::kTime);
    }
  }
  return {};
}

RecognizeResult RecognizeDateTimeToNum(const std::string& text, Language language, bool date1904) {
  // A date and a time, either first, one space between; a third piece can only be the time's word.
  // A space at the end leaves an empty last piece, which stands for nothing.
  std::vector<std::string_view> pieces;
  BasicStrSplitTo(text, " ", std::back_inserter(pieces));
  std::string_view view = text;
  if (pieces.size() > 2 && pieces.back().empty()) {
    pieces.pop_back();
    view.remove_suffix(1);
  }
  if (pieces.size() < 2 || pieces.size() > 3) return {};
  const size_t first_space = pieces.front().size();
  const size_t last_space = view.size() - pieces.back().size() - 1;
  const std::pair<std::string_view, std::string_view> orders[] = {
      {pieces.front(), view.substr(first_space + 1)},
      {pieces.back(), view.substr(0, last_space)},
  };
  for (const auto& [date_text, time_text] : orders) {
    const RecognizeResult date = RecognizeDateToNum(std::string(date_text), language, date1904);
    if (!date.recognized) continue;
    const RecognizeResult time = RecognizeTimeToNum(std::string(time_text));
    if (!time.recognized) continue;
    return Recognized(*date.value + *time.value, date.format_code + " " + time.format_code,
                      RecognizeKind::kDateTime);
  }
  return {};
}

}  // namespace brevane::docs::core::sheet
