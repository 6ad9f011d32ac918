/*
 * Keeps the table of a document's resources and settles, for each one asked for, whether it is
 * already known, lies in the cache or has to be made. AddResource() looks in memory, then on disk,
 * records what it creates under id and size so that later callers share one object, and hands the
 * result to DispatchResource() for its transfers. InitDocsMeta() comes before that, as cache
 * lookups go by the document's record; it also marks the document as open. Destroy() stops the
 * transfers, applies the postponed renames and marks it as closed.
 */
#include "collab/core/common/resource/manager/manager_impl.h"

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/common/report/reporter.h"
#include "collab/core/common/resource/manager/resource_info_strategy.h"

namespace brevane::docs::core::resource {
namespace {

void ReportMigrateEvent(const DocsMeta& meta, const ErrorOr<void>& result) {
  GetGlobalReporter()->Report({.tag = "Resource",
                               .name = "migrate_resource",
                               .params = {{"origin_id", meta.id},
                                          {"local_id", meta.local_id},
                                          {"error_code", std::to_string(result.code())},
                                          {"error_message", result.error->message}}});
}

}  // namespace

// The random id goes into the extras of the records that AddResource() handles, which lets two
// managers write the same resource side by side.
DocsResourceManagerImpl::DocsResourceManagerImpl(std::shared_ptr<ResourceCache> cache,
                                                 CachePathLookup find_cache_path)
    : cache_(std::move(cache)),
      find_cache_path_(std::move(find_cache_path)),
      unique_id_(uniqueid::GenerateRandomId()),
      origin_reader_(std::make_shared<OriginResourceReader>()),
      executor_(std::make_shared<async::AsioExecutor>(async::AsioExecutorOptions{1, 1, true}, "")) {
  executor_->StartOnFirstPost();
}

DocsResourceManagerImpl::~DocsResourceManagerImpl() { Destroy(); }

void DocsResourceManagerImpl::Destroy() {
  {
    // Waits for a thread that is between its search for a cache task and the scheduling of one, so
    // that the flag does not change under it. The exchange lets one caller through; a later
    // Destroy(), such as the destructor's, returns at once.
    const std::lock_guard lock(cache_task_mutex_);
    if (destroyed_.exchange(true)) return;
  }
  // Transfers end first, so that no copy lands in a folder that is on record as closed.
  scheduler_.Stop();
  executor_->Stop();

  const DocsMeta docs = GetDocsMeta();
  // Files are renamed once the transfers have ended but before kClose, while the document is still
  // on record as open and so protected from removal.
  for (const auto& [origin, current] : CopyOf(pending_updates_)) {
    cache_->UpdateResourceMeta(origin, current, docs);
  }
  cache_->UpdateDocsCache(docs, DocsCacheOperation::kClose);
  kLogger.I("mark docs {}-{} cache close", docs.id, docs.local_id);
}

void DocsResourceManagerImpl::InitDocsMeta(const DocsMeta& meta) {
  {
    const std::lock_guard lock(mutex_);
    docs_meta_ = meta;
  }
  const ErrorOr<void> migrated = cache_->MigrateData(meta.id, meta.local_id);
  if (!migrated.ok()) kLogger.D("InitDocsMeta failed id: {}, local_id: {}", meta.id, meta.local_id);
  ReportMigrateEvent(meta, migrated);
  cache_->UpdateDocsCache(meta, DocsCacheOperation::kOpen);
}

DocsMeta DocsResourceManagerImpl::GetDocsMeta() const { return CopyOf(docs_meta_); }

void DocsResourceManagerImpl::SetDocxFS(nio::FileSystem fs) {
  origin_reader_->SetFileSystem(std::move(fs));
}

void DocsResourceManagerImpl::SetResourceTransporter(
    std::shared_ptr<ResourceTransporter> transporter) {
  const std::lock_guard lock(mutex_);
  // The swap puts the old transporter into the parameter, which outlives the lock guard. If this
  // was its last owner, its destructor runs after mutex_ is released.
  transporter_.swap(transporter);
}

std::string DocsResourceManagerImpl::GetCachePath() const { return cache_->GetCurrentCachedPath(); }

std::shared_ptr<ResourceImpl> DocsResourceManagerImpl::FindResource(
    const std::string& id, const std::optional<ResourceInfo>& info) const {
  const std::lock_guard lock(mutex_);
  if (info) {
    kLogger.D("Find resource in memory with info id:{}", id);
    // Without a fitting variant the search goes on to the plain resource, so a caller that wants a
    // size may get a resource without one.
    if (ResourceRef variant = FindResourceWithInfo(id, *info, resources_)) return variant;
  }
  const auto found = resources_.find(id);
  return found == resources_.end() ? nullptr : found->second;
}

std::shared_ptr<Resource> DocsResourceManagerImpl::GetResource(
    const std::string& id, const std::optional<ResourceInfo>& info) const {
  return FindResource(id, info);
}

std::shared_ptr<Resource> DocsResourceManagerImpl::GetResource(
    const std::string& id, DocsResourceType type, const std::optional<ResourceInfo>& info) {
  if (ResourceRef resource = FindResource(id, info)) {
    kLogger.D("GetResource found resource in memory id:{}, type:{}, has info {}, local_url {}", id,
              type, info.has_value(), resource->TryGetCachedLocalUrl());
    return resource;
  }
  // Here the record is built from the id alone. Unless it is kLocal, AddResource() can take it
  // from there. A kLocal one gets its url from the file at its cache path, and the result is null
  // if that file does not exist or cannot be checked.
  const ErrorOr<ResourceMeta> meta = BuildResourceMeta(id, type, ServiceType::kDefault);
  if (!meta.ok()) return nullptr;
  if (meta->location != ResourceLocation::kLocal) return AddResource(*meta, info);

  const ErrorOr<nio::Path> path = find_cache_path_(GetDocsMeta(), *meta);
  if (!path.ok() || !nio::GetLocalFileSystem().FileExists(*path).GetOr(false)) return nullptr;
  meta->url = path->text();
  return AddResource(*meta, std::nullopt);
}

std::shared_ptr<Resource> DocsResourceManagerImpl::AddResource(
    const ResourceMeta& given, const std::optional<ResourceInfo>& info) {
  ResourceMeta meta = given;
  meta.extras.emplace(kCacheUniqueId, unique_id_);

  ResourceRef resource = FindResource(meta.id, info);
  if (resource) {
    kLogger.D("AddResource found resource in memory id:{}, type:{}, has info {}, local_url {}",
              meta.id, meta.type, info.has_value(), resource->TryGetCachedLocalUrl());
  } else if ((resource = RecordResource(GetResourceOnCache(meta, info)))) {
    kLogger.D("AddResource found resource in cache id:{}, type:{}, has info {}, local_url {}",
              meta.id, meta.type, info.has_value(), resource->TryGetCachedLocalUrl());
  } else {
    resource = RecordResource(CreateUncachedResource(meta, info));
  }
  // Known resources are dispatched too, which is how the event handlers start a further upload or
  // download: they add the resource again.
  if (resource) DispatchResource({resource, std::move(meta)});
  return resource;
}

std::shared_ptr<ResourceImpl> DocsResourceManagerImpl::GetResourceOnCache(
    const ResourceMeta& meta, const std::optional<ResourceInfo>& info) {
  // The file may be a larger variant than the one wanted, while the resource keeps the wanted
  // info. An error counts as not cached.
  const ErrorOr<std::string> path = cache_->GetCachedResource(meta, GetDocsMeta(), info);
  return path.ok() ? CreateResource(meta, *path, info) : nullptr;
}

std::shared_ptr<ResourceImpl> DocsResourceManagerImpl::CreateUncachedResource(
    const ResourceMeta& meta, std::optional<ResourceInfo> info) {
  if (meta.location == ResourceLocation::kLocal && meta.url.empty()) {
    kLogger.E("AddResource found invalid resource {}, type {}", meta.id, meta.type);
    return nullptr;
  }
  // The strategy may take the size away: with a 100x100 variant recorded, a request for 200x200
  // becomes the plain resource.
  if (info && meta.type == DocsResourceType::kImage) {
    info = DocsImageResourceInfoStrategy::ProcessInfo(*info, meta, GetDocsMeta(),
                                                      CopyOf(resources_), *cache_);
  }
  return CreateResource(meta, "", info);
}

std::shared_ptr<ResourceImpl> DocsResourceManagerImpl::CreateResource(
    const ResourceMeta& meta, std::string local_url, const std::optional<ResourceInfo>& info) {
  // Applies to cached files as well. AddResource() then tries CreateUncachedResource(), which ends
  // at the same test, and returns null.
  if (meta.type == DocsResourceType::kAudio && meta.url.empty()) {
    kLogger.I("Got audio resource with empty url, id {}", meta.id);
    return nullptr;
  }
  kLogger.V("Create resource, type {}, id {}, url {}", meta.type, meta.id, meta.url);
  return std::make_shared<ResourceImpl>(meta, weak_from_this(), std::move(local_url), info);
}

std::shared_ptr<ResourceImpl> DocsResourceManagerImpl::RecordResource(const ResourceRef& resource) {
  if (resource == nullptr || resource->id().empty()) return resource;
  const std::lock_guard lock(mutex_);
  // Two threads may both have missed the lookup and made a resource; both leave with the one
  // recorded first. The key of id "a" at 100x100 is "a-100x100", so variants lie beside the plain
  // resource.
  return resources_.try_emplace(resource->GetIdWithInfo(), resource).first->second;
}

void DocsResourceManagerImpl::Register(std::shared_ptr<ResourceTransportListener> listener) {
  const std::lock_guard lock(mutex_);
  if (listener) listeners_.push_back(std::move(listener));
}

void DocsResourceManagerImpl::UnRegister(
    const std::shared_ptr<ResourceTransportListener>& listener) {
  const std::lock_guard lock(mutex_);
  // Removes all entries of a listener that was registered more than once.
  std::erase(listeners_, listener);
}

void DocsResourceManagerImpl::AddExternalResource(const std::string& key, const std::string& path) {
  // The first path given for a key stays. A later one is kept out of external_paths_ too, so the
  // set holds only paths that some key maps to.
  if (external_resources_.emplace(key, path).second) external_paths_.insert(path);
}

std::string DocsResourceManagerImpl::GetExternalResource(const std::string& key) const {
  const auto found = external_resources_.find(key);
  return found == external_resources_.end() ? "" : found->second;
}

bool DocsResourceManagerImpl::IsExternalResourceExist(const std::string& key) const {
  return external_resources_.contains(key);
}

bool DocsResourceManagerImpl::IsExternalPathExist(const std::string& path) const {
  return external_paths_.contains(path);
}

}  // namespace brevane::docs::core::resource
