/*
 * Encrypts a small package by hand and checks that the factory's decryptor returns the plain text
 * or the expected error code. BuildStandard gets its key from StandardKey and writes both streams
 * with it; Decrypt passes them through DecryptorFactory. The refusal test damages a good pair at
 * fixed byte offsets, so it depends on the exact layout that BuildStandard writes.
 */
#include "collab/ooxml/io/crypt/standard_decryptor.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/ooxml/io/crypt/agile.h"

namespace brevane::docs::ooxml::crypt {
namespace {

void Append32(Bytes& bytes, uint32_t value) {
  const Bytes le = LittleEndian32(value);
  bytes.insert(bytes.end(), le.begin(), le.end());
}

// The key that standard encryption derives from a password, by the steps of the format.
Bytes StandardKey(const Bytes& salt, const std::string& password, uint32_t key_bits) {
  const HashAlgorithm& sha1 = HashAlgorithm::Sha1();
  const Bytes hash =
      sha1.Digest(sha1.Iterate(salt, *PasswordBytes(password), 50000), LittleEndian32(0));
  // A SHA-1 digest has 20 bytes, too few for a 192- or 256-bit key, so two digests of differently
  // filled blocks are joined to 40. The hash changes the first 20 bytes of each block; the other
  // 44 keep the fill.
  Bytes x1(64, 0x36);
  Bytes x2(64, 0x5C);
  for (size_t i = 0; i < hash.size(); ++i) {
    x1[i] ^= hash[i];
    x2[i] ^= hash[i];
  }
  Bytes key = sha1.Digest(x1);
  const Bytes second = sha1.Digest(x2);
  key.insert(key.end(), second.begin(), second.end());
  key.resize(key_bits / 8);
  return key;
}

struct Streams {
  Bytes info;
  Bytes package;
};

// Standard encryption of `plain`, with `declared` as the package's stated size.
Streams BuildStandard(const std::string& plain, const std::string& password, uint32_t key_bits,
                      uint64_t declared) {
  const Bytes salt(16, 0x5A);
  const Bytes key = StandardKey(salt, password, key_bits);
  const Bytes verifier(16, 0x77);
  Bytes verifier_hash = HashAlgorithm::Sha1().Digest(verifier);
  // ECB takes whole blocks of 16, so the 20-byte digest is padded to 32; the stream still states
  // 20 as its size.
  verifier_hash.resize(32, 0);

  Streams streams;
  Bytes& info = streams.info;
  info = {3, 0, 2, 0};
  Append32(info, 0x24);
  const Bytes provider = {'X', 0, 0, 0};
  Append32(info, 32 + provider.size());
  // Eight words fill the 32 bytes counted in the header size above. The key size is the fifth, at
  // offset 28, where the refusal test overwrites it.
  for (const uint32_t word : {0x24u, 0u, 0x660Eu, 0x8004u, key_bits, 0x18u, 0u, 0u}) {
    Append32(info, word);
  }
  info.insert(info.end(), provider.begin(), provider.end());
  Append32(info, 16);
  info.insert(info.end(), salt.begin(), salt.end());
  const Bytes encrypted_verifier = *AesEncrypt(AesMode::kEcb, key, {}, verifier);
  info.insert(info.end(), encrypted_verifier.begin(), encrypted_verifier.end());
  Append32(info, 20);
  const Bytes encrypted_hash = *AesEncrypt(AesMode::kEcb, key, {}, verifier_hash);
  info.insert(info.end(), encrypted_hash.begin(), encrypted_hash.end());

  Bytes padded(plain.begin(), plain.end());
  padded.resize((padded.size() + 15) / 16 * 16, 0);
  Append32(streams.package, static_cast<uint32_t>(declared));
  // The stated size is eight bytes, low half first, and stands unencrypted before the cipher text.
  Append32(streams.package, static_cast<uint32_t>(declared >> 32));
  const Bytes cipher = *AesEncrypt(AesMode::kEcb, key, {}, padded);
  streams.package.insert(streams.package.end(), cipher.begin(), cipher.end());
  return streams;
}

ErrorOr<std::string> Decrypt(const Streams& streams, const std::string& password) {
  ErrorOr<Bytes> plain =
      DecryptorFactory().CreateDecryptor(streams.info, streams.package)->Decrypt(password);
  RETURN_IF_ERROR(plain);
  return std::string(plain->begin(), plain->end());
}

TEST(StandardDecryptorTest, DecryptsEveryKeySize) {
  const std::string plain = "a package of forty-one bytes, not blocks.";
  for (const uint32_t bits : {128u, 192u, 256u}) {
    const Streams streams = BuildStandard(plain, "pässwörd 🔑", bits, plain.size());
    EXPECT_EQ(*Decrypt(streams, "pässwörd 🔑"), plain) << bits;
    EXPECT_EQ(Decrypt(streams, "passwörd 🔑").code(), kInvalidPasswordError.code) << bits;
    EXPECT_EQ(Decrypt(streams, "").code(), kEmptyPasswordError.code) << bits;
  }
  // A stated size beyond the data leaves the data whole.
  const ErrorOr<std::string> longer = Decrypt(BuildStandard(plain, "pw", 128, 1000), "pw");
  // The 41 bytes pad to (41 + 15) / 16 * 16 = 48, and with 1000 declared the seven zeros are not
  // cut off.
  EXPECT_EQ(longer->size(), 48u);
  EXPECT_TRUE(longer->starts_with(plain));
}

TEST(StandardDecryptorTest, RefusesWhatItCannotRead) {
  Streams streams = BuildStandard("x", "pw", 128, 1);
  // 40-bit keys are RC4's, which AES has not.
  Streams cut = streams;
  // Five bytes are no AES key length; this is expected to surface as a wrong password, not as a
  // malformed stream.
  cut.info[28] = 40;
  EXPECT_EQ(Decrypt(cut, "pw").code(), kInvalidPasswordError.code);
  cut = streams;
  cut.info.resize(cut.info.size() - 1);
  EXPECT_EQ(Decrypt(cut, "pw").code(), kInvalidContextError.code);
  cut = streams;
  cut.info[8] = 0xFF;  // A header size that points past the stream.
  EXPECT_EQ(Decrypt(cut, "pw").code(), kInvalidContextError.code);
  cut = streams;
  // One byte short of the stated size.
  cut.package.resize(7);
  EXPECT_EQ(Decrypt(cut, "pw").code(), kInvalidContextError.code);
}

}  // namespace
}  // namespace brevane::docs::ooxml::crypt
