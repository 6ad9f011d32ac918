// The state that travels through one mapping between element trees and mirror messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml {

// The places where an importer or exporter may translate an id or reference in its own way.
enum class IdProcessorType {
  kImportChartRef = 0,
  kExportChartRef = 1,
  kImportChartExFormula = 2,
  kExportChartExFormula = 3,
  kImportHyperlink = 4,
  kExportHyperlink = 5,
  kImportBlip = 6,
  kExportBlip = 7,
};

using IdProcessor = std::function<std::string(const std::string&)>;

// An element that could not be mapped.
struct ErrorNode {
  TreeNodePtr node;
  std::string_view reason;  // Static text, or a name owned by the loaded schemas.
};

// Making a context and installing a part's declarations in it allocates nothing, so handlers may
// make one for each element. Used by one thread at a time.
class Context {
 public:
  // Puts back, when it ends, the prefixes and the map that were installed before it.
  class [[nodiscard]] NamespaceScope {
   public:
    NamespaceScope(const NamespaceScope&) = delete;
    NamespaceScope& operator=(const NamespaceScope&) = delete;
    ~NamespaceScope() {
      if (context_) Restore();
    }

   private:
    friend class Context;
    NamespaceScope() = default;
    NamespaceScope(Context& context, const NamespaceMapPtr& map);
    void Restore();

    Context* context_ = nullptr;
    std::shared_ptr<const PrefixLists> prefix_lists_;
    NamespaceMapPtr namespace_map_;
  };

  // Installs `map` for the life of the result: adds its prefixes to those of their namespaces.
  // Costs a comparison when `map` is null, empty or the one installed.
  NamespaceScope UpdateNamespaceMap(const NamespaceMapPtr& map) {
    return IsNew(map) ? NamespaceScope(*this, map) : NamespaceScope();
  }
  // The same, for good.
  void InstallNamespaceMap(const NamespaceMapPtr& map);

  // The map installed last; null at first.
  const NamespaceMapPtr& namespace_map() const { return namespace_map_; }
  // For each namespace its prefixes, oldest first; "" stands for the default namespace. The
  // reference lasts until the installed map changes.
  const PrefixLists& prefix_lists() const;

  // Prepares a tree for import, in place: installs the declarations of all its elements, resolves
  // mc:AlternateContent and removes the elements of unknown namespaces. Returns the element to map
  // in place of `node`, or null when nothing is left.
  TreeNodePtr Preprocess(TreeNodePtr node);

  // Whether the element has a prefix that the map installed last binds to an unknown namespace.
  bool IsUnknownNamespace(const TreeNode& node) const;

  // Replaces an earlier processor of the same type.
  void AddIdProcessor(IdProcessorType type, IdProcessor processor);
  // Empty when none is registered.
  const IdProcessor& GetIdProcessor(IdProcessorType type) const;

  void AddErrorNode(TreeNodePtr node, std::string_view reason);
  const std::vector<ErrorNode>& error_nodes() const { return error_nodes_; }

  // `path` as "/a/b".
  std::string PathString() const;

  // Element names, for diagnostics.
  std::vector<std::string_view> path;
  // How many elements and attributes of each namespace were mapped; an exported root declares only
  // the namespaces that were used.
  std::array<int32_t, kNamespaceCount> namespace_counters{};

 private:
  static constexpr size_t kIdProcessorCount = static_cast<size_t>(IdProcessorType::kExportBlip) + 1;

  bool IsNew(const NamespaceMapPtr& map) const {
    return map && map != namespace_map_ && !map->empty();
  }
  // What stands in place of this one element; its children are not looked at.
  TreeNodePtr PreprocessElement(TreeNodePtr node);

  std::shared_ptr<const PrefixLists> prefix_lists_;  // Null until a map is installed.
  NamespaceMapPtr namespace_map_;
  std::array<IdProcessor, kIdProcessorCount> id_processors_;
  std::vector<ErrorNode> error_nodes_;
};

}  // namespace brevane::docs::ooxml
