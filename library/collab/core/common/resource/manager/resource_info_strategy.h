// How a wanted picture size selects among the size variants of a resource. A variant is any
// resource whose key contains the id and carries a size suffix.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collab/core/common/resource/cache/resource_cache.h"
#include "collab/core/common/resource/manager/resource_impl.h"

namespace brevane::docs::core::resource {

// The first variant, in key order, that is at least as large as wanted; or null.
std::shared_ptr<ResourceImpl> FindResourceWithInfo(const std::string& id, const ResourceInfo& info,
                                                   const ResourceTable& resources);

struct DocsImageResourceInfoStrategy {
  // The information that a new picture keeps. Only its first variant keeps any: once the table or
  // the cache holds one, further requests stand for the plain picture.
  static std::optional<ResourceInfo> ProcessInfo(const ResourceInfo& info, const ResourceMeta& meta,
                                                 const DocsMeta& docs_meta,
                                                 const ResourceTable& resources,
                                                 const ResourceCache& cache);
};

}  // namespace brevane::docs::core::resource
