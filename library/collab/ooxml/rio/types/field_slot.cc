#include "collab/ooxml/rio/types/field_slot.h"

#include <memory>

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;
using List = google::protobuf::RepeatedPtrField<Message>;

const void* PointerIn(const Message& message, size_t offset) {
  const void* pointer = nullptr;
  std::memcpy(&pointer, reinterpret_cast<const char*>(&message) + offset, sizeof pointer);
  return pointer;
}

// The size of the object of `message`: what it takes beyond the one set field `field`.
size_t OwnSize(const Message& message, const Message& field_value) {
  const size_t total = message.GetReflection()->SpaceUsedLong(message);
  const size_t field_size = field_value.SpaceUsedLong();
  return total > field_size ? total - field_size : 0;
}

// The one place among the first `size` bytes of `message` that holds `pointer`, or -1.
int64_t OnlyPlaceOf(const Message& message, size_t size, const void* pointer) {
  int64_t found = -1;
  for (size_t offset = 0; offset + sizeof pointer <= size; offset += alignof(const void*)) {
    if (PointerIn(message, offset) != pointer) continue;
    if (found >= 0) return -1;
    found = static_cast<int64_t>(offset);
  }
  return found;
}

// A singular field's pointer: null again once the field is cleared.
int64_t PlaceOfPointer(Message& probe, const FieldDescriptor& field) {
  const Reflection& reflection = *probe.GetReflection();
  const Message* value = reflection.MutableMessage(&probe, &field);
  const int64_t place = OnlyPlaceOf(probe, OwnSize(probe, *value), value);
  if (place < 0) return -1;
  reflection.ClearField(&probe, &field);
  return PointerIn(probe, static_cast<size_t>(place)) == nullptr ? place : -1;
}

// A repeated field's list, inside the object, holding the item added.
int64_t PlaceOfList(Message& probe, const FieldDescriptor& field) {
  const Reflection& reflection = *probe.GetReflection();
  const auto* list = &reflection.GetRepeatedPtrField<Message>(probe, &field);
  const Message* item = reflection.AddMessage(&probe, &field);
  const auto place = reinterpret_cast<const char*>(list) - reinterpret_cast<const char*>(&probe);
  if (place < 0 || static_cast<size_t>(place) + sizeof(List) > OwnSize(probe, *item)) return -1;
  return list->size() == 1 && &list->Get(0) == item ? place : -1;
}

}  // namespace

int32_t FieldSlot::Probe(const FieldDescriptor& field) const {
  if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field.is_map()) {
    if (const Message* item =
            MessageFactory::generated_factory()->GetPrototype(field.message_type())) {
      item_reflection_.store(item->GetReflection(), std::memory_order_relaxed);
      item_type_.store(item, std::memory_order_relaxed);
    }
  }
  int64_t place = -1;
  const Message* prototype =
      field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field.is_map() &&
              !field.real_containing_oneof()
          ? MessageFactory::generated_factory()->GetPrototype(field.containing_type())
          : nullptr;
  if (prototype) {
    const std::unique_ptr<Message> probe(prototype->New());
    place = field.is_repeated() ? PlaceOfList(*probe, field) : PlaceOfPointer(*probe, field);
    if (place >= 0) reflection_.store(probe->GetReflection(), std::memory_order_relaxed);
  }
  const int32_t slot =
      place >= 0 ? static_cast<int32_t>(place * 2 + (field.is_repeated() ? 1 : 0)) : kNoSlot;
  slot_.store(slot, std::memory_order_release);
  return slot;
}

}  // namespace brevane::docs::ooxml::rio
