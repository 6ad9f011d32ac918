/*
 * Tests compound storage through real files in a temporary directory, with a separate test for the
 * debug dumps. Streams are written through Storage and Stream and the file is then opened afresh,
 * so what is compared has passed through the disk. Other cases patch or shorten the written bytes
 * at known offsets and open the result. Those offsets rest on 512-byte blocks, with block n at (n
 * + 1) * 512.
 */
#include "collab/core/base/compound_storage/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/format.h"
#include "collab/core/base/compound_storage/storage_io.h"
#include "collab/core/base/crypt/digest.h"

namespace brevane::docs::compound_storage {
namespace {

// The i / 251 term keeps blocks apart. Without it the bytes repeat every 256, so all 512-byte
// blocks would look the same and a misplaced one would pass. With it, byte 0 is seed * 7 and byte
// 512, the start of the next block, is seed * 7 + 2, both modulo 256.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates what was there. The temporary closes the file before the function returns, so a
// Storage can open it at once.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class StorageTest : public testing::Test {
 protected:
  std::string PathOf(std::string_view name) const {
    return (dir_.path() / std::string(name)).text();
  }

  // Writes the streams as the encryptor does: created with their size, written in one go.
  std::string WriteFile(const std::vector<std::pair<std::string, std::string>>& streams) {
    const std::string path = PathOf("out.cfb");
    Storage storage(path);
    EXPECT_TRUE(storage.open(true, true));
    for (const auto& [name, bytes] : streams) {
      Stream stream(&storage, name, true, static_cast<int64_t>(bytes.size()));
      EXPECT_FALSE(stream.fail());
      EXPECT_EQ(stream.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                bytes.size());
      // close does not flush, so this call is what puts the tables and the directory in the file.
      EXPECT_TRUE(stream.flush());
    }
    EXPECT_TRUE(storage.close());
    return path;
  }

  // A missing stream has size 0 and gives an empty string without a failure here, so the caller's
  // comparison or exists() must show that it is absent.
  static std::string ReadStream(Storage& storage, std::string_view name) {
    Stream stream(&storage, name);
    std::string bytes(stream.size(), '\0');
    EXPECT_EQ(stream.read(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()),
              bytes.size());
    return bytes;
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(StorageTest, ReadsBackWhatItWrites) {
  // The sizes sit around the threshold of 4096: 4095 goes to small blocks and 4096 to big ones.
  // 70001 is 136 * 512 + 369, so that stream ends inside a block.
  const std::vector<std::pair<std::string, std::string>> streams = {{"Small", Pattern(4095, 1)},
                                                                    {"Big", Pattern(4096, 2)},
                                                                    {"Empty", ""},
                                                                    {"Odd", Pattern(70001, 3)},
                                                                    {"Tiny", Pattern(1, 4)}};
  const std::string path = WriteFile(streams);
  EXPECT_EQ(ReadAll(path).size() % 512, 0u);

  Storage storage(path);
  ASSERT_TRUE(storage.open(false, false));
  for (const auto& [name, bytes] : streams) {
    EXPECT_TRUE(storage.exists(name));
    EXPECT_TRUE(storage.exists("/" + name));
    EXPECT_EQ(ReadStream(storage, name), bytes) << name;
  }
  EXPECT_TRUE(storage.exists("/"));
  EXPECT_TRUE(storage.exists("SMALL"));
  EXPECT_FALSE(storage.exists("Smal"));
  EXPECT_FALSE(storage.exists(""));
  // Names are ordered by length first and then by letters, so Tiny precedes Empty.
  EXPECT_EQ(storage.entries("/"),
            (std::vector<std::string>{"Big", "Odd", "Tiny", "Empty", "Small"}));
  EXPECT_EQ(storage.GetAllStreams("/").size(), streams.size());
}

// 5000 bytes exceed the threshold and need 10 big blocks. Blocks 0 to 3 go to the BAT, the
// directory, the small blocks' table and one more chain of a single block, so the stream takes 4
// to 13 and the file is 512 + 14 * 512 = 7680 bytes.
TEST_F(StorageTest, LaysOutANewFileAsDocumented) {
  const std::string bytes = ReadAll(WriteFile({{"S", Pattern(5000, 0)}}));
  ASSERT_EQ(bytes.size(), 7680u);
  const BytesView file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const HeaderFields header = ParseHeader(file);
  EXPECT_EQ(header.fat_sector_count, 1u);
  EXPECT_EQ(header.first_directory_sector, 1u);
  EXPECT_EQ(header.first_mini_fat_sector, 2u);
  EXPECT_EQ(header.mini_fat_sector_count, 1u);
  EXPECT_EQ(header.difat[0], 0u);
  EXPECT_EQ(header.difat[1], kFreeBlock);
  const std::vector<uint32_t> bat = ParseTable(file.subspan(512, 512));
  EXPECT_EQ(bat[0], kBatBlock);
  for (uint32_t block = 1; block <= 3; ++block) EXPECT_EQ(bat[block], kEndOfChain);
  for (uint32_t block = 4; block < 13; ++block) EXPECT_EQ(bat[block], block + 1);
  EXPECT_EQ(bat[13], kEndOfChain);
  // The rest of the table is free, never a link to block 0.
  for (size_t i = 14; i < bat.size(); ++i) ASSERT_EQ(bat[i], kFreeBlock) << i;
}

TEST_F(StorageTest, GrowsStreamsWrittenPieceByPiece) {
  const std::string path = PathOf("grow.cfb");
  const std::string data = Pattern(6000, 9);
  {
    Storage storage(path);
    ASSERT_TRUE(storage.open(true, true));
    Stream stream(&storage, "Info", true, 0);
    size_t at = 0;
    // The running sizes are 2, 4, 8, 1008, 4100 and 6000. The fifth write crosses 4096, so the
    // 1008 bytes already in small blocks must move to big ones.
    for (const size_t piece : {2, 2, 4, 1000, 3092, 1900}) {
      stream.write(reinterpret_cast<const unsigned char*>(data.data() + at), piece);
      at += piece;
    }
    Stream shrunk(&storage, "Shrunk", true, 0);
    shrunk.write(reinterpret_cast<const unsigned char*>(data.data()), 5000);
    // Crosses the threshold downwards, so the data moves back to small blocks.
    shrunk.setSize(4000);
    Stream kept(&storage, "Kept", true, 0);
    kept.write(reinterpret_cast<const unsigned char*>(data.data()), 100);
    kept.setSize(5000);
    EXPECT_TRUE(stream.flush());
    EXPECT_TRUE(storage.close());
  }
  Storage storage(path);
  ASSERT_TRUE(storage.open(false, false));
  EXPECT_EQ(ReadStream(storage, "Info"), data);
  EXPECT_EQ(ReadStream(storage, "Shrunk"), data.substr(0, 4000));
  Stream kept(&storage, "Kept");
  EXPECT_EQ(kept.size(), 5000u);
  std::string head(100, '\0');
  EXPECT_EQ(kept.read(reinterpret_cast<unsigned char*>(head.data()), head.size()), 100u);
  EXPECT_EQ(head, data.substr(0, 100));
  Stream stream(&storage, "Info");
  stream.seek(4097);
  // Byte 4097 is 210, which a signed char holds as -46. The cast makes it match getch, where -1
  // means the end.
  EXPECT_EQ(stream.getch(), static_cast<unsigned char>(data[4097]));
  stream.seek(6000);
  EXPECT_EQ(stream.getch(), -1);
}

TEST_F(StorageTest, DeletesEntries) {
  const std::string path = WriteFile({{"A", "1"}, {"BB", "2"}, {"CCC", "3"}, {"D", "4"}});
  {
    Storage storage(path);
    ASSERT_TRUE(storage.open(true, false));
    // deleteByName flushes by itself, so the close below needs no flush before it.
    EXPECT_TRUE(storage.deleteByName("BB"));
    EXPECT_FALSE(storage.deleteByName("BB"));
    EXPECT_FALSE(storage.deleteByName("/"));
    EXPECT_TRUE(storage.close());
  }
  Storage storage(path);
  ASSERT_TRUE(storage.open(false, false));
  EXPECT_EQ(storage.entries("/"), (std::vector<std::string>{"A", "D", "CCC"}));
  EXPECT_EQ(ReadStream(storage, "CCC"), "3");
}

TEST_F(StorageTest, RefusesWhatIsNoCompoundFile) {
  std::string header(512, '\0');
  WriteAll(PathOf("zeros"), header);
  // With the signature in place the file is taken for a compound one, but the zeros after it
  // describe no usable tables, so the result changes from NotCompound to Damaged.
  std::copy(kSignature.begin(), kSignature.end(), header.begin());
  WriteAll(PathOf("no-tables"), header);
  const std::pair<std::string, int> cases[] = {
      {"missing", CannotOpen}, {"zeros", NotCompound}, {"no-tables", Damaged}};
  for (const auto& [name, result] : cases) {
    Storage storage(PathOf(name));
    EXPECT_FALSE(storage.open(false, false));
    EXPECT_EQ(storage.result(), result) << name;
  }
}

// Damage that once cost memory or time without end: huge blocks and tables in a small file, and
// chains and sibling trees that loop.
TEST_F(StorageTest, SurvivesDamage) {
  std::string good = ReadAll(WriteFile({{"A", Pattern(300, 1)}, {"B", Pattern(9000, 2)}}));
  // Writes the value low byte first into a copy, so good stays intact for the next case.
  const auto patch32 = [](std::string bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> 8 * i);
    return bytes;
  };
  const auto patch16 = [](std::string bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<char>(value);
    bytes[offset + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  // Block 4 holds the first stream's data... the BAT is block 0 at offset 512, the directory
  // block 1 at 1024.
  const std::string damaged[] = {
      patch16(good, 30, 30),                          // blocks of a gigabyte
      patch32(patch32(good, 44, 0xFFFFFFF0), 72, 5),  // countless BAT and metaBAT blocks
      patch32(good, 512 + 4 * 1, 1),                  // the directory chain loops
      patch32(good, 512 + 4 * 5, 4),                  // a stream's chain loops
      patch32(patch32(good, 1024 + 128 + 68, 1), 1024 + 128 + 72, 1),  // a sibling of itself
      patch32(good, 1024 + 76, 0),                                     // the root is its own child
      good.substr(0, 600),                                             // cut short
  };
  for (size_t i = 0; i < std::size(damaged); ++i) {
    WriteAll(PathOf("damaged"), damaged[i]);
    Storage storage(PathOf("damaged"));
    // Refusing a damaged file is as acceptable as opening it. The results below are not checked
    // either: the test passes when the calls return.
    if (!storage.open(false, false)) continue;
    storage.exists("A");
    storage.exists("Z");
    storage.GetAllStreams("/");
    storage.entries("/");
    Stream stream(&storage, "B");
    std::string bytes(stream.size(), '\0');
    stream.read(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  }
}

TEST_F(StorageTest, TellsAStreamThatRunsPastTheEndOfTheFile) {
  // A small stream in the small container and a big one after it, in blocks of their own.
  const std::string good = ReadAll(WriteFile({{"A", Pattern(300, 1)}, {"B", Pattern(9000, 2)}}));
  struct Case {
    size_t size;
    bool a_whole;
    bool b_whole;
    bool file_whole;
  };
  // B's 9000 bytes fill 17 blocks and 296 bytes of the last, which leaves 216 bytes of padding.
  // Losing one byte costs no data, and that block still starts inside the file. Losing 4000 cuts
  // into B's blocks but leaves A and the tables.
  const Case cases[] = {
      {good.size(), true, true, true},
      {good.size() - 1, true, true, true},  // the padding of B's last block
      // Blocks that the allocation table uses are lost.
      {good.size() - 4000, true, false, false},
  };
  for (const Case& c : cases) {
    WriteAll(PathOf("cut"), good.substr(0, c.size));
    Storage storage(PathOf("cut"));
    ASSERT_TRUE(storage.open(false, false)) << c.size;
    EXPECT_EQ(storage.whole(), c.file_whole) << c.size;
    // The tables and the directory lie before the streams' blocks.
    EXPECT_TRUE(storage.readable()) << c.size;
    EXPECT_EQ(Stream(&storage, "A").whole(), c.a_whole) << c.size;
    EXPECT_EQ(Stream(&storage, "B").whole(), c.b_whole) << c.size;
  }
  Storage storage(PathOf("cut"));
  ASSERT_TRUE(storage.open(false, false));
  EXPECT_FALSE(Stream(&storage, "missing").whole());
}

// Python's olefile, in its strict mode, as a second opinion on what we write.
TEST_F(StorageTest, OlefileReadsWhatItWrites) {
  // 20 << 20 bytes are 40960 blocks of 512, whose entries alone fill 320 BAT blocks of 128
  // entries. The format's header has room for 109 BAT block numbers, so this stream also exercises
  // the metaBAT.
  const std::vector<std::pair<std::string, std::string>> streams = {
      {"Mini", Pattern(4095, 5)}, {"Exact", Pattern(4096, 6)}, {"Large", Pattern(20 << 20, 7)}};
  const std::string path = WriteFile(streams);
  constexpr std::string_view kScript = R"(
import hashlib, sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for name in sorted(ole.listdir(), key=lambda e: e[0]):
    print(name[0], hashlib.sha256(ole.openstream(name).read()).hexdigest())
)";
  const std::string out = PathOf("judged");
  const std::string command = Format("/usr/bin/python3 -c '{}' '{}' > '{}'", kScript, path, out);
  // A defect that olefile raises ends Python with a nonzero status and stops the test here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string expected;
  for (const auto& [name, bytes] :
       std::map<std::string, std::string>(streams.begin(), streams.end())) {
    expected += name + " " +
                core::crypt::GetRawString(core::crypt::SHA256(core::crypt::AsBytes(bytes))) + "\n";
  }
  std::string judged = ReadAll(out);
  // Both sides are upper-cased because hexdigest gives lowercase digits. The cast to unsigned char
  // is needed as toupper is undefined for negative values other than EOF.
  for (char& c : judged) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(judged, expected);
}

// The dumps of the header, an allocation table and the directory, line by line.
TEST(StorageDumpTest, DumpsTheHeaderTablesAndDirectory) {
  Header header;
  header.num_bat = 2;
  header.bat_blocks[0] = 0;
  header.bat_blocks[1] = 5;
  std::ostringstream header_dump;
  header.debug(header_dump);
  // The default mbat_start is kEndOfChain, printed as 4294967294, and the block numbers stop after
  // the two that num_bat counts.
  EXPECT_EQ(header_dump.str(),
            "\nb_shift 9\ns_shift 6\nnum_bat 2\ndirent_start 0\nthreshold 4096\nsbat_start 0\n"
            "num_sbat 0\nmbat_start 4294967294\nnum_mbat 0\nbat blocks: 0 5 \n");

  AllocTable table;
  table.table = {kBatBlock, 2, kEndOfChain, kFreeBlock, kMetaBatBlock};
  std::ostringstream table_dump;
  table.debug(table_dump);
  // The "block size" here is the table's five entries, not its block_size of 4096. Entry 3 is
  // free, so the lines go from 2 to 4.
  EXPECT_EQ(table_dump.str(), "block size 5\n0: [bat]\n1: 2\n2: [eof]\n4: [metabat]\n");

  DirTree tree;
  tree.entries[0].child = 1;
  tree.entries.push_back({.valid = true, .name = U"s\u00e9", .size = 3, .start = 0});
  // A default entry is invalid and has no name, which leaves two blanks after INVALID in its line.
  tree.entries.emplace_back();
  std::ostringstream tree_dump;
  tree.debug(tree_dump);
  EXPECT_EQ(tree_dump.str(),
            "0: Root Entry (Dir) 0 s:4294967295 (1 -:-)\n"
            "1: s\u00e9 (File) 3 s:0 (- -:-)\n"
            "2: INVALID  (File) 0 s:4294967294 (- -:-)\n");
}

}  // namespace
}  // namespace brevane::docs::compound_storage
