// Writing one cell delta into a worksheet. A delta names its values and styles by position in the
// pools that travel with its mutation (a ValueDelta and an XfDelta); writing it turns each
// position into an id of the workbook's stores, merges style patches into the cell's own style,
// and sets or clears the cell's five records: value, support data, validation, conditional-format
// result and text data.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/mutation/cell/plain_cells.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class Worksheet;
struct ValueStore;
class XfStore;
struct CellData;

using mutation::pb::CellDelta;
using mutation::pb::ValueDelta;
using mutation::pb::XfDelta;

// The store ids that the pool positions of one mutation have been given on one worksheet, so that
// what many cells share is stored once. Made empty for each mutation and sheet.
class CellDeltaIdMapper {
 public:
  // kFormulas holds only the records that a second write to a cell without a formula gives the
  // same id: those that add no number of their own.
  enum Pool {
    kStrings,
    kXfs,
    kFonts,
    kFills,
    kBorders,
    kDataValidations,
    kFormulaCalcDatas,
    kFormulas
  };

  // The id recorded for `position`, or -1.
  int32_t Find(Pool pool, int32_t position) const {
    if (!KeyOf(pool, position)) return -1;
    const auto found = maps_[pool].find(position);
    return found == maps_[pool].end() ? -1 : found->second;
  }
  void Record(Pool pool, int32_t position, int32_t id) {
    if (KeyOf(pool, position)) maps_[pool][position] = id;
  }

  // From now on names position p of `pool` by keys[p], which must outlive this: a mutation given
  // in batches, whose value tables are numbered anew for each, keeps one mapper over them all, with
  // the entry of its whole table that each position of the batch's stands for. A position outside
  // `keys` is neither found nor recorded.
  void KeyPositions(Pool pool, const std::vector<int32_t>& keys) { keys_[pool] = &keys; }

  // Lets the writes move each calculation data of `values` into the store where they store it,
  // rather than copy it: for a value table whose owner lets go of its calculation data after the
  // write (a message on an arena is copied all the same, but for the models that the store
  // keeps already). What reads the models after the write reads those it moved from the store,
  // by the ids recorded here. `model_sources`, when given, holds for each calculation data of
  // `values` the position of the first one whose formula model is known to be equal
  // (PlainCells::model_sources); it must outlive this, what reads the models works each out once
  // per source, and a write gives a data the model of its source in the store.
  void MoveCalcDatasFrom(ValueDelta& values, const std::vector<int32_t>* model_sources = nullptr) {
    movable_ = &values;
    model_sources_ = model_sources;
  }
  // `values` where its calculation data may be moved, else null.
  ValueDelta* Movable(const ValueDelta& values) const {
    return movable_ == &values ? movable_ : nullptr;
  }
  // The model sources given with `values`, else null.
  const std::vector<int32_t>* ModelSources(const ValueDelta& values) const {
    return movable_ == &values ? model_sources_ : nullptr;
  }

 private:
  // Turns `position` into its key; false for one outside the keys of its pool.
  bool KeyOf(Pool pool, int32_t& position) const {
    const std::vector<int32_t>* keys = keys_[pool];
    if (keys == nullptr) return true;
    if (position < 0 || static_cast<size_t>(position) >= keys->size()) return false;
    position = (*keys)[position];
    return true;
  }

  absl::flat_hash_map<int32_t, int32_t> maps_[kFormulas + 1];
  const std::vector<int32_t>* keys_[kFormulas + 1] = {};
  ValueDelta* movable_ = nullptr;
  const std::vector<int32_t>* model_sources_ = nullptr;
};

// Which of a cell's records a delta changes.
bool IsRelevantToCellData(const CellDelta& delta);
bool IsRelevantToSupportData(const CellDelta& delta);
bool IsRelevantToDvResult(const CellDelta& delta);
bool IsRelevantToCfResult(const CellDelta& delta);
bool IsRelevantToTxData(const CellDelta& delta);

// A delta that carries a validation result without a validation, or a formula that brings a
// result without its calculation data.
bool HasInvalidResultInCellDelta(const CellDelta& delta, const ValueDelta& values);

// Whether every position of `delta` lies inside the pools, negative ones included. A delta that
// fails is not written: its mutation fails with 12002. O(size of the formula's argument list).
bool IsCellDeltaInBounds(const CellDelta& delta, const ValueDelta& values, const XfDelta& xfs);

// Writes all five records of the cell at (row, col), in the order value, support data, validation,
// conditional-format result, text data. The delta must be in bounds.
void ApplyCellDelta(int32_t row, int32_t col, const CellDelta& delta, const ValueDelta& values,
                    const XfDelta& xfs, Worksheet& worksheet, CellDeltaIdMapper& mapper);

void ApplyCellDeltaToCellDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                  const ValueDelta& values, const XfDelta& xfs,
                                  Worksheet& worksheet, CellDeltaIdMapper& mapper);
void ApplyCellDeltaToSupportDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                     Worksheet& worksheet);
void ApplyCellDeltaToDvGrid(int32_t row, int32_t col, const CellDelta& delta,
                            const ValueDelta& values, Worksheet& worksheet,
                            CellDeltaIdMapper& mapper);
void ApplyCellDeltaToCfResultGrid(int32_t row, int32_t col, const CellDelta& delta,
                                  const XfDelta& xfs, Worksheet& worksheet,
                                  CellDeltaIdMapper& mapper);
void ApplyCellDeltaToTxDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                Worksheet& worksheet);

// The formula ids that a plain batch's records got on one worksheet, by the ids of their
// calculation data and result, and their result's type; made empty for each batch and sheet.
using PlainFormulaIds = absl::flat_hash_map<std::tuple<int32_t, int32_t, int32_t>, int32_t>;

// The formula id in `store` of a plain batch's formula, whose calculation data has the id
// `calc_data_id` there and whose text result is in `texts`, laid over the cell's formula when
// `current` holds one: the id that the same formula gets from a delta. A record that a second
// write over a cell without a formula gives the same id is stored once, through `stored`.
int32_t PlainFormulaId(const PlainFormula& formula, int32_t calc_data_id,
                       std::span<const std::string_view> texts, const CellData& current,
                       ValueStore& store, PlainFormulaIds& stored);

// The style id of the patch at `position` of `xfs` laid over the style `current`: stored whole
// over style 0, merged into `current` otherwise (see MergeXf).
int32_t ConvertXfId(int32_t position, const XfDelta& xfs, int32_t current, XfStore& store,
                    CellDeltaIdMapper& mapper);

// Patches `target` with `source`: alignment field by field, then the number format, border,
// fill and font ids. Every other field of `target` stays.
void MergeXf(const model::CTXf& source, model::CTXf& target);

}  // namespace brevane::docs::core::sheet
