/*
 * Builds the element tree in one forward pass, keeping a stack of open elements instead of
 * recursing. Read looks at the character after each '<' and hands over to ReadEndTag or
 * ReadStartTag, which move the shared position past the tag. A refusal anywhere drops the partial
 * tree, so the caller gets a whole tree or null.
 */
#include "collab/ooxml/rio/schema/definition_reader.h"

#include <memory>
#include <vector>

namespace brevane::docs::ooxml::rio {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

bool IsSpace(char c) { return c == ' '; }

// Reads the texts front to back; every method returns false where the text leaves the plain form.
class PlainReader {
 public:
  explicit PlainReader(std::string_view xml) : xml_(xml) {}

  TreeNodePtr Read() {
    TreeNodePtr root;
    std::vector<TreeNodePtr> open;
    while (at_ < xml_.size()) {
      // The second test keeps the read of the following character inside the text when '<' comes
      // last.
      if (xml_[at_] != '<' || at_ + 1 >= xml_.size()) return nullptr;
      if (xml_[at_ + 1] == '/') {
        if (open.empty() || !ReadEndTag(open.back()->name)) return nullptr;
        open.back()->closed = true;
        open.pop_back();
        if (open.empty()) break;
        continue;
      }
      auto node = std::make_shared<TreeNode>();
      bool empty = false;
      if (!ReadStartTag(*node, empty)) return nullptr;
      if (open.empty()) {
        root = node;
      } else {
        // The stack top is the innermost open element, so pushing here keeps children in text
        // order.
        node->parent = open.back();
        open.back()->children.push_back(node);
      }
      if (empty) {
        node->closed = true;
      } else {
        open.push_back(std::move(node));
      }
      if (open.empty()) break;
    }
    // Anything after the root, or a root left open, is for the general reader.
    if (!open.empty() || at_ != xml_.size()) return nullptr;
    // Still null for an empty text: the loop never runs and both checks above pass.
    return root;
  }

 private:
  std::string_view Name() {
    const size_t start = at_;
    while (at_ < xml_.size() && IsNameChar(xml_[at_])) ++at_;
    return xml_.substr(start, at_ - start);
  }

  void SkipSpace() {
    while (at_ < xml_.size() && IsSpace(xml_[at_])) ++at_;
  }

  bool Take(char c) {
    if (at_ >= xml_.size() || xml_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool ReadStartTag(TreeNode& node, bool& empty) {
    ++at_;  // '<'
    const std::string_view name = Name();
    if (name.empty()) return false;
    node.name = name;
    while (true) {
      // Noted before the spaces are skipped, since an attribute needs one in front: in <a
      // b="1"b="2"/> the second b is refused.
      const bool spaced = at_ < xml_.size() && IsSpace(xml_[at_]);
      SkipSpace();
      if (Take('>')) return true;
      // Assigns and returns the same value: a '/' without '>' right after it fails the tag.
      if (Take('/')) return empty = Take('>');
      if (!spaced) return false;
      const std::string_view attribute = Name();
      if (attribute.empty() || attribute.starts_with("xmlns") || !Take('=') || !Take('"')) {
        return false;
      }
      const size_t end = xml_.find('"', at_);
      if (end == std::string_view::npos) return false;
      const std::string_view value = xml_.substr(at_, end - at_);
      // Entities, white space other than a space and markup are the general reader's.
      if (value.find_first_of("&<\t\n\r") != std::string_view::npos) return false;
      if (node.attributes.Contains(attribute)) return false;
      node.attributes.Append(attribute, value);
      at_ = end + 1;
    }
  }

  bool ReadEndTag(std::string_view name) {
    at_ += 2;  // "</"
    // Name takes the longest run of name characters, so </ab> does not close a.
    if (Name() != name) return false;
    SkipSpace();
    return Take('>');
  }

  std::string_view xml_;
  size_t at_ = 0;
};

}  // namespace

TreeNodePtr ReadPlainDefinition(std::string_view xml) { return PlainReader(xml).Read(); }

}  // namespace brevane::docs::ooxml::rio
