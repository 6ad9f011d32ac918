/*
 * Runs download tasks against a test server and checks what the requests hear, what lands on disk
 * and how many GETs the server saw. The fixture keeps the cache in a subfolder of a temporary
 * folder, and its helper joins several requests to one task and runs it to the end on the test's
 * thread. The cases about cancelling and the network wait build their tasks by hand. The metered
 * fixture swaps in a file system with a disk budget before the cache is built.
 */
#include "collab/core/common/download/download_task.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "bedrock/json/json.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/service/connectivity_service.h"
#include "collab/core/common/download/testing/download_server.h"

namespace brevane::docs::core::network::download {
namespace {

// Every file below a folder whose path holds "metered" is on one device.
struct MeteredFolder final : device::RegulatedFileSystem::Locator {
  // Each call makes a new device, but all of them use the one meter, so files opened separately
  // share a single budget. A path such as cache/metered/x matches by its text; other paths get
  // null.
  std::shared_ptr<device::RegulatedWritableDevice> GetDevice(const nio::Path& path) override {
    if (path.text().find("metered") == std::string::npos) return nullptr;
    auto found = std::make_shared<device::RegulatedWritableDevice>(path);
    found->ActivateRestrictionWithMeter(meter, /*override_policy=*/false);
    return found;
  }
  const std::shared_ptr<DeviceResourceMeter> meter =
      std::make_shared<DeviceResourceMeter>("disk", nullptr);
};

// What one request heard. The code stays -1 until the callback runs, so an unanswered request
// differs from success (0); path and resource are filled on success only.
struct Outcome {
  int code = -1;
  std::string path;
  HttpResource resource;
};

class DownloadTaskTest : public testing::ServedTest {
 protected:
  DownloadTaskTest() : folder_(nio::TemporaryDirectory::Create().Take()) {}

  // The cache is made here and not in the constructor, so that a derived fixture can first replace
  // the file system. CacheFolder() is virtual too, and the base constructor would not reach an
  // override.
  void SetUp() override {
    ASSERT_GT(server_->port(), 0);
    std::filesystem::create_directories(CacheFolder().text());
    cache_ = std::make_shared<cache::FileCache>(CacheFolder(), nullptr, file_system_);
  }

  virtual nio::Path CacheFolder() const { return folder_.path() / "cache"; }

  static UrlResource Resource(const std::string& path, const std::string& key) {
    return server_->Resource(path, key);
  }

  // Runs one task for `resource` with a request per save path ("" for none) on this thread.
  std::vector<Outcome> Download(const UrlResource& resource,
                                const std::vector<std::string>& save_paths,
                                const DownloadVerifier& verifier = {}) {
    std::vector<Outcome> outcomes(save_paths.size());
    int finished = 0;
    const auto task = std::make_shared<DownloadTask>(
        resource, client_, cache_,
        [&finished](std::shared_ptr<DownloadTask>, const ErrorOr<nio::Path>&) { ++finished; });
    for (size_t i = 0; i < save_paths.size(); ++i) {
      DownloadRequest request(resource,
                              [&outcomes, i](const UrlResource&, ErrorOr<DownloadResponse> result) {
                                outcomes[i].code = result.code();
                                if (result.val) {
                                  outcomes[i].path = result->path.text();
                                  outcomes[i].resource = result->resource;
                                }
                              });
      request.SetVerifier(verifier);
      if (!save_paths[i].empty()) request.SetSavePath(folder_.path() / save_paths[i]);
      EXPECT_EQ(task->AddRequest(request, 1), static_cast<int>(i + 1));
    }
    // The download and its callbacks run inside this call, which is why they may refer to locals
    // and why the counter can be checked right after it.
    task->OnStart();
    EXPECT_EQ(finished, 1);
    return outcomes;
  }

  static json::Json Stats(const std::string& name) { return server_->Stats(name); }
  static void Bump(const std::string& name) { server_->Bump(name); }
  static int64_t Gets(const std::string& name) { return server_->Gets(name); }

  std::string Saved(const std::string& name) const {
    return testing::ReadWholeFile((folder_.path() / name).text());
  }

  nio::TemporaryDirectory folder_;
  std::shared_ptr<http::HttpClient> client_ = std::make_shared<http::HttpClient>(
      http::HttpClientOptions{.socket_options = {5000, 5000, 5000}, .concurrency = 2});
  std::shared_ptr<device::RegulatedFileSystem> file_system_ =
      device::GetGlobalRegulatedFileSystem();
  std::shared_ptr<cache::FileCache> cache_;
};

TEST_F(DownloadTaskTest, DeliversToEverySavePathAndServesAgainFromTheCache) {
  const UrlResource resource = Resource("/file/a/300000", "a");
  const std::vector<Outcome> first = Download(resource, {"one", "two", ""});
  for (const Outcome& outcome : first) EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(Saved("one") == testing::Content("a", 0, 300000));
  EXPECT_TRUE(Saved("two") == Saved("one"));
  // The request without a save path is handed the cache file itself, so that file has to stay
  // after the copies are made.
  EXPECT_EQ(first[2].path, cache_->GetCachePath("a").text());
  EXPECT_EQ(first[2].resource.state, ResourceState::kCompleted);
  EXPECT_EQ(first[2].resource.etag, "\"v0\"");
  EXPECT_EQ(Gets("a"), 1);

  // Kept for the request without a save path, so the next one needs no request.
  const std::vector<Outcome> second = Download(resource, {"three"});
  EXPECT_EQ(second[0].code, 0);
  EXPECT_TRUE(Saved("three") == Saved("one"));
  EXPECT_EQ(Gets("a"), 1);
  // A single save path takes the cache file itself.
  EXPECT_FALSE(cache_->Find("a").ok());
}

// Neither a bad HTTP status nor a verifier's refusal may leave a cache entry. Find has to report
// NotFoundError, so even a partial entry would fail the test.
TEST_F(DownloadTaskTest, FailuresLeaveNoCompleteEntry) {
  const std::vector<Outcome> missing = Download(Resource("/nothing/b/10", "b"), {"b"});
  EXPECT_EQ(missing[0].code, http::kHttpStatusErrorCode);
  EXPECT_EQ(cache_->Find("b").code(), NotFoundError.code);

  const std::vector<Outcome> refused =
      Download(Resource("/file/v/10", "v"), {"v", ""},
               [](const UrlResource&, const http::HttpResponse&) { return false; });
  EXPECT_EQ(refused[0].code, VerifyResponseFailed.code);
  EXPECT_EQ(refused[1].code, VerifyResponseFailed.code);
  EXPECT_EQ(cache_->Find("v").code(), NotFoundError.code);
}

// The server cuts the first download, which leaves a partial entry for the second. With an
// unchanged resource the rest is added to it; after Bump the expected content is version 1 from
// its first byte, so no old bytes may remain in front.
TEST_F(DownloadTaskTest, ResumesACutDownloadUnlessTheResourceChanged) {
  for (const bool changed : {false, true}) {
    const std::string name = changed ? "changed" : "same";
    const UrlResource resource = Resource(Format("/reset/{}/200000", name), name);
    const std::vector<Outcome> cut = Download(resource, {""});
    EXPECT_NE(cut[0].code, 0) << name;
    const ErrorOr<cache::CacheItem> partial = cache_->Find(name);
    ASSERT_TRUE(partial.ok()) << name;
    EXPECT_EQ(ParseHttpResource(partial->data)->state, ResourceState::kDownloading);
    EXPECT_LT(partial->status.size, 200000);

    if (changed) Bump(name);
    const std::vector<Outcome> resumed = Download(resource, {name});
    EXPECT_EQ(resumed[0].code, 0) << name;
    EXPECT_TRUE(Saved(name) == testing::Content(name, changed ? 1 : 0, 200000)) << name;
    const json::Json stats = Stats(name);
    EXPECT_EQ(stats.Get("gets").As<int64_t>().GetOr(0), 2);
    // The range start and the validator must appear together in the server's record. If 70000
    // bytes were cached, the text sought is bytes=70000-|\"v0\", with backslashes because Dump
    // escapes quotes inside a JSON string. The validator is the old one in both rounds, as it
    // belongs to the partial file.
    EXPECT_EQ(stats.Dump().find(Format("bytes={}-|\\\"v0\\\"", partial->status.size)) !=
                  std::string::npos,
              true)
        << stats.Dump();
  }
}

TEST_F(DownloadTaskTest, CancelledRequestsHearOnce) {
  const UrlResource resource = Resource("/file/c/10", "c");
  int heard = 0, code = 0, finished = 0;
  const auto task = std::make_shared<DownloadTask>(
      resource, client_, cache_,
      [&finished](std::shared_ptr<DownloadTask>, const ErrorOr<nio::Path>&) { ++finished; });
  DownloadRequest request(resource, [&](const UrlResource&, ErrorOr<DownloadResponse> result) {
    ++heard;
    code = result.code();
  });
  request.SetSavePath(folder_.path() / "c");
  ASSERT_EQ(task->AddRequest(request, 2), 1);
  EXPECT_EQ(task->request_priority(), 2);
  request.Cancel();
  // The second Cancel must change nothing: one answer to the request and one completion of the
  // task.
  request.Cancel();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(code, RequestCanceledError.code);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(task->state(), 2);
  task->OnStart();
  EXPECT_EQ(task->AddRequest(request, 1), 0);
  EXPECT_EQ(Gets("c"), 0);

  // A request cancelled before it joins a task is not attached, and its callback stays silent:
  // heard keeps the 1 from above.
  DownloadRequest early(resource, [&](const UrlResource&, ErrorOr<DownloadResponse>) { ++heard; });
  early.Cancel();
  const auto fresh = std::make_shared<DownloadTask>(resource, client_, cache_, nullptr);
  EXPECT_EQ(fresh->AddRequest(early, 1), 0);
  EXPECT_EQ(heard, 1);
}

TEST_F(DownloadTaskTest, WaitsOnceForTheNetworkAndStartsOver) {
  const auto service = ConnectivityService::Global();
  // The service is process-wide, so this state reaches beyond the test; the last line sets it back
  // to available.
  service->UpdateSystemNetworkInfo({NetworkStatus::kUnavailable, NetworkType::kWifi});

  // With no time to wait, a failure while the network is down is final at once.
  const UrlResource hurried = Resource("/reset/hurried/100000", "hurried");
  // A promise throws on a second value, so a request answered twice would not pass unnoticed.
  std::promise<int> hurried_code;
  const auto first = std::make_shared<DownloadTask>(hurried, client_, cache_, nullptr);
  DownloadRequest impatient(hurried, [&](const UrlResource&, ErrorOr<DownloadResponse> result) {
    hurried_code.set_value(result.code());
  });
  impatient.SetSavePath(folder_.path() / "hurried");
  impatient.SetNetworkWaitTimeout(std::chrono::nanoseconds(0));
  ASSERT_EQ(first->AddRequest(impatient, 1), 1);
  first->OnStart();
  auto hurried_result = hurried_code.get_future();
  // A wait of zero seconds only asks whether the answer is there already: it must have come before
  // OnStart returned.
  ASSERT_EQ(hurried_result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_NE(hurried_result.get(), 0);

  // Otherwise the task waits; the loopback probe finds the network, and the download resumes.
  const UrlResource resource = Resource("/reset/waited/100000", "waited");
  std::promise<int> code;
  const auto task = std::make_shared<DownloadTask>(resource, client_, cache_, nullptr);
  DownloadRequest request(resource, [&](const UrlResource&, ErrorOr<DownloadResponse> result) {
    code.set_value(result.code());
  });
  request.SetSavePath(folder_.path() / "waited");
  ASSERT_EQ(task->AddRequest(request, 1), 1);
  task->OnStart();
  auto result = code.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
  EXPECT_TRUE(Saved("waited") == testing::Content("waited", 0, 100000));
  EXPECT_EQ(Gets("waited"), 2);
  service->UpdateSystemNetworkInfo({NetworkStatus::kAvailable, NetworkType::kWifi});
}

class MeteredDownloadTest : public DownloadTaskTest {
 protected:
  // Runs after the base constructor and before SetUp, so the cache is opened on this file system
  // and not on the global one. The locator exists by then, as member initializers run before the
  // constructor body.
  MeteredDownloadTest() {
    locator_->meter->SetPolicy(
        {.requirements = {{DeviceResourceUsageType::DiskSize, {100000, 100000}}}});
    file_system_ = std::make_shared<device::RegulatedFileSystem>(locator_);
  }
  // The folder's name is what makes the locator match; the save paths lie outside it and are not
  // metered.
  nio::Path CacheFolder() const override { return DownloadTaskTest::CacheFolder() / "metered"; }

  const std::shared_ptr<MeteredFolder> locator_ = std::make_shared<MeteredFolder>();
};

TEST_F(MeteredDownloadTest, StopsAtTheDiskBudget) {
  const std::vector<Outcome> big = Download(Resource("/file/big/300000", "big"), {"big"});
  EXPECT_EQ(big[0].code, DeviceResourceReachedLimit.code);
  EXPECT_FALSE(std::filesystem::exists((folder_.path() / "big").text()));
  const ErrorOr<cache::CacheItem> entry = cache_->Find("big");
  // Either the entry is gone or its file is empty, so no cached bytes go on using the budget.
  EXPECT_TRUE(!entry.ok() || entry->status.size == 0);

  // The same meter must now admit 1000 bytes, which it could not if the failed download still held
  // the whole 100000.
  const std::vector<Outcome> small = Download(Resource("/file/small/1000", "small"), {"small"});
  EXPECT_EQ(small[0].code, 0);
  EXPECT_TRUE(Saved("small") == testing::Content("small", 0, 1000));
}

}  // namespace
}  // namespace brevane::docs::core::network::download
