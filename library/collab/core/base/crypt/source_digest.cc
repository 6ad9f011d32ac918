#include "collab/core/base/crypt/source_digest.h"

#include <cstdint>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/core/base/crypt/digest.h"

namespace brevane::docs::core::crypt {

ErrorOr<std::string> GetMD5HexString(const nio::Source& source) {
  constexpr int64_t kReadSize = 64 * 1024;
  MD5 digest;
  nio::Buffer buffer;
  while (true) {
    // The read that meets the end may bring the last bytes with it.
    const ErrorOr<int64_t> read = source.Read(buffer, kReadSize);
    for (const nio::ByteSource& bytes : buffer.GetByteSources(buffer.Size())) {
      digest.update(bytes.view());
    }
    buffer.Consume(buffer.Size());
    if (read.code() == EndOfFileError.code) return digest.finalize().hexdigest();
    RETURN_IF_ERROR(read);
  }
}

}  // namespace brevane::docs::core::crypt
