/*
 * Carries out file system requests as POSIX calls and turns their results into counts, paths or
 * errors. Opening, status and walking are handed to the neighbouring posix helpers, while moving,
 * linking, setting times and making directories are done here. Nothing is kept between requests,
 * so answers reflect the disk at the time of the call. System errors come from errno, so the error
 * must be fetched right after the call that failed, before another call can overwrite it.
 */
#include "bedrock/nio/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bedrock/intrinsic/check.h"
#include "bedrock/nio/posix/posix_file_io.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/posix_file_walk.h"
#include "bedrock/nio/posix/system_call_error.h"
#include "bedrock/text/format.h"

namespace brevane::docs::nio::posix {
namespace {

constexpr mode_t kNewDirectoryMode = 0775;

// The result of a system call that acts on one file.
ErrorOr<size_t> CountOne(int result) {
  if (result != 0) return LastSystemCallError();
  return 1;
}

timespec ToTimespec(int64_t time) {
  // utimensat looks for these two markers in the nanoseconds and then ignores the seconds.
  if (time == kFileTimeNow) return {0, UTIME_NOW};
  if (time == kFileTimeKeep) return {0, UTIME_OMIT};
  return {time / kFileTimePerSecond, time % kFileTimePerSecond};
}

ErrorOr<size_t> DoCreateSingleDir(PosixFileSystem& files, const Path& path, ExistOption exist) {
  // Tries first and looks afterwards, so a directory that appears in the meantime is met as EEXIST
  // and follows the same rules.
  ErrorOr<size_t> made = CountOne(::mkdir(path.c_str(), kNewDirectoryMode));
  if (made.code() != EEXIST) return made;
  ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(path, LinkOption::kNoFollowLinks));
  // A link to a directory does not count as one here, because the status was taken without
  // following links.
  if (exist == ExistOption::kSkipIfExists && status.type == FileKind::kDirectory) return 0;
  if (exist != ExistOption::kReplaceIfExists) return AlreadyExistsError();
  RETURN_IF_ERROR(files.Remove(path, {}));
  return CountOne(::mkdir(path.c_str(), kNewDirectoryMode));
}

// `make` is ::link or ::symlink. A target that is itself a link, and not followed, lends its text.
ErrorOr<size_t> NewLink(PosixFileSystem& files, int (*make)(const char*, const char*),
                        const Path& link, Path target, LinkOption option) {
  // A missing target passes this lookup with the type kNotFound; symlink accepts it, and link then
  // fails with ENOENT.
  ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(target, option));
  if (status.type == FileKind::kSymbolicLink) {
    ASSIGN_OR_RETURN(target, files.ReadSymbolicLink(target));
  }
  return CountOne(make(target.c_str(), link.c_str()));
}

// The canonical form of a local path, even of one like "job:1/a" that would pass for a URL.
Path CanonicalLocalPath(const Path& path) {
  return (path.text().starts_with('/') ? path : Path(kDot) / path.text()).ToCanonical();
}

}  // namespace

const PathPrinciple* PosixFileSystem::GetPathPrinciple() { return GetPosixPathPrinciple(); }

Path PosixFileSystem::GetCurrentPath() {
  char text[PATH_MAX];
  // Fails, for example, when the current directory has been removed.
  if (::getcwd(text, sizeof(text)) == nullptr) {
    CHECK_NOT_HERE(Format("::getcwd failed: {}", LastSystemCallError()));
  }
  return Path(text);
}

Path PosixFileSystem::GetRootPath() { return Path(kPosixRoot); }

Path PosixFileSystem::GetTemporaryPath() {
  constexpr std::string_view kTempFallback = "/tmp";
  // The first variable that is set and not empty wins, and its directory is not checked to exist.
  // With TMPDIR empty and TMP set to /var/tmp, the result is /var/tmp.
  for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return Path(value);
  }
  return Path(kTempFallback);
}

ErrorOr<size_t> PosixFileSystem::Move(const Path& from, const Path& to,
                                      const MoveOptions& options) {
  if (options.exist_option == ExistOption::kReplaceIfExists) {
    // rename replaces an existing destination in one step, so no lookup comes first. It cannot
    // cross file systems: that fails with EXDEV, and nothing here falls back to copying.
    if (std::rename(from.c_str(), to.c_str()) != 0) return LastSystemCallError()->With<size_t>(0);
    return 1;
  }
  ASSIGN_OR_RETURN(const bool exists, FileExists(to, LinkOption::kFollowLinks));
  if (!exists) return CountOne(std::rename(from.c_str(), to.c_str()));
  if (options.exist_option == ExistOption::kSkipIfExists) return 0;
  return AlreadyExistsError();
}

ErrorOr<Source> PosixFileSystem::OpenRead(const Path& path, const ReadOptions& options) {
  // Unwrapped into a local so that the random-access handle becomes a plain Source before it is
  // wrapped again.
  ASSIGN_OR_RETURN(Source source, PosixOpenRead(path, options));
  return source;
}

ErrorOr<Sink> PosixFileSystem::OpenWrite(const Path& path, const WriteOptions& options) {
  ASSIGN_OR_RETURN(Sink sink, PosixOpenWrite(path, options));
  return sink;
}

ErrorOr<RandomAccessSource> PosixFileSystem::OpenReadRandomly(const Path& path,
                                                              const ReadOptions& options) {
  return PosixOpenRead(path, options);
}

ErrorOr<RandomAccessSink> PosixFileSystem::OpenWriteRandomly(const Path& path,
                                                             const WriteOptions& options) {
  return PosixOpenWrite(path, options);
}

ErrorOr<FileStatus> PosixFileSystem::GetFileStatus(const Path& path, LinkOption link) {
  return PosixGetStatus(path, link);
}

ErrorOr<bool> PosixFileSystem::FileExists(const Path& path, LinkOption link) {
  // A failed lookup, such as one below a directory that may not be searched, is an error and not a
  // plain false.
  ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(path, link));
  return status.Exists();
}

ErrorOr<bool> PosixFileSystem::IsSameFile(const Path& a, const Path& b) {
  const ErrorOr<FileStatus> first = PosixGetStatus(a, LinkOption::kFollowLinks);
  const ErrorOr<FileStatus> second = PosixGetStatus(b, LinkOption::kFollowLinks);
  // Two existing files are the same if their inodes match, which covers links and different
  // spellings. Otherwise the canonical texts decide before lookup errors are returned, so one
  // missing path given twice is the same file.
  const bool both_exist = first.ok() && first->Exists() && second.ok() && second->Exists();
  if (both_exist) return IsSameInode(*first, *second);
  if (CanonicalLocalPath(a) == CanonicalLocalPath(b)) return true;
  RETURN_IF_ERROR(first);
  RETURN_IF_ERROR(second);
  return false;
}

ErrorOr<void> PosixFileSystem::SetFileTimes(const Path& path, int64_t access, int64_t modification,
                                            LinkOption link) {
  const timespec times[] = {ToTimespec(access), ToTimespec(modification)};
  const int flags = link == LinkOption::kNoFollowLinks ? AT_SYMLINK_NOFOLLOW : 0;
  if (::utimensat(AT_FDCWD, path.c_str(), times, flags) != 0) return LastSystemCallError();
  return {};
}

ErrorOr<size_t> PosixFileSystem::NewDirectory(const Path& path,
                                              const NewDirectoryOptions& options) {
  if (options.recursive != RecursiveOption::kRecursive) {
    return DoCreateSingleDir(*this, path, options.exist_option);
  }
  // Cut where the kernel cuts. The path rules would resolve ".." without regard to links.
  const std::string& text = path.text();
  size_t count = 0;
  for (size_t end = 0; end < text.size();) {
    // Searching from end + 1 passes over a leading slash, so the first prefix is not empty. For
    // "a/b/c" the prefixes are "a", "a/b" and "a/b/c"; if just "a" exists, the count is 2.
    end = std::min(text.find('/', end + 1), text.size());
    const Path prefix = Path::CreateRawPath(path.principle(), text.substr(0, end));
    ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(prefix, LinkOption::kFollowLinks));
    // Directories that exist are passed over whatever the exist option says, which lets
    // CopyDirectory copy into one. Links are followed, so a link to a directory will do as a
    // parent.
    if (status.type == FileKind::kDirectory) continue;
    if (status.Exists()) return MakeError(ENOTDIR, "Exists but NOT a directory.");
    ASSIGN_OR_RETURN(const size_t made, DoCreateSingleDir(*this, prefix, options.exist_option));
    count += made;
  }
  return count;
}

ErrorOr<size_t> PosixFileSystem::WalkDirectory(const Path& root, const VisitOptions& options,
                                               const VisitCallback& visitor) {
  return PosixWalk(root, options.link_option, UnlistedEntries::kPassOver, visitor);
}

ErrorOr<size_t> PosixFileSystem::NewHardLink(const Path& link, const Path& target,
                                             LinkOption option) {
  return NewLink(*this, ::link, link, target, option);
}

ErrorOr<size_t> PosixFileSystem::NewSymbolicLink(const Path& link, const Path& target,
                                                 LinkOption option) {
  return NewLink(*this, ::symlink, link, target, option);
}

ErrorOr<Path> PosixFileSystem::ReadSymbolicLink(const Path& path) {
  char text[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), text, sizeof(text));
  if (length < 0) return LastSystemCallError();
  // readlink adds no terminating zero, so the length has to be passed. The text is returned as
  // stored, and a relative one is not resolved.
  return Path(std::string_view(text, length));
}

}  // namespace brevane::docs::nio::posix
