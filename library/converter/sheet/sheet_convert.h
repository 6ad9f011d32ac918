// The commands of spreadsheets, each with its filter chain.
#pragma once

#include <cstdint>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"
#include "converter/sheet/sync_convert.h"

namespace brevane::docs::converter::sheet {

// A new converter for `cmd_type`, or 1051 "unkown cmd type: N". `async` is the job's own: with it,
// command 1 is the streamed import.
ErrorOr<DocConverter> SheetConverterFactory(int32_t cmd_type, bool async);

}  // namespace brevane::docs::converter::sheet
