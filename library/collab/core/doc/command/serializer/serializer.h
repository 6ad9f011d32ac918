#pragma once

#include <string>
#include <string_view>

#include "collab/core/base/command/serializer.h"

namespace brevane::docs::core::doc {

// The serializer of DocCommands; the messages are those of command/pb. A list is a message too,
// never a bare JSON array, and a command without metadata is written with empty metadata.
//
// Bytes fail with code 1 and no message, JSON with the status of the protobuf library. Unknown JSON
// members and enum names are ignored.
class DocSerializer : public Serializer {
 public:
  ErrorOr<Bytes> CommandToBytes(const Command& command) const override;
  ErrorOr<Bytes> CommandWithMetaToBytes(const Command& command) const override;
  ErrorOr<Bytes> CommandsToBytes(const CommandList& commands) const override;
  ErrorOr<Bytes> CommandsWithMetaToBytes(const CommandList& commands) const override;

  ErrorOr<Command> BytesToCommand(BytesView bytes) const override;
  ErrorOr<Command> BytesToCommandWithMeta(BytesView bytes) const override;
  ErrorOr<CommandList> BytesToCommands(BytesView bytes) const override;
  ErrorOr<CommandList> BytesToCommandsWithMeta(BytesView bytes) const override;

  ErrorOr<std::string> CommandToJson(const Command& command) const override;
  ErrorOr<std::string> CommandsToJson(const CommandList& commands) const override;
  ErrorOr<std::u16string> CommandToU16Json(const Command& command) const override;
  ErrorOr<std::u16string> CommandsToU16Json(const CommandList& commands) const override;
  ErrorOr<std::u16string> CommandWithMetaToJson(const Command& command) const override;
  ErrorOr<std::u16string> CommandsWithMetaToJson(const CommandList& commands) const override;
  ErrorOr<std::u16string> MetaToJson(const Command::Meta& meta) const override;

  ErrorOr<Command> JsonToCommand(std::string_view json) const override;
  ErrorOr<Command> JsonToCommand(std::u16string_view json) const override;
  ErrorOr<Command> JsonWithMetaToCommand(std::string_view json) const override;
  ErrorOr<CommandList> JsonToCommands(std::string_view json) const override;
  ErrorOr<CommandList> JsonToCommands(std::u16string_view json) const override;
};

// For log lines: the JSON with metadata, or "{serialized failed}".
std::u16string CommandToString(const Command& command);
std::u16string CommandsToString(const CommandList& commands);

}  // namespace brevane::docs::core::doc
