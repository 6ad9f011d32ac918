/*
 * Keeps a list of cache entries in step with an append-only file. Init replays the file through
 * CacheEntryList::Apply, the same step that live changes take through UpdateCacheEntry, so memory
 * and a later replay follow one set of rules. Record and Delete change the list and append under
 * one hold of mutex_, whereas UpdateSize changes memory only. UpdateCacheKey is built from calls
 * that lock for themselves, so it must not hold the mutex while it makes them.
 */
#include "collab/core/common/resource/cache/journal.h"

#include <algorithm>
#include <iterator>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "collab/core/common/device/file_system.h"

namespace brevane::docs::core::resource {

using enum DocsCacheOperation;

CacheEntry* CacheEntryList::Find(const std::string& key) {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &*found->second;
}

CacheEntry& CacheEntryList::Touch(const std::string& key) {
  const auto [slot, is_new] = index_.try_emplace(key);
  if (is_new) {
    slot->second = entries_.insert(entries_.begin(), {.key = key});
  } else {
    // Splicing relinks the node without moving it in memory, so the iterator in index_ stays
    // valid.
    entries_.splice(entries_.begin(), entries_, slot->second);
  }
  return entries_.front();
}

void CacheEntryList::Erase(const std::string& key) {
  if (const auto node = index_.extract(key)) entries_.erase(node.mapped());
}

void CacheEntryList::Apply(const CacheOperationItem& item) {
  if (item.operation == kDelete) return Erase(item.key);
  UpdateCacheEntryStatus(Touch(item.key), item.operation);
}

DiskCacheJournal::DiskCacheJournal(const nio::Path& folder, int64_t redundant_limit)
    : folder_(folder), redundant_limit_(redundant_limit), file_(folder) {}

void DiskCacheJournal::Init() {
  // A failure shows when the journal is made.
  nio::MakeUnlessStopped([this] {
    static_cast<void>(
        nio::GetLocalFileSystem().NewDirectory(folder_, {nio::RecursiveOption::kRecursive}));
  });
  const bool alone = folder_lock_.emplace(folder_).exclusive();
  // A stopped Replace may have left the sole journal under the backup's name, so this has to
  // precede the read.
  if (alone) file_.HandleBackupFile();

  const ErrorOr<JournalContent> content = file_.Read();
  // Also needed when just the blank line is missing: the first appended record would stand in its
  // place and spoil the header.
  if (!content.ok() || !content->header_complete) static_cast<void>(file_.Create());
  if (content.ok()) {
    BuildCacheEntries(content->records);
    // With company, an open entry may really be open, and the file must stay in its place.
    if (alone) RepairJournal(content->line_count - std::ssize(entries_));
  }
  if (alone) folder_lock_->Share();
}

int64_t DiskCacheJournal::MeasureFolder(const std::string& key) const {
  return device::GetPathSize(folder_ / key);
}

void DiskCacheJournal::BuildCacheEntries(const std::vector<CacheOperationItem>& records) {
  for (const CacheOperationItem& item : records) entries_.Apply(item);
  for (CacheEntry& entry : entries_) {
    const nio::Path path = folder_ / entry.key;
    const ErrorOr<size_t> walked = device::AddDirectorySize(path, entry.size);
    kJournalLogger.D("walk dir {}, size {}, res {}", path.text(), entry.size, walked.code());
    total_size_ += entry.size;
  }
}

void DiskCacheJournal::RepairJournal(int64_t redundant_count) {
  kJournalLogger.I("RepairJournal redundant {}, limit {}, current {}", redundant_count,
                   redundant_limit_, entries_.size());
  // Seven lines for three entries make 4 redundant ones: a limit of 4 keeps the file, a limit of 3
  // compacts it.
  if (redundant_count > std::max<int64_t>(redundant_limit_, std::ssize(entries_))) {
    static_cast<void>(Rebuild());
    return;
  }
  // Walks a copy, since Record locks the mutex and moves entries within the list. A count of zero
  // or less records nothing.
  for (const CacheEntry& entry : GetCacheEntries()) {
    for (int32_t i = 0; i < entry.open_count; ++i) static_cast<void>(Record({entry.key, kClose}));
  }
}

ErrorOr<void> DiskCacheJournal::Rebuild() {
  // Oldest first, since each replayed line moves its key to the front.
  std::string lines;
  for (auto entry = entries_.end(); entry != entries_.begin();) {
    --entry;
    // Open counts are not written. A locked and persistent b becomes "LOCK b" and "PERSIST b",
    // while a plain c still needs "ACCESS c" to exist after a replay.
    lines += BuildOperationItem(*entry).ToString();
    if (entry->persistent) lines += CacheOperationItem{entry->key, kPersist}.ToString();
  }
  return file_.Replace(lines);
}

ErrorOr<void> DiskCacheJournal::Record(const CacheOperationItem& item) {
  if (!IsValidCacheKey(item.key)) return InvalidArgumentError();
  const std::lock_guard lock(mutex_);
  UpdateCacheEntry(item);
  ErrorOr<void> written = file_.Append(item.ToString());
  if (!written.ok()) {
    kJournalLogger.E("write journal failed, item key {}, operation {}, err {}", item.key,
                     item.operation, written);
  }
  return written;
}

// Needs mutex_ held. An unknown key is measured on disk first, so bytes that were there before its
// first record count too.
void DiskCacheJournal::UpdateCacheEntry(const CacheOperationItem& item) {
  if (entries_.Find(item.key) == nullptr) {
    const int64_t size = MeasureFolder(item.key);
    kJournalLogger.I("UpdateCacheEntry current size {}, file_size {}", total_size_, size);
    entries_.Touch(item.key).size = size;
    total_size_ += size;
  }
  // Must precede Apply, which erases the entry and its size. For an unknown key this takes off
  // what was just added above, a net zero.
  if (item.operation == kDelete) total_size_ -= entries_.Find(item.key)->size;
  entries_.Apply(item);
}

ErrorOr<void> DiskCacheJournal::Delete(const std::vector<std::string>& keys) {
  const std::lock_guard lock(mutex_);
  std::string lines;
  // A key listed twice is unknown the second time and yields one line. If no key is known, Append
  // gets empty text and returns the error.
  for (const std::string& key : keys) {
    if (entries_.Find(key) == nullptr) continue;
    const CacheOperationItem item = {key, kDelete};
    UpdateCacheEntry(item);
    lines += item.ToString();
  }
  return file_.Append(lines);
}

void DiskCacheJournal::UpdateSize(const std::string& key, int64_t delta) {
  const std::lock_guard lock(mutex_);
  if (entries_.Find(key) == nullptr) {
    kJournalLogger.W("Got an entry without any log, path {}", key);
    return;
  }
  // Moves the entry to the front in memory only; after a restart the order is that of the file's
  // lines.
  entries_.Touch(key).size += delta;
  total_size_ += delta;
}

ErrorOr<void> DiskCacheJournal::RecordCacheEntry(const CacheEntry& entry) {
  if (entry.locked) RETURN_IF_ERROR(Record({entry.key, kLock}));
  if (entry.persistent) RETURN_IF_ERROR(Record({entry.key, kPersist}));
  for (int32_t i = 0; i < entry.open_count; ++i) RETURN_IF_ERROR(Record({entry.key, kOpen}));
  return Record({entry.key, kAccess});
}

ErrorOr<void> DiskCacheJournal::UpdateCacheKey(const std::string& origin, const std::string& key) {
  kJournalLogger.I("UpdateCacheKey origin {}, new {}", origin, key);
  const ErrorOr<CacheEntry> moved = QueryCacheEntry(origin);
  if (!moved.ok()) {
    kJournalLogger.E("UpdateCacheKey not found record {}", origin);
    return {};
  }
  // Going on would end with Delete removing the very entry that was to be kept.
  if (origin == key) return {};

  const ErrorOr<CacheEntry> replaced = QueryCacheEntry(key);
  moved->key = key;
  if (ErrorOr<void> recorded = RecordCacheEntry(*moved); !recorded.ok()) {
    kJournalLogger.E("RecordCacheEntry error {}", recorded);
    return recorded;
  }
  moved->size = MeasureFolder(key);
  if (replaced.ok()) {
    kJournalLogger.E("UpdateCacheKey incremental size origin {},  {}", replaced->size, moved->size);
  }
  {
    const std::lock_guard lock(mutex_);
    CacheEntry& entry = entries_.Touch(key);
    // The new key already counts with some size, so only the difference is added: 5 bytes before
    // and 7 now add 2.
    total_size_ += moved->size - entry.size;
    entry = *moved;
  }
  // The old key goes last: a stop before this leaves both keys in the file rather than neither.
  static_cast<void>(Delete({origin}));
  return {};
}

ErrorOr<CacheEntry> DiskCacheJournal::QueryCacheEntry(const std::string& key) {
  const std::lock_guard lock(mutex_);
  if (const CacheEntry* entry = entries_.Find(key)) return *entry;
  return NotFoundError();
}

std::vector<CacheEntry> DiskCacheJournal::GetCacheEntries() {
  const std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

size_t DiskCacheJournal::GetCacheEntryCount() {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

int64_t DiskCacheJournal::GetSize() {
  const std::lock_guard lock(mutex_);
  return total_size_;
}

// Needs no lock, as it replays into a list of its own. An unreadable file gives an empty list.
CacheEntryList DiskCacheJournal::ReadSharedEntries() const {
  CacheEntryList entries;
  if (const ErrorOr<JournalContent> content = file_.Read(); content.ok()) {
    for (const CacheOperationItem& item : content->records) entries.Apply(item);
  }
  return entries;
}

}  // namespace brevane::docs::core::resource
