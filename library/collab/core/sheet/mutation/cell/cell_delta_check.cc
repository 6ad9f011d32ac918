/*
 * Decides whether the ids in a cell delta can be followed into the tables sent with it, and copies
 * a delta from one message form to the other. The check takes the value first, then the format,
 * then the validation rule, and stops at the first id that fails. Each helper compares an id with
 * its table's size before it reads the entry behind it, so the nested ids of formulas and formats
 * are reached only through entries that exist.
 */
#include "collab/core/sheet/mutation/cell/cell_delta_check.h"

#include <cstdint>

namespace brevane::docs::core::sheet {
namespace {

constexpr int32_t kLastSelfNumber = 128;
constexpr int32_t kFirstStoredNumber = 129;
constexpr int32_t kFirstCustomNumberFormat = 300;

// Whether `id` names an entry of a table of `count` entries.
bool Inside(int64_t id, int count) { return id >= 0 && id < count; }

// Stored numbers count from 129: with three of them, id 131 is index 2 and passes, while 132 is
// index 3 and is refused. Ids 0 to 128 pass even with an empty table.
bool IsNumberIdInvalid(int32_t id, const ValueDelta& values) {
  return id < 0 ||
         (id > kLastSelfNumber && !Inside(int64_t{id} - kFirstStoredNumber, values.numbers_size()));
}

bool IsFormulaInvalid(int32_t id, const ValueDelta& values) {
  if (!Inside(id, values.formulas_size())) return true;
  const model::CTCellFormulaZuds& formula = values.formulas(id);
  if (formula.has_formula_calc_data_id() &&
      !Inside(formula.formula_calc_data_id().value(), values.formula_calc_datas_size())) {
    return true;
  }
  if (!formula.has_formula_result()) return false;
  const model::CTCellFormulaResult& result = formula.formula_result();
  // An absent value id reads as 0, so a text result without one still needs at least one string in
  // the table.
  const int32_t value_id = result.value_id().value();
  if (value_id < 0) return true;
  switch (result.type()) {
    case model::STCellValueType_string:
      return !Inside(value_id, values.strings_size());
    case model::STCellValueType_number:
      return IsNumberIdInvalid(value_id, values);
    default:
      return false;
  }
}

bool IsValueInvalid(const CellDelta& delta, const ValueDelta& values) {
  // A delta without a kind must not name a value, since nothing says which table the id belongs
  // to; every other kind must name one.
  if (delta.type() == model::STCellType_PBDEFAULT) return delta.has_value_id();
  if (!delta.has_value_id()) return true;
  const int32_t id = delta.value_id().value();
  if (id < 0) return true;
  switch (delta.type()) {
    case model::STCellType_number:
      return IsNumberIdInvalid(id, values);
    case model::STCellType_string:
      return !Inside(id, values.strings_size());
    case model::STCellType_formula:
      return IsFormulaInvalid(id, values);
    case model::STCellType_richString:
      return !Inside(id, values.rich_strings_size());
    // The remaining kinds look nothing up, so the sign test above is their whole check.
    default:
      return false;
  }
}

// An absent id passes; a present one lies inside its table.
bool IsOptionalIdInvalid(bool present, int32_t id, int count) {
  return present && !Inside(id, count);
}

bool IsFormatInvalid(const CellDelta& delta, const XfDelta& styles) {
  if (!delta.has_xf_id()) return false;
  const int32_t id = delta.xf_id().value();
  if (!Inside(id, styles.xfs_size())) return true;
  const model::CTXf& xf = styles.xfs(id);
  // Read before its presence is tested, but used only when present. Ids below 300 need no table
  // entry; 300 is index 0 of the custom formats.
  const int32_t num_fmt_id = xf.num_fmt_id().value();
  return IsOptionalIdInvalid(xf.has_fill_id(), xf.fill_id().value(), styles.fills_size()) ||
         IsOptionalIdInvalid(xf.has_font_id(), xf.font_id().value(), styles.fonts_size()) ||
         IsOptionalIdInvalid(xf.has_border_id(), xf.border_id().value(), styles.borders_size()) ||
         (xf.has_num_fmt_id() &&
          (num_fmt_id < 0 || (num_fmt_id >= kFirstCustomNumberFormat &&
                              !Inside(int64_t{num_fmt_id} - kFirstCustomNumberFormat,
                                      styles.number_formats_size()))));
}

}  // namespace

bool IsCellDeltaInvalid(const CellDelta& delta, const ValueDelta& values, const XfDelta& styles) {
  return IsValueInvalid(delta, values) || IsFormatInvalid(delta, styles) ||
         IsOptionalIdInvalid(delta.has_data_validation_id(), delta.data_validation_id().value(),
                             values.data_validations_size());
}

template <typename To, typename From>
std::shared_ptr<To> CellFormulaDeltaToCellDelta(const From& from) {
  auto to = std::make_shared<To>();
  to->set_type(from.type());
  to->set_extended_type(from.extended_type());
// A set clear mark is copied alone; otherwise the value, when there is one.
#define BREVANE_CONVERT_CLEARABLE(field)   \
  if (from.field##_i()) {                  \
    to->set_##field##_i(true);             \
  } else if (from.has_##field()) {         \
    *to->mutable_##field() = from.field(); \
  }
  BREVANE_CONVERT_CLEARABLE(value_id)
  BREVANE_CONVERT_CLEARABLE(xf_id)
  BREVANE_CONVERT_CLEARABLE(author)
  BREVANE_CONVERT_CLEARABLE(hyperlink)
  BREVANE_CONVERT_CLEARABLE(conditional_formatting_result)
  BREVANE_CONVERT_CLEARABLE(data_validation_result)
  BREVANE_CONVERT_CLEARABLE(extended_value)
  BREVANE_CONVERT_CLEARABLE(data_validation_id)
#undef BREVANE_CONVERT_CLEARABLE
  if (from.ignored_error_type_i()) {
    // This field is a list, which has no presence test: without the mark it is copied whole, even
    // when empty.
    to->set_ignored_error_type_i(true);
  } else {
    *to->mutable_ignored_error_type() = from.ignored_error_type();
  }
  return to;
}

// The template's body is visible only here, so a further pair of types needs an instantiation here
// and an extern declaration in the header.
template std::shared_ptr<CellDelta> CellFormulaDeltaToCellDelta<CellDelta>(
    const CellDeltaForFormula&);
template std::shared_ptr<CellDeltaForFormula> CellFormulaDeltaToCellDelta<CellDeltaForFormula>(
    const CellDelta&);

}  // namespace brevane::docs::core::sheet
