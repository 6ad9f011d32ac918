// Message digests and HMACs. None of them can fail, but for an HMAC where memory runs out, which
// throws std::bad_alloc as allocating does.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/base/crypt/encoding.h"

struct MD5state_st;
struct SHA256state_st;

namespace brevane::docs::core::crypt {

Bytes SHA1(BytesView data);
Bytes SHA256(BytesView data);
Bytes SHA384(BytesView data);
Bytes SHA512(BytesView data);

// HMAC-SHA-512 and HMAC-SHA-1.
Bytes HmacEncode(BytesView data, BytesView key);
Bytes HmacSha1Encode(BytesView data, BytesView key);

// The SHA-256 of bytes that arrive piece by piece.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();

  void Update(BytesView bytes);
  // The digest of every byte given so far; the stream starts afresh.
  Bytes Finish();

 private:
  std::unique_ptr<SHA256state_st> state_;
};

// The MD5 of bytes that arrive piece by piece.
class MD5 {
 public:
  MD5();
  // Digests `text` and finalises.
  explicit MD5(std::string_view text);
  ~MD5();

  // Starts afresh.
  void init();
  void update(BytesView bytes);
  void update(std::string_view text) { update(AsBytes(text)); }

  // Completes the digest. Further calls do nothing.
  MD5& finalize();

  // 32 lower-case hexadecimal digits; empty before `finalize`.
  const std::string& hexdigest() const { return hexdigest_; }

 private:
  std::unique_ptr<MD5state_st> state_;
  std::string hexdigest_;
};

std::ostream& operator<<(std::ostream& out, const MD5& digest);

// The `hexdigest` of `text`.
std::string md5(std::string_view text);

}  // namespace brevane::docs::core::crypt
