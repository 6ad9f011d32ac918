/*
 * Builds each delta by walking a fixed table of nine slots, where a slot pairs a need test with a
 * setter. One converter is made per call and serves three modes. In reverse mode, the need tests
 * compare the cell with the forward delta, and a slot that is neither needed nor forced is
 * skipped. In the other two modes every setter runs, and the slot mask or the clear slots decide
 * what it writes. Setters write through the CellDeltaBuilder base into the two stores handed in,
 * so ids stay consistent across cells that share them. The forward delta must be set before a need
 * test runs.
 */
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"

#include <google/protobuf/util/message_differencer.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "collab/core/sheet/protoutil/reverse_sheet.h"

namespace brevane::docs::core::sheet {
namespace {

using google::protobuf::util::MessageDifferencer;

// Only kReverse runs the need tests and reads the forward delta, and only kCopy consults the clear
// slots. kGenerate goes by the mask alone.
enum class Mode { kGenerate, kReverse, kCopy };

// Bits of the slot mask.
constexpr int32_t kValueMask = 0x2;
// Mask bits are not slot bits: style is 0x4 in the mask but second in kFunctions, so it is 1 << 1
// = 0x2 in `forced` and in what ReverseCellSlots returns.
constexpr int32_t kStyleMask = 0x4;
constexpr int32_t kAuthorMask = 0x8;
constexpr int32_t kHyperlinkMask = 0x10;
constexpr int32_t kIgnoredErrorMask = 0x20;
constexpr int32_t kCfResultMask = 0x40;
constexpr int32_t kDvResultMask = 0x80;
constexpr int32_t kExtendedMask = 0x100;
constexpr int32_t kDvRuleMask = 0x400;

// Bits of the clear slots.
constexpr int32_t kClearHyperlink = 1;
constexpr int32_t kClearXf = 2;
constexpr int32_t kClearExtended = 4;
constexpr int32_t kClearDataValidation = 8;
// The numbering starts again for each field of ClearSlots: 1 means hyperlink in `cell_data`,
// formula in `value` and number formats in `xf`. Each constant must be tested against its own
// field.
constexpr int32_t kClearFormula = 1;
constexpr int32_t kClearRichString = 2;
constexpr int32_t kClearMention = 4;
constexpr int32_t kClearNumberFormats = 1;

template <typename T>
std::optional<T> At(const google::protobuf::RepeatedPtrField<T>& list, int32_t index) {
  // An id outside the table gives nullopt, which the need tests below count as a difference, so
  // the present part is then restored.
  if (index < 0 || index >= list.size()) return std::nullopt;
  return list[index];
}

// The forward delta's format, when it names a readable one.
const model::CTXf* ForwardXf(const CellDeltaWithStore& forward) {
  // Null stands both for a cleared format and for an unreadable id, so callers test xf_id_i
  // themselves first to tell the two apart.
  if (forward.delta.xf_id_i()) return nullptr;
  const int32_t id = forward.delta.xf_id().value();
  if (id < 0 || id >= forward.styles->xfs_size()) return nullptr;
  return &forward.styles->xfs(id);
}

// The cell's `current` fill, font or border against the forward change of it: all of it when the
// forward delta clears the format or the part, the fields that undo the change when it changes
// the part, null when it leaves the part alone or names a part outside its tables.
template <typename Part, typename IdOf, typename ListOf>
std::shared_ptr<const Part> ReversePart(std::shared_ptr<const Part> current,
                                        const CellDeltaWithStore& forward,
                                        bool (model::CTXf::*has_id)() const,
                                        bool (model::CTXf::*id_cleared)() const, IdOf id_of,
                                        ListOf list_of) {
  // The order of the tests matters: a cell without the part has nothing to restore, and a cleared
  // format must be caught before ForwardXf turns it into null.
  if (current == nullptr) return nullptr;
  if (forward.delta.xf_id_i()) return current;
  const model::CTXf* xf = ForwardXf(forward);
  if (xf == nullptr) return nullptr;
  if ((xf->*id_cleared)()) return current;
  if (!(xf->*has_id)()) return nullptr;
  const auto& list = list_of(*forward.styles);
  const int32_t id = id_of(*xf);
  if (id < 0 || id >= list.size()) return nullptr;
  // The result may hold only some fields of the part. It undoes the forward change and is not a
  // full copy of `current`.
  auto reverse = std::make_shared<Part>();
  if (!protoutil::SheetReverse(reverse.get(), *current, list[id])) return nullptr;
  return reverse;
}

// The alignment of the cell's format, if it has one.
std::shared_ptr<const model::CTCellAlignment> CurrentAlignment(const SourceCell& cell) {
  // Format ids of 0 and below count as having no alignment, as does an id that the style store
  // does not know.
  const CellData* data = cell.view.cell_data();
  if (data == nullptr || data->xf_id <= 0 || !cell.styles.XfExist(data->xf_id)) return nullptr;
  const model::CTXf& xf = cell.styles.GetXf(data->xf_id);
  if (!xf.has_alignment()) return nullptr;
  return std::make_shared<model::CTCellAlignment>(xf.alignment());
}

// Holds references to the source cell and a bare pointer to the forward delta, so it must not
// outlive the call that makes it.
class CellToDeltaConverter : public CellDeltaBuilder {
 public:
  CellToDeltaConverter(const SourceCell& cell, Mode mode, std::shared_ptr<ValueStore> value_store,
                       std::shared_ptr<XfStore> style_store, int32_t mask)
      : CellDeltaBuilder(std::move(value_store), std::move(style_store)),
        cell_(cell),
        view_(cell.view),
        mode_(mode),
        mask_(mask) {}

  // D() dereferences this pointer without a test, so reverse mode needs it set before NeededSlots
  // or Convert.
  void set_forward(const CellDeltaWithStore* forward) { forward_ = forward; }
  void set_clear_slots(const ClearSlots& slots) { clear_ = slots; }

  // The slots whose need test answers yes.
  uint32_t NeededSlots() const {
    // Bit i stands for kFunctions[i], the same numbering that Convert reads in `forced`. If only
    // the value and hyperlink tests answer yes, the result is 1 | 4 = 5.
    uint32_t slots = 0;
    for (size_t i = 0; i < kFunctions.size(); ++i) {
      if ((this->*kFunctions[i].need)()) slots |= 1u << i;
    }
    return slots;
  }

  // Runs the setters in table order and returns null if none of them wrote anything. A forced slot
  // skips its need test, so with `forced` = 2 the style is written even when the forward delta has
  // no format.
  std::unique_ptr<CellDelta> Convert(uint32_t forced) {
    for (size_t i = 0; i < kFunctions.size(); ++i) {
      if (mode_ == Mode::kReverse && (forced & (1u << i)) == 0 && !(this->*kFunctions[i].need)()) {
        continue;
      }
      // A forced style is written whole, not against the forward change.
      whole_style_ = (forced & (1u << i)) != 0;
      (this->*kFunctions[i].set)();
    }
    return IsEmpty() ? nullptr : GenerateCellDelta();
  }

 private:
  // Member pointers let one loop drive all parts. The two functions of a slot must deal with the
  // same part, or a change to one part would restore another.
  struct Slot {
    bool (CellToDeltaConverter::*need)() const;
    void (CellToDeltaConverter::*set)();
  };
  // The nine parts in the order they are written, each with its need test and setter.
  static const std::array<Slot, 9> kFunctions;

  const CellDelta& D() const { return forward_->delta; }
  const CellData* Data() const { return view_.cell_data(); }
  // A set clear bit counts in copy mode only. Setters that return on it leave the part out of the
  // delta, which differs from writing a clear.
  bool Copying(int32_t slots, int32_t bit) const { return mode_ == Mode::kCopy && (slots & bit); }

  // ---- Need tests ----

  bool HasValue() const {
    // A string cell with value id 0 counts as having no value, the same as a cell without data.
    const CellData* data = Data();
    return data != nullptr && !(data->type == model::STCellType_string && data->value_id == 0);
  }

  // Answers whether the forward value would change what the cell holds. A forward delta with no
  // clear flag, no type and no id leaves the value alone.
  bool NeedValue() const {
    const CellDelta& d = D();
    if (!d.value_id_i() && d.type() == 0 && !d.has_value_id()) return false;
    // With nothing stored, a forward write must be undone by a clear, while a forward clear
    // changes nothing.
    if (Data() == nullptr) return !d.value_id_i();
    if (d.value_id_i()) return HasValue();
    if (!HasValue()) return true;
    const CellData& data = *Data();
    if (d.type() != data.type) return true;
    // This id belongs to the forward delta's tables and the cell's id to its own store. Stored
    // numbers and strings are therefore compared by content, never by id.
    const int32_t v = d.value_id().value();
    switch (data.type) {
      case model::STCellType_bool:
      case model::STCellType_error:
        return v != data.value_id;
      case model::STCellType_number: {
        // An id from 0 up to kFirstStoredId is the number itself. From kFirstStoredId on it is an
        // index into the numbers table, so kFirstStoredId + 2 reads entry 2. A negative id names
        // no number and counts as a change.
        double forward = v;
        if (v >= NumberStore::kFirstStoredId) {
          const auto number = At(forward_->values->numbers(), v - NumberStore::kFirstStoredId);
          if (!number) return true;
          forward = number->value();
        } else if (v < 0) {
          return true;
        }
        const double current = view_.GetNumberValue();
        // NaN is tested apart and always counts as a change, since it compares unequal even to
        // itself.
        return std::isnan(forward) || std::isnan(current) || forward != current;
      }
      case model::STCellType_string: {
        const auto text = At(forward_->values->strings(), v);
        return !text || text->value() != view_.GetStringValue();
      }
      // Formulas and rich strings are not compared by content: any forward id of the same type
      // counts as a change, at the cost of an undo that may restore an equal value.
      case model::STCellType_formula:
      case model::STCellType_richString:
        return d.has_value_id();
      default:
        return false;
    }
  }

  // Asks only whether the format is touched. SetXfDelta then works out part by part what there is
  // to restore.
  bool NeedXf() const { return D().xf_id_i() || D().has_xf_id(); }

  bool NeedHyperlink() const {
    const CellDelta& d = D();
    if (!d.hyperlink_i() && !d.has_hyperlink()) return false;
    const auto& support = view_.support_data();
    const bool has_link = support != nullptr && support->hyperlink.has_value();
    // A forward link takes precedence over the clear flag. Without one, the forward delta is a
    // clear, which matters only if the cell has a link.
    if (d.has_hyperlink()) {
      return !has_link || !MessageDifferencer::Equals(d.hyperlink(), *support->hyperlink);
    }
    return has_link;
  }

  bool NeedIgnoredErrors() const {
    const CellDelta& d = D();
    if (!d.ignored_error_type_i() && d.ignored_error_type_size() == 0) return false;
    // Stands in for the set of a cell without support data, so the tests below need no null case.
    static const std::set<model::STIgnoredErrorType> kNone;
    const auto& support = view_.support_data();
    const auto& set = support != nullptr ? support->ignored_errors : kNone;
    // Clearing a set that is already empty changes nothing.
    if (d.ignored_error_type_i() && set.empty()) return false;
    if (set.size() != static_cast<size_t>(d.ignored_error_type_size())) return true;
    if (set.empty()) return false;
    for (const int type : d.ignored_error_type()) {
      if (!set.contains(static_cast<model::STIgnoredErrorType>(type))) return true;
    }
    return false;
  }

  // The present and forward values are not compared, so a forward change to an equal extended
  // value is still restored. Only clearing an already empty one needs no undo.
  bool NeedExtendedValue() const {
    const CellDelta& d = D();
    if (!d.extended_value_i() && d.extended_type() == 0 && !d.has_extended_value()) return false;
    const auto& tx = view_.tx_data();
    // Type 0 with an empty value means no extended value. SetExtendedValueDelta uses the same
    // test, so a cell judged empty here is written as a clear there.
    const bool empty = tx == nullptr || (tx->ext_type == 0 && tx->ext_value.empty());
    return !(d.extended_value_i() && empty);
  }

  bool NeedAuthor() const {
    const CellDelta& d = D();
    if (!d.author_i() && !d.has_author()) return false;
    const std::string author = view_.tx_data() != nullptr ? view_.tx_data()->author : "";
    // A cell without an author needs the undo whenever the forward delta sets one, and
    // SetAuthorDelta then writes a clear.
    if (d.has_author()) return author.empty() || d.author().value() != author;
    return !author.empty();
  }

  bool NeedCfResult() const {
    const CellDelta& d = D();
    const bool has = d.has_conditional_formatting_result();
    if (!d.conditional_formatting_result_i() && !has) return false;
    const auto& result = view_.cf_result();
    // Without a present result only a forward write matters. With one, a clear or a different
    // result does.
    if (result == nullptr) return has;
    return !has || !MessageDifferencer::Equals(d.conditional_formatting_result(), *result);
  }

  bool NeedDvResult() const {
    const CellDelta& d = D();
    const bool has = d.has_data_validation_result();
    if (!d.data_validation_result_i() && !has) return false;
    const auto& validation = view_.data_validation();
    if (validation == nullptr) return has;
    return !has || d.data_validation_result().value() != validation->validation_result;
  }

  bool NeedDvRule() const {
    const CellDelta& d = D();
    const bool has = d.has_data_validation_id();
    if (!d.data_validation_id_i() && !has) return false;
    const auto& validation = view_.data_validation();
    if (validation == nullptr) return has;
    // The forward delta clears the rule and the cell has one, so it has to come back.
    if (!has) return true;
    // The two rules live in two tables: compare what they say.
    const auto forward = At(forward_->values->data_validations(), d.data_validation_id().value());
    return !forward || !MessageDifferencer::Equals(*forward, view_.GetDataValidationRule());
  }

  // ---- Setters ----

  void SetValueDelta() {
    if ((mask_ & kValueMask) == 0) return;
    // An empty cell writes an explicit clear instead of nothing, so the target does not keep a
    // value of its own.
    if (!HasValue()) return ClearValue();
    const CellData& data = *Data();
    switch (data.type) {
      case model::STCellType_bool:
        return SetBoolValue(data.value_id == 1);
      case model::STCellType_number:
        return SetNumberValue(view_.GetNumberValue());
      case model::STCellType_error:
        return SetErrorValue(static_cast<STErrorCode>(data.value_id));
      case model::STCellType_string:
        return SetStringValue(view_.GetStringValue());
      case model::STCellType_formula:
        return SetFormulaDelta();
      case model::STCellType_richString:
        return SetRichStringDelta();
      default:
        return;
    }
  }

  // Writes the formula with its cached result or, when a copy leaves formulas out, the result
  // alone as a plain value. A formula whose result is 6 is then pasted as the number 6.
  void SetFormulaDelta() {
    const bool plain = Copying(clear_.value, kClearFormula);
    const model::CTCellFormulaZuds& record = view_.GetFormula();
    const model::CTCellFormulaResult& result = record.formula_result();
    if (!plain) {
      // The pattern and the calc data belong to the formula, so a plain copy of the result goes
      // without them.
      SetFormulaResultNumFmtPattern(result.num_format_pattern().value());
      if (const std::optional<FormulaCalcDataRef> calc = view_.GetFormulaCalcData()) {
        SetFormulaCalcData(calc->Copy());
      }
    }
    switch (result.type()) {
      case model::STCellValueType_string: {
        // The result's string id names an entry of the source cell's value store, not of the store
        // that the delta writes to.
        const std::string text = cell_.values.GetString(result.value_id().value());
        return plain ? SetStringValue(text) : SetFormulaResult(text);
      }
      case model::STCellValueType_number: {
        const double number = view_.GetNumberValue();
        return plain ? SetNumberValue(number) : SetFormulaResult(number);
      }
      case model::STCellValueType_bool: {
        const bool value = result.value_id().value() == 1;
        return plain ? SetBoolValue(value) : SetFormulaResult(value);
      }
      case model::STCellValueType_error: {
        const auto code = static_cast<STErrorCode>(result.value_id().value());
        return plain ? SetErrorValue(code) : SetFormulaResult(code);
      }
      default:
        return;
    }
  }

  // Each run keeps its kind only if the copy allows it. If no run keeps a kind, the text is
  // written as a plain string.
  void SetRichStringDelta() {
    const bool no_links = Copying(clear_.cell_data, kClearHyperlink);
    const bool no_rich = Copying(clear_.value, kClearRichString);
    const bool no_mentions = Copying(clear_.value, kClearMention);
    const model::CTRst& text = view_.GetRichString();
    if (!no_links && !no_rich && !no_mentions) return SetRichString(text);
    if (text.r_size() == 0) return SetStringValue(view_.GetStringValue());
    // The runs are edited in a copy because the record belongs to the view.
    model::CTRst filtered = text;
    bool any_kind = false;
    for (model::CTRElt& run : *filtered.mutable_r()) {
      model::STREltType kind = model::STREltType_PBDEFAULT;
      switch (run.type()) {
        case model::STREltType_hyperlink:
          // A link run that loses its link falls back to rich text, and to the default kind when
          // rich text is left out too. With `clear_.cell_data` = 1 and `clear_.value` = 0, a
          // hyperlink run becomes a richText run.
          kind = !no_links  ? model::STREltType_hyperlink
                 : !no_rich ? model::STREltType_richText
                            : model::STREltType_PBDEFAULT;
          break;
        case model::STREltType_mention:
          kind = no_mentions ? model::STREltType_PBDEFAULT : model::STREltType_mention;
          break;
        case model::STREltType_richText:
          kind = no_rich ? model::STREltType_PBDEFAULT : model::STREltType_richText;
          break;
        default:
          break;
      }
      run.set_type(kind);
      // Link and mention data are removed from every run, whatever its type, so nothing left out
      // travels under another kind.
      if (no_mentions) run.clear_mention();
      if (no_links) run.clear_hyperlink();
      any_kind |= kind != model::STREltType_PBDEFAULT;
    }
    if (!any_kind) return SetStringValue(view_.GetStringValue());
    SetRichString(filtered);
  }

  void SetXfDelta() {
    if ((mask_ & kStyleMask) == 0 || Copying(clear_.cell_data, kClearXf)) return;
    // A negative format id writes a clear of the whole format, so the parts need not be looked at.
    if (Data() != nullptr && Data()->xf_id < 0) return ClearXf();
    SetPart(view_.GetFill(), ReverseFill, &CellDeltaBuilder::SetFill, &CellDeltaBuilder::ClearFill);
    SetPart(view_.GetFont(), ReverseFont, &CellDeltaBuilder::SetFont, &CellDeltaBuilder::ClearFont);
    SetPart(view_.GetBorder(), ReverseBorder, &CellDeltaBuilder::SetBorder,
            &CellDeltaBuilder::ClearBorder);
    SetAlignmentDelta();
    SetNumFmtDelta();
  }

  // True when only the undo of the forward change is wanted. A forced style turns it off, and so
  // do the other modes, in which `forward_` is null.
  bool AgainstForward() const { return mode_ == Mode::kReverse && !whole_style_; }

  // One of fill, font, border and alignment: absent, it is cleared; in reverse mode it is restored
  // against the forward change of it, and left alone when there is nothing to restore.
  template <typename Current, typename Reverse, typename Setter, typename Clearer>
  void SetPart(const Current& current, Reverse reverse, Setter set, Clearer clear) {
    // A part that the cell lacks is cleared in reverse mode too, without looking at whether the
    // forward delta touches it.
    if (current == nullptr) return (this->*clear)();
    if (!AgainstForward()) return (this->*set)(*current);
    // Null from `reverse` means there is nothing to undo. Writing or clearing the part then would
    // go beyond the forward change.
    if (const auto restored = reverse(cell_, *forward_)) (this->*set)(*restored);
  }

  void SetAlignmentDelta() {
    SetPart(CurrentAlignment(cell_), ReverseAlignment, &CellDeltaBuilder::SetAlignment,
            &CellDeltaBuilder::ClearAlignment);
  }

  // Unlike the other format parts, the pattern is never set against the forward change: once the
  // style slot runs in reverse mode, the present pattern is written or cleared.
  void SetNumFmtDelta() {
    if (Copying(clear_.xf, kClearNumberFormats)) return;
    const std::string pattern = view_.GetNumFmtPattern();
    if (pattern.empty()) return ClearNumFmtPattern();
    SetNumFmtPattern(pattern);
  }

  void SetHyperlinkDelta() {
    if ((mask_ & kHyperlinkMask) == 0 || Copying(clear_.cell_data, kClearHyperlink)) return;
    const auto& support = view_.support_data();
    if (support != nullptr && support->hyperlink) return SetHyperlink(*support->hyperlink);
    ClearHyperlink();
  }

  void SetIgnoredErrorTypeDelta() {
    if ((mask_ & kIgnoredErrorMask) == 0) return;
    const auto& support = view_.support_data();
    if (support == nullptr || support->ignored_errors.empty()) return ClearIgnoredErrorType();
    // The builder takes one type per call, so the whole set is passed on in turn.
    for (const model::STIgnoredErrorType type : support->ignored_errors) SetIgnoredErrorType(type);
  }

  void SetExtendedValueDelta() {
    if ((mask_ & kExtendedMask) == 0 || Copying(clear_.cell_data, kClearExtended)) return;
    const auto& tx = view_.tx_data();
    if (tx == nullptr || (tx->ext_type == 0 && tx->ext_value.empty())) return ClearExtendedValue();
    SetExtendedType(tx->ext_type);
    SetExtendedValue(tx->ext_value);
    // Without the value slot, a star or checkbox cell would get its extended type with no value to
    // go with it, so 0 or false is written. With the value slot, SetValueDelta has already dealt
    // with the value.
    if ((mask_ & kValueMask) != 0) return;
    if (tx->ext_type == model::STCellExtType_star) SetNumberValue(0);
    if (tx->ext_type == model::STCellExtType_checkbox) SetBoolValue(false);
  }

  void SetAuthorDelta() {
    if ((mask_ & kAuthorMask) == 0) return;
    const auto& tx = view_.tx_data();
    if (tx != nullptr && !tx->author.empty()) return SetAuthor(tx->author);
    ClearAuthor();
  }

  // Writes the result through a nested builder. Its format parts are looked up in the source's
  // style store and written by content, since source ids mean nothing in the delta's tables.
  void SetCfResultDelta() {
    if ((mask_ & kCfResultMask) == 0) return;
    const auto& result = view_.cf_result();
    if (result == nullptr) return ClearCfResult();
    CfResultBuilder& cf = cf_result();
    if (result->has_data_bar_format() && !result->data_bar_format_i()) {
      cf.SetDataBarFormat(result->data_bar_format());
    } else {
      cf.ClearDataBarFormat();
    }
    if (!result->has_xf_id() || result->xf_id_i()) return cf.ClearXf();
    const XfStore& styles = cell_.styles;
    // An unknown format id leaves the format out of the result and does not clear it.
    if (!styles.XfExist(result->xf_id().value())) return;
    const model::CTXf& xf = styles.GetXf(result->xf_id().value());
    XfDeltaBuilder& format = cf.xf();
    // Fill, font and border follow one pattern: a clear flag writes a clear, a known id writes the
    // part, and a negative or unknown id writes nothing.
    if (xf.fill_id_i()) {
      format.ClearFill();
    } else if (const int32_t id = xf.fill_id().value(); id >= 0 && styles.FillExist(id)) {
      format.SetFill(styles.GetFill(id));
    }
    if (xf.font_id_i()) {
      format.ClearFont();
    } else if (const int32_t id = xf.font_id().value(); id >= 0 && styles.FontExist(id)) {
      format.SetFont(styles.GetFont(id));
    }
    if (xf.border_id_i()) {
      format.ClearBorder();
    } else if (const int32_t id = xf.border_id().value(); id >= 0 && styles.BorderExist(id)) {
      format.SetBorder(styles.GetBorder(id));
    }
    if (xf.alignment_i()) {
      format.ClearAlignment();
    } else {
      format.SetAlignment(xf.alignment());
    }
    if (xf.num_fmt_id_i()) {
      format.ClearNumFmtPattern();
    } else if (xf.num_fmt_id().value() >= 0) {
      format.SetNumFmtPattern(
          styles.GetNumberFormat(xf.num_fmt_id().value()).format_code().value());
    }
  }

  void SetDvResultDelta() {
    // Either bit selects the result, so a mask with only the rule bit 0x400 writes the validation
    // result along with the rule.
    if ((mask_ & (kDvResultMask | kDvRuleMask)) == 0 ||
        Copying(clear_.cell_data, kClearDataValidation)) {
      return;
    }
    const auto& validation = view_.data_validation();
    if (validation == nullptr) return ClearDvResult();
    SetDvResult(validation->validation_result);
  }

  void SetDvRuleDelta() {
    if ((mask_ & kDvRuleMask) == 0 || Copying(clear_.cell_data, kClearDataValidation)) return;
    if (view_.data_validation() == nullptr) return ClearDvRule();
    // The rule is written by content, because its place in the source tables means nothing in the
    // delta's.
    SetDvRule(view_.GetDataValidationRule());
  }

  // Both are references into the caller's SourceCell, which must stay alive while the converter is
  // used.
  const SourceCell& cell_;
  const CellView& view_;
  const Mode mode_;
  const int32_t mask_;
  const CellDeltaWithStore* forward_ = nullptr;
  // All bits are zero until set_clear_slots is called, which leaves nothing out.
  ClearSlots clear_;
  // Set afresh by Convert before each setter, so a forced slot does not affect the next one. Only
  // the style setter's helpers read it.
  bool whole_style_ = false;
};

// The position of an entry is its public slot number, from value at 1 << 0 to validation rule at 1
// << 8 = 256. Reordering the entries changes what `forced` and ReverseCellSlots mean to callers.
const std::array<CellToDeltaConverter::Slot, 9> CellToDeltaConverter::kFunctions = {{
    {&CellToDeltaConverter::NeedValue, &CellToDeltaConverter::SetValueDelta},
    {&CellToDeltaConverter::NeedXf, &CellToDeltaConverter::SetXfDelta},
    {&CellToDeltaConverter::NeedHyperlink, &CellToDeltaConverter::SetHyperlinkDelta},
    {&CellToDeltaConverter::NeedIgnoredErrors, &CellToDeltaConverter::SetIgnoredErrorTypeDelta},
    {&CellToDeltaConverter::NeedExtendedValue, &CellToDeltaConverter::SetExtendedValueDelta},
    {&CellToDeltaConverter::NeedAuthor, &CellToDeltaConverter::SetAuthorDelta},
    {&CellToDeltaConverter::NeedCfResult, &CellToDeltaConverter::SetCfResultDelta},
    {&CellToDeltaConverter::NeedDvResult, &CellToDeltaConverter::SetDvResultDelta},
    {&CellToDeltaConverter::NeedDvRule, &CellToDeltaConverter::SetDvRuleDelta},
}};

}  // namespace

// The fill, font and border versions differ only in the accessors and the table that they hand to
// ReversePart, which holds the rules.
std::shared_ptr<const model::CTFillSml> ReverseFill(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward) {
  return ReversePart<model::CTFillSml>(
      cell.view.GetFill(), forward, &model::CTXf::has_fill_id, &model::CTXf::fill_id_i,
      [](const model::CTXf& xf) { return xf.fill_id().value(); },
      [](const XfDelta& styles) -> const auto& { return styles.fills(); });
}

std::shared_ptr<const model::CTFontSml> ReverseFont(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward) {
  return ReversePart<model::CTFontSml>(
      cell.view.GetFont(), forward, &model::CTXf::has_font_id, &model::CTXf::font_id_i,
      [](const model::CTXf& xf) { return xf.font_id().value(); },
      [](const XfDelta& styles) -> const auto& { return styles.fonts(); });
}

std::shared_ptr<const model::CTBorderSml> ReverseBorder(const SourceCell& cell,
                                                        const CellDeltaWithStore& forward) {
  return ReversePart<model::CTBorderSml>(
      cell.view.GetBorder(), forward, &model::CTXf::has_border_id, &model::CTXf::border_id_i,
      [](const model::CTXf& xf) { return xf.border_id().value(); },
      [](const XfDelta& styles) -> const auto& { return styles.borders(); });
}

// Follows the rules of ReversePart without using it, because an alignment sits inside the format
// itself and has no id or table to look up.
std::shared_ptr<const model::CTCellAlignment> ReverseAlignment(const SourceCell& cell,
                                                               const CellDeltaWithStore& forward) {
  const std::shared_ptr<const model::CTCellAlignment> current = CurrentAlignment(cell);
  if (current == nullptr || forward.delta.xf_id_i()) return current;
  const model::CTXf* xf = ForwardXf(forward);
  if (xf == nullptr) return nullptr;
  if (xf->alignment_i()) return current;
  auto reverse = std::make_shared<model::CTCellAlignment>();
  if (!protoutil::SheetReverse(reverse.get(), *current, xf->alignment())) return nullptr;
  return reverse;
}

std::unique_ptr<CellDelta> GenerateCellDelta(const SourceCell& cell,
                                             std::shared_ptr<ValueStore> value_store,
                                             std::shared_ptr<XfStore> style_store,
                                             int32_t slot_mask) {
  // No forward delta is set, and none is needed: Convert runs the need tests in reverse mode only.
  CellToDeltaConverter converter(cell, Mode::kGenerate, std::move(value_store),
                                 std::move(style_store), slot_mask);
  return converter.Convert(0);
}

std::unique_ptr<CellDelta> GenerateReverseCellDelta(const SourceCell& cell,
                                                    const CellDeltaWithStore& forward,
                                                    std::shared_ptr<ValueStore> value_store,
                                                    std::shared_ptr<XfStore> style_store,
                                                    uint32_t forced) {
  CellToDeltaConverter converter(cell, Mode::kReverse, std::move(value_store),
                                 std::move(style_store), kAllCellSlots);
  // Only the address is kept, so `forward` has to live until Convert returns.
  converter.set_forward(&forward);
  return converter.Convert(forced);
}

uint32_t ReverseCellSlots(const SourceCell& cell, const CellDeltaWithStore& forward) {
  // No stores are needed, since the need tests only read the view and the forward tables and no
  // setter runs.
  CellToDeltaConverter converter(cell, Mode::kReverse, nullptr, nullptr, kAllCellSlots);
  converter.set_forward(&forward);
  return converter.NeededSlots();
}

std::unique_ptr<CellDelta> GenerateCopyCellDelta(const SourceCell& cell,
                                                 const ClearSlots& clear_slots,
                                                 std::shared_ptr<ValueStore> value_store,
                                                 std::shared_ptr<XfStore> style_store) {
  CellToDeltaConverter converter(cell, Mode::kCopy, std::move(value_store), std::move(style_store),
                                 kAllCellSlots);
  converter.set_clear_slots(clear_slots);
  return converter.Convert(0);
}

std::unique_ptr<CellDelta> GenerateClearCellDelta() {
  // Fresh stores are enough, because a delta made of clears refers to no table entry.
  CellDeltaBuilder builder(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
  builder.ClearValue();
  builder.ClearDvResult();
  builder.ClearDvRule();
  builder.ClearHyperlink();
  builder.ClearIgnoredErrorType();
  builder.ClearExtendedValue();
  builder.ClearAuthor();
  builder.ClearXf();
  builder.ClearCfResult();
  return builder.GenerateCellDelta();
}

void AppendCellDelta(SetRangeMutation::Positions& positions, int64_t row, int64_t col,
                     std::unique_ptr<CellDelta> delta) {
  if (delta == nullptr) return;
  CellDeltaAtPosition& position = *positions.Add();
  position.set_row_index(static_cast<int32_t>(row));
  position.set_col_index(static_cast<int32_t>(col));
  // The message takes over the released pointer and frees it later, so the delta is neither copied
  // nor freed twice.
  position.set_allocated_cell_delta(delta.release());
}

}  // namespace brevane::docs::core::sheet
