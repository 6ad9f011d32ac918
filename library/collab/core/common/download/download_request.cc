/*
 * Holds the state of one download request and links it to the task that serves it. The public
 * handle works on a shared implementation object, and the task keeps that same object to read
 * settings from and to deliver the result through. Attaching stores an id and a weak pointer to
 * the task; cancelling uses that pair to leave the task again. When both locks are needed, the
 * task's mutex is taken first and the request's second, so cancelling must let go of its own
 * before it calls the task.
 */
#include "collab/core/common/download/download_request.h"

#include "bedrock/logging/log.h"
#include "collab/core/common/download/download_task.h"

namespace brevane::docs::core::network::download {
namespace {

constexpr Logger kRequestLogger{"DownloadRequest"};

}  // namespace

// The save path starts empty, which DownloadTask reads as "no copy wanted": such a request is
// handed the cache file itself.
DownloadRequestImpl::DownloadRequestImpl(const UrlResource& resource,
                                         DownloadCompleteHandler complete_handler,
                                         DownloadProgressHandler progress_handler,
                                         DownloadVerifier verifier)
    : url_resource_(resource),
      complete_handler_(std::move(complete_handler)),
      progress_handler_(std::move(progress_handler)),
      verifier_(std::move(verifier)),
      save_path_(nio::GetLocalPathPrinciple(), "") {}

// Runs with the task's mutex held, called from AddRequest. The task is kept only as a weak
// pointer, because the task owns its requests and a strong one would make a cycle that frees
// neither.
ErrorOr<void> DownloadRequestImpl::AttachToTask(int id, const std::shared_ptr<void>& task) {
  const std::lock_guard lock(mutex_);
  if (canceled_.load()) {
    kRequestLogger.E("fail attach to task because of canceled. id={} url={}", request_id_,
                     url_resource_.url.Redacted());
    return RequestCanceledError();
  }
  kRequestLogger.I("download request attach to task. id={} url={}", id,
                   url_resource_.url.Redacted());
  // Id and task are stored under one lock, so Cancel reads either a matching pair or none.
  request_id_ = id;
  task_ = task;
  return {};
}

void DownloadRequestImpl::Cancel() {
  std::shared_ptr<void> task;
  int id = 0;
  {
    const std::lock_guard lock(mutex_);
    // A repeated cancel ends here, so the task is asked to drop the request at most once.
    if (canceled_.load()) return;
    kRequestLogger.I("download request cancel. id={} url={}", request_id_,
                     url_resource_.url.Redacted());
    canceled_.store(true);
    // The strong pointer keeps the task alive through the call made after the lock is released. It
    // is null if the request was never attached or its task is gone, and then setting the flag is
    // all that happens.
    task = task_.lock();
    id = request_id_;
  }
  // Outside the lock, which AddRequest takes inside the task's: a request attached before it was
  // cancelled is taken out of its task now, and one attached later is refused.
  if (task != nullptr && id != 0) static_cast<DownloadTask*>(task.get())->CancelRequest(id);
}

std::shared_ptr<device::RegulatedFileSystem> DownloadRequestImpl::GetFileSystem() const {
  return file_system_ ? file_system_ : device::GetGlobalRegulatedFileSystem();
}

// Takes no lock and keeps no record of having been called, so a second call would reach the
// handler again.
void DownloadRequestImpl::NotifyDownloadResult(const ErrorOr<DownloadResponse>& result) const {
  if (complete_handler_) complete_handler_(url_resource_, result);
}

DownloadRequest::DownloadRequest(const UrlResource& resource,
                                 const DownloadCompleteHandler& complete_handler,
                                 const DownloadProgressHandler& progress_handler,
                                 const DownloadVerifier& verifier)
    : impl_(std::make_shared<DownloadRequestImpl>(resource, complete_handler, progress_handler,
                                                  verifier)) {}

void DownloadRequest::SetCompleteHandler(const DownloadCompleteHandler& handler) {
  const auto impl = impl_;
  impl->complete_handler_ = handler;
}
void DownloadRequest::SetProgressHandler(const DownloadProgressHandler& handler) {
  const auto impl = impl_;
  impl->progress_handler_ = handler;
}
void DownloadRequest::SetVerifier(const DownloadVerifier& verifier) {
  const auto impl = impl_;
  impl->verifier_ = verifier;
}
void DownloadRequest::SetFileSystem(
    const std::shared_ptr<device::RegulatedFileSystem>& file_system) {
  const auto impl = impl_;
  impl->file_system_ = file_system;
}
void DownloadRequest::SetSavePath(const nio::Path& path) {
  const auto impl = impl_;
  impl->save_path_ = path;
}
void DownloadRequest::SetRefer(const std::string& refer) {
  const auto impl = impl_;
  impl->refer_ = refer;
}
void DownloadRequest::SetNetworkWaitTimeout(std::chrono::nanoseconds timeout) {
  const auto impl = impl_;
  impl->network_wait_timeout_ = timeout;
}

int DownloadRequest::GetRequestId() const { return impl_->request_id_; }
UrlResource DownloadRequest::GetUrlResource() const { return impl_->url_resource_; }
nio::Path DownloadRequest::GetSavePath() const { return impl_->save_path_; }
std::shared_ptr<device::RegulatedFileSystem> DownloadRequest::GetFileSystem() const {
  return impl_->GetFileSystem();
}
std::chrono::nanoseconds DownloadRequest::GetNetworkWaitTimeout() const {
  return impl_->network_wait_timeout_;
}

void DownloadRequest::Cancel() {
  const auto impl = impl_;
  impl->Cancel();
}

void DownloadRequest::NotifyDownloadResult(const ErrorOr<DownloadResponse>& result) const {
  const auto impl = impl_;
  impl->NotifyDownloadResult(result);
}

}  // namespace brevane::docs::core::network::download
