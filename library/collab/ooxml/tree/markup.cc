/*
 * Turns element trees into XML text and tells whether a tree holds references to relationships.
 * Attribute values and character data pass through one escaping routine, steered by a table of
 * bytes that need a closer look; element and attribute names are written as they stand.
 * OpenElement answers whether the element is finished, and only when it is not may the children,
 * the text and the end tag follow, as AppendMarkup does.
 */
#include "collab/ooxml/tree/markup.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brevane::docs::ooxml {
namespace {

// The first byte of U+FFFE and U+FFFF.
constexpr char kNonCharacterLead = '\xEF';

// A hit means only that the byte must be looked at. 0xEF also leads ordinary characters, such as
// U+FF01 (EF BC 81), so MayNeedXmlEscape can be true for text that Escape leaves unchanged.
constexpr std::array<bool, 256> kNeedsCare = [] {
  std::array<bool, 256> table{};
  for (size_t c = 0; c < 0x20; ++c) table[c] = true;
  for (const char c : {'"', '&', '\'', '<', '>', kNonCharacterLead}) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

// Parsers turn a literal carriage return into a line feed, and in an attribute all whitespace into
// spaces. Empty for a byte that is dropped.
std::string_view Replacement(char c, bool in_attribute) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    // The table stops Escape at line feeds and tabs as well, so character data must get them back
    // from here or they would be dropped like other control characters.
    case '\n':
      return in_attribute ? "&#10;" : "\n";
    case '\t':
      return in_attribute ? "&#9;" : "\t";
    default:
      return {};
  }
}

// Copies the stretches between special bytes in one piece; done is where the unwritten part
// starts. For "a<b" the stop at index 1 writes "a" and the entity, sets done to 2, and the last
// append adds "b". The text must not lie in out, which may move as it grows.
void Escape(std::string& out, std::string_view text, bool in_attribute) {
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kNeedsCare[static_cast<unsigned char>(text[i])]) continue;
    size_t length = 1;
    if (text[i] == kNonCharacterLead) {
      length = 3;
      // At the end of the text substr returns fewer than three bytes; these match neither
      // constant, so a character cut short is kept.
      const std::string_view character = text.substr(i, length);
      if (character != "\xEF\xBF\xBE" && character != "\xEF\xBF\xBF") continue;
    }
    out.append(text.substr(done, i - done)).append(Replacement(text[i], in_attribute));
    // After a dropped character done is ahead of i by three. The two bytes between are not in the
    // table, so the loop passes them before i - done is computed again.
    done = i + length;
  }
  out.append(text.substr(done));
}

void DeclareNamespaces(std::string& out, const TreeNode& root) {
  for (const NamespaceBinding& binding : *root.namespaces) {
    const std::string name = binding.prefix.empty() ? "xmlns" : "xmlns:" + binding.prefix;
    // OpenElement has already written the node's attributes, and a second one of the same name
    // would make the markup ill-formed.
    if (!root.attributes.Contains(name)) WriteData(out, name, binding.uri);
  }
}

// The text and the end tag of an element that OpenElement left open.
void CloseElement(std::string& out, const TreeNode& node) {
  XmlStringEscape(out, node.text);
  out.append("</").append(node.name) += '>';
}

}  // namespace

void XmlStringEscape(std::string& out, std::string_view text) { Escape(out, text, false); }

bool MayNeedXmlEscape(std::string_view text) {
  return std::ranges::any_of(text,
                             [](char c) { return kNeedsCare[static_cast<unsigned char>(c)]; });
}

void WriteData(std::string& out, std::string_view name, std::string_view value) {
  out.append(" ").append(name).append("=\"");
  Escape(out, value, true);
  out += '"';
}

bool OpenElement(std::string& out, const TreeNode& node, bool root) {
  if (node.name.empty()) {
    // No escaping here, and answering true keeps the caller from adding children or an end tag.
    out += node.text;
    return true;
  }
  out += '<';
  out += node.name;
  for (const Attribute attribute : node.attributes) WriteData(out, attribute.name, attribute.value);
  if (root && node.namespaces) DeclareNamespaces(out, node);
  if (node.children.empty() && node.text.empty()) {
    out += "/>";
    return true;
  }
  out += '>';
  return false;
}

void AppendMarkup(std::string& out, const TreeNode& element) {
  if (OpenElement(out, element, false)) return;
  for (const TreeNodePtr& child : element.children) AppendMarkup(out, *child);
  CloseElement(out, element);
}

bool IsReferenceAttribute(std::string_view name) {
  return name.starts_with("r:") || name == "o:relid";
}

// With a stack of its own, since a part may nest deeper than the call stack reaches.
bool HoldsReferences(const TreeNode& element) {
  // Raw pointers suffice, since the tree owns its nodes during the search. Later siblings are
  // visited first, which does not change a yes-or-no answer.
  std::vector<const TreeNode*> pending = {&element};
  while (!pending.empty()) {
    const TreeNode& node = *pending.back();
    pending.pop_back();
    for (const auto [name, value] : node.attributes) {
      if (IsReferenceAttribute(name)) return true;
    }
    for (const TreeNodePtr& child : node.children) pending.push_back(child.get());
  }
  return false;
}

}  // namespace brevane::docs::ooxml
