// The reading rules of the elements that the word import maps whole through the schema texts: the
// mapping reads every value as the schema types say, leniently, and keeps the last of repeated
// elements whole, where the word import keeps the first, converts some values its own way and
// refuses a few. The rules rewrite the element's tree before it is mapped,
// so that the mapping reads what the word import's own handlers would have made of it.
//
// A refused value costs the value, or the element that it is the meaning of, and never the part:
// a strict reading, which fails the part there, would lose all that the part holds after it, and
// the numbering or the settings whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::importer::doc {

enum class MappingRuleKind : uint8_t {
  // Of the siblings of the element's name, the first stays.
  kFirst,
  // Of the siblings whose attribute gives one key, the first stays, for at most `limit` keys.
  kFirstByKey,
  // The attribute is true as "1", "true" or "on" and false as any other text.
  kOnOff,
  // The attribute is true as "1" or "true" and false as any other text, "on" among them.
  kStrictOnOff,
  // An attribute "start" reads as "left", "end" as "right".
  kJustification,
  // The attribute's leading decimal digits, as C's strtoll reads them, cut to 32 bits; the
  // attribute is left out when there are none.
  kLeadingNumber,
  // A measure that does not convert reads as 0.
  kMeasureOrZero,
  // A twips measure: digits, optionally a point and digits, and optionally one of the units mm,
  // cm, in, pt, pc and pi; any other text is left out. The signed one may start with a minus.
  kTwipsMeasure,
  kSignedTwipsMeasure,
  // Eight hexadecimal digits, a shorter text padded in front; any other text is left out.
  kLongHex,
  // The same, for the value that the element is: the element is left out without one, and with
  // a blank one, which names no code.
  kLongHexValue,
  // Twelve digits 0 or 1, the conditional formats of a w:cnfStyle; any other text is left out.
  kCnfBits,
  // The element is left out unless the attribute is one of `values`.
  kOneOf,
};

// One rule: the element it applies to, by its local name in the WordprocessingML namespace and,
// when `parent` is not empty, by that of its parent. A rule of an attribute leaves an element
// without the attribute as it is, but for kOneOf and kLongHexValue. The rules that keep the first
// of siblings look at the children of every element of the name `parent`, or of every element where
// it is empty.
struct MappingRule {
  std::string_view parent;
  std::string_view element;
  MappingRuleKind kind;
  element::handler::AttributeName attribute = element::handler::attr::kVal;
  // kFirstByKey: the key of an element without the attribute, or whose text is no key; with
  // `numeric_key` the text is read as a decimal integer, so that "01" and "1" are one key, and
  // with `values` only those texts are keys.
  std::string_view absent_key = {};
  bool numeric_key = false;
  size_t limit = SIZE_MAX;
  // kOneOf: the texts allowed.
  std::span<const std::string_view> values = {};
};

// The rules of one table, indexed by element name. Built once and shared by every import.
class MappingRules {
 public:
  explicit MappingRules(std::vector<MappingRule> rules);

  // Applies the rules to `root` and all its descendants. The root is taken to have a parent of no
  // rule's name; it is kept whatever its rules say.
  void Apply(TreeNode& root) const;

 private:
  // Whether `node`, a child of an element named `parent`, is kept.
  bool ApplyToElement(TreeNode& node, std::string_view parent) const;
  // Leaves out the children of `parent` that the sibling rules drop.
  void KeepFirst(TreeNode& parent) const;

  std::vector<MappingRule> rules_;
  std::unordered_map<std::string_view, std::vector<const MappingRule*>> by_element_;
  // The rules that keep the first of siblings, by the name of the parent.
  std::unordered_map<std::string_view, std::vector<const MappingRule*>> sibling_rules_;
};

}  // namespace brevane::docs::ooxml::importer::doc
