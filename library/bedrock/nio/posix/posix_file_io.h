#pragma once

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "bedrock/nio/path/path.h"

// Unbuffered devices over files, which move bytes straight between the descriptor and the blocks of
// the caller's buffer. A write is whole or fails. A closed device fails with BadIoDeviceError.

namespace brevane::docs::nio::posix {

ErrorOr<RandomAccessSource> PosixOpenRead(const Path& path, const ReadOptions& options);
ErrorOr<RandomAccessSink> PosixOpenWrite(const Path& path, const WriteOptions& options);

// Creates a file for writing. Fails with EEXIST if anything has the name, even a dangling link.
ErrorOr<RandomAccessSink> PosixCreateNew(const Path& path);

}  // namespace brevane::docs::nio::posix
