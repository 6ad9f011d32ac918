// Turns what a cell holds into a cell delta: the delta that writes it (generate), the delta that
// restores the parts of it that a forward delta is about to change (reverse), and the delta that
// pastes it elsewhere without the parts a paste leaves out (copy). The ids of a delta name entries
// of the value and style stores handed in; a CellDeltaBuilder over the same two stores gives the
// ValueDelta and XfDelta that travel with the deltas, so many cells share one pair of tables.
#pragma once

#include <cstdint>
#include <memory>

#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/worksheet/cell_view.h"

namespace brevane::docs::core::sheet {

// A forward delta with the tables its ids index. The tables belong to the mutation, which outlives
// the conversion. Its ids must lie inside them (IsCellDeltaInvalid false).
struct CellDeltaWithStore {
  CellDelta delta;
  const ValueDelta* values = nullptr;
  const XfDelta* styles = nullptr;
};

// The parts that a paste leaves out. A set bit of `cell_data` (hyperlink 1, xf 2, extended 4, data
// validation 8), of `value` (formula 1, rich string 2, mention 4) or of `xf` (number formats 1)
// takes that part out: the copy neither writes nor clears it.
struct ClearSlots {
  int32_t cell_data = 0;
  int32_t value = 0;
  int32_t xf = 0;
};

// Every part of a cell: value, style, author, hyperlink, ignored errors, conditional-format result,
// validation result and rule, extended value.
inline constexpr int32_t kAllCellSlots = 4095;
// The format part alone: fill, font, border, alignment and number format.
inline constexpr int32_t kStyleSlot = 0x4;

// The cell as it is seen: its view and the stores that the view's ids name.
struct SourceCell {
  const CellView& view;
  const ValueStore& values;
  const XfStore& styles;
};

// Generate mode: every part of the cell that `slot_mask` selects. Null when nothing is selected.
std::unique_ptr<CellDelta> GenerateCellDelta(const SourceCell& cell,
                                             std::shared_ptr<ValueStore> value_store,
                                             std::shared_ptr<XfStore> style_store,
                                             int32_t slot_mask = kAllCellSlots);
// Reverse mode: the parts that `forward` changes, as the cell holds them now. Null when `forward`
// changes nothing of the cell. A part of `forced` (by its slot, 1 << slot) is written whether or
// not the forward delta changes it here.
std::unique_ptr<CellDelta> GenerateReverseCellDelta(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward,
                                                    std::shared_ptr<ValueStore> value_store,
                                                    std::shared_ptr<XfStore> style_store,
                                                    uint32_t forced = 0);
// The slots (1 << slot) that a reverse over `cell` writes for `forward`.
uint32_t ReverseCellSlots(const SourceCell& cell, const CellDeltaWithStore& forward);
// Copy mode: every part but those of `clear_slots`.
std::unique_ptr<CellDelta> GenerateCopyCellDelta(const SourceCell& cell,
                                                 const ClearSlots& clear_slots,
                                                 std::shared_ptr<ValueStore> value_store,
                                                 std::shared_ptr<XfStore> style_store);
// The cell's fill, font, border or alignment that restores it against the forward delta's change
// of that part: the whole part when the forward delta clears the format or the part, the fields
// that undo the change when it changes the part; null when it leaves the part alone or the cell
// has none.
std::shared_ptr<const model::CTFillSml> ReverseFill(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward);
std::shared_ptr<const model::CTFontSml> ReverseFont(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward);
std::shared_ptr<const model::CTBorderSml> ReverseBorder(const SourceCell& cell,
                                                        const CellDeltaWithStore& forward);
std::shared_ptr<const model::CTCellAlignment> ReverseAlignment(const SourceCell& cell,
                                                               const CellDeltaWithStore& forward);
// The delta that clears every part of a cell; never null.
std::unique_ptr<CellDelta> GenerateClearCellDelta();

// Lists `delta` for the cell at (row, col); a null delta lists nothing.
void AppendCellDelta(SetRangeMutation::Positions& positions, int64_t row, int64_t col,
                     std::unique_ptr<CellDelta> delta);

}  // namespace brevane::docs::core::sheet
