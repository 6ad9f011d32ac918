/*
 * Does the arithmetic of inclusive cell rectangles and converts cell names to and from 0-based
 * rows and columns. Row and column shifts end in InsertSpan and DeleteSpan, which work on one axis
 * and leave an end of kOpenBound open. The name parsers split their text with TakeRun and turn
 * each run into a number that goes negative when it does not fit, so one range check refuses both
 * zero rows and overflow.
 */
#include "collab/core/sheet/grid/location.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "bedrock/error/error.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/find_location.h"

namespace brevane::docs::core::sheet {
namespace {

// An insertion at or before `first` moves the span; one further in, up to `last` itself, widens
// it. With 2 inserted at 5, 6..7 becomes 8..9 and 3..7 becomes 3..9. The end is capped at
// kOpenBound, so an open span stays open.
void InsertSpan(int64_t& first, int64_t& last, int64_t pos, int64_t count) {
  if (last >= pos) last = last + count >= kOpenBound ? kOpenBound : last + count;
  if (first >= pos) first += count;
}

// With 3 deleted at 5, 6..9 becomes 5..6 and 3..6 becomes 3..4. A span deleted whole ends before
// it starts, as 5..7 becomes 5..4; Grid::DeleteRow relies on that to notice that nothing is left.
void DeleteSpan(int64_t& first, int64_t& last, int64_t pos, int64_t count) {
  if (first >= pos) {
    first = std::max(first - count, pos);
    if (last != kOpenBound) last -= count;
  } else if (last >= pos && last != kOpenBound) {
    last = std::max(last - count, pos - 1);
  }
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The bijective base-26 value of a run of letters, minus 1; -1 when it does not fit.
int64_t ColumnOfLetters(std::string_view letters) {
  int64_t value = 0;
  for (const char c : letters) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so A and a both count 1. AA
    // gives 1 * 26 + 1 = 27, and 26 after the final minus 1; an empty run gives -1.
    const int64_t digit = (c | 0x20) - 'a' + 1;
    // Tested before the multiplication, because signed overflow is undefined behaviour and could
    // not be detected afterwards.
    if (value > (kMax - digit) / 26) return -1;
    value = value * 26 + digit;
  }
  return value - 1;
}

// The decimal value of a run of digits; -1 when it does not fit.
int64_t NumberOfDigits(std::string_view digits) {
  int64_t value = 0;
  for (const char c : digits) {
    const int64_t digit = c - '0';
    if (value > (kMax - digit) / 10) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// Splits off an optional "$" and then the longest run of characters that `accept` takes.
std::string_view TakeRun(std::string_view& text, bool (*accept)(char)) {
  // The "$" goes even if no run follows, but a second one stays: $$A yields an empty run, which
  // the callers refuse.
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  const size_t length = std::find_if_not(text.begin(), text.end(), accept) - text.begin();
  const std::string_view run = text.substr(0, length);
  text.remove_prefix(length);
  return run;
}

}  // namespace

bool Rect::ContainsRect(const Rect& other) const {
  return !IsInvalid() && !other.IsInvalid() && start.row <= other.start.row &&
         end.row >= other.end.row && start.col <= other.start.col && end.col >= other.end.col;
}

bool Rect::Intersects(const Rect& other) const {
  return !IsInvalid() && !other.IsInvalid() && start.row <= other.end.row &&
         end.row >= other.start.row && start.col <= other.end.col && end.col >= other.start.col;
}

bool Rect::ContainsLocation(const Location& loc) const {
  return !IsInvalid() && !loc.IsInvalid() && start.row <= loc.row && loc.row <= end.row &&
         start.col <= loc.col && loc.col <= end.col;
}

// The horizontal pair changes rows, the vertical pair columns.
void Rect::InsertHorizontally(int64_t pos, int64_t count) {
  InsertSpan(start.row, end.row, pos, count);
}
void Rect::DeleteHorizontally(int64_t pos, int64_t count) {
  DeleteSpan(start.row, end.row, pos, count);
}
void Rect::InsertVertically(int64_t pos, int64_t count) {
  InsertSpan(start.col, end.col, pos, count);
}
void Rect::DeleteVertically(int64_t pos, int64_t count) {
  DeleteSpan(start.col, end.col, pos, count);
}

Rect Intersect(const Rect& a, const Rect& b) {
  if (!a.Intersects(b)) return Rect::Empty();
  return {{std::max(a.start.row, b.start.row), std::max(a.start.col, b.start.col)},
          {std::min(a.end.row, b.end.row), std::min(a.end.col, b.end.col)}};
}

// Cuts `a` into at most four pieces that do not overlap: full-width bands above and below `b`, and
// side parts for the shared rows only. Taking (3,3)-(5,5) from (0,0)-(9,9) leaves (0,0)-(2,9),
// (3,0)-(5,2), (3,6)-(5,9) and (6,0)-(9,9). If `b` covers `a`, the list is empty.
std::vector<Rect> Subtract(const Rect& a, const Rect& b) {
  if (!a.Intersects(b)) return {a};
  const int64_t top = std::max(a.start.row, b.start.row);
  const int64_t bottom = std::min(a.end.row, b.end.row);
  std::vector<Rect> pieces;
  if (a.start.row < b.start.row) {
    pieces.push_back({a.start, {b.start.row - 1, a.end.col}});
  }
  const Rect left{{top, a.start.col}, {bottom, b.start.col - 1}};
  if (!left.IsInvalid()) pieces.push_back(left);
  const Rect right{{top, b.end.col + 1}, {bottom, a.end.col}};
  if (!right.IsInvalid()) pieces.push_back(right);
  const Rect lower{{b.end.row + 1, a.start.col}, a.end};
  if (!lower.IsInvalid()) pieces.push_back(lower);
  return pieces;
}

std::vector<Rect> Subtract(const Rect& a, const std::vector<Rect>& list) {
  std::vector<Rect> pieces{a};
  for (const Rect& b : list) {
    // Each rectangle is cut from what the earlier ones left, so overlaps and repeats do no harm.
    // One that misses `a` misses its pieces too.
    if (!a.Intersects(b)) continue;
    std::vector<Rect> next;
    for (const Rect& piece : pieces) {
      for (const Rect& part : Subtract(piece, b)) next.push_back(part);
    }
    pieces = std::move(next);
  }
  return pieces;
}

void GridRange::CombinePosition(int64_t row, int64_t col) {
  rect.start = {std::min(rect.start.row, row), std::min(rect.start.col, col)};
  rect.end = {std::max(rect.end.row, row), std::max(rect.end.col, col)};
}

void GridRange::CombineRange(const GridRange& other) {
  // The bounds of an invalid range would widen this one wrongly. Sheet ids are not compared; this
  // range keeps its own.
  if (other.IsInvalid()) return;
  rect.start = {std::min(rect.start.row, other.rect.start.row),
                std::min(rect.start.col, other.rect.start.col)};
  rect.end = {std::max(rect.end.row, other.rect.end.row),
              std::max(rect.end.col, other.rect.end.col)};
}

void GridRange::Insert(int64_t pos, int64_t count, model::STDimensionType dimension) {
  // A range for which IsCol() holds keeps its rows: with rows 0 to kOpenBound, inserting 2 at row
  // 0 would otherwise move its start to 2.
  if (dimension == model::STDimensionType_row && !IsCol()) rect.InsertHorizontally(pos, count);
  if (dimension == model::STDimensionType_col && !IsRow()) rect.InsertVertically(pos, count);
}

void GridRange::Delete(int64_t pos, int64_t count, model::STDimensionType dimension) {
  if (dimension == model::STDimensionType_row && !IsCol()) rect.DeleteHorizontally(pos, count);
  if (dimension == model::STDimensionType_col && !IsRow()) rect.DeleteVertically(pos, count);
}

std::string GridRange::ToString() const {
  return Format("{} ({},{}),({},{})", sheet_id, rect.start.row, rect.start.col, rect.end.row,
                rect.end.col);
}

GridRange GetIntersects(const GridRange& a, const GridRange& b) {
  if (a.sheet_id != b.sheet_id) return {a.sheet_id, Rect::Empty()};
  return {a.sheet_id, Intersect(a.rect, b.rect)};
}

std::vector<GridRange> Subtract(const GridRange& a, const GridRange& b) {
  if (a.sheet_id != b.sheet_id) return {a};
  std::vector<GridRange> pieces;
  for (const Rect& rect : Subtract(a.rect, b.rect)) pieces.emplace_back(a.sheet_id, rect);
  return pieces;
}

GridRange MakeRowOfGridRange(std::string sheet_id, int64_t start_row, int64_t end_row) {
  return {std::move(sheet_id), {start_row, 0}, {end_row, kOpenBound}};
}

GridRange MakeColOfGridRange(std::string sheet_id, int64_t start_col, int64_t end_col) {
  return {std::move(sheet_id), {0, start_col}, {kOpenBound, end_col}};
}

GridRange MakeAllOfGridRange(std::string sheet_id) {
  return {std::move(sheet_id), {0, 0}, {kOpenBound, kOpenBound}};
}

std::string GridRangeToId(const GridRange& range) {
  // The bounds follow the id as 4 bytes each, low byte first, so 258 becomes 2, 1, 0, 0. The tail
  // is always 16 bytes, so the id's length follows from the key's. Bytes may be zero: the key is
  // not a C string.
  std::string key = range.sheet_id;
  key.reserve(key.size() + 16);
  for (const int64_t bound :
       {range.rect.start.row, range.rect.end.row, range.rect.start.col, range.rect.end.col}) {
    const auto low = static_cast<uint32_t>(bound);
    for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>(low >> shift));
  }
  return key;
}

size_t GridRangeHash::operator()(const GridRange& range) const {
  return std::hash<std::string>{}(GridRangeToId(range));
}

std::optional<Location> FindLocation(std::string_view text) {
  std::string_view rest = text;
  const std::string_view letters = TakeRun(rest, IsLetter);
  const std::string_view digits = TakeRun(rest, IsDigit);
  const int64_t col = ColumnOfLetters(letters);
  // B3 gives row 2, column 1. A0 gives row -1 and overflowing digits give -2, so both are refused;
  // leading zeros are accepted.
  const int64_t row = NumberOfDigits(digits) - 1;
  if (!rest.empty() || letters.empty() || digits.empty() || col < 0 || row < 0) {
    return std::nullopt;
  }
  return Location{row, col};
}

ErrorOr<Location> ParseLocation(std::string_view text) {
  const std::optional<Location> location = FindLocation(text);
  if (!location) return InvalidArgumentError("Invalid location: {}", text);
  return *location;
}

ErrorOr<int64_t> ParseRow(std::string_view text) {
  std::string_view rest = text;
  const std::string_view digits = TakeRun(rest, IsDigit);
  const int64_t number = NumberOfDigits(digits);
  if (!rest.empty() || digits.empty() || number < 1) {
    return InvalidArgumentError("Invalid Row: {}", text);
  }
  return number - 1;
}

ErrorOr<int64_t> ParseCol(std::string_view text) {
  std::string_view rest = text;
  const std::string_view letters = TakeRun(rest, IsLetter);
  const int64_t col = ColumnOfLetters(letters);
  if (!rest.empty() || letters.empty() || col < 0) {
    return InvalidArgumentError("Invalid Col: {}", text);
  }
  return col;
}

// No letter stands for zero, so each round takes 1 off first: 28 gives 27 % 26 = 1, B, then 27 /
// 26 = 1 gives A, reversed to AB. Zero or less gives an empty name.
std::string GenerateColName(int64_t number) {
  std::string name;
  while (number > 0) {
    const int64_t c = number - 1;
    name.push_back(static_cast<char>('A' + c % 26));
    number = c / 26;
  }
  std::reverse(name.begin(), name.end());
  return name;
}

std::string FormatLocation(const Location& loc) {
  // Both parts become 1-based here: (2, 27) gives AB3, which FindLocation reads back as (2, 27).
  return Format("{}{}", GenerateColName(loc.col + 1), loc.row + 1);
}

}  // namespace brevane::docs::core::sheet
