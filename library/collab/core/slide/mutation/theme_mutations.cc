/*
 * Builds, checks, writes and describes the mutation that sets one entry of the resource map. The
 * resource type decides which of six descriptor fields counts: the constructors fill the field
 * that matches it, descriptor() reads that field back, and IsInvalid uses descriptor() to demand
 * its presence. A mutation built from a payload may hold descriptors of other kinds as well; info
 * shows them, while FinishData strips them from what is written.
 */
#include "collab/core/slide/mutation/theme_mutations.h"

#include <sstream>
#include <utility>

namespace brevane::docs::core::slide {

UpdateResourceMapMutation::UpdateResourceMapMutation(std::string id, mutation_pb::ResourceType type,
                                                     std::string src) {
  data_.set_id(std::move(id));
  data_.set_resource_type(type);
  // The type picks the field that receives src, so the type and the descriptor agree from the
  // start.
  switch (type) {
    case mutation_pb::ResourceType_image:
      data_.mutable_image_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    case mutation_pb::ResourceType_video:
      data_.mutable_video_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    case mutation_pb::ResourceType_audio:
      data_.mutable_audio_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    case mutation_pb::ResourceType_model_3d:
      data_.mutable_model_3d_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    case mutation_pb::ResourceType_ole:
      data_.mutable_ole_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    case mutation_pb::ResourceType_font:
      data_.mutable_font_descriptor()->mutable_src()->set_value(std::move(src));
      break;
    // With no matching field, src is dropped and the entry holds just its id and type.
    default:
      break;
  }
}

UpdateResourceMapMutation::UpdateResourceMapMutation(
    std::string id, const mutation_pb::ImageResourceDescriptor& descriptor) {
  data_.set_id(std::move(id));
  // The overload fixes the type, so a caller cannot pair an image descriptor with another type.
  data_.set_resource_type(mutation_pb::ResourceType_image);
  *data_.mutable_image_descriptor() = descriptor;
}

UpdateResourceMapMutation::UpdateResourceMapMutation(
    std::string id, const mutation_pb::VideoResourceDescriptor& descriptor) {
  data_.set_id(std::move(id));
  data_.set_resource_type(mutation_pb::ResourceType_video);
  *data_.mutable_video_descriptor() = descriptor;
}

UpdateResourceMapMutation::UpdateResourceMapMutation(
    std::string id, const mutation_pb::AudioResourceDescriptor& descriptor) {
  data_.set_id(std::move(id));
  data_.set_resource_type(mutation_pb::ResourceType_audio);
  *data_.mutable_audio_descriptor() = descriptor;
}

UpdateResourceMapMutation::UpdateResourceMapMutation(
    std::string id, mutation_pb::ResourceType type,
    const mutation_pb::OOXMLPartResourceDescriptor& descriptor) {
  data_.set_id(std::move(id));
  data_.set_resource_type(type);
  // 3D models, OLE objects and fonts share one descriptor class, so the class alone cannot tell
  // which field to fill.
  switch (type) {
    case mutation_pb::ResourceType_model_3d:
      *data_.mutable_model_3d_descriptor() = descriptor;
      break;
    case mutation_pb::ResourceType_ole:
      *data_.mutable_ole_descriptor() = descriptor;
      break;
    case mutation_pb::ResourceType_font:
      *data_.mutable_font_descriptor() = descriptor;
      break;
    // An image, video or audio type ends here with no descriptor set, and descriptor() then
    // returns null.
    default:
      break;
  }
}

// Returns the common Message base, so IsInvalid can test for presence whatever the class.
// Descriptors of other kinds do not count: a video entry that holds only an image descriptor gives
// null.
const google::protobuf::Message* UpdateResourceMapMutation::descriptor() const {
  switch (resource_type()) {
    case mutation_pb::ResourceType_image:
      return image_descriptor();
    case mutation_pb::ResourceType_video:
      return video_descriptor();
    case mutation_pb::ResourceType_audio:
      return audio_descriptor();
    case mutation_pb::ResourceType_model_3d:
      return model_3d_descriptor();
    case mutation_pb::ResourceType_ole:
      return ole_descriptor();
    case mutation_pb::ResourceType_font:
      return font_descriptor();
    default:
      return nullptr;
  }
}

ErrorRef UpdateResourceMapMutation::IsInvalid() const {
  if (id().empty()) return kSlideMutationInvalid("UpdateResourceMapMutation id_ is empty");
  const mutation_pb::ResourceType kind = resource_type();
  // Tested before the descriptor so that an unset type gets its own message.
  if (kind == mutation_pb::ResourceType_unknown) {
    return kSlideMutationInvalid("UpdateResourceMapMutation unknown resource_type, type:{}", kind);
  }
  // Types beyond those known carry no descriptor.
  const bool known = kind <= mutation_pb::ResourceType_font;
  // A null ErrorRef means valid. A type numbered above font passes without a descriptor, so
  // entries of kinds added later are not refused for lacking one.
  if (!known || descriptor() != nullptr) return nullptr;
  return kSlideMutationInvalid("UpdateResourceMapMutation descriptor not exist, type:{}", kind);
}

// Keeps the descriptor of the entry's type and clears the rest: a video entry loses the other
// five. A type with no descriptor field loses all six. A new kind needs a line here as well as a
// case in descriptor().
void UpdateResourceMapMutation::FinishData(DataType& data) const {
  const mutation_pb::ResourceType kind = resource_type();
  if (kind != mutation_pb::ResourceType_image) data.clear_image_descriptor();
  if (kind != mutation_pb::ResourceType_video) data.clear_video_descriptor();
  if (kind != mutation_pb::ResourceType_audio) data.clear_audio_descriptor();
  if (kind != mutation_pb::ResourceType_model_3d) data.clear_model_3d_descriptor();
  if (kind != mutation_pb::ResourceType_ole) data.clear_ole_descriptor();
  if (kind != mutation_pb::ResourceType_font) data.clear_font_descriptor();
}

std::string UpdateResourceMapMutation::info() const {
  std::ostringstream text;
  text << Format("[UpdateResourceMapMutation]: resourceType:{}, id:{}", resource_type(), id());
  // Tests each descriptor by itself rather than through descriptor(), so those that do not fit the
  // type are shown too.
  const auto append = [&](const char* label, const google::protobuf::Message* descriptor) {
    if (descriptor != nullptr) text << label << MessageJson(*descriptor);
  };
  append("image_descriptor_:", image_descriptor());
  append("video_descriptor_:", video_descriptor());
  append("audio_descriptor_:", audio_descriptor());
  append("model_3d_descriptor_:", model_3d_descriptor());
  append("ole_descriptor_:", ole_descriptor());
  append("font_descriptor_:", font_descriptor());
  // Calling str() on an rvalue lets the stream hand over its buffer instead of copying it.
  return std::move(text).str();
}

}  // namespace brevane::docs::core::slide
