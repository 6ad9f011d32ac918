#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer {

// The prefix that the attribute `name` declares ("" for "xmlns"), or nothing for an ordinary one.
inline std::optional<std::string_view> XmlnsAttrPrefix(std::string_view name) {
  constexpr std::string_view kXmlns = "xmlns";
  if (!name.starts_with(kXmlns)) return std::nullopt;
  name.remove_prefix(kXmlns.size());
  if (name.empty()) return name;
  return name.front() == ':' ? std::optional(name.substr(1)) : std::nullopt;
}

// Tracks the namespace map in force while a part is parsed. The same declarations in the same scope
// yield the same map object, so the thousand pictures that each declare "a" and "pic" share theirs.
class NamespaceScopes {
 public:
  NamespaceScopes();

  // Notes a declaration of the element about to be opened.
  void Declare(std::string_view prefix, std::string_view uri);
  // Returns the map in force at the element, which lasts as long as this object; null when the part
  // has more or larger scopes than the limits allow.
  const NamespaceMapPtr* OpenElement();
  void CloseElement() { open_.pop_back(); }

  size_t depth() const { return open_.size() - 1; }

 private:
  const NamespaceMapPtr* NestedScope(const NamespaceMap& outer);

  const NamespaceMapPtr no_declarations_;
  std::vector<const NamespaceMapPtr*> open_;
  // Those of the next element: prefix and URI in turn, each ended by NUL, which XML cannot contain.
  std::string declarations_;
  std::map<std::pair<const NamespaceMap*, std::string>, NamespaceMapPtr> scopes_;
  size_t scope_bytes_ = 0;
};

}  // namespace brevane::docs::ooxml::importer
