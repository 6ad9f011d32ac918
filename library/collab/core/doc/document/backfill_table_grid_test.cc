/*
 * Tables are drawn as short text pictures, given widths, grids, spans or merges through the
 * document's setters, put through the export or the import pass, and read back to compare. The
 * entry of a character has its position in the picture plus one as its key, so a single picture
 * string serves both to make the document and to find the entries to set and check. Export cases
 * start from cell widths and expect a grid and spans, while import cases start from a grid and
 * expect widths, layout and merges. Table-driven tests draw a new document for each case, so no
 * case sees another's changes.
 */
#include "collab/core/doc/document/backfill_table_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "collab/core/base/protoutil/testing/samples.h"
#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

using testing::MakeDocument;

// The keys of the entries of the characters `c` in `picture`, in order.
std::vector<int64_t> KeysOf(std::string_view picture, char c) {
  std::vector<int64_t> keys;
  for (int64_t i = 0; i < std::ssize(picture); ++i) {
    // The passes look entries up at a mark's position plus one, hence the shift: a table that
    // starts the picture has its start mark at position 0 and its entry at key 1.
    if (picture[i] == c) keys.push_back(i + 1);
  }
  return keys;
}

model::CTTblWidth Width(double w, model::STTblWidth type = model::STTblWidth_dxa) {
  model::CTTblWidth width;
  width.mutable_w()->set_value(w);
  width.set_type(type);
  return width;
}

void SetCellWidth(Document& document, int64_t key, double w,
                  model::STTblWidth type = model::STTblWidth_dxa) {
  model::CTTcPr cell;
  *cell.mutable_tc_w() = Width(w, type);
  // ASSERT_TRUE returns from this helper only, so after a failure the calling test is marked as
  // failed but still runs on.
  ASSERT_TRUE(document.SetTableColumnProperty(key, cell).ok());
}

std::vector<double> Grid(const Document& document, int64_t table_end_key) {
  std::vector<double> grid;
  // The grid is stored at the table's end mark, so the key must come from a '>'. There is no check
  // for null: a key without a table entry would crash the test.
  for (const auto& column : document.tables().Find(table_end_key)->tbl_grid().grid_col()) {
    grid.push_back(column.w().value());
  }
  return grid;
}

std::vector<int32_t> Spans(const Document& document, const std::vector<int64_t>& cells) {
  std::vector<int32_t> spans;
  for (const int64_t key : cells) {
    const model::CTTcPr& cell = *document.table_cols().Find(key);
    // An absent span counts as one column. The export pass writes spans of two or more and
    // otherwise just removes a stored one, so a cell of one column normally has none to read.
    spans.push_back(cell.has_grid_span() ? cell.grid_span().val().value() : 1);
  }
  return spans;
}

// Two tables of two rows with two cells each. Commas are numbered through the whole picture, so
// cells 0 to 3 belong to the first table and 4 to 7 to the second.
constexpr std::string_view kTwoTables = "<a|,b|,;c|,d|,;>|<a|,b|,;c|,d|,;>|";

TEST(BackFillTableGridTest, BuildsTheGridFromTheCellsOfAllRows) {
  Document document = MakeDocument(kTwoTables);
  const std::vector<int64_t> cells = KeysOf(kTwoTables, ',');
  const std::vector<int64_t> ends = KeysOf(kTwoTables, '>');
  for (int table = 0; table < 2; ++table) {
    const double widths[] = {2000, 3000, 1000, 4000};
    for (int cell = 0; cell < 4; ++cell) {
      SetCellWidth(document, cells[table * 4 + cell], widths[cell]);
    }
  }
  // A stale span must go, and the row before the first table's first cell counts too.
  model::CTTcPr stale;
  // This patch holds a span and no width. The expected grid below needs the cell's 1000 from the
  // loop above to survive it.
  stale.mutable_grid_span()->mutable_val()->set_value(3);
  ASSERT_TRUE(document.SetTableColumnProperty(cells[2], stale).ok());
  model::CTTrPr before;
  *before.mutable_w_before() = Width(500);
  ASSERT_TRUE(document.SetTableRowProperty(KeysOf(kTwoTables, ';')[0], before).ok());

  EXPECT_TRUE(BackFillTableGrid(document));
  // The first row ends its entries at 500, 2500 and 5500, the second at 1000 and 5000. Sorted, the
  // boundaries are 500, 1000, 2500, 5000 and 5500, and the grid is the differences between
  // neighbours.
  EXPECT_EQ(Grid(document, ends[0]), (std::vector<double>{500, 500, 1500, 2500, 500}));
  // The first cell starts at column 1, behind the skipped one, and 500 + 1500 makes its 2000. The
  // stale 3 becomes 2, since 500 + 500 makes that cell's 1000.
  EXPECT_EQ(Spans(document, {cells.begin(), cells.begin() + 4}),
            (std::vector<int32_t>{2, 2, 2, 2}));
  EXPECT_EQ(document.table_rows().Find(KeysOf(kTwoTables, ';')[0])->grid_before().val().value(), 1);
  EXPECT_EQ(Grid(document, ends[1]), (std::vector<double>{1000, 1000, 3000}));
  // Without a width before the row, the boundaries are 1000, 2000 and 5000. The 3000 and the 1000
  // each fill exactly one column.
  EXPECT_EQ(Spans(document, {cells.begin() + 4, cells.end()}), (std::vector<int32_t>{2, 1, 1, 2}));
}

TEST(BackFillTableGridTest, LeavesATableThatItCannotFillAndGoesOn) {
  struct Case {
    const char* name;
    double second_width;
    model::STTblWidth second_type;
  };
  // The relative width stops the pass before a grid is worked out. The zero gets further: the grid
  // would be 1000, 1000, 3000, but from column 2 no run of columns adds up to 0, so the spans come
  // out empty. A zero in first place would fit, as it makes a boundary at 0.
  const Case cases[] = {
      {"a width that is not fixed", 3000, model::STTblWidth_pct},
      {"a cell of no width after the first", 0, model::STTblWidth_dxa},
  };
  for (const Case& c : cases) {
    Document document = MakeDocument(kTwoTables);
    const std::vector<int64_t> cells = KeysOf(kTwoTables, ',');
    const double widths[] = {2000, c.second_width, 1000, 4000, 2000, 3000, 1000, 4000};
    for (int cell = 0; cell < 8; ++cell) {
      SetCellWidth(document, cells[cell], widths[cell],
                   cell == 1 ? c.second_type : model::STTblWidth_dxa);
    }
    EXPECT_FALSE(BackFillTableGrid(document)) << c.name;
    // The grid is worked out before the spans fail, so an empty grid here shows that nothing is
    // written until both are known.
    EXPECT_TRUE(Grid(document, KeysOf(kTwoTables, '>')[0]).empty()) << c.name;
    EXPECT_EQ(Spans(document, {cells.begin(), cells.begin() + 4}),
              (std::vector<int32_t>{1, 1, 1, 1}))
        << c.name;
    // The second table must be filled although the first failed: a failure makes the result false
    // but does not end the loop over the tables.
    EXPECT_EQ(Grid(document, KeysOf(kTwoTables, '>')[1]), (std::vector<double>{1000, 1000, 3000}))
        << c.name;
  }
}

// The sums of such widths once left 64 bits, which the undefined-behaviour sanitizer reports.
TEST(BackFillTableGridTest, WidthsPastAnyPageOrOfNoNumberGiveAGridOfNumbers) {
  const double kHuge[] = {1e20, 1e308, -1e308, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  // NaN counts as 0, so the rows end at 0 and 2000, and at 0 and 4000, which gives the columns 0,
  // 2000, 2000. Infinity and the other huge values are held to 1 << 30 in size, with their sign.
  for (const double huge : kHuge) {
    Document document = MakeDocument(kTwoTables);
    const std::vector<int64_t> cells = KeysOf(kTwoTables, ',');
    const double widths[] = {huge, 2000, huge, 4000};
    for (int cell = 0; cell < 4; ++cell) SetCellWidth(document, cells[cell], widths[cell]);
    static_cast<void>(BackFillTableGrid(document));
    for (const double width : Grid(document, KeysOf(kTwoTables, '>')[0])) {
      EXPECT_TRUE(std::isfinite(width)) << huge;
      EXPECT_LE(std::abs(width), 1 << 30) << huge;
    }
  }
}

TEST(BackFillTableGridTest, ComputesGridsAndSpansExactly) {
  const TableWidths table = {{.widths = {1000.f, 2000.f}}, {.widths = {0.f, 3000.f}}};
  const std::vector<float> grid = CalculateGridCol(table);
  // The right edges are 1000 and 3000 in the first row, 0 and 3000 in the second. The edge at 0
  // gives a first column of no width, which a cell of width 0 can then cover.
  EXPECT_EQ(grid, (std::vector<float>{0, 1000, 2000}));
  // The first cell spans two columns because 0 alone is not 1000, but 0 + 1000 is.
  EXPECT_EQ(CalculateGridSpan(table, grid), (GridSpans{{2, 1}, {1, 2}}));
  // From column 1 the sums are 1000 and 3000, which step over 2500. Only an exact sum counts, and
  // 0 means that there is none.
  EXPECT_EQ(GetSpan(grid, 1, 2500), 0);
  // The grid has columns 0 to 2, so 3 and -1 are outside it and give 0 rather than a read past its
  // ends.
  EXPECT_EQ(GetSpan(grid, 3, 1000), 0);
  EXPECT_EQ(GetSpan(grid, -1, 1000), 0);
}

TEST(BackFillTableGridTest, WithoutTablesReportsThatNothingWasDone) {
  Document document = MakeDocument("a|");
  EXPECT_FALSE(BackFillTableGrid(document));
  EXPECT_FALSE(GetSingleTableCellWidths(document, 0).ok());
}

// A one-row table of two cells on a grid of 1000, 1000, 3000, behind which a section's page
// leaves 4000 for text.
constexpr std::string_view kRow = "<a|,b|,;>|x";

Document MakeGridTable() {
  Document document = MakeDocument(kRow);
  model::CTTbl table;
  for (const double w : {1000, 1000, 3000}) {
    table.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(w);
  }
  // The level is set at the end mark only, so a level found at the start mark or in a placeholder
  // row must have been copied there.
  table.mutable_tbl_pr()->mutable_nesting_level()->set_value(2);
  // EXPECT_TRUE is needed in this function: ASSERT_TRUE returns without a value, which does not
  // compile where a Document is returned.
  EXPECT_TRUE(document.SetTableProperty(KeysOf(kRow, '>')[0], table).ok());
  model::CTSectPr section;
  section.mutable_pg_sz()->mutable_w()->set_value(6000);
  section.mutable_pg_mar()->mutable_left()->set_value(1000);
  section.mutable_pg_mar()->mutable_right()->set_value(1000);
  EXPECT_TRUE(document.SetSectionProperty(std::ssize(kRow), section).ok());
  return document;
}

TEST(HandleTableImportTest, GivesCellsTheWidthsOfTheirGridColumns) {
  struct Case {
    const char* name;
    const char* first;  // The first cell, as text.
    const char* row;
    double expected;
  };
  // A relative width is replaced even when its number already matches the grid. A positive width
  // before the row counts as one skipped column when no count is given, so that cell starts at
  // column 1. A span of 9 runs past the three columns, for which the grid gives 0, and the cell
  // keeps its 1234.
  const Case cases[] = {
      {"a span of two that fits",
       "tc_w {w {value: 2000} type: STTblWidth_dxa} grid_span {val {value: 2}}", "", 2000},
      {"a relative width", "tc_w {w {value: 2000} type: STTblWidth_pct} grid_span {val {value: 2}}",
       "", 2000},
      {"no width", "grid_span {val {value: 2}}", "", 2000},
      {"skipped columns", "tc_w {w {value: 7} type: STTblWidth_dxa}",
       "grid_before {val {value: 1}}", 1000},
      {"a skipped width", "", "w_before {w {value: 500} type: STTblWidth_dxa}", 1000},
      {"a span past the grid keeps the cell's width",
       "tc_w {w {value: 1234} type: STTblWidth_dxa} grid_span {val {value: 9}}", "", 1234},
  };
  for (const Case& c : cases) {
    Document document = MakeGridTable();
    const auto cell = protoutil::sample::Parse<model::CTTcPr>(c.first);
    ASSERT_TRUE(document.SetTableColumnProperty(KeysOf(kRow, ',')[0], cell).ok());
    const auto row = protoutil::sample::Parse<model::CTTrPr>(c.row);
    ASSERT_TRUE(document.SetTableRowProperty(KeysOf(kRow, ';')[0], row).ok());

    EXPECT_TRUE(HandleTableImport(document));
    const model::CTTblWidth& width = document.table_cols().Find(KeysOf(kRow, ',')[0])->tc_w();
    EXPECT_EQ(width.w().value(), c.expected) << c.name;
  }
}

TEST(HandleTableImportTest, FitsTheTableToItsPageAndCopiesLevels) {
  Document document = MakeGridTable();
  EXPECT_TRUE(HandleTableImport(document));
  const model::CTTblPr& end = document.tables().Find(KeysOf(kRow, '>')[0])->tbl_pr();
  EXPECT_EQ(end.tbl_w().type(), model::STTblWidth_auto);
  EXPECT_EQ(end.tbl_layout().type(), model::STTblLayoutType_fixed);
  // The page leaves 6000 - 1000 - 1000 = 4000 for a table of 1000 + 1000 + 3000 = 5000, so the
  // right indent is -1000, and negative means past the margin.
  EXPECT_EQ(end.tbl_ind_right().w().value(), -1000);
  EXPECT_EQ(document.tables().Find(1)->tbl_pr().nesting_level().value(), 2);
  // The level gets here in two steps, from the end mark to the start mark and from there to the
  // placeholder row at the same key, so the tables must be done before the rows.
  EXPECT_EQ(document.table_rows().Find(1)->nesting_level().value(), 2);
  EXPECT_TRUE(document.table_rows().Find(1)->is_placeholder());
}

TEST(HandleTableImportTest, TreatsANestedTableOnItsOwnGrid) {
  constexpr std::string_view kNested = "<a|<b|,c|,;>|,d|,;>|";
  Document document = MakeDocument(kNested);
  // The inner table closes first, so ends[0] is its end mark and ends[1] the outer one's. The
  // commas follow the same order: two inner cells, then two outer ones.
  const std::vector<int64_t> ends = KeysOf(kNested, '>');
  const auto set_grid = [&document](int64_t key, std::vector<double> widths) {
    model::CTTbl table;
    for (const double w : widths) {
      table.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(w);
    }
    ASSERT_TRUE(document.SetTableProperty(key, table).ok());
  };
  set_grid(ends[0], {1000, 500});
  set_grid(ends[1], {3000, 2000});

  EXPECT_TRUE(HandleTableImport(document));
  std::vector<double> widths;
  for (const int64_t key : KeysOf(kNested, ',')) {
    widths.push_back(document.table_cols().Find(key)->tc_w().w().value());
  }
  EXPECT_EQ(widths, (std::vector<double>{1000, 500, 3000, 2000}));
}

TEST(HandleTableImportTest, RepairsVerticalMergesThatDoNotLineUp) {
  // Three rows of two cells on a grid of 1000, 1000, 3000.
  constexpr std::string_view kRows = "<a|,b|,;c|,d|,;e|,f|,;>|";
  struct Case {
    const char* name;
    std::vector<int32_t> spans;       // Of the six cells.
    std::vector<const char*> merges;  // "", "continue" or "restart", of the six cells.
    std::vector<const char*> expected;
  };
  // Cells line up by the column where they end. Spans of 1 and 2 end at 1 and 3, spans of 2 and 1
  // at 2 and 3, so in the third case nothing above ends at 2 and the cell restarts. Under a
  // restart, a second restart clears the upper cell and stays. In the last case the lower cell is
  // judged by the upper one's merge as it was before the pass, so it goes on continuing although
  // the upper is cleared.
  const Case cases[] = {
      {"continue in the first row",
       {1, 2, 1, 2, 1, 2},
       {"continue", "", "", "", "", ""},
       {"", "", "", "", "", ""}},
      {"continue under no merge",
       {1, 2, 1, 2, 1, 2},
       {"", "", "continue", "", "", ""},
       {"", "", "", "", "", ""}},
      {"continue that does not line up",
       {1, 2, 2, 1, 1, 2},
       {"", "", "continue", "", "", ""},
       {"", "", "restart", "", "", ""}},
      {"restart under restart",
       {1, 2, 1, 2, 1, 2},
       {"restart", "", "restart", "", "", ""},
       {"", "", "restart", "", "", ""}},
      {"continue under a cleared continue",
       {1, 2, 1, 2, 1, 2},
       {"continue", "", "continue", "", "", ""},
       {"", "", "continue", "", "", ""}},
  };
  for (const Case& c : cases) {
    Document document = MakeDocument(kRows);
    model::CTTbl table;
    for (const double w : {1000, 1000, 3000}) {
      table.mutable_tbl_grid()->add_grid_col()->mutable_w()->set_value(w);
    }
    ASSERT_TRUE(document.SetTableProperty(KeysOf(kRows, '>')[0], table).ok());
    const std::vector<int64_t> cells = KeysOf(kRows, ',');
    for (size_t i = 0; i < cells.size(); ++i) {
      model::CTTcPr cell;
      cell.mutable_grid_span()->mutable_val()->set_value(c.spans[i]);
      const std::string merge = c.merges[i];
      // An empty name leaves the field unset, which differs from a merge that continues: the pass
      // skips cells without the field.
      if (!merge.empty()) {
        cell.mutable_v_merge()->set_val(merge == "restart" ? model::STMerge_restart
                                                           : model::STMerge_continue);
      }
      ASSERT_TRUE(document.SetTableColumnProperty(cells[i], cell).ok());
    }
    EXPECT_TRUE(HandleTableImport(document));
    std::vector<const char*> merges;
    for (const int64_t key : cells) {
      const model::CTTcPr& cell = *document.table_cols().Find(key);
      merges.push_back(!cell.has_v_merge()                              ? ""
                       : cell.v_merge().val() == model::STMerge_restart ? "restart"
                                                                        : "continue");
    }
    // Both sides become strings first, because comparing vectors of char pointers would compare
    // addresses and not text.
    EXPECT_EQ(std::vector<std::string>(merges.begin(), merges.end()),
              std::vector<std::string>(c.expected.begin(), c.expected.end()))
        << c.name;
  }
}

}  // namespace
}  // namespace brevane::docs::core::doc
