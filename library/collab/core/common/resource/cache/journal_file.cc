/*
 * Stores the journal as text under names that Locate picks by what a file begins with, not by its
 * name alone. The public methods ask Locate anew on each call, since the folder may have changed
 * in between. Read and Append serve a running journal; Replace writes a temporary file and swaps
 * it in by way of the backup, and HandleBackupFile settles what an interrupted swap left behind.
 */
#include "collab/core/common/resource/cache/journal_file.h"

#include <cstdint>
#include <optional>
#include <string>

#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::resource {
namespace {

using nio::GetLocalFileSystem;

// Ends a line that was cut. A line feed alone could turn "DELETE abc" into a record for "ab", while
// no key holds a slash.
constexpr std::string_view kCutLineEnd = "/\n";

bool Exists(const nio::Path& path) {
  return GetLocalFileSystem().FileExists(path, nio::LinkOption::kNoFollowLinks).GetOr(false);
}

// Up to `count` bytes of a regular file; nothing for any other file, or if it cannot be read.
std::optional<std::string> Peek(const nio::Path& path, nio::Whence start, int64_t count) {
  const auto status = GetLocalFileSystem().GetFileStatus(path, nio::LinkOption::kNoFollowLinks);
  if (!status.ok() || status->type != nio::FileKind::kRegular) return std::nullopt;
  // Answered before the seek, as LeadIn starts one byte from the end, which an empty file does not
  // have.
  if (status->size == 0) return "";
  const auto source = nio::Scoped(GetLocalFileSystem().OpenReadRandomly(path));
  nio::Buffer buffer;
  if (!source.ok() || !source->Seek(start).ok() || !source->Read(buffer, count).ok()) {
    return std::nullopt;
  }
  return buffer.ReadUtf8();
}

enum class Beginning { kTagLine, kPartOfTagLine, kForeign };

Beginning ReadBeginning(const nio::Path& path) {
  const std::string crlf_line = Format("{}\r\n", kJournalTag);
  // Fourteen bytes, enough for the tag with either line end. With a plain line feed the first
  // thirteen decide.
  const std::optional<std::string> bytes = Peek(path, {}, std::ssize(crlf_line));
  if (!bytes) return Beginning::kForeign;
  if (bytes == crlf_line || bytes->starts_with(Format("{}\n", kJournalTag))) {
    return Beginning::kTagLine;
  }
  // Both "" and "brev" are beginnings of the tag. Another program's file may hold those too, so
  // Locate accepts them under the tagged name only.
  return kJournalTag.starts_with(*bytes) ? Beginning::kPartOfTagLine : Beginning::kForeign;
}

ErrorOr<nio::Sink> Open(const nio::Path& path, nio::WriteMode mode) {
  return nio::Scoped(GetLocalFileSystem().OpenWrite(path, {.write_mode = mode}));
}

ErrorOr<void> WriteAndClose(const nio::Sink& sink, std::string_view text) {
  const int64_t size = std::ssize(text);
  RETURN_IF_ERROR(nio::WriteAll(sink, nio::Buffer::Wrap(text.data(), size), size));
  RETURN_IF_ERROR(sink.Flush());
  return sink.Close();
}

// What must precede further lines of the journal at `path`.
std::string_view LeadIn(const nio::Path& path) {
  const std::optional<std::string> last = Peek(path, {-1, nio::WhenceOrigin::kFromEnd}, 1);
  // A journal that is new or was removed is empty here, so its first record brings the header
  // along. If two processes both do so, the second header replays as three unreadable lines.
  if (!last || last->empty()) return kJournalHeader;
  return last == "\n" ? "" : kCutLineEnd;
}

}  // namespace

ErrorOr<nio::Path> JournalFile::Locate(std::string_view name) const {
  const nio::Path spare = folder_ / Format("{}.{}", kJournalTag, name);
  // The tagged name comes first: once "brevane.docs.journal" exists, it stays in use even if
  // "journal" becomes free.
  if (Exists(spare)) {
    if (ReadBeginning(spare) == Beginning::kForeign) return AlreadyExistsError();
    return spare;
  }
  const nio::Path plain = folder_ / name;
  // A file "journal" with only part of the tag does not count as the journal's own, so the spare
  // name is returned.
  return !Exists(plain) || ReadBeginning(plain) == Beginning::kTagLine ? plain : spare;
}

ErrorOr<JournalContent> JournalFile::Read() const {
  ASSIGN_OR_RETURN(const nio::Path path, Locate(kJournalFile));
  if (!Exists(path)) return NotFoundError();
  ASSIGN_OR_RETURN(const std::string text, GetLocalFileSystem().ReadFile(path));
  return ParseJournal(text);
}

ErrorOr<void> JournalFile::Create() const {
  const ErrorOr<nio::Path> path = Locate(kJournalFile);
  // Overwriting from the start leaves the records behind the header in the file, where the next
  // start can read them.
  const ErrorOr<nio::Sink> sink = path.ok() ? Open(*path, nio::WriteMode::kOverwrite) : path.error;
  if (!sink.ok()) {
    kJournalLogger.E("CreateJournal create failed {}", sink);
    return sink.error;
  }
  ErrorOr<void> written = WriteAndClose(*sink, kJournalHeader);
  if (written.ok()) {
    kJournalLogger.I("CreateJournal succeed");
  } else {
    kJournalLogger.E("CreateJournal write failed {}", written);
  }
  return written;
}

ErrorOr<void> JournalFile::Append(std::string_view lines) const {
  if (lines.empty()) {
    kJournalLogger.E("WriteBuffer error, buffer size is {}", lines.size());
    return InvalidArgumentError();
  }
  const ErrorOr<nio::Path> located = Locate(kJournalFile);
  const nio::Path path = located.GetOr(folder_ / kJournalFile);
  const ErrorOr<nio::Sink> sink =
      located.ok() ? Open(path, nio::WriteMode::kAppend) : located.error;
  if (!sink.ok()) {
    kJournalLogger.E("WriteBuffer OpenWrite error is {}, path is {}", sink, path.text());
    return sink.error;
  }
  // Lead-in and lines go out as one piece, so that no other process's line comes between them.
  ErrorOr<void> written = WriteAndClose(*sink, Format("{}{}", LeadIn(path), lines));
  if (!written.ok()) {
    kJournalLogger.E("WriteBuffer Write error is {}, path is {}", written, path.text());
  }
  return written;
}

ErrorOr<void> JournalFile::Replace(std::string_view lines) const {
  const nio::FileSystem fs = GetLocalFileSystem();
  // All three are located before anything is written, so a foreign file under a tagged name stops
  // the swap while the journal is untouched.
  ASSIGN_OR_RETURN(const nio::Path journal, Locate(kJournalFile));
  ASSIGN_OR_RETURN(const nio::Path temp, Locate(kJournalTempFile));
  ASSIGN_OR_RETURN(const nio::Path backup, Locate(kJournalBackupFile));

  // Truncated, or the tail of a longer leftover would follow the new records.
  const ErrorOr<nio::Sink> sink = Open(temp, nio::WriteMode::kTruncate);
  if (!sink.ok()) {
    kJournalLogger.E("Rebuild open temp path failed {} , path {}", sink.code(), temp.text());
    return sink.error;
  }
  if (auto written = WriteAndClose(*sink, Format("{}{}", kJournalHeader, lines)); !written.ok()) {
    kJournalLogger.E("Rebuild write buffer failed {} ", written.code());
    static_cast<void>(fs.Remove(temp));  // without its tag, no later start would know it
    return written;
  }
  // The temporary file is complete and closed by now. After this move a stop leaves the backup and
  // the temporary file, after the next one the backup and the new journal.
  if (const auto moved = Exists(journal) ? fs.Move(journal, backup) : 0u; !moved.ok()) {
    kJournalLogger.E("Rename origin file failed, origin {}, backup {}, code {}", journal.text(),
                     backup.text(), moved.code());
    return moved.error;
  }
  if (const auto moved = fs.Move(temp, journal); !moved.ok()) {
    kJournalLogger.E("Rename temp path file failed, origin {}, temp {}, code {}", journal.text(),
                     temp.text(), moved.code());
    // Now, for the next append would make a new journal, and that would win over the backup.
    HandleBackupFile();
    return moved.error;
  }
  // The new journal is already in place, so a backup that stays is no failure; the next start that
  // is alone tries again to remove it.
  if (const auto removed = fs.Remove(backup); !removed.ok()) {
    kJournalLogger.E("remove back file {} failed {}", backup.text(), removed.code());
  }
  return {};
}

void JournalFile::HandleBackupFile() const {
  const nio::FileSystem fs = GetLocalFileSystem();
  if (const auto temp = Locate(kJournalTempFile); temp.ok()) static_cast<void>(fs.Remove(*temp));

  const ErrorOr<nio::Path> journal = Locate(kJournalFile);
  const ErrorOr<nio::Path> backup = Locate(kJournalBackupFile);
  if (!journal.ok() || !backup.ok() || !Exists(*backup)) return;
  // With both present the journal is the new one, moved in only after it was fully written, so the
  // backup is outdated.
  if (Exists(*journal)) {
    if (const auto removed = fs.Remove(*backup); !removed.ok()) {
      kJournalLogger.E("Remove backup file {} failed {}", backup->text(), removed.code());
    }
  } else if (const auto moved = fs.Move(*backup, *journal); !moved.ok()) {
    kJournalLogger.E("rename backup file origin{}, dest{} failed {}", backup->text(),
                     journal->text(), moved.code());
  }
}

}  // namespace brevane::docs::core::resource
