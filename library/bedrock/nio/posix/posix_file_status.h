#pragma once

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio::posix {

// A missing file has the type kNotFound. Linux's record has no birth time, so `creation_time`
// stays unset.
ErrorOr<FileStatus> PosixGetStatus(const Path& path, LinkOption link);

// Whether both are statuses of one existing file.
bool IsSameInode(const FileAttributes& a, const FileAttributes& b);

// The rooted path of an existing file, with every link resolved.
ErrorOr<Path> PosixRealPath(const Path& path);

}  // namespace brevane::docs::nio::posix
