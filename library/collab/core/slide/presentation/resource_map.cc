/*
 * Keeps the external resources of a presentation under their ids and merges descriptors into them.
 * An update looks the id up first: a held resource of a fitting kind takes the merge, one of
 * another kind refuses it, and a free id gets a new resource through AddResource. Images, videos
 * and audio clips share one template for this, while the three part kinds have their own path
 * because they share a descriptor and may stand in for each other.
 */
#include "collab/core/slide/presentation/resource_map.h"

#include <utility>

namespace brevane::docs::core::slide {
namespace {

// The kinds whose classes derive from OOXMLPartResource; the cast in the part overload of
// UpdateResource relies on this list.
bool IsPartKind(ResourceType type) {
  return type == mutation::pb::ResourceType_model_3d || type == mutation::pb::ResourceType_ole ||
         type == mutation::pb::ResourceType_font;
}

}  // namespace

std::shared_ptr<BaseResource> ResourceMapManager::GetResource(const std::string& id) const {
  const std::shared_ptr<BaseResource>* resource = resources_.Find(id);
  return resource ? *resource : nullptr;
}

std::vector<std::shared_ptr<BaseResource>> ResourceMapManager::GetResources() const {
  std::vector<std::shared_ptr<BaseResource>> all;
  all.reserve(resources_.size());
  for (const auto& [id, resource] : resources_) all.push_back(resource);
  return all;
}

std::unordered_map<std::string, std::string> ResourceMapManager::GetResourceSrcMapping() const {
  std::unordered_map<std::string, std::string> mapping;
  for (const auto& [id, resource] : resources_) {
    mapping.emplace(id, resource->src().empty() ? resource->id() : resource->src());
  }
  return mapping;
}

bool ResourceMapManager::UpdateResourceSrc(const std::string& id, const std::string& src) {
  const std::shared_ptr<BaseResource> resource = GetResource(id);
  if (!resource) return false;
  resource->SetSrc(src);
  return true;
}

template <typename Kind, typename Descriptor>
bool ResourceMapManager::Update(const std::string& id, const Descriptor& descriptor) {
  if (const std::shared_ptr<BaseResource> held = GetResource(id)) {
    // This has to come before the cast: static_cast checks nothing at run time, and casting a
    // video to an image would be undefined behaviour.
    if (held->type() != Kind::kType) return false;
    static_cast<Kind&>(*held).MergeDescriptor(descriptor);
    return true;
  }
  AddResource(std::make_shared<Kind>(id, descriptor));
  return true;
}

bool ResourceMapManager::UpdateResource(const std::string& id,
                                        const ImageResourceDescriptor& descriptor) {
  return Update<ImageResource>(id, descriptor);
}

bool ResourceMapManager::UpdateResource(const std::string& id,
                                        const VideoResourceDescriptor& descriptor) {
  return Update<VideoResource>(id, descriptor);
}

bool ResourceMapManager::UpdateResource(const std::string& id,
                                        const AudioResourceDescriptor& descriptor) {
  return Update<AudioResource>(id, descriptor);
}

bool ResourceMapManager::UpdateResource(const std::string& id, ResourceType type,
                                        const OOXMLPartResourceDescriptor& descriptor) {
  if (const std::shared_ptr<BaseResource> held = GetResource(id)) {
    // The held kind decides here, not `type`. An update asking for a 3D model on an id held by an
    // OLE object merges, and the resource stays OLE.
    if (!IsPartKind(held->type())) return false;
    static_cast<OOXMLPartResource&>(*held).MergeDescriptor(descriptor);
    return true;
  }
  switch (type) {
    case mutation::pb::ResourceType_model_3d:
      AddResource(std::make_shared<Model3DResource>(id, descriptor));
      return true;
    case mutation::pb::ResourceType_ole:
      AddResource(std::make_shared<OLEResource>(id, descriptor));
      return true;
    case mutation::pb::ResourceType_font:
      AddResource(std::make_shared<FontResource>(id, descriptor));
      return true;
    default:
      return false;
  }
}

void ResourceMapManager::AddResource(std::shared_ptr<BaseResource> resource) {
  if (!resource) return;
  // Copied first, because id() returns a reference into the object whose pointer is moved away in
  // the next call. TryEmplace leaves a held resource in place when the id is taken.
  const std::string id = resource->id();
  resources_.TryEmplace(id, std::move(resource));
}

}  // namespace brevane::docs::core::slide
