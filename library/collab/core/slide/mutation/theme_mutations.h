// Mutations of the presentation's themes and of its resource map.
#pragma once

#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/pb/resource_mutation_data.pb.h"
#include "collab/core/slide/mutation/pb/theme_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// Adds a theme, or replaces a theme's name and elements.
template <typename Data, mutation_pb::Type kType>
class ThemeMutation final : public SlideMutation<Data> {
 public:
  using DataType = Data;
  static constexpr mutation_pb::Type kKind = kType;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(ThemeMutation, SlideMutation<Data>)
  // `theme_elements` may be null.
  ThemeMutation(std::string theme_id, std::string theme_name,
                std::shared_ptr<model::CTBaseStyles> theme_elements) {
    this->data_.set_theme_id(std::move(theme_id));
    this->data_.set_theme_name(std::move(theme_name));
    TakeMessage(std::move(theme_elements), this->data_.mutable_theme_elements());
  }

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override { return this->RefuseUnless(!theme_id().empty()); }
  std::string info() const override {
    return Format("mutation info: type:{}, theme_id:{}, theme_name:{}", kKind, theme_id(),
                  theme_name());
  }

  const std::string& theme_id() const { return this->data_.theme_id(); }
  const std::string& theme_name() const { return this->data_.theme_name(); }
  // Null when absent.
  const model::CTBaseStyles* theme_elements() const {
    return this->data_.has_theme_elements() ? &this->data_.theme_elements() : nullptr;
  }
};

using AddThemeMutation =
    ThemeMutation<mutation_pb::AddThemeMutationData, mutation_pb::Type_add_theme>;
using SetThemeMutation =
    ThemeMutation<mutation_pb::SetThemeMutationData, mutation_pb::Type_set_theme>;

class RemoveThemeMutation final : public SlideMutation<mutation_pb::RemoveThemeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_remove_theme;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(RemoveThemeMutation, SlideMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override { return RefuseUnless(!theme_id().empty()); }
  std::string info() const override {
    return Format("mutation info: type:{}, theme_id:{}", kKind, theme_id());
  }

  const std::string& theme_id() const { return data_.theme_id(); }
};

// Sets the entry `id` of the resource map. The descriptor of the entry's type must be present; a
// payload carries that one alone.
class UpdateResourceMapMutation final
    : public SlideMutation<mutation_pb::UpdateResourceMapMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_update_resource_map;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(UpdateResourceMapMutation, SlideMutation)
  // A descriptor of the type's kind holding only `src`; none for an unknown type.
  UpdateResourceMapMutation(std::string id, mutation_pb::ResourceType type, std::string src);
  UpdateResourceMapMutation(std::string id, const mutation_pb::ImageResourceDescriptor& descriptor);
  UpdateResourceMapMutation(std::string id, const mutation_pb::VideoResourceDescriptor& descriptor);
  UpdateResourceMapMutation(std::string id, const mutation_pb::AudioResourceDescriptor& descriptor);
  // For a 3D model, an OLE object or a font; none for another type.
  UpdateResourceMapMutation(std::string id, mutation_pb::ResourceType type,
                            const mutation_pb::OOXMLPartResourceDescriptor& descriptor);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& id() const { return data_.id(); }
  mutation_pb::ResourceType resource_type() const { return data_.resource_type(); }
  // Each is null when absent.
  const mutation_pb::ImageResourceDescriptor* image_descriptor() const {
    return data_.has_image_descriptor() ? &data_.image_descriptor() : nullptr;
  }
  const mutation_pb::VideoResourceDescriptor* video_descriptor() const {
    return data_.has_video_descriptor() ? &data_.video_descriptor() : nullptr;
  }
  const mutation_pb::AudioResourceDescriptor* audio_descriptor() const {
    return data_.has_audio_descriptor() ? &data_.audio_descriptor() : nullptr;
  }
  const mutation_pb::OOXMLPartResourceDescriptor* model_3d_descriptor() const {
    return data_.has_model_3d_descriptor() ? &data_.model_3d_descriptor() : nullptr;
  }
  const mutation_pb::OOXMLPartResourceDescriptor* ole_descriptor() const {
    return data_.has_ole_descriptor() ? &data_.ole_descriptor() : nullptr;
  }
  const mutation_pb::OOXMLPartResourceDescriptor* font_descriptor() const {
    return data_.has_font_descriptor() ? &data_.font_descriptor() : nullptr;
  }

 private:
  // The descriptor of the entry's type; null when absent or when the type has none.
  const google::protobuf::Message* descriptor() const;
  void FinishData(DataType& data) const override;
};

}  // namespace brevane::docs::core::slide
