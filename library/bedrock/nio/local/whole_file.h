#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio {

// The whole content of a local file.
ErrorOr<std::string> ReadFile(const Path& path);

// Makes `content` the whole content of a local file, whose directory must exist. Readers see the
// old file or the new one, never a part, and a failure leaves the old one and nothing else behind.
// Nothing is forced to disk. A link is written through and an existing file keeps its permissions;
// a pipe or device is simply written to. The second form consumes the buffer.
ErrorOr<void> WriteFileAtomically(const Path& path, std::string_view content);
ErrorOr<void> WriteFileAtomically(const Path& path, Buffer content);
// The same for what `write` writes to the sink it is given, as it makes it, so that the content is
// never held whole. A failure of `write` is the answer, and the old file stays as it was; an
// exception that it throws passes on, and leaves the old file and no draft either. For a
// pipe or device the content is gathered in memory and written only once `write` has succeeded.
ErrorOr<void> WriteFileAtomically(const Path& path,
                                  const std::function<ErrorOr<void>(const Sink&)>& write);

// An unguessable name in the directory of `path`, for a file that is to take its place: a rename
// cannot cross file systems. Nothing is made.
Path DraftBeside(const Path& path);

}  // namespace brevane::docs::nio
