// The commands of word documents, each with its filter chain.
#pragma once

#include "converter/base/command_table.h"

namespace brevane::docs::converter::word {

// A streamed import is the same import.
const CommandTable& WordCommands();

}  // namespace brevane::docs::converter::word
