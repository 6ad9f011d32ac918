// Agile encryption: the records of its descriptor and the steps that both the reader and the
// writer take.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collab/ooxml/io/crypt/cipher.h"

namespace brevane::docs::ooxml::crypt {

// The "keyData" element: how the package itself is encrypted. Text fields hold the attributes as
// written; salts and values are Base64.
struct AgileKeyData {
  int32_t keyBits = 256;
  int32_t saltSize = 16;
  int32_t blockSize = 16;
  int32_t hashSize = 64;
  std::string cipherAlgorithm;
  std::string cipherChaining;
  std::string hashAlgorithm;
  std::string saltValue;
};

// The password key encryptor, "p:encryptedKey": how the package's key is kept under the password.
// It states its own cipher, hash and salt as the key data does.
struct AgileEncryptionVerifier : AgileKeyData {
  int32_t spinCount = 100000;
  std::string encryptedVerifierHashInput;
  std::string encryptedVerifierHashValue;
  std::string encryptedKeyValue;
};

// The "dataIntegrity" element.
struct AgileDataIntegrity {
  std::string encryptedHmacKey;
  std::string encryptedHmacValue;
};

using BlockKey = std::array<uint8_t, 8>;
inline constexpr BlockKey kVerifierInputBlock = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
inline constexpr BlockKey kHashedVerifierBlock = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
inline constexpr BlockKey kCryptoKeyBlock = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
inline constexpr BlockKey kIntegrityKeyBlock = {0x5F, 0xB2, 0xAD, 0x01, 0x0C, 0xB9, 0xE1, 0xF6};
inline constexpr BlockKey kIntegrityValueBlock = {0xA0, 0x67, 0x7F, 0x02, 0xB2, 0x2C, 0x84, 0x33};

// The package is encrypted in segments of this many plain bytes, each with its own IV.
inline constexpr uint32_t kSegmentSize = 4096;

// hash(H, block key), cut or filled with 0x36 to `key_size` bytes.
Bytes DeriveEncryptionKey(const HashAlgorithm& hash, BytesView iterated_hash,
                          const BlockKey& block_key, size_t key_size);

// hash(salt, index as 4 bytes little-endian) cut to 16 bytes: the IV of segment `index`.
Bytes GenerateIv(const HashAlgorithm& hash, BytesView salt, uint32_t index);
// hash(salt, block key) cut to 16 bytes.
Bytes GenerateIv(const HashAlgorithm& hash, BytesView salt, const BlockKey& block_key);

// The "EncryptedPackage" stream: the plain size in 8 bytes, then the encrypted segments.
class AgileEncryptionPackage {
 public:
  struct Block {
    size_t offset;
    size_t length;
  };

  // Nothing for a stream shorter than its size field.
  static std::optional<AgileEncryptionPackage> Make(BytesView stream);

  uint64_t size() const { return size_; }
  // Segments of `segment_size` bytes from byte 8, the last holding what remains.
  std::vector<Block> SplitBlock(size_t segment_size) const;
  BytesView GetBlockPoint(const Block& block) const {
    return stream_.subspan(block.offset, block.length);
  }

 private:
  AgileEncryptionPackage(BytesView stream, uint64_t size) : stream_(stream), size_(size) {}

  BytesView stream_;
  uint64_t size_;
};

}  // namespace brevane::docs::ooxml::crypt
