#include "collab/ooxml/context/context.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/tree/markup_compatibility.h"

namespace brevane::docs::ooxml {
namespace {

// `lists` with the prefixes of `map` added, each taken from any other namespace that it stood for
// before, unknown ones too (an element `<c xmlns="urn:other">` is none of the main namespace's);
// the same object when that changes nothing.
std::shared_ptr<const PrefixLists> WithPrefixesOf(const NamespaceMap& map,
                                                  std::shared_ptr<const PrefixLists> lists) {
  std::shared_ptr<PrefixLists> extended;
  const auto Edited = [&]() -> PrefixLists& {
    if (!extended) extended = std::make_shared<PrefixLists>(*lists);
    return *extended;
  };
  for (const NamespaceBinding& binding : map) {
    for (NamespaceId id = 0; id < kNamespaceCount; ++id) {
      const std::vector<std::string>& prefixes = (extended ? *extended : *lists)[id];
      const bool listed = std::ranges::find(prefixes, binding.prefix) != prefixes.end();
      if (listed == (id == binding.id)) continue;
      std::vector<std::string>& edited = Edited()[id];
      if (listed) {
        std::erase(edited, binding.prefix);
      } else {
        edited.push_back(binding.prefix);
      }
    }
  }
  return extended ? extended : lists;
}

}  // namespace

Context::NamespaceScope::NamespaceScope(Context& context, const NamespaceMapPtr& map)
    : context_(&context),
      prefix_lists_(context.prefix_lists_),
      namespace_map_(context.namespace_map_) {
  context.InstallNamespaceMap(map);
}

void Context::NamespaceScope::Restore() {
  context_->prefix_lists_ = std::move(prefix_lists_);
  context_->namespace_map_ = std::move(namespace_map_);
}

void Context::InstallNamespaceMap(const NamespaceMapPtr& map) {
  if (!IsNew(map)) return;
  prefix_lists_ = prefix_lists_ ? WithPrefixesOf(*map, prefix_lists_) : map->prefix_lists();
  namespace_map_ = map;
}

const PrefixLists& Context::prefix_lists() const {
  static const PrefixLists* const kNone = new PrefixLists;
  return prefix_lists_ ? *prefix_lists_ : *kNone;
}

TreeNodePtr Context::Preprocess(TreeNodePtr node) {
  const TreeNodePtr root = node ? PreprocessElement(std::move(node)) : nullptr;
  if (!root) return nullptr;

  // Depth first, in document order, which is the order of the prefix lists.
  struct Level {
    TreeNode* node;
    size_t next_child;
  };
  std::vector<Level> ancestors;
  Level level = {root.get(), 0};
  while (true) {
    std::vector<TreeNodePtr>& children = level.node->children;
    if (level.next_child == children.size()) {
      std::erase(children, nullptr);
      if (ancestors.empty()) return root;
      level = ancestors.back();
      ancestors.pop_back();
      continue;
    }
    // A branch of several elements takes the place of its AlternateContent, and the content of
    // an unknown element whose content is to be processed takes its place; each element is then
    // preprocessed in turn.
    const TreeNodePtr& next = children[level.next_child];
    InstallNamespaceMap(next->namespaces);
    const std::span<const std::string> mc_prefixes = prefix_lists()[kMcNamespaceId];
    std::vector<TreeNodePtr> in_place = SeveralAlternativeElements(next, mc_prefixes);
    if (in_place.empty() && !next->children.empty() && IsUnknownNamespace(*next) &&
        IsContentProcessed(*next, mc_prefixes)) {
      in_place = next->children;
    }
    if (!in_place.empty()) {
      for (const TreeNodePtr& element : in_place) element->parent = next->parent;
      const auto at = children.begin() + static_cast<std::ptrdiff_t>(level.next_child);
      children.insert(children.erase(at), in_place.begin(), in_place.end());
      continue;
    }
    TreeNodePtr& child = children[level.next_child++];
    child = PreprocessElement(std::move(child));
    if (child && !child->children.empty())
      ancestors.push_back(std::exchange(level, {child.get(), 0}));
  }
}

TreeNodePtr Context::PreprocessElement(TreeNodePtr node) {
  // The branch that is taken may itself be alternate content.
  while (true) {
    InstallNamespaceMap(node->namespaces);
    TreeNodePtr content = HandleMarkupCompatibility(node, prefix_lists()[kMcNamespaceId]);
    if (!content) return nullptr;
    if (content == node) return IsUnknownNamespace(*node) ? nullptr : std::move(node);
    content->parent = node->parent;
    node = std::move(content);
  }
}

bool Context::IsUnknownNamespace(const TreeNode& node) const {
  const auto [prefix, local_name] = SplitNamespace(node.name);
  if (!namespace_map_ || local_name.size() == node.name.size()) return false;
  const NamespaceBinding* binding = namespace_map_->Find(prefix);
  return binding && binding->id == kUnknownNamespaceId;
}

void Context::AddIdProcessor(IdProcessorType type, IdProcessor processor) {
  id_processors_[static_cast<size_t>(type)] = std::move(processor);
}

const IdProcessor& Context::GetIdProcessor(IdProcessorType type) const {
  return id_processors_[static_cast<size_t>(type)];
}

void Context::AddErrorNode(TreeNodePtr node, std::string_view reason) {
  error_nodes_.push_back({std::move(node), reason});
}

std::string Context::PathString() const {
  std::string text;
  for (const std::string_view name : path) text.append("/").append(name);
  return text;
}

}  // namespace brevane::docs::ooxml
