#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/common/resource/cache/folder_lock.h"
#include "collab/core/common/resource/cache/journal_file.h"
#include "collab/core/common/resource/cache/journal_record.h"

namespace brevane::docs::core::resource {

// Cache entries by key, the most recently changed first.
class CacheEntryList {
 public:
  CacheEntryList() = default;
  CacheEntryList(CacheEntryList&&) = default;  // a copy's index would lead into the original

  CacheEntry* Find(const std::string& key);

  // The key's entry, made if need be and moved to the front.
  CacheEntry& Touch(const std::string& key);
  void Erase(const std::string& key);
  void Apply(const CacheOperationItem& item);

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  size_t size() const { return entries_.size(); }

 private:
  std::list<CacheEntry> entries_;
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> index_;
};

// What has happened to each document folder of a disk cache. The entries live in memory, and every
// change is appended to a file from which the next start rebuilds them. A failed append is
// returned, but the change in memory stays. Thread-safe after Init.
//
// Several processes may keep a journal in one folder. They all append to the same file, and only
// one that starts alone repairs or compacts it.
class DiskCacheJournal {
 public:
  // Touches no file. The file is compacted at a start that finds more redundant lines than
  // `redundant_limit`, and than entries.
  DiskCacheJournal(const nio::Path& folder, int64_t redundant_limit);

  // Makes the folder, replays the file or makes a new one, and closes what an earlier run left
  // open. Call it once, first. Failures are only logged: the journal then works in memory.
  void Init();

  // Refuses a key that is not valid.
  ErrorOr<void> Record(const CacheOperationItem& item);

  // Removes those of `keys` that have an entry; InvalidArgumentError if none has.
  ErrorOr<void> Delete(const std::vector<std::string>& keys);

  // Adds `delta` bytes to an existing entry.
  void UpdateSize(const std::string& key, int64_t delta);

  // Moves an entry, if there is one, to the key that its folder has been moved or copied to.
  ErrorOr<void> UpdateCacheKey(const std::string& origin, const std::string& key);

  // NotFoundError for an unknown key.
  ErrorOr<CacheEntry> QueryCacheEntry(const std::string& key);

  // The most recently changed first.
  std::vector<CacheEntry> GetCacheEntries();
  size_t GetCacheEntryCount();

  // The bytes of all entries.
  int64_t GetSize();

  // The entries, without sizes, as the file has them now: with what other processes have recorded.
  CacheEntryList ReadSharedEntries() const;

 private:
  int64_t MeasureFolder(const std::string& key) const;
  void BuildCacheEntries(const std::vector<CacheOperationItem>& records);
  void RepairJournal(int64_t redundant_count);
  ErrorOr<void> Rebuild();
  ErrorOr<void> RecordCacheEntry(const CacheEntry& entry);
  void UpdateCacheEntry(const CacheOperationItem& item);

  const nio::Path folder_;
  const int64_t redundant_limit_;
  const JournalFile file_;
  std::optional<FolderLock> folder_lock_;

  // Also held while appending, so that the file has the records in the order they were applied.
  std::mutex mutex_;
  CacheEntryList entries_;
  int64_t total_size_ = 0;
};

}  // namespace brevane::docs::core::resource
