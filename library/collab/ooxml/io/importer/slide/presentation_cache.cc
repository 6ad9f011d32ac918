#include "collab/ooxml/io/importer/slide/presentation_cache.h"

#include <string>
#include <string_view>
#include <utility>

#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"

namespace brevane::docs::ooxml::importer::slide {

std::string PresentationCache::CacheResId(const std::string& location, ResourceType type,
                                          const PartContext& part_context) {
  if (location.empty()) return location;
  // A location already indexed answers from its record, so the `type` of this call is ignored.
  if (const auto found = resource_index_.find(location); found != resource_index_.end()) {
    return resources_[found->second].resource_id;
  }
  // The location serves as the id when there is no package context or no resource collector.
  std::string resource_id = location;
  if (const auto& package = part_context.GetPackageContext()) {
    if (const auto collector =
            FindCollector<ResourceCollector>(package->collectors, CollectorType::kResource)) {
      resource_id = collector->MapLocation(location);
    }
  }
  // Must come before the push_back: the size now is the position that the new record is about to
  // take. With two records held, the third is indexed as 2.
  resource_index_.emplace(location, resources_.size());
  const auto alternate = alternates_.find(location);
  resources_.push_back({location, resource_id, type,
                        alternate == alternates_.end() ? std::string() : alternate->second});
  return resource_id;
}

void PresentationCache::SetAlternate(const std::string& location, std::string alternate_id) {
  const auto [alternate, added] = alternates_.try_emplace(location, std::move(alternate_id));
  if (!added) return;
  // The resource may have been cached first, with an empty alternate, so its record is patched
  // here. Otherwise CacheResId fills it in later from `alternates_`.
  if (const auto found = resource_index_.find(location); found != resource_index_.end()) {
    resources_[found->second].alternate_id = alternate->second;
  }
}

std::vector<CachedResource> PresentationCache::TakeResources() {
  resource_index_.clear();
  return std::exchange(resources_, {});
}

void PresentationCache::set_slide_id(std::string_view id, uint64_t position) {
  slide_positions_.try_emplace(std::string(id), position);
}

// Reads only what set_slide_id recorded; set_slide_ids does not change these positions.
std::optional<uint64_t> PresentationCache::SlideIndex(std::string_view id) const {
  const auto found = slide_positions_.find(id);
  if (found == slide_positions_.end()) return std::nullopt;
  return found->second;
}

void PresentationCache::set_slide_master_ids(std::vector<std::string> ids) {
  slide_master_ids_ = std::move(ids);
  master_positions_.clear();
  for (size_t i = 0; i < slide_master_ids_.size(); ++i) {
    // An id listed twice keeps its first index: for a, b, a the map holds a at 0 and b at 1, while
    // the list keeps all three.
    master_positions_.try_emplace(slide_master_ids_[i], static_cast<int32_t>(i));
  }
}

// The result counts calls and is not the index in the list. With a, b, c listed and b never added,
// a gets 0 and c gets 1, though GetSlideMasterIndex answers 2 for c. Each call advances the count,
// even for an id added before, so call it once per master read.
int32_t PresentationCache::AddSlideMaster(std::string_view id) {
  if (!GetSlideMasterIndex(id)) {
    master_positions_.emplace(std::string(id), static_cast<int32_t>(slide_master_ids_.size()));
    slide_master_ids_.emplace_back(id);
  }
  return master_read_++;
}

std::optional<int32_t> PresentationCache::GetSlideMasterIndex(std::string_view id) const {
  const auto found = master_positions_.find(id);
  if (found == master_positions_.end()) return std::nullopt;
  return found->second;
}

void PresentationCache::set_slide_layout_id(std::string_view layout_id, std::string master_id,
                                            uint64_t position) {
  const auto [entry, added] = layouts_.try_emplace(std::string(layout_id));
  // Leaving here for a known layout keeps its first master and position, and keeps `layout_ids_`
  // free of duplicates.
  if (!added) return;
  entry->second.master_id = std::move(master_id);
  entry->second.position = position;
  layout_ids_.emplace_back(layout_id);
}

const PresentationCache::LayoutEntry* PresentationCache::FindSlideLayout(
    std::string_view layout_id) const {
  const auto found = layouts_.find(layout_id);
  return found == layouts_.end() ? nullptr : &found->second;
}

// Changes made through this pointer land in the cached entry, which is how a layout's details can
// be added after its listing.
PresentationCache::LayoutEntry* PresentationCache::FindSlideLayout(std::string_view layout_id) {
  const auto found = layouts_.find(layout_id);
  return found == layouts_.end() ? nullptr : &found->second;
}

void PresentationCache::CacheShapeTreeId(std::string_view page_id, std::string shape_tree_id) {
  shape_tree_ids_.try_emplace(std::string(page_id), std::move(shape_tree_id));
}

const std::string* PresentationCache::FindShapeTreeId(std::string_view page_id) const {
  const auto found = shape_tree_ids_.find(page_id);
  return found == shape_tree_ids_.end() ? nullptr : &found->second;
}

void PresentationCache::SaveShapeTreeMutations(std::string_view page_id,
                                               core::MutationList mutations) {
  shape_tree_mutations_.try_emplace(std::string(page_id), std::move(mutations));
}

const core::MutationList& PresentationCache::ShapeTreeMutations(std::string_view page_id) const {
  // Gives the reference something lasting to bind to when the page has no entry.
  static const core::MutationList kNone;
  const auto found = shape_tree_mutations_.find(page_id);
  return found == shape_tree_mutations_.end() ? kNone : found->second;
}

core::MutationList PresentationCache::TakeShapeTreeMutations(std::string_view page_id) {
  const auto found = shape_tree_mutations_.find(page_id);
  // Swaps in an empty list instead of erasing the entry; the key that remains is what makes a
  // later SaveShapeTreeMutations for this page do nothing.
  return found == shape_tree_mutations_.end() ? core::MutationList()
                                              : std::exchange(found->second, {});
}

void PresentationCache::CacheAddedShapeIds(std::string_view page_id,
                                           std::vector<std::string> shape_ids) {
  // An empty list is stored too, so FindAddedShapeIds tells a page that added no shapes (an empty
  // list) from one never cached (null).
  added_shape_ids_.try_emplace(std::string(page_id), std::move(shape_ids));
}

const std::vector<std::string>* PresentationCache::FindAddedShapeIds(
    std::string_view page_id) const {
  const auto found = added_shape_ids_.find(page_id);
  return found == added_shape_ids_.end() ? nullptr : &found->second;
}

void PresentationCache::SaveMcFallback(std::string_view key, TreeNodePtr fallback) {
  fallbacks_.try_emplace(std::string(key), std::move(fallback));
}

TreeNodePtr PresentationCache::FindMcFallback(std::string_view key) const {
  const auto found = fallbacks_.find(key);
  return found == fallbacks_.end() ? nullptr : found->second;
}

namespace {

// The NUL between the parts keeps different pairs apart: without it, drawing "a1" with shape "2"
// and drawing "a" with shape "12" would both give "a12".
std::string LegacyPictureKey(std::string_view drawing, std::string_view shape_id) {
  std::string key;
  key.reserve(drawing.size() + 1 + shape_id.size());
  key.append(drawing).push_back('\0');
  key.append(shape_id);
  return key;
}

}  // namespace

void PresentationCache::SaveLegacyPicture(std::string_view drawing, std::string_view shape_id,
                                          LegacyPicture picture) {
  legacy_pictures_.try_emplace(LegacyPictureKey(drawing, shape_id), std::move(picture));
}

const PresentationCache::LegacyPicture* PresentationCache::FindLegacyPicture(
    std::string_view drawing, std::string_view shape_id) const {
  const auto found = legacy_pictures_.find(LegacyPictureKey(drawing, shape_id));
  return found == legacy_pictures_.end() ? nullptr : &found->second;
}

std::shared_ptr<SlideExtra> GetOrCreateSlideExtra(const PartContext& part_context) {
  const auto& package = part_context.GetPackageContext();
  if (!package) return nullptr;
  // An extra stored by an earlier part is reused, so that all parts of the package share one
  // cache.
  if (auto extra = package->GetExtra<SlideExtra>(ExtraType::kSlide)) return extra;
  auto extra = std::make_shared<SlideExtra>();
  package->PutExtra(ExtraType::kSlide, extra);
  return extra;
}

}  // namespace brevane::docs::ooxml::importer::slide
