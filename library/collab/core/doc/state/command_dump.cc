/*
 * Serialises commands with their metadata, encodes the bytes as Base64 and writes the text to the
 * log in pieces. Both command printers pass through PrintBytes, which hands its text to
 * PrintCmdString.
 */
#include "collab/core/doc/state/command_dump.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/doc/command/serializer/serializer.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger{"DocDebugger"};

void PrintBytes(const ErrorOr<Serializer::Bytes>& bytes) {
  // The limit is on the bytes before encoding: 300000 bytes become 400000 Base64 characters, which
  // make 80 pieces of 5000.
  if (!bytes.ok() || bytes->size() > kMaxDumpBytes) {
    kLogger.I("PrintCommand failed.");
    return;
  }
  const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  PrintCmdString(crypt::Base64Encode(raw));
}

}  // namespace

void PrintCmdString(std::string_view text) {
  if (text.empty()) return;
  kLogger.I("PrintCommand start.");
  // substr shortens the last piece: 12000 characters go out at offsets 0, 5000 and 10000, the last
  // with 2000.
  for (size_t offset = 0; offset < text.size(); offset += kDumpChunkSize) {
    kLogger.I("cmd {}: {} <<<", static_cast<int32_t>(offset), text.substr(offset, kDumpChunkSize));
  }
  kLogger.I("PrintCommand end.");
}

void PrintCommandInByte(const std::shared_ptr<Command>& command) {
  if (!command) {
    kLogger.I("PrintCommand failed.");
    return;
  }
  PrintBytes(doc::DocSerializer().CommandWithMetaToBytes(*command));
}

void PrintCommandsInByte(const CommandList& commands) {
  PrintBytes(doc::DocSerializer().CommandsWithMetaToBytes(commands));
}

}  // namespace brevane::docs::core
