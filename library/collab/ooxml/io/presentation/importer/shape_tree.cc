#include "collab/ooxml/io/presentation/importer/shape_tree.h"

#include <algorithm>
#include <optional>

#include "bedrock/logging/log.h"
#include "collab/core/slide/mutation/presentation_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"
#include "collab/ooxml/io/presentation/importer/tree_names.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

constexpr Logger kLog{"SlideImporterUtils"};
constexpr std::string_view kPageGroup = "PresentationDrawingMLGroup";
constexpr std::string_view kSectionGroup = "PresentationSection";

}  // namespace

std::shared_ptr<PresentationCache> GetPresentationCache(const PartContextPtr& context) {
  if (context) {
    if (auto extra = GetOrCreateSlideExtra(*context)) return extra->shared_cache();
  }
  return std::make_shared<PresentationCache>();
}

bool InPackage(const PartContext& context, std::string_view location) {
  const auto& package = context.GetPackageContext();
  const auto files = package ? FindCollector<ooxml::slide::FileSystemCollector>(
                                   package->collectors, CollectorType::kFileSystem)
                             : nullptr;
  if (!files) return true;
  const ErrorOr<bool> exists = files->file_system.FileExists(nio::Path(location));
  return !exists.ok() || *exists;
}

std::string GetSlidePageGroupString(std::string_view page_id) {
  std::string group(kPageGroup);
  group += page_id;
  return group;
}

core::MutationList PackUpdateResMapMutations(const std::vector<CachedResource>& resources) {
  core::MutationList mutations;
  if (resources.empty()) kLog.D("empty res");
  for (const CachedResource& resource : resources) {
    if (resource.location.empty()) continue;
    kLog.D("add res src:{}, res_type:{}, id:{}", resource.location, resource.type,
           resource.resource_id);
    if (resource.type == ResourceType::ResourceType_image && !resource.alternate_id.empty()) {
      core::slide::mutation::pb::ImageResourceDescriptor descriptor;
      descriptor.mutable_src()->set_value(resource.location);
      descriptor.mutable_alternate_src()->set_value(resource.alternate_id);
      mutations.push_back(std::make_shared<core::slide::UpdateResourceMapMutation>(
          resource.resource_id, descriptor));
      continue;
    }
    mutations.push_back(std::make_shared<core::slide::UpdateResourceMapMutation>(
        resource.resource_id, resource.type, resource.location));
  }
  return mutations;
}

namespace {

// The relationships of the part at `location`, as its relationships part lists them.
std::vector<Relationship> ReadRelationships(const PartContext& context,
                                            const nio::FileSystem& file_system,
                                            std::string_view location) {
  std::vector<Relationship> relationships;
  ErrorOr<TreeNodePtr> root = ReadXmlFromFile(file_system, DefaultRelsLocation(location));
  if (!root.ok() || !*root) return relationships;
  for (const TreeNodePtr& element : (*root)->children) {
    if (!element || element->local_name() != "Relationship") continue;
    const Attributes& attributes = element->attributes;
    const std::string_view target = attributes.Get("Target");
    if (target.empty() || attributes.Get("TargetMode") == "External") continue;
    std::string target_location = JoinRelationshipLocation(location, target);
    relationships.push_back({.part_id = context.PartGlobalIDByLocation(target_location),
                             .type = reltype::ToTransitional(attributes.Get("Type")),
                             .location = std::move(target_location)});
  }
  return relationships;
}

}  // namespace

std::vector<std::pair<Relationship, Relationship>> CollectLayoutIds(
    const PartContextPtr& context, const nio::FileSystem& file_system, std::string_view location) {
  std::vector<std::pair<Relationship, Relationship>> pairs;
  for (Relationship& slide : ReadRelationships(*context, file_system, location)) {
    if (slide.type != reltype::kSlide) continue;
    for (Relationship& layout : ReadRelationships(*context, file_system, slide.location)) {
      if (layout.type != reltype::kSlideLayout) continue;
      pairs.emplace_back(std::move(slide), std::move(layout));
      break;
    }
  }
  return pairs;
}

std::pair<core::MutationList, core::MutationList> PackSectionMutations(
    const PartContext& context, const model::CTPresentation& presentation,
    const PresentationCache& cache) {
  // A section names its slides by the numeric ids of the presentation's slide list, and begins
  // at the first of them that the presentation holds: counting the ids instead put every section
  // after one that names a missing slide one slide late.
  StringMap<int32_t> positions;
  for (const model::CTSlideIdListEntry& entry : presentation.sld_id_lst().sld_id()) {
    const PartPtr part = context.FindReferencePart(entry.id().value());
    if (!part) continue;
    const auto position = cache.SlideIndex(context.PartGlobalIDByLocation(part->location));
    if (position) positions.try_emplace(entry.id_same().value(), static_cast<int32_t>(*position));
  }

  core::MutationList sections;
  core::MutationList bindings;
  // The slide after those of the sections so far, where a section of no slides stands.
  int32_t next = 0;
  for (const model::CTExtensionPml& extension :
       presentation.ext_lst().eg_extension_list_pml().ext()) {
    for (const model::CTSectionList& list : extension.section_lst()) {
      for (const model::CTSection& section : list.section()) {
        // Ids of the import's own counter follow the order of the list, which an export that
        // orders sections by id then keeps.
        std::string id =
            context.ElementDefinitionGlobalID(std::to_string(sections.size()), kSectionGroup);
        sections.push_back(
            std::make_shared<core::slide::AddSectionMutation>(id, section.name().value()));
        std::optional<int32_t> first;
        for (const model::CTSectionSlideIdListEntry& slide : section.sld_id_lst().sld_id()) {
          const auto position = positions.find(slide.id().value());
          if (position == positions.end()) continue;
          if (!first) first = position->second;
          next = std::max(next, position->second + 1);
        }
        // An empty section begins where the next one does, before it; after the last slide it
        // begins nowhere, and the export puts it last.
        if (!first && next < static_cast<int32_t>(positions.size())) first = next;
        if (first) {
          bindings.push_back(std::make_shared<core::slide::BindSectionToSlideMutation>(id, *first));
        }
      }
      // A presentation has one list of sections: a copy of it in a second extension would give
      // every section twice.
      if (!list.section().empty()) return {std::move(sections), std::move(bindings)};
    }
  }
  return {std::move(sections), std::move(bindings)};
}

}  // namespace brevane::docs::ooxml::importer::slide
