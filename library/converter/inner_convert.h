// Job dispatch: one job's options in, one answer out.
#pragma once

#include <memory>
#include <string>

#include "converter/base/context.h"
#include "converter/base/import_event_handler.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// The command-line process's job: way 2 when `async_switch` is not 0, else way 1. The process
// ends after the answer, so the job's document models are left to that end instead of freed piece
// by piece; all else of the job, its temporary files above all, is released before this returns.
std::shared_ptr<pb::ImpExpResponse> ImportExportInner(const std::shared_ptr<Opts>& opts);

// Runs one job; the answer is null when an event handler has given it in frames. Jobs of one
// process must not overlap: each sets process-wide state (the log level, and in way 1 the crash
// handlers and the capture of standard output and standard error).
std::shared_ptr<pb::ImpExpResponse> ImportExport(const std::shared_ptr<DocContext>& ctx,
                                                 OutWay way);

// For an asynchronous spreadsheet or presentation import, the import context that the job starts
// from and, in way 2, the handler that answers it in frames; null for every other job.
std::shared_ptr<ImportEventHandler> InitImportHandler(
    const std::shared_ptr<DocContext>& ctx, const std::shared_ptr<TimerWatcher<>>& stopwatch,
    OutWay way);

// The process-wide set-up of a job.
void ImportExportGlobalConfig(OutWay way);

}  // namespace brevane::docs::converter
