/*
 * Converts grid ranges between the stored message and the model type, singly or as whole lists.
 * The list forms and the returning form go through the two single conversions, so the field
 * mapping is written once per direction.
 */
#include "collab/core/sheet/mutation/base/grid_ranges.h"

#include <cstdint>

namespace brevane::docs::core::sheet {

GridRange ToGridRange(const mutation::pb::GridRangeData& data) {
  // Nothing is checked here: negative or reversed bounds come through as they stand.
  return GridRange(data.sheet_id(), Location{data.start_row_index(), data.start_col_index()},
                   Location{data.end_row_index(), data.end_col_index()});
}

void ToGridRangeData(const GridRange& range, mutation::pb::GridRangeData* data) {
  data->set_sheet_id(range.sheet_id);
  data->set_start_row_index(static_cast<int32_t>(range.rect.start.row));
  data->set_start_col_index(static_cast<int32_t>(range.rect.start.col));
  data->set_end_row_index(static_cast<int32_t>(range.rect.end.row));
  data->set_end_col_index(static_cast<int32_t>(range.rect.end.col));
}

mutation::pb::GridRangeData ToGridRangeData(const GridRange& range) {
  mutation::pb::GridRangeData data;
  ToGridRangeData(range, &data);
  return data;
}

std::vector<GridRange> ToGridRanges(
    const google::protobuf::RepeatedPtrField<mutation::pb::GridRangeData>& datas) {
  std::vector<GridRange> ranges;
  ranges.reserve(datas.size());
  for (const auto& data : datas) ranges.push_back(ToGridRange(data));
  return ranges;
}

google::protobuf::RepeatedPtrField<mutation::pb::GridRangeData> ToGridRangeDatas(
    const std::vector<GridRange>& ranges) {
  google::protobuf::RepeatedPtrField<mutation::pb::GridRangeData> datas;
  datas.Reserve(static_cast<int>(ranges.size()));
  // Add() appends an empty message that the list owns and returns its pointer, so each range is
  // written in place and keeps its order.
  for (const GridRange& range : ranges) ToGridRangeData(range, datas.Add());
  return datas;
}

}  // namespace brevane::docs::core::sheet
