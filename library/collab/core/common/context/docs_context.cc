#include "collab/core/common/context/docs_context.h"

#include <string_view>
#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs::core {
namespace {

// Names of the document kinds, by doc_type.
std::string_view DocTypeName(int32_t doc_type) {
  switch (doc_type) {
    case 0:
      return "Document";
    case 1:
      return "Sheet";
    case 4:
      return "Presentation";
    default:
      return "";
  }
}

nio::Path LocalPath(const std::string& text) {
  return nio::Path(nio::GetLocalPathPrinciple(), text);
}

// Finds each path's device through the context that owns it.
class ContextAwareLocator final : public device::RegulatedFileSystem::Locator {
 public:
  explicit ContextAwareLocator(std::shared_ptr<DocsContext> context)
      : context_(std::move(context)) {}
  std::shared_ptr<device::RegulatedWritableDevice> GetDevice(const nio::Path& path) override {
    return context_->GetWritableDevice(path);
  }

 private:
  const std::shared_ptr<DocsContext> context_;
};

}  // namespace

DocsContext::DocsContext(std::shared_ptr<DocsEnv> env, const DocsRuntimeParam& param)
    : env_(std::move(env)),
      param_(param),
      reporter_(std::make_shared<DocsReporter>()),
      cookie_domain_(param_.domain),
      file_system_(std::make_shared<device::RegulatedFileSystem>()),
      theme_(std::make_shared<DocsTheme>()) {
  cookie_manager_.SetCookie(cookie_domain_, param_.cookies);
  theme_->Setup(param_.theme);
}

void DocsContext::Init() {
  file_system_->SetLocator(std::make_shared<ContextAwareLocator>(shared_from_this()));
}

void DocsContext::SetZuDocsTheme(ZuDocsTheme theme) { theme_->Setup(theme); }

std::string DocsContext::FindExtraConfig(const std::string& key) const {
  const auto found = param_.extra_configs.find(key);
  return found == param_.extra_configs.end() ? std::string() : found->second;
}

nio::Path DocsContext::GetApplicationFolder() const {
  return LocalPath(env_->setting.application_folder);
}

nio::Path DocsContext::GetFontSourcePath() const { return GetApplicationFolder() / "fonts"; }

nio::Path DocsContext::GetResourceCacheFolder() const {
  return LocalPath(env_->setting.resource_cache_folder);
}

std::shared_ptr<network::download::Downloader> DocsContext::GetDownloader(const std::string& name) {
  return env_->GetAppDownloader(name, param_.network_override_policy);
}

std::shared_ptr<network::download::Downloader> DocsContext::GetFontDownloader() {
  return env_->GetDownloader(GetFontSourcePath().text(), param_.network_override_policy);
}

std::shared_ptr<network::http::HttpClient> DocsContext::CreateNewHttpClient(
    network::http::HttpClientOptions options) {
  return env_->CreateNewHttpClient(options, param_.network_override_policy);
}

std::shared_ptr<network::http::HttpClient> DocsContext::GetCgiHttpClient() {
  if (private_http_clients_) return CreateNewHttpClient(kDefaultHttpOption);
  return env_->GetCgiHttpClientForEditor(param_.network_override_policy);
}

std::shared_ptr<network::http::HttpClient> DocsContext::GetFileHttpClient() {
  if (private_http_clients_) return CreateNewHttpClient(kDefaultHttpOption);
  return env_->GetFileHttpClientForEditor(param_.network_override_policy);
}

std::shared_ptr<network::http::HttpClient> DocsContext::GetCommonHttpClient() {
  return env_->GetCommonHttpClient(param_.network_override_policy);
}

std::shared_ptr<DeviceResource> DocsContext::GetDocumentDatabase() {
  return env_->GetDeviceResource(DeviceResourceKind::kDocumentDatabase,
                                 GetLocalDataSourcePath().text(), param_.database_override_policy);
}

std::shared_ptr<device::RegulatedWritableDevice> DocsContext::GetWritableDevice(
    const nio::Path& path) {
  return std::dynamic_pointer_cast<device::RegulatedWritableDevice>(env_->GetDeviceResource(
      DeviceResourceKind::kWritableDevice, path.text(), param_.device_override_policy));
}

std::string DocsContext::ToString() const {
  const std::string document =
      Format("doc_type:{}, document_id:{}, doc_title:{}, create_time:{}, global_pad_id:{}",
             DocTypeName(doc_type_), document_id_, doc_title_, create_time_, global_pad_id_);
  return Format(
      "uid:{},domain:{},document:{},local_data_source_location:{},resource_cache_location:{},"
      "disable_local_storage:{},device_info:{},app_info:{},",
      param_.uid, param_.domain, document, GetLocalDataSourcePath().text(),
      GetResourceCacheFolder().text(), param_.disable_local_storage ? "true" : "false",
      env_->setting.device_info.ToString(), DescribeApplication(env_->setting));
}

}  // namespace brevane::docs::core
