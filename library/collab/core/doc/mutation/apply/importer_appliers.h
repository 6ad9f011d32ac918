#pragma once

#include "collab/core/base/command/applier_for_importer.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc::importerapplier {

// The appliers of a word import: for inserted text and ranges, properties, settings and drawing
// data. Unlike the executor's, they apply every property that a mutation carries whatever its type
// says, and always merge. They ignore story properties, temporary marks, and permission and quote
// ranges.
class DocumentApplierFactory : public ApplierForImporterFactory {
 public:
  ApplierForImporter GetApplier(const Mutation& mutation) const override;
  static ApplierForImporter GetApplier(MutationType type);
};

}  // namespace brevane::docs::core::doc::importerapplier
