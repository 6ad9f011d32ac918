/*
 * Hands out fonts and styles by name, making each on first request, and gives the document-wide
 * parts that start from the built-in defaults. Callers get shared objects and go on filling them
 * after the call. Styles therefore reach the styles part only when StyleManager::ToPBData copies
 * them, so it belongs after the handlers have finished.
 */
#include "collab/ooxml/io/html/manager/part_managers.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/ooxml/io/wordprocessing/importer/defaults/document_defaults.h"

namespace brevane::docs::ooxml::importer::html {

FontManager::FontManager() : default_fonts_(doc::DefaultFontsList()) {
  for (const auto& [name, font] : default_fonts_->font()) {
    // Each font is copied, so a change made through MutableFont does not reach the built-in table.
    fonts_[name] = std::make_shared<model::CTFontWml>(font);
  }
}

std::shared_ptr<model::CTFontWml> FontManager::MutableFont(const std::string& name) {
  // Indexing adds an empty slot for an unknown name, and the null check then fills it.
  std::shared_ptr<model::CTFontWml>& font = fonts_[name];
  if (font == nullptr) {
    font = std::make_shared<model::CTFontWml>();
    font->mutable_name()->set_value(name);
  }
  return font;
}

namespace {

// The enum's own name of `type`, without the descriptors that its generated lookup builds.
std::string_view StyleTypeName(model::STStyleType type) {
  // The name becomes part of the key that a style's id is drawn for. A type not listed adds
  // nothing, which leaves the bare style name as the key.
  switch (type) {
    case model::STStyleType_PBDEFAULT:
      return "STStyleType_PBDEFAULT";
    case model::STStyleType_paragraph:
      return "STStyleType_paragraph";
    case model::STStyleType_character:
      return "STStyleType_character";
    case model::STStyleType_table:
      return "STStyleType_table";
    case model::STStyleType_numbering:
      return "STStyleType_numbering";
    default:
      return "";
  }
}

}  // namespace

// Members are initialized in the order the class declares them, so part_id_ is drawn from the
// parameter before the last initializer moves it away. Declaring id_resolver_ ahead of part_id_
// would leave a null pointer to call.
StyleManager::StyleManager(std::shared_ptr<GlobalIDResolver> id_resolver)
    : default_styles_(doc::DefaultStyle()),
      part_id_(id_resolver->GenerateIoUniqueId()),
      id_resolver_(std::move(id_resolver)) {}

std::shared_ptr<model::CTStyleWml> StyleManager::CreateStyle(const std::string& name,
                                                             model::STStyleType type) {
  // With the type in the key, a paragraph and a character style of one name stay apart: "h1" as a
  // paragraph style has the key "h1STStyleType_paragraph".
  const std::string key = std::string(name).append(StyleTypeName(type));
  const std::string& id = id_resolver_->ElementGlobalID(part_id_, key);
  std::shared_ptr<model::CTStyleWml>& style = styles_[id];
  if (style == nullptr) {
    style = std::make_shared<model::CTStyleWml>();
    style->set_type(type);
    style->mutable_name()->mutable_val()->set_value(name);
    style->mutable_style_id()->set_value(id);
  }
  return style;
}

std::shared_ptr<model::CTStyleWml> StyleManager::CreateNumberedStyle(std::string_view label,
                                                                     model::STStyleType type) {
  // The other styles are named for a tag or a purpose ("h1", "HyperLink"), never so.
  const int64_t count = ++numbered_[std::string(label)];
  return CreateStyle(std::string(label).append(" ").append(std::to_string(count)), type);
}

std::shared_ptr<model::CTStyles> StyleManager::ToPBData() {
  auto& entries = *default_styles_->mutable_style();
  // An id already present is left alone. This is why a style changed after an earlier call keeps
  // its older copy, and the message returned is the same one each time.
  for (const auto& [id, style] : styles_) entries.try_emplace(id, *style);
  return default_styles_;
}

std::shared_ptr<model::CTSettings> SettingsManager::ToPBData() const {
  return doc::DefaultSettings();
}

std::shared_ptr<model::CTStyleWml> PreformattedStyle(StyleManager& styles) {
  constexpr std::string_view kName = "HTML Preformatted";
  constexpr std::string_view kFont = "Courier New";
  std::shared_ptr<model::CTStyleWml> style =
      styles.CreateStyle(std::string(kName), model::STStyleType_paragraph);
  // Missing run properties mark the first use. Later calls find them set and return the style
  // without writing the fonts again.
  if (!style->has_r_pr()) {
    model::CTFontsWml& fonts = *style->mutable_r_pr()->mutable_r_fonts();
    fonts.mutable_ascii()->set_value(std::string(kFont));
    fonts.mutable_h_ansi()->set_value(std::string(kFont));
  }
  return style;
}

}  // namespace brevane::docs::ooxml::importer::html
