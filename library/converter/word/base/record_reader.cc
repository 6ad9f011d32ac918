#include "converter/word/base/record_reader.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>
#include <google/protobuf/wrappers.pb.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "collab/core/doc/mutation/payload_kinds.h"

namespace brevane::docs::converter::word {
namespace {

using core::doc::mutation::pb::MutationData;
using core::doc::mutation::pb::PropertySet;
using google::protobuf::internal::WireFormatLite;

constexpr uint32_t kWrapperValueTag = WireFormatLite::MakeTag(
    google::protobuf::Int32Value::kValueFieldNumber, WireFormatLite::WIRETYPE_VARINT);

// Reads varints and length-delimited values from a span, failing where the generated parser does.
class WireReader {
 public:
  explicit WireReader(std::span<const char> bytes)
      : at_(reinterpret_cast<const uint8_t*>(bytes.data())), end_(at_ + bytes.size()) {}

  bool AtEnd() const { return at_ == end_; }

  // At most ten bytes, as a parser reads a 64-bit varint. Most are one byte.
  [[gnu::always_inline]] bool ReadVarint(uint64_t& value) {
    if (at_ != end_ && *at_ < 0x80) {
      value = *at_++;
      return true;
    }
    return ReadLongVarint(value);
  }

  bool ReadSpan(std::span<const char>& value) {
    uint64_t length = 0;
    if (!ReadVarint(length) || length > static_cast<uint64_t>(end_ - at_)) return false;
    value = {reinterpret_cast<const char*>(at_), static_cast<size_t>(length)};
    at_ += length;
    return true;
  }

 private:
  [[gnu::noinline]] bool ReadLongVarint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 70 && at_ != end_; shift += 7) {
      const uint8_t byte = *at_++;
      value |= uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return true;
    }
    return false;
  }

  const uint8_t* at_;
  const uint8_t* end_;
};

// Reads the wrapper in `bytes` into `value`, merging into what an earlier occurrence of the same
// field left when `seen`, as a parser does. False unless it holds nothing but its value.
bool ReadInt32Value(std::span<const char> bytes, google::protobuf::Int32Value& value, bool seen) {
  if (!seen) value.set_value(0);
  WireReader reader(bytes);
  while (!reader.AtEnd()) {
    uint64_t tag = 0;
    uint64_t number = 0;
    if (!reader.ReadVarint(tag) || tag != kWrapperValueTag || !reader.ReadVarint(number)) {
      return false;
    }
    value.set_value(static_cast<int32_t>(number));
  }
  return true;
}

// The enumerations of a record.
constexpr bool IsKind(int field) {
  return field == MutationData::kTypeFieldNumber || field == MutationData::kRangeTypeFieldNumber ||
         field == MutationData::kModifyTypeFieldNumber ||
         field == MutationData::kModifyModeFieldNumber;
}

// Reads a message field of the record into `message`, which is cleared first unless `into_empty`
// says that it holds nothing. The field is one level of nesting below the record, so it has one
// level less to nest in than a parse of the record on its own has.
bool ReadPart(std::span<const char> bytes, google::protobuf::MessageLite& message,
              bool into_empty = false) {
  using google::protobuf::MessageLite;
  using google::protobuf::io::CodedInputStream;
  const int limit = CodedInputStream::GetDefaultRecursionLimit() - 1;
  // Each level of nesting takes two bytes at least (a tag and a length, or a group's two tags), so
  // shorter bytes cannot nest past `limit`, and the parser's own parse of them is the faster.
  if (bytes.size() < 2 * static_cast<size_t>(limit + 1)) {
    const google::protobuf::StringPiece whole(bytes.data(), bytes.size());
    return into_empty ? message.ParseFrom<MessageLite::kMerge>(whole)
                      : message.ParseFrom<MessageLite::kParse>(whole);
  }
  CodedInputStream input(reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<int>(bytes.size()));
  input.SetRecursionLimit(limit);
  // A stray end of group or a zero tag ends the parse early without failing it.
  return (into_empty ? message.MergeFromCodedStream(&input)
                     : message.ParseFromCodedStream(&input)) &&
         input.ConsumedEntireMessage();
}

// The message fields of a property set, the run's and the paragraph's first, as nearly every
// record's set holds one of them alone.
struct SetField {
  bool (*has)(const PropertySet&);
  void (*clear)(PropertySet&);
};

#define BREVANE_ROW(kind, field, ...)                                \
  SetField{[](const PropertySet& set) { return set.has_##field(); }, \
           [](PropertySet& set) { set.clear_##field(); }},
// clang-format off
constexpr SetField kSetFields[] = {
    BREVANE_ROW(run, run)
    BREVANE_POINT_PROPERTIES(BREVANE_ROW)
    BREVANE_RANGE_KINDS(BREVANE_ROW)
    BREVANE_SETTING_KINDS(BREVANE_ROW)
};
// clang-format on
#undef BREVANE_ROW

// What HeldProperty holds.
constexpr int kNoField = 0;
constexpr int kAnyField = -1;

// Whether the encoded set in `bytes` holds one length-delimited field, given once.
bool HoldsOneSpan(std::span<const char> bytes) {
  WireReader reader(bytes);
  uint64_t tag = 0;
  std::span<const char> value;
  return reader.ReadVarint(tag) && tag <= UINT32_MAX &&
         WireFormatLite::GetTagWireType(static_cast<uint32_t>(tag)) ==
             WireFormatLite::WIRETYPE_LENGTH_DELIMITED &&
         reader.ReadSpan(value) && reader.AtEnd();
}

// Reads a record's property set. A set of one message field is read into the set once the field
// that alone held anything is emptied, which costs a small part of emptying the whole set; any
// other set is parsed whole. `held` is what HeldProperty holds.
bool ReadProperty(std::span<const char> bytes, PropertySet& set, int& held) {
  if (!HoldsOneSpan(bytes)) {
    held = kAnyField;
    return ReadPart(bytes, set);
  }
  if (held == kAnyField) {
    set.Clear();
  } else if (held != kNoField) {
    kSetFields[held - 1].clear(set);
  }
  held = kAnyField;
  if (!ReadPart(bytes, set, /*into_empty=*/true)) return false;
  // One field of the set or none (for a string or a field unknown to it) now holds anything.
  for (size_t row = 0; row < std::size(kSetFields); ++row) {
    if (kSetFields[row].has(set)) {
      held = static_cast<int>(row) + 1;
      break;
    }
  }
  return true;
}

}  // namespace

bool ReadRecordInPlace(std::span<const char> bytes, MutationData& record, HeldProperty& held) {
  if (record.has_id()) record.clear_id();
  if (record.has_text()) record.clear_text();
  std::array<uint32_t, MutationData::kModifyModeFieldNumber + 1> kinds{};
  bool begin = false;
  bool end = false;
  bool base_len = false;
  bool property = false;
  WireReader reader(bytes);
  while (!reader.AtEnd()) {
    uint64_t tag = 0;
    if (!reader.ReadVarint(tag) || tag > UINT32_MAX) return false;
    const int field = WireFormatLite::GetTagFieldNumber(static_cast<uint32_t>(tag));
    const WireFormatLite::WireType wire =
        WireFormatLite::GetTagWireType(static_cast<uint32_t>(tag));
    if (wire == WireFormatLite::WIRETYPE_VARINT) {
      uint64_t value = 0;
      if (!IsKind(field) || !reader.ReadVarint(value)) return false;
      // An enumeration keeps the low 32 bits.
      kinds[static_cast<size_t>(field)] = static_cast<uint32_t>(value);
      continue;
    }
    std::span<const char> value;
    if (wire != WireFormatLite::WIRETYPE_LENGTH_DELIMITED || !reader.ReadSpan(value)) return false;
    bool read = false;
    switch (field) {
      case MutationData::kBeginIndexFieldNumber:
        read = ReadInt32Value(value, *record.mutable_begin_index(), std::exchange(begin, true));
        break;
      case MutationData::kEndIndexFieldNumber:
        read = ReadInt32Value(value, *record.mutable_end_index(), std::exchange(end, true));
        break;
      case MutationData::kBaseLenFieldNumber:
        read = ReadInt32Value(value, *record.mutable_base_len(), std::exchange(base_len, true));
        break;
      case MutationData::kIdFieldNumber:
        read = !record.has_id() && ReadPart(value, *record.mutable_id());
        break;
      case MutationData::kTextFieldNumber:
        read = !record.has_text() && ReadPart(value, *record.mutable_text());
        break;
      case MutationData::kPropertyFieldNumber:
        read = !std::exchange(property, true) &&
               ReadProperty(value, *record.mutable_property(), held.field_);
        break;
      default:
        break;
    }
    if (!read) return false;
  }
  if (!begin) record.clear_begin_index();
  if (!end) record.clear_end_index();
  if (!base_len) record.clear_base_len();
  if (!property) {
    record.clear_property();
    held = HeldProperty();
  }
  namespace pb = core::doc::mutation::pb;
  const auto kind = [&kinds](int field) { return static_cast<int32_t>(kinds[field]); };
  record.set_type(static_cast<pb::Type>(kind(MutationData::kTypeFieldNumber)));
  record.set_range_type(static_cast<pb::RangeType>(kind(MutationData::kRangeTypeFieldNumber)));
  record.set_modify_type(static_cast<pb::ModifyType>(kind(MutationData::kModifyTypeFieldNumber)));
  record.set_modify_mode(static_cast<pb::ModifyMode>(kind(MutationData::kModifyModeFieldNumber)));
  return true;
}

}  // namespace brevane::docs::converter::word
