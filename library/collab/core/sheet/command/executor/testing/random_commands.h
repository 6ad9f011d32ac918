// Random commands of the kinds that can be undone, for tests that judge undo and redo: cell and
// range edits, styles, merges, row and column edits and properties, reorders, pastes, comments,
// tables, conditional formats, views, hidden and very hidden sheets, names, drawings, pivot
// tables and workbook ranges.
//
//   Workbook workbook;
//   ASSERT_TRUE(executor.ExecuteCommand(workbook, InsertRandomCommandSheets(40, 12)).ok());
//   RandomCommands commands(seed, 40, 12);
//   SheetCommand command = commands.Next(workbook);
#pragma once

#include <cstdint>
#include <memory>

#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

// The sheet that the commands edit, and a second one, so that either may be hidden.
inline constexpr char kRandomCommandSheet[] = "sheet1";
inline constexpr char kRandomCommandOtherSheet[] = "sheet2";

// The command that inserts both sheets into an empty workbook: the edited one of `rows` x `cols`
// first, then the other of 4 x 4.
SheetCommand InsertRandomCommandSheets(int32_t rows, int32_t cols);

class RandomCommands {
 public:
  // The same seed and sizes over the same workbook give the same commands. `rows` is at least 5
  // and `cols` at least 4.
  RandomCommands(uint32_t seed, int32_t rows, int32_t cols);
  ~RandomCommands();

  // One to three mutations, chosen by what `workbook` holds; they may fail their checks.
  SheetCommand Next(const Workbook& workbook);

 private:
  class Maker;
  std::unique_ptr<Maker> maker_;
};

}  // namespace brevane::docs::core::sheet
