#include "collab/core/common/env/docs_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/network/detect/network_detector.h"
#include "collab/core/base/network/service/connectivity_service.h"
#include "collab/core/base/network/testing/canned_server.h"
#include "collab/core/common/device/network.h"
#include "collab/core/common/download/downloader.h"

namespace brevane::docs::core {
namespace {

using network::CannedServer;
using network::NetworkInfo;
using network::NetworkStatus;
using network::NetworkType;

// Every client the environment makes watches the network, which starts detection: the probes go
// to a loopback server that answers with an image, as a healthy network does. The process's
// detector keeps the first probe address and probes it every ten seconds for as long as the
// process runs, so that server lives as long, however often the suite runs.
class DocsEnvTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const auto* probes = [] {
      auto* made = new CannedServer([](const CannedServer::Request&) {
        return std::optional(CannedServer::Ok("image/gif", "GIF89a", true));
      });
      network::SetDefaultProbeUrl(made->UrlOf("/probe.gif"));
      return made;
    }();
    static_cast<void>(probes);
    server_ = new CannedServer([](const CannedServer::Request&) {
      return std::optional(CannedServer::Ok("text/plain", "served"));
    });
    network::ConnectivityService::Global()->UpdateSystemNetworkInfo(
        {NetworkStatus::kAvailable, NetworkType::kWifi});
  }
  static void TearDownTestSuite() { delete server_; }

  static std::string Fetch(network::http::HttpClient& client) {
    auto response = client.Get(network::http::Url(server_->UrlOf("/file")));
    if (!response.ok()) return response.ToString();
    auto body = (*response)->ReceiveBodyAsString();
    return body.ok() ? *body : body.ToString();
  }

  // Downloaders live as long as the process, one per folder: a run of the suite after the first
  // finds those of the folders below this one made already, and makes no more of them.
  static const nio::Path& Folders() {
    static const nio::TemporaryDirectory root = nio::TemporaryDirectory::Create().Take();
    return root.path();
  }

  static CannedServer* server_;
  std::shared_ptr<DocsEnv> env_ = DocsEnv::Global();
};
CannedServer* DocsEnvTest::server_ = nullptr;

TEST_F(DocsEnvTest, ClientsAndTheirPoolsFollowTheNetwork) {
  EXPECT_EQ(env_, DocsEnv::Global());
  EXPECT_EQ(env_->GetGlobalNetworkID(), "Global");
  const auto client = env_->CreateNewHttpClient(kDefaultHttpOption, false);
  EXPECT_NE(client, env_->CreateNewHttpClient(kDefaultHttpOption, false));
  EXPECT_EQ(client->options().socket_options.connect_timeout_ms, 10000);
  EXPECT_EQ(kDefaultFileHttpOption.socket_options.connect_timeout_ms, 30000);

  const int before = server_->accepts();
  ASSERT_EQ(Fetch(*client), "served");
  ASSERT_EQ(Fetch(*client), "served");
  network::ConnectivityService::Global()->UpdateSystemNetworkInfo(
      {NetworkStatus::kAvailable, NetworkType::kWifi});  // no change: the pool stays
  ASSERT_EQ(Fetch(*client), "served");
  EXPECT_EQ(server_->accepts(), before + 1);
  network::ConnectivityService::Global()->UpdateSystemNetworkInfo(
      {NetworkStatus::kAvailable, NetworkType::kEthernet});
  ASSERT_EQ(Fetch(*client), "served");
  EXPECT_EQ(server_->accepts(), before + 2);
}

TEST_F(DocsEnvTest, SharedClients) {
  const auto cgi = env_->GetCgiHttpClientForEditor(false);
  EXPECT_EQ(env_->GetCgiHttpClientForEditor(true), cgi);
  EXPECT_NE(env_->GetCommonHttpClient(false), cgi);
  EXPECT_EQ(env_->GetCommonHttpClient(false), env_->GetCommonHttpClient(true));
  EXPECT_EQ(env_->GetFileHttpClientForEditor(false)->options().socket_options.connect_timeout_ms,
            30000);
  EXPECT_EQ(Fetch(*cgi), "served");
}

TEST_F(DocsEnvTest, FoldersDescriptionsAndDownloaders) {
  const nio::Path& root = Folders();
  DocsEnv env;
  env.setting.application_folder = root.text();
  env.setting.local_data_root = root.text() + "/data";
  EXPECT_EQ(env.GetDownloadCacheFolder().text(), (root / "download_cache").text());
  EXPECT_EQ(env.GetLocalDataSourcePath().text(), (root / "data" / "documentData").text());

  const auto cache = env.GetAppDownloader("", false);
  EXPECT_EQ(cache->GetPath().text(), env.GetDownloadCacheFolder().text());
  const auto fonts = env.GetAppDownloader("fonts", false);
  EXPECT_EQ(fonts->GetPath().text(), (env.GetDownloadCacheFolder() / "fonts").text());
  EXPECT_EQ(env.GetDownloader((root / "download_cache" / "fonts").text(), true), fonts);

  env.setting.app_name = "docs";
  env.setting.version_code = "7";
  env.setting.version_name = "1.2";
  env.setting.channel = "beta";
  env.setting.device_info = {.platform = "linux", .device_model = "server"};
  EXPECT_EQ(DescribeApplication(env.setting),
            "app_name:docs,version_code:7,version_name:1.2,channel:beta");
  EXPECT_EQ(env.setting.device_info.ToString(), "platform:linux,device_model:server");
}

// Hands out one metering request manager for the network under "Global".
class Provider : public DeviceResourceProvider {
 public:
  std::shared_ptr<DeviceResource> GetDeviceResource(DeviceResourceKind kind, const std::string& id,
                                                    std::optional<bool> override_policy) override {
    asked = {kind, id, override_policy};
    return kind == DeviceResourceKind::kNetwork && id == "Global" ? manager : nullptr;
  }
  struct Asked {
    DeviceResourceKind kind{};
    std::string id;
    std::optional<bool> override_policy;
  } asked;
  std::shared_ptr<device::RegulatedRequestManager> manager =
      std::make_shared<device::RegulatedRequestManager>();
};

TEST_F(DocsEnvTest, RegulatedRequestManagerWrapsTheClientsOwn) {
  const auto provider = std::make_shared<Provider>();
  DocsEnv env;
  env.SetDeviceResourceProvider(provider);
  const auto client = env.CreateNewHttpClient(kDefaultHttpOption, true);
  EXPECT_EQ(provider->asked.kind, DeviceResourceKind::kNetwork);
  EXPECT_EQ(provider->asked.id, "Global");
  EXPECT_EQ(provider->asked.override_policy, std::optional(true));
  EXPECT_EQ(client->manager(), provider->manager);
  EXPECT_NE(provider->manager->GetManager(), nullptr);
  EXPECT_EQ(Fetch(*client), "served");  // through the meter to the client's own manager
}

// A downloader's client is the environment's, so the host's meter sees its requests too.
TEST_F(DocsEnvTest, DownloadersGetTheEnvironmentsClients) {
  const nio::TemporaryDirectory root = nio::TemporaryDirectory::Create().Take();
  const auto provider = std::make_shared<Provider>();
  const std::shared_ptr<DocsEnv> env = DocsEnv::Global();
  env->SetDeviceResourceProvider(provider);
  const auto downloader = env->GetDownloader((root.path() / "metered").text(), true);
  env->SetDeviceResourceProvider(nullptr);
  ASSERT_NE(downloader, nullptr);
  // The downloader lives on in the process and opens its cache on its own thread: opened here, the
  // cache writes nothing into the folder once the test has removed it.
  downloader->file_cache()->CheckInit(0);
  EXPECT_EQ(provider->asked.kind, DeviceResourceKind::kNetwork);
  EXPECT_EQ(provider->asked.id, "Global");
  EXPECT_EQ(provider->asked.override_policy, std::optional(true));
  EXPECT_NE(provider->manager->GetManager(), nullptr);
}

}  // namespace
}  // namespace brevane::docs::core
