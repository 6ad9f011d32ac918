/*
 * Ends the process when a check fails, after replacing missing details by fixed texts and
 * reporting through the installed handler or, without one, on standard error.
 */
#include "bedrock/intrinsic/abort.h"

#include <cstdio>
#include <cstdlib>

namespace brevane::docs::intrinsic {
namespace {

// Never destroyed, so that a check that fails during shut-down still finds it.
AbortionHandler& CurrentAbortionHandler() {
  static auto* const handler = new AbortionHandler;
  return *handler;
}

}  // namespace

void SetAbortionHandler(const AbortionHandler& handler) { CurrentAbortionHandler() = handler; }

void Abort(const char* check, const char* expression, const char* function, const char* file,
           const char* base_file, int line, std::string_view message) {
  // From here on no text is null, so the handler and the %s conversions below need no tests of
  // their own.
  if (check == nullptr) check = "::brevane::docs::Abort() call";
  if (expression == nullptr) expression = "(unknown expression)";
  if (function == nullptr) function = "(unknown function)";
  if (file == nullptr) file = "(unknown file)";
  if (base_file == nullptr) base_file = "(unknown base file)";
  if (line < 1) line = -1;
  if (message.empty()) message = "(no message)";

  if (const AbortionHandler& handler = CurrentAbortionHandler()) {
    handler(expression, function, file, base_file, line, message);
  } else {
    // The message is printed by its length because a string_view need not end in a null character.
    std::fprintf(stderr,
                 "! ABORTED by %s: \n* expression: %s\n* message: %.*s \n* function: %s \n"
                 "* file: %s:%d \n* base: %s\n",
                 check, expression, static_cast<int>(message.size()), message.data(), function,
                 file, line, base_file);
    std::fflush(stderr);
  }
  // Also reached when a handler returns, which keeps the promise of [[noreturn]].
  std::abort();
}

}  // namespace brevane::docs::intrinsic
