// A table part (xl/tables/tableN.xml) as it is written from a table of the workbook model.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The table's auto filter as its part writes it, from the workbook range of that id: nothing
// when the range holds no filter.
using TableFilterLookup = std::function<std::optional<model::CTAutoFilter>(std::string_view id)>;

// A copy of the table's `definition` completed for its part: the reference of `rect`, the indices
// of the differential formats that the styles part registered (a format it did not keeps its
// stored index), the filter of its workbook range when it names one, the package-wide `number`
// as its id, and the columns numbered from 1 when their ids are missing or repeated; it names no
// data connection and is no query table, as the workbook carries neither. Fails with
// 15038 without columns and 15040, naming `source_id`, without a display name.
ErrorOr<model::CTTableSml> ExportTable(const model::CTTableSml& definition, const CellRect& rect,
                                       std::string_view number, std::string_view source_id,
                                       const WorkbookExtra& extra, const TableFilterLookup& filter);

// A table that stands on the worksheet being written.
struct SheetTableSource {
  std::string id;
  // The 0-based rows that the table's filter hides.
  std::vector<int32_t> hidden_rows;
};

// Refers the worksheet to the part of each table, in the order given, with the relationship id
// that `relate` gives for a table id, and adds the rows that their filters hide to `hidden_rows`.
// Without tables the worksheet gets no table parts.
void ExportTableParts(const std::vector<SheetTableSource>& tables,
                      const std::function<std::string(const std::string& id)>& relate,
                      model::CTWorksheet& worksheet, std::unordered_set<int>& hidden_rows);

// "Table{n}" with the lowest n from 1 that `taken` lacks.
std::string UniqueTableName(const StringSet& taken);

inline constexpr ErrorConst kInvalidTableError{15037, "invalid table! {}"};
inline constexpr ErrorConst kMissingTableColumnsError{15038, "missing table columns!!!"};
inline constexpr ErrorConst kTableDisplayNameError{15040, "invalid display name in table:[{}]!! "};

}  // namespace brevane::docs::ooxml::exporter::sheet
