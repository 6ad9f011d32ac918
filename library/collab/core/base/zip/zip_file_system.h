#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "bedrock/nio/filesystem/file_system_impl.h"

namespace brevane::docs::nio::zip {

// The two combinations of libzip's open flags that packages need.
inline constexpr int kZipReadOnly = 16;
inline constexpr int kZipCreateTruncate = 9;

struct ZipConfig {
  int flags = kZipReadOnly;
  std::string path = {};  // A local file; if empty, the archive is `buffer`,
  Buffer buffer = {};     // which opening consumes.
  // Refuse an archive that holds two files under one name, whatever their case (TwiceNamedError):
  // readers differ on which of them is the archive's.
  bool one_file_per_name = false;
};

// Hears once, with code 0 for success, how closing the archive went. That is when all changes are
// written, so a writer must listen. Whatever it refers to must outlive the file system.
using CloseCallback = std::function<void(ErrorRef)>;

// Opens a ZIP archive as a file system, which closes when its last copy goes away. Close every sink
// before that. A file with junk after the archive's end is opened without it, for reading only.
// Failures have the codes of zip_error.h and no message; `on_close` is then never called.
ErrorOr<FileSystem> CreateZipFileSystem(const ZipConfig& config,
                                        const CloseCallback& on_close = {});

class Archive;

// Entries are files, and those whose name ends in "/" are directories. Looking one up takes
// constant time and ignores case, leading "/" and the kind of slash; of equal names the first wins.
// One thread at a time uses an archive and its devices.
class ZipFileSystem final : public FileSystemImpl {
 public:
  explicit ZipFileSystem(std::shared_ptr<Archive> archive);

  // Closes the archive now. Afterwards only the status of rooted paths is still known.
  void Close();

  // Whether the directory has an entry of its own; the files in it do not imply one.
  bool HasDirectory(const Path& path) const;

  // The number of entries at opening; 0 once closed.
  int64_t GetOriginalEntryCounts() const;
  // The names of the files in the archive, as it spells them, sorted; none once closed.
  std::vector<std::string> FileNames() const;

  const PathPrinciple* GetPathPrinciple() override;
  ErrorOr<FileStatus> GetFileStatus(const Path& path, LinkOption link) override;
  ErrorOr<bool> FileExists(const Path& path, LinkOption link) override;

  // Adds an entry for the directory and each of its parents that has none.
  ErrorOr<size_t> NewDirectory(const Path& path, const NewDirectoryOptions& options) override;

  // Reads an entry as it was at opening. The read that reaches its last byte verifies the checksum.
  ErrorOr<Source> OpenRead(const Path& path, const ReadOptions& options) override;

  // Adds the parent directories at once, and the deflated entry when the sink is closed. It holds
  // all that was written, whatever the options, and replaces an entry of the same name.
  ErrorOr<Sink> OpenWrite(const Path& path, const WriteOptions& options) override;

  // Adds the local file `from` as the new, uncompressed entry `to`. The file is read when the
  // archive closes and must last until then.
  ErrorOr<size_t> Copy(const Path& from, const Path& to, const CopyOptions& options,
                       const CopyCallback& callback) override;

 private:
  ErrorRef AddParentDirectories(const Path& path);

  std::shared_ptr<Archive> archive_;
};

}  // namespace brevane::docs::nio::zip
