// The attributes through which the table processor tells the table, row and cell handlers what it
// laid out: the column widths of a table, the rows that repeat as its header and the vertical
// merges of its cells.
#pragma once

#include <string_view>

namespace brevane::docs::ooxml::importer {

// On a table: its column widths in twips, as decimal integers joined by ",".
inline constexpr std::string_view kHtmlDataTableGrid = "data-table-grid";
// On a row that repeats at the top of each page the table reaches: present, with an empty value.
inline constexpr std::string_view kHtmlDataHeaderRow = "data-header-row";
// On a cell: "restart" where a vertical merge begins, "continue" on the cells it covers below.
inline constexpr std::string_view kHtmlDataCellVMerge = "data-cell-vmerge";
inline constexpr std::string_view kHtmlDataCellVMergeRestart = "restart";
inline constexpr std::string_view kHtmlDataCellVMergeContinue = "continue";

}  // namespace brevane::docs::ooxml::importer
