// How the resource manager starts transfers, completes them and tells its listeners.
#include "collab/core/common/resource/manager/manager_impl.h"
#include "collab/core/common/resource/resource_errors.h"
#include "collab/core/common/resource/scheduler/transfer_tasks.h"

namespace brevane::docs::core::resource {
namespace {

using enum TransportTaskType;
using Listener = ResourceTransportListener;
using UrlJob = async::Job<std::string>;

// Who is told what about a transfer, by TransportTaskType.
struct Announcement {
  decltype(&Listener::OnResourceCacheStart) on_start;
  decltype(&Listener::OnResourceCacheFinish) on_finish;
  TransportState::Kind start;
  TransportState::Kind finish;
};

constexpr Announcement kAnnouncements[kTransportTaskTypeCount] = {
    {&Listener::OnResourceCacheStart, &Listener::OnResourceCacheFinish,
     TransportState::Kind::kCacheStart, TransportState::Kind::kCacheFinish},
    {&Listener::OnResourceUploadStart, &Listener::OnResourceUploadFinish,
     TransportState::Kind::kUploadStart, TransportState::Kind::kUploadFinish},
    {&Listener::OnResourceDownloadStart, &Listener::OnResourceDownloadFinish,
     TransportState::Kind::kDownloadStart, TransportState::Kind::kDownloadFinish},
};

}  // namespace

void DocsResourceManagerImpl::DispatchResource(const Transfer& transfer) {
  const ResourceStatus status = transfer.resource->status();
  if (status == ResourceStatus::kLocalOnly) CacheResource(transfer);
  if (status == ResourceStatus::kCached) UploadResource(transfer);
  if (status == ResourceStatus::kRemoteOnly) DownloadResource(transfer, kDefaultNetworkWaitTime);
}

std::shared_ptr<TransportTask> DocsResourceManagerImpl::CacheResource(const Transfer& transfer) {
  if (destroyed_) return nullptr;
  if (TaskRef task = scheduler_.QueryTask(transfer.meta.id, kCache)) return task;
  NotifyStart(kCache, transfer);

  const ErrorOr<TaskRef> task = ScheduleCacheTask(transfer);
  if (task.ok()) return *task;
  if (task.code() == AlreadyExistsError.code &&
      cache_->IsResourceCached(transfer.meta, GetDocsMeta(), std::nullopt)) {
    static_cast<void>(AdoptCachedFile(transfer));  // another job on this document was faster
  } else {
    static_cast<void>(NotifyFinish(kCache, transfer, task.error));
    kLogger.E("CacheResource url {}, cache open write error  {}", transfer.meta.url, task.code());
  }
  return nullptr;
}

ErrorOr<std::shared_ptr<TransportTask>> DocsResourceManagerImpl::ScheduleCacheTask(
    const Transfer& transfer) {
  // No listener runs under this lock: a running queue accepts the task, and executing it only
  // posts.
  const std::lock_guard lock(cache_task_mutex_);
  if (destroyed_) return BareLifecycleError();
  if (TaskRef task = scheduler_.QueryTask(transfer.meta.id, kCache)) return task;

  const DocsMeta docs = GetDocsMeta();
  ASSIGN_OR_RETURN(nio::RandomAccessSink sink, cache_->OpenForWrite(transfer.meta, docs));
  const auto finish = [weak = weak_from_this(), cache = cache_, transfer,
                       docs](const ErrorOr<void>& result) -> Result {
    if (const auto self = weak.lock()) return self->OnCacheFinish(transfer, result);
    static_cast<void>(cache->OnResourceWriteFinish(BareLifecycleError(), transfer.meta, docs));
    return BareLifecycleError();
  };
  const TaskRef task = std::make_shared<CacheTask>(finish, transfer.meta, std::move(sink),
                                                   origin_reader_, executor_->AsDispatcher());
  scheduler_.AddTask(task);
  return task;
}

ErrorOr<std::string> DocsResourceManagerImpl::OnCacheFinish(const Transfer& transfer,
                                                            const ErrorOr<void>& result) {
  const ErrorOr<void> stored = cache_->OnResourceWriteFinish(result, transfer.meta, GetDocsMeta());
  if (const ErrorRef& error = result.ok() ? stored.error : result.error) {
    kLogger.I("OnCacheFinish fail, err {}", error.code());
    return NotifyFinish(kCache, transfer, error);
  }
  return AdoptCachedFile(transfer);
}

ErrorOr<std::string> DocsResourceManagerImpl::AdoptCachedFile(const Transfer& transfer) {
  Result path = cache_->GetResourceCachePath(transfer.meta, GetDocsMeta(), std::nullopt);
  if (!path.ok()) {
    kLogger.I("OnCacheFinish Get cache path fail, err {}", path.code());
    return NotifyFinish(kCache, transfer, path);
  }
  transfer.resource->set_local_url(*path);
  static_cast<void>(NotifyFinish(kCache, transfer, path));
  DispatchResource(transfer);
  return path;
}

std::shared_ptr<TransportTask> DocsResourceManagerImpl::UploadResource(const Transfer& transfer) {
  if (destroyed_) return nullptr;
  if (TaskRef task = scheduler_.QueryTask(transfer.resource->GetIdWithInfo(), kUpload)) return task;
  NotifyStart(kUpload, transfer);

  const ResourceMeta& meta = transfer.meta;
  const DocsMeta docs = GetDocsMeta();
  const auto transporter = CopyOf(transporter_);
  const auto refuse = [&](const ErrorRef& error) -> TaskRef {
    static_cast<void>(NotifyFinish(kUpload, transfer, error));
    return nullptr;
  };
  if (docs.status == DocsStatus::kLocalOnly) {
    kLogger.I("UploadResource url {} failed, local docs status", meta.url);
    return refuse(LocalOnlyDocsError());
  }
  if (transporter == nullptr) {
    kLogger.I("UploadResource failed Invalid transporter, type {}, url {}, id {}", meta.type,
              meta.url, meta.id);
    return refuse(BareLifecycleError());
  }
  kLogger.I("UploadResource start, type {}, url {}, id {}", meta.type, meta.url, meta.id);
  const ErrorOr<nio::RandomAccessSource> source = cache_->OpenForRead(meta, docs);
  if (!source.ok()) {
    kLogger.I("UploadResource url {}, cache open read error {}", meta.url, source);
    return refuse(source.error);
  }

  const auto finish = [weak = weak_from_this(), transfer](const ErrorOr<ServiceResult>& result) {
    const auto self = weak.lock();
    return self ? self->OnUploadFinish(transfer, result) : BareLifecycleError();
  };
  const TaskRef task = std::make_shared<UploadTask>(finish, meta, docs, *source, transporter);
  scheduler_.AddTask(task);
  return task;
}

ErrorOr<std::string> DocsResourceManagerImpl::OnUploadFinish(const Transfer& transfer,
                                                             const ErrorOr<ServiceResult>& result) {
  const std::string& id = transfer.meta.id;
  if (!result.ok()) {
    kLogger.I("OnUploadFinish failed, id {}, err {}", id, result.code());
    return NotifyFinish(kUpload, transfer, result.error);
  }
  const ServiceType service = result->service_type;
  if (service != ServiceType::kEmbeddedObject && service != ServiceType::kDefault) {
    kLogger.E("OnUploadFinish Got wrong service type , id {}, service {}", id, service);
    return NotifyFinish(kUpload, transfer, NoRemoteCopyError());
  }
  transfer.resource->set_remote_url(result->url);
  if (transfer.resource->resource_type() != DocsResourceType::kAudio) {
    AddRemoteResource(transfer, result->url);
  }
  kLogger.I("OnUploadFinish success id {}, url {}", id, result->url);
  return NotifyFinish(kUpload, transfer, result->url);
}

ResourceMeta DocsResourceManagerImpl::BuildRemoteMeta(const ResourceMeta& meta,
                                                      const std::string& remote_url) {
  const bool is_audio = meta.type == DocsResourceType::kAudio;
  return {.type = meta.type,
          .url = remote_url,
          .id = is_audio ? meta.id : remote_url,
          .location = ResourceLocation::kRemote,
          .ext = is_audio ? meta.ext : GetResourceExtension(remote_url),
          .service_type = meta.service_type};
}

// Makes the uploaded file reachable under its remote address too.
void DocsResourceManagerImpl::AddRemoteResource(const Transfer& transfer,
                                                const std::string& remote_url) {
  const Result path = transfer.resource->local_url();
  if (!path.ok()) return;
  const ResourceMeta remote = BuildRemoteMeta(transfer.meta, remote_url);
  RecordResource(CreateResource(remote, *path, std::nullopt));
  kLogger.I("AddRemoteResource origin id {}, new id{}", transfer.meta.id, remote.id);
}

std::shared_ptr<TransportTask> DocsResourceManagerImpl::DownloadResource(const Transfer& transfer,
                                                                         int64_t wait_time) {
  if (destroyed_) return nullptr;
  const std::string key = transfer.resource->GetIdWithInfo();
  if (TaskRef task = scheduler_.QueryTask(key, kDownload)) {
    static_cast<DownloadTask&>(*task).set_wait_time(wait_time);
    return task;
  }
  NotifyStart(kDownload, transfer);

  const ResourceMeta& meta = transfer.meta;
  const auto transporter = CopyOf(transporter_);
  if (transporter == nullptr) {
    kLogger.I("DownloadResource failed Invalid transporter, type {}, url {}, id {}", meta.type,
              meta.url, meta.id);
    static_cast<void>(NotifyFinish(kDownload, transfer, BareLifecycleError()));
    return nullptr;
  }
  kLogger.I("DownloadResource start, type {}, url {}, id {}", meta.type, meta.url, meta.id);
  DownloadTask::Order order = {GetDocsMeta(), transfer.resource->resource_info()};
  const Result path = cache_->GetResourceCachePath(meta, order.docs_meta, order.info);
  if (!path.ok()) {
    static_cast<void>(NotifyFinish(kDownload, transfer, path));
    kLogger.I("DownloadResource url {}, cache open write error  {}", meta.url, path.code());
    return nullptr;
  }

  const auto weak = weak_from_this();
  order.save_path = nio::Path(*path);
  order.wait_time = wait_time;
  order.progress = [weak, transfer](int64_t first, int64_t second) {
    if (const auto self = weak.lock()) self->NotifyResourceDownloading(transfer, first, second);
  };
  const auto finish = [weak, transfer, path = *path](const ErrorOr<ServiceResult>& result) {
    const auto self = weak.lock();
    return self ? self->OnDownloadFinish(transfer, result, path) : BareLifecycleError();
  };
  const TaskRef task =
      std::make_shared<DownloadTask>(finish, meta, key, std::move(order), transporter);
  scheduler_.AddTask(task);
  return task;
}

ErrorOr<std::string> DocsResourceManagerImpl::OnDownloadFinish(const Transfer& transfer,
                                                               const ErrorOr<ServiceResult>& result,
                                                               const std::string& path) {
  if (!result.ok()) {
    kLogger.E("OnDownloadFinish failed , id {}, error {}", transfer.meta.id, result.code());
    return NotifyFinish(kDownload, transfer, result.error);
  }
  static_cast<void>(cache_->OnFileRenameFinish(transfer.meta, GetDocsMeta(), nio::Path(path)));
  transfer.resource->set_local_url(path);
  kLogger.I("OnDownloadFinish success , id {}", transfer.meta.id);
  return NotifyFinish(kDownload, transfer, path);
}

void DocsResourceManagerImpl::CancelDownload(const std::string& id) {
  scheduler_.CancelDownload(id);
}

UrlJob DocsResourceManagerImpl::FetchLocalUrl(const std::string& id, ActionPriority priority,
                                              bool start_if_missing, int64_t wait_time,
                                              const std::optional<ResourceInfo>& info) {
  const ResourceRef resource = FindResource(id, info);
  if (resource == nullptr) {
    kLogger.W("FetchLocalUrl cannot find resource, id {}", id);
    return UrlJob(InvalidResourceError());
  }
  if (resource->is_cached()) return UrlJob(resource->local_url());

  const bool remote = resource->remote_url().ok();
  if (const TaskRef task = remote ? scheduler_.QueryTask(resource->GetIdWithInfo(), kDownload)
                                  : scheduler_.QueryTask(id, kCache)) {
    return Join(task, priority);
  }
  // A transfer may have finished since the first look.
  if (resource->is_cached()) return UrlJob(resource->local_url());

  if (start_if_missing) {
    const Transfer transfer = {resource, resource->BuildMeta()};
    const TaskRef task = remote ? DownloadResource(transfer, wait_time) : CacheResource(transfer);
    if (task) return task->job();
    if (resource->is_cached()) return UrlJob(resource->local_url());
  } else {
    kLogger.W("FetchLocalUrl {} resource task not exist, id {}", remote ? "download" : "cache", id);
  }
  return UrlJob(remote ? NoDownloadTaskError() : NoCacheTaskError());
}

UrlJob DocsResourceManagerImpl::FetchRemoteUrl(const std::string& id, ActionPriority priority,
                                               bool upload_if_missing) {
  if (const TaskRef task = scheduler_.QueryTask(id, kUpload)) return Join(task, priority);
  const ResourceRef resource = FindResource(id, std::nullopt);
  if (resource == nullptr) {
    kLogger.E("FetchRemoteUrl cannot find resource {}", id);
    return UrlJob(InvalidResourceError());
  }
  Result url = resource->remote_url();
  if (url.ok() || !upload_if_missing) return UrlJob(std::move(url));
  const TaskRef task = UploadResource({resource, resource->BuildMeta()});
  return task ? task->job() : UrlJob(NoUploadTaskError());
}

// The job of a scheduled task, whose priority becomes the caller's.
UrlJob DocsResourceManagerImpl::Join(const TaskRef& task, ActionPriority priority) {
  using enum TransportTaskPriority;
  const bool urgent = priority != ActionPriority::kNormal;
  if (urgent || task->priority() != kLow) {
    scheduler_.ModifyTaskPriority(task->id(), task->type(), urgent ? kHigh : kLow);
    kLogger.I("AdjustTaskPriority task type {}, priority {}, id {}", task->type(), priority,
              task->resource_meta().id);
  }
  return task->job();
}

void DocsResourceManagerImpl::NotifyStart(TransportTaskType type, const Transfer& transfer) {
  const Announcement& announcement = kAnnouncements[static_cast<size_t>(type)];
  const DocsMeta docs = GetDocsMeta();
  for (const auto& listener : CopyOf(listeners_)) {
    std::invoke(announcement.on_start, *listener, docs, transfer.meta);
  }
  transfer.resource->Notify({.kind = announcement.start, .docs_meta = docs});
}

void DocsResourceManagerImpl::NotifyResourceDownloading(const Transfer& transfer, int64_t first,
                                                        int64_t second) {
  const DocsMeta docs = GetDocsMeta();
  for (const auto& listener : CopyOf(listeners_)) {
    listener->OnResourceDownloading(docs, transfer.meta, first, second);
  }
  transfer.resource->Notify(
      {.kind = TransportState::Kind::kDownloading, .docs_meta = docs, .progress = {first, second}});
}

ErrorOr<std::string> DocsResourceManagerImpl::NotifyFinish(TransportTaskType type,
                                                           const Transfer& transfer,
                                                           Result result) {
  const Announcement& announcement = kAnnouncements[static_cast<size_t>(type)];
  const DocsMeta docs = GetDocsMeta();
  transfer.resource->set_result(type, result);
  for (const auto& listener : CopyOf(listeners_)) {
    std::invoke(announcement.on_finish, *listener, docs, transfer.meta, result);
  }
  transfer.resource->Notify({announcement.finish, result.code(), docs});
  return result;
}

}  // namespace brevane::docs::core::resource
