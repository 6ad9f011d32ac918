/*
 * Answers cache queries on the caller's thread and synchronizes on a thread of its own. A query
 * copies the cache pointer under `cache_mutex_` and works on the copy unlocked, so Reset can swap
 * the cache while the query finishes on the old one. Work for the synchronizer goes through Post,
 * which queues a step for the loop thread. Results come back through NotifySyncFinish, and
 * LimitReached reports whether a usage alert has come in.
 */
#include "collab/core/common/resource/service/service_impl.h"

#include <algorithm>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/common/device/device_resource_meter.h"
#include "collab/core/common/resource/cache/disk_cache.h"
#include "collab/core/common/resource/manager/manager_impl.h"
#include "collab/core/common/resource/resource_errors.h"

namespace brevane::docs::core::resource {
namespace {

// Bounds the search in GenerateResourceId, which would otherwise never end if every path lookup
// failed.
constexpr int kMaxIdAttempts = 5;

}  // namespace

// Keeps its own cache pointer and mutex, so an alert needs neither the service nor `cache_mutex_`.
// The pointer also keeps the cache alive until the next SetCache.
class ResourceServiceImpl::ResourceServiceUsageAlertListener final
    : public designpattern::Listener<UsageAlert> {
 public:
  void SetCache(std::shared_ptr<ResourceCache> cache) {
    const std::lock_guard lock(mutex_);
    cache_ = std::move(cache);
  }

  // Whether any alert has ever arrived.
  bool LimitReached() const { return limit_reached_; }

  void Notify(std::shared_ptr<UsageAlert> alert) override {
    std::unique_lock lock(mutex_);
    // Only the pointer is read under the lock. ResetUnsafe calls SetCache with `cache_mutex_`
    // held, so a trim under this lock could stall Reset and, with it, GetResourceCache.
    const std::shared_ptr<ResourceCache> cache = cache_;
    lock.unlock();
    kServiceLogger.W("Usage alert, current:{}, restriction:{}, has_cache:{}", alert->usage.amount,
                     alert->restriction, cache != nullptr);
    // Set even if `restriction_reached` is false, and never reset: a trim that frees space does
    // not lift the limit.
    limit_reached_ = true;
    if (alert->restriction_reached && cache) cache->TrimToSize(alert->restriction / 2);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<ResourceCache> cache_;
  std::atomic<bool> limit_reached_ = false;
};

std::shared_ptr<ResourceService> GetResourceService() { return ResourceServiceImpl::Instance(); }

std::shared_ptr<DocsResourceManager> CreateResourceManager(const ResourceConfig& config) {
  const auto service = ResourceServiceImpl::Instance();
  service->Init(config, nullptr);
  return service->CreateResourceManager();
}

ResourceServiceImpl::ResourceServiceImpl()
    : usage_alert_listener_(std::make_shared<ResourceServiceUsageAlertListener>()) {}

std::shared_ptr<ResourceServiceImpl> ResourceServiceImpl::Instance() {
  // Made once, even if threads race for it. Shared ownership is what gives weak_from_this
  // something to lock in Post.
  static const auto instance = std::make_shared<ResourceServiceImpl>();
  return instance;
}

std::shared_ptr<DocsResourceManager> ResourceServiceImpl::CreateResourceManager() {
  std::shared_ptr<ResourceCache> cache = GetResourceCache();
  if (cache == nullptr) return nullptr;
  // The manager shares the cache but holds the service weakly; once the service is gone, path
  // lookups fail with ResourceLifecycleError.
  return std::make_shared<DocsResourceManagerImpl>(
      std::move(cache), [weak = weak_from_this()](const DocsMeta& docs, const ResourceMeta& meta) {
        const auto self = weak.lock();
        return self ? self->GetResourceCachePath(docs, meta) : ResourceLifecycleError();
      });
}

std::shared_ptr<ResourceCache> ResourceServiceImpl::GetResourceCache() const {
  // The returned pointer keeps the cache alive through a Reset. The mutex is not recursive, so
  // code that holds it must not call this.
  const std::lock_guard lock(cache_mutex_);
  return cache_;
}

void ResourceServiceImpl::SetResourceCache(std::shared_ptr<ResourceCache> cache) {
  const std::lock_guard lock(cache_mutex_);
  cache_ = std::move(cache);
}

void ResourceServiceImpl::Init(const ResourceConfig& config,
                               const std::shared_ptr<DeviceResourceMeter>& meter) {
  // Held from the check to the assignment, so that of two racing calls one makes the cache and the
  // other finds it.
  const std::lock_guard lock(cache_mutex_);
  if (cache_) return;
  kServiceLogger.I("Init DocsResourceService: folder={}, size={}", config.folder, config.size);
  ResetUnsafe(config, meter);
}

void ResourceServiceImpl::Reset(const ResourceConfig& config,
                                const std::shared_ptr<DeviceResourceMeter>& meter) {
  const std::lock_guard lock(cache_mutex_);
  ResetUnsafe(config, meter);
}

void ResourceServiceImpl::ResetUnsafe(const ResourceConfig& config,
                                      const std::shared_ptr<DeviceResourceMeter>& meter) {
  kServiceLogger.I("Reset DocsResourceService: folder={}, size={}", config.folder, config.size);
  cache_ = std::make_shared<DiskCache>(config.folder);
  // The listener gets the new cache before it is registered, so an alert from this meter finds it
  // in place. With a null meter, earlier registrations stand, and their alerts now trim this
  // cache.
  usage_alert_listener_->SetCache(cache_);
  if (meter) meter->RegisterUsageAlert(usage_alert_listener_);
}

void ResourceServiceImpl::SetFileSystemToCache(
    const std::shared_ptr<device::RegulatedFileSystem>& fs) {
  if (const auto cache = GetResourceCache()) cache->SetFileSystem(fs);
}

void ResourceServiceImpl::ClearAll() {
  if (const auto cache = GetResourceCache()) cache->ClearAll();
}

void ResourceServiceImpl::RemoveCache(const DocsMeta& docs) {
  if (const auto cache = GetResourceCache()) cache->RemoveCache(docs);
}

void ResourceServiceImpl::SetPersistentType(const DocsMeta& docs, DocsPersistentType type) {
  const auto cache = GetResourceCache();
  if (cache == nullptr) {
    kServiceLogger.E("SetPersistentType cache not exist, id:{}, type:{}", docs.id, type);
    return;
  }
  kServiceLogger.I("SetPersistentType, id:{}, type:{}", docs.id, type);
  // kUnlockAndUnpersist takes two updates, kUnlock and then kUnpersist; the other types take one
  // each.
  if (type == DocsPersistentType::kUnlockAndUnpersist) {
    cache->UpdateDocsCache(docs, DocsCacheOperation::kUnlock);
  }
  cache->UpdateDocsCache(docs, type == DocsPersistentType::kPersist
                                   ? DocsCacheOperation::kPersist
                                   : DocsCacheOperation::kUnpersist);
}

ErrorOr<std::string> ResourceServiceImpl::GenerateResourceId(const DocsMeta& docs,
                                                             DocsResourceType type,
                                                             const std::string& ext) const {
  if (GetResourceCache() == nullptr) {
    kServiceLogger.W("GenerateResourceId but not init, just return");
    return uniqueid::GenerateRandomId() + ext;
  }
  for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
    const ResourceMeta meta = {.type = type, .id = uniqueid::GenerateRandomId() + ext, .ext = ext};
    const ErrorOr<nio::Path> path = GetResourceCachePath(docs, meta);
    // A failed path lookup uses up an attempt, while a failed existence check counts as a free id.
    // Nothing reserves the id: until its file is written, a second call may return it too.
    if (path.ok() && !nio::GetLocalFileSystem().FileExists(*path).GetOr(false)) return meta.id;
  }
  return InvalidResourceError();
}

ErrorOr<nio::Path> ResourceServiceImpl::GetResourceCachePath(const DocsMeta& docs,
                                                             const ResourceMeta& meta) const {
  const auto cache = GetResourceCache();
  if (cache == nullptr) return ResourceLifecycleError();
  ASSIGN_OR_RETURN(const std::string path, cache->GetResourceCachePath(meta, docs, std::nullopt));
  return nio::Path(path);
}

std::vector<std::string> ResourceServiceImpl::ListResources(const DocsMeta& docs,
                                                            DocsResourceType type) {
  if (const auto cache = GetResourceCache()) return cache->ListResources(docs, type);
  kServiceLogger.E("ListResources cache not exist");
  return {};
}

bool ResourceServiceImpl::IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs) const {
  const auto cache = GetResourceCache();
  return cache && cache->IsResourceCached(meta, docs, std::nullopt);
}

bool ResourceServiceImpl::IsResourcesCached(const std::set<ResourceMeta>& metas,
                                            const DocsMeta& docs) const {
  // An empty set counts as cached, even before Init. Each resource fetches the cache anew, so a
  // Reset midway can split the answer between two caches.
  return std::ranges::all_of(metas, [&](const auto& meta) { return IsResourceCached(meta, docs); });
}

int64_t ResourceServiceImpl::GetCurrentCacheSize() const {
  const auto cache = GetResourceCache();
  return cache ? cache->GetSize() : 0;
}

int64_t ResourceServiceImpl::GetResourcesSize(const DocsMeta& docs, DocsResourceType type) {
  const auto cache = GetResourceCache();
  return cache ? cache->GetResourcesSize(docs, type) : 0;
}

void ResourceServiceImpl::CopyResources(const DocsMeta& from, const DocsMeta& to) {
  // The metas are copied because the step runs later. A plain `this` is enough, since Post holds
  // the service while the step runs.
  Post([this, from, to](ResourceSynchronizer&) {
    if (GetResourceCache() == nullptr) kServiceLogger.D("CopyResources cache not exist");
    static_cast<void>(CopyResourcesSync(from, to));
  });
}

ErrorOr<void> ResourceServiceImpl::CopyResourcesSync(const DocsMeta& from, const DocsMeta& to) {
  const auto cache = GetResourceCache();
  if (cache == nullptr) return BareLifecycleError();
  const ErrorOr<size_t> copied = cache->CopyResources(from, to, /*overwrite=*/true);
  kServiceLogger.D("CopyResources from {} to {}, result:{}", from.id, to.id, copied);
  return copied.error;
}

void ResourceServiceImpl::Post(Step step) {
  // The thread starts with the first step, so a service used for cache queries alone has none.
  std::call_once(loop_started_, [this] { loop_thread_.emplace(""); });
  // Queued steps hold the service weakly and do not prolong its life; one that comes up after its
  // end is dropped.
  loop_thread_->Post([weak = weak_from_this(), step = std::move(step)] {
    if (const auto self = weak.lock()) step(self->synchronizer_);
  });
}

std::function<void(ResourceSynchronizer::Host::Step)> ResourceServiceImpl::GetPoster() {
  // May outlive the service, and then drops what it is given. In the constructor weak_from_this is
  // still empty, so a poster made there would drop everything.
  return [weak = weak_from_this()](Step step) {
    if (const auto self = weak.lock()) self->Post(std::move(step));
  };
}

void ResourceServiceImpl::Sync(const SyncDocsInfo& info) {
  Post([this, info](ResourceSynchronizer& synchronizer) {
    // Done in the same step as Enqueue and ahead of it, so the type is set before the request can
    // start.
    SetPersistentType(info.docs_meta, info.persistent_type);
    synchronizer.Enqueue(info);
  });
}

void ResourceServiceImpl::PauseSync() {
  kServiceLogger.I("Sync is Paused");
  // A pointer to a member function serves as a Step: std::function calls it on the synchronizer
  // passed in.
  Post(&ResourceSynchronizer::Pause);
}

void ResourceServiceImpl::ResumeSync() {
  kServiceLogger.I("Sync is Resume");
  Post(&ResourceSynchronizer::Resume);
}

void ResourceServiceImpl::CancelSync(const DocsMeta& docs) {
  kServiceLogger.I("Sync is cancel, doc {}", docs.id);
  // Documents are told apart by `local_id`, so an empty one cannot say which requests to cancel.
  if (docs.local_id.empty()) {
    kServiceLogger.I("CancelSync local id empty doc {}", docs.id);
    return;
  }
  Post([docs](ResourceSynchronizer& synchronizer) { synchronizer.Cancel(docs); });
}

void ResourceServiceImpl::ClearSyncTasks() {
  kServiceLogger.I("Sync task clear");
  Post(&ResourceSynchronizer::ClearTasks);
}

void ResourceServiceImpl::StopSync() {
  kServiceLogger.I("Sync is Stop");
  if (stopped_.exchange(true)) return;
  Post([this](ResourceSynchronizer& synchronizer) {
    // Queued behind earlier steps, and in this order: the synchronizer stops on its own thread
    // before that thread shuts down.
    synchronizer.Stop();
    loop_thread_->Shutdown();
  });
}

bool ResourceServiceImpl::LimitReached() const { return usage_alert_listener_->LimitReached(); }

void ResourceServiceImpl::Register(ResourceSyncListener* listener) {
  const std::lock_guard lock(listeners_mutex_);
  // Null is ignored. A listener registered twice is called twice per result, and one UnRegister
  // removes both entries.
  if (listener != nullptr) listeners_.push_back(listener);
}

void ResourceServiceImpl::UnRegister(ResourceSyncListener* listener) {
  const std::lock_guard lock(listeners_mutex_);
  std::erase(listeners_, listener);
}

void ResourceServiceImpl::NotifySyncFinish(const SyncResult& result) {
  std::unique_lock lock(listeners_mutex_);
  // The calls use a copy without the lock, so OnSyncFinish may itself call Register or UnRegister.
  // A listener removed meanwhile can still get this result.
  const std::vector<ResourceSyncListener*> listeners = listeners_;
  lock.unlock();
  for (ResourceSyncListener* listener : listeners) listener->OnSyncFinish(result);
}

}  // namespace brevane::docs::core::resource
