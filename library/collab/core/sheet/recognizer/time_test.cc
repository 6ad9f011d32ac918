/*
 * Checks the reading of times of day and of a date joined with a time. Values are fractions of a
 * day, compared exactly, and each row also fixes the format code and its built-in id, which shows
 * the form that matched. ExpectTimes runs the time tables, while the date and time table has its
 * own loop because that recognizer also needs a language and a date system.
 */
#include "collab/core/sheet/recognizer/time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "collab/core/sheet/recognizer/recognize_case_test.h"

namespace brevane::docs::core::sheet {
namespace {

void ExpectTimes(std::initializer_list<RecognizeCase> cases) {
  for (const RecognizeCase& c : cases) {
    ExpectRecognized(RecognizeTimeToNum(c.text), c, RecognizeKind::kTime);
  }
}

// A day has 86400 seconds, so 300 seconds, five past midnight, is 300 / 86400.
double Seconds(double seconds) { return seconds / 86400; }

// Used for English and Chinese words alike, since both sets of forms give this code when the word
// stands last.
constexpr char kHourMinuteAmPm[] = "h:mm AM/PM";
constexpr char kChineseHourMinute[] = "h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"";

TEST(TimeRecognizer, ReadsTheColonForms) {
  // A fraction turns two numbers into minutes and seconds: "10:30.5" is 630.5 seconds, while
  // "10:30." has no fraction digits and stays 10 hours 30. Numbers may pass the clock's limits, so
  // "25:61" is 1561 minutes, or 1.084 days, but a fifth digit as in "12345:1" is refused.
  ExpectTimes({
      {"10:30", 0.4375, "h:mm", 20},
      {"10 : 30", 0.4375, "h:mm", 20},
      {"10:30.", 0.4375, "h:mm", 20},
      {" 10:30", {}},
      {"10:30 ", {}},
      {"24:00", 1.0, "h:mm", 20},
      {"25:61", 1.0840277777777778, "h:mm", 20},
      {"9999:9999:9999", 423.6844791666667, "h:mm:ss", 77},
      {"1:2:3.4567", 0.043095555555555554, "mm:ss.0", 47},
      {"10:30.5", 0.007297453703703704, "mm:ss.0", 47},
      {"10:30:15", 0.43767361111111114, "h:mm:ss", 77},
      {"12345:1", {}},
      {"10:", {}},
      {":30", {}},
      {"10:30:", {}},
      {"", {}},
  });
}

TEST(TimeRecognizer, ReadsTheChineseForms) {
  // With the word in front nothing may separate the parts and a number has at most two digits,
  // hence the two refusals. "30:15.5" has no hour, so its afternoon word just adds twelve hours:
  // 43200 + 1815.5 seconds.
  ExpectTimes({
      {"10\xE6\x97\xB6"
       "30\xE5\x88\x86",
       0.4375, kChineseHourMinute, 32},
      {"10 \xE6\x97\xB6 30 \xE5\x88\x86", 0.4375, kChineseHourMinute, 32},
      {"10\xE6\x97\xB6"
       "30\xE5\x88\x86"
       "15\xE7\xA7\x92",
       0.43767361111111114, "h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\"", 33},
      {"\xE4\xB8\x8B\xE5\x8D\x88"
       "3\xE6\x97\xB6"
       "5\xE5\x88\x86",
       0.6284722222222222,
       "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"", 34},
      {"\xE4\xB8\x8B\xE5\x8D\x88 3\xE6\x97\xB6"
       "5\xE5\x88\x86",
       {}},
      {"\xE4\xB8\x8B\xE5\x8D\x88"
       "123\xE6\x97\xB6"
       "5\xE5\x88\x86",
       {}},
      {"10:30 \xE4\xB8\x8B\xE5\x8D\x88", 0.9375, kHourMinuteAmPm, 18},
      {"30:15.5 \xE4\xB8\x8B\xE5\x8D\x88", 0.5210127314814815, "mm:ss.0", 47},
  });
}

// A twelve-hour clock: 12 am is midnight, 12 pm noon, and with a word only hours 1 to 12 are times.
TEST(TimeRecognizer, ReadsTheTwelveHourClock) {
  // Hour 12 is first set to 0 and an afternoon word then adds 12, so "12:30 am" is 30 minutes and
  // "12:30 pm" is 750. The word needs white space before it, must match in case and must end the
  // text, which rules out the last three rows.
  ExpectTimes({
      {"10:30 pm", 0.9375, kHourMinuteAmPm, 18},
      {"10:30 p", 0.9375, kHourMinuteAmPm, 18},
      {"10:30 PM", 0.9375, kHourMinuteAmPm, 18},
      {"10:30 am", 0.4375, kHourMinuteAmPm, 18},
      {"10:30 AM", 0.4375, kHourMinuteAmPm, 18},
      {"10:30 a", 0.4375, kHourMinuteAmPm, 18},
      {"12:30 am", 0.020833333333333332, kHourMinuteAmPm, 18},
      {"12:30 pm", 0.5208333333333334, kHourMinuteAmPm, 18},
      {"12:30 \xE4\xB8\x8A\xE5\x8D\x88", 0.020833333333333332, kHourMinuteAmPm, 18},
      {"12:30 \xE4\xB8\x8B\xE5\x8D\x88", 0.5208333333333334, kHourMinuteAmPm, 18},
      {"1:00:30 pm", Seconds(13 * 3600 + 30), "h:mm:ss AM/PM", 19},
      {"1:02:03.5 am", Seconds(3723.5), "mm:ss.0", 47},
      {"30:15.5 pm", 0.5210127314814815, "mm:ss.0", 47},
      {"30:15.5 am", Seconds(30 * 60 + 15.5), "mm:ss.0", 47},
      {"\xE4\xB8\x8A\xE5\x8D\x88"
       "12\xE6\x97\xB6"
       "5\xE5\x88\x86",
       Seconds(300),
       "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\"", 34},
      // Hour 0 with a word reads as written; 13 and more with an afternoon word would pass
      // midnight and is refused, while a morning word leaves any hour as it is.
      {"0:30 am", Seconds(30 * 60), kHourMinuteAmPm, 18},
      {"00:30 pm", 0.5208333333333334, kHourMinuteAmPm, 18},
      {"13:00 am", Seconds(13 * 3600), kHourMinuteAmPm, 18},
      {"13:00 pm", {}},
      {"25:00 \xE4\xB8\x8B\xE5\x8D\x88", {}},
      {"10:30pm", {}},
      {"10:30 Pm", {}},
      {"10:30 pm ", {}},
  });
}

TEST(TimeRecognizer, ReadsMilliseconds) {
  // The digits count by place, not as a whole number: "5" is 5 * 100 and "45" is 45 * 10. Digits
  // past the third are cut off, not rounded, so "0004" gives 0.
  EXPECT_EQ(FixMills(""), 0);
  EXPECT_EQ(FixMills("5"), 500);
  EXPECT_EQ(FixMills("45"), 450);
  EXPECT_EQ(FixMills("4567"), 456);
  EXPECT_EQ(FixMills("0004"), 0);
}

TEST(DateTimeRecognizer, ReadsADateAndATime) {
  // Only the first and the last piece between spaces are tried as the date, so "10:30 2023/1/5 pm"
  // fails with its date in the middle. One space at the end is dropped, but a leading or doubled
  // one leaves a space in the time's text, which is not trimmed. The joined code has an id of its
  // own or none: "yyyy/m/d h:mm" is 22, with AM/PM it is -1.
  const RecognizeCase cases[] = {
      {"2023/1/5 10:30", 44931.4375, "yyyy/m/d h:mm", 22},
      {"10:30 2023/1/5", 44931.4375, "yyyy/m/d h:mm", 22},
      {"2023\xE5\xB9\xB4"
       "1\xE6\x9C\x88"
       "5\xE6\x97\xA5 10\xE6\x97\xB6"
       "30\xE5\x88\x86",
       44931.4375,
       "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\" "
       "h\"\xE6\x97\xB6\"mm\"\xE5\x88\x86\""},
      {"2023/1/5 10:30 pm", 44931.9375, "yyyy/m/d h:mm AM/PM"},
      {"10:30 pm 2023/1/5", 44931.9375, "yyyy/m/d h:mm AM/PM"},
      {"2023/1/5 10:30 \xE4\xB8\x8B\xE5\x8D\x88", 44931.9375, "yyyy/m/d h:mm AM/PM"},
      {"2023/1/5  10:30", {}},
      {" 2023/1/5 10:30", {}},
      {"2023/1/5", {}},
      {"2023/1/5 10:30 ", 44931.4375, "yyyy/m/d h:mm", 22},
      {"10:30 2023/1/5 ", 44931.4375, "yyyy/m/d h:mm", 22},
      {"2023/1/5 10:30 pm ", 44931.9375, "yyyy/m/d h:mm AM/PM"},
      {"2023/1/5 10:30 xyz", {}},
      {"2023/1/5 10:30 pm x", {}},
      {"10:30 2023/1/5 pm", {}},
      {"", {}},
  };
  for (const RecognizeCase& c : cases) {
    // The language is Chinese for the whole table because one row writes its date with 年, 月 and 日.
    ExpectRecognized(RecognizeDateTimeToNum(c.text, Language::kZhCn, false), c,
                     RecognizeKind::kDateTime);
  }
  // The 1904 date system counts from 1462 days later, so only the whole days change: 43469.4375.
  // The time part, 7/16, is exact in binary, so the exact comparison holds.
  EXPECT_EQ(RecognizeDateTimeToNum("2023/1/5 10:30", Language::kZhCn, true).value,
            44931.4375 - 1462);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
