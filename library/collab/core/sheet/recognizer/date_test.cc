/*
 * Feeds typed texts to the date recognizer and compares serial, format code and format number with
 * a table. Expected serials are literals or come from the calendar functions, which keeps the
 * cases without a year valid in any year. The other two tests cover the two further inputs, the
 * language and the date system.
 */
#include "collab/core/sheet/recognizer/date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "collab/core/base/calendar/excel_date.h"
#include "collab/core/sheet/recognizer/recognize_case_test.h"

namespace brevane::docs::core::sheet {
namespace {

using calendar::ExcelDate;
using calendar::ExcelDateSystem;

// Goes through the same conversion as the recognizer, so these cases check how a text is split
// into year, month and day. The literal serials in the table also check the conversion.
double Serial(int32_t year, int32_t month, int32_t day) {
  return calendar::ExcelDateToDouble(ExcelDate{.year = year, .month = month, .day = day},
                                     ExcelDateSystem::k1900);
}

int32_t ThisYear() { return calendar::TimePointToExcelDate(std::chrono::system_clock::now()).year; }

constexpr char kMonthDay[] = "m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"";

TEST(DateRecognizer, ReadsEveryForm) {
  const int32_t year = ThisYear();
  // An empty value means that the text must be refused. The Chinese texts are cut into several
  // literals because a hex escape takes in every hex digit that follows it: the digit 1 straight
  // after \xB4 would become part of the escape. Several cases fix the order of the forms: jan 23
  // is a day and not a year, 1/2/3 is February 3, 2001, and 1/2/2023 is February 1, because
  // day-first is tried before month-first when the year stands last.
  const RecognizeCase cases[] = {
      {"2023\xE5\xB9\xB4"
       "1\xE6\x9C\x88"
       "5\xE6\x97\xA5",
       44931, "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", 31},
      {"23\xE5\xB9\xB4"
       "1\xE6\x9C\x88",
       Serial(2023, 1, 1), "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"", 27},
      {"2023 \xE5\xB9\xB4 1 \xE6\x9C\x88", Serial(2023, 1, 1),
       "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"", 27},
      {"1\xE6\x9C\x88"
       "5\xE6\x97\xA5",
       Serial(year, 1, 5), kMonthDay, 28},
      {"jan 5, 2023", 44931, "d-mmm-yy", 15},
      {"jan 5,2023", {}},
      {"jan-5", Serial(year, 1, 5), "mmm-d"},
      {"5-jan-2023", 44931, "d-mmm-yy", 15},
      {"5 jan 2023", 44931, "d-mmm-yy", 15},
      {"5jan 2023", 44931, "d-mmm-yy", 15},
      {"5 jan 23", 44931, "d-mmm-yy", 15},
      {"jan 2023", Serial(2023, 1, 1), "mmm-yy", 17},
      {"january 2023", Serial(2023, 1, 1), "mmm-yy", 17},
      {"jan 23", Serial(year, 1, 23), "mmm-d"},
      {"5 jan", Serial(year, 1, 5), "d-mmm", 16},
      {"5\tjan", {}},
      {"feb 30", Serial(1930, 2, 1), "mmm-yy", 17},
      {"2023/1/5", 44931, "yyyy/m/d", 14},
      {"2023-1/5", 44931, "yyyy/m/d", 14},
      {"2023 - 01 - 05", 44931, "yyyy/m/d", 14},
      {"1/2", Serial(year, 1, 2), kMonthDay, 28},
      {"13/1", Serial(year, 1, 13), "mmm-dd"},
      {"2023/1", Serial(2023, 1, 1), "mmm-yy", 17},
      {"1/2023", Serial(2023, 1, 1), "mmm-yy", 17},
      {"2/30", 10990, "mmm-yy", 17},
      {"1/2/2023", 44958, "yyyy/m/d", 14},
      {"12/25/2023", 45285, "yyyy/m/d", 14},
      {"25/12/23", Serial(2025, 12, 23), "yyyy/m/d", 14},
      {"1/2/3", 36925, "yyyy/m/d", 14},
      {"1/0", Serial(year, 1, 0), kMonthDay, 28},
      {"99-1-1", Serial(1999, 1, 1), "yyyy/m/d", 14},
      {"30-1-1", Serial(1930, 1, 1), "yyyy/m/d", 14},
      {"29-1-1", Serial(2029, 1, 1), "yyyy/m/d", 14},
      {"0029-1-1", Serial(2029, 1, 1), "yyyy/m/d", 14},
      {"1900/2/29", 60, "yyyy/m/d", 14},
      {"1899/1/1", {}},
      {"100/1/1", {}},
      {"2023/2/29", {}},
      {"Jan 5", {}},
      {"JAN 2023", {}},
      {" 1/2", {}},
      {"1/2 ", {}},
      {"", {}},
      {"12345/1/1", {}},
      {"1/2/3/4", {}},
  };
  for (const RecognizeCase& c : cases) {
    // The Chinese language tries both tables of forms, so one loop covers them all.
    ExpectRecognized(RecognizeDateToNum(c.text, Language::kZhCn, false), c, RecognizeKind::kDate);
  }
}

TEST(DateRecognizer, ChineseFormsNeedTheChineseLanguage) {
  // The same kind of text is read with kZhCn in the table above, so the language alone decides
  // here.
  EXPECT_FALSE(RecognizeDateToNum("2023\xE5\xB9\xB4"
                                  "1\xE6\x9C\x88",
                                  Language::kEnUs, false)
                   .recognized);
  EXPECT_EQ(RecognizeDateToNum("2023/1/5", Language::kEnUs, false).value, 44931);
}

TEST(DateRecognizer, CountsFromTheWorkbooksDateSystem) {
  EXPECT_EQ(RecognizeDateToNum("2023/1/1", Language::kZhCn, false).value, 44927);
  // The two systems lie 1462 days apart: 44927 - 1462 = 43465.
  EXPECT_EQ(RecognizeDateToNum("2023/1/1", Language::kZhCn, true).value, 43465);
  // Serial 0 is a valid answer, so the limit in the recognizer must refuse only values below it.
  EXPECT_EQ(RecognizeDateToNum("1904/1/1", Language::kZhCn, true).value, 0);
  // The 1904 system has no day before its first.
  EXPECT_FALSE(RecognizeDateToNum("1903/12/31", Language::kZhCn, true).recognized);
  // A date years before the start, beside the one above that misses it by a single day.
  EXPECT_FALSE(RecognizeDateToNum("1901/5/5", Language::kZhCn, true).recognized);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
