// The run properties of a piece of HTML text, from the CSS that applies to it. One table binds
// each CSS property to its setter; a shorthand is applied before its longhands, so these win.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/pb/wml.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// A setter applies one value to the run properties and answers whether it applied something.
using RunSetter = bool (*)(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue>);

// Applies every property of the table that `properties` holds, each weight, slant and size with
// its complex-script twin. False for a null `rpr` or when no setter applied anything.
bool CollectRunStyles(model::CTRPrWml* rpr, CssPropertyMap properties);

// Gives the run's weight, slant and size to their complex-script twins (bCs, iCs, szCs), as word
// processors write them: readers draw Arabic, Hebrew and other complex-script letters by the twins
// alone, whatever the run's direction.
void WriteComplexScriptTwins(model::CTRPrWml& rpr);

// The font of a CSS family list ("-apple-system, 'Segoe UI', sans-serif"): its first name that is
// neither a generic family nor a vendor's or CSS-wide keyword, else the font that readers have for
// its first generic family (Times New Roman for serif, Arial for sans-serif, Courier New for
// monospace); none when the list names neither.
std::optional<std::string> FontOfFamilies(std::string_view families);

// The setters of the table. Those that read only the value's text accept a value of any kind.
bool SetFont(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetFontFamily(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetFontSize(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetFontStyle(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetFontWeight(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetColor(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
// "rtl" makes the run right to left; "ltr" leaves it as runs are.
bool SetDirection(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetBackground(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetBackgroundColor(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetTextDecoration(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetTextDecorationLine(model::CTRPrWml* rpr,
                           std::shared_ptr<core::css::CssPropertyValue> value);
// Colour, style and thickness of a decoration have no place in a run: they write nothing.
bool SetTextDecorationColor(model::CTRPrWml* rpr,
                            std::shared_ptr<core::css::CssPropertyValue> value);
bool SetTextDecorationStyle(model::CTRPrWml* rpr,
                            std::shared_ptr<core::css::CssPropertyValue> value);
bool SetTextDecorationThickness(model::CTRPrWml* rpr,
                                std::shared_ptr<core::css::CssPropertyValue> value);
bool SetVerticalAlign(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetLetterSpacing(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);

// The underline of a WordprocessingML name ("single", "dottedHeavy", ...); false for any other.
bool SetUnderLine(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetItalic(model::CTRPrWml* rpr, bool on);
bool SetBold(model::CTRPrWml* rpr, bool on);
bool SetDel(model::CTRPrWml* rpr, bool on);
// The highlight nearest to the value's colour; none for a transparent one.
bool SetHighlight(model::CTRPrWml* rpr, std::shared_ptr<core::css::CssPropertyValue> value);

}  // namespace brevane::docs::ooxml::importer::doc
