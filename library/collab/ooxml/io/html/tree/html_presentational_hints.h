// The presentational hints of HTML: the attributes and elements that older pages and mail bodies
// use in place of CSS (align, valign, bgcolor, dir, a list's type, font's color, face and size,
// center, mark, the monospace elements), each read as the CSS property it stands for.
#pragma once

#include "collab/ooxml/io/html/tree/html_dom_node.h"

namespace brevane::docs::ooxml::importer {

// Adds to the node's CSS properties the values that its tag and attributes stand for, replacing
// what it held. Called before the style sheets' rules and the style attribute are applied, so
// that both override a hint, as they do in a browser, and a hint overrides what is inherited.
void ApplyPresentationalHints(HtmlDomNode& node);

}  // namespace brevane::docs::ooxml::importer
