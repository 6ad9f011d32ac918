// The colour theme of the application that embeds the document core: named palettes of which one
// is active and one, "light", is the reference, and the colour questions answered against them.
// Colours are 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brevane::docs::core {

// Only 1 adapts colours to the background; 0 adapts and caches nothing; any other value caches
// without adapting.
enum class ZuDocsThemeMode : int32_t {
  kPlain = 0,
  kAdaptive = 1,
};

struct ZuDocsTheme {
  ZuDocsThemeMode mode = ZuDocsThemeMode::kPlain;
  std::string theme_name;  // the key of the active palette
  // Palette name to colour name to colour text (hexadecimal, "0x" allowed).
  std::map<std::string, std::map<std::string, std::string>> palettes;
};

// Must be owned by a shared pointer. Only the listeners are guarded: Setup and
// SetupBackgroundLuminance must not run while another thread asks for colours, and GetColor with
// a key prefix writes a cache, so concurrent colour queries need the caller's own exclusion.
class DocsTheme : public std::enable_shared_from_this<DocsTheme> {
 public:
  using Listener = std::function<void(std::shared_ptr<DocsTheme>)>;

  // Installs `theme` (an entry that is not a number is skipped) and notifies the listeners.
  void Setup(const ZuDocsTheme& theme);
  // Later adaptations judge contrast against this colour.
  void SetupBackgroundLuminance(uint32_t background);

  // Calls every listener, outside the lock, so that they may add or remove listeners.
  void Notify();
  // A theme that has been set up calls the new listener at once. Ids are unique in the process.
  uint32_t AddListener(const Listener& listener);
  void RemoveListener(uint32_t id);

  // The active palette's colour for `name`, else `fallback`.
  uint32_t GetColor(std::string_view name, uint32_t fallback) const;
  // The palette's colour named `key_prefix` + `color` in decimal, else `color` adapted to the
  // mode; remembered until the next Setup, unless the mode is kPlain.
  uint32_t GetColor(uint32_t color, std::string_view key_prefix);
  // In kAdaptive mode, the inverse of a colour that does not stand out from the background.
  uint32_t GetColor(uint32_t color, ZuDocsThemeMode mode) const;
  // The active palette's counterpart of a light-palette colour, else the adapted colour.
  uint32_t GetColor(uint32_t color) const;

  // |L(color) - L(background)| > 1.6 L(background), L(c) = A (0.2126 R + 0.7152 G + 0.0722 B).
  bool IsColorContrastWithBackground(uint32_t color) const;
  // Keeps alpha, inverts red, green and blue.
  static uint32_t InvertColor(uint32_t color);
  static float Luminance(uint32_t color);

 private:
  float background_luminance_ = 0;
  std::unordered_map<uint32_t, Listener> listeners_;
  std::mutex listeners_mutex_;
  std::unordered_map<std::string, uint32_t> colors_;             // the active palette
  std::unordered_map<uint32_t, std::string> light_color_names_;  // the "light" palette, inverted
  std::unordered_map<std::string, uint32_t> color_cache_;
  ZuDocsThemeMode mode_ = ZuDocsThemeMode::kPlain;
};

}  // namespace brevane::docs::core
