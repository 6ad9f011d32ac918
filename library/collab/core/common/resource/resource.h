#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"

namespace brevane::docs::core::resource {

// Where copies of a resource exist: bit 0 is the disk cache, bit 1 the server.
enum class ResourceStatus : int32_t {
  kLocalOnly = 0,
  kCached = 1,
  kRemoteOnly = 2,
  kCachedAndRemote = 3,
};

constexpr ResourceStatus GetStatusFromLocation(ResourceLocation location) {
  return location == ResourceLocation::kRemote ? ResourceStatus::kRemoteOnly
                                               : ResourceStatus::kLocalOnly;
}

// Asking for a resource moves its waiting transfer to the back of the queue, or to the front.
enum class ActionPriority : int32_t { kNormal = 0, kUrgent = 1 };

// How long a download waits for the network unless its caller says otherwise, in milliseconds.
inline constexpr int64_t kDefaultNetworkWaitTime = 10000;

// One step of a transfer, as a resource tells it to its listeners.
struct TransportState {
  enum class Kind : int32_t {
    kCacheStart = 1,
    kCacheFinish = 2,
    kUploadStart = 3,
    kUploadFinish = 4,
    kDownloadStart = 5,
    kDownloading = 6,
    kDownloadFinish = 7,
  };

  Kind kind = {};
  int64_t code = 0;  // of a finish: its error code
  DocsMeta docs_meta = {};
  std::pair<int64_t, int64_t> progress = {};  // of kDownloading: the transporter's two numbers
};

// One picture, sound or attachment of an open document. Thread-safe. It may outlive its manager; a
// fetch that needs a transfer then fails with code 21006.
class Resource {
 public:
  using Listener = std::function<void(const TransportState&)>;

  virtual ~Resource() = default;

  virtual const std::string& id() const = 0;
  virtual DocsResourceType resource_type() const = 0;
  virtual const std::string& ext() const = 0;  // with its dot; may be empty
  virtual ServiceType service_type() const = 0;
  virtual const std::optional<ResourceInfo>& resource_info() const = 0;

  // The manager's key for this resource: the id, plus the wanted size if the id is a web address.
  virtual std::string GetIdWithInfo() const = 0;

  virtual ResourceStatus status() const = 0;
  virtual bool is_cached() const = 0;

  // The path of the cached copy, or NoCachedCopyError. The second form gives an empty text instead.
  virtual ErrorOr<std::string> local_url() const = 0;
  virtual std::string TryGetCachedLocalUrl() const = 0;

  // The address of the copy on the server, or NoRemoteCopyError.
  virtual ErrorOr<std::string> remote_url() const = 0;

  // The outcome of the last transfer of each kind; an empty text before the first.
  virtual ErrorOr<std::string> cache_result() const = 0;
  virtual ErrorOr<std::string> upload_result() const = 0;
  virtual ErrorOr<std::string> download_result() const = 0;

  // Describes the resource for its next transfer: as remote whenever the server has it.
  virtual ResourceMeta BuildMeta() const = 0;

  // The path of the cached copy, once there is one. Joins the transfer that makes it, or starts one
  // if allowed. `wait_time` is how many milliseconds a download may wait for the network. The job
  // always completes, also when the transfer is cancelled or the manager shuts down.
  virtual async::Job<std::string> FetchLocalUrl(ActionPriority priority, bool start_if_missing,
                                                int64_t wait_time) = 0;

  // The same for the address on the server.
  virtual async::Job<std::string> FetchRemoteUrl(ActionPriority priority,
                                                 bool upload_if_missing) = 0;

  virtual void CancelDownload() = 0;

  // Always NotSupportedError: read the file that FetchLocalUrl names.
  virtual ErrorOr<nio::Source> Open() = 0;

  // Listeners are called in the order registered, on the transfer's thread, with no lock held. A
  // change during a notification applies from the next one. Ids are unique in the process.
  virtual int64_t Register(Listener listener) = 0;
  virtual void UnRegister(int64_t id) = 0;
  virtual void Notify(const TransportState& state) = 0;
};

}  // namespace brevane::docs::core::resource
