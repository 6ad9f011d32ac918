#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "collab/core/base/container/insertion_ordered_map.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/mutation/pb/resource_mutation_data.pb.h"

namespace brevane::docs::core::slide {

using mutation::pb::AudioResourceDescriptor;
using mutation::pb::ImageResourceDescriptor;
using mutation::pb::OOXMLPartResourceDescriptor;
using mutation::pb::ResourceType;
using mutation::pb::VideoResourceDescriptor;

// An external resource of a presentation: a picture, video, audio clip, 3D model, OLE object or
// embedded font, under its id, with a descriptor that says where its bytes lie (`src`) and what is
// known of it. The model never interprets `src`.
class BaseResource {
 public:
  virtual ~BaseResource() = default;

  const std::string& id() const { return id_; }
  // Empty when the descriptor has none.
  virtual const std::string& src() const = 0;
  virtual ResourceType type() const = 0;
  virtual void SetSrc(const std::string& src) = 0;

 protected:
  explicit BaseResource(std::string id) : id_(std::move(id)) {}

 private:
  std::string id_;
};

// A resource whose descriptor is a Descriptor, made as a full copy and never null.
template <typename Descriptor>
class DescribedResource : public BaseResource {
 public:
  DescribedResource(const std::string& id, const Descriptor& descriptor)
      : BaseResource(id), descriptor_(std::make_shared<Descriptor>(descriptor)) {}

  const std::shared_ptr<Descriptor>& descriptor() const { return descriptor_; }
  const std::string& src() const override { return descriptor_->src().value(); }
  void SetSrc(const std::string& src) override { descriptor_->mutable_src()->set_value(src); }
  // Present fields of `patch` replace the held ones; an orientation of 0 keeps the held one.
  void MergeDescriptor(const Descriptor& patch) {
    static_cast<void>(protoutil::Merge(descriptor_.get(), patch));
  }

 private:
  std::shared_ptr<Descriptor> descriptor_;
};

template <typename Descriptor, ResourceType kKind>
class ResourceOf : public DescribedResource<Descriptor> {
 public:
  static constexpr ResourceType kType = kKind;
  using DescribedResource<Descriptor>::DescribedResource;
  ResourceType type() const override { return kKind; }
};

using ImageResource = ResourceOf<ImageResourceDescriptor, mutation::pb::ResourceType_image>;
using VideoResource = ResourceOf<VideoResourceDescriptor, mutation::pb::ResourceType_video>;
using AudioResource = ResourceOf<AudioResourceDescriptor, mutation::pb::ResourceType_audio>;
// The three kinds that are parts of the package share their descriptor.
using OOXMLPartResource = DescribedResource<OOXMLPartResourceDescriptor>;
using Model3DResource =
    ResourceOf<OOXMLPartResourceDescriptor, mutation::pb::ResourceType_model_3d>;
using OLEResource = ResourceOf<OOXMLPartResourceDescriptor, mutation::pb::ResourceType_ole>;
using FontResource = ResourceOf<OOXMLPartResourceDescriptor, mutation::pb::ResourceType_font>;

// Every resource of a presentation, once, by id, listed in the order in which they were added. A
// resource's id and kind never change, and none is removed.
class ResourceMapManager {
 public:
  using Map = InsertionOrderedMap<std::string, std::shared_ptr<BaseResource>>;

  const Map& resources() const { return resources_; }
  // Null when absent.
  std::shared_ptr<BaseResource> GetResource(const std::string& id) const;
  std::vector<std::shared_ptr<BaseResource>> GetResources() const;
  // Each id to its src, or to itself when the src is empty.
  std::unordered_map<std::string, std::string> GetResourceSrcMapping() const;
  // False for an unknown id.
  bool UpdateResourceSrc(const std::string& id, const std::string& src);

  // Merges into the resource of this id, or makes it; false, changing nothing, when the id is held
  // by a resource of another kind.
  bool UpdateResource(const std::string& id, const ImageResourceDescriptor& descriptor);
  bool UpdateResource(const std::string& id, const VideoResourceDescriptor& descriptor);
  bool UpdateResource(const std::string& id, const AudioResourceDescriptor& descriptor);
  // For a 3D model, OLE object or font: an id held by any of the three merges and keeps its kind;
  // a new id takes the kind `type`, and false for a kind that is none of the three.
  bool UpdateResource(const std::string& id, ResourceType type,
                      const OOXMLPartResourceDescriptor& descriptor);
  // Nothing for a null resource or a taken id.
  void AddResource(std::shared_ptr<BaseResource> resource);

 private:
  template <typename Kind, typename Descriptor>
  bool Update(const std::string& id, const Descriptor& descriptor);

  Map resources_;
};

}  // namespace brevane::docs::core::slide
