/*
 * Serves synchronisation requests one after another, each through a resource manager of its own.
 * CheckToSyncNext moves the front request into current_sync_, DoSync starts its resources, and
 * each finished transfer returns as a posted step to HandleTransportFinish, which reports the
 * request once nothing is open and takes the next. The open resources in current_sync_ double as
 * the busy mark, while sync_result_ collects what has settled. listener_ ties finishes to the
 * present manager, so those of an earlier one are dropped.
 */
#include "collab/core/common/resource/service/synchronizer.h"

#include <utility>

#include "collab/core/common/resource/resource_errors.h"
#include "collab/core/common/resource/resource_transporter.h"

namespace brevane::docs::core::resource {

// Carries the finishes of one manager's transfers over to the service's thread.
class ResourceSynchronizer::TransportListener final
    : public ResourceTransportListener,
      public std::enable_shared_from_this<TransportListener> {
 public:
  explicit TransportListener(std::function<void(Host::Step)> post) : post_(std::move(post)) {}

  void OnResourceCacheFinish(const DocsMeta& docs, const ResourceMeta& meta,
                             const Result& result) override {
    if (!result.ok()) Settle(docs, meta, result);  // a success is followed by the upload
  }
  void OnResourceUploadFinish(const DocsMeta& docs, const ResourceMeta& meta,
                              const Result& result) override {
    Settle(docs, meta, result);
  }
  void OnResourceDownloadFinish(const DocsMeta& docs, const ResourceMeta& meta,
                                const Result& result) override {
    Settle(docs, meta, result);
  }

 private:
  void Settle(const DocsMeta& docs, const ResourceMeta& meta, const Result& result) {
    // The arguments are copied because the step runs after this call has returned. Holding self
    // keeps this listener's address from being reused, so the comparison cannot match a later
    // listener by chance.
    post_([self = shared_from_this(), docs, meta, result](ResourceSynchronizer& synchronizer) {
      // Otherwise its request has ended or been paused meanwhile, and another may have begun.
      if (synchronizer.listener_ == self) synchronizer.HandleTransportFinish(docs, meta, result);
    });
  }

  const std::function<void(Host::Step)> post_;
};

void ResourceSynchronizer::Enqueue(SyncDocsInfo info) {
  sync_queue_.push_back(std::move(info));
  CheckToSyncNext();
}

// The request stays current with its open resources and the results so far. If one of three
// resources had settled, Resume starts the other two, and the final report still holds all three.
void ResourceSynchronizer::Pause() {
  paused_ = true;
  DestroySyncManager();
}

void ResourceSynchronizer::Resume() {
  // Without this check, a Resume with no Pause before it would replace the manager of a running
  // request and start its open resources again.
  if (!std::exchange(paused_, false)) return;
  DoSync();
  CheckToSyncNext();
}

// Documents are matched by local_id. When the current request matches, only that one is cancelled
// and the next is started; otherwise every queued request of the document is cancelled.
void ResourceSynchronizer::Cancel(const DocsMeta& docs) {
  if (docs.local_id == current_sync_.docs_meta.local_id) {
    DestroySyncManager();
    NotifyCurrentTaskCanceled();
    CheckToSyncNext();
    kServiceLogger.I("CancelSync pause current doc {}", docs.id);
    return;
  }
  sync_queue_.remove_if([&](const SyncDocsInfo& info) {
    if (info.docs_meta.local_id != docs.local_id) return false;
    NotifySyncCanceled(info, {info.id, info.docs_meta});
    return true;
  });
}

// Reports the current request first, then the queued ones in order. The queue is emptied only
// afterwards, by Stop, which itself reports nothing.
void ResourceSynchronizer::ClearTasks() {
  DestroySyncManager();
  NotifyCurrentTaskCanceled();
  for (const SyncDocsInfo& info : sync_queue_) NotifySyncCanceled(info, {info.id, info.docs_meta});
  Stop();
}

void ResourceSynchronizer::Stop() {
  sync_queue_.clear();
  ForgetCurrent();
  // A request enqueued after a stop starts at once, even if the service was paused before.
  paused_ = false;
  DestroySyncManager();
}

void ResourceSynchronizer::CheckToSyncNext() {
  // A loop, because DoSync may settle a whole request without a transfer and leave this idle
  // again. It ends as soon as a request keeps open resources.
  while (!paused_ && IsIdle() && !sync_queue_.empty()) {
    current_sync_ = std::move(sync_queue_.front());
    sync_queue_.pop_front();
    sync_result_ = {current_sync_.id, current_sync_.docs_meta};
    DoSync();
  }
}

void ResourceSynchronizer::DoSync() {
  const std::shared_ptr<ResourceCache> cache = host_.GetResourceCache();
  if (cache == nullptr) {
    kServiceLogger.W("Try to sync without init cache");
    // The open resources stay in current_sync_, so this does not count as idle and the queue does
    // not move on.
    return;
  }
  // Resume also comes here when no request was being served.
  if (IsIdle()) return ForgetCurrent();
  kServiceLogger.I("DoSync doc id {}", current_sync_.docs_meta.id);
  CreateSyncManager();

  // Resources settled on the spot leave the set, and the rest wait for their transfers. Finishes
  // are queued rather than handled inside this call, so they cannot change the set while it is
  // being walked.
  std::erase_if(current_sync_.resources, [&](const ResourceMeta& meta) {
    std::optional<ErrorOr<std::string>> result = StartResource(meta, *cache);
    if (result) sync_result_.results.emplace(meta, *std::move(result));
    return result.has_value();
  });
  if (!IsIdle()) return;
  host_.NotifySyncFinish(sync_result_);
  ForgetCurrent();
}

void ResourceSynchronizer::CreateSyncManager() {
  DestroySyncManager();
  sync_manager_ = host_.CreateResourceManager();
  sync_manager_->InitDocsMeta(current_sync_.docs_meta);
  if (current_sync_.transporter) current_sync_.transporter->SetTransportFlag(false);
  sync_manager_->SetResourceTransporter(current_sync_.transporter);
  listener_ = std::make_shared<TransportListener>(host_.GetPoster());
  // Must come before DoSync adds the resources, or an early finish could be missed.
  sync_manager_->Register(listener_);

  if (const auto& collaborator = current_sync_.collaborator) {
    // The collaborator gives up the previous manager before it gets the new one. The exchange
    // makes sure this happens once per manager, and lock() yields null if that manager is already
    // gone.
    if (auto last = std::exchange(last_sync_manager_, {}).lock()) {
      collaborator->UnRegister(std::move(last));
    }
    collaborator->Register(sync_manager_);
  }
}

void ResourceSynchronizer::DestroySyncManager() {
  // May be called repeatedly. Clearing listener_ below also invalidates the steps that are still
  // queued.
  if (sync_manager_ == nullptr) return;
  sync_manager_->UnRegister(std::exchange(listener_, nullptr));
  last_sync_manager_ = std::exchange(sync_manager_, nullptr);
}

// An error or an empty text settles the resource now, while nullopt leaves it open until its
// transfer finishes. The limit is checked before AddResource and stops only downloads for
// documents that are not persistent.
std::optional<ErrorOr<std::string>> ResourceSynchronizer::StartResource(
    const ResourceMeta& meta, const ResourceCache& cache) {
  if (NeedsDownload(meta) && host_.LimitReached() &&
      current_sync_.persistent_type != DocsPersistentType::kPersist) {
    kServiceLogger.I("DoSync resource cache exceeded, current {}, max {}", cache.GetSize(),
                     cache.GetMaxSize());
    return CacheLimitReachedError();
  }
  const std::shared_ptr<Resource> resource = sync_manager_->AddResource(meta, std::nullopt);
  if (resource == nullptr) {
    kServiceLogger.E("DoSync found invalid resource, doc id {}, resource id {}, path:{}",
                     current_sync_.docs_meta.id, meta.id, meta.url);
    return InvalidResourceError();
  }
  // A download that has finished already is no reason to settle here: its result is on its way.
  if (NeedsDownload(meta) && resource->is_cached() &&
      resource->download_result().GetOr("").empty()) {
    return ErrorOr<std::string>();
  }
  return std::nullopt;
}

void ResourceSynchronizer::HandleTransportFinish(const DocsMeta& docs, const ResourceMeta& meta,
                                                 const ErrorOr<std::string>& result) {
  if (IsIdle() || docs.local_id != sync_result_.docs_meta.local_id) {
    kServiceLogger.E("UpdateSyncResult id not match, origin id {}, expect id {}", docs.id,
                     sync_result_.docs_meta.id);
    return;
  }
  current_sync_.resources.erase(meta);
  // emplace keeps the first result if a resource finishes twice.
  sync_result_.results.emplace(meta, result);
  if (!IsIdle()) return;

  kServiceLogger.I("Docs {}-{} Sync finish, resource id {}", docs.id, docs.local_id, meta.id);
  // sync_result_ is passed by reference, so it is cleared only after the report. CheckToSyncNext
  // comes last, as it needs the idle state.
  host_.NotifySyncFinish(sync_result_);
  ForgetCurrent();
  DestroySyncManager();
  CheckToSyncNext();
}

void ResourceSynchronizer::NotifyCurrentTaskCanceled() {
  if (!current_sync_.id.empty()) NotifySyncCanceled(current_sync_, sync_result_);
  ForgetCurrent();
}

// Takes the result by value and adds to the copy. With A settled and B and C open, the host gets
// A's own result and SyncCancelledError for B and C.
void ResourceSynchronizer::NotifySyncCanceled(const SyncDocsInfo& info, SyncResult result) {
  for (const ResourceMeta& meta : info.resources) {
    result.results.emplace(meta, SyncCancelledError());
  }
  host_.NotifySyncFinish(result);
}

void ResourceSynchronizer::ForgetCurrent() {
  current_sync_ = {};
  sync_result_ = {};
}

}  // namespace brevane::docs::core::resource
