/*
 * Runs the workbook exporters on small hand-built inputs and checks the messages they fill. The
 * helpers ListSheets, View and Name cut the set-up down to the fields a case depends on. View and
 * range descriptions only point at their records, so each record is a named local that outlives
 * the export call. In the custom view test, two calls share the GUID set and the name counter, as
 * the sheets of one workbook have to.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr int32_t kGrid = 1;
// A kind other than 1, so its sheets are passed over.
constexpr int32_t kGridmere = 3;

ErrorRef ListSheets(const std::vector<ListedSheet>& sheets, model::CTWorkbook& workbook) {
  // Restarts at 1 on each call and grows once per relate call, so the numbers show that only grid
  // sheets are asked about. The empty braces pass no `listed` callback, which the exporter allows.
  int32_t next = 1;
  return ExportWorkSheetInfo(
      sheets, [&](const std::string& id) { return SheetRelation{"rId" + id, next++}; }, {},
      workbook);
}

TEST(WorkbookPart, ListsGridSheetsAndMakesTheFirstVisibleOneActive) {
  model::CTWorkbook workbook;
  // The lone surrogate in the third name is not valid UTF-16: its sheet must still be listed, with
  // an empty name.
  ASSERT_FALSE(ListSheets(
      {{"a", u"One", kGridmere}, {"b", u"Two", kGrid, true}, {"c", u"\xD800", kGrid}}, workbook));
  ASSERT_EQ(workbook.sheets().sheet_size(), 2);
  EXPECT_EQ(workbook.sheets().sheet(0).sheet_id().value(), 1);
  EXPECT_EQ(workbook.sheets().sheet(0).state(), model::STSheetState_hidden);
  EXPECT_EQ(workbook.sheets().sheet(0).id().value(), "rIdb");
  EXPECT_EQ(workbook.sheets().sheet(1).name().value(), "");
  // Counted among the two listed sheets: b is hidden at 0, c is visible at 1.
  EXPECT_EQ(workbook.book_views().workbook_view(0).active_tab().value(), 1);

  // The visible sheet comes first, so hidden sheets after it must not move the active tab off 0.
  model::CTWorkbook later_hidden;
  ASSERT_FALSE(ListSheets(
      {{"a", u"A", kGrid}, {"b", u"B", kGrid, true}, {"c", u"C", kGrid, true, false, true}},
      later_hidden));
  EXPECT_EQ(later_hidden.book_views().workbook_view(0).active_tab().value(), 0);
  EXPECT_EQ(later_hidden.sheets().sheet(1).state(), model::STSheetState_hidden);
  EXPECT_EQ(later_hidden.sheets().sheet(2).state(), model::STSheetState_veryHidden);

  // B is selected but hidden and is passed over. C, at index 2, is the first visible selected
  // sheet and wins over A, which is visible earlier, and over D, which is selected later.
  model::CTWorkbook selected;
  ASSERT_FALSE(ListSheets({{"a", u"A", kGrid},
                           {"b", u"B", kGrid, true, true},
                           {"c", u"C", kGrid, false, true},
                           {"d", u"D", kGrid, false, true}},
                          selected));
  EXPECT_EQ(selected.book_views().workbook_view(0).active_tab().value(), 2);

  model::CTWorkbook none;
  // No sheet is listed here, and in the next call the only listed one is hidden; both end with the
  // same error. An empty input has its own code.
  EXPECT_EQ(ListSheets({{"a", u"A", kGridmere}}, none).code(), 15025);
  EXPECT_EQ(ListSheets({{"a", u"A", kGrid, true}}, none).code(), 15025);
  ErrorRef empty = ListSheets({}, none);
  EXPECT_EQ(empty.code(), 15014);
  EXPECT_EQ(empty->message, "sheets invalid.");
}

TEST(WorkbookPart, EveryTableOfACacheGetsItsNumber) {
  model::CTPivotTableDefinition first;
  model::CTPivotTableDefinition second;
  model::CTPivotTableDefinition third;
  const std::vector<PivotCacheSource> caches = {{"c1", {&first, &second}}, {"c2", {&third}}};
  model::CTWorkbook workbook;
  ExportPivotCaches(caches, [](const std::string& id) { return "r" + id; }, workbook);
  ASSERT_EQ(workbook.pivot_caches().pivot_cache_size(), 2);
  EXPECT_EQ(workbook.pivot_caches().pivot_cache(1).id().value(), "rc2");
  EXPECT_EQ(workbook.pivot_caches().pivot_cache(1).cache_id().value(), 2);
  EXPECT_EQ(first.cache_id().value(), 1);
  EXPECT_EQ(second.cache_id().value(), 1);
  EXPECT_EQ(third.cache_id().value(), 2);
  // Numbers start over with each call instead of going on at 3.
  model::CTWorkbook again;
  ExportPivotCaches(caches, [](const std::string& id) { return id; }, again);
  EXPECT_EQ(again.pivot_caches().pivot_cache(0).cache_id().value(), 1);
}

model::CTCustomSheetView View(const std::string& guid, const std::string& name) {
  model::CTCustomSheetView view;
  view.mutable_guid()->set_value(guid);
  view.mutable_name()->set_value(name);
  return view;
}

TEST(WorkbookPart, CustomViewsCarryTheirFilterAndHiddenLinesInNames) {
  const model::CTCustomSheetView plan = View("{01234567-89AB-CDEF-0123-456789ABCDEF}", "Plan");
  const model::CTCustomSheetView plain = View("bare", "Plan");
  const model::CTCustomSheetView lost = View("lost", "Plan");
  std::vector<CustomViewSource> views(3);
  // Zero-based and inclusive: rows 0 to 19 and columns 0 to 3 become $A$1:$D$20, and column runs
  // {1, 2} and {5, 5} become $B:$C and $F:$F.
  views[0] = {.record = &plan, .filter = CellRect{0, 0, 19, 3}, .hidden_columns = {{1, 2}, {5, 5}}};
  views[1] = {.record = &plain, .hidden_rows = {{2, 4}}};
  views[2] = {.record = &lost, .names_missing_range = true, .hidden_rows = {{1, 1}}};
  model::CTWorkbook workbook;
  StringSet guids;
  CustomViewNames names;
  // The apostrophe has to be doubled inside the quoted sheet name. Sheet id 1 becomes scope 0 in
  // each defined name.
  ExportCustomWorkbookViews(views, u"It's", 1, guids, names, workbook);
  // A second sheet that holds a view of the same GUID adds nothing.
  ExportCustomWorkbookViews(std::span(views).first(1), u"Other", 2, guids, names, workbook);
  const auto& written = workbook.custom_workbook_views().custom_workbook_view();
  // Three, not four: the GUID of the first view was already in `guids` when the second sheet came.
  ASSERT_EQ(written.size(), 3);
  EXPECT_EQ(written[0].name().value(), "Plan");
  EXPECT_EQ(written[1].name().value(), "Plan_1");
  // A view that gets no defined names still has its entry and takes a suffix.
  EXPECT_EQ(written[2].name().value(), "Plan_2");
  EXPECT_EQ(written[0].active_sheet_id().value(), 1);
  EXPECT_EQ(written[0].window_width().value(), 1415);
  EXPECT_TRUE(written[0].maximized().value());
  std::map<std::string, std::string> texts;
  for (const model::CTDefinedName& name : workbook.defined_names().defined_name()) {
    EXPECT_EQ(name.local_sheet_id().value(), 0);
    EXPECT_TRUE(name.hidden().value());
    texts[name.name().value()] = name.character_data().value();
  }
  const std::map<std::string, std::string> expected = {
      {"Z_01234567_89AB_CDEF_0123_456789ABCDEF_.wvu.FilterData", "'It''s'!$A$1:$D$20"},
      {"Z_01234567_89AB_CDEF_0123_456789ABCDEF_.wvu.Cols", "'It''s'!$B:$C,'It''s'!$F:$F"},
      {"Z_bare_.wvu.Rows", "'It''s'!$3:$5"},
  };
  EXPECT_EQ(texts, expected);
}

// Leaves scope and text unset unless given, since the exporter tells a workbook name by the
// missing scope and a name without content by its empty text.
model::CTDefinedName Name(const std::string& name, std::optional<int> scope = {},
                          const std::string& text = "") {
  model::CTDefinedName record;
  record.mutable_name()->set_value(name);
  if (scope) record.mutable_local_sheet_id()->set_value(*scope);
  if (!text.empty()) record.mutable_character_data()->set_value(text);
  return record;
}

TEST(WorkbookPart, DefinedNamesComeOnceInTheOrderOfScopeAndName) {
  const model::CTDefinedName total = Name("Total");
  const model::CTDefinedName again = Name("Total");
  const model::CTDefinedName local = Name("Area", 0);
  const model::CTDefinedName formula = Name("Rate", {}, "0.2*2");
  const model::CTDefinedName lost = Name("Lost");
  const model::CTDefinedName alpha = Name("Alpha");
  // n1 and n2 share scope and name, and n1 is kept for its smaller id. Lost is dropped because the
  // callback below does not know its sheet id.
  const std::vector<NamedRangeSource> names = {
      {"n1", &total, "s1", CellRect{0, 0, kSheetEnd, 0}},
      {"n2", &again, "s1", CellRect{0, 0, 0, 0}},
      {"n3", &local, "s1", CellRect{1, 1, 2, 2}},
      {"n4", &formula, "", std::nullopt},
      {"n5", &lost, "gone", CellRect{0, 0, 0, 0}},
      {"n6", &alpha, "s1", CellRect{4, 2, 4, 2}},
  };
  model::CTWorkbook workbook;
  ExportDefineNames(
      names,
      [](const std::string& id) -> std::optional<std::u16string> {
        if (id == "s1") return u"Q'1";
        return std::nullopt;
      },
      workbook);
  std::vector<std::string> written;
  for (const model::CTDefinedName& name : workbook.defined_names().defined_name()) {
    written.push_back(name.name().value() + "=" + name.character_data().value());
  }
  // Area follows Total because its sheet scope, 0, sorts after the -1 that stands for the
  // workbook.
  const std::vector<std::string> expected = {"Alpha='Q''1'!$C$5", "Rate=0.2*2",
                                             "Total='Q''1'!$A:$A", "Area='Q''1'!$B$2:$C$3"};
  EXPECT_EQ(written, expected);
}

TEST(WorkbookPart, DefinedNamesKeepTheRelativeCornersOfTheirText) {
  struct Case {
    std::string stored;
    CellRect rect;
    std::string expected;
  };
  // Each case gives the stored text, the block as it is now and the text expected from both. The
  // last three stored texts are a union, a formula and an error, which have no corners to take
  // anchors from, so the fully absolute form is expected.
  const std::vector<Case> cases = {
      {"'SHEET ONE'!G1:H10", CellRect{0, 6, 9, 7}, "'S'!G1:H10"},
      {"Data!$G1:H$10", CellRect{0, 6, 9, 7}, "'S'!$G1:H$10"},
      // The block moved since it was read: the anchors stay.
      {"Data!B2", CellRect{4, 1, 4, 1}, "'S'!B5"},
      {"Data!$A$1", CellRect{0, 0, 0, 0}, "'S'!$A$1"},
      {"Data!3:5", CellRect{2, 0, 4, kSheetEnd}, "'S'!3:5"},
      {"Data!$B:$D", CellRect{0, 1, kSheetEnd, 3}, "'S'!$B:$D"},
      // Blocks that reach the sheet's last column or row, up to the whole sheet.
      {"Data!$A$1:$XFD$1048576", CellRect{0, 0, kSheetEnd, kSheetEnd}, "'S'!$A:$XFD"},
      {"Data!$C:$XFD", CellRect{0, 2, kSheetEnd, kSheetEnd}, "'S'!$C:$XFD"},
      {"Data!$7:$1048576", CellRect{6, 0, kSheetEnd, kSheetEnd}, "'S'!$7:$1048576"},
      {"Data!$B$2:$XFD$1048576", CellRect{1, 1, kSheetEnd, kSheetEnd}, "'S'!$B$2:$XFD$1048576"},
      {"Data!A1,Data!B2", CellRect{0, 0, 0, 0}, "'S'!$A$1"},
      {"OFFSET(Data!A1,0,0)", CellRect{0, 0, 0, 0}, "'S'!$A$1"},
      {"Data!#REF!", CellRect{0, 0, 0, 0}, "'S'!$A$1"},
  };
  for (const Case& c : cases) {
    const model::CTDefinedName record = Name("Sales", {}, c.stored);
    const std::vector<NamedRangeSource> names = {{"n1", &record, "s1", c.rect}};
    model::CTWorkbook workbook;
    ExportDefineNames(
        names, [](const std::string&) -> std::optional<std::u16string> { return u"S"; }, workbook);
    ASSERT_EQ(workbook.defined_names().defined_name_size(), 1) << c.stored;
    EXPECT_EQ(workbook.defined_names().defined_name(0).character_data().value(), c.expected)
        << c.stored;
  }
}

TEST(WorkbookPart, TellsTheNamesThatAWrittenCustomViewMakes) {
  // The set holds the GUID with braces and hyphens, while the names hold its key form, so a match
  // needs the conversion.
  const StringSet written = {"{11111111-2222-3333-4444-555555555555}"};
  EXPECT_TRUE(IsWrittenCustomViewName("Z_11111111_2222_3333_4444_555555555555_.wvu.Rows", written));
  EXPECT_TRUE(
      IsWrittenCustomViewName("z_11111111_2222_3333_4444_555555555555_.wvu.FilterData", written));
  EXPECT_FALSE(
      IsWrittenCustomViewName("Z_99999999_2222_3333_4444_555555555555_.wvu.Rows", written));
  // Without the _.wvu. part there is no key to cut out.
  EXPECT_FALSE(IsWrittenCustomViewName("Z_11111111_2222_3333_4444_555555555555", written));
  EXPECT_FALSE(IsWrittenCustomViewName("Total", written));
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
