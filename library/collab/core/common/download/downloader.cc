/*
 * Joins requests for one resource into a shared task, runs the tasks on a priority scheduler and
 * hands out one downloader per folder. Commit attaches a request to the resource's task, or makes
 * a new task and schedules it; a finished task comes back through its completion callback, which
 * removes it from the map. The mutex guards that map, and the callback takes it, so Cancel and
 * Quit act on tasks without holding it. Callbacks hold the downloader weakly, so neither a task
 * nor the network observer keeps it alive.
 */
#include "collab/core/common/download/downloader.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/base/async/dispatcher.h"
#include "collab/core/base/network/service/connectivity_service.h"
#include "collab/core/common/device/file_system.h"

namespace brevane::docs::core::network::download {
namespace {

constexpr Logger kDownloadLogger{"Download"};
constexpr Logger kDownloadManagerLogger{"DownloaderManager"};
constexpr int64_t kDownloadTimeoutMs = 30000;

}  // namespace

std::function<bool(const std::string&, const std::string&)> CreateHttpExpireIndicator() {
  return [](const std::string&, const std::string& data) {
    const ErrorOr<HttpResource> record = ParseHttpResource(data);
    return record.ok() && record->IsExpired();
  };
}

Downloader::Downloader(const nio::Path& folder, std::shared_ptr<http::HttpClient> client,
                       int thread_count)
    : file_cache_(std::make_shared<cache::FileCache>(folder, CreateHttpExpireIndicator())),
      scheduler_(
          std::make_shared<scheduler::PriorityScheduler>(thread_count, thread_count, "download")),
      http_client_(std::move(client)) {
  // The job holds the cache and not the downloader, so it does not depend on the downloader's
  // lifetime.
  static_cast<void>(scheduler_->Commit(scheduler::kUrgentPriority,
                                       [cache = file_cache_] { cache->CheckInit(0); }));
}

std::shared_ptr<Downloader> Downloader::Create(const nio::Path& folder,
                                               std::shared_ptr<http::HttpClient> client,
                                               int thread_count) {
  auto downloader = std::make_shared<Downloader>(folder, std::move(client), thread_count);
  const std::weak_ptr<Downloader> weak = downloader;
  downloader->observer_id_ = ConnectivityService::Global()->AddObserver(
      [weak](const NetworkInfo& previous, const NetworkInfo& current) {
        if (const auto watching = weak.lock()) {
          watching->OnNetworkStatus(previous.status, current.status);
        }
      });
  return downloader;
}

Downloader::~Downloader() {
  Quit();
  if (observer_id_ != 0) ConnectivityService::Global()->RemoveObserver(observer_id_);
}

int Downloader::Commit(DownloadRequest request, int priority) {
  if (request.GetSavePath().empty()) {
    // Posted rather than called here, so the callback does not run inside the caller's Commit.
    // This check comes before the quit check, so an empty path is answered even after Quit.
    async::Dispatcher::Default().Post({}, [request] {
      kDownloadLogger.E("download failed because of empty save path. {}",
                        request.GetUrlResource().url.Redacted());
      request.NotifyDownloadResult(InvalidArgumentError());
    });
    return 0;
  }
  if (quit_.load()) return 0;
  const std::lock_guard lock(mutex_);
  // Asked again because Quit may have come while this call waited for the lock.
  if (quit_.load()) return 0;
  const UrlResource resource = request.GetUrlResource();
  kDownloadLogger.I("commit url={}", resource.url.Redacted());

  if (const auto found = tasks_.find(resource); found != tasks_.end()) {
    const std::shared_ptr<DownloadTask>& task = found->second;
    // A task that has finished but is still in the map returns 0, and the request falls through to
    // a new task.
    if (const int id = task->AddRequest(request, priority); id != 0) {
      // A waiting task moves up to the highest priority of its requests.
      if (task->state() == 0) {
        static_cast<void>(scheduler_->Commit(scheduler::Priority{task->request_priority()}, task));
      }
      return id;
    }
  }
  const std::weak_ptr<Downloader> weak = weak_from_this();
  const auto task = std::make_shared<DownloadTask>(
      resource, http_client_, file_cache_,
      [weak](std::shared_ptr<DownloadTask> finished, const ErrorOr<nio::Path>&) {
        if (const auto downloader = weak.lock()) downloader->OnTaskCompleted(finished);
      });
  const int id = task->AddRequest(request, priority);
  // Replaces a finished task's entry, which a plain insert would keep. If that task's completion
  // comes later, it finds another pointer here and leaves the new entry alone.
  tasks_.insert_or_assign(task->url_resource(), task);
  if (task->state() == 0) {
    static_cast<void>(scheduler_->Commit(scheduler::Priority{task->request_priority()}, task));
  }
  return id;
}

void Downloader::Cancel(const UrlResource& resource, int request_id) {
  kDownloadLogger.I("cancel request. url={} id={}", resource.url.Redacted(), request_id);
  // The task is copied out and cancelled without the lock. Cancelling its last request finishes it
  // on this thread, and OnTaskCompleted then locks the same mutex, which would deadlock.
  std::shared_ptr<DownloadTask> task;
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = tasks_.find(resource); found != tasks_.end()) task = found->second;
  }
  if (task) task->CancelRequest(request_id);
}

void Downloader::OnTaskCompleted(const std::shared_ptr<DownloadTask>& task) {
  const std::lock_guard lock(mutex_);
  // A newer task of the key keeps its entry.
  if (const auto found = tasks_.find(task->url_resource());
      found != tasks_.end() && found->second == task) {
    tasks_.erase(found);
  }
}

void Downloader::OnNetworkStatus(NetworkStatus, NetworkStatus current) {
  if (quit_.load()) return;
  const std::lock_guard lock(mutex_);
  if (current == NetworkStatus::kUnavailable && !quit_.load()) {
    http_client_->ClearConnectionPool();
  }
}

void Downloader::Quit() {
  // Only the first call gets through, so the destructor can call Quit again after an explicit one.
  // The mutex is not taken, as OnTaskCompleted needs it when a stopped task reports back.
  if (quit_.exchange(true)) return;
  kDownloadLogger.I("downloader quit");
  scheduler_->Quit();
}

nio::Path Downloader::GetPath() const { return file_cache_->GetCachePath(""); }

std::shared_ptr<Downloader> DownloaderManager::GetDownloader(const nio::Path& folder,
                                                             int thread_count, bool policy_flag) {
  const std::lock_guard lock(mutex_);
  const std::string& key = folder.text();
  if (auto found = FindDownloaderUnsafe(key)) {
    kDownloadManagerLogger.D("Found downloader for:{}", key);
    return found;
  }
  kDownloadManagerLogger.D("Make downloader for:{}", key);
  const ErrorOr<size_t> made = device::GetGlobalRegulatedFileSystem()->NewDirectory(
      folder, {.recursive = nio::RecursiveOption::kRecursive,
               .exist_option = nio::ExistOption::kSkipIfExists});
  // A failure here is only logged; the caller still gets a downloader.
  if (!made.ok()) {
    kDownloadManagerLogger.E("ensure downloader directory failed. dir={} res={}", key,
                             made.ToString());
  }
  // The concurrency is one above the thread count, so 4 threads give 5.
  const http::HttpClientOptions options{
      .socket_options = {kDownloadTimeoutMs, kDownloadTimeoutMs, kDownloadTimeoutMs},
      .concurrency = thread_count + 1,
      .retry_count = 0};
  // The maker runs under the mutex, so it must not call back into this manager. The plain client
  // ignores the policy flag.
  const auto client = client_maker_ ? client_maker_(options, policy_flag)
                                    : std::make_shared<http::HttpClient>(options);
  auto downloader = Downloader::Create(folder, client, thread_count);
  downloaders_[key] = downloader;
  return downloader;
}

// Takes no lock itself: GetDownloader already holds the mutex, and one thread cannot lock a
// std::mutex twice.
std::shared_ptr<Downloader> DownloaderManager::FindDownloaderUnsafe(const std::string& key) const {
  const auto found = downloaders_.find(key);
  return found == downloaders_.end() ? nullptr : found->second;
}

void DownloaderManager::SetHttpClientMaker(HttpClientMaker maker) {
  const std::lock_guard lock(mutex_);
  client_maker_ = std::move(maker);
}

DownloaderManager& GetDownloaderManager() {
  // Never deleted, so the manager and its downloaders are not torn down by static destruction at
  // exit.
  static DownloaderManager* const manager = new DownloaderManager;
  return *manager;
}

std::shared_ptr<Downloader> GetDownloaderFromManager(const nio::Path& folder, bool policy_flag,
                                                     int thread_count) {
  return GetDownloaderManager().GetDownloader(folder, thread_count, policy_flag);
}

}  // namespace brevane::docs::core::network::download
