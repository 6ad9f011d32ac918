/*
 * Runs a service over a test folder with a fake transporter. The fixture is itself the sync
 * listener: OnSyncFinish turns each result into text on the service's thread, and Next hands it to
 * the test's thread, blocking until there is one. A transfer stays pending until the test settles
 * the one it gets from Await or the service cancels it, which fixes the order of events.
 */
#include <gmock/gmock.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>

#include "collab/core/common/device/device_resource_meter.h"
#include "collab/core/common/resource/service/service_impl.h"
#include "collab/core/common/resource/testing/fixtures.h"

namespace brevane::docs::core::resource {
namespace {

using ::testing::IsEmpty;

constexpr auto kImage = DocsResourceType::kImage;

// `local_id` tells documents apart, so equal ids here mean the same document.
DocsMeta Document(const std::string& id) {
  return {.id = id, .local_id = id, .status = DocsStatus::kOnServer};
}

class ServiceTest : public FolderTest, public ResourceSyncListener {
 protected:
  ServiceTest() {
    service_->Init({root().text()}, meter_);
    service_->Register(this);
  }

  void Sync(const std::string& id, std::set<ResourceMeta> resources,
            DocsPersistentType type = DocsPersistentType::kUnpersist) {
    service_->Sync({id, Document(id), std::move(resources), transporter_, type});
  }

  // The next result, as its id and the code of each resource.
  std::string Next() {
    std::unique_lock lock(mutex_);
    // Has no timeout: a result that never comes hangs the test instead of failing it.
    arrived_.wait(lock, [&] { return !results_.empty(); });
    std::string next = std::move(results_.front());
    results_.pop_front();
    return next;
  }

  void OnSyncFinish(const SyncResult& result) override {
    const std::lock_guard lock(mutex_);
    results_.push_back(result.id);
    // Codes follow the map's order of resources, not the order in which they were settled.
    for (const auto& [meta, value] : result.results) results_.back() += Format(" {}", value.code());
    arrived_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> results_;
  const std::shared_ptr<DeviceResourceMeter> meter_ =
      std::make_shared<DeviceResourceMeter>("disk", nullptr);
  const std::shared_ptr<FakeTransporter> transporter_ = std::make_shared<FakeTransporter>();
  // Declared last and so released first, while the queue that OnSyncFinish fills still exists.
  const std::shared_ptr<ResourceServiceImpl> service_ = std::make_shared<ResourceServiceImpl>();
};

TEST_F(ServiceTest, PlainImportStartsNoThreadAndTouchesNoFile) {
  const auto threads = [] {
    std::error_code unlisted;
    // Counts the process's threads on Linux. Where the folder cannot be listed, the iterator
    // equals the end and the count is 0 both times.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task", unlisted), {});
  };
  const auto before = threads();
  // Must be the first use of the process-wide service, or the cache would already have another
  // folder.
  const auto manager = CreateResourceManager({(root() / "work").text()});
  manager->InitDocsMeta(Document("a"));
  manager->AddExternalResource("rId1", "first");
  manager->AddExternalResource("rId1", "second");
  EXPECT_EQ(manager->GetExternalResource("rId1"), "first");
  EXPECT_FALSE(manager->IsExternalPathExist("second"));
  EXPECT_LE(threads(), before);
  manager->Destroy();
  EXPECT_FALSE(Exists("work"));
  // The first manager of the process decided the folder, whatever later ones ask for.
  EXPECT_TRUE(manager->GetCachePath().ends_with("/work"));
  EXPECT_EQ(CreateResourceManager({"elsewhere"})->GetCachePath(), manager->GetCachePath());
}

TEST_F(ServiceTest, RequestsAreServedInOrderWithOneResultPerResource) {
  Write("mine", "bytes");
  const auto local = [&](const std::string& name) -> ResourceMeta {
    return {kImage, (root() / name).text(), name, ResourceLocation::kPackage};
  };
  Sync("a", {RemotePicture("1"), {.id = "invalid"}, local("lost"), local("mine")});
  Sync("empty", {});
  Sync("a", {RemotePicture("1")});
  // The two transfers are the download of picture 1 and the upload of `mine`; the other two
  // resources fail without one. The request "empty" gives no result, and the last one finds
  // picture 1 cached, so the count stays at 2.
  transporter_->Await(0)->Succeed();
  transporter_->Await(1)->Succeed();
  EXPECT_EQ(Next(), "a 0 21001 21004 0");
  EXPECT_EQ(Next(), "a 0");
  EXPECT_EQ(transporter_->started(), 2u);

  EXPECT_EQ(service_->CopyResourcesSync(Document("none"), Document("b")).code(), 35);
  ASSERT_TRUE(service_->CopyResourcesSync(Document("a"), Document("b")).ok());
  EXPECT_TRUE(service_->IsResourcesCached({RemotePicture("1"), local("mine")}, Document("b")));
  EXPECT_THAT(*service_->GenerateResourceId(Document("b"), kImage, ".png"),
              ::testing::MatchesRegex("[0-9a-z]{6}\\.png"));
}

TEST_F(ServiceTest, PauseCancelAndClear) {
  for (const char* id : {"a", "b", "c", "d"}) Sync(id, {RemotePicture("1")});
  service_->PauseSync();
  // Pausing cancels a's running download; resuming starts it again as number 1.
  EXPECT_EQ(transporter_->Await(0)->GetJob().Wait().code(), CancelledError.code);
  service_->ResumeSync();
  transporter_->Await(1);

  service_->CancelSync(Document("c"));
  service_->CancelSync(Document("a"));
  service_->ClearSyncTasks();
  // First c and a, in the order of their cancelling, then what ClearSyncTasks found left.
  for (const char* result : {"c 21018", "a 21018", "b 21018", "d 21018"}) EXPECT_EQ(Next(), result);

  Sync("e", {RemotePicture("1")});
  service_->StopSync();
  // Number 3, because b took number 2 once a was cancelled.
  EXPECT_EQ(transporter_->Await(3)->GetJob().Wait().code(), CancelledError.code);
  const std::lock_guard lock(mutex_);
  EXPECT_THAT(results_, IsEmpty());
}

TEST_F(ServiceTest, ReachedLimitTrimsTheCacheAndStopsDownloadsUnlessPersistent) {
  Write(service_->GetResourceCachePath(Document("old"), RemotePicture("1"))->text(), "0123456789");
  service_->SetPersistentType(Document("old"), DocsPersistentType::kUnpersist);
  EXPECT_EQ(service_->GetCurrentCacheSize(), 10);
  meter_->SetPolicy({.requirements = {{DeviceResourceUsageType::DiskSize, {18, 18}}}});
  // Usage reaches 18, so the cache is trimmed to 18 / 2 = 9; the file of 10 bytes exceeds that and
  // goes.
  meter_->AddUsage({DeviceResourceUsageType::DiskSize, 18}, false);
  EXPECT_EQ(service_->GetCurrentCacheSize(), 0);

  Sync("a", {RemotePicture("1")});
  Sync("b", {RemotePicture("1")}, DocsPersistentType::kPersist);
  // Download 0 is b's: the limit stays reached after the trim, so a is refused without a download,
  // while the persistent b is exempt.
  transporter_->Await(0)->Succeed();
  EXPECT_EQ(Next(), "a 21017");
  EXPECT_EQ(Next(), "b 0");
}

}  // namespace
}  // namespace brevane::docs::core::resource
