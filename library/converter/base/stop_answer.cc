#include "converter/base/stop_answer.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <string_view>
#include <thread>
#include <utility>

#include "bedrock/nio/local/stop_cleanup.h"
#include "converter/base/answer_internal.h"
#include "converter/base/response.h"

namespace brevane::docs::converter {

std::atomic<bool> stops_the_job{false};
StopAnswer stop_answer;

namespace {

// The signals that stop the job, each of which would otherwise end it where it stands: a service's
// time-out, an interrupt or a quit from the terminal, the hang-up of the session that started the
// job, the reader of its frames gone away, and the signals that a caller sends of its own accord
// (the user signals, the timers, and SIGSTKFLT, which no fault of this machine raises), whose
// default is to end the process too.
struct StopSignal {
  int number;
  std::string_view name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGTERM, "SIGTERM"},     {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGPIPE, "SIGPIPE"},     {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},
    {SIGSTKFLT, "SIGSTKFLT"},
};

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const StopSignal& stop : kStopSignals) sigaddset(&signals, stop.number);
  return signals;
}

// What the stop answer says of the signal.
std::string_view SignalName(int sig) {
  for (const StopSignal& stop : kStopSignals) {
    if (stop.number == sig) return stop.name;
  }
  return "a signal";
}

constexpr std::string_view kStopped = "the job was stopped by ";
constexpr std::string_view kStoppedAfter =
    " before it ended; its work folders are removed and dst_path is as it was";

// Answers a stop by `sig` unless the job or a crash answers already, and ends the process. It runs
// on a thread of its own while the job's threads go on, so it reads nothing that they write: its
// message is fixed words and the signal. In the streamed way its frame waits for the frame being
// written.
void AnswerStop(int sig) {
  const long self = ThisThread();
  long none = 0;
  if (answered || !answering_thread.compare_exchange_strong(none, self)) return;
  end_answer_begun = true;
  answer_code = pb::kJobStopped;
  answer_signal = sig;
  nio::TakeDownForStop();
  RemoveFilesOnCrash();
  char digits[20];
  WriteEndAnswer(pb::kJobStopped, {},
                 {kStopped, SignalName(sig), " (signal ",
                  Decimal(static_cast<unsigned>(sig), digits), ")", kStoppedAfter},
                 /*with_errors=*/false, crash_writer);
  answered = true;
  // The job's threads run on until the process ends: a draft that one of them has begun since is
  // removed too.
  RemoveFilesOnCrash();
  _exit(ExitStatus());
}

// The thread that takes the stops.
pthread_t stop_taker;

// Passes a stop that came to another thread on to the thread that takes the stops.
void PassStopOn(int sig) { pthread_kill(stop_taker, sig); }

// Has the calling thread pass on the stops that come to it alone (tgkill, as a service that
// signals the thread it sees may), which it held so far: held, they would wait on it for ever, as
// the thread that takes the stops takes only those sent to the process and its own. SIGPIPE stays
// held: the system sends it to the thread whose write found the reader gone, and that write's
// failure ends the job (EndAnswerLost).
void PassOnStops(const sigset_t& signals) {
  sigset_t passed = signals;
  sigdelset(&passed, SIGPIPE);
  struct sigaction pass{};
  pass.sa_handler = PassStopOn;
  pass.sa_mask = signals;
  pass.sa_flags = SA_RESTART;
  for (const StopSignal& stop : kStopSignals) {
    if (sigismember(&passed, stop.number) == 1) sigaction(stop.number, &pass, nullptr);
  }
  pthread_sigmask(SIG_UNBLOCK, &passed, nullptr);
}

}  // namespace

void EndAnswerLost() {
  answer_lost = true;
  if (answered) return;
  const long self = ThisThread();
  long none = 0;
  if ((answering_thread.compare_exchange_strong(none, self) || none == self) &&
      !end_answer_begun.exchange(true)) {
    nio::TakeDownForStop();
    RemoveFilesOnCrash();
    _exit(kAnswerLostStatus);
  }
  // Another thread answers a stop or a crash, which ends the process so; it may wait for the
  // frames.
  LetFramesGo(self);
  for (;;) pause();
}

void HoldStopSignals() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void AnswerStopSignals(StopAnswer answer) {
  stop_answer = std::move(answer);
  PrepareCrashAnswer();
  if (stop_answer.way == OutWay::kStreamed) PrepareFailureFrame();
  const sigset_t signals = StopSignals();
  // The thread that takes the stops inherits the mask, and so does every thread that a library
  // started before.
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  stops_the_job = true;
  // A stop held while the program started is answered before the job begins, so that none of its
  // work comes before the answer, however late the thread that takes the stops gets to run.
  const timespec now{};
  if (const int held = sigtimedwait(&signals, nullptr, &now); held > 0) AnswerStop(held);
  std::thread taker([signals] {
    for (;;) {
      int sig = 0;
      if (sigwait(&signals, &sig) == 0) AnswerStop(sig);
    }
  });
  stop_taker = taker.native_handle();
  taker.detach();
  PassOnStops(signals);
}

void ClaimAnswer() {
  if (!stops_the_job) return;
  long none = 0;
  const long self = ThisThread();
  if (answering_thread.compare_exchange_strong(none, self) || none == self) return;
  for (;;) pause();
}

}  // namespace brevane::docs::converter
