// Markup compatibility (ECMA-376, volume 3): choosing among the branches of mc:AlternateContent.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml {

// Set on a kept mc:Fallback: the URI of the namespace that the chosen branch required.
inline constexpr std::string_view kChoiceRequiresAttribute = "ChoiceRequires";

// Returns the element to read in place of `node`:
// - `node` itself, unless it is an AlternateContent under one of `mc_prefixes`;
// - the content of the first Choice of one element whose required namespaces (one or more) we all
//   understand; the Fallback element, if it has exactly one
//   child, is then appended to that content as its last child, for later stages to consult;
// - else the only child of the Fallback;
// - else null.
// The result keeps its old parent link.
TreeNodePtr HandleMarkupCompatibility(const TreeNodePtr& node,
                                      std::span<const std::string> mc_prefixes);

// The elements that stand in place of `node` where the branch to take holds several: the content of
// the first Choice that we understand, else of the Fallback. Empty where `node` is no
// AlternateContent or that branch holds one element or none, which HandleMarkupCompatibility
// then resolves.
std::vector<TreeNodePtr> SeveralAlternativeElements(const TreeNodePtr& node,
                                                    std::span<const std::string> mc_prefixes);

// Whether `node` or one of its ancestors names it, by its qualified name or its prefix and "*", in
// a ProcessContent attribute under one of `mc_prefixes`: the content of such an element of a
// namespace that we do not know is read in its place.
bool IsContentProcessed(const TreeNode& node, std::span<const std::string> mc_prefixes);

}  // namespace brevane::docs::ooxml
