// The downloader of one cache folder: it joins every request for a resource (one cache key) into
// one DownloadTask, runs the tasks on a priority scheduler of its own and keeps the files in a
// FileCache in the folder. A library service: no import or export commits a download.
//
//   auto downloader = GetDownloaderFromManager(folder, false, 4);
//   DownloadRequest request(UrlResource(url, key), on_done);
//   request.SetSavePath(where);
//   downloader->Commit(request, 1);
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "bedrock/nio/path/path.h"
#include "collab/core/base/network/detect/network_status.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/scheduler/priority_scheduler.h"
#include "collab/core/common/download/cache/file_cache.h"
#include "collab/core/common/download/download_request.h"
#include "collab/core/common/download/download_task.h"

namespace brevane::docs::core::network::download {

// Whether a cache entry has expired, read from its record; an unreadable record has not.
std::function<bool(const std::string&, const std::string&)> CreateHttpExpireIndicator();

// Thread-safe; always owned by a shared pointer.
class Downloader : public std::enable_shared_from_this<Downloader> {
 public:
  // A downloader that watches the network: an outage drops its pooled connections.
  static std::shared_ptr<Downloader> Create(const nio::Path& folder,
                                            std::shared_ptr<http::HttpClient> client,
                                            int thread_count);

  // Opens the cache on the scheduler, first of all, as an urgent job. Watches nothing: see Create.
  Downloader(const nio::Path& folder, std::shared_ptr<http::HttpClient> client, int thread_count);
  // Quits, and stops watching the network.
  ~Downloader();

  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // The request's id within its resource's task, or 0 when it was not accepted: after Quit (the
  // request hears nothing) and for an empty save path (it hears InvalidArgumentError later).
  int Commit(DownloadRequest request, int priority);
  // Cancels one request of the resource's task.
  void Cancel(const UrlResource& resource, int request_id);
  void OnTaskCompleted(const std::shared_ptr<DownloadTask>& task);
  // An outage drops the pooled connections.
  void OnNetworkStatus(NetworkStatus previous, NetworkStatus current);
  // Refuses later requests and stops the waiting tasks, for good.
  void Quit();

  nio::Path GetPath() const;
  const std::shared_ptr<cache::FileCache>& file_cache() const { return file_cache_; }

 private:
  const std::shared_ptr<cache::FileCache> file_cache_;
  const std::shared_ptr<scheduler::PriorityScheduler> scheduler_;
  const std::shared_ptr<http::HttpClient> http_client_;
  std::mutex mutex_;
  std::map<UrlResource, std::shared_ptr<DownloadTask>> tasks_;
  std::atomic<bool> quit_ = false;
  int32_t observer_id_ = 0;
};

// Makes the HTTP client of a new downloader from its options and the policy flag.
using HttpClientMaker = std::function<std::shared_ptr<http::HttpClient>(
    const http::HttpClientOptions& options, bool policy_flag)>;

// One downloader per folder, made on first demand and kept until the process ends.
class DownloaderManager {
 public:
  std::shared_ptr<Downloader> GetDownloader(const nio::Path& folder, int thread_count,
                                            bool policy_flag);
  // For a caller that holds `mutex_`.
  std::shared_ptr<Downloader> FindDownloaderUnsafe(const std::string& key) const;
  // The maker of the clients of downloaders made later; without one, a plain client that meters
  // nothing.
  void SetHttpClientMaker(HttpClientMaker maker);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Downloader>> downloaders_;
  HttpClientMaker client_maker_;
};

// The process-wide manager's downloader of `folder`, made with its folder, HTTP client and threads
// when missing. Later calls for the same folder text get the same downloader, whatever they pass.
std::shared_ptr<Downloader> GetDownloaderFromManager(const nio::Path& folder, bool policy_flag,
                                                     int thread_count);
// The process-wide manager. The environment installs its client maker there, which the download
// layer cannot call itself, as the environment is built on it.
DownloaderManager& GetDownloaderManager();

}  // namespace brevane::docs::core::network::download
