// Collectors carry data between a job and its importer or exporter, beside the document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

enum class CollectorType : int32_t {
  kSheetComment = 0,
  kSlideCount = 1,
  kSlideResource = 2,
  kResource = 3,
  kFileSystem = 4,
  // A key only: the ResourceCollector under it names the resources of an imported package.
  kResourceLocation = 5,
  kUserInfo = 6,
  kRevision = 100,
};

class BaseCollector {
 public:
  virtual ~BaseCollector() = default;
  virtual CollectorType Type() const = 0;
};

// Shared between the job and the import or export, so that each sees what the other adds.
using CollectorTable = std::unordered_map<CollectorType, std::shared_ptr<BaseCollector>>;

// Null when there is no table, no such entry, or the entry is not a `Collector`.
template <typename Collector>
std::shared_ptr<Collector> FindCollector(const std::shared_ptr<CollectorTable>& table,
                                         CollectorType type) {
  if (!table) return nullptr;
  const auto found = table->find(type);
  return found == table->end() ? nullptr : std::dynamic_pointer_cast<Collector>(found->second);
}

// The id of the user who runs the job, for the parts that record who changed what.
class UserInfoCollector final : public BaseCollector {
 public:
  CollectorType Type() const override { return CollectorType::kUserInfo; }

  std::string user_id;  // May be empty.
};

// What the converter knows about the local files of a model's resources.
struct ResourceMapOpts {
  std::string local_dir;
  // What precedes the file name in the URL of a picture and of an attachment.
  std::string image_pattern;
  std::string attachment_pattern;
  StringMap<std::string> id_table;      // Resource id or URL to local file.
  StringMap<std::string> source_table;  // The same, by the resource's source.
};

// Translates resource references: to local files on export, to resource ids on import.
class ResourceCollector final : public BaseCollector {
 public:
  using Lookup =
      std::function<std::string(const ResourceMapOpts& options, const std::string& reference)>;
  using LocationMapper = std::function<std::string(const std::string& location)>;

  // For an export.
  ResourceCollector(ResourceMapOpts options, Lookup lookup)
      : options_(std::move(options)), lookup_(std::move(lookup)) {}
  // For an import.
  explicit ResourceCollector(LocationMapper mapper) : mapper_(std::move(mapper)) {}

  CollectorType Type() const override { return CollectorType::kResource; }

  // Each returns its argument when the collector was made for the other direction.
  std::string GetLocalResource(const std::string& reference) const {
    return lookup_ ? lookup_(options_, reference) : reference;
  }
  std::string MapLocation(const std::string& location) const {
    return mapper_ ? mapper_(location) : location;
  }

  // What GetLocalResource led an export to that it found no file for, and so left out.
  void NoteMissing(std::string_view local) { missing_.emplace(local); }
  const StringSet& missing() const { return missing_; }

 private:
  ResourceMapOpts options_;
  Lookup lookup_;
  LocationMapper mapper_;
  StringSet missing_;
};

// Notes `local` missing with the table's ResourceCollector, where it has one.
inline void NoteMissingResource(const std::shared_ptr<CollectorTable>& table,
                                std::string_view local) {
  if (const auto resources = FindCollector<ResourceCollector>(table, CollectorType::kResource)) {
    resources->NoteMissing(local);
  }
}

}  // namespace brevane::docs::ooxml
