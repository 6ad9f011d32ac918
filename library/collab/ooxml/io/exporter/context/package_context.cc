#include "collab/ooxml/io/exporter/context/package_context.h"

namespace brevane::docs::ooxml::exporter {

void PackageContext::AddRelationShip(const Part& part, const PartRelationships& relationships) {
  if (relationships.empty()) return;
  part_relationships_[part.location].insert(relationships.begin(), relationships.end());
}

std::optional<std::string> PackageContext::FindAssetFile(const std::string& res_id) const {
  std::optional<std::string> file = allowed_files.Resolve(res_id);
  if (file || !asset_manager) return file;
  return allowed_files.Resolve(asset_manager->GetFileLocation(res_id));
}

}  // namespace brevane::docs::ooxml::exporter
