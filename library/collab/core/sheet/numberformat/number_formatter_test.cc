/*
 * Pins down the display texts, colours, fills and error codes of NumberFormatter, the section
 * choice and tokens of SectionManager, and the lookup of ConvertNumberfmtToNumberType. Tables of
 * code, input and expected result carry the bulk of the formatting cases, and each row parses its
 * code afresh. SectionManager is used directly where a test needs the 1904 date system or has to
 * look at sections and tokens, which NumberFormatter does not expose.
 */
#include "collab/core/sheet/numberformat/number_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "collab/core/sheet/numberformat/format_type.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

// NaN compares false with every bound, which makes it a number that no section takes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Joins the three parts of a result, with the fill written once, so that a table row can hold a
// single string. The checks use EXPECT because the ASSERT macros need a function that returns
// void.
std::string Text(const std::string& code, double value) {
  const FormatResult result = NumberFormatter(code).Format(value);
  EXPECT_TRUE(result.error.ok()) << code << " " << value << ": " << result.error;
  return result.before_fill + result.fill + result.text;
}

// Also checks that a failed result carries no text, so a partly formatted value cannot pass
// unnoticed.
int32_t ErrorCode(const std::string& code, double value) {
  const FormatResult result = NumberFormatter(code).Format(value);
  EXPECT_EQ(result.text, "") << code;
  return result.error.code();
}

// The sign rows show who writes the minus. Under "0" it is added, giving "-5"; in "0;0" the second
// section takes negatives and -5 shows as "5" unless the code has its own minus. A value that
// rounds to zero loses its sign: -0.004 under "0.00" is "0.00", and with three sections it shows
// the zero section's text. 2.675 is stored just below the tie, so "2.68" needs a nudge like the
// one in RoundDecimal.
TEST(NumberFormatter, FormatsNumbers) {
  // Some literals are split after a hex escape, because the escape would otherwise swallow a
  // following digit: the 1 of "1,234" would join \xAC. Question marks are written ?\? since two of
  // them before a slash form a trigraph for a backslash in older C++ standards. In the date rows
  // the whole part counts days and the rest is the time of day: 44931.4375 is 2023-01-05 plus
  // 0.4375 * 24 = 10.5 hours, so 10:30. Serial 60 shows as February 29, 1900, a day that the 1900
  // system counts although the calendar lacks it.
  const std::tuple<std::string, double, std::string> cases[] = {
      // General and text sections.
      {"", 1.5, "1.5"},
      {"General", -1234567, "-1234567"},
      {"General", 0.1 + 0.2, "0.3"},
      {"\"abc\"", -5, "-abc"},
      {"@", 12, "12"},
      {"\"<\"@\">\"", 12, "<12>"},
      // Plain numbers.
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", 0, "0"},
      {"#,##0", -1234, "-1,234"},
      {"0,000", 5, "0,005"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000", 5, "005"},
      {"???", 5, "  5"},
      {"0%", 0.5, "50%"},
      {"0.0%", -0.125, "-12.5%"},
      {"0,", 1500000, "1500"},
      {"0.0,,", 1234567, "1.2"},
      {"0!.00", 12345, "123.45"},
      {"0.00", 2.675, "2.68"},
      {"0.00", 1e20, "100000000000000000000.00"},
      {"0.00;-0.00", -5, "-5.00"},
      {"0;0", -5, "5"},
      {"0", -5, "-5"},
      {"0.00", -0.004, "0.00"},
      {"0.00;(0.00);\"zero\"", -0.004, "zero"},
      {"0.00;(0.00);\"zero\"", 0, "zero"},
      {"0.00;(0.00)", -3, "(3.00)"},
      {"0.00_);[Red](0.00)", 3, "3.00 "},
      {"\\$#,##0.00", 1234.5, "$1,234.50"},
      {"[$\xE2\x82\xAC-407]#,##0", 1234,
       "\xE2\x82\xAC"
       "1,234"},
      {"[$-804]0", 7, "7"},
      {"\"in \"0\" days\"", 3, "in 3 days"},
      {"[>100]\"big\";[<0]\"neg\";\"small\"", 50, "small"},
      {"[>100]\"big\";[<0]\"neg\";\"small\"", 500, "big"},
      {"[>100]\"big\";[<0]\"neg\";\"small\"", -1, "neg"},
      {"[>100]0;0", -5, "5"},
      {"[=0]0.0;0", 0, "0.0"},
      {"[=0]0.0;0", 7, "7"},
      {"[>1][<5]0", 3, "3"},
      {"0;-0;", 0, ""},
      // Scientific notation.
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.00012, "1.20E-04"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00", -5, "-5.00E+00"},
      {"0.00E+00", 6.0221409e-23, "6.02E-23"},
      {"##0.0E+0", 12345, "1.2E+4"},
      {"0.0E+00%", 2, "2.0E+00%"},
      // Fractions.
      {"# ?/?", 1.25, "1 1/4"},
      {"# ?/4", 2.5, "2 2/4"},
      {"?/?", 1.5, "3/2"},
      {"# ?/?", 0, "0"},
      {"# ?/?", 3, "3"},
      {"# ?\?/?\?", 0.5, "  1/2 "},
      {"# ?/?", 0.99, "1"},
      {"?/?", 0.99, "1/1"},
      {"# 0/0", 3, "3 0/1"},
      {"# ?/8", 0.5, " 4/8"},
      {"# ?/?", -1.25, "-1 1/4"},
      {"?/?%", 0.5, "50/1%"},
      // Dates and times.
      {"yyyy-mm-dd", 44931, "2023-01-05"},
      {"yyyy-mm-ddThh:mm:ss", 44931.5, "2023-01-05T12:00:00"},
      {"yyyy/m/d h:mm", 44931.4375, "2023/1/5 10:30"},
      {"d-mmm-yy", 44931, "5-Jan-23"},
      {"mmmm d, yyyy", 44931, "January 5, 2023"},
      {"dddd", 44931, "Thursday"},
      {"ddd", 44931, "Thu"},
      {"aaaa", 44931, "\xE6\x98\x9F\xE6\x9C\x9F\xE5\x9B\x9B"},  // 星期四
      {"h:mm AM/PM", 0.75, "6:00 PM"},
      {"h:mm AM/PM", 0, "12:00 AM"},
      {"h:mm:ss", 0.5 + 1.0 / 86400, "12:00:01"},
      {"[h]:mm:ss", 1.5, "36:00:00"},
      {"[mm]:ss", 0.5, "720:00"},
      {"mm:ss", 0.5 + 61.0 / 86400, "01:01"},
      {"mm:ss.0", 12.25 / 86400, "00:12.3"},
      {"ss.000", 5.25 / 86400, "05.250"},
      {"ss.00", 0.05 / 86400, "00.05"},
      {"ss.0000", 5.25 / 86400, "05.250"},
      {"ss.0", 5.96 / 86400, "05.9"},
      {"m/d/yy", 60, "2/29/00"},
      {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", 44931,
       "2023\xE5\xB9\xB4"
       "1\xE6\x9C\x88"
       "5\xE6\x97\xA5"},
      {"[$-F800]", 44931,
       "2023\xE5\xB9\xB4"
       "1\xE6\x9C\x88"
       "5\xE6\x97\xA5 \xE6\x98\x9F\xE6\x9C\x9F\xE5\x9B\x9B"},
      {"[$-F400]", 0.75, "\xE4\xB8\x8B\xE5\x8D\x88 6:00:00"},  // 下午
      {"[DBNum1][$-804]yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"", 44931,
       "\xE4\xBA\x8C\xE3\x80\x87\xE4\xBA\x8C\xE4\xB8\x89\xE5\xB9\xB4\xE4\xB8\x80\xE6\x9C\x88"},
      {"[DBNum1][$-804]0", 105, "\xE4\xB8\x80\xE3\x80\x87\xE4\xBA\x94"},       // 一〇五
      {"[DBNum1][$-804]General", 12, "\xE4\xB8\x80\xE5\x8D\x81\xE4\xBA\x8C"},  // 一十二
  };
  // The message names code and value, since a failure inside the loop reports the same source line
  // for each row.
  for (const auto& [code, value, text] : cases) {
    EXPECT_EQ(Text(code, value), text) << code << " " << value;
  }
}

TEST(NumberFormatter, KeepsColoursAndFillsApart) {
  const FormatResult red = NumberFormatter("[Red]0.00").Format(1.5);
  EXPECT_EQ(red.text, "1.50");
  EXPECT_EQ(red.color, "Red");
  // -2 selects the second section, and its colour name comes back as the code spells it, not
  // translated to "Red".
  const FormatResult negative = NumberFormatter("0;[\xE7\xBA\xA2\xE8\x89\xB2]0").Format(-2);
  EXPECT_EQ(negative.color, "\xE7\xBA\xA2\xE8\x89\xB2");
  // The character after the asterisk is the fill. What stands before it goes to before_fill,
  // together with the added minus, so -5 splits into "-ab", "x" and "5".
  const FormatResult filled = NumberFormatter("\"ab\"*x0").Format(-5);
  EXPECT_EQ(filled.before_fill, "-ab");
  EXPECT_EQ(filled.fill, "x");
  EXPECT_EQ(filled.text, "5");
  // Zero takes the third section. Each underscore with its following space becomes one space,
  // which gives " \xC2\xA5" before the fill and "- " after it.
  const FormatResult accounting =
      NumberFormatter("_ \\\xC2\xA5* #,##0_ ;_ \\\xC2\xA5* -#,##0_ ;_ \\\xC2\xA5* \"-\"_ ;_ @_ ")
          .Format(0.0);
  EXPECT_EQ(accounting.before_fill, " \xC2\xA5");
  EXPECT_EQ(accounting.fill, " ");
  EXPECT_EQ(accounting.text, "- ");
  // General after a fill follows the same split: the minus leads before_fill and must not appear
  // again before the 3.
  const FormatResult general_fill = NumberFormatter("\"a\"*-General").Format(-3);
  EXPECT_EQ(general_fill.before_fill, "-a");
  EXPECT_EQ(general_fill.text, "3");
}

TEST(NumberFormatter, FormatsTexts) {
  // The fourth section is the one for texts. "0;0;0" has none, so the text shows as it is, while
  // the fourth section of "0;0;0;0" has no @ and shows nothing.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"", "abc", "abc"},     {"@", "abc", "abc"},
      {"0.00", "abc", "abc"}, {"0;0;0;\"[\"@\"]\"", "abc", "[abc]"},
      {"0;@", "abc", "abc"},  {"0;0;0", "abc", "abc"},
      {"0;0;0;0", "abc", ""}, {"General", "abc", "abc"},
  };
  for (const auto& [code, value, text] : cases) {
    const FormatResult result = NumberFormatter(code).Format(value);
    EXPECT_TRUE(result.error.ok()) << code;
    EXPECT_EQ(result.text, text) << code;
  }
}

TEST(NumberFormatter, ReportsWhatItCannotShow) {
  // Code 1 is the missing section. Even the empty code, which acts as General, does not take NaN.
  EXPECT_EQ(ErrorCode("", kNaN), 1);
  EXPECT_EQ(ErrorCode("0.00;-0.00", kNaN), 1);
  // 5 is neither above 100 nor below -100, and there is no section without a condition to fall
  // back on.
  EXPECT_EQ(ErrorCode("[>100]0;[<-100]0", 5), 1);
  EXPECT_EQ(ErrorCode("yyyy", -1), 84);
  // One day past 9999-12-31, which is serial 2958465; the negative serial above fails at the other
  // end with the same calendar error.
  EXPECT_EQ(ErrorCode("yyyy", 2958466), 84);
  // The byte FF never occurs in UTF-8. Here it comes from the code's quoted text, in the next two
  // checks from the value.
  EXPECT_EQ(ErrorCode("0\"\xFF\"", 1), 3);
  EXPECT_EQ(NumberFormatter("@").Format(std::string("a\xFF")).error.code(), 3);
  EXPECT_EQ(NumberFormatter("0.00").Format(std::string("a\xFF")).error.code(), 3);
  // A text that the section does not show is no failure.
  EXPECT_TRUE(NumberFormatter("0;0;0;\"x\"").Format(std::string("a\xFF")).error.ok());
}

TEST(NumberFormatter, FormatsIn1904DatesFromTheir1904Epoch) {
  // NumberFormatter is fixed to the 1900 system, so the manager is built directly.
  const SectionManager manager("yyyy-mm-dd", calendar::ExcelDateSystem::k1904, Language::kEnUs);
  const FormatResult result = manager.GetSection(0)->Format(0, false);
  EXPECT_EQ(result.text, "1904-01-01");
  // The two systems lie 1462 days apart: 43465 + 1462 = 44927, the 1900 serial of the same date.
  EXPECT_EQ(manager.GetSection(43465)->Format(43465, false).text, "2023-01-01");
}

TEST(SectionManager, AssignsRolesAndChoosesSections) {
  const SectionManager empty("", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  EXPECT_EQ(empty.GetSection(-5)->type, NumberFormatType::kGeneral);
  EXPECT_EQ(empty.text_section()->type, NumberFormatType::kText);

  const SectionManager text_first("0;@", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  // The text section gets index 3 although it is written second, so -5 below falls back to the
  // first section and not to "@".
  EXPECT_EQ(text_first.text_section()->index, 3);
  EXPECT_EQ(text_first.GetSection(-5)->index, 0);

  const SectionManager ignored("@;0", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  // A leading "@" takes numbers too, and the "0" after it is never chosen; both calls return the
  // same object.
  EXPECT_EQ(ignored.GetSection(5), ignored.text_section());

  const SectionManager trailing(";", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  EXPECT_EQ(trailing.GetSection(5)->type, NumberFormatType::kEmpty);
  EXPECT_EQ(trailing.GetSection(-5)->type, NumberFormatType::kEmpty);
  // One semicolon makes two empty sections, and positive and negative numbers must reach separate
  // ones.
  EXPECT_NE(trailing.GetSection(5), trailing.GetSection(-5));

  const SectionManager third("[>100]0;[<0]0;0", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  // 50 and 0 meet neither condition, so both go to the third section, even though 50 is not zero.
  EXPECT_EQ(third.GetSection(50)->index, 2);
  EXPECT_EQ(third.GetSection(0)->index, 2);

  // A section outlives its manager.
  std::shared_ptr<Section> kept;
  {
    const SectionManager manager("0.0;-0.0;\"z\"", calendar::ExcelDateSystem::k1900,
                                 Language::kZhCn);
    // With one decimal 0.01 rounds to 0.0, so the zero section's "z" is expected. The kept pointer
    // has to hold everything this needs once the manager is destroyed.
    kept = manager.GetSection(0.01);
  }
  EXPECT_EQ(kept->Format(0.01, false).text, "z");
}

TEST(SectionManager, ParsesSectionKinds) {
  // Dates and times share kTime, and slashes between date parts do not make a fraction. General
  // decides the kind wherever it stands in the section, while quoted text alone leaves it unset.
  const std::tuple<std::string, NumberFormatType> cases[] = {
      {"yyyy/mm/dd", NumberFormatType::kTime},     {"mm/", NumberFormatType::kFraction},
      {"0.00E+00", NumberFormatType::kScientific}, {"General 0", NumberFormatType::kGeneral},
      {"0 General", NumberFormatType::kGeneral},   {"\"abc\"", NumberFormatType::kUnset},
      {"[Red]0.00", NumberFormatType::kNone},      {"[$-F800]", NumberFormatType::kTime},
  };
  for (const auto& [code, type] : cases) {
    const SectionManager manager(code, calendar::ExcelDateSystem::k1900, Language::kZhCn);
    EXPECT_EQ(manager.GetSection(1)->type, type) << code;
  }
  // A comma's role depends on its place: between digits it groups thousands, after the last digit
  // it scales, and before the first it is an ordinary character. The values 1, -1 and 0 reach the
  // three sections in turn.
  const SectionManager commas("#,##0;0,,;,0", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  EXPECT_EQ(commas.GetSection(1)->tokens[1]->type, TokenType::kThousandsSeparator);
  EXPECT_EQ(commas.GetSection(-1)->tokens[1]->type, TokenType::kScalingComma);
  // Neighbouring scaling commas form one token, whose length tells how often to divide by a
  // thousand.
  EXPECT_EQ(commas.GetSection(-1)->tokens[1]->text, ",,");
  EXPECT_EQ(commas.GetSection(0)->tokens[0]->type, TokenType::kComma);
  const SectionManager locale("[$\xE2\x82\xAC-407]0", calendar::ExcelDateSystem::k1900,
                              Language::kZhCn);
  const std::shared_ptr<Section> euro = locale.GetSection(1);
  // One bracket yields two tokens, the currency symbol and the locale, and the hexadecimal number
  // after the hyphen sets the section's language.
  EXPECT_EQ(euro->culture.language, static_cast<Language>(0x407));
  EXPECT_EQ(euro->tokens[0]->text, "\xE2\x82\xAC");
  EXPECT_EQ(euro->tokens[1]->type, TokenType::kLocale);
  const SectionManager shifted("0!.0000;0", calendar::ExcelDateSystem::k1900, Language::kZhCn);
  EXPECT_EQ(shifted.GetSection(1)->tokens[1]->type, TokenType::kExclamation);
}

TEST(ConvertNumberfmtToNumberType, LooksUpBuiltInCodes) {
  // The whole code must match a table entry byte for byte. "general" differs in case, and "0.0%"
  // is a code that NumberFormatter formats without trouble, yet both give nothing.
  const std::tuple<std::string, std::optional<NumberFormatType>> cases[] = {
      {"General", NumberFormatType::kGeneral},
      {"general", std::nullopt},
      {"0.00", NumberFormatType::kNone},
      {"0.00%", NumberFormatType::kPercentage},
      {"0.0%", std::nullopt},
      {"@", NumberFormatType::kText},
      {"yyyy/m/d h:mm", NumberFormatType::kDateTime},
      {"yyyy/m/d h:mm:ss", NumberFormatType::kDate},
      {"mm:ss.0", NumberFormatType::kTime},
      {"#\\ ?\?/100", NumberFormatType::kFraction},
      {"_ \\\xC2\xA5* #,##0_ ;_ \\\xC2\xA5* -#,##0_ ;_ \\\xC2\xA5* \"-\"_ ;_ @_ ",
       NumberFormatType::kCurrency},
      {"", std::nullopt},
      {"#,##0;]-#,##0", NumberFormatType::kNone},
      {"#,##0;[Red]-#,##0", std::nullopt},
  };
  for (const auto& [code, type] : cases)
    EXPECT_EQ(ConvertNumberfmtToNumberType(code), type) << code;
}

// Codes of any length and any bytes give an answer.
TEST(NumberFormatter, AnswersLongAndOddCodes) {
  // Repeats one construct per code: brackets and escapes that follow one another, quotes,
  // conditions, or thousands of empty sections. Each unit's length divides 65536, so the codes are
  // exactly that long. Returning at all is the check, as the results are dropped; recursion per
  // token or a hang would show here.
  for (const std::string unit : {"0", "[$", "#,", "y", "\"", "[>1]", "?/", "E+", ";", "\\"}) {
    std::string code;
    while (code.size() < 65536) code += unit;
    const NumberFormatter formatter(code);
    (void)formatter.Format(1234.5);
    (void)formatter.Format(-0.5);
    (void)formatter.Format(std::string("abc"));
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet::numberformat
