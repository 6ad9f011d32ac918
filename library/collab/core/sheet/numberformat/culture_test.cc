/*
 * Pins the behaviour of culture parsing, numeral writing and the calendar texts with literal
 * expected strings. The tests share no state; Parsed builds a fresh Culture for each check, and
 * the two style constants only shorten the expectations. Many inputs sit on an edge, such as a
 * value just past a table, a zero group or a pattern without a separator, so a failure usually
 * points to one specific rule.
 */
#include "collab/core/sheet/numberformat/culture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "collab/core/sheet/numberformat/calendar_text.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

constexpr NumericalStyle kLower = NumericalStyle::kChineseLowercase;
constexpr NumericalStyle kUpper = NumericalStyle::kChineseUppercase;

// `locale_first` swaps the two calls, which lets a test show that the result depends on their
// order.
Culture Parsed(const std::string& db_number, const std::string& locale, bool locale_first) {
  Culture culture;
  if (locale_first) culture.ParseLocaleCode(locale);
  culture.ParseDbNumber(db_number);
  if (!locale_first) culture.ParseLocaleCode(locale);
  return culture;
}

TEST(Culture, DerivesTheNumeralStyleWhenTheLocaleIsRead) {
  // The same two codes give different styles here and in the next check. Read last, the locale
  // finds DBNum 2 and picks uppercase; read first, it finds no DBNum, and the later digit does not
  // revise the style.
  EXPECT_EQ(Parsed("DBNum2", "804", false).numerical_style, kUpper);
  EXPECT_EQ(Parsed("DBNum2", "804", true).numerical_style, NumericalStyle::kDefault);
  EXPECT_EQ(Parsed("DBNum1", "0804", false).numerical_style, kLower);
  // 0x409 is 1033, kEnUs, for which a DBNum digit selects no Chinese numerals.
  EXPECT_EQ(Parsed("DBNum1", "409", false).numerical_style, NumericalStyle::kDefault);
  EXPECT_EQ(Parsed("DBNum3", "804", false).numerical_style, NumericalStyle::kDefault);
  EXPECT_EQ(Parsed("dbnum1", "804", false).db_number, DbNumber::kNone);
  // The high byte 0x1E (30) sets the style by itself, with no DBNum given.
  EXPECT_EQ(Parsed("", "1E000804", false).numerical_style, kLower);
  EXPECT_EQ(Parsed("", "804", false).language, Language::kZhCn);
  // "FFFFFFFF" is hexadecimal but too large for a 32-bit int, and "zz" is not hexadecimal.
  // Comparing the whole Culture shows that a rejected code leaves the language and style alone
  // too.
  for (const std::string bad : {"FFFFFFFF", "zz"}) {
    EXPECT_EQ(Parsed("DBNum1", bad, false), (Culture{.db_number = DbNumber::kDbNum1})) << bad;
  }
}

TEST(Culture, WritesDigits) {
  // An int argument picks the overload that falls back to decimal; the quoted characters below
  // pick the char overload.
  EXPECT_EQ(FormatDigit(10, kLower), "10");
  EXPECT_EQ(FormatDigit(-3, kUpper), "-3");
  EXPECT_EQ(FormatDigit('x', kLower), "x");
  EXPECT_EQ(FormatDigit('\0', kLower), "");
  EXPECT_EQ(FormatDigit('7', kUpper), "\xE6\x9F\x92");  // 柒
  // Group units have indexes 0 to 3, so 4 is the first without one.
  EXPECT_EQ(GetSectionUnit(kLower, 4), "");
  EXPECT_EQ(GetInnerSectionUnit(NumericalStyle::kDefault, 1), "");
  EXPECT_FALSE(IsZero(""));
  EXPECT_TRUE(IsZero("000"));
  EXPECT_FALSE(IsZero("0.0"));
  // Without units the inner zero stays in place, as a year needs.
  EXPECT_EQ(FormatNumberWithoutUnits("2024", kLower),
            "\xE4\xBA\x8C\xE3\x80\x87\xE4\xBA\x8C\xE5\x9B\x9B");  // 二〇二四
  EXPECT_EQ(FormatNumberWithoutUnits("3.50", kUpper),
            "\xE5\x8F\x81.\xE4\xBC\x8D\xE9\x9B\xB6");  // 叁.伍零
  EXPECT_EQ(FormatNumberWithoutUnits("3.50", NumericalStyle::kDefault), "3.50");
}

TEST(Culture, WritesChineseNumbers) {
  // Digits, then the number without and with the 一 of 一十.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"0", "〇", "〇"},
      {"0000", "〇", "〇"},
      {"007", "〇七", "〇七"},
      {"10", "十", "一十"},
      {"12", "十二", "一十二"},
      {"20", "二十", "二十"},
      {"101", "一百〇一", "一百〇一"},
      {"110", "一百十", "一百一十"},
      {"1000", "一千", "一千"},
      {"10010", "一万〇十", "一万〇一十"},
      {"100000", "十万", "一十万"},
      {"1000000", "一百万", "一百万"},
      {"20010000", "二千〇一万", "二千〇一万"},
      {"300000001", "三亿〇一", "三亿〇一"},
      {"12345678901234567", "一二三四五兆六千七百八十九亿〇一百二十三万四千五百六十七",
       "一二三四五兆六千七百八十九亿〇一百二十三万四千五百六十七"},
  };
  for (const auto& [digits, without_one, with_one] : cases) {
    // In "10010" the low group is "0010": its two leading zeros give one 〇, its 1 stands in the
    // tens place and its last zero is dropped. That makes 一万〇十, or 一万〇一十 with the one kept.
    EXPECT_EQ(ToChineseNumber(digits, kLower, false), without_one) << digits;
    EXPECT_EQ(ToChineseNumber(digits, kLower, true), with_one) << digits;
  }
  EXPECT_EQ(ToChineseNumber("10010", kUpper, false), "壹万零拾");
  EXPECT_EQ(ToChineseNumber("10010", kUpper, true), "壹万零壹拾");
  EXPECT_EQ(ToChineseNumber("12", NumericalStyle::kDefault, true), "");
  // The integer part "10" takes units while the fraction "5" is written as a bare digit.
  EXPECT_EQ(FormatNumber(10.5, kLower, true, true), "一十.五");
  EXPECT_EQ(FormatNumber(0.25, kLower, true, true), "〇.二五");
  // The sign is dropped, and the 一 is kept because the General form asks for it.
  EXPECT_EQ(DoubleToGeneralFormat(-12, kLower), "一十二");
  EXPECT_EQ(DoubleToGeneralFormat(10.25, kLower), "一十.二五");
  EXPECT_EQ(DoubleToGeneralFormat(100000, kLower), "一十万");
  EXPECT_EQ(DoubleToGeneralFormat(-1.5, NumericalStyle::kDefault), "1.5");
}

TEST(CalendarText, WritesDatePartsAndClockWords) {
  const Culture none;
  const Culture chinese{.language = Language::kZhCn};
  EXPECT_EQ(FormatMonth(1, "mmmmm", none), "J");
  EXPECT_EQ(FormatMonth(1, "mmmmm", chinese), "一");
  EXPECT_EQ(FormatMonth(1, "mmmmmm", none), "January");
  EXPECT_EQ(FormatMonth(1, "mmmmmm", chinese), "一月");
  // The abbreviated Chinese name keeps an ASCII month number, unlike the full name 一月.
  EXPECT_EQ(FormatMonth(12, "mmm", chinese), "12月");
  EXPECT_EQ(FormatMonth(13, "mmm", none), "");
  // 1041 has no month names in this library, so even the full form falls back to the number.
  EXPECT_EQ(GetMonthByLanguage(3, MonthDisplayType::kFull, static_cast<Language>(1041)), "3");
  // The padding zero is converted as well, so "01" becomes 〇一.
  EXPECT_EQ(FormatMonth(1, "mm", Culture{.numerical_style = kLower}), "〇一");
  EXPECT_EQ(FormatMonth(1, "mm", none), "01");
  EXPECT_EQ(FormatWeekday(0, "dd", Language::kEnUs), "0");
  // Weekdays run from 0 to 6, so 7 has no name.
  EXPECT_EQ(FormatWeekday(7, "ddd", Language::kEnUs), "");
  EXPECT_EQ(FormatWeekday(3, "aaaa", Language::kZhCn), "星期三");
  EXPECT_EQ(FormatWeekday(3, "ddd", Language::kNone), "Wed");
  EXPECT_EQ(FormatYear(2024, "yy", NumericalStyle::kDefault), "24");
  EXPECT_EQ(FormatYear(5, "yyyy", NumericalStyle::kDefault), "");
  EXPECT_EQ(FormatYear(2024, "yyy", NumericalStyle::kDefault), "2024");
  EXPECT_EQ(FormatYear(2024, "yyyy", kLower), "二〇二四");
  EXPECT_EQ(FormatHour(0, true, "h", NumericalStyle::kDefault), "12");
  EXPECT_EQ(FormatHour(13, true, "h", NumericalStyle::kDefault), "1");
  // Three letters still pad to two digits only.
  EXPECT_EQ(FormatHour(9, false, "hhh", NumericalStyle::kDefault), "09");
  EXPECT_EQ(FormatGeneralDateTime(7, "000", NumericalStyle::kDefault, 3), "007");
  // The pattern's length is a minimum width, so a longer number is not cut.
  EXPECT_EQ(FormatGeneralDateTime(123, "0", NumericalStyle::kDefault, 3), "123");
  EXPECT_EQ(FormatGeneralDateTime(30, "h", NumericalStyle::kDefault, 0), "30");
  // Date parts are written without the 一 of 一十, unlike the General form above.
  EXPECT_EQ(FormatGeneralDateTime(10, "d", kLower, 2), "十");
  EXPECT_EQ(FormatGeneralDateTime(21, "d", kLower, 2), "二十一");
  EXPECT_EQ(FormatGeneralDateTime(5, "mm", kLower, 2), "〇五");
  // Noon already belongs to the second half of the day.
  EXPECT_EQ(FormatTwelveHourClock(12, "AM/PM", Language::kEnUs), "PM");
  EXPECT_EQ(FormatTwelveHourClock(11, "A/P", Language::kZhCn), "上午");
  // Without a "/" the pattern has no halves to choose from.
  EXPECT_EQ(FormatTwelveHourClock(15, "AMPM", Language::kEnUs), "");
  EXPECT_EQ(FormatTwelveHourClock(1, "am/pm", Language::kNone), "am");
  EXPECT_EQ(GetStandardF800Pattern(Language::kZhCn), "yyyy年m月d日 aaaa");
  EXPECT_EQ(GetStandardF400Pattern(Language::kNone), "");
}

}  // namespace
}  // namespace brevane::docs::core::sheet::numberformat
