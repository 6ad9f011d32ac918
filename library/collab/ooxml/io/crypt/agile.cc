/*
 * Derives the keys and IVs of agile encryption by hashing a salt or password hash with a block key
 * or segment index, and cuts the encrypted stream into segments.
 */
#include "collab/ooxml/io/crypt/agile.h"

#include <algorithm>

#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::ooxml::crypt {
namespace {

constexpr uint8_t kKeyFiller = 0x36;
constexpr size_t kSizeField = 8;

}  // namespace

Bytes DeriveEncryptionKey(const HashAlgorithm& hash, BytesView iterated_hash,
                          const BlockKey& block_key, size_t key_size) {
  Bytes key = hash.Digest(iterated_hash, block_key);
  // A 20-byte digest for a 32-byte key gains 12 filler bytes; a 64-byte one loses its last 32.
  key.resize(key_size, kKeyFiller);
  return key;
}

Bytes GenerateIv(const HashAlgorithm& hash, BytesView salt, uint32_t index) {
  Bytes iv = hash.Digest(salt, LittleEndian32(index));
  // The minimum keeps a shorter digest from being padded with zeros.
  iv.resize(std::min(iv.size(), kAesBlockSize));
  return iv;
}

Bytes GenerateIv(const HashAlgorithm& hash, BytesView salt, const BlockKey& block_key) {
  Bytes iv = hash.Digest(salt, block_key);
  iv.resize(std::min(iv.size(), kAesBlockSize));
  return iv;
}

std::optional<AgileEncryptionPackage> AgileEncryptionPackage::Make(BytesView stream) {
  if (stream.size() < kSizeField) return std::nullopt;
  return AgileEncryptionPackage(stream, core::crypt::EightUint8ToUInt64Le(stream.data()));
}

std::vector<AgileEncryptionPackage::Block> AgileEncryptionPackage::SplitBlock(
    size_t segment_size) const {
  std::vector<Block> blocks;
  // With 4096-byte segments, a 4204-byte stream gives {8, 4096} and {4104, 100}. `segment_size`
  // must not be zero, or the offset never advances.
  for (size_t offset = kSizeField; offset < stream_.size(); offset += segment_size) {
    blocks.push_back({offset, std::min(segment_size, stream_.size() - offset)});
  }
  return blocks;
}

}  // namespace brevane::docs::ooxml::crypt
