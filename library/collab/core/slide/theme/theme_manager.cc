/*
 * Keeps themes by id and hands out shared pointers to the stored objects, so a theme that a caller
 * holds outlives its removal from the map.
 */
#include "collab/core/slide/theme/theme_manager.h"

namespace brevane::docs::core::slide {

void ThemeManager::AddTheme(const std::string& id, const std::string& name,
                            const model::CTBaseStyles& styles) {
  // The first theme under an id wins; returning here also spares the copy of `styles`.
  if (themes_.contains(id)) return;
  themes_.TryEmplace(id, std::make_shared<Theme>(Theme{
                             .id = id,
                             .name = name,
                             .theme_elements = std::make_shared<model::CTBaseStyles>(styles),
                         }));
}

std::shared_ptr<Theme> ThemeManager::GetThemeById(const std::string& id) const {
  const std::shared_ptr<Theme>* theme = themes_.Find(id);
  return theme ? *theme : nullptr;
}

std::vector<std::shared_ptr<Theme>> ThemeManager::themes() const {
  std::vector<std::shared_ptr<Theme>> all;
  all.reserve(themes_.size());
  // Copies pointers, not themes: the vector is the caller's, the themes stay shared.
  for (const auto& [id, theme] : themes_) all.push_back(theme);
  return all;
}

}  // namespace brevane::docs::core::slide
