#include "bedrock/logging/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs {
namespace {

constexpr std::string_view kDefaultColour = "\033[39m";
constexpr std::string_view kLevelColours[] = {kDefaultColour, "\033[36m", "\033[32m",
                                              "\033[33m",     "\033[31m", "\033[91m"};

constinit std::atomic<bool> g_log_enabled = true;
constinit std::atomic<LogLevel> g_log_enabled_level = LogLevel::kVerbose;

// Lets any number of threads run hooks at once, and a replacement wait until none runs one. A
// thread that comes to run a hook never waits for a replacement: a hook may wait for another
// thread that logs, and were that thread to wait behind a replacement that waits for the hook,
// all three would wait for ever. The standard's shared_mutex promises no such preference (libc++'s
// holds new readers behind a waiting writer), nor may one thread take it twice, as a printer that
// flushes the log would.
class HookGate {
 public:
  void Enter() {
    const std::lock_guard lock(mutex_);
    ++running_;
  }
  void Leave() {
    const std::lock_guard lock(mutex_);
    if (--running_ == 0) idle_.notify_all();
  }
  // Runs `replace` once no thread runs a hook, keeping others from starting one meanwhile.
  template <typename Fn>
  void Replace(Fn&& replace) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
    replace();
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
};

struct Outputs {
  HookGate gate;
  LogHandler handler;
  LogPrinter printer;
  LogFlusher flusher;
  std::mutex console_mutex;
};

// Never destroyed, so that logging keeps working during shut-down.
Outputs& GetOutputs() {
  static auto* const outputs = new Outputs;
  return *outputs;
}

// Holds a per-thread flag while hooks run, to catch one that calls back into the logger.
class LogGuard {
 public:
  explicit LogGuard(bool& p) : flag_(p) {
    CHECK_NOT_FALSE(
        p == false,
        "Do NOT print logs via LogPrint() recursively in any Log's handler/printer/flusher.");
    p = true;
  }
  LogGuard(const LogGuard&) = delete;
  LogGuard& operator=(const LogGuard&) = delete;
  ~LogGuard() { flag_ = false; }

 private:
  bool& flag_;
};

// Holds the gate open for the hooks that run in its scope.
class HookScope {
 public:
  explicit HookScope(HookGate& gate) : gate_(gate) { gate_.Enter(); }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
  ~HookScope() { gate_.Leave(); }

 private:
  HookGate& gate_;
};

}  // namespace

bool IsLogEnabled() { return g_log_enabled; }
void SetLogEnabled(bool enabled) { g_log_enabled = enabled; }

LogLevel GetLogEnabledLevel() { return std::max(g_log_enabled_level.load(), LogLevel::kVerbose); }
void SetLogEnabledLevel(LogLevel level) { g_log_enabled_level = level; }

bool ShouldLog(LogLevel level) { return g_log_enabled && level >= g_log_enabled_level; }

namespace {

// Replaces one hook once no thread runs one. The old one, with what it holds, is destroyed before
// this returns, outside the gate, so that a destructor may log.
template <typename Hook>
void SetHook(Hook Outputs::* hook, const Hook& value) {
  Outputs& outputs = GetOutputs();
  Hook old = value;
  outputs.gate.Replace([&] { std::swap(outputs.*hook, old); });
}

}  // namespace

void SetLogHandler(const LogHandler& handler) { SetHook(&Outputs::handler, handler); }
void SetLogPrinter(const LogPrinter& printer) { SetHook(&Outputs::printer, printer); }
void SetLogFlusher(const LogFlusher& flusher) { SetHook(&Outputs::flusher, flusher); }

void LogFlush() {
  Outputs& outputs = GetOutputs();
  {
    thread_local bool flushing = false;
    LogGuard guard(flushing);
    const HookScope hooks(outputs.gate);
    if (outputs.flusher) outputs.flusher();
  }
  std::lock_guard lock(outputs.console_mutex);
  std::cout.flush();
}

void LogPrint(const Log& record) {
  thread_local bool printing = false;
  LogGuard guard(printing);
  if (!ShouldLog(record.level)) return;
  Outputs& outputs = GetOutputs();
  const auto level = static_cast<size_t>(record.level);
  const bool known = level < GenericLogConfig::kLevelChars.size();
  {
    const HookScope hooks(outputs.gate);
    if (outputs.handler && outputs.handler(record)) return;
  }
  const std::string line =
      Format("{} [{}] {}/{}:{}", record.time, GetThreadDesc(record.thread),
             known ? GenericLogConfig::kLevelChars[level] : '?', record.tag, record.message);
  {
    const HookScope hooks(outputs.gate);
    if (outputs.printer && outputs.printer(line)) return;
  }

  std::lock_guard lock(outputs.console_mutex);
  std::cout << (known ? kLevelColours[level] : kDefaultColour) << line << kDefaultColour
            << std::endl;
}

void LogPrint(LogLevel level, std::string_view tag, std::string_view text) {
  if (!ShouldLog(level)) return;
  LogPrint(
      Log{.time = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now()),
          .level = level,
          .tag = std::string(tag),
          .message = std::string(text)});
}

}  // namespace brevane::docs
