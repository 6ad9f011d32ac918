// Cells and blocks of cells: one cell, a block without a sheet, a block of one sheet, and their A1
// text. All indices are 0-based signed 64-bit integers: row 0 is the sheet's row 1, column 0 is A.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// In an end row or column: up to the last row or column of the sheet. Whole rows, whole columns and
// the whole sheet keep their shape under insertions and deletions because no shift moves an end
// past it, and none moves an end that holds it.
inline constexpr int64_t kOpenBound = 2147483647;

// The edge of a sheet, which the format fixes: rows 0 to 1048575, columns 0 (A) to 16383 (XFD).
inline constexpr int64_t kSheetRows = 1048576;
inline constexpr int64_t kSheetCols = 16384;

struct Location {
  int64_t row = 0;
  int64_t col = 0;

  bool IsInvalid() const { return row < 0 || col < 0; }
  bool operator==(const Location&) const = default;
};

// An inclusive block: `start` is its top-left cell, `end` its bottom-right one. No upper bound is
// part of the type.
struct Rect {
  Location start;
  Location end;

  Rect() = default;
  Rect(Location start_in, Location end_in) : start(start_in), end(end_in) {}

  // Start (kOpenBound, kOpenBound), end (-1, -1): invalid, and widening it by a cell or a block
  // gives exactly that cell or block.
  static Rect Empty() { return {{kOpenBound, kOpenBound}, {-1, -1}}; }

  bool IsInvalid() const {
    return start.row < 0 || end.row < start.row || start.col < 0 || end.col < start.col;
  }
  bool IsUnit() const { return start == end; }

  // Both valid, and `other` lies inside this one.
  bool ContainsRect(const Rect& other) const;
  // Both valid, and they share a cell.
  bool Intersects(const Rect& other) const;
  // Valid, `loc` valid, and inside.
  bool ContainsLocation(const Location& loc) const;

  // An invalid block becomes the one cell `loc`; a valid one grows to hold it.
  void Combine(const Location& loc) {
    if (IsInvalid()) {
      start = end = loc;
      return;
    }
    start = {std::min(start.row, loc.row), std::min(start.col, loc.col)};
    end = {std::max(end.row, loc.row), std::max(end.col, loc.col)};
  }

  // `count` rows inserted before row `pos`, or removed from `pos` on; the same for columns. A block
  // wholly inside deleted rows comes out invalid; callers drop it.
  void InsertHorizontally(int64_t pos, int64_t count);
  void DeleteHorizontally(int64_t pos, int64_t count);
  void InsertVertically(int64_t pos, int64_t count);
  void DeleteVertically(int64_t pos, int64_t count);

  bool operator==(const Rect&) const = default;
};

inline bool IsContainedRect(const Rect& a, const Rect& b) { return a.ContainsRect(b); }
inline bool IsIntersected(const Rect& a, const Rect& b) { return a.Intersects(b); }
inline bool IsContainedLocation(const Rect& rect, const Location& loc) {
  return rect.ContainsLocation(loc);
}

// The common cells of two valid blocks, or Rect::Empty().
Rect Intersect(const Rect& a, const Rect& b);

// The parts of `a` that `b` does not cover, as at most four disjoint blocks in the order top, left,
// right, bottom; `a` itself when either is invalid or they do not meet.
std::vector<Rect> Subtract(const Rect& a, const Rect& b);
// `a` minus every block of the list that is valid and meets `a`.
std::vector<Rect> Subtract(const Rect& a, const std::vector<Rect>& list);

// A block of one sheet, named by its id (never its display name).
struct GridRange {
  std::string sheet_id;
  Rect rect;

  GridRange() = default;
  GridRange(std::string sheet_id_in, Location start, Location end)
      : sheet_id(std::move(sheet_id_in)), rect(start, end) {}
  GridRange(std::string sheet_id_in, Rect rect_in)
      : sheet_id(std::move(sheet_id_in)), rect(rect_in) {}

  bool IsInvalid() const { return sheet_id.empty() || rect.IsInvalid(); }
  bool IsUnit() const { return rect.IsUnit(); }
  // All columns of some rows; all rows of some columns; both.
  bool IsRow() const { return rect.start.col == 0 && rect.end.col == kOpenBound; }
  bool IsCol() const { return rect.start.row == 0 && rect.end.row == kOpenBound; }
  bool IsAll() const { return IsRow() && IsCol(); }

  // Equal sheet ids, and the blocks contain or meet each other.
  bool Contains(const GridRange& other) const {
    return sheet_id == other.sheet_id && rect.ContainsRect(other.rect);
  }
  bool Intersects(const GridRange& other) const {
    return sheet_id == other.sheet_id && rect.Intersects(other.rect);
  }

  // Widens the block to hold the cell, without testing anything.
  void CombinePosition(int64_t row, int64_t col);
  // Widens the block to hold `other`'s, unless that is invalid. Sheet ids are not compared.
  void CombineRange(const GridRange& other);

  // The one shift protocol of the model: `count` rows (STDimensionType_row) or columns
  // (STDimensionType_col) inserted before `pos` or deleted from it. Whole columns ignore row shifts
  // and whole rows ignore column shifts; any other dimension changes nothing. A deletion can leave
  // the range invalid, and every holder of ranges then drops it.
  void Insert(int64_t pos, int64_t count, model::STDimensionType dimension);
  void Delete(int64_t pos, int64_t count, model::STDimensionType dimension);
  void InsertRow(int64_t pos, int64_t count) { Insert(pos, count, model::STDimensionType_row); }
  void InsertCol(int64_t pos, int64_t count) { Insert(pos, count, model::STDimensionType_col); }
  void DeleteRow(int64_t pos, int64_t count) { Delete(pos, count, model::STDimensionType_row); }
  void DeleteCol(int64_t pos, int64_t count) { Delete(pos, count, model::STDimensionType_col); }

  // "sheet (r1,c1),(r2,c2)", for logs.
  std::string ToString() const;

  bool operator==(const GridRange&) const = default;
};

inline bool IsContained(const GridRange& a, const GridRange& b) { return a.Contains(b); }
inline bool IsIntersected(const GridRange& a, const GridRange& b) { return a.Intersects(b); }

// `a`'s sheet with the common cells of both, or with Rect::Empty() when they do not meet or lie on
// different sheets.
GridRange GetIntersects(const GridRange& a, const GridRange& b);
// The parts of `a` that `b` does not cover; `a` itself for different sheets.
std::vector<GridRange> Subtract(const GridRange& a, const GridRange& b);

GridRange MakeRowOfGridRange(std::string sheet_id, int64_t start_row, int64_t end_row);
GridRange MakeColOfGridRange(std::string sheet_id, int64_t start_col, int64_t end_col);
GridRange MakeAllOfGridRange(std::string sheet_id);

// The key of a range in hash sets and maps: the sheet id's bytes, then the low 32 bits of r1, r2,
// c1 and c2, each as 4 little-endian bytes.
std::string GridRangeToId(const GridRange& range);

struct GridRangeHash {
  size_t operator()(const GridRange& range) const;
};

// ---- A1 text ----

// A cell name such as B3, $B$3 or xfd1048576: letters, then digits, each run optionally behind one
// "$". Fails with InvalidArgumentError "Invalid location: TEXT" for anything else, for row 0, and
// for runs whose value does not fit 64 bits. No upper bound is applied.
ErrorOr<Location> ParseLocation(std::string_view text);
// A row number such as 3 or $3; fails with "Invalid Row: TEXT".
ErrorOr<int64_t> ParseRow(std::string_view text);
// Column letters such as B or $B; fails with "Invalid Col: TEXT".
ErrorOr<int64_t> ParseCol(std::string_view text);

// The upper-case letters of a 1-based column number: 1 is A, 16384 XFD; empty for 0 or less.
std::string GenerateColName(int64_t number);
// The cell name of a location, such as A1; the row number alone for a negative column.
std::string FormatLocation(const Location& loc);

}  // namespace brevane::docs::core::sheet
