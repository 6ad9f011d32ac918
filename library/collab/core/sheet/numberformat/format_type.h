// The kind of a built-in number-format code, looked up byte for byte in tables of the codes that
// spreadsheets offer; the code is not parsed.
#pragma once

#include <optional>
#include <string>

#include "collab/core/sheet/numberformat/section_formatter.h"

namespace brevane::docs::core::sheet::numberformat {

// General, text, plain number, percentage, scientific, fraction, date, time, date and time or
// currency; nothing for a code that no table holds.
std::optional<NumberFormatType> ConvertNumberfmtToNumberType(const std::string& code);

}  // namespace brevane::docs::core::sheet::numberformat
