#include "converter/base/crash_answer.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/intrinsic/abort.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "converter/base/answer_internal.h"
#include "converter/base/response.h"

namespace brevane::docs::converter {
namespace {

using std::string_view_literals::operator""sv;

constexpr int kStackTraceFrames = 20;
// Enough for the handler to build and print a response after the thread's own stack overflowed.
constexpr size_t kSignalStackSize = 1 << 20;

// The stack that a crash of this thread is answered on. An alternate signal stack belongs to one
// thread, and every thread that runs a job needs one, or a stack overflow there dies unanswered.
// A thread that has one already (a sanitizer's, which it unmaps itself when the thread ends)
// keeps it; the stack made here is taken down before its memory is freed with the thread.
class SignalStack {
 public:
  SignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    memory_ = std::malloc(kSignalStackSize);
    if (memory_ == nullptr) return;
    stack_t stack{};
    stack.ss_sp = memory_;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      std::free(memory_);
      memory_ = nullptr;
    }
  }
  ~SignalStack() {
    if (memory_ == nullptr) return;
    // A crash answer ends the process from the handler, on this stack: it is left as it is.
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    if (sigaltstack(&none, nullptr) == 0) std::free(memory_);
  }
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* memory_ = nullptr;
};

// The signals that end the job as a crash: faults of its own code (a bad address, an object that
// is not there, a division by zero, an invalid or trapping instruction, a refused system call), an
// abort, and the end of the CPU time that a limit (RLIMIT_CPU) gives it.
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                 SIGILL,  SIGTRAP, SIGSYS, SIGXCPU};

void OnFaultSignal(int sig, siginfo_t* info, void* context);

void InstallCrashHandler(int sig) {
  thread_local const SignalStack stack;
  struct sigaction action{};
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// The functions of the crash answer that call one that never returns, which run on the signal
// stack. Before such a call the address sanitizer's runtime marks the thread's stacks as free, and
// on a signal stack it asks the C library for the bounds of the thread's own, which reads them with
// an allocation: a fault that came while the runtime held its allocator's lock waited on that lock
// for ever. These functions are left out of that instrumentation; what they call keeps it.
#define BREVANE_CRASH_PATH [[clang::no_sanitize("address")]]

// The frames of the stack come through a pipe, into which backtrace_symbols_fd writes them without
// allocating.
int frame_pipe[2] = {-1, -1};

// The text of a crash answer's message: what the job printed, then the trace. One byte past the
// limit shows whether the cut falls inside a character.
CrashBuffer<kResponseMessageLimit + 1> crash_message;

// The report of the first check that failed, which the crash answer's message carries after what
// the job printed. It is made without allocating, as a check may fail where memory has run out,
// and reaches standard output only inside that answer, as it would otherwise come before the
// answer's line or between frames.
std::atomic<bool> abort_reported{false};
CrashBuffer<kResponseMessageLimit> abort_report;

void WriteAbortReport(const char* expression, const char* function, const char* file,
                      const char* base, int line, std::string_view message) {
  if (abort_reported.exchange(true)) return;
  char digits[20];
  const std::string_view number = line < 0 ? "-1"sv : Decimal(static_cast<unsigned>(line), digits);
  for (const std::string_view piece :
       {"ABORTED expression: "sv, std::string_view(expression), "\n message: "sv, message,
        "\n function: "sv, std::string_view(function), "\n file: "sv, std::string_view(file), ":"sv,
        number, "\n base: "sv, std::string_view(base), "\n"sv}) {
    abort_report.Put(piece);
  }
}

// The message as RspFail keeps a log: at most kResponseMessageLimit bytes, cut after a line.
std::string_view CrashMessageText() {
  return CutAtLine(crash_message.View(), kResponseMessageLimit);
}
// What backtrace_symbols_fd wrote: a line for each frame.
char frame_lines[1 << 16];

// What a crash answer says after the log and the frames, as a failure's "Error:[...]" text: fixed
// words and the signal's number, so that nothing is made for them while the handler runs. They are
// kept past the limit of the log, as RspFail keeps a failure's text.
constexpr std::string_view kCrashed = "the program crashed on signal ";
constexpr std::string_view kOutOfTime =
    "the job used up the CPU time that a limit gives it (signal ";
constexpr std::string_view kInImporter = " while importing the source";
constexpr std::string_view kCrashWhere = "; the lines above show where";
constexpr std::string_view kCheckFailed =
    "a check of the program failed; the lines above say which";

// Takes down what the job made and takes back its results, as a crash answer ends the process.
void TakeDownWhatTheJobMade() {
  RemoveFilesOnCrash();
  nio::TakeDownForCrash();
}

// Answers with `code`, the message so far and then `words`, and ends the process. What the job
// made goes first, as a stop's does, so that a reader that acts on the answer as it arrives finds
// dst_path and the job's folders as they were; and again once the answer is out, for what the
// job's other threads, which run on, have made meanwhile.
[[noreturn]] BREVANE_CRASH_PATH void AnswerCrash(int32_t code,
                                                 std::initializer_list<std::string_view> words) {
  TakeDownWhatTheJobMade();
  WriteEndAnswer(code, CrashMessageText(), words, /*with_errors=*/true, crash_writer);
  answered = true;
  TakeDownWhatTheJobMade();
  _exit(ExitStatus());
}

// Whether the plain answer of a crash has begun.
std::atomic<bool> answering_plainly{false};

// Ends the answer that crash_writer has begun to let out: the rest of what it holds goes out, and
// then the rest of the frame, or fixed words that end the line. The line's message may then say
// a part of its words twice, but the reader gets one whole answer.
void FinishCutAnswer() {
  crash_writer.Flush();
  CrashWriter rest;
  if (stop_answer.way == OutWay::kStreamed) {
    rest.Skip(crash_writer.Out());
    WriteFailureFrameBody(rest);
    return;
  }
  if (crash_writer.Ended()) return;
  char digits[20];
  rest.Put("Error:[");
  rest.Put(kCrashed);
  rest.Put(Decimal(static_cast<unsigned>(answer_signal), digits));
  rest.End("]\"}\n");
}

// Answers a crash whose answer faulted, as it does when the stack that the trace walks is broken
// or when what the job made cannot all be taken down: with the message as far as it came and fixed
// words only, or, where a part of the first answer is out, by ending that one. What the job made
// goes only after it, so that a take-down that faults again ends the process answered.
[[noreturn]] BREVANE_CRASH_PATH void AnswerCrashPlainly() {
  answering_plainly = true;
  if (crash_writer.Out() > 0) {
    FinishCutAnswer();
  } else {
    CrashWriter plain;
    char digits[20];
    WriteEndAnswer(answer_code, CrashMessageText(),
                   {kCrashed, Decimal(static_cast<unsigned>(answer_signal), digits)},
                   /*with_errors=*/false, plain);
  }
  answered = true;
  TakeDownWhatTheJobMade();
  _exit(ExitStatus());
}

// Returns to the first thread that calls it, with the message begun by what the job printed, also
// to the thread that has claimed the job's answer and not yet given it; one that comes later, while
// that one answers, waits for the end of the process. A fault of the answering thread itself gets
// the plain answer instead, and one in the plain answer ends the process without a further answer,
// as does any fault after the answer. Other threads wait while either answer is made, lest their
// end cut it short.
BREVANE_CRASH_PATH void BeginCrashAnswer(int sig) {
  const long self = ThisThread();
  // What this thread was writing goes out whole first: the job's answer, which then stands, or a
  // frame, which the crash answer follows.
  if (answer_writer == self) FinishUnfinished();
  long none = 0;
  const bool claimed = !answered && (answering_thread.compare_exchange_strong(none, self) ||
                                     (none == self && !end_answer_begun));
  if (claimed && !end_answer_begun.exchange(true)) {
    answer_signal = sig;
    crash_message.Put(CapturedView(GetImpExpGlobal().cout_capture, std::cout));
    crash_message.Put(abort_report.View());
    return;
  }
  if (answered) {
    RemoveKeptOnCrash();
    _exit(ExitStatus());
  }
  if (none == self || claimed) {
    if (answering_plainly) _exit(ExitStatus());
    AnswerCrashPlainly();
  }
  // The thread that answers may be waiting for this one's frames.
  LetFramesGo(self);
  for (;;) pause();
}

// A fault signal that comes from outside while the thread writes an answer waits for its end: the
// code that it interrupts has not faulted and goes on. SIGXCPU never comes from the code.
BREVANE_CRASH_PATH void OnFaultSignal(int sig, siginfo_t* info, void* /*context*/) {
  const bool sent = info == nullptr || info->si_code <= 0 || sig == SIGXCPU;
  if (sent && answer_writer == ThisThread()) {
    held_fault = sig;
    return;
  }
  CoredumpSignalHandler(sig);
}

}  // namespace

void PrepareCrashAnswer() {
  static const bool prepared = [] {
    GetImpExpGlobal();
    if (pipe2(frame_pipe, O_CLOEXEC | O_NONBLOCK) != 0) frame_pipe[0] = frame_pipe[1] = -1;
    void* frame = nullptr;
    backtrace(&frame, 1);
    return true;
  }();
  static_cast<void>(prepared);
}

void CatchSignal() {
  PrepareCrashAnswer();
  for (const int sig : kFaultSignals) InstallCrashHandler(sig);
  // A file-size limit (RLIMIT_FSIZE, as a service caps what a job may write) would end the job
  // where it stands; ignored, it fails the write that passes it with EFBIG, which the job answers
  // as that write's failure.
  signal(SIGXFSZ, SIG_IGN);
  intrinsic::SetAbortionHandler(AbortionHandler);
}

void CatchKRVAbortionSignal() {
  PrepareCrashAnswer();
  InstallCrashHandler(SIGSEGV);
  intrinsic::SetAbortionHandler(KRVAbortionHandler);
}

BREVANE_CRASH_PATH void CoredumpSignalHandler(int sig) {
  BeginCrashAnswer(sig);
  // "catch signal: N", then "#i:" and each frame from its "(symbol+offset)" on.
  char digits[20];
  crash_message.Put("catch signal: ");
  crash_message.Put(Decimal(static_cast<unsigned>(sig), digits));
  crash_message.Put("\n");
  void* frames[kStackTraceFrames];
  const int count = backtrace(frames, kStackTraceFrames);
  size_t size = 0;
  if (frame_pipe[1] >= 0) {
    backtrace_symbols_fd(frames, count, frame_pipe[1]);
    for (ssize_t got; size < sizeof(frame_lines) && (got = read(frame_pipe[0], frame_lines + size,
                                                                sizeof(frame_lines) - size)) > 0;) {
      size += static_cast<size_t>(got);
    }
  }
  bool in_importer = false;
  std::string_view lines(frame_lines, size);
  for (unsigned i = 0; !lines.empty(); ++i) {
    const size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    in_importer = in_importer || line.find("importer") != std::string_view::npos;
    const size_t open = line.find('(');
    crash_message.Put("#");
    crash_message.Put(Decimal(i, digits));
    crash_message.Put(":");
    crash_message.Put(open == std::string_view::npos ? line : line.substr(open));
    crash_message.Put("\n");
  }
  answer_code = in_importer ? pb::kW2wImpError : pb::kW2wExpError;
  const std::string_view number = Decimal(static_cast<unsigned>(sig), digits);
  if (sig == SIGXCPU) {
    AnswerCrash(answer_code, {kOutOfTime, number, ")",
                              in_importer ? kInImporter : std::string_view(), kCrashWhere});
  }
  AnswerCrash(answer_code,
              {kCrashed, number, in_importer ? kInImporter : std::string_view(), kCrashWhere});
}

void AnswerOutOfMemoryAndEnd(std::string_view words) {
  // Answered as a fault of this thread would be, should another thread fault meanwhile.
  BeginCrashAnswer(SIGABRT);
  answer_code = OutOfMemoryError.code;
  AnswerCrash(answer_code, {words});
}

void AbortionHandler(const char* expression, const char* function, const char* file,
                     const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
}

void KRVAbortionHandler(const char* expression, const char* function, const char* file,
                        const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
  BeginCrashAnswer(SIGABRT);
  answer_code = pb::kKRVAbortError;
  AnswerCrash(answer_code, {kCheckFailed});
}

}  // namespace brevane::docs::converter
