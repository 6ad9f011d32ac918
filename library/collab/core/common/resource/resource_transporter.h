#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/download/download_request.h"

namespace brevane::docs::core::resource {

// What a successful upload or download yields.
struct ServiceResult {
  ServiceType service_type = {};
  std::string url = {};  // the resource's address at the service
  // The transporter's own: a text for service type 0, three numbers for service type 1.
  std::variant<std::string, std::array<int64_t, 3>> payload = {};
};

// One running download.
class DownloadJob {
 public:
  explicit DownloadJob(std::shared_ptr<network::download::DownloadRequest> request = nullptr)
      : request_(std::move(request)) {}
  virtual ~DownloadJob() = default;

  // Completes exactly once, also after Cancel. After a success the file lies at the save path.
  virtual async::Job<ServiceResult> GetJob() = 0;
  virtual void Cancel() = 0;

  // In milliseconds. A negative time is stored, but the request keeps its own.
  void SetNetworkWaitTimeout(int64_t wait_timeout);
  int64_t network_wait_timeout() const { return network_wait_timeout_; }

 private:
  const std::shared_ptr<network::download::DownloadRequest> request_;
  std::atomic<int64_t> network_wait_timeout_ = 0;
};

// The host's upload and download service. No operation may block.
class ResourceTransporter {
 public:
  using ProgressFn = std::function<void(int64_t, int64_t)>;

  virtual ~ResourceTransporter() = default;

  // Called with false before the transfers of a synchronisation start.
  virtual void SetTransportFlag(bool flag) = 0;

  // `wait_time` is how many milliseconds the download may wait for the network. `progress` may be
  // empty.
  virtual ErrorOr<std::shared_ptr<DownloadJob>> Download(
      const ResourceMeta& meta, const DocsMeta& docs_meta, const std::optional<ResourceInfo>& info,
      const nio::Path& save_path, int64_t wait_time, ProgressFn progress) = 0;

  // The job completes exactly once; `source` stays open until then.
  virtual async::Job<ServiceResult> Upload(const ResourceMeta& meta, const DocsMeta& docs_meta,
                                           const nio::RandomAccessSource& source) = 0;
};

}  // namespace brevane::docs::core::resource
