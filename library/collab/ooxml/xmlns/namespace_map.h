// Namespace declarations, and the look-ups over the table of known namespaces.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml {

// Splits "w:p" at its first colon into prefix and local name. Without one the prefix is empty.
constexpr std::pair<std::string_view, std::string_view> SplitNamespace(
    std::string_view qualified_name) {
  // Prefixes are a letter or two long, which a loop finds sooner than a call of memchr.
  for (size_t i = 0; i < qualified_name.size(); ++i) {
    if (qualified_name[i] == ':')
      return {qualified_name.substr(0, i), qualified_name.substr(i + 1)};
  }
  return {{}, qualified_name};
}

// The id of a main or alias URI, or kUnknownNamespaceId.
NamespaceId GlobalNsFull2Index(std::string_view uri);

// The main URI of `id`; empty when there is no such id.
constexpr std::string_view Index2MainFullNsMap(NamespaceId id) {
  return id >= 0 && id < kNamespaceCount ? kKnownNamespaces[id].uri : std::string_view();
}

// One declaration. The empty prefix is the default namespace.
struct NamespaceBinding {
  NamespaceBinding(std::string_view prefix, std::string_view uri)
      : prefix(prefix), uri(uri), id(GlobalNsFull2Index(uri)) {}

  // The main URI of a known namespace, the declared one of any other.
  std::string_view main_uri() const {
    return id == kUnknownNamespaceId ? std::string_view(uri) : kKnownNamespaces[id].uri;
  }

  std::string prefix;
  std::string uri;
  NamespaceId id;
};

// For each namespace id, the prefixes that stand for it.
using PrefixLists = std::array<std::vector<std::string>, kNamespaceCount>;

class NamespaceMap;
using NamespaceMapPtr = std::shared_ptr<const NamespaceMap>;

// The declarations in force at an element. Immutable, so that all the elements of a scope, on any
// thread, share one map. Iterates in the order of the prefixes.
class NamespaceMap {
 public:
  // Of two bindings of one prefix the later holds.
  explicit NamespaceMap(std::vector<NamespaceBinding> bindings);

  // Make({{"w", xmlns::kW}, {"r", xmlns::kR}})
  static NamespaceMapPtr Make(std::vector<NamespaceBinding> bindings);

  // A new map of these bindings with `declarations` added or put in their place.
  NamespaceMapPtr With(std::span<const NamespaceBinding> declarations) const;

  // Null when `prefix` is not declared. Valid as long as the map.
  const NamespaceBinding* Find(std::string_view prefix) const;

  // The prefixes of the known namespaces, with "xml" for the XML namespace. Built on first use.
  const std::shared_ptr<const PrefixLists>& prefix_lists() const;

  bool empty() const { return bindings_.empty(); }
  size_t size() const { return bindings_.size(); }
  auto begin() const { return bindings_.begin(); }
  auto end() const { return bindings_.end(); }

 private:
  std::vector<NamespaceBinding> bindings_;
  mutable std::once_flag prefix_lists_built_;
  mutable std::shared_ptr<const PrefixLists> prefix_lists_;
};

// Every known namespace under the prefix that we write it with.
const NamespaceMapPtr& GlobalNsShort2Full();

}  // namespace brevane::docs::ooxml
