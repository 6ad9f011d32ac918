// The commands of spreadsheets, each with its filter chain.
#pragma once

#include "converter/base/command_table.h"
#include "converter/sheet/sync_convert.h"

namespace brevane::docs::converter::sheet {

// Commands 5, 10 and 11 have none; a streamed import answers in slices of rows.
const CommandTable& SheetCommands();

}  // namespace brevane::docs::converter::sheet
