/*
 * Writes positions into 32-bit records and clones the two mutations that stand in for others
 * during transformation.
 */
#include "collab/core/doc/mutation/doc_mutation.h"

#include <algorithm>
#include <limits>

namespace brevane::docs::core::doc {

int32_t DocMutation::Narrow(int64_t position) {
  using Limits = std::numeric_limits<int32_t>;
  // The clamp comes before the cast: -3000000000 becomes -2147483648, where a bare cast would wrap
  // to 1294967296.
  return static_cast<int32_t>(std::clamp<int64_t>(position, Limits::min(), Limits::max()));
}

void DocMutation::SetKindAndSpan(int64_t start, int64_t end) {
  data_.set_type(static_cast<mutation::pb::Type>(kind_));
  set_start_idx(start);
  set_end_idx(end);
}

std::shared_ptr<DocMutation> EmptyMutation::Clone() const {
  return std::make_shared<EmptyMutation>();
}

std::shared_ptr<DocMutation> MultiMutation::Clone() const {
  return std::make_shared<MultiMutation>(content_);
}

}  // namespace brevane::docs::core::doc
