// Elements written as compact UTF-8 XML markup, with no whitespace between tags.
#pragma once

#include <string>
#include <string_view>

#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml {

// The control characters that XML cannot hold.
constexpr bool IsInvalidXmlChar(char c) {
  return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Appends `text` as character data that a parser reads back unchanged, less what XML cannot hold:
// control characters, U+FFFE and U+FFFF.
void XmlStringEscape(std::string& out, std::string_view text);
// Appends ` name="value"`, of which the same holds.
void WriteData(std::string& out, std::string_view name, std::string_view value);
// Whether either of them could write `text` otherwise than it stands: false when no byte of it
// needs care.
bool MayNeedXmlEscape(std::string_view text);

// Writes the start tag of `node`, with the namespaces of `node` declared when `root` is set, or
// all of it when it has no content; a node without a name is markup written before, and its text
// goes out as it stands. Answers whether that was all.
bool OpenElement(std::string& out, const TreeNode& node, bool root);
// Appends `element` and its descendants, its text after its children. Only a root's namespaces
// are declared, so this writes those of none.
void AppendMarkup(std::string& out, const TreeNode& element);

// Whether an attribute so named refers to a relationship of its part ("r:id", "o:relid"): the
// package writer leaves out those whose targets it did not write.
bool IsReferenceAttribute(std::string_view name);
// Whether `element` or an element inside it has such an attribute. Markup written before the
// targets are known must hold none.
bool HoldsReferences(const TreeNode& element);

}  // namespace brevane::docs::ooxml
