// What one run of the tag handlers shares: the collectors of the document-wide parts, the
// per-run extras, the import's ids, the story being imported, the page width and the style sheets.
// One run, one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "collab/core/base/css/css_global_parser.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/html/manager/numbering_manager.h"
#include "collab/ooxml/io/html/manager/part_managers.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/pb/wml.pb.h"

namespace brevane::docs::ooxml::importer::html {

class HtmlContext {
 public:
  // The resolver first; the style manager draws the run's first id.
  HtmlContext();

  // Null when nothing is stored under the kind.
  std::shared_ptr<Extra> GetExtra(ExtraType type) const;

  std::shared_ptr<GlobalIDResolver> id_resolver;
  std::shared_ptr<core::css::CssGlobalParser> css_parser;
  std::shared_ptr<StyleManager> style_manager;
  std::shared_ptr<FontManager> font_manager;
  std::shared_ptr<NumberingManager> numbering_manager;
  std::shared_ptr<SettingsManager> settings_manager;
  std::unordered_map<ExtraType, std::shared_ptr<Extra>> extras;
  std::string story_id;
  // Text was written since the last paragraph mark.
  bool text_pending = false;
  // A line break was the last thing written: the line end and blanks that open the text after it
  // are dropped, as browsers drop them.
  bool after_line_break = false;
  // The numbering of the list items that are open, innermost last.
  std::vector<model::CTNumPr> list_numbering;
  // The numbering that the first paragraph of the open list item takes, until one does.
  std::optional<model::CTNumPr> item_numbering;
  int32_t page_width = 0;  // Twips.
  bool from_markdown = false;
  // The nesting level of the table whose head is open: its rows are header rows.
  std::optional<int32_t> open_head;
  // The places inside the file that its links lead to, each waiting for the element of its id:
  // the first such element takes it as a bookmark and strikes it off.
  std::unordered_set<std::string> link_places;
};

// "right", "left", "center" and "justify", exactly; left for any other value.
model::STJcWml CssAlignConvertToDocxJc(const std::string& value);
// As above, but "justify" with "text-justify: distribute-all-lines" distributes.
model::STJcWml CssTextAlignConvertToDocxJc(const std::string& text_align,
                                           const std::string& text_justify);

}  // namespace brevane::docs::ooxml::importer::html
