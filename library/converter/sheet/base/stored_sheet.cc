#include "converter/sheet/base/stored_sheet.h"

#include <absl/container/flat_hash_set.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/api/sheet/pb/model.pb.h"
#include "collab/core/sheet/command/rebuild/stored_values.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/store/calc_data_store.h"
#include "converter/sheet/base/wire_form.h"

namespace brevane::docs::converter::sheet {
namespace {

using core::sheet::StoredValues;
using core::sheet::mutation::pb::MutationData;
using core::sheet::mutation::pb::SetRangeMutationData;
using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedOutputStream;
using Positions = std::vector<std::string_view>;

constexpr int kRevisionCommands = api::sheet::pb::Revision::kCommandsFieldNumber;
constexpr int kCommandMutations = core::sheet::SheetCommandData::kMutationsFieldNumber;
constexpr int kMutationSetRange = MutationData::kSetRangeFieldNumber;
constexpr int kSetRangeValues = SetRangeMutationData::kValueDeltaFieldNumber;
constexpr int kSetRangePositions = SetRangeMutationData::kCellDeltaAtPositionsFieldNumber;

// Calls `visit(number, record, value)` for each field of the message `bytes` in order: its
// number, its whole record (tag and value), and the value of a length-delimited field, else
// nothing. Stops at the first visit that answers false. False for bytes that are no message.
template <typename Visit>
bool ForEachField(std::string_view bytes, Visit&& visit) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  google::protobuf::io::CodedInputStream input(data, static_cast<int>(bytes.size()));
  while (input.CurrentPosition() < static_cast<int>(bytes.size())) {
    const int start = input.CurrentPosition();
    const uint32_t tag = input.ReadTag();
    if (tag == 0) return false;
    std::string_view value;
    if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      uint32_t size = 0;
      if (!input.ReadVarint32(&size)) return false;
      const int begin = input.CurrentPosition();
      if (!input.Skip(static_cast<int>(size))) return false;
      value = bytes.substr(begin, size);
    } else if (!WireFormatLite::SkipField(&input, tag)) {
      return false;
    }
    const std::string_view record = bytes.substr(start, input.CurrentPosition() - start);
    if (!visit(WireFormatLite::GetTagFieldNumber(tag), record, value)) return false;
  }
  return true;
}

// What parsing `record` into `message` would add: parsing a message field by field merges.
bool Merge(google::protobuf::MessageLite& message, std::string_view record) {
  google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(record.data()),
                                               static_cast<int>(record.size()));
  return message.MergeFromCodedStream(&input);
}

bool IsField(int number, std::string_view record, int wanted) {
  return number == wanted && WireFormatLite::GetTagWireType(static_cast<uint8_t>(record[0])) ==
                                 WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
}

// The records of a set range's value tables: the message holds all of them merged.
struct ValueTables {
  std::vector<std::string_view> records;
  std::vector<std::string_view> values;
};

// The forms of a large set range's positions and of its value tables' entries, made the first time
// that one is read.
const WireForms& StoredForms() {
  static const google::protobuf::Descriptor* const kTypes[] = {
      core::sheet::mutation::pb::CellDeltaAtPosition::descriptor(),
      google::protobuf::StringValue::descriptor(),
      model::CTRst::descriptor(),
      google::protobuf::DoubleValue::descriptor(),
      model::CTCellFormulaZuds::descriptor(),
      model::CTFormulaCalcData::descriptor(),
      model::CTDataValidation::descriptor()};
  static const WireForms forms(kTypes);
  return forms;
}

// A set range, with its positions and its value tables as bytes.
bool ReadSetRange(std::string_view bytes, SetRangeMutationData& range, Positions& positions,
                  ValueTables& tables) {
  return ForEachField(bytes, [&](int number, std::string_view record, std::string_view value) {
    if (IsField(number, record, kSetRangeValues)) {
      tables.records.push_back(record);
      tables.values.push_back(value);
      return true;
    }
    if (!IsField(number, record, kSetRangePositions)) return Merge(range, record);
    positions.push_back(value);
    return true;
  });
}

// Whether each position reads.
bool CheckPositions(const Positions& positions) {
  const WireForms::Form& form =
      *StoredForms().Find(*core::sheet::mutation::pb::CellDeltaAtPosition::descriptor());
  core::sheet::mutation::pb::CellDeltaAtPosition scratch;
  return std::ranges::all_of(positions, [&](std::string_view position) {
    return WireForms::Has(position, form) ||
           scratch.ParseFromArray(position.data(), static_cast<int>(position.size()));
  });
}

// Calls `visit(pool, entry)` for each entry of the value tables, in order, and stops at the first
// visit that answers false. False for that, and for bytes that are no value table.
template <typename Visit>
bool ForEachValue(const ValueTables& tables, Visit&& visit) {
  for (const std::string_view table : tables.values) {
    const bool read =
        ForEachField(table, [&](int number, std::string_view record, std::string_view value) {
          const StoredValues::Pool pool = StoredValues::PoolOfField(number);
          // As a parse would, a field that no pool has, or of another wire type, is passed over.
          return pool == StoredValues::kPoolCount || !IsField(number, record, number) ||
                 visit(pool, value);
        });
    if (!read) return false;
  }
  return true;
}

// Whether each entry reads as the message of its pool.
class EntryCheck {
 public:
  EntryCheck() {
    for (int pool = 0; pool < StoredValues::kPoolCount; ++pool) {
      forms_[pool] = StoredForms().Find(*messages_[pool]->GetDescriptor());
    }
  }

  bool operator()(StoredValues::Pool pool, std::string_view bytes) {
    if (pool == StoredValues::kNumbers && StoredValues::PlainNumber(bytes)) return true;
    if (pool == StoredValues::kFormulaCalcDatas) return CalcDataReads(bytes);
    return Reads(pool, bytes);
  }

 private:
  bool Reads(StoredValues::Pool pool, std::string_view bytes) {
    if (forms_[pool] != nullptr && WireForms::Has(bytes, *forms_[pool])) return true;
    google::protobuf::Message* message = messages_[pool];
    return message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  }

  // A message reads when each of its records does. The formula models of a column filled down
  // have the same bytes, which are checked once: a calculation data that opens with a model whose
  // bytes read before needs only the records after it checked.
  bool CalcDataReads(std::string_view bytes) {
    const std::optional<core::sheet::LeadingFormulaModel> split =
        core::sheet::SplitLeadingFormulaModel(bytes);
    if (!split) return Reads(StoredValues::kFormulaCalcDatas, bytes);
    if (read_models_.contains(split->model)) {
      return Reads(StoredValues::kFormulaCalcDatas, split->rest);
    }
    if (!Reads(StoredValues::kFormulaCalcDatas, bytes)) return false;
    read_models_.insert(split->model);
    return true;
  }

  google::protobuf::StringValue string_;
  model::CTRst rich_string_;
  google::protobuf::DoubleValue number_;
  model::CTCellFormulaZuds formula_;
  model::CTFormulaCalcData formula_calc_data_;
  model::CTDataValidation data_validation_;
  google::protobuf::Message* messages_[StoredValues::kPoolCount] = {
      &string_, &rich_string_, &number_, &formula_, &formula_calc_data_, &data_validation_};
  const WireForms::Form* forms_[StoredValues::kPoolCount] = {};
  // The bytes of the models of calculation data that read, which the stored table holds.
  absl::flat_hash_set<std::string_view> read_models_;
};

// The value tables as entry bytes; nothing for tables or entries that do not read.
std::shared_ptr<StoredValues> StoreValues(const ValueTables& tables) {
  size_t sizes[StoredValues::kPoolCount] = {};
  EntryCheck check;
  const auto measure = [&](StoredValues::Pool pool, std::string_view entry) {
    sizes[pool] += entry.size();
    return check(pool, entry);
  };
  if (!ForEachValue(tables, measure)) return nullptr;
  auto values = std::make_shared<StoredValues>();
  for (int pool = 0; pool < StoredValues::kPoolCount; ++pool) {
    values->Reserve(static_cast<StoredValues::Pool>(pool), sizes[pool]);
  }
  const auto add = [&](StoredValues::Pool pool, std::string_view entry) {
    values->Add(pool, entry);
    return true;
  };
  (void)ForEachValue(tables, add);
  return values;
}

// A mutation; the positions and the value table of a large set range stay in `positions` and
// `values`, and those of any other go into its message.
bool ReadMutation(std::string_view bytes, MutationData& mutation, Positions& positions,
                  std::shared_ptr<StoredValues>& values) {
  ValueTables tables;
  const bool read =
      ForEachField(bytes, [&](int number, std::string_view record, std::string_view value) {
        if (!IsField(number, record, kMutationSetRange)) return Merge(mutation, record);
        return ReadSetRange(value, *mutation.mutable_set_range(), positions, tables);
      });
  if (!read) return false;
  if (mutation.type() == core::sheet::mutation::pb::Type_set_range &&
      positions.size() > kStoredPositionsFrom) {
    if (!CheckPositions(positions)) return false;
    values = StoreValues(tables);
    return values != nullptr;
  }
  for (const std::string_view record : tables.records) {
    if (!Merge(*mutation.mutable_set_range(), record)) return false;
  }
  for (const std::string_view position : positions) {
    if (!Merge(*mutation.mutable_set_range()->add_cell_delta_at_positions(), position)) {
      return false;
    }
  }
  positions.clear();
  return true;
}

// Where a mutation whose positions stay bytes lies.
struct Kept {
  int command = 0;
  int mutation = 0;
  Positions positions;
  std::shared_ptr<StoredValues> values;
  // Once the positions are copied: where their records lie, and how many they are.
  std::string_view records;
  size_t count = 0;
};

bool ReadRevision(std::string_view bytes, api::sheet::pb::Revision& revision,
                  std::vector<Kept>& kept) {
  return ForEachField(bytes, [&](int number, std::string_view record, std::string_view value) {
    if (!IsField(number, record, kRevisionCommands)) return Merge(revision, record);
    core::sheet::SheetCommandData& command = *revision.add_commands();
    return ForEachField(value, [&](int field, std::string_view entry, std::string_view inner) {
      if (!IsField(field, entry, kCommandMutations)) return Merge(command, entry);
      Positions positions;
      std::shared_ptr<StoredValues> values;
      if (!ReadMutation(inner, *command.add_mutations(), positions, values)) return false;
      if (!positions.empty()) {
        kept.push_back({.command = revision.commands_size() - 1,
                        .mutation = command.mutations_size() - 1,
                        .positions = std::move(positions),
                        .values = std::move(values)});
      }
      return true;
    });
  });
}

}  // namespace

ErrorOr<core::sheet::SheetCommandList> ReadStoredSheet(std::shared_ptr<const std::string> bytes,
                                                       const ErrorConst& failure,
                                                       core::sheet::StoredPositionsMap& stored) {
  api::sheet::pb::Revision revision;
  std::vector<Kept> kept;
  if (!ReadRevision(*bytes, revision, kept)) return failure();
  // The positions alone are kept, each after its size, in bytes of their own: the rest of the
  // sheet's bytes is read.
  size_t size = 0;
  for (const Kept& entry : kept) {
    for (const std::string_view position : entry.positions) {
      size +=
          CodedOutputStream::VarintSize32(static_cast<uint32_t>(position.size())) + position.size();
    }
  }
  std::shared_ptr<core::sheet::ReleasableBytes> kept_bytes =
      core::sheet::ReleasableBytes::Make(size);
  char* next_record = kept_bytes->data();
  for (Kept& entry : kept) {
    char* const first = next_record;
    for (const std::string_view position : entry.positions) {
      next_record = reinterpret_cast<char*>(CodedOutputStream::WriteVarint32ToArray(
          static_cast<uint32_t>(position.size()), reinterpret_cast<uint8_t*>(next_record)));
      next_record = std::copy(position.begin(), position.end(), next_record);
    }
    entry.records = std::string_view(first, next_record - first);
    entry.count = entry.positions.size();
    Positions().swap(entry.positions);
  }
  bytes.reset();
  core::sheet::SheetCommandList commands;
  size_t next = 0;
  for (int index = 0; index < revision.commands_size(); ++index) {
    ErrorOr<core::sheet::SheetCommand> command =
        core::sheet::SheetCommand::FromMessage(std::move(*revision.mutable_commands(index)));
    RETURN_IF_ERROR(command);
    for (; next < kept.size() && kept[next].command == index; ++next) {
      core::Mutation* mutation = command->mutations()[kept[next].mutation].get();
      stored[mutation] = {.mutation = static_cast<core::sheet::SetRangeMutation*>(mutation),
                          .bytes = kept_bytes,
                          .records = kept[next].records,
                          .count = kept[next].count,
                          .values = std::move(kept[next].values)};
    }
    commands.push_back(command.val);
  }
  return commands;
}

}  // namespace brevane::docs::converter::sheet
