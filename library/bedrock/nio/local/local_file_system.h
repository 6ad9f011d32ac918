#pragma once

#include "bedrock/nio/filesystem/file_system.h"

namespace brevane::docs::nio {

// The file system of this machine. Any thread may use it. A failed system call is an error with
// `errno` as its code and the system's text as its message.
FileSystem GetLocalFileSystem();

// The layers it is made of: plain POSIX calls, and above them a Move that tests for an existing
// target and renames in one step.
FileSystem GetPosixFileSystem();
FileSystem GetDarwinFileSystem();

}  // namespace brevane::docs::nio
