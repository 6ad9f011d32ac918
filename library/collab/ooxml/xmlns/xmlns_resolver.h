// Turns the prefix of an element into the URIs under which its handler is looked up.
#pragma once

#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml {

// The texts live as long as the arguments of the Resolve call that made them; empty means none.
struct XmlnsValue {
  std::string_view prefix;
  // What the part declares for the prefix; the main URI when the namespace is known.
  std::string_view full_ns;
  // What the prefix usually stands for in this kind of document.
  std::string_view fallback_full_ns;
};

// The plain resolver has no fallbacks.
class XmlnsResolver {
 public:
  using PrefixAndUri = std::pair<std::string_view, std::string_view>;

  virtual ~XmlnsResolver() = default;

  // `namespace_map` may be null.
  XmlnsValue Resolve(std::string_view prefix, const NamespaceMapPtr& namespace_map) const;

  // The texts must outlive the resolver. A prefix that is present keeps its URI.
  void AddDefaultNamespaceMap(std::span<const PrefixAndUri> defaults);

 private:
  std::unordered_map<std::string_view, std::string_view> default_namespace_map_;
};

namespace xmlns {

// Falls back on the prefixes that word processors write.
class WordXmlnsResolver : public XmlnsResolver {
 public:
  WordXmlnsResolver();
};

// Falls back on our own prefixes, and on SpreadsheetML for elements without one.
class SheetXmlnsResolver : public XmlnsResolver {
 public:
  SheetXmlnsResolver();
};

// Falls back on our own prefixes.
class SlideXmlnsResolver : public XmlnsResolver {
 public:
  SlideXmlnsResolver();
};

}  // namespace xmlns
}  // namespace brevane::docs::ooxml
