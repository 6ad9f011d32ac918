#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// The timing tree of a slide (p:timing): a root parallel node whose children are the sequences;
// a sequence's children are its click groups, a click group's children its groups, and a group's
// children the effects that start together. An effect is a node with `par` whose common data
// carries its type, preset class, start conditions and behaviours.
//
// Readers never change the node they read. Builders change the tree in place and hand back
// pointers into it, which stay valid while the nodes they point at are not removed or moved.

inline constexpr std::string_view kDefaultTriggerId = "kDefaultTriggerId";
inline constexpr std::string_view kIndefinite = "kIndefinite";
inline constexpr std::string_view KMediaTriggerIdPrefix = "media_";

// kDefaultTriggerId for a main sequence, the id of the shape whose click starts an interactive
// sequence, and "" for any other sequence or a missing link.
std::string GetSeqTriggerId(const model::CTTLTimeNodeSequence* seq);
// The first sequence of the list with this trigger id and type (0 for a sequence without common
// data), or null.
model::CTTLTimeNodeSequence* FindSeqByTriggerIdAndType(model::CTTimeNodeList& list,
                                                       std::string_view trigger_id,
                                                       model::STTLTimeNodeType seq_type);
// The shape that an effect, or a media-only node, animates; "" when the tree does not say.
std::string GetShapeIdByNode(const model::EGTimeNodeChoice& node);
model::STTLTimeNodePresetClassType GetPresetClassByNode(const model::EGTimeNodeChoice& node);
// Audio or video and no `par`.
bool UnitTimeNodeOnlyHasMedia(const model::EGTimeNodeChoice& node);
// None of `par`, `audio` and `video`.
bool IsEmptyUnitTimeNode(const model::EGTimeNodeChoice& node);
// The delay of the first start condition as written, or "0".
std::string GetStartDelay(const model::CTTLCommonTimeNodeData& data);
// The effect's own start delay, or "0".
std::string GetDelay(const model::EGTimeNodeChoice& node);
// The start delay of a behaviour (its c_bhvr), or "0".
template <typename Behavior>
std::string GetDelayFromBehavior(const Behavior& behavior) {
  return GetStartDelay(behavior.c_bhvr().c_tn());
}
// The length of an effect in milliseconds: the longest duration plus delay of its behaviours,
// counting an unbounded or unreadable duration as 500 and never less than 1.
std::string GetDur(const model::EGTimeNodeChoice& node);
bool StartsWith(std::string text, std::string prefix);

// When `effect` ends, in milliseconds from the start of its group: after its own delay, the
// length of its behaviours (GetDur), times the repeats of the effect, which count in thousandths,
// and twice that where each pass plays back in reverse. An effect that repeats without end counts
// once. Times are held to the latest that the format can write, 4294967295 ms, and so are the
// starts of groups below.
int64_t PlayingTime(const model::EGTimeNodeChoice& effect);

// How the effects of one sequence fall into click groups and groups, and when each group starts,
// as the export writes them: a click effect, and the first effect of all, opens a click group; an
// after effect opens a group in it that starts when the groups before it end, the latest end of
// their effects; a with effect joins the group of the effect before it, unless it keeps a
// `group_start_offset`, which makes it open a group that starts that far from the start of the
// group before it. An effect of another kind, or of none, is placed as a click effect is. Times
// count in milliseconds from the start of the click group. The import runs the same clock over
// the effects that it reads: a group that a file starts at a time of its own keeps its distance
// from the derived start in the `group_start_offset` of the effect that opens it, so that it comes
// back as written and still follows the effects before it when those change.
class EffectClock {
 public:
  struct Place {
    bool opens_click_group = false;
    bool opens_group = false;
    // Of a group that the effect opens: its start, derived from the groups before it. Of a with
    // effect that joins a group: the start of that group.
    int64_t derived_start = 0;
  };

  // Where the next effect of the sequence goes; nothing changes before Add.
  Place Next(const model::EGTimeNodeChoice& effect) const;
  // Adds the next effect at `place`; a group that it opens starts at `start`.
  void Add(const model::EGTimeNodeChoice& effect, const Place& place, int64_t start);

 private:
  bool in_click_group_ = false;
  // Of the current group, in its click group: its start, and the latest end of the effects so far.
  int64_t group_start_ = 0;
  int64_t group_end_ = 0;
};

// The start of the group that `effect` opens: `derived`, moved by the effect's
// `group_start_offset`, never before the start of the click group nor past the latest time.
int64_t GroupStart(const model::EGTimeNodeChoice& effect, int64_t derived);

// The common data of `node`, whatever its kind (a container, a medium or a behaviour), or null for
// a node of no kind or without common data; nothing is created.
model::CTTLCommonTimeNodeData* MutableCommonData(model::EGTimeNodeChoice& node);

// Calls `keep` with every condition of `node` and of the nodes below it, the medium that the model
// keeps beside a media-call effect included: start and end conditions, end synchronisations and a
// sequence's previous and next conditions. A condition for which it
// returns false is removed, and so is a list that this leaves empty, since a list holds at least
// one condition. Returns whether any condition was removed.
bool FilterTimeConditions(model::EGTimeNodeChoice& node,
                          const std::function<bool(model::CTTLTimeCondition&)>& keep);

// Makes `node` a root time node: tmRoot, lasting kIndefinite, never restarting.
void SetRootPar(model::EGTimeNodeChoice& node);
// The first node of the timing's list, made a root when the list is empty.
model::EGTimeNodeChoice* CreateRootParIfNotExist(model::CTSlideTiming& timing);
// The sequence under `root` with this trigger and type, appended when missing.
model::CTTLTimeNodeSequence* CreateSeqIfNoExist(model::EGTimeNodeChoice& root,
                                                std::string_view trigger_id,
                                                model::STTLTimeNodeType seq_type);
void CreateConLstIfNotExist(model::CTTLTimeNodeSequence& seq, std::string_view trigger_id,
                            model::STTLTimeNodeType seq_type);
void CreateStartConLstIfNotExist(model::CTTLCommonTimeNodeData& c_tn);
// Appends a group that holds a copy of `effect`.
void CreateStartTimeNodeAndCopyFromUnitTimeNode(model::CTTimeNodeList& list,
                                                const model::EGTimeNodeChoice& effect);
void CreateUnitTimeNodeAndCopyFromUnitTimeNode(model::CTTimeNodeList& list,
                                               const model::EGTimeNodeChoice& effect);
// Place a copy of an effect: opening a click group, into the last group of the last click group,
// or as a new group of the last click group. The last two open what is missing.
void HandlerClickEffect(model::CTTLTimeNodeSequence& seq, const model::EGTimeNodeChoice& effect);
void HandlerWithEffect(model::CTTLTimeNodeSequence& seq, const model::EGTimeNodeChoice& effect);
void HandlerAfterEffect(model::CTTLTimeNodeSequence& seq, const model::EGTimeNodeChoice& effect);
// Copies of every effect of a sequence, in tree order.
std::vector<std::shared_ptr<model::EGTimeNodeChoice>> GetAllUnitTimeNodeFromSeq(
    model::CTTLTimeNodeSequence& seq);

}  // namespace brevane::docs::core::slide
