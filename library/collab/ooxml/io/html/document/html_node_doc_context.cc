/*
 * Sets up the collectors that one HTML import fills and turns them into part messages when it
 * ends. The constructor makes one id resolver and hands it to the collectors that number things;
 * DocumentParts then copies out what each collector holds, so the result stays independent of the
 * context.
 */
#include "collab/ooxml/io/html/document/html_node_doc_context.h"

#include "collab/ooxml/io/html/manager/numbering_manager.h"
#include "collab/ooxml/io/html/manager/part_managers.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

template <typename T>
std::unique_ptr<google::protobuf::Message> Copy(const std::shared_ptr<T>& message) {
  // Dereferences without a check, so the message must not be null.
  return std::make_unique<T>(*message);
}

}  // namespace

HtmlNodeDocContext::HtmlNodeDocContext() : id_resolver(std::make_shared<GlobalIDResolver>()) {
  // The resolver must exist by now: styles and numbering draw from this one sequence, which keeps
  // their ids from colliding.
  style_manager = std::make_shared<html::StyleManager>(id_resolver);
  font_manager = std::make_shared<html::FontManager>();
  numbering_manager = std::make_shared<html::NumberingManager>(id_resolver);
  settings_manager = std::make_shared<html::SettingsManager>();
}

HtmlNodeDocContext::~HtmlNodeDocContext() = default;

std::vector<std::pair<std::string_view, std::unique_ptr<google::protobuf::Message>>>
HtmlNodeDocContext::DocumentParts() const {
  std::vector<std::pair<std::string_view, std::unique_ptr<google::protobuf::Message>>> parts;
  // The managers are public pointers that a holder may reset, hence the null checks.
  if (style_manager != nullptr && style_manager->size() > 0) {
    parts.emplace_back("styles", Copy(style_manager->ToPBData()));
  }
  if (numbering_manager != nullptr && numbering_manager->size() > 0) {
    parts.emplace_back("numbering", Copy(numbering_manager->ToPBData()));
  }
  // The font table starts from the built-in fonts, so it always has some.
  if (font_manager != nullptr) parts.emplace_back("fonts", Copy(font_manager->ToPBData()));
  if (settings_manager != nullptr) {
    parts.emplace_back("settings", Copy(settings_manager->ToPBData()));
  }
  return parts;
}

}  // namespace brevane::docs::ooxml::importer::doc
