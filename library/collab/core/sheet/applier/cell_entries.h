// What the set-range steps read of each cell they write: its place, its delta and its dynamic
// dependencies. The entries of a set-range mutation and the cells of a plain batch answer alike,
// so that both go through the same checks, marks and formula upkeep.
#pragma once

#include <cstdint>

#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using CellDependencies = google::protobuf::RepeatedPtrField<mutation::pb::DynamicDependency>;

inline int32_t RowOf(const mutation::pb::CellDeltaAtPosition& entry) { return entry.row_index(); }
inline int32_t ColOf(const mutation::pb::CellDeltaAtPosition& entry) { return entry.col_index(); }
inline const mutation::pb::CellDelta& DeltaOf(const mutation::pb::CellDeltaAtPosition& entry) {
  return entry.has_cell_delta() ? entry.cell_delta() : mutation::pb::CellDelta::default_instance();
}
inline const CellDependencies& DependenciesOf(const mutation::pb::CellDeltaAtPosition& entry) {
  return entry.dynamic_dependencies();
}

inline int32_t RowOf(const PlainCell& cell) { return cell.row; }
inline int32_t ColOf(const PlainCell& cell) { return cell.col; }
// What the steps read of a plain cell's delta: whether it sets a value, and that it brings no
// formula and no validation. The value and the style themselves are the write's alone.
inline const mutation::pb::CellDelta& DeltaOf(const PlainCell& cell) {
  static const mutation::pb::CellDelta* const kValued = [] {
    auto* delta = new mutation::pb::CellDelta();
    delta->set_type(model::STCellType_number);
    delta->mutable_value_id()->set_value(0);
    return delta;
  }();
  return cell.type == model::STCellType_PBDEFAULT ? mutation::pb::CellDelta::default_instance()
                                                  : *kValued;
}
inline const CellDependencies& DependenciesOf(const PlainCell&) {
  static const CellDependencies* const kNone = new CellDependencies();
  return *kNone;
}

}  // namespace brevane::docs::core::sheet
