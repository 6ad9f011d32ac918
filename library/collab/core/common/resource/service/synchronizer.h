#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/common/resource/cache/resource_cache.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/core/common/resource/service/resource_service.h"

namespace brevane::docs::core::resource {

inline constexpr Logger kServiceLogger{"DocsResourceService"};

// The queue of synchronisation requests and the one being served, which gets a manager of its own.
// Used on the service's thread only.
class ResourceSynchronizer {
 public:
  // What it needs of the service.
  class Host {
   public:
    virtual ~Host() = default;

    virtual std::shared_ptr<ResourceCache> GetResourceCache() const = 0;  // null before Init
    virtual std::shared_ptr<DocsResourceManager> CreateResourceManager() = 0;
    virtual bool LimitReached() const = 0;
    virtual void NotifySyncFinish(const SyncResult& result) = 0;

    // Queues `step` on the service's thread. The result may be called from any thread, at any time.
    using Step = std::function<void(ResourceSynchronizer&)>;
    virtual std::function<void(Step)> GetPoster() = 0;
  };

  explicit ResourceSynchronizer(Host& host) : host_(host) {}

  void Enqueue(SyncDocsInfo info);
  void Pause();
  void Resume();
  void Cancel(const DocsMeta& docs);
  void ClearTasks();
  void Stop();

 private:
  class TransportListener;

  bool IsIdle() const { return current_sync_.resources.empty(); }
  void CheckToSyncNext();
  void DoSync();
  void CreateSyncManager();
  void DestroySyncManager();
  // The result of a resource that needs no transfer, or cannot have one.
  std::optional<ErrorOr<std::string>> StartResource(const ResourceMeta& meta,
                                                    const ResourceCache& cache);
  void HandleTransportFinish(const DocsMeta& docs, const ResourceMeta& meta,
                             const ErrorOr<std::string>& result);
  void NotifyCurrentTaskCanceled();
  void NotifySyncCanceled(const SyncDocsInfo& info, SyncResult result);
  void ForgetCurrent();

  Host& host_;
  std::list<SyncDocsInfo> sync_queue_;
  SyncDocsInfo current_sync_;  // its resources are those not yet settled
  SyncResult sync_result_;
  bool paused_ = false;

  std::shared_ptr<DocsResourceManager> sync_manager_;
  std::shared_ptr<TransportListener> listener_;           // of `sync_manager_`
  std::weak_ptr<DocsResourceManager> last_sync_manager_;  // a collaborator may still hold it
};

}  // namespace brevane::docs::core::resource
