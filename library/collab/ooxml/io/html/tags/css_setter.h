// The CSS setters of the tag handlers: each writes one run or paragraph property of a style, or
// one border, from a CSS text. They never fail: a value they cannot use writes nothing or a fixed
// result, as each says. Where a conversion is the file road's, they call it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "collab/core/base/css/css_attr.h"
#include "collab/ooxml/pb/wml.pb.h"

namespace brevane::docs::ooxml::importer::html {

// One declaration that a handler maps onto a style, in the order of its table.
struct StyleRow {
  enum class When {
    kPresent,  // whenever the name is there, whatever its value
    kNumber,   // only when the value reads as a number
  };
  std::string_view name;
  When when;
  void (*apply)(const std::string& value, model::CTStyleWml& style);
};

// Applies the rows whose names `css` holds, in order; a later row overwrites what an earlier one
// wrote. True when a row applied, also when its setter then wrote nothing.
bool ApplyStyleRows(std::span<const StyleRow> rows, const core::css::CssAttr& css,
                    model::CTStyleWml& style);

// The run properties of a text: bold, colour, italic, underline, decoration, struck, a heading's
// complex-script bold, sizes and kerning, then font size, weight, style, vertical alignment and
// letter spacing, and the font that code asks for.
std::span<const StyleRow> RunRows();
// The paragraph properties of a block: Word's grid margins, margins, bottom border, line rule,
// grid mode, character indent and text indent. Block quote, line height and alignment follow.
std::span<const StyleRow> ParagraphRows();

// Run setters. Lengths read as CSS lengths, a bare number as twips.
void SetBold(model::CTStyleWml& style);
void SetBoldCs(model::CTStyleWml& style);
void SetItalic(model::CTStyleWml& style);
void SetDel(model::CTStyleWml& style);
void SetHighLight(model::STHighlightColor color, model::CTStyleWml& style);
void SetSz(double twips, model::CTStyleWml& style);
void SetFontSzCs(double twips, model::CTStyleWml& style);
void SetFontKern(double twips, model::CTStyleWml& style);
// "auto" for a text that is no colour.
void SetFontColor(const std::string& value, model::CTStyleWml& style);
// Italic for exactly "italic".
void SetFontStyle(const std::string& value, model::CTStyleWml& style);
// Bold for "bold", "bolder" or a whole number of 550 or more; anything else writes nothing.
void SetFontWeight(const std::string& value, model::CTStyleWml& style);
// 10.5 points for any "rem" size; a size that reads as none or 0 writes nothing.
void SetFontSize(const std::string& value, model::CTStyleWml& style);
void SetLetterSpacing(const std::string& value, model::CTStyleWml& style);
// The first family of the list, in all four scripts.
void SetFontFamily(const std::string& value, model::CTStyleWml& style);
// Subscript for exactly "sub", superscript for exactly "super", else baseline.
void SetVerticalAlign(const std::string& value, model::CTStyleWml& style);
// A single underline when the text holds "underline", struck when it holds "line-through".
void SetTextDecoration(const std::string& value, model::CTStyleWml& style);
// The underline of a WordprocessingML name ("single", "dottedHeavy", ...); others write nothing.
void SetUnderLine(const std::string& value, model::CTStyleWml& style);

// Paragraph setters.
void SetParaMarginTop(const std::string& value, model::CTStyleWml& style);
void SetParaMarginBottom(const std::string& value, model::CTStyleWml& style);
void SetParaMarginLeft(const std::string& value, model::CTStyleWml& style);
void SetParaMarginRight(const std::string& value, model::CTStyleWml& style);
// Word's margins in grid lines ("0.5gd"), in hundredths; a text without "gd" writes nothing.
void SetMsoParaMarginTop(const std::string& value, model::CTStyleWml& style);
void SetMsoParaMarginBottom(const std::string& value, model::CTStyleWml& style);
void SetMsoParaMarginLeft(const std::string& value, model::CTStyleWml& style);
void SetMsoParaMarginRight(const std::string& value, model::CTStyleWml& style);
// A first-line indent in hundredths of a character when positive, else a hanging one.
void SetMsoCharIndentCount(const std::string& value, model::CTStyleWml& style);
void SetTextIndent(const std::string& value, model::CTStyleWml& style);
// Exact for exactly "exactly", else automatic.
void SetParaLineHeightRule(const std::string& value, model::CTStyleWml& style);
void SetLayoutGridMode(const std::string& value, model::CTStyleWml& style);
// From "text-align", else "align", with "text-justify". False when neither is there.
bool SetParaAlign(const core::css::CssAttr& css, model::CTStyleWml& style);
// From "line-height": a percentage or bare number in lines, points, or pixels of the paragraph's
// font size. A length in points or pixels is exact unless a rule was set. False when it wrote
// nothing.
bool SetParaSpacingLine(const core::css::CssAttr& css, model::CTStyleWml& style);

// Fills a border from a shorthand such as "1px solid red" as the tag handlers read it, not as
// pages do: "solid" and a border without a style are thick lines, a bare number is twips, and
// "thin", "medium" and "thick" are no widths, so such a border is 1 point wide.
void SetBorder(const std::string& value, model::CTBorderWml* border);
// The bottom border of the paragraph.
void SetParaBottomBolder(const std::string& value, model::CTStyleWml& style);
// One side of a cell from `name`, else from `fallback`: "none" clears it. The side is made even
// when neither is there.
void SetOneBorder(const core::css::CssAttr& css, model::CTTcBorders* borders, std::string_view name,
                  std::string_view fallback);
// The four sides of a cell from its own declarations and from Word's "mso-border-*-alt" ones.
void HandleZudocsTableBorder(const core::css::CssAttr& css, model::CTTcBorders* borders);

// The list name and the level text of a Word "mso-list" value ("l0 level1 lfo1" gives "l0" and
// "1"). Words are split at every single blank; a value of fewer than two words gives empty texts.
std::string GetListName(const std::string& value);
std::string GetListLevel(const std::string& value);
// Numbers the paragraph in `num` at the level `level` names (1 the first); nothing for an empty
// level. A level that is no number sets the numbering without a level.
void SetMsoList(const std::string& level, model::CTPPr& p_pr,
                const std::shared_ptr<model::CTNum>& num);

}  // namespace brevane::docs::ooxml::importer::html
