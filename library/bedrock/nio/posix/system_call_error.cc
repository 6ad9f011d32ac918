/*
 * Makes errors from errno values, with the message of the standard generic category, which covers
 * POSIX codes.
 */
#include "bedrock/nio/posix/system_call_error.h"

#include <cerrno>
#include <system_error>

namespace brevane::docs::nio::posix {

ErrorRef MakeSystemCallError(int number) {
  return MakeError(number, std::generic_category().message(number));
}

ErrorRef LastSystemCallError() { return MakeSystemCallError(errno); }

}  // namespace brevane::docs::nio::posix
