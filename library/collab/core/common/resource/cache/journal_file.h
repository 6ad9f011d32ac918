#pragma once

#include <string_view>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/common/resource/cache/journal_record.h"

namespace brevane::docs::core::resource {

inline constexpr Logger kJournalLogger{"DiskCacheJournal"};

inline constexpr std::string_view kJournalFile = "journal";
inline constexpr std::string_view kJournalTempFile = "journal.tmp";
inline constexpr std::string_view kJournalBackupFile = "journal.bkp";

// The journal's three files in a folder that also holds other people's. A file is the journal's
// only if it starts with the journal's tag. Where a name is taken by anything else, that is left
// alone and "brevane.docs.<name>" serves instead.
class JournalFile {
 public:
  explicit JournalFile(nio::Path folder) : folder_(std::move(folder)) {}

  // NotFoundError without a journal.
  ErrorOr<JournalContent> Read() const;

  // Writes the header, over the start of the journal if there is one.
  ErrorOr<void> Create() const;

  // Appends whole lines in one write, so other processes may do the same at the same time. They
  // replay correctly even if the journal has been removed, or cut within a line.
  ErrorOr<void> Append(std::string_view lines) const;

  // The next two need the folder to themselves.

  // Replaces all records. Wherever this stops, the old journal or the new one is complete on disk.
  ErrorOr<void> Replace(std::string_view lines) const;

  // Finishes or undoes a Replace that stopped half way.
  void HandleBackupFile() const;

 private:
  // The path of the journal's own file for `name`, or where it may be made.
  ErrorOr<nio::Path> Locate(std::string_view name) const;

  const nio::Path folder_;
};

}  // namespace brevane::docs::core::resource
