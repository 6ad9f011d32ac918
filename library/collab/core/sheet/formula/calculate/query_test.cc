/*
 * Pins down how criteria are read, how values are ordered and matched, how wildcards and case
 * folding behave, and which index the look-up searches return. Small helpers build the criteria
 * and cell values, so an expectation reads as one value against one criterion. The tests share no
 * state and can run in any order. Expectation sets are checked as plain numbers: the bit of
 * comparison code n is 2 to the power n, so less is 2, equal 4, greater 8 and not comparable 16.
 */
#include "collab/core/sheet/formula/calculate/query.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brevane::docs::core::sheet::formula {
namespace {

// Leaves case_sensitive at its default of false, so matches against these criteria ignore case.
QueryItem Criterion(const std::string& text) {
  QueryItem item;
  item.SetQueryString(text, kWildcardAndTilde, kExcelSyntax);
  return item;
}

ExcelComparableItem Number(double value) { return {kItemNumber, {}, value}; }
ExcelComparableItem Text(std::string text) { return {kItemString, std::move(text), 0}; }

TEST(Query, CriteriaReadInCriteriaSyntax) {
  const QueryItem at_least = Criterion(">=10");
  EXPECT_EQ(at_least.type, kQueryDouble);
  EXPECT_EQ(at_least.number, 10);
  // 12 is equal (4) plus greater (8), the two outcomes that ">=" accepts.
  EXPECT_EQ(at_least.expect, 12);
  const QueryItem not_apple = Criterion("<>apple");
  EXPECT_EQ(not_apple.type, kQueryString);
  EXPECT_EQ(not_apple.text, "apple");
  // 26 is less (2), greater (8) and not comparable (16): all but equal. The last bit matters
  // because unequal texts can compare as not comparable, and they must still satisfy "<>".
  EXPECT_EQ(not_apple.expect, 26);
  // An operator with nothing after it is about blank cells, not about an empty text.
  EXPECT_EQ(Criterion("=").type, kQueryBlankCell);
  EXPECT_EQ(Criterion("<>").expect, 26);
  EXPECT_EQ(Criterion("true").type, kQueryBool);
  EXPECT_EQ(Criterion("#N/A").type, kQueryError);

  const QueryItem pattern = Criterion("=a*c");
  ASSERT_NE(pattern.regex, nullptr);
  EXPECT_TRUE(QueryItemMatch(Text("ABC"), pattern));
  EXPECT_FALSE(QueryItemMatch(Text("ABD"), pattern));
  EXPECT_TRUE(QueryItemMatch(Text("pear"), not_apple));
  EXPECT_FALSE(QueryItemMatch(Text("apple"), not_apple));
  // 6 against 5 gives greater, whose bit 8 is in 26; 5 against 5 gives equal, whose bit 4 is not.
  EXPECT_TRUE(QueryItemMatch(Number(6), Criterion("<>5")));
  EXPECT_FALSE(QueryItemMatch(Number(5), Criterion("<>5")));
}

TEST(Query, OrderAcrossKinds) {
  const ExcelComparableItem blank;
  EXPECT_EQ(ExcelItemCompare(blank, Number(-1e300), false), kCompareLess);
  // The kind decides before the content: any number precedes any text, even the text "0".
  EXPECT_EQ(ExcelItemCompare(Number(5), Text("0"), false), kCompareLess);
  EXPECT_EQ(ExcelItemCompare(Text("z"), {kItemBool, {}, 0}, false), kCompareLess);
  EXPECT_EQ(ExcelItemCompare({kItemBool, {}, 1}, {kItemError, {}, 6}, false), kCompareLess);
  EXPECT_EQ(ExcelItemCompare(Text("Abc"), Text("abd"), false), kCompareLess);
  EXPECT_EQ(ExcelItemCompare(Number(std::numeric_limits<double>::quiet_NaN()), Number(1), false),
            kCompareIncomparable);
  // Numbers within 2^-48 of both are one number, unless both are whole: distinct large whole
  // numbers stay apart, and zero equals only zero.
  EXPECT_EQ(ExcelItemCompare(Number(1), Number(1 + 2e-15), false), kCompareEqual);
  // 2^-48 is about 3.6e-15, so the 2e-15 above falls within the tolerance and 1e-13 falls outside
  // it.
  EXPECT_EQ(ExcelItemCompare(Number(1), Number(1 + 1e-13), false), kCompareLess);
  // These differ by a relative 2^-52, well inside the tolerance, and are told apart because both
  // are whole.
  EXPECT_EQ(ExcelItemCompare(Number(0x1p52), Number(0x1p52 + 1), false), kCompareLess);
  EXPECT_EQ(ExcelItemCompare(Number(0), Number(1e-300), false), kCompareLess);
}

TEST(Query, WildcardsMatchAndSearchByHand) {
  EXPECT_TRUE(WildcardMatch("~", "~~", false));
  // A "~" at the end of the pattern has no character to escape and adds nothing to what must
  // match.
  EXPECT_TRUE(WildcardMatch("a", "a~", false));
  EXPECT_FALSE(WildcardMatch("ab", "a~", false));
  EXPECT_TRUE(WildcardMatch("a*b", "a~*b", false));
  EXPECT_FALSE(WildcardMatch("axb", "a~*b", false));
  EXPECT_TRUE(WildcardMatch("abc", "a**c", false));
  EXPECT_TRUE(WildcardMatch("a.c", "a?c", false));
  EXPECT_FALSE(WildcardMatch("ac", "a?c", false));
  // A text without wildcards yields no pattern, and the "+" gets no special meaning.
  EXPECT_FALSE(WildcardToPattern("1+1", false).has_value());
  EXPECT_EQ(WildcardSearch("abcde", "b*d", false), 1);
  EXPECT_EQ(WildcardSearch("abcde", "x*", false), -1);
  // The match starts at the "a" in position 2: "?" takes "b", "*" takes "yy", then "c" follows.
  EXPECT_EQ(WildcardSearch("xxabyycd", "a?*c", false), 2);
  EXPECT_EQ(NormalSearch("abcde", "CD", false), 2);
  EXPECT_EQ(NormalSearch("", "", false), -1);

  // A criterion and a text of 32,767 characters that defeat a backtracking matcher.
  const std::string text(32767, 'a');
  std::string pattern;
  // 16,383 pairs and the final "b" make 32,767 characters. The text has no "b", so a matcher that
  // backtracks would try a vast number of ways to share out the "a"s before giving up.
  for (int i = 0; i < 16383; ++i) pattern += "*a";
  pattern += "b";
  EXPECT_FALSE(WildcardMatch(text, pattern, false));
  EXPECT_EQ(WildcardSearch(text, pattern, false), -1);
}

// Without case, letters beyond ASCII fold as well: matching, searching, ordering and equality
// agree on what differs only in case.
TEST(Query, CaseFoldsBeyondAscii) {
  EXPECT_TRUE(WildcardMatch("\u00c9CLAIR", "\u00e9c*", false));
  EXPECT_FALSE(WildcardMatch("\u00c9CLAIR", "\u00e9c*", true));
  // The capital sigma has to match the word-final small sigma, so folding must bring both small
  // forms together.
  EXPECT_TRUE(WildcardMatch("\u039f\u0394\u039f\u03a3", "?\u03b4\u03bf\u03c2", false));
  EXPECT_TRUE(WildcardMatch("\u0416\u0443\u043a", "\u0436?\u041a", false));
  EXPECT_EQ(WildcardSearch("xx\u00dcber", "\u00fc*r", false), 2);
  // The position counts code points: the two letters before the match take four bytes in UTF-8,
  // yet the answer is 2.
  EXPECT_EQ(NormalSearch("\u0391\u0392\u0393\u0394", "\u03b3\u03b4", false), 2);
  EXPECT_EQ(NormalSearch("\u0391\u0392\u0393\u0394", "\u03b3\u03b4", true), -1);
  EXPECT_EQ(LocaleCompare("\u00c4rger", "\u00e4rger", false), kCompareEqual);
  EXPECT_EQ(LocaleCompare("\u00c4rger", "\u00e4rger", true), kCompareLess);
  EXPECT_TRUE(QueryItemMatch(Text("\u00c9T\u00c9"), Criterion("\u00e9t\u00e9")));
  EXPECT_FALSE(QueryItemMatch(Text("\u00c9T\u00c9"), Criterion("<>\u00e9t\u00e9")));
  // Two different texts that are no UTF-8 are not equal.
  EXPECT_FALSE(QueryItemMatch(Text("\xff\xfe"), Criterion("\xfe\xff")));
}

TEST(Query, LookUpSearches) {
  // The getter holds its own copy of the values and does not check the index, so a search may ask
  // for positions from 0 to count - 1 only.
  auto over = [](std::vector<double> values) {
    return [values](int i) -> std::optional<ExcelComparableItem> { return Number(values[i]); };
  };
  QueryItem six;
  six.SetQueryDouble(6);
  const auto unsorted = over({5, 3, 9, 7});
  // Without an exact 6, the nearest larger value wins, not the first one met: 7 at index 3 beats 9
  // at index 2. The reversed search below gives the same index.
  EXPECT_EQ(LinerSearch(unsorted, six, 4, kExactOrNextLarger, true), 3);
  EXPECT_EQ(LinerSearch(unsorted, six, 4, kExactOrNextSmaller, true), 0);
  EXPECT_EQ(LinerSearch(unsorted, six, 4, kExactOrNextLarger, false), 3);
  // Mode 0 asks for an exact match, so no neighbour is accepted.
  EXPECT_EQ(LinerSearch(unsorted, six, 4, 0, true), std::nullopt);

  const auto sorted = over({1, 3, 5});
  QueryItem nine, zero, four;
  nine.SetQueryDouble(9);
  zero.SetQueryDouble(0);
  four.SetQueryDouble(4);
  EXPECT_EQ(SortedLinerSearch(sorted, nine, 3, kExactOrNextSmaller, true), 2);
  // Nothing in the list is smaller than 0, so there is no next smaller value to fall back to.
  EXPECT_EQ(SortedLinerSearch(sorted, zero, 3, kExactOrNextSmaller, true), std::nullopt);
  EXPECT_EQ(SortedLinerSearch(sorted, four, 3, kExactOrNextLarger, true), 2);

  const auto four_values = over({1, 3, 5, 7});
  QueryItem eight;
  eight.SetQueryDouble(8);
  // 4 falls between 3 and 5, so the mode picks index 1 or index 2. Both bounds are inclusive: 0
  // and 3 cover four values.
  EXPECT_EQ(BinarySearch(four_values, four, 0, 3, kExactOrNextSmaller, true), 1);
  EXPECT_EQ(BinarySearch(four_values, four, 0, 3, kExactOrNextLarger, true), 2);
  EXPECT_EQ(BinarySearch(four_values, eight, 0, 3, kExactOrNextLarger, true), std::nullopt);
  QueryItem three;
  three.SetQueryDouble(3);
  EXPECT_EQ(BinarySearch(four_values, three, 0, 3, 0, true), 1);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
