/*
 * Builds, checks and writes the set-cell and set-range mutations in their plain and formula forms.
 * A formula form splits its message on construction: range, tables and converted deltas go into an
 * inner plain mutation, and the pivot table references stay beside it, because the plain delta has
 * no field for them. Validity is the inner mutation's answer, and writing joins the two halves
 * again into a new message.
 */
#include "collab/core/sheet/mutation/cell/cell_mutations.h"

#include <algorithm>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/rules.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

// Gives up ownership: the caller must hand the raw pointer to an owner at once. The null test
// matters because a null passed to `set_allocated_*` would just clear the field, and the missing
// part would go unnoticed.
template <typename T>
T* TakeOrAbort(std::unique_ptr<T> part) {
  if (part == nullptr) CHECK_NOT_HERE("a set-cell or set-range mutation needs all its parts");
  return part.release();
}

}  // namespace

// Calling a `mutable_` accessor is enough to make a part present, and leaves one that is already
// there as it is. The cell delta is left out on purpose, so that `IsInvalid` can still tell that
// it is missing.
void WrittenForm<pb::SetCellMutationData>::Apply(pb::SetCellMutationData& data) {
  data.mutable_grid_range_data();
  data.mutable_xf_delta();
  data.mutable_value_delta();
}

void WrittenForm<pb::SetRangeMutationData>::Apply(pb::SetRangeMutationData& data) {
  data.mutable_grid_range_data();
  data.mutable_xf_delta();
  data.mutable_value_delta();
}

SetCellMutation::SetCellMutation(const GridRange& range, std::unique_ptr<CellDelta> cell_delta,
                                 std::unique_ptr<XfDelta> xf_delta,
                                 std::unique_ptr<ValueDelta> value_delta) {
  ToGridRangeData(range, data_.mutable_grid_range_data());
  data_.set_allocated_cell_delta(TakeOrAbort(std::move(cell_delta)));
  data_.set_allocated_xf_delta(TakeOrAbort(std::move(xf_delta)));
  data_.set_allocated_value_delta(TakeOrAbort(std::move(value_delta)));
}

GridRange SetCellMutation::range() const { return ToGridRange(data_.grid_range_data()); }

// The presence test comes before the delta check: an absent delta reads as an empty one, which
// names no ids and would pass.
bool SetCellMutation::IsInvalid() const {
  return IsGridRangeDataInvalid(data_.grid_range_data()) || !data_.has_cell_delta() ||
         IsCellDeltaInvalid(data_.cell_delta(), value_delta(), xf_delta());
}

SetRangeMutation::SetRangeMutation(const GridRange& range, std::unique_ptr<Positions> positions,
                                   std::unique_ptr<XfDelta> xf_delta,
                                   std::unique_ptr<ValueDelta> value_delta) {
  ToGridRangeData(range, data_.mutable_grid_range_data());
  // A repeated field has no `set_allocated_*`, so the list is swapped in without copying its
  // elements; `taken` then frees what the field held before.
  std::unique_ptr<Positions> taken(TakeOrAbort(std::move(positions)));
  data_.mutable_cell_delta_at_positions()->Swap(taken.get());
  data_.set_allocated_xf_delta(TakeOrAbort(std::move(xf_delta)));
  data_.set_allocated_value_delta(TakeOrAbort(std::move(value_delta)));
}

GridRange SetRangeMutation::range() const { return ToGridRange(data_.grid_range_data()); }

bool SetRangeMutation::IsInvalid() const {
  if (IsGridRangeDataInvalid(data_.grid_range_data()) || positions().empty()) return true;
  // All positions share one pair of tables, so one bad id in one position refuses the whole
  // mutation.
  const ValueDelta& values = value_delta();
  const XfDelta& styles = xf_delta();
  return std::any_of(positions().begin(), positions().end(), [&](const CellDeltaAtPosition& at) {
    return at.row_index() < 0 || at.col_index() < 0 || !at.has_cell_delta() ||
           IsCellDeltaInvalid(at.cell_delta(), values, styles);
  });
}

namespace {

// The inner mutation's message: the formula form's range and tables.
template <typename Plain, typename Formula>
std::unique_ptr<Plain> PlainMessage(Formula& formula) {
  // The swaps empty these three parts of the formula message instead of copying them; its cell
  // deltas stay, for the constructor to convert afterwards. The caller must therefore own the
  // message.
  auto plain = std::make_unique<Plain>();
  plain->mutable_grid_range_data()->Swap(formula.mutable_grid_range_data());
  plain->mutable_xf_delta()->Swap(formula.mutable_xf_delta());
  plain->mutable_value_delta()->Swap(formula.mutable_value_delta());
  return plain;
}

// The copying counterpart of `PlainMessage`: writing must leave the inner mutation whole, so
// nothing is swapped out of it.
template <typename Formula, typename Plain>
void WriteRangeAndTables(const Plain& plain, Formula* formula) {
  *formula->mutable_grid_range_data() = plain.grid_range_data();
  *formula->mutable_xf_delta() = plain.xf_delta();
  *formula->mutable_value_delta() = plain.value_delta();
}

}  // namespace

// Null data is treated as an empty message, which has no cell delta and is therefore refused by
// `IsInvalid`.
SetCellForFormulaMutation::SetCellForFormulaMutation(std::unique_ptr<Data> data) {
  if (data == nullptr) data = std::make_unique<Data>();
  auto plain = PlainMessage<pb::SetCellMutationData>(*data);
  // A message without a change builds an inner mutation without one, which refuses itself.
  if (data->has_cell_delta()) {
    *plain->mutable_cell_delta() = *CellFormulaDeltaToCellDelta<CellDelta>(data->cell_delta());
    // Saved here because the conversion drops the reference. A clear mark in the message needs no
    // saving, since a null reference is written as that mark.
    if (data->cell_delta().has_pivot_table_ref()) {
      pivot_table_ref_ = std::make_shared<CTPivotTableRef>(data->cell_delta().pivot_table_ref());
    }
  }
  inner_ = std::make_shared<SetCellMutation>(std::move(plain));
}

// Works on a copy, because the owning constructor swaps parts out of its message.
SetCellForFormulaMutation::SetCellForFormulaMutation(const Data& data)
    : SetCellForFormulaMutation(std::make_unique<Data>(data)) {}

std::unique_ptr<SetCellForFormulaMutation::Data> SetCellForFormulaMutation::GenerateData() const {
  auto data = std::make_unique<Data>();
  const CellDelta empty;
  const CellDelta* delta = inner_->cell_delta();
  std::shared_ptr<CellDeltaForFormula> converted =
      CellFormulaDeltaToCellDelta<CellDeltaForFormula>(delta != nullptr ? *delta : empty);
  if (pivot_table_ref_ != nullptr) {
    *converted->mutable_pivot_table_ref() = *pivot_table_ref_;
  } else {
    converted->set_pivot_table_ref_i(true);
  }
  data->mutable_cell_delta()->Swap(converted.get());
  WriteRangeAndTables(inner_->data(), data.get());
  return data;
}

SetRangeForFormulaMutation::SetRangeForFormulaMutation(std::unique_ptr<Data> data) {
  if (data == nullptr) data = std::make_unique<Data>();
  auto plain = PlainMessage<pb::SetRangeMutationData>(*data);
  const int count = data->cell_delta_at_positions_size();
  plain->mutable_cell_delta_at_positions()->Reserve(count);
  // Exactly one entry is added per position, null or not, so that index i means the same cell in
  // both lists when the message is written.
  pivot_table_refs_.reserve(count);
  for (const pb::CellDeltaAtPositionForFormula& at : data->cell_delta_at_positions()) {
    // Filling in the delta makes it present even when the message had none at this position, so
    // such a position counts as an empty change and is not refused for a missing delta.
    CellDeltaAtPosition* position = plain->add_cell_delta_at_positions();
    position->set_row_index(at.row_index());
    position->set_col_index(at.col_index());
    *position->mutable_cell_delta() = *CellFormulaDeltaToCellDelta<CellDelta>(at.cell_delta());
    pivot_table_refs_.push_back(
        at.cell_delta().has_pivot_table_ref()
            ? std::make_shared<CTPivotTableRef>(at.cell_delta().pivot_table_ref())
            : nullptr);
  }
  inner_ = std::make_shared<SetRangeMutation>(std::move(plain));
}

SetRangeForFormulaMutation::SetRangeForFormulaMutation(const Data& data)
    : SetRangeForFormulaMutation(std::make_unique<Data>(data)) {}

std::unique_ptr<SetRangeForFormulaMutation::Data> SetRangeForFormulaMutation::GenerateData() const {
  auto data = std::make_unique<Data>();
  const auto& positions = inner_->positions();
  // The inner mutation's positions can be changed through `inner()`, so the shorter length bounds
  // the loop and keeps the index inside both lists.
  const size_t count = std::min<size_t>(positions.size(), pivot_table_refs_.size());
  data->mutable_cell_delta_at_positions()->Reserve(static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    const CellDeltaAtPosition& at = positions[static_cast<int>(i)];
    pb::CellDeltaAtPositionForFormula* out = data->add_cell_delta_at_positions();
    out->set_row_index(at.row_index());
    out->set_col_index(at.col_index());
    std::shared_ptr<CellDeltaForFormula> converted =
        CellFormulaDeltaToCellDelta<CellDeltaForFormula>(at.cell_delta());
    if (pivot_table_refs_[i] != nullptr) {
      *converted->mutable_pivot_table_ref() = *pivot_table_refs_[i];
    } else {
      converted->set_pivot_table_ref_i(true);
    }
    // `converted` belongs to this pass of the loop alone, so its content can be swapped out
    // without a copy.
    out->mutable_cell_delta()->Swap(converted.get());
  }
  WriteRangeAndTables(inner_->data(), data.get());
  return data;
}

// Appends to the dependencies that the position already has, so a second call for the same array
// would list them twice. For an array of two by two cells whose root is its first cell, the root
// entry names all four cells and the bounds entries cover the other three.
void AddArrayDependencies(const GridRange& root, const GridRange& array,
                          CellDeltaAtPosition& position) {
  const auto add = [&position](mutation::pb::DynamicDependencyType type, const GridRange& range) {
    mutation::pb::DynamicDependency& dependency = *position.add_dynamic_dependencies();
    dependency.set_is_set(true);
    dependency.set_type(type);
    ToGridRangeData(range, dependency.mutable_range());
  };
  add(mutation::pb::DynamicDependencyType_array_root, array);
  for (const GridRange& piece : Subtract(array, root)) {
    add(mutation::pb::DynamicDependencyType_array_bounds, piece);
  }
}

}  // namespace brevane::docs::core::sheet
