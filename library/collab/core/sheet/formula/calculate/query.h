// The comparisons behind criteria and look-ups: a criterion (QueryItem) in the spreadsheet's
// criteria syntax (">=10", "<>apple", "=", "a*c", "~*"), values compared in the spreadsheet's order
// across kinds (blanks, then numbers, texts, booleans, errors), the test of a value against a
// criterion, text search with and without wildcards, and three look-up searches over values read
// through a callback.
//
// Wildcards ("*" any run, "?" one character, "~" before a character for that character) are
// matched by hand on code points, in time bounded by text length times pattern length and in
// memory linear in both: criteria and cell texts run to 32,767 characters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/wildcard.h"

namespace brevane::docs::core::sheet::formula {

// Comparison codes: the left value is less, equal, greater, or not comparable.
inline constexpr int kCompareLess = 1;
inline constexpr int kCompareEqual = 2;
inline constexpr int kCompareGreater = 3;
inline constexpr int kCompareIncomparable = 4;

enum QueryItemType : int32_t {
  kQueryDouble = 0,
  kQueryString = 1,
  kQueryBool = 2,
  kQueryBlankCell = 3,
  kQueryError = 4,
};

// A set of bits, one per comparison code: a value matches when the bit of its code is set.
enum QueryExpect : int32_t {
  kExpectLess = 2,
  kExpectEqual = 4,
  kExpectGreater = 8,
  kExpectIncomparable = 16,
};

enum QueryWildcardParseType : int32_t {
  kNoWildcard = 0,
  kWildcardAndTilde = 2,
  kWildcardOnly = 3,
};

enum QueryLogicParseType : int32_t { kExcelSyntax = 1 };

enum ComparableItemType : int32_t {
  kItemBlank = 0,
  kItemString = 1,
  kItemNumber = 2,
  kItemBool = 3,
  kItemError = 4,
};

enum MatchMode : int32_t { kExactOrNextSmaller = 2, kExactOrNextLarger = 3 };

struct ExcelComparableItem {
  ComparableItemType type = kItemBlank;
  std::string text;
  double value = 0;  // the number, 1 or 0 for a boolean, the error's number
};

struct QueryItem {
  void SetQueryDouble(double value);
  void SetQueryBool(bool value);
  void SetQueryBlankCell();
  void SetQueryError(FormulaError value);
  void SetQueryString(const std::string& value);
  // With `logic` kExcelSyntax the text is read in criteria syntax.
  void SetQueryString(const std::string& value, QueryWildcardParseType wildcard,
                      QueryLogicParseType logic);
  void SetQueryExpect(QueryExpect value) { expect = value; }
  void ParseInExcelSyntax();
  void InitRegex();
  std::string ToString() const;
  ExcelComparableItem ToComparable() const;

  QueryItemType type = kQueryDouble;
  int32_t expect = kExpectEqual;
  int32_t wildcard_type = kNoWildcard;
  std::shared_ptr<const WildcardPattern> regex;
  double number = 0;
  std::string text;
  FormulaError error = kNoFormulaError;
  bool case_sensitive = false;
  bool check_type = false;
};

std::optional<WildcardPattern> WildcardToPattern(std::string_view pattern, bool case_sensitive);
bool ContainsWildcard(std::string_view text);
bool ContainsWildcardOrTilda(std::string_view text);
bool ContainsZh(std::string_view text);
// Code point order, ASCII letters folded unless `case_sensitive`; no collation.
int LocaleCompare(std::string_view a, std::string_view b, bool case_sensitive);
bool WildcardMatch(std::string_view text, std::string_view pattern, bool case_sensitive);
// With no pattern the texts must be byte-equal.
bool WildcardMatch(std::string_view text, const WildcardPattern* pattern,
                   std::string_view pattern_text);
// Positions in code points; -1 for none.
int64_t NormalSearch(std::string_view text, std::string_view find, bool case_sensitive);
int64_t WildcardSearch(std::string_view text, std::string_view pattern, bool case_sensitive);
int64_t WildcardSearch(std::string_view text, const WildcardPattern* pattern,
                       std::string_view pattern_text, bool case_sensitive);

// The weight of a kind in the order across kinds: blank, number, text, boolean, error.
int ComparableItemWeight(ComparableItemType type);
int ExcelItemCompare(const ExcelComparableItem& a, const ExcelComparableItem& b,
                     bool case_sensitive);
// Under an expectation of equality or of no comparison, two texts are equal or not comparable.
int ExcelItemCompare(const ExcelComparableItem& a, const ExcelComparableItem& b, int32_t expect,
                     bool case_sensitive);
bool QueryItemMatch(const ExcelComparableItem& value, const QueryItem& criterion);
bool IsCompareTypeValid(ComparableItemType item, QueryItemType criterion);

using ComparableGetter = std::function<std::optional<ExcelComparableItem>(int)>;
std::optional<int> LinerSearch(const ComparableGetter& getter, const QueryItem& criterion,
                               int count, int32_t mode, bool first_to_last);
std::optional<int> SortedLinerSearch(const ComparableGetter& getter, const QueryItem& criterion,
                                     int count, int32_t mode, bool ascending);
std::optional<int> BinarySearch(const ComparableGetter& getter, const QueryItem& criterion, int low,
                                int high, int32_t mode, bool ascending);

}  // namespace brevane::docs::core::sheet::formula
