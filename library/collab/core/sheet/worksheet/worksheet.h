#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/base/store/copy_on_write.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/core/sheet/object/formula_data.h"
#include "collab/core/sheet/object/merge_manager.h"
#include "collab/core/sheet/object/sheet_view.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/store/dimension.h"
#include "collab/core/sheet/store/side_grid.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/core/sheet/worksheet/cell_view.h"
#include "collab/core/sheet/worksheet/sheet.h"

namespace brevane::docs::core::sheet {

// A loaded grid sheet: its cell value grid and five side grids, row and column properties, merges,
// conditional formats, views, filter and loading mark. It reaches the workbook's shared stores
// through the sheet manager that owns it.
//
// Every part sits behind a copy-on-write pointer, so that copying a worksheet costs a few pointer
// copies and neither copy sees the other's changes. The const getters read; the mutable_ ones copy
// a part first when a copy of the sheet still shares it. Rows and columns are 0-based signed 32-bit
// indices below the sheet edge, counts positive: the appliers check them first.
class Worksheet final : public Sheet {
 public:
  Worksheet(std::string id, std::u16string name, int32_t row_count, int32_t col_count,
            SheetManager* manager, DependencyData dependency_data);

  model::STSheetType type() const override { return model::STSheetType_grid; }
  bool HasLoaded() const override { return true; }
  std::shared_ptr<Sheet> CloneFor(SheetManager* manager) const override;
  bool AssignFrom(const Sheet& other) override;

  SheetManager* manager() const { return manager_; }
  const ValueStore& value_store() const;
  ValueStore& mutable_value_store();
  const XfStore& xf_store() const;
  XfStore& mutable_xf_store();

  // ---- Structure ----

  // Moves counts, properties, the sheet view's split, the six grids, custom views, merges and the
  // loading mark; any type other than row or column changes nothing. Counts stop at the sheet's
  // edge, and cells that an insertion would push past it are dropped. Conditional formats, the
  // filter, tables, drawings, comments and workbook ranges are moved by their own managers.
  void InsertDimension(int32_t index, int32_t count, model::STDimensionType type);
  void DeleteDimension(int32_t index, int32_t count, model::STDimensionType type);

  void SheetViewInsertRow(int32_t index, int32_t count);
  void SheetViewInsertCol(int32_t index, int32_t count);
  void SheetViewDeleteRow(int32_t index, int32_t count);
  void SheetViewDeleteCol(int32_t index, int32_t count);

  // Row and column properties. They raise the counts to hold `last`; they are not content and
  // cost one run however many rows they span.
  void SetRowProperty(int32_t first, int32_t last, const model::CTRowSml& row);
  void SetColProperty(int32_t first, int32_t last, const model::CTCol& col);

  void Merge(const GridRange& range);
  void Unmerge(const GridRange& range);

  // ---- Cells ----

  void SetCellData(int32_t row, int32_t col, const CellData& data);
  std::shared_ptr<const CellData> GetCellDataOrNull(int32_t row, int32_t col) const {
    return cells_->GetCellDataOrNull(row, col);
  }
  // Valid until the next SetCellData on this sheet.
  const CellData* GetCellDataPtrOrNull(int32_t row, int32_t col) const {
    return cells_->GetCellDataPtrOrNull(row, col);
  }
  std::shared_ptr<CellData> GetCellDataOrCreate(int32_t row, int32_t col) const {
    return cells_->GetCellDataOrCreate(row, col, CellData::Empty());
  }
  void ClearCellData(int32_t row, int32_t col);

  void SetSupportData(int32_t row, int32_t col, const SupportData& data);
  std::shared_ptr<const SupportData> GetSupportDataOrNull(int32_t row, int32_t col) const {
    return support_data_->GetOrNull(row, col);
  }
  std::shared_ptr<SupportData> GetSupportDataOrCreate(int32_t row, int32_t col) const {
    return support_data_->GetOrCreate(row, col);
  }
  void ClearSupportData(int32_t row, int32_t col);
  void SetIgnoredError(int32_t row, int32_t col, model::STIgnoredErrorType kind);
  void ClearIgnoredError(int32_t row, int32_t col);
  bool HasIgnoredError(int32_t row, int32_t col, model::STIgnoredErrorType kind) const;
  std::optional<model::CTHyperlinkSml> GetHyperlink(int32_t row, int32_t col) const;
  void SetHyperlink(int32_t row, int32_t col, const model::CTHyperlinkSml& link);
  void ClearHyperlink(int32_t row, int32_t col);

  void SetTxData(int32_t row, int32_t col, const TxData& data);
  std::shared_ptr<const TxData> GetTxDataOrNull(int32_t row, int32_t col) const {
    return tx_data_->GetOrNull(row, col);
  }
  std::shared_ptr<TxData> GetTxDataOrCreate(int32_t row, int32_t col) const {
    return tx_data_->GetOrCreate(row, col);
  }
  void ClearTxData(int32_t row, int32_t col);

  void SetDataValidation(int32_t row, int32_t col, const DataValidation& validation);
  std::shared_ptr<const DataValidation> GetDataValidation(int32_t row, int32_t col) const {
    return data_validations_->GetOrNull(row, col);
  }
  std::shared_ptr<DataValidation> GetDataValidationOrCreate(int32_t row, int32_t col) const {
    return data_validations_->GetOrCreate(row, col);
  }
  void ClearDataValidation(int32_t row, int32_t col);

  void SetPivotTableCellData(int32_t row, int32_t col, const PivotTableCellData& data);
  std::shared_ptr<const PivotTableCellData> GetPivotTableCellDataOrNull(int32_t row,
                                                                        int32_t col) const {
    return pivot_cells_->GetCellDataOrNull(row, col);
  }
  std::shared_ptr<PivotTableCellData> GetPivotTableCellDataOrCreate(int32_t row,
                                                                    int32_t col) const {
    return pivot_cells_->GetCellDataOrCreate(row, col);
  }
  void ClearPivotTableCellData(int32_t row, int32_t col);

  void SetCfResult(int32_t row, int32_t col, const model::CTConditionalFormattingResult& result);
  void ClearCfResult(int32_t row, int32_t col);
  std::shared_ptr<const model::CTConditionalFormattingResult> GetCfResult(int32_t row,
                                                                          int32_t col) const {
    return cf_results_->GetOrNull(row, col);
  }

  // Cells that hold a value, a formula or a side record: the content that the budget of
  // limits::kMaxContentCells counts. Row and column properties are not content.
  int64_t content_cells() const;
  // The blocks of 64 by 32 ids that the six grids hold, each some 8 KiB however few of its cells
  // are written: the memory that limits::kMaxGridBlocks bounds, which a sparse sheet reaches long
  // before its content cells reach theirs.
  int64_t grid_blocks() const;

  // ---- Views and questions ----

  // A snapshot of one cell, which reads the workbook's stores.
  CellView GetCellView(int32_t row, int32_t col) const;
  CellView GetCellView(const Location& loc) const {
    return GetCellView(static_cast<int32_t>(loc.row), static_cast<int32_t>(loc.col));
  }
  // The same over the stored value record; valid until the next value written on this sheet.
  UnsafeCellView GetUnsafeCellView(int32_t row, int32_t col) const;

  // The cells of `rect` that hold a value record or side data (a hyperlink, ignored errors, text
  // data, a validation or a conditional-format result), row by row and each once. The walk follows
  // the blocks that the grids hold, not the area.
  std::vector<Location> StoredCellsIn(const Rect& rect) const;

  // The smallest block that holds every cell written or cleared in the value grid and the four
  // store-backed side grids; Rect::Empty() for a sheet where nothing was written.
  Rect GetUsedRange() const;

  std::optional<FilterView> GetFilterView() const;
  bool IsFilterHeader(int32_t row, int32_t col) const;
  bool IsRowHidden(int32_t row) const { return IsRowHiddenByFilter(row) || IsRowHiddenByUser(row); }
  bool IsRowHiddenByFilter(int32_t row) const;
  bool IsRowHiddenByUser(int32_t row) const;
  bool IsColHidden(int32_t col) const;

  // The workbook range of that id, whatever its sheet; the ranges of a kind on this sheet.
  std::shared_ptr<const WorkbookRange> GetWorkbookRange(const std::string& id) const;
  std::vector<std::shared_ptr<const WorkbookRange>> GetWorkbookRange(
      model::STWorkbookRangeType type) const;

  bool IsChunkLoadDone() const { return high_water_mark_->mark() >= row_count_ - 1; }

  // ---- Parts ----

  const model::CTSheetPr& sheet_pr() const { return *sheet_pr_; }
  model::CTSheetPr& mutable_sheet_pr() { return sheet_pr_.Mutable(); }
  const model::CTSheetView& sheet_view() const { return *sheet_view_; }
  model::CTSheetView& mutable_sheet_view() { return sheet_view_.Mutable(); }
  const std::optional<model::CTSheetFormatPr>& sheet_format_pr() const { return *sheet_format_pr_; }
  std::optional<model::CTSheetFormatPr>& mutable_sheet_format_pr() {
    return sheet_format_pr_.Mutable();
  }
  const ConditionalFormattingManager& conditional_formatting_manager() const {
    return *conditional_formats_;
  }
  ConditionalFormattingManager& mutable_conditional_formatting_manager() {
    return conditional_formats_.Mutable();
  }
  const Dimension& dimension() const { return *dimension_; }
  const MergeManager& merge_manager() const { return *merges_; }
  MergeManager& mutable_merge_manager() { return merges_.Mutable(); }
  const CustomSheetViewManager& custom_sheet_view_manager() const { return *custom_views_; }
  CustomSheetViewManager& mutable_custom_sheet_view_manager() { return custom_views_.Mutable(); }
  const std::string& filter_id() const { return filter_id_; }
  void set_filter_id(std::string id) { filter_id_ = std::move(id); }

  const CellDataGrid& cell_data_grid() const { return *cells_; }
  const SupportDataGrid& support_data_grid() const { return *support_data_; }
  const DataValidationGrid& data_validation_grid() const { return *data_validations_; }
  const ConditionalFormattingResultGrid& cf_result_grid() const { return *cf_results_; }
  const TxDataGrid& tx_data_grid() const { return *tx_data_; }
  const PivotTableCellDataGrid& pivot_table_cell_data_grid() const { return *pivot_cells_; }

  const DependencyData& dependency_data() const { return *dependency_data_; }
  DependencyData& mutable_dependency_data() { return dependency_data_.Mutable(); }
  const HighWaterMark& high_water_mark() const { return *high_water_mark_; }
  HighWaterMark& mutable_high_water_mark() { return high_water_mark_.Mutable(); }

 private:
  Worksheet(const Worksheet&) = default;
  Worksheet& operator=(const Worksheet&) = default;

  // Applies `shift` to the id grid of each of the six grids, in field order.
  template <typename Shift>
  void ShiftGrids(Shift shift);
  void ShiftSheetView(model::STDimensionType type, bool insert, int32_t index, int32_t count);

  SheetManager* manager_;
  CopyOnWrite<model::CTSheetPr> sheet_pr_;
  CopyOnWrite<model::CTSheetView> sheet_view_;
  CopyOnWrite<std::optional<model::CTSheetFormatPr>> sheet_format_pr_;
  CopyOnWrite<ConditionalFormattingManager> conditional_formats_;
  CopyOnWrite<Dimension> dimension_;
  CopyOnWrite<MergeManager> merges_;
  CopyOnWrite<CustomSheetViewManager> custom_views_;
  std::string filter_id_;
  CopyOnWrite<CellDataGrid> cells_;
  CopyOnWrite<SupportDataGrid> support_data_;
  CopyOnWrite<DataValidationGrid> data_validations_;
  CopyOnWrite<ConditionalFormattingResultGrid> cf_results_;
  CopyOnWrite<TxDataGrid> tx_data_;
  CopyOnWrite<PivotTableCellDataGrid> pivot_cells_;
  CopyOnWrite<DependencyData> dependency_data_;
  CopyOnWrite<HighWaterMark> high_water_mark_;
};

}  // namespace brevane::docs::core::sheet
