// Commands written into the log as Base64 text of their protobuf bytes with metadata, for the
// debug prints of a document state. Each dump is framed by "PrintCommand start." and
// "PrintCommand end." and cut into lines "cmd OFFSET: TEXT <<<" of at most kDumpChunkSize
// characters; the concatenated texts decode to the serialised bytes. Logged under "DocDebugger".
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "collab/core/base/command/command.h"

namespace brevane::docs::core {

// Larger serialisations are not dumped ("PrintCommand failed."): a log line per 5000 characters
// keeps a dump of the largest accepted message at 80 lines.
inline constexpr size_t kMaxDumpBytes = 300000;
inline constexpr size_t kDumpChunkSize = 5000;

void PrintCommandInByte(const std::shared_ptr<Command>& command);
void PrintCommandsInByte(const CommandList& commands);
// An empty text prints nothing.
void PrintCmdString(std::string_view text);

}  // namespace brevane::docs::core
