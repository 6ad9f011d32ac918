// Writing one cell delta into a worksheet. A delta names its values and styles by position in the
// pools that travel with its mutation (a ValueDelta and an XfDelta); writing it turns each
// position into an id of the workbook's stores, merges style patches into the cell's own style,
// and sets or clears the cell's five records: value, support data, validation, conditional-format
// result and text data.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <span>
#include <string_view>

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
    const auto found = maps_[pool].find(position);
    return found == maps_[pool].end() ? -1 : found->second;
  }
  void Record(Pool pool, int32_t position, int32_t id) { maps_[pool][position] = id; }

 private:
  absl::flat_hash_map<int32_t, int32_t> maps_[kFormulas + 1];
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

// The formula id in `store` of a plain batch's formula, whose text result is in `texts`, laid over
// the cell's formula when `current` holds one: the id that the same formula gets from a delta.
// The calculation data is copied, since the formula upkeep reads it after the write.
int32_t PlainFormulaId(const PlainFormula& formula, std::span<const std::string_view> texts,
                       const CellData& current, ValueStore& store);

// The style id of the patch at `position` of `xfs` laid over the style `current`: stored whole
// over style 0, merged into `current` otherwise (see MergeXf).
int32_t ConvertXfId(int32_t position, const XfDelta& xfs, int32_t current, XfStore& store,
                    CellDeltaIdMapper& mapper);

// Patches `target` with `source`: alignment field by field, then the number format, border,
// fill and font ids. Every other field of `target` stays.
void MergeXf(const model::CTXf& source, model::CTXf& target);

}  // namespace brevane::docs::core::sheet
