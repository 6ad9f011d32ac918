#include "collab/ooxml/io/presentation/importer/timing.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "collab/core/slide/mutation/animation_mutations.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;
using model::EGTimeNodeChoice;

// The children of a node's p:par/p:cTn; none for a node of another kind.
const google::protobuf::RepeatedPtrField<EGTimeNodeChoice>& ParChildren(
    const EGTimeNodeChoice& node) {
  return node.par().c_tn().child_tn_lst().eg_time_node_choice();
}

// The fields that say where an animation node stands.
template <typename Data>
Data Place(pb::Type type, const std::string& page_id, const std::string& shape_id,
           const std::string& trigger_id, model::STTLTimeNodeType seq_type, int32_t index) {
  Data data;
  data.set_type(type);
  data.set_page_id(page_id);
  data.set_shape_id(shape_id);
  data.set_trigger_id(trigger_id);
  data.set_seq_type(seq_type);
  data.set_index(index);
  return data;
}

// Where the export will start the group that `effect` opens at `place` differs from the start that
// the file gives `group`, the effect keeps the difference, and `start` becomes the file's. A with
// effect that opens a group of the file, which the export would join to the group before it, keeps
// its difference also where it is none, and then opens a group at `place`. A start that is no time,
// or one too far from the derived start, is left to the export.
void KeepGroupStart(const EGTimeNodeChoice& group, core::slide::EffectClock::Place& place,
                    EGTimeNodeChoice& effect, int64_t& start) {
  const ErrorOr<uint32_t> written =
      lexconv::FromBasicString<uint32_t>(core::slide::GetStartDelay(group.par().c_tn()));
  if (!written.ok()) return;
  const int64_t offset = int64_t{*written} - place.derived_start;
  if ((offset == 0 && place.opens_group) || offset < std::numeric_limits<int32_t>::min() ||
      offset > std::numeric_limits<int32_t>::max()) {
    return;
  }
  effect.mutable_par()->mutable_c_tn()->mutable_group_start_offset()->set_value(
      static_cast<int32_t>(offset));
  place.opens_group = true;
  start = *written;
}

// Makes each condition of `node` and below that names a sequence of `sequences` (trigger ids by
// the ids of their common data) name it by its trigger, since the export makes the sequences anew.
void NameSequencesByTrigger(EGTimeNodeChoice& node,
                            const std::unordered_map<std::string, std::string>& sequences) {
  core::slide::FilterTimeConditions(node, [&](model::CTTLTimeCondition& condition) {
    if (!condition.tn().has_node_id()) return true;
    const auto found = sequences.find(condition.tn().node_id().value());
    if (found == sequences.end()) return true;
    model::CTTLTriggerTimeNodeID& reference = *condition.mutable_tn();
    reference.clear_node_id();
    reference.mutable_sequence_trigger_id()->set_value(found->second);
    return true;
  });
}

struct Sequence {
  const model::CTTLTimeNodeSequence* seq;
  model::STTLTimeNodeType type;
  std::string trigger_id;
};

}  // namespace

core::MutationList PackTimingToMutations(const std::string& page_id,
                                         const model::CTSlideTiming& timing,
                                         const std::shared_ptr<PresentationCache>& cache) {
  core::MutationList mutations;
  if (!timing.has_tn_lst() || timing.tn_lst().eg_time_node_choice().empty()) return mutations;
  std::unordered_set<std::string> shapes;
  if (const std::vector<std::string>* added = cache ? cache->FindAddedShapeIds(page_id) : nullptr) {
    shapes.insert(added->begin(), added->end());
  }

  // The media that the root plays, by shape, and the sequences in document order.
  std::unordered_map<std::string, const EGTimeNodeChoice*> media;
  std::vector<Sequence> sequences;
  // The triggers of the sequences, by the ids of their common data.
  std::unordered_map<std::string, std::string> sequence_triggers;
  for (const EGTimeNodeChoice& node : ParChildren(timing.tn_lst().eg_time_node_choice(0))) {
    if (core::slide::UnitTimeNodeOnlyHasMedia(node)) {
      std::string shape = core::slide::GetShapeIdByNode(node);
      if (shapes.contains(shape)) media.try_emplace(std::move(shape), &node);
      continue;
    }
    if (!node.has_seq() || !node.seq().has_c_tn()) continue;
    const model::STTLTimeNodeType type = node.seq().c_tn().node_type();
    if (type != model::STTLTimeNodeType_mainSeq && type != model::STTLTimeNodeType_interactiveSeq) {
      continue;
    }
    std::string trigger_id = core::slide::GetSeqTriggerId(&node.seq());
    if (trigger_id.empty()) continue;
    const std::string& id = node.seq().c_tn().id().value();
    if (!id.empty()) sequence_triggers.try_emplace(id, trigger_id);
    sequences.push_back({&node.seq(), type, std::move(trigger_id)});
  }

  for (const Sequence& sequence : sequences) {
    const std::string& trigger_id = sequence.trigger_id;
    int32_t index = 0;
    core::slide::EffectClock clock;
    for (const EGTimeNodeChoice& click :
         sequence.seq->c_tn().child_tn_lst().eg_time_node_choice()) {
      bool first_of_click = true;
      for (const EGTimeNodeChoice& group : ParChildren(click)) {
        bool first_of_group = true;
        for (const EGTimeNodeChoice& effect : ParChildren(group)) {
          const std::string shape_id = core::slide::GetShapeIdByNode(effect);
          if (!shapes.contains(shape_id)) continue;
          auto add = Place<pb::AddAnimationMutationData>(pb::Type_add_animation, page_id, shape_id,
                                                         trigger_id, sequence.type, index);
          auto set = Place<pb::SetAnimationPropertiesMutationData>(
              pb::Type_set_animation_properties, page_id, shape_id, trigger_id, sequence.type,
              index);
          EGTimeNodeChoice& time_node = *set.mutable_time_node();
          time_node = effect;
          core::slide::EffectClock::Place place = clock.Next(effect);
          int64_t start = place.derived_start;
          const bool with = effect.par().c_tn().node_type() == model::STTLTimeNodeType_withEffect;
          if (first_of_group && (place.opens_group || (with && !first_of_click))) {
            KeepGroupStart(group, place, time_node, start);
          }
          clock.Add(effect, place, start);
          first_of_group = false;
          first_of_click = false;
          if (core::slide::GetPresetClassByNode(effect) ==
              model::STTLTimeNodePresetClassType_mediacall) {
            if (const auto found = media.find(shape_id); found != media.end()) {
              if (found->second->has_video()) {
                *time_node.mutable_video() = found->second->video();
              } else {
                *time_node.mutable_audio() = found->second->audio();
              }
            }
          }
          NameSequencesByTrigger(time_node, sequence_triggers);
          mutations.push_back(std::make_shared<core::slide::AddAnimationMutation>(std::move(add)));
          mutations.push_back(
              std::make_shared<core::slide::SetAnimationPropertiesMutation>(std::move(set)));
          ++index;
        }
      }
    }
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::slide
