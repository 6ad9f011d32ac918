#include "collab/ooxml/tree/markup_compatibility.h"

#include <algorithm>
#include <optional>

namespace brevane::docs::ooxml {
namespace {

// Choices that require one of these are taken although the namespace has no id: their content is in
// namespaces that have one.
constexpr std::string_view kMarkerNamespaces[] = {xmlns::kCx1, xmlns::kCx2, xmlns::kCx4,
                                                  xmlns::kWpi};

// The namespace that `choice` requires, if the choice can be taken.
const NamespaceBinding* UnderstoodRequirement(const TreeNode& choice) {
  const std::optional<std::string_view> prefix = choice.attributes.Find("Requires");
  if (!prefix || !choice.namespaces || choice.children.empty()) return nullptr;
  const NamespaceBinding* required = choice.namespaces->Find(*prefix);
  if (!required) return nullptr;
  if (std::ranges::count(kMarkerNamespaces, required->uri) > 0) return required;
  return required->id != kUnknownNamespaceId && choice.children.size() == 1 ? required : nullptr;
}

}  // namespace

TreeNodePtr HandleMarkupCompatibility(const TreeNodePtr& node,
                                      std::span<const std::string> mc_prefixes) {
  if (!node || !node->name.ends_with(":AlternateContent")) return node;
  const auto [prefix, local_name] = SplitNamespace(node->name);
  if (local_name != "AlternateContent" || prefix.empty() ||
      std::ranges::count(mc_prefixes, prefix) == 0) {
    return node;
  }

  const NamespaceBinding* required = nullptr;
  TreeNodePtr chosen;
  TreeNodePtr fallback;
  for (const TreeNodePtr& child : node->children) {
    if (child->prefix() != prefix) continue;
    if (!chosen && child->local_name() == "Choice") {
      required = UnderstoodRequirement(*child);
      if (required) chosen = child->children.front();
    } else if (!fallback && child->local_name() == "Fallback" && child->children.size() == 1) {
      fallback = child;
    }
  }

  if (!chosen) return fallback ? fallback->children.front() : nullptr;
  // An element may be resolved twice, by its handler and then by the mapping.
  if (fallback && (chosen->children.empty() || chosen->children.back() != fallback)) {
    fallback->attributes.Set(kChoiceRequiresAttribute, required->uri);
    AppendChild(chosen, fallback);
  }
  return chosen;
}

}  // namespace brevane::docs::ooxml
