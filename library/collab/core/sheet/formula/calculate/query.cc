/*
 * Compares cell values with a criterion and finds the matching position in a row of values. A
 * QueryItem is filled by its setters, which may split off a leading operator and compile a
 * wildcard pattern; QueryItemMatch then tests one value, and the three look-ups walk values
 * fetched by index through a getter. Both paths reduce a pair to one compare code: less, equal,
 * greater or incomparable. Text is decoded to code points and folded before it is compared, so
 * positions and lengths count characters, not bytes. Set case_sensitive before the string setter
 * that compiles a pattern, since the pattern is built with it.
 */
#include "collab/core/sheet/formula/calculate/query.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "collab/core/base/fpmath/rounding.h"
#include "collab/core/sheet/formula/calculate/calculate_result.h"

namespace brevane::docs::core::sheet::formula {

// Ranks values of different types: blank, number, text, boolean, then the rest, errors among them.
// The text "1" therefore compares greater than the number 5.
int ComparableItemWeight(ComparableItemType type) {
  switch (type) {
    case kItemBlank:
      return -1;
    case kItemNumber:
      return 1;
    case kItemString:
      return 2;
    case kItemBool:
      return 3;
    default:
      return 4;
  }
}

namespace {

// With case counted, equality is that of the bytes. Otherwise the code points are folded one by
// one, so texts of different lengths in code points are unequal.
bool TextsEqual(std::string_view a, std::string_view b, bool case_sensitive) {
  if (case_sensitive || a == b) return a == b;
  const std::u32string x = Decode(a);
  const std::u32string y = Decode(b);
  // Text that is no UTF-8 decodes to nothing and equals only itself.
  if (x.empty() || x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (Fold(x[i], false) != Fold(y[i], false)) return false;
  }
  return true;
}

// A wildcard comparison gives equal or incomparable, with no direction. The pattern is compiled
// from criterion.text on each call, so the look-ups do not depend on criterion.regex.
int CodeOf(const ExcelComparableItem& item, const QueryItem& criterion, bool wildcard) {
  if (wildcard && item.type == kItemString && criterion.type == kQueryString) {
    return WildcardMatch(item.text, criterion.text, criterion.case_sensitive)
               ? kCompareEqual
               : kCompareIncomparable;
  }
  return ExcelItemCompare(item, criterion.ToComparable(), criterion.expect,
                          criterion.case_sensitive);
}

}  // namespace

std::optional<WildcardPattern> WildcardToPattern(std::string_view pattern, bool case_sensitive) {
  return WildcardPattern::Compile(pattern, case_sensitive);
}

// Text that does not decode has no code points, and so counts as having no wildcard.
bool ContainsWildcard(std::string_view text) {
  const std::u32string points = Decode(text);
  return points.find_first_of(U"*?") != std::u32string::npos;
}

bool ContainsWildcardOrTilda(std::string_view text) {
  const std::u32string points = Decode(text);
  return points.find_first_of(U"*?~") != std::u32string::npos;
}

// The range is the basic CJK Unified Ideographs block; ideographs in the extension blocks do not
// count.
bool ContainsZh(std::string_view text) {
  const std::u32string points = Decode(text);
  return std::any_of(points.begin(), points.end(),
                     [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

// Orders by the first folded code point that differs. Where one text is a prefix of the other the
// shorter is less, so "ab" comes before "abc".
int LocaleCompare(std::string_view a, std::string_view b, bool case_sensitive) {
  if (a == b) return kCompareEqual;
  const std::u32string x = Decode(a);
  const std::u32string y = Decode(b);
  // Text that is no UTF-8 decodes to nothing; such text is ordered by its bytes.
  if ((x.empty() && !a.empty()) || (y.empty() && !b.empty())) {
    return a < b ? kCompareLess : kCompareGreater;
  }
  const size_t common = std::min(x.size(), y.size());
  for (size_t i = 0; i < common; ++i) {
    const char32_t l = Fold(x[i], case_sensitive);
    const char32_t r = Fold(y[i], case_sensitive);
    if (l != r) return l < r ? kCompareLess : kCompareGreater;
  }
  if (x.size() == y.size()) return kCompareEqual;
  return x.size() < y.size() ? kCompareLess : kCompareGreater;
}

bool WildcardMatch(std::string_view text, std::string_view pattern, bool case_sensitive) {
  const std::optional<WildcardPattern> compiled = WildcardToPattern(pattern, case_sensitive);
  return WildcardMatch(text, compiled ? &*compiled : nullptr, pattern);
}

bool WildcardMatch(std::string_view text, const WildcardPattern* pattern,
                   std::string_view pattern_text) {
  // Without a compiled pattern the test is plain byte equality, in which case counts.
  if (pattern == nullptr) return text == pattern_text;
  return pattern->Matches(Decode(text));
}

// Returns the zero-based code point index of the first occurrence, or -1. Finding "b" in "éb"
// gives 1, although the byte offset is 2. An empty needle is found at 0, except in an empty text.
int64_t NormalSearch(std::string_view text, std::string_view find, bool case_sensitive) {
  const std::u32string haystack = Decode(text);
  const std::u32string needle = Decode(find);
  if (needle.empty()) return haystack.empty() ? -1 : 0;
  if (needle.size() > haystack.size()) return -1;
  for (size_t s = 0; s + needle.size() <= haystack.size(); ++s) {
    size_t k = 0;
    while (k < needle.size() &&
           Fold(haystack[s + k], case_sensitive) == Fold(needle[k], case_sensitive)) {
      ++k;
    }
    if (k == needle.size()) return static_cast<int64_t>(s);
  }
  return -1;
}

int64_t WildcardSearch(std::string_view text, std::string_view pattern, bool case_sensitive) {
  const std::optional<WildcardPattern> compiled = WildcardToPattern(pattern, case_sensitive);
  return WildcardSearch(text, compiled ? &*compiled : nullptr, pattern, case_sensitive);
}

int64_t WildcardSearch(std::string_view text, const WildcardPattern* pattern,
                       std::string_view pattern_text, bool case_sensitive) {
  // Without a compiled pattern the pattern text is searched for literally, wildcards included.
  if (pattern == nullptr) return NormalSearch(text, pattern_text, case_sensitive);
  return pattern->Search(Decode(text));
}

// ---- Criteria ----

void QueryItem::SetQueryDouble(double value) {
  type = kQueryDouble;
  number = value;
}
void QueryItem::SetQueryBool(bool value) {
  type = kQueryBool;
  // Booleans are kept as 1 or 0 in number, so they go through the same numeric comparison as
  // numbers.
  number = value ? 1.0 : 0.0;
}
void QueryItem::SetQueryBlankCell() { type = kQueryBlankCell; }
void QueryItem::SetQueryError(FormulaError value) {
  type = kQueryError;
  error = value;
}
void QueryItem::SetQueryString(const std::string& value) {
  type = kQueryString;
  text = value;
}

void QueryItem::SetQueryString(const std::string& value, QueryWildcardParseType wildcard,
                               QueryLogicParseType logic) {
  SetQueryString(value);
  // A wildcard mode is kept only if the text holds such a character; otherwise the criterion falls
  // back to ordinary comparison.
  if (wildcard == kWildcardOnly) {
    wildcard_type = ContainsWildcard(text) ? kWildcardOnly : kNoWildcard;
  } else if (wildcard == kWildcardAndTilde) {
    wildcard_type = ContainsWildcardOrTilda(text) ? kWildcardAndTilde : kNoWildcard;
  } else {
    wildcard_type = wildcard;
  }
  // The operator must be stripped before the pattern is compiled: "<>a*" has to give the pattern
  // "a*", not one that begins with "<>".
  if (logic == kExcelSyntax) ParseInExcelSyntax();
  if (wildcard_type == kWildcardAndTilde || wildcard_type == kWildcardOnly) InitRegex();
}

// Splits the text into an operator, stored in expect, and an operand, stored in text and typed.
// ">=10" gives greater or equal, the text "10" and the number 10. An empty text changes nothing.
void QueryItem::ParseInExcelSyntax() {
  if (text.empty()) return;
  struct Operator {
    std::string_view text;
    int32_t expect;
  };
  // The first prefix that fits wins, so the two-character operators must stand before the
  // one-character ones. With "<" first, "<=5" would become less than the operand "=5".
  static constexpr Operator kOperators[] = {
      {"<>", kExpectLess | kExpectGreater | kExpectIncomparable},
      {"<=", kExpectLess | kExpectEqual},
      {"<", kExpectLess},
      {">=", kExpectGreater | kExpectEqual},
      {">", kExpectGreater},
  };
  std::string rest = text;
  expect = kExpectEqual;
  bool found = false;
  for (const Operator& op : kOperators) {
    if (rest.starts_with(op.text)) {
      expect = op.expect;
      rest.erase(0, op.text.size());
      found = true;
      break;
    }
  }
  if (!found && rest.starts_with('=')) rest.erase(0, 1);
  type = kQueryString;
  text = rest;
  // An operator with nothing after it, such as "=" or "<>", asks about a blank cell.
  if (rest.empty()) {
    type = kQueryBlankCell;
    return;
  }
  if (const std::optional<bool> boolean = GetBoolFromString(rest)) {
    SetQueryBool(*boolean);
    return;
  }
  if (const FormulaError value = GetFormulaError(rest); value != kNoFormulaError) {
    SetQueryError(value);
    return;
  }
  // A text that is not converted leaves the criterion a string, as set above.
  if (ShouldConvertStringToNumber(rest)) {
    if (ErrorOr<double> value = ConvertStringToNumber(rest); value.ok()) SetQueryDouble(*value);
  }
}

// An existing pattern is kept. If the text does not compile, regex stays null and QueryItemMatch
// falls back to byte equality.
void QueryItem::InitRegex() {
  if (regex != nullptr) return;
  if (std::optional<WildcardPattern> pattern = WildcardToPattern(text, case_sensitive)) {
    regex = std::make_shared<const WildcardPattern>(std::move(*pattern));
  }
}

std::string QueryItem::ToString() const {
  switch (type) {
    case kQueryDouble: {
      std::ostringstream out;
      // Default stream formatting keeps six significant digits: 1234567 comes out as 1.23457e+06.
      out << number;
      return out.str();
    }
    case kQueryString:
      return text;
    case kQueryBool:
      return !(number == 0) ? "TRUE" : "FALSE";
    case kQueryError:
      return GetErrorStr(error);
    default:
      return std::string();
  }
}

ExcelComparableItem QueryItem::ToComparable() const {
  switch (type) {
    case kQueryDouble:
      return {kItemNumber, {}, number};
    case kQueryString:
      return {kItemString, text, 0};
    case kQueryBool:
      return {kItemBool, {}, number};
    case kQueryError:
      // The error travels as a double in value, and ExcelItemCompare casts it back.
      return {kItemError, {}, static_cast<double>(error)};
    default:
      return {kItemBlank, {}, 0};
  }
}

// ---- Comparisons ----

int ExcelItemCompare(const ExcelComparableItem& a, const ExcelComparableItem& b,
                     bool case_sensitive) {
  // Values of different types are not equal whatever they hold; the type weight alone decides.
  if (a.type != b.type) {
    return ComparableItemWeight(a.type) > ComparableItemWeight(b.type) ? kCompareGreater
                                                                       : kCompareLess;
  }
  switch (a.type) {
    case kItemBlank:
      return kCompareEqual;
    case kItemString:
      return LocaleCompare(a.text, b.text, case_sensitive);
    case kItemError: {
      // Errors are ordered by the code GetSTErrorCode gives them, not by their FormulaError value.
      const int32_t left = GetSTErrorCode(FormulaError{static_cast<int32_t>(a.value)});
      const int32_t right = GetSTErrorCode(FormulaError{static_cast<int32_t>(b.value)});
      if (left == right) return kCompareEqual;
      return left > right ? kCompareGreater : kCompareLess;
    }
    case kItemNumber:
    case kItemBool:
      // NaN has to be caught first: a NaN difference is not above 0, so the last return would
      // report it as less. The tolerance test comes before the sign test, so that values it takes
      // as equal get no direction.
      if (std::isnan(a.value) || std::isnan(b.value)) return kCompareIncomparable;
      if (fpmath::ApproxEqual(a.value, b.value)) return kCompareEqual;
      return a.value - b.value > 0 ? kCompareGreater : kCompareLess;
  }
  return kCompareIncomparable;
}

int ExcelItemCompare(const ExcelComparableItem& a, const ExcelComparableItem& b, int32_t expect,
                     bool case_sensitive) {
  // For "<>" two texts yield equal or incomparable, and the incomparable bit in expect makes an
  // unequal text match. For a plain "=" only equality is settled here; unequal texts go on to the
  // ordering below, which gives a sorted look-up its direction. "<=" and ">=" are also left to the
  // ordering.
  if (a.type == kItemString && b.type == kItemString &&
      (expect & (kExpectEqual | kExpectIncomparable)) != 0) {
    const bool equal = TextsEqual(a.text, b.text, case_sensitive);
    if ((expect & kExpectIncomparable) != 0 || (equal && expect == kExpectEqual)) {
      return equal ? kCompareEqual : kCompareIncomparable;
    }
  }
  return ExcelItemCompare(a, b, case_sensitive);
}

bool QueryItemMatch(const ExcelComparableItem& value, const QueryItem& criterion) {
  int code;
  // Wildcards apply to text cells only; a number or boolean is compared by type weight with the
  // pattern text.
  if (criterion.type == kQueryString &&
      (criterion.wildcard_type == kWildcardAndTilde || criterion.wildcard_type == kWildcardOnly) &&
      value.type == kItemString) {
    code = WildcardMatch(value.text, criterion.regex.get(), criterion.text) ? kCompareEqual
                                                                            : kCompareIncomparable;
  } else {
    code = ExcelItemCompare(value, criterion.ToComparable(), criterion.expect,
                            criterion.case_sensitive);
  }
  // The compare code serves as a bit position in expect. For ">=10" the value 12 gives greater,
  // whose bit is set, so it matches. The criterion's check_type is not consulted here.
  return (criterion.expect & (1 << code)) != 0;
}

// A number may also be held against a blank criterion. Blank and error items are refused for all
// criteria.
bool IsCompareTypeValid(ComparableItemType item, QueryItemType criterion) {
  switch (item) {
    case kItemNumber:
      return criterion == kQueryDouble || criterion == kQueryBlankCell;
    case kItemBool:
      return criterion == kQueryBool;
    case kItemString:
      return criterion == kQueryString;
    default:
      return false;
  }
}

// ---- Look-ups ----

std::optional<int> LinerSearch(const ComparableGetter& getter, const QueryItem& criterion,
                               int count, int32_t mode, bool first_to_last) {
  const bool wildcard = criterion.wildcard_type == kWildcardAndTilde;
  std::optional<int> kept;
  std::optional<ExcelComparableItem> kept_item;
  // Scans unsorted values. An equal item ends the scan at once, so among duplicates the scan
  // direction picks the winner.
  for (int step = 0; step < count; ++step) {
    const int index = first_to_last ? step : count - 1 - step;
    const std::optional<ExcelComparableItem> item = getter(index);
    // A value the getter cannot supply ends the whole search without a result, even if a candidate
    // was already kept.
    if (!item) return std::nullopt;
    const int code = CodeOf(*item, criterion, wildcard);
    if (code == kCompareEqual) return index;
    const bool candidate = (mode == kExactOrNextLarger && code == kCompareGreater) ||
                           (mode == kExactOrNextSmaller && code == kCompareLess);
    if (!candidate) continue;
    const int better = mode == kExactOrNextLarger ? kCompareLess : kCompareGreater;
    // The kept item is the one nearest to the criterion. Looking for 5 or the next larger in 9, 7,
    // 7 keeps index 0, then index 1; the second 7 is not strictly better, so the first one met
    // stays.
    if (!kept || ExcelItemCompare(*item, *kept_item, false) == better) {
      kept = index;
      kept_item = item;
    }
  }
  if (mode == kExactOrNextLarger || mode == kExactOrNextSmaller) return kept;
  return std::nullopt;
}

// Relies on the values being sorted as ascending says: the first item at or beyond the criterion
// settles the answer. With an exact mode there is no early stop short of an equal item.
std::optional<int> SortedLinerSearch(const ComparableGetter& getter, const QueryItem& criterion,
                                     int count, int32_t mode, bool ascending) {
  const bool wildcard = criterion.wildcard_type == kWildcardAndTilde;
  for (int index = 0; index < count; ++index) {
    const std::optional<ExcelComparableItem> item = getter(index);
    if (!item) return std::nullopt;
    const int code = CodeOf(*item, criterion, wildcard);
    if (code == kCompareEqual) return index;
    auto before = [index]() -> std::optional<int> {
      return index == 0 ? std::nullopt : std::optional<int>(index - 1);
    };
    // In 9, 7, 3 descending, 5 or the next larger passes 9 and 7, stops at 3 and steps back to
    // index 1. Stepping back from index 0 finds nothing. An incomparable item also stops the scan,
    // being neither less nor greater.
    if (mode == kExactOrNextLarger) {
      if (ascending && code != kCompareLess) return index;
      if (!ascending && code != kCompareGreater) return before();
    } else if (mode == kExactOrNextSmaller) {
      if (ascending && code != kCompareLess) return before();
      if (!ascending && code != kCompareGreater) return index;
    }
  }
  // The scan ran out with all items on the near side of the criterion, so the last one is the
  // closest.
  if (count > 0 &&
      ((mode == kExactOrNextSmaller && ascending) || (mode == kExactOrNextLarger && !ascending))) {
    return count - 1;
  }
  return std::nullopt;
}

// Both bounds are inclusive, and the values must be sorted as ascending says. Among duplicates the
// probe that hits wins, not the first: 5 in 5, 5, 5 gives index 1.
std::optional<int> BinarySearch(const ComparableGetter& getter, const QueryItem& criterion, int low,
                                int high, int32_t mode, bool ascending) {
  // The loop moves low and high, so the original bounds are kept for the neighbour checks at the
  // end.
  const int lower = low;
  const int upper = high;
  const bool wildcard =
      criterion.wildcard_type == kWildcardAndTilde || criterion.wildcard_type == kWildcardOnly;
  std::optional<int> candidate;
  int mid = low;
  int last = kCompareIncomparable;
  bool probed = false;
  while (low <= high) {
    // Written this way the midpoint cannot overflow, as low + high could.
    mid = low + (high - low) / 2;
    const std::optional<ExcelComparableItem> item = getter(mid);
    if (!item) return std::nullopt;
    // An item of an unsuitable type says nothing about which half to take, so the right half is
    // searched and then the left. If both fail, the last suitable item passed in this call is
    // returned. Many such items bring the cost towards linear.
    if (criterion.check_type && !IsCompareTypeValid(item->type, criterion.type)) {
      if (lower == upper) return std::nullopt;
      if (std::optional<int> found =
              BinarySearch(getter, criterion, mid + 1, high, mode, ascending)) {
        return found;
      }
      if (std::optional<int> found =
              BinarySearch(getter, criterion, low, mid - 1, mode, ascending)) {
        return found;
      }
      return candidate;
    }
    probed = true;
    last = CodeOf(*item, criterion, wildcard);
    if (last == kCompareEqual) return mid;
    if (last == kCompareLess) {
      if (mode == kExactOrNextSmaller) candidate = mid;
      if (ascending) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    } else {
      // Incomparable is steered in the same way as greater.
      if (mode == kExactOrNextLarger) candidate = mid;
      if (ascending) {
        high = mid - 1;
      } else {
        low = mid + 1;
      }
    }
  }
  // Only a range that is empty on entry gets here without a probe, since a type mismatch returns
  // from inside the loop.
  if (!probed) return std::nullopt;
  // The last probe lies next to the place where the criterion would stand, so the answer is that
  // item or its neighbour. For 5 in 1, 3, 7, 9 the probes are index 1, less, then index 2,
  // greater. The next larger is index 2 itself; the next smaller is one step back, index 1. A
  // neighbour outside the original bounds means no result.
  if (mode == kExactOrNextLarger) {
    if (last == kCompareGreater) return mid;
    if (ascending) return mid < upper ? std::optional<int>(mid + 1) : std::nullopt;
    return mid > lower ? std::optional<int>(mid - 1) : std::nullopt;
  }
  if (mode == kExactOrNextSmaller) {
    if (last == kCompareLess) return mid;
    if (ascending) return mid > lower ? std::optional<int>(mid - 1) : std::nullopt;
    return mid < upper ? std::optional<int>(mid + 1) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::sheet::formula
