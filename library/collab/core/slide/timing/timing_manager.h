#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/container/insertion_ordered_map.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// One effect of a sequence. The same object may sit in two lists for a moment during a move.
class AnimNode {
 public:
  // Shares `time_node`, which must not be null.
  AnimNode(std::shared_ptr<model::EGTimeNodeChoice> time_node, std::string shape_id)
      : time_node_(std::move(time_node)), shape_id_(std::move(shape_id)) {}

  const std::shared_ptr<model::EGTimeNodeChoice>& time_node() const { return time_node_; }
  void set_time_node(std::shared_ptr<model::EGTimeNodeChoice> time_node) {
    time_node_ = std::move(time_node);
  }
  // The shape id given when the effect was added, which the animation mutations compare.
  const std::string& shape_id() const { return shape_id_; }

  // The target that the time node names.
  std::string GetShapeId() const;
  model::STTLTimeNodePresetClassType GetPresetClass() const;

 private:
  std::shared_ptr<model::EGTimeNodeChoice> time_node_;
  std::string shape_id_;
};

// The effects of one sequence (or of one shape's media), in sequence order.
struct UnitTimeNodeStruct {
  model::STTLTimeNodeType seq_type = model::STTLTimeNodeType_mainSeq;
  std::vector<std::shared_ptr<AnimNode>> anim_nodes;
};

// Units by trigger id, listed in the order in which they came into being.
using UnitTimeNodeMap = InsertionOrderedMap<std::string, UnitTimeNodeStruct>;

// The animations of one page: one effect list per sequence, keyed by kDefaultTriggerId for the
// main sequence, by the trigger shape's id for an interactive one, and by KMediaTriggerIdPrefix
// and a shape id for the media that a shape's media-call effects play. An effect's position is
// its index in the sequence, counted over all click groups and groups.
//
// The animation mutations check indexes before they call; an index outside its list changes
// nothing, and so does a trigger id without a unit where the unit must exist.
class TimingManager {
 public:
  // Inserts an empty effect before `index`; the unit is made with `seq_type` when missing.
  void AddAnimation(const std::string& trigger_id, model::STTLTimeNodeType seq_type, int index,
                    const std::string& shape_id);
  // Gives the effect at `index` a copy of `time_node`, registering or releasing its media.
  void SetAnimationProperties(const model::EGTimeNodeChoice& time_node,
                              const std::string& trigger_id, model::STTLTimeNodeType seq_type,
                              int index, const std::string& shape_id);
  // Within one unit a rotation; across units the effect moves to the target, which is made when
  // missing. A missing source unit or an index outside it moves nothing.
  void MoveAnimation(const std::string& from_trigger_id, const std::string& to_trigger_id,
                     model::STTLTimeNodeType from_seq_type, model::STTLTimeNodeType to_seq_type,
                     int from_index, int to_index);
  // The unit stays, also when empty. Media registrations are not released.
  void RemoveAnimation(const std::string& trigger_id, int index);

  // A copy of the unit, whose effects are shared; null when absent.
  std::shared_ptr<UnitTimeNodeStruct> GetSeqByTriggerId(const std::string& trigger_id) const;
  bool UnitTimeNodeMapContains(const std::string& trigger_id) const {
    return unit_time_node_map_->contains(trigger_id);
  }

  // The steps of SetAnimationProperties.
  void ClearMediaData(const std::string& trigger_id, int index);
  void ClearAnimationData(const std::string& trigger_id, int index);
  void SetMediaData(std::shared_ptr<AnimNode> node);
  void SetAnimationData(const std::string& trigger_id, int index,
                        std::shared_ptr<model::EGTimeNodeChoice> time_node);

  const std::shared_ptr<UnitTimeNodeMap>& unit_time_node_map() const { return unit_time_node_map_; }
  // The number of media-call effects registered under a media key; 0 for none.
  int MediaRefCount(const std::string& media_key) const;

 private:
  // The effect at `index` of the unit, or null.
  std::shared_ptr<AnimNode> EffectAt(const std::string& trigger_id, int index) const;

  std::shared_ptr<UnitTimeNodeMap> unit_time_node_map_ = std::make_shared<UnitTimeNodeMap>();
  std::shared_ptr<InsertionOrderedMap<std::string, int>> media_ref_count_map_ =
      std::make_shared<InsertionOrderedMap<std::string, int>>();
};

// A root time node built from the units, in the map's order: one sequence per unit, the first
// effect of each opening a click group and the others placed by their own type.
std::shared_ptr<model::EGTimeNodeChoice> RebuildTimeRootNode(
    const std::shared_ptr<UnitTimeNodeMap>& map);

}  // namespace brevane::docs::core::slide
