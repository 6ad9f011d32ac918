// The messages that a message holds in one of its message fields, and whether it holds its text
// fields, read without reflection.
//
// A generated message keeps a singular message field that is no member of a oneof as a pointer,
// which, in the generated code of this protobuf, is null exactly when the field is not set, and a
// repeated message field as a list. A singular text field without presence of its own (held when
// not empty) it keeps as a tagged pointer to its text, which is the shared empty text until set,
// and such a field of a number, a truth value or an enum (held when not 0) as the value itself.
// Where that pointer, list or value lies is found once per field by probing a new message of the
// type, and accepted only when it behaves so: the one place that holds the new sub-message and is
// null again once the field is cleared, the list that holds the new item, the one place that
// points at the text set and at an empty one once the field is emptied or cleared, or the only
// bytes that change when the value is set, which hold it and are 0 again once it is cleared.
// Every other field, and every message of another class than the probed one, answers through
// reflection, so the answers are always those of reflection.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/repeated_ptr_field.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

namespace brevane::docs::ooxml::rio {

class FieldSlot {
 public:
  FieldSlot() = default;
  FieldSlot(FieldSlot&& other) noexcept
      : reflection_(other.reflection_.load()),
        item_type_(other.item_type_.load()),
        item_reflection_(other.item_reflection_.load()),
        slot_(other.slot_.load()) {}
  FieldSlot& operator=(FieldSlot&& other) noexcept {
    reflection_ = other.reflection_.load();
    item_type_ = other.item_type_.load();
    item_reflection_ = other.item_reflection_.load();
    slot_ = other.slot_.load();
    return *this;
  }

  // Whether `message`, whose reflection is `reflection`, holds `field`, a field of its type; a
  // repeated field when it has items. Probes on the first call of each slot; safe from any thread,
  // as long as each slot serves one field.
  bool IsPresent(const google::protobuf::Message& message,
                 const google::protobuf::Reflection& reflection,
                 const google::protobuf::FieldDescriptor& field) const {
    if (const int32_t slot = SlotIn(reflection, field); slot >= 0) [[likely]] {
      return !IsEmptyAt(message, slot);
    }
    return IsPresentByReflection(message, reflection, field);
  }

  // The message in `field`, a message field: the singular one (`index` -1) or item `index`. Null
  // when the field is not set or the index is past the end.
  const google::protobuf::Message* Item(const google::protobuf::Message& message,
                                        const google::protobuf::Reflection& reflection,
                                        const google::protobuf::FieldDescriptor& field,
                                        int index) const {
    if (const int32_t slot = SlotIn(reflection, field); slot >= 0 && (slot & kKindMask) <= kList) {
      const char* place = PlaceAt(message, slot);
      if ((slot & kKindMask) == kPointer) return PointerAt(place);
      const List& list = ListAt(place);
      return index >= 0 && index < list.size() ? &list.Get(index) : nullptr;
    }
    if (!field.is_repeated()) {
      return reflection.HasField(message, &field) ? &reflection.GetMessage(message, &field)
                                                  : nullptr;
    }
    return index >= 0 && index < reflection.FieldSize(message, &field)
               ? &reflection.GetRepeatedMessage(message, &field, index)
               : nullptr;
  }

  // Where a message of the probed class keeps `field`: the reflection of that class and the slot,
  // for IsEmptyAt; a null reflection when only reflection can answer. Probes on the first call.
  struct Place {
    const google::protobuf::Reflection* reflection = nullptr;
    int32_t slot = kNoSlot;
  };
  Place PlaceOf(const google::protobuf::FieldDescriptor& field) const {
    int32_t slot = slot_.load(std::memory_order_acquire);
    if (slot == kUnprobed) slot = Probe(field);
    if (slot < 0) return {};
    return {.reflection = reflection_.load(std::memory_order_relaxed), .slot = slot};
  }
  // Whether `message`, of the class of a place, holds nothing at its `slot`: what IsPresent denies.
  static bool IsEmptyAt(const google::protobuf::Message& message, int32_t slot) {
    const char* place = PlaceAt(message, slot);
    const int32_t kind = slot & kKindMask;
    if (kind == kPointer) [[likely]] {
      return PointerAt(place) == nullptr;
    }
    return kind == kList ? ListAt(place).empty() : IsValueEmptyAt(place, kind);
  }

  // The reflection of `item`, a message of `field`, a message field: that of the generated class
  // of the field's type when `item` is of that class, known without asking `item`.
  const google::protobuf::Reflection& ReflectionOf(
      const google::protobuf::Message& item, const google::protobuf::FieldDescriptor& field) const {
    if (slot_.load(std::memory_order_acquire) == kUnprobed) Probe(field);
    const google::protobuf::Message* type = item_type_.load(std::memory_order_relaxed);
    if (type && typeid(item) == typeid(*type))
      return *item_reflection_.load(std::memory_order_relaxed);
    return *item.GetReflection();
  }

 private:
  using List = google::protobuf::RepeatedPtrField<google::protobuf::Message>;

  static constexpr int32_t kUnprobed = -2;
  static constexpr int32_t kNoSlot = -1;
  // What a slot holds, in its low bits; the offset of its place lies above them.
  static constexpr int32_t kPointer = 0;
  static constexpr int32_t kList = 1;
  static constexpr int32_t kText = 2;
  static constexpr int32_t kByte = 3;  // A value of 1, 4 or 8 bytes.
  static constexpr int32_t kWord = 4;
  static constexpr int32_t kLong = 5;
  static constexpr int32_t kKindMask = 7;
  static constexpr int kKindBits = 3;
  // The tag bits of a text's pointer.
  static constexpr uintptr_t kTextTags = 3;

  static const google::protobuf::Message* PointerAt(const char* place) {
    const google::protobuf::Message* pointer = nullptr;
    std::memcpy(&pointer, place, sizeof pointer);
    return pointer;
  }
  static const List& ListAt(const char* place) { return *reinterpret_cast<const List*>(place); }
  static const std::string& TextAt(const char* place) {
    uintptr_t tagged = 0;
    std::memcpy(&tagged, place, sizeof tagged);
    return *reinterpret_cast<const std::string*>(tagged & ~kTextTags);
  }
  template <typename Number>
  static Number NumberAt(const char* place) {
    Number number = 0;
    std::memcpy(&number, place, sizeof number);
    return number;
  }
  static bool IsPresentByReflection(const google::protobuf::Message& message,
                                    const google::protobuf::Reflection& reflection,
                                    const google::protobuf::FieldDescriptor& field);
  // IsEmptyAt of a text or number: empty text, or 0.
  static bool IsValueEmptyAt(const char* place, int32_t kind);
  static const char* PlaceAt(const google::protobuf::Message& message, int32_t slot) {
    return reinterpret_cast<const char*>(&message) + (slot >> kKindBits);
  }

  // The slot of the field for a message whose reflection is `reflection`, or kNoSlot when
  // reflection must answer. Reads nothing of the descriptor once probed.
  int32_t SlotIn(const google::protobuf::Reflection& reflection,
                 const google::protobuf::FieldDescriptor& field) const {
    int32_t slot = slot_.load(std::memory_order_acquire);
    if (slot == kUnprobed) slot = Probe(field);
    if (slot < 0 || &reflection != reflection_.load(std::memory_order_relaxed)) return kNoSlot;
    return slot;
  }

  // Finds the place of the field in its generated class and keeps it as the slot, or kNoSlot.
  int32_t Probe(const google::protobuf::FieldDescriptor& field) const;

  mutable std::atomic<const google::protobuf::Reflection*> reflection_{nullptr};
  // Of a message field: the prototype of the generated class of its type, and its reflection.
  mutable std::atomic<const google::protobuf::Message*> item_type_{nullptr};
  mutable std::atomic<const google::protobuf::Reflection*> item_reflection_{nullptr};
  // The offset of the place, shifted by kKindBits, and the kind of what it holds.
  mutable std::atomic<int32_t> slot_{kUnprobed};
};

// The places of the fields of a list of slots that read one message, side by side, so that a walk
// over the list passes over an empty field with a load or two, without reading the slot's owner.
// Each entry is learnt on its first use; safe from any thread.
class SlotRow {
 public:
  // An entry not yet learnt.
  static constexpr int32_t kUnknown = -3;
  // An entry whose owner reads no field of its own: nothing passes over it.
  static constexpr int32_t kWalked = -2;
  // An entry whose slot must answer: reflection's, or another class's than the row's.
  static constexpr int32_t kAsked = -1;

  explicit SlotRow(size_t size) : entries_(new std::atomic<int32_t>[size]) {
    for (size_t i = 0; i < size; ++i) entries_[i].store(kUnknown, std::memory_order_relaxed);
  }

  // The class whose places the entries hold, or null while none is learnt.
  const google::protobuf::Reflection* reflection() const {
    return reflection_.load(std::memory_order_acquire);
  }
  // The slot of entry `index` for IsEmptyAt, or kUnknown, kWalked or kAsked.
  int32_t entry(size_t index) const { return entries_[index].load(std::memory_order_acquire); }

  // Learns entry `index`: that of `slot`, for `field`, or kWalked when `slot` is null. Returns it.
  int32_t Learn(size_t index, const FieldSlot* slot,
                const google::protobuf::FieldDescriptor* field) const {
    int32_t learnt = kWalked;
    if (slot) {
      const FieldSlot::Place place = slot->PlaceOf(*field);
      const google::protobuf::Reflection* expected = nullptr;
      const bool ours =
          place.reflection && (reflection_.compare_exchange_strong(expected, place.reflection,
                                                                   std::memory_order_acq_rel) ||
                               expected == place.reflection);
      learnt = ours ? place.slot : kAsked;
    }
    entries_[index].store(learnt, std::memory_order_release);
    return learnt;
  }

 private:
  mutable std::atomic<const google::protobuf::Reflection*> reflection_{nullptr};
  std::unique_ptr<std::atomic<int32_t>[]> entries_;
};

// A row made on first use, so that a node that is never walked keeps none: a SlotRow, or a row that
// holds one.
template <typename Row>
class LazyRow {
 public:
  LazyRow() = default;
  LazyRow(LazyRow&& other) noexcept : row_(other.row_.exchange(nullptr)) {}
  LazyRow& operator=(LazyRow&& other) noexcept {
    delete row_.exchange(other.row_.exchange(nullptr));
    return *this;
  }
  ~LazyRow() { delete row_.load(); }

  // The row once made, or null.
  const Row* Made() const { return row_.load(std::memory_order_acquire); }

  // The row that `make` returns as a std::unique_ptr<Row> on the first call; the same one on
  // every call. Concurrent first calls may each make one, of which one is kept.
  template <typename Make>
  const Row& Get(const Make& make) const {
    if (const Row* row = Made()) [[likely]] {
      return *row;
    }
    std::unique_ptr<Row> made = make();
    Row* expected = nullptr;
    if (row_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) {
      return *made.release();
    }
    return *expected;
  }

 private:
  mutable std::atomic<Row*> row_{nullptr};
};

}  // namespace brevane::docs::ooxml::rio
