// One event of the stream in which the tag handlers meet an HTML page: the start or the end of an
// element, of a text ("zudocText") or of the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/base/css/css_attr.h"

namespace brevane::docs::ooxml::importer::html {

enum HtmlEventType : int32_t { kStart = 0, kEnd = 1, kNestedTable = 2 };

// The name of the pseudo-element around each text.
inline constexpr std::string_view kHtmlText = "zudocText";

// Held and passed shared; a receiver may keep it.
struct HtmlEvent {
  int32_t type = kStart;
  // The lower-case tag name, empty for a tag the parser does not know; "zudocText" for a text.
  std::string name;
  // A text's characters as UTF-8, on its start event only.
  std::string text;
  // The element's own declarations and those it inherits; what a handler adds during its start
  // tag reaches the element's content.
  core::css::CssAttr css;
  // The element's attributes and declarations, for its own handler only. Of two entries of one
  // name the first stays.
  core::css::CssAttr attributes;
};

}  // namespace brevane::docs::ooxml::importer::html
