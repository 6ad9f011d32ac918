// The format of the disk cache's journal: a header, then one line "<OPERATION> <key>" per record.
// A key is the name of a document's folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core::resource {

inline constexpr std::string_view kJournalTag = "brevane.docs";
inline constexpr std::string_view kJournalVersion = "1";
inline constexpr std::string_view kJournalHeader = "brevane.docs\n1\n\n";

enum class DocsCacheOperation : int32_t {
  kAccess = 0,
  kDelete = 1,
  kLock = 2,
  kUnlock = 3,
  kOpen = 4,
  kClose = 5,
  kPersist = 6,
  kUnpersist = 7,
};

// The operation's word in the file, and back.
std::string_view GetCacheDescription(DocsCacheOperation operation);
std::optional<DocsCacheOperation> GetCacheOperation(std::string_view text);

// Whether `key` is one word, and one path component that names something inside the cache folder.
bool IsValidCacheKey(std::string_view key);

struct CacheOperationItem {
  // The record's line, with its line feed.
  std::string ToString() const;

  std::string key;
  DocsCacheOperation operation = DocsCacheOperation::kAccess;
};

// One document's folder.
struct CacheEntry {
  bool IsOpen() const { return open_count > 0; }
  bool IsProtected() const { return IsOpen() || locked || persistent; }

  std::string key;
  int32_t open_count = 0;  // opens minus closes, so it may be negative
  bool locked = false;
  int64_t size = 0;  // in bytes; measured, never stored in the file
  bool persistent = false;
};

// Applies any operation but kDelete, which the owner of the entry carries out.
void UpdateCacheEntryStatus(CacheEntry& entry, DocsCacheOperation operation);

// The entry's key with kLock if it is locked, else with kAccess.
CacheOperationItem BuildOperationItem(const CacheEntry& entry);

// Reads the first two words of a line. Nothing if they are no operation and no valid key.
std::optional<CacheOperationItem> BuildCacheOperationItem(std::string_view line);

struct JournalContent {
  std::vector<CacheOperationItem> records;
  int64_t line_count = 0;        // after the header, unreadable lines included
  bool header_complete = false;  // a file may end right after the version line
};

// Fails with code -1 if the header is wrong. A last line without a line feed is ignored.
ErrorOr<JournalContent> ParseJournal(std::string_view text);

}  // namespace brevane::docs::core::resource
