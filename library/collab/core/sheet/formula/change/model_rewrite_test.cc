/*
 * Checks how formula models are rewritten when rows, columns or sheets change: formula text is
 * parsed into a model, the model is changed, and the text it then prints is compared. Relative
 * coordinates are stored less the formula cell's row or column, so a row or column case parses at
 * the cell's place before the change and prints at its place after it. Tables pin down chosen
 * cases, and a random test compares the rewrite with a plain cell-by-cell mapping. The remaining
 * tests cover the predicates, the offset helpers and the splitting of a shared block.
 */
#include "collab/core/sheet/formula/change/model_rewrite.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/change/offset_range.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::DimensionKind;
using formula_model::FormulaSerializeType;

class ModelRewriteTest : public testing::Test {
 protected:
  // `row` and `col` are the formula cell's place before the change, and `sheet` is the sheet it
  // stands on. =A5 parsed at row 9 stores the row as 4 - 9 = -5.
  model::CTFormulaModel Model(const std::string& text, int64_t row, int64_t col,
                              const std::string& sheet = "id-Sheet1") {
    return formula_model::String2FormulaModel(text, row, col, sheet, &source_,
                                              formula::ParseType::kOther);
  }
  // Needs the formula cell's place after the change. A stored row of -5 prints as row 5 from row
  // index 9 but as row 7 from row index 11, so a stale position gives wrong text even for a
  // correct model.
  std::string Print(const model::CTFormulaModel& model, int64_t row, int64_t col) {
    return formula_model::FormulaModel2String(
        model, row, col,
        [this](const std::string& id) { return source_.GetSheetNameBySheetId(id); },
        [](const std::string&) { return nullptr; }, FormulaSerializeType::kXlsx);
  }

  // The tests refer to these sheets by the ids id-Sheet1 to id-Sheet4. No test alters the list, so
  // the name of a sheet passed as deleted can still be looked up when printing.
  formula::SheetListSource source_{{"Sheet1", "Sheet2", "Sheet3", "Sheet4"}};
};

// A stored offset can change although the referenced cell stays put. For =A5 at row index 9,
// inserting 2 rows at 6 moves only the formula, so the offset goes from 4 - 9 = -5 to 4 - 11 = -7.
// Inserting them at 2 moves both, so the offset stays -5 and the text becomes A7.
TEST_F(ModelRewriteTest, RowsAndColumnsByExample) {
  const struct {
    const char* formula;
    int64_t row;  // of the formula cell on Sheet1
    bool insert;
    const char* changed;
    int64_t index;
    int64_t count;
    DimensionKind dimension;
    // Row index of the formula cell after the change, worked out by hand. It differs from `row`
    // only when rows change on Sheet1 above or at the formula.
    int64_t new_row;
    const char* text;
  } cases[] = {
      // A formula in row 10 reading row 5: rows inserted between them move only the formula.
      {"=A5", 9, true, "id-Sheet1", 6, 2, DimensionKind::kRows, 11, "=A5"},
      {"=A5", 9, true, "id-Sheet1", 2, 2, DimensionKind::kRows, 11, "=A7"},
      {"=SUM(A3:A6)", 9, true, "id-Sheet1", 2, 2, DimensionKind::kRows, 11, "=SUM(A5:A8)"},
      {"=SUM(A3:A6)", 9, true, "id-Sheet1", 6, 2, DimensionKind::kRows, 11, "=SUM(A3:A6)"},
      {"=SUM(A3:A6)", 9, true, "id-Sheet1", 4, 2, DimensionKind::kRows, 11, "=SUM(A3:A8)"},
      {"=SUM(A:A)", 9, true, "id-Sheet1", 4, 2, DimensionKind::kRows, 11, "=SUM(A:A)"},
      {"=SUM(3:4)", 9, true, "id-Sheet1", 0, 2, DimensionKind::kCols, 9, "=SUM(3:4)"},
      {"=SUM($B$1:C1)", 0, true, "id-Sheet1", 1, 1, DimensionKind::kCols, 0, "=SUM($C$1:D1)"},
      // Deleting the referenced rows wholly, or its top.
      {"=SUM(A3:A4)", 9, false, "id-Sheet1", 1, 4, DimensionKind::kRows, 5, "=SUM(#REF!)"},
      {"=SUM(A3:A6)", 9, false, "id-Sheet1", 1, 3, DimensionKind::kRows, 6, "=SUM(A2:A3)"},
      // Changes on another sheet: a reference to it moves, the formula does not.
      {"=Sheet2!A5+A5", 9, true, "id-Sheet2", 0, 1, DimensionKind::kRows, 9, "=Sheet2!A6+A5"},
      {"=Sheet2!A5+A5", 9, true, "id-Sheet1", 0, 1, DimensionKind::kRows, 10, "=Sheet2!A5+A6"},
      {"=SUM(Sheet2:Sheet3!A5)", 9, true, "id-Sheet1", 0, 1, DimensionKind::kRows, 10,
       "=SUM(Sheet2:Sheet3!A5)"},
      {"=SUM(Sheet2:Sheet3!A5)", 9, true, "id-Sheet2", 0, 1, DimensionKind::kRows, 9,
       "=SUM(Sheet2:Sheet3!A5)"},
      // Pushed past the last row: #REF!, never A1048577.
      {"=A1048576", 0, true, "id-Sheet1", 5, 1, DimensionKind::kRows, 0, "=#REF!"},
      {"=XFD1", 0, true, "id-Sheet1", 0, 1, DimensionKind::kCols, 0, "=#REF!"},
  };
  for (const auto& c : cases) {
    model::CTFormulaModel model = Model(c.formula, c.row, 0);
    if (c.insert) {
      UpdatedFormulaModelByInsertDimension("id-Sheet1", c.row, 0, c.changed, c.index, c.count,
                                           c.dimension, model);
    } else {
      UpdatedFormulaModelByDeleteDimension("id-Sheet1", c.row, 0, c.changed, c.index, c.count,
                                           c.dimension, model);
    }
    // The column stays 0 here even when inserted columns move the formula. Such a case therefore
    // needs a result without a relative column, as =SUM(3:4) and #REF! are.
    EXPECT_EQ(Print(model, c.new_row, 0), c.text) << c.formula << " " << c.index;
  }
}

// The fourth run, Sheet2:Sheet3, loses its last sheet, so both ends become Sheet2 and it prints as
// the plain reference Sheet2!A1.
TEST_F(ModelRewriteTest, DeletedSheets) {
  const std::vector<std::string> order = {"id-Sheet1", "id-Sheet2", "id-Sheet3", "id-Sheet4"};
  const struct {
    const char* formula;
    const char* deleted;
    // Expected answer of the predicate, asked before the rewrite. A sheet strictly inside a run
    // gives false because only the two ends are named in the model.
    bool touched;
    const char* text;  // printed with the deleted sheet still named
  } cases[] = {
      {"=Sheet2!A1+A1", "id-Sheet2", true, "=#REF!A1+A1"},
      {"=Sheet2!A1+A1", "id-Sheet3", false, "=Sheet2!A1+A1"},
      // A run shrinks at either end; a sheet inside it changes nothing.
      {"=SUM(Sheet2:Sheet4!A1)", "id-Sheet2", true, "=SUM(Sheet3:Sheet4!A1)"},
      {"=SUM(Sheet2:Sheet4!A1)", "id-Sheet4", true, "=SUM(Sheet2:Sheet3!A1)"},
      {"=SUM(Sheet2:Sheet4!A1)", "id-Sheet3", false, "=SUM(Sheet2:Sheet4!A1)"},
      {"=SUM(Sheet2:Sheet3!A1)", "id-Sheet3", true, "=SUM(Sheet2!A1)"},
  };
  for (const auto& c : cases) {
    model::CTFormulaModel model = Model(c.formula, 0, 0);
    EXPECT_EQ(ShouldUpdateFormulaModelByDeleteSheet(model, c.deleted), c.touched) << c.formula;
    UpdatedFormulaModelByDeleteSheet(c.deleted, order, model);
    EXPECT_EQ(Print(model, 0, 0), c.text) << c.formula;
  }
  // A run stored backwards (the parser writes runs forwards) shrinks the same way.
  for (const char* deleted : {"id-Sheet4", "id-Sheet2"}) {
    model::CTFormulaModel backwards = Model("=SUM(Sheet2:Sheet4!A1)", 0, 0);
    // Part 1 is the reference. The checks below read through this alias after the rewrite, so they
    // rely on the part being changed in place.
    model::CTFormulaRangeInfo& range =
        *backwards.mutable_formula_part_list(1)->mutable_range_info();
    range.mutable_start_sheet_id()->set_value("id-Sheet4");
    range.mutable_end_sheet_id()->set_value("id-Sheet2");
    // With the run stored as Sheet4 to Sheet2, inwards means down the order for the start and up
    // for the end. Deleting either end therefore moves that end to Sheet3 and leaves the other
    // alone.
    UpdatedFormulaModelByDeleteSheet(deleted, order, backwards);
    // The conversion to a string makes this compare characters; two `const char*` values would
    // compare addresses.
    const bool start = std::string(deleted) == "id-Sheet4";
    EXPECT_EQ(range.start_sheet_id().value(), start ? "id-Sheet3" : "id-Sheet4");
    EXPECT_EQ(range.end_sheet_id().value(), start ? "id-Sheet2" : "id-Sheet3");
  }
  // Deleting both sheets in turn passes through a run of one: Sheet2:Sheet3 becomes Sheet3:Sheet3,
  // and the second deletion leaves no sheet to shrink to. The cell part is still printed after
  // #REF!.
  model::CTFormulaModel model = Model("=SUM(Sheet2:Sheet3!A1)", 0, 0);
  UpdatedFormulaModelByDeleteSheet("id-Sheet2", order, model);
  UpdatedFormulaModelByDeleteSheet("id-Sheet3", order, model);
  EXPECT_EQ(Print(model, 0, 0), "=SUM(#REF!A1)");
  EXPECT_TRUE(HasReferenceError(model));
}

TEST_F(ModelRewriteTest, Predicates) {
  EXPECT_TRUE(IsStaticFormulaModel(Model("=1+2", 0, 0)));
  EXPECT_FALSE(IsStaticFormulaModel(Model("=1+A1", 0, 0)));
  EXPECT_TRUE(IsThreeDimensionFormulaModel(Model("=SUM(Sheet2:Sheet3!A1)", 0, 0)));
  EXPECT_FALSE(IsThreeDimensionFormulaModel(Model("=Sheet2!A1", 0, 0)));
  const SheetIdsAmongTwoSheets among = [this](const std::string& a, const std::string& b) {
    return source_.GetSheetIdsAmongTwoSheets(a, b);
  };
  // Sheet3 is not named by the reference, so a true answer depends on the callback listing the
  // sheets of the run.
  EXPECT_TRUE(IsFormulaModelAffectSheet(Model("=SUM(Sheet2:Sheet4!A1)", 0, 0), "id-Sheet3", among));
  // A reference written without a sheet names none, so the answer is false even for the formula's
  // own sheet.
  EXPECT_FALSE(IsFormulaModelAffectSheet(Model("=A1", 0, 0), "id-Sheet1", among));
  model::CTFormulaModel up = Model("=A1", 0, 0);
  EXPECT_FALSE(isFormulaModelInvalid(up, {0, 0}));
  // Makes the relative start row point one row above its anchor, which at row 0 is row -1.
  up.mutable_formula_part_list(1)->mutable_range_info()->mutable_start_row_index()->set_value(-1);
  EXPECT_TRUE(isFormulaModelInvalid(up, {0, 0}));
  model::CTCfRuleMsSml09 rule;
  *rule.add_formula_model() = Model("=A1>0", 2, 2);
  // The rule's formula was parsed at (2, 2), so A1 is stored as -2, -2. Anchored at the range
  // corner (2, 2) it lands on A1; anchored at (0, 0) it falls off the sheet.
  EXPECT_FALSE(IsCfFormulaModelInvalid({GridRange("s", {2, 2}, {5, 5})}, rule));
  EXPECT_TRUE(IsCfFormulaModelInvalid({GridRange("s", {0, 0}, {5, 5})}, rule));

  const formula::FormulaMutation insert =
      formula::InsertDimensionMutationData{{.index = 2, .count = 2, .sheet_id = "s"}};
  EXPECT_EQ(formula::GetMutationType(insert), formula::FormulaMutationType::kInsertDimension);
  EXPECT_EQ(formula::GetAffectedSheetId(formula::MoveSheetMutationData{.index = 3}), "");
  EXPECT_EQ(formula::InsertSheetMutationData().index, -1);
  // The block is given as it stands after the insertion. Rows 2 and 3 are the new ones, so rows 0
  // to 5 fall into 0 to 1 and 4 to 5.
  EXPECT_EQ(
      GetSplittedGridRanges(insert, GridRange("s", {0, 0}, {5, 0})),
      (std::vector<GridRange>{GridRange("s", {0, 0}, {1, 0}), GridRange("s", {4, 0}, {5, 0})}));
  const formula::FormulaMutation remove =
      formula::DeleteDimensionMutationData{{.index = 2, .count = 2, .sheet_id = "s"}};
  EXPECT_EQ(GetSplittedGridRanges(remove, GridRange("s", {0, 0}, {5, 0})),
            (std::vector<GridRange>{GridRange("s", {0, 0}, {5, 0})}));
}

// The part reads the cell one row up and one column left of the formula. B2:B10 thus reads A1:A9,
// and in the other direction a change at A5, (4, 0), reaches only B6, (5, 1).
TEST_F(ModelRewriteTest, OffsetRanges) {
  model::CTFormulaRangeInfo part;
  for (auto* index : {part.mutable_start_row_index(), part.mutable_end_row_index(),
                      part.mutable_start_col_index(), part.mutable_end_col_index()}) {
    index->set_value(-1);
  }
  for (auto* flag : {part.mutable_is_start_row_relative(), part.mutable_is_end_row_relative(),
                     part.mutable_is_start_col_relative(), part.mutable_is_end_col_relative()}) {
    flag->set_value(true);
  }
  const GridRange b2_b10("s", {1, 1}, {9, 1});
  EXPECT_EQ(formula::GetDepOffsetRangeByRefOffsetRangeAndPart(part, b2_b10.rect),
            Rect({0, 0}, {8, 0}));
  EXPECT_EQ(formula::GetRefOffsetRangeByDepOffsetRangeAndPart(b2_b10, Rect({4, 0}, {4, 0}), &part),
            GridRange("s", {5, 1}, {5, 1}));
  // Row 40 would be read from row 41, which lies outside the block's rows 1 to 9, so no formula is
  // found.
  EXPECT_TRUE(
      formula::GetRefOffsetRangeByDepOffsetRangeAndPart(b2_b10, Rect({40, 0}, {40, 0}), &part)
          .IsInvalid());
}

// The cells a reference reads after a change, found cell by cell.
struct Span {
  int64_t start;
  int64_t end;
  // True when no cell survives a deletion or an insertion pushes the end off the sheet. The other
  // two fields are then not usable as a reference.
  bool lost;
};
// Maps the inclusive run `start` to `end` through a change; `limit` is the number of rows or
// columns. Needs `start` <= `end`.
Span MapSpan(int64_t start, int64_t end, bool insert, int64_t index, int64_t count, int64_t limit) {
  if (insert) {
    // The corners move separately, so an insertion inside the run widens it: 2 to 5 with 2 rows
    // inserted at 4 becomes 2 to 7. An insertion exactly at `start` shifts the whole run.
    const int64_t a = start >= index ? start + count : start;
    const int64_t b = end >= index ? end + count : end;
    return {a, b, b >= limit};
  }
  // An empty run whose ends give way to the first surviving cell in min and max. If the loop keeps
  // none, `lost` stays true.
  Span out{limit, -1, true};
  for (int64_t x = start; x <= end; ++x) {
    if (x >= index && x < index + count) continue;
    // For the run 2 to 5 with 3 rows deleted at 1, cells 2 and 3 are skipped while 4 and 5 map to
    // 1 and 2.
    const int64_t mapped = x < index ? x : x - count;
    out = {std::min(out.start, mapped), std::max(out.end, mapped), false};
  }
  return out;
}

// Random references on a small corner of the sheet against the cell-by-cell reference above,
// compared as the A1 text that each gives.
TEST_F(ModelRewriteTest, RandomChangesMatchCellByCellShift) {
  // The fixed seed repeats the same rounds on each run with the same standard library. Adding,
  // removing or reordering a `pick` call changes the cases drawn after it.
  std::mt19937 random(11);
  auto pick = [&random](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  const int64_t kRows = kSheetRows;
  const int64_t kCols = kSheetCols;
  for (int round = 0; round < 5000; ++round) {
    const bool on_other = pick(0, 3) == 0;
    const int shape = static_cast<int>(pick(0, 5));  // 0 whole rows, 1 whole columns, else a block
    int64_t r1 = pick(0, 12), r2 = pick(0, 12), c1 = pick(0, 12), c2 = pick(0, 12);
    if (shape == 0) c1 = c2 = 0;
    if (shape == 1) r1 = r2 = 0;
    // The text builder and MapSpan take the corners in order, so they are sorted before either
    // uses them.
    if (r1 > r2) std::swap(r1, r2);
    if (c1 > c2) std::swap(c1, c2);
    // Absolute markers in the order start row, start column, end row, end column. They are drawn
    // separately, so one reference can mix fixed and relative corners.
    const bool d[4] = {pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1};
    auto col_text = [&](int64_t c, bool dollar) {
      return (dollar ? "$" : "") + formula::IntColToStrCol(c);
    };
    auto row_text = [&](int64_t r, bool dollar) {
      return (dollar ? "$" : "") + std::to_string(r + 1);
    };
    // `a1` and `a2` are the rows, `b1` and `b2` the columns, all zero-based.
    auto ref_text = [&](int64_t a1, int64_t a2, int64_t b1, int64_t b2) {
      if (shape == 0) return row_text(a1, d[0]) + ":" + row_text(a2, d[2]);
      if (shape == 1) return col_text(b1, d[1]) + ":" + col_text(b2, d[3]);
      return col_text(b1, d[1]) + row_text(a1, d[0]) + ":" + col_text(b2, d[3]) +
             row_text(a2, d[2]);
    };
    const std::string prefix = on_other ? "Sheet2!" : "";
    const int64_t row = pick(0, 12);
    const int64_t col = pick(0, 12);
    const model::CTFormulaModel before = Model("=" + prefix + ref_text(r1, r2, c1, c2), row, col);
    // The leading text and one reference are expected. A different split would mean the generated
    // text was not read as a single reference, and the round would prove nothing.
    ASSERT_EQ(before.formula_part_list_size(), 2) << ref_text(r1, r2, c1, c2);

    const bool insert = pick(0, 1) == 1;
    const bool rows = pick(0, 1) == 1;
    const std::string changed = pick(0, 2) == 0 ? "id-Sheet2" : "id-Sheet1";
    const int64_t index = pick(0, 12);
    const int64_t count = pick(1, 4);
    const DimensionKind dimension = rows ? DimensionKind::kRows : DimensionKind::kCols;
    const int64_t position = rows ? row : col;
    const bool formula_moves = changed == "id-Sheet1";
    // A formula inside the deleted band has no place after the change, so there is nothing to
    // print or compare.
    if (!insert && formula_moves && position >= index && position < index + count) continue;

    int64_t new_row = row;
    int64_t new_col = col;
    if (formula_moves) {
      const Span moved = MapSpan(position, position, insert, index, count, rows ? kRows : kCols);
      (rows ? new_row : new_col) = moved.start;
    }
    std::string expected = "=" + prefix + ref_text(r1, r2, c1, c2);
    // Whether the reference moves depends on the sheet it points to, whether the formula moves on
    // the sheet it stands on. The two are decided apart, so rounds occur where just one of them
    // moves.
    const bool reference_moves = changed == (on_other ? "id-Sheet2" : "id-Sheet1");
    // A whole-column reference has no row bounds for a row change to shift, and a whole-row
    // reference has no column bounds.
    const bool spans = rows ? shape != 1 : shape != 0;
    if (reference_moves && spans) {
      const Span span = rows ? MapSpan(r1, r2, insert, index, count, kRows)
                             : MapSpan(c1, c2, insert, index, count, kCols);
      expected = span.lost ? "=#REF!"
                 : rows    ? "=" + prefix + ref_text(span.start, span.end, c1, c2)
                           : "=" + prefix + ref_text(r1, r2, span.start, span.end);
    }
    // A block of one cell with equal markers is written once.
    if (expected != "=#REF!") expected = Print(Model(expected, new_row, new_col), new_row, new_col);

    // A copy, because `before` is still needed unchanged for the predicate and for the final
    // comparison.
    model::CTFormulaModel after = before;
    const bool should = insert
                            ? ShouldUpdateFormulaModelByInsertDimension(
                                  "id-Sheet1", row, col, changed, index, count, dimension, before)
                            : ShouldUpdateFormulaModelByDeleteDimension(
                                  "id-Sheet1", row, col, changed, index, count, dimension, before);
    if (insert) {
      UpdatedFormulaModelByInsertDimension("id-Sheet1", row, col, changed, index, count, dimension,
                                           after);
    } else {
      UpdatedFormulaModelByDeleteDimension("id-Sheet1", row, col, changed, index, count, dimension,
                                           after);
    }
    EXPECT_EQ(Print(after, new_row, new_col), expected)
        << Print(before, row, col) << " at " << row << "," << col
        << (insert ? " insert " : " delete ") << (rows ? "rows " : "cols ") << index << "+" << count
        << " on " << changed;
    // The test may answer true for a rewrite that changes nothing (an absolute start at the
    // deleted band stays where it is), never false for one that changes the model.
    EXPECT_TRUE(should || formula_model::FormulaModelEquals(&before, &after))
        << Print(before, row, col) << " at " << row << "," << col
        << (insert ? " insert " : " delete ") << (rows ? "rows " : "cols ") << index << "+" << count
        << " on " << changed;
  }
}

TEST_F(ModelRewriteTest, SplitsTheSharedBlock) {
  // =A1 filled down B1:B10; rows inserted at 5 move the cells below and what rows 5.. read.
  const model::CTFormulaModel model = Model("=A1", 0, 1);
  // The model is the one of the block's first cell, B1, and stores row offset 0. Rows 5 to 9 thus
  // both stand and read at or below the insertion point, so one cut serves cells and references.
  ErrorOr<std::vector<GridRange>> pieces = GetShouldUpdateFormulaModelRangesByInsertDeleteDimension(
      GridRange("id-Sheet1", {0, 1}, {9, 1}), model, true, "id-Sheet1", 5, 2, DimensionKind::kRows);
  ASSERT_TRUE(pieces.ok());
  EXPECT_EQ(*pieces, (std::vector<GridRange>{GridRange("id-Sheet1", {0, 1}, {4, 1}),
                                             GridRange("id-Sheet1", {5, 1}, {9, 1})}));
  // =$A$6 over the same block: every cell reads across the insertion point alike.
  pieces = GetShouldUpdateFormulaModelRangesByInsertDeleteDimension(
      GridRange("id-Sheet1", {0, 1}, {9, 1}), Model("=$A$6", 0, 1), false, "id-Sheet1", 5, 2,
      DimensionKind::kRows);
  ASSERT_TRUE(pieces.ok());
  // This change is a deletion of rows 5 and 6. The comparison is order-sensitive: the pieces above
  // and below the band come first, the piece inside it last.
  EXPECT_EQ(*pieces, (std::vector<GridRange>{GridRange("id-Sheet1", {0, 1}, {4, 1}),
                                             GridRange("id-Sheet1", {7, 1}, {9, 1}),
                                             GridRange("id-Sheet1", {5, 1}, {6, 1})}));
  // The block is on sheet x while the change is on id-Sheet1, so it stays whole although row 5
  // lies inside it.
  EXPECT_EQ(SpiltRangeByInsertDimension(GridRange("x", {0, 0}, {9, 0}), "id-Sheet1", 5,
                                        DimensionKind::kRows),
            (std::vector<GridRange>{GridRange("x", {0, 0}, {9, 0})}));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
