// The style sheets of one HTML document: the rules of its style elements, indexed by the id,
// class or tag of their rightmost compound so that an element meets only the rules that can match
// it, and its at-rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "collab/core/base/css/selector/css_selector.h"
#include "collab/core/base/css/selector/css_selector_parser.h"
#include "gumbo.h"

namespace brevane::docs::ooxml::importer {

// One selector of a rule (a group gives one per member), with its rule's declarations.
struct HtmlCssRule {
  const selector::Selector* selector = nullptr;
  std::string_view declarations;  // A view of the rule's text, owned by the style sheets.
  int specificity = 0;
  size_t order = 0;  // Source order over all style texts of the document.
  // The keys of compounds that must match ancestors of the element (those left of a ">" or a
  // blank), for rejecting the rule without matching it.
  std::vector<uint64_t> ancestor_keys;
};

// The tags, classes and ids of the elements around the one being styled, as keys, for rejecting
// at once the rules whose ancestors are not there. The caller pushes each element before its
// children and pops it after them.
class HtmlAncestorFilter {
 public:
  void Push(const GumboNode* element);
  void Pop(const GumboNode* element);
  bool Contains(uint64_t key) const { return keys_.contains(key); }

 private:
  absl::flat_hash_map<uint64_t, int> keys_;
};

class HtmlNodeCssSelector {
 public:
  // Adds the rules and at-rules of one style text. Rules the selector parser cannot read are
  // left out; the others are kept.
  void LoadFromCssString(std::string_view text);
  // Adds the rules of a style sheet file, as above; its at-rules are not kept. A file that cannot
  // be read adds nothing.
  void LoadFromCssFile(std::string_view path);

  // The rules whose selectors match the element, in CSS order: by specificity, then by source
  // order, the winner last.
  // `ancestors`, when given, holds the element's ancestors.
  std::vector<const HtmlCssRule*> GetHtmlNodeCssSelectors(
      const GumboNode* node, const HtmlAncestorFilter* ancestors = nullptr) const;

  // The property names that refer to at-rules, with the at-rule's name: "mso-list" to "@list".
  const std::unordered_map<std::string, std::string>& GetSupportedAtRules() const;

  // The blocks of the at-rules that `value` of `property` refers to: those whose arguments are a
  // prefix of the value's words ("l0 level1 lfo1" takes "@list l0:level1").
  std::vector<std::string> GetHtmlNodeCssAtRule(const std::string& property,
                                                const std::string& value) const;

 private:
  // Keeps the rules that `parser` read, and its at-rules when asked.
  void Take(selector::CSSParser& parser, bool with_at_rules);
  void Index(const selector::Selector* selector, std::string_view declarations);

  std::vector<std::unique_ptr<selector::Selector>> selectors_;
  std::vector<std::unique_ptr<HtmlCssRule>> rules_;
  // Rules by the lower-case id, class or tag of their rightmost compound; the rest apart.
  std::unordered_map<std::string, std::vector<const HtmlCssRule*>> by_id_;
  std::unordered_map<std::string, std::vector<const HtmlCssRule*>> by_class_;
  std::unordered_map<std::string, std::vector<const HtmlCssRule*>> by_tag_;
  std::vector<const HtmlCssRule*> others_;
  std::unordered_map<std::string, std::vector<selector::KeywordItem>> at_rules_;
};

}  // namespace brevane::docs::ooxml::importer
