/*
 * Builds the local file system from two layers: the POSIX implementation, and one above it that
 * changes how a move treats an existing target. Copy and the inherited operations go straight to
 * the lower layer. Each layer is created on first use, and the handles given out share it.
 */
#include "bedrock/nio/local/local_file_system.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

#include "bedrock/nio/filesystem/file_system_impl.h"
#include "bedrock/nio/posix/posix_file_system.h"
#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio {
namespace {

class DarwinFileSystem final : public ForwardFileSystem {
 public:
  FileSystem GetUnderlyingFileSystem() override { return GetPosixFileSystem(); }

  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options,
                       const CopyCallback& callback) override {
    return GetUnderlyingFileSystem().Copy(from, to, options, callback);
  }

  ErrorOr<size_t> Move(const Path& from, const Path& to, const MoveOptions& options) override {
    // Replacing needs no test for a target, so it goes straight to the plain move.
    if (options.exist_option != ExistOption::kReplaceIfExists) {
      if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 1;
      // With kSkipIfExists a taken target counts 0 and the source stays; with the failing option
      // EEXIST becomes the error.
      if (errno == EEXIST && options.exist_option == ExistOption::kSkipIfExists) return 0;
      // Some file systems, NFS among them, lack the flag and have to look before they rename.
      if (errno != EINVAL && errno != ENOSYS) return posix::LastSystemCallError();
    }
    return GetUnderlyingFileSystem().Move(from, to, options);
  }
};

// Never destroyed, so that it serves until the process is gone.
template <typename Impl>
const FileSystem& ProcessWide() {
  // Initialisation of a local static is thread-safe, so concurrent first calls share one object.
  static const auto* const files = new FileSystem(FileSystem::Make<Impl>());
  return *files;
}

}  // namespace

FileSystem GetLocalFileSystem() { return GetDarwinFileSystem(); }

FileSystem GetPosixFileSystem() { return ProcessWide<posix::PosixFileSystem>(); }

FileSystem GetDarwinFileSystem() { return ProcessWide<DarwinFileSystem>(); }

}  // namespace brevane::docs::nio
