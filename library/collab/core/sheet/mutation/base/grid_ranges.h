// Stored grid ranges to and from the model's. Reading widens each index with its sign; writing
// keeps its low 32 bits, so the open bound 2147483647 passes through unchanged.
#pragma once

#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/pb/grid_range_data.pb.h"

namespace brevane::docs::core::sheet {

// An absent message reads as an empty sheet id and four zeros, which GridRange::IsInvalid refuses.
GridRange ToGridRange(const mutation::pb::GridRangeData& data);
void ToGridRangeData(const GridRange& range, mutation::pb::GridRangeData* data);
mutation::pb::GridRangeData ToGridRangeData(const GridRange& range);

std::vector<GridRange> ToGridRanges(
    const google::protobuf::RepeatedPtrField<mutation::pb::GridRangeData>& datas);
google::protobuf::RepeatedPtrField<mutation::pb::GridRangeData> ToGridRangeDatas(
    const std::vector<GridRange>& ranges);

}  // namespace brevane::docs::core::sheet
