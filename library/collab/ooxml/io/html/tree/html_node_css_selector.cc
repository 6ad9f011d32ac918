/*
 * Indexes the rules of style sheets and finds those that match an element, weakest first. Loading
 * splits groups into single selectors and files each under one name of its rightmost compound: an
 * id, else a class, else a tag, else the list of others. A lookup tries just the buckets that the
 * element's own names reach, skips rules whose ancestor keys the filter lacks, and leaves the
 * final word to the full matcher. A filter passed in must therefore hold every ancestor of the
 * element, pushed on the way down and popped on the way up.
 */
#include "collab/ooxml/io/html/tree/html_node_css_selector.h"

#include <algorithm>
#include <functional>

#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "collab/core/base/css/selector/css_selector_matcher.h"
#include "collab/core/base/css/selector/css_selector_parser.h"
#include "collab/core/base/css/selector/gumbo_nodes.h"

namespace brevane::docs::ooxml::importer {
namespace {

using selector::Selector;

// The compound that an element must match itself.
const Selector* Rightmost(const Selector* selector) {
  // A chain of combinators nests on its right side, so the last getAfter() is the compound for the
  // element itself.
  while (selector->getKind() == Selector::kCombine) {
    selector = static_cast<const selector::CombineSelector*>(selector)->getAfter();
  }
  return selector;
}

// The simple selectors of a compound.
std::vector<const Selector*> Parts(const Selector* compound) {
  if (compound->getKind() != Selector::kSequence) return {compound};
  std::vector<const Selector*> parts;
  for (const auto& part :
       static_cast<const selector::SequenceSelector*>(compound)->getSelectors()) {
    parts.push_back(part.get());
  }
  return parts;
}

// The kinds start at 1 and fill the two low bits that the factor 4 in Key leaves free. So no key
// is 0, which KeyOf uses for "none", and a class and a tag of the same name get different keys.
enum KeyKind : uint64_t { kTagKey = 1, kClassKey = 2, kIdKey = 3 };

uint64_t Key(KeyKind kind, std::string_view lower_name) {
  return std::hash<std::string_view>()(lower_name) * 4 + kind;
}

// The key of the most selective part of a compound, or 0 for one with none.
uint64_t KeyOf(const Selector* compound) {
  // An id ends the search, a class replaces what was found before it, and a tag counts only while
  // nothing is found: "li.item.big" gives the key of the class "big".
  uint64_t key = 0;
  for (const Selector* part : Parts(compound)) {
    switch (part->getKind()) {
      case Selector::kId:
        return Key(kIdKey, ToLowerAscii(static_cast<const selector::IdSelector*>(part)->getId()));
      case Selector::kClass:
        key = Key(kClassKey,
                  ToLowerAscii(static_cast<const selector::ClassSelector*>(part)->getClass()));
        break;
      case Selector::kType:
        if (key == 0) {
          key = Key(kTagKey,
                    ToLowerAscii(static_cast<const selector::TypeSelector*>(part)->getTagName()));
        }
        break;
      default:
        break;
    }
  }
  return key;
}

// Every compound on the left of a ">" or a blank is an ancestor of the element: the parent or
// an ancestor of the element, or of a sibling of it.
std::vector<uint64_t> AncestorKeys(const Selector* selector) {
  std::vector<uint64_t> keys;
  while (selector->getKind() == Selector::kCombine) {
    const auto* combine = static_cast<const selector::CombineSelector*>(selector);
    const int relation = combine->getCombineType();
    // "div.note > ul li" gives the keys of the class "note" and the tag "ul". The left side of a
    // sibling combinator is no ancestor, so "h1 + p" gives none; requiring its key would drop
    // rules that match.
    if (relation == selector::CombineSelector::InstanceInherical ||
        relation == selector::CombineSelector::NormalInherical) {
      if (const uint64_t key = KeyOf(combine->getBefore()); key != 0) keys.push_back(key);
    }
    selector = combine->getAfter();
  }
  return keys;
}

template <typename Visit>
void ForEachKey(const GumboNode* element, Visit visit) {
  // Push and Pop both count through here, so the id and classes of an element must not change
  // between the two calls.
  std::string name = selector::HTMLCSSRefAdaptor::elementName(element);
  visit(Key(kTagKey, name));
  const GumboVector& attributes = element->v.element.attributes;
  if (const GumboAttribute* id = gumbo_get_attribute(&attributes, "id")) {
    visit(Key(kIdKey, ToLowerAscii(id->value)));
  }
  if (const GumboAttribute* classes = gumbo_get_attribute(&attributes, "class")) {
    selector::ForEachWord(classes->value, [&](std::string_view word) {
      visit(Key(kClassKey, ToLowerAscii(word)));
      return false;
    });
  }
}

}  // namespace

void HtmlNodeCssSelector::Index(const Selector* selector, std::string_view declarations) {
  // A rule of states such as ":hover" never applies to a static document.
  if (!selector::PseudoSelectorRefChiefJudge::canMatch(selector)) return;
  // Each rule has its own allocation because the buckets keep plain pointers to it, which must
  // survive the growth of rules_.
  auto& rule = rules_.emplace_back(std::make_unique<HtmlCssRule>());
  rule->selector = selector;
  rule->declarations = declarations;
  rule->specificity = selector->weight();
  // The position in loading order, from 0, which settles ties of specificity.
  rule->order = rules_.size() - 1;
  rule->ancestor_keys = AncestorKeys(selector);
  const std::vector<const Selector*> parts = Parts(Rightmost(selector));
  // One bucket per rule is enough, since the matcher tests the whole selector: "p.a.b" is filed
  // under "a" alone, and an element without that class cannot match it.
  const auto find = [&](int kind) -> const Selector* {
    const auto found = std::find_if(parts.begin(), parts.end(),
                                    [&](const Selector* part) { return part->getKind() == kind; });
    return found == parts.end() ? nullptr : *found;
  };
  if (const Selector* id = find(Selector::kId)) {
    by_id_[ToLowerAscii(static_cast<const selector::IdSelector*>(id)->getId())].push_back(
        rule.get());
  } else if (const Selector* name = find(Selector::kClass)) {
    by_class_[ToLowerAscii(static_cast<const selector::ClassSelector*>(name)->getClass())]
        .push_back(rule.get());
  } else if (const Selector* tag = find(Selector::kType)) {
    by_tag_[ToLowerAscii(static_cast<const selector::TypeSelector*>(tag)->getTagName())].push_back(
        rule.get());
  } else {
    others_.push_back(rule.get());
  }
}

void HtmlNodeCssSelector::LoadFromCssString(std::string_view text) {
  selector::CSSParser parser;
  parser.parseByString(text);
  Take(parser, true);
}

void HtmlNodeCssSelector::LoadFromCssFile(std::string_view path) {
  selector::CSSParser parser;
  parser.parseByFile(path);
  Take(parser, false);
}

void HtmlNodeCssSelector::Take(selector::CSSParser& parser, bool with_at_rules) {
  for (auto& selector : parser.getSelectors()) {
    const std::string_view declarations = selector->rule_text;
    // "h1, h2" becomes two rules, each with its own specificity and order, over the same
    // declarations.
    if (selector->getKind() == Selector::kGroup) {
      for (const auto& member :
           static_cast<const selector::GroupSelector*>(selector.get())->getSelectors()) {
        Index(member.get(), declarations);
      }
    } else {
      Index(selector.get(), declarations);
    }
    // The rules point into this selector, so it is kept as long as they are; moving the pointer
    // leaves the selector where it is.
    selectors_.push_back(std::move(selector));
  }
  if (!with_at_rules) return;
  for (selector::KeywordItem& item : parser.getKeywords()) {
    if (!item.name.empty()) at_rules_[item.name].push_back(std::move(item));
  }
}

void HtmlAncestorFilter::Push(const GumboNode* element) {
  // Counts rather than a set: with two nested divs the count is 2, and popping the inner one
  // leaves 1, so the outer is still found.
  ForEachKey(element, [&](uint64_t key) { ++keys_[key]; });
}

void HtmlAncestorFilter::Pop(const GumboNode* element) {
  ForEachKey(element, [&](uint64_t key) {
    const auto found = keys_.find(key);
    if (found != keys_.end() && --found->second == 0) keys_.erase(found);
  });
}

std::vector<const HtmlCssRule*> HtmlNodeCssSelector::GetHtmlNodeCssSelectors(
    const GumboNode* node, const HtmlAncestorFilter* ancestors) const {
  std::vector<const HtmlCssRule*> matched;
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT || rules_.empty()) return matched;
  const auto test = [&](const std::vector<const HtmlCssRule*>& rules) {
    for (const HtmlCssRule* rule : rules) {
      // Keys are hashes, so a collision can let a rule through to the matcher but never hide one
      // that matches.
      if (ancestors != nullptr &&
          !std::all_of(rule->ancestor_keys.begin(), rule->ancestor_keys.end(),
                       [&](uint64_t key) { return ancestors->Contains(key); })) {
        continue;
      }
      if (selector::HTMLCSSRefAdaptor::nodeAdaptToSelector(node, rule->selector)) {
        matched.push_back(rule);
      }
    }
  };
  const auto lookup = [&](const auto& index, const std::string& key) {
    if (const auto found = index.find(key); found != index.end()) test(found->second);
  };
  test(others_);
  lookup(by_tag_, selector::HTMLCSSRefAdaptor::elementName(node));
  const GumboVector& attributes = node->v.element.attributes;
  if (const GumboAttribute* id = gumbo_get_attribute(&attributes, "id")) {
    lookup(by_id_, ToLowerAscii(id->value));
  }
  if (const GumboAttribute* classes = gumbo_get_attribute(&attributes, "class")) {
    std::vector<std::string> words;
    selector::ForEachWord(classes->value, [&](std::string_view word) {
      words.push_back(ToLowerAscii(word));
      return false;
    });
    // A class written twice, or in two cases as in "a A", must be looked up once, or its rules
    // would be listed twice.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (const std::string& word : words) lookup(by_class_, word);
  }
  // The buckets were visited by kind, so the order is restored here. Rules with specificity and
  // order (10, 0), (1, 1) and (10, 2) come out as (1, 1), (10, 0), (10, 2).
  std::sort(matched.begin(), matched.end(), [](const HtmlCssRule* a, const HtmlCssRule* b) {
    return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
  });
  return matched;
}

const std::unordered_map<std::string, std::string>& HtmlNodeCssSelector::GetSupportedAtRules()
    const {
  static const auto* const supported =
      new std::unordered_map<std::string, std::string>{{"mso-list", "@list"}};
  return *supported;
}

std::vector<std::string> HtmlNodeCssSelector::GetHtmlNodeCssAtRule(const std::string& property,
                                                                   const std::string& value) const {
  std::vector<std::string> blocks;
  const auto& supported = GetSupportedAtRules();
  const auto name = supported.find(property);
  if (name == supported.end()) return blocks;
  const auto items = at_rules_.find(name->second);
  if (items == at_rules_.end()) return blocks;
  const std::vector<std::string_view> words = BasicStrSplit(value, " ");
  for (const selector::KeywordItem& item : items->second) {
    // The arguments must be the first words of the value: for "l0 level1 lfo1", the arguments "l0"
    // or "l0", "level1" match and "l1" does not. Longer lists are skipped first, since std::equal
    // would read past the end of `words`.
    if (item.arguments.size() > words.size()) continue;
    if (std::equal(item.arguments.begin(), item.arguments.end(), words.begin())) {
      blocks.push_back(item.data);
    }
  }
  return blocks;
}

}  // namespace brevane::docs::ooxml::importer
