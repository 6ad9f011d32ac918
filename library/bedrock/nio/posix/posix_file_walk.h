#pragma once

#include <cstddef>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio::posix {

// What a walk does about a subdirectory that it cannot list, or a listing that breaks off.
enum class UnlistedEntries { kPassOver, kFail };

// FileSystem::WalkDirectory.
ErrorOr<size_t> PosixWalk(const Path& root, LinkOption link, UnlistedEntries unlisted,
                          const VisitCallback& visitor);

// Joins a name that came from a listing to its directory. Path::Append would trim its white space
// and so name another file: ".. " would become the parent.
Path JoinListedName(const Path& directory, std::string_view name);

}  // namespace brevane::docs::nio::posix
