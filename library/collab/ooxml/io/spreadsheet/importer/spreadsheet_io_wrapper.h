// What follows the import of a workbook: the ranges that reach past their sheets are cut back.
#pragma once

#include <memory>
#include <vector>

#include "collab/core/base/command/command.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::ooxml::importer::sheet {

// A sheet takes its size from its used range, while a workbook range keeps the extent that the
// file wrote. Makes one command that cuts the end of each range of a grid sheet back to the sheet's
// last row and column; the starts stay, and a range that starts past the sheet's last row (or
// column) keeps its rows (or columns) whole. A sheet of one row and one column, and a range whose
// kind has no update, are left alone.
class SpreadsheetIOWrapper {
 public:
  // A null workbook gives no command.
  explicit SpreadsheetIOWrapper(std::shared_ptr<const core::sheet::Workbook> workbook);

  // For the listener of the import's commands: none, or one, possibly without mutations.
  const std::vector<std::shared_ptr<core::Command>>& commands() const { return commands_; }

 private:
  void RebuildLimitedWorkbookRange();

  std::shared_ptr<const core::sheet::Workbook> workbook_;
  std::vector<std::shared_ptr<core::Command>> commands_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
