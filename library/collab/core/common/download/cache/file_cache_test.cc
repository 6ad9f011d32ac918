/*
 * Runs FileCache on real files in a temporary folder, with entries made by writing the file and
 * then recording it. Making a second cache on the same folder stands for a restart, since it has
 * to read the journal from disk. Results are read back through Find, which itself drops entries
 * whose file is missing.
 */
#include "collab/core/common/download/cache/file_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"

namespace brevane::docs::core::network::cache {
namespace {

class FileCacheTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own folder.
  FileCacheTest() : folder_(nio::TemporaryDirectory::Create().Take()) { SetLogEnabled(false); }

  std::shared_ptr<FileCache> MakeCache(FileCache::ExpireIndicator indicator = {}) const {
    return std::make_shared<FileCache>(folder_.path(), std::move(indicator));
  }

  // An entry whose file holds `size` bytes, written a little after the one before.
  static void Put(FileCache& cache, const std::string& key, int64_t size,
                  const std::string& data = "data") {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // entry is recorded.
    std::ofstream(cache.GetCachePath(key).text(), std::ios::binary) << std::string(size, 'x');
    ASSERT_TRUE(cache.Upsert(key, data).ok());
    // The pause sets the write times apart, and trimming sorts by them.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // Lists the found keys in the order given, not in the order of writing, each followed by a
  // space, as in "0 1 ".
  static std::string Keys(FileCache& cache, const std::vector<std::string>& keys) {
    std::string found;
    for (const std::string& key : keys) {
      if (cache.Find(key).ok()) found += key + " ";
    }
    return found;
  }

  const nio::Path& folder() const { return folder_.path(); }

 private:
  nio::TemporaryDirectory folder_;
};

TEST_F(FileCacheTest, KeysNeverNameAnythingOutsideTheFolder) {
  const auto cache = MakeCache();
  // The explicit length 3 keeps the NUL and the "b" after it; a plain literal would end at "a".
  const std::string hostile[] = {"../../x", "/etc/passwd", std::string("a\0b", 3),
                                 "..",      "a/b",         "C:\\x"};
  for (const std::string& key : hostile) {
    const nio::Path path = cache->GetCachePath(key);
    EXPECT_EQ(path.GetParent().text(), folder().text()) << path.text();
    // One separator and 64 characters of file name, whatever the length of the key.
    EXPECT_EQ(path.text().size(), folder().text().size() + 1 + 64);
  }
  EXPECT_EQ(cache->GetCachePath("").text(), folder().text());
  EXPECT_NE(cache->GetCachePath("a").text(), cache->GetCachePath("b").text());
}

TEST_F(FileCacheTest, FindsEntriesWithTheirFiles) {
  const auto cache = MakeCache();
  Put(*cache, "a", 3, "record");
  const ErrorOr<CacheItem> item = cache->Find("a");
  ASSERT_TRUE(item.ok());
  EXPECT_EQ(item->data, "record");
  EXPECT_EQ(item->status.size, 3);
  EXPECT_EQ(cache->Find("missing").code(), NotFoundError.code);

  // A file that has gone takes its entry with it.
  std::filesystem::remove(cache->GetCachePath("a").text());
  EXPECT_EQ(cache->Find("a").code(), NotFoundError.code);
  std::ofstream(cache->GetCachePath("a").text()) << "back";
  // The file is back, but the Find before dropped the entry, so a file alone does not revive it.
  EXPECT_EQ(cache->Find("a").code(), NotFoundError.code);

  // So does one that went while no process had the cache open.
  Put(*cache, "b", 1);
  std::filesystem::remove(cache->GetCachePath("b").text());
  const auto reopened = MakeCache();
  reopened->CheckInit(0);
  // With a file in place again, Find has no reason of its own to drop the entry; not finding it
  // shows that CheckInit already did.
  std::ofstream(reopened->GetCachePath("b").text()) << "unrelated";
  EXPECT_EQ(reopened->Find("b").code(), NotFoundError.code);
}

TEST_F(FileCacheTest, MovesAndCopiesFilesOut) {
  const auto cache = MakeCache();
  Put(*cache, "a", 5);
  const nio::Path copy = folder() / "copy";
  ASSERT_TRUE(cache->CopyTo("a", copy).ok());
  EXPECT_TRUE(cache->Find("a").ok());
  EXPECT_FALSE(cache->CopyTo("a", copy).ok());  // never over an existing file

  const nio::Path moved = folder() / "moved";
  ASSERT_TRUE(cache->MoveTo("a", moved).ok());
  EXPECT_EQ(std::filesystem::file_size(moved.text()), 5u);
  EXPECT_EQ(cache->Find("a").code(), NotFoundError.code);
  // The destination is free, so the failure comes from the source, which the first move took away.
  EXPECT_FALSE(cache->MoveTo("a", folder() / "again").ok());
}

TEST_F(FileCacheTest, TrimsTheOldestWrittenFirst) {
  struct Case {
    const char* what;
    std::vector<int64_t> sizes;  // oldest first
    bool lock_newest;
    std::string kept;
  };
  // All cases trim to 100 bytes. In "three" the total runs 60, 110, 140 from the newest, so keys 1
  // and 0 go. In "a big newest" both are over, and the newest is spared. In "a locked newest" the
  // 150 bytes are not counted, so the 10 fit and both stay.
  const Case cases[] = {
      {"three", {30, 50, 60}, false, "2 "},
      {"one too big", {150}, false, "0 "},
      {"a big newest", {10, 150}, false, "1 "},
      {"a locked newest", {10, 150}, true, "0 1 "},
  };
  for (const Case& c : cases) {
    // Clears the journal too, or the next case would load the entries of the one before.
    std::filesystem::remove_all(folder().text());
    std::filesystem::create_directory(folder().text());
    const auto cache = MakeCache();
    std::vector<std::string> keys;
    for (int64_t size : c.sizes) {
      keys.push_back(std::to_string(keys.size()));
      Put(*cache, keys.back(), size);
    }
    if (c.lock_newest) cache->LockEntry(keys.back());
    cache->TrimIfNeed(100);
    EXPECT_EQ(Keys(*cache, keys), c.kept) << c.what;
    // A limit of zero trims nothing by size, so the same keys remain.
    cache->TrimIfNeed(0);
    EXPECT_EQ(Keys(*cache, keys), c.kept) << c.what;
  }
}

TEST_F(FileCacheTest, DeletesExpiredUnlockedEntriesWhenItOpens) {
  {
    const auto cache = MakeCache();
    Put(*cache, "old", 1, "expired");
    Put(*cache, "locked", 1, "expired");
    Put(*cache, "new", 1, "fresh");
  }
  const auto cache =
      MakeCache([](const std::string&, const std::string& data) { return data == "expired"; });
  // Locked before CheckInit, because opening already deletes what has expired.
  cache->LockEntry("locked");
  cache->CheckInit(0);
  EXPECT_EQ(Keys(*cache, {"old", "locked", "new"}), "locked new ");
  EXPECT_FALSE(std::filesystem::exists(cache->GetCachePath("old").text()));
  cache->UnlockEntry("locked");
  cache->DeleteAllExpired();
  EXPECT_EQ(Keys(*cache, {"old", "locked", "new"}), "new ");
}

TEST_F(FileCacheTest, AReachedRestrictionTrimsLaterToTheAlertLevel) {
  const auto cache = MakeCache();
  Put(*cache, "a", 60);
  Put(*cache, "b", 60);
  // Together the files hold 120 bytes against a level of 100: "b", the newer, fits with 60 and "a"
  // takes the total over.
  cache->Notify(std::make_shared<UsageAlert>(UsageAlert{.alert = 100}));
  cache->Notify(
      std::make_shared<UsageAlert>(UsageAlert{.alert = 100, .restriction_reached = true}));
  // The trim runs on the IO dispatcher whenever that comes to it, which on a busy machine may be
  // long after: wait for its outcome, for no set time.
  while (cache->Find("a").ok()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Keys(*cache, {"a", "b"}), "b ");
}

}  // namespace
}  // namespace brevane::docs::core::network::cache
