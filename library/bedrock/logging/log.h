// The process-wide logger. A record passes a switch and a minimum level, then a handler that may
// take the record and a printer that may take the composed line; otherwise the line goes to
// standard output. Any thread may log.
//
//   constexpr Logger kLogger{"ZipFS"};
//   kLogger.W("cannot open {}: {}", path, error);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bedrock/intrinsic/thread_desc.h"
#include "bedrock/text/format.h"

namespace brevane::docs {

enum class LogLevel : int32_t { kVerbose, kDebug, kInfo, kWarning, kError, kAssert };

struct GenericLogConfig {
  static constexpr std::string_view kLevelChars = "VDIWEA";
};

struct Log {
  SystemTimePoint time;
  LogLevel level = LogLevel::kVerbose;
  std::string tag = "system";
  std::string message;
  ThreadId thread = pthread_self();
};

bool IsLogEnabled();
void SetLogEnabled(bool enabled);

// Records below this level are dropped. At first none are.
LogLevel GetLogEnabledLevel();
void SetLogEnabledLevel(LogLevel level);

// Whether a record of `level` would pass the switch and the minimum level.
bool ShouldLog(LogLevel level);

// The hooks run on the logging thread and must not log, nor set a hook. A handler or printer
// returns true to take the record over; an empty hook declines. A hook may be set while other
// threads log: once the setter returns, no thread runs the old hook any more and it is destroyed.
// Hooks may run on several threads at once, so one may wait for another thread that logs.
using LogHandler = std::function<bool(const Log&)>;
using LogPrinter = std::function<bool(const std::string&)>;
using LogFlusher = std::function<void()>;
void SetLogHandler(const LogHandler& handler);
void SetLogPrinter(const LogPrinter& printer);
void SetLogFlusher(const LogFlusher& flusher);

// Runs the flusher and flushes standard output.
void LogFlush();

void LogPrint(const Log& record);

// Logs `text` as it stands, braces included.
void LogPrint(LogLevel level, std::string_view tag, std::string_view text);

// Formats only a record that will pass.
template <typename Arg, typename... Args>
void LogPrint(LogLevel level, std::string_view tag, FormatString<Arg, Args...> format,
              const Arg& arg, const Args&... args) {
  if (ShouldLog(level)) LogPrint(level, tag, Format(format, arg, args...));
}

// LogPrint with a module's tag, and the level by its letter.
struct Logger {
  std::string_view tag;

#define BREVANE_LOGGER_LEVEL(letter, level)                                                   \
  void letter(std::string_view text) const { LogPrint(level, tag, text); }                    \
  template <typename Arg, typename... Args>                                                   \
  void letter(FormatString<Arg, Args...> format, const Arg& arg, const Args&... args) const { \
    LogPrint(level, tag, format, arg, args...);                                               \
  }
  BREVANE_LOGGER_LEVEL(V, LogLevel::kVerbose)
  BREVANE_LOGGER_LEVEL(D, LogLevel::kDebug)
  BREVANE_LOGGER_LEVEL(I, LogLevel::kInfo)
  BREVANE_LOGGER_LEVEL(W, LogLevel::kWarning)
  BREVANE_LOGGER_LEVEL(E, LogLevel::kError)
#undef BREVANE_LOGGER_LEVEL
};

}  // namespace brevane::docs
