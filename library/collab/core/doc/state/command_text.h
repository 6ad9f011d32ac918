// Text forms of commands for log lines. Each is made only when a line that holds it is written,
// so that a state whose log level drops the line pays nothing for it.
#pragma once

#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/base/command/command.h"

namespace brevane::docs::core {

// The command's text form; "null" for none.
struct CommandText {
  const Command* command;
};
struct CommandListText {
  const CommandList* commands;
};
// The command's JSON form with its metadata; "invalid cmd" when it cannot be serialised.
struct CommandJson {
  const Command* command;
};

inline CommandText Text(const Command& command) { return {&command}; }
inline CommandText Text(const std::shared_ptr<Command>& command) { return {command.get()}; }
inline CommandListText Text(const CommandList& commands) { return {&commands}; }
inline CommandJson Json(const std::shared_ptr<Command>& command) { return {command.get()}; }

}  // namespace brevane::docs::core

namespace brevane::docs {

template <>
struct Formatter<core::CommandText> {
  std::string operator()(const core::CommandText& text) const;
};
template <>
struct Formatter<core::CommandListText> {
  std::string operator()(const core::CommandListText& text) const;
};
template <>
struct Formatter<core::CommandJson> {
  std::string operator()(const core::CommandJson& text) const;
};

}  // namespace brevane::docs
