// The ciphers and hashes of encrypted packages: AES over whole blocks, and the hashes that an
// encryption descriptor may name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::ooxml::crypt {

using core::crypt::Bytes;
using core::crypt::BytesView;

inline constexpr size_t kAesBlockSize = 16;

enum class AesMode { kCbc, kEcb };

// AES without padding, with a key of 16, 24 or 32 bytes and, for CBC, a 16-byte IV. Nothing for any
// other key or IV, or for data that is not a whole number of blocks.
std::optional<Bytes> AesDecrypt(AesMode mode, BytesView key, BytesView iv, BytesView data);
std::optional<Bytes> AesEncrypt(AesMode mode, BytesView key, BytesView iv, BytesView data);

// A hash by the name an encryption descriptor gives it: "SHA1", "SHA256", "SHA384" or "SHA512",
// matched exactly.
class HashAlgorithm {
 public:
  // Null for an unknown name.
  static const HashAlgorithm* Find(std::string_view name);
  static const HashAlgorithm& Sha1();
  static const HashAlgorithm& Sha512();

  size_t size() const { return size_; }
  Bytes Digest(BytesView first, BytesView second = {}) const;
  // H = hash(salt, password), then `count` times H = hash(i as 4 bytes little-endian, H).
  Bytes Iterate(BytesView salt, BytesView password, uint32_t count) const;

 private:
  friend struct HashTable;
  HashAlgorithm(const void* md, size_t size) : md_(md), size_(size) {}

  const void* md_;  // The library's description of the hash.
  size_t size_;
};

// Cryptographically strong random bytes; nothing when the generator fails.
std::optional<Bytes> RandomBytes(size_t count);

// `value` as 4 bytes, least significant first.
Bytes LittleEndian32(uint32_t value);

}  // namespace brevane::docs::ooxml::crypt
