/*
 * Backs the export's shared state with three string-keyed maps, one each for masters, themes and
 * inks. Entries go in with try_emplace, so the first one under a key stays. An ink moves between
 * two maps of its part: CacheInk files it under the model's shape id, and ReplaceCachedInkId does
 * nothing unless that has happened first.
 */
#include "collab/ooxml/io/exporter/slide/slide_extra.h"

#include <utility>

#include "collab/core/base/uniqueid/unique_id.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

TreeNodePtr Find(const StringMap<TreeNodePtr>& inks, std::string_view shape_id) {
  const auto found = inks.find(shape_id);
  return found == inks.end() ? nullptr : found->second;
}

}  // namespace

void SlideExtra::SetMasterIdSame(std::string_view master_id, uint64_t number) {
  master_numbers_.try_emplace(std::string(master_id), number);
}

std::optional<uint64_t> SlideExtra::FindMasterIdSame(std::string_view master_id) const {
  const auto found = master_numbers_.find(master_id);
  if (found == master_numbers_.end()) return std::nullopt;
  return found->second;
}

std::string SlideExtra::RelateTheme(const std::string& theme_id) {
  std::string related = theme_id;
  // Each retry starts again from theme_id, so suffixes never pile up. Relating "t1" twice returns
  // "t1", then "t1" with a generated suffix, and both map to "t1".
  while (related_themes_.contains(related)) {
    related = theme_id + core::uniqueid::GenerateUniqueId(6);
  }
  related_themes_.try_emplace(related, theme_id);
  return related;
}

// An unknown id comes back as the argument itself, so the view may point into the caller's string
// as well as into the map.
std::string_view SlideExtra::ThemeIdOf(std::string_view related_id) const {
  const auto found = related_themes_.find(related_id);
  return found == related_themes_.end() ? related_id : std::string_view(found->second);
}

void SlideExtra::CacheInk(std::string_view location, std::string_view shape_id,
                          TreeNodePtr choice) {
  if (choice == nullptr) return;
  auto part = inks_.find(location);
  if (part == inks_.end()) part = inks_.try_emplace(std::string(location)).first;
  part->second.cached.try_emplace(std::string(shape_id), std::move(choice));
}

TreeNodePtr SlideExtra::FindInk(std::string_view location, std::string_view shape_id) const {
  const auto part = inks_.find(location);
  if (part == inks_.end()) return nullptr;
  // Renumbered inks go first: once shape 5 has become 7, asking for 7 gives its ink even while
  // another shape's ink is still cached under 7.
  if (TreeNodePtr ink = Find(part->second.renumbered, shape_id)) return ink;
  return Find(part->second.cached, shape_id);
}

void SlideExtra::ReplaceCachedInkId(std::string_view location, std::string_view old_id,
                                    std::string_view new_id) {
  const auto part = inks_.find(location);
  if (part == inks_.end()) return;
  const auto ink = part->second.cached.find(old_id);
  if (ink == part->second.cached.end()) return;
  // The pointer is taken out before the erase, which invalidates `ink`.
  TreeNodePtr choice = std::move(ink->second);
  part->second.cached.erase(ink);
  part->second.renumbered.try_emplace(std::string(new_id), std::move(choice));
}

}  // namespace brevane::docs::ooxml::exporter::slide
