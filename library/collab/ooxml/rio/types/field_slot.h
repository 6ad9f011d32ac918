// Whether a message holds one of its singular message fields, read without reflection's lookups.
//
// A generated message keeps a singular message field that is no member of a oneof as a pointer,
// which, in the generated code of this protobuf, is null exactly when the field is not set. Where
// that pointer lies is found once per field by probing a new message of the type, and accepted
// only when it behaves so: the one place that holds the new sub-message, and null again once the
// field is cleared. Every other field, and every message of another class than the probed one,
// answers through reflection, so the answer is always that of `Reflection::HasField`.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace brevane::docs::ooxml::rio {

class FieldSlot {
 public:
  FieldSlot() = default;
  FieldSlot(FieldSlot&& other) noexcept
      : reflection_(other.reflection_.load()), offset_(other.offset_.load()) {}
  FieldSlot& operator=(FieldSlot&& other) noexcept {
    reflection_ = other.reflection_.load();
    offset_ = other.offset_.load();
    return *this;
  }

  // Whether `message`, whose reflection is `reflection`, holds `field`, a field of its type; a
  // repeated field when it has items. Probes on the first call; safe from any thread, as long as
  // each slot serves one field.
  bool IsPresent(const google::protobuf::Message& message,
                 const google::protobuf::Reflection& reflection,
                 const google::protobuf::FieldDescriptor& field) const {
    int32_t offset = offset_.load(std::memory_order_acquire);
    if (offset == kUnprobed) offset = Probe(field);
    if (offset >= 0 && &reflection == reflection_.load(std::memory_order_relaxed)) {
      const void* pointer = nullptr;
      std::memcpy(&pointer, reinterpret_cast<const char*>(&message) + offset, sizeof pointer);
      return pointer != nullptr;
    }
    return field.is_repeated() ? reflection.FieldSize(message, &field) > 0
                               : reflection.HasField(message, &field);
  }

 private:
  static constexpr int32_t kUnprobed = -2;
  static constexpr int32_t kNoSlot = -1;

  // Finds the place of the field's pointer in its generated class, or kNoSlot, and keeps it.
  int32_t Probe(const google::protobuf::FieldDescriptor& field) const;

  mutable std::atomic<const google::protobuf::Reflection*> reflection_{nullptr};
  mutable std::atomic<int32_t> offset_{kUnprobed};
};

}  // namespace brevane::docs::ooxml::rio
