// The crash handlers, which still answer the job when the process faults.
#pragma once

#include <string_view>

namespace brevane::docs::converter {

// A fault (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and the end of a CPU time
// limit (SIGXCPU) answer with one failure response, 1030 when the stack passes through an importer
// and 1031 otherwise, and exit with status 0; the report of a failed check follows what the job
// printed in that answer's message, and reaches standard output nowhere else. In the
// streamed way (AnswerStopSignals) the answer is the stream's last frame, a failure of chunk 0 of 0
// whose message ends with the timing line, as a stopped job's does. A fault of the
// thread that has claimed the job's answer (ClaimAnswer) before it gave it is answered alike. An
// answer or a frame that is being written when a fault comes goes out whole first, however slowly
// its reader reads: a signal sent from outside waits for its end, and a fault of the writing thread
// itself writes the rest; an answer so given stands. The handler runs on a stack of its own, so
// that a stack overflow is answered too. SIGXFSZ is ignored, so that a write past a file-size limit
// fails as a write does, with EFBIG.
void CatchSignal();
[[noreturn]] void CoredumpSignalHandler(int sig);
void AbortionHandler(const char* expression, const char* function, const char* file,
                     const char* base, int line, std::string_view message);
// Answers the job as one that memory ran out for, code 12 and `words`, as a crash is answered, and
// ends the process: for memory that runs out where the job cannot be unwound to its answer.
[[noreturn]] void AnswerOutOfMemoryAndEnd(std::string_view words);
// The alternative in which a failed check answers 1032 at once; SIGSEGV as above.
void CatchKRVAbortionSignal();
[[noreturn]] void KRVAbortionHandler(const char* expression, const char* function, const char* file,
                                     const char* base, int line, std::string_view message);

}  // namespace brevane::docs::converter
