#include "collab/core/sheet/command/rebuild/stored_values.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>
#include <google/protobuf/wrappers.pb.h>

#include "collab/core/sheet/store/value_store.h"

namespace brevane::docs::core::sheet {
namespace {

// A new message on `arena` at the end of `list`, which holds it without owning it.
template <typename Message>
Message* AddOn(google::protobuf::Arena& arena, google::protobuf::RepeatedPtrField<Message>& list) {
  auto* message = google::protobuf::Arena::CreateMessage<Message>(&arena);
  list.UnsafeArenaAddAllocated(message);
  return message;
}

// Reads the message `bytes` on `arena` at the end of `list`; its size then, 0 when the bytes do
// not read.
template <typename Message>
int32_t Append(google::protobuf::Arena& arena, google::protobuf::RepeatedPtrField<Message>& list,
               std::string_view bytes) {
  if (!AddOn(arena, list)->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return 0;
  return list.size();
}

template <typename Message>
void TakeOut(google::protobuf::RepeatedPtrField<Message>& list) {
  list.UnsafeArenaExtractSubrange(0, list.size(), nullptr);
}

}  // namespace

google::protobuf::ArenaOptions BatchArenaOptions() {
  google::protobuf::ArenaOptions options;
  options.start_block_size = size_t{64} << 10;
  options.max_block_size = size_t{1} << 20;
  return options;
}

StoredValues::Pool StoredValues::PoolOfField(int number) {
  static_assert(mutation::pb::ValueDelta::kStringsFieldNumber == kStrings + 1 &&
                mutation::pb::ValueDelta::kRichStringsFieldNumber == kRichStrings + 1 &&
                mutation::pb::ValueDelta::kNumbersFieldNumber == kNumbers + 1 &&
                mutation::pb::ValueDelta::kFormulasFieldNumber == kFormulas + 1 &&
                mutation::pb::ValueDelta::kFormulaCalcDatasFieldNumber == kFormulaCalcDatas + 1 &&
                mutation::pb::ValueDelta::kDataValidationsFieldNumber == kDataValidations + 1);
  return number >= 1 && number <= kPoolCount ? static_cast<Pool>(number - 1) : kPoolCount;
}

std::optional<double> StoredValues::PlainNumber(std::string_view bytes) {
  using google::protobuf::internal::WireFormatLite;
  constexpr auto kTag = static_cast<char>(WireFormatLite::MakeTag(
      google::protobuf::DoubleValue::kValueFieldNumber, WireFormatLite::WIRETYPE_FIXED64));
  if (bytes.empty()) return 0.0;
  if (bytes.size() != 1 + sizeof(uint64_t) || bytes[0] != kTag) return std::nullopt;
  uint64_t bits = 0;
  google::protobuf::io::CodedInputStream::ReadLittleEndian64FromArray(
      reinterpret_cast<const uint8_t*>(bytes.data() + 1), &bits);
  return WireFormatLite::DecodeDouble(bits);
}

void StoredValues::Reserve(Pool pool, size_t size) {
  pools_[pool].bytes.reserve(pools_[pool].bytes.size() + size);
}

void StoredValues::Add(Pool pool, std::string_view bytes) {
  Entries& entries = pools_[pool];
  entries.bytes += bytes;
  entries.ends.push_back(static_cast<uint32_t>(entries.bytes.size()));
}

std::string_view StoredValues::Entry(Pool pool, size_t index) const {
  const Entries& entries = pools_[pool];
  const uint32_t begin = index == 0 ? 0 : entries.ends[index - 1];
  return std::string_view(entries.bytes).substr(begin, entries.ends[index] - begin);
}

void StoredValues::Clear() {
  for (Entries& entries : pools_) entries = {};
}

BatchValues::BatchValues(const StoredValues& stored)
    : stored_(stored), arena_(BatchArenaOptions()) {}

BatchValues::~BatchValues() { Release(); }

void BatchValues::Release() {
  if (values_ == nullptr) return;
  TakeOut(*values_->mutable_strings());
  TakeOut(*values_->mutable_rich_strings());
  TakeOut(*values_->mutable_numbers());
  TakeOut(*values_->mutable_formulas());
  TakeOut(*values_->mutable_formula_calc_datas());
  TakeOut(*values_->mutable_data_validations());
  values_ = nullptr;
  arena_.Reset();
}

bool BatchValues::Take(Positions& positions, mutation::pb::ValueDelta& values) {
  Release();
  values.Clear();
  values_ = &values;
  for (int pool = 0; pool < StoredValues::kPoolCount; ++pool) {
    for (const int32_t index : named_[pool]) places_[pool][index] = 0;
    named_[pool].clear();
  }
  // The formula steps read a formula cell without a value id as naming the first formula.
  for (const mutation::pb::CellDeltaAtPosition& entry : positions) {
    const mutation::pb::CellDelta& delta = entry.cell_delta();
    if (delta.type() == model::STCellType_formula && !delta.has_value_id()) {
      int32_t first = 0;
      if (!Rename(StoredValues::kFormulas, first)) return false;
      break;
    }
  }
  for (mutation::pb::CellDeltaAtPosition& entry : positions) {
    if (entry.has_cell_delta() && !RenameInDelta(*entry.mutable_cell_delta())) return false;
  }
  return true;
}

bool BatchValues::Rename(Pool pool, int32_t& id) {
  if (id < 0 || static_cast<size_t>(id) >= stored_.size(pool)) return true;
  std::vector<int32_t>& places = places_[pool];
  if (places.empty()) places.resize(stored_.size(pool), 0);
  if (places[id] == 0) {
    const int32_t place = Read(pool, stored_.Entry(pool, id));
    if (place == 0) return false;
    places[id] = place;
    named_[pool].push_back(id);
  }
  id = places[id] - 1;
  return true;
}

bool BatchValues::RenameNumber(int32_t& id) {
  // The ids before the first stored one stand for themselves.
  if (id < NumberStore::kFirstStoredId) return true;
  int32_t index = id - NumberStore::kFirstStoredId;
  if (!Rename(StoredValues::kNumbers, index)) return false;
  id = index + NumberStore::kFirstStoredId;
  return true;
}

int32_t BatchValues::Read(Pool pool, std::string_view bytes) {
  switch (pool) {
    case StoredValues::kStrings:
      return Append(arena_, *values_->mutable_strings(), bytes);
    case StoredValues::kRichStrings:
      return Append(arena_, *values_->mutable_rich_strings(), bytes);
    case StoredValues::kNumbers:
      // Most entries of a large sheet are numbers, read here without a parse.
      if (const std::optional<double> number = StoredValues::PlainNumber(bytes)) {
        AddOn(arena_, *values_->mutable_numbers())->set_value(*number);
        return values_->numbers_size();
      }
      return Append(arena_, *values_->mutable_numbers(), bytes);
    case StoredValues::kFormulas: {
      const int32_t place = Append(arena_, *values_->mutable_formulas(), bytes);
      if (place == 0 || !RenameInFormula(*values_->mutable_formulas(place - 1))) return 0;
      return place;
    }
    case StoredValues::kFormulaCalcDatas:
      return Append(arena_, *values_->mutable_formula_calc_datas(), bytes);
    case StoredValues::kDataValidations:
      return Append(arena_, *values_->mutable_data_validations(), bytes);
    case StoredValues::kPoolCount:
      break;
  }
  return 0;
}

bool BatchValues::RenameInFormula(model::CTCellFormulaZuds& formula) {
  if (formula.has_formula_result()) {
    model::CTCellFormulaResult& result = *formula.mutable_formula_result();
    int32_t id = result.value_id().value();
    const int32_t named = id;
    switch (result.type()) {
      case model::STCellValueType_string:
        if (!Rename(StoredValues::kStrings, id)) return false;
        break;
      case model::STCellValueType_number:
        if (!RenameNumber(id)) return false;
        break;
      default:
        break;
    }
    // The writing of a result sets its value id whether it had one or not.
    if (id != named) result.mutable_value_id()->set_value(id);
    for (google::protobuf::Int32Value& argument : *result.mutable_error_message_arg_ids()) {
      int32_t text = argument.value();
      if (!Rename(StoredValues::kStrings, text)) return false;
      argument.set_value(text);
    }
  }
  if (formula.has_formula_calc_data_id()) {
    int32_t data = formula.formula_calc_data_id().value();
    if (!Rename(StoredValues::kFormulaCalcDatas, data)) return false;
    formula.mutable_formula_calc_data_id()->set_value(data);
  }
  return true;
}

bool BatchValues::RenameInDelta(mutation::pb::CellDelta& delta) {
  if (delta.has_value_id()) {
    int32_t id = delta.value_id().value();
    bool read = true;
    switch (delta.type()) {
      case model::STCellType_number:
        read = RenameNumber(id);
        break;
      case model::STCellType_string:
        read = Rename(StoredValues::kStrings, id);
        break;
      case model::STCellType_formula:
        read = Rename(StoredValues::kFormulas, id);
        break;
      case model::STCellType_richString:
        read = Rename(StoredValues::kRichStrings, id);
        break;
      default:
        break;
    }
    if (!read) return false;
    delta.mutable_value_id()->set_value(id);
  }
  if (delta.has_data_validation_id()) {
    int32_t id = delta.data_validation_id().value();
    if (!Rename(StoredValues::kDataValidations, id)) return false;
    delta.mutable_data_validation_id()->set_value(id);
  }
  return true;
}

}  // namespace brevane::docs::core::sheet
