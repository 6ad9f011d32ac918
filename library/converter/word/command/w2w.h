#pragma once

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// w2w (command 4): the package at `src_path` through the model and back to `dst_path` on the
// shared round trip, with diagrams, ink and the other features that only one job carries read, its
// pictures and attachments pointed at the local copies of the document's resources before the
// model, and none of the export filters. 1030 when the source cannot be imported, 1031 when the
// model cannot be made or read.
ErrorOr<DocConverter> BuildW2WConverter();

}  // namespace brevane::docs::converter::word::command
