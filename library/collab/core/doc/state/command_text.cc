/*
 * Turns the command wrappers into UTF-8 strings when a log line is formatted, through the
 * serializer's text and JSON forms.
 */
#include "collab/core/doc/state/command_text.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/command/serializer/serializer.h"

namespace brevane::docs {

std::string Formatter<core::CommandText>::operator()(const core::CommandText& text) const {
  if (!text.command) return "null";
  return lexconv::ToU8String(core::doc::CommandToString(*text.command));
}

std::string Formatter<core::CommandListText>::operator()(const core::CommandListText& text) const {
  // The wrapper holds only a pointer, so the list must live until the line is formatted.
  return lexconv::ToU8String(core::doc::CommandsToString(*text.commands));
}

std::string Formatter<core::CommandJson>::operator()(const core::CommandJson& text) const {
  if (!text.command) return "invalid cmd";
  auto json = core::doc::DocSerializer().CommandWithMetaToJson(*text.command);
  return json.ok() ? lexconv::ToU8String(*json) : std::string("invalid cmd");
}

}  // namespace brevane::docs
