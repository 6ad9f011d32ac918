#pragma once

#include "bedrock/error/error.h"

// The failures of the ZIP file system, told apart by code alone.

namespace brevane::docs::nio::zip {

// What libzip reports has libzip's own code added to this, but for its "Malloc failure": memory
// that libzip could not get, as under a limit on it, fails with OutOfMemoryError's code and
// libzip's words.
inline constexpr int kLibzipErrorBase = 10000;

// libzip's "Read error" as it looks at what lies at the archive's path: a part of the path is no
// folder, a name is too long, or links loop.
inline constexpr ErrorConst PathUnusableError{kLibzipErrorBase + 5, ""};
inline constexpr ErrorConst EntryNotWrittenError{10006, ""};
// libzip's "Failure to create temporary file": no file can be made beside the archive.
inline constexpr ErrorConst NoFileBesideError{kLibzipErrorBase + 12, ""};
// The archive or its directory is missing, or the name of a new entry is empty.
inline constexpr ErrorConst NoSuchFileError{10009, ""};
// The entry would inflate beyond limits::kMaxZipEntrySize.
inline constexpr ErrorConst EntryTooLargeError{10014, ""};
inline constexpr ErrorConst NotAnArchiveError{10019, ""};
// Two files of the archive have one name, whatever their case (ZipConfig::one_file_per_name).
inline constexpr ErrorConst TwiceNamedError{10021, ""};
// An empty name was looked up, or no bytes were asked for.
inline constexpr ErrorConst EmptyRequestError{10034, ""};
inline constexpr ErrorConst EntryRefusedError{10035, ""};
inline constexpr ErrorConst ClosedError{10036, ""};
// The entry's data is damaged: it does not inflate, or not to its recorded size and checksum.
inline constexpr ErrorConst EntryUnreadableError{10037, ""};
inline constexpr ErrorConst LocalFileUnusableError{10040, ""};
// The entry to read, or the local file to add, does not exist.
inline constexpr ErrorConst MissingFileError{10042, ""};
// libzip failed without saying why.
inline constexpr ErrorConst UnexplainedError{10043, ""};

}  // namespace brevane::docs::nio::zip
