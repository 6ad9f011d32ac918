/*
 * Copies a stored auto filter and fills in references from the filter's block and format indices
 * from WorkbookExtra. The overload that takes a filter id finds the range with FindFilterRange and
 * hands its block to the overload that does the work; ExportWorksheetAutoFilter puts the result
 * into a worksheet. The stored filter stays unchanged, as entries are removed only from the copy.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/auto_filter.h"

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kTag = "exporter";

std::string RefOf(int64_t first_row, int64_t first_column, int64_t last_row, int64_t last_column) {
  return RectToRef(first_row, first_column, last_row, last_column);
}

}  // namespace

model::CTAutoFilter ExportAutoFilter(const model::CTAutoFilter& filter, const CellRect& rect,
                                     const WorkbookExtra& extra) {
  model::CTAutoFilter copy = filter;
  copy.mutable_ref()->set_value(
      RefOf(rect.first_row, rect.first_column, rect.last_row, rect.last_column));
  if (copy.has_sort_state()) {
    model::CTSortState& sort = *copy.mutable_sort_state();
    // A stored reference is kept; only a missing one is derived. A block A1:D20 gives A2:D20.
    if (!sort.has_ref()) {
      sort.mutable_ref()->set_value(
          RefOf(rect.first_row + 1, rect.first_column, rect.last_row, rect.last_column));
    }
    auto& conditions = *sort.mutable_sort_condition();
    // Advances only past a kept condition, because a deletion moves the next one to `i`.
    for (int i = 0; i < conditions.size();) {
      model::CTSortCondition& condition = conditions[i];
      if (!condition.has_col_index()) {
        LogPrint(LogLevel::kError, kTag, "invalid sort_conditions!!!");
        conditions.DeleteSubrange(i, 1);
        continue;
      }
      const int64_t column = condition.col_index().value();
      condition.mutable_ref()->set_value(RefOf(rect.first_row, column, rect.last_row, column));
      if (condition.has_dxf()) {
        // An unregistered format leaves the condition in place without an index, whereas a colour
        // filter below is dropped with its whole column.
        if (const std::optional<int32_t> id = extra.GetDxfId(condition.dxf())) {
          condition.mutable_dxf_id()->set_value(*id);
        }
      }
      ++i;
    }
  }
  auto& columns = *copy.mutable_filter_column();
  for (int i = 0; i < columns.size();) {
    model::CTFilterColumn& column = columns[i];
    if (column.color_filters().empty()) {
      ++i;
      continue;
    }
    *column.mutable_color_filter() = column.color_filters(0);
    const std::optional<int32_t> id = extra.GetDxfId(column.color_filter().dxf());
    if (!id) {
      LogPrint(LogLevel::kError, kTag, "invalid color filter");
      // `column` is not valid after this, so the loop goes on at once and fetches the entry anew.
      columns.DeleteSubrange(i, 1);
      continue;
    }
    column.mutable_color_filter()->mutable_dxf_id()->set_value(*id);
    ++i;
  }
  return copy;
}

const core::sheet::FilterRange* FindFilterRange(const core::sheet::WorkbookRangeManager& ranges,
                                                const std::string& filter_id) {
  const auto range = ranges.Get(filter_id);
  // The cast gives null both for no range and for a range of another class. The returned pointer
  // is not owned by the caller and lasts only as long as the manager keeps the range.
  const auto* filter = dynamic_cast<const core::sheet::FilterRange*>(range.get());
  if (filter == nullptr || !filter->auto_filter()) {
    LogPrint(LogLevel::kError, kTag, "invalid filter id:{}", filter_id);
    return nullptr;
  }
  return filter;
}

std::optional<model::CTAutoFilter> ExportAutoFilter(const core::sheet::WorkbookRangeManager& ranges,
                                                    const std::string& filter_id,
                                                    const WorkbookExtra& extra) {
  const core::sheet::FilterRange* filter = FindFilterRange(ranges, filter_id);
  if (filter == nullptr) return std::nullopt;
  const core::sheet::Rect& rect = filter->range().rect;
  return ExportAutoFilter(*filter->auto_filter(),
                          {rect.start.row, rect.start.col, rect.end.row, rect.end.col}, extra);
}

void ExportWorksheetAutoFilter(const core::sheet::WorkbookRangeManager& ranges,
                               const std::string& filter_id, const WorkbookExtra& extra,
                               model::CTWorksheet& worksheet,
                               std::unordered_set<int>& hidden_rows) {
  // An empty id means no filter, so it returns before the lookup would log an error.
  if (filter_id.empty()) return;
  std::optional<model::CTAutoFilter> filter = ExportAutoFilter(ranges, filter_id, extra);
  if (!filter) return;
  // Rows are added to those already in the set. They have to be read before the filter is moved
  // into the worksheet.
  for (const auto& row : filter->hidden_rows()) hidden_rows.insert(row.value());
  *worksheet.mutable_auto_filter() = std::move(*filter);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
