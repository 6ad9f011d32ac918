#include "collab/ooxml/rio/types/field_slot.h"

#include <memory>

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;

const void* PointerAt(const Message& message, size_t offset) {
  const void* pointer = nullptr;
  std::memcpy(&pointer, reinterpret_cast<const char*>(&message) + offset, sizeof pointer);
  return pointer;
}

// The one place among the first `size` bytes of `message` that holds `pointer`, or -1.
int64_t OnlyPlaceOf(const Message& message, size_t size, const void* pointer) {
  int64_t found = -1;
  for (size_t offset = 0; offset + sizeof pointer <= size; offset += alignof(const void*)) {
    if (PointerAt(message, offset) != pointer) continue;
    if (found >= 0) return -1;
    found = static_cast<int64_t>(offset);
  }
  return found;
}

}  // namespace

int32_t FieldSlot::Probe(const FieldDescriptor& field) const {
  int32_t offset = kNoSlot;
  const Message* prototype =
      field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field.is_repeated() &&
              !field.real_containing_oneof()
          ? MessageFactory::generated_factory()->GetPrototype(field.containing_type())
          : nullptr;
  if (prototype) {
    const std::unique_ptr<Message> probe(prototype->New());
    const Reflection& reflection = *probe->GetReflection();
    const Message* sub = reflection.MutableMessage(probe.get(), &field);
    // What a message takes beyond its set fields is the size of its own object.
    const size_t total = reflection.SpaceUsedLong(*probe);
    const size_t sub_size = sub->SpaceUsedLong();
    const int64_t place = total > sub_size ? OnlyPlaceOf(*probe, total - sub_size, sub) : -1;
    if (place >= 0) {
      reflection.ClearField(probe.get(), &field);
      if (PointerAt(*probe, static_cast<size_t>(place)) == nullptr) {
        offset = static_cast<int32_t>(place);
        reflection_.store(&reflection, std::memory_order_relaxed);
      }
    }
  }
  offset_.store(offset, std::memory_order_release);
  return offset;
}

}  // namespace brevane::docs::ooxml::rio
