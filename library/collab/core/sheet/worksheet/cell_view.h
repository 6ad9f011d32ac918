#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/store/side_grid.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The format part of a cell view: the cell's fonts, fills, borders and number format, each read
// from the style store by the ids of its xf. Every getter answers null or the empty text for a cell
// without a record or an xf without that part.
template <typename CellDataT>
class BaseXfView {
 public:
  BaseXfView(CellDataT cell_data, const XfStore* xf_store)
      : cell_data_(std::move(cell_data)), xf_store_(xf_store) {}

  std::shared_ptr<model::CTFontSml> GetFont() const;
  std::shared_ptr<model::CTFillSml> GetFill() const;
  std::shared_ptr<model::CTBorderSml> GetBorder() const;
  // The code of the xf's number format: a stored code from 300, a built-in one for 0 to 81,
  // "General" for the ids between; empty when the xf names none.
  std::string GetNumFmtPattern() const;
  // No fill, font, alignment or number format that shows.
  bool IsFormatEmpty() const;

 private:
  const model::CTXf* Xf() const;

  CellDataT cell_data_;
  const XfStore* xf_store_;
};

// Everything about one cell, decoded: typed values, formula, validation, format, emptiness. A view
// is a snapshot of the value record; it reads the stores, which it must not outlive, and is not
// used while the sheet changes. The typed getters are called only for a cell of their type (a
// caller tests type() first); any other call stops the program.
template <typename CellDataT>
class BaseCellView {
 public:
  BaseCellView(CellDataT cell_data, std::shared_ptr<const SupportData> support_data,
               std::shared_ptr<const TxData> tx_data,
               std::shared_ptr<const DataValidation> data_validation,
               std::shared_ptr<const model::CTConditionalFormattingResult> cf_result,
               const ValueStore* value_store, const XfStore* xf_store)
      : cell_data_(cell_data),
        support_data_(std::move(support_data)),
        tx_data_(std::move(tx_data)),
        data_validation_(std::move(data_validation)),
        cf_result_(std::move(cf_result)),
        value_store_(value_store),
        xf_store_(xf_store),
        xf_view_(std::move(cell_data), xf_store) {}

  // The value record, or null.
  const CellData* cell_data() const { return cell_data_ == nullptr ? nullptr : &*cell_data_; }
  bool has_value() const { return cell_data_ != nullptr; }
  model::STCellType type() const { return cell_data_->type; }
  const std::shared_ptr<const SupportData>& support_data() const { return support_data_; }
  const std::shared_ptr<const TxData>& tx_data() const { return tx_data_; }
  const std::shared_ptr<const DataValidation>& data_validation() const { return data_validation_; }
  const std::shared_ptr<const model::CTConditionalFormattingResult>& cf_result() const {
    return cf_result_;
  }

  bool IsEmpty() const;

  // A cell without a record reads as the store's string 0, the empty text of a workbook.
  std::string GetStringValue() const;
  // The stored number, whatever the value store's `mask_numbers`: the view also feeds the reverse
  // deltas of undo, the filters and the pivot tables, which a pseudo-random figure would corrupt,
  // so the formula engine alone masks the numbers that it reads (WorkbookData::GetCellValue).
  double GetNumberValue() const;
  bool GetBoolValue() const;
  int32_t GetErrorValue() const;  // A model error code.
  const model::CTRst& GetRichString() const;
  // The hyperlinks of a rich text's runs, in run order; empty for any other cell.
  std::vector<model::CTHyperlinkSml> GetRichStringHyperlinks() const;
  const model::CTCellFormulaZuds& GetFormula() const;
  // The calculation data of the cell's formula, or nothing; valid until its store next changes.
  std::optional<FormulaCalcDataRef> GetFormulaCalcData() const;
  bool GetDataValidationResult() const;
  const model::CTDataValidation& GetDataValidationRule() const;

  const BaseXfView<CellDataT>& xf_view() const { return xf_view_; }
  std::shared_ptr<model::CTFontSml> GetFont() const { return xf_view_.GetFont(); }
  std::shared_ptr<model::CTFillSml> GetFill() const { return xf_view_.GetFill(); }
  std::shared_ptr<model::CTBorderSml> GetBorder() const { return xf_view_.GetBorder(); }
  std::string GetNumFmtPattern() const { return xf_view_.GetNumFmtPattern(); }
  bool IsFormatEmpty() const { return xf_view_.IsFormatEmpty(); }

 private:
  const model::CTCellFormulaResult* FormulaResult(model::STCellValueType type) const;

  CellDataT cell_data_;
  std::shared_ptr<const SupportData> support_data_;
  std::shared_ptr<const TxData> tx_data_;
  std::shared_ptr<const DataValidation> data_validation_;
  std::shared_ptr<const model::CTConditionalFormattingResult> cf_result_;
  const ValueStore* value_store_;
  const XfStore* xf_store_;
  BaseXfView<CellDataT> xf_view_;
};

// The view with its own copy of the value record.
using CellView = BaseCellView<std::shared_ptr<const CellData>>;
// The view that points at the stored record; valid until the next value written on the sheet.
using UnsafeCellView = BaseCellView<const CellData*>;

// Whether a style shows nothing: absent wrappers read as their defaults; companion flags are not
// looked at. Null counts as empty.
bool IsEmptyStyle(const std::shared_ptr<model::CTBorderSml>& border);
bool IsEmptyStyle(const std::shared_ptr<model::CTFontSml>& font);
bool IsEmptyStyle(const model::CTPatternFill& pattern_fill);

extern template class BaseXfView<std::shared_ptr<const CellData>>;
extern template class BaseXfView<const CellData*>;
extern template class BaseCellView<std::shared_ptr<const CellData>>;
extern template class BaseCellView<const CellData*>;

}  // namespace brevane::docs::core::sheet
