/*
 * Turns stored lists of ranges into a map keyed by range type and back. Reading files the entries
 * in that map, and GenerateData walks it to build a new message. The map is ordered, so entries
 * stored as B, A come out as A, B.
 */
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"

#include "collab/core/sheet/mutation/base/grid_ranges.h"

namespace brevane::docs::core::sheet {

SetDirtyRangesMutation::SetDirtyRangesMutation(const Data& data)
    : evaluation_type_(data.evaluation_type()) {
  for (const mutation::pb::ManipulatedRange& entry : data.manipulated_ranges()) {
    // A later entry of a range type already filed is skipped before its ranges are converted, so
    // an empty duplicate cannot clear the first list.
    if (!ranges_.contains(entry.range_type())) {
      ranges_.emplace(entry.range_type(), ToGridRanges(entry.ranges()));
    }
  }
}

// Null data reads as the default message, which has no entries, so IsInvalid then returns true.
SetDirtyRangesMutation::SetDirtyRangesMutation(std::unique_ptr<Data> data)
    : SetDirtyRangesMutation(data != nullptr ? *data : Data::default_instance()) {}

SetDirtyRangesMutation::SetDirtyRangesMutation(mutation::pb::EvaluationType evaluation_type,
                                               const std::string& range_type,
                                               const std::vector<GridRange>& ranges)
    : evaluation_type_(evaluation_type) {
  ranges_.emplace(range_type, ranges);
}

std::unique_ptr<SetDirtyRangesMutation::Data> SetDirtyRangesMutation::GenerateData() const {
  auto data = std::make_unique<Data>();
  data->set_evaluation_type(evaluation_type_);
  data->mutable_manipulated_ranges()->Reserve(static_cast<int>(ranges_.size()));
  for (const auto& [range_type, ranges] : ranges_) {
    mutation::pb::ManipulatedRange* entry = data->add_manipulated_ranges();
    entry->set_range_type(range_type);
    *entry->mutable_ranges() = ToGridRangeDatas(ranges);
  }
  return data;
}

}  // namespace brevane::docs::core::sheet
