#pragma once

#include "bedrock/error/error.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter {

// 1053 "src_path empty", then 1054 "dst_path empty" when `need_destination`.
ErrorRef CheckPaths(const Opts& opts, bool need_destination = true);

}  // namespace brevane::docs::converter
