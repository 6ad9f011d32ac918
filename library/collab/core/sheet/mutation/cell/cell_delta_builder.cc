/*
 * Collects the changes to one cell and turns them into a CellDelta that refers to values and
 * formats by id. Generating a cell puts its strings, numbers, formulas and formats into the two
 * stores, and the value and format deltas then write those stores out in id order. So the cells
 * come first and the store deltas last, or a cell could carry an id that its delta lacks.
 * Resetting the builder clears the cell but keeps the stores, which lets many cells share them.
 */
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"

#include <utility>

namespace brevane::docs::core::sheet {

void XfDeltaBuilder::SetNumFmtPattern(const std::string& pattern) {
  // A fresh message on each call keeps an id from an earlier pattern from staying beside a new
  // format code.
  number_format_ = std::make_shared<model::CTNumFmtSml>();
  // An empty pattern skips the lookup and is stored as an empty format code; a negative index is
  // taken to mean that the pattern is not built in.
  const int32_t built_in = pattern.empty() ? -1 : GetBuildinNumberFormatIndex(pattern);
  if (built_in >= 0) {
    number_format_->mutable_num_fmt_id()->set_value(built_in);
  } else {
    number_format_->mutable_format_code()->set_value(pattern);
  }
}

// Sets only the marks and leaves the parts alone: a part that is also set still wins over its mark
// in GenerateXfDelta.
void XfDeltaBuilder::ClearAll() {
  clear_fill_ = clear_font_ = clear_border_ = clear_number_format_ = clear_alignment_ = true;
}

// The store is left as it is, so parts interned for earlier formats keep their ids.
void XfDeltaBuilder::Reset() {
  fill_.reset();
  font_.reset();
  border_.reset();
  number_format_.reset();
  alignment_.reset();
  protection_.reset();
  quote_prefix_ = false;
  clear_fill_ = clear_font_ = clear_border_ = clear_number_format_ = clear_alignment_ = false;
}

bool XfDeltaBuilder::IsEmpty() const {
  return fill_ == nullptr && font_ == nullptr && border_ == nullptr && number_format_ == nullptr &&
         alignment_ == nullptr && protection_ == nullptr && !quote_prefix_ && !clear_fill_ &&
         !clear_font_ && !clear_border_ && !clear_number_format_ && !clear_alignment_;
}

// Each part ends in one of three states: set, which writes its id; cleared, which writes the `_i`
// mark; or neither, which leaves the field absent. Though const, the method adds parts to the
// store, which it reaches through a pointer.
model::CTXf XfDeltaBuilder::GenerateXfDelta() const {
  model::CTXf xf;
  if (IsEmpty()) return xf;
  if (fill_ != nullptr) {
    xf.mutable_fill_id()->set_value(xf_store_->SetFill(*fill_));
  } else if (clear_fill_) {
    xf.set_fill_id_i(true);
  }
  if (font_ != nullptr) {
    xf.mutable_font_id()->set_value(xf_store_->SetFont(*font_));
  } else if (clear_font_) {
    xf.set_font_id_i(true);
  }
  if (border_ != nullptr) {
    xf.mutable_border_id()->set_value(xf_store_->SetBorder(*border_));
  } else if (clear_border_) {
    xf.set_border_id_i(true);
  }
  if (number_format_ != nullptr) {
    xf.mutable_num_fmt_id()->set_value(xf_store_->SetNumberFormat(*number_format_));
  } else if (clear_number_format_) {
    xf.set_num_fmt_id_i(true);
  }
  if (alignment_ != nullptr) {
    *xf.mutable_alignment() = *alignment_;
  } else if (clear_alignment_) {
    xf.set_alignment_i(true);
  }
  // Protection and the quote prefix have no clear mark, so a delta can only set them.
  if (protection_ != nullptr) *xf.mutable_protection() = *protection_;
  if (quote_prefix_) xf.mutable_quote_prefix()->set_value(true);
  return xf;
}

std::optional<model::CTConditionalFormattingResult> CfResultBuilder::GenerateCfResult() const {
  if (IsEmpty()) return std::nullopt;
  model::CTConditionalFormattingResult result;
  if (data_bar_ != nullptr) *result.mutable_data_bar_format() = *data_bar_;
  // The id is written even when only a data bar was set; the empty format then goes into the store
  // like any other.
  result.mutable_xf_id()->set_value(xf_store_->SetXf(xf_.GenerateXfDelta()));
  return result;
}

// Creates the result on first use and afterwards changes it in place, so a number pattern or
// extended type set earlier survives. This lets those setters and the value setters be called in
// either order.
model::CTCellFormulaResult& CellFormulaBuilder::Result(model::STCellValueType type,
                                                       int32_t value_id) {
  if (result_ == nullptr) result_ = std::make_shared<model::CTCellFormulaResult>();
  result_->set_type(type);
  result_->mutable_value_id()->set_value(value_id);
  return *result_;
}

void CellFormulaBuilder::SetStringValue(const std::string& text) {
  // Formula results are interned as soon as they are set, unlike a plain cell value, which waits
  // for GenerateValue. Setting a result twice can therefore leave the first string in the store.
  Result(model::STCellValueType_string, value_store_->SetString(text));
}

void CellFormulaBuilder::SetNumberValue(double number) {
  Result(model::STCellValueType_number, value_store_->numbers.Add(number));
}

void CellFormulaBuilder::SetBoolValue(bool value) {
  // Booleans and error codes are small numbers that go into the value id directly and take no
  // place in the store.
  Result(model::STCellValueType_bool, value ? 1 : 0);
}

void CellFormulaBuilder::SetErrorValue(STErrorCode code) {
  Result(model::STCellValueType_error, code);
}

void CellFormulaBuilder::SetErrorValue(STErrorCode code, model::STFormulaErrorMessageId message_id,
                                       const std::vector<std::string>& message_args) {
  model::CTCellFormulaResult& result = Result(model::STCellValueType_error, code);
  result.set_error_message_id(message_id);
  for (const std::string& arg : message_args) {
    result.add_error_message_arg_ids()->set_value(value_store_->SetString(arg));
  }
}

void CellFormulaBuilder::SetNumFmtPattern(const std::string& pattern) {
  if (result_ == nullptr) result_ = std::make_shared<model::CTCellFormulaResult>();
  result_->mutable_num_format_pattern()->set_value(pattern);
}

void CellFormulaBuilder::SetExtType(model::STCellExtType type) {
  if (result_ == nullptr) result_ = std::make_shared<model::CTCellFormulaResult>();
  result_->set_extended_type(type);
}

std::optional<model::CTCellFormulaZuds> CellFormulaBuilder::GenerateCellFormula() const {
  if (IsEmpty()) return std::nullopt;
  model::CTCellFormulaZuds formula;
  if (result_ != nullptr) *formula.mutable_formula_result() = *result_;
  // Data that InternCalcData has already stored is referred to by its id; otherwise a copy is
  // stored now, and the builder keeps its own.
  if (calc_data_id_) {
    formula.mutable_formula_calc_data_id()->set_value(*calc_data_id_);
  } else if (has_calc_data_) {
    formula.mutable_formula_calc_data_id()->set_value(
        value_store_->formula_calc_datas.Set(calc_data_));
  }
  return formula;
}

void CellFormulaBuilder::InternCalcData() {
  if (!has_calc_data_) return;
  // Moving avoids copying the data. The flag must then fall, or a second call would store the
  // moved-from remains under a new id.
  calc_data_id_ = value_store_->formula_calc_datas.Set(std::move(calc_data_));
  has_calc_data_ = false;
}

// Members are initialised in the order of their declaration, so both stores must be declared
// before the three builders that take raw pointers to them.
CellDeltaBuilder::CellDeltaBuilder(std::shared_ptr<ValueStore> value_store,
                                   std::shared_ptr<XfStore> xf_store)
    : value_store_(std::move(value_store)),
      xf_store_(std::move(xf_store)),
      xf_(xf_store_.get()),
      cf_result_(xf_store_.get()),
      formula_(value_store_.get()) {}

// Each plain setter replaces the type, so the last one called decides. An older number or text may
// remain in its field but is no longer read, and nothing enters the store until the delta is
// generated.
void CellDeltaBuilder::SetNumberValue(double number) {
  value_type_ = model::STCellType_number;
  number_ = number;
}

void CellDeltaBuilder::SetStringValue(const std::string& text) {
  value_type_ = model::STCellType_string;
  text_ = text;
}

void CellDeltaBuilder::SetBoolValue(bool value) {
  value_type_ = model::STCellType_bool;
  bool_value_ = value;
}

void CellDeltaBuilder::SetErrorValue(STErrorCode code) {
  value_type_ = model::STCellType_error;
  error_code_ = code;
}

void CellDeltaBuilder::SetRichString(model::CTRst text) {
  value_type_ = model::STCellType_richString;
  rich_text_ = std::move(text);
}

bool CellDeltaBuilder::IsEmpty() const {
  return !clear_value_ && !clear_xf_ && !clear_author_ && !clear_hyperlink_ &&
         !clear_ignored_errors_ && !clear_cf_result_ && !clear_dv_result_ &&
         !clear_extended_value_ && !clear_dv_rule_ && value_type_ == model::STCellType_PBDEFAULT &&
         !dv_result_ && !dv_rule_ && !hyperlink_ && !extended_type_ && ignored_errors_.empty() &&
         extended_value_.empty() && author_.empty() && xf_.IsEmpty() && cf_result_.IsEmpty() &&
         formula_.IsEmpty();
}

// Here the clear mark wins over everything, the reverse of the other parts: a number 5 together
// with clear_value_ writes just the mark. After that a formula wins over a plain value, whose type
// is then ignored.
void CellDeltaBuilder::GenerateValue(CellDelta& delta) const {
  if (clear_value_) {
    delta.set_value_id_i(true);
    return;
  }
  if (std::optional<model::CTCellFormulaZuds> formula = formula_.GenerateCellFormula()) {
    delta.set_type(model::STCellType_formula);
    delta.mutable_value_id()->set_value(value_store_->formulas.Set(std::move(*formula)));
    return;
  }
  int32_t value_id = 0;
  switch (value_type_) {
    case model::STCellType_bool:
      value_id = bool_value_ ? 1 : 0;
      break;
    case model::STCellType_number:
      value_id = value_store_->numbers.Add(number_);
      break;
    case model::STCellType_error:
      value_id = error_code_;
      break;
    case model::STCellType_string:
      value_id = value_store_->SetString(text_);
      break;
    case model::STCellType_richString:
      value_id = value_store_->AddRichString(rich_text_);
      break;
    default:
      // With no value set, the type and the id stay absent from the delta.
      return;
  }
  delta.set_type(value_type_);
  delta.mutable_value_id()->set_value(value_id);
}

// A kind other than 0 always carries its value, also an empty one and whatever its mark says.
void CellDeltaBuilder::GenerateExtendedValue(CellDelta& delta) const {
  const bool typed = extended_type_.has_value();
  if (typed && *extended_type_ != model::STCellExtType_PBDEFAULT) {
    delta.mutable_extended_value()->set_value(extended_value_);
  } else if (clear_extended_value_) {
    delta.set_extended_value_i(true);
  } else if (typed || !extended_value_.empty()) {
    // Reached when kind 0 was set explicitly, which writes even an empty text, or when there is
    // text without a kind.
    delta.mutable_extended_value()->set_value(extended_value_);
  }
}

// Apart from the value and the extended value, a part that is set wins over its clear mark. Const
// covers the builder only: the call still adds to both stores, so generating the same cell twice
// may grow them.
std::unique_ptr<CellDelta> CellDeltaBuilder::GenerateCellDelta() const {
  auto delta = std::make_unique<CellDelta>();
  GenerateValue(*delta);
  if (clear_xf_) {
    delta->set_xf_id_i(true);
  } else if (!xf_.IsEmpty()) {
    delta->mutable_xf_id()->set_value(xf_store_->SetXf(xf_.GenerateXfDelta()));
  }
  if (hyperlink_) {
    *delta->mutable_hyperlink() = *hyperlink_;
  } else if (clear_hyperlink_) {
    delta->set_hyperlink_i(true);
  }
  if (!ignored_errors_.empty()) {
    for (const model::STIgnoredErrorType type : ignored_errors_)
      delta->add_ignored_error_type(type);
  } else if (clear_ignored_errors_) {
    delta->set_ignored_error_type_i(true);
  }
  if (dv_result_) {
    delta->mutable_data_validation_result()->set_value(*dv_result_);
  } else if (clear_dv_result_) {
    delta->set_data_validation_result_i(true);
  }
  if (dv_rule_) {
    delta->mutable_data_validation_id()->set_value(value_store_->data_validations.Set(*dv_rule_));
  } else if (clear_dv_rule_) {
    delta->set_data_validation_id_i(true);
  }
  if (std::optional<model::CTConditionalFormattingResult> result = cf_result_.GenerateCfResult()) {
    // Swapping hands the local result over without copying it.
    delta->mutable_conditional_formatting_result()->Swap(&*result);
  } else if (clear_cf_result_) {
    delta->set_conditional_formatting_result_i(true);
  }
  if (extended_type_) delta->set_extended_type(*extended_type_);
  GenerateExtendedValue(*delta);
  if (!author_.empty()) {
    delta->mutable_author()->set_value(author_);
  } else if (clear_author_) {
    delta->set_author_i(true);
  }
  return delta;
}

// Hands out the finished cell and leaves the builder empty for the next one. The calculation data
// is interned first, because that moves it, where GenerateCellDelta alone would copy it.
std::unique_ptr<CellDelta> CellDeltaBuilder::TakeCellDelta() {
  // A cleared value interns no formula.
  if (!clear_value_) formula_.InternCalcData();
  std::unique_ptr<CellDelta> delta = GenerateCellDelta();
  Reset();
  return delta;
}

void CellDeltaBuilder::Reset() {
  xf_.Reset();
  cf_result_.Reset();
  formula_.Reset();
  // A rich text is read only under its own type, which only setting a new one gives back.
  if (value_type_ == model::STCellType_richString) rich_text_.Clear();
  value_type_ = model::STCellType_PBDEFAULT;
  number_ = 0;
  text_.clear();
  bool_value_ = false;
  error_code_ = {};
  dv_result_.reset();
  dv_rule_.reset();
  hyperlink_.reset();
  ignored_errors_.clear();
  extended_type_.reset();
  extended_value_.clear();
  author_.clear();
  clear_value_ = clear_xf_ = clear_author_ = clear_hyperlink_ = clear_ignored_errors_ =
      clear_cf_result_ = clear_dv_result_ = clear_extended_value_ = clear_dv_rule_ = false;
}

// Copies the whole value store, whose entries keep their order so that positions follow from ids.
// It covers the cells generated so far, so call it after the last one.
std::unique_ptr<ValueDelta> CellDeltaBuilder::GenerateValueDelta() const {
  auto delta = std::make_unique<ValueDelta>();
  const ValueStore& store = *value_store_;
  for (size_t i = 0; i < store.strings.size(); ++i)
    delta->add_strings()->set_value(store.strings[i]);
  for (size_t i = 0; i < store.rich_strings.size(); ++i) {
    *delta->add_rich_strings() = store.rich_strings[i];
  }
  for (size_t i = 0; i < store.numbers.size(); ++i) {
    // Number ids begin at kFirstStoredId, not at 0, so the entry at position 0 is fetched by that
    // id.
    delta->add_numbers()->set_value(
        store.numbers.Get(static_cast<int32_t>(i) + NumberStore::kFirstStoredId));
  }
  for (size_t i = 0; i < store.formulas.size(); ++i) *delta->add_formulas() = store.formulas[i];
  for (size_t i = 0; i < store.formula_calc_datas.size(); ++i) {
    *delta->add_formula_calc_datas() = store.formula_calc_datas.Get(static_cast<int32_t>(i)).Copy();
  }
  for (size_t i = 0; i < store.data_validations.size(); ++i) {
    *delta->add_data_validations() = store.data_validations[i];
  }
  return delta;
}

// Like GenerateValueDelta, but moves the entries out and empties the store. Ids in cells taken
// earlier belong to this delta; later cells start again in an empty store.
std::unique_ptr<ValueDelta> CellDeltaBuilder::TakeValueDelta() {
  auto delta = std::make_unique<ValueDelta>();
  ValueStore& store = *value_store_;
  for (std::string& text : store.strings.Release())
    delta->add_strings()->set_value(std::move(text));
  for (model::CTRst& text : store.rich_strings.Release()) {
    *delta->add_rich_strings() = std::move(text);
  }
  for (size_t i = 0; i < store.numbers.size(); ++i) {
    delta->add_numbers()->set_value(
        store.numbers.Get(static_cast<int32_t>(i) + NumberStore::kFirstStoredId));
  }
  for (model::CTCellFormulaZuds& formula : store.formulas.Release()) {
    *delta->add_formulas() = std::move(formula);
  }
  for (model::CTFormulaCalcData& data : store.formula_calc_datas.Release()) {
    *delta->add_formula_calc_datas() = std::move(data);
  }
  for (model::CTDataValidation& rule : store.data_validations.Release()) {
    *delta->add_data_validations() = std::move(rule);
  }
  // Assigns into the same object instead of replacing it, because formula_ holds a raw pointer to
  // it and others may share it. A formula result that was set but not yet taken would keep ids of
  // the emptied store, so take the cells first.
  store = ValueStore();
  return delta;
}

// Copies every list of the format store and leaves the store filled, so a later call writes the
// earlier entries again along with the new ones.
std::unique_ptr<XfDelta> CellDeltaBuilder::GenerateXfDelta() const {
  auto delta = std::make_unique<XfDelta>();
  const XfStore& store = *xf_store_;
  const auto id = [](size_t i) { return static_cast<int32_t>(i); };
  for (size_t i = 0; i < store.font_count(); ++i) *delta->add_fonts() = store.GetFont(id(i));
  for (size_t i = 0; i < store.fill_count(); ++i) *delta->add_fills() = store.GetFill(id(i));
  for (size_t i = 0; i < store.border_count(); ++i) *delta->add_borders() = store.GetBorder(id(i));
  for (size_t i = 0; i < store.xf_count(); ++i) *delta->add_xfs() = store.GetXf(id(i));
  // Stored formats are numbered from kFirstCustomId, so position 0 holds the format with that id,
  // while the other lists count from 0.
  for (size_t i = 0; i < store.number_format_count(); ++i) {
    *delta->add_number_formats() = store.GetNumberFormat(id(i) + NumberFormatStore::kFirstCustomId);
  }
  return delta;
}

}  // namespace brevane::docs::core::sheet
