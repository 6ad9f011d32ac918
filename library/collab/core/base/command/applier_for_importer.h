#pragma once

#include <cstdint>

#include "collab/core/base/command/mutation.h"
#include "collab/core/base/docs/docs.h"

namespace brevane::docs::core {

// Applies an importer's mutation with `offset` added to its positions. Nothing is checked, and
// nothing reported: what the document refuses is left out.
using ApplierForImporter = void (*)(Docs& docs, const Mutation& mutation, int64_t offset);

// Each document kind that is imported past its executor has one.
class ApplierForImporterFactory {
 public:
  virtual ~ApplierForImporterFactory() = default;

  // Null for the kinds of mutation that importers do not make.
  virtual ApplierForImporter GetApplier(const Mutation& mutation) const = 0;
};

}  // namespace brevane::docs::core
