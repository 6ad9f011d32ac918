/*
 * Reads, builds and filters the timing tree of a slide: a root par node holds sequences, a
 * sequence holds click groups, a click group holds groups, and a group holds effects. The readers
 * answer with a fallback where a part is absent and do not add it, while the builders create the
 * missing levels on the way. The Handler functions append an effect by its type, and
 * GetAllUnitTimeNodeFromSeq flattens the same nesting again. EffectClock follows that grouping in
 * numbers: Next places an effect, and Add must then record it before the following one is placed.
 * Times are computed in 64 bits and mostly held to the unsigned 32-bit range of the format.
 */
#include "collab/core/slide/timing/timing_utils.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::slide {
namespace {

using model::CTTLCommonBehaviorData;
using model::EGTimeNodeChoice;

// The common data of the first of the eight behaviours, in their fixed order, or null. A missing
// c_bhvr reads as the empty default.
const CTTLCommonBehaviorData* FirstBehavior(const EGTimeNodeChoice& node) {
  if (node.has_anim()) return &node.anim().c_bhvr();
  if (node.has_anim_clr()) return &node.anim_clr().c_bhvr();
  if (node.has_anim_effect()) return &node.anim_effect().c_bhvr();
  if (node.has_anim_motion()) return &node.anim_motion().c_bhvr();
  if (node.has_anim_rot()) return &node.anim_rot().c_bhvr();
  if (node.has_anim_scale()) return &node.anim_scale().c_bhvr();
  if (node.has_cmd()) return &node.cmd().c_bhvr();
  if (node.has_set()) return &node.set().c_bhvr();
  return nullptr;
}

// `present` tells whether the owner really has the target, since an absent message reads as an
// empty default. Targets other than a shape give an empty id.
std::string TargetShape(const model::CTTLTimeTargetElement& target, bool present) {
  if (!present || !target.has_sp_tgt() || !target.sp_tgt().has_spid()) return "";
  return target.sp_tgt().spid().value();
}

std::string MediaTarget(const model::CTTLCommonMediaNodeData& media, bool present) {
  return present ? TargetShape(media.tgt_el(), media.has_tgt_el()) : "";
}

// The children of a node's parallel part, or null.
const model::CTTimeNodeList* ParChildren(const EGTimeNodeChoice& node) {
  if (!node.has_par() || !node.par().has_c_tn() || !node.par().c_tn().has_child_tn_lst()) {
    return nullptr;
  }
  return &node.par().c_tn().child_tn_lst();
}

// Creates the levels that are missing, so it suits only builders; readers use ParChildren, which
// leaves the node as it is.
model::CTTimeNodeList& MutableParChildren(EGTimeNodeChoice& node) {
  return *node.mutable_par()->mutable_c_tn()->mutable_child_tn_lst();
}

model::CTTLTimeCondition& AddCondition(model::CTTLTimeConditionList& list, std::string_view delay) {
  model::CTTLTimeCondition& condition = *list.add_cond();
  condition.mutable_delay()->set_value(std::string(delay));
  return condition;
}

// The last click group of a sequence, or null.
EGTimeNodeChoice* LastClickGroup(model::CTTLTimeNodeSequence& seq) {
  // The mutable accessors create an empty child list when there is none, but no click group is
  // added.
  model::CTTimeNodeList& clicks = *seq.mutable_c_tn()->mutable_child_tn_lst();
  if (clicks.eg_time_node_choice_size() == 0) return nullptr;
  return clicks.mutable_eg_time_node_choice(clicks.eg_time_node_choice_size() - 1);
}

}  // namespace

// The key under which a sequence is known: a fixed id for the main sequence, and for an
// interactive one the shape in the target of its first next condition. CreateConLstIfNotExist
// writes that same condition, so the two must agree or CreateSeqIfNoExist would not find its own
// sequences again.
std::string GetSeqTriggerId(const model::CTTLTimeNodeSequence* seq) {
  if (seq == nullptr || !seq->has_c_tn()) return "";
  switch (seq->c_tn().node_type()) {
    case model::STTLTimeNodeType_mainSeq:
      return std::string(kDefaultTriggerId);
    case model::STTLTimeNodeType_interactiveSeq: {
      if (!seq->has_next_cond_lst() || seq->next_cond_lst().cond_size() == 0) return "";
      const model::CTTLTimeCondition& first = seq->next_cond_lst().cond(0);
      return TargetShape(first.tgt_el(), first.has_tgt_el());
    }
    default:
      return "";
  }
}

model::CTTLTimeNodeSequence* FindSeqByTriggerIdAndType(model::CTTimeNodeList& list,
                                                       std::string_view trigger_id,
                                                       model::STTLTimeNodeType seq_type) {
  for (EGTimeNodeChoice& node : *list.mutable_eg_time_node_choice()) {
    if (!node.has_seq()) continue;
    const model::CTTLTimeNodeSequence& seq = node.seq();
    // A sequence without common data is compared as the enum's zero value, and its trigger id
    // reads as empty.
    const model::STTLTimeNodeType type =
        seq.has_c_tn() ? seq.c_tn().node_type() : model::STTLTimeNodeType{};
    if (type == seq_type && GetSeqTriggerId(&seq) == trigger_id) return node.mutable_seq();
  }
  return nullptr;
}

// Media nodes name their shape on the medium, the others on a behaviour below the par part. An
// effect that has both, such as a media call, is read from its behaviours.
std::string GetShapeIdByNode(const EGTimeNodeChoice& node) {
  if (UnitTimeNodeOnlyHasMedia(node)) {
    if (node.has_video() && node.video().has_c_media_node()) {
      return MediaTarget(node.video().c_media_node(), true);
    }
    if (node.has_audio() && node.audio().has_c_media_node()) {
      return MediaTarget(node.audio().c_media_node(), true);
    }
    return "";
  }
  const model::CTTimeNodeList* children = ParChildren(node);
  if (children == nullptr) return "";
  for (const EGTimeNodeChoice& child : children->eg_time_node_choice()) {
    const CTTLCommonBehaviorData* behavior = FirstBehavior(child);
    if (behavior == nullptr) continue;
    // The first child with a behaviour decides, even when it has no shape target. Only children
    // without a behaviour are passed over.
    return TargetShape(behavior->tgt_el(), behavior->has_tgt_el());
  }
  return "";
}

model::STTLTimeNodePresetClassType GetPresetClassByNode(const EGTimeNodeChoice& node) {
  // Without common data the result is the enum's zero value, which a caller cannot tell from a
  // node that stores that value.
  if (!node.has_par() || !node.par().has_c_tn()) return {};
  return node.par().c_tn().preset_class();
}

bool UnitTimeNodeOnlyHasMedia(const EGTimeNodeChoice& node) {
  // The test on par matters because a media-call effect holds its medium beside a par part and
  // must still be treated as an effect.
  return (node.has_audio() || node.has_video()) && !node.has_par();
}

bool IsEmptyUnitTimeNode(const EGTimeNodeChoice& node) {
  // Looks only for the parts that an effect or a medium is made of, so a node that holds just a
  // sequence or a bare behaviour counts as empty.
  return !node.has_par() && !node.has_audio() && !node.has_video();
}

std::string GetStartDelay(const model::CTTLCommonTimeNodeData& data) {
  // Only the first start condition counts; a delay on a later one is not looked at.
  if (!data.has_st_cond_lst() || data.st_cond_lst().cond_size() == 0 ||
      !data.st_cond_lst().cond(0).has_delay()) {
    return "0";
  }
  return data.st_cond_lst().cond(0).delay().value();
}

// The effect's own delay, apart from the delays of its behaviours, which GetDur includes.
// PlayingTime relies on this split to count neither twice.
std::string GetDelay(const EGTimeNodeChoice& node) { return GetStartDelay(node.par().c_tn()); }

// The length runs to the latest end among the behaviours, delay plus duration, since they run side
// by side. Behaviours of 500 after 0 and 1000 after 500 give "1500".
std::string GetDur(const EGTimeNodeChoice& node) {
  const model::CTTimeNodeList* children = ParChildren(node);
  if (children == nullptr || children->eg_time_node_choice_size() == 0) return "1";
  constexpr int64_t kUnboundedDuration = 500;
  // Starting at 1 keeps the result from being 0 or less, whatever the children say.
  int64_t longest = 1;
  for (const EGTimeNodeChoice& child : children->eg_time_node_choice()) {
    // These values stand for a child without a behaviour and for a behaviour without a duration,
    // so such a child adds 1 at most to its delay.
    std::string dur = "1";
    std::string delay = "0";
    if (const CTTLCommonBehaviorData* behavior = FirstBehavior(child)) {
      delay = GetStartDelay(behavior->c_tn());
      if (behavior->c_tn().has_dur()) dur = behavior->c_tn().dur().value();
    }
    if (dur == "STTLTimeIndefinite_indefinite") dur = "500";
    // Times are unsigned 32-bit numbers of milliseconds, read whole: an effect of 4,000 seconds
    // is not a number that does not parse.
    const ErrorOr<int64_t> duration = lexconv::FromBasicString<int64_t>(dur);
    const ErrorOr<int64_t> start = lexconv::FromBasicString<int64_t>(delay);
    // A duration that does not parse counts as 500, like the indefinite one above, but a delay
    // that does not parse counts as 0.
    const int64_t d = duration.ok() ? *duration : kUnboundedDuration;
    const int64_t e = start.ok() ? *start : 0;
    longest = std::max(longest, d + e);
  }
  // Whole digits: six significant digits in the general format would write 1,000,000 and more
  // as "1e+06", which the reader of the length takes for no number, and would round the rest.
  return lexconv::ToBasicString(longest);
}

bool StartsWith(std::string text, std::string prefix) { return text.starts_with(prefix); }

namespace {

// The latest time that the format can write, 4294967295 ms: a time is an unsigned 32-bit number.
constexpr int64_t kLatestTime = std::numeric_limits<uint32_t>::max();

// A time, held to the times that the format can write; text that is no number counts as 0.
int64_t Milliseconds(const std::string& text) {
  // Parsing in 64 bits lets a number above the 32-bit range be read and then clamped. Negative
  // numbers become 0.
  ErrorOr<int64_t> value = lexconv::FromBasicString<int64_t>(text);
  return value.ok() ? std::clamp<int64_t>(*value, 0, kLatestTime) : 0;
}

}  // namespace

// The time from the start of the effect's group to the effect's end: its own delay plus its length
// with repeats and reversal. A length of 1500 repeated 2500 thousandths gives 1 * 2500 + 500 *
// 2500 / 1000 = 3750, and 7500 when it also plays backwards.
int64_t PlayingTime(const EGTimeNodeChoice& effect) {
  const model::CTTLCommonTimeNodeData& own = effect.par().c_tn();
  int64_t length = Milliseconds(GetDur(effect));
  if (own.has_repeat_count()) {
    // A repeat count that is 0 or no number, such as an indefinite one, becomes 0 here and leaves
    // the length at one pass.
    const int64_t thousandths = Milliseconds(own.repeat_count().value());
    // length * thousandths / 1000, in two parts that cannot overflow.
    if (thousandths > 0) length = length / 1000 * thousandths + length % 1000 * thousandths / 1000;
  }
  if (own.auto_rev().value()) length *= 2;
  // The length is capped before the delay is added and the sum once more, so the result stays
  // within the format's range.
  return std::min(kLatestTime, Milliseconds(GetDelay(effect)) + std::min(kLatestTime, length));
}

// Tells where the effect would go without changing the clock. Effects of 500 (click), 800 (with)
// and 200 (after) get the derived starts 0, 0 and 800 when each is added at its derived start, and
// a with effect behind them starts at 800 too.
EffectClock::Place EffectClock::Next(const EGTimeNodeChoice& effect) const {
  const model::STTLTimeNodeType type = effect.par().c_tn().node_type();
  const bool with = type == model::STTLTimeNodeType_withEffect;
  const bool after = type == model::STTLTimeNodeType_afterEffect;
  Place place;
  // A with or after effect that has no click group to join opens one, as HandlerWithEffect and
  // HandlerAfterEffect do. Any type other than these two opens one as well.
  place.opens_click_group = !in_click_group_ || (!with && !after);
  // A with effect normally shares the current group; a start offset of its own forces a separate
  // group, because a group has only one start.
  place.opens_group =
      place.opens_click_group || after || (with && effect.par().c_tn().has_group_start_offset());
  if (place.opens_click_group) {
    // Starts are counted from the beginning of the click group, so its first group begins at 0.
    place.derived_start = 0;
  } else {
    // An after effect waits for the latest end so far, a with effect takes the current group's
    // start. The end can exceed the format's range, being a start plus a playing time, and is
    // capped here.
    place.derived_start = std::min(kLatestTime, after ? group_end_ : group_start_);
  }
  return place;
}

// Must get the place that Next returned for the same effect, before any other Add. `start` is the
// start actually chosen and may differ from the derived one.
void EffectClock::Add(const EGTimeNodeChoice& effect, const Place& place, int64_t start) {
  if (place.opens_click_group) {
    in_click_group_ = true;
    // The end of the previous click group must not reach into the new one, or its after effects
    // would start too late.
    group_end_ = 0;
  }
  // Effects that join a group leave its start alone, so `start` has no influence for them.
  if (place.opens_group) group_start_ = start;
  // The maximum keeps a long earlier effect in force: with ends at 800 and 500 the next after
  // effect still waits for 800.
  group_end_ = std::max(group_end_, group_start_ + PlayingTime(effect));
}

// The offset shifts the derived start: 800 with an offset of 200 gives 1000. Results outside the
// format's range are clamped to its ends.
int64_t GroupStart(const EGTimeNodeChoice& effect, int64_t derived) {
  const model::CTTLCommonTimeNodeData& own = effect.par().c_tn();
  if (!own.has_group_start_offset()) return derived;
  return std::clamp<int64_t>(derived + own.group_start_offset().value(), 0, kLatestTime);
}

namespace {

// The common data that `holder` holds, or null for none; nothing is created.
template <typename Holder>
model::CTTLCommonTimeNodeData* OwnData(Holder* holder) {
  // Asking first matters, because mutable_c_tn alone would add an empty message to a tree that is
  // only being looked through.
  return holder->has_c_tn() ? holder->mutable_c_tn() : nullptr;
}

template <typename Behavior>
model::CTTLCommonTimeNodeData* BehaviorData(Behavior* behavior) {
  return behavior->has_c_bhvr() ? OwnData(behavior->mutable_c_bhvr()) : nullptr;
}

template <typename Medium>
model::CTTLCommonTimeNodeData* MediumData(Medium* medium) {
  return medium->has_c_media_node() ? OwnData(medium->mutable_c_media_node()) : nullptr;
}

}  // namespace

// The common data of whichever kind of node this is, or null when that part has none. Par is asked
// before the media, so for a media-call effect this is the effect's data, and FilterTimeConditions
// has to reach the medium separately.
model::CTTLCommonTimeNodeData* MutableCommonData(EGTimeNodeChoice& node) {
  if (node.has_par()) return OwnData(node.mutable_par());
  if (node.has_seq()) return OwnData(node.mutable_seq());
  if (node.has_excl()) return OwnData(node.mutable_excl());
  if (node.has_audio()) return MediumData(node.mutable_audio());
  if (node.has_video()) return MediumData(node.mutable_video());
  if (node.has_anim()) return BehaviorData(node.mutable_anim());
  if (node.has_anim_clr()) return BehaviorData(node.mutable_anim_clr());
  if (node.has_anim_effect()) return BehaviorData(node.mutable_anim_effect());
  if (node.has_anim_motion()) return BehaviorData(node.mutable_anim_motion());
  if (node.has_anim_rot()) return BehaviorData(node.mutable_anim_rot());
  if (node.has_anim_scale()) return BehaviorData(node.mutable_anim_scale());
  if (node.has_cmd()) return BehaviorData(node.mutable_cmd());
  if (node.has_set()) return BehaviorData(node.mutable_set());
  return nullptr;
}

namespace {

using KeepCondition = std::function<bool(model::CTTLTimeCondition&)>;

// Removes the conditions of the list that `owner` holds in the field of `has`, `list` and `clear`
// which `keep` refuses, and the list where none is left; sets `removed` where any was removed.
template <typename Owner>
void FilterList(Owner& owner, bool (Owner::*has)() const,
                model::CTTLTimeConditionList* (Owner::*list)(), void (Owner::*clear)(),
                const KeepCondition& keep, bool& removed) {
  if (!(owner.*has)()) return;
  auto& conditions = *(owner.*list)()->mutable_cond();
  const int before = conditions.size();
  // `keep` gets a mutable reference and may edit the conditions it accepts; such edits do not
  // count as a removal.
  conditions.erase(std::remove_if(conditions.begin(), conditions.end(),
                                  [&](model::CTTLTimeCondition& c) { return !keep(c); }),
                   conditions.end());
  if (conditions.size() != before) removed = true;
  // A list that was already empty is cleared too, without setting `removed`.
  if (conditions.empty()) (owner.*clear)();
}

void FilterNodeList(model::CTTimeNodeList& list, const KeepCondition& keep, bool& removed) {
  // Calls back into FilterTimeConditions, so the whole subtree is filtered. Child nodes themselves
  // stay, even when they lose their conditions.
  for (EGTimeNodeChoice& child : *list.mutable_eg_time_node_choice()) {
    if (FilterTimeConditions(child, keep)) removed = true;
  }
}

// Covers each place where common data holds conditions: the start and end lists, the single end
// sync condition, and the nodes of both child lists.
void FilterData(model::CTTLCommonTimeNodeData& data, const KeepCondition& keep, bool& removed) {
  using Data = model::CTTLCommonTimeNodeData;
  FilterList(data, &Data::has_st_cond_lst, &Data::mutable_st_cond_lst, &Data::clear_st_cond_lst,
             keep, removed);
  FilterList(data, &Data::has_end_cond_lst, &Data::mutable_end_cond_lst, &Data::clear_end_cond_lst,
             keep, removed);
  // The end sync is one condition and not a list, so a refusal clears the field itself.
  if (data.has_end_sync() && !keep(*data.mutable_end_sync())) {
    data.clear_end_sync();
    removed = true;
  }
  if (data.has_child_tn_lst()) FilterNodeList(*data.mutable_child_tn_lst(), keep, removed);
  if (data.has_sub_tn_lst()) FilterNodeList(*data.mutable_sub_tn_lst(), keep, removed);
}

}  // namespace

// Filters a node and everything below it, and returns whether anything was removed. `removed` is
// only ever set to true on the way, so a later part without removals cannot hide an earlier one.
bool FilterTimeConditions(EGTimeNodeChoice& node, const KeepCondition& keep) {
  using Sequence = model::CTTLTimeNodeSequence;
  bool removed = false;
  // A sequence keeps its conditions for stepping back and forward outside the common data, so they
  // need a pass of their own.
  if (node.has_seq()) {
    Sequence& seq = *node.mutable_seq();
    FilterList(seq, &Sequence::has_prev_cond_lst, &Sequence::mutable_prev_cond_lst,
               &Sequence::clear_prev_cond_lst, keep, removed);
    FilterList(seq, &Sequence::has_next_cond_lst, &Sequence::mutable_next_cond_lst,
               &Sequence::clear_next_cond_lst, keep, removed);
  }
  if (model::CTTLCommonTimeNodeData* data = MutableCommonData(node))
    FilterData(*data, keep, removed);
  // The model keeps the medium that a media-call effect plays beside the effect's own node.
  if (!node.has_par()) return removed;
  // Without a par part the medium was already reached through MutableCommonData; here it would
  // otherwise be left out.
  model::CTTLCommonTimeNodeData* medium = nullptr;
  if (node.has_audio()) medium = MediumData(node.mutable_audio());
  if (node.has_video()) medium = MediumData(node.mutable_video());
  if (medium != nullptr) FilterData(*medium, keep, removed);
  return removed;
}

void SetRootPar(EGTimeNodeChoice& node) {
  model::CTTLCommonTimeNodeData& data = *node.mutable_par()->mutable_c_tn();
  data.set_node_type(model::STTLTimeNodeType_tmRoot);
  data.mutable_dur()->set_value(std::string(kIndefinite));
  data.set_restart(model::STTLTimeNodeRestartType_never);
}

// A first node that exists is returned as it stands, so repeated calls yield the same root. The
// pointer belongs to `timing`.
EGTimeNodeChoice* CreateRootParIfNotExist(model::CTSlideTiming& timing) {
  model::CTTimeNodeList& list = *timing.mutable_tn_lst();
  if (list.eg_time_node_choice_size() > 0) return list.mutable_eg_time_node_choice(0);
  EGTimeNodeChoice* root = list.add_eg_time_node_choice();
  SetRootPar(*root);
  return root;
}

// Returns the sequence of this type and trigger, appended to the root when absent. The pointer
// belongs to `root`, and an existing sequence is not altered.
model::CTTLTimeNodeSequence* CreateSeqIfNoExist(EGTimeNodeChoice& root, std::string_view trigger_id,
                                                model::STTLTimeNodeType seq_type) {
  model::CTTimeNodeList& list = MutableParChildren(root);
  if (model::CTTLTimeNodeSequence* found = FindSeqByTriggerIdAndType(list, trigger_id, seq_type)) {
    return found;
  }
  model::CTTLTimeNodeSequence& seq = *list.add_eg_time_node_choice()->mutable_seq();
  seq.mutable_concurrent()->set_value(true);
  seq.set_next_ac(model::STTLNextActionType_seek);
  model::CTTLCommonTimeNodeData& data = *seq.mutable_c_tn();
  // The node type set here is what the lookup above compares on the next call.
  if (seq_type == model::STTLTimeNodeType_interactiveSeq) {
    data.set_restart(model::STTLTimeNodeRestartType_whenNotActive);
    data.set_fill(model::STTLTimeNodeFillType_hold);
    data.set_node_type(model::STTLTimeNodeType_interactiveSeq);
  } else if (seq_type == model::STTLTimeNodeType_mainSeq) {
    data.mutable_dur()->set_value(std::string(kIndefinite));
    data.set_node_type(model::STTLTimeNodeType_mainSeq);
  }
  // Writes the trigger id into the next condition, which completes what the lookup needs for an
  // interactive sequence.
  CreateConLstIfNotExist(seq, trigger_id, seq_type);
  return &seq;
}

// Fills in only the lists that are absent, so conditions already on a sequence survive.
// Interactive sequences get no condition for stepping back.
void CreateConLstIfNotExist(model::CTTLTimeNodeSequence& seq, std::string_view trigger_id,
                            model::STTLTimeNodeType seq_type) {
  if (!seq.has_prev_cond_lst() && seq_type != model::STTLTimeNodeType_interactiveSeq) {
    AddCondition(*seq.mutable_prev_cond_lst(), "0").set_evt(model::STTLTriggerEvent_onPrev);
  }
  if (seq.has_next_cond_lst()) return;
  model::CTTLTimeCondition& next = AddCondition(*seq.mutable_next_cond_lst(), "0");
  if (seq_type == model::STTLTimeNodeType_interactiveSeq) {
    next.set_evt(model::STTLTriggerEvent_onClick);
    // For an interactive sequence this target is the only place where the trigger id is kept;
    // GetSeqTriggerId reads it from here.
    next.mutable_tgt_el()->mutable_sp_tgt()->mutable_spid()->set_value(std::string(trigger_id));
  } else if (seq_type == model::STTLTimeNodeType_mainSeq) {
    next.set_evt(model::STTLTriggerEvent_onNext);
    next.mutable_tgt_el()->mutable_sld_tgt()->set_value(true);
  }
}

void CreateStartConLstIfNotExist(model::CTTLCommonTimeNodeData& c_tn) {
  // An indefinite delay gives the click group no start time of its own, so it waits until the
  // sequence is advanced.
  if (!c_tn.has_st_cond_lst()) AddCondition(*c_tn.mutable_st_cond_lst(), kIndefinite);
}

// Appends a new group whose only member is a copy of the effect. The list must be that of a click
// group, one level above the effects.
void CreateStartTimeNodeAndCopyFromUnitTimeNode(model::CTTimeNodeList& list,
                                                const EGTimeNodeChoice& effect) {
  EGTimeNodeChoice& group = *list.add_eg_time_node_choice();
  *MutableParChildren(group).add_eg_time_node_choice() = effect;
}

void CreateUnitTimeNodeAndCopyFromUnitTimeNode(model::CTTimeNodeList& list,
                                               const EGTimeNodeChoice& effect) {
  *list.add_eg_time_node_choice() = effect;
}

// Builds two levels around the effect, a click group and a group in it, so that later with and
// after effects find a place to go.
void HandlerClickEffect(model::CTTLTimeNodeSequence& seq, const EGTimeNodeChoice& effect) {
  EGTimeNodeChoice& click = *seq.mutable_c_tn()->mutable_child_tn_lst()->add_eg_time_node_choice();
  model::CTTLCommonTimeNodeData& data = *click.mutable_par()->mutable_c_tn();
  data.set_fill(model::STTLTimeNodeFillType_hold);
  CreateStartConLstIfNotExist(data);
  CreateStartTimeNodeAndCopyFromUnitTimeNode(*data.mutable_child_tn_lst(), effect);
}

void HandlerWithEffect(model::CTTLTimeNodeSequence& seq, const EGTimeNodeChoice& effect) {
  EGTimeNodeChoice* click = LastClickGroup(seq);
  if (click == nullptr) {
    HandlerClickEffect(seq, effect);
    return;
  }
  model::CTTimeNodeList& groups = MutableParChildren(*click);
  // A click group without groups offers nothing to join, so the effect opens its first group.
  if (groups.eg_time_node_choice_size() == 0) {
    CreateStartTimeNodeAndCopyFromUnitTimeNode(groups, effect);
    return;
  }
  EGTimeNodeChoice& group =
      *groups.mutable_eg_time_node_choice(groups.eg_time_node_choice_size() - 1);
  // Joining the last group is what makes the effect start together with the one before it.
  CreateUnitTimeNodeAndCopyFromUnitTimeNode(MutableParChildren(group), effect);
}

// Opens a new group in the last click group, so the effect follows the earlier groups without
// another click.
void HandlerAfterEffect(model::CTTLTimeNodeSequence& seq, const EGTimeNodeChoice& effect) {
  EGTimeNodeChoice* click = LastClickGroup(seq);
  if (click == nullptr) {
    HandlerClickEffect(seq, effect);
    return;
  }
  CreateStartTimeNodeAndCopyFromUnitTimeNode(MutableParChildren(*click), effect);
}

// Walks the three levels that the Handler functions build and returns the effects in playing
// order. A level without children is skipped. The sequence is not const because the walk creates
// its child list when absent.
std::vector<std::shared_ptr<EGTimeNodeChoice>> GetAllUnitTimeNodeFromSeq(
    model::CTTLTimeNodeSequence& seq) {
  std::vector<std::shared_ptr<EGTimeNodeChoice>> effects;
  for (const EGTimeNodeChoice& click :
       seq.mutable_c_tn()->mutable_child_tn_lst()->eg_time_node_choice()) {
    const model::CTTimeNodeList* groups = ParChildren(click);
    if (groups == nullptr) continue;
    for (const EGTimeNodeChoice& group : groups->eg_time_node_choice()) {
      const model::CTTimeNodeList* members = ParChildren(group);
      if (members == nullptr) continue;
      for (const EGTimeNodeChoice& effect : members->eg_time_node_choice()) {
        // Each entry is a copy, so changing it does not change the sequence, and it stays valid
        // after the tree is gone.
        effects.push_back(std::make_shared<EGTimeNodeChoice>(effect));
      }
    }
  }
  return effects;
}

}  // namespace brevane::docs::core::slide
