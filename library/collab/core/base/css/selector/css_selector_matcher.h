// Whether an element of a Gumbo tree matches a selector, as CSS says. Only elements match. State
// pseudo-classes (":hover", ":focus", ":target" and the like) and unknown ones match nothing, as
// a static document has no such states. Ids and classes are compared without regard to ASCII
// case, as in quirks mode, and attribute values likewise. Nothing here keeps state.
#pragma once

#include <cstdint>
#include <string>

#include "collab/core/base/css/selector/css_selector.h"
#include "gumbo.h"

namespace selector {

class HTMLCSSRefAdaptor {
 public:
  // Right to left: the element must match the last compound, and the relations must hold
  // towards the left.
  static bool nodeAdaptToSelector(const GumboNode* node, const Selector* selector);

  // The name of an element as its selectors see it: the lower-case tag name, also for tags that
  // Gumbo does not know.
  static std::string elementName(const GumboNode* node);
};

class PseudoSelectorRefChiefJudge {
 public:
  // Whether a pseudo-class of this name can match at all: false for the states and the names
  // this matcher does not know.
  static bool isSupportedPseudo(const std::string& name);
  // Whether some element could match the selector: false when a compound, or each member of a
  // group, holds a pseudo-class that matches nothing.
  static bool canMatch(const Selector* selector);

  static bool nodeAdaptToPseudo(const GumboNode* node, const PseudoSelector* pseudo);
  // Whether the 1-based `position` satisfies an ":nth-...()" argument.
  static bool indexAdaptToPoly(const PseudoSelector::Parameter* parameter, int32_t position);
  // Whether a × n + b = position for some n ≥ 0, b carrying its sign.
  static bool formulaHaveIntergerSolution(const PseudoSelector::Parameter* parameter,
                                          int32_t position);

  // 1-based positions among the element children of the node's parent, from the start or the
  // end, among all of them or those of the node's tag; 0 without a parent.
  static int32_t indexOfSiblings(const GumboNode* node);
  static int32_t lastIndexOfSiblings(const GumboNode* node);
  static int32_t indexEqualTypeOfSiblings(const GumboNode* node);
  static int32_t lastIndexEqualTypeOfSiblings(const GumboNode* node);
};

}  // namespace selector
