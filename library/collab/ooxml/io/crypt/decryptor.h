// Opening encrypted packages: a compound file whose "EncryptionInfo" stream says how its
// "EncryptedPackage" stream is encrypted.
//
//   ASSIGN_OR_RETURN(nio::Buffer package, crypt::DecryptFile(path, password));
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/crypt/cipher.h"

namespace brevane::docs::ooxml::crypt {

namespace ole {
class OleFile;
}  // namespace ole

inline constexpr std::string_view kCryptLogTag = "Crypt";
inline constexpr Logger kCryptLogger{kCryptLogTag};

inline constexpr ErrorConst kUnknownTypeError{14001, "unknown type."};
inline constexpr ErrorConst kEmptyPasswordError{14014, "password is empty."};
inline constexpr ErrorConst kInvalidPasswordError{14015, "invalid password."};
// The descriptor or the streams are damaged, or ask for more work than any real file does.
inline constexpr ErrorConst kInvalidContextError{14016, "invalid encryption context."};

// Decrypts one package. Used by one thread.
class Decryptor {
 public:
  Decryptor(Bytes encryption_info, Bytes encrypted_package)
      : encryption_info_(std::move(encryption_info)),
        encrypted_package_(std::move(encrypted_package)) {}
  virtual ~Decryptor() = default;

  // The plain package, or 14014 for an empty password, 14015 for a wrong one, 14016 for damage
  // and 14001 for an encryption that is not read here. No part of a package comes with a failure.
  ErrorOr<Bytes> Decrypt(const std::string& password);

 protected:
  // Called with a password that is not empty.
  virtual ErrorOr<Bytes> OnDecrypt(const std::string& password) = 0;

  const Bytes encryption_info_;
  const Bytes encrypted_package_;
};

class DecryptorFactory {
 public:
  // By the version at the start of the "EncryptionInfo" stream: agile (4.4) or standard (2.2, 3.2,
  // 4.2) encryption; any other gets a decryptor that refuses with 14001. Never null.
  std::shared_ptr<Decryptor> CreateDecryptor(Bytes encryption_info, Bytes encrypted_package);
};

// The package in a compound file on which Init has succeeded.
ErrorOr<nio::Buffer> DecryptOle(const std::shared_ptr<ole::OleFile>& file,
                                const std::string& password);

// Opens the compound file at `path` and decrypts its package.
ErrorOr<nio::Buffer> DecryptFile(const std::string& path, const std::string& password);

// The password as the hashes take it: its UTF-16 code units, low byte first. Nothing when it is
// not UTF-8.
std::optional<Bytes> PasswordBytes(const std::string& password);

}  // namespace brevane::docs::ooxml::crypt
