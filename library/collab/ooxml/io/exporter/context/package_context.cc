#include "collab/ooxml/io/exporter/context/package_context.h"

#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/base/asset_formats.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// The first bytes of the local file at `path`, as many as the judge of assets needs; empty when
// it cannot be read, which the copy into the package then tells.
std::string HeadOf(const std::string& path) {
  const ErrorOr<nio::Source> source =
      nio::Scoped(nio::GetLocalFileSystem().OpenRead(nio::Path(path)));
  if (!source.ok()) return {};
  nio::BufferedSource buffered(*source);
  std::string head(kAssetHeadSize, '\0');
  static_cast<void>(buffered.Require(static_cast<int64_t>(head.size())));
  const ErrorOr<int64_t> read = buffered.Read(head.data(), static_cast<int64_t>(head.size()));
  head.resize(read.ok() ? static_cast<size_t>(*read) : 0);
  return head;
}

}  // namespace

void PackageContext::AddRelationShip(const Part& part, const PartRelationships& relationships) {
  if (relationships.empty()) return;
  part_relationships_[part.location].insert(relationships.begin(), relationships.end());
}

std::optional<std::string> PackageContext::FindAssetFile(const std::string& res_id) {
  std::optional<std::string> file = allowed_files.Resolve(res_id);
  if (!file && asset_manager) file = allowed_files.Resolve(asset_manager->GetFileLocation(res_id));
  if (!file || !allowed_files.IsGiven(*file)) return file;
  // The part is named by the extension that the asset's name gives, so its bytes must be of it.
  const std::string extension = asset_manager ? asset_manager->GetFileExtension(res_id) : "";
  const std::string named = extension.empty() ? *file : "." + extension;
  const auto [judged, first] = judged_files_.try_emplace(Format("{}\n{}", named, *file));
  if (first) {
    if (const auto damaged = JudgeAssetHead("", named, HeadOf(*file))) {
      judged->second = std::string(damaged->format);
    }
  }
  if (judged->second.empty()) return file;
  if (of_another_format_.insert(res_id).second) {
    files_of_another_format.Add(Format("{} (no {})", AddressOf(res_id), judged->second));
    NoteMissingResource(collectors, res_id);
  }
  return std::nullopt;
}

bool PackageContext::HoldsAnotherFormat(std::string_view res_id) const {
  return of_another_format_.contains(res_id);
}

}  // namespace brevane::docs::ooxml::exporter
