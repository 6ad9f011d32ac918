/*
 * Replaces a file by writing a draft in the same directory and renaming it over the target. The
 * string form wraps its content in a buffer, the buffer form wraps that in a callback, and the
 * callback form does the work. The order there matters: the guard is set up as the draft is
 * created, and is told to keep it only after the rename.
 */
#include "bedrock/nio/local/whole_file.h"

#include <sys/stat.h>

#include <random>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/posix/posix_file_io.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/text/format.h"

namespace brevane::docs::nio {
namespace {

ErrorOr<void> WriteAndClose(const Sink& sink, Buffer content) {
  RETURN_IF_ERROR(content.ReadFully(sink));
  return sink.Close();
}

ErrorOr<void> WriteAndClose(const Sink& sink,
                            const std::function<ErrorOr<void>(const Sink&)>& write) {
  ErrorOr<void> written = write(sink);
  // The sink is closed even after a failed write, but the write's error is reported first.
  ErrorOr<void> closed = sink.Close();
  RETURN_IF_ERROR(written);
  return closed;
}

}  // namespace

Path DraftBeside(const Path& path) {
  std::random_device random;
  // Without a slash rfind gives npos, and npos + 1 is 0, so a bare name gets its draft in the
  // working directory; "/a/b.txt" gives "/a/".
  const std::string_view directory(path.text().data(), path.text().rfind('/') + 1);
  return Path(Format("{}.{:08x}{:08x}.tmp", directory, random(), random()));
}

ErrorOr<std::string> ReadFile(const Path& path) { return GetLocalFileSystem().ReadFile(path); }

ErrorOr<void> WriteFileAtomically(const Path& path, std::string_view content) {
  return WriteFileAtomically(path, Buffer::Wrap(content));
}

ErrorOr<void> WriteFileAtomically(const Path& path, Buffer content) {
  return WriteFileAtomically(path, [&content](const Sink& sink) -> ErrorOr<void> {
    RETURN_IF_ERROR(content.ReadFully(sink));
    return {};
  });
}

ErrorOr<void> WriteFileAtomically(const Path& path,
                                  const std::function<ErrorOr<void>(const Sink&)>& write) {
  const FileSystem files = GetLocalFileSystem();
  ASSIGN_OR_RETURN(const FileStatus old, files.GetFileStatus(path));
  if (old.Exists() && old.type != FileKind::kRegular) {
    // What reaches a pipe cannot be taken back, so it is sent only once it is whole.
    Buffer content;
    RETURN_IF_ERROR(write(content.AsSink()));
    ASSIGN_OR_RETURN(const Sink sink, files.OpenWrite(path));
    return WriteAndClose(sink, std::move(content));
  }
  // A link is resolved because a rename onto it would replace the link, not the file it leads to.
  ASSIGN_OR_RETURN(const Path target, old.Exists() ? posix::PosixRealPath(path) : path);
  const Path draft = DraftBeside(target);
  // A stop of the process removes the draft, which it would otherwise leave half written, and so
  // does a failure, or memory that runs out as the content is made.
  ErrorOr<RandomAccessSink> created;
  RemovedUnlessKept removed(draft.text(), [&] {
    created = posix::PosixCreateNew(draft);
    return created.ok();
  });
  RETURN_IF_ERROR(created);
  const Sink sink = std::move(created).Take();
  // A mode of 0100640 is masked to 0640. This comes before the rename, so that the new file
  // appears with its bits in place.
  if (old.Exists()) ::chmod(draft.c_str(), old.native->st_mode & ACCESSPERMS);
  ErrorRef error = WriteAndClose(sink, write).error;
  // The sink is closed by now, so an error that shows only at closing still prevents the
  // replacement.
  if (error.ok()) error = files.Move(draft, target, {ExistOption::kReplaceIfExists}).error;
  if (error.ok()) removed.Keep();
  return error;
}

}  // namespace brevane::docs::nio
