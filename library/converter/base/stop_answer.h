// The answer of a job stopped by a signal, and the thread that takes those signals.
#pragma once

#include <string>
#include <string_view>

#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// How a stopped job answers 1093: in the command-line way as one line of JSON; in the streamed way
// as a failed job's last frame, chunk 0 of 0 of `data_type` in the form of `out_type`, whose
// message ends with the timing line of a job begun at `time_point_begin` (milliseconds, as the
// options hold it).
struct StopAnswer {
  OutWay way = OutWay::kCommandLine;
  OutType out_type = OutType::kJson;
  pb::DataType data_type = pb::kDoc;
  std::string time_point_begin;
};

// Keeps the signals that stop a job (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, the user signals,
// the timers' SIGALRM, SIGVTALRM and SIGPROF, SIGIO, SIGPWR and SIGSTKFLT) from the calling thread
// until AnswerStopSignals takes them, so that a stop that comes while the program starts waits for
// the job to answer it; one that comes before a job is set up, as a malformed command line answers,
// is dropped with the process. For the program alone, as it starts: it runs before any
// initialiser, the C and C++ libraries' included, so it does only what a signal handler may.
void HoldStopSignals();

// From now on those signals stop the job: its programs are killed, its work folders
// and drafts removed, and it answers as `answer` says, after any frame being written; the process
// then exits with status 0, or kAnswerLostStatus where that answer cannot be written. A stop that
// comes once the job has claimed its answer (ClaimAnswer), or while a crash is answered, changes
// nothing. The signals are taken by a thread of their own, so this must be called before the
// process starts any other thread; one sent to the calling thread alone, or to a thread that it
// starts later, is passed on to that one, but for SIGPIPE, which a write whose reader has gone
// answers itself. For the program alone: a host keeps its own signals.
void AnswerStopSignals(StopAnswer answer);

// Answers a job that could not be set up with 1031 and `message`, in the way of `answer`, as a
// stopped job answers. It needs little memory and leaves the protocol buffers alone: a want of
// memory in the set-up may have left them half made, their locks held.
void AnswerUnstartedJob(StopAnswer answer, std::string_view message);

// Claims the answer of the job for the calling thread, before its results take their place, so
// that a stop no longer comes between. Returns at once when the signals do not stop the job, and
// never while a stop is being answered, which ends the process.
void ClaimAnswer();

}  // namespace brevane::docs::converter
