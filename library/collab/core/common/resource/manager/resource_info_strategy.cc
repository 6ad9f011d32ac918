#include "collab/core/common/resource/manager/resource_info_strategy.h"

namespace brevane::docs::core::resource {
namespace {

template <typename Accept>
std::shared_ptr<ResourceImpl> FindVariant(const std::string& id, const ResourceTable& resources,
                                          Accept accept_suffix) {
  for (const auto& [key, resource] : resources) {
    if (key.find(id) != std::string::npos && accept_suffix(GetImageInfoSuffix(key))) {
      return resource;
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ResourceImpl> FindResourceWithInfo(const std::string& id, const ResourceInfo& info,
                                                   const ResourceTable& resources) {
  if (!info.image_info) return nullptr;
  return FindVariant(id, resources, [&](const std::string& suffix) {
    return CompareImageInfoBySuffix(*info.image_info, suffix);
  });
}

std::optional<ResourceInfo> DocsImageResourceInfoStrategy::ProcessInfo(
    const ResourceInfo& info, const ResourceMeta& meta, const DocsMeta& docs_meta,
    const ResourceTable& resources, const ResourceCache& cache) {
  if (!info.image_info ||
      FindVariant(meta.id, resources, [](const std::string& suffix) { return !suffix.empty(); }) ||
      cache.HasResourceWithInfo(meta, docs_meta)) {
    return std::nullopt;
  }
  return info;
}

}  // namespace brevane::docs::core::resource
