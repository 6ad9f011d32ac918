/*
 * Carries out the transfers: copies a local resource into a sink, hands an open source to the
 * transporter, or has a download written to a file. Execute starts the work, and the outcome comes
 * back through Notify. Callbacks hold their task weakly, so it may be gone before they run; the
 * sink or source it was given is closed all the same. A download can also be cancelled or given a
 * new wait time from other threads while it is being started, so that state has its own mutex.
 */
#include "collab/core/common/resource/scheduler/transfer_tasks.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::core::resource {
namespace {

constexpr Logger kDownloadTaskLogger{"DownloadTask"};
// 524288 bytes per read, so a large file is not taken into memory whole.
constexpr int64_t kCopyChunkSize = 512 * 1024;

}  // namespace

CacheTask::CacheTask(CompletionFn completion_fn, const ResourceMeta& meta,
                     nio::RandomAccessSink sink, std::shared_ptr<OriginResourceReader> reader,
                     async::Dispatcher dispatcher)
    : BaseTransportTask(TransportTaskType::kCache, std::move(completion_fn), meta.id, meta),
      sink_(std::move(sink)),
      origin_reader_(std::move(reader)),
      dispatcher_(std::move(dispatcher)) {}

// Matters for a task that goes away before its copy has run; otherwise the sink is already gone
// and nothing happens.
CacheTask::~CacheTask() { static_cast<void>(CloseSink()); }

void CacheTask::Execute() {
  // The copy is left to the dispatcher, because Execute runs on whichever thread adds or finishes
  // a task.
  dispatcher_.Post({}, [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (self == nullptr) return;
    const ErrorOr<void> copied = self->DoCache();
    // Closing comes before Notify, so whoever hears of the end finds the file complete. A failed
    // close fails the task, but an error from the copy takes precedence.
    const ErrorOr<void> closed = self->CloseSink();
    self->Notify(copied.ok() ? closed : copied);
  });
}

void CacheTask::Abandon(ErrorRef error) {
  static_cast<void>(CloseSink());
  BaseTransportTask::Abandon(std::move(error));
}

ErrorOr<void> CacheTask::DoCache() {
  ASSIGN_OR_RETURN(const nio::Source source, nio::Scoped(origin_reader_->Open(resource_meta())));
  const nio::Buffer buffer;
  while (true) {
    const ErrorOr<int64_t> read = source.Read(buffer, kCopyChunkSize);
    // End of file is the normal way out of the loop, so it is tested before the result is treated
    // as an error.
    if (nio::IsEndOfFile(read)) return {};
    RETURN_IF_ERROR(read);
    RETURN_IF_ERROR(nio::WriteAll(*sink_, buffer, buffer.Size()));
  }
}

ErrorOr<void> CacheTask::CloseSink() {
  // The member is emptied before the close, so the sink is closed once at most, and a later call
  // reports success.
  return sink_ ? std::exchange(sink_, std::nullopt)->Close() : ErrorOr<void>();
}

UploadTask::UploadTask(CompletionFn completion_fn, const ResourceMeta& meta, DocsMeta docs_meta,
                       nio::RandomAccessSource source,
                       std::shared_ptr<ResourceTransporter> transporter)
    : BaseTransportTask(TransportTaskType::kUpload, std::move(completion_fn), meta.id, meta),
      docs_meta_(std::move(docs_meta)),
      source_(std::move(source)),
      transporter_(std::move(transporter)) {}

// Only a task that never executed still has its source.
UploadTask::~UploadTask() {
  if (source_) static_cast<void>(source_->Close());
}

// May run only once: it takes the source out, and a second call would dereference an empty
// optional.
void UploadTask::Execute() {
  // The transporter may still be reading after this task is gone.
  const nio::RandomAccessSource source = *std::exchange(source_, std::nullopt);
  transporter_->Upload(resource_meta(), docs_meta_, source)
      .Then([weak = weak_from_this(), source](const ErrorOr<ServiceResult>& result) {
        // The callback has its own handle, so the source is closed even if the task no longer
        // exists.
        static_cast<void>(source.Close());
        if (const auto self = weak.lock()) self->Notify(result);
      });
}

DownloadTask::DownloadTask(CompletionFn completion_fn, const ResourceMeta& meta, std::string id,
                           Order order, std::shared_ptr<ResourceTransporter> transporter)
    : BaseTransportTask(TransportTaskType::kDownload, std::move(completion_fn), std::move(id),
                        meta),
      order_(std::move(order)),
      transporter_(std::move(transporter)),
      wait_time_(order_.wait_time) {}

DownloadTask::~DownloadTask() {
  // Nobody is left to receive the result, so a download still running is stopped.
  if (!ended()) Cancel();
}

ErrorOr<std::shared_ptr<DownloadJob>> DownloadTask::StartDownload(int64_t wait_time) {
  // The file goes to the save path, so its folder has to exist before the transporter starts.
  const auto made = nio::GetLocalFileSystem().NewDirectory(order_.save_path.GetParent(),
                                                           {nio::RecursiveOption::kRecursive});
  if (!made.ok()) {
    kDownloadTaskLogger.E("create download directory failed. {}", made);
    return made.error;
  }
  auto started = transporter_->Download(resource_meta(), order_.docs_meta, order_.info,
                                        order_.save_path, wait_time, order_.progress);
  if (!started.ok()) kDownloadTaskLogger.E("download job failed. {}", started);
  return started;
}

void DownloadTask::Execute() {
  std::unique_lock lock(mutex_);
  // The transporter is called with this copy and without the lock, so Cancel and set_wait_time
  // need not wait for it.
  const int64_t wait_time = wait_time_;
  lock.unlock();

  const auto started = StartDownload(wait_time);
  if (!started.ok()) return Notify(started.error);
  const std::shared_ptr<DownloadJob> download = *started;

  // Catch up with what was asked for while the transporter was being called.
  lock.lock();
  const bool cancelled = cancelled_;
  // A Cancel during the start found no job and could only set the flag. The job is then not stored
  // but cancelled at the end.
  if (!cancelled) download_job_ = download;
  // If Download got 5000 and set_wait_time(100) came meanwhile, there was no job to tell, so the
  // 100 is passed on here.
  if (wait_time_ != wait_time) download->SetNetworkWaitTimeout(wait_time_);
  lock.unlock();

  download->GetJob().Then([weak = weak_from_this()](const ErrorOr<ServiceResult>& result) {
    if (const auto self = weak.lock()) self->Notify(result);
  });
  // Comes after Then; the job completes even when cancelled, and that result ends the task.
  if (cancelled) download->Cancel();
}

void DownloadTask::Cancel() {
  std::unique_lock lock(mutex_);
  cancelled_ = true;
  // Moving the job out means a second Cancel does not reach it again. The flag remains for an
  // Execute that has yet to store its job.
  const std::shared_ptr<DownloadJob> download = std::move(download_job_);
  lock.unlock();
  if (download) download->Cancel();
}

void DownloadTask::set_wait_time(int64_t wait_time) {
  const std::lock_guard lock(mutex_);
  // Before there is a job, the value waits here for Execute to pick up.
  wait_time_ = wait_time;
  if (download_job_) download_job_->SetNetworkWaitTimeout(wait_time);
}

}  // namespace brevane::docs::core::resource
