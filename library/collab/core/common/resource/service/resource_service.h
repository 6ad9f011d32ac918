#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource_manager.h"

namespace brevane::docs::core {
class DeviceResourceMeter;
namespace device {
class RegulatedFileSystem;
}
}  // namespace brevane::docs::core

namespace brevane::docs::core::resource {

struct ResourceConfig {
  std::string folder;  // the root of the disk cache, which may hold other people's files too
  int64_t size = 0;    // only logged: the cache's limit comes from the metered file system
};

// Whether a document's cache folder is exempt from trimming.
enum class DocsPersistentType : int32_t { kUnpersist = 0, kPersist = 1, kUnlockAndUnpersist = 2 };

// The host's source of news about what collaborators upload.
class ResourceCollaborator {
 public:
  virtual ~ResourceCollaborator() = default;

  virtual void Register(std::shared_ptr<ResourceCollaboratorListener> listener) = 0;
  virtual void UnRegister(std::shared_ptr<ResourceCollaboratorListener> listener) = 0;
};

// A request to bring resources of one document in step with the server.
struct SyncDocsInfo {
  std::string id = {};      // the caller's; copied into the result
  DocsMeta docs_meta = {};  // documents are told apart by `local_id`
  std::set<ResourceMeta> resources = {};
  std::shared_ptr<ResourceTransporter> transporter = {};
  DocsPersistentType persistent_type = DocsPersistentType::kUnpersist;
  std::shared_ptr<ResourceCollaborator> collaborator = {};  // may be null
};

struct SyncResult {
  std::string id = {};
  DocsMeta docs_meta = {};
  // The path of a download, the address of an upload, or a success without a value for a remote
  // resource that was cached already.
  std::map<ResourceMeta, ErrorOr<std::string>> results = {};
};

class ResourceSyncListener {
 public:
  virtual ~ResourceSyncListener() = default;

  // Called on the service's thread, once for each request that names a resource.
  virtual void OnSyncFinish(const SyncResult& result) = 0;
};

// The owner of the process's disk cache. Thread-safe. Before Init, queries answer "nothing".
class ResourceService {
 public:
  virtual ~ResourceService() = default;

  // Init makes the cache unless there is one; Reset replaces it, though not for existing managers.
  // With a meter, the cache is trimmed to half of any restriction that the meter reaches.
  virtual void Init(const ResourceConfig& config,
                    const std::shared_ptr<DeviceResourceMeter>& meter) = 0;
  virtual void Reset(const ResourceConfig& config,
                     const std::shared_ptr<DeviceResourceMeter>& meter) = 0;
  virtual void SetFileSystemToCache(const std::shared_ptr<device::RegulatedFileSystem>& fs) = 0;

  // Neither removes anything: documents leave the cache by trimming or by RemoveCache.
  virtual void Clear() = 0;
  virtual void ClearAll() = 0;

  // Removes the document's folder unless the document is open.
  virtual void RemoveCache(const DocsMeta& docs) = 0;
  virtual void SetPersistentType(const DocsMeta& docs, DocsPersistentType type) = 0;

  // Six random characters and `ext`, such that the document has no cached file of that id.
  virtual ErrorOr<std::string> GenerateResourceId(const DocsMeta& docs, DocsResourceType type,
                                                  const std::string& ext) const = 0;

  // Where the resource's file lies or would lie.
  virtual ErrorOr<nio::Path> GetResourceCachePath(const DocsMeta& docs,
                                                  const ResourceMeta& meta) const = 0;
  virtual std::vector<std::string> ListResources(const DocsMeta& docs, DocsResourceType type) = 0;
  virtual bool IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs) const = 0;
  virtual bool IsResourcesCached(const std::set<ResourceMeta>& metas,
                                 const DocsMeta& docs) const = 0;

  // In bytes.
  virtual int64_t GetCurrentCacheSize() const = 0;
  virtual int64_t GetResourcesSize(const DocsMeta& docs, DocsResourceType type) = 0;

  // Copies one document's cached files over another's: in the background, or before returning.
  virtual void CopyResources(const DocsMeta& from, const DocsMeta& to) = 0;
  virtual ErrorOr<void> CopyResourcesSync(const DocsMeta& from, const DocsMeta& to) = 0;

  // Requests are served one at a time, in order, on the service's thread; these calls return at
  // once. Cancelling and clearing report SyncCancelledError for what was not settled. StopSync
  // reports nothing, and is final.
  virtual void Sync(const SyncDocsInfo& info) = 0;
  virtual void PauseSync() = 0;
  virtual void ResumeSync() = 0;
  virtual void CancelSync(const DocsMeta& docs) = 0;
  virtual void ClearSyncTasks() = 0;
  virtual void StopSync() = 0;

  // A listener must live until it is unregistered and any notification under way has returned.
  virtual void Register(ResourceSyncListener* listener) = 0;
  virtual void UnRegister(ResourceSyncListener* listener) = 0;
};

// The process-wide service.
std::shared_ptr<ResourceService> GetResourceService();

// A new manager, without a document meta yet, over the process's cache. The first call decides the
// cache's folder. Starts no thread and touches no file.
std::shared_ptr<DocsResourceManager> CreateResourceManager(const ResourceConfig& config);

}  // namespace brevane::docs::core::resource
