/*
 * Unit tests of the objects that belong to a sheet or workbook and must follow its cells: merges,
 * named ranges, formattings, tables, comments, dirty ranges, drawings, external data and views.
 * Each test builds its manager or record in memory, applies a few changes, and compares what it
 * reads back. Tests driven by a table of cases start each case from a fresh object or copy, so
 * that no case sees the changes of another. Rows and columns count from 0, and an insertion or
 * deletion is given as a first index and a count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/object/comment_manager.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/drawing.h"
#include "collab/core/sheet/object/external_data.h"
#include "collab/core/sheet/object/merge_manager.h"
#include "collab/core/sheet/object/sheet_view.h"
#include "collab/core/sheet/object/table_manager.h"
#include "collab/core/sheet/object/workbook_range.h"

namespace brevane::docs::core::sheet {
namespace {

// Both corners belong to the range, so Cells(0, 0, 1, 1) covers four cells. The sheet is "s",
// which is why the managers that take a sheet id are called with "s" below.
GridRange Cells(int64_t r1, int64_t c1, int64_t r2, int64_t c2) {
  return GridRange("s", {r1, c1}, {r2, c2});
}

// The first half covers replacing and refusing merges, the second half how a merge grows and
// vanishes with its rows.
TEST(MergeManagerTest, MergesReplaceAndShift) {
  MergeManager merges;
  merges.AddMergedGrid(Cells(0, 0, 1, 1));
  // This meets only the first merge, so it takes that one's place instead of joining it in the
  // list.
  merges.AddMergedGrid(Cells(0, 0, 2, 2));
  EXPECT_EQ(merges.merged_grids(), std::vector<GridRange>{Cells(0, 0, 2, 2)});
  merges.AddMergedGrid(Cells(4, 4, 5, 5));
  // It shares the cell (2, 2) with one merge and (4, 4) with the other, and a merge may meet at
  // most one.
  EXPECT_FALSE(merges.IsMergeValid(Cells(2, 2, 4, 4)));
  // The refused range is added anyway to show that the call leaves the list as it was, at two
  // entries.
  merges.AddMergedGrid(Cells(2, 2, 4, 4));
  EXPECT_EQ(merges.merged_grids().size(), 2u);
  EXPECT_FALSE(merges.IsMergeValid(GridRange("", {0, 0}, {1, 1})));
  // Lying inside a merge is not enough to unmerge: the range must equal the merged one.
  EXPECT_FALSE(merges.IsUnmergeValid(Cells(0, 1, 1, 1)));

  MergeManager column;
  column.AddMergedGrid(Cells(2, 0, 3, 0));
  // Row 3 is the last row of the merge, so a row inserted before it falls inside and the merge
  // grows from rows 2-3 to rows 2-4.
  column.Insert(3, 1, model::STDimensionType_row);
  EXPECT_EQ(column.merged_grids().front(), Cells(2, 0, 4, 0));
  // Rows 3 and 4 go, which leaves only the cell (2, 0).
  column.Delete(3, 2, model::STDimensionType_row);
  EXPECT_TRUE(column.merged_grids().empty());  // One cell left: no merge.
}

// Names over cells move with them; a name kept as its text, and one whose cells go, stay; other
// ranges whose cells go are dropped.
TEST(WorkbookRangeManagerTest, NamesOutliveTheirCells) {
  // The range and the text are set independently of each other, so a name can have text that no
  // range stands for.
  const auto name = [](std::string id, GridRange range, std::string text) {
    model::CTDefinedName record;
    record.mutable_name()->set_value(id);
    record.mutable_character_data()->set_value(std::move(text));
    return std::make_shared<NamedRange>(std::move(id), std::move(range), std::move(record));
  };
  // The cast is unchecked and the result of Get is dereferenced, so pass only the id of a stored
  // NamedRange, never that of the filter.
  const auto text = [](const WorkbookRangeManager& ranges, const std::string& id) {
    return static_cast<const NamedRange&>(*ranges.Get(id)).record().character_data().value();
  };
  WorkbookRangeManager ranges;
  ranges.Set(name("plain", Cells(1, 0, 2, 0), "s!$A$2:$A$3"));
  ranges.Set(name("table", GridRange(), "Tab[#All]"));
  // Corners of -1 mark a range without cells, which the insertion below must not turn into a real
  // position.
  ranges.Set(name("broken", GridRange("s", {-1, -1}, {-1, -1}), "#REF!"));
  ranges.Set(std::make_shared<FilterRange>("filter", Cells(1, 0, 2, 0), std::nullopt));

  // The new row lies above the cells, so rows 1-2 become rows 2-3.
  ranges.InsertDimension("s", 0, 1, model::STDimensionType_row);
  EXPECT_EQ(ranges.Get("plain")->range(), Cells(2, 0, 3, 0));
  EXPECT_EQ(text(ranges, "table"), "Tab[#All]");
  EXPECT_EQ(text(ranges, "broken"), "#REF!");

  // Rows 2 and 3 are now exactly the cells of both "plain" and "filter": the name loses its range
  // but stays, and the filter is dropped.
  ranges.DeleteDimension("s", 2, 2, model::STDimensionType_row);
  EXPECT_TRUE(ranges.Get("plain")->range().IsInvalid());
  EXPECT_EQ(text(ranges, "plain"), "#REF!");
  EXPECT_EQ(ranges.Get("filter"), nullptr);
  // The three names are left: "plain", "table" and "broken".
  EXPECT_EQ(ranges.ranges().size(), 3u);
}

// A deleted sheet's names of the workbook stay, reading "#REF!" or as written; the names of its
// own scope and its other ranges go; another sheet's ranges stay as they are.
TEST(WorkbookRangeManagerTest, NamesOutliveTheirSheet) {
  // Without a scope the record's local sheet id stays unset, which makes the name one of the whole
  // workbook.
  const auto name = [](std::string id, GridRange range, std::string text,
                       std::optional<int32_t> scope = std::nullopt) {
    model::CTDefinedName record;
    record.mutable_name()->set_value(id);
    record.mutable_character_data()->set_value(std::move(text));
    if (scope) record.mutable_local_sheet_id()->set_value(*scope);
    return std::make_shared<NamedRange>(std::move(id), std::move(range), std::move(record));
  };
  const auto text = [](const WorkbookRangeManager& ranges, const std::string& id) {
    return static_cast<const NamedRange&>(*ranges.Get(id)).record().character_data().value();
  };
  WorkbookRangeManager ranges;
  ranges.Set(name("plain", Cells(1, 0, 2, 0), "s!$A$2:$A$3"));
  ranges.Set(name("table", GridRange("s", {-1, -1}, {-1, -1}), "Tab[#All]"));
  ranges.Set(name("own", Cells(1, 0, 2, 0), "s!$A$2:$A$3", 0));
  ranges.Set(name("later", Cells(1, 0, 2, 0), "s!$A$2:$A$3", 1));
  ranges.Set(name("other", GridRange("t", Rect{{0, 0}, {1, 1}}), "t!$A$1:$B$2", 0));
  ranges.Set(name("kept", GridRange("t", Rect{{0, 0}, {1, 1}}), "t!$A$1:$B$2", 1));
  ranges.Set(std::make_shared<FilterRange>("filter", Cells(1, 0, 2, 0), std::nullopt));

  // The sheet is given by id and by position: the id finds the ranges that lie on it, the position
  // finds the names scoped to it.
  ranges.RemoveSheet("s", 0);
  EXPECT_EQ(ranges.Get("own"), nullptr);
  EXPECT_EQ(ranges.Get("filter"), nullptr);
  EXPECT_EQ(text(ranges, "plain"), "#REF!");
  // "later" points at the deleted sheet but has scope 1, so it is kept like a workbook name and
  // only its text changes.
  EXPECT_EQ(text(ranges, "later"), "#REF!");
  EXPECT_EQ(text(ranges, "table"), "Tab[#All]");
  for (const std::string id : {"plain", "later", "table"}) {
    EXPECT_TRUE(ranges.Get(id)->range().IsInvalid()) << id;
  }
  // A name of the deleted sheet's scope goes even where it points at another sheet.
  EXPECT_EQ(ranges.Get("other"), nullptr);
  // Neither its cells on "t" nor its scope of 1 belong to the deleted sheet.
  EXPECT_EQ(ranges.Get("kept")->range(), GridRange("t", Rect{{0, 0}, {1, 1}}));
}

// A name's scope is its sheet's position, and follows its sheet where sheets are deleted,
// inserted or moved.
TEST(WorkbookRangeManagerTest, ScopesFollowTheirSheets) {
  struct Case {
    std::string_view what;
    std::function<void(WorkbookRangeManager&)> change;
    std::vector<int64_t> scopes;  // of the names of scopes -1, 0, 1 and 2, or -2 where gone
  };
  // Three sheets stand at positions 0 to 2. Moving 0 to 2, for example, sends scope 0 to 2 and
  // pulls scopes 1 and 2 down to 0 and 1, while the workbook name keeps -1 throughout.
  const std::vector<Case> cases = {
      {"delete the first", [](auto& r) { r.RemoveSheet("s0", 0); }, {-1, -2, 0, 1}},
      {"delete the last", [](auto& r) { r.RemoveSheet("s2", 2); }, {-1, 0, 1, -2}},
      {"insert first", [](auto& r) { r.InsertSheet(0); }, {-1, 1, 2, 3}},
      {"insert between", [](auto& r) { r.InsertSheet(2); }, {-1, 0, 1, 3}},
      {"insert last", [](auto& r) { r.InsertSheet(3); }, {-1, 0, 1, 2}},
      {"move first to last", [](auto& r) { r.MoveSheet(0, 2); }, {-1, 2, 0, 1}},
      {"move last to first", [](auto& r) { r.MoveSheet(2, 0); }, {-1, 1, 2, 0}},
      {"move to itself", [](auto& r) { r.MoveSheet(1, 1); }, {-1, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    WorkbookRangeManager ranges;
    // The id is the scope the name started with, so it still finds the name after its scope has
    // changed. The cells lie on "s1", which no case deletes, so only the scope decides whether a
    // name goes.
    for (int32_t scope = -1; scope < 3; ++scope) {
      model::CTDefinedName record;
      record.mutable_name()->set_value("N");
      record.mutable_character_data()->set_value("s1!$A$1");
      if (scope >= 0) record.mutable_local_sheet_id()->set_value(scope);
      ranges.Set(std::make_shared<NamedRange>(
          std::to_string(scope), GridRange("s1", Rect{{0, 0}, {0, 0}}), std::move(record)));
    }
    c.change(ranges);
    std::vector<int64_t> scopes;
    for (int32_t scope = -1; scope < 3; ++scope) {
      const auto range = ranges.Get(std::to_string(scope));
      // A name that is gone gives -2, as -1 already stands for a name without a scope.
      scopes.push_back(range == nullptr ? -2
                                        : ScopeOf(static_cast<const NamedRange&>(*range).record()));
    }
    EXPECT_EQ(scopes, c.scopes) << c.what;
  }
}

TEST(MergeManagerTest, IndexFrom500) {
  MergeManager merges;
  // Range i takes rows 2i and 2i + 1 of column 0, so neighbours touch without meeting and none
  // replaces another. 499 ranges are one short of the threshold.
  for (int64_t i = 0; i < 499; ++i) merges.AddMergedGrid(Cells(i * 2, 0, i * 2 + 1, 0));
  EXPECT_FALSE(merges.indexed());
  merges.AddMergedGrid(Cells(2000, 0, 2001, 0));
  EXPECT_TRUE(merges.indexed());
  // Removing the third range moves the later ones up one place in the list, so their positions no
  // longer match the ids their index entries were made with. The counts below must still be right.
  merges.Erase(Cells(4, 0, 5, 0));
  // This range is added after the index was built, so it is found only if adding updates the index
  // too.
  merges.AddMergedGrid(Cells(3000, 0, 3001, 0));
  merges.Erase(Cells(2000, 0, 2001, 0));
  EXPECT_EQ(merges.CountIntersectsAndGetIntersectedGridRange(Cells(3000, 0, 3000, 0)).first, 1);
  EXPECT_EQ(merges.CountIntersectsAndGetIntersectedGridRange(Cells(2000, 0, 2000, 0)).first, 0);
  // Rows 0 to 10 meet the ranges that start at rows 0, 2, 6, 8 and 10. The one at row 4 was
  // erased, and the one at row 10 is met by its first row alone.
  EXPECT_EQ(merges.CountIntersectsAndGetIntersectedGridRange(Cells(0, 0, 10, 0)).first, 5);
}

// Each call makes its own rule, so two formattings built here never share a priority.
ConditionalFormatting Formatting(const std::string& id, int32_t priority,
                                 std::vector<GridRange> ranges = {Cells(0, 0, 0, 0)}) {
  auto rule = std::make_shared<model::CTCfRuleMsSml09>();
  rule->mutable_priority()->set_value(priority);
  return {id, std::move(ranges), rule};
}

// Besides returning the ids in list order, this checks that priorities run from 0 without gaps, so
// each call also tests the numbering after the change before it.
std::vector<std::string> Order(const ConditionalFormattingManager& manager) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < manager.formattings().size(); ++i) {
    const auto& formatting = manager.formattings()[i];
    EXPECT_EQ(formatting->priority(), static_cast<int32_t>(i));
    ids.push_back(formatting->id);
  }
  return ids;
}

// The manager keeps formattings sorted by priority and renumbers them on each change, so one
// insertion at the front moves the rest down by one.
TEST(ConditionalFormattingTest, PrioritiesAndRanges) {
  ConditionalFormattingManager manager;
  for (int i = 0; i < 6; ++i) manager.Add(Formatting(std::to_string(i), i));
  ConditionalFormatting first = Formatting("x", 0);
  manager.Add(first);
  EXPECT_EQ(first.rule->priority().value(), 0);  // The caller's rule is its own.
  // Seven formattings are stored by now, so priority 9 lies past the end and the formatting is not
  // added.
  manager.Add(Formatting("late", 9));
  // The id "0" is already stored, so this changes neither its place nor its priority.
  manager.Add(Formatting("0", 3));
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"x", "0", "1", "2", "3", "4", "5"}));
  // An update may move the formatting as well as replace its ranges: "4" goes from place 5 to
  // place 1.
  manager.Update(Formatting("4", 1, {Cells(5, 5, 6, 6)}));
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"x", "4", "0", "1", "2", "3", "5"}));
  // With seven formattings the last place is 6, so priority 7 is refused as a whole. The ranges
  // stay too, as the lookup at (6, 6) below shows.
  manager.Update(Formatting("4", 7));
  manager.Remove("1");
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"x", "4", "0", "2", "3", "5"}));
  EXPECT_EQ(manager.Get(Cells(6, 6, 9, 9)).size(), 1u);
  EXPECT_EQ(manager.Get(Cells(7, 7, 9, 9)).size(), 0u);
  // The other formattings cover only the cell (0, 0) and are dropped with it. "4" moves up one row
  // and becomes priority 0.
  manager.DeleteDimension(0, 1, model::STDimensionType_row);
  EXPECT_EQ(Order(manager), (std::vector<std::string>{"4"}));
  EXPECT_EQ(manager.Get("4")->ranges.front(), Cells(4, 5, 5, 6));
  EXPECT_TRUE(Formatting("", 0).IsInvalid());
  EXPECT_TRUE(Formatting("a", -1).IsInvalid());
  EXPECT_FALSE(Formatting("a", 0).IsInvalid());
}

TEST(TableManagerTest, RangesFollowRowsAndDeletedTablesGo) {
  TableManager tables;
  auto definition = std::make_shared<model::CTTableSml>();
  tables.Add({"t", Cells(5, 0, 10, 3), definition});
  // The id is taken, so the table at rows 5-10 stays and this one is ignored.
  tables.Add({"t", Cells(50, 0, 60, 3), definition});
  // The query shares only the corner cell (10, 3) with the table, which is enough.
  EXPECT_TRUE(tables.HasTable(Cells(10, 3, 12, 12)));
  EXPECT_FALSE(tables.HasTable(Cells(11, 0, 12, 12)));
  EXPECT_FALSE(tables.HasTable(GridRange("other", {0, 0}, {99, 99})));
  struct Case {
    bool insert;
    int64_t at, count, r1, r2;
  };
  // The table starts at rows 5-10. An insertion at its first row moves it, one inside it makes it
  // longer, and one just below it leaves it alone. Deleting 5 rows from 3 takes rows 3-7, so the
  // table's last three rows remain and land on rows 3-5.
  for (const Case& c : {Case{true, 5, 3, 8, 13},
                        {true, 7, 3, 5, 13},
                        {true, 11, 3, 5, 10},
                        {false, 7, 2, 5, 8},
                        {false, 3, 5, 3, 5},
                        {false, 9, 4, 5, 8}}) {
    TableManager moved = tables;
    c.insert ? moved.InsertDimension("s", c.at, c.count, model::STDimensionType_row)
             : moved.DeleteDimension("s", c.at, c.count, model::STDimensionType_row);
    EXPECT_EQ(moved.Get("t")->range, Cells(c.r1, 0, c.r2, 3)) << c.at << " " << c.count;
    // The change was made on a copy and must not reach the manager it was copied from.
    EXPECT_EQ(tables.Get("t")->range, Cells(5, 0, 10, 3));
  }
  // Rows 5 to 10 are the whole table, so it is removed rather than left with an empty range.
  tables.DeleteDimension("s", 5, 6, model::STDimensionType_row);
  EXPECT_EQ(tables.Get("t"), nullptr);
  EXPECT_EQ(tables.ranges_size(), 0);
}

TEST(CommentManagerTest, AnchorsFollowRows) {
  CommentManager comments;
  comments.AddCommentGroup("a", {false, "s", 3, 0});
  comments.AddCommentGroup("b", {false, "s", 9, 0});
  comments.AddCommentGroup("g", {});
  // A second group of the same id is ignored, so "a" remains unarchived and at row 3.
  comments.AddCommentGroup("a", {true, "s", 0, 0});
  EXPECT_FALSE(comments.GetCommentGroup("a")->is_archived);
  EXPECT_EQ(comments.GetCommentGroup("g")->type(), 0);
  // Rows 2-4 go, and with them the anchor of "a" at row 3. The anchor of "b" moves from row 9 to
  // row 6.
  comments.DeleteDimension("s", 2, 3, model::STDimensionType_row);
  EXPECT_EQ(comments.GetCommentGroup("a"), nullptr);
  EXPECT_EQ(comments.GetCommentGroup("b")->row_index, 6);
  // An insertion at the anchor's own row pushes the anchor down, here from 6 to 8.
  comments.InsertDimension("s", 6, 2, model::STDimensionType_row);
  EXPECT_EQ(comments.GetCommentGroup("b")->row_index, 8);
}

TEST(DirtyRangeTest, SetsFollowRows) {
  DirtyRangeTrackers trackers;
  DirtyRangeTracker& formulas = trackers.formula_tracker;
  formulas.AddStructuralChange("s");
  // Reporting the same sheet twice leaves one entry.
  formulas.AddStructuralChange("s");
  EXPECT_EQ(formulas.GetAllStructuralChanges().size(), 1u);
  formulas.AddDirtyRanges(kDirtyRangeForUserModify, {Cells(3, 0, 9, 0), Cells(4, 0, 9, 0)});
  // Without row 3, both rows 3-9 and rows 4-9 become rows 3-8, so the set ends up with one range.
  trackers.Delete("s", model::STDimensionType_row, 3, 1);
  EXPECT_EQ(formulas.dirty_ranges().at(kDirtyRangeForUserModify),
            GridRangeSet({Cells(3, 0, 8, 0)}));
  trackers.Delete("s", model::STDimensionType_row, 3, 6);
  // The key stays with an empty set, as at() would throw if the key were missing.
  EXPECT_TRUE(formulas.dirty_ranges().at(kDirtyRangeForUserModify).empty());
  // The addresses are compared, because the lookup must return the tracker itself and not a copy.
  EXPECT_EQ(&trackers.ByEvaluationType(7), &formulas);
}

// Both ends get a row offset of 5, so a reset offset is visible. Columns are left unset and read
// as 0.
model::CTDrawingDmlXdr TwoCell(int32_t from, int32_t to, model::STEditAsDmlXdr edit) {
  model::CTDrawingDmlXdr drawing;
  auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor();
  anchor.mutable_from()->mutable_row()->set_value(from);
  anchor.mutable_from()->mutable_row_off()->set_value(5);
  anchor.mutable_to()->mutable_row()->set_value(to);
  anchor.mutable_to()->mutable_row_off()->set_value(5);
  anchor.set_edit_as(edit);
  // Touching the shape is enough to make it present in the anchor.
  anchor.mutable_sp();
  return drawing;
}

TEST(DrawingTest, AnchorsFollowRows) {
  struct Case {
    model::STEditAsDmlXdr edit;
    bool insert;
    int32_t at, count, from, to;
    double to_offset;
  };
  // The anchor runs from row 2 to row 8. A change between its ends resizes a twoCell anchor but
  // leaves a oneCell anchor its size; a change above both ends moves either kind. Deleting rows
  // 0-19 takes both ends, which fall to row 0, with the lower offset reset to 0. An absolute
  // anchor never moves.
  const Case cases[] = {
      {model::STEditAsDmlXdr_twoCell, true, 2, 3, 5, 11, 5},
      {model::STEditAsDmlXdr_oneCell, true, 2, 3, 5, 11, 5},
      {model::STEditAsDmlXdr_twoCell, true, 4, 3, 2, 11, 5},
      {model::STEditAsDmlXdr_oneCell, true, 4, 3, 2, 8, 5},
      {model::STEditAsDmlXdr_twoCell, false, 3, 2, 2, 6, 5},
      {model::STEditAsDmlXdr_oneCell, false, 3, 2, 2, 8, 5},
      {model::STEditAsDmlXdr_twoCell, false, 0, 20, 0, 0, 0},
      {model::STEditAsDmlXdr_absolute, true, 0, 3, 2, 8, 5},
  };
  for (const Case& c : cases) {
    Drawing drawing("s", "d", "o", model::STDrawingType_shape, TwoCell(2, 8, c.edit));
    c.insert ? drawing.InsertRow(c.at, c.count) : drawing.DeleteRow(c.at, c.count);
    const auto& anchor = drawing.drawing().eg_anchor_dml_xdr(0).two_cell_anchor();
    EXPECT_EQ(anchor.from().row().value(), c.from) << c.at << " " << c.edit;
    EXPECT_EQ(anchor.to().row().value(), c.to) << c.at << " " << c.edit;
    EXPECT_EQ(anchor.to().row_off().value(), c.to_offset) << c.at << " " << c.edit;
  }
  const Drawing shape("s", "d", "o", model::STDrawingType_shape,
                      TwoCell(2, 8, model::STEditAsDmlXdr_twoCell));
  EXPECT_NE(shape.ShapeData(), nullptr);
  EXPECT_EQ(shape.PictureData(), nullptr);
  EXPECT_EQ(shape.top_left_anchor(), (Location{2, 0}));
  // The anchor is built as for the shape, so it is the drawing type that makes the picture data
  // available.
  const Drawing picture("s", "p", "o", model::STDrawingType_pic, TwoCell(2, 8, {}));
  EXPECT_NE(picture.PictureData(), nullptr);
}

// The two sources differ only in the case of the target language. Their generated ids differ, yet
// the manager treats them as one source.
TEST(ExternalDataTest, IdsAndRanges) {
  ExternalDataManager manager;
  auto upper = std::make_shared<TranslationSource>("text", "zh", "EN");
  auto lower = std::make_shared<TranslationSource>("text", "zh", "en");
  EXPECT_NE(upper->GenerateId(), lower->GenerateId());
  manager.AddExternalDataSource(upper, {Cells(0, 0, 0, 0)});
  manager.AddExternalDataSource(lower, {Cells(0, 0, 0, 0), Cells(5, 0, 5, 0)});
  // The id added first is kept, and the second source's ranges join it. The shared cell (0, 0)
  // counts once, which gives two ranges under either spelling.
  EXPECT_EQ(manager.GetAllDataSourceIds(), std::vector<std::string>{upper->GenerateId()});
  EXPECT_EQ(manager.GetReferencedRanges(lower->GenerateId()).size(), 2u);
  EXPECT_EQ(StockSource("600000", model::STStockDataType_closingPrice).GenerateId(), "1:1:600000");
  EXPECT_EQ(MakeQRCodeSource("x")->GenerateId().size(), 2u + 128u);
  // Row 5 holds one of the two ranges, so only the one at (0, 0) is left.
  manager.Delete("s", model::STDimensionType_row, 5, 1);
  EXPECT_EQ(manager.GetReferencedRanges(upper->GenerateId()).size(), 1u);
  manager.SetExternalData("new", {});
  // A result stored without any range is not found by a range lookup, however large the range is.
  EXPECT_TRUE(manager.GetExternalDataIdsByRange(Cells(0, 0, 9, 9)) ==
              std::vector<std::string>{upper->GenerateId()});
  manager.DeleteExternalDataSource("new", {});
  EXPECT_FALSE(manager.GetExternalDataResult("new").has_value());
}

TEST(SheetViewTest, SplitRule) {
  struct Case {
    bool insert;
    int32_t at, count;
    std::optional<double> split;
    std::string cell;
  };
  // Three rows are frozen, and the top left cell A4 is row 3 counted from 0. An insertion at 3
  // lies at the border and changes nothing. Deleting 5 rows from 1 keeps the one frozen row above,
  // and deleting rows 0-2 removes the split altogether.
  for (const Case& c : {Case{true, 1, 2, 5, "A6"},
                        {true, 3, 1, 3, "A4"},
                        {false, 1, 1, 2, "A3"},
                        {false, 1, 5, 1, "A2"},
                        {false, 0, 3, std::nullopt, "A1"}}) {
    model::CTPane pane;
    pane.mutable_y_split()->set_value(3);
    pane.mutable_top_left_cell()->set_value("A4");
    pane.set_state(model::STPaneState_frozen);
    ShiftPaneSplit(pane, model::STDimensionType_row, c.insert, c.at, c.count);
    // A cleared split would read as 0, so its presence is checked to tell the two apart.
    EXPECT_EQ(pane.has_y_split() ? std::optional(pane.y_split().value()) : std::nullopt, c.split);
    EXPECT_EQ(pane.top_left_cell().value(), c.cell);
  }
  // A split read from a file may be any double: it is clamped to 32 bits, and NaN counts as 0.
  struct HostileCase {
    double split;
    bool insert;
    std::optional<double> result;
  };
  // The first split is clamped to 2147483647 and then grows by 2, past 32 bits. The second lies
  // below the deletion and keeps its written value. The third counts as 0, so deleting from row 0
  // clears it.
  for (const HostileCase& c : {HostileCase{1e300, true, 2147483649.0},
                               {-1e300, false, -1e300},
                               {std::nan(""), false, std::nullopt}}) {
    model::CTPane pane;
    pane.mutable_y_split()->set_value(c.split);
    ShiftPaneSplit(pane, model::STDimensionType_row, c.insert, c.insert ? 1 : 0, 2);
    EXPECT_EQ(pane.has_y_split() ? std::optional(pane.y_split().value()) : std::nullopt, c.result)
        << c.split;
  }
  CustomSheetViewManager views;
  model::CTCustomSheetView data;
  data.mutable_guid()->set_value("g");
  views.Add("g", CustomSheetView(data));
  // The id is taken, so the empty view is dropped and the first one stays.
  views.Add("g", CustomSheetView(model::CTCustomSheetView()));
  EXPECT_EQ(views.views().size(), 1u);
  // The copy must own views of its own, or the removal that follows would take "g" from it as
  // well.
  const CustomSheetViewManager copy = views;
  views.Remove("g");
  EXPECT_EQ(views.Get("g"), nullptr);
  EXPECT_NE(copy.Get("g"), nullptr);
  // The pairs run from view row to data row: view row 2 shows data row 4, and data row 2 is shown
  // at view row 3. Row 7 is not in the map and stands for itself.
  views.ResetSort({{2, 4}, {3, 2}, {4, 3}});
  EXPECT_EQ(views.GetDataRowByViewRow(2), 4);
  EXPECT_EQ(views.GetViewRowByDataRow(2), 3);
  EXPECT_EQ(views.GetViewRowByDataRow(7), 7);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
