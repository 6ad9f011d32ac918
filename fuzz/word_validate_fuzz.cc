// Validation reads documents that anything may have made: after random mutations applied without
// their checks, every validation must end with success or one of the document state's findings,
// and never crash.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bedrock/logging/log.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/validate/document_validator.h"

namespace doc = brevane::docs::core::doc;
using brevane::docs::core::FeatureSetType;

namespace {

// Success, or a code of the document state (16001 to 16026).
bool IsFinding(int32_t code) { return code == 0 || (code >= 16001 && code <= 16026); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brevane::docs::SetLogEnabled(false);
  const google::protobuf::LogSilencer silencer;
  if (size < 4) return 0;
  uint32_t seed = 0;
  std::memcpy(&seed, data, sizeof(seed));
  const auto document = std::make_shared<doc::Document>();
  doc::DocumentCommandExecutor executor;
  if (!executor.ExecuteCommand(*document, *doc::BuildCreateNewDocumentCommand()).ok()) abort();
  executor.options().check_mutations = false;
  doc::testing::RandomEditor editor(seed);
  // Each further byte is the size of one more command.
  for (size_t i = sizeof(seed); i < size && i < 64; ++i) {
    std::ignore = executor.ExecuteCommand(*document, *editor.Next(*document, 1 + data[i] % 16));
  }
  for (const FeatureSetType type :
       {FeatureSetType::kFullFeatureSet, FeatureSetType::kRestrictedFeatureSet}) {
    for (const doc::FixedMode mode : {doc::FixedMode::kNoFix, doc::FixedMode::kFix}) {
      if (!IsFinding(doc::ValidateDocs(document, type, std::nullopt, mode).result.code())) abort();
    }
  }
  return 0;
}
