// Fetches one resource for every download request joined to it. The whole download runs on the
// thread that calls OnStart: a complete, fresh cache file is delivered at once; a partial one is
// resumed with a range request that the resource's validator guards; otherwise the body is
// streamed from the response into the cache file, chunk by chunk, never whole in memory. The
// finished file is moved or copied to the requests' save paths, and each request is answered once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/scheduler/priority_scheduler.h"
#include "collab/core/common/download/cache/file_cache.h"
#include "collab/core/common/download/download_request.h"
#include "collab/core/common/download/http_resource.h"

namespace brevane::docs::core::network::download {

inline constexpr ErrorConst InvalidPartialResponseError{17702, "invalid partial response"};
inline constexpr ErrorConst InvalidFileSizeError{17703, "file size invalid"};
inline constexpr ErrorConst CacheFileExpiredError{17704, "cache file has been expired"};
inline constexpr ErrorConst CacheError{17705, "cache error"};
inline constexpr ErrorConst VerifyResponseFailed{17706, "verify http response failed"};
inline constexpr ErrorConst CacheFileOpenFailed{17707, "cache file open failed"};

// A failure that looks like a network outage makes the task wait for the network once, for the
// shortest network wait timeout of its requests, and start over.

// A cache entry as the task sees it.
struct ResourceCacheInfo {
  HttpResource resource;
  nio::Path path;
  nio::FileStatus status;  // its size is the bytes in the cache file
};
std::string ToString(const ResourceCacheInfo& info);

// Copies `source` into `sink` in chunks of at most 1 MiB until the source ends, asking
// `progress` with the count so far before each chunk (false cancels), and refusing to write more
// than `budget` bytes (DeviceResourceReachedLimit). A failure carries the count written.
ErrorOr<long long> WriteToSink(nio::Source source, nio::RandomAccessSink sink,
                               const std::function<bool(long long)>& progress,
                               long long budget = INT64_MAX);

// A task of the downloader's scheduler that completes itself when it has finished.
class DownloadTask : public scheduler::PriorityTask,
                     public std::enable_shared_from_this<DownloadTask> {
 public:
  // Called once when the task has finished, with its outcome.
  using CompleteCallback =
      std::function<void(std::shared_ptr<DownloadTask>, const ErrorOr<nio::Path>&)>;

  // Locks the resource's cache entry until the task goes.
  DownloadTask(const UrlResource& resource, const std::shared_ptr<http::HttpClient>& client,
               const std::shared_ptr<cache::FileCache>& file_cache, CompleteCallback callback);
  ~DownloadTask() override;

  // The request's id, or 0 when it is not attached: the task has finished, or the request was
  // cancelled. While the task waits, its priority rises to the highest of its requests.
  int AddRequest(const DownloadRequest& request, int priority);
  // Answers the request with RequestCanceledError; the last one stops the task.
  void CancelRequest(int id);
  void UpdatePriority();

  // Runs the download on the calling thread; only the first call does anything.
  void OnStart() override;
  // Answers every request with RequestCanceledError; for a task dropped before it started.
  void OnStop() override;

  void OnTaskProgress(long long total, long long current);
  ErrorOr<ResourceCacheInfo> GetResourceCacheInfo(const UrlResource& resource);
  std::string GetRefer();
  std::chrono::nanoseconds GetNetworkWaitTimeout();

  const UrlResource& url_resource() const { return url_resource_; }
  // 0 waiting, 1 running, 2 finished.
  int state() const { return state_.load(); }
  // The highest priority of the requests while the task waits.
  int request_priority() const;

 private:
  using RequestMap = std::map<int, std::shared_ptr<DownloadRequestImpl>>;

  void Perform();
  ErrorOr<ResourceCacheInfo> HandleHttpResponse(const ErrorOr<http::HttpResponse>& response);
  ErrorOr<void> VerifyHttpResponse(const http::HttpResponse& response);
  void HandleDownloadResult(const ErrorOr<ResourceCacheInfo>& result);
  void OnTaskSucceed(ResourceCacheInfo info);
  void OnTaskFailed(const ErrorOr<void>& error);
  void OnTaskFinished(const ErrorOr<void>& result);
  // Waits once for the network, then tries again; false when no request allows a wait.
  bool RetryForWaitNetwork();
  void ProcessFileAndNotify(const RequestMap& requests, const ResourceCacheInfo& info);
  RequestMap CopyRequests();
  RequestMap TakeRequests();
  int HighestPriorityLocked() const;

  const UrlResource url_resource_;
  const std::shared_ptr<http::HttpClient> http_client_;
  const std::shared_ptr<cache::FileCache> file_cache_;
  mutable std::mutex mutex_;
  std::atomic<int> request_id_ = 0;
  std::atomic<bool> started_ = false;
  std::atomic<bool> stopped_ = false;
  std::atomic<int> state_ = 0;
  RequestMap requests_;
  const CompleteCallback complete_callback_;
  bool partial_retried_ = false;
  bool network_waited_ = false;
  int priority_ = 0;
};

}  // namespace brevane::docs::core::network::download
