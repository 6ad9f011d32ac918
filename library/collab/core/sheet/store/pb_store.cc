#include "collab/core/sheet/store/pb_store.h"

#include <google/protobuf/io/coded_stream.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::sheet {

namespace {

// The key of a message whose size was just computed, which left the sizes of its parts cached.
void EncodeSizedInto(const google::protobuf::MessageLite& message, size_t size, std::string& out) {
  out.resize(size);
  if (size == 0) return;
  auto* start = reinterpret_cast<uint8_t*>(out.data());
  google::protobuf::io::EpsCopyOutputStream stream(start, static_cast<int>(size),
                                                   /*deterministic=*/true);
  message._InternalSerialize(start, &stream);
}

std::string& Scratch(int which) {
  // Keys are made and dropped once or twice per stored value: reusing the room spares an
  // allocation each time.
  thread_local std::string scratch[2];
  return scratch[which];
}

}  // namespace

void EncodeKeyInto(const google::protobuf::MessageLite& message, std::string& out) {
  // Sized first, so that the bytes are written once into a buffer of their length, straight into
  // it as an array serialisation does, but deterministically.
  EncodeSizedInto(message, message.ByteSizeLong(), out);
}

std::string EncodeKey(const google::protobuf::MessageLite& message) {
  std::string bytes;
  EncodeKeyInto(message, bytes);
  return bytes;
}

std::string_view ScratchKey(const google::protobuf::MessageLite& message, int which) {
  std::string& out = Scratch(which);
  EncodeKeyInto(message, out);
  return out;
}

std::string_view StoredKey(const google::protobuf::MessageLite& message) {
  // A message is sized whole: a size in its head means that the sizes of its parts are known too,
  // and they are still right while nothing changes it. A message sized before it was moved into
  // the store keeps them; a copy starts with none.
  size_t size = static_cast<size_t>(message.GetCachedSize());
  if (size == 0) size = message.ByteSizeLong();
  std::string& out = Scratch(1);
  EncodeSizedInto(message, size, out);
  return out;
}

bool EqualKeys(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
  const size_t size = a.ByteSizeLong();
  if (size != b.ByteSizeLong()) return false;
  if (size == 0) return true;
  std::string& a_key = Scratch(0);
  std::string& b_key = Scratch(1);
  EncodeSizedInto(a, size, a_key);
  EncodeSizedInto(b, size, b_key);
  return a_key == b_key;
}

}  // namespace brevane::docs::core::sheet
