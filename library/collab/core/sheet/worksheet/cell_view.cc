/*
 * Turns a cell's ids into values and styles and decides whether the cell shows anything. The
 * format view goes from the record to its xf and from there to font, fill, border and number
 * format; the cell view reads typed values from the value store and falls back on a formula's
 * cached result when the cell itself has another type. Emptiness combines both: record, border,
 * format, side data, validation and conditional format must all show nothing. Nothing here writes
 * to the stores, and references handed out point into them.
 */
#include "collab/core/sheet/worksheet/cell_view.h"

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::sheet {

// The checks name the cell type as callers write it.
using STCellType = model::STCellType;

namespace {

// Compares values without asking whether a field is present, so a colour set to index 0 or theme 0
// also counts as empty.
bool IsEmptyColor(const model::CTColorSml& color) {
  return !color.auto_keyword().value() && color.indexed().value() == 0 &&
         color.rgb().value().empty() && color.theme().value() == 0 && color.tint().value() == 0.0;
}

// A colour without a line style is enough to make the edge count.
bool IsEmptyEdge(const model::CTBorderPr& edge) {
  return edge.style() == 0 && IsEmptyColor(edge.color());
}

}  // namespace

// Checks the eleven edges and then the flags; a single flag makes the border count even when no
// edge has a style or colour.
bool IsEmptyStyle(const std::shared_ptr<model::CTBorderSml>& border) {
  if (border == nullptr) return true;
  const model::CTBorderSml& b = *border;
  for (const model::CTBorderPr* edge :
       {&b.start(), &b.end(), &b.left(), &b.right(), &b.top(), &b.bottom(), &b.diagonal(),
        &b.diagonal_down_pr(), &b.diagonal_up_pr(), &b.vertical(), &b.horizontal()}) {
    if (!IsEmptyEdge(*edge)) return false;
  }
  return !b.diagonal_up().value() && !b.diagonal_down().value() && !b.outline().value();
}

// One differing field is enough: a font that sets nothing but a size of 10 is not empty.
bool IsEmptyStyle(const std::shared_ptr<model::CTFontSml>& font) {
  if (font == nullptr) return true;
  const model::CTFontSml& f = *font;
  return f.name().value().empty() && f.charset().value() == 0 && f.family().val().value() == 0 &&
         !f.b().value() && !f.i().value() && !f.strike().value() && !f.outline().value() &&
         !f.shadow().value() && !f.condense().value() && !f.extend().value() &&
         IsEmptyColor(f.color()) && f.sz().value() == 0 && f.u() == 0 && f.vert_align() == 0 &&
         f.scheme().val() == 0;
}

bool IsEmptyStyle(const model::CTPatternFill& pattern_fill) {
  return pattern_fill.pattern_type() == 0 && IsEmptyColor(pattern_fill.fg_color()) &&
         IsEmptyColor(pattern_fill.bg_color());
}

// Folds a missing record and an xf id unknown to the store into null, so the getters need one
// test. The pointer leads into the store and is not owned by the caller.
template <typename CellDataT>
const model::CTXf* BaseXfView<CellDataT>::Xf() const {
  if (cell_data_ == nullptr || !xf_store_->XfExist(cell_data_->xf_id)) return nullptr;
  return &xf_store_->GetXf(cell_data_->xf_id);
}

// The presence test comes first because an unset id reads as 0 and would pick the store's font 0.
// The result is a fresh copy, so changing it does not touch the store, and each call allocates.
template <typename CellDataT>
std::shared_ptr<model::CTFontSml> BaseXfView<CellDataT>::GetFont() const {
  const model::CTXf* xf = Xf();
  if (xf == nullptr || !xf->has_font_id() || !xf_store_->FontExist(xf->font_id().value())) {
    return nullptr;
  }
  return std::make_shared<model::CTFontSml>(xf_store_->GetFont(xf->font_id().value()));
}

// Same steps as GetFont: null for an unset or unknown id, else a copy.
template <typename CellDataT>
std::shared_ptr<model::CTFillSml> BaseXfView<CellDataT>::GetFill() const {
  const model::CTXf* xf = Xf();
  if (xf == nullptr || !xf->has_fill_id() || !xf_store_->FillExist(xf->fill_id().value())) {
    return nullptr;
  }
  return std::make_shared<model::CTFillSml>(xf_store_->GetFill(xf->fill_id().value()));
}

template <typename CellDataT>
std::shared_ptr<model::CTBorderSml> BaseXfView<CellDataT>::GetBorder() const {
  const model::CTXf* xf = Xf();
  if (xf == nullptr || !xf->has_border_id() || !xf_store_->BorderExist(xf->border_id().value())) {
    return nullptr;
  }
  return std::make_shared<model::CTBorderSml>(xf_store_->GetBorder(xf->border_id().value()));
}

template <typename CellDataT>
std::string BaseXfView<CellDataT>::GetNumFmtPattern() const {
  const model::CTXf* xf = Xf();
  if (xf == nullptr || !xf->has_num_fmt_id()) return {};
  const int32_t id = xf->num_fmt_id().value();
  if (id >= NumberFormatStore::kFirstCustomId) {
    // The branch above ensures that the difference is not negative, so the cast is exact. With two
    // stored codes the ids 300 and 301 pass, and 302 gives 2 >= 2 and falls back to "General". The
    // store is then asked with the full id, not the offset.
    if (static_cast<size_t>(id - NumberFormatStore::kFirstCustomId) >=
        xf_store_->number_format_count()) {
      return "General";
    }
    return xf_store_->GetNumberFormat(id).format_code().value();
  }
  // Both bounds are tested before the table is indexed; negative ids and those in the gap below
  // the custom ones take the fallback.
  if (id >= 0 && id < kBuildinNumberFormatCount) return std::string(kBuildinNumberFormats[id]);
  return "General";
}

// Borders are not looked at here, so a cell with nothing but a border has an empty format; IsEmpty
// tests the border itself.
template <typename CellDataT>
bool BaseXfView<CellDataT>::IsFormatEmpty() const {
  if (const auto fill = GetFill()) {
    const model::CTGradientFill& gradient = fill->gradient_fill();
    if (!IsEmptyStyle(fill->pattern_fill()) || gradient.type() != 0 ||
        gradient.degree().value() != 0.0 || gradient.left().value() != 0.0 ||
        gradient.right().value() != 0.0 || gradient.top().value() != 0.0 ||
        gradient.bottom().value() != 0.0) {
      return false;
    }
  }
  if (!IsEmptyStyle(GetFont())) return false;
  // Alignment sits in the xf itself and has no id of its own, so it is read directly.
  if (const model::CTXf* xf = Xf(); xf != nullptr && xf->has_alignment()) {
    const model::CTCellAlignment& a = xf->alignment();
    if (a.horizontal() != 0 || a.vertical() != 0 || a.text_rotation().value() != 0 ||
        a.wrap_text().value() || a.indent().value() != 0 || a.relative_indent().value() != 0 ||
        a.justify_last_line().value() || a.shrink_to_fit().value() ||
        a.reading_order().value() != 0) {
      return false;
    }
  }
  // A named number format counts even if it is "General": an xf with format id 0 gives a text, and
  // the format is then not empty.
  return GetNumFmtPattern().empty();
}

// Starts with the record, the cheapest test, as the style getters copy messages. A record equal to
// CellData::Empty() does not settle the matter: the style and the side data can still make the
// cell count.
template <typename CellDataT>
bool BaseCellView<CellDataT>::IsEmpty() const {
  if (cell_data_ != nullptr && !(*cell_data_ == CellData::Empty())) return false;
  if (!IsEmptyStyle(GetBorder()) || !IsFormatEmpty()) return false;
  if (support_data_ != nullptr && !support_data_->IsEmpty()) return false;
  if (tx_data_ != nullptr &&
      (tx_data_->ext_type != 0 || !tx_data_->ext_value.empty() || !tx_data_->author.empty())) {
    return false;
  }
  // A rule id of -1 stands for no validation rule, so such a record leaves the cell empty.
  if (data_validation_ != nullptr && data_validation_->data_validation_id != -1) return false;
  // The mere presence of a conditional format result makes the cell count; its content is not
  // examined.
  return cf_result_ == nullptr;
}

// Gives the cached result of a formula cell if it has the wanted type, else null. This lets a
// formula that yields a number be read with GetNumberValue like a plain number, while a result of
// another type ends in the caller's check.
template <typename CellDataT>
const model::CTCellFormulaResult* BaseCellView<CellDataT>::FormulaResult(
    model::STCellValueType type) const {
  if (cell_data_ == nullptr || cell_data_->type != model::STCellType_formula) return nullptr;
  const model::CTCellFormulaResult& result =
      value_store_->formulas.Get(cell_data_->value_id).formula_result();
  return result.type() == type ? &result : nullptr;
}

template <typename CellDataT>
std::string BaseCellView<CellDataT>::GetStringValue() const {
  if (cell_data_ == nullptr) return value_store_->GetString(0);
  switch (cell_data_->type) {
    case model::STCellType_string:
      return value_store_->GetString(cell_data_->value_id);
    case model::STCellType_richString: {
      const model::CTRst& rich = value_store_->rich_strings[cell_data_->value_id];
      // The text is the record's own t followed by its runs in order: t "ab" with runs "c" and "d"
      // reads "abcd". Run formats are dropped.
      std::string text = rich.t().value();
      for (const auto& run : rich.r()) text += run.t().value();
      return text;
    }
    default:
      // Other types may still be formulas with a string result, so they go on to the test below
      // the switch.
      break;
  }
  if (const auto* result = FormulaResult(model::STCellValueType_string)) {
    return value_store_->GetString(result->value_id().value());
  }
  CHECK_NOT_HERE("cell value not string");
}

template <typename CellDataT>
double BaseCellView<CellDataT>::GetNumberValue() const {
  if (cell_data_ != nullptr && cell_data_->type == model::STCellType_number) {
    return value_store_->numbers.Get(cell_data_->value_id);
  }
  if (const auto* result = FormulaResult(model::STCellValueType_number)) {
    return value_store_->numbers.Get(result->value_id().value());
  }
  CHECK_NOT_HERE("cell value not number");
}

// The value id is the boolean itself and not a key into a store: 1 is true and any other number is
// false, for a formula's result too.
template <typename CellDataT>
bool BaseCellView<CellDataT>::GetBoolValue() const {
  if (cell_data_ != nullptr && cell_data_->type == model::STCellType_bool) {
    return cell_data_->value_id == 1;
  }
  if (const auto* result = FormulaResult(model::STCellValueType_bool)) {
    return result->value_id().value() == 1;
  }
  CHECK_NOT_HERE("cell value not bool");
}

// As with booleans, the id is the value: the error code is returned without a store lookup.
template <typename CellDataT>
int32_t BaseCellView<CellDataT>::GetErrorValue() const {
  if (cell_data_ != nullptr && cell_data_->type == model::STCellType_error) {
    return cell_data_->value_id;
  }
  if (const auto* result = FormulaResult(model::STCellValueType_error)) {
    return result->value_id().value();
  }
  CHECK_NOT_HERE("cell value not error");
}

// The cell must have a record, since type() reads through it. The reference leads into the value
// store.
template <typename CellDataT>
const model::CTRst& BaseCellView<CellDataT>::GetRichString() const {
  CHECK_NOT_FALSE(type() == STCellType::STCellType_richString, "cell type not rich string");
  return value_store_->rich_strings[cell_data_->value_id];
}

// Unlike GetRichString, this may be called for any cell, with or without a record; the links are
// copies.
template <typename CellDataT>
std::vector<model::CTHyperlinkSml> BaseCellView<CellDataT>::GetRichStringHyperlinks() const {
  std::vector<model::CTHyperlinkSml> links;
  if (cell_data_ == nullptr || cell_data_->type != model::STCellType_richString) return links;
  for (const auto& run : value_store_->rich_strings[cell_data_->value_id].r()) {
    if (run.has_hyperlink()) links.push_back(run.hyperlink());
  }
  return links;
}

// Needs a record, as GetRichString does, and the formula must outlive the use of the returned
// reference.
template <typename CellDataT>
const model::CTCellFormulaZuds& BaseCellView<CellDataT>::GetFormula() const {
  CHECK_NOT_FALSE(type() == STCellType::STCellType_formula, "cell type not formula");
  return value_store_->formulas.Get(cell_data_->value_id);
}

template <typename CellDataT>
std::optional<FormulaCalcDataRef> BaseCellView<CellDataT>::GetFormulaCalcData() const {
  const model::CTCellFormulaZuds& formula = GetFormula();
  // An unset id would read as 0 and fetch data that belongs to some other formula, so presence is
  // tested first.
  if (!formula.has_formula_calc_data_id()) return std::nullopt;
  return value_store_->formula_calc_datas.Get(formula.formula_calc_data_id().value());
}

template <typename CellDataT>
bool BaseCellView<CellDataT>::GetDataValidationResult() const {
  CHECK_NOT_NULL(data_validation_);
  return data_validation_->validation_result;
}

// The side record holds just the rule's id; the rule itself lives in the value store. A view
// without a validation record stops here.
template <typename CellDataT>
const model::CTDataValidation& BaseCellView<CellDataT>::GetDataValidationRule() const {
  CHECK_NOT_NULL(data_validation_);
  return value_store_->data_validations.Get(data_validation_->data_validation_id);
}

// The member templates are defined in this source file, so the record types in use are
// instantiated here, matching the extern declarations in the header. A view over another record
// type needs a line in both places, or it will not link.
template class BaseXfView<std::shared_ptr<const CellData>>;
template class BaseXfView<const CellData*>;
template class BaseCellView<std::shared_ptr<const CellData>>;
template class BaseCellView<const CellData*>;

}  // namespace brevane::docs::core::sheet
