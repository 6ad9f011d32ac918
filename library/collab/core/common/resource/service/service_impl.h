/*
 * Splits the service's state by how it is guarded: the cache pointer by `cache_mutex_`, the
 * listeners by `listeners_mutex_`, and the synchronizer by having its work posted as steps to one
 * loop thread. The synchronizer reaches back through the private Host base, for the cache, the
 * limit, the listeners and a way to post.
 */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "collab/core/base/async/loop_thread.h"
#include "collab/core/common/resource/cache/resource_cache.h"
#include "collab/core/common/resource/service/resource_service.h"
#include "collab/core/common/resource/service/synchronizer.h"

namespace brevane::docs::core::resource {

// A shared pointer must own it. Its thread starts with the first work for it.
class ResourceServiceImpl final : public ResourceService,
                                  private ResourceSynchronizer::Host,
                                  public std::enable_shared_from_this<ResourceServiceImpl> {
 public:
  // Makes neither cache nor thread; Init makes the one, the first Post the other.
  ResourceServiceImpl();

  // The process-wide service.
  static std::shared_ptr<ResourceServiceImpl> Instance();

  // Null before Init. The service keeps no reference to a manager.
  std::shared_ptr<DocsResourceManager> CreateResourceManager() override;
  std::shared_ptr<ResourceCache> GetResourceCache() const override;

  // Usage alerts go on trimming the previous cache.
  void SetResourceCache(std::shared_ptr<ResourceCache> cache);

  void Init(const ResourceConfig& config,
            const std::shared_ptr<DeviceResourceMeter>& meter) override;
  void Reset(const ResourceConfig& config,
             const std::shared_ptr<DeviceResourceMeter>& meter) override;
  void SetFileSystemToCache(const std::shared_ptr<device::RegulatedFileSystem>& fs) override;
  void Clear() override {}
  void ClearAll() override;
  void RemoveCache(const DocsMeta& docs) override;
  void SetPersistentType(const DocsMeta& docs, DocsPersistentType type) override;
  ErrorOr<std::string> GenerateResourceId(const DocsMeta& docs, DocsResourceType type,
                                          const std::string& ext) const override;
  // Fails with ResourceLifecycleError before Init, and otherwise passes on the cache's own error.
  ErrorOr<nio::Path> GetResourceCachePath(const DocsMeta& docs,
                                          const ResourceMeta& meta) const override;
  std::vector<std::string> ListResources(const DocsMeta& docs, DocsResourceType type) override;
  bool IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs) const override;
  bool IsResourcesCached(const std::set<ResourceMeta>& metas, const DocsMeta& docs) const override;
  int64_t GetCurrentCacheSize() const override;
  int64_t GetResourcesSize(const DocsMeta& docs, DocsResourceType type) override;
  void CopyResources(const DocsMeta& from, const DocsMeta& to) override;
  ErrorOr<void> CopyResourcesSync(const DocsMeta& from, const DocsMeta& to) override;

  void Sync(const SyncDocsInfo& info) override;
  void PauseSync() override;
  void ResumeSync() override;
  void CancelSync(const DocsMeta& docs) override;
  void ClearSyncTasks() override;
  void StopSync() override;
  void Register(ResourceSyncListener* listener) override;
  void UnRegister(ResourceSyncListener* listener) override;

 private:
  class ResourceServiceUsageAlertListener;

  bool LimitReached() const override;
  void NotifySyncFinish(const SyncResult& result) override;
  std::function<void(Step)> GetPoster() override;

  // The service is alive while `step` runs.
  void Post(Step step);
  // The caller must hold `cache_mutex_`, as Init and Reset do.
  void ResetUnsafe(const ResourceConfig& config, const std::shared_ptr<DeviceResourceMeter>& meter);

  // Guards the pointer, not the cache behind it: queries call the cache without this lock.
  mutable std::mutex cache_mutex_;
  std::shared_ptr<ResourceCache> cache_;
  // One for the service's whole life, so a limit once reached stays reached across a Reset.
  const std::shared_ptr<ResourceServiceUsageAlertListener> usage_alert_listener_;

  std::mutex listeners_mutex_;
  // Neither owned nor kept unique.
  std::vector<ResourceSyncListener*> listeners_;

  // Gets the service while that is still under construction, before `loop_thread_` exists, so its
  // constructor must not call the host.
  ResourceSynchronizer synchronizer_{*this};
  std::atomic<bool> stopped_ = false;
  std::once_flag loop_started_;
  // Empty until the first Post. Declared last and so destroyed first, while the synchronizer that
  // its steps use still exists.
  std::optional<LoopThread> loop_thread_;
};

}  // namespace brevane::docs::core::resource
