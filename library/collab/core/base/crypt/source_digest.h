#pragma once

#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"

namespace brevane::docs::core::crypt {

// The MD5 of all that `source` has left, as 32 lower-case hexadecimal digits. Passes on a failed
// read. The source stays open.
ErrorOr<std::string> GetMD5HexString(const nio::Source& source);

}  // namespace brevane::docs::core::crypt
