#include "collab/core/sheet/store/pb_store.h"

#include <google/protobuf/io/coded_stream.h>

#include <cstdint>

namespace brevane::docs::core::sheet {

std::string EncodeKey(const google::protobuf::MessageLite& message) {
  // Sized first, so that the bytes are written once into a buffer of their length, straight into
  // it as an array serialisation does, but deterministically.
  const size_t size = message.ByteSizeLong();
  std::string bytes(size, '\0');
  if (size == 0) return bytes;
  auto* start = reinterpret_cast<uint8_t*>(bytes.data());
  google::protobuf::io::EpsCopyOutputStream out(start, static_cast<int>(size),
                                                /*deterministic=*/true);
  message._InternalSerialize(start, &out);
  return bytes;
}

bool EqualKeys(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
  const size_t size = a.ByteSizeLong();
  if (size != b.ByteSizeLong()) return false;
  return size == 0 || EncodeKey(a) == EncodeKey(b);
}

}  // namespace brevane::docs::core::sheet
