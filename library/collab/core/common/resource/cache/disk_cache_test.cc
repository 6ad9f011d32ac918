/*
 * Runs a DiskCache on a real folder and checks both what its methods answer and which files and
 * journal lines it leaves behind. Pictures are written in two steps, first as a temporary file and
 * then by reporting the write as finished, and most are ten bytes long so that sizes can be
 * counted in tens. Other processes are played by further DiskCache objects on the same folder,
 * which share nothing with the first but what is on disk. Leftovers of earlier runs are written
 * straight into the folder before a cache starts there.
 */
#include "collab/core/common/resource/cache/disk_cache.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "collab/core/common/resource/cache/cache_names.h"
#include "collab/core/common/resource/resource_errors.h"
#include "collab/core/common/resource/testing/fixtures.h"

namespace brevane::docs::core::resource {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using enum DocsCacheOperation;

constexpr auto kImage = DocsResourceType::kImage;
// The id "abc" gets this name both as a document's folder and as a picture's file, so some paths
// below contain it twice.
const std::string kHashOfAbc = "9F04F41A848514162050E3D68C1A7ABB441DC2B5";
const ResourceMeta kPicture = {.id = "abc", .ext = ".png"};

// ImageInfo takes the height before the width, hence the swap: Sized(200, 100) leads to a file
// name with "200x100".
ResourceInfo Sized(int64_t width, int64_t height) { return {ImageInfo{1, 2, height, width}}; }

class DiskCacheTest : public FolderTest {
 protected:
  // Leaves the picture under its temporary name; it is not served until OnResourceWriteFinish is
  // called. A failed ASSERT leaves only this helper, not the test that called it.
  void BeginWrite(const ResourceMeta& meta, const DocsMeta& docs, const std::string& bytes) {
    const auto sink = cache_.OpenForWrite(meta, docs);
    ASSERT_TRUE(sink.ok()) << sink.ToString();
    ASSERT_TRUE(nio::WriteAll(*sink, nio::Buffer().WriteUtf8(bytes), bytes.size()).ok());
    ASSERT_TRUE(sink->Close().ok());
  }

  // A document with one picture of ten bytes.
  DocsMeta Store(const std::string& id, DocsCacheOperation operation = kAccess) {
    const DocsMeta docs = {.id = id};
    // The operation comes before the write, so the document already has its mark when the picture
    // arrives. The default, kAccess, gives it an entry without protection.
    cache_.UpdateDocsCache(docs, operation);
    BeginWrite(kPicture, docs, "0123456789");
    EXPECT_TRUE(cache_.OnResourceWriteFinish({}, kPicture, docs).ok());
    return docs;
  }

  bool Has(const DocsMeta& docs) { return cache_.IsResourceCached(kPicture, docs, std::nullopt); }

  // Constructing it writes nothing, so a test can still prepare the folder before the first use.
  DiskCache cache_{root().text()};
};

TEST_F(DiskCacheTest, StartsOnlyWhenAFileIsNeeded) {
  cache_.UpdateDocsCache({.id = "passing"}, kOpen);
  cache_.UpdateDocsCache({.id = "abc"}, kOpen);
  // Opened and closed before the start, this document must not show up in the journal at all.
  cache_.UpdateDocsCache({.id = "passing"}, kClose);
  EXPECT_THAT(Files(), IsEmpty());
  // The first question about a file starts the cache, which then writes down the open that it had
  // kept in memory.
  EXPECT_FALSE(Has({.id = "abc"}));
  EXPECT_EQ(Read("journal"), "brevane.docs\n1\n\nOPEN " + kHashOfAbc + "\n");
}

TEST_F(DiskCacheTest, FirstWriterToFinishProvidesTheFile) {
  // The local id decides the folder when both ids are given, so the files are expected under the
  // hash of "abc" and not of "other".
  const DocsMeta docs = {.id = "other", .local_id = "abc"};
  const std::string path = kHashOfAbc + "/image/" + kHashOfAbc + ".png";
  ResourceMeta rival = kPicture;
  // The unique id becomes part of the temporary name, so two writers of the same picture do not
  // write into one file.
  rival.extras[kCacheUniqueId] = "x1";
  cache_.UpdateDocsCache(docs, kOpen);
  Write(path + ".tmp", "left by an interrupted write");
  BeginWrite(kPicture, docs, "first");
  BeginWrite(rival, docs, "second");
  EXPECT_THAT(Files(), ElementsAre(path + ".tmp", path + ".x1.tmp", "journal"));
  EXPECT_THAT(cache_.ListResources(docs, kImage), IsEmpty());
  // Unfinished files are not listed but do count towards the size: 5 bytes of "first" and 6 of
  // "second" make 11. The text left by the interrupted write has been replaced, or the sum would
  // be larger.
  EXPECT_EQ(cache_.GetResourcesSize(docs, kImage), 11);

  EXPECT_TRUE(cache_.OnResourceWriteFinish({}, kPicture, docs).ok());
  // The second writer is told that all is well although its bytes are dropped, because the picture
  // is there.
  EXPECT_TRUE(cache_.OnResourceWriteFinish({}, rival, docs).ok());
  EXPECT_THAT(Files(), ElementsAre(path, "journal"));
  EXPECT_EQ(Read(path), "first");
  EXPECT_EQ(cache_.OpenForWrite(kPicture, docs).code(), AlreadyExistsError.code);
}

TEST_F(DiskCacheTest, FailedWritesLeaveNothingAndFailedMovesFail) {
  BeginWrite(kPicture, {}, "half");
  // The write failed but tidying up after it worked, and the result is about the latter.
  EXPECT_TRUE(cache_.OnResourceWriteFinish(CancelledError(), kPicture, {}).ok());
  EXPECT_THAT(Files(), ElementsAre("journal"));
  // The temporary file is gone by now, so a reported success has nothing to move into place.
  EXPECT_FALSE(cache_.OnResourceWriteFinish({}, kPicture, {}).ok());
  EXPECT_EQ(cache_.OpenForRead(kPicture, {}).code(), NotFoundError.code);
  EXPECT_EQ(cache_.OpenForWrite({}, {}).code(), InvalidResourceError.code);
  // An extension with path separators would lead out of the picture's folder, so it is refused
  // before a file is made.
  EXPECT_EQ(cache_.OpenForWrite({.id = "a", .ext = "/../../x"}, {}).code(),
            InvalidResourceError.code);
}

TEST_F(DiskCacheTest, VariantServesAnyRequestThatIsNotLarger) {
  const DocsMeta docs = Store("doc");
  EXPECT_FALSE(cache_.HasResourceWithInfo(kPicture, docs));
  // The path is given out before any file exists there, and the test then puts the variant in that
  // place itself.
  const std::string variant = *cache_.GetResourceCachePath(kPicture, docs, Sized(200, 100));
  EXPECT_TRUE(variant.ends_with(kHashOfAbc + "-200x100.png"));
  Write(variant, "small");
  EXPECT_TRUE(cache_.HasResourceWithInfo(kPicture, docs));
  // A request for 150x100 fits within the 200x100 variant and gets it. At 201x100 the width is one
  // too large, so the original is served.
  EXPECT_EQ(Read(*cache_.GetCachedResource(kPicture, docs, Sized(150, 100))), "small");
  EXPECT_EQ(Read(*cache_.GetCachedResource(kPicture, docs, Sized(201, 100))), "0123456789");
}

TEST_F(DiskCacheTest, TrimsOldestFirstAndSparesTheProtected) {
  const DocsMeta open = Store("open", kOpen), locked = Store("locked", kLock),
                 kept = Store("kept", kPersist), shared = Store("shared"), old = Store("old"),
                 recent = Store("recent");
  DiskCache other_job(root().text());
  // Without this start the open below would stay in the other object's memory, and cache_ could
  // not see it.
  other_job.Init();
  other_job.UpdateDocsCache(shared, kOpen);

  // Six documents of 10 bytes make 60, so one has to go. The first four are protected, which
  // leaves "old" as the oldest candidate.
  cache_.TrimToSize(50);
  EXPECT_FALSE(Has(old));
  EXPECT_TRUE(Has(recent));
  // A target of 0 is out of reach: "recent" goes too, but the four protected documents keep their
  // 40 bytes.
  cache_.TrimToSize(0);
  EXPECT_EQ(cache_.GetSize(), 40);

  for (const DocsMeta& docs : {open, locked, kept, shared}) {
    // Deleting respects every mark, so all four survive it. RemoveCache respects only opens, so
    // "locked" and "kept" go, while "open" and "shared" stay.
    cache_.UpdateDocsCache(docs, kDelete);
    EXPECT_TRUE(Has(docs)) << docs.id;
    cache_.RemoveCache(docs);
    EXPECT_EQ(Has(docs), docs == open || docs == shared) << docs.id;
  }
}

TEST_F(DiskCacheTest, RemovesNothingThatIsNotItsOwn) {
  Write("precious", "1");
  Write("work/photos/holiday.png", "2");
  Write("work/temp/image/mine.png", "3");
  Write("work/temp/image/" + kHashOfAbc + ".png", "cached");
  // The entries name the parent folder, the cache folder itself, a foreign folder and the
  // anonymous folder. Only in the last may anything be removed, and there only the file with a
  // hash for its name.
  Write("work/journal", "brevane.docs\n1\n\nACCESS ..\nACCESS .\nACCESS photos\nACCESS temp\n");
  // A target of -1 lies below an empty cache's size of 0, so even entries without any bytes are
  // tried.
  DiskCache((root() / "work").text()).TrimToSize(-1);
  EXPECT_THAT(Files(), ElementsAre("precious", "work/journal", "work/photos/holiday.png",
                                   "work/temp/image/mine.png"));
}

TEST_F(DiskCacheTest, CopiesOfALocalFileServeOnlyTheJobsThatHaveItOpen) {
  const DocsMeta local = {.id = "abc", .local_id = "abc", .is_local_file = true};
  const DocsMeta remote = Store("remote");
  cache_.UpdateDocsCache(local, kOpen);
  BeginWrite(kPicture, local, "0123456789");
  ASSERT_TRUE(cache_.OnResourceWriteFinish({}, kPicture, local).ok());
  {
    DiskCache company(root().text());
    company.UpdateDocsCache(local, kOpen);
    EXPECT_TRUE(company.IsResourceCached(kPicture, local, std::nullopt));
    // The copies survive this close because cache_ still has the file open, which the second cache
    // learns from the shared journal.
    company.UpdateDocsCache(local, kClose);
  }
  EXPECT_TRUE(cache_.IsResourceCached(kPicture, local, std::nullopt));
  cache_.UpdateDocsCache(local, kClose);  // the last job takes the copies along
  // Just the ten bytes of "remote" are left, so the entry of the local file went together with its
  // folder.
  EXPECT_EQ(cache_.GetSize(), 10);
  EXPECT_TRUE(Has(remote));

  // A copy that outlived its job, as after a crash, does not serve the next.
  const std::string left = "left/" + kHashOfAbc;
  Write(left + "/image/" + kHashOfAbc + ".png", "0123456789");
  DiskCache next((root() / "left").text());
  // The folder has no journal, so the copy can be found only by looking at the disk. It must be
  // gone by the time the next line asks for it.
  next.UpdateDocsCache(local, kOpen);
  EXPECT_FALSE(next.IsResourceCached(kPicture, local, std::nullopt));
  EXPECT_FALSE(Exists(left));
}

TEST_F(DiskCacheTest, MigrationMovesOrMergesFilesAndEntry) {
  const DocsMeta origin = Store("origin", kLock), second = Store("second"), third = {.id = "third"};
  // "third" has no folder yet, so this takes the renaming path.
  ASSERT_TRUE(cache_.MigrateData("origin", "third").ok());
  EXPECT_FALSE(Has(origin));
  // Under its old name the picture would collide with that of "second" in the merge below, and one
  // of the two would be lost.
  cache_.UpdateResourceMeta(kPicture, {.id = "renamed"}, third);

  const DocsMeta merged = {.id = "third", .local_id = "second"};
  // Asking for a document with both ids is enough to merge the folder of "third" into that of
  // "second"; no further call to MigrateData is needed.
  EXPECT_EQ(cache_.ListResources(merged, kImage).size(), 2u);
  // The lock was set on "origin" and has passed through both migrations, while the entry for
  // "third" is gone.
  EXPECT_TRUE(cache_.QueryCacheEntry(merged)->locked);
  EXPECT_FALSE(cache_.QueryCacheEntry(third).ok());
  EXPECT_EQ(cache_.GetSize(), 20);
}

TEST_F(DiskCacheTest, FailedMigrationKeepsTheOrigin) {
  const DocsMeta origin = Store("origin");
  // A folder that is not empty stands where the picture would go.
  Write(*cache_.GetResourceCachePath(kPicture, {.id = "abc"}, std::nullopt) + "/obstacle", "");
  // The obstacle makes the target folder exist, so this takes the merging path, where the copy
  // fails before the origin is removed or the journal changed.
  EXPECT_FALSE(cache_.MigrateData("origin", "abc").ok());
  EXPECT_TRUE(Has(origin));
  EXPECT_EQ(cache_.QueryCacheEntry(origin)->size, 10);
}

}  // namespace
}  // namespace brevane::docs::core::resource
