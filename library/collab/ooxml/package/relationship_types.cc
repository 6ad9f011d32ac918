/*
 * Turns a Strict relationship type into its transitional twin by exchanging the base address,
 * after a table has caught the names that differ in more than the base.
 */
#include "collab/ooxml/package/relationship_types.h"

#include <utility>

namespace brevane::docs::ooxml::reltype {

std::string ToTransitional(std::string_view type) {
  constexpr std::string_view kStrictBase =
      "http://purl.oclc.org/ooxml/officeDocument/relationships/";
  constexpr std::string_view kTransitionalBase =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Exchanging the base alone would give ".../customProperties", where the transitional type ends
  // in "custom-properties"; the thumbnail's type even lies under the package's base.
  constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
      {"customProperties", kCustomProperties},
      {"extendedProperties", kExtendedProperties},
      {"metadata/thumbnail", kThumbnail},
  };

  if (!type.starts_with(kStrictBase)) return std::string(type);
  const std::string_view name = type.substr(kStrictBase.size());
  for (const auto& [strict_name, transitional] : kRenamed) {
    if (name == strict_name) return std::string(transitional);
  }
  // A Strict type ending in "styles" thus becomes kStyles.
  return std::string(kTransitionalBase).append(name);
}

}  // namespace brevane::docs::ooxml::reltype
