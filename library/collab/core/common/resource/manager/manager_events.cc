// How the resource manager follows its document, the network and the collaborators.
#include "collab/core/base/event/docs_change_event.h"
#include "collab/core/common/resource/manager/manager_impl.h"

namespace brevane::docs::core::resource {
namespace {

constexpr Logger kCollectorLogger{"ResourceEventCollector"};

// How often a returning network restarts the download of one resource.
constexpr int kMaxDownloadRetries = 4;

DocsCacheOperation LockOperation(bool lock) {
  return lock ? DocsCacheOperation::kLock : DocsCacheOperation::kUnlock;
}

}  // namespace

// Holds the manager weakly: the manager owns its collector, so a strong pointer back would keep
// both alive for ever, and whoever has the listener may notify it after the manager is gone.
class DocsResourceManagerImpl::ResourceEventCollector final
    : public designpattern::Listener<DocsChangeEvent> {
 public:
  explicit ResourceEventCollector(std::weak_ptr<DocsResourceManagerImpl> manager)
      : manager_(std::move(manager)) {}

  void Notify(std::shared_ptr<DocsChangeEvent> event) override {
    // Locked once for the whole call, so that the manager cannot be destroyed halfway through its
    // handler. An event that comes too late finds null and is dropped.
    const auto manager = manager_.lock();
    if (event->type == DocsChangeEventType::kMetaChange) {
      kCollectorLogger.I("Receive meta change event, change type {}", event->meta_change_type);
      if (manager) manager->OnDocMetaChange(*event);
    } else if (event->type == DocsChangeEventType::kResourceChange && manager) {
      manager->OnResourceChange(*event);
    }
  }

 private:
  const std::weak_ptr<DocsResourceManagerImpl> manager_;
};

std::shared_ptr<designpattern::Listener<DocsChangeEvent>>
DocsResourceManagerImpl::GetDocsChangeEventListener() {
  // Made on the first call, as weak_from_this() is still empty inside the constructor. Later calls
  // return the same listener.
  if (!event_collector_) {
    event_collector_ = std::make_shared<ResourceEventCollector>(weak_from_this());
  }
  return event_collector_;
}

void DocsResourceManagerImpl::OnResourceChange(const DocsChangeEvent& event) {
  if (event.docs_type != DocsType::kWord) {
    kLogger.I("resource event not handled, DocsType {}", event.docs_type);
    return;
  }
  const DocsMeta docs = GetDocsMeta();
  // The lock is updated before the returns below, so an event that adds nothing, such as a delete,
  // still locks or unlocks the document. For a local file the operation is always kUnlock.
  const bool lock = event.has_local_resource && !docs.is_local_file;
  cache_->UpdateDocsCache(docs, LockOperation(lock));
  kLogger.I("Update Docs lock status, id {} lock {}", docs.id, lock);

  if (event.command_logic_type == base::command::pb::Resource && event.is_persistent) return;
  const ResourceChangeType change = event.resource_change_type;
  // Neither kind adds anything, and a delete leaves the resource in resources_, where it can still
  // be found.
  if (change == ResourceChangeType::kNone || change == ResourceChangeType::kDelete) {
    kLogger.I("resource event not handled, resource change type {}", change);
    return;
  }
  for (const ResourceMeta& meta : event.resources) {
    kLogger.I("resource event add new resource, id {}, url {}, type {}", meta.id, meta.url,
              meta.type);
    AddResource(meta, std::nullopt);
  }
}

void DocsResourceManagerImpl::OnDocMetaChange(const DocsChangeEvent& event) {
  if (event.docs_type != DocsType::kWord || event.docs == nullptr) return;
  // Read before InitDocsMeta() replaces the record, since the test below compares the old status
  // with the new one.
  const DocsMeta previous = GetDocsMeta();
  const DocsMeta& current = event.docs->docs_meta();
  kLogger.I("OnDocMetaChange event , type {}, origin id {} - {}, new id {} - {}, mark open",
            event.docs_type, previous.id, previous.local_id, current.id, current.local_id);
  InitDocsMeta(current);

  const bool had_id = !previous.id.empty() || !previous.local_id.empty();
  // Goes on only when a document known as local-only has reached the server. The first record of a
  // fresh manager, where both ids were empty, ends here, and so does a change from kOnServer to
  // kOnServer.
  if (!had_id || previous.status != DocsStatus::kLocalOnly ||
      current.status != DocsStatus::kOnServer) {
    return;
  }
  // Walks a copy, because FindResource() and AddResource() lock mutex_ themselves and
  // AddResource() may insert into the table.
  for (const auto& [key, entry] : CopyOf(resources_)) {
    const ResourceRef resource = FindResource(entry->id(), entry->resource_info());
    if (resource == nullptr || resource->status() != ResourceStatus::kCached) continue;
    const ResourceMeta meta = resource->BuildMeta();
    kLogger.I("DocMeta status Change add resource {}, type {} need upload, location {}", meta.id,
              meta.type, meta.location);
    AddResource(meta, entry->resource_info());
  }
}

// Counts per key, so each size variant has its own allowance. The count starts at 0, calls one to
// four return true, and the fifth returns false and leaves it at 4.
bool DocsResourceManagerImpl::TakeDownloadRetry(const std::string& key) {
  const std::lock_guard lock(mutex_);
  int& retries = download_retries_[key];
  if (retries >= kMaxDownloadRetries) return false;
  ++retries;
  return true;
}

void DocsResourceManagerImpl::OnNetworkStatusChange(network::NetworkStatus status,
                                                    const std::shared_ptr<Docs>& docs) {
  if (status != network::NetworkStatus::kAvailable || docs == nullptr ||
      docs->type() != DocsType::kWord || GetDocsMeta().status == DocsStatus::kLocalOnly) {
    return;
  }
  for (const auto& [key, resource] : CopyOf(resources_)) {
    const ResourceMeta meta = resource->BuildMeta();
    if (NeedsUpload(meta) && allow_upload_on_network_change_) {
      kLogger.I("OnNetworkStatusChange resource {}, type {} need upload", meta.id, meta.type);
    } else {
      // The plain resource stands in for its size variants: once it is cached and remote, they are
      // not retried either. It is tested first because TakeDownloadRetry() uses up an attempt
      // whenever it returns true.
      const ResourceRef plain = FindResource(meta.id, std::nullopt);
      const bool available = plain && plain->status() == ResourceStatus::kCachedAndRemote;
      if (available || !TakeDownloadRetry(key)) continue;
      kLogger.I("OnNetworkStatusChange resource {}, type {} need download", meta.id, meta.type);
    }
    AddResource(meta, resource->resource_info());
  }
}

void DocsResourceManagerImpl::SetAllowUploadOnNetworkChange(bool allow) {
  allow_upload_on_network_change_ = allow;
}

void DocsResourceManagerImpl::UploadAllResources() {
  if (GetDocsMeta().status == DocsStatus::kLocalOnly) return;
  // Does not look at allow_upload_on_network_change_, which holds back just the uploads that a
  // network change would start.
  for (const auto& [key, resource] : CopyOf(resources_)) {
    const ResourceMeta meta = resource->BuildMeta();
    if (!NeedsUpload(meta)) continue;
    kLogger.I("UploadAllResources resource {}, type {} need upload", meta.id, meta.type);
    AddResource(meta, resource->resource_info());
  }
}

void DocsResourceManagerImpl::OnResourceCollaborated(const ResourceMeta& meta,
                                                     const std::string& remote_url) {
  kLogger.I("OnResourceCollaborated origin id {}, remote url {}", meta.id, remote_url);
  ResourceMeta remote = BuildRemoteMeta(meta, remote_url);
  const std::lock_guard lock(mutex_);
  // The cache file keeps its name for now. Destroy() hands the pair to UpdateResourceMeta(), which
  // moves the file.
  pending_updates_.emplace_back(meta, std::move(remote));
}

void DocsResourceManagerImpl::OnLocalResourceChanged(int count) {
  const DocsMeta docs = GetDocsMeta();
  // A count of 1 or more locks the document and 0 unlocks it; the lock of a local file is left as
  // it is.
  if (!docs.is_local_file) cache_->UpdateDocsCache(docs, LockOperation(count >= 1));
  kLogger.I("OnLocalResourceChanged local resource count {}, local file {}", count,
            docs.is_local_file);
}

}  // namespace brevane::docs::core::resource
