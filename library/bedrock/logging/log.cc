#include "bedrock/logging/log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <shared_mutex>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs {
namespace {

constexpr std::string_view kDefaultColour = "\033[39m";
constexpr std::string_view kLevelColours[] = {kDefaultColour, "\033[36m", "\033[32m",
                                              "\033[33m",     "\033[31m", "\033[91m"};

constinit std::atomic<bool> g_log_enabled = true;
constinit std::atomic<LogLevel> g_log_enabled_level = LogLevel::kVerbose;

struct Outputs {
  // Held shared while a hook runs and alone while one is replaced, so that no hook is replaced
  // under a thread that runs it, while hooks run on several threads at once: a hook that waits
  // for another thread that logs does not wait for itself. The lock prefers readers, so a
  // replacement that waits keeps no thread from running a hook.
  std::shared_mutex hooks_mutex;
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

}  // namespace

bool IsLogEnabled() { return g_log_enabled; }
void SetLogEnabled(bool enabled) { g_log_enabled = enabled; }

LogLevel GetLogEnabledLevel() { return std::max(g_log_enabled_level.load(), LogLevel::kVerbose); }
void SetLogEnabledLevel(LogLevel level) { g_log_enabled_level = level; }

bool ShouldLog(LogLevel level) { return g_log_enabled && level >= g_log_enabled_level; }

namespace {

// Replaces one hook. The old one is destroyed under the lock too: what it holds goes with it.
template <typename Hook>
void SetHook(Hook Outputs::* hook, const Hook& value) {
  Outputs& outputs = GetOutputs();
  Hook old = value;
  std::unique_lock lock(outputs.hooks_mutex);
  std::swap(outputs.*hook, old);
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
    std::shared_lock hooks(outputs.hooks_mutex);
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
    std::shared_lock hooks(outputs.hooks_mutex);
    if (outputs.handler && outputs.handler(record)) return;
  }
  const std::string line =
      Format("{} [{}] {}/{}:{}", record.time, GetThreadDesc(record.thread),
             known ? GenericLogConfig::kLevelChars[level] : '?', record.tag, record.message);
  {
    std::shared_lock hooks(outputs.hooks_mutex);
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
