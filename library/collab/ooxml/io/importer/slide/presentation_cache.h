// What the import of one package keeps of its media, pictures, fonts and markup-compatibility
// fallbacks, so that the presentation model can refer to them by resource id. The mapping's
// observers fill it in every package; the presentation importer reads it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/common/resource_type/resource_type.pb.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::importer {
class PartContext;
}  // namespace brevane::docs::ooxml::importer

namespace brevane::docs::ooxml::importer::slide {

using core::slide::mutation::pb::ResourceType;

struct CachedResource {
  std::string location;
  std::string resource_id;
  ResourceType type = ResourceType::ResourceType_unknown;
};

class PresentationCache {
 public:
  // The resource id of the package location: what the import's resource collector answers, else
  // the location itself. The first call for a location records it with `type`; later calls answer
  // the same and keep that record.
  std::string CacheResId(const std::string& location, ResourceType type,
                         const PartContext& part_context);
  // In the order in which they were first cached.
  const std::vector<CachedResource>& resources() const { return resources_; }

  // Keeps the mc:Fallback element `fallback` under `key` unless one is kept there already.
  void SaveMcFallback(std::string_view key, TreeNodePtr fallback);
  // Null when none is kept.
  TreeNodePtr FindMcFallback(std::string_view key) const;

 private:
  std::vector<CachedResource> resources_;
  StringMap<size_t> resource_index_;  // Location to position in `resources_`.
  StringMap<TreeNodePtr> fallbacks_;
};

// Kept under ExtraType::kSlide of the import package context.
class SlideExtra final : public Extra {
 public:
  bool empty() const override { return false; }

  PresentationCache& cache() { return *cache_; }
  const std::shared_ptr<PresentationCache>& shared_cache() const { return cache_; }

 private:
  std::shared_ptr<PresentationCache> cache_ = std::make_shared<PresentationCache>();
};

// The slide extra of the package of `part_context`, made and stored when there is none. Null
// only without a package context.
std::shared_ptr<SlideExtra> GetOrCreateSlideExtra(const PartContext& part_context);

}  // namespace brevane::docs::ooxml::importer::slide
