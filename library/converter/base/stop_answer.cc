#include "converter/base/stop_answer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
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

// The thread that takes the stops, and its name.
pthread_t stop_taker;
constexpr char kStopTakerName[] = "stop taker";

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

// Whether a SIGPIPE waits for the calling thread alone, sent to it (tgkill) and not to the process.
// The system keeps the two apart, and says so in the thread's "SigPnd" and the process's "ShdPnd".
bool SigpipeSentToThisThread() {
  sigset_t waiting;
  if (sigpending(&waiting) != 0 || sigismember(&waiting, SIGPIPE) != 1) return false;
  const int status = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC);
  if (status < 0) return false;
  std::array<char, 4096> text{};
  const ssize_t length = read(status, text.data(), text.size() - 1);
  close(status);
  if (length <= 0) return false;
  constexpr std::string_view kField = "\nSigPnd:\t";
  const std::string_view lines(text.data(), static_cast<size_t>(length));
  const size_t at = lines.find(kField);
  if (at == std::string_view::npos) return false;
  uint64_t mask = 0;
  const char* begin = lines.data() + at + kField.size();
  std::from_chars(begin, lines.data() + lines.size(), mask, 16);
  return (mask >> (SIGPIPE - 1) & 1) != 0;
}

// Takes the stop that waits among `signals`, if any, and returns it, or 0. A SIGPIPE sent to the
// calling thread alone is no stop, only one sent to the process is: it is taken and dropped first,
// as the system hands a thread what was sent to it before what was sent to the process.
int TakeWaitingStop(const sigset_t& signals) {
  const timespec now{};
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  while (SigpipeSentToThisThread() && sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
  const int sig = sigtimedwait(&signals, nullptr, &now);
  return sig > 0 ? sig : 0;
}

// Waits until one of `signals` is pending for the calling thread or the process, without taking
// it, so that TakeWaitingStop() can tell where a SIGPIPE was sent.
void AwaitSignal(int descriptor, const sigset_t& signals) {
  if (descriptor >= 0) {
    pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, -1) >= 0) return;
  }
  // Without a descriptor for them (the job began with all that its limit lets it open), the stops
  // are waited for as they are taken, and a SIGPIPE, which could not be told apart, is none.
  sigset_t others = signals;
  sigdelset(&others, SIGPIPE);
  siginfo_t info{};
  if (const int sig = sigwaitinfo(&others, &info); sig > 0) AnswerStop(sig);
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
  if (const int held = TakeWaitingStop(signals); held > 0) AnswerStop(held);
  const int descriptor = signalfd(-1, &signals, SFD_CLOEXEC);
  std::thread taker([signals, descriptor] {
    for (;;) {
      AwaitSignal(descriptor, signals);
      if (const int sig = TakeWaitingStop(signals); sig > 0) AnswerStop(sig);
    }
  });
  stop_taker = taker.native_handle();
  // The name by which the thread is seen from outside, as a service that signals threads sees it.
  pthread_setname_np(stop_taker, kStopTakerName);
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
