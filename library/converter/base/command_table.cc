/*
 * Finds the row of a command table that serves a `cmd_type` and builds its converter. BuildCommand
 * looks the row up with FindCommand and, when there is none, answers with UnknownCommand, whose
 * message lists the commands that this table takes.
 */
#include "converter/base/command_table.h"

#include <string>

#include "bedrock/text/format.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

std::string_view CommandName(CmdType command) {
  switch (command) {
    case CmdType::kImport:
      return "import";
    case CmdType::kExport:
      return "export";
    case CmdType::kQuery:
      return "query";
    case CmdType::kW2W:
      return "w2w";
    case CmdType::kAtt:
      return "att";
    case CmdType::kConvertOOXML:
      return "convert_ooxml";
    case CmdType::kApply:
      return "apply";
    case CmdType::kJson2Bytes:
      return "j2b";
    case CmdType::kBytes2Json:
      return "b2j";
    case CmdType::kZlib2Json:
      return "z2j";
  }
  // Reached by a number cast to CmdType that matches no case above.
  return "?";
}

const CommandRow* FindCommand(const CommandTable& table, int32_t cmd_type, bool streamed) {
  // Streaming changes the row for an import only. A table without a streamed import falls through
  // to its ordinary import row, as does any other command with `streamed` set.
  if (streamed && table.streamed_import != nullptr &&
      cmd_type == static_cast<int32_t>(CmdType::kImport)) {
    return table.streamed_import;
  }
  for (const CommandRow& row : table.commands) {
    // Points into the table's own rows, so the result must not outlive them.
    if (static_cast<int32_t>(row.cmd_type) == cmd_type) return &row;
  }
  return nullptr;
}

ErrorRef UnknownCommand(const CommandTable& table, int32_t cmd_type) {
  std::string taken;
  for (size_t i = 0; i < table.commands.size(); ++i) {
    const CmdType command = table.commands[i].cmd_type;
    // Rows for import, export and query are joined as "N (import), N (export) or N (query)", with
    // N each command's number. The test for the first row comes first, so a single row gets no "
    // or ".
    taken += Format("{}{} ({})",
                    i == 0                           ? ""
                    : i + 1 == table.commands.size() ? " or "
                                                     : ", ",
                    static_cast<int32_t>(command), CommandName(command));
  }
  const std::string given =
      cmd_type == kFlagNotGiven ? std::string("--cmd_type is missing") : Format("{}", cmd_type);
  return MakeError(pb::kUnknownCmdType, Format("unknown cmd type: {}; doc_type {} takes "
                                               "--cmd_type {}",
                                               given, static_cast<int32_t>(table.kind), taken));
}

ErrorOr<DocConverter> BuildCommand(const CommandTable& table, int32_t cmd_type, bool streamed) {
  const CommandRow* row = FindCommand(table, cmd_type, streamed);
  if (row == nullptr) return UnknownCommand(table, cmd_type);
  return row->build();
}

}  // namespace brevane::docs::converter
