/*
 * Tests OleFile against real compound files, which the fixture writes with
 * compound_storage::Storage and reads back as bytes. One test compares stream contents, one
 * changes single header fields and expects a particular error code, and one damages tables and
 * directory entries to see that reading still comes to an end. The last two patch fixed byte
 * offsets, so they depend on the layout the writer produces.
 */
#include "collab/ooxml/io/crypt/ole/ole_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/compound_storage/storage.h"

namespace brevane::docs::ooxml::crypt::ole {
namespace {

// Without i / 509 the bytes would repeat every 256, and all full 512-byte sectors would look
// alike; the extra term makes a sector read from the wrong place show up in the comparison.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
  return bytes;
}

class OleFileTest : public testing::Test {
 protected:
  // A compound file with these top-level streams, as bytes.
  Bytes Build(const std::vector<std::pair<std::string, std::string>>& streams) {
    const std::string path = (dir_.path() / "built").text();
    {
      // The inner scope destroys the storage, and each pass of the loop its stream, before the
      // file is read back below.
      compound_storage::Storage storage(path);
      EXPECT_TRUE(storage.open(true, true));
      for (const auto& [name, bytes] : streams) {
        compound_storage::Stream stream(&storage, name, true, static_cast<int64_t>(bytes.size()));
        stream.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EXPECT_TRUE(stream.flush());
      }
      EXPECT_TRUE(storage.close());
    }
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  static ErrorRef Open(Bytes bytes) { return OleFile::FromData(std::move(bytes))->Init(); }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(OleFileTest, ReadsSmallAndLargeStreams) {
  // 4095 and 4096 bytes lie on either side of the mini stream cutoff, so the first stream is read
  // through the mini FAT and the second through the FAT. The one-byte stream shares the mini
  // stream with the first.
  const std::vector<std::pair<std::string, std::string>> streams = {
      {"EncryptionInfo", Pattern(4095)}, {"EncryptedPackage", Pattern(4096)}, {"Other", "x"}};
  const std::shared_ptr<OleFile> file = OleFile::FromData(Build(streams));
  // An ErrorRef is true when it holds an error, so ASSERT_FALSE here demands success.
  ASSERT_FALSE(file->Init());
  EXPECT_FALSE(file->CheckOOXMLEncrytedFile());
  for (const auto& [name, bytes] : streams) {
    const ErrorOr<Bytes> read = file->GetSubStreamData(name);
    ASSERT_TRUE(read.ok()) << name;
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes) << name;
  }
  const Bytes info = file->GetEncryptionInfo().Take();
  EXPECT_EQ(std::string(info.begin(), info.end()), streams[0].second);
  EXPECT_TRUE(file->Exists("encryptioninfo"));
  EXPECT_EQ(file->GetSubStreamData("Missing").code(), static_cast<int32_t>(OleError::kNoData));
  EXPECT_EQ(OleFile::FromData(Build({{"A", "1"}}))->Init(), nullptr);
  const std::shared_ptr<OleFile> plain = OleFile::FromData(Build({{"A", "1"}}));
  ASSERT_FALSE(plain->Init());
  EXPECT_EQ(plain->CheckOOXMLEncrytedFile().code(), static_cast<int32_t>(OleError::kNotEncrypted));
}

TEST_F(OleFileTest, RefusesHeadersThatBreakTheFormat) {
  const Bytes good = Build({{"A", "1"}});
  const auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
    Bytes copy = good;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + offset);
    return copy;
  };
  // Each case breaks one thing, since ReadInfo reports the first check that fails. A shift of 12
  // under version 3 and version 4 with the shift left at 9 both end as a bad sector size. The
  // bytes 0, 0x20 make a cutoff of 8192.
  const std::pair<Bytes, OleError> cases[] = {
      {Bytes(good.begin(), good.begin() + 511), OleError::kFileTooShort},
      {patched(0, {0}), OleError::kBadSignature},
      {patched(8, {1}), OleError::kClassIdNotZero},
      {patched(26, {5}), OleError::kBadMajorVersion},
      {patched(28, {0xFF, 0xFF}), OleError::kBadByteOrder},
      {patched(30, {12}), OleError::kBadSectorSize},
      {patched(26, {4}), OleError::kBadSectorSize},
      {patched(32, {7}), OleError::kBadMiniSectorSize},
      {patched(36, {1}), OleError::kReservedNotZero},
      {patched(40, {1}), OleError::kDirectorySectorsInVersion3},
      {patched(56, {0, 0x20}), OleError::kBadMiniStreamCutoff},
      {patched(72, {1}), OleError::kBadDifatCount},
  };
  for (const auto& [bytes, code] : cases) {
    EXPECT_EQ(Open(bytes).code(), static_cast<int32_t>(code)) << static_cast<int>(code);
  }
  EXPECT_EQ(Open({}).code(), static_cast<int32_t>(OleError::kNoData));
  EXPECT_EQ(OleFile((dir_.path() / "missing").text()).Init().code(),
            static_cast<int32_t>(OleError::kCannotOpen));
}

// Damage that once cost memory or time without end: countless FAT and DIFAT sectors, chains and
// sibling trees that loop.
TEST_F(OleFileTest, SurvivesDamage) {
  // In the file built here the FAT is sector 0, at byte 512, and the directory is sector 1, at
  // byte 1024, with 128 bytes per entry. The offsets below count on that; 1024 + 256 + 120, for
  // one, is the size field of entry 2.
  const Bytes good = Build({{"EncryptionInfo", Pattern(300)}, {"EncryptedPackage", Pattern(9000)}});
  const auto patched = [&](size_t offset, uint32_t value) {
    Bytes copy = good;
    for (int i = 0; i < 4; ++i) copy[offset + i] = static_cast<uint8_t>(value >> 8 * i);
    return copy;
  };
  Bytes many_fat = patched(44, 0xFFFFFFF0);
  // With every header slot naming sector 0, only the limit in LoadSectors keeps the table from
  // growing with each slot.
  for (size_t i = 0; i < 109; ++i) many_fat[76 + 4 * i] = 0;
  const Bytes damaged[] = {
      many_fat,
      patched(512 + 4 * 1, 1),                // the directory chain loops
      patched(512 + 4 * 5, 4),                // a stream's chain loops
      patched(1024 + 128 + 68, 1),            // an entry is its own sibling
      patched(1024 + 76, 0),                  // the root is its own child
      patched(1024 + 116, 0xFFFFFFFE),        // no mini stream
      patched(1024 + 120, 0xFFFFFFF0),        // a mini stream of 4 GiB
      patched(1024 + 256 + 120, 0x7FFFFFFF),  // a stream of 2 GiB
  };
  for (const Bytes& bytes : damaged) {
    const std::shared_ptr<OleFile> file = OleFile::FromData(bytes);
    // Refusing the file and opening it are both accepted. After a successful Init the two reads
    // follow the damaged chains; their results do not matter, only that they return.
    if (file->Init()) continue;
    static_cast<void>(file->GetEncryptionInfo());
    static_cast<void>(file->GetEncryptdPackage());
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::crypt::ole
