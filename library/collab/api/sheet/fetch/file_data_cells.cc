#include "collab/api/sheet/fetch/file_data_cells.h"

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/store/pb_store.h"

namespace brevane::docs::api::sheet::collab {
namespace {

// What another user's private cell shows, eight bullets; and what a cell of a kind that the
// model's readers cannot show holds instead ("unsupported media type").
const std::string kMaskingText = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
const std::string kUnsupportedMediaText = "[\u4e0d\u652f\u6301\u7684\u5a92\u4f53\u7c7b\u578b]";

using core::sheet::CellData;
using core::sheet::ValueStore;
using core::sheet::XfStore;
using core::sheet::mutation::pb::CellDelta;
using core::sheet::mutation::pb::CellDeltaAtPosition;
using core::sheet::mutation::pb::ValueDelta;
using google::protobuf::io::CodedOutputStream;

// The most bytes of the head of a length-delimited field: the tag and the length.
constexpr size_t kMaxFieldHead = 5 + 10;
// The bytes of the entry of a plain cell, at most for ids below 2^28: the entry's head, the row and
// the column, the delta's head and its type, value and format.
constexpr size_t kPlainCellBytes = 2 + 6 + 6 + 2 + 2 + 8 + 8;

void AppendVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// The encoding of an int32, negative numbers in ten bytes.
uint64_t Int32Bits(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

// `message` as an entry of the repeated field `field`, written in place.
void AppendMessage(std::string& out, int field, const google::protobuf::MessageLite& message) {
  const size_t size = message.ByteSizeLong();
  AppendFieldHead(out, field, size);
  const size_t start = out.size();
  out.resize(start + size);
  message.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(out.data() + start));
}

// A wrapped text as an entry of the repeated field `field`, as its message writes it.
void AppendStringValue(std::string& out, int field, std::string_view text) {
  constexpr int kValue = google::protobuf::StringValue::kValueFieldNumber;
  if (text.empty()) {
    AppendFieldHead(out, field, 0);
    return;
  }
  AppendFieldHead(out, field, 1 + CodedOutputStream::VarintSize64(text.size()) + text.size());
  AppendLengthDelimited(out, kValue, text);
}

// Fields of small numbers written into a buffer of their own, to be appended at once.
class SmallFields {
 public:
  void Varint(uint64_t value) {
    // Counted in a local: a byte written could otherwise be taken to change the count.
    size_t size = size_;
    while (value >= 0x80) {
      bytes_[size++] = static_cast<char>(value | 0x80);
      value >>= 7;
    }
    bytes_[size++] = static_cast<char>(value);
    size_ = size;
  }
  // An int32 field when it is not 0.
  void Int32(int field, int32_t value) {
    if (value == 0) return;
    Varint(static_cast<uint64_t>(field) << 3);
    Varint(Int32Bits(value));
  }
  // A wrapped int32, empty for 0.
  void Int32Value(int field, int32_t value) {
    Head(field, value == 0 ? 0 : 1 + CodedOutputStream::VarintSize64(Int32Bits(value)));
    Int32(google::protobuf::Int32Value::kValueFieldNumber, value);
  }
  void Head(int field, size_t size) {
    constexpr uint64_t kLengthDelimited = 2;
    Varint((static_cast<uint64_t>(field) << 3) | kLengthDelimited);
    Varint(size);
  }
  void Fixed64(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) bytes_[size_++] = static_cast<char>(value >> shift);
  }
  void Append(const SmallFields& other) {
    std::copy_n(other.bytes_, other.size_, bytes_ + size_);
    size_ += other.size_;
  }

  size_t size() const { return size_; }
  std::string_view bytes() const { return {bytes_, size_}; }

 private:
  // Room for a cell's entry: six fields of at most ten bytes each, and their heads.
  static constexpr size_t kRoom = 96;
  char bytes_[kRoom];
  size_t size_ = 0;
};

// The bytes that SmallFields writes for the same calls, counted without writing them.
size_t HeadBytes(int field, size_t size) {
  return CodedOutputStream::VarintSize64((static_cast<uint64_t>(field) << 3) | 2) +
         CodedOutputStream::VarintSize64(size);
}
size_t Int32Bytes(int field, int32_t value) {
  return value == 0 ? 0
                    : CodedOutputStream::VarintSize64(static_cast<uint64_t>(field) << 3) +
                          CodedOutputStream::VarintSize64(Int32Bits(value));
}
size_t Int32ValueBytes(int field, int32_t value) {
  const size_t inner = Int32Bytes(google::protobuf::Int32Value::kValueFieldNumber, value);
  return HeadBytes(field, inner) + inner;
}

// A wrapped number as an entry of the repeated field `field`, as its message writes it: a number
// whose bits are all 0 is left out, so -0 is written.
void AppendDoubleValue(std::string& out, int field, double number) {
  constexpr uint64_t kFixed64 = 1;
  constexpr size_t kWrapped = 9;  // The tag and the eight bytes.
  const auto bits = std::bit_cast<uint64_t>(number);
  SmallFields fields;
  fields.Head(field, bits == 0 ? 0 : kWrapped);
  if (bits != 0) {
    fields.Varint((google::protobuf::DoubleValue::kValueFieldNumber << 3) | kFixed64);
    fields.Fixed64(bits);
  }
  out.append(fields.bytes());
}

// Whether a cell's record holds a value: the empty text is what a blank cell holds, which a
// record with a format alone keeps, so its entry gives the format alone.
bool HoldsValue(const CellData& data) {
  return data.type != model::STCellType_string || data.value_id != 0;
}

// The entry of a cell that holds a value and a format alone, as its message writes it, field by
// field in the order of their numbers; nothing when the entry would be empty.
void AppendPlainCell(std::string& out, int32_t row, int32_t col, model::STCellType type,
                     std::optional<int32_t> value, std::optional<int32_t> format) {
  // The sizes come first, so that the entry is written in one pass, its heads in front.
  size_t delta = 0;
  if (value) {
    delta += Int32Bytes(CellDelta::kTypeFieldNumber, type) +
             Int32ValueBytes(CellDelta::kValueIdFieldNumber, *value);
  }
  if (format) delta += Int32ValueBytes(CellDelta::kXfIdFieldNumber, *format);
  if (delta == 0) return;
  const size_t entry = Int32Bytes(CellDeltaAtPosition::kRowIndexFieldNumber, row) +
                       Int32Bytes(CellDeltaAtPosition::kColIndexFieldNumber, col) +
                       HeadBytes(CellDeltaAtPosition::kCellDeltaFieldNumber, delta) + delta;
  SmallFields fields;
  fields.Head(core::sheet::mutation::pb::SetRangeMutationData::kCellDeltaAtPositionsFieldNumber,
              entry);
  fields.Int32(CellDeltaAtPosition::kRowIndexFieldNumber, row);
  fields.Int32(CellDeltaAtPosition::kColIndexFieldNumber, col);
  fields.Head(CellDeltaAtPosition::kCellDeltaFieldNumber, delta);
  if (value) {
    fields.Int32(CellDelta::kTypeFieldNumber, type);
    fields.Int32Value(CellDelta::kValueIdFieldNumber, *value);
  }
  if (format) fields.Int32Value(CellDelta::kXfIdFieldNumber, *format);
  out.append(fields.bytes());
}

// The records of one repeated field of the value table, each kept once, as the entries that the
// table holds: the same ids as a PbStore gives, without a message per record.
class RecordBytes {
 public:
  explicit RecordBytes(int field) : field_(field) {}

  // The id of the record equal to `record`, adding it when new.
  int32_t Intern(const google::protobuf::MessageLite& record) {
    // The key of a record is its deterministic encoding, which is also its plain one: the
    // mirror messages have no maps.
    return InternKey(core::sheet::ScratchKey(record));
  }

  // The same, for a record given as its key.
  int32_t InternKey(std::string_view key) {
    const auto [known, added] = ids_.try_emplace(absl::string_view(key.data(), key.size()), count_);
    if (added) Add(key);
    return known->second;
  }

  // Adds a record that no other record of the table equals, nor will: it is kept without its key.
  int32_t AddNew(std::string_view key) {
    Add(key);
    return count_ - 1;
  }

  // Every record, in id order, as entries of the repeated field.
  const std::string& entries() const { return entries_; }

 private:
  void Add(std::string_view key) {
    AppendLengthDelimited(entries_, field_, key);
    ++count_;
  }

  int field_;
  absl::flat_hash_map<std::string, int32_t> ids_;
  std::string entries_;
  int32_t count_ = 0;
};

// Copies values and formats of the workbook's stores into the mutation's own, each once.
class DeltaStores {
 public:
  DeltaStores(const ValueStore& values, const XfStore& formats)
      : source_values_(values), source_formats_(formats) {}

  // The id in the mutation's store of the value `id` of a cell or formula result of `type`;
  // nothing for an id that the workbook's store does not hold.
  std::optional<int32_t> Value(model::STCellType type, int32_t id) {
    switch (type) {
      case model::STCellType_string:
        if (id < 0 || static_cast<size_t>(id) >= source_values_.strings.size()) return std::nullopt;
        return String(id);
      case model::STCellType_richString:
        if (id < 0 || static_cast<size_t>(id) >= source_values_.rich_strings.size()) {
          return std::nullopt;
        }
        // Each gets an id of its own, as ValueStore::AddRichString gives it.
        AppendMessage(rich_strings_, ValueDelta::kRichStringsFieldNumber,
                      source_values_.rich_strings[id]);
        return rich_string_count_++;
      case model::STCellType_number:
      case model::STCellType_PBDEFAULT:
        if (id >= core::sheet::NumberStore::kFirstStoredId &&
            static_cast<size_t>(id - core::sheet::NumberStore::kFirstStoredId) >=
                source_values_.numbers.size()) {
          return std::nullopt;
        }
        return id < 0 ? std::nullopt
                      : std::optional(values_->numbers.Add(source_values_.numbers.Get(id)));
      case model::STCellType_formula:
        return Formula(id);
      default:
        return id;
    }
  }

  // The id of a text of the cells' own, such as the masking text.
  int32_t Text(const std::string& text) { return values_->SetString(text); }

  // The formula `id` without its calculation data, which holds the formula itself: its result
  // alone.
  std::optional<int32_t> FormulaResultOnly(int32_t id) { return Formula(id, false); }

  // The plain text of the rich string `id` when one of its runs is a mention: its text, then its
  // runs' texts.
  std::optional<std::string> MentionText(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= source_values_.rich_strings.size()) {
      return std::nullopt;
    }
    const model::CTRst& rich = source_values_.rich_strings[id];
    if (std::ranges::none_of(rich.r(),
                             [](const model::CTRElt& run) { return run.has_mention(); })) {
      return std::nullopt;
    }
    std::string text = rich.t().value();
    for (const model::CTRElt& run : rich.r()) text += run.t().value();
    return text;
  }

  std::optional<int32_t> Validation(int32_t id) {
    if (!source_values_.data_validations.Exists(id)) return std::nullopt;
    return validations_.Intern(source_values_.data_validations.Get(id));
  }

  // The id of a copy of the workbook's format `id` over the mutation's style tables.
  int32_t Format(int32_t id) {
    if (id <= 0 || !source_formats_.XfExist(id)) return 0;
    if (static_cast<size_t>(id) >= xf_ids_.size()) xf_ids_.resize(id + 1, kNone);
    int32_t& copied = xf_ids_[id];
    if (copied != kNone) return copied;
    model::CTXf xf = source_formats_.GetXf(id);
    if (xf.has_font_id() && source_formats_.FontExist(xf.font_id().value())) {
      xf.mutable_font_id()->set_value(
          formats_->SetFont(source_formats_.GetFont(xf.font_id().value())));
    }
    if (xf.has_fill_id() && source_formats_.FillExist(xf.fill_id().value())) {
      xf.mutable_fill_id()->set_value(
          formats_->SetFill(source_formats_.GetFill(xf.fill_id().value())));
    }
    if (xf.has_border_id() && source_formats_.BorderExist(xf.border_id().value())) {
      xf.mutable_border_id()->set_value(
          formats_->SetBorder(source_formats_.GetBorder(xf.border_id().value())));
    }
    const int32_t format = xf.num_fmt_id().value();
    if (format >= core::sheet::NumberFormatStore::kFirstCustomId &&
        static_cast<size_t>(format - core::sheet::NumberFormatStore::kFirstCustomId) <
            source_formats_.number_format_count()) {
      xf.mutable_num_fmt_id()->set_value(
          formats_->SetNumberFormat(source_formats_.GetNumberFormat(format)));
    }
    // Setting the copy may not grow the table of ids: `copied` stays valid.
    copied = formats_->SetXf(xf);
    return copied;
  }

  // The format `id` with the masked font and alignment, for another user's private cell.
  int32_t Masked(int32_t id) {
    model::CTXf xf;
    // The copy may be the first format of the mutation's pool, id 0.
    if (id > 0 && source_formats_.XfExist(id)) xf = formats_->GetXf(Format(id));
    model::CTFontSml font;
    font.mutable_sz()->set_value(12);
    xf.mutable_font_id()->set_value(formats_->SetFont(font));
    model::CTCellAlignment& alignment = *xf.mutable_alignment();
    alignment.Clear();
    alignment.set_horizontal(model::STHorizontalAlignment_center);
    alignment.set_vertical(model::STVerticalAlignmentSml_center);
    return formats_->SetXf(xf);
  }

  // Only the fill of the format `id`, for a cell the user may not view; none without a fill.
  std::optional<int32_t> FillOnly(int32_t id) {
    if (id <= 0 || !source_formats_.XfExist(id)) return std::nullopt;
    const model::CTXf& xf = source_formats_.GetXf(id);
    if (!xf.has_fill_id() || !source_formats_.FillExist(xf.fill_id().value())) return std::nullopt;
    model::CTXf fill_only;
    fill_only.mutable_fill_id()->set_value(
        formats_->SetFill(source_formats_.GetFill(xf.fill_id().value())));
    return formats_->SetXf(fill_only);
  }

  // The style table, in store order.
  std::unique_ptr<core::sheet::XfDelta> GenerateXfDelta() const {
    return core::sheet::CellDeltaBuilder(values_, formats_).GenerateXfDelta();
  }

  // Appends the value table as the wire writes a ValueDelta, in store order: each entry as its
  // message writes it, field by field, without the table as messages.
  void AppendValueDelta(std::string& bytes) const {
    bytes.reserve(bytes.size() + MaxValueDeltaBytes());
    for (size_t id = 0; id < values_->strings.size(); ++id) {
      AppendStringValue(bytes, ValueDelta::kStringsFieldNumber, values_->strings[id]);
    }
    bytes += rich_strings_;
    const core::sheet::NumberStore& numbers = values_->numbers;
    for (size_t id = 0; id < numbers.size(); ++id) {
      AppendDoubleValue(
          bytes, ValueDelta::kNumbersFieldNumber,
          numbers.Get(static_cast<int32_t>(id) + core::sheet::NumberStore::kFirstStoredId));
    }
    bytes += formulas_.entries();
    bytes += calc_datas_;
    bytes += validations_.entries();
  }

 private:
  // No id in the mutation's stores yet.
  static constexpr int32_t kNone = -1;

  // At least the bytes of the value table, so that it is written into one buffer: a wrapped text
  // has two heads, a wrapped number eleven bytes.
  size_t MaxValueDeltaBytes() const {
    constexpr size_t kMaxNumber = 11;
    size_t size = rich_strings_.size() + values_->numbers.size() * kMaxNumber;
    for (size_t id = 0; id < values_->strings.size(); ++id) {
      size += values_->strings[id].size() + 2 * kMaxFieldHead;
    }
    return size + formulas_.entries().size() + calc_datas_.size() + validations_.entries().size();
  }

  // The workbook's text `id`, interned once: the id of a text does not change.
  int32_t String(int32_t id) {
    if (static_cast<size_t>(id) >= string_ids_.size()) string_ids_.resize(id + 1, kNone);
    int32_t& copied = string_ids_[id];
    if (copied == kNone) copied = values_->SetString(source_values_.strings[id]);
    return copied;
  }

  std::optional<int32_t> Formula(int32_t id, bool with_calc_data = true) {
    if (!source_values_.formulas.Exists(id)) return std::nullopt;
    const model::CTCellFormulaZuds& source = source_values_.formulas.Get(id);
    if (std::optional<PlainFormula> plain = PlainFormula::Of(source)) {
      // A record that names a number added for it is new, and stays the only one that names it.
      const size_t numbers = values_->numbers.size();
      SmallFields key;
      Copy(*plain, with_calc_data).EncodeInto(key);
      return values_->numbers.size() != numbers ? formulas_.AddNew(key.bytes())
                                                : formulas_.InternKey(key.bytes());
    }
    model::CTCellFormulaZuds formula = source;
    // A formula without a result keeps none: an empty one would say that it has one.
    if (formula.has_formula_result() && formula.formula_result().has_value_id()) {
      model::CTCellFormulaResult& result = *formula.mutable_formula_result();
      const model::STCellType type = ResultType(result.type());
      if (type != model::STCellType_PBDEFAULT) {
        const std::optional<int32_t> copied = Value(type, result.value_id().value());
        if (!copied) {
          formula.clear_formula_result();
        } else {
          result.mutable_value_id()->set_value(*copied);
        }
      }
    }
    if (!with_calc_data) formula.clear_formula_calc_data_id();
    if (formula.has_formula_calc_data_id()) {
      if (const std::optional<int32_t> data = CalcData(formula.formula_calc_data_id().value())) {
        formula.mutable_formula_calc_data_id()->set_value(*data);
      } else {
        formula.clear_formula_calc_data_id();
      }
    }
    return formulas_.Intern(formula);
  }

  // A formula record that holds a result of a type and a value and the id of its calculation
  // data, or some of them, and nothing else: most records.
  struct PlainFormula {
    bool has_result = false;
    int32_t type = 0;
    std::optional<int32_t> value_id;
    std::optional<int32_t> calc_data_id;

    // The record as its message writes it, as EncodeKey gives it.
    void EncodeInto(SmallFields& record) const {
      SmallFields result;
      result.Int32(model::CTCellFormulaResult::kTypeFieldNumber, type);
      if (value_id) result.Int32Value(model::CTCellFormulaResult::kValueIdFieldNumber, *value_id);
      if (has_result) {
        record.Head(model::CTCellFormulaZuds::kFormulaResultFieldNumber, result.size());
        record.Append(result);
      }
      if (calc_data_id) {
        record.Int32Value(model::CTCellFormulaZuds::kFormulaCalcDataIdFieldNumber, *calc_data_id);
      }
    }

    // The size of EncodeInto's bytes, counted without writing them.
    size_t Bytes() const {
      const size_t result =
          Int32Bytes(model::CTCellFormulaResult::kTypeFieldNumber, type) +
          (value_id ? Int32ValueBytes(model::CTCellFormulaResult::kValueIdFieldNumber, *value_id)
                    : 0);
      return (has_result
                  ? HeadBytes(model::CTCellFormulaZuds::kFormulaResultFieldNumber, result) + result
                  : 0) +
             (calc_data_id
                  ? Int32ValueBytes(model::CTCellFormulaZuds::kFormulaCalcDataIdFieldNumber,
                                    *calc_data_id)
                  : 0);
    }

    // Nothing for a record that holds more: its encoding would be longer than the plain one.
    static std::optional<PlainFormula> Of(const model::CTCellFormulaZuds& formula) {
      const model::CTCellFormulaResult& result = formula.formula_result();
      PlainFormula plain{.has_result = formula.has_formula_result(),
                         .type = result.type(),
                         .value_id = result.has_value_id()
                                         ? std::optional(result.value_id().value())
                                         : std::nullopt,
                         .calc_data_id = formula.has_formula_calc_data_id()
                                             ? std::optional(formula.formula_calc_data_id().value())
                                             : std::nullopt};
      if (plain.Bytes() != formula.ByteSizeLong()) return std::nullopt;
      return plain;
    }
  };

  // The record of `plain` with the ids of the mutation's stores, as the general road below
  // makes it: a result goes when its value is not held.
  PlainFormula Copy(PlainFormula plain, bool with_calc_data) {
    if (plain.value_id) {
      const model::STCellType type = ResultType(static_cast<model::STCellValueType>(plain.type));
      if (type != model::STCellType_PBDEFAULT) {
        plain.value_id = Value(type, *plain.value_id);
        if (!plain.value_id) plain = {.calc_data_id = plain.calc_data_id};
      }
    }
    if (!with_calc_data) plain.calc_data_id.reset();
    if (plain.calc_data_id) plain.calc_data_id = CalcData(*plain.calc_data_id);
    return plain;
  }

  // The id in the mutation's store of the workbook's calculation data `data`; nothing when the
  // workbook holds none of that id.
  std::optional<int32_t> CalcData(int32_t data) {
    if (!source_values_.formula_calc_datas.Exists(data)) return std::nullopt;
    // Formulas of one shape share their record: each is encoded once. The workbook's records are
    // distinct, so each one met is a new record of the table, written as it comes.
    if (static_cast<size_t>(data) >= calc_data_ids_.size()) calc_data_ids_.resize(data + 1, kNone);
    int32_t& copied = calc_data_ids_[data];
    if (copied == kNone) {
      AppendLengthDelimited(calc_datas_, ValueDelta::kFormulaCalcDatasFieldNumber,
                            source_values_.formula_calc_datas.Key(data));
      copied = calc_data_count_++;
    }
    return copied;
  }

  // The stores of strings and numbers that a result's value id names.
  static model::STCellType ResultType(model::STCellValueType type) {
    if (type == model::STCellValueType_string) return model::STCellType_string;
    if (type == model::STCellValueType_number) return model::STCellType_number;
    return model::STCellType_PBDEFAULT;
  }

  const ValueStore& source_values_;
  const XfStore& source_formats_;
  // Texts and numbers; the rich texts and the records of formulas and validations are kept
  // apart, as the bytes that the value table holds.
  std::shared_ptr<ValueStore> values_ = std::make_shared<ValueStore>();
  // By the id in the workbook's store: the id of the text in `values_`, or kNone.
  std::vector<int32_t> string_ids_;
  std::string rich_strings_;
  int32_t rich_string_count_ = 0;
  RecordBytes formulas_{ValueDelta::kFormulasFieldNumber};
  // The entries of the calculation data, and their count.
  std::string calc_datas_;
  int32_t calc_data_count_ = 0;
  // By the id of the workbook's calculation data: the id of its entry, or kNone.
  std::vector<int32_t> calc_data_ids_;
  RecordBytes validations_{ValueDelta::kDataValidationsFieldNumber};
  std::shared_ptr<XfStore> formats_ = std::make_shared<XfStore>();
  // By the id of the workbook's format: the id of its copy, or kNone.
  std::vector<int32_t> xf_ids_;
};

}  // namespace

void AppendFieldHead(std::string& out, int field, size_t size) {
  constexpr uint64_t kLengthDelimited = 2;
  AppendVarint(out, (static_cast<uint64_t>(field) << 3) | kLengthDelimited);
  AppendVarint(out, size);
}

void AppendLengthDelimited(std::string& out, int field, std::string_view bytes) {
  AppendFieldHead(out, field, bytes.size());
  out.append(bytes);
}

void SerializeAndProcessSetRangeMutation(const core::sheet::Worksheet& worksheet,
                                         const FileDataContext& context,
                                         const core::sheet::DynamicDependencyManager* arrays,
                                         core::sheet::SheetCommand& command, SetRangeTail* tail) {
  const core::sheet::DynamicDependencyManager::ArrayRoots roots =
      arrays == nullptr ? core::sheet::DynamicDependencyManager::ArrayRoots()
                        : arrays->GetArrayRoots(worksheet.id());
  DeltaStores stores(worksheet.value_store(), worksheet.xf_store());
  auto positions = std::make_unique<core::sheet::SetRangeMutation::Positions>();
  // The one entry that is reused for every cell when they go to `tail`.
  CellDeltaAtPosition taken;
  const bool plain_cells =
      tail && !context.private_data && !context.mention && !context.formula_external_data;
  int64_t cells_taken = 0;
  core::sheet::Rect bounds = core::sheet::Rect::Empty();
  std::vector<core::sheet::Rect> private_areas;
  if (context.private_data) {
    for (const auto& range : worksheet.GetWorkbookRange(model::STWorkbookRangeType_private)) {
      private_areas.push_back(range->range().rect);
    }
  }
  std::vector<core::sheet::Rect> external_areas;
  if (context.formula_external_data) {
    for (const core::sheet::GridRange& range : context.external_data_ranges) {
      if (range.sheet_id == worksheet.id()) external_areas.push_back(range.rect);
    }
  }
  // `data` is the cell's record or null; the side records are looked up only `with_side`.
  const auto add = [&](int64_t row, int64_t col, const CellData* data, bool with_side) {
    const auto r = static_cast<int32_t>(row);
    const auto c = static_cast<int32_t>(col);
    const auto support = with_side ? worksheet.GetSupportDataOrNull(r, c) : nullptr;
    const auto tx = with_side ? worksheet.GetTxDataOrNull(r, c) : nullptr;
    const auto validation = with_side ? worksheet.GetDataValidation(r, c) : nullptr;
    const auto cf_result = with_side ? worksheet.GetCfResult(r, c) : nullptr;
    // Asked only where the model is made for a user who may not view every cell.
    const bool hidden = context.not_viewable_range && context.permission != nullptr &&
                        !context.permission->CanViewCell(worksheet.id(), r, c);
    // Most cells hold a value and a format alone, and no option changes them: their entries are
    // written without a message.
    if (plain_cells && data != nullptr && support == nullptr && tx == nullptr &&
        cf_result == nullptr && (validation == nullptr || validation->data_validation_id < 0) &&
        !hidden && roots.find(std::pair(row, col)) == roots.end()) {
      const std::optional<int32_t> value =
          HoldsValue(*data) ? stores.Value(data->type, data->value_id) : std::nullopt;
      const std::optional<int32_t> format =
          data->xf_id > 0 ? std::optional(stores.Format(data->xf_id)) : std::nullopt;
      const size_t before = tail->cells.size();
      AppendPlainCell(tail->cells, r, c, data->type, value, format);
      if (tail->cells.size() == before) return;
      bounds.Combine({row, col});
      ++cells_taken;
      return;
    }
    // Written in place; a cell that brings nothing gives its entry back for the next one.
    CellDeltaAtPosition& position = tail ? taken : *positions->Add();
    CellDelta& delta = *position.mutable_cell_delta();
    if (hidden) {
      // A cell without a fill shows nothing, and gets no entry.
      if (const std::optional<int32_t> fill =
              data != nullptr ? stores.FillOnly(data->xf_id) : std::nullopt) {
        delta.mutable_xf_id()->set_value(*fill);
      }
    } else {
      const auto within = [r, c](const std::vector<core::sheet::Rect>& areas) {
        return std::ranges::any_of(
            areas, [r, c](const core::sheet::Rect& area) { return area.ContainsLocation({r, c}); });
      };
      // Another user's cell in a private range shows only that it holds something.
      const bool masked =
          context.private_data &&
          context.ShouldReplacePrivateData(tx != nullptr ? tx->author : std::string()) &&
          within(private_areas);
      const bool external = context.formula_external_data && within(external_areas);
      const auto set_text = [&](const std::string& text) {
        delta.set_type(model::STCellType_string);
        delta.mutable_value_id()->set_value(stores.Text(text));
      };
      if (data != nullptr && HoldsValue(*data)) {
        std::optional<std::string> mention;
        if (context.mention && data->type == model::STCellType_richString) {
          mention = stores.MentionText(data->value_id);
        }
        if (masked) {
          set_text(kMaskingText);
        } else if (mention) {
          set_text(*mention);
        } else if (const std::optional<int32_t> value =
                       external && data->type == model::STCellType_formula
                           ? stores.FormulaResultOnly(data->value_id)
                           : stores.Value(data->type, data->value_id)) {
          delta.set_type(data->type);
          delta.mutable_value_id()->set_value(*value);
        }
      }
      const int32_t xf_id = data != nullptr ? data->xf_id : 0;
      if (masked) {
        delta.mutable_xf_id()->set_value(stores.Masked(xf_id));
      } else if (xf_id > 0) {
        delta.mutable_xf_id()->set_value(stores.Format(xf_id));
      }
      if (support != nullptr) {
        if (support->hyperlink && !masked) *delta.mutable_hyperlink() = *support->hyperlink;
        for (const model::STIgnoredErrorType kind : support->ignored_errors) {
          delta.add_ignored_error_type(kind);
        }
      }
      if (masked) {
        delta.mutable_author()->set_value(lexconv::ToBasicString(context.uid));
      } else if (tx != nullptr && !tx->author.empty()) {
        delta.mutable_author()->set_value(tx->author);
      }
      if (tx != nullptr && (!tx->ext_value.empty() || tx->ext_type != 0)) {
        if (context.clear_ext_types.contains(tx->ext_type)) {
          // Its kind and data go; the value stays.
        } else if (context.replace_ext_types.contains(tx->ext_type)) {
          set_text(kUnsupportedMediaText);
        } else if (masked) {
          set_text(kMaskingText);
          delta.set_extended_type(tx->ext_type);
        } else {
          delta.set_extended_type(tx->ext_type);
          if (!tx->ext_value.empty()) delta.mutable_extended_value()->set_value(tx->ext_value);
        }
      }
      if (validation != nullptr && validation->data_validation_id >= 0) {
        if (const std::optional<int32_t> id = stores.Validation(validation->data_validation_id)) {
          delta.mutable_data_validation_id()->set_value(*id);
          delta.mutable_data_validation_result()->set_value(validation->validation_result);
        }
      }
      if (cf_result != nullptr) {
        // The result's format is a workbook style, written as a position in the mutation's pool.
        model::CTConditionalFormattingResult& result =
            *delta.mutable_conditional_formatting_result();
        result = *cf_result;
        if (result.has_xf_id())
          result.mutable_xf_id()->set_value(stores.Format(result.xf_id().value()));
      }
    }
    if (delta.ByteSizeLong() == 0) {
      if (tail) {
        taken.Clear();
      } else {
        positions->RemoveLast();
      }
      return;
    }
    position.set_row_index(r);
    position.set_col_index(c);
    // A root is the first cell of its array in the rows-first order, so it comes before the
    // cells that it spills over, as the appliers take an array.
    if (const auto root = roots.find(std::pair(row, col)); root != roots.end()) {
      core::sheet::AddArrayDependencies(
          core::sheet::GridRange(worksheet.id(), {row, col}, {row, col}), root->second, position);
    }
    bounds.Combine({row, col});
    if (!tail) return;
    AppendLengthDelimited(
        tail->cells,
        core::sheet::mutation::pb::SetRangeMutationData::kCellDeltaAtPositionsFieldNumber,
        taken.SerializeAsString());
    taken.Clear();
    ++cells_taken;
  };
  // Every cell that holds a value or a side record, rows first: a validation, a link, an
  // extended kind or a conditional format's result may stand on a cell without a value. The
  // grids' own walks visit their stored cells alone, each in row order; the cells with a side
  // record, mostly few, are merged into the walk of the cells with a value.
  using Position = std::pair<int64_t, int64_t>;
  std::vector<Position> side;
  const auto collect = [&side](const auto& view) {
    for (auto cell = view.begin(); !cell.at_end(); ++cell)
      side.emplace_back(cell.row(), cell.col());
  };
  constexpr auto kRows = core::sheet::DimensionFirst::kRow;
  collect(worksheet.data_validation_grid().NewGridView(kRows));
  collect(worksheet.support_data_grid().NewGridView(kRows));
  collect(worksheet.tx_data_grid().NewGridView(kRows));
  collect(worksheet.cf_result_grid().NewGridView(kRows));
  if (!std::ranges::is_sorted(side)) std::ranges::sort(side);
  side.erase(std::unique(side.begin(), side.end()), side.end());
  auto next_side = side.begin();
  const core::sheet::CellDataGrid& grid = worksheet.cell_data_grid();
  // Most cells are plain ones: their entries go into one buffer, grown only past them.
  if (plain_cells) tail->cells.reserve(grid.ids().occupied() * kPlainCellBytes);
  const auto values_view = grid.NewCellDataGridView(kRows);
  for (auto cell = values_view.begin(); !cell.at_end(); ++cell) {
    const Position position(cell.row(), cell.col());
    for (; next_side != side.end() && *next_side < position; ++next_side) {
      add(next_side->first, next_side->second, nullptr, true);
    }
    const bool with_side = next_side != side.end() && *next_side == position;
    if (with_side) ++next_side;
    add(position.first, position.second, grid.store().Get(cell.id()), with_side);
  }
  for (; next_side != side.end(); ++next_side) {
    add(next_side->first, next_side->second, nullptr, true);
  }
  if (positions->empty() && cells_taken == 0) return;
  auto values = std::make_unique<ValueDelta>();
  if (tail) {
    // Written in place after room for the field's head, which goes before it once the table's
    // length is known: the table is a good part of the model file.
    std::string& out = tail->values;
    out.assign(kMaxFieldHead, '\0');
    stores.AppendValueDelta(out);
    std::string head;
    AppendFieldHead(head, core::sheet::mutation::pb::SetRangeMutationData::kValueDeltaFieldNumber,
                    out.size() - kMaxFieldHead);
    out.replace(0, kMaxFieldHead, head);
  } else {
    // The value table reads back whole: it holds no maps, whose order could change.
    std::string bytes;
    stores.AppendValueDelta(bytes);
    (void)values->ParseFromString(bytes);
  }
  command.AddMutation<core::sheet::SetRangeMutation>(core::sheet::GridRange(worksheet.id(), bounds),
                                                     std::move(positions), stores.GenerateXfDelta(),
                                                     std::move(values));
}

}  // namespace brevane::docs::api::sheet::collab
