// The paragraph properties of an HTML block, from its CSS. One table binds each CSS property to
// its setter, applied in one fixed order: standard properties before Word's "mso-" ones and each
// shorthand before its longhands, so that the later, more specific one wins.
#pragma once

#include <memory>
#include <string_view>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/tree/html_dom_node.h"
#include "collab/ooxml/pb/wml.pb.h"

namespace brevane::docs::ooxml::importer::doc {

using ParaSetter = bool (*)(model::CTPPrGeneral* ppr,
                            std::shared_ptr<core::css::CssPropertyValue> value);

// Whether property `lhs` is applied before `rhs`: every name that does not begin with "mso-"
// comes first, then bytewise order, a prefix before what it begins.
struct PropertyCompare {
  bool operator()(std::string_view lhs, std::string_view rhs) const;
};

// Applies every property of the table that `properties` holds. False for a null `ppr` or when no
// setter applied anything. Lengths are held to what a page can hold.
// A right-to-left paragraph's alignment is written as readers draw it (see WrittenJc).
bool CollectParaStyles(model::CTPPrGeneral* ppr, CssPropertyMap properties);

// The alignment to write for `jc` as a page shows it. Readers take the left and right of a
// right-to-left paragraph (w:bidi) as its start and end, so there the two trade places: a
// right-aligned Arabic paragraph written as "right" would be drawn at the left.
model::STJcWml WrittenJc(model::STJcWml jc, bool right_to_left);

bool SetAlign(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetTextIndent(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetSpacingLine(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetParaColor(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
// "rtl" makes the paragraph right to left; "ltr" leaves it as paragraphs are.
bool SetDirection(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetParaBackground(model::CTPPrGeneral* ppr,
                       std::shared_ptr<core::css::CssPropertyValue> value);
bool SetParaBackgroundColor(model::CTPPrGeneral* ppr,
                            std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMargin(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMarginTop(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMarginBottom(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMarginLeft(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMarginRight(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
// Word's margins in grid lines ("0.5gd").
bool SetMsoParaMarginTop(model::CTPPrGeneral* ppr,
                         std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoParaMarginBottom(model::CTPPrGeneral* ppr,
                            std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoParaMarginLeft(model::CTPPrGeneral* ppr,
                          std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoParaMarginRight(model::CTPPrGeneral* ppr,
                           std::shared_ptr<core::css::CssPropertyValue> value);

// Bound to no property of the table.
bool SetBlockQuote(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetLayoutGridMode(model::CTPPrGeneral* ppr,
                       std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoCharIndentCount(model::CTPPrGeneral* ppr,
                           std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoLineHeightRule(model::CTPPrGeneral* ppr,
                          std::shared_ptr<core::css::CssPropertyValue> value);
// Level properties of Word's lists, which the numbering reads instead: they write nothing.
bool SetMsoLevelNumberFormat(model::CTPPrGeneral* ppr,
                             std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoLevelNumberPosition(model::CTPPrGeneral* ppr,
                               std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoLevelText(model::CTPPrGeneral* ppr, std::shared_ptr<core::css::CssPropertyValue> value);
bool SetMsoLevelTabStop(model::CTPPrGeneral* ppr,
                        std::shared_ptr<core::css::CssPropertyValue> value);

}  // namespace brevane::docs::ooxml::importer::doc
