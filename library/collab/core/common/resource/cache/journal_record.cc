/*
 * Translates between journal text and records, and applies a record's operation to an entry.
 * ParseJournal cuts the text into lines with TakeLine and reads them through
 * BuildCacheOperationItem, which checks both the word and the key; ToString goes the other way.
 * Reading is lenient about spacing, line ends and unknown lines, but not about a wrong tag or
 * version.
 */
#include "collab/core/common/resource/cache/journal_record.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::resource {
namespace {

using enum DocsCacheOperation;

constexpr ErrorConst BadHeaderError{-1, ""};

// By the value of the operation.
constexpr std::string_view kOperationWords[] = {"ACCESS", "DELETE", "LOCK",    "UNLOCK",
                                                "OPEN",   "CLOSE",  "PERSIST", "UNPERSIST"};

// Leaves `text` as it is when no line feed follows, so a last line that was cut is not taken for a
// whole one.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Gives an empty word at the end of the line. "PERSIST  a extra" yields "PERSIST", then "a".
std::string_view TakeWord(std::string_view& line) {
  line = TrimAsciiWhitespace(line);
  const std::string_view word(line.begin(), std::ranges::find_if(line, IsAsciiWhitespace<char>));
  line.remove_prefix(word.size());
  return word;
}

}  // namespace

std::string_view GetCacheDescription(DocsCacheOperation operation) {
  const auto index = static_cast<size_t>(operation);
  if (index >= std::size(kOperationWords)) CHECK_NOT_HERE("unsupported operation");
  return kOperationWords[index];
}

std::optional<DocsCacheOperation> GetCacheOperation(std::string_view text) {
  const auto* word = std::ranges::find(kOperationWords, text);
  if (word == std::end(kOperationWords)) return std::nullopt;
  // A word's position is the operation's value, so the table must keep the order of the enum.
  return static_cast<DocsCacheOperation>(word - std::begin(kOperationWords));
}

bool IsValidCacheKey(std::string_view key) {
  // A space would cut the key when it is read back; ".", ".." or a slash would lead away from a
  // single folder within the cache.
  return !key.empty() && key != "." && key != ".." && std::ranges::none_of(key, [](char c) {
    return c == '/' || c == '\0' || IsAsciiWhitespace(c);
  });
}

std::string CacheOperationItem::ToString() const {
  return Format("{} {}\n", GetCacheDescription(operation), key);
}

void UpdateCacheEntryStatus(CacheEntry& entry, DocsCacheOperation operation) {
  if (operation == kLock || operation == kUnlock) entry.locked = operation == kLock;
  if (operation == kPersist || operation == kUnpersist) entry.persistent = operation == kPersist;
  if (operation == kOpen) ++entry.open_count;
  if (operation == kClose) --entry.open_count;
}

CacheOperationItem BuildOperationItem(const CacheEntry& entry) {
  return {entry.key, entry.locked ? kLock : kAccess};
}

std::optional<CacheOperationItem> BuildCacheOperationItem(std::string_view line) {
  const std::optional<DocsCacheOperation> operation = GetCacheOperation(TakeWord(line));
  const std::string_view key = TakeWord(line);
  if (!operation || !IsValidCacheKey(key)) return std::nullopt;
  return CacheOperationItem{std::string(key), *operation};
}

ErrorOr<JournalContent> ParseJournal(std::string_view text) {
  // Evaluated left to right, so each call takes the next line. A missing line compares unequal and
  // fails as well.
  if (TakeLine(text) != kJournalTag || TakeLine(text) != kJournalVersion) return BadHeaderError();
  const std::optional<std::string_view> blank = TakeLine(text);
  if (blank && !blank->empty()) return BadHeaderError();

  JournalContent content = {.header_complete = blank.has_value()};
  while (const std::optional<std::string_view> line = TakeLine(text)) {
    // Unreadable lines count too, so they add to the redundant ones that lead to compaction.
    ++content.line_count;
    if (auto item = BuildCacheOperationItem(*line)) content.records.push_back(*std::move(item));
  }
  return content;
}

}  // namespace brevane::docs::core::resource
