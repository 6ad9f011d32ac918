// How an import hands over the parts that are not XML: media, embedded objects, fonts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/nio/filesystem/file_system.h"
#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

struct Asset {
  std::string id;        // The part's global id.
  std::string location;  // In the package; for an external asset, its target as written.
  bool external = false;
};

namespace importer::asset {

class AssetCollector {
 public:
  virtual ~AssetCollector() = default;

  virtual bool IsAssetExist(std::string_view id) const = 0;
  virtual void AddAsset(std::shared_ptr<Asset> asset) = 0;
  // Null when unknown.
  virtual std::shared_ptr<Asset> GetAsset(std::string_view id) const = 0;
  // Receives the opened package, before any asset.
  virtual void SetDocxFS(nio::FileSystem file_system) = 0;
};

// Keeps the first asset of each id, and has no use for the package.
class DefaultAssetCollector : public AssetCollector {
 public:
  bool IsAssetExist(std::string_view id) const override { return assets_.contains(id); }
  void AddAsset(std::shared_ptr<Asset> asset) override {
    if (asset) assets_.try_emplace(asset->id, asset);
  }
  std::shared_ptr<Asset> GetAsset(std::string_view id) const override {
    return FindOrDefault(assets_, id);
  }
  void SetDocxFS(nio::FileSystem file_system) override {}

 private:
  StringMap<std::shared_ptr<Asset>> assets_;
};

}  // namespace importer::asset
}  // namespace brevane::docs::ooxml
