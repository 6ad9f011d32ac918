// The bridges between the package importer and exporter and the job's document resources.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/ooxml/io/base/asset_collector.h"
#include "collab/ooxml/io/base/asset_manager.h"

namespace brevane::docs::ooxml::exporter {

// Finds the files behind asset keys among the document's resources, downloading them when they
// are not local yet. Never fails: what cannot be found or fetched has the empty location.
class AssetManagerProxy final : public AssetManager {
 public:
  explicit AssetManagerProxy(std::shared_ptr<core::resource::DocsResourceManager> resources)
      : resources_(std::move(resources)) {}

  std::string GetFileLocation(const std::string& key) override;
  // The text after the first "." of the local file's extension, the resource's extension or the
  // key itself.
  std::string GetFileExtension(const std::string& key) override;
  std::string GetExternalFileLocation(const std::string& key) override {
    return resources_->GetExternalResource(key);
  }
  bool IsExternalPathExist(const std::string& path) override {
    return resources_->IsExternalPathExist(path);
  }

 private:
  std::shared_ptr<core::resource::DocsResourceManager> resources_;
};

}  // namespace brevane::docs::ooxml::exporter

namespace brevane::docs::ooxml::importer::asset {

// Keeps the first asset of each id, tells the document's resources of external ones, and hands
// them the opened package. The resources may be null.
class ResourceCollectorProxy final : public AssetCollector {
 public:
  explicit ResourceCollectorProxy(std::shared_ptr<core::resource::DocsResourceManager> resources)
      : resources_(std::move(resources)) {}

  bool IsAssetExist(std::string_view id) const override { return assets_.contains(id); }
  void AddAsset(std::shared_ptr<Asset> asset) override;
  std::shared_ptr<Asset> GetAsset(std::string_view id) const override;
  void SetDocxFS(nio::FileSystem file_system) override {
    if (resources_ != nullptr) resources_->SetDocxFS(std::move(file_system));
  }

 private:
  StringMap<std::shared_ptr<Asset>> assets_;
  std::shared_ptr<core::resource::DocsResourceManager> resources_;
};

}  // namespace brevane::docs::ooxml::importer::asset
