#include "collab/core/common/context/docs_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/network/detect/network_detector.h"

namespace brevane::docs::core {
namespace {

// Records what the context asks of the host's devices, and meters one folder.
class Devices : public DeviceResourceProvider {
 public:
  std::shared_ptr<DeviceResource> GetDeviceResource(DeviceResourceKind kind, const std::string& id,
                                                    std::optional<bool> override_policy) override {
    asked.push_back(Asked{kind, id, override_policy});
    if (kind == DeviceResourceKind::kWritableDevice && id == metered.text()) {
      return std::make_shared<device::RegulatedWritableDevice>(metered);
    }
    return nullptr;
  }
  struct Asked {
    DeviceResourceKind kind;
    std::string id;
    std::optional<bool> override_policy;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> asked;
  nio::Path metered;
};

class DocsContextTest : public testing::Test {
 protected:
  // The clients watch the network, which starts probing: never beyond this machine.
  static void SetUpTestSuite() { network::SetDefaultProbeUrl("http://127.0.0.1:9/probe.gif"); }

  DocsContextTest() : root_(nio::TemporaryDirectory::Create().Take()) {
    env_->setting.application_folder = root_.path().text();
    env_->setting.resource_cache_folder = (root_.path() / "resources").text();
    env_->setting.local_data_root = (root_.path() / "local").text();
    env_->SetDeviceResourceProvider(devices_);
    param_.uid = "u1";
    param_.domain = "docs.example";
    param_.cookies = {{"sid", "abc"}, {"lang", "en"}};
    param_.extra_configs = {{std::string(kDocDataFixConfig), "1"},
                            {std::string(kDocSliceImportEditableConfig), "true"}};
    param_.device_override_policy = true;
    param_.theme = {.mode = ZuDocsThemeMode::kPlain,
                    .theme_name = "dark",
                    .palettes = {{"dark", {{"text", "FFEEEEEE"}}}}};
  }

  nio::TemporaryDirectory root_;
  std::shared_ptr<Devices> devices_ = std::make_shared<Devices>();
  std::shared_ptr<DocsEnv> env_ = std::make_shared<DocsEnv>();
  DocsRuntimeParam param_;
};

TEST_F(DocsContextTest, ParametersCookiesThemeAndDescription) {
  const auto context = std::make_shared<DocsContext>(env_, param_);
  EXPECT_TRUE(context->ExtraConfigOn(kDocDataFixConfig));
  EXPECT_FALSE(context->ExtraConfigOn(kDocSliceImportEditableConfig));  // "true" is not "1"
  EXPECT_FALSE(context->ExtraConfigOn("absent"));
  EXPECT_EQ(context->FindExtraConfig("absent"), "");

  EXPECT_EQ(context->cookie_domain(), "docs.example");
  EXPECT_EQ(context->cookie_manager().GetAllCookies("docs.example"), "lang=en; sid=abc; ");
  EXPECT_EQ(context->theme()->GetColor("text", 0u), 0xFFEEEEEEu);
  context->SetZuDocsTheme({.theme_name = "dark", .palettes = {{"dark", {{"text", "FF111111"}}}}});
  EXPECT_EQ(context->theme()->GetColor("text", 0u), 0xFF111111u);
  EXPECT_NE(context->GetReporter(), nullptr);

  env_->setting.device_info = {.platform = "linux", .device_model = "x"};
  EXPECT_EQ(context->ToString(),
            "uid:u1,domain:docs.example,document:doc_type:, document_id:, doc_title:, "
            "create_time:, global_pad_id:,local_data_source_location:" +
                (root_.path() / "local" / "documentData").text() +
                ",resource_cache_location:" + (root_.path() / "resources").text() +
                ",disable_local_storage:false,device_info:platform:linux,device_model:x,"
                "app_info:app_name:,version_code:,version_name:,channel:,");
}

TEST_F(DocsContextTest, FoldersDownloadersAndClients) {
  const auto context = std::make_shared<DocsContext>(env_, param_);
  EXPECT_EQ(context->GetFontSourcePath().text(), (root_.path() / "fonts").text());
  EXPECT_EQ(context->GetDownloadCacheFolder().text(), (root_.path() / "download_cache").text());
  const auto images = context->GetDownloader("images");
  EXPECT_EQ(images->GetPath().text(), (root_.path() / "download_cache" / "images").text());
  EXPECT_EQ(context->GetDownloader("images"), images);
  EXPECT_EQ(context->GetDownloader("")->GetPath().text(), context->GetDownloadCacheFolder().text());
  EXPECT_EQ(context->GetFontDownloader()->GetPath().text(), context->GetFontSourcePath().text());
  EXPECT_EQ(context->GetCgiHttpClient(), context->GetCgiHttpClient());
  EXPECT_NE(context->GetCommonHttpClient(), context->GetCgiHttpClient());
  EXPECT_NE(context->CreateNewHttpClient(kDefaultHttpOption), context->GetCommonHttpClient());
}

TEST_F(DocsContextTest, DevicesComeFromTheHost) {
  const auto context = std::make_shared<DocsContext>(env_, param_);
  EXPECT_EQ(context->GetDocumentDatabase(), nullptr);
  devices_->metered = root_.path() / "metered.bin";
  ASSERT_NE(context->GetWritableDevice(devices_->metered), nullptr);
  EXPECT_EQ(devices_->asked,
            (std::vector<Devices::Asked>{
                {DeviceResourceKind::kDocumentDatabase,
                 (root_.path() / "local" / "documentData").text(), false},
                {DeviceResourceKind::kWritableDevice, devices_->metered.text(), true}}));

  // Before Init the file system asks nobody; after it, every path goes through the context.
  devices_->asked.clear();
  ASSERT_TRUE(context->file_system()->GetRegulatedSink(devices_->metered, {}).ok());
  EXPECT_TRUE(devices_->asked.empty());
  context->Init();
  context->Init();  // a second locator replaces the first
  ASSERT_TRUE(context->file_system()->GetRegulatedSink(devices_->metered, {}).ok());
  ASSERT_FALSE(devices_->asked.empty());
  EXPECT_EQ(devices_->asked.back().id, devices_->metered.text());
  context->file_system()->SetLocator(nullptr);  // lets the context go
}

}  // namespace
}  // namespace brevane::docs::core
