#pragma once

#include <memory>

#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/payload_kinds.h"

namespace brevane::docs::core::doc {

// Puts one of the BREVANE_DRAWING_DATA_KINDS into the drawing that refers to it. Only importers
// make these: the part is not in the record, so it is lost when a command is stored.
class UpdateDataMutation final : public DocMutation {
 public:
  static constexpr MutationType kKind = MutationType::kUpdateData;

  // A constructor for each part, and an accessor that answers null for any other part.
#define BREVANE_ROW(Message, accessor, ...)         \
  explicit UpdateDataMutation(model::Message part); \
  const model::Message* accessor() const;
  BREVANE_DRAWING_DATA_KINDS(BREVANE_ROW)
#undef BREVANE_ROW

  // Without the base length.
  std::shared_ptr<DocMutation> Clone() const override;

 private:
  // Never changed, so clones share it.
  std::shared_ptr<const google::protobuf::Message> part_;
};

}  // namespace brevane::docs::core::doc
