// The hyperlinks of a worksheet part: the cell's own link, else the first linked run of its rich
// text, and a map location kept as its extended value. Links inside the workbook name a place;
// the others become external relationships of the sheet part.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// What a cell holds of links.
struct CellLinks {
  const model::CTHyperlinkSml* own = nullptr;
  const model::CTRst* rich = nullptr;  // The cell's rich text, if its value is one.
  model::STCellExtType ext_type = model::STCellExtType_PBDEFAULT;
  std::string_view ext_value;
};

// What links resolve through.
struct LinkTargets {
  // The sheet name and block of a workbook range, by its id.
  std::function<std::optional<std::pair<std::u16string, CellRect>>(const std::string& id)> range;
  // The name of a sheet, by its id.
  std::function<std::optional<std::u16string>(const std::string& id)> sheet;
  // The id of a new external relationship to `target`.
  std::function<std::string(const std::string& target)> relate;
  // Of the map service, whose links a map location becomes; without them it becomes none.
  std::string map_host;
  std::string map_key;
};

// Appends the links of the cell at `row` and `column` to `worksheet`. A map location also makes
// the cell take the link format, 1.
void ExportHyperlinks(const CellLinks& links, int64_t row, int64_t column,
                      const LinkTargets& targets, model::CTWorksheet& worksheet,
                      model::CTCell& cell);

}  // namespace brevane::docs::ooxml::exporter::sheet
