// What the part handlers of a presentation import build their pages from: the presentation cache,
// the shape trees of pages as slide mutations, the resource map, the layouts of the slides and the
// sections.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer::slide {

// The cache of the part's package, made on first use; never null.
std::shared_ptr<PresentationCache> GetPresentationCache(const PartContextPtr& context);

// Whether the package holds a file at `location`; a package whose files the import cannot see is
// taken to hold it.
bool InPackage(const PartContext& context, std::string_view location);

// The group under which the elements of a page are given global ids.
std::string GetSlidePageGroupString(std::string_view page_id);

// One update-resource-map mutation for each resource with a location, in order.
core::MutationList PackUpdateResMapMutations(const std::vector<CachedResource>& resources);

struct Relationship {
  std::string part_id;   // Of the target.
  std::string type;      // Transitional.
  std::string location;  // Of the target.
};

// For each slide relationship of the part at `location`, in the order of its relationships part,
// the slide and the first slide-layout relationship of the slide's own relationships; a slide
// without one adds no pair. Read from the package's files, ahead of the walk; what cannot be read
// adds nothing.
std::vector<std::pair<Relationship, Relationship>> CollectLayoutIds(
    const PartContextPtr& context, const nio::FileSystem& file_system, std::string_view location);

// The add-section mutations of the presentation's sections, and the mutations that bind each
// section to its first slide.
std::pair<core::MutationList, core::MutationList> PackSectionMutations(
    const PartContext& context, const model::CTPresentation& presentation,
    const PresentationCache& cache);

}  // namespace brevane::docs::ooxml::importer::slide
