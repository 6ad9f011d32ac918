// Questions about the nodes of an HTML document's tree: their attributes and CSS, their widths and
// heights in twips, and whether they carry content, hold blocks or need a paragraph of their own.
// Names are matched exactly; a name present with an empty value counts as present. Nothing here
// fails: an unreadable length is 0, a missing name is empty text or false.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/html/tree/html_dom_node.h"

namespace brevane::docs::ooxml::importer::doc {

using HtmlNodePtr = std::shared_ptr<HtmlDomNode>;
using HtmlNodeList = std::vector<HtmlNodePtr>;

// A plain number counts as pixels; otherwise a length in cm, mm, in, pt, pc, pi, px or em, in
// lower case and written without a blank. Any other text is 0.
int64_t ToTwips(std::string_view value);
// A number and the unit that follows its last digit, exactly: cm, mm, in, pt, pc, pi, px or em,
// or none for twips. Any other unit, a blank before the unit or a number that does not read gives
// 0. Results are held to 64 bits.
int64_t MeasureToTwips(std::string_view value);
// The same, or nothing for a text that is no such length.
std::optional<int64_t> MeasuredTwips(std::string_view value);
// Points with six significant digits, such as "12.5pt".
std::string TwipsToPts(int twips);

bool NodeContainAttribute(const HtmlNodePtr& node, std::string_view name);
std::string GetNodeAttribute(const HtmlNodePtr& node, std::string_view name);
bool NodeContainStyle(const HtmlNodePtr& node, std::string_view name);
// The property's value text, empty when the node has none.
std::string GetNodeStyle(const HtmlNodePtr& node, std::string_view name);
// The node's CSS "direction" is "rtl", its own or inherited.
bool IsRightToLeft(const HtmlNodePtr& node);

// The "width" attribute when it is a positive length, else the CSS "width" when that is one.
// Percentages never count. `width` is written only when the answer is true, and is held to
// limits::kMaxHtmlLengthTwips, so that products with it stay within 64 bits.
bool GetNodeWidth(const HtmlNodePtr& node, long long& width);
bool GetNodeHeight(const HtmlNodePtr& node, long long& height);
// Writes the length as points into the attribute when the node has one, else into its own CSS
// property when it has one, else into a new attribute.
void SetNodeWidth(const HtmlNodePtr& node, long long width);
void SetNodeHeight(const HtmlNodePtr& node, long long height);

// The node's own text or that of a direct child; never for a node that Word marks as the number
// text of a list item ("mso-list: Ignore").
bool NodeHasText(const HtmlNodePtr& node);
// A picture, a line break or a rule: content that holds no text.
bool IsContentElement(const HtmlDomNode& node);
// Text anywhere in the subtree, or a picture, line break or rule. Linear in the subtree.
bool NodeHasContent(const HtmlNodePtr& node);
// A block child, or with `recursive` a block node at any depth below.
bool NodeHasBlockSubNode(const HtmlNodePtr& node, bool recursive);
// The node has content and does not end with a block child.
bool NodeNeedInsertParagraph(const HtmlNodePtr& node);
// The first and the last direct child with content, or null.
HtmlNodePtr FindFirstVisibleSubNode(const HtmlNodePtr& node);
HtmlNodePtr FindLastVisibleSubNode(const HtmlNodePtr& node);
// Whether nothing that a reader sees follows `node` on its line: the rest of its block, or what
// comes before the next block in it, holds blanks at most. A line break there draws no line of
// its own, as a browser shows it. Walks the siblings that follow until one shows something.
bool EndsLineOfBlock(const HtmlNodePtr& node);

// What comes before `node` on its line: nothing (a block, a cell or a line break starts it there),
// a text that ends with a blank, or other content. Walks back to the first sibling, or an
// ancestor's, that shows something.
enum class LineBefore { kStart, kBlank, kContent };
LineBefore WhatPrecedesOnLine(const HtmlNodePtr& node);
// Whether nothing that a reader sees follows `node` before its line ends: at a block, a line
// break, or the end of what holds its lines.
bool NothingFollowsOnLine(const HtmlNodePtr& node);

inline bool IsBlockNode(const HtmlDomNode& node) { return node.display == HtmlDisplay::kBlock; }

}  // namespace brevane::docs::ooxml::importer::doc
