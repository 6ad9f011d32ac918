/*
 * Moves sub-messages between the schema messages of elements and the fields of a mirror message
 * through protobuf reflection, in one of three ways: handing over the message itself, converting
 * it, or filing it in a map under a key that it carries. Import goes through Put, which takes
 * ownership of a filled schema message; export goes through Get, which yields either a pointer
 * into the source message or a new message owned by the caller's PtrOrUnique. Fits has to hold for
 * a field before Get or Put is used with it, because these cast and dereference what Fits has
 * checked. ExportOrder yields indices that Get accepts, valid while the field is unchanged.
 */
#include "collab/ooxml/rio/types/msg_helpers.h"

#include <google/protobuf/message.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::BoolValue;
using google::protobuf::Descriptor;
using google::protobuf::DoubleValue;
using google::protobuf::FieldDescriptor;
using google::protobuf::Int32Value;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;
using google::protobuf::StringValue;

constexpr ResultType kDone = ResultType::kSuccess;
constexpr ResultType kFailed = ResultType::kFailure;

// The stored message of the field or of its item, or null. Export hooks may change it.
Message* StoredOf(Message& message, const FieldDescriptor& field, int index) {
  // The caller passed `message` as mutable, so the cast only gives back write access to a part of
  // it.
  return const_cast<Message*>(StoredItem(message, field, index));
}

// Puts `value` in the field, or adds it, handing over its ownership.
void StoreMessage(std::unique_ptr<Message> value, Message& message, const FieldDescriptor& field) {
  // After release() the mirror message is the owner. A singular field drops the sub-message it
  // held before, while a repeated field grows by one item.
  const Reflection& reflection = *message.GetReflection();
  if (field.is_repeated()) {
    reflection.AddAllocatedMessage(&message, &field, value.release());
  } else {
    reflection.SetAllocatedMessage(&message, value.release(), &field);
  }
}

// The wrapper of `val`, or null when `val` is not set.
template <typename Wrapper>
const Wrapper* ValOf(const Message& schema, const FieldDescriptor& val) {
  // Null keeps "no `val`" apart from a `val` that holds 0, false or an empty text, and each
  // conversion picks its own default for null. The static_cast rests on ValField having matched
  // the wrapper's descriptor and on the message being of the generated class.
  const Reflection& reflection = *schema.GetReflection();
  if (!reflection.HasField(schema, &val)) return nullptr;
  return &static_cast<const Wrapper&>(reflection.GetMessage(schema, &val));
}

// Creates `val` when it is unset, so after a call the field is present even if the value then
// written is the default one.
template <typename Wrapper>
Wrapper& MutableValOf(Message& schema, const FieldDescriptor& val) {
  return static_cast<Wrapper&>(*schema.GetReflection()->MutableMessage(&schema, &val));
}

// A wrapper field named "val" of the right type, or null.
const FieldDescriptor* ValField(const Descriptor* type, const Descriptor* wrapper) {
  // With a `wrapper`, the field must hold exactly that message type; with a null `wrapper`, an
  // enum of whatever type will do. Repeated fields are refused because ValOf and MutableValOf use
  // the singular accessors.
  const FieldDescriptor* val = type ? type->FindFieldByName("val") : nullptr;
  if (!val || val->is_repeated()) return nullptr;
  if (wrapper ? val->message_type() != wrapper : val->enum_type() == nullptr) return nullptr;
  return val;
}

// Casting a NaN or an out-of-range double to int32_t is undefined behaviour, so NaN becomes 0 and
// the rest is clamped before the cast: 10.5 gives 10, -2.7 gives -2 and 1e12 gives 2147483647.
int32_t Truncated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(std::trunc(value),
                                                 std::numeric_limits<int32_t>::lowest(),
                                                 std::numeric_limits<int32_t>::max()));
}

// The wrapper that the schema message's `val` holds.
const Descriptor* SchemaValType(MsgConversion conversion) {
  // For kEnumVal the null result is passed on to ValField, where it asks for an enum field. The
  // constructor does not call this for kEmptyAsBool, whose element has no `val`.
  switch (conversion) {
    case MsgConversion::kBoolProperty:
      return BoolValue::descriptor();
    case MsgConversion::kIntProperty:
    case MsgConversion::kIdString:
      return Int32Value::descriptor();
    case MsgConversion::kFontSize:
    case MsgConversion::kSameVal:
      return DoubleValue::descriptor();
    case MsgConversion::kFontName:
      return StringValue::descriptor();
    case MsgConversion::kEmptyAsBool:
    case MsgConversion::kEnumVal:
      return nullptr;
  }
  return nullptr;
}

// What the stored message is, for the conversions that store a wrapper.
const Descriptor* StoredWrapperType(MsgConversion conversion) {
  switch (conversion) {
    case MsgConversion::kEmptyAsBool:
    case MsgConversion::kBoolProperty:
      return BoolValue::descriptor();
    case MsgConversion::kIntProperty:
    case MsgConversion::kFontSize:
      return Int32Value::descriptor();
    case MsgConversion::kFontName:
      return StringValue::descriptor();
    // kSameVal, kIdString and kEnumVal end here; ConvertingMsgHelper::Fits decides those by other
    // checks and does not ask for their wrapper.
    default:
      return nullptr;
  }
}

}  // namespace

// The prototype belongs to the generated factory, not to the helper, and New copies its class.
// `schema_type` must therefore be the descriptor of a compiled-in message class.
MsgHelper::MsgHelper(const Descriptor& schema_type, bool plain)
    : descriptor_(&schema_type),
      prototype_(MessageFactory::generated_factory()->GetPrototype(&schema_type)),
      plain_(plain) {}

bool MsgHelper::Fits(const FieldDescriptor& field) const {
  // Descriptors are compared by address, so a type of the same name from another descriptor pool
  // does not fit.
  return field.message_type() == descriptor_ && !field.is_map();
}

ResultType MsgHelper::Get(Message& message, const FieldDescriptor& field, int index,
                          PtrOrUnique& out) const {
  Message* stored = StoredOf(message, field, index);
  if (!stored) return kFailed;
  // Drops a message left in `out` by an earlier call, so that an empty `owned` tells that `ptr`
  // points into `message`. Changes made through `ptr` change the source, and the pointer lasts no
  // longer than the stored message.
  out.owned.reset();
  out.ptr = stored;
  return kDone;
}

ResultType MsgHelper::Put(std::unique_ptr<Message> value, Message& message,
                          const FieldDescriptor& field) const {
  StoreMessage(std::move(value), message, field);
  return kDone;
}

std::vector<int> MsgHelper::ExportOrder(const Message&, const FieldDescriptor&) const { return {}; }

// A `val` that is missing or of the wrong type does not fail here; it leaves schema_val_ or
// stored_val_ null, and Fits then refuses the field.
ConvertingMsgHelper::ConvertingMsgHelper(const Descriptor& schema_type, const Descriptor* stored,
                                         MsgConversion conversion)
    : MsgHelper(schema_type, false),
      stored_(stored),
      conversion_(conversion),
      schema_val_(conversion == MsgConversion::kEmptyAsBool
                      ? nullptr
                      : ValField(&schema_type, SchemaValType(conversion))),
      stored_val_(
          conversion == MsgConversion::kSameVal    ? ValField(stored, DoubleValue::descriptor())
          : conversion == MsgConversion::kIdString ? ValField(stored, StringValue::descriptor())
                                                   : nullptr) {}

bool ConvertingMsgHelper::Fits(const FieldDescriptor& field) const {
  // ToStored, FromStored and the enum branches dereference schema_val_ without a check, so this
  // refusal is what keeps a null from reaching them.
  if (conversion_ != MsgConversion::kEmptyAsBool && !schema_val_) return false;
  switch (conversion_) {
    case MsgConversion::kEnumVal:
      // Both sides must share one enum type, since Get and Put carry the bare number across
      // without mapping it.
      return field.enum_type() == schema_val_->enum_type();
    case MsgConversion::kSameVal:
    case MsgConversion::kIdString:
      return stored_val_ && field.message_type() == stored_;
    default:
      // The conversions that arrive here all have a wrapper type, so a scalar field, whose
      // message_type() is null, cannot match by accident.
      return field.message_type() == StoredWrapperType(conversion_);
  }
}

ResultType ConvertingMsgHelper::ToStored(const Message& schema, Message& stored) const {
  switch (conversion_) {
    case MsgConversion::kEmptyAsBool:
      static_cast<BoolValue&>(stored).set_value(true);
      return kDone;
    case MsgConversion::kBoolProperty: {
      const BoolValue* val = ValOf<BoolValue>(schema, *schema_val_);
      // Only an absent `val` becomes true; an explicit false is stored as false.
      static_cast<BoolValue&>(stored).set_value(val ? val->value() : true);
      return kDone;
    }
    case MsgConversion::kIntProperty: {
      const Int32Value* val = ValOf<Int32Value>(schema, *schema_val_);
      static_cast<Int32Value&>(stored).set_value(val ? val->value() : 0);
      return kDone;
    }
    case MsgConversion::kFontSize: {
      const DoubleValue* val = ValOf<DoubleValue>(schema, *schema_val_);
      // The fraction is lost for good: 10.5 is stored as 10, and FromStored later exports 10.
      static_cast<Int32Value&>(stored).set_value(val ? Truncated(val->value()) : 0);
      return kDone;
    }
    case MsgConversion::kFontName: {
      const StringValue* val = ValOf<StringValue>(schema, *schema_val_);
      static_cast<StringValue&>(stored).set_value(val ? val->value() : std::string());
      return kDone;
    }
    case MsgConversion::kSameVal: {
      const DoubleValue* val = ValOf<DoubleValue>(schema, *schema_val_);
      MutableValOf<DoubleValue>(stored, *stored_val_).set_value(val ? val->value() : 0);
      return kDone;
    }
    case MsgConversion::kIdString: {
      const Int32Value* val = ValOf<Int32Value>(schema, *schema_val_);
      // The number becomes its decimal text, so 7 is stored as "7"; an absent `val` is stored as
      // the text of 0.
      MutableValOf<StringValue>(stored, *stored_val_)
          .set_value(lexconv::ToBasicString(val ? val->value() : 0));
      return kDone;
    }
    // An enum field holds no message to convert, so Get and Put handle this kind before they would
    // call ToStored or FromStored.
    case MsgConversion::kEnumVal:
      break;
  }
  return kFailed;
}

ResultType ConvertingMsgHelper::FromStored(const Message& stored, Message& schema) const {
  switch (conversion_) {
    case MsgConversion::kEmptyAsBool:
      // A marker element says true by being there, so a stored false has no element to stand for
      // it and yields kNone instead of a message to write.
      return static_cast<const BoolValue&>(stored).value() ? kDone : ResultType::kNone;
    case MsgConversion::kBoolProperty:
      // `val` is written out for true as well, so an element imported without `val` comes back
      // with an explicit one.
      MutableValOf<BoolValue>(schema, *schema_val_)
          .set_value(static_cast<const BoolValue&>(stored).value());
      return kDone;
    case MsgConversion::kIntProperty:
      MutableValOf<Int32Value>(schema, *schema_val_)
          .set_value(static_cast<const Int32Value&>(stored).value());
      return kDone;
    case MsgConversion::kFontSize:
      MutableValOf<DoubleValue>(schema, *schema_val_)
          .set_value(static_cast<const Int32Value&>(stored).value());
      return kDone;
    case MsgConversion::kFontName:
      MutableValOf<StringValue>(schema, *schema_val_)
          .set_value(static_cast<const StringValue&>(stored).value());
      return kDone;
    case MsgConversion::kSameVal: {
      const DoubleValue* val = ValOf<DoubleValue>(stored, *stored_val_);
      MutableValOf<DoubleValue>(schema, *schema_val_).set_value(val ? val->value() : 0);
      return kDone;
    }
    case MsgConversion::kIdString: {
      const StringValue* val = ValOf<StringValue>(stored, *stored_val_);
      // `val` is created before the text is parsed, so when parsing fails the schema message
      // already has a `val`, still at its default of 0.
      Int32Value& target = MutableValOf<Int32Value>(schema, *schema_val_);
      const ErrorOr<int32_t> parsed =
          lexconv::FromBasicString<int32_t>(val ? val->value() : std::string());
      if (!parsed.ok()) return kFailed;
      target.set_value(*parsed);
      return kDone;
    }
    case MsgConversion::kEnumVal:
      break;
  }
  return kFailed;
}

ResultType ConvertingMsgHelper::Get(Message& message, const FieldDescriptor& field, int index,
                                    PtrOrUnique& out) const {
  const Reflection& reflection = *message.GetReflection();
  // Enum fields go first because StoredOf looks for a message, and an enum field has none.
  if (conversion_ == MsgConversion::kEnumVal) {
    int number = 0;
    if (index == kSingular) {
      if (!reflection.HasField(message, &field)) return kFailed;
      number = reflection.GetEnumValue(message, &field);
    } else {
      if (index >= reflection.FieldSize(message, &field)) return kFailed;
      number = reflection.GetRepeatedEnumValue(message, &field, index);
    }
    // The number is wrapped in a new schema message that `out` owns; editing it does not reach the
    // source field.
    out.owned = New();
    out.ptr = out.owned.get();
    out.ptr->GetReflection()->SetEnumValue(out.ptr, schema_val_, number);
    return kDone;
  }
  const Message* stored = StoredOf(message, field, index);
  if (!stored) return kFailed;
  // Made only once a stored message is found, so a missing one leaves `out` untouched. From here
  // on `out` is filled even if FromStored returns kNone or kFailed, and the caller must go by the
  // result, not by `ptr`.
  out.owned = New();
  out.ptr = out.owned.get();
  return FromStored(*stored, *out.ptr);
}

ResultType ConvertingMsgHelper::Put(std::unique_ptr<Message> value, Message& message,
                                    const FieldDescriptor& field) const {
  const Reflection& reflection = *message.GetReflection();
  if (conversion_ == MsgConversion::kEnumVal) {
    // When `val` is unset, reflection returns the enum's default value, and that is what gets
    // stored.
    const int number = value->GetReflection()->GetEnumValue(*value, schema_val_);
    if (field.is_repeated()) {
      reflection.AddEnumValue(&message, &field, number);
    } else {
      reflection.SetEnumValue(&message, &field, number);
    }
    return kDone;
  }
  // The converted message is built apart from `message` and attached only on success, so a failed
  // conversion adds no item and replaces nothing.
  std::unique_ptr<Message> stored(
      MessageFactory::generated_factory()->GetPrototype(field.message_type())->New());
  const ResultType result = ToStored(*value, *stored);
  if (result == kDone) StoreMessage(std::move(stored), message, field);
  return result;
}

bool MapByKeyHelper::Fits(const FieldDescriptor& field) const {
  // is_map() must come first: map_value() and map_key() are meant for map entry types, and
  // message_type() is null for scalar fields. The key must be a string because Put and ExportOrder
  // use the string accessors on it.
  return field.is_map() && field.message_type()->map_value()->message_type() == &descriptor() &&
         field.message_type()->map_key()->type() == FieldDescriptor::TYPE_STRING;
}

const MapKey& MapByKeyHelper::Key() const {
  // The acquire load pairs with the release half of the exchange below, so a thread that sees the
  // pointer also sees the filled MapKey. The pointer is not replaced once set, which keeps
  // returned references valid. A lookup that finds no member is cached too, as a MapKey with null
  // members.
  const MapKey* key = key_.load(std::memory_order_acquire);
  if (!key) {
    // Every thread finds the same key; one of the copies stays.
    auto* found = new MapKey(find_key_(descriptor(), key_name_));
    const MapKey* expected = nullptr;
    if (key_.compare_exchange_strong(expected, found, std::memory_order_acq_rel)) {
      key = found;
    } else {
      delete found;
      // A failed exchange has written the winning thread's pointer into `expected`.
      key = expected;
    }
  }
  return *key;
}

ResultType MapByKeyHelper::Get(Message& message, const FieldDescriptor& field, int index,
                               PtrOrUnique& out) const {
  const Reflection& reflection = *message.GetReflection();
  // A map field has only items, so a request for a singular value is refused.
  if (index == kSingular || index >= reflection.FieldSize(message, &field)) return kFailed;
  Message* entry = reflection.MutableRepeatedMessage(&message, &field, index);
  const FieldDescriptor* value_field = field.message_type()->map_value();
  out.owned.reset();
  // MutableMessage creates the value if the entry lacks one, so `ptr` is not null on success. The
  // message stays inside the map entry, hence the empty `owned`.
  out.ptr = entry->GetReflection()->MutableMessage(entry, value_field);
  return kDone;
}

ResultType MapByKeyHelper::Put(std::unique_ptr<Message> value, Message& message,
                               const FieldDescriptor& field) const {
  const MapKey& key = Key();
  if (!key.field || !key.helper) return kFailed;
  std::string text;
  const bool has_key = key.helper->Get(*value, *key.field, kSingular, text) == kDone;
  const google::protobuf::EnumDescriptor* type = key.field->enum_type();
  // Turns the literal in `text` into the enum value it stands for, or null if there is none. It
  // captures `text` by reference, so the call after the fallback has been applied judges the
  // fallback.
  const auto literal_value = [&] {
    int number = 0;
    return EnumLiterals::Of(*type).NumberOf(text, number) ? type->FindValueByNumber(number)
                                                          : nullptr;
  };
  // A bad literal counts only for enum keys; a key of another type that is present is taken as it
  // stands.
  if (!key_fallback_.empty() && (!has_key || (type && !literal_value()))) {
    text = key_fallback_;
    // The fallback is also written into the value itself, so that the element exported later
    // carries the same key as its map entry.
    if (key.helper->Put(text, *value, *key.field) != kDone) return kFailed;
  }
  if (type) {
    const google::protobuf::EnumValueDescriptor* named = literal_value();
    // This holds for the fallback as well: it too must be a literal of the enum. Each failing
    // return comes before AddMessage, so a rejected element leaves no half-filled entry behind.
    if (!named) return kFailed;
    text = named->name();
  }
  const Reflection& reflection = *message.GetReflection();
  Message* entry = reflection.AddMessage(&message, &field);
  const Descriptor& entry_type = *field.message_type();
  entry->GetReflection()->SetString(entry, entry_type.map_key(), std::move(text));
  entry->GetReflection()->SetAllocatedMessage(entry, value.release(), entry_type.map_value());
  return kDone;
}

std::vector<int> MapByKeyHelper::ExportOrder(const Message& message,
                                             const FieldDescriptor& field) const {
  const Reflection& reflection = *message.GetReflection();
  const int size = reflection.FieldSize(message, &field);
  // Decimal keys (levels, ids) by value, then the others by their bytes.
  struct Key {
    bool numeric;
    int64_t number;
    std::string text;
  };
  // Each key is read and parsed once here, so the comparator below does no parsing.
  std::vector<Key> keys(size);
  const FieldDescriptor* key_field = field.message_type()->map_key();
  for (int i = 0; i < size; ++i) {
    const Message& entry = reflection.GetRepeatedMessage(message, &field, i);
    Key& key = keys[i];
    key.text = entry.GetReflection()->GetString(entry, key_field);
    const ErrorOr<int64_t> number = lexconv::FromBasicString<int64_t>(key.text);
    key.numeric = number.ok();
    // The 0 for a key that is not a number is a mere filler; the comparator looks at `number` only
    // when both keys are numeric.
    key.number = number.GetOr(0);
  }
  std::vector<int> order(size);
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices and leaves the entries in place. Keys "10", "2", "b", "a" at 0 to 3 give the
  // order 1, 0, 3, 2, whereas comparing all of them as text would put "10" before "2".
  std::ranges::stable_sort(order, [&](int a, int b) {
    const Key& x = keys[a];
    const Key& y = keys[b];
    // Numeric keys come before all others, which keeps the ordering consistent when both kinds
    // occur in one map.
    if (x.numeric != y.numeric) return x.numeric;
    return x.numeric ? x.number < y.number : x.text < y.text;
  });
  return order;
}

}  // namespace brevane::docs::ooxml::rio
