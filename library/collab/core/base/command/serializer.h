/*
 * Defines the contract through which a document kind turns commands into protobuf bytes or JSON
 * and back. Each direction comes for one command and for a list, and the caller chooses between
 * forms with and without metadata. Failures come back through ErrorOr rather than as an empty
 * result.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"

namespace brevane::docs::core {

// Writes the commands of one document kind as protobuf bytes or as their JSON mapping, and reads
// them back. Only the operations with "Meta" in their name carry metadata. Implementations hold no
// state, so threads may share one.
class Serializer {
 public:
  using Bytes = std::vector<uint8_t>;
  using BytesView = std::span<const uint8_t>;

  virtual ~Serializer() = default;

  virtual ErrorOr<Bytes> CommandToBytes(const Command& command) const = 0;
  virtual ErrorOr<Bytes> CommandWithMetaToBytes(const Command& command) const = 0;
  virtual ErrorOr<Bytes> CommandsToBytes(const CommandList& commands) const = 0;
  virtual ErrorOr<Bytes> CommandsWithMetaToBytes(const CommandList& commands) const = 0;

  virtual ErrorOr<Command> BytesToCommand(BytesView bytes) const = 0;
  virtual ErrorOr<Command> BytesToCommandWithMeta(BytesView bytes) const = 0;
  virtual ErrorOr<CommandList> BytesToCommands(BytesView bytes) const = 0;
  virtual ErrorOr<CommandList> BytesToCommandsWithMeta(BytesView bytes) const = 0;

  virtual ErrorOr<std::string> CommandToJson(const Command& command) const = 0;
  virtual ErrorOr<std::string> CommandsToJson(const CommandList& commands) const = 0;
  virtual ErrorOr<std::u16string> CommandToU16Json(const Command& command) const = 0;
  virtual ErrorOr<std::u16string> CommandsToU16Json(const CommandList& commands) const = 0;
  // From here on the writers give UTF-16 although their names do not say so.
  virtual ErrorOr<std::u16string> CommandWithMetaToJson(const Command& command) const = 0;
  virtual ErrorOr<std::u16string> CommandsWithMetaToJson(const CommandList& commands) const = 0;
  virtual ErrorOr<std::u16string> MetaToJson(const Command::Meta& meta) const = 0;

  // The argument's character type picks the overload. The writers need separate names for their
  // encodings, because C++ cannot overload on the return type alone.
  virtual ErrorOr<Command> JsonToCommand(std::string_view json) const = 0;
  virtual ErrorOr<Command> JsonToCommand(std::u16string_view json) const = 0;
  // Takes UTF-8 only, so the UTF-16 output of CommandWithMetaToJson has to be converted before it
  // is read back here.
  virtual ErrorOr<Command> JsonWithMetaToCommand(std::string_view json) const = 0;
  virtual ErrorOr<CommandList> JsonToCommands(std::string_view json) const = 0;
  virtual ErrorOr<CommandList> JsonToCommands(std::u16string_view json) const = 0;
};

}  // namespace brevane::docs::core
