// The builders of cell changes. A producer makes a fresh value store and style store for each
// mutation, builds each cell delta over them, and finally copies both stores whole into the
// mutation's value and style deltas, whose positions the deltas' ids then name.
//
//   auto values = std::make_shared<ValueStore>();
//   auto styles = std::make_shared<XfStore>();
//   CellDeltaBuilder cell(values, styles);
//   cell.SetStringValue("Total");
//   cell.SetFont(bold);
//   std::unique_ptr<CellDelta> delta = cell.GenerateCellDelta();
//   std::unique_ptr<ValueDelta> value_delta = cell.GenerateValueDelta();
//
// The builders never fail; what is left out is absent from the delta. Generating leaves a builder
// as it was but adds to the stores. A producer of many cells may keep one builder and take each
// cell's delta from it, which leaves it empty for the next cell.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"

namespace brevane::docs::core::sheet {

using mutation::pb::CellDelta;
using mutation::pb::ValueDelta;
using mutation::pb::XfDelta;

// The format of a cell: its fill, font, border, number format and alignment, each set, marked for
// clearing or left alone. What is set wins over its mark. Its protection and its quote prefix
// (text kept as text when edited) are only ever set: a cell format applied over another keeps the
// other's.
class XfDeltaBuilder {
 public:
  explicit XfDeltaBuilder(XfStore* xf_store) : xf_store_(xf_store) {}

  void SetFill(const model::CTFillSml& fill) { fill_ = std::make_shared<model::CTFillSml>(fill); }
  void SetFont(const model::CTFontSml& font) { font_ = std::make_shared<model::CTFontSml>(font); }
  void SetBorder(const model::CTBorderSml& border) {
    border_ = std::make_shared<model::CTBorderSml>(border);
  }
  void SetAlignment(const model::CTCellAlignment& alignment) {
    alignment_ = std::make_shared<model::CTCellAlignment>(alignment);
  }
  void SetProtection(const model::CTCellProtection& protection) {
    protection_ = std::make_shared<model::CTCellProtection>(protection);
  }
  void SetQuotePrefix() { quote_prefix_ = true; }
  // A built-in code, matched byte for byte, is named by its id; any other text, also the empty
  // one, is kept as a code of its own.
  void SetNumFmtPattern(const std::string& pattern);
  // A number format as it stands: one with a code is kept as a code of its own, a built-in one
  // too; one without is named by its id.
  void SetNumFmt(const model::CTNumFmtSml& format) {
    number_format_ = std::make_shared<model::CTNumFmtSml>(format);
  }
  void ClearFill() { clear_fill_ = true; }
  void ClearFont() { clear_font_ = true; }
  void ClearBorder() { clear_border_ = true; }
  void ClearNumFmtPattern() { clear_number_format_ = true; }
  void ClearAlignment() { clear_alignment_ = true; }
  void ClearAll();
  // Forgets all that was set and marked.
  void Reset();

  bool IsEmpty() const;
  // Interns the fill, font, border and number format into the style store; empty when the builder
  // is.
  model::CTXf GenerateXfDelta() const;

 private:
  XfStore* xf_store_;
  std::shared_ptr<model::CTFillSml> fill_;
  std::shared_ptr<model::CTFontSml> font_;
  std::shared_ptr<model::CTBorderSml> border_;
  std::shared_ptr<model::CTNumFmtSml> number_format_;
  std::shared_ptr<model::CTCellAlignment> alignment_;
  std::shared_ptr<model::CTCellProtection> protection_;
  bool quote_prefix_ = false;
  bool clear_fill_ = false;
  bool clear_font_ = false;
  bool clear_border_ = false;
  bool clear_number_format_ = false;
  bool clear_alignment_ = false;
};

// A cell's computed conditional format: a data bar and a format.
class CfResultBuilder {
 public:
  explicit CfResultBuilder(XfStore* xf_store) : xf_store_(xf_store), xf_(xf_store) {}

  void SetDataBarFormat(const model::CTDataBarFormat& data_bar) {
    data_bar_ = std::make_shared<model::CTDataBarFormat>(data_bar);
  }
  void ClearDataBarFormat() { data_bar_.reset(); }
  void ClearXf() { xf_.ClearAll(); }
  XfDeltaBuilder& xf() { return xf_; }
  void Reset() {
    xf_.Reset();
    data_bar_.reset();
  }

  bool IsEmpty() const { return data_bar_ == nullptr && xf_.IsEmpty(); }
  // None when empty. The format id is always written, so a result with only a data bar names the
  // empty format.
  std::optional<model::CTConditionalFormattingResult> GenerateCfResult() const;

 private:
  XfStore* xf_store_;
  XfDeltaBuilder xf_;
  std::shared_ptr<model::CTDataBarFormat> data_bar_;
};

// A cell's formula record: its cached result and its calculation data. Results are interned at
// once.
class CellFormulaBuilder {
 public:
  explicit CellFormulaBuilder(ValueStore* value_store) : value_store_(value_store) {}

  void SetFormulaCalcData(model::CTFormulaCalcData calc_data) {
    calc_data_ = std::move(calc_data);
    has_calc_data_ = true;
    calc_data_id_.reset();
  }
  void SetStringValue(const std::string& text);
  void SetNumberValue(double number);
  void SetBoolValue(bool value);
  void SetErrorValue(STErrorCode code);
  void SetErrorValue(STErrorCode code, model::STFormulaErrorMessageId message_id,
                     const std::vector<std::string>& message_args);
  // Kept as it stands, without looking for a built-in code.
  void SetNumFmtPattern(const std::string& pattern);
  void SetExtType(model::STCellExtType type);

  bool IsEmpty() const { return result_ == nullptr && !has_calc_data_ && !calc_data_id_; }
  // None when empty; interns the calculation data.
  std::optional<model::CTCellFormulaZuds> GenerateCellFormula() const;
  // Interns the calculation data now, moving it into the store; GenerateCellFormula then names it
  // by its id.
  void InternCalcData();
  void Reset() {
    result_.reset();
    has_calc_data_ = false;
    calc_data_id_.reset();
  }

 private:
  model::CTCellFormulaResult& Result(model::STCellValueType type, int32_t value_id);

  ValueStore* value_store_;
  std::shared_ptr<model::CTCellFormulaResult> result_;
  // Read only while `has_calc_data_`: the message stays for the next formula, so that setting one
  // allocates no new message of its own.
  model::CTFormulaCalcData calc_data_;
  bool has_calc_data_ = false;
  // Where the calculation data went, once interned.
  std::optional<int32_t> calc_data_id_;
};

// One cell's change: its value or formula, format, hyperlink, ignored error checks, validation,
// conditional formatting result, extended kind and value, and author. A later call of a setter
// replaces the earlier value. For the value and the format a clear mark wins over what was set;
// for the other parts what was set wins over the mark.
class CellDeltaBuilder {
 public:
  CellDeltaBuilder(std::shared_ptr<ValueStore> value_store, std::shared_ptr<XfStore> xf_store);

  void SetNumberValue(double number);
  void SetStringValue(const std::string& text);
  void SetBoolValue(bool value);
  void SetErrorValue(STErrorCode code);
  void SetRichString(model::CTRst text);
  void ClearValue() { clear_value_ = true; }

  // These make the cell a formula cell.
  void SetFormulaCalcData(model::CTFormulaCalcData calc_data) {
    formula_.SetFormulaCalcData(std::move(calc_data));
  }
  void SetFormulaResult(const std::string& text) { formula_.SetStringValue(text); }
  void SetFormulaResult(double number) { formula_.SetNumberValue(number); }
  void SetFormulaResult(bool value) { formula_.SetBoolValue(value); }
  void SetFormulaResult(STErrorCode code) { formula_.SetErrorValue(code); }
  void SetFormulaResult(STErrorCode code, model::STFormulaErrorMessageId message_id,
                        const std::vector<std::string>& message_args) {
    formula_.SetErrorValue(code, message_id, message_args);
  }
  void SetFormulaResultNumFmtPattern(const std::string& pattern) {
    formula_.SetNumFmtPattern(pattern);
  }
  void SetFormulaResultExtType(model::STCellExtType type) { formula_.SetExtType(type); }

  void SetDvResult(bool result) { dv_result_ = result; }
  void ClearDvResult() { clear_dv_result_ = true; }
  void SetDvRule(const model::CTDataValidation& rule) { dv_rule_ = rule; }
  void ClearDvRule() { clear_dv_rule_ = true; }
  void SetHyperlink(const model::CTHyperlinkSml& hyperlink) { hyperlink_ = hyperlink; }
  void ClearHyperlink() { clear_hyperlink_ = true; }
  // Each kind once; they are written in kind order, so that one input gives one output.
  void SetIgnoredErrorType(model::STIgnoredErrorType type) { ignored_errors_.insert(type); }
  void ClearIgnoredErrorType() { clear_ignored_errors_ = true; }
  void SetExtendedType(model::STCellExtType type) { extended_type_ = type; }
  void SetExtendedValue(const std::string& value) { extended_value_ = value; }
  void ClearExtendedValue() { clear_extended_value_ = true; }
  void SetAuthor(const std::string& author) { author_ = author; }
  void ClearAuthor() { clear_author_ = true; }

  void SetFill(const model::CTFillSml& fill) { xf_.SetFill(fill); }
  void SetFont(const model::CTFontSml& font) { xf_.SetFont(font); }
  void SetBorder(const model::CTBorderSml& border) { xf_.SetBorder(border); }
  void SetAlignment(const model::CTCellAlignment& alignment) { xf_.SetAlignment(alignment); }
  void SetProtection(const model::CTCellProtection& protection) { xf_.SetProtection(protection); }
  void SetQuotePrefix() { xf_.SetQuotePrefix(); }
  void SetNumFmtPattern(const std::string& pattern) { xf_.SetNumFmtPattern(pattern); }
  void SetNumFmt(const model::CTNumFmtSml& format) { xf_.SetNumFmt(format); }
  void ClearFill() { xf_.ClearFill(); }
  void ClearFont() { xf_.ClearFont(); }
  void ClearBorder() { xf_.ClearBorder(); }
  void ClearAlignment() { xf_.ClearAlignment(); }
  void ClearNumFmtPattern() { xf_.ClearNumFmtPattern(); }
  void ClearXf() { clear_xf_ = true; }

  void SetDataBarFormat(const model::CTDataBarFormat& data_bar) {
    cf_result_.SetDataBarFormat(data_bar);
  }
  void SetCfResultFill(const model::CTFillSml& fill) { cf_result_.xf().SetFill(fill); }
  void SetCfResultFont(const model::CTFontSml& font) { cf_result_.xf().SetFont(font); }
  void SetCfResultBorder(const model::CTBorderSml& border) { cf_result_.xf().SetBorder(border); }
  void SetCfResultAlignment(const model::CTCellAlignment& alignment) {
    cf_result_.xf().SetAlignment(alignment);
  }
  void SetCfResultNumFmtPattern(const std::string& pattern) {
    cf_result_.xf().SetNumFmtPattern(pattern);
  }
  void ClearCfResult() { clear_cf_result_ = true; }
  // The conditional-format part itself, for what the setters above do not reach.
  CfResultBuilder& cf_result() { return cf_result_; }

  bool IsEmpty() const;
  // Interns what the cell holds. A rich text or a number beyond 128 is added again at every call.
  std::unique_ptr<CellDelta> GenerateCellDelta() const;
  // GenerateCellDelta, with the formula's calculation data moved into the value store instead of
  // copied; the builder is then empty, as a new one over the same stores.
  std::unique_ptr<CellDelta> TakeCellDelta();
  // Forgets all that was set and marked; the stores keep what was interned.
  void Reset();
  // The whole value store, and the whole style store, in store order: also what other builders
  // over the same stores interned.
  std::unique_ptr<ValueDelta> GenerateValueDelta() const;
  std::unique_ptr<XfDelta> GenerateXfDelta() const;
  // GenerateValueDelta, with the texts and records moved out of the value store instead of copied:
  // the store, and so every builder over it, is left empty.
  std::unique_ptr<ValueDelta> TakeValueDelta();

 private:
  void GenerateValue(CellDelta& delta) const;
  void GenerateExtendedValue(CellDelta& delta) const;

  std::shared_ptr<ValueStore> value_store_;
  std::shared_ptr<XfStore> xf_store_;
  XfDeltaBuilder xf_;
  CfResultBuilder cf_result_;
  CellFormulaBuilder formula_;
  model::STCellType value_type_ = model::STCellType_PBDEFAULT;
  double number_ = 0;
  std::string text_;
  bool bool_value_ = false;
  STErrorCode error_code_{};
  model::CTRst rich_text_;
  std::optional<bool> dv_result_;
  std::optional<model::CTDataValidation> dv_rule_;
  std::optional<model::CTHyperlinkSml> hyperlink_;
  std::set<model::STIgnoredErrorType> ignored_errors_;
  std::optional<model::STCellExtType> extended_type_;
  std::string extended_value_;
  std::string author_;
  bool clear_value_ = false;
  bool clear_xf_ = false;
  bool clear_author_ = false;
  bool clear_hyperlink_ = false;
  bool clear_ignored_errors_ = false;
  bool clear_cf_result_ = false;
  bool clear_dv_result_ = false;
  bool clear_extended_value_ = false;
  bool clear_dv_rule_ = false;
};

}  // namespace brevane::docs::core::sheet
