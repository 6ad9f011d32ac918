/*
 * Turns the cached tables of one worksheet into mutations, rewriting the table messages on the way
 * so that the formats they name by index travel inside them. BuildAddTableMutation walks the
 * tables once: TableStyle prepares a style whose name is new to the workbook, and InlineDxfs swaps
 * indices for formats in the table and then in its columns. The style ids are kept in the workbook
 * cache, so they carry over from one worksheet to the next.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/tables.h"

#include <memory>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/filters.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"AddTableMutation"};

// Replaces the index of a differential format by a copy of the format itself.
template <typename Message>
struct DxfField {
  // Pointers to the accessors of one field, so that a single loop serves messages of different
  // types.
  bool (Message::*has_id)() const;
  const google::protobuf::Int32Value& (Message::*id)() const;
  void (Message::*clear_id)();
  model::CTDxf* (Message::*dxf)();
};

// For example, header_row_dxf is tested by has_header_row_dxf_id and written through
// mutable_header_row_dxf.
#define BREVANE_DXF_FIELD(Message, name)                                        \
  {&Message::has_##name##_id, &Message::name##_id, &Message::clear_##name##_id, \
   &Message::mutable_##name}

constexpr DxfField<model::CTTableSml> kTableDxfs[] = {
    BREVANE_DXF_FIELD(model::CTTableSml, header_row_dxf),
    BREVANE_DXF_FIELD(model::CTTableSml, data_dxf),
    BREVANE_DXF_FIELD(model::CTTableSml, totals_row_dxf),
    BREVANE_DXF_FIELD(model::CTTableSml, header_row_border_dxf),
    BREVANE_DXF_FIELD(model::CTTableSml, table_border_dxf),
    BREVANE_DXF_FIELD(model::CTTableSml, totals_row_border_dxf),
};
constexpr DxfField<model::CTTableColumn> kColumnDxfs[] = {
    BREVANE_DXF_FIELD(model::CTTableColumn, data_dxf),
    BREVANE_DXF_FIELD(model::CTTableColumn, header_row_dxf),
    BREVANE_DXF_FIELD(model::CTTableColumn, totals_row_dxf),
};

#undef BREVANE_DXF_FIELD

template <typename Message, size_t kCount>
void InlineDxfs(Message& message, const DxfField<Message> (&fields)[kCount],
                const XfManager& styles) {
  for (const DxfField<Message>& field : fields) {
    // An unset index would read as 0 and wrongly pull in the first format.
    if (!(message.*field.has_id)()) continue;
    *(message.*field.dxf)() = styles.GetDxf((message.*field.id)().value());
    (message.*field.clear_id)();
  }
}

// A custom style of the styles part with its formats inline, or a built-in style by its name.
model::CTTableStyleSml TableStyle(const std::string& name, const XfManager& styles) {
  model::CTTableStyleSml style;
  const auto custom = styles.table_styles().find(name);
  // A name without a definition, or with a null one, becomes a style that holds its name alone.
  if (custom == styles.table_styles().end() || custom->second == nullptr) {
    style.mutable_name()->set_value(name);
    return style;
  }
  // A copy, since the loop below replaces indices that the cached style must keep.
  style = *custom->second;
  for (model::CTTableStyleElement& element : *style.mutable_table_style_element()) {
    if (!element.has_dxf_id()) continue;
    *element.mutable_dxf() = styles.GetDxf(element.dxf_id().value());
    element.clear_dxf_id();
  }
  return style;
}

}  // namespace

ErrorOr<core::MutationList> BuildAddTableMutation(WorkbookCache& workbook,
                                                  const WorksheetCache& sheet,
                                                  GlobalIDResolver& ids) {
  core::MutationList mutations;
  for (const SheetTable& entry : sheet.table_manager.tables()) {
    model::CTTableSml& table = *entry.table;
    // Tested before the style is looked up, so a table left out neither claims a style id nor adds
    // a style.
    if (!sheet.worksheet_range.rect.ContainsRect(entry.range)) {
      kLog.W("exceed table ref:{}, sheet:{}", table.ref().value(), sheet.sheet_info.name);
      continue;
    }
    if (table.has_table_style_info() && table.table_style_info().has_name()) {
      const std::string& name = table.table_style_info().name().value();
      // Only the first use of a name inserts an entry; later tables, on this sheet or another,
      // take the id stored then.
      auto [style_id, added] = workbook.table_style_ids.try_emplace(name);
      if (added) {
        style_id->second = ids.GenerateIoUniqueId();
        mutations.push_back(std::make_shared<core::sheet::AddTableStyleMutation>(
            style_id->second, TableStyle(name, workbook.style_manager)));
      }
      table.mutable_table_style_info()->mutable_id()->set_value(style_id->second);
    }
    // Replaces any id read from the file, before the filter and the table's mutation are built.
    table.mutable_id()->set_value(ids.GenerateIoUniqueId());
    InlineDxfs(table, kTableDxfs, workbook.style_manager);
    for (model::CTTableColumn& column : *table.mutable_table_columns()->mutable_table_column()) {
      InlineDxfs(column, kColumnDxfs, workbook.style_manager);
    }
    // The filter's range goes in ahead of the table that refers to it, and its id is read before
    // the pointer is moved away.
    if (auto filter = BuildTableFilterMutation(entry, workbook, sheet, ids)) {
      table.mutable_workbook_range_id()->set_value(filter->id());
      mutations.push_back(std::move(filter));
    }
    mutations.push_back(std::make_shared<core::sheet::AddTableMutation>(
        core::sheet::Table{.id = table.id().value(),
                           .range = core::sheet::GridRange(sheet.sheet_info.id, entry.range),
                           .table = entry.table}));
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
