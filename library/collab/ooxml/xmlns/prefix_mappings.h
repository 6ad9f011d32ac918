// The namespace declarations that a text holds in place of XML attributes: a content control's
// data binding names the namespaces of its XPath so ("xmlns:ns0='uri' xmlns:ns1='uri'").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::ooxml {

struct PrefixMapping {
  std::string_view prefix;
  std::string_view uri;  // As written, between its quotes.
};

// The declarations of `mappings`, views into it, up to the first that is not well formed.
std::vector<PrefixMapping> ParsePrefixMappings(std::string_view mappings);

// `mappings` with each namespace that has a main name under several (a Strict name, an older
// one) written by its main name, and nothing else changed.
std::string WithMainNamespaceNames(std::string_view mappings);

}  // namespace brevane::docs::ooxml
