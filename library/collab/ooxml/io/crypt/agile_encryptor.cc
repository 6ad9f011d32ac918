/*
 * Encrypts a plain package under a password and writes the result as a compound file. EncryptFile
 * is the spine: it draws random salts and keys, stretches the password into one hash, encrypts the
 * package's own key under it, encrypts the package in segments and closes with an HMAC over the
 * result. The values meant for the descriptor gather in three records, which become XML only when
 * the last of them is known. Both streams then go into the compound file, and the file is removed
 * again if a write fails. AgileDecryptor reads the same layout, so block keys, IVs and attribute
 * names must stay the same on both sides.
 */
#include "collab/ooxml/io/crypt/agile_encryptor.h"

#include <openssl/err.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/whole_file.h"
#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"

namespace brevane::docs::ooxml::crypt {
namespace {

constexpr std::string_view kEncryptionNamespace =
    "http://schemas.microsoft.com/office/2006/encryption";
// Serves twice in the descriptor: as the meaning of the prefix "p" and as the `uri` that marks the
// key encryptor as the password's.
constexpr std::string_view kPasswordNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
constexpr std::string_view kCertificateNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/certificate";

// The password's salt is used as an IV as it stands, so it must fill an AES block; the decryptor
// refuses a shorter one.
constexpr size_t kSaltSize = 16;
// 32 bytes are the 256 bits that the key data states as `keyBits`. The two must change together,
// because the decryptor cuts the key it unwraps to the stated size.
constexpr size_t kSecretKeySize = 32;
constexpr size_t kVerifierInputSize = 16;
// Like the other random values encrypted here, a whole number of AES blocks (64 = 4 * 16), so it
// is encrypted without filler.
constexpr size_t kHmacKeySize = 64;
constexpr uint32_t kVersionFlags = 0x40;

std::string Base64(BytesView bytes) {
  return core::crypt::Base64Encode(core::crypt::AsText(bytes));
}

// Plain bytes filled up to whole blocks, each filler byte holding the number added.
Bytes PadToBlocks(BytesView plain) {
  Bytes padded(plain.begin(), plain.end());
  // The outer remainder turns a full block's 16 into 0: 5 bytes get 11 fillers of value 11, while
  // 16 bytes get none. A reader cannot tell filler from data by this, so the length in front of
  // the package must say where the data ends.
  const size_t missing = (kAesBlockSize - plain.size() % kAesBlockSize) % kAesBlockSize;
  padded.insert(padded.end(), missing, static_cast<uint8_t>(missing));
  return padded;
}

// The failure of the encryption, its words followed by why, as the other failures of an export give
// theirs.
ErrorRef NotEncrypted(std::string_view reason) {
  return kEncryptFailedError(Format("{}: {}", kEncryptFailedError.message, reason));
}

}  // namespace

// The records' numbers are already those written: 256-bit keys, 16-byte salts and blocks, 64-byte
// hashes, 100000 spins.
AgileEncryptor::AgileEncryptor(std::string package_path)
    : verifier_(std::make_shared<AgileEncryptionVerifier>()),
      key_data_(std::make_shared<AgileKeyData>()),
      data_integrity_(std::make_shared<AgileDataIntegrity>()),
      package_path_(std::move(package_path)) {
  // The verifier record is a key data record with more fields. The cast gives both list entries
  // one type, so that a single loop can name the algorithms in both.
  for (AgileKeyData* cipher : {static_cast<AgileKeyData*>(verifier_.get()), key_data_.get()}) {
    cipher->cipherAlgorithm = "AES";
    cipher->cipherChaining = "ChainingModeCBC";
    cipher->hashAlgorithm = "SHA512";
  }
}

// The records are overwritten step by step and keep the values of the last call, so two calls must
// not run at the same time on one object.
ErrorRef AgileEncryptor::EncryptFile(const std::string& password, const std::string& output_path) {
  const std::optional<Bytes> password_bytes = PasswordBytes(password);
  if (!password_bytes) return NotEncrypted("the password is no UTF-8 text");
  const std::optional<Bytes> verifier_salt = RandomBytes(kSaltSize);
  const std::optional<Bytes> key_data_salt = RandomBytes(kSaltSize);
  const std::optional<Bytes> secret_key = RandomBytes(kSecretKeySize);
  const std::optional<Bytes> verifier_input = RandomBytes(kVerifierInputSize);
  const std::optional<Bytes> hmac_key = RandomBytes(kHmacKeySize);
  if (!verifier_salt || !key_data_salt || !secret_key || !verifier_input || !hmac_key) {
    // OpenSSL may have no text for the error, or no error queued; the null this gives must not
    // reach Format.
    const char* reason = ERR_reason_error_string(ERR_peek_last_error());
    return NotEncrypted(Format("the random generator gives no salt or key: {}",
                               reason != nullptr ? reason : "no reason given"));
  }
  verifier_->saltValue = Base64(*verifier_salt);
  key_data_->saltValue = Base64(*key_data_salt);

  const HashAlgorithm& sha512 = HashAlgorithm::Sha512();
  const size_t key_size = static_cast<size_t>(verifier_->keyBits) / 8;
  // The costly step, one hash per spin. It is done once, and the three keys below come from its
  // result.
  const Bytes hash =
      sha512.Iterate(*verifier_salt, *password_bytes, static_cast<uint32_t>(verifier_->spinCount));
  // The block key gives each value a key of its own, so the three can share the salt as their IV.
  const auto under_password = [&](const BlockKey& block_key, BytesView data) {
    return AesEncrypt(AesMode::kCbc, DeriveEncryptionKey(sha512, hash, block_key, key_size),
                      *verifier_salt, data);
  };
  const std::optional<Bytes> hash_input = under_password(kVerifierInputBlock, *verifier_input);
  // The digest has 64 bytes, four whole blocks, and needs no filler. The decryptor hashes the
  // input it decrypts and compares the result with this one.
  const std::optional<Bytes> hash_value =
      under_password(kHashedVerifierBlock, sha512.Digest(*verifier_input));
  const std::optional<Bytes> key_value = under_password(kCryptoKeyBlock, *secret_key);
  // From here on the package's key encrypts, not the password's. The IVs of the HMAC key and of
  // the HMAC itself come from one salt and differ through their block keys.
  const std::optional<Bytes> hmac_key_value =
      AesEncrypt(AesMode::kCbc, *secret_key, GenerateIv(sha512, *key_data_salt, kIntegrityKeyBlock),
                 *hmac_key);
  if (!hash_input || !hash_value || !key_value || !hmac_key_value) {
    return NotEncrypted("the keys cannot be encrypted");
  }
  verifier_->encryptedVerifierHashInput = Base64(*hash_input);
  verifier_->encryptedVerifierHashValue = Base64(*hash_value);
  verifier_->encryptedKeyValue = Base64(*key_value);
  data_integrity_->encryptedHmacKey = Base64(*hmac_key_value);

  ErrorOr<Bytes> package = EncryptPackage(*secret_key, *key_data_salt);
  RETURN_IF_ERROR(package);
  // The HMAC covers the finished stream, the 8 size bytes included, and can therefore be made only
  // after EncryptPackage.
  const std::optional<Bytes> hmac_value = AesEncrypt(
      AesMode::kCbc, *secret_key, GenerateIv(sha512, *key_data_salt, kIntegrityValueBlock),
      core::crypt::HmacEncode(*package, *hmac_key));
  if (!hmac_value) return NotEncrypted("the package's hash cannot be encrypted");
  data_integrity_->encryptedHmacValue = Base64(*hmac_value);

  return WriteCompoundFile(
      *package, CreateEncrytionInfoXml(*verifier_, *data_integrity_, *key_data_), output_path);
}

// Gives the plain size in 8 bytes, then the encrypted segments: 4097 plain bytes become 8 + 4112 =
// 4120. An empty package is the 8 size bytes alone.
ErrorOr<Bytes> AgileEncryptor::EncryptPackage(BytesView secret_key, BytesView key_data_salt) const {
  const ErrorOr<std::string> plain = nio::ReadFile(nio::Path(package_path_));
  if (!plain.ok()) return NotEncrypted(plain.error->message);
  // A compound file's stream holds less than 2 GiB.
  if (plain->size() + 8 > INT32_MAX) return NotEncrypted("the package is 2 GiB or more");
  const BytesView bytes = core::crypt::AsBytes(*plain);
  Bytes stream(8);
  // Lowest byte first: a size of 4097, 0x1001, is written as 01 10 and six zeros.
  for (int i = 0; i < 8; ++i) stream[i] = static_cast<uint8_t>(uint64_t{bytes.size()} >> 8 * i);
  // Segments before the last are full and take no filler, so one spare block is room enough.
  stream.reserve(8 + bytes.size() + kAesBlockSize);
  const HashAlgorithm& sha512 = HashAlgorithm::Sha512();
  for (size_t offset = 0; offset < bytes.size(); offset += kSegmentSize) {
    const BytesView segment =
        bytes.subspan(offset, std::min<size_t>(kSegmentSize, bytes.size() - offset));
    // The segment's number goes into its IV, so equal segments encrypt differently. The decryptor
    // counts from 0 as well; another numbering would garble the text.
    const std::optional<Bytes> encrypted =
        AesEncrypt(AesMode::kCbc, secret_key,
                   GenerateIv(sha512, key_data_salt, static_cast<uint32_t>(offset / kSegmentSize)),
                   PadToBlocks(segment));
    if (!encrypted) return NotEncrypted("the package cannot be encrypted");
    stream.insert(stream.end(), encrypted->begin(), encrypted->end());
  }
  return stream;
}

ErrorRef AgileEncryptor::WriteCompoundFile(BytesView package, const std::string& descriptor,
                                           const std::string& output_path) const {
  compound_storage::Storage storage(output_path);
  if (!storage.open(true, true)) {
    return NotEncrypted(Format("{} cannot be made: {}", output_path, std::strerror(errno)));
  }
  // Each stream is written whole, in the pieces given, and goes before the storage closes.
  const auto write_stream = [&storage](std::string_view name, int64_t size,
                                       std::initializer_list<BytesView> pieces) {
    compound_storage::Stream stream(&storage, name, true, size);
    bool written = !stream.fail();
    // After the first short write the remaining pieces are skipped, and so is the flush.
    for (const BytesView piece : pieces) {
      written = written && stream.write(piece.data(), piece.size()) == piece.size();
    }
    return written && stream.flush();
  };
  // Major and minor version, 4 and 4, as 16-bit numbers with the low byte first, then the flags as
  // a 32-bit number. The cast keeps one byte, so larger flags would need the other three filled as
  // well.
  const Bytes version = {4, 0, 4, 0, static_cast<uint8_t>(kVersionFlags), 0, 0, 0};
  const BytesView header(version);
  bool written = write_stream(ole::kEncryptedPackageStreamName,
                              static_cast<int64_t>(package.size()), {package});
  written = written && write_stream(ole::kOOXMLMagicFileName, 0,
                                    {header.first(2), header.subspan(2, 2), header.subspan(4, 4),
                                     core::crypt::AsBytes(descriptor)});
  // The close stands first so that it runs even after a failed write; the other way round, `&&`
  // would skip it. The file must be closed before it is removed below.
  written = storage.close() && written;
  if (written) return {};
  const int reason = storage.write_error();
  // The result is dropped because the failed write is reported either way.
  static_cast<void>(nio::GetLocalFileSystem().Remove(nio::Path(output_path)));
  // A write that the system refused, as a full disk or a file-size limit refuses one, fails the
  // encrypted package as it fails a plain one.
  if (reason != 0) {
    return nio::zip::EntryNotWrittenError("{} cannot be saved: Write error: {}", output_path,
                                          std::strerror(reason));
  }
  return NotEncrypted(Format("{} cannot be written", output_path));
}

// Values go in without escaping, so they must hold no quotes or markup; base64 text and the fixed
// algorithm names hold none. The decryptor looks for the literal name "p:encryptedKey" in the
// first key encryptor, so neither the prefix nor that place may change.
std::string CreateEncrytionInfoXml(const AgileEncryptionVerifier& verifier,
                                   const AgileDataIntegrity& data_integrity,
                                   const AgileKeyData& key_data) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  xml += Format(R"(<encryption xmlns="{}" xmlns:p="{}" xmlns:c="{}">)", kEncryptionNamespace,
                kPasswordNamespace, kCertificateNamespace);
  xml += Format(
      R"(<keyData saltSize="{}" blockSize="{}" keyBits="{}" hashSize="{}" cipherAlgorithm="{}" )"
      R"(hashAlgorithm="{}" saltValue="{}" cipherChaining="{}" />)",
      key_data.saltSize, key_data.blockSize, key_data.keyBits, key_data.hashSize,
      key_data.cipherAlgorithm, key_data.hashAlgorithm, key_data.saltValue,
      key_data.cipherChaining);
  xml += Format(R"(<dataIntegrity encryptedHmacKey="{}" encryptedHmacValue="{}" />)",
                data_integrity.encryptedHmacKey, data_integrity.encryptedHmacValue);
  xml += Format(R"(<keyEncryptors><keyEncryptor uri="{}">)", kPasswordNamespace);
  xml += Format(
      R"(<p:encryptedKey spinCount="{}" saltSize="{}" blockSize="{}" keyBits="{}" hashSize="{}" )"
      R"(cipherAlgorithm="{}" cipherChaining="{}" hashAlgorithm="{}" saltValue="{}" )"
      R"(encryptedVerifierHashInput="{}" encryptedVerifierHashValue="{}" )"
      R"(encryptedKeyValue="{}" />)",
      verifier.spinCount, verifier.saltSize, verifier.blockSize, verifier.keyBits,
      verifier.hashSize, verifier.cipherAlgorithm, verifier.cipherChaining, verifier.hashAlgorithm,
      verifier.saltValue, verifier.encryptedVerifierHashInput, verifier.encryptedVerifierHashValue,
      verifier.encryptedKeyValue);
  xml += "</keyEncryptor></keyEncryptors></encryption>";
  return xml;
}

ErrorRef EncryptPackageFile(const std::string& plain_path, const std::string& password,
                            const std::string& target_path) {
  // A new encryptor for each file, so no record outlives the export that filled it.
  return AgileEncryptor(plain_path).EncryptFile(password, target_path);
}

}  // namespace brevane::docs::ooxml::crypt
