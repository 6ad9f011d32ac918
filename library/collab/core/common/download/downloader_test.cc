/*
 * Runs a Downloader against a local test server and checks request ids, outcome codes, delivered
 * files and the number of GETs the server saw. Handlers may run on other threads, so they report
 * into Outcomes under its mutex, and a test calls Await before it reads a code or a saved file.
 * The cache and the save paths share one temporary folder per test.
 */
#include "collab/core/common/download/downloader.h"

#include <gtest/gtest.h>

#include <barrier>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/common/download/testing/download_server.h"

namespace brevane::docs::core::network::download {
namespace {

// Outcomes of requests, by name, awaited from the test's thread.
class Outcomes {
 public:
  // The handler holds a bare `this`, so the Outcomes object must outlive each request made with
  // it. A name used twice keeps its last code, yet both calls count.
  DownloadCompleteHandler Handler(const std::string& name) {
    return [this, name](const UrlResource&, ErrorOr<DownloadResponse> result) {
      const std::lock_guard lock(mutex_);
      codes_[name] = result.code();
      ++heard_;
      changed_.notify_all();
    };
  }
  // False when fewer than `count` were heard within ten seconds.
  bool Await(int count) {
    std::unique_lock lock(mutex_);
    // `heard_` is never reset, so `count` is the total since the test began, not the number of new
    // outcomes: JoinsRequestsByKey waits for 2, then 3, then 4.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return heard_ >= count; });
  }
  int Code(const std::string& name) {
    const std::lock_guard lock(mutex_);
    // -1 means that nothing was heard under this name; the check also keeps operator[] from
    // inserting an entry.
    return codes_.contains(name) ? codes_[name] : -1;
  }
  int heard() {
    const std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> codes_;
  int heard_ = 0;
};

class DownloaderTest : public testing::ServedTest {
 protected:
  DownloaderTest() : folder_(nio::TemporaryDirectory::Create().Take()) {}

  void SetUp() override { ASSERT_GT(server_->port(), 0); }

  nio::Path Where(const std::string& name) const { return folder_.path() / name; }

  DownloadRequest Request(const UrlResource& resource, const std::string& name, bool save = true) {
    DownloadRequest request(resource, outcomes_.Handler(name));
    if (save) request.SetSavePath(Where(name));
    return request;
  }

  nio::TemporaryDirectory folder_;
  Outcomes outcomes_;
  // Declared last because its initializer needs `folder_`, and so that this handle is released
  // before the outcomes and the folder are destroyed.
  std::shared_ptr<Downloader> downloader_ =
      GetDownloaderFromManager(folder_.path() / "cache", false, 4);
};

TEST_F(DownloaderTest, ManyRequestsAtOnceFetchOnce) {
  // The same cache path gives the same downloader, even though the other two arguments differ from
  // the fixture's.
  EXPECT_EQ(GetDownloaderFromManager(folder_.path() / "cache", true, 1), downloader_);
  const UrlResource resource = server_->Resource("/slow/many/200000", "many");
  constexpr int kRequests = 8;
  std::barrier start(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // The threads commit in no fixed order, so the test can only ask for a positive id.
      EXPECT_GT(downloader_->Commit(Request(resource, std::to_string(i)), 1), 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(outcomes_.Await(kRequests));
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(outcomes_.Code(std::to_string(i)), 0);
    EXPECT_TRUE(testing::ReadWholeFile(Where(std::to_string(i)).text()) ==
                testing::Content("many", 0, 200000));
  }
  EXPECT_EQ(server_->Gets("many"), 1);
}

TEST_F(DownloaderTest, JoinsRequestsByKey) {
  // A different URL with the same key is the same resource.
  const UrlResource first = server_->Resource("/slow/joined/1000", "joined");
  const UrlResource same_key = server_->Resource("/file/other/1000", "joined");
  const int id = downloader_->Commit(Request(first, "first"), 1);
  EXPECT_EQ(id, 1);
  // Ids count up within one task, so 2 shows that this request joined the first one. The slow path
  // keeps that task running until then.
  EXPECT_EQ(downloader_->Commit(Request(same_key, "second"), 2), 2);
  ASSERT_TRUE(outcomes_.Await(2));
  EXPECT_EQ(server_->Gets("other"), 0);

  // Delivery to save paths takes the file out of the cache: a later request fetches it again.
  const UrlResource taken = server_->Resource("/file/taken/500", "taken");
  EXPECT_EQ(downloader_->Commit(Request(taken, "t1"), 1), 1);
  ASSERT_TRUE(outcomes_.Await(3));
  // The id is 1 again because the earlier task has ended and a new one starts.
  EXPECT_EQ(downloader_->Commit(Request(taken, "t2"), 1), 1);
  ASSERT_TRUE(outcomes_.Await(4));
  EXPECT_EQ(outcomes_.Code("t2"), 0);
  EXPECT_EQ(server_->Gets("taken"), 2);
}

TEST_F(DownloaderTest, RefusesEmptySavePathsAndEverythingAfterQuit) {
  const UrlResource resource = server_->Resource("/file/refused/10", "refused");
  // A refused request gets id 0, but its handler still hears the error; after Quit, below, the
  // handler stays silent.
  EXPECT_EQ(downloader_->Commit(Request(resource, "empty", false), 1), 0);
  ASSERT_TRUE(outcomes_.Await(1));
  EXPECT_EQ(outcomes_.Code("empty"), InvalidArgumentError.code);

  const auto own = Downloader::Create(
      folder_.path() / "own", std::make_shared<http::HttpClient>(http::HttpClientOptions{}), 1);
  own->Quit();
  own->Quit();
  EXPECT_EQ(own->Commit(Request(resource, "after quit"), 1), 0);
  own->Cancel(resource, 1);
  // Leaves time for a stray handler call to show; the one outcome heard is that of "empty".
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(outcomes_.heard(), 1);
}

TEST_F(DownloaderTest, CancelsOneRequestOfATask) {
  const UrlResource resource = server_->Resource("/slow/cancel/1000", "cancel");
  const int first = downloader_->Commit(Request(resource, "first"), 1);
  const int second = downloader_->Commit(Request(resource, "second"), 1);
  // Only the request with this id hears the cancellation; the other one keeps the task going and
  // succeeds.
  downloader_->Cancel(resource, first);
  ASSERT_TRUE(outcomes_.Await(2));
  EXPECT_EQ(outcomes_.Code("first"), RequestCanceledError.code);
  EXPECT_EQ(outcomes_.Code("second"), 0);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace brevane::docs::core::network::download
