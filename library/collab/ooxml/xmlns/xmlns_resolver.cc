/*
 * Gives a prefix two readings, the one declared in scope and the one usual in its kind of
 * document, and leaves the choice between them to the caller. The tables are constants, and the
 * constructors of the word, sheet and slide resolvers enter them into the map that Resolve
 * searches for the second reading.
 */
#include "collab/ooxml/xmlns/xmlns_resolver.h"

#include <algorithm>
#include <array>

namespace brevane::docs::ooxml {
namespace {

using PrefixAndUri = XmlnsResolver::PrefixAndUri;

// Being consteval, it refuses at compile time a prefix that has no row.
consteval PrefixAndUri Known(std::string_view prefix) { return {prefix, MainUriOfPrefix(prefix)}; }

constexpr auto kGlobalDefaults = [] {
  std::array<PrefixAndUri, kNamespaceCount> defaults;
  // Each id is the index of its row, so this fills the whole array.
  for (const KnownNamespace& known : kKnownNamespaces)
    defaults[known.id] = {known.prefix, known.uri};
  return defaults;
}();

constexpr PrefixAndUri kSheetDefaults[] = {{"", xmlns::kSheetMain}};

// The Known entries follow the namespace table. The rest spell out prefix and URI because no row
// has their prefix: Known("wne"), say, would not compile.
constexpr PrefixAndUri kWordDefaults[] = {
    Known("a"),
    Known("a14"),
    Known("am3d"),
    Known("c"),
    Known("cs"),
    Known("cx"),
    Known("dgm"),
    Known("dsp"),
    Known("inkml"),
    Known("m"),
    Known("mc"),
    Known("o"),
    Known("pic"),
    Known("r"),
    Known("v"),
    Known("w"),
    Known("w10"),
    Known("w14"),
    Known("w15"),
    Known("wp"),
    Known("wpc"),
    Known("wpg"),
    Known("wps"),
    {"aink", "http://schemas.microsoft.com/office/drawing/2016/ink"},
    {"cx1", xmlns::kCx1},
    {"cx2", xmlns::kCx2},
    {"cx3", "http://schemas.microsoft.com/office/drawing/2016/5/9/chartex"},
    {"cx4", xmlns::kCx4},
    {"cx5", "http://schemas.microsoft.com/office/drawing/2016/5/11/chartex"},
    {"cx6", "http://schemas.microsoft.com/office/drawing/2016/5/12/chartex"},
    {"cx7", "http://schemas.microsoft.com/office/drawing/2016/5/13/chartex"},
    {"cx8", "http://schemas.microsoft.com/office/drawing/2016/5/14/chartex"},
    {"w16", "http://schemas.microsoft.com/office/word/2018/wordml"},
    {"w16cex", "http://schemas.microsoft.com/office/word/2018/wordml/cex"},
    {"w16cid", "http://schemas.microsoft.com/office/word/2016/wordml/cid"},
    {"w16se", "http://schemas.microsoft.com/office/word/2015/wordml/symex"},
    {"wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"wpi", xmlns::kWpi},
};

}  // namespace

XmlnsValue XmlnsResolver::Resolve(std::string_view prefix,
                                  const NamespaceMapPtr& namespace_map) const {
  XmlnsValue value;
  value.prefix = prefix;
  if (const NamespaceBinding* declared = namespace_map ? namespace_map->Find(prefix) : nullptr) {
    // This is the main URI even where the part declares an alias, such as the Strict URI of "w".
    value.full_ns = declared->main_uri();
  }
  if (const auto usual = default_namespace_map_.find(prefix);
      usual != default_namespace_map_.end()) {
    value.fallback_full_ns = usual->second;
  }
  return value;
}

void XmlnsResolver::AddDefaultNamespaceMap(std::span<const PrefixAndUri> defaults) {
  // insert passes over a prefix that is there already, so of two tables the one added first wins.
  default_namespace_map_.insert(defaults.begin(), defaults.end());
}

namespace xmlns {

WordXmlnsResolver::WordXmlnsResolver() { AddDefaultNamespaceMap(kWordDefaults); }

SheetXmlnsResolver::SheetXmlnsResolver() {
  // No row of the global table has an empty prefix, so the two tables do not overlap.
  AddDefaultNamespaceMap(kSheetDefaults);
  AddDefaultNamespaceMap(kGlobalDefaults);
}

SlideXmlnsResolver::SlideXmlnsResolver() { AddDefaultNamespaceMap(kGlobalDefaults); }

}  // namespace xmlns
}  // namespace brevane::docs::ooxml
