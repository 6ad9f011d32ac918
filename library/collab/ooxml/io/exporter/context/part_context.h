#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/text/string_map.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/shape_ids.h"
#include "collab/ooxml/io/exporter/partinfo/part_info.h"
#include "collab/ooxml/package/part.h"

namespace brevane::docs::ooxml::exporter {

// The part "/", from which every export starts.
PartPtr MakePackageRoot();

// A visitor's view of the part it writes. A `src_id` names the model object or resource that a
// target is made from: the same type and `src_id` always lead to the same part, and different ones
// to different parts. The only part of its type may go by the empty one.
class PartContext {
 public:
  // Neither pointer may be null.
  PartContext(core::DocsType docs_type, PartPtr part,
              std::shared_ptr<PackageContext> package_context)
      : part_(std::move(part)),
        package_context_(std::move(package_context)),
        part_info_resolver_(docs_type) {}

  const PartPtr& part() const { return part_; }
  const std::shared_ptr<PackageContext>& package_context() const { return package_context_; }

  // The usual way to refer to something: records the relationship in `relationships` and returns
  // its id. An external target is `src_id` itself. Without part information for an internal one the
  // id is empty and nothing is recorded.
  std::string Relate(RelationshipSet& relationships, std::string_view part_type,
                     std::string_view src_id, bool external = false);

  // The id alone, or the empty text; the caller records the relationship. With a `source`, it is
  // the id by which that part, the parent of this one, will refer to the target.
  std::string CreatePartRelationshipID(std::string_view part_type, std::string_view src_id,
                                       const PartPtr& source = nullptr);

  // With its final location. A file, such as a picture, is known by the extension that the asset
  // manager gives for `src_id`; its `part_type` may be empty.
  std::optional<PartInfo> GetPartInfoByPartType(std::string_view part_type,
                                                std::string_view src_id);
  // Whether GetPartInfoByPartType would find part information, asked without logging or counting:
  // for a file, whether the asset manager knows it by an extension that a part can take.
  bool HasPartInfo(std::string_view part_type, std::string_view src_id);
  // The part that `data` leads to; null without part information.
  PartPtr MakeTarget(const RelationshipData& data);

  std::string GenerateReferenceID(std::string_view part_type, std::string_view src_id,
                                  std::string_view key) {
    return package_context_->GenerateReferenceID(part_type, src_id, key);
  }

  // The local file that the job's resource collector knows for a reference, else the reference.
  std::string GetLocalResourceId(const std::string& res_id) const;

  // The first target of an id stays.
  void AddRelationship(const std::string& id, const PartPtr& target) {
    relationships_.try_emplace(id, target);
  }
  // Hands the added relationships to the package. Those of a part that does not own any go to its
  // nearest ancestor that does; the part itself keeps the ones that it asked an id of its own for.
  void SubmitRelationship();

  ShapeIds& shape_ids() { return shape_ids_; }

 private:
  std::string CreateRelationshipID(const RelationshipData& data, const PartPtr& source);
  // The maker for `part_type`, else for the extension of the file that `src_id` names, which is
  // left in `extension`.
  std::optional<PartInfoMaker> FindMaker(std::string_view part_type, std::string_view src_id,
                                         std::string& extension);

  PartPtr part_;
  std::shared_ptr<PackageContext> package_context_;
  PartInfoResolver part_info_resolver_;
  PartRelationships relationships_;
  StringSet own_ids_;
  ShapeIds shape_ids_;
};

}  // namespace brevane::docs::ooxml::exporter
