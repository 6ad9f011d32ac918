/*
 * Keeps the animation effects of each trigger as an ordered list and turns these lists back into
 * one time node tree. An effect is first added with an empty time node and filled in later by
 * trigger and index. Filling splits the node: its parallel part goes to the effect, while a media
 * call's full node goes to a unit in the same map under a key made from its shape. A second map
 * counts the uses of such a media unit, which is erased when its count falls below 1. Positions
 * that do not fit are ignored.
 */
#include "collab/core/slide/timing/timing_manager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

bool Holds(const UnitTimeNodeStruct& unit, int index) {
  return index >= 0 && static_cast<size_t>(index) < unit.anim_nodes.size();
}

// Does no check of its own. An index equal to the size gives end(), which the inserts use to
// append and the rotations as their open upper bound.
auto At(std::vector<std::shared_ptr<AnimNode>>& nodes, int index) {
  return nodes.begin() + static_cast<std::ptrdiff_t>(index);
}

// Effects on the same shape get the same key and so share one media unit; the prefix marks these
// keys among the trigger ids in the map.
std::string MediaKey(const AnimNode& node) {
  return std::string(KMediaTriggerIdPrefix) + node.GetShapeId();
}

}  // namespace

// Read from the time node at each call, not from the id passed at construction, so replacing the
// time node can change the answer.
std::string AnimNode::GetShapeId() const { return GetShapeIdByNode(*time_node_); }

model::STTLTimeNodePresetClassType AnimNode::GetPresetClass() const {
  return GetPresetClassByNode(*time_node_);
}

void TimingManager::AddAnimation(const std::string& trigger_id, model::STTLTimeNodeType seq_type,
                                 int index, const std::string& shape_id) {
  const UnitTimeNodeStruct* unit = unit_time_node_map_->Find(trigger_id);
  const size_t size = unit ? unit->anim_nodes.size() : 0;
  // Checked before the unit is made, so a refused index leaves no empty unit behind. With no unit
  // yet the size is 0 and only index 0 passes.
  if (index < 0 || static_cast<size_t>(index) > size) return;
  std::vector<std::shared_ptr<AnimNode>>& nodes =
      unit_time_node_map_->TryEmplace(trigger_id, {.seq_type = seq_type}).first->anim_nodes;
  nodes.insert(At(nodes, index),
               std::make_shared<AnimNode>(std::make_shared<model::EGTimeNodeChoice>(), shape_id));
}

void TimingManager::SetAnimationProperties(const model::EGTimeNodeChoice& time_node,
                                           const std::string& trigger_id,
                                           model::STTLTimeNodeType /*seq_type*/, int index,
                                           const std::string& /*shape_id*/) {
  // The media unit may keep this message, so it must not be the caller's.
  auto copy = std::make_shared<model::EGTimeNodeChoice>(time_node);
  // An empty node resets the effect but leaves it in its list, so the indexes of the effects after
  // it stay valid; RemoveAnimation takes it out.
  if (IsEmptyUnitTimeNode(*copy)) {
    // The media key is read from the effect before it is emptied.
    ClearMediaData(trigger_id, index);
    ClearAnimationData(trigger_id, index);
    return;
  }
  if (UnitTimeNodeOnlyHasMedia(*copy)) ClearAnimationData(trigger_id, index);
  SetAnimationData(trigger_id, index, std::move(copy));
}

// Returns an owning pointer, so the effect stays alive even if its unit is erased while the caller
// still uses it.
std::shared_ptr<AnimNode> TimingManager::EffectAt(const std::string& trigger_id, int index) const {
  const UnitTimeNodeStruct* unit = unit_time_node_map_->Find(trigger_id);
  return unit && Holds(*unit, index) ? unit->anim_nodes[static_cast<size_t>(index)] : nullptr;
}

void TimingManager::SetAnimationData(const std::string& trigger_id, int index,
                                     std::shared_ptr<model::EGTimeNodeChoice> time_node) {
  const std::shared_ptr<AnimNode> effect = EffectAt(trigger_id, index);
  if (!effect || !time_node) return;
  // The effect keeps only the parallel part; its media lives in the media unit.
  *effect->time_node()->mutable_par() = time_node->par();
  // The whole node is given away here, which is why the parallel part had to be copied out first.
  SetMediaData(std::make_shared<AnimNode>(std::move(time_node), effect->shape_id()));
}

void TimingManager::SetMediaData(std::shared_ptr<AnimNode> node) {
  if (!node) return;
  const model::EGTimeNodeChoice& time_node = *node->time_node();
  if (UnitTimeNodeOnlyHasMedia(time_node)) return;
  // Only a media call that carries video or audio is counted; other effects leave both maps as
  // they are.
  if (node->GetPresetClass() != model::STTLTimeNodePresetClassType_mediacall ||
      (!time_node.has_video() && !time_node.has_audio())) {
    return;
  }
  const std::string key = MediaKey(*node);
  UnitTimeNodeStruct& unit =
      *unit_time_node_map_->TryEmplace(key, {.seq_type = model::STTLTimeNodeType_interactiveSeq})
           .first;
  // A media unit that an add or a move made has no count yet, which reads as 0.
  ++(*media_ref_count_map_)[key];
  // The first node stays: a second effect on the same shape raises the count to 2 but adds no
  // node.
  if (unit.anim_nodes.empty()) unit.anim_nodes.push_back(std::move(node));
}

void TimingManager::ClearMediaData(const std::string& trigger_id, int index) {
  const std::shared_ptr<AnimNode> effect = EffectAt(trigger_id, index);
  if (!effect || effect->GetPresetClass() != model::STTLTimeNodePresetClassType_mediacall) return;
  // Must come out equal to the key that SetMediaData built, or the count is not found and nothing
  // is released.
  const std::string key = MediaKey(*effect);
  int* count = media_ref_count_map_->Find(key);
  if (count == nullptr || !unit_time_node_map_->contains(key)) return;
  // With a count of 2 the first call leaves 1 and keeps the unit; the next reaches 0 and erases
  // count and unit together.
  if (--*count < 1) {
    media_ref_count_map_->Erase(key);
    unit_time_node_map_->Erase(key);
  }
}

void TimingManager::ClearAnimationData(const std::string& trigger_id, int index) {
  if (const std::shared_ptr<AnimNode> effect = EffectAt(trigger_id, index)) {
    // Puts in a new message instead of clearing the old one, so whoever holds the old one still
    // sees its content.
    effect->set_time_node(std::make_shared<model::EGTimeNodeChoice>());
  }
}

void TimingManager::RemoveAnimation(const std::string& trigger_id, int index) {
  UnitTimeNodeStruct* unit = unit_time_node_map_->Find(trigger_id);
  // A unit that becomes empty stays in the map; RebuildTimeRootNode makes no sequence for it. The
  // media count is lowered in ClearMediaData, which finds the effect by index and so has to run
  // before this.
  if (unit && Holds(*unit, index)) unit->anim_nodes.erase(At(unit->anim_nodes, index));
}

void TimingManager::MoveAnimation(const std::string& from_trigger_id,
                                  const std::string& to_trigger_id,
                                  model::STTLTimeNodeType /*from_seq_type*/,
                                  model::STTLTimeNodeType to_seq_type, int from_index,
                                  int to_index) {
  std::vector<std::shared_ptr<AnimNode>>& target =
      unit_time_node_map_->TryEmplace(to_trigger_id, {.seq_type = to_seq_type}).first->anim_nodes;
  // Looked up after the target is made, so that no pointer into the map is held across an
  // insertion.
  UnitTimeNodeStruct* source = unit_time_node_map_->Find(from_trigger_id);
  if (source == nullptr || !Holds(*source, from_index)) return;
  std::vector<std::shared_ptr<AnimNode>>& nodes = source->anim_nodes;
  if (from_trigger_id == to_trigger_id) {
    // Within one list `to_index` is the effect's final position and must already exist; a move to
    // another list may also append.
    if (!Holds(*source, to_index) || from_index == to_index) return;
    if (from_index < to_index) {
      // Moves the effect up and closes the gap: in a b c d, from 0 to 2 gives b c a d.
      std::rotate(At(nodes, from_index), At(nodes, from_index + 1), At(nodes, to_index + 1));
    } else {
      // The reverse direction: in a b c d, from 3 to 1 gives a d b c.
      std::rotate(At(nodes, to_index), At(nodes, from_index), At(nodes, from_index + 1));
    }
    return;
  }
  if (to_index < 0 || static_cast<size_t>(to_index) > target.size()) return;
  target.insert(At(target, to_index), nodes[static_cast<size_t>(from_index)]);
  nodes.erase(At(nodes, from_index));
}

std::shared_ptr<UnitTimeNodeStruct> TimingManager::GetSeqByTriggerId(
    const std::string& trigger_id) const {
  const UnitTimeNodeStruct* unit = unit_time_node_map_->Find(trigger_id);
  // The copy has its own list but shares the effects: later adds and removals do not show in it,
  // changes to an effect do.
  return unit ? std::make_shared<UnitTimeNodeStruct>(*unit) : nullptr;
}

int TimingManager::MediaRefCount(const std::string& media_key) const {
  const int* count = media_ref_count_map_->Find(media_key);
  return count ? *count : 0;
}

std::shared_ptr<model::EGTimeNodeChoice> RebuildTimeRootNode(
    const std::shared_ptr<UnitTimeNodeMap>& map) {
  auto root = std::make_shared<model::EGTimeNodeChoice>();
  SetRootPar(*root);
  if (!map) return root;
  for (const auto& [trigger_id, unit] : *map) {
    // The trigger id decides the type here; the unit's stored seq_type is not read.
    const model::STTLTimeNodeType type = trigger_id == kDefaultTriggerId
                                             ? model::STTLTimeNodeType_mainSeq
                                             : model::STTLTimeNodeType_interactiveSeq;
    for (size_t position = 0; position < unit.anim_nodes.size(); ++position) {
      const model::EGTimeNodeChoice& effect = *unit.anim_nodes[position]->time_node();
      model::CTTLTimeNodeSequence& seq = *CreateSeqIfNoExist(*root, trigger_id, type);
      // Nothing precedes the first effect of a unit, so it is placed as a click effect whatever
      // its node type says.
      if (position == 0) {
        HandlerClickEffect(seq, effect);
        continue;
      }
      switch (effect.par().c_tn().node_type()) {
        case model::STTLTimeNodeType_clickEffect:
          HandlerClickEffect(seq, effect);
          break;
        case model::STTLTimeNodeType_withEffect:
          HandlerWithEffect(seq, effect);
          break;
        case model::STTLTimeNodeType_afterEffect:
          HandlerAfterEffect(seq, effect);
          break;
        // An effect of another node type is left out of the tree, though it still takes up a
        // position in its unit.
        default:
          break;
      }
    }
  }
  return root;
}

}  // namespace brevane::docs::core::slide
