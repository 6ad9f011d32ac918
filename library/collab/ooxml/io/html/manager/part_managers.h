// The collectors of the document-wide parts of one HTML import: fonts, styles and settings. An
// HTML page declares none of them, so each starts from the built-in part, and the handlers add the
// styles they make. One import owns one of each, on one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::html {

// The built-in font table, with a map of fonts by name beside it.
class FontManager {
 public:
  FontManager();

  // The font of that name: a copy of a built-in one, or a new one named so. It does not join the
  // font table that ToPBData gives.
  std::shared_ptr<model::CTFontWml> MutableFont(const std::string& name);
  // The built-in font table, the same message on every call.
  std::shared_ptr<model::CTFontsList> ToPBData() const { return default_fonts_; }
  size_t size() const { return fonts_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<model::CTFontWml>> fonts_;
  std::shared_ptr<model::CTFontsList> default_fonts_;
};

// The styles that the handlers make, each with an id from the import's resolver.
class StyleManager {
 public:
  // Draws the manager's own id, the first of the import when it is made first.
  explicit StyleManager(std::shared_ptr<GlobalIDResolver> id_resolver);

  // The style of that name and type, made when missing; the same name and type always give the
  // same object, which the caller fills.
  std::shared_ptr<model::CTStyleWml> CreateStyle(const std::string& name, model::STStyleType type);
  // A new style of that type, named for a person to read: `label` and the count of the styles
  // made so with that label, "HTML Paragraph 3".
  std::shared_ptr<model::CTStyleWml> CreateNumberedStyle(std::string_view label,
                                                         model::STStyleType type);
  // The built-in defaults and latent styles with a copy of every style made, taken now. A style
  // copied by an earlier call stays as it was copied.
  std::shared_ptr<model::CTStyles> ToPBData();
  size_t size() const { return styles_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<model::CTStyleWml>> styles_;
  std::unordered_map<std::string, int64_t> numbered_;
  std::shared_ptr<model::CTStyles> default_styles_;
  std::string part_id_;
  std::shared_ptr<GlobalIDResolver> id_resolver_;
};

// The paragraph style that code and other preformatted text share, under the name that Word gives
// it, in the monospace font of its runs: made on first use.
std::shared_ptr<model::CTStyleWml> PreformattedStyle(StyleManager& styles);

class SettingsManager {
 public:
  // The built-in settings, a new message on every call.
  std::shared_ptr<model::CTSettings> ToPBData() const;
};

}  // namespace brevane::docs::ooxml::importer::html
