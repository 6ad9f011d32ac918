/*
 * Decrypts a package that uses AES in ECB mode with a key made from the password by SHA-1.
 * OnDecrypt parses the encryption info first, because both the key derivation and the password
 * check use the salt, key size and verifier it stores in members. The package is decrypted only
 * once the key has passed that check. The RC4 variant refuses every password with an unknown-type
 * error.
 */
#include "collab/ooxml/io/crypt/standard_decryptor.h"

#include <algorithm>
#include <array>

#include "collab/ooxml/io/crypt/agile.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"

namespace brevane::docs::ooxml::crypt {
namespace {

// Part of the key derivation the format fixes: another count gives another key, and the right
// password would fail.
constexpr uint32_t kSpinCount = 50000;
constexpr size_t kSaltSize = 16;
constexpr size_t kVerifierSize = 16;
// A SHA-1 digest has 20 bytes, which padding to whole 16-byte AES blocks turns into 32.
constexpr size_t kVerifierHashSize = 32;
constexpr size_t kSha1Size = 20;
constexpr size_t kMaxKeySize = 2 * kSha1Size;
constexpr size_t kHeaderOffset = 12;
constexpr size_t kHeaderFields = 24;  // Flags to ProviderType.

constexpr std::array<uint8_t, 64> FillBlock(uint8_t value) {
  std::array<uint8_t, 64> block{};
  block.fill(value);
  return block;
}
constexpr std::array<uint8_t, 64> kVerifierPasswordBlockX1 = FillBlock(0x36);
constexpr std::array<uint8_t, 64> kVerifierPasswordBlockX2 = FillBlock(0x5C);

// The block is a copy, so the constants stay as they are. A 20-byte hash changes bytes 0 to 19,
// and bytes 20 to 63 keep the fill value.
Bytes Xored(std::array<uint8_t, 64> block, BytesView hash) {
  for (size_t i = 0; i < hash.size() && i < block.size(); ++i) block[i] ^= hash[i];
  return Bytes(block.begin(), block.end());
}

}  // namespace

ErrorRef StandardDecryptor::InitEncryptionVerifier() {
  ole::OleDataReader reader(encryption_info_);
  if (!reader.Has(kHeaderOffset + kHeaderFields)) return kInvalidContextError();
  info_.version_major = reader.ReadUint16();
  info_.version_minor = reader.ReadUint16();
  info_.flags = reader.ReadUint32();
  info_.header_size = reader.ReadUint32();
  info_.header_flags = reader.ReadUint32();
  info_.size_extra = reader.ReadUint32();
  info_.alg_id = reader.ReadUint32();
  info_.alg_id_hash = reader.ReadUint32();
  info_.key_size = reader.ReadUint32();
  info_.provider_type = reader.ReadUint32();
  // The header's size skips its reserved words and the provider's name.
  reader.Seek(static_cast<int64_t>(kHeaderOffset) + info_.header_size);
  // One check for all 72 bytes of the verifier, so the reads below come back at full length.
  if (!reader.Has(4 + kSaltSize + kVerifierSize + 4 + kVerifierHashSize)) {
    return kInvalidContextError();
  }
  info_.salt_size = reader.ReadUint32();
  info_.salt = reader.ReadDataOfLength(kSaltSize);
  encrypted_verifier_ = reader.ReadDataOfLength(kVerifierSize);
  verifier_hash_size_ = reader.ReadUint32();
  encrypted_verifier_hash_ = reader.ReadDataOfLength(kVerifierHashSize);
  return {};
}

Bytes StandardDecryptor::MakeKeyFromPassword(BytesView password) const {
  const HashAlgorithm& sha1 = HashAlgorithm::Sha1();
  const Bytes hash = sha1.Iterate(info_.salt, password, kSpinCount);
  // The zero is the block number; a single key serves the whole package.
  const Bytes final_hash = sha1.Digest(hash, LittleEndian32(0));
  Bytes key = sha1.Digest(Xored(kVerifierPasswordBlockX1, final_hash));
  const Bytes x2 = sha1.Digest(Xored(kVerifierPasswordBlockX2, final_hash));
  key.insert(key.end(), x2.begin(), x2.end());
  // The key size is in bits: 128 keeps 16 bytes, all from the first digest, while 256 keeps 32,
  // the last 12 of them from the second.
  key.resize(std::min<size_t>(info_.key_size / 8, kMaxKeySize));
  return key;
}

ErrorRef StandardDecryptor::VerifyPassword(BytesView key) const {
  const std::optional<Bytes> verifier = AesDecrypt(AesMode::kEcb, key, {}, encrypted_verifier_);
  const std::optional<Bytes> stored = AesDecrypt(AesMode::kEcb, key, {}, encrypted_verifier_hash_);
  if (!verifier || !stored) return kInvalidPasswordError();
  const Bytes computed = HashAlgorithm::Sha1().Digest(*verifier);
  // Compares the 20 bytes of the computed digest; the padding behind them in the stored value is
  // ignored.
  if (!std::equal(computed.begin(), computed.end(), stored->begin())) {
    return kInvalidPasswordError();
  }
  return {};
}

ErrorOr<Bytes> StandardDecryptor::OnDecrypt(const std::string& password) {
  RETURN_IF_ERROR(InitEncryptionVerifier());
  const std::optional<Bytes> password_bytes = PasswordBytes(password);
  if (!password_bytes) return kInvalidPasswordError();
  const Bytes key = MakeKeyFromPassword(*password_bytes);
  RETURN_IF_ERROR(VerifyPassword(key));
  const std::optional<AgileEncryptionPackage> package =
      AgileEncryptionPackage::Make(encrypted_package_);
  if (!package) return kInvalidContextError();
  // One piece for the whole package: ECB takes each block alone. Bytes behind the last whole block
  // are no ciphertext.
  const std::vector<AgileEncryptionPackage::Block> blocks =
      package->SplitBlock(encrypted_package_.size());
  Bytes plain;
  if (!blocks.empty()) {
    BytesView cipher = package->GetBlockPoint(blocks[0]);
    // Rounds down to whole blocks: of 100 bytes, 96 are decrypted.
    cipher = cipher.first(cipher.size() / kAesBlockSize * kAesBlockSize);
    std::optional<Bytes> decrypted = AesDecrypt(AesMode::kEcb, key, {}, cipher);
    if (!decrypted) return kInvalidPasswordError();
    plain = std::move(*decrypted);
  }
  // Cuts off the padding of the last block: 1008 decrypted bytes with a stated size of 1000 become
  // 1000. A stated size above what was decrypted changes nothing.
  if (package->size() < plain.size()) plain.resize(package->size());
  return plain;
}

ErrorOr<Bytes> Rc4Decryptor::OnDecrypt(const std::string& password) { return kUnknownTypeError(); }

}  // namespace brevane::docs::ooxml::crypt
