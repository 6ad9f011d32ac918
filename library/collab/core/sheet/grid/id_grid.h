#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {

// The order of a walk: rows in the outer loop (columns of a row left to right inside), or columns.
enum class DimensionFirst : int32_t { kRow = 0, kCol = 1 };
// Step directions: 0 forward (left to right, top to bottom), anything else backward.
using HorizontalDir = int32_t;
using VerticalDir = int32_t;

// A sparse two-dimensional array of ids, allocated in blocks of 64 rows by 32 columns where a cell
// has been written. Every cell outside all blocks, and every cell of a new block, reads as the
// default value. `bounds()` covers every cell written or cleared since the grid was made (it only
// widens, except through deletions) and is Rect::Empty() before the first write.
//
// A copy shares every block with its source and copies a block only when one of the two writes
// into it, so that copying a sheet is cheap and neither copy sees the other's changes. Rows and
// columns are 0 or more and below 2^31; counts are positive.
template <typename T>
class Grid {
 public:
  static constexpr int kBlockRows = 64;
  static constexpr int kBlockCols = 32;
  using Block = std::array<T, kBlockRows * kBlockCols>;

  explicit Grid(T default_value = T(-1)) : default_value_(default_value) {}
  // A copy or a move shares the blocks, so both sides forget the block last written.
  Grid(const Grid& other)
      : default_value_(other.default_value_),
        bounds_(other.bounds_),
        occupied_(other.occupied_),
        blocks_(other.blocks_),
        table_(other.table_) {
    other.last_ = {};
  }
  Grid(Grid&& other) noexcept
      : default_value_(other.default_value_),
        bounds_(other.bounds_),
        occupied_(other.occupied_),
        blocks_(other.blocks_),
        table_(std::move(other.table_)) {
    other.last_ = {};
  }
  Grid& operator=(const Grid& other) {
    if (this != &other) *this = Grid(other);
    return *this;
  }
  Grid& operator=(Grid&& other) noexcept {
    default_value_ = other.default_value_;
    bounds_ = other.bounds_;
    occupied_ = other.occupied_;
    blocks_ = other.blocks_;
    table_ = std::move(other.table_);
    last_ = {};
    other.last_ = {};
    return *this;
  }
  ~Grid() = default;

  T default_value() const { return default_value_; }
  const Rect& bounds() const { return bounds_; }
  // How many cells hold something other than the default value, and how many blocks hold them.
  int64_t occupied() const { return occupied_; }
  int64_t blocks() const { return blocks_; }

  // The place of the cell in its block.
  static size_t Index(int64_t row, int64_t col) {
    return static_cast<size_t>(row) % kBlockRows * kBlockCols +
           static_cast<size_t>(col) % kBlockCols;
  }

  T Get(int64_t row, int64_t col) const {
    const Block* block = FindBlock(row / kBlockRows, col / kBlockCols);
    return block == nullptr ? default_value_ : (*block)[Index(row, col)];
  }

  // The block's cells, or null where no block was made. Valid until the next change.
  const Block* FindBlock(int64_t block_row, int64_t block_col) const {
    if (table_ == nullptr || block_row >= static_cast<int64_t>(table_->size())) return nullptr;
    const auto& blocks = (*table_)[block_row];
    return block_col < static_cast<int64_t>(blocks.size()) ? blocks[block_col].get() : nullptr;
  }

  // Whether a block was made in block row `block_row` among the block columns first to last, or
  // in block column `block_col` among the block rows first to last.
  bool HasBlockInRow(int64_t block_row, int64_t first, int64_t last) const {
    for (int64_t block_col = first; block_col <= last; ++block_col) {
      if (FindBlock(block_row, block_col) != nullptr) return true;
    }
    return false;
  }
  bool HasBlockInCol(int64_t block_col, int64_t first, int64_t last) const {
    for (int64_t block_row = first; block_row <= last; ++block_row) {
      if (FindBlock(block_row, block_col) != nullptr) return true;
    }
    return false;
  }

  // Writes `id` into the cell and widens `bounds()` to it. Writing the default value clears it.
  void Set(int64_t row, int64_t col, T id) {
    // Rows and columns are not negative: unsigned division is the same and shorter.
    T& cell = BlockToWrite(
        static_cast<int64_t>(static_cast<uint64_t>(row) / kBlockRows),
        static_cast<int64_t>(static_cast<uint64_t>(col) / kBlockCols))[Index(row, col)];
    occupied_ += (id != default_value_) - (cell != default_value_);
    cell = id;
    bounds_.Combine({row, col});
  }

  void InsertRow(int64_t row, int64_t count);
  void DeleteRow(int64_t row, int64_t count);
  void InsertCol(int64_t col, int64_t count);
  void DeleteCol(int64_t col, int64_t count);

 private:
  using Table = std::vector<std::vector<std::shared_ptr<Block>>>;

  // A block whose every cell holds the default value.
  std::shared_ptr<Block> NewEmptyBlock() const {
    auto block = std::make_shared<Block>();
    block->fill(default_value_);
    return block;
  }

  // The block last written, which this grid alone holds while it is remembered: cells written one
  // after another mostly fall into it, and then need neither a search nor a check of its sharing.
  struct LastBlock {
    int64_t row = -1;
    int64_t col = -1;
    Block* block = nullptr;
  };

  Block& BlockToWrite(int64_t block_row, int64_t block_col) {
    if (last_.block != nullptr && last_.row == block_row && last_.col == block_col) {
      return *last_.block;
    }
    Block& block = GetOrCreateBlock(block_row, block_col);
    last_ = {block_row, block_col, &block};
    return block;
  }

  Block& GetOrCreateBlock(int64_t block_row, int64_t block_col) {
    if (table_ == nullptr) {
      table_ = std::make_shared<Table>();
    } else if (table_.use_count() > 1) {
      table_ = std::make_shared<Table>(*table_);
    }
    Table& table = *table_;
    if (block_row >= static_cast<int64_t>(table.size())) table.resize(block_row + 1);
    auto& blocks = table[block_row];
    if (block_col >= static_cast<int64_t>(blocks.size())) blocks.resize(block_col + 1);
    std::shared_ptr<Block>& block = blocks[block_col];
    if (block == nullptr) {
      block = NewEmptyBlock();
      ++blocks_;
    } else if (block.use_count() > 1) {
      block = std::make_shared<Block>(*block);
    }
    return *block;
  }

  // The column blocks that `bounds()` touches; first > last when it is empty.
  int64_t FirstBlockCol() const { return bounds_.start.col / kBlockCols; }
  int64_t LastBlockCol() const { return bounds_.end.col < 0 ? -1 : bounds_.end.col / kBlockCols; }
  int64_t FirstBlockRow() const { return bounds_.start.row / kBlockRows; }
  int64_t LastBlockRow() const { return bounds_.end.row < 0 ? -1 : bounds_.end.row / kBlockRows; }

  // Moves one row's ids to a row whose cells hold the default value. False when the source's block
  // row has no block at all.
  bool MoveRow(int64_t src, int64_t dst);
  // The same for columns.
  bool MoveCol(int64_t src, int64_t dst);
  void ClearRow(int64_t row);
  void ClearCol(int64_t col);

  T default_value_;
  Rect bounds_ = Rect::Empty();
  int64_t occupied_ = 0;
  int64_t blocks_ = 0;
  std::shared_ptr<Table> table_;
  // Forgotten by a copy on both sides, since a block that two grids share must be copied first.
  mutable LastBlock last_;
};

template <typename T>
bool Grid<T>::MoveRow(int64_t src, int64_t dst) {
  bool moved = false;
  for (int64_t bc = FirstBlockCol(); bc <= LastBlockCol(); ++bc) {
    if (FindBlock(src / kBlockRows, bc) == nullptr) continue;
    moved = true;
    Block& target = GetOrCreateBlock(dst / kBlockRows, bc);
    Block& source = GetOrCreateBlock(src / kBlockRows, bc);
    const size_t from = Index(src, 0);
    const size_t to = Index(dst, 0);
    std::copy_n(source.begin() + from, kBlockCols, target.begin() + to);
    std::fill_n(source.begin() + from, kBlockCols, default_value_);
  }
  return moved;
}

template <typename T>
bool Grid<T>::MoveCol(int64_t src, int64_t dst) {
  bool moved = false;
  for (int64_t br = FirstBlockRow(); br <= LastBlockRow(); ++br) {
    if (FindBlock(br, src / kBlockCols) == nullptr) continue;
    moved = true;
    Block& target = GetOrCreateBlock(br, dst / kBlockCols);
    Block& source = GetOrCreateBlock(br, src / kBlockCols);
    for (int r = 0; r < kBlockRows; ++r) {
      T& from = source[r * kBlockCols + src % kBlockCols];
      target[r * kBlockCols + dst % kBlockCols] = from;
      from = default_value_;
    }
  }
  return moved;
}

template <typename T>
void Grid<T>::ClearRow(int64_t row) {
  for (int64_t bc = FirstBlockCol(); bc <= LastBlockCol(); ++bc) {
    if (FindBlock(row / kBlockRows, bc) == nullptr) continue;
    Block& block = GetOrCreateBlock(row / kBlockRows, bc);
    for (size_t i = Index(row, 0), end = i + kBlockCols; i < end; ++i) {
      occupied_ -= block[i] != default_value_;
      block[i] = default_value_;
    }
  }
}

template <typename T>
void Grid<T>::ClearCol(int64_t col) {
  for (int64_t br = FirstBlockRow(); br <= LastBlockRow(); ++br) {
    if (FindBlock(br, col / kBlockCols) == nullptr) continue;
    Block& block = GetOrCreateBlock(br, col / kBlockCols);
    for (int r = 0; r < kBlockRows; ++r) {
      T& cell = block[r * kBlockCols + col % kBlockCols];
      occupied_ -= cell != default_value_;
      cell = default_value_;
    }
  }
}

template <typename T>
void Grid<T>::InsertRow(int64_t row, int64_t count) {
  if (count <= 0 || bounds_.end.row < row) return;
  for (int64_t r = bounds_.end.row; r >= row; --r) {
    if (!MoveRow(r, r + count)) r = r / kBlockRows * kBlockRows;
  }
  bounds_.InsertHorizontally(row, count);
}

template <typename T>
void Grid<T>::DeleteRow(int64_t row, int64_t count) {
  if (count <= 0 || bounds_.end.row < row) return;
  for (int64_t r = row, end = std::min(row + count, bounds_.end.row + 1); r < end; ++r) {
    ClearRow(r);
  }
  for (int64_t r = row + count; r <= bounds_.end.row; ++r) {
    if (!MoveRow(r, r - count)) r = r / kBlockRows * kBlockRows + kBlockRows - 1;
  }
  bounds_.DeleteHorizontally(row, count);
  if (bounds_.IsInvalid()) bounds_ = Rect::Empty();
}

template <typename T>
void Grid<T>::InsertCol(int64_t col, int64_t count) {
  if (count <= 0 || bounds_.end.col < col) return;
  for (int64_t c = bounds_.end.col; c >= col; --c) {
    if (!MoveCol(c, c + count)) c = c / kBlockCols * kBlockCols;
  }
  bounds_.InsertVertically(col, count);
}

template <typename T>
void Grid<T>::DeleteCol(int64_t col, int64_t count) {
  if (count <= 0 || bounds_.end.col < col) return;
  for (int64_t c = col, end = std::min(col + count, bounds_.end.col + 1); c < end; ++c) {
    ClearCol(c);
  }
  for (int64_t c = col + count; c <= bounds_.end.col; ++c) {
    if (!MoveCol(c, c - count)) c = c / kBlockCols * kBlockCols + kBlockCols - 1;
  }
  bounds_.DeleteVertically(col, count);
  if (bounds_.IsInvalid()) bounds_ = Rect::Empty();
}

template <typename T>
class GridView;

// A cell of a view that holds an id, or the end of the walk.
template <typename T>
class CellIterator {
 public:
  CellIterator() = default;
  CellIterator(const GridView<T>* view, int64_t row, int64_t col, bool forward)
      : view_(view), row_(row), col_(col), forward_(forward) {}

  int64_t row() const { return row_; }
  int64_t col() const { return col_; }
  T id() const { return (*block_)[Grid<T>::Index(row_, col_)]; }
  bool at_end() const { return view_ == nullptr; }

  // Moves to the next cell holding an id in the view's order, in the directions given.
  void RowFirstNext(HorizontalDir h, VerticalDir v) { Step(DimensionFirst::kRow, h, v); }
  void ColFirstNext(HorizontalDir h, VerticalDir v) { Step(DimensionFirst::kCol, h, v); }

  CellIterator& operator++() {
    const int32_t dir = forward_ ? 0 : 1;
    Step(view_->order(), dir, dir);
    return *this;
  }
  const CellIterator& operator*() const { return *this; }
  bool operator==(const CellIterator& other) const {
    if (at_end() || other.at_end()) return at_end() == other.at_end();
    return row_ == other.row_ && col_ == other.col_;
  }

 private:
  friend class GridView<T>;
  void Step(DimensionFirst order, HorizontalDir h, VerticalDir v);
  // Step() to the right along the row inside the block of the cell; false when the row holds no
  // further id there, leaving the column past the last one looked at.
  bool StepInBlock();

  const GridView<T>* view_ = nullptr;
  int64_t row_ = 0;
  int64_t col_ = 0;
  bool forward_ = true;
  // The block that holds the cell; null at the end.
  const typename Grid<T>::Block* block_ = nullptr;
};

// A read-only walk over the cells of `rect()` that hold an id, row by row or column by column. It
// skips missing blocks and everything outside the grid's bounds, so its cost follows the blocks
// that exist, not the area. The grid must outlive the view and not change during a walk.
template <typename T>
class GridView {
 public:
  GridView(const Grid<T>* grid, DimensionFirst order, Rect rect)
      : grid_(grid), order_(order), rect_(rect) {}

  const Grid<T>* grid() const { return grid_; }
  DimensionFirst order() const { return order_; }
  const Rect& rect() const { return rect_; }

  CellIterator<T> begin() const { return Seek(rect_.start.row, rect_.start.col, true); }
  CellIterator<T> end() const { return {}; }
  // The same cells as begin(), in exactly the opposite order.
  CellIterator<T> rbegin() const { return Seek(rect_.end.row, rect_.end.col, false); }
  CellIterator<T> rend() const { return {}; }

  // The first cell holding an id at or after (row, col) in the view's order and the given
  // direction; the end when there is none.
  CellIterator<T> Seek(int64_t row, int64_t col, bool forward) const {
    CellIterator<T> it(this, row, col, forward);
    const int32_t dir = forward ? 0 : 1;
    if (!Find(order_, dir, dir, it.row_, it.col_, it.block_)) it.view_ = nullptr;
    return it;
  }

 private:
  friend class CellIterator<T>;

  // From (row, col) inclusive, with the block that holds the cell found; false at the end.
  bool Find(DimensionFirst order, HorizontalDir h, VerticalDir v, int64_t& row, int64_t& col,
            const typename Grid<T>::Block*& found) const;

  const Grid<T>* grid_;
  DimensionFirst order_;
  Rect rect_;
};

template <typename T>
bool GridView<T>::Find(DimensionFirst order, HorizontalDir h, VerticalDir v, int64_t& row,
                       int64_t& col, const typename Grid<T>::Block*& found) const {
  const Rect area = Intersect(rect_, grid_->bounds());
  if (area.IsInvalid()) return false;
  // The outer and inner axes of the walk, as (index, first, last, step, block size).
  const bool rows_outer = order == DimensionFirst::kRow;
  int64_t& outer = rows_outer ? row : col;
  int64_t& inner = rows_outer ? col : row;
  const int64_t outer_lo = rows_outer ? area.start.row : area.start.col;
  const int64_t outer_hi = rows_outer ? area.end.row : area.end.col;
  const int64_t inner_lo = rows_outer ? area.start.col : area.start.row;
  const int64_t inner_hi = rows_outer ? area.end.col : area.end.row;
  const int64_t outer_step = (rows_outer ? v : h) == 0 ? 1 : -1;
  const int64_t inner_step = (rows_outer ? h : v) == 0 ? 1 : -1;
  const int64_t inner_block = rows_outer ? Grid<T>::kBlockCols : Grid<T>::kBlockRows;
  const int64_t outer_block = rows_outer ? Grid<T>::kBlockRows : Grid<T>::kBlockCols;
  const int64_t inner_start = inner_step > 0 ? inner_lo : inner_hi;
  // Whether the lines of the block line that holds `line` have no block in the walked range: a
  // sparse sheet then costs a probe per block line, not one per line and block.
  const auto block_line_empty = [&](int64_t line) {
    const int64_t first = inner_lo / inner_block;
    const int64_t last = inner_hi / inner_block;
    return rows_outer ? !grid_->HasBlockInRow(line / outer_block, first, last)
                      : !grid_->HasBlockInCol(line / outer_block, first, last);
  };

  for (;;) {
    if (outer < outer_lo || outer > outer_hi) {
      const bool before = outer_step > 0 ? outer < outer_lo : outer > outer_hi;
      if (!before) return false;
      outer = outer_step > 0 ? outer_lo : outer_hi;
      inner = inner_start;
    }
    if (inner_step > 0 ? inner < inner_lo : inner > inner_hi) inner = inner_start;
    if (inner < inner_lo || inner > inner_hi) {
      outer += outer_step;
      inner = inner_start;
      continue;
    }
    if (inner == inner_start && block_line_empty(outer)) {
      const int64_t line = outer / outer_block;
      outer = outer_step > 0 ? (line + 1) * outer_block : line * outer_block - 1;
      continue;
    }
    const auto* block = grid_->FindBlock(row / Grid<T>::kBlockRows, col / Grid<T>::kBlockCols);
    if (block == nullptr) {
      inner = inner_step > 0 ? inner / inner_block * inner_block + inner_block
                             : inner / inner_block * inner_block - 1;
      continue;
    }
    if ((*block)[Grid<T>::Index(row, col)] != grid_->default_value()) {
      found = block;
      return true;
    }
    inner += inner_step;
  }
}

template <typename T>
bool CellIterator<T>::StepInBlock() {
  // The walk ends at the view's last column, at the grid's, and here at the block's.
  const int64_t block_end = col_ / Grid<T>::kBlockCols * Grid<T>::kBlockCols + Grid<T>::kBlockCols;
  const int64_t end =
      std::min({view_->rect().end.col + 1, view_->grid()->bounds().end.col + 1, block_end});
  const T none = view_->grid()->default_value();
  for (++col_; col_ < end; ++col_) {
    if ((*block_)[Grid<T>::Index(row_, col_)] != none) return true;
  }
  return false;
}

template <typename T>
void CellIterator<T>::Step(DimensionFirst order, HorizontalDir h, VerticalDir v) {
  if (view_ == nullptr) return;
  if (order == DimensionFirst::kRow) {
    // Most steps of a rows-first walk stay in the block of the cell: no search for them.
    if (h == 0) {
      if (StepInBlock()) return;
    } else {
      --col_;
    }
  } else {
    row_ += v == 0 ? 1 : -1;
  }
  if (!view_->Find(order, h, v, row_, col_, block_)) {
    view_ = nullptr;
    block_ = nullptr;
  }
}

}  // namespace brevane::docs::core::sheet
