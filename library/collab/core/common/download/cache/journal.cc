/*
 * Keeps a journal file of keyed records together with an image of it in memory. cache_entities_
 * holds the record slots, discarded ones included; entity_index_ and free_slots_ hold iterators
 * into that list, to a key's current record and to the slots open for reuse. Opening settles what
 * an interrupted compaction left, loads and repairs the file, and compacts it when enough has been
 * discarded. Later changes are written and synced to the file before the call succeeds, and a
 * failed write puts the changed slot in memory back. Readers share entities_mutex_ and writers
 * hold it alone, taking file_mutex_ inside it for the write.
 */
#include "collab/core/common/download/cache/journal.h"

#include <iterator>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/common/download/cache/durable_file.h"

namespace brevane::docs::core::network::cache {
namespace {

using nio::GetLocalFileSystem;

// A compaction writes its records in batches larger than this.
constexpr size_t kRebuildBatchLimit = 131071;

// A failed check counts as absent.
bool Exists(const nio::Path& path) { return GetLocalFileSystem().FileExists(path).GetOr(false); }

CacheJournal::RebuildFactor CreateDefaultRebuildFactor() {
  // Both conditions must hold: a minimum count, so that small journals are left alone, and a
  // minimum share of the slots. entities includes discarded slots, so the share is of all slots
  // and not of the live ones.
  return [](const std::list<JournalEntity>& entities, int discard_count) {
    if (discard_count < kDiscardJournalCountLimit) return false;
    return static_cast<float>(discard_count) >=
           static_cast<float>(entities.size()) * kDiscardJournalPercentLimit;
  };
}

// The offset of the next head at or after `from` that is valid and lies where it says, or the end.
int64_t FindNextHead(std::string_view file, int64_t from) {
  static constexpr char kMagic[] = {'\x3D', '\x3D', '\xFF', '\xFF'};
  const std::string_view magic(kMagic, sizeof(kMagic));
  // Goes on one byte after a match, not after the whole mark, so that overlapping marks are tried
  // too.
  for (size_t at = file.find(magic, from); at != std::string_view::npos;
       at = file.find(magic, at + 1)) {
    JournalEntityHeader head;
    const auto offset = static_cast<int64_t>(at);
    // The mark may also occur inside a record's data. A head counts only if the position stored in
    // it is the place where it was found.
    if (head.Deserialize(file, offset) && head.IsValid() && head.pos == offset) return offset;
  }
  return std::ssize(file);
}

}  // namespace

// Loads at once and reports no failure here; OpenError tells of one. Init takes no
// entities_mutex_, as no other thread can have the object yet.
CacheJournal::CacheJournal(const std::string& folder, RebuildFactor rebuild_factor)
    : journal_path_(nio::Path(nio::GetLocalPathPrinciple(), folder) / kJournalFile),
      rebuild_factor_(rebuild_factor ? std::move(rebuild_factor) : CreateDefaultRebuildFactor()) {
  Init();
}

nio::Path CacheJournal::FolderFile(std::string_view name) const {
  return journal_path_.GetParent() / name;
}

void CacheJournal::Init() {
  // Must come before the load: with only a backup present, the load would find no journal and an
  // empty one would take its place.
  HandleBackupFile();
  if (ErrorOr<void> loaded = LoadJournal(); !loaded.ok()) {
    StartAnew(std::move(loaded.error));
    return;
  }
  kJournalLogger.I("RepairJournal discard:{}, total:{} limit:{}/{}", discard_count_,
                   cache_entities_.size(), kDiscardJournalCountLimit, kDiscardJournalPercentLimit);
  if (!rebuild_factor_(cache_entities_, discard_count_)) return;
  if (ErrorOr<void> rebuilt = Rebuild(); !rebuilt.ok()) {
    kJournalLogger.I("Rebuild Journal error:{}", rebuilt.ToString());
    return;
  }
  // Rebuild moves records in the file but leaves the image as it was, so the positions in memory
  // are stale until the file is read again.
  if (ErrorOr<void> loaded = LoadJournal(); !loaded.ok()) StartAnew(std::move(loaded.error));
}

void CacheJournal::StartAnew(ErrorRef load_error) {
  // A load that failed halfway may have left entries whose positions mean nothing in the new file.
  entity_index_.clear();
  cache_entities_.clear();
  free_slots_.clear();
  superseded_.clear();
  // A missing journal is the normal first use, so it is neither logged as an error nor kept for
  // OpenError.
  if (load_error.code() != NotFoundError.code) {
    kJournalLogger.E("open journal {} failed, it is replaced by an empty one. {}",
                     journal_path_.text(), load_error->ToString());
    open_error_ = std::move(load_error);
  }
  // A journal that cannot be made leaves every later write to fail on its own.
  static_cast<void>(CreateJournal());
}

void CacheJournal::HandleBackupFile() const {
  const nio::FileSystem fs = GetLocalFileSystem();
  // The temporary file counts for nothing until Rebuild renames it, so what is left of one can go.
  static_cast<void>(fs.Remove(FolderFile(kJournalTempFile)));
  const nio::Path backup = FolderFile(kJournalBackupFile);
  if (!Exists(backup)) return;
  // Both present means that the new journal got its name and the backup is out of date. A backup
  // alone means that Rebuild stopped between its two renames, and the backup holds the records.
  if (Exists(journal_path_)) {
    if (const auto removed = fs.Remove(backup); !removed.ok()) {
      kJournalLogger.E("Remove backup file {} failed {}", backup.text(), removed.code());
    }
  } else if (const auto moved = fs.Move(backup, journal_path_); !moved.ok()) {
    kJournalLogger.E("rename backup file origin{}, dest{} failed {}", backup.text(),
                     journal_path_.text(), moved.code());
  }
}

ErrorOr<void> CacheJournal::LoadJournal() {
  if (!Exists(journal_path_)) return NotFoundError();
  ASSIGN_OR_RETURN(const std::string file, GetLocalFileSystem().ReadFile(journal_path_));
  // Emptied after the read has succeeded, so that a second load does not add to the first.
  entity_index_.clear();
  cache_entities_.clear();
  free_slots_.clear();
  superseded_.clear();
  return InitCacheRecord(file);
}

ErrorOr<void> CacheJournal::InitCacheRecord(std::string_view file) {
  ASSIGN_OR_RETURN(const int64_t records, LoadHeader(file));
  RETURN_IF_ERROR(LoadAllEntities(file, records));
  // Until the older record of a key is discarded, GetEntityList would return that key twice. This
  // waits for the end of the load because a discard writes to the file and adds to free_slots_.
  for (const EntityList::iterator entity : std::exchange(superseded_, {})) {
    RETURN_IF_ERROR(DiscardEntity(entity));
  }
  return {};
}

// Returns where the first record starts, just after the empty line that closes the header. If the
// header's text ends at 40 and the line feed is byte 40, that is 41; with a carriage return at 40
// and the line feed at 41, it is 42.
ErrorOr<int64_t> CacheJournal::LoadHeader(std::string_view file) const {
  int64_t offset = 0;
  JournalHeader header;
  header.Deserialize(file, offset);
  if (!header.IsValid()) return InvalidJournalHeaderError();
  const size_t line_end = file.find('\n', offset);
  if (line_end == std::string::npos) {
    // Only a header cut before its last line feed: no record can follow it yet.
    if (offset != std::ssize(file)) return InvalidJournalHeaderError();
    ASSIGN_OR_RETURN(const DurableFile journal, DurableFile::Open(journal_path_, false));
    RETURN_IF_ERROR(journal.WriteAt(offset, "\n"));
    RETURN_IF_ERROR(journal.Sync());
    // The view still ends at the old size, one short of this offset, so the record loop does not
    // run.
    return offset + 1;
  }
  std::string_view third_line = file.substr(offset, line_end - offset);
  if (third_line.ends_with('\r')) third_line.remove_suffix(1);
  if (!third_line.empty()) return InvalidJournalHeaderError();
  return static_cast<int64_t>(line_end) + 1;
}

// Inside the switch, continue goes on to the next record, while break leaves the switch and
// reaches the code below it that cuts off the tail. A new case has to choose between the two.
ErrorOr<void> CacheJournal::LoadAllEntities(std::string_view file, int64_t offset) {
  const int64_t end = std::ssize(file);
  while (offset < end) {
    JournalEntity entity;
    switch (entity.Deserialize(file, offset)) {
      case JournalSlot::kRecord:
        // Discarded records also go into the image, as their slots can take new entries.
        if (entity.header.state == kEntityStateDiscarded) ++discard_count_;
        AddCacheEntryUnsafe(entity);
        offset += entity.header.size;
        continue;
      case JournalSlot::kTruncated:
        break;
      case JournalSlot::kBadRecord:
      case JournalSlot::kBadHead: {
        // Starts one byte on, so the same bad head is not found again. If the record at 500 is bad
        // and the next good head is at 620, 120 bytes are skipped and loading goes on at 620.
        const int64_t next = FindNextHead(file, offset + 1);
        if (next == end) break;
        kJournalLogger.E("load invalid entity at {}, {} bytes dropped", offset, next - offset);
        // A skipped stretch gets no slot and cannot be reused, but it counts towards the next
        // compaction.
        ++discard_count_;
        offset = next;
        continue;
      }
    }
    // Nothing whole follows: the tail of a write that was cut. Appends start where it starts.
    kJournalLogger.E("load invalid entity at {}, the last {} bytes are cut off", offset,
                     end - offset);
    ASSIGN_OR_RETURN(const DurableFile journal, DurableFile::Open(journal_path_, false));
    // New records are placed at the end of the file, so leftover bytes would lie between the last
    // whole record and the next one.
    RETURN_IF_ERROR(journal.Truncate(offset));
    return journal.Sync();
  }
  return {};
}

// Takes no lock itself. The index and the free slots keep iterators to the stored copy, which a
// std::list leaves valid as it grows.
void CacheJournal::AddCacheEntryUnsafe(const JournalEntity& entity) {
  cache_entities_.push_back(entity);
  const auto added = std::prev(cache_entities_.end());
  if (entity.header.state == kEntityStateDiscarded) {
    free_slots_.emplace(entity.header.pos, added);
    return;
  }
  const auto [indexed, inserted] = entity_index_.try_emplace(entity.key, added);
  if (inserted) return;
  // Two live records of one key: a crash came between writing the new one and discarding the
  // old. The one written last counts; the other is discarded once the load is done.
  if (indexed->second->header.time > entity.header.time) {
    superseded_.push_back(added);
  } else {
    superseded_.push_back(std::exchange(indexed->second, added));
  }
}

ErrorOr<void> CacheJournal::CreateJournal() const {
  kJournalLogger.I("create new journal");
  const ErrorOr<DurableFile> journal = DurableFile::Open(journal_path_, true);
  if (!journal.ok()) {
    kJournalLogger.E("open write file failed when create new journal. {}", journal.ToString());
    return journal.error;
  }
  RETURN_IF_ERROR(journal->WriteAt(0, kJournalFileHeader));
  RETURN_IF_ERROR(journal->Sync());
  // Syncing the folder makes the new name last, not just the contents.
  return SyncFolder(journal_path_.GetParent());
}

// Writes the live records to a temporary file, renames the journal to the backup and then the
// temporary file to the journal. Memory is left alone, so the caller must load again, as Init
// does, or have emptied the image first, as Clear does.
ErrorOr<void> CacheJournal::Rebuild() const {
  const nio::FileSystem fs = GetLocalFileSystem();
  const nio::Path temp = FolderFile(kJournalTempFile);
  const nio::Path backup = FolderFile(kJournalBackupFile);
  {
    const ErrorOr<DurableFile> file = DurableFile::Open(temp, true);
    if (!file.ok()) {
      kJournalLogger.E("Rebuild open temp path failed {} , path {}", file.code(), temp.text());
      return file.error;
    }
    if (ErrorOr<void> written = file->WriteAt(0, kJournalFileHeader); !written.ok()) {
      kJournalLogger.E("Rebuild write header failed {} ", written.code());
      return written;
    }
    // position is where the next record will lie in the new file, batch_start where the waiting
    // batch will be written. After a header of 100 bytes, records of 80 and 50 bytes get positions
    // 100 and 180, and position ends at 230.
    int64_t position = std::ssize(kJournalFileHeader);
    int64_t batch_start = position;
    std::string batch;
    const auto flush = [&]() -> ErrorOr<void> {
      if (ErrorOr<void> written = file->WriteAt(batch_start, batch); !written.ok()) {
        kJournalLogger.E("Rebuild write buffer failed {} ", written.code());
        return written;
      }
      batch_start += std::ssize(batch);
      batch.clear();
      return {};
    };
    for (const JournalEntity& entity : cache_entities_) {
      if (!entity.IsConsistent() || entity.header.state == kEntityStateDiscarded) continue;
      // A copy, because the new position must not reach the image, which still describes the old
      // file.
      JournalEntity copy = entity;
      copy.Rebuild(position);
      copy.Serialize(batch);
      // Checked after adding, so a batch can pass the limit by up to one record.
      if (batch.size() > kRebuildBatchLimit) RETURN_IF_ERROR(flush());
      position += copy.header.size;
    }
    // Writes what is left in the batch; with no live record the file holds the header alone.
    RETURN_IF_ERROR(flush());
    // The new journal must be whole on disk before its name replaces the old one.
    RETURN_IF_ERROR(file->Sync());
  }
  if (Exists(journal_path_)) {
    // From here until the next rename the old records exist under the backup name alone;
    // HandleBackupFile brings them back if the work stops here.
    if (const auto moved = fs.Move(journal_path_, backup); !moved.ok()) {
      kJournalLogger.E("Rename origin file failed, origin {}, backup {}, code {}",
                       journal_path_.text(), backup.text(), moved.code());
      return moved.error;
    }
  }
  if (const auto moved = fs.Move(temp, journal_path_); !moved.ok()) {
    kJournalLogger.E("Rename temp path file failed, origin {}, temp {}, code {}",
                     journal_path_.text(), temp.text(), moved.code());
    // At once, or the next write would make a journal without the previous records.
    HandleBackupFile();
    return moved.error;
  }
  // The renames are synced before the backup goes, so that a crash cannot lose both the new name
  // and the old records.
  RETURN_IF_ERROR(SyncFolder(journal_path_.GetParent()));
  // A backup that stays does no harm to this call: the next opening finds it beside the journal
  // and tries again.
  if (const auto removed = fs.Remove(backup); !removed.ok()) {
    kJournalLogger.E("remove back file {} failed {}", backup.text(), removed.code());
  }
  return {};
}

ErrorOr<void> CacheJournal::SyncToFile(const JournalEntity& entity, bool head_only) const {
  const std::lock_guard lock(file_mutex_);
  kJournalLogger.I("Sync entity: {}", entity.ToString(head_only));
  const ErrorOr<DurableFile> journal = DurableFile::Open(journal_path_, false);
  if (!journal.ok()) {
    kJournalLogger.I("Sync entity failed cause by open journal file failed: {}",
                     journal.ToString());
    return journal.error;
  }
  std::string bytes;
  // The head alone is enough for a change of state; the key and data bytes in the file stay as
  // they are.
  if (head_only) {
    entity.header.Serialize(bytes);
  } else {
    entity.Serialize(bytes);
  }
  RETURN_IF_ERROR(journal->WriteAt(entity.header.pos, bytes));
  return journal->Sync();
}

// Marks the record in the file, then offers its slot for reuse; the entry stays in
// cache_entities_. A record already discarded returns at once, so it is not counted twice.
// entity_index_ is left to the caller.
ErrorOr<void> CacheJournal::DiscardEntity(EntityList::iterator entity) {
  if (entity->header.state == kEntityStateDiscarded) return {};
  const int64_t state = entity->header.state;
  entity->header.state = kEntityStateDiscarded;
  if (ErrorOr<void> written = SyncToFile(*entity, true); !written.ok()) {
    entity->header.state = state;  // as the file still has it
    return written;
  }
  ++discard_count_;
  free_slots_.emplace(entity->header.pos, entity);
  return {};
}

ErrorOr<JournalEntity> CacheJournal::AddNewEntityInternal(const std::string& key,
                                                          const std::string& data) {
  const ErrorOr<DurableFile> journal = DurableFile::Open(journal_path_, false);
  if (!journal.ok()) {
    kJournalLogger.E("Add new entity failed: {}", journal.ToString());
    return journal.error;
  }
  const int64_t pos = journal->Size().GetOr(0);
  // A journal holds at least its header, so size zero, which also stands for a size that could not
  // be read, means there is no place to append.
  if (pos <= 0) {
    kJournalLogger.E("Add new entity failed because of invalid file size.");
    return InvalidJournalHeaderError();
  }
  const JournalEntity entity(key, data, pos);
  kJournalLogger.I("Add new entity: {}", entity.ToString(false));
  if (ErrorOr<void> written = SyncToFile(entity, false); !written.ok()) {
    kJournalLogger.E("Add new entity failed: {}", written.ToString());
    return written.error;
  }
  // Added after the write has succeeded, so a failed append leaves no slot in memory.
  cache_entities_.push_back(entity);
  return entity;
}

ErrorOr<void> CacheJournal::Upsert(const std::string& key, const std::string& data) {
  const std::unique_lock lock(entities_mutex_);
  kJournalLogger.I("Upsert {}", key);
  const auto indexed = entity_index_.find(key);
  if (indexed != entity_index_.end()) {
    JournalEntity& entity = *indexed->second;
    const JournalEntity previous = entity;
    // The cheapest way comes first: rewriting the key's own slot if Update accepts the new data.
    // Otherwise the record goes to a free slot or to the end of the file.
    if (entity.Update(key, data)) {
      ErrorOr<void> written = SyncToFile(entity, false);
      if (!written.ok()) entity = previous;
      return written;
    }
  }
  // The new record is written before the old one is discarded, so that a crash between the two
  // leaves the key with its old data or its new, never with none.
  ASSIGN_OR_RETURN(const EntityList::iterator placed, PlaceNewEntity(key, data));
  if (indexed == entity_index_.end()) {
    entity_index_[key] = placed;
    return {};
  }
  // The index moves to the new record before the discard. If the discard then fails, the call
  // returns the error although Find already gives the new data.
  const EntityList::iterator old = std::exchange(indexed->second, placed);
  if (ErrorOr<void> discarded = DiscardEntity(old); !discarded.ok()) {
    kJournalLogger.E("discard entity failed. {}", discarded.ToString());
    return discarded;
  }
  return {};
}

// Takes the first free slot that accepts the entry, not the best fitting one, and appends when
// none does. The caller holds entities_mutex_ alone and updates the index.
ErrorOr<CacheJournal::EntityList::iterator> CacheJournal::PlaceNewEntity(const std::string& key,
                                                                         const std::string& data) {
  for (auto slot = free_slots_.begin(); slot != free_slots_.end(); ++slot) {
    JournalEntity& entity = *slot->second;
    const JournalEntity previous = entity;
    if (!entity.Update(key, data)) continue;
    if (ErrorOr<void> written = SyncToFile(entity, false); !written.ok()) {
      entity = previous;
      return written.error;
    }
    // Copied out first, since erasing the slot ends the iterator that holds it.
    const EntityList::iterator placed = slot->second;
    free_slots_.erase(slot);
    return placed;
  }
  RETURN_IF_ERROR(AddNewEntityInternal(key, data));
  // AddNewEntityInternal has just put the record at the end of the list, and the caller's lock
  // keeps others from adding behind it.
  return std::prev(cache_entities_.end());
}

ErrorOr<JournalEntity> CacheJournal::FindInternal(const std::string& key) const {
  const auto indexed = entity_index_.find(key);
  if (indexed == entity_index_.end() || indexed->second->header.state == kEntityStateDiscarded) {
    return NotFoundError();
  }
  return *indexed->second;
}

ErrorOr<std::string> CacheJournal::Find(const std::string& key) const {
  const std::shared_lock lock(entities_mutex_);
  ASSIGN_OR_RETURN(JournalEntity entity, FindInternal(key));
  return std::move(entity.data);
}

// An unknown key is a success. The index entry goes after the file has been changed, so when the
// write fails the key can still be found and deleted again.
ErrorOr<void> CacheJournal::Delete(const std::string& key) {
  const std::unique_lock lock(entities_mutex_);
  kJournalLogger.I("Delete {}", key);
  const auto indexed = entity_index_.find(key);
  if (indexed == entity_index_.end()) return {};
  if (ErrorOr<void> discarded = DiscardEntity(indexed->second); !discarded.ok()) {
    kJournalLogger.E("discard entity failed. {}", discarded.ToString());
    return discarded;
  }
  entity_index_.erase(indexed);
  return {};
}

// Returns copies, so the caller can call Delete while walking the result; the shared lock is
// released by then. The order is that of the slots, not of time, so callers that need age must
// sort.
std::list<JournalEntity> CacheJournal::GetEntityList() const {
  const std::shared_lock lock(entities_mutex_);
  std::list<JournalEntity> live;
  for (const JournalEntity& entity : cache_entities_) {
    if (entity.header.state == kEntityStateLive) live.push_back(entity);
  }
  kJournalLogger.D("GetEntityList cache_entities_ size:{} list size:{}", cache_entities_.size(),
                   live.size());
  return live;
}

// Includes discarded slots, unlike GetEntityList.
std::list<JournalEntity> CacheJournal::GetAllEntities() const {
  const std::shared_lock lock(entities_mutex_);
  return cache_entities_;
}

int CacheJournal::discard_count() const {
  const std::shared_lock lock(entities_mutex_);
  return discard_count_;
}

ErrorOr<void> CacheJournal::OpenError() const {
  const std::shared_lock lock(entities_mutex_);
  // A clone, so the error stays here and can be asked for again.
  return open_error_.Clone();
}

// Empties the image so that Rebuild writes a header and no records. The cached files themselves
// are not touched.
ErrorOr<void> CacheJournal::Clear() {
  const std::unique_lock lock(entities_mutex_);
  kJournalLogger.I("Clear");
  // Moving a std::list keeps its iterators valid, which copying would not. The saved index and
  // free slots therefore still point at the right entries if all three are put back below.
  EntityList entities = std::move(cache_entities_);
  auto index = std::move(entity_index_);
  auto free_slots = std::move(free_slots_);
  // A moved-from container may hold anything, so each is cleared before use.
  cache_entities_.clear();
  entity_index_.clear();
  free_slots_.clear();
  if (ErrorOr<void> rebuilt = Rebuild(); !rebuilt.ok()) {
    kJournalLogger.E("rebuild error when clear journal. {}", rebuilt.ToString());
    cache_entities_ = std::move(entities);
    entity_index_ = std::move(index);
    free_slots_ = std::move(free_slots);
    return rebuilt;
  }
  discard_count_ = 0;
  return {};
}

}  // namespace brevane::docs::core::network::cache
