// What a caller builds to have one resource downloaded: the resource, where the finished file goes,
// the handlers that hear the outcome and the progress, and a verifier of the response. A request
// is a handle: copies share one DownloadRequestImpl. Set everything before committing it; the task
// then reads it from its own thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/network/http/http_response.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/download/http_resource.h"
#include "collab/core/common/download/url_resource.h"

namespace brevane::docs::core::network::download {

inline constexpr ErrorConst RequestCanceledError{17701, "request has been cancelled"};

// What a request receives on success.
struct DownloadResponse {
  nio::Path path;  // the cache file
  HttpResource resource;
};

using DownloadCompleteHandler = std::function<void(const UrlResource&, ErrorOr<DownloadResponse>)>;
// (resource, total bytes, bytes so far)
using DownloadProgressHandler = std::function<void(const UrlResource&, long long, long long)>;
// False fails the download.
using DownloadVerifier = std::function<bool(const UrlResource&, const http::HttpResponse&)>;

class DownloadRequestImpl {
 public:
  DownloadRequestImpl(const UrlResource& resource, DownloadCompleteHandler complete_handler,
                      DownloadProgressHandler progress_handler, DownloadVerifier verifier);

  // Fails with RequestCanceledError when the request was cancelled first.
  ErrorOr<void> AttachToTask(int id, const std::shared_ptr<void>& task);
  // Marks the request cancelled for good and takes it out of its task, which answers it with
  // RequestCanceledError on this thread. No lock of the request is held meanwhile, so the
  // complete handler may call anything.
  void Cancel();
  // The request's own file system, else the process-wide one.
  std::shared_ptr<device::RegulatedFileSystem> GetFileSystem() const;
  // Calls the complete handler, if any. Whoever calls it decides that the request hears this.
  void NotifyDownloadResult(const ErrorOr<DownloadResponse>& result) const;

  const UrlResource url_resource_;
  DownloadCompleteHandler complete_handler_;
  DownloadProgressHandler progress_handler_;
  DownloadVerifier verifier_;
  nio::Path save_path_;
  int request_id_ = 0;
  std::mutex mutex_;  // serialises AttachToTask and Cancel
  std::atomic<bool> canceled_ = false;
  std::weak_ptr<void> task_;
  int priority_ = 1;
  std::string refer_;
  std::chrono::nanoseconds network_wait_timeout_ = std::chrono::seconds(10);
  std::shared_ptr<device::RegulatedFileSystem> file_system_;
};

class DownloadRequest {
 public:
  DownloadRequest(const UrlResource& resource, const DownloadCompleteHandler& complete_handler,
                  const DownloadProgressHandler& progress_handler = {},
                  const DownloadVerifier& verifier = {});

  void SetCompleteHandler(const DownloadCompleteHandler& handler);
  void SetProgressHandler(const DownloadProgressHandler& handler);
  void SetVerifier(const DownloadVerifier& verifier);
  void SetFileSystem(const std::shared_ptr<device::RegulatedFileSystem>& file_system);
  void SetSavePath(const nio::Path& path);
  // Sent as "Referer".
  void SetRefer(const std::string& refer);
  // How long the download may wait for the network to come back before it fails.
  void SetNetworkWaitTimeout(std::chrono::nanoseconds timeout);

  // 0 until the request is attached to a task.
  int GetRequestId() const;
  UrlResource GetUrlResource() const;
  nio::Path GetSavePath() const;
  std::shared_ptr<device::RegulatedFileSystem> GetFileSystem() const;
  std::chrono::nanoseconds GetNetworkWaitTimeout() const;

  void Cancel();
  void NotifyDownloadResult(const ErrorOr<DownloadResponse>& result) const;

  const std::shared_ptr<DownloadRequestImpl>& impl() const { return impl_; }

 private:
  std::shared_ptr<DownloadRequestImpl> impl_;
};

}  // namespace brevane::docs::core::network::download
