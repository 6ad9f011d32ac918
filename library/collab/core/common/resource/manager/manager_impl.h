#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/async/asio_executor.h"
#include "collab/core/common/resource/cache/resource_cache.h"
#include "collab/core/common/resource/manager/resource_impl.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/core/common/resource/resource_transporter.h"
#include "collab/core/common/resource/scheduler/origin_resource_reader.h"
#include "collab/core/common/resource/scheduler/task_scheduler.h"

namespace brevane::docs::core::resource {

// A shared pointer must own it. Its registry is in manager_impl.cc, its transfers in
// manager_transfers.cc, and its reactions to outside events in manager_events.cc.
class DocsResourceManagerImpl final : public DocsResourceManager,
                                      public std::enable_shared_from_this<DocsResourceManagerImpl> {
 public:
  // Where a resource known only by its unique id would lie.
  using CachePathLookup = std::function<ErrorOr<nio::Path>(const DocsMeta&, const ResourceMeta&)>;

  DocsResourceManagerImpl(std::shared_ptr<ResourceCache> cache, CachePathLookup find_cache_path);
  ~DocsResourceManagerImpl() override;

  // For ResourceImpl. Every failure is a job that has completed with it.
  async::Job<std::string> FetchLocalUrl(const std::string& id, ActionPriority priority,
                                        bool start_if_missing, int64_t wait_time,
                                        const std::optional<ResourceInfo>& info);
  async::Job<std::string> FetchRemoteUrl(const std::string& id, ActionPriority priority,
                                         bool upload_if_missing);

  void Destroy() override;
  void InitDocsMeta(const DocsMeta& meta) override;
  DocsMeta GetDocsMeta() const override;
  void SetDocxFS(nio::FileSystem fs) override;
  void SetResourceTransporter(std::shared_ptr<ResourceTransporter> transporter) override;
  std::shared_ptr<Resource> GetResource(const std::string& id,
                                        const std::optional<ResourceInfo>& info) const override;
  std::shared_ptr<Resource> GetResource(const std::string& id, DocsResourceType type,
                                        const std::optional<ResourceInfo>& info) override;
  std::shared_ptr<Resource> AddResource(const ResourceMeta& meta,
                                        const std::optional<ResourceInfo>& info) override;
  void CancelDownload(const std::string& id) override;
  void UploadAllResources() override;
  void OnNetworkStatusChange(network::NetworkStatus status,
                             const std::shared_ptr<Docs>& docs) override;
  void SetAllowUploadOnNetworkChange(bool allow) override;
  std::shared_ptr<designpattern::Listener<DocsChangeEvent>> GetDocsChangeEventListener() override;
  void Register(std::shared_ptr<ResourceTransportListener> listener) override;
  void UnRegister(const std::shared_ptr<ResourceTransportListener>& listener) override;
  void AddExternalResource(const std::string& key, const std::string& path) override;
  std::string GetExternalResource(const std::string& key) const override;
  bool IsExternalResourceExist(const std::string& key) const override;
  bool IsExternalPathExist(const std::string& path) const override;
  std::string GetCachePath() const override;
  void OnResourceCollaborated(const ResourceMeta& meta, const std::string& remote_url) override;
  void OnLocalResourceChanged(int count) override;

 private:
  class ResourceEventCollector;
  using ResourceRef = std::shared_ptr<ResourceImpl>;
  using TaskRef = std::shared_ptr<TransportTask>;
  using Result = ErrorOr<std::string>;

  // What a transfer works on.
  struct Transfer {
    ResourceRef resource;
    ResourceMeta meta;
  };

  static constexpr Logger kLogger{"DocsResourceManager"};

  // The record of a resource once the server has it at `remote_url`.
  static ResourceMeta BuildRemoteMeta(const ResourceMeta& meta, const std::string& remote_url);

  template <typename T>
  T CopyOf(const T& guarded) const {
    const std::lock_guard lock(mutex_);
    return guarded;
  }

  ResourceRef FindResource(const std::string& id, const std::optional<ResourceInfo>& info) const;
  ResourceRef GetResourceOnCache(const ResourceMeta& meta, const std::optional<ResourceInfo>& info);
  ResourceRef CreateResource(const ResourceMeta& meta, std::string local_url,
                             const std::optional<ResourceInfo>& info);
  ResourceRef CreateUncachedResource(const ResourceMeta& meta, std::optional<ResourceInfo> info);
  // Returns the resource that has the key afterwards: the first one recorded stays.
  ResourceRef RecordResource(const ResourceRef& resource);

  // The last three return the task that is under way or that they made; null if there is none.
  void DispatchResource(const Transfer& transfer);
  TaskRef CacheResource(const Transfer& transfer);
  TaskRef UploadResource(const Transfer& transfer);
  TaskRef DownloadResource(const Transfer& transfer, int64_t wait_time);
  ErrorOr<TaskRef> ScheduleCacheTask(const Transfer& transfer);
  async::Job<std::string> Join(const TaskRef& task, ActionPriority priority);

  Result OnCacheFinish(const Transfer& transfer, const ErrorOr<void>& result);
  Result AdoptCachedFile(const Transfer& transfer);
  Result OnUploadFinish(const Transfer& transfer, const ErrorOr<ServiceResult>& result);
  Result OnDownloadFinish(const Transfer& transfer, const ErrorOr<ServiceResult>& result,
                          const std::string& path);
  void AddRemoteResource(const Transfer& transfer, const std::string& remote_url);

  void NotifyStart(TransportTaskType type, const Transfer& transfer);
  void NotifyResourceDownloading(const Transfer& transfer, int64_t first, int64_t second);
  Result NotifyFinish(TransportTaskType type, const Transfer& transfer, Result result);

  void OnResourceChange(const DocsChangeEvent& event);
  void OnDocMetaChange(const DocsChangeEvent& event);
  bool TakeDownloadRetry(const std::string& key);

  const std::shared_ptr<ResourceCache> cache_;
  const CachePathLookup find_cache_path_;
  const std::string unique_id_;  // keeps this manager's temporary files apart from any other's
  const std::shared_ptr<OriginResourceReader> origin_reader_;
  const std::shared_ptr<async::AsioExecutor> executor_;  // one thread, for cache copies
  PriorityTaskScheduler scheduler_;

  std::atomic<bool> destroyed_ = false;
  std::atomic<bool> allow_upload_on_network_change_ = true;

  // Held from the search for a cache task until a new one is scheduled: two tasks for one resource
  // would write the same temporary file.
  std::mutex cache_task_mutex_;

  mutable std::mutex mutex_;  // never held while anything is called
  DocsMeta docs_meta_;
  ResourceTable resources_;
  std::shared_ptr<ResourceTransporter> transporter_;
  std::vector<std::shared_ptr<ResourceTransportListener>> listeners_;
  std::vector<std::pair<ResourceMeta, ResourceMeta>> pending_updates_;  // old and new
  std::map<std::string, int> download_retries_;

  // The owner's thread only.
  std::shared_ptr<ResourceEventCollector> event_collector_;
  std::unordered_map<std::string, std::string> external_resources_;
  std::unordered_set<std::string> external_paths_;
};

}  // namespace brevane::docs::core::resource
