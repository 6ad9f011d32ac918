#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_io_wrapper.h"

#include <algorithm>
#include <string>
#include <utility>

#include "absl/container/flat_hash_map.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::GridRange;
using core::sheet::UpdateWorkbookRangeMutation;
using core::sheet::WorkbookRange;

// The update of `range` with the cut extent, keeping the range's property; null for a kind that
// has no update or whose property the workbook no longer holds.
std::shared_ptr<core::Mutation> Update(const core::sheet::Workbook& workbook,
                                       const WorkbookRange& range, const GridRange& cut) {
  switch (range.type()) {
    case model::STWorkbookRangeType_named: {
      const auto name = workbook.defined_name_manager().GetById(range.id());
      if (!name || !name->defined_name) return nullptr;
      return std::make_shared<UpdateWorkbookRangeMutation>(range.id(), cut, *name->defined_name);
    }
    case model::STWorkbookRangeType_filter: {
      const auto* filter = dynamic_cast<const core::sheet::FilterRange*>(&range);
      return std::make_shared<UpdateWorkbookRangeMutation>(
          range.id(), cut, filter ? filter->auto_filter() : std::nullopt);
    }
    case model::STWorkbookRangeType_protected: {
      const auto* protected_range = dynamic_cast<const core::sheet::ProtectedRange*>(&range);
      if (!protected_range) return nullptr;
      return std::make_shared<UpdateWorkbookRangeMutation>(range.id(), cut,
                                                           protected_range->record());
    }
    case model::STWorkbookRangeType_linked: {
      const auto* linked = dynamic_cast<const core::sheet::LinkedRange*>(&range);
      if (!linked) return nullptr;
      return std::make_shared<UpdateWorkbookRangeMutation>(range.id(), cut, linked->record());
    }
    case model::STWorkbookRangeType_chart:
    case model::STWorkbookRangeType_private:
    case model::STWorkbookRangeType_pivot:
    case model::STWorkbookRangeType_arrayFormula:
      return std::make_shared<UpdateWorkbookRangeMutation>(range.id(), cut, range.type());
    default:
      // A notify range has no update.
      return nullptr;
  }
}

}  // namespace

SpreadsheetIOWrapper::SpreadsheetIOWrapper(std::shared_ptr<const core::sheet::Workbook> workbook)
    : workbook_(std::move(workbook)) {
  RebuildLimitedWorkbookRange();
}

void SpreadsheetIOWrapper::RebuildLimitedWorkbookRange() {
  if (!workbook_) return;
  const core::sheet::SheetManager& sheets = workbook_->sheet_manager();
  absl::flat_hash_map<std::string, core::sheet::Location> limits;
  for (size_t index = 0; index < sheets.size(); ++index) {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetByIndex(index);
    if (!sheet || sheet->type() != model::STSheetType_grid) continue;
    if (sheet->row_count() == 1 && sheet->col_count() == 1) continue;
    limits.emplace(sheet->id(),
                   core::sheet::Location{sheet->row_count() - 1, sheet->col_count() - 1});
  }
  // In the order of the ids, so that one workbook always gives the same command.
  std::vector<std::shared_ptr<const WorkbookRange>> ranges;
  for (const auto& [id, range] : workbook_->workbook_range_manager().ranges()) {
    ranges.push_back(range);
  }
  std::ranges::sort(ranges, {}, [](const auto& range) { return range->id(); });
  auto command = std::make_shared<core::sheet::SheetImportCommand>();
  for (const std::shared_ptr<const WorkbookRange>& range : ranges) {
    const auto limit = limits.find(range->range().sheet_id);
    if (limit == limits.end()) continue;
    GridRange cut = range->range();
    // A range that starts past the sheet's end on one axis keeps its extent there: cut, it would
    // end before it starts, and a link to a far cell would lead nowhere.
    const bool rows =
        cut.rect.end.row > limit->second.row && cut.rect.start.row <= limit->second.row;
    const bool columns =
        cut.rect.end.col > limit->second.col && cut.rect.start.col <= limit->second.col;
    if (!rows && !columns) continue;
    if (rows) cut.rect.end.row = limit->second.row;
    if (columns) cut.rect.end.col = limit->second.col;
    if (std::shared_ptr<core::Mutation> update = Update(*workbook_, *range, cut)) {
      command->mutations().push_back(std::move(update));
    }
  }
  commands_.push_back(std::move(command));
}

}  // namespace brevane::docs::ooxml::importer::sheet
