// The undo of a copy-paste: per mapping, one set-range mutation that restores, of every cell the
// paste reaches, the parts that the paste changes. The paste's copy of the source cell is built as
// a forward delta, against which the destination cell as it is now gives the reverse. Only the
// cells that the applier writes are visited (PastedCells).
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/pb/copy_paste_mutation_data.pb.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/paste_cells.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The parts of a reverse, by the converter's slot numbers.
constexpr uint32_t kValuePart = 1u << 0;
constexpr uint32_t kStylePart = 1u << 1;
constexpr uint32_t kExtendedPart = 1u << 4;
constexpr uint32_t kAuthorPart = 1u << 5;

bool IsPlainValue(model::STCellType type) {
  return type == model::STCellType_bool || type == model::STCellType_number ||
         type == model::STCellType_error || type == model::STCellType_string;
}

// The parts that the applier changes where the copy delta does not say so, or says less: a value
// that is not plain (a formula pasted as its result, a rich string rewritten), the default format
// of a row or column that an empty destination takes, and a to-do item that is cleared.
uint32_t ForcedParts(const Worksheet& sheet, const CellView& source, const Location& at,
                     const ClearSlots& slots) {
  uint32_t parts = 0;
  if (source.cell_data() != nullptr && !IsPlainValue(source.cell_data()->type)) {
    parts |= kValuePart;
  }
  if (sheet.GetCellDataPtrOrNull(static_cast<int32_t>(at.row), static_cast<int32_t>(at.col)) ==
          nullptr &&
      GetDefaultStyle(sheet, at.row, at.col)) {
    parts |= kStylePart;
  }
  const bool pastes_text = ((slots.cell_data >> mutation::pb::CellDataSlot_extended) & 1) == 0;
  if (pastes_text && source.tx_data() != nullptr &&
      source.tx_data()->ext_type == model::STCellExtType_todo) {
    parts |= kExtendedPart | kAuthorPart;
  }
  return parts;
}

}  // namespace

Mutations ReverseCopyPasteMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>& workbook) {
  const auto& change = static_cast<const CopyPasteMutation&>(*mutation);
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(change.sheet_id());
  // Refused by the applier: no reverse.
  if (sheet == nullptr || change.IsInvalid()) return {};
  const ClearSlots slots{.cell_data = change.cell_data_clear_slots(),
                         .value = change.value_clear_slots(),
                         .xf = change.xf_clear_slots()};
  Mutations reverse;
  for (const PasteMapping& mapping : change.mappings()) {
    const std::optional<PasteBlocks> blocks = ClipPasteBlocks(
        *sheet, ToGridRange(mapping.source()).rect, ToGridRange(mapping.destination()).rect);
    if (!blocks) continue;
    auto values = std::make_shared<ValueStore>();
    auto styles = std::make_shared<XfStore>();
    auto positions = std::make_unique<SetRangeMutation::Positions>();
    for (const Location& at : PastedCells(*sheet, *blocks)) {
      const CellView source = sheet->GetCellView(blocks->SourceOf(at.row, at.col));
      // The copy's ids stay local to the cell; the reverses share the mapping's tables.
      auto copy_values = std::make_shared<ValueStore>();
      auto copy_styles = std::make_shared<XfStore>();
      std::unique_ptr<CellDelta> copy = GenerateCopyCellDelta(
          {source, sheet->value_store(), sheet->xf_store()}, slots, copy_values, copy_styles);
      if (copy == nullptr) continue;
      const CellDeltaBuilder copy_tables(copy_values, copy_styles);
      const std::unique_ptr<ValueDelta> copy_value_delta = copy_tables.GenerateValueDelta();
      const std::unique_ptr<XfDelta> copy_xf_delta = copy_tables.GenerateXfDelta();
      const CellDeltaWithStore forward{*copy, copy_value_delta.get(), copy_xf_delta.get()};
      const CellView target = sheet->GetCellView(at);
      std::unique_ptr<CellDelta> delta =
          GenerateReverseCellDelta({target, sheet->value_store(), sheet->xf_store()}, forward,
                                   values, styles, ForcedParts(*sheet, source, at, slots));
      // A destination without a format gets none back, whatever the paste gave it; restoring its
      // parts one by one would keep the pasted format's others, such as its protection.
      const bool unformatted = target.cell_data() == nullptr || target.cell_data()->xf_id == 0;
      if (delta != nullptr && unformatted && delta->has_xf_id()) {
        delta->clear_xf_id();
        delta->set_xf_id_i(true);
      }
      AppendCellDelta(*positions, at.row, at.col, std::move(delta));
    }
    if (positions->empty()) continue;
    const CellDeltaBuilder tables(values, styles);
    reverse.push_back(std::make_shared<SetRangeMutation>(
        GridRange(change.sheet_id(), blocks->destination), std::move(positions),
        tables.GenerateXfDelta(), tables.GenerateValueDelta()));
  }
  return reverse;
}

}  // namespace brevane::docs::core::sheet
