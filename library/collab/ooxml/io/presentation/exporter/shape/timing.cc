#include "collab/ooxml/io/presentation/exporter/shape/timing.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "collab/core/slide/shape/shapes.h"
#include "collab/core/slide/timing/timing_utils.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr Logger kLog{"TimingCheck"};

using model::CTTLCommonTimeNodeData;
using model::CTTLTimeCondition;
using model::EGTimeNodeChoice;

constexpr std::string_view kIndefinite = "indefinite";

// A condition of `event` after no delay.
CTTLTimeCondition& AddCondition(model::CTTLTimeConditionList& list, model::STTLTriggerEvent event) {
  CTTLTimeCondition& condition = *list.add_cond();
  if (event != model::STTLTriggerEvent_PBDEFAULT) condition.set_evt(event);
  condition.mutable_delay()->set_value("0");
  return condition;
}

void TargetShape(CTTLTimeCondition& condition, const std::string& shape_id) {
  condition.mutable_tgt_el()->mutable_sp_tgt()->mutable_spid()->set_value(shape_id);
}

// A p:par that holds on, started after `delay`, appended to `list`; its common data.
CTTLCommonTimeNodeData& AddHeldPar(model::CTTimeNodeList& list, std::string_view delay) {
  CTTLCommonTimeNodeData& c_tn = *list.add_eg_time_node_choice()->mutable_par()->mutable_c_tn();
  c_tn.set_fill(model::STTLTimeNodeFillType_hold);
  c_tn.mutable_st_cond_lst()->add_cond()->mutable_delay()->set_value(std::string(delay));
  return c_tn;
}

// The effects of one sequence into click groups and groups, as the clock of the effects places
// them; a click group starts on a click, but for the first of all, which starts after
// `first_start`. Returns the first click group, or null for none.
CTTLCommonTimeNodeData* PackEffects(const core::slide::UnitTimeNodeStruct& unit,
                                    CTTLCommonTimeNodeData& sequence,
                                    std::string_view first_start) {
  sequence.set_node_type(unit.seq_type);
  CTTLCommonTimeNodeData* first_group = nullptr;
  CTTLCommonTimeNodeData* click_group = nullptr;
  CTTLCommonTimeNodeData* group = nullptr;
  core::slide::EffectClock clock;
  for (const std::shared_ptr<core::slide::AnimNode>& node : unit.anim_nodes) {
    if (node == nullptr || node->time_node() == nullptr) continue;
    const EGTimeNodeChoice& effect = *node->time_node();
    const core::slide::EffectClock::Place place = clock.Next(effect);
    if (place.opens_click_group) {
      click_group = &AddHeldPar(*sequence.mutable_child_tn_lst(),
                                first_group == nullptr ? first_start : kIndefinite);
      if (first_group == nullptr) first_group = click_group;
    }
    const int64_t start = core::slide::GroupStart(effect, place.derived_start);
    if (place.opens_group) {
      group = &AddHeldPar(*click_group->mutable_child_tn_lst(), lexconv::ToBasicString(start));
    }
    *group->mutable_child_tn_lst()->add_eg_time_node_choice() = effect;
    clock.Add(effect, place, start);
  }
  return first_group;
}

// Calls `visit` with the shape target of each behaviour of `node` and of the nodes below it.
template <typename Visit>
void ForEachShapeTarget(const EGTimeNodeChoice& node, const Visit& visit) {
  const auto target = [&](bool held, const auto& behavior) {
    if (held) visit(behavior.c_bhvr().tgt_el().sp_tgt());
  };
  target(node.has_anim(), node.anim());
  target(node.has_anim_clr(), node.anim_clr());
  target(node.has_anim_effect(), node.anim_effect());
  target(node.has_anim_motion(), node.anim_motion());
  target(node.has_anim_rot(), node.anim_rot());
  target(node.has_anim_scale(), node.anim_scale());
  target(node.has_cmd(), node.cmd());
  target(node.has_set(), node.set());
  for (const EGTimeNodeChoice& child : node.par().c_tn().child_tn_lst().eg_time_node_choice()) {
    ForEachShapeTarget(child, visit);
  }
}

// Whether a behaviour of `node`, or of a node below it, animates a shape's paragraphs.
bool AnimatesParagraphs(const EGTimeNodeChoice& node) {
  bool paragraphs = false;
  ForEachShapeTarget(node, [&](const model::CTTLShapeTargetElement& target) {
    paragraphs = paragraphs || target.has_tx_el();
  });
  return paragraphs;
}

// The steps of a chart's build that the behaviours of `node` and below animate, one bit for each
// step, with the bit of no step for a chart element that names none.
uint32_t ChartSteps(const EGTimeNodeChoice& node) {
  uint32_t steps = 0;
  ForEachShapeTarget(node, [&](const model::CTTLShapeTargetElement& target) {
    if (target.graphic_el().has_chart()) steps |= 1u << target.graphic_el().chart().bld_step();
  });
  return steps;
}

// How the effects of a build group build a chart, from the `steps` that they animate: by the
// points of each series or each category, by series, by category, or at once, and the grid and
// legend with them where a step animates those; as one object where no effect animates an element.
void SetChartBuild(uint32_t steps, model::CTTLGraphicalObjectBuild& graphic) {
  if (steps == 0) {
    graphic.mutable_bld_as_one()->set_value(true);
    return;
  }
  const auto animates = [steps](model::STChartBuildStep step) {
    return (steps & (1u << step)) != 0;
  };
  model::STAnimationChartBuildType build = model::STAnimationChartBuildType_allAtOnce;
  if (animates(model::STChartBuildStep_ptInSeries)) {
    build = model::STAnimationChartBuildType_seriesEl;
  } else if (animates(model::STChartBuildStep_ptInCategory)) {
    build = model::STAnimationChartBuildType_categoryEl;
  } else if (animates(model::STChartBuildStep_series)) {
    build = model::STAnimationChartBuildType_series;
  } else if (animates(model::STChartBuildStep_category)) {
    build = model::STAnimationChartBuildType_category;
  }
  model::CTAnimationChartBuildProperties& chart = *graphic.mutable_bld_sub()->mutable_bld_chart();
  if (build != model::STAnimationChartBuildType_allAtOnce) chart.set_bld(build);
  if (!animates(model::STChartBuildStep_gridLegend)) chart.mutable_anim_bg()->set_value(false);
}

// The elements of a diagram that the behaviours of `node` and below animate, each once, in the
// order they are named; the diagram's background is no element.
void AddDiagramElements(const EGTimeNodeChoice& node, std::vector<std::string>& elements) {
  ForEachShapeTarget(node, [&](const model::CTTLShapeTargetElement& target) {
    if (!target.graphic_el().has_dgm()) return;
    const model::CTAnimationDgmElement& element = target.graphic_el().dgm();
    if (element.bld_step() == model::STDgmBuildStep_bg) return;
    if (std::ranges::find(elements, element.id().value()) == elements.end()) {
      elements.push_back(element.id().value());
    }
  });
}

// Where a point of a diagram's data stands: its place in reading order, depth first with the
// children of each point in their order, and its level, 1 under the document point.
struct DiagramPlace {
  size_t order = 0;
  int level = 0;
};

std::unordered_map<std::string, DiagramPlace> PlaceDiagramPoints(const model::CTDataModel& data) {
  // Children by parent, in the order of the connections that make them so.
  std::unordered_map<std::string, std::vector<std::pair<int32_t, std::string>>> children;
  for (const model::CTCxn& connection : data.cxn_lst().cxn()) {
    if (connection.type() != model::STCxnType_PBDEFAULT &&
        connection.type() != model::STCxnType_parOf) {
      continue;
    }
    children[connection.src_id().value()].emplace_back(connection.src_ord().value(),
                                                       connection.dest_id().value());
  }
  for (auto& [parent, list] : children) {
    std::ranges::stable_sort(list, [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  std::unordered_map<std::string, DiagramPlace> places;
  // An explicit stack: a file can nest its points deeply or connect them in a circle.
  std::vector<std::pair<std::string, int>> pending;
  for (const model::CTPt& point : data.pt_lst().pt()) {
    if (point.type() == model::STPtType_doc) pending.emplace_back(point.model_id().value(), 0);
  }
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    auto [id, level] = std::move(pending.back());
    pending.pop_back();
    if (level > 0 && !places.try_emplace(id, DiagramPlace{places.size(), level}).second) continue;
    const auto found = children.find(id);
    if (found == children.end()) continue;
    for (auto child = found->second.rbegin(); child != found->second.rend(); ++child) {
      if (!places.contains(child->second)) pending.emplace_back(child->second, level + 1);
    }
  }
  return places;
}

// How the effects of a build group build a diagram, from the elements that each of its steps (a
// click or an after effect, with the with effects that join it) animates: all at once in one
// step; one by one, in reading order or its reverse, or level by level; each level at once; as one
// object where no effect animates an element. The levels and the order come from the diagram's
// data; where it does not place every element, the elements count as in reading order.
void SetDiagramBuild(const std::vector<std::vector<std::string>>& steps,
                     const model::CTDataModel* data, model::CTTLGraphicalObjectBuild& graphic) {
  if (steps.empty()) {
    graphic.mutable_bld_as_one()->set_value(true);
    return;
  }
  model::CTAnimationDgmBuildProperties& diagram = *graphic.mutable_bld_sub()->mutable_bld_dgm();
  if (steps.size() == 1) return;
  const std::unordered_map<std::string, DiagramPlace> places =
      data != nullptr ? PlaceDiagramPoints(*data) : std::unordered_map<std::string, DiagramPlace>{};
  const bool one_each = std::ranges::all_of(
      steps, [](const std::vector<std::string>& step) { return step.size() == 1; });
  std::vector<DiagramPlace> placed;
  for (const std::vector<std::string>& step : steps) {
    for (const std::string& element : step) {
      const auto found = places.find(element);
      if (found == places.end()) {
        placed.clear();
        break;
      }
      placed.push_back(found->second);
    }
    if (placed.empty()) break;
  }
  const auto reading = [](const DiagramPlace& place) { return place.order; };
  const auto by_level = [](const DiagramPlace& place) {
    return std::pair(place.level, place.order);
  };
  if (!one_each) {
    diagram.set_bld(model::STAnimationDgmBuildType_lvlAtOnce);
    if (!placed.empty() && placed.front().level > placed.back().level) {
      diagram.mutable_rev()->set_value(true);
    }
    return;
  }
  model::STAnimationDgmBuildType build = model::STAnimationDgmBuildType_one;
  bool reversed = false;
  if (!placed.empty() && !std::ranges::is_sorted(placed, std::less{}, reading)) {
    if (std::ranges::is_sorted(placed, std::greater{}, reading)) {
      reversed = true;
    } else if (std::ranges::is_sorted(placed, std::less{}, by_level)) {
      build = model::STAnimationDgmBuildType_lvlOne;
    } else if (std::ranges::is_sorted(placed, std::greater{}, by_level)) {
      build = model::STAnimationDgmBuildType_lvlOne;
      reversed = true;
    }
  }
  diagram.set_bld(build);
  if (reversed) diagram.mutable_rev()->set_value(true);
}

// A graphic's entry of the build list, appended to `list`.
model::CTTLGraphicalObjectBuild* AddGraphicBuild(model::CTBuildList& list,
                                                 const std::string& shape_id, int32_t group) {
  model::CTTLGraphicalObjectBuild* graphic = list.add_bld_graphic();
  graphic->mutable_spid()->set_value(shape_id);
  graphic->mutable_grp_id()->set_value(group);
  return graphic;
}

// The numbers that the export gives the time nodes, by the ids that the model's nodes had.
using TimeNodeNumbers = std::unordered_map<std::string, uint32_t>;

void NumberTimeNodes(CTTLCommonTimeNodeData& data, uint32_t& next, TimeNodeNumbers& numbers);

void NumberTimeNodes(model::CTTimeNodeList& list, uint32_t& next, TimeNodeNumbers& numbers) {
  for (EGTimeNodeChoice& child : *list.mutable_eg_time_node_choice()) {
    if (CTTLCommonTimeNodeData* inner = core::slide::MutableCommonData(child)) {
      NumberTimeNodes(*inner, next, numbers);
    }
  }
}

// Numbers the time nodes of `data` and below in document order, from `next`, as PowerPoint does,
// keeping in `numbers` the number of each id that a node had.
void NumberTimeNodes(CTTLCommonTimeNodeData& data, uint32_t& next, TimeNodeNumbers& numbers) {
  const uint32_t number = next++;
  if (!data.id().value().empty()) numbers.try_emplace(data.id().value(), number);
  data.mutable_id()->set_value(lexconv::ToBasicString(number));
  if (data.has_child_tn_lst()) NumberTimeNodes(*data.mutable_child_tn_lst(), next, numbers);
  if (data.has_sub_tn_lst()) NumberTimeNodes(*data.mutable_sub_tn_lst(), next, numbers);
}

// Points each condition of `root` and below that names a time node at the number that node now
// has: a node of an effect or a medium by its id, a sequence by its trigger. A condition whose node
// is not written, as the container of effects that the export makes anew, can never be met as the
// file meant it and is left out with a warning. A condition that names a number only, as one that
// the export makes, stays.
void FollowTimeNodeReferences(
    EGTimeNodeChoice& root, const TimeNodeNumbers& numbers,
    const std::unordered_map<std::string, const CTTLCommonTimeNodeData*>& sequences) {
  const auto follow = [&](CTTLTimeCondition& condition) {
    if (!condition.has_tn()) return true;
    model::CTTLTriggerTimeNodeID& reference = *condition.mutable_tn();
    std::optional<uint32_t> number;
    if (reference.has_sequence_trigger_id()) {
      const auto found = sequences.find(reference.sequence_trigger_id().value());
      if (found != sequences.end()) {
        const ErrorOr<uint32_t> id =
            lexconv::FromBasicString<uint32_t>(found->second->id().value());
        if (id.ok()) number = *id;
      }
    } else if (reference.has_node_id()) {
      const auto found = numbers.find(reference.node_id().value());
      if (found != numbers.end()) number = found->second;
    } else {
      return true;
    }
    reference.clear_node_id();
    reference.clear_sequence_trigger_id();
    if (!number) return false;
    reference.mutable_val()->set_value(static_cast<int32_t>(*number));
    return true;
  };
  if (core::slide::FilterTimeConditions(root, follow)) {
    kLog.W("a condition names a time node that the slide's timing no longer holds; left out");
  }
}

}  // namespace

namespace {

bool PlaysMedium(const core::slide::Page& slide, const std::string& shape_id,
                 const std::function<bool(const model::EGMedia&)>& held) {
  const auto picture =
      std::dynamic_pointer_cast<core::slide::Picture>(slide.GetShapeById(shape_id));
  if (picture == nullptr || picture->nv_props() == nullptr || !picture->nv_props()->eg_media) {
    return false;
  }
  const model::EGMedia& media = *picture->nv_props()->eg_media;
  return (media.has_audio_file() || media.has_video_file() || media.has_wav_audio_file() ||
          media.has_quick_time_file() || media.has_audio_cd()) &&
         held(media);
}

}  // namespace

core::slide::UnitTimeNodeMap WrittenTiming(const core::slide::Page& slide,
                                           const core::slide::UnitTimeNodeMap& map,
                                           const std::function<bool(const model::EGMedia&)>& held) {
  const std::string_view prefix = core::slide::KMediaTriggerIdPrefix;
  const auto playable = [&](const std::shared_ptr<core::slide::AnimNode>& node) {
    if (node == nullptr || node->time_node() == nullptr || !node->time_node()->has_par()) {
      return false;
    }
    if (node->GetPresetClass() == model::STTLTimeNodePresetClassType_mediacall &&
        !PlaysMedium(slide, node->GetShapeId(), held)) {
      return false;
    }
    return CheckEGTimeNode(slide, node->GetShapeId(), *node->time_node());
  };
  core::slide::UnitTimeNodeMap kept;
  for (const auto& [key, unit] : map) {
    if (key.starts_with(prefix)) {
      if (PlaysMedium(slide, key.substr(prefix.size()), held)) kept.TryEmplace(key, unit);
      continue;
    }
    if (key != core::slide::kDefaultTriggerId && slide.GetShapeById(key) == nullptr) {
      if (!unit.anim_nodes.empty()) {
        kLog.W(
            "the trigger {} of an interactive sequence is no shape of the slide; its {} "
            "effects are left out",
            key, unit.anim_nodes.size());
      }
      continue;
    }
    core::slide::UnitTimeNodeStruct own{.seq_type = unit.seq_type};
    std::ranges::copy_if(unit.anim_nodes, std::back_inserter(own.anim_nodes), playable);
    if (!own.anim_nodes.empty()) kept.TryEmplace(key, std::move(own));
  }
  return kept;
}

bool CheckTimingLegal(const core::slide::Page& slide, const core::slide::UnitTimeNodeMap& map) {
  for (const auto& [trigger_id, unit] : map) {
    for (const std::shared_ptr<core::slide::AnimNode>& node : unit.anim_nodes) {
      if (node == nullptr || node->time_node() == nullptr) continue;
      if (!CheckEGTimeNode(slide, node->GetShapeId(), *node->time_node())) return false;
    }
  }
  return true;
}

bool CheckEGTimeNode(const core::slide::Page& slide, const std::string& shape_id,
                     const EGTimeNodeChoice& node) {
  const auto behavior = [&](bool held, const auto& holder) {
    return !held || !holder.has_c_bhvr() ||
           CheckCommonBehaviorData(slide, shape_id, holder.c_bhvr());
  };
  if (!behavior(node.has_anim(), node.anim()) || !behavior(node.has_anim_clr(), node.anim_clr()) ||
      !behavior(node.has_anim_effect(), node.anim_effect()) ||
      !behavior(node.has_anim_motion(), node.anim_motion()) ||
      !behavior(node.has_anim_rot(), node.anim_rot()) ||
      !behavior(node.has_anim_scale(), node.anim_scale()) ||
      !behavior(node.has_cmd(), node.cmd()) || !behavior(node.has_set(), node.set())) {
    return false;
  }
  if (node.has_par() && node.par().has_c_tn() &&
      !CheckCommonTimeNodeData(slide, shape_id, node.par().c_tn())) {
    return false;
  }
  if (node.has_seq()) {
    const model::CTTLTimeNodeSequence& seq = node.seq();
    return CheckCommonTimeNodeData(slide, shape_id, seq.c_tn()) &&
           CheckTimeConditionList(slide, shape_id, seq.prev_cond_lst()) &&
           CheckTimeConditionList(slide, shape_id, seq.next_cond_lst());
  }
  return true;
}

bool CheckCommonBehaviorData(const core::slide::Page& slide, const std::string& shape_id,
                             const model::CTTLCommonBehaviorData& data) {
  return CheckTargetElement(slide, shape_id, data.tgt_el()) &&
         CheckCommonTimeNodeData(slide, shape_id, data.c_tn());
}

bool CheckCommonTimeNodeData(const core::slide::Page& slide, const std::string& shape_id,
                             const CTTLCommonTimeNodeData& data) {
  for (const EGTimeNodeChoice& child : data.child_tn_lst().eg_time_node_choice()) {
    if (!CheckEGTimeNode(slide, shape_id, child)) return false;
  }
  for (const EGTimeNodeChoice& child : data.sub_tn_lst().eg_time_node_choice()) {
    if (!CheckEGTimeNode(slide, shape_id, child)) return false;
  }
  return CheckTimeConditionList(slide, shape_id, data.st_cond_lst()) &&
         CheckTimeConditionList(slide, shape_id, data.end_cond_lst());
}

bool CheckTimeConditionList(const core::slide::Page& slide, const std::string& shape_id,
                            const model::CTTLTimeConditionList& list) {
  for (const CTTLTimeCondition& condition : list.cond()) {
    if (condition.has_tgt_el() && !CheckTargetElement(slide, shape_id, condition.tgt_el())) {
      return false;
    }
  }
  return true;
}

bool CheckTargetElement(const core::slide::Page& slide, const std::string& shape_id,
                        const model::CTTLTimeTargetElement& target) {
  if (!target.has_sp_tgt()) return true;
  const model::CTTLShapeTargetElement& shape_target = target.sp_tgt();
  if (shape_target.has_spid() && shape_target.spid().value() != shape_id) {
    kLog.W("spid does not match shape id{}", shape_id);
    return false;
  }
  const std::shared_ptr<core::slide::BaseShape> shape = slide.GetShapeById(shape_id);
  if (shape == nullptr) {
    kLog.W("spid {} match no shape", shape_id);
    return false;
  }
  if (shape_target.has_tx_el() && shape->type() != core::slide::mutation::pb::SHAPE_TYPE_SHAPE) {
    kLog.W("sp_tgt {} has txEL, shape should has text body", shape_id);
    return false;
  }
  if (shape_target.has_graphic_el() &&
      shape->type() == core::slide::mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
    kLog.W("sp_tgt {} has graphicEl, shape should not be group shape", shape_id);
    return false;
  }
  return true;
}

ErrorRef PackTimingToSlideTiming(const core::slide::UnitTimeNodeMap& map,
                                 model::CTSlideTiming* timing) {
  CTTLCommonTimeNodeData& root =
      *timing->mutable_tn_lst()->add_eg_time_node_choice()->mutable_par()->mutable_c_tn();
  root.set_node_type(model::STTLTimeNodeType_tmRoot);
  root.mutable_dur()->set_value(std::string(kIndefinite));
  root.set_restart(model::STTLTimeNodeRestartType_never);
  if (map.empty()) return {};
  model::CTTimeNodeList& sequences = *root.mutable_child_tn_lst();
  // A main sequence whose first effect starts on its own starts that effect's click group with
  // the sequence: the group waits for the sequence's beginning, which is named by its number.
  model::CTTLTriggerTimeNodeID* sequence_begins = nullptr;
  const CTTLCommonTimeNodeData* main_sequence = nullptr;
  // The common data of each sequence, by its trigger.
  std::unordered_map<std::string, const CTTLCommonTimeNodeData*> sequence_data;
  for (const auto& [key, unit] : map) {
    if (key.starts_with(core::slide::KMediaTriggerIdPrefix)) {
      // Only the media of the entry's first node is written, beside the sequences, and no
      // sequence for the entry: one would hold nothing.
      if (!unit.anim_nodes.empty() && unit.anim_nodes.front() != nullptr &&
          unit.anim_nodes.front()->time_node() != nullptr) {
        const EGTimeNodeChoice& media = *unit.anim_nodes.front()->time_node();
        if (media.has_video()) {
          *sequences.add_eg_time_node_choice()->mutable_video() = media.video();
        } else if (media.has_audio()) {
          *sequences.add_eg_time_node_choice()->mutable_audio() = media.audio();
        }
      }
      continue;
    }
    model::CTTLTimeNodeSequence& seq = *sequences.add_eg_time_node_choice()->mutable_seq();
    seq.mutable_concurrent()->set_value(true);
    seq.set_next_ac(model::STTLNextActionType_seek);
    CTTLCommonTimeNodeData& c_tn = *seq.mutable_c_tn();
    sequence_data.try_emplace(key, &c_tn);
    if (key == core::slide::kDefaultTriggerId) {
      // Going back a slide targets the slide, as going on does and as files write it.
      c_tn.mutable_dur()->set_value(std::string(kIndefinite));
      AddCondition(*seq.mutable_prev_cond_lst(), model::STTLTriggerEvent_onPrev)
          .mutable_tgt_el()
          ->mutable_sld_tgt()
          ->set_value(true);
      AddCondition(*seq.mutable_next_cond_lst(), model::STTLTriggerEvent_onNext)
          .mutable_tgt_el()
          ->mutable_sld_tgt()
          ->set_value(true);
      CTTLCommonTimeNodeData* first_group = PackEffects(unit, c_tn, kIndefinite);
      const auto present = [](const std::shared_ptr<core::slide::AnimNode>& node) {
        return node != nullptr && node->time_node() != nullptr;
      };
      const auto first = std::ranges::find_if(unit.anim_nodes, present);
      if (first_group != nullptr && first != unit.anim_nodes.end()) {
        const model::STTLTimeNodeType type = (*first)->time_node()->par().c_tn().node_type();
        if (type == model::STTLTimeNodeType_withEffect ||
            type == model::STTLTimeNodeType_afterEffect) {
          sequence_begins =
              AddCondition(*first_group->mutable_st_cond_lst(), model::STTLTriggerEvent_onBegin)
                  .mutable_tn();
          main_sequence = &c_tn;
        }
      }
      continue;
    }
    TargetShape(AddCondition(*seq.mutable_next_cond_lst(), model::STTLTriggerEvent_onClick), key);
    c_tn.set_restart(model::STTLTimeNodeRestartType_whenNotActive);
    c_tn.set_fill(model::STTLTimeNodeFillType_hold);
    c_tn.mutable_evt_filter()->set_value("cancelBubble");
    TargetShape(AddCondition(*c_tn.mutable_st_cond_lst(), model::STTLTriggerEvent_onClick), key);
    // The sequence ends when all of its effects have ended: "end", as files write it; "onEnd"
    // is another event.
    CTTLTimeCondition& end = *c_tn.mutable_end_sync();
    end.set_evt(model::STTLTriggerEvent_end);
    end.mutable_delay()->set_value("0");
    end.mutable_rtn()->set_val(model::STTLTriggerRuntimeNode_all);
    // The click on the trigger that starts the sequence plays its first click group, as files
    // write it: a first group that waited for a click of its own would wait for a second one.
    PackEffects(unit, c_tn, "0");
  }
  uint32_t next = 1;
  TimeNodeNumbers numbers;
  NumberTimeNodes(root, next, numbers);
  FollowTimeNodeReferences(*timing->mutable_tn_lst()->mutable_eg_time_node_choice(0), numbers,
                           sequence_data);
  if (sequence_begins != nullptr) {
    ErrorOr<uint32_t> number = lexconv::FromBasicString<uint32_t>(main_sequence->id().value());
    if (number.ok()) sequence_begins->mutable_val()->set_value(*number);
  }
  return {};
}

// Numbers the shapes of `group` and below in the order of the shape tree.
void NumberShapes(const std::shared_ptr<core::slide::GroupShape>& group,
                  std::unordered_map<std::string, size_t>& order) {
  if (group == nullptr) return;
  for (const std::shared_ptr<core::slide::BaseShape>& shape : group->GetAllShapes()) {
    if (shape == nullptr) continue;
    order.try_emplace(shape->id(), order.size());
    NumberShapes(std::dynamic_pointer_cast<core::slide::GroupShape>(shape), order);
  }
}

// Whether the shape shows a fill of its own or of its style, which an effect on the whole shape
// animates with its text. The fill of an equation's shape is the picture of its math for older
// readers, not a background.
bool HasBackground(const core::slide::Shape& shape) {
  const model::CTShapeProperties* own = shape.sp_pr().get();
  if (own != nullptr && (own->has_solid_fill() || own->has_grad_fill() || own->has_blip_fill() ||
                         own->has_patt_fill())) {
    return true;
  }
  const bool no_fill = own != nullptr && (own->has_no_fill() || own->has_grp_fill());
  return !no_fill && shape.style() != nullptr && shape.style()->fill_ref().idx().value() > 0;
}

void PackBuildList(const core::slide::Page& slide, const core::slide::UnitTimeNodeMap& map,
                   model::CTSlideTiming& timing) {
  namespace pb = core::slide::mutation::pb;
  model::CTBuildList list;
  // The entry of each shape in each build group: its paragraph entry, or its graphic's with the
  // chart steps that its effects animate, or neither for a shape that has none. Entries stay in
  // place as the list grows.
  struct Entry {
    model::CTTLBuildParagraph* paragraph = nullptr;
    model::CTTLGraphicalObjectBuild* graphic = nullptr;
    uint32_t chart_steps = 0;
    // Of a diagram: its data, and the elements that each step of its effects animates.
    const model::CTDataModel* diagram = nullptr;
    std::vector<std::vector<std::string>> diagram_steps;
  };
  // Adds the elements that an effect animates to the entry of its diagram: to the step before it
  // for a with effect, else to a step of its own.
  const auto add_diagram_step = [](Entry& entry, const EGTimeNodeChoice& effect) {
    std::vector<std::string> elements;
    AddDiagramElements(effect, elements);
    if (elements.empty()) return;
    const bool with = effect.par().c_tn().node_type() == model::STTLTimeNodeType_withEffect;
    if (!with || entry.diagram_steps.empty()) {
      entry.diagram_steps.push_back(std::move(elements));
      return;
    }
    std::vector<std::string>& step = entry.diagram_steps.back();
    for (std::string& element : elements) {
      if (std::ranges::find(step, element) == step.end()) step.push_back(std::move(element));
    }
  };
  std::map<std::pair<std::string, int32_t>, Entry> built;
  for (const auto& [key, unit] : map) {
    if (key.starts_with(core::slide::KMediaTriggerIdPrefix)) continue;
    for (const std::shared_ptr<core::slide::AnimNode>& node : unit.anim_nodes) {
      if (node == nullptr || node->time_node() == nullptr) continue;
      const CTTLCommonTimeNodeData& effect = node->time_node()->par().c_tn();
      if (!effect.has_grp_id()) continue;
      const std::string shape_id = node->GetShapeId();
      const int32_t group = effect.grp_id().value();
      const bool by_paragraph = AnimatesParagraphs(*node->time_node());
      const auto [found, added] = built.try_emplace({shape_id, group});
      Entry& entry = found->second;
      if (!added) {
        if (by_paragraph && entry.paragraph != nullptr) {
          entry.paragraph->clear_anim_bg();
          entry.paragraph->set_build(model::STTLParaBuildType_p);
        }
        if (entry.graphic != nullptr) {
          entry.chart_steps |= ChartSteps(*node->time_node());
          if (entry.diagram != nullptr) add_diagram_step(entry, *node->time_node());
        }
        continue;
      }
      const std::shared_ptr<core::slide::BaseShape> shape = slide.GetShapeById(shape_id);
      if (shape == nullptr) continue;
      if (shape->type() == pb::SHAPE_TYPE_SHAPE || shape->type() == pb::SHAPE_TYPE_EQUATION) {
        model::CTTLBuildParagraph& paragraph = *list.add_bld_p();
        paragraph.mutable_spid()->set_value(shape_id);
        paragraph.mutable_grp_id()->set_value(group);
        if (by_paragraph) {
          paragraph.set_build(model::STTLParaBuildType_p);
        } else if (shape->type() == pb::SHAPE_TYPE_SHAPE &&
                   HasBackground(static_cast<const core::slide::Shape&>(*shape))) {
          paragraph.mutable_anim_bg()->set_value(true);
        }
        entry.paragraph = &paragraph;
      } else if (shape->type() == pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART) {
        entry.graphic = AddGraphicBuild(list, shape_id, group);
        entry.chart_steps = ChartSteps(*node->time_node());
      } else if (shape->type() == pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
        // Without its parts a diagram is written as the group of its drawn shapes, which has none.
        const auto& smart_art = static_cast<const core::slide::SmartArt&>(*shape);
        if (!HoldsDiagramParts(smart_art)) continue;
        entry.graphic = AddGraphicBuild(list, shape_id, group);
        entry.diagram = smart_art.data().get();
        add_diagram_step(entry, *node->time_node());
      }
    }
  }
  for (auto& [key, entry] : built) {
    if (entry.graphic == nullptr) continue;
    if (entry.diagram != nullptr) {
      SetDiagramBuild(entry.diagram_steps, entry.diagram, *entry.graphic);
    } else {
      SetChartBuild(entry.chart_steps, *entry.graphic);
    }
  }
  if (list.bld_p().empty() && list.bld_graphic().empty()) return;
  // Entries follow the shapes in the order of the shape tree, as PowerPoint writes them.
  std::unordered_map<std::string, size_t> order;
  NumberShapes(slide.shape_tree(), order);
  const auto by_shape = [&order](const auto* a, const auto* b) {
    return std::pair(order[a->spid().value()], a->grp_id().value()) <
           std::pair(order[b->spid().value()], b->grp_id().value());
  };
  std::stable_sort(list.mutable_bld_p()->pointer_begin(), list.mutable_bld_p()->pointer_end(),
                   by_shape);
  std::stable_sort(list.mutable_bld_graphic()->pointer_begin(),
                   list.mutable_bld_graphic()->pointer_end(), by_shape);
  *timing.mutable_bld_lst() = std::move(list);
}

}  // namespace brevane::docs::ooxml::exporter::slide
