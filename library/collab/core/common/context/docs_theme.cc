#include "collab/core/common/context/docs_theme.h"

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core {
namespace {

constexpr std::string_view kLightPalette = "light";

// The entries of a palette that parse, in name order; none when there is no such palette.
std::vector<std::pair<std::string, uint32_t>> ParsePalette(const ZuDocsTheme& theme,
                                                           std::string_view name) {
  std::vector<std::pair<std::string, uint32_t>> colors;
  const auto palette = theme.palettes.find(std::string(name));
  if (palette == theme.palettes.end()) return colors;
  for (const auto& [color_name, text] : palette->second) {
    const ErrorOr<uint32_t> value =
        lexconv::FromBasicString<uint32_t>(text, lexconv::IntLexOptions{.radix = 16});
    if (value.ok()) colors.emplace_back(color_name, *value);
  }
  return colors;
}

// One counter for all themes of the process; the first id is 1.
std::atomic<uint32_t> last_listener_id{0};

}  // namespace

void DocsTheme::Setup(const ZuDocsTheme& theme) {
  const ZuDocsTheme copy = theme;
  color_cache_.clear();
  light_color_names_.clear();
  mode_ = copy.mode;
  colors_.clear();
  for (auto& [name, color] : ParsePalette(copy, copy.theme_name)) colors_[name] = color;
  // Of two names with one colour, the later in name order wins.
  for (auto& [name, color] : ParsePalette(copy, kLightPalette)) light_color_names_[color] = name;
  Notify();
}

void DocsTheme::SetupBackgroundLuminance(uint32_t background) {
  background_luminance_ = Luminance(background);
}

void DocsTheme::Notify() {
  std::unordered_map<uint32_t, Listener> listeners;
  {
    const std::lock_guard lock(listeners_mutex_);
    listeners = listeners_;
  }
  for (const auto& [id, listener] : listeners) {
    if (listener) listener(shared_from_this());
  }
}

uint32_t DocsTheme::AddListener(const Listener& listener) {
  if (!colors_.empty() && listener) listener(shared_from_this());
  const std::lock_guard lock(listeners_mutex_);
  const uint32_t id = ++last_listener_id;
  listeners_.try_emplace(id, listener);  // taken only once the counter has wrapped
  return id;
}

void DocsTheme::RemoveListener(uint32_t id) {
  if (id == 0) return;
  const std::lock_guard lock(listeners_mutex_);
  listeners_.erase(id);
}

uint32_t DocsTheme::GetColor(std::string_view name, uint32_t fallback) const {
  if (name.empty() || colors_.empty()) return fallback;
  const auto found = colors_.find(std::string(name));
  return found == colors_.end() ? fallback : found->second;
}

uint32_t DocsTheme::GetColor(uint32_t color, std::string_view key_prefix) {
  if (colors_.empty() || key_prefix.empty()) return color;
  std::string key = std::string(key_prefix) + std::to_string(color);
  if (const auto cached = color_cache_.find(key); cached != color_cache_.end()) {
    return cached->second;
  }
  const auto named = colors_.find(key);
  const uint32_t result = named != colors_.end() ? named->second : GetColor(color, mode_);
  if (mode_ != ZuDocsThemeMode::kPlain) color_cache_.emplace(std::move(key), result);
  return result;
}

uint32_t DocsTheme::GetColor(uint32_t color, ZuDocsThemeMode mode) const {
  if (mode == ZuDocsThemeMode::kAdaptive && !IsColorContrastWithBackground(color)) {
    return InvertColor(color);
  }
  return color;
}

uint32_t DocsTheme::GetColor(uint32_t color) const {
  if (colors_.empty()) return color;
  if (const auto light = light_color_names_.find(color); light != light_color_names_.end()) {
    if (const auto active = colors_.find(light->second); active != colors_.end()) {
      return active->second;
    }
  }
  return GetColor(color, mode_);
}

float DocsTheme::Luminance(uint32_t color) {
  const auto byte = [color](int shift) { return static_cast<float>((color >> shift) & 0xFF); };
  return byte(24) * (0.2126f * byte(16) + 0.7152f * byte(8) + 0.0722f * byte(0));
}

bool DocsTheme::IsColorContrastWithBackground(uint32_t color) const {
  return std::fabs(Luminance(color) - background_luminance_) > 1.6f * background_luminance_;
}

uint32_t DocsTheme::InvertColor(uint32_t color) {
  return (color & 0xFF000000u) | (~color & 0xFFFFFFu);
}

}  // namespace brevane::docs::core
