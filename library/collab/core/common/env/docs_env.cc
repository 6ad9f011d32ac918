/*
 * Makes HTTP clients, obtains resource downloaders and works out the local folders from the
 * settings. A new client is hooked to network changes and, if the device provider supplies a
 * regulated request manager, has its own manager wrapped in it. Global() also registers a client
 * maker with the downloader manager, so that downloaders get clients built the same way;
 * GetDownloader therefore calls it first. The editor and common clients are made once and then
 * shared by all environments in the process.
 */
#include "collab/core/common/env/docs_env.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/service/connectivity_service.h"
#include "collab/core/common/device/network.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger{"DocEnv"};

// The parallelism of every downloader the environment asks for.
constexpr int kDownloaderThreads = 4;

using network::http::HttpClient;

// A shared client's flag follows each call, when its requests are metered.
std::shared_ptr<HttpClient> ApplyPolicy(std::shared_ptr<HttpClient> client, bool override_policy) {
  // Null for a client made without a regulated manager: the flag then has no effect. Otherwise the
  // new value holds for everyone who shares the client.
  if (const auto regulated =
          std::dynamic_pointer_cast<device::RegulatedRequestManager>(client->manager())) {
    regulated->SetOverridePolicy(override_policy);
  }
  return client;
}

}  // namespace

std::string DescribeApplication(const DocsGlobalSetting& setting) {
  return Format("app_name:{},version_code:{},version_name:{},channel:{}", setting.app_name,
                setting.version_code, setting.version_name, setting.channel);
}

std::string DeviceInfo::ToString() const {
  return Format("platform:{},device_model:{}", platform, device_model);
}

std::shared_ptr<DocsEnv> DocsEnv::Global() {
  static const auto* env = [] {
    auto* made = new std::shared_ptr<DocsEnv>(std::make_shared<DocsEnv>());
    // Downloaders get their clients from here, metered and watching the network like any other.
    network::download::GetDownloaderManager().SetHttpClientMaker(
        [](const network::http::HttpClientOptions& options, bool policy_flag) {
          // Must not run before env is initialised, since entering a static's initialiser again
          // from within is undefined behaviour.
          return Global()->CreateNewHttpClient(options, policy_flag);
        });
    return made;
  }();
  return *env;
}

std::shared_ptr<HttpClient> DocsEnv::CreateNewHttpClient(network::http::HttpClientOptions options,
                                                         bool override_policy) {
  const auto regulated = std::dynamic_pointer_cast<device::RegulatedRequestManager>(
      GetDeviceResource(DeviceResourceKind::kNetwork, GetGlobalNetworkID(), override_policy));
  auto client = std::make_shared<HttpClient>(options);

  // No pooled connection of the old network is used on the new one.
  network::ConnectivityService::Global()->AddObserver(
      [weak = std::weak_ptr<HttpClient>(client)](const network::NetworkInfo& old,
                                                 const network::NetworkInfo& now) {
        // The weak pointer keeps the observer from prolonging the client's life; a client already
        // gone is skipped.
        const std::shared_ptr<HttpClient> live = weak.lock();
        if (live != nullptr && old != now) live->ClearConnectionPool();
      });

  if (regulated) {
    regulated->SetOverridePolicy(override_policy);
    // The client's own manager goes inside the regulated one before being replaced by it. In the
    // other order client->manager() would return the regulated manager, which would then be told
    // to wrap itself.
    regulated->SetManager(client->manager());
    client->SetManager(regulated);
  } else {
    kLogger.D("No RegulatedRequestManager found for id {}", GetGlobalNetworkID());
  }
  return client;
}

std::shared_ptr<HttpClient> DocsEnv::GetCgiHttpClientForEditor(bool override_policy) {
  // The static belongs to the function, not to the object: the first caller's provider decides for
  // every DocsEnv whether this client is metered.
  static const auto* client =
      new std::shared_ptr<HttpClient>(CreateNewHttpClient(kDefaultHttpOption, override_policy));
  return ApplyPolicy(*client, override_policy);
}

std::shared_ptr<HttpClient> DocsEnv::GetFileHttpClientForEditor(bool override_policy) {
  static const auto* client =
      new std::shared_ptr<HttpClient>(CreateNewHttpClient(kDefaultFileHttpOption, override_policy));
  return ApplyPolicy(*client, override_policy);
}

std::shared_ptr<HttpClient> DocsEnv::GetCommonHttpClient(bool override_policy) {
  static const auto* client =
      new std::shared_ptr<HttpClient>(CreateNewHttpClient(kDefaultHttpOption, override_policy));
  return ApplyPolicy(*client, override_policy);
}

std::shared_ptr<network::download::Downloader> DocsEnv::GetDownloader(const std::string& folder,
                                                                      bool override_policy) {
  // Installs the environment's client maker before the first downloader is made.
  static_cast<void>(Global());
  // The maker that Global() installs asks the global environment for clients, so a provider set on
  // another DocsEnv does not meter them.
  return network::download::GetDownloaderFromManager(
      nio::Path(nio::GetLocalPathPrinciple(), folder), override_policy, kDownloaderThreads);
}

std::shared_ptr<network::download::Downloader> DocsEnv::GetAppDownloader(const std::string& name,
                                                                         bool override_policy) {
  nio::Path folder = GetDownloadCacheFolder();
  if (!name.empty()) folder = folder / name;
  return GetDownloader(folder.text(), override_policy);
}

// Worked out from the settings on each call: with application_folder "/app" this is
// "/app/download_cache", and GetAppDownloader given "fonts" uses "/app/download_cache/fonts".
nio::Path DocsEnv::GetDownloadCacheFolder() const {
  return nio::Path(nio::GetLocalPathPrinciple(), setting.application_folder) / "download_cache";
}

nio::Path DocsEnv::GetLocalDataSourcePath() const {
  return nio::Path(nio::GetLocalPathPrinciple(), setting.local_data_root) / "documentData";
}

}  // namespace brevane::docs::core
