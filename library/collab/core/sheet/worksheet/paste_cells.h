// What a paste of one block of a worksheet onto another block of the same size reaches. A cell that
// holds nothing on either side, and shows no style of its source row or column, is left as it is,
// so a paste costs what the two blocks hold, not their area: the copy-paste applier writes exactly
// these cells and its undo restores them.
#pragma once

#include <optional>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// One block pasted onto another, both inside the sheet's counts.
struct PasteBlocks {
  Rect source;
  Rect destination;

  // The source cell that lands on the destination cell (row, col).
  Location SourceOf(int64_t row, int64_t col) const {
    return {row - destination.start.row + source.start.row,
            col - destination.start.col + source.start.col};
  }
};

// The blocks of a paste of `source` onto the block of its size that starts at `destination`'s
// start, with the destination cut to the sheet's counts and the source cut alike. Nothing when
// either block is invalid or the destination lies past the counts.
std::optional<PasteBlocks> ClipPasteBlocks(const Worksheet& worksheet, const Rect& source,
                                           const Rect& destination);

// The destination cells where the source cell or the destination cell holds a value record or
// side data, or where the source cell has none but shows the default style of its row or column,
// row by row and each once.
std::vector<Location> PastedCells(const Worksheet& worksheet, const PasteBlocks& blocks);

// The format that empty cells of the row show, else that of the column, else none.
std::optional<model::CTDxf> GetDefaultStyle(const Worksheet& worksheet, int64_t row, int64_t col);

}  // namespace brevane::docs::core::sheet
