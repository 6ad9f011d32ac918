// The context of one open document: the process-wide environment bound to the runtime parameters
// of the document (who opens it, the cookies of its domain, extra switches, device policies and
// the theme). It hands out the document's folders, downloaders, HTTP clients, document database
// and writable devices, and owns its reporter, cookies, theme, resource manager and file system.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "bedrock/nio/path/path.h"
#include "collab/core/common/context/docs_theme.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/env/docs_env.h"
#include "collab/core/common/online/cookie_manager.h"
#include "collab/core/common/report/reporter.h"
#include "collab/core/common/resource/resource_manager.h"

namespace brevane::docs::core {

// Copied whole into a context.
struct DocsRuntimeParam {
  std::string uid;     // who opens the document
  std::string domain;  // the domain of `cookies`
  std::map<std::string, std::string> cookies;
  bool disable_local_storage = false;
  std::map<std::string, std::string> extra_configs;  // read through FindExtraConfig
  bool database_override_policy = false;
  bool device_override_policy = false;
  bool network_override_policy = false;  // for downloads and HTTP clients
  ZuDocsTheme theme;
};

// The switches of the document state: on exactly when their value is "1".
inline constexpr std::string_view kDocDataFixConfig = "doc_data_fix_config";
inline constexpr std::string_view kDocSliceImportEditableConfig =
    "doc_slice_import_editable_config";

// The base of what lives as long as an open document.
class DocumentLifecycle {
 public:
  virtual ~DocumentLifecycle() = default;
};

// Must be owned by a shared pointer before Init. No lock of its own: set it up before sharing it.
class DocsContext : public DocumentLifecycle, public std::enable_shared_from_this<DocsContext> {
 public:
  DocsContext(std::shared_ptr<DocsEnv> env, const DocsRuntimeParam& param);

  // Routes every path written through the file system to the device GetWritableDevice gives for
  // it. The locator keeps the context alive: the context then lives through its own file system.
  void Init();

  void SetZuDocsTheme(ZuDocsTheme theme);
  // The value stored under `key`, or an empty text.
  std::string FindExtraConfig(const std::string& key) const;
  bool ExtraConfigOn(std::string_view key) const {
    return FindExtraConfig(std::string(key)) == "1";
  }
  // Whether local edits may run while an import still fills the document.
  bool SliceImportEditable() const { return ExtraConfigOn(kDocSliceImportEditableConfig); }
  // Whether validation on open may repair what it finds.
  bool DataFixEnable() const { return ExtraConfigOn(kDocDataFixConfig); }

  const std::shared_ptr<DocsReporter>& GetReporter() const { return reporter_; }
  void SetResourceManager(std::shared_ptr<resource::DocsResourceManager> manager) {
    resource_manager_ = std::move(manager);
  }
  const std::shared_ptr<resource::DocsResourceManager>& GetResourceManager() const {
    return resource_manager_;
  }
  online::CookieManager& cookie_manager() { return cookie_manager_; }
  const std::string& cookie_domain() const { return cookie_domain_; }
  const std::shared_ptr<DocsTheme>& theme() const { return theme_; }
  const std::shared_ptr<device::RegulatedFileSystem>& file_system() const { return file_system_; }

  // Folders of the environment's setting, by the local path rules.
  nio::Path GetApplicationFolder() const;
  nio::Path GetFontSourcePath() const;  // application folder / "fonts"
  nio::Path GetResourceCacheFolder() const;
  nio::Path GetDownloadCacheFolder() const { return env_->GetDownloadCacheFolder(); }
  nio::Path GetLocalDataSourcePath() const { return env_->GetLocalDataSourcePath(); }

  // Downloads and clients follow the parameters' network policy.
  std::shared_ptr<network::download::Downloader> GetDownloader(const std::string& name);
  std::shared_ptr<network::download::Downloader> GetFontDownloader();
  std::shared_ptr<network::http::HttpClient> CreateNewHttpClient(
      network::http::HttpClientOptions options);
  std::shared_ptr<network::http::HttpClient> GetCgiHttpClient();
  std::shared_ptr<network::http::HttpClient> GetFileHttpClient();
  std::shared_ptr<network::http::HttpClient> GetCommonHttpClient();

  // From the environment's device provider; null without one.
  std::shared_ptr<DeviceResource> GetDocumentDatabase();
  std::shared_ptr<device::RegulatedWritableDevice> GetWritableDevice(const nio::Path& path);

  // One line describing the context and its environment; no cookie is printed.
  std::string ToString() const;

 private:
  std::shared_ptr<DocsEnv> env_;
  bool private_http_clients_ = false;  // each client request makes a client of its own
  DocsRuntimeParam param_;
  int32_t doc_type_ = 10;  // no kind: only 0, 1 and 4 have names
  std::string document_id_;
  std::string doc_title_;
  std::string create_time_;
  std::string global_pad_id_;
  std::shared_ptr<DocsReporter> reporter_;
  online::CookieManager cookie_manager_;
  std::string cookie_domain_;
  std::shared_ptr<resource::DocsResourceManager> resource_manager_;
  std::shared_ptr<device::RegulatedFileSystem> file_system_;
  std::shared_ptr<DocsTheme> theme_;
};

}  // namespace brevane::docs::core
