#include "collab/ooxml/io/exporter/context/package_context.h"

#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/base/asset_formats.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// The first bytes of the local file at `path`, as many as the judge of assets needs; nothing when
// it cannot be read.
std::optional<std::string> HeadOf(const std::string& path) {
  const ErrorOr<nio::Source> source =
      nio::Scoped(nio::GetLocalFileSystem().OpenRead(nio::Path(path)));
  if (!source.ok()) return std::nullopt;
  nio::BufferedSource buffered(*source);
  std::string head(kAssetHeadSize, '\0');
  static_cast<void>(buffered.Require(static_cast<int64_t>(head.size())));
  const ErrorOr<int64_t> read = buffered.Read(head.data(), static_cast<int64_t>(head.size()));
  if (!read.ok()) return nio::IsEndOfFile(read) ? std::optional<std::string>("") : std::nullopt;
  head.resize(static_cast<size_t>(*read));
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
    // A file that cannot be read holds no format either.
    const std::optional<std::string> head = HeadOf(*file);
    if (const auto damaged = JudgeAssetHead("", named, head.value_or(""))) {
      judged->second =
          Fault{.empty = head && head->empty(), .format = std::string(damaged->format)};
    }
  }
  if (!judged->second) return file;
  const Fault& fault = *judged->second;
  if (unfit_.insert(res_id).second) {
    if (fault.empty) {
      empty_files.Add(AddressOf(res_id));
    } else {
      files_of_another_format.Add(Format("{} (no {})", AddressOf(res_id), fault.format));
    }
    NoteMissingResource(collectors, res_id);
  }
  return std::nullopt;
}

}  // namespace brevane::docs::ooxml::exporter
