#include "collab/ooxml/io/base/asset_manager.h"

#include "collab/ooxml/package/part_location.h"

namespace brevane::docs::ooxml::exporter {

std::string GetExtension(std::string_view path) {
  for (const std::string_view scheme : {"docx:", "xlsx:", "pptx:"}) {
    if (path.starts_with(scheme)) return ooxml::GetExtension(path.substr(scheme.size()));
  }
  return ooxml::GetExtension(path);
}

std::string DefaultAssetManager::GetFileExtension(const std::string& key) {
  return GetExtension(key).erase(0, 1);
}

}  // namespace brevane::docs::ooxml::exporter
