#include "collab/core/common/resource/manager/resource_impl.h"

#include <atomic>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/common/resource/manager/manager_impl.h"
#include "collab/core/common/resource/resource_errors.h"

namespace brevane::docs::core::resource {
namespace {

using UrlJob = async::Job<std::string>;

constinit std::atomic<int64_t> last_registration_id = 0;

}  // namespace

ResourceImpl::ResourceImpl(const ResourceMeta& meta, std::weak_ptr<DocsResourceManagerImpl> manager,
                           std::string local_url, std::optional<ResourceInfo> info)
    : manager_(std::move(manager)),
      meta_(meta),
      resource_info_(info),
      key_(info && IsHttpUrl(meta.id) ? MakeResourceIdWithInfo(meta.id, *info) : meta.id) {
  if (!local_url.empty()) local_url_ = std::move(local_url);
  if (GetStatusFromLocation(meta.location) == ResourceStatus::kRemoteOnly) remote_url_ = meta.url;
}

std::string ResourceImpl::NormalizeExtension(std::string_view path, std::string_view ext) {
  const std::string text = ext.empty() ? nio::Path(path).GetExtension().text() : std::string(ext);
  return ToLowerAscii(std::string_view(text).substr(text.starts_with('.') ? 1 : 0));
}

bool ResourceImpl::IsSvgFile(std::string_view path, std::string_view ext) {
  return NormalizeExtension(path, ext) == "svg";
}

bool ResourceImpl::IsGifFile(std::string_view path, std::string_view ext) {
  return NormalizeExtension(path, ext) == "gif";
}

void ResourceImpl::set_local_url(std::string url) {
  const std::lock_guard lock(mutex_);
  local_url_ = std::move(url);
}

void ResourceImpl::set_remote_url(std::string url) {
  const std::lock_guard lock(mutex_);
  remote_url_ = std::move(url);
}

void ResourceImpl::set_result(TransportTaskType type, ErrorOr<std::string> result) {
  const std::lock_guard lock(mutex_);
  results_[static_cast<size_t>(type)] = std::move(result);
}

ErrorOr<std::string> ResourceImpl::result(TransportTaskType type) const {
  const std::lock_guard lock(mutex_);
  return results_[static_cast<size_t>(type)];
}

ErrorOr<std::string> ResourceImpl::cache_result() const {
  return result(TransportTaskType::kCache);
}

ErrorOr<std::string> ResourceImpl::upload_result() const {
  return result(TransportTaskType::kUpload);
}

ErrorOr<std::string> ResourceImpl::download_result() const {
  return result(TransportTaskType::kDownload);
}

ResourceStatus ResourceImpl::status() const {
  using enum ResourceStatus;
  const std::lock_guard lock(mutex_);
  if (remote_url_) return local_url_ ? kCachedAndRemote : kRemoteOnly;
  return local_url_ ? kCached : kLocalOnly;
}

bool ResourceImpl::is_cached() const {
  const std::lock_guard lock(mutex_);
  return local_url_.has_value();
}

ErrorOr<std::string> ResourceImpl::local_url() const {
  const std::lock_guard lock(mutex_);
  if (!local_url_) return NoCachedCopyError();
  return *local_url_;
}

std::string ResourceImpl::TryGetCachedLocalUrl() const { return local_url().GetOr(""); }

ErrorOr<std::string> ResourceImpl::remote_url() const {
  const std::lock_guard lock(mutex_);
  if (!remote_url_) return NoRemoteCopyError();
  return *remote_url_;
}

ResourceMeta ResourceImpl::BuildMeta() const {
  ResourceMeta meta = meta_;
  const std::lock_guard lock(mutex_);
  meta.location = remote_url_ ? ResourceLocation::kRemote : ResourceLocation::kPackage;
  // With no copy yet it keeps the url of its origin, which a second attempt to cache it needs.
  meta.url = remote_url_.value_or(local_url_.value_or(meta_.url));
  return meta;
}

UrlJob ResourceImpl::FetchLocalUrl(ActionPriority priority, bool start_if_missing,
                                   int64_t wait_time) {
  if (ErrorOr<std::string> url = local_url(); url.ok()) return UrlJob(std::move(url));
  const auto manager = manager_.lock();
  if (manager == nullptr) return UrlJob(BareLifecycleError());
  return manager->FetchLocalUrl(id(), priority, start_if_missing, wait_time, resource_info_);
}

UrlJob ResourceImpl::FetchRemoteUrl(ActionPriority priority, bool upload_if_missing) {
  if (ErrorOr<std::string> url = remote_url(); url.ok()) return UrlJob(std::move(url));
  const auto manager = manager_.lock();
  if (manager == nullptr) return UrlJob(BareLifecycleError());
  return manager->FetchRemoteUrl(id(), priority, upload_if_missing);
}

void ResourceImpl::CancelDownload() {
  if (const auto manager = manager_.lock()) manager->CancelDownload(key_);
}

int64_t ResourceImpl::Register(Listener listener) {
  const std::lock_guard lock(mutex_);
  return listeners_.emplace(++last_registration_id, std::move(listener)).first->first;
}

void ResourceImpl::UnRegister(int64_t id) {
  const std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void ResourceImpl::Notify(const TransportState& state) {
  std::unique_lock lock(mutex_);
  const auto listeners = listeners_;
  lock.unlock();
  for (const auto& [id, listener] : listeners) listener(state);
}

}  // namespace brevane::docs::core::resource
