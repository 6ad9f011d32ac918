/*
 * Builds small workbooks in memory and checks how they behave under edits, restores and permission
 * lookups, and how sheet names are repaired and defined names kept. The usual path is to insert a
 * sheet, load it from its temporary form, write records whose values and formats were first put in
 * the workbook's stores, and read them back through cell views. Records hold ids into those
 * stores, so a record must be built with the workbook that owns its sheet. Many expectations are
 * exact ids, counts or positions that depend on earlier calls, so reordering steps inside a test
 * changes its numbers.
 */
#include "collab/core/sheet/workbook/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/core/sheet/workbook/sheet_name.h"
#include "collab/core/sheet/workbook/sheet_permission.h"

namespace brevane::docs::core::sheet {
namespace {

// Appends a sheet and loads it. InsertWorksheet leaves a temporary sheet, for which
// GetWorksheetById answers null, so the dereference at the end needs InitWorksheetFromTemporary
// first. The name is the id widened char by char, which suits ASCII ids: s1 becomes "Sheet s1".
Worksheet& AddSheet(Workbook& workbook, const std::string& id, int32_t rows = 100) {
  SheetManager& sheets = workbook.mutable_sheet_manager();
  sheets.InsertWorksheet(sheets.size(), id, u"Sheet " + std::u16string(id.begin(), id.end()), rows,
                         26);
  sheets.InitWorksheetFromTemporary(id);
  return *sheets.GetWorksheetById(id);
}

// Puts the text in the value store and returns a record that refers to it by id, with xf id 0. The
// record means nothing in another workbook, whose store gives its own ids.
CellData Text(Workbook& workbook, const std::string& text) {
  return {model::STCellType_string, workbook.mutable_value_store().SetString(text), 0};
}

TEST(WorkbookTest, NewWorkbook) {
  Workbook workbook;
  EXPECT_EQ(workbook.sheet_manager().size(), 0u);
  // Id 0 matters in both stores: a view of a cell without a record reads string 0, and the records
  // made by Text carry xf 0.
  EXPECT_EQ(workbook.mutable_value_store().SetString(""), 0);
  EXPECT_EQ(workbook.mutable_xf_store().SetXf(model::CTXf()), 0);
  EXPECT_EQ(workbook.type(), DocsType::kSheet);
  const model::CTDxf& dxf = workbook.FirstDefaultXf();
  EXPECT_EQ(dxf.font().sz().value(), 10);
  EXPECT_EQ(dxf.alignment().vertical(), model::STVerticalAlignmentSml_center);
  // Equal addresses show that two workbooks answer one shared default object, not a copy each.
  EXPECT_EQ(&dxf, &Workbook().FirstDefaultXf());
}

TEST(WorkbookTest, OneCell) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1");
  EXPECT_TRUE(sheet.GetCellView(0, 0).IsEmpty());
  EXPECT_EQ(sheet.GetUsedRange(), Rect::Empty());
  sheet.SetCellData(0, 0, Text(workbook, "hello"));
  model::CTXf xf;
  // Format 14 is below the first custom id, so its pattern comes from the built-in table and no
  // format code has to be stored.
  xf.mutable_num_fmt_id()->set_value(14);
  const int32_t xf_id = workbook.mutable_xf_store().SetXf(xf);
  sheet.SetCellData(
      1, 5, {model::STCellType_number, workbook.mutable_value_store().numbers.Add(2.5), xf_id});
  const CellView text = sheet.GetCellView(0, 0);
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(text.GetStringValue(), "hello");
  const CellView number = sheet.GetCellView(1, 5);
  EXPECT_EQ(number.GetNumberValue(), 2.5);
  EXPECT_EQ(number.GetNumFmtPattern(), "yyyy/m/d");
  // The xf sets no fill, font or alignment; the number format alone makes the format count as
  // present.
  EXPECT_FALSE(number.IsFormatEmpty());
  // Both corners are inclusive: the two written cells are themselves the corners of the used
  // range.
  EXPECT_EQ(sheet.GetUsedRange(), Rect({0, 0}, {1, 5}));
  EXPECT_EQ(sheet.content_cells(), 2);
  // The cell is neither a number nor a formula with a number result, so the getter stops the
  // process; the death test runs it in a child process and matches the message.
  EXPECT_DEATH(text.GetNumberValue(), "cell value not number");
}

TEST(WorkbookTest, EmptyCellsAndFormats) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1");
  // A stored record equal to CellData::Empty() must read the same as no record at all.
  sheet.SetCellData(0, 0, CellData::Empty());
  EXPECT_TRUE(sheet.GetCellView(0, 0).IsEmpty());
  // A link counts as content even with no field set and over an empty record; clearing it must
  // make the cell empty again.
  sheet.SetHyperlink(0, 0, model::CTHyperlinkSml());
  EXPECT_FALSE(sheet.GetCellView(0, 0).IsEmpty());
  sheet.ClearHyperlink(0, 0);
  EXPECT_TRUE(sheet.GetCellView(0, 0).IsEmpty());
  model::CTXf general;
  // Setting id 0 differs from leaving the id unset: the xf then names a format, its pattern is not
  // empty, and so the format is not empty either.
  general.mutable_num_fmt_id()->set_value(0);
  sheet.SetCellData(2, 2,
                    {model::STCellType_string, 0, workbook.mutable_xf_store().SetXf(general)});
  EXPECT_FALSE(sheet.GetCellView(2, 2).IsFormatEmpty());
  // 14 is a built-in id, while 100 lies between the built-in ids and the custom ones and falls
  // back to "General".
  for (const auto& [id, pattern] : {std::pair{14, "yyyy/m/d"}, {100, "General"}}) {
    model::CTXf xf;
    xf.mutable_num_fmt_id()->set_value(id);
    sheet.SetCellData(3, 3, {model::STCellType_string, 0, workbook.mutable_xf_store().SetXf(xf)});
    EXPECT_EQ(sheet.GetCellView(3, 3).GetNumFmtPattern(), pattern);
  }
  // The records at (2, 2) and (3, 3) are enough to keep the sheet off the blank list.
  EXPECT_EQ(workbook.GetBlankSheetIDs(), std::vector<std::string>{});
}

TEST(WorkbookTest, ARestoredCopyEqualsTheOriginal) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1");
  sheet.SetCellData(0, 0, Text(workbook, "kept"));
  sheet.Merge(GridRange("s1", {4, 4}, {5, 5}));
  // The copy is taken before the changes and must share no changeable state with the workbook, or
  // the edits below would reach it too.
  const Workbook saved = workbook;

  // A failed command's changes, everywhere.
  Worksheet& changed = *workbook.mutable_sheet_manager().GetWorksheetById("s1");
  changed.SetCellData(0, 0, Text(workbook, "lost"));
  changed.SetCellData(70, 40, Text(workbook, "lost too"));
  changed.InsertDimension(0, 3, model::STDimensionType_row);
  changed.SetRowProperty(0, 1048575, model::CTRowSml());
  workbook.mutable_sheet_manager().InsertWorksheet(0, "s2", u"New", 10, 10);
  workbook.mutable_table_manager().Add({"t1", GridRange("s1", {0, 0}, {3, 3}), nullptr});

  workbook = saved;
  const auto restored = workbook.sheet_manager().GetWorksheetById("s1");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(workbook.sheet_manager().size(), 1u);
  EXPECT_EQ(restored->GetCellView(0, 0).GetStringValue(), "kept");
  EXPECT_EQ(restored->GetCellDataOrNull(70, 40), nullptr);
  // 100 is the default of AddSheet; neither the three inserted rows nor the row property far below
  // may leave a trace in the count.
  EXPECT_EQ(restored->row_count(), 100);
  EXPECT_EQ(restored->merge_manager().merged_grids().front(), GridRange("s1", {4, 4}, {5, 5}));
  EXPECT_EQ(restored->GetUsedRange(), Rect({0, 0}, {0, 0}));
  EXPECT_EQ(workbook.table_manager().tables().size(), 0u);
  EXPECT_FALSE(workbook.value_store().strings.Find("lost").has_value());
  // The sheet's back pointer must lead to this workbook's manager. Had the assignment taken over
  // the pointer of the copy, the sheet would work on the wrong workbook.
  EXPECT_EQ(restored->manager(), &workbook.sheet_manager());
  EXPECT_EQ(restored.get(), &sheet);  // A sheet held across a restore stays the workbook's.
  // The restored workbook goes on working.
  EXPECT_EQ(workbook.mutable_value_store().SetString("next"), 2);
}

TEST(WorkbookTest, StylesToTheEdgeAreNoContent) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1", 1);
  model::CTCol col;
  col.mutable_style()->set_value(1);
  // The column style spans the full width and the row style sits on the last row. Both stretch the
  // sheet's size to its limits without adding a content cell, so the content limit is measured by
  // records and not by area.
  sheet.SetColProperty(0, kSheetCols - 1, col);
  model::CTRowSml row;
  row.mutable_s()->set_value(1);
  sheet.SetRowProperty(kSheetRows - 1, kSheetRows - 1, row);
  for (int i = 0; i < 10; ++i) sheet.SetCellData(i, i, Text(workbook, "v"));
  EXPECT_EQ(sheet.row_count(), kSheetRows);
  EXPECT_EQ(sheet.col_count(), kSheetCols);
  EXPECT_EQ(workbook.content_cells(), 10);
  EXPECT_LT(workbook.content_cells(), limits::kMaxContentCells);
  // The ten values lie on the diagonal, so deleting rows 0 to 4 removes exactly five of them and
  // the other five move up.
  sheet.DeleteDimension(0, 5, model::STDimensionType_row);
  EXPECT_EQ(workbook.content_cells(), 5);
  EXPECT_EQ(workbook.grid_blocks(), 1);
  // A value in the far corner costs one more block; the space between the two areas takes none.
  sheet.SetCellData(kSheetRows - 1, kSheetCols - 1, Text(workbook, "far"));
  EXPECT_EQ(workbook.grid_blocks(), 2);
  EXPECT_LT(workbook.grid_blocks(), limits::kMaxGridBlocks);
}

TEST(WorksheetTest, InsertionsStopAtTheEdge) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1");
  sheet.SetCellData(5, 0, Text(workbook, "pushed"));
  sheet.SetCellData(0, 0, Text(workbook, "kept"));
  // The count is far larger than the sheet, so the row count stops at kSheetRows. The value in row
  // 5 would land beyond the edge and is dropped, while the one in row 0, above the insertion,
  // stays.
  sheet.InsertDimension(3, 2'000'000'000, model::STDimensionType_row);
  EXPECT_EQ(sheet.row_count(), kSheetRows);
  EXPECT_EQ(sheet.content_cells(), 1);
  EXPECT_EQ(sheet.GetCellDataOrNull(5, 0), nullptr);
  EXPECT_LT(sheet.GetUsedRange().end.row, kSheetRows);
  sheet.SetCellData(0, kSheetCols - 1, Text(workbook, "last"));
  // The same rule for columns: the value in the last column falls off, and "kept" moves from
  // column 0 to 1.
  sheet.InsertDimension(0, 1, model::STDimensionType_col);
  EXPECT_EQ(sheet.GetCellView(0, 1).GetStringValue(), "kept");
  EXPECT_EQ(sheet.content_cells(), 1);
}

TEST(WorksheetTest, FrozenPaneFollowsRows) {
  Workbook workbook;
  Worksheet& sheet = AddSheet(workbook, "s1");
  model::CTPane& pane = *sheet.mutable_sheet_view().mutable_pane();
  // A split of 4 freezes rows 0 to 3, and A5 is the first row that scrolls; the two values must
  // move together.
  pane.mutable_y_split()->set_value(4);
  pane.mutable_top_left_cell()->set_value("A5");
  pane.set_state(model::STPaneState_frozen);
  // Row 4 is the first row below the frozen part, so an insertion there leaves the split alone.
  sheet.InsertDimension(4, 1, model::STDimensionType_row);
  EXPECT_EQ(sheet.sheet_view().pane().y_split().value(), 4);
  // Row 2 is inside the frozen part, so the split grows by the three rows, from 4 to 7, and the
  // scrolling part starts at A8.
  sheet.InsertDimension(2, 3, model::STDimensionType_row);
  EXPECT_EQ(sheet.sheet_view().pane().y_split().value(), 7);
  EXPECT_EQ(sheet.sheet_view().pane().top_left_cell().value(), "A8");
  sheet.DeleteDimension(2, 2, model::STDimensionType_row);
  EXPECT_EQ(sheet.sheet_view().pane().y_split().value(), 5);
  // Six rows cover the five that are still frozen. With none left, the split is cleared instead of
  // being stored as 0, and the top left cell returns to A1.
  sheet.DeleteDimension(0, 6, model::STDimensionType_row);
  EXPECT_FALSE(sheet.sheet_view().pane().has_y_split());
  EXPECT_EQ(sheet.sheet_view().pane().top_left_cell().value(), "A1");
  const int32_t rows = sheet.row_count();
  // A dimension type that is neither row nor column changes nothing.
  sheet.InsertDimension(0, 3, model::STDimensionType_PBDEFAULT);
  EXPECT_EQ(sheet.row_count(), rows);
}

TEST(SheetManagerTest, KindsAndOrder) {
  Workbook workbook;
  SheetManager& sheets = workbook.mutable_sheet_manager();
  // An index past the end appends: in the empty list, 9 puts the sheet first.
  sheets.InsertWorksheet(9, "A", u"A", 5, 5);
  EXPECT_EQ(sheets.GetWorksheetById("A"), nullptr);  // Not loaded: answered through Sheet only.
  EXPECT_EQ(sheets.GetSheetById("A")->row_count(), 5);
  EXPECT_FALSE(sheets.HasLoaded("A"));
  // This is set on the temporary sheet and must be carried over when the sheet is loaded below.
  sheets.GetSheetById("A")->set_state(model::STSheetState_veryHidden);
  sheets.InsertGridmere(1, "B", u"B");
  sheets.InsertPavinet(2, "C", u"C");
  sheets.InsertWorksheet(3, "D", u"D", 1, 1);
  // D has not been loaded, so it is still a TemporaryWorksheet. Its dependency data lists the
  // sheets in tab order, D itself included.
  const auto* temporary = dynamic_cast<const TemporaryWorksheet*>(sheets.GetSheetById("D").get());
  EXPECT_EQ(temporary->dependency_data().sheet_ids(),
            (std::vector<std::string>{"A", "B", "C", "D"}));
  sheets.InitWorksheetFromTemporary("A");
  // B is not a worksheet, so loading it has no effect and GetWorksheetById goes on answering null.
  sheets.InitWorksheetFromTemporary("B");
  EXPECT_EQ(sheets.GetWorksheetById("A")->state(), model::STSheetState_veryHidden);
  EXPECT_EQ(sheets.GetWorksheetById("B"), nullptr);
  EXPECT_EQ(sheets.GetSheetById("C")->type(), model::STSheetType_pavinet);
  // The ends may come in either order; the answer is inclusive and in tab order. With one unknown
  // id just the known sheet is returned, with two nothing.
  EXPECT_EQ(sheets.GetSheetIdsAmongTwoSheets("C", "A"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(sheets.GetSheetIdsAmongTwoSheets("B", "X"), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(sheets.GetSheetIdsAmongTwoSheets("X", "Y").empty());
  // The second argument is the index after the move: A leaves 0, B and C close up, and A lands on
  // 2.
  sheets.Move(0, 2);
  EXPECT_EQ(sheets.sheet_ids(), (std::vector<std::string>{"B", "C", "A", "D"}));
  EXPECT_EQ(*sheets.GetIndexBySheetId("A"), 2u);
  // Erasing C shifts the later sheets, so the index of D must fall from 3 to 2 and C must no
  // longer be found.
  sheets.EraseByIndex(1);
  EXPECT_EQ(*sheets.GetIndexBySheetId("D"), 2u);
  EXPECT_FALSE(sheets.GetIndexBySheetId("C").has_value());
  // B is of another kind and D was never loaded, so neither is listed although neither holds a
  // value.
  EXPECT_EQ(workbook.GetBlankSheetIDs(), std::vector<std::string>{"A"});
}

TEST(WorkbookTest, BlankSheetsHoldNothing) {
  // Case 0 adds nothing and case 4 a comment group that names no sheet, so s1 stays blank in both.
  // A drawing, a cell comment or a table on s1 each ends that. The second sheet, g, is never
  // listed.
  for (int object = 0; object < 5; ++object) {
    Workbook workbook;
    AddSheet(workbook, "s1").SetCellData(3, 3, CellData::Empty());
    workbook.mutable_sheet_manager().InsertGridmere(1, "g", u"G");
    switch (object) {
      case 1:
        workbook.mutable_drawing_manager().AddDrawing(std::make_shared<Drawing>(
            "s1", "d", "o", model::STDrawingType_shape, model::CTDrawingDmlXdr()));
        break;
      case 2:
        workbook.mutable_comment_manager().AddCommentGroup("c", {false, "s1", 0, 0});
        break;
      case 3:
        workbook.mutable_table_manager().Add({"t", GridRange("s1", {0, 0}, {1, 1}), nullptr});
        break;
      case 4:
        workbook.mutable_comment_manager().AddCommentGroup("global", {});
        break;
    }
    const bool blank = object == 0 || object == 4;
    EXPECT_EQ(workbook.GetBlankSheetIDs(),
              blank ? std::vector<std::string>{"s1"} : std::vector<std::string>{})
        << object;
  }
}

TEST(DefinedNameTest, Registry) {
  DefinedNameManager names;
  auto record = std::make_shared<model::CTDefinedName>();
  record->mutable_name()->set_value("Total");
  record->mutable_character_data()->set_value("Sheet1!$A$1:$B$2,Sheet1!$D$4");
  names.Add({"17", record, std::nullopt});
  record->mutable_name()->set_value("Changed");  // The registry keeps its own copy.
  EXPECT_EQ(names.GetByName("Total")->defined_name->character_data().value(),
            "Sheet1!$A$1:$B$2,Sheet1!$D$4");
  // Names are found in any letter case, as spreadsheets read them.
  for (const std::string text : {"total", "TOTAL", "tOtAl"}) {
    ASSERT_NE(names.GetByName(text), nullptr) << text;
    EXPECT_EQ(names.GetByName(text)->id, "17");
  }
  EXPECT_EQ(names.GetByName("Totals"), nullptr);
  auto constant = std::make_shared<model::CTDefinedName>();
  constant->mutable_name()->set_value("Rate");
  constant->mutable_character_data()->set_value("0.07");
  names.Add({"18", constant, std::nullopt});
  // Id 17 is taken, so this Add is ignored and the first record stays.
  names.Add({"17", constant, std::nullopt});
  EXPECT_EQ(names.GetById("17")->defined_name->name().value(), "Total");
  auto without_text = std::make_shared<model::CTDefinedName>();
  without_text->mutable_name()->set_value("Empty");
  // A name without character data is not registered.
  names.Add({"19", without_text, std::nullopt});
  EXPECT_EQ(names.GetById("19"), nullptr);
  auto renamed = std::make_shared<model::CTDefinedName>(*names.GetById("17")->defined_name);
  renamed->mutable_name()->set_value("Sum");
  // An update must also move the lookup by name: the old name stops answering and the new one
  // finds the same id.
  names.Update({"17", renamed, std::nullopt});
  EXPECT_EQ(names.GetByName("Total"), nullptr);
  EXPECT_EQ(names.GetByName("SUM")->id, "17");
  renamed->mutable_name()->set_value("SUM");  // another letter case of its own name
  // A name must not be seen as clashing with itself; the lookup is unchanged while the stored
  // spelling becomes the new one.
  names.Update({"17", renamed, std::nullopt});
  EXPECT_EQ(names.GetByName("Sum")->defined_name->name().value(), "SUM");
  // Removal clears the lookup by id and by name, and leaves id 18 in place.
  names.Remove("17");
  EXPECT_EQ(names.GetById("17"), nullptr);
  EXPECT_EQ(names.GetByName("sum"), nullptr);
  ASSERT_EQ(names.defined_names().size(), 1u);
  EXPECT_EQ(names.defined_names().front()->id, "18");

  Workbook workbook;
  AddSheet(workbook, "s1");
  workbook.mutable_sheet_manager().InsertGridmere(1, "g", u"Grid");
  // The source reads the workbook when asked: it is taken before sheet s2 exists and still finds
  // it below.
  const DefinedNameParseDataSource source = workbook.defined_name_parse_data_source();
  EXPECT_EQ(source.GetSheetNames(), (std::vector<std::string>{"Sheet s1", "Grid"}));
  EXPECT_EQ(source.GetSheetIdBySheetName("Sheet s1"), "s1");
  // The other kind of sheet appears among the names but resolves in neither direction.
  EXPECT_FALSE(source.GetSheetIdBySheetName("Grid").has_value());
  EXPECT_FALSE(source.GetSheetNameBySheetId("g").has_value());
  // Formulas name sheets in any case of their letters, beyond ASCII too.
  workbook.mutable_sheet_manager().InsertWorksheet(2, "s2", u"Äpfel", 10, 10);
  workbook.mutable_sheet_manager().InitWorksheetFromTemporary("s2");
  EXPECT_EQ(source.GetSheetIdBySheetName("äPFEL"), "s2");
  EXPECT_EQ(source.GetSheetIdBySheetName("sheet S1"), "s1");
  // Case is folded but accents are kept, so A does not match Ä.
  EXPECT_FALSE(source.GetSheetIdBySheetName("Apfel").has_value());
}

TEST(SheetNameTest, Repair) {
  const std::u16string pair = u"\U0001F600";
  const std::vector<std::u16string> names = {
      u"Data", u"data",    u"'x'", u"a[b]:c*?/\\", std::u16string(30, u'n') + pair,
      u"''",   u"Data (2)"};
  // Names are repaired from left to right. Outer quotes are stripped and forbidden characters
  // become underscores. Thirty letters and a surrogate pair make 32 units, and a cut after 31
  // would keep half the pair, so the whole character goes. The sixth name is empty once stripped
  // and becomes Sheet6, after its position. The last name clashes with the repaired second one and
  // gets its own suffix.
  const RepairedSheetNames repaired = RepairSheetNames(names);
  const std::vector<std::u16string> expected = {
      u"Data",   u"data (2)",    u"x", u"a_b__c____", std::u16string(30, u'n'),
      u"Sheet6", u"Data (2) (2)"};
  EXPECT_EQ(repaired.names, expected);
  EXPECT_EQ(repaired.renamed.at(u"data"), u"data (2)");
  // The map holds changed names alone, so a reference to a name that is not in it stays as it is.
  EXPECT_FALSE(repaired.renamed.contains(u"Data"));
  // A second sheet of the same name is renamed, but references keep naming the first.
  const RepairedSheetNames twice = RepairSheetNames({u"Data", u"Data", u"a:b", u"a:b"});
  EXPECT_EQ(twice.names, (std::vector<std::u16string>{u"Data", u"Data (2)", u"a_b", u"a_b (2)"}));
  EXPECT_EQ(twice.renamed, (absl::flat_hash_map<std::u16string, std::u16string>{{u"a:b", u"a_b"}}));
  // Letters beyond ASCII count in any case too.
  const RepairedSheetNames cased =
      RepairSheetNames({u"Äpfel", u"äpfel", u"Лист", u"ЛИСТ", u"ς", u"Σ"});
  // Final sigma and capital sigma are one letter here. Plain lowercasing would turn Σ into σ and
  // miss the clash with ς.
  EXPECT_EQ(cased.names, (std::vector<std::u16string>{u"Äpfel", u"äpfel (2)", u"Лист", u"ЛИСТ (2)",
                                                      u"ς", u"Σ (2)"}));
}

TEST(SheetPermissionTest, RangesAreLookedUpWhenAsked) {
  auto workbook = std::make_shared<Workbook>();
  AddSheet(*workbook, "s1");
  workbook->mutable_workbook_range_manager().Set(std::make_shared<ProtectedRange>(
      "p1", GridRange("s1", {1, 1}, {2, 2}), model::CTProtectedRangePr()));
  permission::pb::PermissionInfo info;
  info.add_uneditable_range_ids("p1");
  // No range has this id yet; the permission keeps the id and finds the range once it is set.
  info.add_uneditable_range_ids("later");
  info.add_not_viewable_range_ids("p1");
  const SheetPermission permission(info, workbook);
  EXPECT_TRUE(permission.CanEditSheet("s1"));
  // Sharing the one cell (1, 1) with p1 is enough to refuse the whole range.
  EXPECT_FALSE(permission.CanEditRange(GridRange("s1", {0, 0}, {1, 1})));
  EXPECT_TRUE(permission.CanEditRange(GridRange("s1", {3, 3}, {4, 4})));
  EXPECT_FALSE(permission.CanViewCell("s1", 2, 2));
  EXPECT_TRUE(permission.HasRangePermission());
  // Moved, added later, removed.
  workbook->mutable_workbook_range_manager().InsertDimension("s1", 0, 5,
                                                             model::STDimensionType_row);
  EXPECT_TRUE(permission.CanEditRange(GridRange("s1", {1, 1}, {1, 1})));
  EXPECT_FALSE(permission.CanEditRange(GridRange("s1", {6, 1}, {6, 1})));
  workbook->mutable_workbook_range_manager().Set(std::make_shared<ProtectedRange>(
      "later", MakeAllOfGridRange("s1"), model::CTProtectedRangePr()));
  // This range covers the whole sheet, which closes the sheet to editing. It is listed as
  // uneditable but not as hidden, so viewing stays allowed.
  EXPECT_FALSE(permission.CanEditSheet("s1"));
  EXPECT_TRUE(permission.CanViewSheet("s1"));
  workbook->mutable_workbook_range_manager().Remove("later");
  workbook->mutable_workbook_range_manager().Remove("p1");
  EXPECT_TRUE(permission.CanEditSheet("s1"));
  // The info still lists both ids, but they match no range any more, so no range permission is
  // left.
  EXPECT_FALSE(permission.HasRangePermission());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
