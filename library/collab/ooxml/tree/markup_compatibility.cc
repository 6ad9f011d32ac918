#include "collab/ooxml/tree/markup_compatibility.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace brevane::docs::ooxml {
namespace {

// Choices that require one of these are taken although the namespace has no id: their content is in
// namespaces that have one.
// Such a choice is taken with its first element alone.
constexpr std::string_view kMarkerNamespaces[] = {xmlns::kCx1, xmlns::kCx2, xmlns::kCx4,
                                                  xmlns::kWpi};
// Namespaces of attributes alone, understood although no schema maps them: a choice that requires
// one holds elements of namespaces that have an id.
constexpr std::string_view kAttributeNamespaces[] = {xmlns::kX14ac};

// The names of a list parted by white space, as markup-compatibility attributes hold them.
std::vector<std::string_view> Names(std::string_view list) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::vector<std::string_view> names;
  for (size_t start = list.find_first_not_of(kBlanks); start != std::string_view::npos;
       start = list.find_first_not_of(kBlanks, start)) {
    const size_t end = std::min(list.find_first_of(kBlanks, start), list.size());
    names.push_back(list.substr(start, end - start));
    start = end;
  }
  return names;
}

// The first namespace that `choice` requires, if the choice can be taken: it requires one or more
// namespaces, by prefixes parted by white space, and all of them are understood. A choice of
// several elements is taken only by a caller that can put them all in its place (`several`), or
// with its first element alone where it requires a marker namespace (`marker` is then set).
const NamespaceBinding* UnderstoodRequirement(const TreeNode& choice, bool several, bool& marker) {
  marker = false;
  const std::optional<std::string_view> prefixes = choice.attributes.Find("Requires");
  if (!prefixes || !choice.namespaces || choice.children.empty()) return nullptr;
  const NamespaceBinding* first = nullptr;
  for (const std::string_view prefix : Names(*prefixes)) {
    const NamespaceBinding* required = choice.namespaces->Find(prefix);
    if (!required) return nullptr;
    const bool is_marker = std::ranges::count(kMarkerNamespaces, required->uri) > 0;
    if (!is_marker && required->id == kUnknownNamespaceId &&
        std::ranges::count(kAttributeNamespaces, required->uri) == 0) {
      return nullptr;
    }
    marker = marker || is_marker;
    if (!first) first = required;
  }
  if (!first || (!marker && !several && choice.children.size() != 1)) return nullptr;
  return first;
}

bool IsAlternateContent(const TreeNodePtr& node, std::span<const std::string> mc_prefixes) {
  if (!node || !node->name.ends_with(":AlternateContent")) return false;
  const auto [prefix, local_name] = SplitNamespace(node->name);
  return local_name == "AlternateContent" && !prefix.empty() &&
         std::ranges::count(mc_prefixes, prefix) > 0;
}

struct Branches {
  // The content of the first choice that can be taken, and the namespace it requires.
  const TreeNode* choice = nullptr;
  const NamespaceBinding* required = nullptr;
  bool marker = false;
  // The first fallback.
  TreeNodePtr fallback;
};

Branches FindBranches(const TreeNode& node, bool several) {
  const std::string_view prefix = node.prefix();
  Branches found;
  for (const TreeNodePtr& child : node.children) {
    if (child->prefix() != prefix) continue;
    if (!found.choice && child->local_name() == "Choice") {
      found.required = UnderstoodRequirement(*child, several, found.marker);
      if (found.required) found.choice = child.get();
    } else if (!found.fallback && child->local_name() == "Fallback") {
      found.fallback = child;
    }
  }
  return found;
}

}  // namespace

TreeNodePtr HandleMarkupCompatibility(const TreeNodePtr& node,
                                      std::span<const std::string> mc_prefixes) {
  if (!IsAlternateContent(node, mc_prefixes)) return node;
  Branches branches = FindBranches(*node, false);
  TreeNodePtr fallback = branches.fallback;
  if (fallback && fallback->children.size() != 1) fallback = nullptr;
  if (!branches.choice) return fallback ? fallback->children.front() : nullptr;
  const TreeNodePtr chosen = branches.choice->children.front();
  // An element may be resolved twice, by its handler and then by the mapping.
  if (fallback && (chosen->children.empty() || chosen->children.back() != fallback)) {
    fallback->attributes.Set(kChoiceRequiresAttribute, branches.required->uri);
    AppendChild(chosen, fallback);
  }
  return chosen;
}

std::vector<TreeNodePtr> SeveralAlternativeElements(const TreeNodePtr& node,
                                                    std::span<const std::string> mc_prefixes) {
  if (!IsAlternateContent(node, mc_prefixes)) return {};
  const Branches branches = FindBranches(*node, true);
  const TreeNode* taken = branches.choice ? branches.choice : branches.fallback.get();
  if (!taken || taken->children.size() < 2 || (branches.choice && branches.marker)) return {};
  return taken->children;
}

bool IsContentProcessed(const TreeNode& node, std::span<const std::string> mc_prefixes) {
  const std::string_view prefix = node.prefix();
  const std::string any = std::string(prefix) + ":*";
  std::shared_ptr<const TreeNode> holder;
  for (const TreeNode* element = &node; element != nullptr;
       holder = element->parent.lock(), element = holder.get()) {
    for (const std::string& mc : mc_prefixes) {
      const std::optional<std::string_view> names =
          element->attributes.Find(mc + ":ProcessContent");
      if (!names) continue;
      for (const std::string_view name : Names(*names)) {
        if (name == node.name || name == any) return true;
      }
    }
  }
  return false;
}

}  // namespace brevane::docs::ooxml
