/*
 * Completes a stored table definition for its own part, and refers a worksheet to such parts.
 * ExportTable works on a copy and fills in the reference, format indices, filter, id and column
 * ids, returning an error instead when columns or a display name are missing. The format indices
 * come from WorkbookExtra, so a format has to be registered there before the table is exported.
 * ExportTableParts changes only the worksheet and the set of hidden rows, with relationship ids
 * from the caller's callback.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/table_part.h"

#include <cstddef>
#include <optional>
#include <string>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// A differential format of a message with the field of its index in the styles part.
template <typename Message>
struct DxfField {
  // Pointers to the generated accessors, so that one loop in SetDxfIds serves tables and columns
  // alike.
  bool (Message::*has)() const;
  const model::CTDxf& (Message::*dxf)() const;
  google::protobuf::Int32Value* (Message::*index)();
};

constexpr DxfField<model::CTTableSml> kTableDxfs[] = {
    {&model::CTTableSml::has_header_row_dxf, &model::CTTableSml::header_row_dxf,
     &model::CTTableSml::mutable_header_row_dxf_id},
    {&model::CTTableSml::has_data_dxf, &model::CTTableSml::data_dxf,
     &model::CTTableSml::mutable_data_dxf_id},
    {&model::CTTableSml::has_totals_row_dxf, &model::CTTableSml::totals_row_dxf,
     &model::CTTableSml::mutable_totals_row_dxf_id},
    {&model::CTTableSml::has_header_row_border_dxf, &model::CTTableSml::header_row_border_dxf,
     &model::CTTableSml::mutable_header_row_border_dxf_id},
    {&model::CTTableSml::has_table_border_dxf, &model::CTTableSml::table_border_dxf,
     &model::CTTableSml::mutable_table_border_dxf_id},
    {&model::CTTableSml::has_totals_row_border_dxf, &model::CTTableSml::totals_row_border_dxf,
     &model::CTTableSml::mutable_totals_row_border_dxf_id},
};

constexpr DxfField<model::CTTableColumn> kColumnDxfs[] = {
    {&model::CTTableColumn::has_data_dxf, &model::CTTableColumn::data_dxf,
     &model::CTTableColumn::mutable_data_dxf_id},
    {&model::CTTableColumn::has_header_row_dxf, &model::CTTableColumn::header_row_dxf,
     &model::CTTableColumn::mutable_header_row_dxf_id},
    {&model::CTTableColumn::has_totals_row_dxf, &model::CTTableColumn::totals_row_dxf,
     &model::CTTableColumn::mutable_totals_row_dxf_id},
};

// Gives each format that the message carries the index the styles part registered it under; a
// format it did not register keeps its stored index.
template <typename Message, size_t kCount>
void SetDxfIds(Message& message, const DxfField<Message> (&fields)[kCount],
               const WorkbookExtra& extra) {
  for (const DxfField<Message>& field : fields) {
    if (!(message.*field.has)()) continue;
    // The mutable accessor creates the field by being called, so it is used only once an index was
    // found; otherwise the message could gain an index of 0 that it did not have.
    if (const std::optional<int32_t> id = extra.GetDxfId((message.*field.dxf)())) {
      (message.*field.index)()->set_value(*id);
    }
  }
}

}  // namespace

ErrorOr<model::CTTableSml> ExportTable(const model::CTTableSml& definition, const CellRect& rect,
                                       std::string_view number, std::string_view source_id,
                                       const WorkbookExtra& extra,
                                       const TableFilterLookup& filter) {
  model::CTTableSml table = definition;
  table.mutable_ref()->set_value(
      RectToRef(rect.first_row, rect.first_column, rect.last_row, rect.last_column));
  if (table.table_columns().table_column_size() == 0) return kMissingTableColumnsError();

  SetDxfIds(table, kTableDxfs, extra);

  // A column without an id adds nothing and a repeated id adds no second entry, so a set smaller
  // than the column count reveals either case below.
  StringSet column_ids;
  for (model::CTTableColumn& column : *table.mutable_table_columns()->mutable_table_column()) {
    if (column.has_id()) column_ids.emplace(column.id().value());
    SetDxfIds(column, kColumnDxfs, extra);
  }

  // A table that names no workbook range keeps the filter of its definition; one that names a
  // range loses its stored filter when the lookup gives nothing.
  if (table.has_workbook_range_id()) {
    if (std::optional<model::CTAutoFilter> exported = filter(table.workbook_range_id().value())) {
      *table.mutable_auto_filter() = std::move(*exported);
    } else {
      table.clear_auto_filter();
    }
  }
  // No connection and no query table goes with the workbook, so a table may name neither: one
  // that did would have to be repaired where it is opened.
  table.clear_connection_id();
  if (table.table_type() == model::STTableType_queryTable) table.clear_table_type();
  table.mutable_id()->set_value(std::string(number));
  if (!table.has_display_name()) {
    return kTableDisplayNameError("invalid display name in table:[{}]!! ", source_id);
  }

  auto& columns = *table.mutable_table_columns()->mutable_table_column();
  // The whole table is renumbered, not just the column at fault: 5 and a missing id become 1 and
  // 2, so no new number can meet an old one.
  if (column_ids.size() != static_cast<size_t>(columns.size())) {
    for (int i = 0; i < columns.size(); ++i) {
      columns[i].mutable_id()->set_value(std::to_string(i + 1));
    }
  }
  return table;
}

void ExportTableParts(const std::vector<SheetTableSource>& tables,
                      const std::function<std::string(const std::string& id)>& relate,
                      model::CTWorksheet& worksheet, std::unordered_set<int>& hidden_rows) {
  // Returns before the mutable accessor below, which would create an empty element.
  if (tables.empty()) return;
  model::CTTableParts& parts = *worksheet.mutable_table_parts();
  for (const SheetTableSource& table : tables) {
    parts.add_table_part()->mutable_id()->set_value(relate(table.id));
    hidden_rows.insert(table.hidden_rows.begin(), table.hidden_rows.end());
  }
  parts.mutable_count()->set_value(parts.table_part_size());
}

std::string UniqueTableName(const StringSet& taken) {
  // Ends because the set is finite: with Table1 and Table3 taken the result is Table2. The name is
  // not added to the set, so a caller naming several tables has to add each before asking again.
  for (size_t n = 1;; ++n) {
    std::string name = "Table" + std::to_string(n);
    if (!taken.contains(name)) return name;
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
