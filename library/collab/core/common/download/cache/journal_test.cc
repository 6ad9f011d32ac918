/*
 * Drives CacheJournal through real files in a temporary folder and compares both its answers and
 * the bytes it leaves. The fixture reads and writes the three journal files directly, and Lay
 * builds a file with records at true positions, so a test can prepare a state, start a journal on
 * it and look at the result. Many tests then start a second journal on the same folder, to show
 * that what the first one did is in the file and not only in memory. An empty rebuild factor
 * selects the default compaction test.
 */
#include "collab/core/common/download/cache/journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"

namespace brevane::docs::core::network::cache {
namespace {

const std::string kHeader(kJournalFileHeader);

class CacheJournalTest : public ::testing::Test {
 protected:
  CacheJournalTest() : folder_(nio::TemporaryDirectory::Create().Take()) { SetLogEnabled(false); }

  std::string folder() const { return folder_.path().text(); }
  std::string PathOf(std::string_view name) const { return folder() + "/" + std::string(name); }

  std::string Read(std::string_view name = kJournalFile) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // A marker instead of an empty string, so that an absent file cannot pass for an empty one.
    if (!in) return "<missing>";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(std::string_view name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // before a journal opens the file. Earlier contents are replaced.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(PathOf(name)); }

  // A journal file of `entities`, each at the offset where it lands.
  std::string Lay(std::vector<JournalEntity> entities) const {
    std::string file = kHeader;
    for (JournalEntity& entity : entities) {
      // The entities come with a placeholder pos, and a record is accepted only where its head
      // says it lies. The first one lands at 16, after the header, and verify has to follow each
      // new pos.
      entity.header.pos = std::ssize(file);
      entity.header.verify = ComputeJournalVerify(entity.header.pos, entity.header.size);
      entity.Serialize(file);
    }
    return file;
  }

  // The live keys in file order, each followed by a space, so that one comparison checks both the
  // set and the order.
  static std::string Keys(const CacheJournal& journal) {
    std::string keys;
    for (const JournalEntity& entity : journal.GetEntityList()) keys += entity.key + " ";
    return keys;
  }

 private:
  nio::TemporaryDirectory folder_;
};

TEST_F(CacheJournalTest, WritesRecordsInPlaceOrAppends) {
  CacheJournal journal(folder(), {});
  EXPECT_EQ(Read(), kHeader);

  ASSERT_TRUE(journal.Upsert("a", "0123456789").ok());
  // The header, then one slot of 78 bytes for a one-byte key and ten bytes of data.
  EXPECT_EQ(Read().size(), 16u + 1 + 10 + 67);
  const JournalEntity first = journal.GetEntityList().front();
  EXPECT_EQ(first.header.pos, 16);

  ASSERT_TRUE(journal.Upsert("a", "short").ok());  // fits: in place
  // The slot keeps its 78 bytes although the new data need only 73.
  EXPECT_EQ(Read().size(), 16u + 1 + 10 + 67);
  EXPECT_EQ(journal.GetEntityList().front().header.pos, 16);
  EXPECT_EQ(*journal.Find("a"), "short");

  // 1 + 20 + 67 = 88 bytes do not fit into 78, so the old slot is discarded and the new record
  // starts at 16 + 78 = 94.
  ASSERT_TRUE(journal.Upsert("a", std::string(20, 'x')).ok());  // outgrows: appended
  const std::list<JournalEntity> all = journal.GetAllEntities();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.front().header.state, kEntityStateDiscarded);
  EXPECT_EQ(all.back().header.pos, 16 + 78);

  ASSERT_TRUE(journal.Upsert("b", "tiny").ok());  // reuses the discarded slot
  EXPECT_EQ(journal.GetAllEntities().size(), 2u);
  // "b" needs 72 bytes and takes the slot at 16, so it now comes before "a" in file order although
  // it was written later.
  EXPECT_EQ(Keys(journal), "b a ");

  ASSERT_TRUE(journal.Delete("a").ok());
  EXPECT_EQ(journal.Find("a").code(), NotFoundError.code);
  EXPECT_TRUE(journal.Delete("never").ok());

  // The first journal is still open; this works because each change is in the file when its call
  // returns.
  CacheJournal reopened(folder(), {});
  EXPECT_EQ(Keys(reopened), "b ");
  EXPECT_EQ(*reopened.Find("b"), "tiny");
  // The discarded record of "a" is counted on loading. One is far below the limit of 100, so the
  // start keeps it.
  EXPECT_EQ(reopened.discard_count(), 1);
}

TEST_F(CacheJournalTest, CompactsAtStartOnceEnoughIsDiscarded) {
  struct Case {
    int total;
    int discarded;
    bool compacts;
  };
  // Both limits have to be reached: 100 of 333 is just over 0.3, 100 of 334 just under it, and 99
  // of 100 has the share but not the count.
  for (const Case c : {Case{333, 100, true}, Case{334, 100, false}, Case{100, 99, false}}) {
    // Each case has to begin without records, or the counts of the case before would add to its
    // own.
    std::filesystem::remove(PathOf(kJournalFile));
    {
      // The inner scope ends this journal before the file is measured; the compaction can then
      // come only from the start below.
      CacheJournal journal(folder(), {});
      for (int i = 0; i < c.total; ++i) ASSERT_TRUE(journal.Upsert(std::to_string(i), "d").ok());
      for (int i = 0; i < c.discarded; ++i) ASSERT_TRUE(journal.Delete(std::to_string(i)).ok());
    }
    const size_t before = Read().size();
    CacheJournal journal(folder(), {});
    EXPECT_EQ(Read().size() < before, c.compacts) << c.total << " " << c.discarded;
    EXPECT_EQ(journal.GetEntityList().size(), static_cast<size_t>(c.total - c.discarded));
    EXPECT_EQ(*journal.Find(std::to_string(c.total - 1)), "d");
    if (c.compacts) {
      EXPECT_EQ(journal.GetAllEntities().size(), static_cast<size_t>(c.total - c.discarded));
      // The compacted records must lie back to back from the end of the header, each slot cut to
      // its contents: key "332" gives 3 + 1 + 67 = 71.
      int64_t pos = 16;
      for (const JournalEntity& entity : journal.GetAllEntities()) {
        EXPECT_EQ(entity.header.pos, pos);
        pos += entity.header.size;
        EXPECT_EQ(entity.header.size, std::ssize(entity.key) + 1 + 67);
      }
      EXPECT_FALSE(Exists(kJournalBackupFile));
      EXPECT_FALSE(Exists(kJournalTempFile));
    }
  }
}

TEST_F(CacheJournalTest, StartRepairsWhatACompactionLeft) {
  const std::string old_file = Lay({JournalEntity("old", "1", 0)});
  const std::string new_file = Lay({JournalEntity("new", "2", 0)});
  struct Case {
    const char* what;
    std::string journal, temp, backup;  // empty: absent
    std::string found;
  };
  // The old file is moved to the backup before the new one takes its place. Until that last move
  // is done the old records count, and afterwards the new ones do; in each case the start removes
  // the leftovers.
  const Case cases[] = {
      {"stopped before the final move", old_file, new_file, "", "old "},
      {"stopped between the moves", "", new_file, old_file, "old "},
      {"stopped after the final move", new_file, "", old_file, "new "},
  };
  for (const Case& c : cases) {
    // All three names are cleared, since each case leaves a journal file behind that the next one
    // may need absent.
    for (auto name : {kJournalFile, kJournalTempFile, kJournalBackupFile}) {
      std::filesystem::remove(PathOf(name));
    }
    if (!c.journal.empty()) Write(kJournalFile, c.journal);
    if (!c.temp.empty()) Write(kJournalTempFile, c.temp);
    if (!c.backup.empty()) Write(kJournalBackupFile, c.backup);
    CacheJournal journal(folder(), {});
    EXPECT_EQ(Keys(journal), c.found) << c.what;
    EXPECT_FALSE(Exists(kJournalTempFile)) << c.what;
    EXPECT_FALSE(Exists(kJournalBackupFile)) << c.what;
  }
}

TEST_F(CacheJournalTest, DropsOnlyTheRecordsItCannotTrust) {
  JournalEntity past_end("past-end", "x", 0);
  // Far beyond the slot, but verify does not cover it: the head stays valid, so the slot's size is
  // still known and the records behind it can be reached.
  past_end.header.data_size = int64_t{1} << 62;
  // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it, so the key is not text.
  JournalEntity bad_key("\xC3(", "x", 0);
  JournalEntity odd_state("odd", "x", 0);
  odd_state.header.state = 5;
  const std::string file = Lay({JournalEntity("a", "1", 0), past_end, JournalEntity("b", "2", 0),
                                bad_key, odd_state, JournalEntity("a", "3", 0)});
  // A damaged head in the middle, and a record cut at the end.
  std::string damaged = file;
  // The match starts at the line feed that ends the head, 60 bytes after the record begins.
  const size_t b_at = file.find("\nb\n") - 60;
  // Byte 5 belongs to pos, so verify no longer matches and the head is invalid. The records after
  // it must still be found.
  damaged[b_at + 5] ^= 1;
  // The record is 4 + 1 + 67 = 72 bytes long and loses its last two; the first 16 bytes dropped
  // are the file header.
  const std::string cut = Lay({JournalEntity("tail", "4", 0)}).substr(16, 70);
  Write(kJournalFile, damaged + cut);

  CacheJournal journal(folder(), {});
  EXPECT_TRUE(journal.OpenError().ok());
  // The odd state is found but not listed. Of two live records of a key, the later one counts and
  // the other is discarded.
  EXPECT_EQ(Keys(journal), "a ");
  EXPECT_EQ(*journal.Find("a"), "3");
  EXPECT_EQ(*journal.Find("odd"), "x");
  EXPECT_EQ(journal.Find("b").code(), NotFoundError.code);
  EXPECT_EQ(journal.Find("tail").code(), NotFoundError.code);
  // The cut tail is gone, so that appends follow whole records.
  EXPECT_EQ(Read().size(), damaged.size());

  ASSERT_TRUE(journal.Upsert("c", "5").ok());
  // A second start must come to the same result, with the new record present and the later "a"
  // still the one that counts.
  CacheJournal reopened(folder(), {});
  EXPECT_EQ(*reopened.Find("c"), "5");
  EXPECT_EQ(*reopened.Find("a"), "3");
}

// A journal of another tag or version, or of random bytes, would fail every later download into
// the folder: it is replaced by the header alone, and the cache works on without its entries.
TEST_F(CacheJournalTest, AJournalOfAnotherFormatIsReplacedByAnEmptyOne) {
  // The record behind the header is sound in itself, so its loss shows that the header alone
  // decides.
  const std::string foreign = "brevane.docs\n2\n\n" + Lay({JournalEntity("a", "1", 0)}).substr(16);
  const std::string other_tag = "other.tag\n1\n\n" + Lay({JournalEntity("a", "1", 0)}).substr(16);
  // In the third text the tag and version are right but the third line is not empty, which is
  // refused as well. The last one needs its length of 9 given, because it begins with NUL.
  for (const std::string& text : {foreign, other_tag, std::string("brevane.docs\n1\nx\n"),
                                  std::string("\x00\x01 random", 9)}) {
    Write(kJournalFile, text);
    CacheJournal journal(folder(), {});
    // The error is kept for the caller although the journal is already replaced and usable, as the
    // write below shows.
    EXPECT_EQ(journal.OpenError().code(), InvalidJournalHeaderError.code);
    EXPECT_EQ(Read(), kHeader);
    EXPECT_EQ(journal.Find("a").code(), NotFoundError.code);
    EXPECT_TRUE(journal.GetAllEntities().empty());
    ASSERT_TRUE(journal.Upsert("b", "2").ok());

    // The replacement has a valid header, so the next start loads it without an error.
    CacheJournal reopened(folder(), {});
    EXPECT_TRUE(reopened.OpenError().ok());
    EXPECT_EQ(*reopened.Find("b"), "2");
  }
}

TEST_F(CacheJournalTest, HeaderCutBeforeItsLastLineIsCompleted) {
  // These 15 bytes hold a valid tag and version and lack only the empty line. Without the missing
  // line feed the first record would begin at 15 instead of 16.
  Write(kJournalFile, "brevane.docs\n1\n");
  CacheJournal journal(folder(), {});
  ASSERT_TRUE(journal.Upsert("a", "1").ok());
  EXPECT_EQ(journal.GetEntityList().front().header.pos, 16);
  CacheJournal reopened(folder(), {});
  EXPECT_EQ(*reopened.Find("a"), "1");
}

TEST_F(CacheJournalTest, ClearLeavesTheHeaderAlone) {
  CacheJournal journal(folder(), {});
  ASSERT_TRUE(journal.Upsert("a", "1").ok());
  // Leaves a discard behind, so that the count of 0 after Clear shows a reset.
  ASSERT_TRUE(journal.Delete("a").ok());
  ASSERT_TRUE(journal.Upsert("b", "1").ok());
  ASSERT_TRUE(journal.Clear().ok());
  EXPECT_EQ(Read(), kHeader);
  EXPECT_TRUE(journal.GetEntityList().empty());
  EXPECT_EQ(journal.discard_count(), 0);
}

}  // namespace
}  // namespace brevane::docs::core::network::cache
