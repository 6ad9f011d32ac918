#include "collab/ooxml/io/exporter/slide/slide_extra.h"

#include <utility>

namespace brevane::docs::ooxml::exporter::slide {
namespace {

TreeNodePtr Find(const StringMap<TreeNodePtr>& inks, std::string_view shape_id) {
  const auto found = inks.find(shape_id);
  return found == inks.end() ? nullptr : found->second;
}

}  // namespace

void SlideExtra::CacheInk(std::string_view location, std::string_view shape_id,
                          TreeNodePtr choice) {
  auto part = inks_.find(location);
  if (part == inks_.end()) part = inks_.try_emplace(std::string(location)).first;
  part->second.cached.insert_or_assign(std::string(shape_id), std::move(choice));
}

TreeNodePtr SlideExtra::FindInk(std::string_view location, std::string_view shape_id) const {
  const auto part = inks_.find(location);
  if (part == inks_.end()) return nullptr;
  if (TreeNodePtr ink = Find(part->second.renumbered, shape_id)) return ink;
  return Find(part->second.cached, shape_id);
}

void SlideExtra::ReplaceCachedInkId(std::string_view location, std::string_view old_id,
                                    std::string_view new_id) {
  const auto part = inks_.find(location);
  if (part == inks_.end()) return;
  const auto ink = part->second.cached.find(old_id);
  if (ink == part->second.cached.end()) return;
  TreeNodePtr choice = std::move(ink->second);
  part->second.cached.erase(ink);
  part->second.renumbered.try_emplace(std::string(new_id), std::move(choice));
}

}  // namespace brevane::docs::ooxml::exporter::slide
