#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter {

// 1053 "src_path empty", then 1054 "dst_path empty" when `need_destination`.
ErrorRef CheckPaths(const Opts& opts, bool need_destination = true);

// CheckPaths, then CheckOutType: what a whole import needs before it reads anything.
ErrorRef CheckImportOpts(const Opts& opts);
// 1052 "unknown out type: N; --out_type takes …" when `out_type` is neither 1 nor 2, with
// "--out_type is missing" for N when the flag was not given.
ErrorRef CheckOutType(const Opts& opts);
// CheckPaths, then 1081 "tmp_path empty" when the export is to find its resources `by_patterns`
// (the files that the URL patterns name lie in `tmp_path`) and `tmp_path` is empty: what an export
// needs before it reads its model.
ErrorRef CheckExportOpts(const Opts& opts, bool by_patterns);
// 1052 "unknown out type: N; --out_type takes …" with the job's `out_type`, as CheckOutType.
ErrorRef UnknownOutType(const Opts& opts);

// "PATH cannot be read: it is a pipe; FLAG must name a file" with `code`, when `path` names a file
// that is there but is no plain file (a folder, a pipe, a device or a socket), after links. Looks
// only at the file's status, so that nothing waits on a pipe that no one writes or reads a device
// without end. Null for an empty path, a missing file and a plain one.
ErrorRef RefuseNoFile(int32_t code, const std::string& path, std::string_view flag_name);

// As RefuseNoFile, for a file that the job would write: "PATH cannot be written: it is a pipe;
// FLAG must name a file".
ErrorRef RefuseNoFileToWrite(int32_t code, const std::string& path, std::string_view flag_name);

// A source that is there but is no plain file (a folder, a pipe, a device or a socket), as
// "SRC cannot be read: it is a folder; src_path must name a file", with the code that the job's
// command answers for a source it cannot read: 1075 for an import or convert_ooxml, the import
// half's code for a round trip, 1005 where the command reads its source as text and 1007 where it
// reads a model, as RefuseNoFile. A missing source passes: each command tells it its own way.
ErrorRef RefuseSourceThatIsNoFile(const Opts& opts);

// CheckPaths, then 1080 "img_uri_pattern empty" or "att_uri_pattern empty": what a streamed import
// of any kind needs.
ErrorRef CheckStreamedImportOpts(const Opts& opts);

}  // namespace brevane::docs::converter
