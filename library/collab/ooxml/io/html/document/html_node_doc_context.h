// What one HTML file import shares between its processor, its tag processors and its element
// handlers: the collectors of the document-wide parts, the import's id generator, the page width
// and the caller's two switches. One context serves one import, on one thread.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/ooxml/io/html/tree/html_node_processor.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"

namespace brevane::docs::ooxml::importer {

namespace html {
class StyleManager;
class FontManager;
class NumberingManager;
class SettingsManager;
}  // namespace html

namespace doc {

// The width of an A4 page, in twips: the page width until the body states one.
inline constexpr int32_t kDefaultHtmlPageWidth = 11906;

class HtmlNodeDocContext : public HtmlNodeContext {
 public:
  // Makes the id resolver, then the collectors over it; the style manager draws the import's
  // first id, so the first one that anybody else draws is "000002".
  HtmlNodeDocContext();
  ~HtmlNodeDocContext() override;

  // The document-wide parts collected so far, in the order the committer takes them, each under
  // its scope name: "styles" and "numbering" when they hold an entry, "fonts" and "settings".
  std::vector<std::pair<std::string_view, std::unique_ptr<google::protobuf::Message>>>
  DocumentParts() const;

  void set_page_width(int page_width) { page_width_ = page_width; }
  int32_t page_width() const { return page_width_; }

  // Each collector is turned into its part message at the end of the import.
  std::shared_ptr<html::StyleManager> style_manager;
  std::shared_ptr<html::FontManager> font_manager;
  std::shared_ptr<html::NumberingManager> numbering_manager;
  std::shared_ptr<html::SettingsManager> settings_manager;
  std::shared_ptr<GlobalIDResolver> id_resolver;

  // The HTML is a fragment for a section that exists: the body opens no section of its own.
  bool fragment_mode = false;
  // Tables nested in tables move out to follow their outermost table.
  bool table_delayering = false;
  // The places that the file's own links lead to ("#name", decoded), each still waiting for the
  // element that it names: the first element of that id (or the first anchor of that name) takes
  // its name as a bookmark and strikes it off.
  std::unordered_set<std::string> link_places;

 private:
  int32_t page_width_ = 0;
};

}  // namespace doc
}  // namespace brevane::docs::ooxml::importer
