#include "collab/ooxml/io/importer/slide/presentation_cache.h"

#include <utility>

#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"

namespace brevane::docs::ooxml::importer::slide {

std::string PresentationCache::CacheResId(const std::string& location, ResourceType type,
                                          const PartContext& part_context) {
  if (const auto found = resource_index_.find(location); found != resource_index_.end()) {
    return resources_[found->second].resource_id;
  }
  std::string resource_id = location;
  if (const auto& package = part_context.GetPackageContext()) {
    if (const auto collector =
            FindCollector<ResourceCollector>(package->collectors, CollectorType::kResource)) {
      resource_id = collector->MapLocation(location);
    }
  }
  resource_index_.emplace(location, resources_.size());
  resources_.push_back({location, resource_id, type});
  return resource_id;
}

void PresentationCache::SaveMcFallback(std::string_view key, TreeNodePtr fallback) {
  fallbacks_.try_emplace(std::string(key), std::move(fallback));
}

TreeNodePtr PresentationCache::FindMcFallback(std::string_view key) const {
  const auto found = fallbacks_.find(key);
  return found == fallbacks_.end() ? nullptr : found->second;
}

std::shared_ptr<SlideExtra> GetOrCreateSlideExtra(const PartContext& part_context) {
  const auto& package = part_context.GetPackageContext();
  if (!package) return nullptr;
  if (auto extra = package->GetExtra<SlideExtra>(ExtraType::kSlide)) return extra;
  auto extra = std::make_shared<SlideExtra>();
  package->PutExtra(ExtraType::kSlide, extra);
  return extra;
}

}  // namespace brevane::docs::ooxml::importer::slide
