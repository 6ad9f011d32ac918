/*
 * Looks behind the package scheme of an asset key, so that extensions and the names in warnings
 * come from the path that follows it.
 */
#include "collab/ooxml/io/base/asset_manager.h"

#include <optional>

#include "bedrock/text/format.h"
#include "collab/ooxml/package/part_location.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// The location of a part behind its package's scheme; nothing for any other key.
std::optional<std::string_view> PackageLocation(std::string_view key) {
  for (const std::string_view scheme : {"docx:", "xlsx:", "pptx:"}) {
    if (key.starts_with(scheme)) return key.substr(scheme.size());
  }
  // GetExtension then takes the key whole, and AssetName returns it unchanged.
  return std::nullopt;
}

}  // namespace

std::string GetExtension(std::string_view path) {
  return ooxml::GetExtension(PackageLocation(path).value_or(path));
}

std::string AssetName(std::string_view key) {
  const std::optional<std::string_view> location = PackageLocation(key);
  if (!location) return std::string(key);
  return location->starts_with('/') ? std::string(*location) : Format("/{}", *location);
}

std::string DefaultAssetManager::GetFileExtension(const std::string& key) {
  // Drops the dot, so ".png" becomes "png"; erasing from an empty string at position 0 does
  // nothing.
  return GetExtension(key).erase(0, 1);
}

}  // namespace brevane::docs::ooxml::exporter
