/*
 * Writes one cell's delta into the worksheet's grids, turning the delta's positions in the
 * mutation's value and style pools into ids of the worksheet's stores. ApplyCellDelta runs five
 * grid steps, which read a copy of the cell's record, patch it and write it back, or clear the
 * cell's entry when nothing is left. The mapper carries position-to-id pairs from cell to cell, so
 * a pool entry used by many cells can be stored once; results that depend on what the cell already
 * holds bypass it. The apply steps index the pools largely without testing positions, so
 * IsCellDeltaInBounds has to pass first.
 */
#include "collab/core/sheet/applier/cell_delta.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/sheet/mutation/cell/cell_delta_check.h"
#include "collab/core/sheet/store/side_grid.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Number ids up to this stand for themselves.
constexpr int32_t kLastSelfNumber = 128;
// Number-format ids from this on name an entry of the delta's `number_formats`.
constexpr int32_t kFirstCustomNumberFormat = 300;

// A field and its companion that clears it.
struct PatchedField {
  const FieldDescriptor* field;
  // Null when the message has no such companion; the field can then be set but not cleared by a
  // patch.
  const FieldDescriptor* clear;
};

// The fields of a message that a patch sets or clears one by one, resolved once.
class PatchPlan {
 public:
  // The companion is found by suffix: "horizontal" pairs with "horizontal_i". A name in the list
  // must exist in the message, because Apply dereferences its descriptor without a null test,
  // while a missing companion is allowed.
  PatchPlan(const google::protobuf::Descriptor* type,
            std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
      const FieldDescriptor* field = type->FindFieldByName(std::string(name));
      fields_.push_back({field, type->FindFieldByName(std::string(name) + "_i")});
    }
  }

  // A set companion clears the field; a present field (a non-zero enum) replaces the target's and
  // clears its companion; otherwise the target's field stays.
  void Apply(const Message& patch, Message& target) const {
    const auto* from = patch.GetReflection();
    const auto* to = target.GetReflection();
    for (const auto& [field, clear] : fields_) {
      // The clear tag is tested first, so it wins over a value given in the same patch. The
      // target's own companion is left as it was.
      if (clear != nullptr && from->GetBool(patch, clear)) {
        to->ClearField(&target, field);
      } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
        // Zero counts as not given, so a patch can bring an enum back to zero through its
        // companion but not by naming zero.
        if (const int value = from->GetEnumValue(patch, field); value != 0) {
          to->SetEnumValue(&target, field, value);
          if (clear != nullptr) to->SetBool(&target, clear, false);
        }
      } else if (from->HasField(patch, field)) {
        // The rest must be message fields, since presence and copying go through sub-messages. The
        // copy replaces the whole sub-message: a pattern_fill that sets one part drops the other
        // parts of the target's.
        to->MutableMessage(&target, field)->CopyFrom(from->GetMessage(patch, field));
        if (clear != nullptr) to->SetBool(&target, clear, false);
      }
    }
  }

 private:
  std::vector<PatchedField> fields_;
};

const PatchPlan& BorderPlan() {
  // Built on the first call and constant afterwards, so descriptor lookups by name are not
  // repeated per cell. The other plans work the same way.
  static const PatchPlan plan(
      model::CTBorderSml::descriptor(),
      {"start", "end", "left", "right", "top", "bottom", "diagonal", "diagonal_down_pr",
       "diagonal_up_pr", "vertical", "horizontal", "diagonal_up", "diagonal_down", "outline"});
  return plan;
}

const PatchPlan& FillPlan() {
  static const PatchPlan plan(model::CTFillSml::descriptor(), {"pattern_fill", "gradient_fill"});
  return plan;
}

// The scheme is not patched: a font patch laid over a font keeps the font's scheme.
const PatchPlan& FontPlan() {
  static const PatchPlan plan(model::CTFontSml::descriptor(),
                              {"name", "charset", "family", "b", "i", "strike", "outline", "shadow",
                               "condense", "extend", "color", "sz", "u", "vert_align"});
  return plan;
}

const PatchPlan& AlignmentPlan() {
  static const PatchPlan plan(
      model::CTCellAlignment::descriptor(),
      {"horizontal", "vertical", "text_rotation", "wrap_text", "indent", "relative_indent",
       "justify_last_line", "shrink_to_fit", "reading_order"});
  return plan;
}

const PatchPlan& XfIdPlan() {
  // These four fields hold ids, so patching replaces an id as a whole. Combining the components
  // behind the ids has to happen before, as ConvertXfId does.
  static const PatchPlan plan(model::CTXf::descriptor(),
                              {"num_fmt_id", "border_id", "fill_id", "font_id"});
  return plan;
}

template <typename T>
bool InPool(int64_t position, const google::protobuf::RepeatedPtrField<T>& pool) {
  // The sign is tested first, so a negative position is refused before it is compared with the
  // size.
  return position >= 0 && position < pool.size();
}

int32_t StringId(int32_t position, const ValueDelta& values, ValueStore& store,
                 CellDeltaIdMapper& mapper) {
  // A negative result means that the position has no id yet. Later cells of the mutation that name
  // the same position get the recorded id without handing the text to the store again.
  int32_t id = mapper.Find(CellDeltaIdMapper::kStrings, position);
  if (id < 0) {
    id = store.SetString(values.strings(position).value());
    mapper.Record(CellDeltaIdMapper::kStrings, position, id);
  }
  return id;
}

int32_t NumberId(int32_t value, const ValueDelta& values, ValueStore& store) {
  // With the limit at 128, value 128 is returned as it is, 129 reads numbers(0) and 131 reads
  // numbers(2). Numbers are not recorded in the mapper, so a pool entry named twice is added
  // twice.
  if (value <= kLastSelfNumber) return value;
  return store.numbers.Add(values.numbers(value - kLastSelfNumber - 1).value());
}

// The id of a formula record whose ids are the store's, laid over the cell's formula when it holds
// one: the record replaces the cell's result and merges into the rest.
int32_t StoreFormula(model::CTCellFormulaZuds formula, const CellData& current, ValueStore& store) {
  // The cell's value id is a formula id just when its type is formula, so the type decides before
  // the id is used.
  if (current.type != model::STCellType_formula) return store.formulas.Set(std::move(formula));
  // Merging goes into a copy, which leaves the stored record unchanged for other cells that share
  // its id.
  model::CTCellFormulaZuds merged = store.formulas.Get(current.value_id);
  // The old result goes before the merge, so that none of it mixes with the new one. A record
  // without a result therefore leaves the formula without one.
  merged.clear_formula_result();
  (void)protoutil::Merge(&merged, formula, {});
  return store.formulas.Set(std::move(merged));
}

// Stores the calculation data at `position` of `values`, moved where the mapper lets it. One whose
// model source (CellDeltaIdMapper::MoveCalcDatasFrom) is stored already takes that one's model,
// which is then neither encoded nor compared again.
int32_t StoreCalcData(int32_t position, const ValueDelta& values, ValueStore& store,
                      const CellDeltaIdMapper& mapper) {
  ValueDelta* movable = mapper.Movable(values);
  if (movable == nullptr) return store.formula_calc_datas.Set(values.formula_calc_datas(position));
  // The entry is emptied by the moves below, so the caller must record the returned id under this
  // position and not read the entry again.
  model::CTFormulaCalcData& data = *movable->mutable_formula_calc_datas(position);
  const std::vector<int32_t>* sources = mapper.ModelSources(values);
  // A position past the end of the source list is its own source, and so keeps its own model.
  const int32_t source = sources != nullptr && static_cast<size_t>(position) < sources->size()
                             ? (*sources)[static_cast<size_t>(position)]
                             : position;
  const int32_t source_id =
      source == position ? -1 : mapper.Find(CellDeltaIdMapper::kFormulaCalcDatas, source);
  // Example: with sources {0, 0}, position 1 has source 0. If 0 is already stored as id 7, entry 1
  // drops its model and is stored with that of 7; if 1 comes first, there is no id to share and it
  // is stored whole with its own model.
  if (source_id < 0) return store.formula_calc_datas.Set(std::move(data));
  data.clear_formula_model();
  return store.formula_calc_datas.SetWithModelOf(std::move(data), source_id);
}

// The formula id of the formula at `position`, laid over the cell's formula when it holds one.
// Written over a cell without a formula, a record that adds no number of its own gives the same id
// each time, and is converted once per mutation.
int32_t FormulaId(int32_t position, const CellData& current, const ValueDelta& values,
                  ValueStore& store, CellDeltaIdMapper& mapper) {
  const model::CTCellFormulaZuds& given = values.formulas(position);
  const bool over_formula = current.type == model::STCellType_formula;
  // A result number above 128, such as 129, gets added to the store on conversion, so the finished
  // record differs from cell to cell. Numbers up to 128 add nothing and leave the record reusable.
  const bool adds_number = given.has_formula_result() &&
                           given.formula_result().type() == model::STCellValueType_number &&
                           given.formula_result().value_id().value() > kLastSelfNumber;
  const bool reused = !over_formula && !adds_number;
  if (reused) {
    if (const int32_t id = mapper.Find(CellDeltaIdMapper::kFormulas, position); id >= 0) return id;
  }
  // Positions are overwritten with store ids below, so this works on a copy: the pool entry must
  // keep its positions for the next cell that names it.
  model::CTCellFormulaZuds formula = given;
  if (formula.has_formula_result()) {
    model::CTCellFormulaResult& result = *formula.mutable_formula_result();
    const int32_t value = result.value_id().value();
    switch (result.type()) {
      case model::STCellValueType_string:
        result.mutable_value_id()->set_value(StringId(value, values, store, mapper));
        break;
      case model::STCellValueType_number:
        result.mutable_value_id()->set_value(NumberId(value, values, store));
        break;
      default:
        // For other result types the value is kept as given. Writing it back also makes value_id
        // present, with 0, when the delta left it out.
        result.mutable_value_id()->set_value(value);
        break;
    }
    auto& arguments = *result.mutable_error_message_arg_ids();
    for (auto& argument : arguments) {
      // Arguments are kept all together or not at all. With three strings and arguments 1 and 5,
      // the first is converted, then 5 falls outside the pool and the whole list is emptied. The
      // loop must stop there, since clearing ends the validity of its iterator.
      if (!InPool(argument.value(), values.strings())) {
        arguments.Clear();
        break;
      }
      argument.set_value(StringId(argument.value(), values, store, mapper));
    }
  }
  if (formula.has_formula_calc_data_id()) {
    const int32_t position_of_data = formula.formula_calc_data_id().value();
    // Formulas that share calculation data share its id. The lookup is also what keeps
    // StoreCalcData from reading an entry whose content it has moved out.
    int32_t id = mapper.Find(CellDeltaIdMapper::kFormulaCalcDatas, position_of_data);
    if (id < 0) {
      id = StoreCalcData(position_of_data, values, store, mapper);
      mapper.Record(CellDeltaIdMapper::kFormulaCalcDatas, position_of_data, id);
    }
    formula.mutable_formula_calc_data_id()->set_value(id);
  }
  const int32_t id = StoreFormula(std::move(formula), current, store);
  // An id merged from the cell's own formula, or holding a number of its own, must not be
  // recorded, or later cells would receive this cell's formula.
  if (reused) mapper.Record(CellDeltaIdMapper::kFormulas, position, id);
  return id;
}

// Lays the component patch at `position` over the component `base_id` (or none), and stores it.
template <typename Component, typename Get, typename Set>
int32_t ConvertComponent(const Component& patch, bool has_base, int32_t base_id,
                         CellDeltaIdMapper::Pool pool, int32_t position, const PatchPlan& plan,
                         CellDeltaIdMapper& mapper, Get&& get, Set&& set) {
  // Over a base the outcome depends on that base, so the mapper is neither asked nor told. For
  // example, a font patch with just a color over font 4 gives a font with the color of the patch
  // and the name and sz of font 4, while font 4 stays as it is for its other users.
  if (has_base) {
    Component merged = get(base_id);
    plan.Apply(patch, merged);
    return set(merged);
  }
  int32_t id = mapper.Find(pool, position);
  if (id < 0) {
    id = set(patch);
    mapper.Record(pool, position, id);
  }
  return id;
}

}  // namespace

// Stores a formula of a plain batch, whose calculation data already has a store id. A number comes
// by value and a string as an index into `texts`, which must be in range. Formulas that come to
// the same record share an id through `stored`, which takes the mapper's role here and is keyed by
// ids, not by positions.
int32_t PlainFormulaId(const PlainFormula& formula, int32_t calc_data_id,
                       std::span<const std::string_view> texts, const CellData& current,
                       ValueStore& store, PlainFormulaIds& stored) {
  int32_t value_id = formula.value;
  if (formula.result == model::STCellValueType_number) {
    value_id = store.numbers.Add(formula.number);
  } else if (formula.result == model::STCellValueType_string) {
    value_id = store.SetString(texts[static_cast<size_t>(formula.value)]);
  } else if (formula.result == model::STCellValueType_PBDEFAULT) {
    // No result is written for this type, so the value is set to 0 to give formulas that differ in
    // nothing else the same key.
    value_id = 0;
  }
  // A record laid over a formula merges into it, and a number of its own makes it new each time.
  const bool reused =
      current.type != model::STCellType_formula &&
      (formula.result != model::STCellValueType_number || value_id < NumberStore::kFirstStoredId);
  // The key covers what goes into the record below. A field added to the record must be added here
  // too, or different formulas would share an id.
  const std::tuple<int32_t, int32_t, int32_t> key(calc_data_id, formula.result, value_id);
  if (reused) {
    if (const auto found = stored.find(key); found != stored.end()) return found->second;
  }
  model::CTCellFormulaZuds record;
  // Without a result type the record carries calculation data alone; laid over a formula, it then
  // removes that formula's old result.
  if (formula.result != model::STCellValueType_PBDEFAULT) {
    model::CTCellFormulaResult& result = *record.mutable_formula_result();
    result.set_type(formula.result);
    result.mutable_value_id()->set_value(value_id);
  }
  record.mutable_formula_calc_data_id()->set_value(calc_data_id);
  const int32_t id = StoreFormula(std::move(record), current, store);
  if (reused) stored.emplace(key, id);
  return id;
}

bool IsRelevantToCellData(const CellDelta& delta) {
  // Clear tags count as changes too. A cell type without a value id does not, so such a delta
  // leaves the cell's value alone.
  return delta.has_value_id() || delta.has_xf_id() || delta.value_id_i() || delta.xf_id_i();
}

bool IsRelevantToSupportData(const CellDelta& delta) {
  return delta.has_hyperlink() || delta.hyperlink_i() || delta.ignored_error_type_size() > 0 ||
         delta.ignored_error_type_i();
}

bool IsRelevantToDvResult(const CellDelta& delta) {
  return delta.has_data_validation_id() || delta.data_validation_id_i() ||
         delta.has_data_validation_result() || delta.data_validation_result_i();
}

bool IsRelevantToCfResult(const CellDelta& delta) {
  return delta.has_conditional_formatting_result() || delta.conditional_formatting_result_i();
}

bool IsRelevantToTxData(const CellDelta& delta) {
  // An extended type by itself does not count; it takes effect together with an author, an
  // extended value or one of their clear tags.
  return delta.has_author() || delta.has_extended_value() || delta.author_i() ||
         delta.extended_value_i();
}

bool HasInvalidResultInCellDelta(const CellDelta& delta, const ValueDelta& values) {
  // A validation result means nothing without the rule it belongs to, so the same delta must name
  // the rule.
  if (delta.has_data_validation_result() && !delta.has_data_validation_id()) return true;
  if (delta.type() != model::STCellType_formula) return false;
  const int32_t position = delta.value_id().value();
  // A position outside the pool is not reported here; that is left to the bounds check, and this
  // test just avoids reading past the pool.
  if (!InPool(position, values.formulas())) return false;
  const model::CTCellFormulaZuds& formula = values.formulas(position);
  // A formula may come without a result, but a result needs calculation data beside it.
  return formula.has_formula_result() && !formula.has_formula_calc_data_id();
}

bool IsCellDeltaInBounds(const CellDelta& delta, const ValueDelta& values, const XfDelta& xfs) {
  if (IsCellDeltaInvalid(delta, values, xfs)) return false;
  // The delta's check leaves out the style of a conditional-format result: test it as a cell's.
  const model::CTConditionalFormattingResult& result = delta.conditional_formatting_result();
  if (!delta.has_conditional_formatting_result() || !result.has_xf_id()) return true;
  // A delta that holds nothing but the style puts its position, and the component positions behind
  // it, through the same check as a cell's style.
  CellDelta style;
  *style.mutable_xf_id() = result.xf_id();
  return !IsCellDeltaInvalid(style, values, xfs);
}

// The steps share one mapper, so a style position used both by an unformatted cell and by a
// conditional-format result is converted once. Nothing is validated here: the delta must have
// passed its checks before the first step, since a later step cannot undo an earlier one.
void ApplyCellDelta(int32_t row, int32_t col, const CellDelta& delta, const ValueDelta& values,
                    const XfDelta& xfs, Worksheet& worksheet, CellDeltaIdMapper& mapper) {
  ApplyCellDeltaToCellDataGrid(row, col, delta, values, xfs, worksheet, mapper);
  ApplyCellDeltaToSupportDataGrid(row, col, delta, worksheet);
  ApplyCellDeltaToDvGrid(row, col, delta, values, worksheet, mapper);
  ApplyCellDeltaToCfResultGrid(row, col, delta, xfs, worksheet, mapper);
  ApplyCellDeltaToTxDataGrid(row, col, delta, worksheet);
}

void ApplyCellDeltaToCellDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                  const ValueDelta& values, const XfDelta& xfs,
                                  Worksheet& worksheet, CellDeltaIdMapper& mapper) {
  if (!IsRelevantToCellData(delta)) return;
  ValueStore& store = worksheet.mutable_value_store();
  // Works on a copy, so parts that the delta does not mention keep their values and the grid
  // changes in one write at the end.
  CellData record = *worksheet.GetCellDataOrCreate(row, col);
  // The clear tag wins over a value id in the same delta. A cleared value is held as string id 0,
  // and the style is handled separately below.
  if (delta.value_id_i()) {
    record.type = model::STCellType_string;
    record.value_id = 0;
  } else if (delta.has_value_id()) {
    const int32_t value = delta.value_id().value();
    int32_t id = value;
    switch (delta.type()) {
      case model::STCellType_number:
        id = NumberId(value, values, store);
        break;
      case model::STCellType_string:
        id = StringId(value, values, store, mapper);
        break;
      case model::STCellType_formula:
        // The record still holds the cell's old type and value id here; FormulaId needs them to
        // merge into an existing formula.
        id = FormulaId(value, record, values, store, mapper);
        break;
      case model::STCellType_richString:
        // Rich strings do not go through the mapper, so each cell that names one adds it to the
        // store again.
        id = store.AddRichString(values.rich_strings(value));
        break;
      default:
        break;
    }
    // Type and id are set together, and after the conversion: setting the type earlier would make
    // FormulaId take a plain cell for a formula cell.
    record.type = delta.type();
    record.value_id = id;
  }
  if (delta.xf_id_i()) {
    record.xf_id = 0;
  } else if (delta.has_xf_id()) {
    // The cell's present format is passed along as the base, so a style delta changes the parts it
    // names and keeps the others.
    record.xf_id =
        ConvertXfId(delta.xf_id().value(), xfs, record.xf_id, worksheet.mutable_xf_store(), mapper);
  }
  // A record with neither value nor style of its own is removed rather than stored, so clearing a
  // cell's last part leaves no entry behind.
  if (record == CellData::Empty()) {
    worksheet.ClearCellData(row, col);
  } else {
    worksheet.SetCellData(row, col, record);
  }
}

void ApplyCellDeltaToSupportDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                     Worksheet& worksheet) {
  if (!IsRelevantToSupportData(delta)) return;
  SupportData record = *worksheet.GetSupportDataOrCreate(row, col);
  if (delta.hyperlink_i()) {
    record.hyperlink.reset();
  } else if (delta.has_hyperlink()) {
    record.hyperlink = delta.hyperlink();
  }
  // Kinds are added to those the cell already ignores; dropping one takes the clear tag, which
  // drops them all. Kinds listed beside that tag are not added.
  if (delta.ignored_error_type_i()) {
    record.ignored_errors.clear();
  } else {
    for (const int kind : delta.ignored_error_type()) {
      record.SetIgnoredError(static_cast<model::STIgnoredErrorType>(kind));
    }
  }
  if (record.IsEmpty()) {
    worksheet.ClearSupportData(row, col);
  } else {
    worksheet.SetSupportData(row, col, record);
  }
}

void ApplyCellDeltaToDvGrid(int32_t row, int32_t col, const CellDelta& delta,
                            const ValueDelta& values, Worksheet& worksheet,
                            CellDeltaIdMapper& mapper) {
  if (!IsRelevantToDvResult(delta)) return;
  DataValidation record = *worksheet.GetDataValidationOrCreate(row, col);
  // A given id goes before the clear tag here, the reverse of the order for cell values. A new id
  // without a result leaves the earlier result in place.
  if (delta.has_data_validation_id()) {
    const int32_t position = delta.data_validation_id().value();
    int32_t id = mapper.Find(CellDeltaIdMapper::kDataValidations, position);
    if (id < 0) {
      id = worksheet.mutable_value_store().data_validations.Set(values.data_validations(position));
      mapper.Record(CellDeltaIdMapper::kDataValidations, position, id);
    }
    record.data_validation_id = id;
  } else if (delta.data_validation_id_i()) {
    record.data_validation_id = -1;
  }
  if (delta.has_data_validation_result()) {
    record.validation_result = delta.data_validation_result().value();
  } else if (delta.data_validation_result_i()) {
    // Clearing the result puts it back to true, so the cell counts as valid.
    record.validation_result = true;
  }
  // An id of -1 means no rule, and a result cannot stand without one: the whole record goes, even
  // if the delta has just set its result.
  if (record.data_validation_id == -1) {
    worksheet.ClearDataValidation(row, col);
  } else {
    worksheet.SetDataValidation(row, col, record);
  }
}

void ApplyCellDeltaToCfResultGrid(int32_t row, int32_t col, const CellDelta& delta,
                                  const XfDelta& xfs, Worksheet& worksheet,
                                  CellDeltaIdMapper& mapper) {
  if (delta.conditional_formatting_result_i()) {
    worksheet.ClearCfResult(row, col);
    return;
  }
  if (!delta.has_conditional_formatting_result()) return;
  // The new result replaces the cell's old one as a whole, with no merging. The copy lets its
  // style position be rewritten as a store id.
  model::CTConditionalFormattingResult result = delta.conditional_formatting_result();
  if (result.has_xf_id()) {
    // A base of 0 keeps this style apart from the cell's own format, and lets the converted id be
    // reused through the mapper.
    result.mutable_xf_id()->set_value(
        ConvertXfId(result.xf_id().value(), xfs, 0, worksheet.mutable_xf_store(), mapper));
  }
  worksheet.SetCfResult(row, col, result);
}

void ApplyCellDeltaToTxDataGrid(int32_t row, int32_t col, const CellDelta& delta,
                                Worksheet& worksheet) {
  if (!IsRelevantToTxData(delta)) return;
  TxData record = *worksheet.GetTxDataOrCreate(row, col);
  if (delta.author_i()) {
    record.author.clear();
  } else if (delta.has_author()) {
    record.author = delta.author().value();
  }
  // The default type stands for no change. This must come before the clear tag is handled, so that
  // clearing the value also resets a type named in the same delta.
  if (delta.extended_type() != model::STCellExtType_PBDEFAULT)
    record.ext_type = delta.extended_type();
  if (delta.extended_value_i()) {
    record.ext_value.clear();
    record.ext_type = model::STCellExtType_PBDEFAULT;
  } else if (delta.has_extended_value()) {
    record.ext_value = delta.extended_value().value();
  }
  // The entry is kept while one of the three parts is set: an author alone, for example, is
  // enough.
  if (record.ext_type == model::STCellExtType_PBDEFAULT && record.ext_value.empty() &&
      record.author.empty()) {
    worksheet.ClearTxData(row, col);
  } else {
    worksheet.SetTxData(row, col, record);
  }
}

int32_t ConvertXfId(int32_t position, const XfDelta& xfs, int32_t current, XfStore& store,
                    CellDeltaIdMapper& mapper) {
  // Format 0 stands for no format. Just then does the result depend on the position alone, so this
  // is the case that reads and fills the mapper; over another format the same patch can give a
  // different result per cell.
  if (current == 0) {
    if (const int32_t cached = mapper.Find(CellDeltaIdMapper::kXfs, position); cached >= 0) {
      return cached;
    }
  }
  const model::CTXf& base = store.GetXf(current);
  // A copy, because the positions in it are replaced by store ids one component at a time while
  // the pool keeps the originals.
  model::CTXf xf = xfs.xfs(position);
  if (xf.has_num_fmt_id()) {
    const int32_t format = xf.num_fmt_id().value();
    model::CTNumFmtSml number_format;
    // Format 299 is passed on as a bare id, 300 reads number_formats(0) and 302 reads
    // number_formats(2). Both ways end in an id given by the store.
    if (format >= kFirstCustomNumberFormat) {
      number_format = xfs.number_formats(format - kFirstCustomNumberFormat);
    } else {
      number_format.mutable_num_fmt_id()->set_value(format);
    }
    xf.mutable_num_fmt_id()->set_value(store.SetNumberFormat(number_format));
  }
  if (xf.has_border_id()) {
    const int32_t p = xf.border_id().value();
    // The position belongs to the delta's borders and the base id to the store's; ConvertComponent
    // combines the two and returns a store id. Fills and fonts follow the same path.
    xf.mutable_border_id()->set_value(ConvertComponent(
        xfs.borders(p), base.has_border_id(), base.border_id().value(), CellDeltaIdMapper::kBorders,
        p, BorderPlan(), mapper, [&](int32_t id) { return store.GetBorder(id); },
        [&](const model::CTBorderSml& border) { return store.SetBorder(border); }));
  }
  if (xf.has_fill_id()) {
    const int32_t p = xf.fill_id().value();
    xf.mutable_fill_id()->set_value(ConvertComponent(
        xfs.fills(p), base.has_fill_id(), base.fill_id().value(), CellDeltaIdMapper::kFills, p,
        FillPlan(), mapper, [&](int32_t id) { return store.GetFill(id); },
        [&](const model::CTFillSml& fill) { return store.SetFill(fill); }));
  }
  if (xf.has_font_id()) {
    const int32_t p = xf.font_id().value();
    xf.mutable_font_id()->set_value(ConvertComponent(
        xfs.fonts(p), base.has_font_id(), base.font_id().value(), CellDeltaIdMapper::kFonts, p,
        FontPlan(), mapper, [&](int32_t id) { return store.GetFont(id); },
        [&](const model::CTFontSml& font) { return store.SetFont(font); }));
  }
  if (current != 0) {
    // The base is copied before merging, so other cells with the format `current` keep their look.
    // The patch holds store ids by now, which is what MergeXf needs to put in the result.
    model::CTXf merged = base;
    MergeXf(xf, merged);
    return store.SetXf(merged);
  }
  // Over no format a clear tag clears nothing: the stored format holds none, so that it equals
  // the format that had the part never set.
  xf.clear_alignment_i();
  xf.clear_num_fmt_id_i();
  xf.clear_font_id_i();
  xf.clear_fill_id_i();
  xf.clear_border_id_i();
  const int32_t id = store.SetXf(xf);
  mapper.Record(CellDeltaIdMapper::kXfs, position, id);
  return id;
}

void MergeXf(const model::CTXf& source, model::CTXf& target) {
  // Alignment sits inside the format rather than behind an id, so it is patched here field by
  // field: a source that gives just wrap_text keeps the target's horizontal setting.
  if (source.alignment_i()) {
    target.clear_alignment();
  } else if (source.has_alignment()) {
    AlignmentPlan().Apply(source.alignment(), *target.mutable_alignment());
    target.set_alignment_i(false);
  }
  // Ids from the source replace the target's unchanged, so both formats must use ids of the same
  // store; positions of a delta would end up in the result as if they were ids.
  XfIdPlan().Apply(source, target);
}

}  // namespace brevane::docs::core::sheet
