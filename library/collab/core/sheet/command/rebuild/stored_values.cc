/*
 * Keeps the value table of a stored mutation as raw bytes, one run per pool, and builds from it a
 * small table for each batch of cell positions. BatchValues::Take walks the cells, reads each
 * entry they name once onto an arena, and rewrites the ids in the cells and formulas to places in
 * the small table. Those messages live on the arena while the caller's ValueDelta merely points at
 * them, so Release must empty its lists before the arena is reset. The plain readers are a quick
 * path for common encodings; where they answer false, an ordinary protobuf parse has to decide.
 */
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
  // The unsafe variant of adding takes the pointer as it is, with no copy and no check of arenas.
  // The list must therefore be emptied with TakeOut before the arena is reset or the list is
  // destroyed.
  auto* message = google::protobuf::Arena::CreateMessage<Message>(&arena);
  list.UnsafeArenaAddAllocated(message);
  return message;
}

// Reads the message `bytes` on `arena` at the end of `list`; its size then, 0 when the bytes do
// not read.
template <typename Message>
int32_t Append(google::protobuf::Arena& arena, google::protobuf::RepeatedPtrField<Message>& list,
               std::string_view bytes) {
  // The size after adding is the new entry's place counted from one, which leaves 0 free to mean
  // failure. An entry that fails to read stays in the list, so the batch must be given up then.
  if (!AddOn(arena, list)->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return 0;
  return list.size();
}

// Empties the list without deleting its messages: with a null output array the pointers are just
// dropped. Clearing would keep them for reuse, and destroying the list would free memory that
// belongs to the arena.
template <typename Message>
void TakeOut(google::protobuf::RepeatedPtrField<Message>& list) {
  list.UnsafeArenaExtractSubrange(0, list.size(), nullptr);
}

using google::protobuf::internal::WireFormatLite;

// A record of a stored message in a plain form: a number of at most five bytes that fits 32 bits,
// or the bytes of a length-delimited value.
struct PlainRecord {
  int field = 0;
  // Tells which of the two values below was read; the other keeps its default. Readers may thus
  // store `number` first and report a wrong form afterwards through this flag.
  bool is_number = false;
  uint32_t number = 0;
  std::string_view bytes;
};

// Reads a varint of at most five bytes whose value fits 32 bits.
bool ReadNumber(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  // Seven bits come from each byte, lowest first: the bytes 0xAC 0x02 give 44 + (2 << 7) = 300. A
  // negative int32 takes ten bytes on the wire, so it is refused here and left to the full parse.
  value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (p == end) return false;
    const uint8_t byte = *p++;
    // The fifth byte starts at bit 28, so just its low four bits fit into 32. A value of 0x10 or
    // more would overflow or announce a sixth byte.
    if (shift == 28 && byte >= 0x10) return false;
    value |= uint32_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return true;
  }
  return false;
}

// Calls `read(record)` for each record of the message `bytes`, and stops at the first false.
// False for that, and for a record of another form, whose tag takes more than a byte or whose
// field does not come after the last one's.
template <typename Read>
bool ForEachPlainRecord(std::string_view bytes, Read&& read) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = p + bytes.size();
  // `last` starts at 0, which also refuses the invalid field number 0. Requiring rising numbers
  // means that a field occurs at most once, so the readers need not handle repeated fields or
  // protobuf's merging of duplicates.
  for (int last = 0; p != end;) {
    const uint8_t tag = *p++;
    PlainRecord record{.field = WireFormatLite::GetTagFieldNumber(tag)};
    // A one-byte tag reaches field 15 at most. For example, 0x12 is field 2 with a
    // length-delimited value.
    if (tag >= 0x80 || record.field <= last) return false;
    switch (WireFormatLite::GetTagWireType(tag)) {
      case WireFormatLite::WIRETYPE_VARINT:
        record.is_number = true;
        if (!ReadNumber(p, end, record.number)) return false;
        break;
      case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
        uint32_t size = 0;
        // The size is compared with the bytes that remain before the view is made or `p` moves, so
        // a length that runs past the end is refused.
        if (!ReadNumber(p, end, size) || size > static_cast<size_t>(end - p)) return false;
        record.bytes = std::string_view(reinterpret_cast<const char*>(p), size);
        p += size;
        break;
      }
      default:
        return false;
    }
    if (!read(record)) return false;
    last = record.field;
  }
  return true;
}

// An Int32Value of nothing or of its one field.
bool ReadPlainInt32(std::string_view bytes, google::protobuf::Int32Value& wrapper) {
  return ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    if (record.field != google::protobuf::Int32Value::kValueFieldNumber || !record.is_number) {
      return false;
    }
    wrapper.set_value(static_cast<int32_t>(record.number));
    return true;
  });
}

// Reads the type or the value id of a cell or of a formula's result, which hold them alike; nothing
// for a record of another field.
template <typename Message>
std::optional<bool> ReadTypeOrValueId(const PlainRecord& record, Message& message) {
  // The outer optional says whether the field was one of these two, the inner bool whether it had
  // the right form. That lets ReadPlainDelta go on to its own fields on nothing, while
  // ReadPlainResult refuses them.
  switch (record.field) {
    case Message::kTypeFieldNumber:
      message.set_type(static_cast<decltype(message.type())>(static_cast<int32_t>(record.number)));
      return record.is_number;
    case Message::kValueIdFieldNumber:
      return !record.is_number && ReadPlainInt32(record.bytes, *message.mutable_value_id());
    default:
      return std::nullopt;
  }
}

// Takes just the type and the value and format ids with their flags. A delta with another field,
// such as a data validation id, gives false and needs the full parse.
bool ReadPlainDelta(std::string_view bytes, mutation::pb::CellDelta& delta) {
  using mutation::pb::CellDelta;
  return ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    if (const std::optional<bool> read = ReadTypeOrValueId(record, delta)) return *read;
    switch (record.field) {
      case CellDelta::kValueIdIFieldNumber:
        delta.set_value_id_i(record.number != 0);
        return record.is_number;
      case CellDelta::kXfIdFieldNumber:
        return !record.is_number && ReadPlainInt32(record.bytes, *delta.mutable_xf_id());
      case CellDelta::kXfIdIFieldNumber:
        delta.set_xf_id_i(record.number != 0);
        return record.is_number;
      default:
        return false;
    }
  });
}

// A result that carries error message arguments is refused here, since those are neither a type
// nor a value id.
bool ReadPlainResult(std::string_view bytes, model::CTCellFormulaResult& result) {
  return ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    return ReadTypeOrValueId(record, result).value_or(false);
  });
}

}  // namespace

// On false the formula may be partly filled, so the caller must parse into it afresh or drop it.
// An empty input is an empty formula and gives true.
bool ReadPlainFormula(std::string_view bytes, model::CTCellFormulaZuds& formula) {
  using model::CTCellFormulaZuds;
  return ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    switch (record.field) {
      case CTCellFormulaZuds::kFormulaResultFieldNumber:
        return !record.is_number &&
               ReadPlainResult(record.bytes, *formula.mutable_formula_result());
      case CTCellFormulaZuds::kFormulaCalcDataIdFieldNumber:
        return !record.is_number &&
               ReadPlainInt32(record.bytes, *formula.mutable_formula_calc_data_id());
      default:
        return false;
    }
  });
}

// Follows the same rule as ReadPlainFormula: false means "not in the plain form", not "broken",
// and may leave `position` partly filled.
bool ReadPlainPosition(std::string_view bytes, mutation::pb::CellDeltaAtPosition& position) {
  using mutation::pb::CellDeltaAtPosition;
  return ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    switch (record.field) {
      case CellDeltaAtPosition::kRowIndexFieldNumber:
        position.set_row_index(static_cast<int32_t>(record.number));
        return record.is_number;
      case CellDeltaAtPosition::kColIndexFieldNumber:
        position.set_col_index(static_cast<int32_t>(record.number));
        return record.is_number;
      case CellDeltaAtPosition::kCellDeltaFieldNumber:
        return !record.is_number && ReadPlainDelta(record.bytes, *position.mutable_cell_delta());
      default:
        return false;
    }
  });
}

// The arena's blocks start at 64 KiB and grow to at most 1 MiB, so a small batch takes little and
// a large one needs few allocations.
google::protobuf::ArenaOptions BatchArenaOptions() {
  google::protobuf::ArenaOptions options;
  options.start_block_size = size_t{64} << 10;
  options.max_block_size = size_t{1} << 20;
  return options;
}

// Pools are numbered from zero in the order of ValueDelta's fields, so field 1 is pool 0. The
// assertion stops the build if the two orders part. A number outside the pools gives kPoolCount,
// which callers must test for before using it as an index.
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
  // Protobuf leaves out a field that has its default value, so an entry of no bytes is the number
  // 0.
  if (bytes.empty()) return 0.0;
  // The other plain form is nine bytes: the tag, then the double's eight bytes in little-endian
  // order. Anything else gives nothing and is left to a parse.
  if (bytes.size() != 1 + sizeof(uint64_t) || bytes[0] != kTag) return std::nullopt;
  uint64_t bits = 0;
  google::protobuf::io::CodedInputStream::ReadLittleEndian64FromArray(
      reinterpret_cast<const uint8_t*>(bytes.data() + 1), &bits);
  return WireFormatLite::DecodeDouble(bits);
}

// `size` is in bytes, not entries, and is room beyond what the pool already holds.
void StoredValues::Reserve(Pool pool, size_t size) {
  pools_[pool].bytes.reserve(pools_[pool].bytes.size() + size);
}

// Entries lie end to end with no separator; `ends` alone marks where each stops. Adding 3 bytes
// and then 5 gives the ends 3 and 8.
void StoredValues::Add(Pool pool, std::string_view bytes) {
  Entries& entries = pools_[pool];
  entries.bytes += bytes;
  entries.ends.push_back(static_cast<uint32_t>(entries.bytes.size()));
}

// An entry begins where the one before it ends: with the ends 3 and 8, entry 1 is the five bytes
// from 3. The index must be below the pool's size. The view points into the pool, so a later Add
// may invalidate it.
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

// Takes the messages out of all six lists first and resets the arena last; the other order would
// leave the lists pointing at freed memory. It writes to the ValueDelta given to Take, which must
// still exist, also when the destructor calls this.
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

// Fills `values` with what the cells of `positions` name and changes their ids to match, so the
// two belong together from then on. False means that an entry did not read; the cells are then
// partly renamed and the batch cannot be applied. The lists stay valid until the next Take or
// Release.
bool BatchValues::Take(Positions& positions, mutation::pb::ValueDelta& values) {
  Release();
  values.Clear();
  values_ = &values;
  for (int pool = 0; pool < StoredValues::kPoolCount; ++pool) {
    // Resets just the places that the last batch used, so the cost follows the batch and not the
    // size of the stored table.
    for (const int32_t index : named_[pool]) places_[pool][index] = 0;
    named_[pool].clear();
  }
  model_sources_.clear();
  model_places_.clear();
  // The formula steps read a formula cell without a value id as naming the first formula.
  for (const mutation::pb::CellDeltaAtPosition& entry : positions) {
    const mutation::pb::CellDelta& delta = entry.cell_delta();
    // Such a cell cannot be given an id, so stored formula 0 must land at place 0 of the batch.
    // That holds only if it is read before any other formula, hence this pass before the renaming;
    // one such cell is enough.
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

// Changes a stored id to its place in the batch, reading the entry at its first use. If cells name
// strings 40, 7 and 40, entry 40 becomes id 0, entry 7 becomes id 1, and the third cell gets 0
// again.
bool BatchValues::Rename(Pool pool, int32_t& id) {
  // An id outside the pool is kept. It still names nothing in the batch, whose list holds each
  // stored entry at most once and so is never longer than the pool.
  if (id < 0 || static_cast<size_t>(id) >= stored_.size(pool)) return true;
  std::vector<int32_t>& places = places_[pool];
  if (places.empty()) places.resize(stored_.size(pool), 0);
  // Places count from one and 0 means not read yet. Reading a formula comes back to Rename for
  // strings, numbers and calc data but not for formulas, so `places` is not changed underneath
  // this call.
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
  // Stored numbers are offset by kFirstStoredId: the sixth stored number has the id kFirstStoredId
  // + 5. If it is the second one read for the batch, it becomes kFirstStoredId + 1.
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
      model::CTCellFormulaZuds& formula = *AddOn(arena_, *values_->mutable_formulas());
      // What a refused plain read left in the formula does no harm, because ParseFromArray clears
      // the message before reading.
      if (!ReadPlainFormula(bytes, formula) &&
          !formula.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        return 0;
      }
      // The ids inside the formula refer to the stored pools too and have to be renamed with it.
      // That adds no formula, so the list's size is still this formula's place.
      return RenameInFormula(formula) ? values_->formulas_size() : 0;
    }
    case StoredValues::kFormulaCalcDatas:
      return ReadCalcData(bytes);
    case StoredValues::kDataValidations:
      return Append(arena_, *values_->mutable_data_validations(), bytes);
    case StoredValues::kPoolCount:
      break;
  }
  return 0;
}

// Parses each distinct model once per batch. Calc data with the models A, B and A get the sources
// 0, 1 and 0, and the third one copies its model from the first.
int32_t BatchValues::ReadCalcData(std::string_view bytes) {
  const auto place = static_cast<int32_t>(values_->formula_calc_datas_size());
  // On the arena: a sheet's store keeps each distinct model once and copies only those, where
  // the copies of a model that it keeps already cost nothing to free.
  model::CTFormulaCalcData& data = *AddOn(arena_, *values_->mutable_formula_calc_datas());
  // The model is the first field; in the plain form it comes once, so the bytes after it hold the
  // rest of the message.
  std::optional<std::string_view> model;
  // Walks all records though only the model is wanted, since the shortcut below holds only if the
  // whole message is in the plain form. Otherwise `source` stays the entry's own place and all of
  // it is parsed.
  const bool plain = ForEachPlainRecord(bytes, [&](const PlainRecord& record) {
    if (record.field != model::CTFormulaCalcData::kFormulaModelFieldNumber) return true;
    model = record.bytes;
    return !record.is_number;
  });
  int32_t source = place;
  if (plain && model) {
    // Models are compared by their stored bytes. The first entry with given bytes keeps the key,
    // and later ones get its place.
    const auto [known, added] = model_places_.try_emplace(*model, place);
    source = known->second;
  }
  model_sources_.push_back(source);
  if (source == place) {
    return data.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ? place + 1 : 0;
  }
  // Skips the tag, the size and the model. With one byte each for tag and size and a model of 60
  // bytes, a message of 100 bytes leaves the 38 from offset 62.
  const std::string_view rest =
      bytes.substr(static_cast<size_t>(model->data() + model->size() - bytes.data()));
  // The parse comes before the model is copied in, because parsing clears the message and would
  // wipe the model.
  if (!data.ParseFromArray(rest.data(), static_cast<int>(rest.size()))) return 0;
  *data.mutable_formula_model() = values_->formula_calc_datas(source).formula_model();
  return place + 1;
}

bool BatchValues::RenameInFormula(model::CTCellFormulaZuds& formula) {
  if (formula.has_formula_result()) {
    model::CTCellFormulaResult& result = *formula.mutable_formula_result();
    // Without a value id this reads 0, so a string result then names stored string 0 and brings it
    // into the batch.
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
    // The arguments of an error message are ids of strings as well, whatever the type of the
    // result.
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

// The cell's type decides which pool its value id belongs to; with a type not listed here the id
// is kept as it is.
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
  // A data validation is named apart from the value, so it is renamed for a cell of any type, even
  // one without a value id.
  if (delta.has_data_validation_id()) {
    int32_t id = delta.data_validation_id().value();
    if (!Rename(StoredValues::kDataValidations, id)) return false;
    delta.mutable_data_validation_id()->set_value(id);
  }
  return true;
}

}  // namespace brevane::docs::core::sheet
