/*
 * Turns row and column changes into protobuf messages that have one fixed written form. Each Apply
 * calls mutable accessors for their side effect: protobuf creates an absent submessage on such a
 * call, so the wrapper is written even when nobody set it. The constructors copy their arguments
 * without judging them, so bad input is only noticed when IsInvalid is asked.
 */
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"

#include <algorithm>

namespace brevane::docs::core::sheet {

void WrittenForm<mutation::pb::InsertDimensionMutationData>::Apply(
    mutation::pb::InsertDimensionMutationData& data) {
  data.mutable_index();
  data.mutable_count();
  data.mutable_sheet_id();
}

void WrittenForm<mutation::pb::DeleteDimensionMutationData>::Apply(
    mutation::pb::DeleteDimensionMutationData& data) {
  data.mutable_index();
  data.mutable_count();
  data.mutable_sheet_id();
}

void WrittenForm<mutation::pb::SetDimensionPropertiesMutationData>::Apply(
    mutation::pb::SetDimensionPropertiesMutationData& data) {
  data.mutable_sheet_id();
}

void WrittenForm<mutation::pb::SetSheetDimensionCountMutationData>::Apply(
    mutation::pb::SetSheetDimensionCountMutationData& data) {
  data.mutable_sheet_id();
}

// Equal ends pass: 3 to 3 is accepted, 3 to 2 is not.
bool IsDimensionRangeInvalid(const DimensionInfo& dimension) {
  const auto& range = dimension.range();
  return range.start_index() < 0 || range.end_index() < range.start_index();
}

SetDimensionPropertiesMutation::SetDimensionPropertiesMutation(
    const std::string& sheet_id, std::vector<std::shared_ptr<DimensionInfo>> dimensions) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  data_.mutable_dimensions()->Reserve(static_cast<int>(dimensions.size()));
  for (const auto& dimension : dimensions) {
    // Null pointers are dropped, so a list of nothing but nulls leaves the field empty, and
    // IsInvalid then refuses the mutation.
    if (dimension != nullptr) *data_.add_dimensions() = *dimension;
  }
}

bool SetDimensionPropertiesMutation::IsInvalid() const {
  return sheet_id().empty() || dimensions().empty() ||
         std::any_of(dimensions().begin(), dimensions().end(), IsDimensionRangeInvalid);
}

SetSheetDimensionCountMutation::SetSheetDimensionCountMutation(const std::string& sheet_id,
                                                               int32_t row_count,
                                                               int32_t col_count) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  data_.set_row_count(row_count);
  data_.set_col_count(col_count);
}

}  // namespace brevane::docs::core::sheet
