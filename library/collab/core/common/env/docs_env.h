// The process-wide environment of the document core: the application's and the device's
// description, the local folders of documents, caches and fonts, and the HTTP clients and resource
// downloaders it hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bedrock/nio/path/path.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/common/device/device_resource.h"
#include "collab/core/common/download/downloader.h"

namespace brevane::docs::core {

struct DeviceInfo {
  std::string platform;
  std::string device_model;

  // "platform:{},device_model:{}".
  std::string ToString() const;
};

// Filled by the embedding application before use; read, never written, by this system.
struct DocsGlobalSetting {
  std::string app_name;
  std::string version_code;
  std::string version_name;
  std::string channel;
  DeviceInfo device_info;
  std::string application_folder;  // the download cache ("download_cache") and fonts lie below
  std::string resource_cache_folder;
  std::string local_data_root;  // the local document data ("documentData") lies below
};

// "app_name:{},version_code:{},version_name:{},channel:{}".
std::string DescribeApplication(const DocsGlobalSetting& setting);

enum class DeviceResourceKind : int32_t {
  kNetwork = 1,  // answered with a device::RegulatedRequestManager
  kDocumentDatabase = 2,
  kWritableDevice = 3,
};

// The embedding application's source of metered device resources.
class DeviceResourceProvider {
 public:
  virtual ~DeviceResourceProvider() = default;
  // Null when there is none.
  virtual std::shared_ptr<DeviceResource> GetDeviceResource(
      DeviceResourceKind kind, const std::string& id, std::optional<bool> override_policy) = 0;
};

// Connect 10 s (name resolution and TLS included), read and write 30 s, a worker per hardware
// thread, one retry; the file client waits 30 s to connect.
inline const network::http::HttpClientOptions kDefaultHttpOption{
    .socket_options = {.connect_timeout_ms = 10000,
                       .read_timeout_ms = 30000,
                       .write_timeout_ms = 30000},
    .concurrency = static_cast<int32_t>(std::thread::hardware_concurrency()),
    .retry_count = 1};
inline const network::http::HttpClientOptions kDefaultFileHttpOption{
    .socket_options = {.connect_timeout_ms = 30000,
                       .read_timeout_ms = 30000,
                       .write_timeout_ms = 30000},
    .concurrency = static_cast<int32_t>(std::thread::hardware_concurrency()),
    .retry_count = 1};

// Each `override_policy` says whether the regulated resources involved apply their override
// policy. No lock: set the settings and the provider up before other threads use the environment.
class DocsEnv : public std::enable_shared_from_this<DocsEnv> {
 public:
  // Made on first use; never destroyed.
  static std::shared_ptr<DocsEnv> Global();

  // A new client on every call. It empties its connection pool whenever the actual network
  // changes, and its requests pass through the provider's regulated request manager, if any.
  std::shared_ptr<network::http::HttpClient> CreateNewHttpClient(
      network::http::HttpClientOptions options, bool override_policy);
  // One shared client each, made on first use with the first caller's flag.
  std::shared_ptr<network::http::HttpClient> GetCgiHttpClientForEditor(bool override_policy);
  std::shared_ptr<network::http::HttpClient> GetFileHttpClientForEditor(bool override_policy);
  std::shared_ptr<network::http::HttpClient> GetCommonHttpClient(bool override_policy);

  // The downloader that stores into `folder`: one per folder for the process.
  std::shared_ptr<network::download::Downloader> GetDownloader(const std::string& folder,
                                                               bool override_policy);
  // The downloader of the folder `name` below the download cache, or of the cache itself.
  std::shared_ptr<network::download::Downloader> GetAppDownloader(const std::string& name,
                                                                  bool override_policy);

  std::string GetGlobalNetworkID() const { return "Global"; }
  // application_folder/download_cache and local_data_root/documentData.
  nio::Path GetDownloadCacheFolder() const;
  nio::Path GetLocalDataSourcePath() const;

  void SetDeviceResourceProvider(std::shared_ptr<DeviceResourceProvider> provider) {
    device_resources_ = std::move(provider);
  }
  // The provider's resource, with `override_policy` as a present choice; null without a provider.
  std::shared_ptr<DeviceResource> GetDeviceResource(DeviceResourceKind kind, const std::string& id,
                                                    bool override_policy) const {
    return device_resources_ ? device_resources_->GetDeviceResource(kind, id, override_policy)
                             : nullptr;
  }

  DocsGlobalSetting setting;

 private:
  std::shared_ptr<DeviceResourceProvider> device_resources_;
};

}  // namespace brevane::docs::core
