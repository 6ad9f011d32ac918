// How the cells of a worksheet can reach a workbook without becoming mutations.
#pragma once

#include "bedrock/error/error.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"

namespace brevane::docs::ooxml::importer::sheet {

// Implemented by a command listener that executes the commands it hears on a workbook: it also
// takes batches of plain cells, written into that workbook in their place among the commands.
class CellBatchListener {
 public:
  virtual ~CellBatchListener() = default;

  // Whether batches are taken now: not while the commands are handed out instead of executed.
  virtual bool TakesCellBatches() const = 0;
  // Writes the batch as a command of one set-range mutation of its cells would be executed. A
  // failure is recorded as that command's would be, and answered. The batch's calculation data
  // may move into the workbook: the batch is for clearing after.
  virtual ErrorRef WriteCells(core::sheet::PlainCells& cells) = 0;
};

}  // namespace brevane::docs::ooxml::importer::sheet
