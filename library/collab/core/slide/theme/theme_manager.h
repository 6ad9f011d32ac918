#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/container/insertion_ordered_map.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// A theme: its colour, font and format schemes under an id and a name. An empty theme, as a slide
// master makes its own, has no theme elements.
struct Theme {
  std::string id;
  std::string name;
  std::shared_ptr<model::CTBaseStyles> theme_elements;
};

// The themes of a presentation by id. A stored theme never changes: setting a theme replaces the
// object, so a pointer taken before still shows the old one.
class ThemeManager {
 public:
  // Stores a new theme with a copy of `styles`, unless the id is taken.
  void AddTheme(const std::string& id, const std::string& name, const model::CTBaseStyles& styles);
  void RemoveTheme(const std::string& id) { themes_.Erase(id); }
  // Null when absent.
  std::shared_ptr<Theme> GetThemeById(const std::string& id) const;
  // Every theme once, in the order in which they were added.
  std::vector<std::shared_ptr<Theme>> themes() const;

 private:
  InsertionOrderedMap<std::string, std::shared_ptr<Theme>> themes_;
};

}  // namespace brevane::docs::core::slide
