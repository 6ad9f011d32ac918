/*
 * Turns an encrypted compound file and a password into the plain package. DecryptFile opens the
 * file, DecryptOle takes the two streams out of it, and the factory picks the decryptor that suits
 * the version in the first of them. Errors travel up as they are until DecryptFile, which words
 * the two password errors anew for the path at hand.
 */
#include "collab/ooxml/io/crypt/decryptor.h"

#include <utility>

#include "bedrock/error/path_error.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/ooxml/io/crypt/agile_decryptor.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"
#include "collab/ooxml/io/crypt/standard_decryptor.h"

namespace brevane::docs::ooxml::crypt {

// The check for an empty password stands here, once for all kinds of decryptor. DecryptOle reads
// both streams before it gets here, so a failure to read them is reported ahead of an empty
// password.
ErrorOr<Bytes> Decryptor::Decrypt(const std::string& password) {
  if (password.empty()) return kEmptyPasswordError();
  return OnDecrypt(password);
}

std::shared_ptr<Decryptor> DecryptorFactory::CreateDecryptor(Bytes encryption_info,
                                                             Bytes encrypted_package) {
  // A stream too short for its version is taken as one of an unknown version.
  const uint16_t major =
      encryption_info.size() >= 4 ? core::crypt::TwoUint8ToUint16Le(encryption_info.data()) : 0;
  // The minor version is the second pair of bytes: a stream that starts 03 00 02 00 is version
  // 3.2.
  const uint16_t minor =
      encryption_info.size() >= 4 ? core::crypt::TwoUint8ToUint16Le(encryption_info.data() + 2) : 0;
  if (major == 4 && minor == 4) {
    kCryptLogger.V("aes 解密");
    return std::make_shared<AgileDecryptor>(std::move(encryption_info),
                                            std::move(encrypted_package));
  }
  // Major 4 occurs in both branches, so the minor version decides: 4.4 went above, 4.2 comes here.
  if (major >= 2 && major <= 4 && minor == 2) {
    return std::make_shared<StandardDecryptor>(std::move(encryption_info),
                                               std::move(encrypted_package));
  }
  // Whatever is left ends here, such as 1.1, 4.3 or the 0.0 of a short stream, so the caller gets
  // an object in every case.
  return std::make_shared<Rc4Decryptor>(std::move(encryption_info), std::move(encrypted_package));
}

ErrorOr<nio::Buffer> DecryptOle(const std::shared_ptr<ole::OleFile>& file,
                                const std::string& password) {
  ErrorOr<Bytes> info = file->GetEncryptionInfo();
  RETURN_IF_ERROR(info);
  ErrorOr<Bytes> package = file->GetEncryptdPackage();
  RETURN_IF_ERROR(package);
  // The decryptor takes over the bytes of both streams; info and package must not be used after
  // this.
  const std::shared_ptr<Decryptor> decryptor =
      DecryptorFactory().CreateDecryptor(std::move(info).Take(), std::move(package).Take());
  ErrorOr<Bytes> plain = decryptor->Decrypt(password);
  RETURN_IF_ERROR(plain);
  nio::Buffer buffer;
  buffer.Write(plain->data(), static_cast<int64_t>(plain->size()));
  return buffer;
}

ErrorOr<nio::Buffer> DecryptFile(const std::string& path, const std::string& password) {
  const auto file = std::make_shared<ole::OleFile>(path);
  // Init has to succeed before DecryptOle asks the file for its streams.
  RETURN_IF_ERROR(file->Init());
  ErrorOr<nio::Buffer> package = DecryptOle(file, password);
  // The new error keeps the old code, so callers that compare codes still recognise it. A success
  // and any other error pass through to the last return.
  if (package.code() == kEmptyPasswordError.code) {
    return PathError(kEmptyPasswordError.code, path, "is password-protected",
                     "give its password with --passwd", kEmptyPasswordError.message);
  }
  if (package.code() == kInvalidPasswordError.code) {
    return PathError(kInvalidPasswordError.code, path, "does not open",
                     "the password that --passwd gives is not its password",
                     kInvalidPasswordError.message);
  }
  return package;
}

// "é", in UTF-8 the bytes C3 A9, becomes E9 00; a lone C3 is refused rather than hashed as
// something else.
std::optional<Bytes> PasswordBytes(const std::string& password) {
  if (!lexconv::IsValidUtf8(password)) return std::nullopt;
  return core::crypt::U8ToUint8Buffer(password);
}

}  // namespace brevane::docs::ooxml::crypt
