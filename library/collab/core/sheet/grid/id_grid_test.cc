/*
 * Tests the id grid, its views and the range tree in two ways: small cases worked out by hand, and
 * long random runs compared with a plain container searched by brute force. Walk turns a view into
 * a list of cells, which the grid tests compare with an expected list in both directions. The
 * random runs use fixed seeds, so a failure repeats; adding or moving one draw changes the
 * operations that follow.
 */
#include "collab/core/sheet/grid/id_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet {
namespace {

using Cells = std::vector<std::pair<int64_t, int64_t>>;

// The cells a walk visits, each checked to give the id that the grid holds there.
Cells Walk(const GridView<int32_t>& view, bool forward) {
  Cells cells;
  for (auto it = forward ? view.begin() : view.rbegin(); it != view.end(); ++it) {
    // id() reads the block that the iterator remembers while Get() searches for it anew, so a step
    // that moves the cell but keeps an old block shows up here.
    EXPECT_EQ(it.id(), view.grid()->Get(it.row(), it.col()));
    cells.emplace_back(it.row(), it.col());
  }
  return cells;
}

TEST(GridTest, ShiftsAndViews) {
  Grid<int32_t> grid;
  EXPECT_EQ(grid.Get(5, 5), -1);
  EXPECT_TRUE(Walk({&grid, DimensionFirst::kRow, {{0, 0}, {9, 9}}}, true).empty());
  grid.Set(100, 40, 7);
  EXPECT_NE(grid.FindBlock(1, 1), nullptr);
  EXPECT_EQ(grid.FindBlock(0, 0), nullptr);
  EXPECT_EQ(grid.bounds(), Rect({100, 40}, {100, 40}));

  Grid<int32_t> rows;
  for (const int64_t row : {3, 5, 70}) rows.Set(row, 0, static_cast<int32_t>(row));
  // Rows move from the bottom up, 70 to 72 before 5 to 7, so that no row lands on one still to be
  // moved; row 3 lies above the insertion and stays.
  rows.InsertRow(5, 2);
  EXPECT_EQ(rows.Get(7, 0), 5);
  EXPECT_EQ(rows.Get(72, 0), 70);
  EXPECT_EQ(rows.Get(5, 0), -1);
  EXPECT_EQ(rows.bounds(), Rect({3, 0}, {72, 0}));
  rows.Set(9, 0, 9);
  rows.DeleteRow(5, 2);
  EXPECT_EQ(rows.Get(5, 0), 5);
  EXPECT_EQ(rows.Get(7, 0), 9);
  EXPECT_EQ(rows.Get(70, 0), 70);
  // The deletion reaches past the last used row, 70. The row span 3 to 70 becomes 0 to -30, which
  // is invalid, so the grid resets its bounds to Rect::Empty().
  rows.DeleteRow(0, 100);
  EXPECT_EQ(rows.bounds(), Rect::Empty());
  EXPECT_EQ(rows.occupied(), 0);

  Grid<int32_t> small;
  small.Set(1, 0, 1);
  small.Set(0, 5, 2);
  const Rect area({0, 0}, {1, 5});
  EXPECT_EQ(Walk({&small, DimensionFirst::kRow, area}, true), (Cells{{0, 5}, {1, 0}}));
  EXPECT_EQ(Walk({&small, DimensionFirst::kCol, area}, true), (Cells{{1, 0}, {0, 5}}));
  EXPECT_EQ(Walk({&small, DimensionFirst::kRow, area}, false), (Cells{{1, 0}, {0, 5}}));
  EXPECT_TRUE(Walk({&small, DimensionFirst::kRow, {{5, 5}, {9, 9}}}, true).empty());
}

// Random writes and shifts against a map of every cell, and views against a filtered scan.
TEST(GridTest, AgreesWithAMapOfCells) {
  std::mt19937 engine(3);
  auto random = [&engine] { return static_cast<int64_t>(engine()); };
  for (int round = 0; round < 40; ++round) {
    Grid<int32_t> grid;
    std::map<std::pair<int64_t, int64_t>, int32_t> model;
    const Grid<int32_t> empty_copy = grid;
    for (int step = 0; step < 200; ++step) {
      // Rows up to 299 and columns up to 99 spread over several blocks, and a count of up to 70
      // exceeds a block's 64 rows and 32 columns, so shifts also carry ids over whole blocks.
      const int64_t a = random() % 300;
      const int64_t b = 1 + random() % 70;
      const int kind = random() % 6;
      std::map<std::pair<int64_t, int64_t>, int32_t> next;
      if (kind <= 1) {
        const int64_t col = random() % 100;
        // About one write in five stores the default value, which clears the cell; the model drops
        // such a cell, so its size stays equal to occupied().
        const auto id = static_cast<int32_t>(random() % 5 == 0 ? -1 : random() % 1000);
        grid.Set(a, col, id);
        if (id < 0) {
          model.erase({a, col});
        } else {
          model[{a, col}] = id;
        }
        continue;
      }
      for (const auto& [cell, id] : model) {
        auto [row, col] = cell;
        // Kinds 2 and 3 shift rows, 4 and 5 columns; the even kind of each pair inserts and the
        // odd one deletes. Deleting 3 rows at 10 drops row 11 and brings row 13 to 10.
        int64_t& at = kind <= 3 ? row : col;
        if (kind % 2 == 0) {
          if (at >= a) at += b;
        } else if (at >= a && at < a + b) {
          continue;
        } else if (at >= a + b) {
          at -= b;
        }
        next[{row, col}] = id;
      }
      model = std::move(next);
      switch (kind) {
        case 2:
          grid.InsertRow(a, b);
          break;
        case 3:
          grid.DeleteRow(a, b);
          break;
        case 4:
          grid.InsertCol(a, b);
          break;
        default:
          grid.DeleteCol(a, b);
      }
    }
    ASSERT_EQ(grid.occupied(), static_cast<int64_t>(model.size()));
    for (const auto& [cell, id] : model) ASSERT_EQ(grid.Get(cell.first, cell.second), id);
    for (int query = 0; query < 20; ++query) {
      const int64_t r1 = random() % 400, c1 = random() % 150;
      const Rect rect({r1, c1}, {r1 + random() % 200, c1 + random() % 100});
      for (const DimensionFirst order : {DimensionFirst::kRow, DimensionFirst::kCol}) {
        // The map is sorted by row and then column, which is already the rows-first order; only
        // the columns-first walk needs a sort.
        Cells expected;
        for (const auto& [cell, id] : model) {
          if (rect.ContainsLocation({cell.first, cell.second})) expected.push_back(cell);
        }
        if (order == DimensionFirst::kCol) {
          std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
            return std::pair(x.second, x.first) < std::pair(y.second, y.first);
          });
        }
        const GridView<int32_t> view(&grid, order, rect);
        ASSERT_EQ(Walk(view, true), expected);
        std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(Walk(view, false), expected);
      }
    }
    EXPECT_EQ(empty_copy.occupied(), 0);  // A copy does not see its source's writes.
  }
}

// A grid writes on into the block it wrote last without looking it up again. A copy shares that
// block, so whichever side writes next must still copy it first, after a copy, an assignment or a
// move alike; a grid assigned over forgets the block it had.
TEST(GridTest, CopiesStayApartInTheBlockWrittenLast) {
  Grid<int32_t> source;
  source.Set(1, 1, 1);
  Grid<int32_t> copy = source;
  // The copy shares this block, so the write gives the source a block of its own; the old one then
  // belongs to the copy alone, which writes into it in place.
  source.Set(1, 2, 2);
  copy.Set(1, 3, 3);
  Grid<int32_t> assigned;
  assigned.Set(1, 4, 4);
  // The 4 written just before goes with the old block. Had the grid kept its memory of that block,
  // the 5 below would be written into freed memory.
  assigned = source;
  source.Set(1, 6, 6);
  assigned.Set(1, 5, 5);
  // The block that took the 3 passes to `moved` with its table. If `copy` still remembered it, the
  // 8 written next would appear in column 8 of `moved`.
  Grid<int32_t> moved = std::move(copy);
  copy.Set(1, 8, 8);  // NOLINT(bugprone-use-after-move): a moved-from grid still takes writes.
  moved.Set(1, 7, 7);
  const struct {
    const Grid<int32_t>* grid;
    std::vector<int32_t> ids;  // Of columns 1 to 8 of row 1.
  } kCases[] = {
      {&source, {1, 2, -1, -1, -1, 6, -1, -1}},
      {&assigned, {1, 2, -1, -1, 5, -1, -1, -1}},
      {&moved, {1, -1, 3, -1, -1, -1, 7, -1}},
  };
  for (const auto& [grid, ids] : kCases) {
    std::vector<int32_t> held;
    for (int64_t col = 1; col <= 8; ++col) held.push_back(grid->Get(1, col));
    EXPECT_EQ(held, ids);
  }
}

TEST(RangeRTreeTest, AgreesWithAList) {
  std::mt19937 engine(5);
  auto random = [&engine] { return static_cast<int64_t>(engine()); };
  RangeRTree<int32_t> tree;
  std::vector<std::pair<Rect, int32_t>> list;
  for (int step = 0; step < 4000; ++step) {
    if (list.empty() || random() % 3 != 0) {
      const int64_t r = random() % 1000, c = random() % 1000;
      const Rect rect({r, c},
                      {r + random() % 50, random() % 20 == 0 ? kOpenBound : c + random() % 50});
      const auto id = static_cast<int32_t>(random() % 100);
      tree.Insert(rect, id);
      list.emplace_back(rect, id);
    } else {
      const size_t victim = random() % list.size();
      // Remove answers false when it took an entry out and true when it found none. The list may
      // hold the same rectangle and id twice; either may go, since the entries are equal.
      ASSERT_FALSE(tree.Remove(list[victim].first, list[victim].second));
      list.erase(list.begin() + victim);
    }
    if (step % 50 != 0) continue;
    ASSERT_EQ(tree.size(), static_cast<int32_t>(list.size()));
    ASSERT_TRUE(tree.tree().Nests({{0, 0}, {kOpenBound, kOpenBound}}));
    const int64_t r = random() % 1000, c = random() % 1000;
    const Rect query({r, c}, {r + random() % 200, c + random() % 200});
    std::vector<std::pair<Rect, int32_t>> expected;
    for (const auto& entry : list) {
      if (entry.first.Intersects(query)) expected.push_back(entry);
    }
    auto found = tree.Search(query);
    const auto less = [](const auto& x, const auto& y) {
      return std::tie(x.first.start.row, x.first.start.col, x.first.end.row, x.first.end.col,
                      x.second) < std::tie(y.first.start.row, y.first.start.col, y.first.end.row,
                                           y.first.end.col, y.second);
    };
    std::sort(found.begin(), found.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    ASSERT_EQ(found, expected);
  }
  EXPECT_TRUE(tree.Remove(Rect({5000, 5000}, {5001, 5001}), 1));
}

TEST(RangeRTreeTest, Shape) {
  RTree<int, int64_t> tree;
  for (int64_t i = 0; i < 9; ++i) {
    const int64_t at[2] = {i, i};
    tree.Insert(at, at, static_cast<int>(i));
  }
  EXPECT_EQ(tree.size(), 9);
  const int64_t all_min[2] = {0, 0}, all_max[2] = {100, 100};
  int met = 0;
  // The callback returns false at the second entry, which stops the search: the result is 2,
  // though nine entries match.
  EXPECT_EQ(tree.Search(all_min, all_max, [&met](const auto&, int) { return ++met < 2; }), 2);
  const int64_t edge_min[2] = {8, 8}, edge_max[2] = {9, 9};
  EXPECT_EQ(tree.Count(edge_min, edge_max), 1);
  EXPECT_TRUE(tree.Nests({{-5, -5}, {8, 8}}));
  EXPECT_FALSE(tree.Nests({{0, 0}, {7, 8}}));
  const int64_t below[2] = {-1, 3};
  tree.Insert(below, below, 9);
  EXPECT_FALSE(tree.Nests({{-5, -5}, {8, 8}}));

  // A removal by overlap takes the first entry of that data whose box meets the one given; an
  // exact one needs the very box.
  const RTree<int, int64_t>::Box around{{4, 4}, {6, 6}};
  // RemoveRect, too, answers true when nothing was removed. No entry has this very box, so the
  // exact removal fails; the overlap removal takes the point (5, 5), and a second one finds no
  // more of data 5.
  EXPECT_TRUE(tree.RemoveRect(around, 5));
  EXPECT_FALSE(tree.RemoveRect(around, 5, false));
  EXPECT_TRUE(tree.RemoveRect(around, 5, false));
  EXPECT_EQ(tree.size(), 9);
  EXPECT_EQ(tree.Count(around.min, around.max), 2);

  // Floating boxes that differ by no more than the machine epsilon are the same box.
  RTree<int, double> real;
  const double one[2] = {1.0, 1.0};
  real.Insert(one, one, 1);
  const double epsilon = std::numeric_limits<double>::epsilon();
  // 1.0 + epsilon is the next double after 1.0. A corner four epsilons away misses the entry; one
  // epsilon away still finds it.
  EXPECT_TRUE(real.RemoveRect({{1.0 + 4 * epsilon, 1.0}, {1.0, 1.0}}, 1));
  EXPECT_FALSE(real.RemoveRect({{1.0 + epsilon, 1.0}, {1.0, 1.0}}, 1));
  EXPECT_EQ(real.size(), 0);
}

}  // namespace
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet {
namespace {

// Cells in far corners of a sheet: every walk finds them, in both orders and directions, without
// visiting the empty area between them.
TEST(GridTest, WalksASparseSheetToItsCorners) {
  Grid<int32_t> grid;
  // Listed in rows-first order, with the index as id. (63, 40) and (64, 0) lie on either side of a
  // block edge, and between block rows 1 and 7812 there is no block at all.
  const std::vector<std::pair<int64_t, int64_t>> cells = {
      {0, 0}, {0, 16383}, {63, 40}, {64, 0}, {500000, 8000}, {1048575, 0}, {1048575, 16383}};
  for (size_t i = 0; i < cells.size(); ++i) grid.Set(cells[i].first, cells[i].second, int32_t(i));
  for (const DimensionFirst order : {DimensionFirst::kRow, DimensionFirst::kCol}) {
    std::vector<std::pair<int64_t, int64_t>> expected = cells;
    if (order == DimensionFirst::kCol) {
      std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
        return std::pair(x.second, x.first) < std::pair(y.second, y.first);
      });
    }
    const GridView<int32_t> view(&grid, order, grid.bounds());
    EXPECT_EQ(Walk(view, true), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Walk(view, false), expected);
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
