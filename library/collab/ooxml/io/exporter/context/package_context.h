#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/allowed_files.h"
#include "collab/ooxml/io/base/asset_manager.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/exporter/context/id_resolvers.h"
#include "collab/ooxml/package/meta.h"
#include "collab/ooxml/package/part.h"

namespace brevane::docs::ooxml::exporter {

// How many different things of one kind an export left out, and the first of them: a picture
// used on many pages counts once.
struct LeftOut {
  size_t count = 0;
  std::string first;
  StringSet seen;

  void Add(std::string_view what) {
    if (!seen.emplace(what).second) return;
    if (count++ == 0) first = what;
  }
};

// The targets of one part's relationships, by relationship id.
using PartRelationships = std::map<std::string, PartPtr, std::less<>>;

// What the visitors of all the parts of one export share. Used by one thread at a time.
class PackageContext {
 public:
  // See id_resolvers.h.
  std::string CreateRelationshipID(const Part& source, const Part& target) {
    return relationship_ids_.CreatePartRelationshipID(source, target);
  }
  std::string GenerateReferenceID(std::string_view part_type, std::string_view src_id,
                                  std::string_view key) {
    return reference_ids_.GenerateReferenceID(part_type, src_id, key);
  }
  std::string CreateLocationSlot(std::string_view slot_key, std::string_view res_id) {
    return location_slots_.CreateLocationSlot(slot_key, res_id);
  }

  // Adds to what the relationships part of `part` will list. The first target of an id stays.
  void AddRelationShip(const Part& part, const PartRelationships& relationships);
  // By the location of the source.
  const std::map<std::string, PartRelationships>& part_relationships() const {
    return part_relationships_;
  }

  // Parts are known by their location. A resolved part is kept alive for those it refers to.
  void MarkPartResolved(const PartPtr& part) { resolved_parts_.try_emplace(part->location, part); }
  bool IsPartResolved(const Part& part) const { return resolved_parts_.contains(part.location); }

  // The local file of a resource, or of a reference that is itself a path. Nothing when there is
  // none among `allowed_files`, or when the caller gave a file that is empty or whose first bytes
  // are of another format than the name of the resource says, as JPEG bytes in a ".png" file:
  // such a resource is left out, and told in empty_files or files_of_another_format (see
  // IsUnfit). Each file is judged once.
  std::optional<std::string> FindAssetFile(const std::string& res_id);
  // Whether FindAssetFile left out the resource `res_id` for what its file holds.
  bool IsUnfit(std::string_view res_id) const { return unfit_.contains(res_id); }

  // The first extra of a type stays.
  void PutExtra(ExtraType type, std::shared_ptr<Extra> extra) {
    extras_.try_emplace(type, std::move(extra));
  }
  // Null when there is none.
  template <typename T = Extra>
  std::shared_ptr<T> GetExtra(ExtraType type) const {
    return FindExtra<T>(extras_, type);
  }

  // Those of the export; each may be null.
  std::shared_ptr<AssetManager> asset_manager;
  std::shared_ptr<Meta> meta;
  std::shared_ptr<CollectorTable> collectors;
  // A visitor that makes a file to be copied into the package adds it here.
  AllowedFiles allowed_files;
  // The next id of a shape, in any part.
  uint32_t next_drawing_id = 1;
  // The pictures, by their address, that are left out for want of an image file: the package
  // processor tells them in one warning at the end of the export.
  LeftOut pictures_without_image;
  // The other assets, by their address, that are left out because no file stands for them, or
  // none that the export may read: told in one warning at the end as well.
  LeftOut files_without_source;
  // The assets, by their address and the format that their name calls for, whose file holds
  // another format (see FindAssetFile), and those, by their address, whose file is empty: each
  // told in one warning at the end as well.
  LeftOut files_of_another_format;
  LeftOut empty_files;
  // The address, such as a URL, of each asset that the model names by an id of its own, as a
  // presentation names its resources: what the export tells of an asset names it so, since that is
  // what a caller maps. An asset that it does not hold is known by its key.
  StringMap<std::string> asset_addresses;
  // The id of the raster rendition that stands in for an SVG picture, by the picture's id, as a
  // presentation's resources name them.
  StringMap<std::string> stand_ins;
  // How a warning names the asset `key`: by its address, and a part of the package that the
  // model was imported from by its path there (see AssetName).
  std::string AddressOf(std::string_view key) const {
    const auto found = asset_addresses.find(key);
    return AssetName(found == asset_addresses.end() ? key : std::string_view(found->second));
  }

 private:
  RelationshipIDResolver relationship_ids_;
  ReferenceIDResolver reference_ids_;
  PartLocationSlotResolver location_slots_;
  std::map<std::string, PartRelationships> part_relationships_;
  StringMap<PartPtr> resolved_parts_;
  // What FindAssetFile found wrong with a file: whether it is empty, and the format that it fails.
  struct Fault {
    bool empty = false;
    std::string format;
  };
  // By the name that FindAssetFile judged a file by and the file's path; nothing for a file of its
  // format.
  StringMap<std::optional<Fault>> judged_files_;
  // The resources left out for their files.
  StringSet unfit_;
  ExtraTable extras_;
};

}  // namespace brevane::docs::ooxml::exporter
