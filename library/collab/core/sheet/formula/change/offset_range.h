// Which cells a reference part reads from a block of formula cells, and which formula cells of a
// block read a given block, for parts stored against their formula cell.
#pragma once

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// Every cell that `part` refers to from some cell of `ref`: whole rows span columns 0 to 16384,
// whole columns rows 0 to 1048576. May be invalid (a relative reference above the first row).
Rect GetDepOffsetRangeByRefOffsetRangeAndPart(const model::CTFormulaRangeInfo& part,
                                              const Rect& ref);
// The formula cells of `ref` whose reference through `part` touches `dep`: `ref` itself for a null
// part; an invalid range when none does.
GridRange GetRefOffsetRangeByDepOffsetRangeAndPart(const GridRange& ref, const Rect& dep,
                                                   const model::CTFormulaRangeInfo* part);

}  // namespace brevane::docs::core::sheet::formula
