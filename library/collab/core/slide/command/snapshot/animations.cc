#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "collab/core/slide/command/snapshot/serializers.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

bool IsMediaKey(std::string_view key) { return key.starts_with(KMediaTriggerIdPrefix); }

// The time node of the first node of each shape's media entry, by shape id.
std::unordered_map<std::string, const model::EGTimeNodeChoice*> MediaByShape(
    const UnitTimeNodeMap& map) {
  std::unordered_map<std::string, const model::EGTimeNodeChoice*> media;
  for (const auto& [key, unit] : map) {
    if (!IsMediaKey(key) || unit.anim_nodes.empty() || unit.anim_nodes.front() == nullptr) {
      continue;
    }
    const std::shared_ptr<model::EGTimeNodeChoice>& node = unit.anim_nodes.front()->time_node();
    media.try_emplace(key.substr(KMediaTriggerIdPrefix.size()), node.get());
  }
  return media;
}

}  // namespace

void SerializeAddAnimationMutation(const Page& page, Command& command) {
  if (page.timing_manager() == nullptr) return;
  const UnitTimeNodeMap& map = *page.timing_manager()->unit_time_node_map();
  const auto media = MediaByShape(map);
  for (const auto& [trigger_id, unit] : map) {
    if (IsMediaKey(trigger_id)) continue;
    int32_t index = 0;
    for (const std::shared_ptr<AnimNode>& node : unit.anim_nodes) {
      if (node == nullptr || node->shape_id().empty() || node->time_node() == nullptr) continue;
      std::shared_ptr<model::EGTimeNodeChoice> time_node = node->time_node();
      // The model keeps a media-call effect's media in the media entry of its shape; the
      // mutation carries it with the effect again.
      if (const auto found = media.find(node->shape_id()); found != media.end()) {
        const model::EGTimeNodeChoice* held = found->second;
        if (held == nullptr || (!held->has_video() && !held->has_audio())) continue;
        time_node = std::make_shared<model::EGTimeNodeChoice>(*time_node);
        if (held->has_video()) {
          *time_node->mutable_video() = held->video();
        } else {
          *time_node->mutable_audio() = held->audio();
        }
      }
      if (page.GetShapeById(node->shape_id()) == nullptr) continue;
      command.mutations().push_back(std::make_shared<AddAnimationMutation>(
          page.id(), node->shape_id(), trigger_id, unit.seq_type, index));
      command.mutations().push_back(std::make_shared<SetAnimationPropertiesMutation>(
          page.id(), node->shape_id(), trigger_id, unit.seq_type, index, std::move(time_node)));
      ++index;
    }
  }
}

}  // namespace brevane::docs::core::slide
