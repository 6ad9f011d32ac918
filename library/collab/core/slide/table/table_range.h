#pragma once

#include <cstdint>
#include <vector>

namespace brevane::docs::core::slide {

// A cell of a table, by zero-based row and column.
struct Position {
  int64_t row = 0;
  int64_t col = 0;

  bool operator==(const Position&) const = default;
};

// An end row or column equal to this stands for the last row or column of the table.
inline constexpr int64_t kTableRangeEnd = 2147483647;

// A rectangle of table cells, both corners inclusive. It is invalid when a start is negative or an
// end lies before its start, which is how a delete marks a range as gone.
class TableRange {
 public:
  TableRange(const Position& start, const Position& end) : start_(start), end_(end) {}

  const Position& start() const { return start_; }
  const Position& end() const { return end_; }
  bool operator==(const TableRange&) const = default;

  bool IsUnit() const { return start_ == end_; }
  bool IsRow() const { return start_.col == 0 && end_.col == kTableRangeEnd; }
  bool IsCol() const { return start_.row == 0 && end_.row == kTableRangeEnd; }
  bool IsAll() const { return IsRow() && IsCol(); }
  bool IsInvalid() const {
    return start_.row < 0 || end_.row < start_.row || start_.col < 0 || end_.col < start_.col;
  }

  // Both false when either range is invalid. Ranges that only touch do not intersect.
  bool Contains(const TableRange& other) const;
  bool Intersects(const TableRange& other) const;

  // Follow `count` rows or columns inserted before `index`, or deleted from `index` on. A range of
  // whole columns ignores rows and one of whole rows ignores columns. An insert clamps an end at
  // kTableRangeEnd; a delete may leave the range invalid.
  void InsertRow(int64_t index, int64_t count) {
    Insert(index, count, IsCol(), start_.row, end_.row);
  }
  void DeleteRow(int64_t index, int64_t count) {
    Delete(index, count, IsCol(), start_.row, end_.row);
  }
  void InsertCol(int64_t index, int64_t count) {
    Insert(index, count, IsRow(), start_.col, end_.col);
  }
  void DeleteCol(int64_t index, int64_t count) {
    Delete(index, count, IsRow(), start_.col, end_.col);
  }

 private:
  static void Insert(int64_t index, int64_t count, bool spans_all, int64_t& start, int64_t& end);
  static void Delete(int64_t index, int64_t count, bool spans_all, int64_t& start, int64_t& end);

  Position start_;
  Position end_;
};

bool IsContained(const TableRange& outer, const TableRange& inner);
bool IsIntersected(const TableRange& a, const TableRange& b);
// The common rectangle, or (kTableRangeEnd, kTableRangeEnd)-(-1, -1) when there is none.
TableRange GetIntersects(const TableRange& a, const TableRange& b);
TableRange MakeRowOfTableRange(int64_t first_row, int64_t last_row);
TableRange MakeColOfTableRange(int64_t first_col, int64_t last_col);
TableRange MakeAllOfTableRange();

// The merged areas of one table, in the order they were merged. Every stored range is valid, none
// intersects another, and after a delete none is a single cell. Each operation is a linear walk.
class MergeManager {
 public:
  const std::vector<TableRange>& merged_ranges() const { return merged_ranges_; }

  // Appends the range unless it is invalid or intersects a stored one.
  void AddMergedRange(const TableRange& range);
  bool IsMergeValid(const TableRange& range) const;
  // Removes the first stored range equal to `range`, if any.
  void RemoveMergedRange(const TableRange& range);
  void Erase(const TableRange& range) { RemoveMergedRange(range); }
  bool IsUnmergeValid(const TableRange& range) const;
  bool IsIntersectedWithNewRange(const TableRange& range) const;

  void InsertRow(int64_t index, int64_t count);
  void InsertCol(int64_t index, int64_t count);
  // These drop the ranges that end up invalid or a single cell.
  void DeleteRow(int64_t index, int64_t count);
  void DeleteCol(int64_t index, int64_t count);

 private:
  void DropCollapsed();

  std::vector<TableRange> merged_ranges_;
};

}  // namespace brevane::docs::core::slide
