// Model files come from strangers: no command that their bytes hold may crash the executor, and
// a command that fails must leave the document as it was.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/document.h"

namespace doc = brevane::docs::core::doc;

namespace {

std::string Extracted(const doc::Document& document) {
  return doc::BuildExtractCmdFromDocCommand(document)->Data().SerializeAsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  const doc::DocSerializer serializer;
  auto command = serializer.BytesToCommand(std::span(data, size));
  if (!command.ok()) return 0;

  doc::Document document;
  doc::DocumentCommandExecutor executor;
  if (!executor.ExecuteCommand(document, *doc::BuildCreateNewDocumentCommand()).ok()) abort();
  const std::string before = Extracted(document);
  const auto result = executor.ExecuteCommandWithUndo(document, *command);
  if (!result.ok()) {
    if (Extracted(document) != before) abort();
    return 0;
  }
  // Whatever it made must survive extraction and replay.
  doc::Document replayed;
  if (!executor.ExecuteCommand(replayed, *doc::BuildExtractCmdFromDocCommand(document)).ok()) {
    abort();
  }
  std::ignore = executor.ExecuteCommand(document, *result->undo_command);
  return 0;
}
