// The disk cache's operations on whole documents: trimming, removal, migration and copying.
#include <algorithm>
#include <string>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/resource/cache/cache_names.h"
#include "collab/core/common/resource/cache/disk_cache.h"

namespace brevane::docs::core::resource {
namespace {

using nio::ExistOption;
using nio::GetLocalFileSystem;

constexpr auto kRecursive = nio::RecursiveOption::kRecursive;

// Follows what is on disk rather than the journal. A failed status query counts as no folder, so
// callers treat a missing path and an unreadable one alike.
bool IsFolder(const nio::Path& path) {
  const auto status = GetLocalFileSystem().GetFileStatus(path);
  return status.ok() && status->type == nio::FileKind::kDirectory;
}

// Anybody may have a folder named "temp", so only files with the cache's kind of name are removed
// from it, and the folders that this leaves empty.
ErrorOr<void> RemoveAnonymousFiles(const device::RegulatedFileSystem& fs, const nio::Path& folder) {
  for (const std::string_view type : kResourceFolders) {
    std::vector<nio::Path> files;
    // The walk's result is dropped because a document need not have a folder of each type; if
    // there is none, the list stays empty and nothing is removed. Files are collected first and
    // removed after the walk, so the folder does not change while it is being read.
    static_cast<void>(GetLocalFileSystem().WalkDirectory(
        folder / type, [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
          if (stage == nio::VisitStage::kPreVisitDirectory) return nio::VisitAction::kSkipSubtree;
          if (entry.type == nio::FileKind::kRegular && StartsWithNameHash(entry.path.text())) {
            files.push_back(folder / type / entry.path.text());
          }
          return nio::VisitAction::kContinue;
        }));
    // The first file that cannot be removed ends the whole call with its error, and the callers
    // then keep the journal entry.
    for (const nio::Path& file : files) RETURN_IF_ERROR(fs.Remove(file, {}));
    // Neither removal is recursive, so a folder that still holds somebody else's file stays. The
    // outer folder is tried after each type folder that went, and goes with the last of them.
    if (!files.empty() && fs.Remove(folder / type, {}).ok()) {
      static_cast<void>(fs.Remove(folder, {}));
    }
  }
  return {};
}

// Used when the target folder exists already. Where both folders have a file of the same name, the
// one from the origin wins. The origin is removed only after a complete copy, so a failed copy
// loses nothing from it; a failed removal is merely logged, as the target then has all the files.
ErrorOr<void> MergeFolder(const nio::Path& origin, const nio::Path& target) {
  kCacheLogger.I("MigrateData try copy, origin_path {}, new_path {}", origin.text(), target.text());
  const auto copied = GetLocalFileSystem().Copy(
      origin, target, nio::CopyOptions{kRecursive, ExistOption::kReplaceIfExists});
  if (!copied.ok()) {
    kCacheLogger.I("MigrateData copy failed, error {}", copied);
    return copied.error;
  }
  if (const auto removed = GetLocalFileSystem().Remove(origin, {kRecursive}); !removed.ok()) {
    kCacheLogger.I("MigrateData Remove failed, error {}", removed);
  }
  return {};
}

// Used when the target is not a folder yet, so the whole folder can move at once and nothing needs
// merging.
ErrorOr<void> RenameFolder(const nio::Path& origin, const nio::Path& target) {
  kCacheLogger.I("MigrateData try rename, origin_path {}, new_path {}", origin.text(),
                 target.text());
  const auto moved = GetLocalFileSystem().Move(origin, target);
  if (!moved.ok()) kCacheLogger.I("MigrateData rename failed, error {}", moved);
  return moved.error;
}

// `entry`, with the protection that other processes have given it.
CacheEntry WithSharedMarks(CacheEntry entry, CacheEntryList& shared) {
  // Marks can only be added here, never taken away, and the size stays that of the caller's entry.
  // An entry with open count 0 here and 1 in the shared journal comes out with 1, and so counts as
  // open.
  if (const CacheEntry* other = shared.Find(entry.key)) {
    entry.open_count = std::max(entry.open_count, other->open_count);
    entry.locked |= other->locked;
    entry.persistent |= other->persistent;
  }
  return entry;
}

}  // namespace

// A key that is neither the anonymous folder nor a name hash, such as "..", yields success with
// nothing touched. Callers drop the journal entry on success, so the bad entry goes while the
// folder that it names stays.
ErrorOr<void> DiskCache::RemoveDocsFolder(const device::RegulatedFileSystem& fs,
                                          const std::string& key) const {
  if (key == kAnonymousDocsFolder) return RemoveAnonymousFiles(fs, root_ / key);
  // Any other key comes from a damaged journal, and what it names is not the cache's.
  if (!IsNameHash(key)) return {};
  return fs.Remove(root_ / key, {kRecursive}).error;
}

// Goes through the entries from the back, where the oldest are, until the size is down to the
// target. Protected entries are passed over but still count, so the result may stay above the
// target. With six documents of 10 bytes and a target of 50, one removal is enough.
void DiskCache::TrimToSize(int64_t target) {
  DiskCacheJournal& journal = Journal();
  int64_t current = journal.GetSize();
  kCacheLogger.I("TrimToSize start to trim {}->{}", current, target);

  const std::vector<CacheEntry> entries = journal.GetCacheEntries();
  // Another process may have a document open that this one's own entries show as unused, so the
  // shared journal is consulted too.
  CacheEntryList shared = journal.ReadSharedEntries();
  std::vector<std::string> removed_keys;
  for (auto oldest = entries.rbegin(); oldest != entries.rend() && current > target; ++oldest) {
    const CacheEntry entry = WithSharedMarks(*oldest, shared);
    if (entry.IsProtected()) {
      kCacheLogger.D("Doc {} is open {} , locked {}, persistent {}", entry.key, entry.open_count,
                     entry.locked, entry.persistent);
      continue;
    }
    // If the removal fails, neither the size nor the list of removed keys changes, so the loop
    // makes up for it with the next oldest document and the journal keeps the entry.
    const ErrorOr<void> removed = RemoveDocsFolder(*MeteredFileSystem(), entry.key);
    if (removed.ok()) {
      current -= entry.size;
      removed_keys.push_back(entry.key);
    }
    kCacheLogger.D("Remove folder {} , res {}", entry.key, removed.code());
  }
  // The entries go in one journal update after the loop, and only those whose folders are gone.
  static_cast<void>(journal.Delete(removed_keys));
  kCacheLogger.I("TrimToSize finish, current size {}", current);
}

void DiskCache::UpdateDocsCache(const DocsMeta& docs, DocsCacheOperation operation) {
  // A deletion must check the marks and the folder first, so it is not recorded directly like the
  // other operations.
  if (operation == DocsCacheOperation::kDelete) return DeleteDocs(docs);
  // While the cache has not started, opens and closes end here and the folder is not touched. Any
  // other operation goes on and starts it.
  if (Defer(docs, operation)) return;
  DiskCacheJournal& journal = Journal();
  // This must come before the open is recorded. Afterwards the document would be protected by its
  // own open, and stale copies from an earlier job would survive.
  if (operation == DocsCacheOperation::kOpen) ForgetCopiesOfLocalFile(journal, docs);
  static_cast<void>(journal.Record({GetDocsFolderName(docs), operation}));
  // Here the order is reversed: the close has to be recorded first, or this job's own open would
  // still protect the copies.
  if (operation == DocsCacheOperation::kClose) ForgetCopiesOfLocalFile(journal, docs);
}

// A local file is known by its path, size and time, which a file of other bytes may share. So what
// was copied from it serves only the jobs that have it open meanwhile, and goes with the last.
void DiskCache::ForgetCopiesOfLocalFile(DiskCacheJournal& journal, const DocsMeta& docs) const {
  const std::string key = GetDocsFolderName(docs);
  // The folder is looked up on disk and not in the journal, so copies that have no entry are found
  // too. Remote documents leave here before the shared journal is read.
  if (!docs.is_local_file || !IsFolder(root_ / key)) return;
  CacheEntryList shared = journal.ReadSharedEntries();
  // If there is no entry of its own, a blank one with the key stands in, so that marks from other
  // processes can still be found under that key.
  if (WithSharedMarks(journal.QueryCacheEntry(key).GetOr(CacheEntry{key}), shared).IsProtected()) {
    return;
  }
  const ErrorOr<void> removed = RemoveDocsFolder(*MeteredFileSystem(), key);
  kCacheLogger.I("Forget the copies of local file {}, res {}", docs.id, removed.code());
  // The entry is dropped only when the folder is gone; otherwise the journal would lose track of
  // files that still take up space.
  if (removed.ok()) static_cast<void>(journal.Record({key, DocsCacheOperation::kDelete}));
}

// Refuses when the document is open, locked or persistent, here or in another process. RemoveCache
// is less strict and refuses only for an open one.
void DiskCache::DeleteDocs(const DocsMeta& docs) {
  DiskCacheJournal& journal = Journal();
  const std::string key = GetDocsFolderName(docs);
  CacheEntryList shared = journal.ReadSharedEntries();
  if (WithSharedMarks(journal.QueryCacheEntry(key).GetOr(CacheEntry{key}), shared).IsProtected()) {
    kCacheLogger.E("cannot delete entry when open or locked  meta id {}", docs.id);
    return;
  }
  const ErrorOr<void> removed = RemoveDocsFolder(*MeteredFileSystem(), key);
  kCacheLogger.E("Try delete entry meta id {}, res {}", docs.id, removed.code());
  if (removed.ok()) static_cast<void>(journal.Record({key, DocsCacheOperation::kDelete}));
}

// Locks and persistence do not stop this removal, only an open here or elsewhere does. A document
// without an entry of its own is left alone.
void DiskCache::RemoveCache(const DocsMeta& docs) {
  const ErrorOr<CacheEntry> own = QueryCacheEntry(docs);
  if (!own.ok()) {
    kCacheLogger.D("RemoveCache QueryCacheEntry failed {}", own);
    return;
  }
  CacheEntryList shared = Journal().ReadSharedEntries();
  const CacheEntry entry = WithSharedMarks(*own, shared);
  if (entry.IsOpen()) {
    kCacheLogger.D("RemoveCache Doc {} is open {} ", entry.key, entry.open_count);
    return;
  }
  const device::RegulatedFileSystem unmetered;
  const ErrorOr<void> removed = RemoveDocsFolder(unmetered, entry.key);
  if (removed.ok()) static_cast<void>(Journal().Delete({entry.key}));
  kCacheLogger.D("Remove cache folder {} , res {}", entry.key, removed.code());
}

ErrorOr<void> DiskCache::MigrateData(const std::string& origin_id, const std::string& new_id) {
  // Held for the whole migration, because the choice between merging and renaming depends on the
  // target folder still being as it was when checked.
  const std::lock_guard lock(migration_mutex_);
  kCacheLogger.D("MigrateData start origin {}, new {}", origin_id, new_id);
  // Different ids that are not UTF-8 share a folder.
  if (origin_id.empty() || new_id.empty() || origin_id == new_id ||
      GetDocsFolderName(origin_id) == GetDocsFolderName(new_id)) {
    kCacheLogger.I("MigrateData do not need");
    return {};
  }
  const std::string origin_key = GetDocsFolderName(origin_id);
  const std::string new_key = GetDocsFolderName(new_id);
  const nio::Path origin = root_ / origin_key;
  if (!IsFolder(origin)) {
    kCacheLogger.I("MigrateData do not need, cause origin_path {} not exist", origin.text());
    return {};
  }
  // Read before the files move and the entry changes its key, as the origin key may no longer lead
  // to the entry afterwards.
  const bool locked = Journal().QueryCacheEntry(origin_key).GetOr(CacheEntry()).locked;

  const nio::Path target = root_ / new_key;
  // A failure returns before the journal is changed, so the origin keeps its entry along with its
  // files.
  RETURN_IF_ERROR(IsFolder(target) ? MergeFolder(origin, target) : RenameFolder(origin, target));

  // Only a lock that is not on record puts files at risk.
  ErrorOr<void> recorded = Journal().UpdateCacheKey(origin_key, new_key);
  if (recorded.ok() || !locked) return {};
  // The files have moved by now and are not moved back; the error tells the caller that the lock
  // did not follow them.
  kCacheLogger.E("Cannot MigrateData case journal error {}", recorded);
  return recorded;
}

ErrorOr<size_t> DiskCache::CopyResources(const DocsMeta& from, const DocsMeta& to,
                                         bool overwrite) const {
  const nio::Path source = GetDocsPath(from);
  const nio::Path target = GetDocsPath(to);
  if (!IsFolder(source)) return ResourceUnavailableError();
  // Starts as a success, so if the lambda is not run, the copy is still tried and its result
  // decides.
  ErrorOr<size_t> made = 0;
  nio::MakeUnlessStopped([&] { made = GetLocalFileSystem().NewDirectory(target, {kRecursive}); });
  RETURN_IF_ERROR(made);
  // Without overwriting, a file that the target already has makes the copy fail. No journal entry
  // is written here for the target.
  return MeteredFileSystem()->Copy(
      source, target,
      {kRecursive, overwrite ? ExistOption::kReplaceIfExists : ExistOption::kFailIfExists});
}

}  // namespace brevane::docs::core::resource
