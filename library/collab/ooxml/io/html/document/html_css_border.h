// Conversions of CSS texts that handlers call directly: a border shorthand into a border, a
// colour into shading, a length into a table width, and property values made from plain texts.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/pb/wml.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// How a road reads a border shorthand.
enum class BorderReading {
  // Pages: "solid" and a border without a style are single lines, a plain number is points, as
  // Word-saved pages mean it, and thin, medium and thick are widths (1, 3 and 5 px).
  kPage,
  // The tag handlers of Markdown: "solid" and a border without a style are thick lines, a plain
  // number is twips, as a bare length reads elsewhere, and a width is a length only.
  kTagged,
};
// Fills a border from a shorthand such as "1px solid #ccc": its words, in any order, are a colour,
// a style and a width, the last of each kind counting. "none", "hidden" and a width of zero give
// no border. Without a width the border is 1 point wide, and without a colour it keeps its colour.
// Widths are held to the 12 points that Word draws at most. Always true.
bool SetBorder(model::CTBorderWml* border, std::string_view text,
               BorderReading reading = BorderReading::kPage);
// Applies the first of `names` that `properties` holds. False when none is there.
bool TryToSetBorder(model::CTBorderWml* border, const CssPropertyMap& properties,
                    std::initializer_list<std::string_view> names);
// The bottom border of the paragraph, from the value's text. Always true.
bool SetMsoBottomBorder(model::CTPPr& properties,
                        const std::shared_ptr<core::css::CssPropertyValue>& value);
// Clear shading filled with the colour; false, writing nothing, for a text that is no colour.
bool SetShdColor(model::CTShd* shading, std::string color);
// A width in twips (a plain number counts as pixels; a percentage gives 0).
void SetTblWidth(model::CTTblWidth* width, std::string_view text);
void SetTblWidth(model::CTTblWidth* width, double value, model::STTblWidth type);

// A value of the generic kind, its flags taken from the text. `name` must outlive it.
std::shared_ptr<core::css::CssPropertyValue> MakeCssPropertyValue(std::string_view name,
                                                                  std::string_view text);
inline std::shared_ptr<core::css::CssPropertyValue> MakeCssPropertyValue(std::string_view text) {
  return MakeCssPropertyValue("default-value", text);
}
inline std::pair<std::string, std::shared_ptr<core::css::CssPropertyValue>> MakeCssPropertyPair(
    std::string_view name, std::string_view text) {
  return {std::string(name), MakeCssPropertyValue(name, text)};
}

// Six lower-case hexadecimal digits, or "auto" for a colour that is invalid or fully transparent.
std::string RGBToSTColor(const core::css::RGB& rgb);
// The highlight nearest to a CSS colour by a weighted distance, of equal ones the last of Word's
// sixteen; none for a transparent colour. A text that is no colour counts as black.
model::STHighlightColor HtmlColorToHighlightColor(std::string_view text);
// The colour of a highlight; transparent black for none and the unset value.
core::css::RGB HighlightColorToRGB(model::STHighlightColor color);
// The same as "rgb(r,g,b,a)": "rgb(255,0,0,255)" for red.
std::string HighlightColorToHtmlColor(model::STHighlightColor color);

}  // namespace brevane::docs::ooxml::importer::doc
