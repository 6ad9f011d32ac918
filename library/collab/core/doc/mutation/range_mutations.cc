#include "collab/core/doc/mutation/range_mutations.h"

namespace brevane::docs::core::doc {

#define BREVANE_ROW(kind, field, Message, ...)                                \
  RangeMutation::RangeMutation(MutationType type, int64_t begin, int64_t end, \
                               model::Message range)                          \
      : DocMutation(type) {                                                   \
    SetKindAndSpan(begin, end);                                               \
    data().set_range_type(mutation::pb::kind);                                \
    data().mutable_id()->set_value(range.id().value());                       \
    *data().mutable_property()->mutable_##field() = std::move(range);         \
  }
BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW

std::shared_ptr<DocMutation> InsertRangeMutation::Clone() const {
  return std::make_shared<InsertRangeMutation>(*this);
}

std::shared_ptr<DocMutation> DeleteRangeMutation::Clone() const {
  return std::make_shared<DeleteRangeMutation>(*this);
}

}  // namespace brevane::docs::core::doc
