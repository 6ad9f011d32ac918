#include "collab/core/sheet/store/pb_store.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

namespace brevane::docs::core::sheet {

std::string EncodeKey(const google::protobuf::MessageLite& message) {
  // Sized first, so that the bytes are written once into a buffer of their length.
  const size_t size = message.ByteSizeLong();
  std::string bytes(size, '\0');
  {
    google::protobuf::io::ArrayOutputStream stream(bytes.data(), static_cast<int>(size));
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    message.SerializeWithCachedSizes(&coded);
  }
  return bytes;
}

bool EqualKeys(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
  const size_t size = a.ByteSizeLong();
  if (size != b.ByteSizeLong()) return false;
  return size == 0 || EncodeKey(a) == EncodeKey(b);
}

}  // namespace brevane::docs::core::sheet
