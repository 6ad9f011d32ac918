// The hyperlinks of a worksheet part: the cell's own link, else the first linked run of its rich
// text, and a map location kept as its extended value. Links inside the workbook name a place;
// the others become external relationships of the sheet part. A link goes out over the blocks of
// the cells that hold it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "collab/core/sheet/grid/location.h"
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

// The links of a worksheet's cells, gathered as the cells are written, so that a link over a
// block of cells goes out once over that block rather than once for each of its cells.
class SheetLinks {
 public:
  // Notes the link of the cell at `row` and `column`: its own, else the first linked run of its
  // text. A map location is appended to `worksheet` at once, and makes the cell take the link
  // format, 1. Cells come row by row from the top, each row's from the left; O(1) for each cell
  // but a copy of each distinct link.
  void Add(const CellLinks& links, int64_t row, int64_t column, const LinkTargets& targets,
           model::CTWorksheet& worksheet, model::CTCell& cell);

  // Appends each noted link to `worksheet`, in the order of their first cells, once for each block
  // of the cells that hold it: the rows of equal runs of cells, one below the other. A block that
  // reaches `sheet_end`, the sheet's last row or column, goes on to the end of the block of the
  // link's own ref that holds it, which it is written as where the two are the same.
  void Write(const LinkTargets& targets, core::sheet::Location sheet_end,
             model::CTWorksheet& worksheet);

 private:
  struct Run {
    int64_t row = -1;
    int64_t first_column = 0;
    int64_t last_column = -1;
  };
  struct Cells {
    model::CTHyperlinkSml link;
    std::vector<core::sheet::Rect> blocks;
    Run run;
    // The block that a run of these columns in the next row extends, by its columns.
    absl::flat_hash_map<std::pair<int64_t, int64_t>, size_t> open;
  };

  void NoteCell(const model::CTHyperlinkSml& link, int64_t row, int64_t column);
  // Puts the link's current run into a block.
  static void CloseRun(Cells& cells);

  std::vector<Cells> links_;
  // By their encodings: cells that hold equal links hold one link.
  absl::flat_hash_map<std::string, size_t> index_;
};

}  // namespace brevane::docs::ooxml::exporter::sheet
