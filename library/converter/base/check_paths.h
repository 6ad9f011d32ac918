#pragma once

#include "bedrock/error/error.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter {

// 1053 "src_path empty", then 1054 "dst_path empty" when `need_destination`.
ErrorRef CheckPaths(const Opts& opts, bool need_destination = true);

// CheckPaths, then 1080 "img_uri_pattern empty" or "att_uri_pattern empty": what a streamed import
// of any kind needs.
ErrorRef CheckStreamedImportOpts(const Opts& opts);

}  // namespace brevane::docs::converter
