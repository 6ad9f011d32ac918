// The durable index of one download cache folder: one data string per key, kept in the binary file
// "journal.txt" of journal_record.h. Every record is held in memory in file order, with an index of
// the live one of each key. A record is rewritten in place when its new data fit its slot, else
// discarded; discarded slots are handed to later writes that fit, and new records are appended.
// A start that finds enough discarded slots compacts the file through "journal.tmp" and
// "journal.bkp", and a start after a crash repairs what a compaction left half done.
//
// Every change is on stable storage when its call returns. A start drops the records it cannot
// trust (a cut tail, a damaged slot, a key that is not text) and keeps the others. A journal file
// that exists but cannot be read, or whose header is not this format's (another tag or version,
// random bytes), is replaced by a journal of the header alone: its entries are forgotten, and the
// cache downloads them again, rather than refusing every later download into the folder.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/common/download/cache/journal_record.h"

namespace brevane::docs::core::network::cache {

inline constexpr Logger kJournalLogger{"FileCacheJournal"};

inline constexpr std::string_view kJournalFile = "journal.txt";
inline constexpr std::string_view kJournalTempFile = "journal.tmp";
inline constexpr std::string_view kJournalBackupFile = "journal.bkp";

// A start compacts the file when at least this many records are discarded, and at least this share
// of all records.
inline constexpr int kDiscardJournalCountLimit = 100;
inline constexpr float kDiscardJournalPercentLimit = 0.3f;

inline constexpr ErrorConst InvalidJournalHeaderError{-1, "invalid journal header"};
inline constexpr ErrorConst InvalidJournalContentError{-2, "invalid journal content"};

class CacheJournal {
 public:
  // Given every record and the number discarded, whether a start compacts the file.
  using RebuildFactor = std::function<bool(const std::list<JournalEntity>&, int)>;

  // Opens, repairs or makes the journal in the existing `folder`; an empty `rebuild_factor` stands
  // for the default test above. Never fails: see OpenError.
  CacheJournal(const std::string& folder, RebuildFactor rebuild_factor);

  CacheJournal(const CacheJournal&) = delete;
  CacheJournal& operator=(const CacheJournal&) = delete;

  // Makes `data` the live data of `key`, stamped now.
  ErrorOr<void> Upsert(const std::string& key, const std::string& data);
  // The live data of `key`, or NotFoundError.
  ErrorOr<std::string> Find(const std::string& key) const;
  // Discards the live record of `key`; a key without one is no error.
  ErrorOr<void> Delete(const std::string& key);
  // Copies of the live records, in file order.
  std::list<JournalEntity> GetEntityList() const;
  // Leaves a journal of the header alone.
  ErrorOr<void> Clear();

  // Why the journal that the start found could not be loaded and was replaced; null when it
  // loaded, or when there was none.
  ErrorOr<void> OpenError() const;

  // Every record, discarded ones included, and the number of discards since construction.
  std::list<JournalEntity> GetAllEntities() const;
  int discard_count() const;

 private:
  using EntityList = std::list<JournalEntity>;

  void Init();
  // Forgets every record and writes a journal of the header alone, after `load_error`.
  void StartAnew(ErrorRef load_error);
  void HandleBackupFile() const;
  ErrorOr<void> LoadJournal();
  // The header, then the records of the whole file.
  ErrorOr<void> InitCacheRecord(std::string_view file);
  // Where the records begin.
  ErrorOr<int64_t> LoadHeader(std::string_view file) const;
  ErrorOr<void> CreateJournal() const;
  ErrorOr<void> LoadAllEntities(std::string_view file, int64_t offset);
  ErrorOr<void> Rebuild() const;
  ErrorOr<void> SyncToFile(const JournalEntity& entity, bool head_only) const;
  ErrorOr<void> DiscardEntity(EntityList::iterator entity);
  // Writes a new record into the first free slot that fits it, or at the end. Does not index it.
  ErrorOr<EntityList::iterator> PlaceNewEntity(const std::string& key, const std::string& data);
  ErrorOr<JournalEntity> AddNewEntityInternal(const std::string& key, const std::string& data);
  void AddCacheEntryUnsafe(const JournalEntity& entity);
  // The live record of `key`, or NotFoundError. Takes no lock.
  ErrorOr<JournalEntity> FindInternal(const std::string& key) const;
  nio::Path FolderFile(std::string_view name) const;

  const nio::Path journal_path_;
  std::map<std::string, EntityList::iterator> entity_index_;
  EntityList cache_entities_;
  // The discarded slots by position, so that a write takes the first one that fits.
  std::map<int64_t, EntityList::iterator> free_slots_;
  // Live records of a key that a later record of the key replaces; only while loading.
  std::vector<EntityList::iterator> superseded_;
  int discard_count_ = 0;
  mutable std::shared_mutex entities_mutex_;
  mutable std::mutex file_mutex_;
  RebuildFactor rebuild_factor_;
  ErrorRef open_error_;
};

}  // namespace brevane::docs::core::network::cache
