// Writing password-protected packages: agile encryption with AES-256 in CBC mode, SHA-512 and
// 100000 hash iterations, stored as a compound file with "EncryptionInfo" and "EncryptedPackage".
#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/crypt/agile.h"

namespace brevane::docs::ooxml::crypt {

inline constexpr ErrorConst kEncryptFailedError{15012, "exporter file encypted failed"};

class AgileEncryptor {
 public:
  // `package_path` is the plain package, which is only read.
  explicit AgileEncryptor(std::string package_path);

  // Writes the package, encrypted under `password`, to `output_path`, replacing what is there.
  // Each call draws new salts and keys. Fails with 15012 when the package cannot be read or is
  // 2 GiB or more, the password is not UTF-8, the random generator fails, or the file cannot be
  // written, its message followed by which and why; a failure leaves no output file.
  ErrorRef EncryptFile(const std::string& password, const std::string& output_path);

 private:
  ErrorOr<Bytes> EncryptPackage(BytesView secret_key, BytesView key_data_salt) const;
  ErrorRef WriteCompoundFile(BytesView package, const std::string& descriptor,
                             const std::string& output_path) const;

  std::shared_ptr<AgileEncryptionVerifier> verifier_;
  std::shared_ptr<AgileKeyData> key_data_;
  std::shared_ptr<AgileDataIntegrity> data_integrity_;
  std::string package_path_;
};

// The descriptor that follows the version in the "EncryptionInfo" stream, on one line.
std::string CreateEncrytionInfoXml(const AgileEncryptionVerifier& verifier,
                                   const AgileDataIntegrity& data_integrity,
                                   const AgileKeyData& key_data);

// AgileEncryptor in the shape that exports take.
ErrorRef EncryptPackageFile(const std::string& plain_path, const std::string& password,
                            const std::string& target_path);

}  // namespace brevane::docs::ooxml::crypt
