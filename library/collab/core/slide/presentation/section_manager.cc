/*
 * Keeps each section both in an ordered list and in a map by id, which share the same objects and
 * must change together. Lookup by slide walks the list, so the order of the sections decides
 * between two bound to one slide.
 */
#include "collab/core/slide/presentation/section_manager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace brevane::docs::core::slide {

const std::string Section::NO_BINDING_SLIDE;

std::optional<std::string> Section::GetBindingSlideId() const {
  if (binding_slide_id == NO_BINDING_SLIDE) return std::nullopt;
  return binding_slide_id;
}

void SectionManager::AddSection(std::shared_ptr<Section> section) {
  AddSection(std::move(section), static_cast<int>(sections_.size()));
}

void SectionManager::AddSection(std::shared_ptr<Section> section, int position) {
  if (!section || section_map_.contains(section->id)) return;
  // With three sections, positions -1 and 9 both give place 3, the end, and 0 gives the front.
  const size_t place =
      position < 0 ? sections_.size() : std::min(static_cast<size_t>(position), sections_.size());
  // The map takes its copy first, since the move into the list leaves `section` null.
  section_map_.emplace(section->id, section);
  sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(place), std::move(section));
}

void SectionManager::RemoveSectionById(const std::string& id) {
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&id](const auto& section) { return section->id == id; });
  // Erasing end() is undefined, so an unknown id must be caught here; the map's erase by key
  // simply finds nothing.
  if (found != sections_.end()) sections_.erase(found);
  section_map_.erase(id);
}

std::shared_ptr<Section> SectionManager::GetSectionBySlideId(const std::string& slide_id) const {
  for (const std::shared_ptr<Section>& section : sections_) {
    if (section->binding_slide_id != Section::NO_BINDING_SLIDE &&
        section->binding_slide_id == slide_id) {
      return section;
    }
  }
  return nullptr;
}

}  // namespace brevane::docs::core::slide
