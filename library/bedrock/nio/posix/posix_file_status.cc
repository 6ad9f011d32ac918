/*
 * Wraps stat, lstat and realpath, and compares files by inode. PosixGetStatus converts the native
 * record to the library's fields and also keeps the record itself, which IsSameInode needs for the
 * device number.
 */
#include "bedrock/nio/posix/posix_file_status.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio::posix {
namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  return S_ISLNK(mode) ? FileKind::kSymbolicLink : FileKind::kOther;
}

// Times before 1970 come out right after the wrap: -1 second and 500,000,000 nanoseconds give
// -500,000,000.
int64_t ToFileTime(const timespec& time) {
  // Unsigned, because a file may claim a time beyond the year 2262.
  return static_cast<int64_t>(static_cast<uint64_t>(time.tv_sec) * kFileTimePerSecond +
                              time.tv_nsec);
}

}  // namespace

ErrorOr<FileStatus> PosixGetStatus(const Path& path, LinkOption link) {
  FileStatus status;
  auto native = std::make_shared<struct stat>();
  const auto query = link == LinkOption::kNoFollowLinks ? ::lstat : ::stat;
  if (query(path.c_str(), native.get()) != 0) {
    // A missing file is a result, not an error. Other failures, such as ENOTDIR for a path that
    // goes through a plain file, are returned as errors.
    if (errno != ENOENT) return LastSystemCallError();
    status.type = FileKind::kNotFound;
    return status;
  }
  status.type = KindOf(native->st_mode);
  status.size = native->st_size;
  status.change_time = ToFileTime(native->st_ctim);
  status.modification_time = ToFileTime(native->st_mtim);
  status.access_time = ToFileTime(native->st_atim);
  status.file_id = native->st_ino;
  status.native = std::move(native);
  return status;
}

bool IsSameInode(const FileAttributes& a, const FileAttributes& b) {
  // Inode numbers repeat across devices, so both must match. A missing file has no native record
  // and equals nothing, not even another missing file.
  return a.native && b.native && a.native->st_ino != 0 && a.native->st_ino == b.native->st_ino &&
         a.native->st_dev == b.native->st_dev;
}

ErrorOr<Path> PosixRealPath(const Path& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return LastSystemCallError();
  return Path::CreateRawPath(GetPosixPathPrinciple(), resolved);
}

}  // namespace brevane::docs::nio::posix
