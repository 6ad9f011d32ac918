// The file that a new archive is written to, as a libzip source.
#pragma once

#include <zip.h>

#include <string>

namespace brevane::docs::nio::zip {

// A source for a new archive at `path`, for zip_open_from_source with ZIP_CREATE | ZIP_TRUNCATE.
// It writes as libzip's own file source does: into a new file beside `path` named after it, with
// the mode of the file it replaces or else the process's default, then renamed over `path` when
// the archive is committed and removed when it is not. An archive without entries removes `path`.
//
// libzip's own source names that file with bytes from the cryptographic random generator, whose
// set-up costs every job that writes a package about 7.5 M instructions; a name that no other file
// has is all the file needs. Returns null, and sets `error`, when libzip cannot make the source.
zip_source_t* NewArchiveFile(const std::string& path, zip_error_t* error);

}  // namespace brevane::docs::nio::zip
