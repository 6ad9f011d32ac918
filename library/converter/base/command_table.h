// The commands of one document kind, as rows: which converter each `cmd_type` builds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs_meta.h"
#include "converter/base/convert.h"
#include "converter/base/job_outputs.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter {

// Builds a command's converter with its filters.
using CommandBuilder = ErrorOr<DocConverter> (*)();

struct CommandRow {
  CmdType cmd_type;
  CommandBuilder build;
  // The files that the command writes besides its answer, whatever its options.
  std::span<const JobOutput> outputs = {};
};

// A kind's commands. The import of a job with `async_switch` 1 is the kind's streamed import where
// it has one, decided per job so that a host's jobs in one process each get their own.
struct CommandTable {
  core::DocsType kind;
  std::span<const CommandRow> commands;
  const CommandRow* streamed_import = nullptr;  // Null: the import is the same either way.
};

// The converter of a command without filters.
template <typename Converter>
ErrorOr<DocConverter> BuildCommand() {
  return MakeOKWithShared<DocConverter>(std::make_shared<Converter>());
}

// The command's name, as the program's help gives it: "import", "convert_ooxml" and the like.
std::string_view CommandName(CmdType command);
// The row of `cmd_type` in `table`, or null for a command it lacks.
const CommandRow* FindCommand(const CommandTable& table, int32_t cmd_type, bool streamed);
// 1051 "unknown cmd type: N" for a command that `table` lacks, or "unknown cmd type: --cmd_type
// is missing" without one, followed by the commands that the table's kind takes.
ErrorRef UnknownCommand(const CommandTable& table, int32_t cmd_type);
// The converter of `cmd_type` in `table`, or UnknownCommand.
ErrorOr<DocConverter> BuildCommand(const CommandTable& table, int32_t cmd_type, bool streamed);

}  // namespace brevane::docs::converter
