/*
 * Runs the manager against a real DiskCache in a test folder and a fake transporter whose
 * transfers stay open until the test ends them. Await(n) gives the transfer that was started as
 * number n, counted from 0, so the tests can check the order of starts as well as the results.
 * They cover copies from packages and local files, uploads, the download queue, size variants,
 * retries, document events and shutdown while jobs are still running.
 */
#include <gmock/gmock.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "collab/core/base/event/docs_change_event.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/core/common/resource/cache/disk_cache.h"
#include "collab/core/common/resource/manager/manager_impl.h"
#include "collab/core/common/resource/testing/fixtures.h"

namespace brevane::docs::core::resource {
namespace {

using ::testing::ElementsAre;
using enum ActionPriority;
using UrlJob = async::Job<std::string>;

constexpr auto kImage = DocsResourceType::kImage;
// Both have the id "doc", so they share one folder and one entry in the cache. A document without
// a status counts as kLocalOnly.
const DocsMeta kLocalDocs = {.id = "doc"};
const DocsMeta kServerDocs = {.id = "doc", .status = DocsStatus::kOnServer};

struct WordDocs final : Docs {
  DocsType type() const override { return DocsType::kWord; }
  void Clear() override {}
  std::shared_ptr<Docs> Clone() const override { return nullptr; }
  void BeforeOpenSet() override {}
  void AfterOpenSet() override {}
};

UrlJob Fetch(const std::shared_ptr<Resource>& resource, ActionPriority priority = kUrgent) {
  return resource->FetchLocalUrl(priority, /*start_if_missing=*/true, kDefaultNetworkWaitTime);
}

class ManagerTest : public FolderTest {
 protected:
  // The managers of a test share cache_ and transporter_, so one of them finds the files that
  // another has copied.
  std::shared_ptr<DocsResourceManager> NewManager(const DocsMeta& docs) {
    const auto manager = std::make_shared<DocsResourceManagerImpl>(
        cache_, [cache = cache_](const DocsMeta& docs, const ResourceMeta& meta) {
          return nio::Path(*cache->GetResourceCachePath(meta, docs, std::nullopt));
        });
    manager->InitDocsMeta(docs);
    manager->SetResourceTransporter(transporter_);
    return manager;
  }

  // The content is "bytes of " and the name, so "abc123.png" makes a file of 9 + 10 = 19 bytes.
  ResourceMeta LocalPicture(const std::string& name) {
    Write(name, "bytes of " + name);
    return {kImage, (root() / name).text(), name, ResourceLocation::kPackage, ".png"};
  }

  std::shared_ptr<Resource> Add(const ResourceMeta& meta) {
    return manager_->AddResource(meta, std::nullopt);
  }

  const std::shared_ptr<DiskCache> cache_ = std::make_shared<DiskCache>((root() / "cache").text());
  const std::shared_ptr<FakeTransporter> transporter_ = std::make_shared<FakeTransporter>();
  // Declared last, since its initializer already uses the cache and the transporter.
  std::shared_ptr<DocsResourceManager> manager_ = NewManager(kServerDocs);
};

TEST_F(ManagerTest, FetchedPackageEntryEqualsItsBytes) {
  const std::string package = (root() / "a.docx").text();
  std::map<std::string, std::string> parts = {{"word/media/empty.png", ""}};
  std::minstd_rand random;
  // Pseudo-random bytes hardly compress, and the default seed makes them the same in each run.
  for (int i = 0; i < 1'200'000; ++i) parts["word/media/large.png"] += static_cast<char>(random());
  {
    // The block ends the life of the writer before the package is opened for reading.
    const auto zip = nio::zip::CreateZipFileSystem({nio::zip::kZipCreateTruncate, package});
    for (const auto& [name, bytes] : parts) {
      const auto sink = zip->OpenWrite(nio::Path(name));
      ASSERT_TRUE(nio::WriteAll(*sink, nio::Buffer::Wrap(bytes), bytes.size()).ok());
      ASSERT_TRUE(sink->Close().ok());
    }
  }
  manager_ = NewManager(kLocalDocs);
  manager_->SetDocxFS(*nio::zip::CreateZipFileSystem({.path = package}));
  for (const auto& [name, bytes] : parts) {
    const auto resource = manager_->GetResource("docx:" + name, kImage, std::nullopt);
    EXPECT_TRUE(Read(*Fetch(resource).Wait()) == bytes) << name;
    EXPECT_EQ(resource->status(), ResourceStatus::kCached);
  }
  EXPECT_FALSE(Fetch(manager_->GetResource("docx:none.png", kImage, std::nullopt)).Wait().ok());
  // The empty entry adds 0 bytes, the large one 1,200,000, and the failed fetch nothing.
  EXPECT_EQ(cache_->GetSize(), 1'200'000);
  EXPECT_EQ(Files().size(), 4u);
}

TEST_F(ManagerTest, LocalResourceIsCachedThenUploaded) {
  const ResourceMeta meta = LocalPicture("abc123.png");
  const auto resource = Add(meta);
  const auto upload = transporter_->Await(0);
  // Starts no upload but joins the one under way. Its success with this service type yields no
  // remote copy, so the resource stays at kCached and can be uploaded again.
  const UrlJob remote = resource->FetchRemoteUrl(kNormal, /*upload_if_missing=*/false);
  EXPECT_EQ(*upload->source.Size(), 19);
  upload->Succeed(ServiceType{7});
  EXPECT_EQ(remote.Wait().code(), NoRemoteCopyError.code);
  EXPECT_EQ(resource->status(), ResourceStatus::kCached);

  const UrlJob again = resource->FetchRemoteUrl(kNormal, /*upload_if_missing=*/true);
  transporter_->Await(1)->Succeed();
  EXPECT_EQ(*again.Wait(), RemotePicture("uploaded").url);
  // After the upload the remote url serves as an id too, and leads to the same file.
  EXPECT_EQ(*manager_->GetResource(*again.Wait(), std::nullopt)->local_url(),
            *resource->local_url());

  // Another manager knows it by its unique id alone, until a collaborator's upload renames it.
  const auto other = NewManager(kLocalDocs);
  EXPECT_EQ(other->GetResource("nosuch.png", kImage, std::nullopt), nullptr);
  EXPECT_EQ(other->GetResource(meta.id, kImage, std::nullopt)->upload_result().code(), 21016);
  other->OnResourceCollaborated(meta, RemotePicture("theirs").url);
  // The rename noted by OnResourceCollaborated() is carried out here; until then the file lies
  // under its old record.
  other->Destroy();
  EXPECT_TRUE(Add(RemotePicture("theirs"))->is_cached());
}

TEST_F(ManagerTest, FailedCopyCanBeTriedAgain) {
  manager_ = NewManager(kLocalDocs);
  const auto resource = Add({kImage, (root() / "late").text(), "late", ResourceLocation::kPackage});
  EXPECT_EQ(Fetch(resource).Wait().code(), OpenLocalFileError.code);
  // This call neither starts a copy nor waits for one, so its error shows that the failed task is
  // no longer on the list.
  EXPECT_EQ(resource->FetchLocalUrl(kNormal, false, 0).Get().code(), NoCacheTaskError.code);
  Write("late", "here");
  EXPECT_EQ(Read(*Fetch(resource).Wait()), "here");
}

TEST_F(ManagerTest, ThreeDownloadsRunAtOnceAndEveryJobCompletes) {
  std::vector<std::shared_ptr<Resource>> resources;
  std::vector<UrlJob> jobs;
  for (int i = 0; i < 8; ++i) resources.push_back(Add(RemotePicture(std::to_string(i))));
  // Downloads 0 to 2 hold the three slots and 3 to 7 wait. The urgent job moves 6 to the front, so
  // it starts ahead of 3 once 0 has ended.
  for (int i = 0; i < 8; ++i) jobs.push_back(Fetch(resources[i], i == 6 ? kUrgent : kNormal));
  std::vector<int> kinds;
  // Registered when the download is already running, so its start is not among the recorded
  // states.
  resources[0]->Register([&](const TransportState& state) { kinds.push_back(int(state.kind)); });
  EXPECT_EQ(transporter_->started(), 3u);

  transporter_->Await(0)->progress(1, 2);
  transporter_->Await(0)->Succeed();
  EXPECT_EQ(Read(*jobs[0].Wait()), resources[0]->id());
  EXPECT_THAT(kinds, ElementsAre(6, 7));
  EXPECT_EQ(transporter_->Await(3)->id, resources[6]->id());

  resources[3]->CancelDownload();  // pending
  // Number 3 only left the queue, but number 1 frees a slot, which goes to 4. The timeout of 2
  // then lets 5 in.
  resources[1]->CancelDownload();  // running
  EXPECT_EQ(transporter_->Await(4)->id, resources[4]->id());
  transporter_->Await(2)->completer.Complete(TimedOutError());
  EXPECT_EQ(transporter_->Await(5)->id, resources[5]->id());
  EXPECT_EQ(jobs[1].Wait().code() + jobs[2].Wait().code(), 89 + 60);

  // Now 6, 4 and 5 are running and 7 is waiting. Dropping the last reference runs Destroy(), and
  // all four jobs complete with 21006; the earlier results stay as they were.
  manager_.reset();
  std::vector<int> codes;
  for (const UrlJob& job : jobs) codes.push_back(job.Wait().code());
  EXPECT_THAT(codes, ElementsAre(0, 89, 60, 89, 21006, 21006, 21006, 21006));
  EXPECT_EQ(transporter_->Await(5)->GetJob().Get().code(), CancelledError.code);
  EXPECT_EQ(transporter_->most_at_once(), 3u);
  // The resource outlives its manager, and a fetch then fails at once instead of waiting.
  EXPECT_EQ(Fetch(resources[7]).Get().code(), 21006);
}

TEST_F(ManagerTest, RacingJobsAndShutdownLeaveOnlyWholeFiles) {
  std::vector<ResourceMeta> pictures;
  for (int i = 0; i < 12; ++i) pictures.push_back(LocalPicture("p" + std::to_string(i)));
  for (int round = 0; round < 20; ++round) {
    // A new id in each round means an empty folder, so the files really have to be copied again.
    const DocsMeta docs = {.id = std::to_string(round)};
    const std::shared_ptr<DocsResourceManager> managers[] = {NewManager(docs), NewManager(docs)};
    const auto fetch_all = [&](int index) {
      std::vector<UrlJob> jobs;
      for (const auto& meta : pictures)
        jobs.push_back(Fetch(managers[index]->AddResource(meta, {})));
      for (size_t i = 0; i < jobs.size(); ++i) {
        const ErrorOr<std::string> path = jobs[i].Wait();
        // Manager 0 must deliver every picture. Manager 1 may fail once it is shut down, but a
        // path it does return must lead to a whole file.
        if (index == 0 || path.ok()) EXPECT_EQ(Read(path.GetOr("")), "bytes of " + pictures[i].id);
      }
    };
    std::vector<std::jthread> threads;
    // The two threads of one manager compete for the same cache tasks, and the two managers for
    // the same cache files.
    for (const int index : {0, 0, 1, 1}) threads.emplace_back(fetch_all, index);
    // Grows from 0 to 950 microseconds, so that the shutdown meets the copies at different stages.
    std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
    managers[1]->Destroy();
  }
  for (const std::string& name : Files()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST_F(ManagerTest, OnlyTheFirstSizeVariantKeepsItsSize) {
  const auto sized = [](int64_t side) { return ResourceInfo{ImageInfo{1, 2, side, side}}; };
  const ResourceMeta meta = RemotePicture("a");
  const auto variant = manager_->AddResource(meta, sized(100));
  EXPECT_EQ(variant->GetIdWithInfo(), meta.id + "-100x100");
  // The recorded 100x100 variant is large enough for 50x50 and is shared. It is too small for
  // 200x200, and that request ends up with the plain resource.
  EXPECT_EQ(manager_->AddResource(meta, sized(50)), variant);
  EXPECT_EQ(manager_->AddResource(meta, sized(200))->GetIdWithInfo(), meta.id);

  const UrlJob job = Fetch(variant);
  variant->CancelDownload();
  EXPECT_EQ(job.Wait().code(), CancelledError.code);
}

TEST_F(ManagerTest, ReturningNetworkRetriesADownloadFourTimes) {
  // Without a transporter no download can succeed, so the resource stays a candidate for each
  // retry.
  manager_->SetResourceTransporter(nullptr);
  int starts = 0;
  Add(RemotePicture("a"))->Register([&](const TransportState& state) {
    starts += state.kind == TransportState::Kind::kDownloadStart;
  });
  const auto docs = std::make_shared<WordDocs>();
  manager_->OnNetworkStatusChange(network::NetworkStatus::kCaptive, docs);
  EXPECT_EQ(starts, 0);
  // Six events give four starts: TakeDownloadRetry() refuses the fifth and the sixth.
  for (int i = 0; i < 6; ++i) {
    manager_->OnNetworkStatusChange(network::NetworkStatus::kAvailable, docs);
  }
  EXPECT_EQ(starts, 4);
}

TEST_F(ManagerTest, EventsAddResourcesAndUploadThemOnceTheServerHasTheDocument) {
  manager_ = NewManager(kLocalDocs);
  const auto listener = manager_->GetDocsChangeEventListener();
  const auto inserted = std::make_shared<DocsChangeEvent>(DocsChangeEventType::kResourceChange);
  inserted->has_local_resource = true;
  inserted->resource_change_type = ResourceChangeType::kInsert;
  inserted->resources = {LocalPicture("a")};
  listener->Notify(inserted);
  // Waits for the copy, because OnDocMetaChange() passes over a resource that is not yet kCached.
  ASSERT_TRUE(Fetch(manager_->GetResource("a", std::nullopt)).Wait().ok());
  EXPECT_TRUE(cache_->QueryCacheEntry(kLocalDocs)->locked);

  const auto published = std::make_shared<DocsChangeEvent>(DocsChangeEventType::kMetaChange);
  published->docs = std::make_shared<WordDocs>();
  published->docs->set_docs_meta(kServerDocs);
  // The change from kLocalOnly to kOnServer is what starts the upload awaited next.
  listener->Notify(published);
  EXPECT_EQ(transporter_->Await(0)->id, "a");
  manager_->OnLocalResourceChanged(0);
  EXPECT_FALSE(cache_->QueryCacheEntry(kLocalDocs)->locked);

  transporter_->Await(0)->Succeed();
  manager_.reset();
  // The listener outlives the manager, and an event must then have no effect.
  listener->Notify(inserted);
}

}  // namespace
}  // namespace brevane::docs::core::resource
