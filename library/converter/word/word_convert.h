// The commands of word documents, each with its filter chain.
#pragma once

#include <cstdint>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word {

// A new converter for `cmd_type`, or 1051 "unkown cmd type: N". `async` makes no difference.
ErrorOr<DocConverter> WordConverterFactory(int32_t cmd_type, bool async);

}  // namespace brevane::docs::converter::word
