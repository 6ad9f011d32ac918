// The files that a job writes, named by its flags, and what guards them: none may be the job's
// source.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// A file that a command writes: the value of the flag `flag_name`, held in `flag`, and `suffix`.
// An empty flag names no file.
struct JobOutput {
  std::string Opts::* flag;
  std::string_view flag_name;
  // What the job answers when the file is its source: the code of a file that cannot be written.
  int32_t code = pb::kWiteBinFileError;
  std::string_view suffix = {};
};

// The result of nearly every command.
inline constexpr JobOutput kDestination{.flag = &Opts::dst_path, .flag_name = "dst_path"};
inline constexpr JobOutput kWritesDestination[] = {kDestination};

// The first output that names the job's source, however it is spelt (through "." and "..", a
// symbolic link or a hard link), as "PATH cannot be written: it is the source SRC; FLAG must name
// another file" with the output's code. Looks only at the files' status, so it comes before
// anything is written; an output or a source that does not exist passes.
ErrorRef RefuseOutputsThatAreTheSource(const Opts& opts, std::span<const JobOutput> outputs);

}  // namespace brevane::docs::converter
