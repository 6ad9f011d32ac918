#include "collab/ooxml/io/crypt/agile_decryptor.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "bedrock/limits/limits.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/tree_builder.h"

namespace brevane::docs::ooxml::crypt {
namespace {

constexpr size_t kVersionSize = 8;

// A decimal number as attributes hold it: white space and a sign may lead, and whatever follows
// the digits is ignored. Nothing without digits or beyond 32 bits.
std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t value = 0;
  const size_t first_digit = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (i == first_digit) return std::nullopt;
  value = negative ? -value : value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

Bytes Decode64(std::string_view text) {
  const std::string bytes = core::crypt::Base64Decode(text);
  return Bytes(bytes.begin(), bytes.end());
}

// The attributes of one element by their names; absent ones read as empty text. Clears `numbers_ok`
// when a number is not one.
class AttributeReader {
 public:
  AttributeReader(const Attributes& attributes, bool& numbers_ok)
      : attributes_(attributes), numbers_ok_(numbers_ok) {}

  std::string Text(std::string_view name) const { return std::string(attributes_.Get(name)); }
  void Number(std::string_view name, int32_t& field) {
    const std::optional<int32_t> value = ParseNumber(attributes_.Get(name));
    if (value) field = *value;
    numbers_ok_ = numbers_ok_ && value.has_value();
  }

 private:
  const Attributes& attributes_;
  bool& numbers_ok_;
};

// What the key data and the password key encryptor both state. Their sizes of salt and hash are
// not read: the salt and the hash tell them.
void ReadCipher(AttributeReader& read, AgileKeyData& cipher) {
  read.Number("keyBits", cipher.keyBits);
  read.Number("blockSize", cipher.blockSize);
  cipher.cipherAlgorithm = read.Text("cipherAlgorithm");
  cipher.cipherChaining = read.Text("cipherChaining");
  cipher.hashAlgorithm = read.Text("hashAlgorithm");
  cipher.saltValue = read.Text("saltValue");
}

bool IsAesKeySize(int32_t bits) { return bits == 128 || bits == 192 || bits == 256; }

// The IV that the verifier and the key value use: the salt's first block.
std::optional<Bytes> SaltIv(const Bytes& salt) {
  if (salt.size() < kAesBlockSize) return std::nullopt;
  return Bytes(salt.begin(), salt.begin() + kAesBlockSize);
}

}  // namespace

void AgileDecryptor::ConfigInfo(const TreeNode& node) {
  if (node.name == "keyData") {
    key_data_ = ConfigKeyData(node);
  } else if (node.name == "dataIntegrity") {
    data_integrity_ = ConfigDataIntegrity(node);
  } else if (node.name == "keyEncryptors") {
    // Only the first key encryptor counts, and only when it is the password's.
    if (node.children.empty() || node.children[0]->name != "keyEncryptor") return;
    const TreeNode& encryptor = *node.children[0];
    if (encryptor.children.empty() || encryptor.children[0]->name != "p:encryptedKey") return;
    verifier_ = ConfigEncryptionVerifier(*encryptor.children[0]);
  }
}

std::shared_ptr<AgileKeyData> AgileDecryptor::ConfigKeyData(const TreeNode& node) {
  auto key_data = std::make_shared<AgileKeyData>();
  AttributeReader read(node.attributes, numbers_read_);
  ReadCipher(read, *key_data);
  return key_data;
}

std::shared_ptr<AgileDataIntegrity> AgileDecryptor::ConfigDataIntegrity(const TreeNode& node) {
  AttributeReader read(node.attributes, numbers_read_);
  return std::make_shared<AgileDataIntegrity>(
      AgileDataIntegrity{read.Text("encryptedHmacKey"), read.Text("encryptedHmacValue")});
}

std::shared_ptr<AgileEncryptionVerifier> AgileDecryptor::ConfigEncryptionVerifier(
    const TreeNode& node) {
  AttributeReader read(node.attributes, numbers_read_);
  auto verifier = std::make_shared<AgileEncryptionVerifier>();
  read.Number("spinCount", verifier->spinCount);
  ReadCipher(read, *verifier);
  verifier->encryptedVerifierHashInput = read.Text("encryptedVerifierHashInput");
  verifier->encryptedVerifierHashValue = read.Text("encryptedVerifierHashValue");
  verifier->encryptedKeyValue = read.Text("encryptedKeyValue");
  return verifier;
}

ErrorRef AgileDecryptor::InitEncryptionInfoStream() {
  verifier_ = nullptr;
  key_data_ = nullptr;
  data_integrity_ = nullptr;
  numbers_read_ = true;
  if (encryption_info_.size() < kVersionSize) return kInvalidContextError();
  importer::EventStream events(
      nio::Buffer::Wrap(encryption_info_.data() + kVersionSize,
                        static_cast<int64_t>(encryption_info_.size() - kVersionSize))
          .AsSource());
  // What a broken descriptor holds before its fault still counts.
  const TreeNodePtr root = importer::TreeBuilder().ReadRoot(events);
  std::deque<const TreeNode*> queue;
  if (root != nullptr) queue.push_back(root.get());
  while (!queue.empty()) {
    const TreeNode* node = queue.front();
    queue.pop_front();
    for (const TreeNodePtr& child : node->children) {
      ConfigInfo(*child);
      queue.push_back(child.get());
    }
  }
  if (verifier_ == nullptr || key_data_ == nullptr || data_integrity_ == nullptr ||
      !numbers_read_) {
    return kInvalidContextError();
  }
  if (verifier_->spinCount < 0 || verifier_->spinCount > limits::kMaxPasswordSpinCount) {
    return kInvalidContextError();
  }
  return {};
}

ErrorRef AgileDecryptor::VerifyPassword(const HashAlgorithm& hash, BytesView iterated_hash) const {
  const size_t key_size = static_cast<size_t>(verifier_->keyBits) / 8;
  const std::optional<Bytes> iv = SaltIv(Decode64(verifier_->saltValue));
  if (!iv) return kInvalidContextError();
  const std::optional<Bytes> input = AesDecrypt(
      AesMode::kCbc, DeriveEncryptionKey(hash, iterated_hash, kVerifierInputBlock, key_size), *iv,
      Decode64(verifier_->encryptedVerifierHashInput));
  const std::optional<Bytes> stored = AesDecrypt(
      AesMode::kCbc, DeriveEncryptionKey(hash, iterated_hash, kHashedVerifierBlock, key_size), *iv,
      Decode64(verifier_->encryptedVerifierHashValue));
  if (!input || !stored || input->empty()) return kInvalidContextError();
  // The stored hash may carry block padding behind the digest.
  const Bytes computed = hash.Digest(*input);
  if (stored->size() < computed.size() ||
      !std::equal(computed.begin(), computed.end(), stored->begin())) {
    return kInvalidPasswordError();
  }
  return {};
}

ErrorOr<Bytes> AgileDecryptor::MakeKeyFromPassword(const HashAlgorithm& hash,
                                                   BytesView iterated_hash) const {
  const size_t key_size = static_cast<size_t>(verifier_->keyBits) / 8;
  const std::optional<Bytes> iv = SaltIv(Decode64(verifier_->saltValue));
  if (!iv) return kInvalidContextError();
  std::optional<Bytes> key =
      AesDecrypt(AesMode::kCbc, DeriveEncryptionKey(hash, iterated_hash, kCryptoKeyBlock, key_size),
                 *iv, Decode64(verifier_->encryptedKeyValue));
  // The package's key has the size that the key data states, which may differ from the one that
  // keeps it under the password.
  const size_t package_key_size = static_cast<size_t>(key_data_->keyBits) / 8;
  if (!key || !IsAesKeySize(key_data_->keyBits) || key->size() < package_key_size) {
    return kInvalidContextError();
  }
  key->resize(package_key_size);
  return std::move(*key);
}

ErrorOr<Bytes> AgileDecryptor::DecryptPackage(BytesView secret_key) const {
  // The segments' IVs are hashed as the key data says, as their writer hashed them: the password's
  // encryptor may name another hash, which would give every segment a wrong IV.
  const HashAlgorithm* hash = HashAlgorithm::Find(key_data_->hashAlgorithm);
  const Bytes salt = Decode64(key_data_->saltValue);
  const std::optional<AgileEncryptionPackage> package =
      AgileEncryptionPackage::Make(encrypted_package_);
  if (hash == nullptr || salt.empty() || !package) return kInvalidContextError();

  const auto start = std::chrono::steady_clock::now();
  const std::vector<AgileEncryptionPackage::Block> blocks = package->SplitBlock(kSegmentSize);
  Bytes plain;
  plain.reserve(blocks.size() * kSegmentSize);
  for (size_t i = 0; i < blocks.size(); ++i) {
    BytesView segment = package->GetBlockPoint(blocks[i]);
    // Bytes behind the last whole block are no ciphertext.
    segment = segment.first(segment.size() / kAesBlockSize * kAesBlockSize);
    const std::optional<Bytes> piece = AesDecrypt(
        AesMode::kCbc, secret_key, GenerateIv(*hash, salt, static_cast<uint32_t>(i)), segment);
    if (!piece) return kInvalidContextError();
    plain.insert(plain.end(), piece->begin(), piece->end());
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  kCryptLogger.V("package 解密耗时：{} 毫秒", static_cast<double>(elapsed.count()) / 1000.0);
  if (package->size() < plain.size()) plain.resize(package->size());
  return plain;
}

ErrorOr<Bytes> AgileDecryptor::OnDecrypt(const std::string& password) {
  RETURN_IF_ERROR(InitEncryptionInfoStream());
  const std::optional<Bytes> password_bytes = PasswordBytes(password);
  const HashAlgorithm* hash = HashAlgorithm::Find(verifier_->hashAlgorithm);
  // No key can come of text that is not UTF-8, of an unknown hash or of a size AES has not.
  if (!password_bytes || hash == nullptr || !IsAesKeySize(verifier_->keyBits)) {
    return kInvalidPasswordError();
  }
  const Bytes iterated_hash = hash->Iterate(Decode64(verifier_->saltValue), *password_bytes,
                                            static_cast<uint32_t>(verifier_->spinCount));
  RETURN_IF_ERROR(VerifyPassword(*hash, iterated_hash));
  ErrorOr<Bytes> key = MakeKeyFromPassword(*hash, iterated_hash);
  RETURN_IF_ERROR(key);
  return DecryptPackage(*key);
}

}  // namespace brevane::docs::ooxml::crypt
