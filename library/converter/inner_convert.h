// Job dispatch: one job's options in, one answer out.
#pragma once

#include <memory>
#include <string>

#include "converter/base/context.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// The command-line process's job: way 2 when `async_switch` is not 0, else way 1.
std::shared_ptr<pb::ImpExpResponse> ImportExportInner(const std::shared_ptr<Opts>& opts);

// Runs one job. Jobs of one process must not overlap: each sets process-wide state (the log level,
// and in way 1 the crash handlers and the capture of standard output and standard error).
std::shared_ptr<pb::ImpExpResponse> ImportExport(const std::shared_ptr<DocContext>& ctx,
                                                 OutWay way);

// The process-wide set-up of a job.
void ImportExportGlobalConfig(OutWay way);

}  // namespace brevane::docs::converter
