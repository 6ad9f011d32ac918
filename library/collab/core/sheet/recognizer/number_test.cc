/*
 * Checks how typed numbers, percentages, fractions and currency amounts are read: value, format
 * code, built-in id and kind, or a refusal. Table rows go through ExpectCases to ExpectRecognized,
 * which compares doubles exactly, so a recognizer must round to the same double as the literal in
 * the row. A row with {} wants the untouched default result, and a row that gives no id wants -1.
 * The later tests call the shared steps directly, compare the two numeric paths and feed in fields
 * of a million digits.
 */
#include "collab/core/sheet/recognizer/number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "collab/core/sheet/recognizer/recognize_case_test.h"

namespace brevane::docs::core::sheet {
namespace {

void ExpectCases(RecognizeResult (*recognize)(const std::string&), RecognizeKind kind,
                 std::initializer_list<RecognizeCase> cases) {
  // EXPECT checks do not stop the test, so a failing row, named in the output by its text, does
  // not hide the rows after it.
  for (const RecognizeCase& c : cases) ExpectRecognized(recognize(c.text), c, kind);
}

// ExpectCases takes a pointer to a function of the text alone, so these wrappers fix the second
// argument. For the numeric recognizer, true turns on the length bound.
RecognizeResult Numeric(const std::string& text) { return RecognizeNumericToNum(text, false); }
RecognizeResult LimitedNumeric(const std::string& text) {
  return RecognizeNumericToNum(text, true);
}
RecognizeResult Percentage(const std::string& text) {
  return RecognizePercentageToNum(text, false);
}
RecognizeResult Currency(const std::string& text) { return RecognizeCurrencyToNum(text, false); }

// The code wanted for whole numbers: "123" gets two decimals although none were typed, while "1.5"
// keeps its one.
constexpr char kTwoDecimals[] = "0.00_);[Red](0.00)";

TEST(NumberRecognizer, ReadsPlainNumbers) {
  // A minus and brackets each negate, but not together: "(123)" is -123 while "-(123)" and
  // "(-123)" are refused. Spaces may surround bare digits but not precede a sign, and a tab is not
  // accepted as a space. Commas and exponents are refused here because other recognizers take
  // them.
  ExpectCases(Numeric, RecognizeKind::kNumber,
              {{"123", 123, kTwoDecimals},
               {"1.5", 1.5, "0.0_);[Red](0.0)"},
               {"0.125", 0.125, "0.000_);[Red](0.000)"},
               {"(123)", -123, kTwoDecimals},
               {"\xEF\xBC\x88"
                "123\xEF\xBC\x89",
                -123, kTwoDecimals},  // （123）
               {"-123", -123, kTwoDecimals},
               {"+123", 123, kTwoDecimals},
               {"  42  ", 42, kTwoDecimals},
               {"-(123)", {}},
               {"(-123)", {}},
               {" -42", {}},
               {"1,234", {}},
               {"1\xEF\xBC\x8C"
                "234",
                {}},
               {"1.2.3", {}},
               {"", {}},
               {"   ", {}},
               {".", {}},
               {"1e5", {}},
               {"nan", {}},
               {"inf", {}},
               {"12\t", {}}});
  // With a bound: 15 bytes without decimals, 16 with.
  ExpectCases(LimitedNumeric, RecognizeKind::kNumber,
              {{"123456789012345", 123456789012345, kTwoDecimals},
               {"1234567890123456", {}},
               {"12345678901234.5", 12345678901234.5, "0.0_);[Red](0.0)"}});
  // The same 16 digits pass without the bound, so the refusal above comes from the bound alone.
  EXPECT_TRUE(Numeric("1234567890123456").recognized);
}

TEST(NumberRecognizer, ReadsThousandsSeparators) {
  // At least one comma is required, so "1234" is refused. Three digits must follow a comma but
  // more may, which makes "1,2345" read as 12345 while "12,34" fails. Any decimals typed select
  // the two-decimal code, as in "1,234.5".
  ExpectCases(RecognizeNumericToThousandNum, RecognizeKind::kNumber,
              {{"1,234", 1234, "#,##0", 3},
               {"1,234.5", 1234.5, "#,##0.00", 4},
               {"(1,234)", -1234, "#,##0", 3},
               {"1\xEF\xBC\x8C"
                "234",
                1234, "#,##0", 3},
               {"1,234,567", 1234567, "#,##0", 3},
               {"1,2345", 12345, "#,##0", 3},
               {"1234", {}},
               {"12,34", {}},
               {",123", {}},
               {"1,234,", {}},
               {"1\xEF\xBC\x8C"
                "234,567",
                {}}});
}

TEST(NumberRecognizer, ReadsScientificNotation) {
  // Digits may be absent on one side of the point but not on both, and the exponent must be whole.
  // A comma is allowed in front: "1,000e3" is 1000 * 1000.
  ExpectCases(RecognizeScientificToNum, RecognizeKind::kScientific,
              {{"-1e5", -100000, "0.00E+00", 11},
               {"1.5E-3", 0.0015, "0.00E+00", 11},
               {".5e1", 5, "0.00E+00", 11},
               {"1.e2", 100, "0.00E+00", 11},
               {"+2E+2", 200, "0.00E+00", 11},
               {"1,000e3", 1000000, "0.00E+00", 11},
               {"1e", {}},
               {"e5", {}},
               {"1e5.5", {}},
               {".e5", {}},
               {"1e-400", 0, "0.00E+00", 11},  // The nearest double.
               {"1e400", {}}});                // No cell holds it.
}

TEST(NumberRecognizer, ReadsPercentages) {
  // The sign may stand before, inside or after the digits, so "%12", "1%2" and "12%" are all 0.12,
  // but only one sign is taken.
  ExpectCases(Percentage, RecognizeKind::kPercentage,
              {{"12%", 0.12, "0%", 9},
               {"12.50%", 0.125, "0.00%", 10},
               {"12.5%", 0.125, "0.0%"},
               {"%12", 0.12, "0%", 9},
               {"1%2", 0.12, "0%", 9},
               {"(12.5)%", -0.125, "0.0%"},
               {"-5%", -0.05, "0%", 9},
               {"5.5 %", 0.055, "0.00%", 10},
               {"12%%", {}},
               {"%", {}},
               {"1E2%", {}},
               {"1,234%", {}}});
  // 1e2 is 100, and the percent sign makes it 1. The result is of the scientific kind, so it
  // cannot be a row of the table above, which wants kPercentage throughout.
  const RecognizeResult scientific = Percentage("1e2%");
  EXPECT_EQ(scientific.value, 1);
  EXPECT_EQ(scientific.format_code, "0.00E+00");
  EXPECT_EQ(scientific.kind, RecognizeKind::kScientific);
}

TEST(NumberRecognizer, ReadsBareFractions) {
  // The rows give no code because a fraction carries none, and its id is then -1. A numerator of
  // five digits is read, leading zeros included, and one of six is refused.
  ExpectCases(RecognizeFractionToNum, RecognizeKind::kFraction,
              {{"1/4", 0.25},
               {"-3/4", -0.75},
               {" 3 / 4 ", 0.75},
               {"00012/00004", 3},
               {"123456/2", {}},
               {"1 1/2", {}},
               {"1/", {}},
               {"-", {}},
               {"1/0", {}},  // No number.
               {"0/0", {}}});
}

TEST(NumberRecognizer, ReadsCurrencyAmounts) {
  constexpr char kDollar[] = "\\$#,##0.00;[Red]\\$-#,##0.00";
  constexpr char kYen[] = "\\\xC2\xA5#,##0.00;[Red]\\\xC2\xA5-#,##0.00";
  constexpr char kHongKong[] = "[$HK$-C04]#,##0.00_);[Red]\\([$HK$-C04]#,##0.00\\)";
  // The half-width and full-width forms of a currency sign must give the same code, and "US$" the
  // same as "$". One minus or one pair of brackets may stand on either side of the sign, but
  // "-$-5" has two and is refused.
  ExpectCases(Currency, RecognizeKind::kCurrency,
              {{"$1234.50", 1234.5, kDollar},
               {"\xC2\xA5"
                "100",
                100, kYen, 8},
               {"\xEF\xBF\xA5"
                "100",
                100, kYen, 8},
               {"\xE2\x82\xAC"
                "7",
                7, "\\\xE2\x82\xAC#,##0.00;[Red]\\\xE2\x82\xAC-#,##0.00"},
               {"HK$10", 10, kHongKong},
               {"HK\xEF\xBC\x84"
                "10",
                10, kHongKong},
               {"US$10", 10, kDollar},
               {"US\xEF\xBC\x84"
                "10",
                10, kDollar},
               {"-$5", -5, kDollar},
               {"($5)", -5, kDollar},
               {"$-5", -5, kDollar},
               {"$(5)", -5, kDollar},
               {"$ 5", 5, kDollar},
               {"$1e3", 1000, kDollar},
               {"-$-5", {}},
               {" $5", {}},
               {"5$", {}},
               {"$", {}},
               {"", {}},
               {"(", {}},
               {"$1,234.50", {}}});
}

TEST(NumberRecognizer, SharedSteps) {
  // Only the outermost pair is taken off, and what is left need not be a number.
  EXPECT_EQ(RecognieBracket("((1)"), "(1");
  // Both brackets must be of the same width.
  EXPECT_EQ(RecognieBracket("(1\xEF\xBC\x89"), std::nullopt);
  EXPECT_EQ(RecognieBracket("("), std::nullopt);
  EXPECT_EQ(RecognizeDecimalLen("1.25"), 2);
  EXPECT_EQ(RecognizeDecimalLen(""), 0);
  // The count stops at 30, which also bounds the length of a format code built from it.
  EXPECT_EQ(RecognizeDecimalLen("1." + std::string(40, '0')), 30);
  EXPECT_EQ(SkipComa("1,234,567"), "1234567");
  // Only one width of comma is removed from a text. The ASCII comma left here is why the thousands
  // table refuses the same text.
  EXPECT_EQ(SkipComa("1\xEF\xBC\x8C"
                     "234,567"),
            "1234,567");
  EXPECT_EQ(SkipComa("12,3"), std::nullopt);
  EXPECT_EQ(SkipComa("1"), "1");
  EXPECT_EQ(RecognizeNumericSkipComa("1.2.3"), std::nullopt);
  EXPECT_EQ(RecognizeNumericSkipComa("1,234.5"), 1234.5);
  const NumericBeforeResult before = RecognizeNumericBefore("- (5)");
  EXPECT_FALSE(before.ok);
}

// The value-only path takes exactly the texts that the full one takes, with the same values.
TEST(NumberRecognizer, ValueAloneAgreesWithTheFullResult) {
  // The lone \xEF is the first byte of the full-width brackets and comma, and must not be taken
  // for one of them. The last four texts lie on both sides of the bound: 15 and 16 bytes without a
  // point, 16 and 17 with one.
  constexpr std::string_view kTexts[] = {
      "123",
      "-1.5",
      "+7",
      " 42 ",
      "(12)",
      "\xEF\xBC\x88"
      "3\xEF\xBC\x89",
      "-(1)",
      "1.2.3",
      "1,000",
      ".5",
      "5.",
      "1\xEF\xBC\x8C"
      "000",
      "",
      " ",
      "-",
      "abc",
      "1e5",
      "\xEF"
      "1",
      "123456789012345",
      "1234567890123456",
      "1234567890.12345",
      "1234567890.123456",
  };
  for (const std::string_view text : kTexts) {
    for (const bool limit : {false, true}) {
      const RecognizeResult full = RecognizeNumericToNum(std::string(text), limit);
      // A refused text has no value in the full result, so this one comparison checks both
      // acceptance and value.
      EXPECT_EQ(RecognizeNumericValue(text, limit), full.value) << text << " " << limit;
    }
  }
}

// Fields of any length are read without deep recursion, and a number beyond a double is text.
TEST(NumberRecognizer, AnswersHugeFields) {
  // A million nines is far beyond the largest double, about 1.8e308.
  const std::string digits(1'000'000, '9');
  EXPECT_FALSE(RecognizeNumericToNum(digits, false).recognized);
  EXPECT_FALSE(RecognizeNumericToNum(digits, true).recognized);
  EXPECT_FALSE(RecognizeNumericToThousandNum(digits).recognized);
  EXPECT_FALSE(RecognizeScientificToNum(digits + "e1").recognized);
  // Length alone is no reason to refuse: without the bound this fraction is read and rounds to
  // exactly 1, while its code stops at 30 decimals.
  const RecognizeResult small = RecognizeNumericToNum("0." + digits, false);
  EXPECT_EQ(small.value, 1);
  EXPECT_EQ(small.format_code,
            "0." + std::string(30, '0') + "_);[Red](0." + std::string(30, '0') + ")");
}

}  // namespace
}  // namespace brevane::docs::core::sheet
