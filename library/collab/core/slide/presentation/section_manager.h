#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brevane::docs::core::slide {

// A named group of slides, which records only the slide at which it begins. The section mutations
// write the fields directly.
class Section {
 public:
  static const std::string NO_BINDING_SLIDE;  // The empty text: bound to no slide.

  virtual ~Section() = default;

  // No value when bound to no slide.
  std::optional<std::string> GetBindingSlideId() const;

  std::string id;
  std::string name;
  std::string binding_slide_id;
};

// The sections of a presentation, in order and by id. An id stands at most once.
class SectionManager {
 public:
  virtual ~SectionManager() = default;

  // Inserts the section before the one at `position` (outside the list, at the end). Nothing for a
  // null section or a taken id.
  void AddSection(std::shared_ptr<Section> section);
  void AddSection(std::shared_ptr<Section> section, int position);
  void RemoveSectionById(const std::string& id);
  // The first section that begins at this slide; null for none, and never one bound to no slide.
  std::shared_ptr<Section> GetSectionBySlideId(const std::string& slide_id) const;

  std::vector<std::shared_ptr<Section>> sections() const { return sections_; }
  const std::unordered_map<std::string, std::shared_ptr<Section>>& section_map() const {
    return section_map_;
  }

 private:
  std::vector<std::shared_ptr<Section>> sections_;
  std::unordered_map<std::string, std::shared_ptr<Section>> section_map_;
};

}  // namespace brevane::docs::core::slide
