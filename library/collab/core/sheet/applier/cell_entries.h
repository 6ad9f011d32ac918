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
// What the steps read of a plain cell's delta: whether it sets a value or a formula, and that it
// brings no validation. The value, formula and style themselves are the write's alone; the steps
// find a formula's calculation data by the cell's `value` in the batch's formulas.
inline const mutation::pb::CellDelta& DeltaOf(const PlainCell& cell) {
  static const auto valued = [](model::STCellType type) {
    auto* delta = new mutation::pb::CellDelta();
    delta->set_type(type);
    delta->mutable_value_id()->set_value(0);
    return delta;
  };
  static const mutation::pb::CellDelta* const kValued = valued(model::STCellType_number);
  static const mutation::pb::CellDelta* const kFormula = valued(model::STCellType_formula);
  switch (cell.type) {
    case model::STCellType_PBDEFAULT:
      return mutation::pb::CellDelta::default_instance();
    case model::STCellType_formula:
      return *kFormula;
    default:
      return *kValued;
  }
}
inline const CellDependencies& DependenciesOf(const PlainCell&) {
  static const CellDependencies* const kNone = new CellDependencies();
  return *kNone;
}

}  // namespace brevane::docs::core::sheet
