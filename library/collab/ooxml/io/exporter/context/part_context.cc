#include "collab/ooxml/io/exporter/context/part_context.h"

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// `part` or its nearest ancestor that owns relationships. Ids are counted there, so that those of
// the two parts never clash.
PartPtr OwnerOfRelationships(PartPtr part) {
  while (!part->can_have_rels) {
    PartPtr parent = part->parent.lock();
    if (!parent) break;
    part = std::move(parent);
  }
  return part;
}

}  // namespace

PartPtr MakePackageRoot() {
  auto root = std::make_shared<Part>(reltype::kPackageRoot, kPackageRootLocation, "");
  root->can_have_rels = true;
  return root;
}

std::string PartContext::Relate(RelationshipSet& relationships, std::string_view part_type,
                                std::string_view src_id, bool external) {
  RelationshipData data{std::string(part_type), "", std::string(src_id), external};
  data.id = CreateRelationshipID(data, nullptr);
  if (!data.id.empty()) relationships.insert(data);
  return data.id;
}

std::string PartContext::CreatePartRelationshipID(std::string_view part_type,
                                                  std::string_view src_id, const PartPtr& source) {
  return CreateRelationshipID({std::string(part_type), "", std::string(src_id)}, source);
}

std::string PartContext::CreateRelationshipID(const RelationshipData& data, const PartPtr& source) {
  const PartPtr target = MakeTarget(data);
  if (!target) {
    // Why is logged where the target was looked for; what it costs the user is warned of there.
    kLogger.D("CreatePartRelationshipID Failed. PartType {} src_id {} not found", data.part_type,
              data.src_id);
    return {};
  }
  std::string id = package_context_->CreateRelationshipID(
      *OwnerOfRelationships(source ? source : part_), *target);
  if (!source && !part_->can_have_rels) own_ids_.insert(id);
  return id;
}

std::optional<PartInfoMaker> PartContext::FindMaker(std::string_view part_type,
                                                    std::string_view src_id,
                                                    std::string& extension) {
  std::optional<PartInfoMaker> maker = part_info_resolver_.FindPartMakerByPartType(part_type);
  if (maker) return maker;
  const auto& assets = package_context_->asset_manager;
  extension = assets ? assets->GetFileExtension(std::string(src_id)) : "";
  if (extension.empty()) {
    // No file stands for the resource, as for a URL that no mapping leads to: it is left out.
    NoteMissingResource(package_context_->collectors, src_id);
    return std::nullopt;
  }
  return part_info_resolver_.FindPartInfoMakerByExtension(extension, part_type, part_->type);
}

bool PartContext::HasPartInfo(std::string_view part_type, std::string_view src_id) {
  std::string extension;
  return FindMaker(part_type, src_id, extension).has_value();
}

std::optional<PartInfo> PartContext::GetPartInfoByPartType(std::string_view part_type,
                                                           std::string_view src_id) {
  std::string extension;
  std::optional<PartInfoMaker> maker = FindMaker(part_type, src_id, extension);
  if (!maker) {
    if (extension.empty()) {
      // A resource that no file stands for is the user's loss, which the export tells at its end.
      package_context_->files_without_source.Add(package_context_->AddressOf(src_id));
      kLogger.D("not a valid file res_id:{} part_type:{}", src_id, part_type);
    } else {
      kLogger.E("ResolvePartInfo failure. part type: {}, resid: {}, ext: {} ; slot: {}", part_type,
                src_id, extension, package_context_->CreateLocationSlot(part_type, src_id));
    }
    return std::nullopt;
  }
  // Counting by the name that is being numbered keeps two resources from meeting in one location.
  PartInfo info = maker->Make(package_context_->CreateLocationSlot(maker->prefix, src_id));
  if (!info.absolute_location) {
    info.location = Join(GetParentPath(part_->location), info.location);
  } else if (info.location.empty()) {
    info.location = src_id;
  }
  return info;
}

PartPtr PartContext::MakeTarget(const RelationshipData& data) {
  std::optional<PartInfo> info;
  // A place in the document, such as "#_ftn1", is written as it stands, like an address.
  const bool place = !data.is_external && data.src_id.starts_with('#');
  if ((data.is_external || place) && !data.part_type.empty()) {
    info.emplace().part_type = data.part_type;
    if (place) info->location = data.src_id;
  } else {
    info = GetPartInfoByPartType(data.part_type, data.src_id);
    if (!info) return nullptr;
  }
  auto target = std::make_shared<Part>(
      info->part_type, data.is_external ? data.src_id : info->location, info->content_type, part_);
  target->external = data.is_external;
  target->can_have_rels = info->owns_relationships;
  return target;
}

std::string PartContext::GetLocalResourceId(const std::string& res_id) const {
  const auto collector =
      FindCollector<ResourceCollector>(package_context_->collectors, CollectorType::kResource);
  return collector ? collector->GetLocalResource(res_id) : res_id;
}

void PartContext::SubmitRelationship() {
  const PartPtr owner = OwnerOfRelationships(part_);
  if (owner == part_) return package_context_->AddRelationShip(*part_, relationships_);

  PartRelationships handed_up;
  PartRelationships own;
  for (const auto& [id, target] : relationships_) {
    handed_up.try_emplace(package_context_->CreateRelationshipID(*owner, *target), target);
    if (own_ids_.contains(id)) own.try_emplace(id, target);
  }
  package_context_->AddRelationShip(*owner, handed_up);
  package_context_->AddRelationShip(*part_, own);
}

}  // namespace brevane::docs::ooxml::exporter
