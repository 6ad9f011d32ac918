// Whether a cell delta fits the value and style tables that travel with it, and the conversion
// between the two forms of a cell delta.
#pragma once

#include <memory>

#include "collab/core/sheet/mutation/pb/cell_for_formula_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using mutation::pb::CellDelta;
using mutation::pb::CellDeltaForFormula;
using mutation::pb::ValueDelta;
using mutation::pb::XfDelta;

// True when an id of `delta` lies outside its table: its value by kind (numbers 0 to 128 stand for
// themselves), the formula record's calculation data and cached result, its format and that
// format's font, fill, border and custom number format, and its validation rule. Every id must be
// 0 or more. Nothing is looked up through an id before it is known to lie inside its table. The
// conditional formatting result and the clear marks are not checked. O(1).
bool IsCellDeltaInvalid(const CellDelta& delta, const ValueDelta& values, const XfDelta& styles);

// The same fields under the same names: the kind, the extended kind, and each of the nine fields
// with a clear mark, which is copied alone when set. The formula form's extended-kind mark and
// pivot table reference have no counterpart: they are dropped, or left for the caller to set.
template <typename To, typename From>
std::shared_ptr<To> CellFormulaDeltaToCellDelta(const From& from);

extern template std::shared_ptr<CellDelta> CellFormulaDeltaToCellDelta<CellDelta>(
    const CellDeltaForFormula&);
extern template std::shared_ptr<CellDeltaForFormula>
CellFormulaDeltaToCellDelta<CellDeltaForFormula>(const CellDelta&);

}  // namespace brevane::docs::core::sheet
