// Decryption of packages under agile encryption (version 4.4).
#pragma once

#include <memory>
#include <string>

#include "collab/ooxml/io/crypt/agile.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::crypt {

class AgileDecryptor : public Decryptor {
 public:
  using Decryptor::Decryptor;

  // Reads the descriptor after the 8 version bytes into the three records: 14016 unless all three
  // are there and their numbers are sound.
  ErrorRef InitEncryptionInfoStream();

 protected:
  ErrorOr<Bytes> OnDecrypt(const std::string& password) override;

 private:
  // Fills the record that the element stands for, if any.
  void ConfigInfo(const TreeNode& node);
  std::shared_ptr<AgileKeyData> ConfigKeyData(const TreeNode& node);
  std::shared_ptr<AgileDataIntegrity> ConfigDataIntegrity(const TreeNode& node);
  std::shared_ptr<AgileEncryptionVerifier> ConfigEncryptionVerifier(const TreeNode& node);
  // Code 0 when the hash of the password opens the verifier, else 14015.
  ErrorRef VerifyPassword(const HashAlgorithm& hash, BytesView iterated_hash) const;
  // The package's own key, kept under the password.
  ErrorOr<Bytes> MakeKeyFromPassword(const HashAlgorithm& hash, BytesView iterated_hash) const;
  ErrorOr<Bytes> DecryptPackage(BytesView secret_key) const;

  std::shared_ptr<AgileEncryptionVerifier> verifier_;
  std::shared_ptr<AgileKeyData> key_data_;
  std::shared_ptr<AgileDataIntegrity> data_integrity_;
  // Whether every number that the records read was a number.
  bool numbers_read_ = true;
};

}  // namespace brevane::docs::ooxml::crypt
