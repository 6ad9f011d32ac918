/*
 * Turns asset keys into local paths and extensions for the package exporter, and gathers the
 * importer's assets by id. A path is sought in steps, each tried only when the one before gave
 * none: the resource's local path, a download, then a second lookup as a picture. An empty string
 * tells the caller that nothing was found. On import, assets go into a map, and external ones are
 * also registered with the resources, if there are any.
 */
#include "converter/impexp/asset_proxies.h"

#include <chrono>
#include <memory>
#include <string>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// What a picture is looked up with when its plain download failed.
core::ResourceInfo PictureInfo() {
  return {.image_info = core::ImageInfo{.kind = core::ImageInfo::kKindWithDimensions,
                                        .subtype = core::ImageInfo::kSubtypeFromSuffix}};
}

}  // namespace

std::string AssetManagerProxy::GetFileLocation(const std::string& key) {
  auto resource = resources_->GetResource(key, core::DocsResourceType::kImage, std::nullopt);
  if (resource == nullptr) return {};
  if (ErrorOr<std::string> local = resource->local_url(); local.ok()) return *local;
  // Blocks the calling thread until the fetch ends, as the wait has no practical time limit.
  ErrorOr<std::string> fetched =
      resource->FetchLocalUrl(core::resource::ActionPriority::kNormal, true, 0)
          .Wait(std::chrono::nanoseconds::max());
  if (fetched.ok()) return *fetched;
  resource = resources_->GetResource(key, core::DocsResourceType::kImage, PictureInfo());
  if (resource == nullptr) return {};
  // Only a path that is already local counts here: no second download is started.
  ErrorOr<std::string> local = resource->local_url();
  return local.ok() ? *local : std::string();
}

std::string AssetManagerProxy::GetFileExtension(const std::string& key) {
  std::string candidate;
  if (nio::GetLocalFileSystem().FileExists(nio::Path(key)).GetOr(false)) {
    candidate = GetExtension(key);
  } else if (auto resource =
                 resources_->GetResource(key, core::DocsResourceType::kCommon, std::nullopt);
             resource != nullptr && !resource->ext().empty()) {
    candidate = resource->ext();
  }
  // With neither a local file nor a resource extension, a key "a.tar.gz" gives "tar.gz", and
  // "logo" gives an empty string.
  if (candidate.empty()) candidate = key;
  size_t dot = candidate.find('.');
  return dot == std::string::npos ? std::string() : candidate.substr(dot + 1);
}

}  // namespace brevane::docs::ooxml::exporter

namespace brevane::docs::ooxml::importer::asset {

void ResourceCollectorProxy::AddAsset(std::shared_ptr<Asset> asset) {
  // Returning here also keeps a repeated id from being registered with the resources again.
  if (asset == nullptr || IsAssetExist(asset->id)) return;
  assets_.emplace(asset->id, asset);
  if (asset->external && resources_ != nullptr) {
    resources_->AddExternalResource(asset->id, asset->location);
  }
}

std::shared_ptr<Asset> ResourceCollectorProxy::GetAsset(std::string_view id) const {
  auto found = assets_.find(id);
  return found == assets_.end() ? nullptr : found->second;
}

}  // namespace brevane::docs::ooxml::importer::asset
