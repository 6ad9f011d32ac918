/*
 * Turns A1 reference text into 0-based indices and grid ranges, and grid ranges back into text.
 * The name predicates read through GridColumn and GridRow, which hold a name to the sheet's size,
 * while the position functions read through AnalyseRow and AnalyseCol, which take indices up to 32
 * bits. Indices of 0 or more therefore do not prove a valid name; only the predicates tell that.
 * Position functions expect bare names, so the grid range functions cut the sheet prefix with
 * ReferenceOf first. No state is kept between calls, and the pieces passed between helpers are
 * views into the caller's text.
 */
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

#include <algorithm>
#include <limits>

#include "bedrock/intrinsic/check.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr int64_t kLastCol = kSheetCols - 1;
// Three letters reach at most ZZZ, which is 18278, so GridColumn can compare with the sheet's edge
// once after its loop instead of guarding each step.
constexpr int64_t kMaxColLetters = 3;
constexpr int32_t kNone = -1;

std::string_view DropSheetPrefix(std::string_view name) {
  const size_t bang = name.find('!');
  return bang == std::string_view::npos ? name : name.substr(bang + 1);
}

std::string_view DropDollar(std::string_view part) {
  return IsAbsolute(part) ? part.substr(1) : part;
}

// The pieces of `text` between colons, empty ones kept; none for the empty text.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    // Without a further colon the count is npos minus start, which substr cuts to the end of the
    // text. "A1:" gives "A1" and an empty piece, so callers can reject a trailing colon.
    pieces.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return pieces;
}

// The column of letters of either case, or -1; at most kMaxColLetters letters, up to XFD.
int64_t GridColumn(std::string_view letters) {
  if (letters.empty() || letters.size() > kMaxColLetters) return kNone;
  int64_t value = 0;
  for (char c : letters) {
    if (!IsAsciiAlpha(c)) return kNone;
    // Base 26 with digits 1 to 26 and no zero: XFD is 24 * 676 + 6 * 26 + 4 = 16384, so its
    // 0-based column is 16383.
    value = value * 26 + (AsciiToUpper(c) - 'A' + 1);
  }
  return value - 1 <= kLastCol ? value - 1 : kNone;
}

// The 0-based row of a row number without a leading zero, or -1; up to row 1048576.
int64_t GridRow(std::string_view digits) {
  if (digits.empty() || digits[0] < '1' || digits[0] > '9') return kNone;
  int64_t value = 0;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) return kNone;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long run of digits stops here before `value` can overflow.
    if (value > kSheetRows) return kNone;
  }
  return value - 1;
}

bool IsColName(std::string_view part) { return GridColumn(DropDollar(part)) >= 0; }
bool IsRowName(std::string_view part) { return GridRow(DropDollar(part)) >= 0; }

template <typename IsPiece>
bool IsLineRangeName(std::string_view name, IsPiece is_piece) {
  const std::vector<std::string_view> pieces = SplitAtColons(DropSheetPrefix(name));
  // At least two pieces are required, so a lone "A" or "5" is no line range. More than two are
  // accepted, though LineOf reads just the first two.
  return pieces.size() >= 2 && std::all_of(pieces.begin(), pieces.end(), is_piece);
}

// `analyse` is AnalyseRow or AnalyseCol, each giving the "$" flag and the index. With fewer than
// two pieces the default position is returned, with -1 at both ends and both flags false.
template <typename Analyse>
LinePosition LineOf(std::string_view name, Analyse analyse) {
  LinePosition position;
  const std::vector<std::string_view> pieces = SplitAtColons(name);
  if (pieces.size() < 2) return position;
  const auto [start_absolute, start] = analyse(pieces[0]);
  const auto [end_absolute, end] = analyse(pieces[1]);
  position.start = start;
  position.end = end;
  position.is_start_relative = !start_absolute;
  position.is_end_relative = !end_absolute;
  // Index and flag must swap together, or a "$" would move to the other end. "$7:3" reads as 6
  // absolute and 2 relative, and leaves as start 2 relative, end 6 absolute. An unreadable end is
  // -1 and so sorts to the start.
  if (position.start > position.end) {
    std::swap(position.start, position.end);
    std::swap(position.is_start_relative, position.is_end_relative);
  }
  return position;
}

// The reference of a name with a sheet prefix: the text after the first "!", up to a second one.
std::string_view ReferenceOf(std::string_view name) {
  const size_t bang = name.find('!');
  if (bang == std::string_view::npos) return name;
  const std::string_view rest = name.substr(bang + 1);
  return rest.substr(0, rest.find('!'));
}

std::string CornerText(int64_t row, int64_t col, const char* dollar) {
  return Format("{}{}{}{}", dollar, IntColToStrCol(col), dollar, row + 1);
}

std::string RefString(const GridRange& range, int64_t last_row_number, int64_t last_col,
                      const char* dollar) {
  const Rect& rect = range.rect;
  // The whole sheet takes its last corner from the arguments, not from the rect. The other shapes
  // ignore both arguments.
  if (range.IsAll()) {
    return Format("{}A{}1:{}{}{}{}", dollar, dollar, dollar, IntColToStrCol(last_col), dollar,
                  last_row_number);
  }
  if (range.IsRow()) {
    return Format("{}{}:{}{}", dollar, rect.start.row + 1, dollar, rect.end.row + 1);
  }
  if (range.IsCol()) {
    return Format("{}{}:{}{}", dollar, IntColToStrCol(rect.start.col), dollar,
                  IntColToStrCol(rect.end.col));
  }
  std::string text = CornerText(rect.start.row, rect.start.col, dollar);
  // Equal corners are written once, so a single cell is A1 and not A1:A1. A single whole row still
  // gets both ends, as in 3:3.
  if (rect.start != rect.end) text += ":" + CornerText(rect.end.row, rect.end.col, dollar);
  return text;
}

}  // namespace

int32_t StrColToIntCol(std::string_view letters) {
  if (letters.empty()) return kNone;
  int64_t value = 0;
  for (char c : letters) {
    if (c < 'A' || c > 'Z') return kNone;
    value = value * 26 + (c - 'A' + 1);
    // The bound is tested at every letter, which keeps `value` small enough that the next
    // multiplication by 26 fits 64 bits. FXSHRXX gives 2147483647, the last index accepted.
    if (value - 1 > std::numeric_limits<int32_t>::max()) return kNone;
  }
  return static_cast<int32_t>(value - 1);
}

std::string IntColToStrCol(int64_t col) {
  // GenerateColName counts from 1, hence the added one: column 0 is passed as 1 and comes back as
  // A.
  return col < 0 ? std::string() : GenerateColName(col + 1);
}

std::string GetCellName(int64_t row_number, int64_t col) {
  return Format("{}{}", IntColToStrCol(col), row_number);
}

bool IsCellName(std::string_view name) {
  std::string letters;
  std::string rest;
  const std::string_view cell = DropSheetPrefix(name);
  SplitCell(cell, letters, rest);
  // For "$A$1" the parts are "$A" and "$1", and each check drops its own "$". A name of letters
  // alone leaves `letters` empty and fails at once.
  return !letters.empty() && IsColName(letters) && IsRowName(rest);
}

bool IsRangeName(std::string_view name) {
  const std::vector<std::string_view> pieces = SplitAtColons(DropSheetPrefix(name));
  // all_of is true for an empty list, so the empty text has to be refused separately.
  return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(),
                                        [](std::string_view p) { return IsCellName(p); });
}

bool IsColRangeName(std::string_view name) { return IsLineRangeName(name, IsColName); }
bool IsRowRangeName(std::string_view name) { return IsLineRangeName(name, IsRowName); }

bool IsAbsolute(std::string_view part) { return !part.empty() && part[0] == '$'; }

std::pair<std::string, std::string> SplitWithNameDelimiter(std::string_view name) {
  const size_t bang = name.find('!');
  if (bang == std::string_view::npos) return {std::string(), std::string(name)};
  std::string_view sheet = name.substr(0, bang);
  // The size test keeps a lone apostrophe from counting as both the opening and the closing quote.
  if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
    sheet = sheet.substr(1, sheet.size() - 2);
  }
  return {std::string(sheet), std::string(name.substr(bang + 1))};
}

// Splits at the first character that is neither a letter nor a leading "$". `name` must not view
// `letters`, which is overwritten before the rest is copied out.
void SplitCell(std::string_view name, std::string& letters, std::string& rest) {
  size_t split = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsAsciiAlpha(name[i]) || (i == 0 && name[i] == '$')) continue;
    split = i;
    break;
  }
  letters.assign(name.substr(0, split));
  rest.assign(name.substr(split));
}

// Reads as far as the digits go, so "12x" gives 11, and leading zeros are accepted, unlike in
// GridRow. "0" gives -1, the same index as no digits at all.
std::pair<bool, int32_t> AnalyseRow(std::string_view part) {
  const bool absolute = IsAbsolute(part);
  const std::string_view digits = DropDollar(part);
  int64_t value = 0;
  size_t count = 0;
  for (; count < digits.size() && IsAsciiDigit(digits[count]); ++count) {
    value = value * 10 + (digits[count] - '0');
    if (value > std::numeric_limits<int32_t>::max()) return {absolute, kNone};
  }
  return {absolute, count == 0 ? kNone : static_cast<int32_t>(value - 1)};
}

std::pair<bool, int32_t> AnalyseCol(std::string_view part) {
  const bool absolute = IsAbsolute(part);
  // Upper-cased first because StrColToIntCol refuses lower case. Columns past XFD still get an
  // index here.
  return {absolute, StrColToIntCol(ToUpperAscii(DropDollar(part)))};
}

CellPosition GetCellPositionByCellName(std::string_view name) {
  std::string letters;
  std::string rest;
  SplitCell(name, letters, rest);
  const auto [col_absolute, col] = AnalyseCol(letters);
  const auto [row_absolute, row] = AnalyseRow(rest);
  CellPosition position;
  position.row = row;
  position.col = col;
  // The flags say relative while the analysers report absolute, hence the negation. A part that
  // cannot be read has index -1, and without a "$" it counts as relative.
  position.is_col_relative = !col_absolute;
  position.is_row_relative = !row_absolute;
  return position;
}

RowPosition GetRowPositionByRowName(std::string_view name) {
  return RowPosition{LineOf(name, AnalyseRow)};
}
ColPosition GetColPositionByColName(std::string_view name) {
  return ColPosition{LineOf(name, AnalyseCol)};
}

RangePosition GetRangePositionByRangeName(std::string_view name) {
  RangePosition position;
  position.row_start = position.row_end = position.col_start = position.col_end = kNone;
  const std::vector<std::string_view> pieces = SplitAtColons(name);
  if (pieces.size() < 2) return position;
  const CellPosition start = GetCellPositionByCellName(pieces[0]);
  const CellPosition end = GetCellPositionByCellName(pieces[1]);
  position.row_start = start.row;
  position.col_start = start.col;
  position.row_end = end.row;
  position.col_end = end.col;
  position.is_row_start_relative = start.is_row_relative;
  position.is_col_start_relative = start.is_col_relative;
  position.is_row_end_relative = end.is_row_relative;
  position.is_col_end_relative = end.is_col_relative;
  // Rows and columns are ordered independently, so any two opposite corners work. "$C1:A$4" keeps
  // its rows, 0 and 3, but swaps its columns: col_start becomes 0 relative and col_end 2 absolute.
  if (position.row_start > position.row_end) {
    std::swap(position.row_start, position.row_end);
    std::swap(position.is_row_start_relative, position.is_row_end_relative);
  }
  if (position.col_start > position.col_end) {
    std::swap(position.col_start, position.col_end);
    std::swap(position.is_col_start_relative, position.is_col_end_relative);
  }
  return position;
}

GridRange GetRowGridRange(std::string_view name, const std::string& sheet_id) {
  const RowPosition rows = GetRowPositionByRowName(ReferenceOf(name));
  return MakeRowOfGridRange(sheet_id, rows.start, rows.end);
}

GridRange GetColGridRange(std::string_view name, const std::string& sheet_id) {
  const ColPosition cols = GetColPositionByColName(ReferenceOf(name));
  return MakeColOfGridRange(sheet_id, cols.start, cols.end);
}

GridRange GetCellGridRange(std::string_view name, const std::string& sheet_id) {
  const std::vector<std::string_view> pieces = SplitAtColons(ReferenceOf(name));
  // The empty text splits into no pieces, so an empty name stands in for the first and yields -1
  // for both indices.
  const CellPosition first = GetCellPositionByCellName(pieces.empty() ? "" : pieces[0]);
  if (pieces.size() != 2) return {sheet_id, {first.row, first.col}, {first.row, first.col}};
  const CellPosition second = GetCellPositionByCellName(pieces[1]);
  // Minimum and maximum suffice here, without the paired swaps of GetRangePositionByRangeName,
  // because a grid range carries no "$" flags.
  return {sheet_id,
          {std::min(first.row, second.row), std::min(first.col, second.col)},
          {std::max(first.row, second.row), std::max(first.col, second.col)}};
}

std::string GridRangeToAbsoluteRefString(const GridRange& range, int64_t last_row_number,
                                         int64_t last_col) {
  return RefString(range, last_row_number, last_col, "$");
}

std::string GridRangeToRelativeRefString(const GridRange& range, int64_t last_row_number,
                                         int64_t last_col) {
  return RefString(range, last_row_number, last_col, "");
}

bool TraverseGridRange(const TraverseGridRangeOption& option,
                       const std::function<bool(int32_t, int32_t)>& visit) {
  const GridRange& range = option.range;
  int64_t last_col = range.rect.end.col;
  int64_t last_row = range.rect.end.row;
  if (range.IsRow()) {
    if (!option.col_count) return false;
    // Whole rows take their last column from the count, in place of the rect's own end.
    last_col = *option.col_count - 1;
  }
  if (range.IsCol()) {
    if (!option.row_count) return false;
    last_row = *option.row_count - 1;
  } else if (option.row_count) {
    // A range that starts past the cap is left with no rows: rows 5 to 6 with a count of 3 end at
    // row 2, so nothing is visited and the answer is still true.
    last_row = std::min<int64_t>(last_row, *option.row_count - 1);
  }
  if (option.col_count) last_col = std::min<int64_t>(last_col, *option.col_count - 1);
  // The counters are 64-bit, so stepping past an end at the 32-bit maximum cannot overflow.
  for (int64_t row = range.rect.start.row; row <= last_row; ++row) {
    for (int64_t col = range.rect.start.col; col <= last_col; ++col) {
      if (!visit(static_cast<int32_t>(row), static_cast<int32_t>(col))) return false;
    }
  }
  return true;
}

GridRange FixedRange(const GridRange& range, int64_t row_count, int64_t col_count) {
  GridRange fixed_range = range;
  Rect& rect = fixed_range.rect;
  // Corners are ordered before clamping, since the clamp touches the end alone. From {9, 9} to {0,
  // 0} on a 5 by 5 sheet becomes {0, 0} to {4, 4}.
  if (rect.start.row > rect.end.row) std::swap(rect.start.row, rect.end.row);
  if (rect.start.col > rect.end.col) std::swap(rect.start.col, rect.end.col);
  if (rect.end.row > row_count - 1 || rect.end.col > col_count - 1) {
    rect.end = {std::min(rect.end.row, row_count - 1), std::min(rect.end.col, col_count - 1)};
  }
  // Runs on the finished copy, after both the swaps and the clamp; the caller's range is left
  // unchanged.
  CHECK_NOT_FALSE(!fixed_range.IsInvalid(), "range is invalid");
  return fixed_range;
}

GridRange GetMinimalBoundingRange(const std::vector<GridRange>& ranges) {
  if (ranges.empty()) return {std::string(), {-1, -1}, {-1, -1}};
  // Starting from the first range gives the result its sheet id; the ids of later ranges are not
  // compared. A range with -1 corners in the list pulls the start to -1.
  GridRange bound = ranges.front();
  for (const GridRange& range : ranges) {
    bound.rect.start.row = std::min(bound.rect.start.row, range.rect.start.row);
    bound.rect.start.col = std::min(bound.rect.start.col, range.rect.start.col);
    bound.rect.end.row = std::max(bound.rect.end.row, range.rect.end.row);
    bound.rect.end.col = std::max(bound.rect.end.col, range.rect.end.col);
  }
  return bound;
}

std::string ToDebugString(const GridRange& range) {
  return Format("sheet_id={}, start_row={}, end_row={}, start_col={}, end_col={}", range.sheet_id,
                range.rect.start.row, range.rect.end.row, range.rect.start.col, range.rect.end.col);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  // An empty `from` would be found again at the same place without `start` moving on, so the loop
  // would not end.
  if (from.empty()) return std::string(text);
  out.reserve(text.size());
  size_t start = 0;
  for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
    out.append(text.substr(start, hit - start)).append(to);
    // The search resumes after the match in the source text, so replacing "a" by "aa" in "aaa"
    // gives six letters and stops.
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string ToLowerCase(std::string_view text) { return ToLowerAscii(text); }

}  // namespace brevane::docs::core::sheet::formula
