// Reshaping of an HTML document's tree before its handlers see it: removal by tag, wrapping of
// inline content that stands beside blocks into paragraphs, and moving tables nested in tables out
// behind their outermost table. Every function here walks with a stack of its own and takes time
// linear in the nodes it reaches.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {

// Not a body, table section, row or cell, not a block with content, and so for every descendant.
bool IsSimpleInlineNode(const HtmlNodePtr& node);
// The list holds simple inline nodes and others.
bool IsMixNodes(const HtmlNodeList& nodes);
// Below every node but lists and their items, bottom-up: where a list of siblings is mixed, each
// run of nodes that are not blocks moves into a new "p" that takes the run's place and a copy of
// the parent's attributes and CSS.
void ParagraphingMixNodes(HtmlNodeList& nodes);
// Drops the margins from the CSS of a paragraph that stands for part of a block's content: they
// are the block's, which the blocks inside it stand within already.
void DropOwnMargins(CssPropertyMap& properties);
// Drops the nodes named `name` from the list and, with `recursive`, from below the others.
// Links between the nodes that stay are left as they were.
void NodeRemoveByName(HtmlNodeList& nodes, std::string_view name, bool recursive);
// Drops the nodes for which `drop` holds from the list and from below the others, each with what
// it holds. Links between the nodes that stay are left as they were.
void NodeRemoveIf(HtmlNodeList& nodes, const std::function<bool(const HtmlDomNode&)>& drop);
// The first descendant named `name` in document order; never the node itself.
HtmlNodePtr FindSubNode(const HtmlNodePtr& node, const std::string& name);
// The child's place among the parent's children, or -1.
int GetIndexOfChild(const HtmlNodePtr& parent, const HtmlNodePtr& child);
// Joins the node's siblings around it and clears its own links. It stays in its parent's list.
void RemoveNodeAndRelationship(const HtmlNodePtr& node);
// Links `child` in as the last of `nodes`, the children list being built for `parent`, and
// appends it.
void InsertChildAndRelationship(const HtmlNodePtr& parent, const HtmlNodePtr& child,
                                HtmlNodeList& nodes);
// Below `node`, each table's captions leave it to stand beside it as paragraphs, centred unless
// their CSS aligns them: before it, or after it where "caption-side" is "bottom", as browsers
// draw them.
void TableCaptionsOut(const HtmlNodePtr& node);
// Takes every table below `node` out of its parent into `tables`, a table before those nested in
// it. True when `tables` is not empty afterwards.
bool TableNodeDelayering(const HtmlNodePtr& node, HtmlNodeList& tables);
// Below `node`, each table nested in a table becomes a sibling that follows its outermost table.
void TableDelayering(const HtmlNodePtr& node);

}  // namespace brevane::docs::ooxml::importer::doc
