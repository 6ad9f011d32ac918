/*
 * Checks the journal through its public methods and through the text it leaves in a folder.
 * Several tests lay files there, call Start one or more times and compare the entries found with a
 * short text from Describe. Since Start describes before it records, the effect of its records
 * shows in the next Start or in the file.
 */
#include "collab/core/common/resource/cache/journal.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <string>

#include "collab/core/common/resource/testing/fixtures.h"

namespace brevane::docs::core::resource {
namespace {

using ::testing::ElementsAre;
using enum DocsCacheOperation;

const std::string kHeader = "brevane.docs\n1\n\n";

// Newest first, as "key" followed by "+" per open, "L" if locked and "P" if persistent.
std::string Describe(DiskCacheJournal& journal) {
  std::string text;
  for (const CacheEntry& entry : journal.GetCacheEntries()) {
    text += entry.key + std::string(std::max(entry.open_count, 0), '+') +
            (entry.locked ? "L" : "") + (entry.persistent ? "P" : "") + " ";
  }
  return text;
}

class JournalTest : public FolderTest {
 protected:
  // One run of the program. Returns the entries that it found.
  std::string Start(const std::vector<CacheOperationItem>& records = {}, int64_t limit = 2000) {
    DiskCacheJournal journal(root(), limit);
    journal.Init();
    const std::string found = Describe(journal);
    for (const auto& record : records) EXPECT_TRUE(journal.Record(record).ok());
    return found;
  }

  void Lay(const std::map<std::string, std::string>& files) {
    for (const std::string& name : Files()) std::filesystem::remove((root() / name).text());
    for (const auto& [name, content] : files) Write(name, content);
  }
};

TEST_F(JournalTest, WritesOneLinePerChangeAndCountsBytes) {
  Write("d1/image/a", "12345");
  DiskCacheJournal journal(root(), 2000);
  journal.Init();
  ASSERT_TRUE(journal.Record({"d1", kOpen}).ok());
  ASSERT_TRUE(journal.Record({"d1", kLock}).ok());
  journal.UpdateSize("d1", 2);
  journal.UpdateSize("unknown", 100);
  // Five bytes found on disk at the first record, plus 2; the 100 for the unknown key are dropped.
  EXPECT_EQ(journal.GetSize(), 7);
  EXPECT_EQ(journal.Record({"..", kAccess}).code(), InvalidArgumentError.code);
  EXPECT_EQ(journal.Delete({"unknown"}).code(), InvalidArgumentError.code);
  ASSERT_TRUE(journal.Delete({"d1", "unknown"}).ok());
  EXPECT_EQ(journal.GetSize(), 0);
  EXPECT_EQ(Read("journal"), kHeader + "OPEN d1\nLOCK d1\nDELETE d1\n");
}

TEST_F(JournalTest, ReplaysLenientlyAndClosesWhatWasLeftOpen) {
  // In the first case two opens and one close leave d1 open once, so Start records one more close.
  // In the third the last line has no line feed, and the five before it are no records.
  const std::pair<std::string, std::string> cases[] = {
      {kHeader + "OPEN d1\nOPEN d1\nCLOSE d1\nLOCK d2\nACCESS d1\n", "d1 d2L "},
      {"brevane.docs\r\n1\r\n\r\n \tPERSIST  a extra\r\n", "aP "},
      {kHeader + "OPEN\nopen a\n\nLOCK ..\nLOCK a/b\nLOCK cut", ""},
      {kHeader + "LOCK a\nDELETE a\nACCESS a\n", "a "},
      {"brevane.docs\n2\n\nLOCK a\n", ""},
  };
  for (const auto& [text, entries] : cases) {
    Lay({{"journal", text}});
    EXPECT_EQ(Start(), entries) << text;
  }
  // The last case found nothing, but its header was replaced in place, so "LOCK a" now counts.
  EXPECT_EQ(Start(), "aL ") << "only the header of another version is overwritten";
}

TEST_F(JournalTest, CompactionKeepsOrderLocksAndPersistence) {
  const std::string before = kHeader + "ACCESS a\nLOCK b\nPERSIST b\nPERSIST a\nLOCK c\nUNLOCK c\n";
  Lay({{"journal", before}});
  // Six lines and three entries: 3 redundant lines are not more than 3 entries, although the limit
  // is 0.
  EXPECT_EQ(Start({}, 0), "c aP bLP ");
  EXPECT_EQ(Read("journal"), before) << "no more redundant lines than entries";

  // One more line makes 4 redundant, which a limit of 4 lets pass and a limit of 3 does not.
  const std::string old = before + "ACCESS c\n";
  Lay({{"journal", old}});
  EXPECT_EQ(Start({}, 4), "c aP bLP ");
  EXPECT_EQ(Read("journal"), old) << "no more redundant lines than the limit";
  EXPECT_EQ(Start({}, 3), "c aP bLP ");
  const std::string compact = Read("journal");
  EXPECT_EQ(compact, kHeader + "LOCK b\nPERSIST b\nACCESS a\nPERSIST a\nACCESS c\n");

  // States in which a stopped compaction can leave the files; the loop below adds a temporary file
  // cut at each length.
  std::vector<std::map<std::string, std::string>> stops = {
      {{"journal.bkp", old}, {"journal.tmp", compact}},
      {{"journal.bkp", old}, {"journal", compact}},
      {{"journal", compact}},
  };
  for (size_t size = 0; size <= compact.size(); ++size) {
    stops.push_back({{"journal", old}, {"journal.tmp", compact.substr(0, size)}});
  }
  for (const auto& files : stops) {
    Lay(files);
    EXPECT_EQ(Start({{"d", kLock}}, 3), "c aP bLP ");
    // Shows that the record appended after the recovery was kept along with the rest.
    EXPECT_EQ(Start({}, 3), "dL c aP bLP ");
    EXPECT_FALSE(Exists("journal.bkp"));
  }
}

TEST_F(JournalTest, CutAtAnyByteLosesNoWholeLineBeforeOrAfter) {
  const std::string whole = kHeader + "LOCK a\nPERSIST ab\nDELETE ab\n";
  // Indexed by the number of whole lines after the header's three. The third record deletes ab,
  // hence "aL " again.
  const char* const after_lines[] = {"", "aL ", "abP aL ", "aL "};
  for (size_t size = 0; size <= whole.size(); ++size) {
    const std::string cut = whole.substr(0, size);
    const std::string kept = after_lines[std::max<ptrdiff_t>(std::ranges::count(cut, '\n') - 3, 0)];
    Lay({{"journal", cut}});
    EXPECT_EQ(Start({{"z", kLock}}), kept) << size;
    // Cut after "PERSIST a", the file must not gain a persistent a once "LOCK z" is appended.
    EXPECT_EQ(Start(), "zL " + kept) << size;
  }
}

TEST_F(JournalTest, LeavesOtherPeoplesFilesAlone) {
  // "b" and "" are also beginnings of the tag, yet under the plain names they are left to others.
  for (const std::string content : {"Dear diary, today was long.\n", "b", ""}) {
    Lay({{"journal", content}, {"journal.tmp", content}, {"journal.bkp", content}});
    Start({{"a", kLock}, {"a", kAccess}, {"a", kAccess}});
    // Three lines for one entry leave 2 redundant, so this start compacts and needs all three
    // tagged names.
    EXPECT_EQ(Start({}, 0), "aL ");
    EXPECT_EQ(Read("brevane.docs.journal"), kHeader + "LOCK a\n");
    for (const char* name : {"journal", "journal.tmp", "journal.bkp"}) {
      EXPECT_EQ(Read(name), content);
    }
  }
  Lay({});
  std::filesystem::create_symlink("victim", (root() / "journal").text());
  Start({{"a", kLock}});
  EXPECT_THAT(Files(), ElementsAre("brevane.docs.journal", "journal"));
}

TEST_F(JournalTest, StartInCompanyNeitherClosesNorCompacts) {
  DiskCacheJournal running(root(), 0);
  running.Init();
  for (const auto operation : {kOpen, kAccess, kAccess}) {
    ASSERT_TRUE(running.Record({"a", operation}).ok());
  }
  // Alone, this start would compact the three lines of one entry at limit 0 and drop the open. In
  // company it finds a open and just appends.
  EXPECT_EQ(Start({{"b", kLock}}, 0), "a+ ");
  EXPECT_EQ(Read("journal"), kHeader + "OPEN a\nACCESS a\nACCESS a\nLOCK b\n");

  Lay({});
  // The running journal finds its file gone and writes a header before the record.
  ASSERT_TRUE(running.Record({"a", kClose}).ok());
  EXPECT_EQ(Read("journal"), kHeader + "CLOSE a\n");
}

}  // namespace
}  // namespace brevane::docs::core::resource
