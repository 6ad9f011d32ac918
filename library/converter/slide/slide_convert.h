// The commands of presentations, each with its filter chain.
#pragma once

#include <cstdint>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"
#include "converter/base/import_event_handler.h"

namespace brevane::docs::converter::slide {

// A new converter for `cmd_type`, or 1051 "unkown cmd type: N".
ErrorOr<DocConverter> SlideConverterFactory(int32_t cmd_type, bool async);

// Answers a streamed import in frames.
using SlideSyncImportEventHandler = SyncImportEventHandler<pb::kSlide>;

}  // namespace brevane::docs::converter::slide
