/*
 * Turns a typed date into a serial day and a number format by trying a fixed list of forms. A form
 * is a row of data: up to three parts, what must follow each of them, and the format code of the
 * result. RecognizeDateToNum picks the tables by language, ReadForms tries their rows in order,
 * and ReadForm scans the text from its start for each row. A form fails both when the text does
 * not fit and when the date is impossible, so an ambiguous text moves on to the next reading. The
 * order of the rows is therefore part of the behaviour.
 */
#include "collab/core/sheet/recognizer/date.h"

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string_view>

#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/recognizer/scanner.h"

namespace brevane::docs::core::sheet {
namespace {

using calendar::ExcelDate;
using calendar::ExcelDateSystem;

enum class Field : uint8_t { kYear, kMonth, kDay, kMonthWord };

// What follows a part of a date.
enum class After : uint8_t {
  kEnd,
  kMark,           // \s*[-/]\s*
  kMarkOrSpace,    // \s*[-/ ]\s*
  kMarkOrNothing,  // \s*[-/]?\s*
  kComma,          // \s*,\s+
  kUnit,           // \s*UNIT\s*
  kUnitAtEnd,      // \s*UNIT, then the end
};

// One step of a form: a number or month word, then what must stand after it. The unit is read only
// for kUnit and kUnitAtEnd and stays empty otherwise.
struct Part {
  Field field;
  After after;
  std::string_view unit = {};
};

// The array has room for three parts, and a form of two leaves the last one default-initialized.
// That filler would read as a year at the end of the text, so loops must stop at part_count.
struct DateForm {
  std::array<Part, 3> parts;
  size_t part_count;
  std::string_view format_code;
};

constexpr std::string_view kYearUnit = "\xE5\xB9\xB4";   // 年
constexpr std::string_view kMonthUnit = "\xE6\x9C\x88";  // 月
constexpr std::string_view kDayUnit = "\xE6\x97\xA5";    // 日
constexpr std::string_view kMonthDayCode = "m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"";

// No text fits two of these: the first needs the month unit after its first number, the others the
// year unit, and those two differ in whether a day follows. Their order has no effect, unlike that
// of kForms.
constexpr DateForm kChineseForms[] = {
    {{{{Field::kMonth, After::kUnit, kMonthUnit}, {Field::kDay, After::kUnitAtEnd, kDayUnit}}},
     2,
     kMonthDayCode},
    {{{{Field::kYear, After::kUnit, kYearUnit}, {Field::kMonth, After::kUnitAtEnd, kMonthUnit}}},
     2,
     "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\""},
    {{{{Field::kYear, After::kUnit, kYearUnit},
       {Field::kMonth, After::kUnit, kMonthUnit},
       {Field::kDay, After::kUnitAtEnd, kDayUnit}}},
     3,
     "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\""},
};

// In the order tried: the first reading that is a valid date wins, so month-first comes before
// day-first and year-first before both.
constexpr DateForm kForms[] = {
    {{{{Field::kMonthWord, After::kMarkOrSpace},
       {Field::kDay, After::kComma},
       {Field::kYear, After::kEnd}}},
     3,
     "d-mmm-yy"},
    {{{{Field::kMonthWord, After::kMarkOrSpace}, {Field::kDay, After::kEnd}}}, 2, "mmm-d"},
    {{{{Field::kDay, After::kMarkOrNothing},
       {Field::kMonthWord, After::kMarkOrSpace},
       {Field::kYear, After::kEnd}}},
     3,
     "d-mmm-yy"},
    {{{{Field::kMonthWord, After::kMarkOrSpace}, {Field::kYear, After::kEnd}}}, 2, "mmm-yy"},
    {{{{Field::kDay, After::kMarkOrSpace}, {Field::kMonthWord, After::kEnd}}}, 2, "d-mmm"},
    {{{{Field::kYear, After::kMark}, {Field::kMonth, After::kMark}, {Field::kDay, After::kEnd}}},
     3,
     "yyyy/m/d"},
    {{{{Field::kMonth, After::kMarkOrSpace}, {Field::kDay, After::kEnd}}}, 2, kMonthDayCode},
    {{{{Field::kDay, After::kMarkOrSpace}, {Field::kMonth, After::kEnd}}}, 2, "mmm-dd"},
    {{{{Field::kYear, After::kMarkOrSpace}, {Field::kMonth, After::kEnd}}}, 2, "mmm-yy"},
    {{{{Field::kDay, After::kMark}, {Field::kMonth, After::kMark}, {Field::kYear, After::kEnd}}},
     3,
     "yyyy/m/d"},
    {{{{Field::kMonth, After::kMarkOrSpace}, {Field::kYear, After::kEnd}}}, 2, "mmm-yy"},
    {{{{Field::kMonth, After::kMark}, {Field::kDay, After::kMark}, {Field::kYear, After::kEnd}}},
     3,
     "yyyy/m/d"},
};

// Words are compared whole, so a spelling between the short and the full name, such as sept, is
// not a month.
constexpr std::pair<std::string_view, int32_t> kMonthWords[] = {
    {"jan", 1},       {"january", 1},   {"feb", 2},       {"february", 2}, {"mar", 3},
    {"march", 3},     {"apr", 4},       {"april", 4},     {"may", 5},      {"jun", 6},
    {"june", 6},      {"jul", 7},       {"july", 7},      {"aug", 8},      {"august", 8},
    {"sep", 9},       {"september", 9}, {"oct", 10},      {"october", 10}, {"nov", 11},
    {"november", 11}, {"dec", 12},      {"december", 12},
};

constexpr int32_t kFirstYear = 1900;
constexpr int32_t kLastYear = 9999;

std::optional<int32_t> MonthOfWord(std::string_view word) {
  for (const auto& [name, month] : kMonthWords) {
    if (name == word) return month;
  }
  return std::nullopt;
}

// One or two digits name this century below 30 and the last one from 30.
int32_t FullYear(int32_t year) {
  // So 29 becomes 2029 and 30 becomes 1930. The value counts, not the digits typed: 0029 is 2029
  // as well. A year such as 100 is returned unchanged and fails the range check in ReadForm.
  constexpr int32_t kPivot = 30;
  if (year < kPivot) return year + 2000;
  if (year < 100) return year + 1900;
  return year;
}

// Moves the scanner past what follows a part and returns whether it fits. After a failure the
// position is of no use, as ReadForm gives up the whole form.
bool ReadAfter(Scanner& scan, const Part& part) {
  switch (part.after) {
    case After::kEnd:
      return scan.AtEnd();
    case After::kMark:
      return scan.Separator("-/", /*space_separates=*/false, /*may_be_empty=*/false);
    case After::kMarkOrSpace:
      return scan.Separator("-/", /*space_separates=*/true, /*may_be_empty=*/false);
    case After::kMarkOrNothing:
      return scan.Separator("-/", /*space_separates=*/false, /*may_be_empty=*/true);
    case After::kComma:
      scan.SkipSpaces();
      // White space is optional before the comma but required after it: jan 5, 2023 is read and
      // jan 5,2023 is not.
      return scan.Consume(",") && scan.SkipSpaces() > 0;
    case After::kUnit:
      return scan.Spaced(part.unit);
    case After::kUnitAtEnd:
      scan.SkipSpaces();
      return scan.Consume(part.unit) && scan.AtEnd();
  }
  return false;
}

// Reads the clock at each call, so the serial of a text without a year depends on the year in
// which it is typed.
int32_t CurrentYear() {
  return calendar::TimePointToExcelDate(std::chrono::system_clock::now()).year;
}

std::optional<double> ReadForm(std::string_view text, const DateForm& form, bool date1904) {
  Scanner scan(text);
  std::optional<int32_t> year;
  // Forms without a day mean the first of the month, hence day 1. Month 0 lies outside the range
  // checked below, so a form that set no month could not pass.
  ExcelDate date{.month = 0, .day = 1};
  for (const Part& part : std::span(form.parts).first(form.part_count)) {
    std::optional<int32_t> number;
    switch (part.field) {
      case Field::kYear:
        // The assignment is also the test: number stays empty when no digits fit, and the check
        // after the switch then rejects the form.
        if ((number = scan.Number(1, 4))) year = FullYear(*number);
        break;
      case Field::kMonth:
        if ((number = scan.Number(1, 2))) date.month = *number;
        break;
      case Field::kDay:
        if ((number = scan.Number(1, 2))) date.day = *number;
        break;
      case Field::kMonthWord:
        if ((number = MonthOfWord(scan.LowerWord()))) date.month = *number;
        break;
    }
    if (!number || !ReadAfter(scan, part)) return std::nullopt;
  }
  date.year = year ? *year : CurrentYear();
  // This check is what makes 13/1 a day-first date: read month-first it has month 13 and fails
  // here, and the next form takes it. The day is not checked here but left to the conversion.
  if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 || date.month > 12) {
    return std::nullopt;
  }
  const double serial =
      calendar::ExcelDateToDouble(date, date1904 ? ExcelDateSystem::k1904 : ExcelDateSystem::k1900);
  // -1 is the answer for an impossible day; a 1904 serial below 0 lies before the system began.
  if (serial < 0) return std::nullopt;
  return serial;
}

std::optional<RecognizeResult> ReadForms(std::string_view text, std::span<const DateForm> forms,
                                         bool date1904) {
  // Example: 2/30 fails as February 30, then as month 30 after day 2, then as month 30 of 2002.
  // The month and year form takes it at last, as February 1930.
  for (const DateForm& form : forms) {
    if (const std::optional<double> serial = ReadForm(text, form, date1904)) {
      return Recognized(*serial, std::string(form.format_code), RecognizeKind::kDate);
    }
  }
  return std::nullopt;
}

}  // namespace

RecognizeResult RecognizeDateToNum(const std::string& text, Language language, bool date1904) {
  // The Chinese forms come in addition to the common ones, so a text that fits none of them, such
  // as 2023/1/5, goes on to kForms.
  if (language == Language::kZhCn) {
    if (std::optional<RecognizeResult> result = ReadForms(text, kChineseForms, date1904)) {
      return *std::move(result);
    }
  }
  // With no form left, the result is a default one, which counts as not recognized.
  return ReadForms(text, kForms, date1904).value_or(RecognizeResult{});
}

}  // namespace brevane::docs::core::sheet
