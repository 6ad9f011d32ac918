// The mutations of the auto filters of a worksheet, of its tables and of its custom views. Each
// filter becomes a workbook range of the filter kind that carries a cleaned copy of the filter:
// the rows it hides, each sort condition's column and formats inline, colour filters in the
// model's list form. None fails: a filter that cannot be used is left out with a warning.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// The filter range over `range` for `filter`, which is cleaned in place: the rows of `hidden_rows`
// up to the range's end row, in ascending order; each sort condition's column (its reference
// clipped to the worksheet range) and format; each colour filter moved into the list with its
// format. A sort condition whose reference cannot be read drops the whole sort state. A view's
// filter names its view by `custom_sheet_view_id`.
std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildFilterWbMut(
    const core::sheet::GridRange& range, const std::unordered_set<int32_t>& hidden_rows,
    const std::string& custom_sheet_view_id, const WorkbookCache& workbook,
    const WorksheetCache& sheet, GlobalIDResolver& ids, model::CTAutoFilter& filter);

// The worksheet's own filter, clipped to the worksheet range (the filter manager's range is
// narrowed too), then the mutation that sets it on the sheet; nothing without a filter or when it
// lies outside the worksheet range.
ErrorOr<core::MutationList> BuildAddFilterMutation(const model::CTWorksheet& worksheet,
                                                   const WorkbookCache& workbook,
                                                   WorksheetCache& sheet, GlobalIDResolver& ids);

// The filter range of a table's auto filter; null without one, when its reference cannot be read
// or when it reaches past the table.
std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildTableFilterMutation(
    const SheetTable& table, const WorkbookCache& workbook, const WorksheetCache& sheet,
    GlobalIDResolver& ids);

// The filter range of a custom view, from the view's filter manager and its auto filter, which is
// cleaned in place; null without a filter manager, when its reference cannot be read or when it
// lies outside the worksheet range.
std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildCustomViewFilterMutation(
    model::CTCustomSheetView& view, const FilterManager* filter, const WorkbookCache& workbook,
    const WorksheetCache& sheet, GlobalIDResolver& ids, const std::string& guid);

}  // namespace brevane::docs::ooxml::importer::sheet
