/*
 * Removes a file, a link or an empty directory with one call, and a directory tree by deleting its
 * contents in a walk and then the root. The visitor counts what it deletes and lets failed
 * deletions pass; the final removal of the root brings them to light. From the walk on, errors
 * carry that count.
 */
#include <cstdio>
#include <functional>

#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/posix_file_system.h"
#include "bedrock/nio/posix/posix_file_walk.h"
#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio::posix {
namespace {

// Removes as much as it can. What stays shows when the root turns out not to be empty.
struct FileDeleteVisitor final : SteadyFileVisitor {
  explicit FileDeleteVisitor(const Path& directory) : root(directory) {}

  VisitAction VisitFile(const VisitEntry& entry) override {
    if (entry.error) {
      error = entry.error.Clone();
      return VisitAction::kTerminate;
    }
    // Directories wait for PostVisitDirectory, since std::remove takes a directory only when it is
    // empty.
    return entry.type == FileKind::kDirectory ? VisitAction::kContinue : Delete(entry);
  }

  VisitAction PostVisitDirectory(const VisitEntry& entry) override { return Delete(entry); }

  VisitAction Delete(const VisitEntry& entry) {
    if (std::remove(JoinListedName(root, entry.path.text()).c_str()) == 0) ++removed;
    return VisitAction::kContinue;
  }

  const Path& root;
  size_t removed = 0;
  ErrorRef error;
};

}  // namespace

ErrorOr<size_t> PosixFileSystem::Remove(const Path& path, const RemoveOptions& options) {
  // Links are not followed, so a link to a directory is removed itself and its target stays.
  ASSIGN_OR_RETURN(const FileStatus status, PosixGetStatus(path, LinkOption::kNoFollowLinks));
  if (!status.Exists()) return 0;
  FileDeleteVisitor visitor(path);
  if (status.type == FileKind::kDirectory && options.recursive == RecursiveOption::kRecursive) {
    // std::ref makes the walk work on this visitor and not on a copy, whose count and error would
    // be lost.
    const ErrorOr<size_t> walked =
        WalkDirectory(path, {LinkOption::kNoFollowLinks}, std::ref(visitor));
    const ErrorRef& error = visitor.error ? visitor.error : walked.error;
    if (error) return error->With<size_t>(visitor.removed);
  }
  if (std::remove(path.c_str()) != 0) return LastSystemCallError()->With<size_t>(visitor.removed);
  return visitor.removed + 1;
}

}  // namespace brevane::docs::nio::posix
