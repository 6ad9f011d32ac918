#pragma once

#include "bedrock/error/error.h"
#include "collab/core/base/command/command_executor.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"

namespace brevane::docs::core::sheet {

class SheetPermission;
class Workbook;

// Applies one sheet mutation through the applier of its kind: its check when
// `options.check_mutations` is set (with `permission`, which may be null for none), its workbook
// step, then its sheet step on each affected sheet that takes it, asking the thread's watcher for
// leave before each. A grid sheet that an insert-sheet mutation made becomes a loaded worksheet.
//
// Fails with 12002 for a kind without an applier, before anything changes; otherwise with the
// check's error (nothing changed), the watcher's or the sheet step's. After a failure past the
// check the workbook step and the sheets reached stay changed: restoring is the caller's business.
// A sheet step that takes the workbook's grids past limits::kMaxGridBlocks fails with 12018.
ErrorRef ApplyMutation(Workbook& workbook, const Mutation& mutation, const ExecuteOptions& options,
                       const SheetPermission* permission = nullptr);

// Applies a batch of plain cells as ApplyMutation applies a set-range mutation of the same cells,
// with the same checks, marks, sheet steps and failures, and the same cells and stores after. The
// batch's calculation data move into its sheet's value store (see PlainCells::calc_datas).
ErrorRef ApplyPlainCells(Workbook& workbook, PlainCells& cells, const ExecuteOptions& options);

// The check of ApplyMutation alone: 12002 for a kind without an applier, else the check's error.
// Changes nothing.
ErrorRef CheckMutation(const Workbook& workbook, const Mutation& mutation,
                       const SheetPermission* permission = nullptr);

}  // namespace brevane::docs::core::sheet
