#pragma once

#include "bedrock/error/error.h"

namespace brevane::docs::nio::posix {

// An error with an errno value as its code and the system's text for it as its message.
ErrorRef MakeSystemCallError(int number);

// The same for this thread's `errno`.
ErrorRef LastSystemCallError();

}  // namespace brevane::docs::nio::posix
