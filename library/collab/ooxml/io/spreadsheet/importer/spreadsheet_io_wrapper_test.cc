/*
 * Checks which update mutations the wrapper makes for ranges that reach past their sheets. The
 * first test fills one workbook with ranges on two worksheets and a gridmere, wraps it, and
 * compares the updates in the single resulting command by position. Ranges that need no update
 * show only through the count and the positions of the others. The second test covers a workbook
 * without ranges and a null workbook.
 */
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_io_wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::GridRange;
using core::sheet::Rect;

TEST(SpreadsheetIOWrapperTest, CutsTheEndsOfRangesBackToTheirSheets) {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
  sheets.InsertWorksheet(0, "000001", u"Data", 1000, 20);
  sheets.InsertWorksheet(1, "000002", u"Tiny", 1, 1);
  sheets.InsertGridmere(2, "qg_000003", u"Table");
  core::sheet::WorkbookRangeManager& ranges = workbook->mutable_workbook_range_manager();
  // Adds plain workbook ranges only; the filter and linked ranges further down are set directly.
  // Ids go in ascending order, so the expected order of updates is both the order of adding and
  // the order of ids.
  const auto add = [&](std::string id, std::string sheet, Rect rect,
                       model::STWorkbookRangeType type) {
    ranges.Set(std::make_shared<core::sheet::WorkbookRange>(id, GridRange(sheet, rect), type));
  };
  add("a", "000001", Rect({0, 0}, {4999, 25}), model::STWorkbookRangeType_chart);
  add("b", "000001", Rect({0, 0}, {1, 1}), model::STWorkbookRangeType_chart);
  add("c", "000001", Rect({2000, 30}, {3000, 40}), model::STWorkbookRangeType_pivot);
  add("c2", "000001", Rect({5, 30}, {3000, 40}), model::STWorkbookRangeType_chart);
  add("c3", "000001", Rect({2000, 0}, {2000, 30}), model::STWorkbookRangeType_chart);
  // Reaches past its 1 by 1 sheet, yet no update is expected for it.
  add("d", "000002", Rect({0, 0}, {99, 99}), model::STWorkbookRangeType_chart);
  add("e", "qg_000003", Rect({0, 0}, {99, 99}), model::STWorkbookRangeType_chart);
  // As long as "a", but of the notify type, for which no update is expected.
  add("f", "000001", Rect({0, 0}, {4999, 0}), model::STWorkbookRangeType_notify);
  ranges.Set(std::make_shared<core::sheet::FilterRange>(
      "g", GridRange("000001", Rect({0, 0}, {4999, 5})), std::nullopt));
  model::CTLinkedRangePr linked;
  linked.mutable_named_range_id()->set_value("h");
  ranges.Set(std::make_shared<core::sheet::LinkedRange>(
      "h", GridRange("000001", Rect({0, 0}, {0, 30})), linked));

  const SpreadsheetIOWrapper wrapper(workbook);
  // Stops the test on a wrong count, as the indexing below relies on it.
  ASSERT_EQ(wrapper.commands().size(), 1);
  const auto& mutations = wrapper.commands()[0]->mutations();
  ASSERT_EQ(mutations.size(), 5);
  // The cast to a reference throws if the mutation is of another type, so a wrong kind cannot pass
  // unnoticed.
  auto cut = [&](size_t index) {
    const auto& update =
        dynamic_cast<const core::sheet::UpdateWorkbookRangeMutation&>(*mutations[index]);
    const Rect rect = update.range().rect;
    return std::make_tuple(update.id(), rect.start.row, rect.start.col, rect.end.row, rect.end.col);
  };
  // Ends are inclusive and count from 0: 1000 rows and 20 columns give 999 and 19.
  EXPECT_EQ(cut(0), std::make_tuple("a", 0, 0, 999, 19));
  // A range that starts past the sheet's last row or column keeps that axis whole, so that it
  // never ends before it starts: "c" lies wholly past the sheet and is left as it is.
  EXPECT_EQ(cut(1), std::make_tuple("c2", 5, 30, 999, 40));
  // Row 2000 is past the last row, 999, so the rows stay; only the column end goes from 30 to 19.
  EXPECT_EQ(cut(2), std::make_tuple("c3", 2000, 0, 2000, 19));
  // Too long, not too wide.
  EXPECT_EQ(cut(3), std::make_tuple("g", 0, 0, 999, 5));
  // Too wide, and keeps the range that it follows.
  EXPECT_EQ(cut(4), std::make_tuple("h", 0, 0, 0, 19));
  const auto& linked_update =
      dynamic_cast<const core::sheet::UpdateWorkbookRangeMutation&>(*mutations[4]);
  ASSERT_NE(linked_update.linked_property(), nullptr);
  EXPECT_EQ(linked_update.linked_property()->named_range_id().value(), "h");
}

TEST(SpreadsheetIOWrapperTest, GivesOneEmptyCommandWithoutRangesAndNoneWithoutAWorkbook) {
  EXPECT_TRUE(SpreadsheetIOWrapper(nullptr).commands().empty());
  const SpreadsheetIOWrapper wrapper(std::make_shared<core::sheet::Workbook>());
  // A workbook without ranges still gives a command, so callers can't take a command as a sign of
  // changes.
  ASSERT_EQ(wrapper.commands().size(), 1);
  EXPECT_TRUE(wrapper.commands()[0]->mutations().empty());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
