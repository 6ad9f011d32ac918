// The copy-paste applier: copies blocks of a worksheet onto blocks of the same size on the same
// worksheet, each cell with its value, format, text data, hyperlink and validation, less the parts
// that the mutation's three bit sets leave out. Every source of every mapping is read before any
// destination is written, so overlapping blocks paste what they held before the mutation. A
// formula's relative references move with it, as when a shared formula is read. Only cells that
// hold something on the source or the destination side, or show the style of a source row or
// column, are visited (PastedCells), so that whole columns cost what the sheet holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/moved_formulas.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/pb/copy_paste_mutation_data.pb.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/paste_cells.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Whether the bit set leaves out the part of slot number `slot`.
constexpr bool Leaves(int32_t bits, int slot) { return ((bits >> slot) & 1) != 0; }

// What a paste writes into one destination cell, read before anything is written.
struct PastedCell {
  int32_t row = 0;
  int32_t col = 0;
  CellData data;
  std::optional<std::shared_ptr<const TxData>> tx;
  std::optional<std::optional<model::CTHyperlinkSml>> link;
  std::optional<std::shared_ptr<const DataValidation>> validation;
};

ErrorRef CheckCopyPaste(const Workbook& workbook, const Mutation& mutation,
                        const SheetPermission* permission) {
  const auto& change = AsSheetMutation<CopyPasteMutation>(mutation);
  const std::string sheet_id = change.sheet_id();
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(sheet_id);
  const int64_t rows = sheet->row_count();
  const int64_t cols = sheet->col_count();
  // An end equal to a count passes, as editors send it; the apply step cuts at the counts.
  for (const PasteMapping& mapping : change.mappings()) {
    if (mapping.source().end_row_index() > rows || mapping.destination().end_row_index() > rows ||
        mapping.source().end_col_index() > cols || mapping.destination().end_col_index() > cols) {
      return MutOutOfRangeError();
    }
  }
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(sheet_id, *permission, [&] {
    std::vector<GridRange> ranges;
    for (const PasteMapping& mapping : change.mappings()) {
      ranges.push_back(ToGridRange(mapping.destination()));
    }
    return ranges;
  });
}

void MarkPasted(Workbook& workbook, const Mutation& mutation) {
  DirtyRangeTracker& tracker = workbook.mutable_dirty_range_trackers().formula_tracker;
  for (const PasteMapping& mapping : AsSheetMutation<CopyPasteMutation>(mutation).mappings()) {
    tracker.AddDirtyRanges(kDirtyRangeForUserModify, {ToGridRange(mapping.destination())});
  }
}

// The text of a rich string as plain text: its text runs and mentions, and the address of each
// link.
std::string GetStrFromRichStr(const model::CTRst& rich) {
  std::string text;
  for (const model::CTRElt& run : rich.r()) {
    switch (run.type()) {
      case model::STREltType_mention:
      case model::STREltType_richText:
        text += run.t().value();
        break;
      case model::STREltType_hyperlink:
        text += run.hyperlink().url().value();
        break;
      default:
        break;
    }
  }
  return text;
}

// The rich string with its mentions, or its links, turned into plain text runs.
model::CTRst ClearRst(const model::CTRst& rich, bool keep_mentions, bool keep_links) {
  model::CTRst cleared = rich;
  for (model::CTRElt& run : *cleared.mutable_r()) {
    if (!keep_mentions && run.type() == model::STREltType_mention) {
      run.set_type(model::STREltType_richText);
      run.mutable_t();
      run.clear_mention();
    } else if (!keep_links && run.type() == model::STREltType_hyperlink) {
      run.set_type(model::STREltType_richText);
      run.clear_hyperlink();
    }
  }
  return cleared;
}

class Paste {
 public:
  Paste(Worksheet& sheet, const CopyPasteMutation& change)
      : sheet_(sheet),
        cell_data_(change.cell_data_clear_slots()),
        value_(change.value_clear_slots()),
        xf_(change.xf_clear_slots()),
        moved_(sheet) {}

  PastedCell Read(const PasteBlocks& blocks, const Location& at) {
    const Location from = blocks.SourceOf(at.row, at.col);
    const auto row = static_cast<int32_t>(from.row);
    const auto col = static_cast<int32_t>(from.col);
    PastedCell cell{.row = static_cast<int32_t>(at.row), .col = static_cast<int32_t>(at.col)};
    const std::shared_ptr<const CellData> source = sheet_.GetCellDataOrNull(row, col);
    const std::shared_ptr<const CellData> target = sheet_.GetCellDataOrNull(cell.row, cell.col);
    const CellData s = source != nullptr ? *source : BlankOf(row, col);
    cell.data = target != nullptr ? *target : BlankOf(cell.row, cell.col);
    // Two cells without a record are alike only when they show the same default style: an empty
    // cell of a styled row or column pastes as a blank cell of that style.
    const bool same_style = source == nullptr ? target == nullptr && s.xf_id == cell.data.xf_id
                                              : target != nullptr && source->xf_id == target->xf_id;
    if (!Leaves(cell_data_, mutation::pb::CellDataSlot_xf) && !same_style) {
      MergeStyle(s, cell.data);
    }
    ApplyValueToCellData(s, cell.data);
    if (cell.data.type == model::STCellType_formula) {
      cell.data.value_id = moved_.Get(cell.data.value_id, at.row - from.row, at.col - from.col);
    }
    if (!Leaves(cell_data_, mutation::pb::CellDataSlot_extended)) {
      cell.tx = sheet_.GetTxDataOrNull(row, col);
    }
    if (!Leaves(cell_data_, mutation::pb::CellDataSlot_hyperlink)) {
      cell.link = sheet_.GetHyperlink(row, col);
    }
    if (!Leaves(cell_data_, mutation::pb::CellDataSlot_data_validation)) {
      cell.validation = sheet_.GetDataValidation(row, col);
    }
    return cell;
  }

  void Write(const PastedCell& cell) {
    if (cell.data == CellData::Empty()) {
      sheet_.ClearCellData(cell.row, cell.col);
    } else {
      sheet_.SetCellData(cell.row, cell.col, cell.data);
    }
    if (cell.tx) {
      // A to-do item belongs to its cell: it is not pasted, and the destination's goes.
      const std::shared_ptr<const TxData>& tx = *cell.tx;
      if (tx != nullptr && tx->ext_type != model::STCellExtType_todo) {
        sheet_.SetTxData(cell.row, cell.col, *tx);
      } else {
        sheet_.ClearTxData(cell.row, cell.col);
      }
    }
    if (cell.link) {
      if (*cell.link) {
        sheet_.SetHyperlink(cell.row, cell.col, **cell.link);
      } else {
        sheet_.ClearHyperlink(cell.row, cell.col);
      }
    }
    if (cell.validation) {
      if (*cell.validation != nullptr) {
        sheet_.SetDataValidation(cell.row, cell.col, **cell.validation);
      } else {
        sheet_.ClearDataValidation(cell.row, cell.col);
      }
    }
  }

 private:
  // What an empty cell reads as: the blank value with the default format of its row or column.
  CellData BlankOf(int32_t row, int32_t col) {
    CellData blank = CellData::Empty();
    if (const std::optional<model::CTDxf> style = GetDefaultStyle(sheet_, row, col)) {
      blank.xf_id = sheet_.mutable_xf_store().DxfToXf(*style);
    }
    return blank;
  }

  const model::CTXf& XfOf(int32_t id) const {
    static const model::CTXf kNone;
    const XfStore& store = sheet_.xf_store();
    return store.XfExist(id) ? store.GetXf(id) : kNone;
  }

  // The source's border, number format, font, fill and alignment laid over the destination's
  // format, which keeps its other parts; a part the source lacks is cleared.
  void MergeStyle(const CellData& source, CellData& target) {
    const bool keep_borders = Leaves(xf_, mutation::pb::XFSlot_borders);
    const bool keep_formats = Leaves(xf_, mutation::pb::XFSlot_number_formats);
    if (!keep_borders && !keep_formats && target.xf_id == 0) {
      target.xf_id = source.xf_id;
      return;
    }
    if (source.xf_id == 0 && target.xf_id == 0) return;
    const model::CTXf& from = XfOf(source.xf_id);
    model::CTXf xf = XfOf(target.xf_id);
    auto take = [](bool has, const auto& part, auto* slot, auto clear) {
      if (has) {
        *slot = part;
      } else {
        clear();
      }
    };
    if (!keep_borders) {
      take(from.has_border_id(), from.border_id(), xf.mutable_border_id(),
           [&] { xf.clear_border_id(); });
    }
    if (!keep_formats) {
      take(from.has_num_fmt_id(), from.num_fmt_id(), xf.mutable_num_fmt_id(),
           [&] { xf.clear_num_fmt_id(); });
    }
    take(from.has_font_id(), from.font_id(), xf.mutable_font_id(), [&] { xf.clear_font_id(); });
    take(from.has_fill_id(), from.fill_id(), xf.mutable_fill_id(), [&] { xf.clear_fill_id(); });
    take(from.has_alignment(), from.alignment(), xf.mutable_alignment(),
         [&] { xf.clear_alignment(); });
    target.xf_id = sheet_.mutable_xf_store().SetXf(xf);
  }

  // The source's value in the target record, as the value bits allow.
  void ApplyValueToCellData(const CellData& source, CellData& target) {
    ValueStore& values = sheet_.mutable_value_store();
    target.type = source.type;
    target.value_id = source.value_id;
    if (source.type == model::STCellType_richString && source.value_id >= 0 &&
        static_cast<size_t>(source.value_id) < values.rich_strings.size()) {
      const model::CTRst& rich = values.rich_strings[source.value_id];
      const bool no_links = Leaves(cell_data_, mutation::pb::CellDataSlot_hyperlink);
      const bool no_mentions = Leaves(value_, mutation::pb::ValueSlot_mention);
      if (Leaves(value_, mutation::pb::ValueSlot_rich_string)) {
        target.type = model::STCellType_string;
        target.value_id = values.SetString(GetStrFromRichStr(rich));
      } else if (no_links || no_mentions) {
        // Copied first: adding to the list may move its entries.
        const model::CTRst cleared = ClearRst(rich, !no_mentions, !no_links);
        target.value_id = values.AddRichString(cleared);
      }
      return;
    }
    if (source.type != model::STCellType_formula ||
        !Leaves(value_, mutation::pb::ValueSlot_formula)) {
      return;
    }
    // Values only: the formula's last result. A formula not yet calculated has none, and pastes
    // as an empty cell rather than as its record's id.
    const model::CTCellFormulaResult* result =
        values.formulas.Exists(source.value_id)
            ? &values.formulas.Get(source.value_id).formula_result()
            : nullptr;
    const model::STCellType type =
        result != nullptr ? ConvertToSTCellType(result->type()) : model::STCellType_PBDEFAULT;
    const bool typed = type != model::STCellType_PBDEFAULT;
    target.type = typed ? type : model::STCellType_string;
    target.value_id = typed ? result->value_id().value() : 0;
  }

  Worksheet& sheet_;
  const int32_t cell_data_;
  const int32_t value_;
  const int32_t xf_;
  // The formula records made for moved formulas in this paste.
  MovedFormulas moved_;
};

ErrorRef PasteCells(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<CopyPasteMutation>(mutation);
  // Applied without its check, a mutation whose blocks differ in size changes nothing.
  if (change.IsInvalid()) return MutInvalidArgumentError();
  auto& worksheet = static_cast<Worksheet&>(sheet);
  Paste paste(worksheet, change);
  std::vector<PastedCell> pasted;
  std::vector<Rect> written;
  for (const PasteMapping& mapping : change.mappings()) {
    const std::optional<PasteBlocks> blocks = ClipPasteBlocks(
        worksheet, ToGridRange(mapping.source()).rect, ToGridRange(mapping.destination()).rect);
    if (!blocks) continue;
    Rect reach = Rect::Empty();
    for (const Location& cell : PastedCells(worksheet, *blocks)) {
      pasted.push_back(paste.Read(*blocks, cell));
      reach.Combine(cell);
    }
    if (!reach.IsInvalid()) written.push_back(reach);
  }
  // A cell that several mappings reach keeps what the last one wrote.
  for (const PastedCell& cell : pasted) paste.Write(cell);
  return RefreshFormulaModel(workbook, worksheet, written);
}

}  // namespace

const MutationApplier kCopyPasteApplier{
    .name = "CopyPasteApplier",
    .kind = mutation::pb::Type_copy_paste,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<CopyPasteMutation>,
    .check = CheckCopyPaste,
    .apply_in_workbook = MarkPasted,
    .apply_in_sheet = PasteCells,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
