/*
 * Checks the byte layout of a single record and the rules for reading it back, in memory and
 * without a journal file. Records are built by the constructor, serialized through Bytes, damaged
 * in one place, and read again, so that each refusal can be tied to one check. Expected sizes
 * follow from key length plus data length plus 67.
 */
#include "collab/core/common/download/cache/journal_record.h"

#include <gtest/gtest.h>

#include <string>

namespace brevane::docs::core::network::cache {
namespace {

std::string Bytes(const JournalEntity& entity) {
  std::string out;
  entity.Serialize(out);
  return out;
}

TEST(JournalRecordTest, VerifyIsTheCrc64OfPositionAndSize) {
  // CRC-64/XZ of the texts, computed independently.
  EXPECT_EQ(static_cast<uint64_t>(ComputeJournalVerify(16, 100)), 0xd097642f2f2956e0ULL);
  // The function hashes whatever it is given; that a pos of 0 is not allowed is a rule of IsValid
  // alone.
  EXPECT_EQ(static_cast<uint64_t>(ComputeJournalVerify(0, 0)), 0x0c49f79b76d40d74ULL);
}

TEST(JournalRecordTest, NewRecordLayout) {
  const JournalEntity empty("", "", 16);
  EXPECT_EQ(empty.header.size, 67);
  const std::string bytes = Bytes(empty);
  ASSERT_EQ(bytes.size(), 67u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x3D\x3D\xFF\xFF", 4));
  // With no key and no data, what follows the head is the three line feeds and the four spaces of
  // least padding.
  EXPECT_EQ(bytes.substr(60), "\n\n    \n");

  const JournalEntity entity("key\nwith feed", "data", 16);
  const std::string record = Bytes(entity);
  EXPECT_EQ(std::ssize(record), entity.header.size);
  // The line feed inside the key does no harm, because the lengths in the head, not the
  // separators, tell where the key ends.
  EXPECT_EQ(record.substr(60), "\nkey\nwith feed\ndata    \n");
  EXPECT_TRUE(entity.header.IsValid());
  EXPECT_EQ(entity.ToString(true).find("data"), std::string::npos);
  EXPECT_NE(entity.ToString(false).find("data:data"), std::string::npos);
}

TEST(JournalRecordTest, UpdateKeepsTheSlot) {
  JournalEntity entity("k", "0123456789", 16);
  // 1 + 10 + 67 = 78 bytes, which the updates below must not change.
  const int64_t size = entity.header.size;
  EXPECT_TRUE(entity.Update("k", "012345678"));  // shorter: padded
  EXPECT_EQ(Bytes(entity).size(), static_cast<size_t>(size));
  // Nine bytes of data leave 78 - 72 = 6 bytes: five spaces and the line feed.
  EXPECT_EQ(Bytes(entity).substr(size - 6), "     \n");
  EXPECT_TRUE(entity.Update("k", "0123456789"));  // exactly fits: four spaces again
  const int64_t time = entity.header.time;
  EXPECT_FALSE(entity.Update("k", "0123456789A"));  // one byte too long: unchanged
  EXPECT_EQ(entity.data, "0123456789");
  EXPECT_EQ(entity.header.time, time);
  EXPECT_EQ(entity.header.size, size);

  // A discarded slot takes another key and becomes live again, which is how freed slots are
  // reused.
  entity.header.state = kEntityStateDiscarded;
  EXPECT_TRUE(entity.Update("other", "x"));
  EXPECT_EQ(entity.header.state, kEntityStateLive);
  // True because verify changed: the slot moves from 16 to 100 and shrinks from 78 to 73 bytes.
  EXPECT_TRUE(entity.Rebuild(100));
  EXPECT_EQ(entity.header.size, 5 + 1 + 67);
  EXPECT_EQ(entity.header.pos, 100);
  EXPECT_TRUE(entity.header.IsValid());
}

TEST(JournalRecordTest, HeadTest) {
  const JournalEntity entity("key", "data", 16);
  struct Case {
    const char* what;
    void (*damage)(JournalEntityHeader&);
    bool valid;
  };
  // Only pos and size are under verify, so damage to the state or the lengths still passes as a
  // valid head.
  const Case cases[] = {
      {"intact", [](JournalEntityHeader&) {}, true},
      {"pos bit", [](JournalEntityHeader& h) { h.pos ^= 4; }, false},
      {"size bit", [](JournalEntityHeader& h) { h.size ^= 1; }, false},
      {"magic", [](JournalEntityHeader& h) { h.magic = 0; }, false},
      {"time 0", [](JournalEntityHeader& h) { h.time = 0; }, false},
      {"time", [](JournalEntityHeader& h) { h.time = 12345; }, true},
      {"state", [](JournalEntityHeader& h) { h.state = 7; }, true},
      {"key size", [](JournalEntityHeader& h) { h.key_size = 99; }, true},
      {"data size", [](JournalEntityHeader& h) { h.data_size = 99; }, true},
  };
  for (const Case& c : cases) {
    JournalEntityHeader head = entity.header;
    c.damage(head);
    EXPECT_EQ(head.IsValid(), c.valid) << c.what;
  }
  JournalEntityHeader at_zero = entity.header;
  at_zero.pos = 0;
  // Verify is made to match, so that only the rule pos > 0 can refuse this head.
  at_zero.verify = ComputeJournalVerify(0, at_zero.size);
  EXPECT_FALSE(at_zero.IsValid());
}

TEST(JournalRecordTest, ReadsWhatItWrites) {
  // Stands in for the 16 header bytes, which Deserialize does not look at; it only has to put the
  // record at its pos.
  const std::string prefix(16, '-');
  const JournalEntity entity("k\ney", std::string("d\0\nata", 6), 16);
  const std::string file = prefix + Bytes(entity);
  JournalEntity read;
  ASSERT_EQ(read.Deserialize(file, 16), JournalSlot::kRecord);
  EXPECT_EQ(read.key, entity.key);
  EXPECT_EQ(read.data, entity.data);
  EXPECT_EQ(read.header.time, entity.header.time);

  struct Case {
    const char* what;
    std::string file;
    int64_t offset;
    JournalSlot slot;
  };
  std::string bad_key = file;
  // 61 bytes into the record is the first byte of the key, after the head and its line feed.
  bad_key[16 + 61] = '\xFF';
  std::string with_nul = file;
  with_nul[16 + 61] = '\0';
  std::string bad_padding = file;
  // The last padding space, just before the closing line feed.
  bad_padding[file.size() - 2] = 'x';
  // The head cut leaves 63 bytes, one fewer than a head needs to be read. The shifted file holds
  // an intact record whose pos says 16 while it lies at 17.
  const Case cases[] = {
      {"cut in the slot", file.substr(0, file.size() - 1), 16, JournalSlot::kTruncated},
      {"cut in the head", file.substr(0, 16 + 63), 16, JournalSlot::kBadHead},
      {"elsewhere than its pos", "-" + file, 17, JournalSlot::kBadHead},
      {"key not UTF-8", bad_key, 16, JournalSlot::kBadRecord},
      {"key with NUL", with_nul, 16, JournalSlot::kBadRecord},
      {"padding", bad_padding, 16, JournalSlot::kBadRecord},
  };
  for (const Case& c : cases) {
    JournalEntity entity_read;
    EXPECT_EQ(entity_read.Deserialize(c.file, c.offset), c.slot) << c.what;
  }
}

TEST(JournalRecordTest, LengthsBeyondTheSlotAreRefused) {
  // The first three are larger than the slot or negative. 60 is within the slot's 74 bytes, but 60
  // + 4 + 67 = 131 is not.
  for (const int64_t key_size : {int64_t{1} << 62, INT64_MAX, int64_t{-1}, int64_t{60}}) {
    JournalEntity entity("key", "data", 16);
    entity.header.key_size = key_size;
    const std::string file = std::string(16, '-') + Bytes(entity);
    JournalEntity read;
    EXPECT_EQ(read.Deserialize(file, 16), JournalSlot::kBadRecord) << key_size;
  }
}

TEST(JournalRecordTest, HeaderLines) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {{"brevane.docs\n1\n\n", true},   {"brevane.docs\r\n1\r\n", true},
                        {"brevane.docs\n2\n\n", false},  {"brevane.docsX\n1\n\n", false},
                        {"brevane.docs\n10\n\n", false}, {"", false}};
  for (const Case& c : cases) {
    // The fields start out valid, so the empty text is refused only because missing lines clear
    // them.
    JournalHeader header;
    int64_t offset = 0;
    header.Deserialize(c.text, offset);
    EXPECT_EQ(header.IsValid(), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace brevane::docs::core::network::cache
