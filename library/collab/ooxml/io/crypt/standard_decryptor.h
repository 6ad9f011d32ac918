// Decryption of packages under standard encryption (versions 2.2, 3.2 and 4.2: an AES key from
// the password by SHA-1, and the package in AES-ECB), and the refusal of every other kind.
#pragma once

#include <cstdint>
#include <string>

#include "collab/ooxml/io/crypt/decryptor.h"

namespace brevane::docs::ooxml::crypt {

// The encryption header and the verifier's salt. The algorithm fields are read, not consulted:
// everything that comes here is taken as AES.
struct StandardInfo {
  uint16_t version_major = 4;
  uint16_t version_minor = 2;
  uint32_t flags = 0;
  uint32_t header_size = 0;
  uint32_t header_flags = 0;
  uint32_t size_extra = 0;
  uint32_t alg_id = 0x660E;       // AES-128
  uint32_t alg_id_hash = 0x8004;  // SHA-1
  uint32_t key_size = 128;        // In bits.
  uint32_t provider_type = 0x18;
  uint32_t salt_size = 16;
  Bytes salt;
};

class StandardDecryptor : public Decryptor {
 public:
  using Decryptor::Decryptor;

 protected:
  ErrorOr<Bytes> OnDecrypt(const std::string& password) override;

 private:
  // 14016 when the stream is too short for what it must hold.
  ErrorRef InitEncryptionVerifier();
  // KeySize / 8 bytes, at most 40.
  Bytes MakeKeyFromPassword(BytesView password) const;
  ErrorRef VerifyPassword(BytesView key) const;

  StandardInfo info_;
  Bytes encrypted_verifier_;
  uint32_t verifier_hash_size_ = 0;
  Bytes encrypted_verifier_hash_;
};

// Takes the place of every encryption that is not read here (RC4 among them): refuses with 14001.
class Rc4Decryptor : public Decryptor {
 public:
  using Decryptor::Decryptor;

 protected:
  ErrorOr<Bytes> OnDecrypt(const std::string& password) override;
};

}  // namespace brevane::docs::ooxml::crypt
