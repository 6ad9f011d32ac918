/*
 * Keeps files in a folder paired with journal entries and holds their total size down. Finding,
 * recording, copying, moving and deleting go through CheckInit, which opens journal_ once under
 * init_mutex_; after that initialized_ stays true and the mutex is no longer taken. The caller
 * writes a file at the path GetCachePath gives and then records it with Upsert, while removal
 * takes the file first and the entry second. entry_mutex_ guards locked_entries_; the journal does
 * its own locking.
 */
#include "collab/core/common/download/cache/file_cache.h"

#include <algorithm>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/async/dispatcher.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::core::network::cache {

FileCache::FileCache(nio::Path folder, ExpireIndicator expire_indicator,
                     std::shared_ptr<device::RegulatedFileSystem> file_system)
    : cache_path_(std::move(folder)),
      expire_indicator_(std::move(expire_indicator)),
      file_system_(std::move(file_system)) {}

void FileCache::CheckInit(long long limit) {
  if (initialized_.load()) return;
  const std::lock_guard lock(init_mutex_);
  // Looked at again under the lock, so that two threads arriving together open one journal.
  if (initialized_.load()) return;
  journal_ = std::make_unique<CacheJournal>(cache_path_.text(), nullptr);
  // The flag goes up before the two cleanups because they reach CheckInit again through
  // GetCacheFileInfo and Delete. The recursive mutex would let this thread in, and with the flag
  // still down it would open the journal over and over. Other threads may thus use the journal
  // while the cleanups run.
  initialized_.exchange(true);
  DropEntriesWithoutFile();
  TrimIfNeed(limit);
}

// An entry whose file went while the process was down (a crash between removing the file and
// discarding the entry) would otherwise stand until it is looked up.
void FileCache::DropEntriesWithoutFile() {
  for (const JournalEntity& entity : journal_->GetEntityList()) {
    // Any other status error keeps the entry, since it does not show that the file is gone.
    if (GetCacheFileInfo(entity.key).code() != NotFoundError.code) continue;
    kCacheLogger.I("drop entry without file:{}", entity.key);
    static_cast<void>(journal_->Delete(entity.key));
  }
}

nio::Path FileCache::GetCachePath(const std::string& key) const {
  if (key.empty()) return cache_path_;
  return cache_path_ / crypt::GetRawString(crypt::SHA256(crypt::AsBytes(key)));
}

// Takes entry_mutex_, which is not recursive, so code that already holds it must look in
// locked_entries_ itself, as TrimIfNeed does.
bool FileCache::IsLocked(const std::string& key) const {
  const std::lock_guard lock(entry_mutex_);
  return locked_entries_.contains(key);
}

void FileCache::TrimIfNeed(long long limit) {
  if (!initialized_.load()) return;
  kCacheLogger.I("TrimIfNeed, limit:{}", limit);
  DeleteAllExpired();
  if (limit <= 0) return;

  // newest_first points into this copy, so it has to live until the sorting and the walk are done.
  std::list<JournalEntity> entities = journal_->GetEntityList();
  std::vector<const JournalEntity*> newest_first;
  for (const JournalEntity& entity : entities) newest_first.push_back(&entity);
  std::stable_sort(newest_first.begin(), newest_first.end(),
                   [](const auto* a, const auto* b) { return a->header.time > b->header.time; });

  long long total = 0;
  std::vector<std::string> delete_list;
  {
    // GetCacheFileInfo calls CheckInit while this lock is held. That cannot wait for init_mutex_,
    // because initialized_ was checked on entry and does not go back to false.
    const std::lock_guard lock(entry_mutex_);
    for (const JournalEntity* entity : newest_first) {
      if (locked_entries_.contains(entity->key)) {
        kCacheLogger.I("TrimIfNeed, file locked:{}", entity->key);
        continue;
      }
      if (const auto info = GetCacheFileInfo(entity->key); info.ok()) {
        kCacheLogger.I("TrimIfNeed, total size:{}->{}", total, total + info->second.size);
        total += info->second.size;
      }
      // The total also counts entries already listed, so once it passes the limit every older
      // unlocked entry goes, however small. With a limit of 100 and sizes 60, 50, 30 from the
      // newest, it runs 60, 110, 140 and the last two are listed. Locked files add nothing to it.
      if (total > limit) {
        kCacheLogger.I("TrimIfNeed, over limit, add key:{}, total size:{}", entity->key, total);
        delete_list.push_back(entity->key);
      }
    }
  }
  if (delete_list.empty()) return;
  // The list runs from newest to oldest, so its first key is the newest entry. A single file of
  // 150 bytes under a limit of 100 is taken off here, and the list is then empty.
  if (delete_list.size() == entities.size()) delete_list.erase(delete_list.begin());
  if (delete_list.empty()) return;
  kCacheLogger.I(
      "TrimIfNeed cache size has exceed, need to trim. cache_size={} limit={} delete_list={} "
      "total count={}",
      total, limit, delete_list.size(), entities.size());
  for (const std::string& key : delete_list) static_cast<void>(Delete(key));
}

// Reads journal_ directly, so when an indicator is set the journal must be open already;
// TrimIfNeed makes sure of that before it calls.
void FileCache::DeleteAllExpired() {
  if (!expire_indicator_) return;
  kCacheLogger.I("DeleteAllExpired");
  for (const JournalEntity& entity : journal_->GetEntityList()) {
    if (!expire_indicator_(entity.key, entity.data) || IsLocked(entity.key)) continue;
    kCacheLogger.I("delete expired cache item:{}", entity.key);
    static_cast<void>(Delete(entity.key));
  }
}

// The file goes first because a stop between the two steps then leaves an entry without a file,
// which Find or the next opening drops. The other order would leave a file that no entry names and
// that trimming does not see.
ErrorOr<void> FileCache::Delete(const std::string& key) {
  CheckInit(0);
  const nio::Path path = GetCachePath(key);
  const ErrorOr<size_t> removed =
      file_system_->Remove(path, {.recursive = nio::RecursiveOption::kNonRecursive});
  kCacheLogger.I("Delete {} result:{}", path.text(), removed.ToString());
  if (!removed.ok()) return removed.error;
  return journal_->Delete(key);
}

ErrorOr<std::pair<nio::Path, nio::FileStatus>> FileCache::GetCacheFileInfo(const std::string& key) {
  CheckInit(0);
  nio::Path path = GetCachePath(key);
  ASSIGN_OR_RETURN(const nio::FileStatus status, nio::GetLocalFileSystem().GetFileStatus(path));
  // The empty key maps to the folder, so it ends here as a directory and is not found.
  switch (status.type) {
    case nio::FileKind::kUnknown:
    case nio::FileKind::kNotFound:
    case nio::FileKind::kDirectory:
      return NotFoundError();
    default:
      return std::pair(std::move(path), status);
  }
}

// Records the entry without looking at the file. The file should be in place before this call, as
// a Find that comes in between would drop the entry.
ErrorOr<void> FileCache::Upsert(const std::string& key, const std::string& data) {
  CheckInit(0);
  return journal_->Upsert(key, data);
}

ErrorOr<CacheItem> FileCache::Find(const std::string& key) {
  CheckInit(0);
  ASSIGN_OR_RETURN(std::string data, journal_->Find(key));
  ErrorOr<std::pair<nio::Path, nio::FileStatus>> info = GetCacheFileInfo(key);
  if (info.code() == NotFoundError.code) {
    static_cast<void>(journal_->Delete(key));
    return info.error;
  }
  RETURN_IF_ERROR(info);
  return CacheItem{
      .key = key, .data = std::move(data), .path = info->first, .status = info->second};
}

// Asks the disk alone: a file with no journal entry still yields its path.
ErrorOr<nio::Path> FileCache::GetCacheFilePath(const std::string& key) {
  ASSIGN_OR_RETURN(const auto info, GetCacheFileInfo(key));
  return info.first;
}

ErrorOr<size_t> FileCache::CopyTo(const std::string& key, nio::Path destination) {
  CheckInit(0);
  return file_system_->Copy(GetCachePath(key), destination,
                            {.recursive = nio::RecursiveOption::kNonRecursive,
                             .exist_option = nio::ExistOption::kFailIfExists,
                             .link_option = nio::LinkOption::kNoFollowLinks,
                             .copy_mode = nio::CopyMode::kContentAndAttributes});
}

ErrorOr<void> FileCache::MoveTo(const std::string& key, nio::Path destination) {
  CheckInit(0);
  const ErrorOr<size_t> moved = file_system_->Move(GetCachePath(key), destination, {});
  if (!moved.ok()) return moved.error;
  // If this fails the move still counts as done; the entry left behind has no file, and Find drops
  // it.
  static_cast<void>(journal_->Delete(key));
  return {};
}

// Locks are a set held in memory, not a count: one UnlockEntry undoes any number of LockEntry
// calls. Delete and MoveTo do not look at them.
void FileCache::LockEntry(const std::string& key) {
  const std::lock_guard lock(entry_mutex_);
  locked_entries_.insert(key);
}

void FileCache::UnlockEntry(const std::string& key) {
  const std::lock_guard lock(entry_mutex_);
  locked_entries_.erase(key);
}

void FileCache::Notify(std::shared_ptr<UsageAlert> alert) {
  if (!alert || !alert->restriction_reached) return;
  // A weak pointer, so that a waiting job does not keep the cache alive; if the cache is gone when
  // the job runs, nothing happens.
  const std::weak_ptr<FileCache> weak = weak_from_this();
  static_cast<void>(
      async::GetJobZero().Then(async::AsyncOptions{.dispatcher = async::Dispatcher::IO()},
                               [weak, alert](const ErrorOr<void>&) {
                                 if (const auto cache = weak.lock())
                                   cache->TrimIfNeed(alert->alert);
                               }));
}

}  // namespace brevane::docs::core::network::cache
