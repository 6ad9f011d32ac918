// Downloaded files in one cache folder, one per key, each recorded with an opaque data string in
// the folder's CacheJournal. A key's file is named by the SHA-256 of the key, so no key, whatever
// it holds ("/", "..", NUL, an absolute path), names anything outside the folder.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/common/device/device_resource_policy.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/download/cache/journal.h"

namespace brevane::docs::core::network::cache {

inline constexpr Logger kCacheLogger{"FileCache"};

struct CacheItem {
  std::string key;
  std::string data;  // the entry's journal data
  nio::Path path;    // the entry's file
  nio::FileStatus status;
};

// Thread-safe. Always owned by a shared pointer. The journal is opened by the first operation that
// needs it (CheckInit), which also drops the entries whose file is gone and the expired ones.
class FileCache : public designpattern::Listener<UsageAlert>,
                  public std::enable_shared_from_this<FileCache> {
 public:
  // Whether the entry of (key, data) has expired.
  using ExpireIndicator = std::function<bool(const std::string&, const std::string&)>;

  // Touches no file. Writes, moves, copies and removals go through `file_system`.
  FileCache(nio::Path folder, ExpireIndicator expire_indicator,
            std::shared_ptr<device::RegulatedFileSystem> file_system =
                device::GetGlobalRegulatedFileSystem());

  // Opens the journal once; only that first call trims, to `limit` bytes when it is positive.
  void CheckInit(long long limit);

  // Deletes the expired entries, then, for a positive limit, the oldest-written unlocked entries
  // until the rest fit in `limit` bytes; the newest entry always stays. Nothing before CheckInit.
  void TrimIfNeed(long long limit);
  void DeleteAllExpired();

  // Removes the file, then the journal entry; a file that cannot be removed keeps its entry.
  ErrorOr<void> Delete(const std::string& key);
  // The entry's file: NotFoundError when it is missing, a directory or of no kind.
  ErrorOr<std::pair<nio::Path, nio::FileStatus>> GetCacheFileInfo(const std::string& key);
  ErrorOr<void> Upsert(const std::string& key, const std::string& data);
  // Where the key's file lies; the empty key names the folder. Touches nothing.
  nio::Path GetCachePath(const std::string& key) const;
  // The entry with its file; an entry whose file is gone is dropped, and is NotFoundError.
  ErrorOr<CacheItem> Find(const std::string& key);
  ErrorOr<nio::Path> GetCacheFilePath(const std::string& key);
  // Copies the file out; the entry stays.
  ErrorOr<size_t> CopyTo(const std::string& key, nio::Path destination);
  // Moves the file out, then drops the entry; a failed move leaves both.
  ErrorOr<void> MoveTo(const std::string& key, nio::Path destination);

  // A locked entry is neither trimmed nor expired by the cache itself.
  void LockEntry(const std::string& key);
  void UnlockEntry(const std::string& key);

  // A reached restriction trims the cache to the alert level, later, on the IO dispatcher.
  void Notify(std::shared_ptr<UsageAlert> alert) override;

  const std::shared_ptr<device::RegulatedFileSystem>& file_system() const { return file_system_; }

 private:
  bool IsLocked(const std::string& key) const;
  void DropEntriesWithoutFile();

  mutable std::mutex entry_mutex_;
  std::set<std::string> locked_entries_;
  std::unique_ptr<CacheJournal> journal_;
  const nio::Path cache_path_;
  const ExpireIndicator expire_indicator_;
  const std::shared_ptr<device::RegulatedFileSystem> file_system_;
  std::atomic<bool> initialized_ = false;
  std::recursive_mutex init_mutex_;
};

}  // namespace brevane::docs::core::network::cache
