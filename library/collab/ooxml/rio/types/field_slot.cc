#include "collab/ooxml/rio/types/field_slot.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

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

// The size of the object of a message of the type of `prototype`: what a new one, with nothing
// set, takes. Measuring walks every field of the type, and each of its fields is probed, so the
// size is kept per type.
size_t ObjectSize(const Message& prototype) {
  static std::mutex mutex;
  static std::unordered_map<const google::protobuf::Descriptor*, size_t> sizes;
  const std::lock_guard lock(mutex);
  auto [entry, added] = sizes.try_emplace(prototype.GetDescriptor(), 0);
  if (added) {
    const std::unique_ptr<Message> fresh(prototype.New());
    entry->second = fresh->GetReflection()->SpaceUsedLong(*fresh);
  }
  return entry->second;
}

// A new message of the type of a prototype, made on an arena whose blocks are zeroed before use, so
// that every byte of its object, padding and unused oneof storage included, is 0 until the message
// writes it: what a probe reads of it then depends on the type alone. The arena destroys it. Its
// first block lies inside, big enough for a probe of most types.
class ZeroedMessage {
 public:
  explicit ZeroedMessage(const Message& prototype)
      : arena_(Options(block_, sizeof block_)), message_(prototype.New(&arena_)) {}
  ZeroedMessage(const ZeroedMessage&) = delete;
  ZeroedMessage& operator=(const ZeroedMessage&) = delete;

  Message& operator*() const { return *message_; }
  Message* operator->() const { return message_; }
  Message* get() const { return message_; }

 private:
  static google::protobuf::ArenaOptions Options(char* block, size_t size) {
    google::protobuf::ArenaOptions options;
    options.initial_block = block;
    options.initial_block_size = size;
    options.block_alloc = [](size_t bytes) {
      void* more = std::calloc(1, bytes);
      if (!more) throw std::bad_alloc();
      return more;
    };
    options.block_dealloc = [](void* more, size_t) { std::free(more); };
    return options;
  }

  alignas(std::max_align_t) char block_[1024] = {};
  google::protobuf::Arena arena_;
  Message* message_;
};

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
  const int64_t place = OnlyPlaceOf(probe, ObjectSize(probe), value);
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
  if (place < 0 || static_cast<size_t>(place) + sizeof(List) > ObjectSize(probe)) return -1;
  return list->size() == 1 && &list->Get(0) == item ? place : -1;
}

// The text that a tagged pointer at `offset` of `message` points at: the tag is in its low bits.
const std::string* TextIn(const Message& message, size_t offset) {
  const auto tagged = reinterpret_cast<uintptr_t>(PointerIn(message, offset));
  return reinterpret_cast<const std::string*>(tagged & ~uintptr_t{3});
}

// A singular text field's tagged pointer: the one place that points at the text set, and at an
// empty text once the field is set empty or cleared, and in a new message.
int64_t PlaceOfText(const Message& prototype, const FieldDescriptor& field) {
  const ZeroedMessage probe(prototype);
  const Reflection& reflection = *probe->GetReflection();
  const size_t size = ObjectSize(prototype);
  // Longer than any text kept inside its string object, so that the text lies apart.
  reflection.SetString(probe.get(), &field, std::string(64, 'x'));
  std::string scratch;
  const std::string& text = reflection.GetStringReference(*probe, &field, &scratch);
  if (&text == &scratch || text.size() != 64) return -1;
  int64_t place = -1;
  for (size_t offset = 0; offset + sizeof(void*) <= size; offset += alignof(const void*)) {
    if (TextIn(*probe, offset) != &text) continue;
    if (place >= 0) return -1;
    place = static_cast<int64_t>(offset);
  }
  if (place < 0) return -1;
  const auto offset = static_cast<size_t>(place);
  reflection.SetString(probe.get(), &field, "");
  if (!TextIn(*probe, offset)->empty()) return -1;
  reflection.SetString(probe.get(), &field, "y");
  if (*TextIn(*probe, offset) != "y") return -1;
  reflection.ClearField(probe.get(), &field);
  if (!TextIn(*probe, offset)->empty()) return -1;
  const ZeroedMessage fresh(prototype);
  return TextIn(*fresh, offset)->empty() ? place : -1;
}

// Whether the field is a singular text without presence of its own: held when not empty.
bool IsPlainText(const FieldDescriptor& field) {
  return field.cpp_type() == FieldDescriptor::CPPTYPE_STRING && !field.is_repeated() &&
         !field.has_presence() && !field.containing_oneof() &&
         field.options().ctype() == google::protobuf::FieldOptions::STRING;
}

// The width of a singular field without presence of its own that holds a whole number, a truth
// value or an enum, which is held when not 0; 0 for any other field. Floating point is left out:
// its -0 is not held, though its bytes are not 0.
size_t PlainNumberWidth(const FieldDescriptor& field) {
  if (field.is_repeated() || field.has_presence() || field.containing_oneof()) return 0;
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL:
      return 1;
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_ENUM:
      return 4;
    case FieldDescriptor::CPPTYPE_INT64:
    case FieldDescriptor::CPPTYPE_UINT64:
      return 8;
    default:
      return 0;
  }
}

// Sets the field to a value other than 0; false when it has none (an enum of 0 alone).
bool SetNonZero(Message& message, const FieldDescriptor& field) {
  std::string text = "1515870810";  // 0x5A5A5A5A, which every width holds: no byte of it is 0.
  if (field.cpp_type() == FieldDescriptor::CPPTYPE_BOOL) text = "true";
  if (field.cpp_type() == FieldDescriptor::CPPTYPE_ENUM) {
    text.clear();
    for (int i = 0; i < field.enum_type()->value_count() && text.empty(); ++i) {
      if (field.enum_type()->value(i)->number() != 0) text = field.enum_type()->value(i)->name();
    }
  }
  return !text.empty() &&
         google::protobuf::TextFormat::ParseFieldValueFromString(text, &field, &message) &&
         message.GetReflection()->HasField(message, &field);
}

bool AreZero(const unsigned char* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](unsigned char byte) { return byte == 0; });
}

// A number field's value: the only bytes that setting the field changes, `width` bytes at a
// multiple of `width`, 0 in a new message and 0 again once the field is cleared.
int64_t PlaceOfNumber(const Message& prototype, const FieldDescriptor& field, size_t width) {
  const ZeroedMessage probe(prototype);
  const size_t size = ObjectSize(prototype);
  const auto* bytes = reinterpret_cast<const unsigned char*>(probe.get());
  const std::vector<unsigned char> before(bytes, bytes + size);
  if (!SetNonZero(*probe, field)) return -1;
  size_t first = size;
  size_t last = 0;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == before[i]) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first == size) return -1;
  const size_t place = first - first % width;
  if (last >= place + width || place + width > size) return -1;
  if (!AreZero(before.data() + place, width)) return -1;
  probe->GetReflection()->ClearField(probe.get(), &field);
  return AreZero(bytes + place, width) ? static_cast<int64_t>(place) : -1;
}

}  // namespace

bool FieldSlot::IsPresentByReflection(const Message& message, const Reflection& reflection,
                                      const FieldDescriptor& field) {
  return field.is_repeated() ? reflection.FieldSize(message, &field) > 0
                             : reflection.HasField(message, &field);
}

bool FieldSlot::IsValueEmptyAt(const char* place, int32_t kind) {
  switch (kind) {
    case kText:
      return TextAt(place).empty();
    case kByte:
      return *place == 0;
    case kWord:
      return NumberAt<uint32_t>(place) == 0;
    default:
      return NumberAt<uint64_t>(place) == 0;
  }
}

int32_t FieldSlot::Probe(const FieldDescriptor& field) const {
  if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field.is_map()) {
    if (const Message* item =
            MessageFactory::generated_factory()->GetPrototype(field.message_type())) {
      item_reflection_.store(item->GetReflection(), std::memory_order_relaxed);
      item_type_.store(item, std::memory_order_relaxed);
    }
  }
  int64_t place = -1;
  int32_t kind = kPointer;
  const bool of_message = field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && !field.is_map() &&
                          !field.real_containing_oneof();
  const size_t width = PlainNumberWidth(field);
  const Message* prototype =
      of_message || IsPlainText(field) || width > 0
          ? MessageFactory::generated_factory()->GetPrototype(field.containing_type())
          : nullptr;
  if (prototype && of_message) {
    const ZeroedMessage probe(*prototype);
    place = field.is_repeated() ? PlaceOfList(*probe, field) : PlaceOfPointer(*probe, field);
    kind = field.is_repeated() ? kList : kPointer;
  } else if (prototype && width > 0) {
    place = PlaceOfNumber(*prototype, field, width);
    kind = width == 1 ? kByte : width == 4 ? kWord : kLong;
  } else if (prototype) {
    place = PlaceOfText(*prototype, field);
    kind = kText;
  }
  if (place >= 0) reflection_.store(prototype->GetReflection(), std::memory_order_relaxed);
  const int32_t slot = place >= 0 ? static_cast<int32_t>(place << kKindBits | kind) : kNoSlot;
  slot_.store(slot, std::memory_order_release);
  return slot;
}

}  // namespace brevane::docs::ooxml::rio
