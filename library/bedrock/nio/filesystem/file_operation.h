#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/path/path.h"

// The options, records and callbacks that all file systems share.

struct stat;

namespace brevane::docs::nio {

// What an operation does when its target exists. Skipping succeeds with a count of 0.
enum class ExistOption : int32_t { kFailIfExists = 0, kSkipIfExists = 1, kReplaceIfExists = 2 };

// Whether a path that ends in a symbolic link means the link's target or the link itself.
enum class LinkOption : int32_t { kFollowLinks = 0, kNoFollowLinks = 1 };

enum class RecursiveOption : int32_t { kNonRecursive = 0, kRecursive = 1 };
enum class CreateOption : int32_t { kNoCreate = 0, kCreateIfMissing = 1 };

enum class WriteMode : int32_t {
  kOverwrite = 0,  // From the start, keeping whatever lies beyond the last byte written.
  kTruncate = 1,
  kAppend = 2,
};

enum class CopyMode : int32_t {
  kContentOnly = 0,
  kContentAndAttributes = 1,  // Also the permission bits and times of files.
  kHardLink = 2,
  kSymbolicLink = 3,
};

struct CopyOptions {
  RecursiveOption recursive = RecursiveOption::kNonRecursive;
  ExistOption exist_option = ExistOption::kFailIfExists;
  LinkOption link_option = LinkOption::kNoFollowLinks;
  CopyMode copy_mode = CopyMode::kContentAndAttributes;
};

struct MoveOptions {
  ExistOption exist_option = ExistOption::kFailIfExists;
};

struct RemoveOptions {
  RecursiveOption recursive = RecursiveOption::kNonRecursive;
};

struct ReadOptions {
  Whence start = {};
};

struct WriteOptions {
  CreateOption create = CreateOption::kCreateIfMissing;
  WriteMode write_mode = WriteMode::kOverwrite;
  Whence start = {};  // Applied only if it is a non-zero distance from the position or the end.
};

struct NewDirectoryOptions {
  RecursiveOption recursive = RecursiveOption::kNonRecursive;
  ExistOption exist_option = ExistOption::kSkipIfExists;
};

struct VisitOptions {
  LinkOption link_option = LinkOption::kFollowLinks;
};

// File times are nanoseconds since 1970-01-01 UTC. The three least values are reserved.
inline constexpr int64_t kFileTimeUnset = std::numeric_limits<int64_t>::min();
inline constexpr int64_t kFileTimeNow = kFileTimeUnset + 1;   // For SetFileTimes.
inline constexpr int64_t kFileTimeKeep = kFileTimeUnset + 2;  // For SetFileTimes.
inline constexpr int64_t kFileTimePerSecond = 1'000'000'000;

enum class FileKind : int32_t {
  kUnknown = 0,
  kNotFound = 1,
  kOther = 2,  // A pipe, a device or a socket.
  kRegular = 3,
  kDirectory = 4,
  kSymbolicLink = 5,
};

struct FileAttributes {
  bool Exists() const { return type > FileKind::kNotFound; }

  FileKind type = FileKind::kUnknown;
  int64_t size = 0;
  int64_t change_time = kFileTimeUnset;
  int64_t modification_time = kFileTimeUnset;
  int64_t access_time = kFileTimeUnset;
  int64_t creation_time = kFileTimeUnset;
  std::shared_ptr<const struct stat> native;  // Only for local files.
};

struct FileStatus : FileAttributes {
  uint64_t file_id = 0;  // The inode, or the index in an archive.
};

// Walking a directory tree. Every entry, directories included, comes as kVisitFile; a directory's
// own entries then follow between its kPreVisitDirectory and kPostVisitDirectory.

enum class VisitStage : int32_t { kPreVisitDirectory = 0, kVisitFile = 1, kPostVisitDirectory = 2 };

enum class VisitAction : int32_t {
  kContinue = 0,
  kTerminate = 1,
  kSkipSiblings = 2,
  kSkipSubtree = 3,
};

struct VisitEntry : FileAttributes {
  Path path;       // Relative to where the walk began.
  ErrorRef error;  // Why the attributes could not be read.
};

using VisitCallback = std::function<VisitAction(VisitStage, const VisitEntry&)>;

// A visit callback with one operation per stage. Pass it with std::ref to keep its state.
class SteadyFileVisitor {
 public:
  virtual ~SteadyFileVisitor() = default;

  virtual VisitAction PreVisitDirectory(const VisitEntry&) { return VisitAction::kContinue; }
  virtual VisitAction VisitFile(const VisitEntry& entry) = 0;
  virtual VisitAction PostVisitDirectory(const VisitEntry&) { return VisitAction::kContinue; }

  VisitAction operator()(VisitStage stage, const VisitEntry& entry);
};

// Following a copy. Every item comes as kPreCopy, as kCopyingData after each chunk, and as
// kPostCopy. Any answer but kContinue cancels the data copy under way or about to begin.

enum class CopyStage : int32_t { kPreCopy = 0, kCopyingData = 1, kPostCopy = 2 };
enum class CopyAction : int32_t { kContinue = 0, kTerminate = 1, kSkip = 2 };

struct CopyStatus {
  Path source;
  Path destination;
  int64_t copied = 0;
  int64_t total = 0;
  ErrorRef error;  // This item's failure so far.
};

using CopyCallback = std::function<CopyAction(CopyStage, const CopyStatus&)>;

// The default copy callback: ends the copy at the first failure.
class SensitiveCopyCallback {
 public:
  virtual ~SensitiveCopyCallback() = default;

  virtual CopyAction PreCopy(const CopyStatus& status);
  virtual CopyAction OnCopyingData(const CopyStatus& status);
  virtual CopyAction PostCopy(const CopyStatus& status);

  CopyAction operator()(CopyStage stage, const CopyStatus& status);
};

}  // namespace brevane::docs::nio
