#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/common/resource/resource.h"
#include "collab/core/common/resource/scheduler/transport_task.h"

namespace brevane::docs::core::resource {

class DocsResourceManagerImpl;

class ResourceImpl final : public Resource {
 public:
  // `local_url` is the path of a copy that is already in the cache, or empty.
  ResourceImpl(const ResourceMeta& meta, std::weak_ptr<DocsResourceManagerImpl> manager,
               std::string local_url, std::optional<ResourceInfo> info);

  // `ext`, or else the extension of `path`, in lower case and without its dot.
  static std::string NormalizeExtension(std::string_view path, std::string_view ext);
  static bool IsSvgFile(std::string_view path, std::string_view ext);
  static bool IsGifFile(std::string_view path, std::string_view ext);

  // For the manager, as transfers finish. Each of the first two also raises the status.
  void set_local_url(std::string url);
  void set_remote_url(std::string url);
  void set_result(TransportTaskType type, ErrorOr<std::string> result);

  const std::string& id() const override { return meta_.id; }
  DocsResourceType resource_type() const override { return meta_.type; }
  const std::string& ext() const override { return meta_.ext; }
  ServiceType service_type() const override { return meta_.service_type; }
  const std::optional<ResourceInfo>& resource_info() const override { return resource_info_; }
  std::string GetIdWithInfo() const override { return key_; }

  ResourceStatus status() const override;
  bool is_cached() const override;
  ErrorOr<std::string> local_url() const override;
  std::string TryGetCachedLocalUrl() const override;
  ErrorOr<std::string> remote_url() const override;
  ErrorOr<std::string> cache_result() const override;
  ErrorOr<std::string> upload_result() const override;
  ErrorOr<std::string> download_result() const override;
  ResourceMeta BuildMeta() const override;

  async::Job<std::string> FetchLocalUrl(ActionPriority priority, bool start_if_missing,
                                        int64_t wait_time) override;
  async::Job<std::string> FetchRemoteUrl(ActionPriority priority, bool upload_if_missing) override;
  void CancelDownload() override;
  ErrorOr<nio::Source> Open() override { return NotSupportedError(); }

  int64_t Register(Listener listener) override;
  void UnRegister(int64_t id) override;
  void Notify(const TransportState& state) override;

 private:
  ErrorOr<std::string> result(TransportTaskType type) const;

  const std::weak_ptr<DocsResourceManagerImpl> manager_;
  const ResourceMeta meta_;
  const std::optional<ResourceInfo> resource_info_;
  const std::string key_;

  mutable std::mutex mutex_;
  std::optional<std::string> local_url_;
  std::optional<std::string> remote_url_;
  std::array<ErrorOr<std::string>, kTransportTaskTypeCount> results_ = {"", "", ""};
  std::map<int64_t, Listener> listeners_;
};

// A manager's resources by their GetIdWithInfo.
using ResourceTable = std::map<std::string, std::shared_ptr<ResourceImpl>>;

}  // namespace brevane::docs::core::resource
