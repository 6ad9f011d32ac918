/*
 * Holds one drawing part behind a pointer to its protobuf base class; each accessor finds out by
 * dynamic_cast whether the part is of its type.
 */
#include "collab/core/doc/mutation/update_data_mutation.h"

#include <utility>

namespace brevane::docs::core::doc {

#define BREVANE_ROW(Message, accessor, ...)                                             \
  UpdateDataMutation::UpdateDataMutation(model::Message part)                           \
      : DocMutation(kKind), part_(std::make_shared<model::Message>(std::move(part))) {} \
  const model::Message* UpdateDataMutation::accessor() const {                          \
    return dynamic_cast<const model::Message*>(part_.get());                            \
  }
BREVANE_DRAWING_DATA_KINDS(BREVANE_ROW)
#undef BREVANE_ROW

std::shared_ptr<DocMutation> UpdateDataMutation::Clone() const {
  auto clone = std::make_shared<UpdateDataMutation>(*this);
  // Empties only the clone's record. The part lives outside it, in `part_`, and so survives.
  clone->data().Clear();
  return clone;
}

}  // namespace brevane::docs::core::doc
