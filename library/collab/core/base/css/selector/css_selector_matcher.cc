/*
 * Decides whether an element of a Gumbo parse tree matches a parsed selector.
 * HTMLCSSRefAdaptor::nodeAdaptToSelector turns away null and non-element nodes and hands the rest
 * to MatchSimple, which dispatches on the selector's kind. Sequences and groups recurse through
 * the same entry, while combinators are flattened into a Chain that MatchFrom checks from right to
 * left. Pseudo-classes go to PseudoSelectorRefChiefJudge, which takes sibling positions from Place
 * and tests them against the argument. Its canMatch needs no node and tells beforehand whether a
 * selector's pseudo-classes are supported.
 */
#include "collab/core/base/css/selector/css_selector_matcher.h"

#include <string_view>
#include <vector>

#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/selector/gumbo_nodes.h"

namespace selector {
namespace {

using brevane::docs::EndsWithIgnoreCase;
using brevane::docs::EqualsIgnoreCase;
using brevane::docs::StartsWithIgnoreCase;
using brevane::docs::ToLowerAscii;

// A template has a node type of its own and gives false here, as text, comments and the document
// do.
bool IsElement(const GumboNode* node) {
  return node != nullptr && node->type == GUMBO_NODE_ELEMENT;
}

// Null once the parent is not an element, which is what ends the walks up the tree at the document
// node.
const GumboNode* ParentElement(const GumboNode* node) {
  return IsElement(node->parent) ? node->parent : nullptr;
}

// A missing attribute and an empty one both give an empty view; HasAttribute tells them apart. The
// view points into the tree.
std::string_view AttributeValue(const GumboNode* node, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
  return attribute == nullptr ? std::string_view() : std::string_view(attribute->value);
}

bool HasAttribute(const GumboNode* node, const std::string& name) {
  return gumbo_get_attribute(&node->v.element.attributes, name.c_str()) != nullptr;
}

// Whether `value` is `range` or starts with it and a "-", without case: "en-US" of "en".
bool IsSubtagOf(std::string_view value, std::string_view range) {
  // The length test must come before the indexing. "english" is no sub-tag of "en", because the
  // byte at index 2 is "g" and not "-".
  return EqualsIgnoreCase(value, range) ||
         (value.size() > range.size() && value[range.size()] == '-' &&
          StartsWithIgnoreCase(value, range));
}

// Whether `word` is one of the white-space separated words of `list`.
bool HasWord(std::string_view list, std::string_view word) {
  return ForEachWord(list, [&](std::string_view each) { return EqualsIgnoreCase(each, word); });
}

// All tags that Gumbo does not know share GUMBO_TAG_UNKNOWN, so for them the names decide: "x-a"
// and "x-b" are different types.
bool SameType(const GumboNode* a, const GumboNode* b) {
  if (a->v.element.tag != b->v.element.tag) return false;
  return a->v.element.tag != GUMBO_TAG_UNKNOWN ||
         HTMLCSSRefAdaptor::elementName(a) == HTMLCSSRefAdaptor::elementName(b);
}

// The node's place among its element siblings (of its type when asked): (position, count).
std::pair<int32_t, int32_t> Place(const GumboNode* node, bool of_type) {
  const GumboVector* siblings = node->parent == nullptr ? nullptr : ChildrenOf(node->parent);
  // Position 0 stands for no place at all; real positions start at 1, and callers rely on that.
  if (siblings == nullptr || !IsElement(node)) return {0, 0};
  // Among the children text, p, div, p, the last p is at (3, 3), or (2, 2) of its type, and the
  // div is at (2, 3), or (1, 1) of its type. The loop runs on after finding the node, because the
  // count from the end needs the total.
  int32_t position = 0;
  int32_t count = 0;
  for (size_t i = 0; i < siblings->length; ++i) {
    const GumboNode* sibling = ChildAt(*siblings, i);
    if (!IsElement(sibling) || (of_type && !SameType(sibling, node))) continue;
    ++count;
    if (sibling == node) position = count;
  }
  return {position, count};
}

enum class Pseudo {
  kNone,
  kRoot,
  kNthChild,
  kNthLastChild,
  kNthOfType,
  kNthLastOfType,
  kFirstChild,
  kLastChild,
  kFirstOfType,
  kLastOfType,
  kOnlyChild,
  kOnlyOfType,
  kEmpty,
  kLang,
};

// The structural pseudo-classes, the only ones a static document can match.
Pseudo FindPseudo(std::string_view name) {
  static constexpr std::pair<std::string_view, Pseudo> kPseudos[] = {
      {"root", Pseudo::kRoot},
      {"nth-child", Pseudo::kNthChild},
      {"nth-last-child", Pseudo::kNthLastChild},
      {"nth-of-type", Pseudo::kNthOfType},
      {"nth-last-of-type", Pseudo::kNthLastOfType},
      {"first-child", Pseudo::kFirstChild},
      {"last-child", Pseudo::kLastChild},
      {"first-of-type", Pseudo::kFirstOfType},
      {"last-of-type", Pseudo::kLastOfType},
      {"only-child", Pseudo::kOnlyChild},
      {"only-of-type", Pseudo::kOnlyOfType},
      {"empty", Pseudo::kEmpty},
      {"lang", Pseudo::kLang},
  };
  // The comparison is exact, so only the lower-case spelling is found.
  for (const auto& [text, pseudo] : kPseudos) {
    if (text == name) return pseudo;
  }
  return Pseudo::kNone;
}

// No child but comments and white space, as Selectors level 4 has it.
bool IsEmpty(const GumboNode* node) {
  // Reads the element part of the node, so the caller must have checked the node's type. "<p> <!--
  // x --></p>" counts as empty.
  const GumboVector& children = node->v.element.children;
  for (size_t i = 0; i < children.length; ++i) {
    const GumboNodeType type = ChildAt(children, i)->type;
    if (type != GUMBO_NODE_COMMENT && type != GUMBO_NODE_WHITESPACE) return false;
  }
  return true;
}

bool MatchAttribute(const GumboNode* node, const AttributeSelector& selector) {
  if (selector.getKey().empty()) return false;
  const GumboAttribute* attribute =
      gumbo_get_attribute(&node->v.element.attributes, selector.getKey().c_str());
  if (attribute == nullptr) return false;
  const std::string_view value = attribute->value;
  const std::string_view wanted = selector.getValue();
  switch (selector.getFilterRule()) {
    // Every string starts with, ends with and contains the empty string, so without the check for
    // it the prefix, suffix and substring rules would match any value. CSS has them match nothing
    // then.
    case AttributeSelector::Prefix:
      return !wanted.empty() && StartsWithIgnoreCase(value, wanted);
    case AttributeSelector::Suffix:
      return !wanted.empty() && EndsWithIgnoreCase(value, wanted);
    case AttributeSelector::Include:
      return !wanted.empty() && HasWord(value, wanted);
    // An empty wanted value is meaningful here: it matches an attribute that is present but empty.
    case AttributeSelector::Equal:
      return EqualsIgnoreCase(value, wanted);
    case AttributeSelector::Substring:
      return !wanted.empty() && ToLowerAscii(value).find(ToLowerAscii(wanted)) != std::string::npos;
    case AttributeSelector::DashMatch:
      return IsSubtagOf(value, wanted);
    // The attribute was found above, and its presence is all this rule asks for.
    case AttributeSelector::NoRule:
      return true;
  }
  return false;
}

bool MatchSimple(const GumboNode* node, const Selector* selector);

// A chain of compounds c0 r0 c1 r1 ... ck, from a combine selector nested to the right.
struct Chain {
  // There is one compound more than there are relations, and relations[i] joins compounds[i] to
  // compounds[i + 1]. "a > b c" gives the compounds a, b, c and the relations InstanceInherical,
  // NormalInherical. The pointers are borrowed from the selector tree, which must outlive the
  // chain.
  std::vector<const Selector*> compounds;
  std::vector<int> relations;
};

Chain Flatten(const Selector* selector) {
  Chain chain;
  while (selector->getKind() == Selector::kCombine) {
    const auto* combine = static_cast<const CombineSelector*>(selector);
    // The operands are set together or not at all, so a left one that is present vouches for the
    // right one, which the loop condition dereferences next. A combine selector that was never set
    // gives an empty chain, which matches nothing.
    if (combine->getBefore() == nullptr) return {};
    chain.compounds.push_back(combine->getBefore());
    chain.relations.push_back(combine->getCombineType());
    selector = combine->getAfter();
  }
  chain.compounds.push_back(selector);
  return chain;
}

// Whether `node` matches compound `index` with the chain holding towards the left.
bool MatchFrom(const Chain& chain, size_t index, const GumboNode* node) {
  // The index must lie within the compounds. Each call settles one compound and one relation, then
  // recurses to the left with the node that the relation leads to.
  if (!HTMLCSSRefAdaptor::nodeAdaptToSelector(node, chain.compounds[index])) return false;
  if (index == 0) return true;
  const size_t left = index - 1;
  switch (chain.relations[left]) {
    case CombineSelector::InstanceInherical: {
      const GumboNode* parent = ParentElement(node);
      return parent != nullptr && MatchFrom(chain, left, parent);
    }
    case CombineSelector::NormalInherical:
      // The nearest ancestor that fits may fail further left, so all of them are tried. For
      // "section > div p" with the p in a div in a div in a section, the inner div fails because
      // its parent is no section, and the outer div then succeeds.
      for (const GumboNode* up = ParentElement(node); up != nullptr; up = ParentElement(up)) {
        if (MatchFrom(chain, left, up)) return true;
      }
      return false;
    case CombineSelector::InstanceSibling:
    case CombineSelector::NormalSibling: {
      const GumboVector* siblings = ChildrenOf(node->parent);
      if (siblings == nullptr) return false;
      const bool adjacent = chain.relations[left] == CombineSelector::InstanceSibling;
      // index_within_parent counts nodes of every type, so text and comments are stepped over
      // below. The decrement in the condition starts the walk at the node just before and keeps
      // the unsigned index from wrapping when it reaches 0.
      for (size_t i = node->index_within_parent; i-- > 0;) {
        const GumboNode* sibling = ChildAt(*siblings, i);
        if (!IsElement(sibling)) continue;
        if (MatchFrom(chain, left, sibling)) return true;
        // For "+" only the nearest element before the node counts; for "~" the walk goes on to
        // earlier ones.
        if (adjacent) return false;
      }
      return false;
    }
    default:
      return false;
  }
}

// Expects an element and a selector that is not null, which nodeAdaptToSelector has checked. It
// reads v.element without looking at the node's type again.
bool MatchSimple(const GumboNode* node, const Selector* selector) {
  switch (selector->getKind()) {
    case Selector::kType: {
      const auto& name = static_cast<const TypeSelector*>(selector)->getTagName();
      // A known tag has its name in Gumbo's table; for an unknown one it must be recovered from
      // the source text.
      if (node->v.element.tag != GUMBO_TAG_UNKNOWN) {
        return EqualsIgnoreCase(gumbo_normalized_tagname(node->v.element.tag), name);
      }
      return EqualsIgnoreCase(HTMLCSSRefAdaptor::elementName(node), name);
    }
    case Selector::kId:
      // The whole attribute value is compared, while "class" below is split into words.
      return EqualsIgnoreCase(AttributeValue(node, "id"),
                              static_cast<const IdSelector*>(selector)->getId());
    case Selector::kClass:
      return HasWord(AttributeValue(node, "class"),
                     static_cast<const ClassSelector*>(selector)->getClass());
    case Selector::kUniversal:
      return true;
    case Selector::kAttribute:
      return MatchAttribute(node, *static_cast<const AttributeSelector*>(selector));
    case Selector::kPseudo:
      return PseudoSelectorRefChiefJudge::nodeAdaptToPseudo(
          node, static_cast<const PseudoSelector*>(selector));
    case Selector::kSequence:
      // Every member must match, so a sequence without members accepts any element; a group needs
      // just one match, so an empty group accepts none.
      for (const auto& member : static_cast<const SequenceSelector*>(selector)->getSelectors()) {
        if (!HTMLCSSRefAdaptor::nodeAdaptToSelector(node, member.get())) return false;
      }
      return true;
    case Selector::kGroup:
      for (const auto& member : static_cast<const GroupSelector*>(selector)->getSelectors()) {
        if (HTMLCSSRefAdaptor::nodeAdaptToSelector(node, member.get())) return true;
      }
      return false;
    case Selector::kCombine: {
      const Chain chain = Flatten(selector);
      // The last compound is the one that the node itself must match; the others are sought among
      // its ancestors and earlier siblings.
      return !chain.compounds.empty() && MatchFrom(chain, chain.compounds.size() - 1, node);
    }
    // A sign names a relation and describes no element, so it ends up here.
    default:
      return false;
  }
}

}  // namespace

std::string HTMLCSSRefAdaptor::elementName(const GumboNode* node) {
  // A template is an element of its own node kind, and is named like any other.
  if (!IsElement(node) && (node == nullptr || node->type != GUMBO_NODE_TEMPLATE)) return {};
  if (node->v.element.tag != GUMBO_TAG_UNKNOWN) {
    return gumbo_normalized_tagname(node->v.element.tag);
  }
  GumboStringPiece original = node->v.element.original_tag;
  // Gumbo trims the piece in place, from "<My-Tag id=x>" to "My-Tag", so the work is done on a
  // copy and the tree stays as it was. The result is then "my-tag".
  gumbo_tag_from_original_text(&original);
  return ToLowerAscii(std::string_view(original.data, original.length));
}

bool HTMLCSSRefAdaptor::nodeAdaptToSelector(const GumboNode* node, const Selector* selector) {
  return IsElement(node) && selector != nullptr && MatchSimple(node, selector);
}

bool PseudoSelectorRefChiefJudge::isSupportedPseudo(const std::string& name) {
  return FindPseudo(name) != Pseudo::kNone;
}

// Looks at names only, not at arguments: ":nth-child" without one passes here, though
// nodeAdaptToPseudo then matches it to no element. The selector must not be null.
bool PseudoSelectorRefChiefJudge::canMatch(const Selector* selector) {
  switch (selector->getKind()) {
    case Selector::kPseudo:
      return isSupportedPseudo(static_cast<const PseudoSelector*>(selector)->getPseudoData());
    case Selector::kSequence:
      for (const auto& member : static_cast<const SequenceSelector*>(selector)->getSelectors()) {
        if (!canMatch(member.get())) return false;
      }
      return true;
    case Selector::kGroup:
      for (const auto& member : static_cast<const GroupSelector*>(selector)->getSelectors()) {
        // One usable member is enough: "a:hover, p" can still match through "p", while the
        // sequence "a:hover" alone cannot.
        if (canMatch(member.get())) return true;
      }
      return false;
    case Selector::kCombine: {
      const auto* combine = static_cast<const CombineSelector*>(selector);
      return combine->getBefore() != nullptr && combine->getAfter() != nullptr &&
             canMatch(combine->getBefore()) && canMatch(combine->getAfter());
    }
    // The remaining kinds hold no pseudo-class, so nothing here rules them out.
    default:
      return true;
  }
}

bool PseudoSelectorRefChiefJudge::nodeAdaptToPseudo(const GumboNode* node,
                                                    const PseudoSelector* pseudo) {
  if (!IsElement(node) || pseudo == nullptr) return false;
  const PseudoSelector::Parameter* parameter = pseudo->getParameter();
  switch (FindPseudo(pseudo->getPseudoData())) {
    case Pseudo::kRoot:
      // The parent's type is compared directly because ParentElement gives null for the document
      // as well as for a missing parent.
      return node->parent != nullptr && node->parent->type == GUMBO_NODE_DOCUMENT;
    case Pseudo::kNthChild:
      // The parameter may be null, when the pseudo-class was written without an argument;
      // indexAdaptToPoly then gives false.
      return indexAdaptToPoly(parameter, indexOfSiblings(node));
    case Pseudo::kNthLastChild:
      return indexAdaptToPoly(parameter, lastIndexOfSiblings(node));
    case Pseudo::kNthOfType:
      return indexAdaptToPoly(parameter, indexEqualTypeOfSiblings(node));
    case Pseudo::kNthLastOfType:
      return indexAdaptToPoly(parameter, lastIndexEqualTypeOfSiblings(node));
    case Pseudo::kFirstChild:
      return indexOfSiblings(node) == 1;
    case Pseudo::kLastChild:
      return lastIndexOfSiblings(node) == 1;
    case Pseudo::kFirstOfType:
      return indexEqualTypeOfSiblings(node) == 1;
    case Pseudo::kLastOfType:
      return lastIndexEqualTypeOfSiblings(node) == 1;
    case Pseudo::kOnlyChild:
      // First from both ends means that the count is 1.
      return indexOfSiblings(node) == 1 && lastIndexOfSiblings(node) == 1;
    case Pseudo::kOnlyOfType:
      return indexEqualTypeOfSiblings(node) == 1 && lastIndexEqualTypeOfSiblings(node) == 1;
    case Pseudo::kEmpty:
      return IsEmpty(node);
    case Pseudo::kLang: {
      // The language is the nearest "lang" of the element and its ancestors, and a range names
      // its sub-tags too, as CSS has it: ":lang(en)" matches "en-US", also inside its element.
      if (parameter == nullptr || parameter->text.empty()) return false;
      for (const GumboNode* up = node; up != nullptr; up = ParentElement(up)) {
        // The nearest attribute settles the matter even when its value is empty or does not fit,
        // so an outer "lang" is not consulted after it. That is why presence is tested and not the
        // value.
        if (!HasAttribute(up, "lang")) continue;
        return IsSubtagOf(AttributeValue(up, "lang"), parameter->text);
      }
      return false;
    }
    case Pseudo::kNone:
      break;
  }
  return false;
}

bool PseudoSelectorRefChiefJudge::indexAdaptToPoly(const PseudoSelector::Parameter* parameter,
                                                   int32_t position) {
  // A position below 1 means that the node has no place among siblings. It must stop here, since a
  // formula such as 2n would accept 0.
  if (parameter == nullptr || position < 1) return false;
  switch (parameter->kind) {
    case PseudoSelector::Parameter::kPolynomial:
      return formulaHaveIntergerSolution(parameter, position);
    case PseudoSelector::Parameter::kNumber:
      return position == parameter->number;
    case PseudoSelector::Parameter::kIdent: {
      // Lower-cased first, so "ODD" works like "odd".
      const std::string word = ToLowerAscii(parameter->text);
      if (word == "even") return position % 2 == 0;
      if (word == "odd") return position % 2 == 1;
      return false;
    }
    default:
      return false;
  }
}

bool PseudoSelectorRefChiefJudge::formulaHaveIntergerSolution(
    const PseudoSelector::Parameter* parameter, int32_t position) {
  // In 64 bits neither the negation nor the subtraction can overflow, whatever int values the
  // parameter holds.
  const int64_t a = parameter->a;
  // b is stored without its sign, so "3n-1" has b = 1 and sign = -1, which gives -1 here. A sign
  // of 0 counts as plus.
  const int64_t b = parameter->sign < 0 ? -int64_t{parameter->b} : int64_t{parameter->b};
  const int64_t offset = position - b;
  // Without n only the position b itself fits, and the division below would be by zero.
  if (a == 0) return offset == 0;
  // The position fits when n = offset / a is a whole number that is not negative. For 2n+1,
  // position 5 gives offset 4 and n = 2, a match. For -n+3, position 2 gives offset -1 and n = 1,
  // a match, but position 4 gives n = -1 and fails.
  return offset % a == 0 && offset / a >= 0;
}

int32_t PseudoSelectorRefChiefJudge::indexOfSiblings(const GumboNode* node) {
  return Place(node, false).first;
}

int32_t PseudoSelectorRefChiefJudge::lastIndexOfSiblings(const GumboNode* node) {
  const auto [position, count] = Place(node, false);
  // Position 2 of 5 is the 4th from the end. Without the test for 0, a node that has no place, (0,
  // 0), would come out as 1 and pass for the last child.
  return position == 0 ? 0 : count - position + 1;
}

int32_t PseudoSelectorRefChiefJudge::indexEqualTypeOfSiblings(const GumboNode* node) {
  return Place(node, true).first;
}

int32_t PseudoSelectorRefChiefJudge::lastIndexEqualTypeOfSiblings(const GumboNode* node) {
  const auto [position, count] = Place(node, true);
  // Counted as in lastIndexOfSiblings, with 0 again kept for a node that has no place.
  return position == 0 ? 0 : count - position + 1;
}

}  // namespace selector
