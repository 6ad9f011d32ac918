/*
 * Builds the look-ups that the table of known namespaces feeds, and the maps of prefix
 * declarations. A binding gets its id from GlobalNsFull2Index as it is constructed, so a map is
 * sorted and searched by prefix with the ids already in place. The two global look-ups and a map's
 * prefix lists are built on first use and shared from then on.
 */
#include "collab/ooxml/xmlns/namespace_map.h"

#include <algorithm>
#include <unordered_map>

namespace brevane::docs::ooxml {

// Code indexes the table by id without a search, so a row out of place, such as "mc" with id 64 at
// index 63, must stop the build.
static_assert(std::ranges::all_of(kKnownNamespaces,
                                  [](const KnownNamespace& known) {
                                    return &known == &kKnownNamespaces[known.id];
                                  }),
              "A namespace's id is the index of its row");

NamespaceId GlobalNsFull2Index(std::string_view uri) {
  static const auto* const kIds = [] {
    auto* ids = new std::unordered_map<std::string_view, NamespaceId>;
    for (const KnownNamespace& known : kKnownNamespaces) ids->emplace(known.uri, known.id);
    // The main URIs are in already, and emplace keeps what is there, so an alias cannot take over
    // a main URI.
    for (const NamespaceAlias& alias : kNamespaceAliases) {
      ids->emplace(alias.uri, NamespaceIdOfPrefix(alias.prefix));
    }
    return ids;
  }();
  const auto found = kIds->find(uri);
  return found == kIds->end() ? kUnknownNamespaceId : found->second;
}

NamespaceMap::NamespaceMap(std::vector<NamespaceBinding> bindings)
    : bindings_(std::move(bindings)) {
  // Reversed, so that the binding which `unique` keeps is the last one given.
  std::ranges::reverse(bindings_);
  // Must be stable: b=1 a=2 b=3 is reversed to b=3 a=2 b=1, sorts to a=2 b=3 b=1, and loses b=1
  // below.
  std::ranges::stable_sort(bindings_, {}, &NamespaceBinding::prefix);
  const auto shadowed = std::ranges::unique(bindings_, {}, &NamespaceBinding::prefix);
  bindings_.erase(shadowed.begin(), shadowed.end());
}

NamespaceMapPtr NamespaceMap::Make(std::vector<NamespaceBinding> bindings) {
  return std::make_shared<const NamespaceMap>(std::move(bindings));
}

NamespaceMapPtr NamespaceMap::With(std::span<const NamespaceBinding> declarations) const {
  std::vector<NamespaceBinding> bindings;
  bindings.reserve(size() + declarations.size());
  bindings.insert(bindings.end(), begin(), end());
  // These come last, since the constructor lets the later of two bindings hold.
  bindings.insert(bindings.end(), declarations.begin(), declarations.end());
  return Make(std::move(bindings));
}

const NamespaceBinding* NamespaceMap::Find(std::string_view prefix) const {
  const auto found = std::ranges::lower_bound(
      bindings_, prefix, {},
      [](const NamespaceBinding& binding) -> std::string_view { return binding.prefix; });
  return found != end() && found->prefix == prefix ? &*found : nullptr;
}

const std::shared_ptr<const PrefixLists>& NamespaceMap::prefix_lists() const {
  std::call_once(prefix_lists_built_, [this] {
    auto lists = std::make_shared<PrefixLists>();
    (*lists)[kXmlNamespaceId].emplace_back(kXmlNsShort);
    for (const NamespaceBinding& binding : bindings_) {
      // An unknown id is -1 and would index outside the array; "xml" already has its entry from
      // above.
      if (binding.id == kUnknownNamespaceId || binding.prefix == kXmlNsShort) continue;
      (*lists)[binding.id].push_back(binding.prefix);
    }
    prefix_lists_ = std::move(lists);
  });
  return prefix_lists_;
}

const NamespaceMapPtr& GlobalNsShort2Full() {
  static const auto* const kMap = [] {
    std::vector<NamespaceBinding> bindings;
    for (const KnownNamespace& known : kKnownNamespaces)
      bindings.emplace_back(known.prefix, known.uri);
    return new NamespaceMapPtr(NamespaceMap::Make(std::move(bindings)));
  }();
  return *kMap;
}

}  // namespace brevane::docs::ooxml
