/*
 * Gathers an element's namespace declarations and turns them into the map in force there, reusing
 * a map when the same text recurs within the same outer one. An element's Declare calls have to
 * precede its OpenElement, which empties the buffer. Maps stay in scopes_ after CloseElement, and
 * std::map does not move its entries, so returned pointers hold.
 */
#include "collab/ooxml/reader/namespace_scopes.h"

#include "bedrock/limits/limits.h"

namespace brevane::docs::ooxml::importer {
namespace {

std::vector<NamespaceBinding> ToBindings(std::string_view declarations) {
  const auto take = [&declarations] {
    // A view built from data() ends at the next NUL, so "p\0u\0" yields "p", then "u".
    const std::string_view text = declarations.data();
    declarations.remove_prefix(text.size() + 1);
    return text;
  };
  std::vector<NamespaceBinding> bindings;
  while (!declarations.empty()) {
    // Taken in its own statement, because arguments have no fixed order of evaluation.
    const std::string_view prefix = take();
    bindings.emplace_back(prefix, take());
  }
  return bindings;
}

}  // namespace

NamespaceScopes::NamespaceScopes()
    : no_declarations_(NamespaceMap::Make({})), open_{&no_declarations_} {}

void NamespaceScopes::Declare(std::string_view prefix, std::string_view uri) {
  declarations_.append(prefix).append(1, '\0').append(uri).append(1, '\0');
}

const NamespaceMapPtr* NamespaceScopes::OpenElement() {
  const NamespaceMapPtr* scope = declarations_.empty() ? open_.back() : NestedScope(**open_.back());
  if (scope) open_.push_back(scope);
  return scope;
}

const NamespaceMapPtr* NamespaceScopes::NestedScope(const NamespaceMap& outer) {
  const auto [entry, is_new] = scopes_.try_emplace({&outer, std::exchange(declarations_, {})});
  NamespaceMapPtr& scope = entry->second;
  if (!is_new) return &scope;

  scope = outer.With(ToBindings(entry->first.second));
  for (const NamespaceBinding& binding : *scope) {
    scope_bytes_ += sizeof binding + binding.prefix.size() + binding.uri.size();
  }
  const bool within_limits = scope->size() <= limits::kMaxXmlNamespacesInScope &&
                             scopes_.size() <= limits::kMaxXmlNamespaceScopes &&
                             scope_bytes_ <= limits::kMaxXmlNamespaceBytes;
  return within_limits ? &scope : nullptr;
}

}  // namespace brevane::docs::ooxml::importer
