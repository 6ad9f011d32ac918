/*
 * Writes the tables of a workbook in two steps. While a sheet's message is built,
 * ExportWorksheetTables gathers the writable tables of that sheet, relates a part for each through
 * the callback it passes on, and hands over the rows that their filters hide.
 * TableVisitor::OnProcess then builds the part of a single table, found by its source id. No
 * generated name is stored between parts: a missing display name is worked out again from the
 * sorted list of the whole workbook.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/string_map.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/visitor/visitors.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/auto_filter.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/table_part.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr Logger kLog{"exporter"};

using TablePtr = std::shared_ptr<const core::sheet::Table>;

// Whether a part can be written for the table.
bool IsWritable(const core::sheet::Table& table) {
  // The null test has to stand before the column count, which reads through the pointer.
  return !table.id.empty() && table.table != nullptr &&
         table.table->table_columns().table_column_size() > 0;
}

// The workbook's tables by sheet, position and id: no order of the hash map reaches a file.
std::vector<TablePtr> SortedTables(const core::sheet::Workbook& workbook) {
  std::vector<TablePtr> tables;
  for (const auto& [id, table] : workbook.table_manager().tables()) {
    // Null entries are dropped here, so callers read through the pointers unchecked.
    if (table != nullptr) tables.push_back(table);
  }
  // Sheets compare by id, not by their place in the workbook, and the table id decides between
  // tables that start at the same cell.
  std::ranges::sort(tables, {}, [](const TablePtr& table) {
    const core::sheet::Location& start = table->range.rect.start;
    return std::tie(table->range.sheet_id, start.row, start.col, table->id);
  });
  return tables;
}

CellRect RectOf(const core::sheet::Rect& rect) {
  return {rect.start.row, rect.start.col, rect.end.row, rect.end.col};
}

// The display name that a table without one is written with: the tables without one get, in the
// order of `tables`, the lowest "TableN" that no other table's name or display name takes.
std::string DisplayNameOf(const std::vector<TablePtr>& tables, const std::string& id) {
  // Names are gathered from all tables first, unwritable ones included, so that a generated name
  // can't clash with one that stands later in the order.
  StringSet taken;
  for (const TablePtr& table : tables) {
    if (table->table == nullptr) continue;
    if (table->table->has_display_name()) taken.emplace(table->table->display_name().value());
    if (table->table->has_name()) taken.emplace(table->table->name().value());
  }
  // Replays the naming up to the table asked for. With tables A and C unnamed and B between them
  // shown as "Table1", A gets "Table2" and C "Table3", whichever part is written first.
  for (const TablePtr& table : tables) {
    if (!IsWritable(*table) || table->table->has_display_name()) continue;
    std::string name = UniqueTableName(taken);
    if (table->id == id) return name;
    taken.emplace(std::move(name));
  }
  // Reached when `id` is not among the writable unnamed tables, such as a table without columns;
  // it gets the next name after all of theirs.
  return UniqueTableName(taken);
}

}  // namespace

// Must run before the sheet's rows are written, since they read `hidden_rows`.
void ExportWorksheetTables(const core::sheet::Workbook& workbook,
                           const core::sheet::Worksheet& worksheet, PartContext& part,
                           RelationshipSet& relationships, model::CTWorksheet& message,
                           std::unordered_set<int>& hidden_rows) {
  std::vector<SheetTableSource> tables;
  for (const TablePtr& table : SortedTables(workbook)) {
    if (table->range.sheet_id != worksheet.id()) continue;
    if (!IsWritable(*table)) {
      kLog.W("table {} has no definition or columns and is left out", table->id);
      continue;
    }
    // Added before the filter is looked up, so a table without one is still exported, with no
    // hidden rows.
    SheetTableSource& source = tables.emplace_back();
    source.id = table->id;
    if (!table->table->has_workbook_range_id()) continue;
    const core::sheet::FilterRange* filter = FindFilterRange(
        workbook.workbook_range_manager(), table->table->workbook_range_id().value());
    if (filter == nullptr) continue;
    for (const google::protobuf::Int32Value& row : filter->auto_filter()->hidden_rows()) {
      source.hidden_rows.push_back(row.value());
    }
  }
  ExportTableParts(
      tables,
      [&](const std::string& id) { return part.Relate(relationships, reltype::kTable, id); },
      message, hidden_rows);
}

ErrorOr<TreeNodePtr> TableVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  // A document that is not a workbook gives null here, which leaves `table` null and ends in the
  // error below.
  const auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(docs());
  const auto extra =
      part_context->package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  const TablePtr table =
      workbook == nullptr ? nullptr : workbook->table_manager().Get(std::string(src_id()));
  if (extra == nullptr || table == nullptr || table->id.empty() || table->table == nullptr) {
    kLog.E("invalid table! {}", src_id());
    return kInvalidTableError("invalid table! {}", src_id());
  }
  const model::CTTableSml* definition = table->table.get();
  // Declared outside the branch because `definition` may point at it until the export is done; the
  // copy keeps the generated name out of the workbook's own table.
  model::CTTableSml named;
  if (!definition->has_display_name()) {
    named = *definition;
    named.mutable_display_name()->set_value(DisplayNameOf(SortedTables(*workbook), table->id));
    kLog.W("table {} without a display name is written as {}", table->id,
           named.display_name().value());
    definition = &named;
  }
  const auto filter = [&](std::string_view id) {
    return ExportAutoFilter(workbook->workbook_range_manager(), std::string(id), *extra);
  };
  ASSIGN_OR_RETURN(model::CTTableSml message,
                   ExportTable(*definition, RectOf(table->range.rect),
                               part_context->GenerateReferenceID(reltype::kTable, "", src_id()),
                               src_id(), *extra, filter));
  return ExportSheetPart(message, "table", export_context(), "table");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
