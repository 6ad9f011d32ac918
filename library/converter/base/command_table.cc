#include "converter/base/command_table.h"

#include "bedrock/text/format.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

const CommandRow* FindCommand(const CommandTable& table, int32_t cmd_type, bool streamed) {
  if (streamed && table.streamed_import != nullptr &&
      cmd_type == static_cast<int32_t>(CmdType::kImport)) {
    return table.streamed_import;
  }
  for (const CommandRow& row : table.commands) {
    if (static_cast<int32_t>(row.cmd_type) == cmd_type) return &row;
  }
  return nullptr;
}

ErrorRef UnknownCommand(int32_t cmd_type) {
  return MakeError(pb::kUnknownCmdType, Format("unkown cmd type: {}", cmd_type));
}

ErrorOr<DocConverter> BuildCommand(const CommandTable& table, int32_t cmd_type, bool streamed) {
  const CommandRow* row = FindCommand(table, cmd_type, streamed);
  if (row == nullptr) return UnknownCommand(cmd_type);
  return row->build();
}

}  // namespace brevane::docs::converter
