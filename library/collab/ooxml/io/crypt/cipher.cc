/*
 * Runs AES over whole blocks and computes hashes through OpenSSL's EVP interface. Both AES entry
 * points meet in RunAes, which answers sizes it cannot use, or a failure of the library, with
 * nothing. The hash objects live in one constant table, and callers get a pointer or reference
 * into it and own nothing. Each call makes its own context, so no cipher or hash state passes from
 * one call to the next.
 */
#include "collab/ooxml/io/crypt/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <new>
#include <utility>

namespace brevane::docs::ooxml::crypt {
namespace {

// As the deleter of a unique_ptr this frees the context on every way out of RunAes, the early
// returns included.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A context of the library's, which it fails to make only where memory runs out: that ends the job
// as running out of memory anywhere else does, rather than hashing or encrypting nothing.
template <typename Context, typename Free>
std::unique_ptr<Context, Free> MadeContext(Context* context) {
  if (context == nullptr) throw std::bad_alloc();
  return std::unique_ptr<Context, Free>(context);
}

// The key length in bytes alone picks the AES variant, so 16 gives AES-128 and 32 gives AES-256; a
// length such as 20 gives null, which the caller must check.
const EVP_CIPHER* Aes(AesMode mode, size_t key_size) {
  const bool cbc = mode == AesMode::kCbc;
  switch (key_size) {
    case 16:
      return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24:
      return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32:
      return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

std::optional<Bytes> RunAes(bool encrypt, AesMode mode, BytesView key, BytesView iv,
                            BytesView data) {
  const EVP_CIPHER* cipher = Aes(mode, key.size());
  // Empty data passes, as 0 is a multiple of 16: the loop below then does not run and the result
  // is empty bytes, not nothing.
  if (cipher == nullptr || data.size() % kAesBlockSize != 0) return std::nullopt;
  // OpenSSL gets the IV as a bare pointer and reads a whole block from it, so its length has to be
  // checked here. ECB ignores the IV, whatever its size.
  if (mode == AesMode::kCbc && iv.size() != kAesBlockSize) return std::nullopt;
  const auto context = MadeContext<EVP_CIPHER_CTX, CipherContextFree>(EVP_CIPHER_CTX_new());
  // Padding has to be off: when decrypting with it on, the library holds back the last block, and
  // the check of the written length below would fail.
  if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(),
                        mode == AesMode::kCbc ? iv.data() : nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
    return std::nullopt;
  }
  // Output is as long as the input. No final call is needed, since whole blocks without padding
  // leave nothing buffered in the context.
  Bytes out(data.size());
  // The library takes lengths as int: feed it pieces that fit.
  constexpr size_t kPiece = size_t{1} << 30;
  // A piece is a multiple of 16 bytes, so each update writes as much as it reads. The context
  // carries the CBC chain from piece to piece. Data of 2.5 GiB goes in as 1, 1 and 0.5 GiB.
  for (size_t done = 0; done < data.size(); done += kPiece) {
    const int length = static_cast<int>(std::min(kPiece, data.size() - done));
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data() + done, &written, data.data() + done, length) !=
            1 ||
        written != length) {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::optional<Bytes> AesDecrypt(AesMode mode, BytesView key, BytesView iv, BytesView data) {
  return RunAes(false, mode, key, iv, data);
}

std::optional<Bytes> AesEncrypt(AesMode mode, BytesView key, BytesView iv, BytesView data) {
  return RunAes(true, mode, key, iv, data);
}

// Stands outside the unnamed namespace because HashAlgorithm befriends it by name; a struct inside
// would be another type, unable to call the private constructor.
struct HashTable {
  static const std::array<std::pair<std::string_view, HashAlgorithm>, 4>& Get() {
    // Built once, on the first call, and kept until the program ends, so addresses of its entries
    // stay valid. The order matters: Sha1 and Sha512 take entries 0 and 3 by index.
    static const std::array<std::pair<std::string_view, HashAlgorithm>, 4> table = {{
        {"SHA1", HashAlgorithm(EVP_sha1(), 20)},
        {"SHA256", HashAlgorithm(EVP_sha256(), 32)},
        {"SHA384", HashAlgorithm(EVP_sha384(), 48)},
        {"SHA512", HashAlgorithm(EVP_sha512(), 64)},
    }};
    return table;
  }
};

const HashAlgorithm* HashAlgorithm::Find(std::string_view name) {
  // Bound by reference, so the address returned is that of the table's own entry and not of a copy
  // that ends with the loop.
  for (const auto& [known, algorithm] : HashTable::Get()) {
    if (known == name) return &algorithm;
  }
  return nullptr;
}

const HashAlgorithm& HashAlgorithm::Sha1() { return HashTable::Get()[0].second; }

const HashAlgorithm& HashAlgorithm::Sha512() { return HashTable::Get()[3].second; }

// Hashes the two views as if joined: "ab" and "c" give the same digest as "abc" and an empty
// second view.
Bytes HashAlgorithm::Digest(BytesView first, BytesView second) const {
  // The final call writes the full digest with no regard to the buffer, so size_ must match the
  // hash, such as 20 for SHA1.
  Bytes out(size_);
  const auto context = MadeContext<EVP_MD_CTX, DigestContextFree>(EVP_MD_CTX_new());
  const auto* md = static_cast<const EVP_MD*>(md_);
  // With a valid context and a built-in hash none of these can fail.
  EVP_DigestInit_ex(context.get(), md, nullptr);
  EVP_DigestUpdate(context.get(), first.data(), first.size());
  EVP_DigestUpdate(context.get(), second.data(), second.size());
  EVP_DigestFinal_ex(context.get(), out.data(), nullptr);
  return out;
}

// A count of 0 returns the first hash unchanged; a count of 1000 costs 1001 hashes in all.
Bytes HashAlgorithm::Iterate(BytesView salt, BytesView password, uint32_t count) const {
  Bytes hash = Digest(salt, password);
  // One context serves all rounds, as each init starts it afresh; this spares an allocation per
  // round.
  const auto context = MadeContext<EVP_MD_CTX, DigestContextFree>(EVP_MD_CTX_new());
  const auto* md = static_cast<const EVP_MD*>(md_);
  for (uint32_t i = 0; i < count; ++i) {
    // Shifts give the same bytes on any host: round 258, which is 0x102, becomes 02 01 00 00.
    const std::array<uint8_t, 4> index = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                          static_cast<uint8_t>(i >> 16),
                                          static_cast<uint8_t>(i >> 24)};
    EVP_DigestInit_ex(context.get(), md, nullptr);
    EVP_DigestUpdate(context.get(), index.data(), index.size());
    EVP_DigestUpdate(context.get(), hash.data(), hash.size());
    // The old hash has already been taken in by the update above, so its buffer can receive the
    // new one.
    EVP_DigestFinal_ex(context.get(), hash.data(), nullptr);
  }
  return hash;
}

// A count of 0 gives empty bytes without asking the generator, so an empty result is not a
// failure.
std::optional<Bytes> RandomBytes(size_t count) {
  Bytes bytes(count);
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
  return bytes;
}

// For example, 0x01020304 becomes 04 03 02 01.
Bytes LittleEndian32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

}  // namespace brevane::docs::ooxml::crypt
