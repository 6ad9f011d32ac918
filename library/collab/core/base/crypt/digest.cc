#include "collab/core/base/crypt/digest.h"

// The direct digest calls spare every job the start-up of OpenSSL's providers, and a password hash
// one provider look-up in each of its 100,000 rounds.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <new>
#include <ostream>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::crypt {
namespace {

template <typename State>
Bytes Digest(BytesView data, size_t length, int (*init)(State*),
             int (*update)(State*, const void*, size_t), int (*finish)(uint8_t*, State*)) {
  Bytes digest(length);
  State state;
  init(&state);
  update(&state, data.data(), data.size());
  finish(digest.data(), &state);
  return digest;
}

Bytes Hmac(const EVP_MD* hash, BytesView data, BytesView key) {
  // OpenSSL takes a null key for "the key of the last call".
  const void* key_bytes = key.empty() ? "" : AsText(key).data();
  Bytes mac(static_cast<size_t>(EVP_MD_get_size(hash)));
  // Of a known hash into room of its size, it fails only where the library cannot make its
  // context: that ends the job as running out of memory anywhere else does.
  if (HMAC(hash, key_bytes, static_cast<int>(key.size()), data.data(), data.size(), mac.data(),
           nullptr) == nullptr) {
    throw std::bad_alloc();
  }
  return mac;
}

}  // namespace

Bytes SHA1(BytesView data) {
  return Digest(data, SHA_DIGEST_LENGTH, SHA1_Init, SHA1_Update, SHA1_Final);
}

Bytes SHA256(BytesView data) {
  return Digest(data, SHA256_DIGEST_LENGTH, SHA256_Init, SHA256_Update, SHA256_Final);
}

Bytes SHA384(BytesView data) {
  return Digest(data, SHA384_DIGEST_LENGTH, SHA384_Init, SHA384_Update, SHA384_Final);
}

Bytes SHA512(BytesView data) {
  return Digest(data, SHA512_DIGEST_LENGTH, SHA512_Init, SHA512_Update, SHA512_Final);
}

Bytes HmacEncode(BytesView data, BytesView key) { return Hmac(EVP_sha512(), data, key); }

Bytes HmacSha1Encode(BytesView data, BytesView key) { return Hmac(EVP_sha1(), data, key); }

Sha256Stream::Sha256Stream() : state_(std::make_unique<SHA256_CTX>()) { SHA256_Init(state_.get()); }

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Update(BytesView bytes) {
  SHA256_Update(state_.get(), bytes.data(), bytes.size());
}

Bytes Sha256Stream::Finish() {
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256_Final(digest.data(), state_.get());
  SHA256_Init(state_.get());
  return digest;
}

MD5::MD5() : state_(std::make_unique<MD5_CTX>()) { init(); }

MD5::MD5(std::string_view text) : MD5() {
  update(text);
  finalize();
}

MD5::~MD5() = default;

void MD5::init() {
  MD5_Init(state_.get());
  hexdigest_.clear();
}

void MD5::update(BytesView bytes) { MD5_Update(state_.get(), bytes.data(), bytes.size()); }

MD5& MD5::finalize() {
  if (hexdigest_.empty()) {
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5_Final(digest, state_.get());
    hexdigest_ = ToLowerAscii(GetRawString(digest));
  }
  return *this;
}

std::ostream& operator<<(std::ostream& out, const MD5& digest) { return out << digest.hexdigest(); }

std::string md5(std::string_view text) { return MD5(text).hexdigest(); }

}  // namespace brevane::docs::core::crypt
