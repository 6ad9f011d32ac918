#pragma once

#include <functional>
#include <string_view>

namespace brevane::docs::intrinsic {

// Writes the report of a failed check. No argument is null or empty; an unknown line is -1.
using AbortionHandler =
    std::function<void(const char* expression, const char* function, const char* file,
                       const char* base_file, int line, std::string_view message)>;

// Replaces the report on standard error by `handler`; an empty one restores it. Takes no lock, so
// call it before other threads run.
void SetAbortionHandler(const AbortionHandler& handler);

// Reports a broken invariant and ends the process with SIGABRT. Any text may be null.
[[noreturn, gnu::cold]] void Abort(const char* check, const char* expression, const char* function,
                                   const char* file, const char* base_file, int line,
                                   std::string_view message = {});

// The same; what follows the message is taken and ignored, so a check may name values beside it.
template <typename... Ignored>
[[noreturn, gnu::cold]] void Abort(const char* check, const char* expression, const char* function,
                                   const char* file, const char* base_file, int line,
                                   std::string_view message, const Ignored&... /*ignored*/) {
  Abort(check, expression, function, file, base_file, line, message);
}

}  // namespace brevane::docs::intrinsic
