/*
 * Rewrites an element tree in place by a table of rules. The constructor splits the table in two:
 * rules on an element's own attributes, found by the element's name, and rules on repeated
 * siblings, found by the parent's name. Apply walks down from the root and, at each node, first
 * runs the attribute rules on the children, dropping those refused, and then lets KeepFirst thin
 * out the repeats. Elements outside the WordprocessingML namespace are not changed themselves, but
 * the walk goes on through them.
 */
#include "collab/ooxml/io/wordprocessing/importer/base/mapping_rules.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "collab/ooxml/rio/types/text_converters.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using element::handler::attr::kWordNs;

bool IsWordElement(const TreeNode& node) { return element::handler::IsElementOf(node, kWordNs); }

bool IsSiblingRule(MappingRuleKind kind) {
  return kind == MappingRuleKind::kFirst || kind == MappingRuleKind::kFirstByKey;
}

// The key of `node` under a kFirstByKey rule.
std::string KeyOf(const TreeNode& node, const MappingRule& rule) {
  // Siblings without the attribute, with a text outside `values` or with an unreadable number all
  // share absent_key, so they count as repeats of one another. With numeric_key and an absent_key
  // of "0", a missing attribute and "00" are one key.
  const std::optional<std::string_view> text =
      element::handler::FindAttribute(node, rule.attribute);
  if (!text) return std::string(rule.absent_key);
  if (!rule.values.empty() && std::ranges::find(rule.values, *text) == rule.values.end()) {
    return std::string(rule.absent_key);
  }
  if (!rule.numeric_key) return std::string(*text);
  const std::optional<int32_t> number = element::handler::ConvertInt32(*text);
  return number ? std::to_string(*number) : std::string(rule.absent_key);
}

}  // namespace

// Both indexes hold pointers into rules_ and views of the rules' names, so rules_ must not change
// after this, and the texts behind the names must outlive the object.
MappingRules::MappingRules(std::vector<MappingRule> rules) : rules_(std::move(rules)) {
  for (const MappingRule& rule : rules_) {
    (IsSiblingRule(rule.kind) ? sibling_rules_[rule.parent] : by_element_[rule.element])
        .push_back(&rule);
  }
}

void MappingRules::Apply(TreeNode& root) const {
  // The result is dropped because the root is in no child list here that it could be erased from.
  // Its parent name is empty, so rules that name a parent pass it by.
  if (IsWordElement(root)) (void)ApplyToElement(root, {});
  // Iterative, as deep as the tree is. Each element's rules are applied from its parent, which
  // knows its name.
  std::vector<TreeNode*> pending = {&root};
  while (!pending.empty()) {
    TreeNode& node = *pending.back();
    pending.pop_back();
    const std::string_view name = IsWordElement(node) ? node.local_name() : std::string_view();
    // A child of an element from another namespace gets an empty parent name, so only rules
    // without a parent apply to it.
    std::erase_if(node.children,
                  [&](const TreeNodePtr& child) { return child && !ApplyToElement(*child, name); });
    // Must follow the attribute rules: a refused first sibling is then gone and the next one takes
    // its place, and keys are read from values already converted.
    if (!name.empty()) KeepFirst(node);
    for (const TreeNodePtr& child : node.children) {
      // The pointers stay good because a node's child list changes only while that node is
      // visited, before its children are pushed.
      if (child && !child->children.empty()) pending.push_back(child.get());
    }
  }
}

bool MappingRules::ApplyToElement(TreeNode& node, std::string_view parent) const {
  const auto found = by_element_.find(node.local_name());
  if (found == by_element_.end() || !IsWordElement(node)) return true;
  for (const MappingRule* rule : found->second) {
    if (!rule->parent.empty() && rule->parent != parent) continue;
    // Looked up anew for each rule, so that of two rules on one attribute the later works on what
    // the earlier wrote.
    const std::optional<Attribute> attribute =
        element::handler::FindNamedAttribute(node, rule->attribute);
    if (!attribute) {
      if (rule->kind == MappingRuleKind::kOneOf || rule->kind == MappingRuleKind::kLongHexValue) {
        return false;
      }
      continue;
    }
    // The attribute's texts are views into the node, which the changes below replace.
    const std::string name(attribute->name);
    const std::string text(attribute->value);
    switch (rule->kind) {
      case MappingRuleKind::kOnOff:
        node.attributes.Set(name, element::handler::ConvertOnOff(text) ? "true" : "false");
        break;
      case MappingRuleKind::kStrictOnOff:
        node.attributes.Set(name, element::handler::ConvertStrictOnOff(text) ? "true" : "false");
        break;
      case MappingRuleKind::kJustification:
        if (text == "start") node.attributes.Set(name, "left");
        if (text == "end") node.attributes.Set(name, "right");
        break;
      case MappingRuleKind::kLeadingNumber:
        // "12pt" becomes "12", while "pt" has no leading digits and loses the attribute.
        if (const std::optional<int32_t> number = element::handler::ConvertLeadingInt32(text)) {
          node.attributes.Set(name, std::to_string(*number));
        } else {
          node.attributes.Erase(name);
        }
        break;
      case MappingRuleKind::kMeasureOrZero:
        // The conversion is only a test here: a text that converts stays as written for the
        // mapping to read.
        if (!element::handler::ConvertMeasure(text)) node.attributes.Set(name, "0");
        break;
      case MappingRuleKind::kTwipsMeasure:
      case MappingRuleKind::kSignedTwipsMeasure:
        // Also only a test. "-20" stays under the signed rule and is erased under the other.
        if (!element::handler::ConvertDecimalTwips(
                text, rule->kind == MappingRuleKind::kSignedTwipsMeasure)) {
          node.attributes.Erase(name);
        }
        break;
      case MappingRuleKind::kLongHexValue:
        // A blank code names none: padded, it would be the code 0, which two lists could share.
        if (convtype::TrimXmlWhiteSpace(text).empty()) return false;
        // From here both kinds pad alike, "1234" becoming "00001234"; they differ in what a
        // failure costs, the element or just the attribute.
        [[fallthrough]];
      case MappingRuleKind::kLongHex:
        if (const std::optional<std::string> padded = element::handler::ConvertLongHex(text)) {
          node.attributes.Set(name, *padded);
        } else if (rule->kind == MappingRuleKind::kLongHexValue) {
          return false;
        } else {
          node.attributes.Erase(name);
        }
        break;
      case MappingRuleKind::kCnfBits:
        if (!element::handler::ConvertCnfBits(text)) node.attributes.Erase(name);
        break;
      case MappingRuleKind::kOneOf:
        // Compared exactly, so a different case or a space around the text refuses the element.
        if (std::ranges::find(rule->values, text) == rule->values.end()) return false;
        break;
      // The constructor files these under sibling_rules_, so they do not come up here; the cases
      // keep the switch complete.
      case MappingRuleKind::kFirst:
      case MappingRuleKind::kFirstByKey:
        break;
    }
  }
  return true;
}

void MappingRules::KeepFirst(TreeNode& parent) const {
  std::vector<const MappingRule*> rules;
  // Gathers the rules for this parent and those for any parent. Apply calls this only with a
  // non-empty name, so the same list is not taken twice.
  for (const std::string_view under : {parent.local_name(), std::string_view()}) {
    const auto found = sibling_rules_.find(under);
    if (found != sibling_rules_.end()) {
      rules.insert(rules.end(), found->second.begin(), found->second.end());
    }
  }
  if (rules.empty()) return;
  // The keys kept so far, by rule: a numbering holds thousands of definitions and instances.
  std::vector<std::unordered_set<std::string>> kept(rules.size());
  std::erase_if(parent.children, [&](const TreeNodePtr& child) {
    if (!child || !IsWordElement(*child)) return false;
    for (size_t i = 0; i < rules.size(); ++i) {
      const MappingRule& rule = *rules[i];
      if (child->local_name() != rule.element) continue;
      // Under kFirst all matching siblings get the same key, so the second one already counts as a
      // repeat.
      std::string key = rule.kind == MappingRuleKind::kFirstByKey ? KeyOf(*child, rule) : "";
      std::unordered_set<std::string>& keys = kept[i];
      // With a limit of 2, the keys 1, 2, 1, 3 keep the first two siblings: the third is a repeat
      // and the fourth is over the limit. A child that several rules match has to pass each of
      // them.
      if (keys.size() >= rule.limit || keys.contains(key)) return true;
      keys.insert(std::move(key));
    }
    return false;
  });
}

}  // namespace brevane::docs::ooxml::importer::doc
