// The undo of set-cell and set-range mutations: one set-range mutation that restores, of every
// cell the mutation changes, the parts that it changes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/line_format.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Up to this many cells a set-cell reverse lists each cell that needs restoring. Beyond, cells that
// hold nothing share one set-cell mutation over the block and only stored cells are listed, so that
// formatting whole columns costs what the sheet holds rather than a position per cell.
constexpr int64_t kCellByCellReverse = 4096;

struct ReverseStores {
  std::shared_ptr<ValueStore> values = std::make_shared<ValueStore>();
  std::shared_ptr<XfStore> styles = std::make_shared<XfStore>();
};

void AppendReverse(const Worksheet& sheet, int64_t row, int64_t col,
                   const CellDeltaWithStore& forward, const ReverseStores& stores,
                   SetRangeMutation::Positions& positions, uint32_t forced = 0) {
  const CellView view = sheet.GetCellView(static_cast<int32_t>(row), static_cast<int32_t>(col));
  const SourceCell cell{view, sheet.value_store(), sheet.xf_store()};
  std::unique_ptr<CellDelta> delta =
      GenerateReverseCellDelta(cell, forward, stores.values, stores.styles, forced);
  AppendCellDelta(positions, row, col, std::move(delta));
}

Mutations MakeSetRange(const GridRange& range, std::unique_ptr<SetRangeMutation::Positions> cells,
                       const ReverseStores& stores, Mutations mutations = {}) {
  if (cells->empty()) return mutations;
  const CellDeltaBuilder tables(stores.values, stores.styles);
  mutations.push_back(std::make_shared<SetRangeMutation>(
      range, std::move(cells), tables.GenerateXfDelta(), tables.GenerateValueDelta()));
  return mutations;
}

}  // namespace

Mutations ReverseSetCellMutation(const std::shared_ptr<Mutation>& mutation,
                                 const std::shared_ptr<Workbook>& workbook) {
  const auto& change = static_cast<const SetCellMutation&>(*mutation);
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(change.sheet_id());
  const GridRange range = change.range();
  const CellDelta* delta = change.cell_delta();
  if (sheet == nullptr || range.IsInvalid() || delta == nullptr ||
      IsCellDeltaInvalid(*delta, change.value_delta(), change.xf_delta())) {
    return {};
  }
  // The applier writes the cells inside the sheet's counts.
  const Rect rect{range.rect.start,
                  {std::min<int64_t>(range.rect.end.row, sheet->row_count() - 1),
                   std::min<int64_t>(range.rect.end.col, sheet->col_count() - 1)}};
  if (rect.IsInvalid()) return {};
  const CellDeltaWithStore forward{*delta, &change.value_delta(), &change.xf_delta()};
  const ReverseStores stores;
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  const int64_t area = (rect.end.row - rect.start.row + 1) * (rect.end.col - rect.start.col + 1);
  // Written by what the sheet holds: the cells that the plan lists, and the lines' properties.
  // A small block without line changes is listed cell by cell, as below.
  const std::optional<SparseCellWrite> plan = PlanSparseCellWrite(change, *sheet);
  if (plan && (plan->lines || area > kCellByCellReverse)) {
    for (const Location& cell : plan->cells) {
      AppendReverse(*sheet, cell.row, cell.col, forward, stores, *positions);
    }
    Mutations mutations = MakeSetRange(range, std::move(positions), stores);
    if (!plan->lines) return mutations;
    google::protobuf::RepeatedPtrField<DimensionInfo> lines;
    *lines.Add() = *plan->lines;
    std::vector<std::shared_ptr<DimensionInfo>> infos =
        GenerateReverseDimensionInfos(sheet->dimension(), lines);
    if (!infos.empty()) {
      mutations.push_back(
          std::make_shared<SetDimensionPropertiesMutation>(change.sheet_id(), std::move(infos)));
    }
    return mutations;
  }
  if (area <= kCellByCellReverse) {
    for (int64_t row = rect.start.row; row <= rect.end.row; ++row) {
      for (int64_t col = rect.start.col; col <= rect.end.col; ++col) {
        AppendReverse(*sheet, row, col, forward, stores, *positions);
      }
    }
    return MakeSetRange(range, std::move(positions), stores);
  }
  // What a cell that holds nothing needs, laid over the whole block first; every stored cell then
  // restores those parts too, since the block's delta reaches it as well.
  const CellView blank(nullptr, nullptr, nullptr, nullptr, nullptr, &sheet->value_store(),
                       &sheet->xf_store());
  const SourceCell blank_cell{blank, sheet->value_store(), sheet->xf_store()};
  const uint32_t blank_slots = ReverseCellSlots(blank_cell, forward);
  Mutations mutations;
  if (blank_slots != 0) {
    const ReverseStores blank_stores;
    std::unique_ptr<CellDelta> blank_delta =
        GenerateReverseCellDelta(blank_cell, forward, blank_stores.values, blank_stores.styles);
    const CellDeltaBuilder tables(blank_stores.values, blank_stores.styles);
    mutations.push_back(
        std::make_shared<SetCellMutation>(GridRange(range.sheet_id, rect), std::move(blank_delta),
                                          tables.GenerateXfDelta(), tables.GenerateValueDelta()));
  }
  for (const Location& cell : sheet->StoredCellsIn(rect)) {
    AppendReverse(*sheet, cell.row, cell.col, forward, stores, *positions, blank_slots);
  }
  return MakeSetRange(range, std::move(positions), stores, std::move(mutations));
}

Mutations ReverseSetRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>& workbook) {
  const auto& change = static_cast<const SetRangeMutation&>(*mutation);
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(change.sheet_id());
  if (sheet == nullptr || change.range().IsInvalid()) return {};
  // Refused whole by the applier: no reverse.
  for (const CellDeltaAtPosition& entry : change.positions()) {
    if (entry.row_index() < 0 || entry.col_index() < 0 ||
        IsCellDeltaInvalid(entry.cell_delta(), change.value_delta(), change.xf_delta())) {
      return {};
    }
  }
  const ReverseStores stores;
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  for (const CellDeltaAtPosition& entry : change.positions()) {
    if (!entry.has_cell_delta()) continue;
    const CellDeltaWithStore forward{entry.cell_delta(), &change.value_delta(), &change.xf_delta()};
    AppendReverse(*sheet, entry.row_index(), entry.col_index(), forward, stores, *positions);
  }
  return MakeSetRange(change.range(), std::move(positions), stores);
}

}  // namespace brevane::docs::core::sheet
