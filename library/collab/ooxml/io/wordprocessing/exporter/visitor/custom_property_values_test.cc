#include "collab/ooxml/io/wordprocessing/exporter/visitor/custom_property_values.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace brevane::docs::ooxml::exporter::doc {
namespace {

struct Case {
  std::string_view result;
  std::string_view date_picture;
  std::string_view number_picture;
  CustomValue value;
};

TEST(CustomPropertyValues, ResultsReadAsTheTypeTheyShow) {
  const Case cases[] = {
      // Word's yes and no; any other word is text.
      {"Y", "", "", {"vt:bool", "true"}},
      {" N ", "", "", {"vt:bool", "false"}},
      {"Yes", "", "", {"vt:lpwstr", "Yes"}},
      // Plain numbers, and the forms that a number would not show again.
      {"42", "", "", {"vt:i4", "42"}},
      {"-3.5", "", "", {"vt:r8", "-3.5"}},
      {"0.25", "", "", {"vt:r8", "0.25"}},
      {"4294967296", "", "", {"vt:r8", "4294967296"}},
      {"007", "", "", {"vt:lpwstr", "007"}},
      {"1,000", "", "", {"vt:lpwstr", "1,000"}},
      {"3.50", "", "", {"vt:lpwstr", "3.50"}},
      {"12 boxes", "", "", {"vt:lpwstr", "12 boxes"}},
      // A date without a picture, month first.
      {"3/4/2026", "", "", {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"2/30/2026", "", "", {"vt:lpwstr", "2/30/2026"}},
      // By a date picture.
      {"2026-03-04", "yyyy-MM-dd", "", {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"4 March 2026", "d MMMM yyyy", "", {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"Wednesday, Mar 4, 26", "dddd, MMM d, yy", "", {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"04.03.2026 2:05 PM", "dd.MM.yyyy h:mm AM/PM", "", {"vt:filetime", "2026-03-04T14:05:00Z"}},
      {"Due 04/03", "'Due' dd/MM", "", {"vt:lpwstr", "Due 04/03"}},
      {"soon", "yyyy-MM-dd", "", {"vt:lpwstr", "soon"}},
      // By a numeric picture: its own text and grouping go.
      {"3.00", "", "0.00", {"vt:r8", "3.00"}},
      {"$1,234", "", "$#,##0", {"vt:i4", "1234"}},
      {"-12.5 kg", "", "0.0 'kg'", {"vt:r8", "-12.5"}},
      {"n/a", "", "0.00", {"vt:lpwstr", "n/a"}},
      // A negative section in brackets, and a zero section of text alone.
      {"(1,234)", "", "#,##0;(#,##0)", {"vt:i4", "-1234"}},
      {"1,234.50-", "", "#,##0.00;#,##0.00-", {"vt:r8", "-1234.50"}},
      {"1,234", "", "#,##0;(#,##0)", {"vt:i4", "1234"}},
      {"nil", "", "#,##0;(#,##0);'nil'", {"vt:i4", "0"}},
      // What the picture cannot have shown stays as it is.
      {"1.234", "", "#,##0", {"vt:lpwstr", "1.234"}},
      {"3,50", "", "0,00", {"vt:lpwstr", "3,50"}},
      {"1.234,50", "", "#,##0.00", {"vt:lpwstr", "1.234,50"}},
      {"$1,234 each", "", "$#,##0", {"vt:lpwstr", "$1,234 each"}},
      // An x among the whole places drops the digits before it; after the mark it rounds.
      {"34", "", "x##", {"vt:lpwstr", "34"}},
      {"3.142", "", "0.00x", {"vt:r8", "3.142"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadCustomValue(c.result, c.date_picture, c.number_picture, ShownLanguage()), c.value)
        << c.result << " by " << c.date_picture << c.number_picture;
  }
}

TEST(CustomPropertyValues, ADateWithoutAPictureReadsInTheOrderOfItsLanguage) {
  EXPECT_EQ(DateOrderOf("en-US"), DateOrder::kMonthFirst);
  EXPECT_EQ(DateOrderOf(""), DateOrder::kMonthFirst);
  EXPECT_EQ(DateOrderOf("en-GB"), DateOrder::kDayFirst);
  EXPECT_EQ(DateOrderOf("de-DE"), DateOrder::kDayFirst);
  const struct {
    std::string_view result;
    DateOrder order;
    CustomValue value;
  } cases[] = {
      {"3/4/2026", DateOrder::kDayFirst, {"vt:filetime", "2026-04-03T00:00:00Z"}},
      {"04.03.2026", DateOrder::kDayFirst, {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"30-1-2026", DateOrder::kDayFirst, {"vt:filetime", "2026-01-30T00:00:00Z"}},
      {"30/1/2026", DateOrder::kMonthFirst, {"vt:lpwstr", "30/1/2026"}},
      // A year of four digits comes first in either order.
      {"2026/3/4", DateOrder::kDayFirst, {"vt:filetime", "2026-03-04T00:00:00Z"}},
      {"2026-03-04", DateOrder::kMonthFirst, {"vt:filetime", "2026-03-04T00:00:00Z"}},
      // Parts apart by two kinds of mark are no date.
      {"3/4.2026", DateOrder::kDayFirst, {"vt:lpwstr", "3/4.2026"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadCustomValue(c.result, "", "", {.date_order = c.order}), c.value) << c.result;
  }
}

TEST(CustomPropertyValues, ANumberReadsByThePictureWithTheMarksOfItsLanguage) {
  const std::pair<std::string_view, DecimalMark> marks[] = {
      {"en-US", DecimalMark::kPoint},
      {"", DecimalMark::kPoint},
      {"ja-JP", DecimalMark::kPoint},
      {"de-DE", DecimalMark::kComma},
      {"fr", DecimalMark::kComma},
      {"pt-BR", DecimalMark::kComma},
      {"sr-Latn-RS", DecimalMark::kComma},
      // Countries where a language of the comma takes the point.
      {"de-CH", DecimalMark::kPoint},
      {"de_CH", DecimalMark::kPoint},
      {"es-MX", DecimalMark::kPoint},
  };
  for (const auto& [language, mark] : marks) EXPECT_EQ(DecimalMarkOf(language), mark) << language;
  const ShownLanguage german = ShownLanguage::Of("de-DE");
  const Case cases[] = {
      {"1.234", "", "#.##0", {"vt:i4", "1234"}},
      {"1.234,50", "", "#.##0,00", {"vt:r8", "1234.50"}},
      {"3,50", "", "0,00", {"vt:r8", "3.50"}},
      {"(1.234)", "", "#.##0;(#.##0)", {"vt:i4", "-1234"}},
      {"1\u00A0234,5 \u20AC", "", "# ##0,0 \u20AC", {"vt:r8", "1234.5"}},
      // Marks of another language cannot be told.
      {"1,234.50", "", "#,##0.00", {"vt:lpwstr", "1,234.50"}},
      {"3.50", "", "0.00", {"vt:lpwstr", "3.50"}},
      // Without a picture, the plain forms of the language.
      {"-3,5", "", "", {"vt:r8", "-3.5"}},
      {"3.5", "", "", {"vt:lpwstr", "3.5"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadCustomValue(c.result, c.date_picture, c.number_picture, german), c.value)
        << c.result << " by " << c.number_picture;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
