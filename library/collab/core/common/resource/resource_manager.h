#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/network/detect/network_status.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource.h"

namespace brevane::docs::core {
struct DocsChangeEvent;
}

namespace brevane::docs::core::resource {

class ResourceTransporter;

// Hears of every transfer of one manager, on any thread and with no lock held. A finish carries
// the local path (cache, download) or the remote address (upload).
class ResourceTransportListener {
 public:
  using Result = ErrorOr<std::string>;

  virtual ~ResourceTransportListener() = default;

  virtual void OnResourceCacheStart(const DocsMeta&, const ResourceMeta&) {}
  virtual void OnResourceCacheFinish(const DocsMeta&, const ResourceMeta&, const Result&) = 0;
  virtual void OnResourceUploadStart(const DocsMeta&, const ResourceMeta&) {}
  virtual void OnResourceUploadFinish(const DocsMeta&, const ResourceMeta&, const Result&) = 0;
  virtual void OnResourceDownloadStart(const DocsMeta&, const ResourceMeta&) {}
  virtual void OnResourceDownloading(const DocsMeta&, const ResourceMeta&, int64_t, int64_t) {}
  virtual void OnResourceDownloadFinish(const DocsMeta&, const ResourceMeta&, const Result&) = 0;
};

class ResourceCollaboratorListener {
 public:
  virtual ~ResourceCollaboratorListener() = default;

  // A collaborator uploaded the resource. Its cached file takes the new name at shut-down.
  virtual void OnResourceCollaborated(const ResourceMeta& meta, const std::string& remote_url) = 0;

  // While some resources exist only here, the document's cache folder is locked against trimming.
  virtual void OnLocalResourceChanged(int count) = 0;
};

// The resources of one open document; CreateResourceManager (service/resource_service.h) makes it.
// Each registered resource is moved towards "cached and on the server" by transfers in the
// background. Until one is looked up by type or added, no thread starts and no file is touched.
//
// Lookups and transfers are thread-safe. The external resources and GetDocsChangeEventListener
// belong to the owner's thread.
class DocsResourceManager : public ResourceCollaboratorListener {
 public:
  // Shuts down, once; so does the destructor. Unfinished transfers fail with code 21006, and no new
  // one starts. Lookups still answer from memory.
  virtual void Destroy() = 0;

  // Says which document this is, and marks its cache folder as open.
  virtual void InitDocsMeta(const DocsMeta& meta) = 0;
  virtual DocsMeta GetDocsMeta() const = 0;

  // The imported package, from which ids such as "docx:word/media/image1.png" are read. That
  // happens on the manager's own thread, so the caller must be done with the package before it
  // registers such a resource.
  virtual void SetDocxFS(nio::FileSystem fs) = 0;

  // Without one, every upload and download fails at once.
  virtual void SetResourceTransporter(std::shared_ptr<ResourceTransporter> transporter) = 0;

  // A registered resource, or null. With a wanted size, any variant at least as large comes first.
  virtual std::shared_ptr<Resource> GetResource(const std::string& id,
                                                const std::optional<ResourceInfo>& info) const = 0;

  // The same, but adds an unknown web address, package reference or cached unique id.
  virtual std::shared_ptr<Resource> GetResource(const std::string& id, DocsResourceType type,
                                                const std::optional<ResourceInfo>& info) = 0;

  // Finds the resource in memory or in the cache, or registers it, and starts the transfer that it
  // needs next. Null if it can be neither read nor fetched.
  virtual std::shared_ptr<Resource> AddResource(const ResourceMeta& meta,
                                                const std::optional<ResourceInfo>& info) = 0;

  // `id` is the resource's GetIdWithInfo. A download that has not begun fails with CancelledError.
  virtual void CancelDownload(const std::string& id) = 0;

  // Both try unfinished transfers again, for a document that is on the server.
  virtual void UploadAllResources() = 0;
  virtual void OnNetworkStatusChange(network::NetworkStatus status,
                                     const std::shared_ptr<Docs>& docs) = 0;
  virtual void SetAllowUploadOnNetworkChange(bool allow) = 0;

  // To be attached to the document's events. Always the same object; it may outlive the manager.
  virtual std::shared_ptr<designpattern::Listener<DocsChangeEvent>>
  GetDocsChangeEventListener() = 0;

  // A listener may be registered twice; UnRegister removes every registration.
  virtual void Register(std::shared_ptr<ResourceTransportListener> listener) = 0;
  virtual void UnRegister(const std::shared_ptr<ResourceTransportListener>& listener) = 0;

  // What the package links to but does not hold. A key keeps its first path; an unknown key has an
  // empty one.
  virtual void AddExternalResource(const std::string& key, const std::string& path) = 0;
  virtual std::string GetExternalResource(const std::string& key) const = 0;
  virtual bool IsExternalResourceExist(const std::string& key) const = 0;
  virtual bool IsExternalPathExist(const std::string& path) const = 0;

  // The root folder of the disk cache.
  virtual std::string GetCachePath() const = 0;
};

}  // namespace brevane::docs::core::resource
