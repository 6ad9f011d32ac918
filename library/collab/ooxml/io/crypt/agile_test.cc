/*
 * Tests agile encryption and decryption against each other, against streams built by hand and
 * against outside Python tools. The fixture writes its files to a temporary directory and can
 * either go through a whole compound file or hand two bare streams to the decryptor. BuildAgile
 * makes streams that the encryptor never writes, such as ones with other hashes or key sizes, and
 * the damage tests then alter their descriptor text. The last test needs /usr/bin/python3 with
 * olefile and msoffcrypto installed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/ooxml/io/crypt/agile_encryptor.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"

namespace brevane::docs::ooxml::crypt {
namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // `i * 7` alone repeats every 256 bytes, which would make all stretches of 4096 bytes equal and
  // hide segments that are swapped or decrypted under each other's number. The second term shifts
  // the pattern: byte 0 is 0, byte 4096 is 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
  return bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Base64(BytesView bytes) {
  return core::crypt::Base64Encode(core::crypt::AsText(bytes));
}

class AgileTest : public testing::Test {
 protected:
  std::string PathOf(std::string_view name) const {
    return (dir_.path() / std::string(name)).text();
  }

  // Encrypts `plain` and returns the path of the compound file.
  std::string Encrypt(const std::string& plain, const std::string& password) {
    const std::string source = PathOf("plain");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // encryptor reads it.
    std::ofstream(source, std::ios::binary) << plain;
    // Each call gets a new target, so earlier results stay readable, while the plain source is
    // overwritten.
    const std::string target = PathOf("encrypted" + std::to_string(++count_));
    const ErrorRef error = EncryptPackageFile(source, password, target);
    EXPECT_FALSE(error) << error;
    return target;
  }

  // Goes past the compound file, so that a test can pass streams that were cut or altered in
  // memory.
  static ErrorOr<std::string> Decrypt(const Bytes& info, const Bytes& package,
                                      const std::string& password) {
    ErrorOr<Bytes> plain = DecryptorFactory().CreateDecryptor(info, package)->Decrypt(password);
    RETURN_IF_ERROR(plain);
    return std::string(plain->begin(), plain->end());
  }

  // The bare streams of an encrypted file: descriptor first, package second.
  static std::pair<Bytes, Bytes> Streams(const std::string& path) {
    ole::OleFile file(path);
    EXPECT_FALSE(file.Init());
    return {file.GetEncryptionInfo().Take(), file.GetEncryptdPackage().Take()};
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

TEST_F(AgileTest, DecryptsWhatItEncrypts) {
  // Sizes around the edges: no segment at all, one byte, one whole block without filler, one byte
  // either side of a full segment, and many segments.
  for (const size_t size : {0, 1, 16, 4095, 4096, 4097, 100000}) {
    const std::string plain = Pattern(size);
    const std::string path = Encrypt(plain, "pässwörd 🔑");
    EXPECT_EQ(ReadFileType(path), kEncryptedOOXML);
    const ErrorOr<nio::Buffer> decrypted = DecryptFile(path, "pässwörd 🔑");
    ASSERT_TRUE(decrypted.ok()) << decrypted.ToString();
    EXPECT_EQ(decrypted->Clone().ReadUtf8(), plain) << size;
    const auto [info, package] = Streams(path);
    // 8 size bytes and the data rounded up to blocks: 4095 gives 8 + 4096 = 4104, and 0 gives 8.
    EXPECT_EQ(package.size(), 8 + (size + 15) / 16 * 16) << size;
    // Only one letter differs, "a" for "ä", so this fails if characters beyond ASCII are dropped
    // or folded before hashing.
    EXPECT_EQ(DecryptFile(path, "passwörd 🔑").code(), kInvalidPasswordError.code);
    // An empty password has an error of its own and is not reported as a wrong one.
    EXPECT_EQ(DecryptFile(path, "").code(), kEmptyPasswordError.code);
  }
}

TEST_F(AgileTest, WritesTheDescriptorAsDocumented) {
  const auto [info, package] = Streams(Encrypt("x", "secret"));
  ASSERT_GT(info.size(), 8u);
  EXPECT_EQ(Bytes(info.begin(), info.begin() + 8), (Bytes{4, 0, 4, 0, 0x40, 0, 0, 0}));
  const std::string xml(info.begin() + 8, info.end());
  EXPECT_TRUE(xml.starts_with(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><encryption xmlns=")"));
  EXPECT_EQ(xml.find('\n'), std::string::npos);
  // Pins the order of the attributes as well as their values: `cipherChaining` comes last in the
  // key data, and the integrity element follows at once.
  EXPECT_NE(xml.find(R"(" cipherChaining="ChainingModeCBC" /><dataIntegrity )"), std::string::npos);
  EXPECT_NE(xml.find(R"(<p:encryptedKey spinCount="100000" )"), std::string::npos);
  // The plain package's size, then its one block.
  EXPECT_EQ(package.size(), 24u);
  // The low byte of the size comes first, and the plain text "x" has one byte.
  EXPECT_EQ(package[0], 1);

  // Fresh salts and keys each time.
  EXPECT_NE(Streams(Encrypt("x", "secret")).first, info);
}

TEST_F(AgileTest, RefusesWhatItCannotEncrypt) {
  const std::string target = PathOf("out");
  EXPECT_EQ(EncryptPackageFile(PathOf("missing"), "secret", target).code(),
            kEncryptFailedError.code);
  std::ofstream(PathOf("plain"), std::ios::binary) << "data";
  // Text that is not UTF-8 has no UTF-16 form to hash; it must not stand for the empty password.
  EXPECT_EQ(EncryptPackageFile(PathOf("plain"), "\xFF\xFE", target).code(),
            kEncryptFailedError.code);
  // The source and password are good here; the compound file cannot be opened because its folder
  // does not exist.
  EXPECT_EQ(EncryptPackageFile(PathOf("plain"), "secret", PathOf("no/such/folder/out")).code(),
            kEncryptFailedError.code);
  // The first two refusals named this target. Both come before the compound file is opened, so
  // nothing may be there.
  EXPECT_FALSE(std::ifstream(target).good());
}

// Builds agile streams from the primitives, with a key data record that may differ from the
// password's key encryptor.
struct AgileParameters {
  // The `verifier_` fields describe the password's side, the `key_` fields the package's side.
  // Hash names must be known to HashAlgorithm::Find and the bits must be an AES key size, since
  // BuildAgile uses the results unchecked.
  std::string verifier_hash = "SHA512";
  int verifier_bits = 256;
  std::string key_hash = "SHA512";
  int key_bits = 256;
  // Far below the encryptor's 100000, because the hash is iterated again for every stream built
  // and every one opened.
  int spin_count = 1000;
  bool data_integrity = true;
  // The namespace prefix of the encrypted key element. The decryptor compares the name with its
  // prefix, so any other than "p" hides the element from it.
  std::string prefix = "p";
};

std::pair<Bytes, Bytes> BuildAgile(const AgileParameters& p, const std::string& plain,
                                   const std::string& password) {
  const HashAlgorithm& verifier_hash = *HashAlgorithm::Find(p.verifier_hash);
  const HashAlgorithm& key_hash = *HashAlgorithm::Find(p.key_hash);
  // Salts, key and verifier input are fixed, so equal parameters give equal streams, and each has
  // its own byte value, so mixing them up shows. The password must be UTF-8, as its bytes are
  // taken unchecked.
  const Bytes salt(16, 0x11);
  const Bytes key_salt(16, 0x22);
  const Bytes secret(p.key_bits / 8, 0x33);
  const Bytes input(16, 0x44);
  const Bytes hash = verifier_hash.Iterate(salt, *PasswordBytes(password), p.spin_count);
  const auto under_password = [&](const BlockKey& block, Bytes data) {
    // Filled up with zeros to whole blocks: a SHA1 digest of 20 bytes becomes 32, as does a
    // 192-bit key of 24. The decryptor compares only the digest's length and cuts the key to its
    // stated size, so the filler does no harm.
    data.resize((data.size() + 15) / 16 * 16, 0);
    return *AesEncrypt(AesMode::kCbc,
                       DeriveEncryptionKey(verifier_hash, hash, block, p.verifier_bits / 8), salt,
                       data);
  };
  // Only the two low bytes of the size are filled in, so `plain` must stay below 65536 bytes.
  Bytes package(8);
  package[0] = static_cast<uint8_t>(plain.size());
  package[1] = static_cast<uint8_t>(plain.size() >> 8);
  for (size_t offset = 0; offset < plain.size(); offset += kSegmentSize) {
    Bytes segment(plain.begin() + offset,
                  plain.begin() + std::min(plain.size(), offset + kSegmentSize));
    // Zeros here, where the encryptor writes the filler's length; the result is the same, since
    // the decryptor cuts the text at the size in front.
    segment.resize((segment.size() + 15) / 16 * 16, 0);
    const Bytes encrypted = *AesEncrypt(
        AesMode::kCbc, secret, GenerateIv(key_hash, key_salt, offset / kSegmentSize), segment);
    package.insert(package.end(), encrypted.begin(), encrypted.end());
  }
  // Leaves out `cipherAlgorithm` and `cipherChaining`, which the decryptor reads as empty text.
  // The numbers cannot be left out: a missing `keyBits` or `blockSize` makes it refuse the
  // descriptor.
  std::string xml =
      Format(R"(<?xml version="1.0"?><encryption xmlns="e" xmlns:{}="k"><keyData keyBits="{}" )"
             R"(blockSize="16" hashAlgorithm="{}" saltValue="{}"/>)",
             p.prefix, p.key_bits, p.key_hash, Base64(key_salt));
  // Without this element the decryptor has no integrity record and refuses the descriptor.
  if (p.data_integrity) xml += R"(<dataIntegrity encryptedHmacKey="" encryptedHmacValue=""/>)";
  xml +=
      Format(R"(<keyEncryptors><keyEncryptor uri="k"><{}:encryptedKey spinCount="{}" keyBits="{}" )"
             R"(blockSize="16" hashAlgorithm="{}" saltValue="{}" encryptedVerifierHashInput="{}" )"
             R"(encryptedVerifierHashValue="{}" encryptedKeyValue="{}"/></keyEncryptor>)"
             R"(</keyEncryptors></encryption>)",
             p.prefix, p.spin_count, p.verifier_bits, p.verifier_hash, Base64(salt),
             Base64(under_password(kVerifierInputBlock, input)),
             Base64(under_password(kHashedVerifierBlock, verifier_hash.Digest(input))),
             Base64(under_password(kCryptoKeyBlock, secret)));
  Bytes info = {4, 0, 4, 0, 0x40, 0, 0, 0};
  info.insert(info.end(), xml.begin(), xml.end());
  return {info, package};
}

TEST_F(AgileTest, DecryptsEveryHashAndKeySize) {
  // 5000 bytes reach into a second segment, so a wrong segment number in the IV would show.
  const std::string plain = Pattern(5000);
  for (const std::string hash : {"SHA1", "SHA256", "SHA384", "SHA512"}) {
    // With SHA1 the digest's 20 bytes are fewer than a key of 24 or 32, so these cases also need a
    // derived key that is longer than its hash.
    for (const int bits : {128, 192, 256}) {
      const auto [info, package] = BuildAgile(
          {.verifier_hash = hash, .verifier_bits = bits, .key_hash = hash, .key_bits = bits}, plain,
          "pw");
      const ErrorOr<std::string> decrypted = Decrypt(info, package, "pw");
      ASSERT_TRUE(decrypted.ok()) << hash << bits << decrypted.ToString();
      EXPECT_EQ(*decrypted, plain);
    }
  }
  // The package follows its own key data, not the password's key encryptor.
  const auto [info, package] = BuildAgile(
      {.verifier_hash = "SHA512", .verifier_bits = 256, .key_hash = "SHA1", .key_bits = 128}, plain,
      "pw");
  // The segment IVs need SHA1 and the package's key has 16 bytes, while the password's side uses
  // SHA512 and 32 bytes. Taking either from the wrong record fails here.
  EXPECT_EQ(*Decrypt(info, package, "pw"), plain);
}

TEST_F(AgileTest, RefusesDamagedDescriptors) {
  const std::string plain = Pattern(100);
  // A missing integrity element, an encrypted key under another prefix, and spin counts just
  // outside the range at both ends.
  const std::pair<AgileParameters, int32_t> cases[] = {
      {{.data_integrity = false}, kInvalidContextError.code},
      {{.prefix = "q"}, kInvalidContextError.code},
      {{.spin_count = limits::kMaxPasswordSpinCount + 1}, kInvalidContextError.code},
      {{.spin_count = -1}, kInvalidContextError.code},
  };
  for (const auto& [parameters, code] : cases) {
    // The streams are built with a spin count that costs nothing, then given the one to test.
    AgileParameters cheap = parameters;
    cheap.spin_count = 1;
    auto [info, package] = BuildAgile(cheap, plain, "pw");
    std::string text(info.begin(), info.end());
    const size_t spin = text.find("spinCount=\"1\"");
    // Replaces the 13 characters of spinCount="1". The first two cases get back their default
    // 1000, which no longer fits the keys built with one spin, but the descriptor is refused
    // before the password is tried.
    text.replace(spin, 13, Format("spinCount=\"{}\"", parameters.spin_count));
    EXPECT_EQ(Decrypt(Bytes(text.begin(), text.end()), package, "pw").code(), code)
        << parameters.spin_count;
  }
  const auto [info, package] = BuildAgile({}, plain, "pw");
  const auto cut = [](const Bytes& bytes, size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + size);
  };
  // The version alone: enough to choose the agile decryptor, with no XML for it to read.
  EXPECT_EQ(Decrypt(cut(info, 8), package, "pw").code(), kInvalidContextError.code);
  // Three bytes do not hold both version numbers, so no decryptor can be chosen.
  EXPECT_EQ(Decrypt(cut(info, 3), package, "pw").code(), kUnknownTypeError.code);
  // One byte less than the size field in front of the package.
  EXPECT_EQ(Decrypt(info, cut(package, 7), "pw").code(), kInvalidContextError.code);
  // A package cut inside a block loses that block, never more.
  EXPECT_EQ(*Decrypt(info, cut(package, 8 + 40), "pw"), plain.substr(0, 32));
  // A password salt too short to be an IV, and a key too short for the key data's size.
  const auto patched = [&](std::string_view attribute, std::string_view value) {
    std::string text(info.begin(), info.end());
    // The search starts at the encrypted key element because the key data, which comes earlier,
    // has a `saltValue` too. The 2 steps over the equals sign and the opening quote.
    const size_t start = text.find(std::string(attribute) + "=\"", text.find(":encryptedKey")) +
                         attribute.size() + 2;
    text.replace(start, text.find('"', start) - start, value);
    return Bytes(text.begin(), text.end());
  };
  // Twelve base64 digits hold 9 bytes, fewer than the 16 of an IV.
  EXPECT_EQ(Decrypt(patched("saltValue", "ERERERERERER"), package, "pw").code(),
            kInvalidContextError.code);
  std::string key_value(info.begin(), info.end());
  // Steps over the 19 characters of the name and its opening quote and keeps 24 digits, 18 bytes,
  // where the key data asks for 32. The verifier values are untouched, so the password still
  // passes and the refusal comes from unwrapping the key.
  key_value = key_value.substr(key_value.find("encryptedKeyValue=\"") + 19, 24);
  EXPECT_EQ(Decrypt(patched("encryptedKeyValue", key_value), package, "pw").code(),
            kInvalidContextError.code);
  // Two key encryptors with the password's second: only the first counts.
  std::string text(info.begin(), info.end());
  // The space at the end keeps the search from stopping at the enclosing "<keyEncryptors>", so the
  // new entry lands inside it and before the password's.
  text.insert(text.find("<keyEncryptor "),
              R"(<keyEncryptor uri="c"><c:encryptedKey/></keyEncryptor>)");
  EXPECT_EQ(Decrypt(Bytes(text.begin(), text.end()), package, "pw").code(),
            kInvalidContextError.code);
}

TEST_F(AgileTest, ChoosesTheDecryptorByVersion) {
  // Versions 1.1, 3.3, 4.3 and 4.5, each number with its low byte first, and a stream without any
  // version.
  for (const Bytes& version :
       {Bytes{1, 0, 1, 0}, Bytes{3, 0, 3, 0}, Bytes{4, 0, 3, 0}, Bytes{4, 0, 5, 0}, Bytes{}}) {
    EXPECT_EQ(Decrypt(version, Bytes(8), "pw").code(), kUnknownTypeError.code);
    // The empty password is reported even when the version is unknown, so that check has to come
    // first.
    EXPECT_EQ(Decrypt(version, Bytes(8), "").code(), kEmptyPasswordError.code);
  }
  // A standard header too short for its verifier.
  EXPECT_EQ(Decrypt(Bytes{3, 0, 2, 0, 0, 0, 0, 0, 200, 0, 0, 0}, Bytes(8), "pw").code(),
            kInvalidContextError.code);
}

// msoffcrypto-tool and olefile, strict, as second opinions on what we write.
TEST_F(AgileTest, MsoffcryptoDecryptsWhatItEncrypts) {
  // Passed to the shell between single quotes, so the script may hold none itself. A defect, a
  // wrong password or an HMAC that does not match raises an exception, which ends Python with a
  // nonzero status.
  constexpr std::string_view kScript = R"(
import sys, olefile, msoffcrypto
strict = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for name in ("EncryptionInfo", "EncryptedPackage"):
    strict.openstream(name).read()
with open(sys.argv[1], "rb") as source, open(sys.argv[3], "wb") as target:
    office = msoffcrypto.OfficeFile(source)
    office.load_key(password=sys.argv[2])
    office.decrypt(target, verify_integrity=True)
)";
  // A package of exactly `size` bytes: one stored entry and 100 bytes of headers.
  constexpr std::string_view kMakePackage = R"(
import sys, zipfile
size = int(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as package:
    package.writestr("a", bytes(i * 7 % 251 for i in range(size - 100)))
)";
  for (const size_t size : {4095, 4096, 20 << 20}) {
    const std::string plain_path = PathOf("package");
    ASSERT_EQ(
        std::system(
            Format("/usr/bin/python3 -c '{}' '{}' {}", kMakePackage, plain_path, size).c_str()),
        0);
    const std::string plain = ReadAll(plain_path);
    // Confirms the 100 bytes that the script subtracts: 30 + 1 for the local header and name, 46 +
    // 1 for the central entry, 22 for the end record.
    ASSERT_EQ(plain.size(), size);
    const std::string path = Encrypt(plain, "Password1234_");
    const std::string out = PathOf("judged");
    // The arguments after the script become sys.argv[1] to [3]: encrypted file, password, output
    // file.
    const std::string command =
        Format("/usr/bin/python3 -c '{}' '{}' '{}' '{}'", kScript, path, "Password1234_", out);
    ASSERT_EQ(std::system(command.c_str()), 0) << size;
    // Compared inside EXPECT_TRUE because a failed EXPECT_EQ would print both packages, up to 20
    // MiB each.
    EXPECT_TRUE(ReadAll(out) == plain) << size;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::crypt
