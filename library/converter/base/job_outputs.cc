#include "converter/base/job_outputs.h"

#include <string>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"

namespace brevane::docs::converter {

ErrorRef RefuseOutputsThatAreTheSource(const Opts& opts, std::span<const JobOutput> outputs) {
  const nio::FileSystem files = nio::GetLocalFileSystem();
  const nio::Path source(opts.src_path);
  // A missing source is the command's to answer, and no output can be it.
  if (opts.src_path.empty() || !files.FileExists(source).GetOr(false)) return {};
  for (const JobOutput& output : outputs) {
    const std::string& value = opts.*output.flag;
    if (value.empty()) continue;
    const std::string path = value + std::string(output.suffix);
    if (!files.IsSameFile(nio::Path(path), source).GetOr(false)) continue;
    return PathError(
        output.code, path, "cannot be written",
        Format("it is the source {}; {} must name another file", opts.src_path, output.flag_name));
  }
  return {};
}

}  // namespace brevane::docs::converter
