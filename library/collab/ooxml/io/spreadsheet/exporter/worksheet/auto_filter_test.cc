/*
 * Exports a hand-built filter through ExportWorksheetAutoFilter and checks the auto filter
 * written, the format indexes in it and the set of hidden rows. The filter mixes entries that must
 * come through with entries that must be dropped, and only one format is registered in the
 * workbook extra. The range manager also holds a range without a filter, so that the calls that
 * write nothing run against the same data as the full export.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/auto_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <unordered_set>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

TEST(AutoFilter, ReferencesFollowTheFiltersBlock) {
  model::CTAutoFilter filter;
  filter.mutable_sort_state()->add_sort_condition();  // No column: left out.
  filter.mutable_sort_state()->add_sort_condition();
  model::CTSortCondition& by_column = *filter.mutable_sort_state()->add_sort_condition();
  by_column.mutable_col_index()->set_value(2);
  by_column.mutable_dxf()->mutable_font()->mutable_b()->set_value(true);
  filter.add_filter_column()->mutable_col_id()->set_value(0);
  model::CTFilterColumn& coloured = *filter.add_filter_column();
  // The same bold format as the sort condition's, so one registration gives both index 0.
  coloured.add_color_filters()->mutable_dxf()->mutable_font()->mutable_b()->set_value(true);
  coloured.add_color_filters();
  model::CTFilterColumn& unregistered = *filter.add_filter_column();
  // Italic is never passed to AddDxf and so has no index: three filter columns go in and two are
  // expected out.
  unregistered.add_color_filters()->mutable_dxf()->mutable_font()->mutable_i()->set_value(true);
  // Row 4 stands twice: the written list keeps all three entries, while the set ends as 4 and 7.
  for (int row : {4, 7, 4}) filter.add_hidden_rows()->set_value(row);
  WorkbookExtra extra;
  extra.AddDxf(by_column.dxf());

  core::sheet::WorkbookRangeManager ranges;
  // Rows 0 to 9 and columns 0 to 3, counted from zero, are A1:D10.
  ranges.Set(std::make_shared<core::sheet::FilterRange>(
      "f", core::sheet::GridRange("s", {0, 0}, {9, 3}), filter));
  ranges.Set(std::make_shared<core::sheet::FilterRange>(
      "bare", core::sheet::GridRange("s", {0, 0}, {9, 3}), std::nullopt));
  // No id, an id of nothing and a range without a filter write nothing.
  for (const char* id : {"", "gone", "bare"}) {
    model::CTWorksheet untouched;
    std::unordered_set<int> none;
    ExportWorksheetAutoFilter(ranges, id, extra, untouched, none);
    EXPECT_FALSE(untouched.has_auto_filter()) << id;
    EXPECT_TRUE(none.empty()) << id;
  }

  model::CTWorksheet worksheet;
  std::unordered_set<int> hidden;
  ExportWorksheetAutoFilter(ranges, "f", extra, worksheet, hidden);
  const model::CTAutoFilter& written = worksheet.auto_filter();
  EXPECT_EQ(written.ref().value(), "A1:D10");
  EXPECT_EQ(written.sort_state().ref().value(), "A2:D10");
  ASSERT_EQ(written.sort_state().sort_condition_size(), 1);
  // Column index 2 is C. The condition's ref starts at row 1, while the sort state's own starts at
  // row 2.
  EXPECT_EQ(written.sort_state().sort_condition(0).ref().value(), "C1:C10");
  EXPECT_EQ(written.sort_state().sort_condition(0).dxf_id().value(), 0);
  ASSERT_EQ(written.filter_column_size(), 2);
  EXPECT_EQ(written.filter_column(1).color_filter().dxf_id().value(), 0);
  EXPECT_EQ(written.hidden_rows_size(), 3);
  EXPECT_EQ(hidden, (std::unordered_set<int>{4, 7}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
