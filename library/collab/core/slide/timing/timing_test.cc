/*
 * Checks the timing tree helpers and TimingManager on small trees built in memory. Effect and
 * MediaCall make the input nodes; the utility tests read them or append them to sequences through
 * the Handler functions, then compare the nesting of click groups, groups and effects. The manager
 * tests address effects by trigger id and index, so a step depends on the order that the calls
 * before it left behind. The last test joins both halves by rebuilding a tree from a manager's
 * units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/slide/timing/timing_manager.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

using model::EGTimeNodeChoice;

// An effect of one `set` behaviour on `shape`, lasting `dur` after `delay`.
EGTimeNodeChoice Effect(const std::string& shape, model::STTLTimeNodeType type,
                        const std::string& dur = "500", const std::string& delay = "0") {
  // The delay goes on the behaviour's own c_tn, not on the effect's. GetDur therefore counts it,
  // while GetDelay, which reads the effect's start condition, would still give "0".
  EGTimeNodeChoice effect;
  model::CTTLCommonTimeNodeData& data = *effect.mutable_par()->mutable_c_tn();
  data.set_node_type(type);
  model::CTTLCommonBehaviorData& behavior =
      *data.mutable_child_tn_lst()->add_eg_time_node_choice()->mutable_set()->mutable_c_bhvr();
  behavior.mutable_tgt_el()->mutable_sp_tgt()->mutable_spid()->set_value(shape);
  behavior.mutable_c_tn()->mutable_dur()->set_value(dur);
  behavior.mutable_c_tn()->mutable_st_cond_lst()->add_cond()->mutable_delay()->set_value(delay);
  return effect;
}

// A media-call effect carries its video beside the par part. Having both keeps
// UnitTimeNodeOnlyHasMedia false for it, and gives SetAnimationProperties a medium to register.
EGTimeNodeChoice MediaCall(const std::string& shape) {
  EGTimeNodeChoice effect = Effect(shape, model::STTLTimeNodeType_clickEffect);
  effect.mutable_par()->mutable_c_tn()->set_preset_class(
      model::STTLTimeNodePresetClassType_mediacall);
  effect.mutable_video()
      ->mutable_c_media_node()
      ->mutable_tgt_el()
      ->mutable_sp_tgt()
      ->mutable_spid()
      ->set_value(shape);
  return effect;
}

TEST(TimingUtilsTest, ReadersFallBackWhereTheTreeIsSilent) {
  // The indefinite duration counts as 500, so 500 + 250 gives 750.
  EXPECT_EQ(GetDur(Effect("s", model::STTLTimeNodeType_clickEffect, "STTLTimeIndefinite_indefinite",
                          "250")),
            "750");
  // This text is not a number either, and takes the same 500 through the failed parse instead of
  // the explicit comparison.
  EXPECT_EQ(GetDur(Effect("s", model::STTLTimeNodeType_clickEffect, "kIndefinite", "250")), "750");
  // Two behaviours that end at 500 + 0 and at 1000 + 500. The later end, 1500, is the length; the
  // two are not added up to 2000.
  EGTimeNodeChoice two = Effect("s", model::STTLTimeNodeType_clickEffect, "500", "0");
  *two.mutable_par()->mutable_c_tn()->mutable_child_tn_lst()->add_eg_time_node_choice() =
      Effect("s", model::STTLTimeNodeType_clickEffect, "1000", "500")
          .par()
          .c_tn()
          .child_tn_lst()
          .eg_time_node_choice(0);
  EXPECT_EQ(GetDur(two), "1500");
  // Times of a million milliseconds and more, up to the largest that the file format holds, are
  // written whole.
  EXPECT_EQ(GetDur(Effect("s", model::STTLTimeNodeType_clickEffect, "1000000", "0")), "1000000");
  // The sum is larger than an unsigned 32-bit number can hold, so this also pins the 64-bit
  // arithmetic of GetDur.
  EXPECT_EQ(GetDur(Effect("s", model::STTLTimeNodeType_clickEffect, "4294967295", "1234567")),
            "4296201862");
  // A node without children has the length "1", not "0", and without a start condition the delay
  // "0".
  EXPECT_EQ(GetDur(EGTimeNodeChoice()), "1");
  EXPECT_EQ(GetDelay(EGTimeNodeChoice()), "0");

  // The first behaviour decides the shape even when it names no target. The second child does name
  // "later", and the expected empty id shows that the search does not go on to it.
  EGTimeNodeChoice untargeted = Effect("s", model::STTLTimeNodeType_clickEffect);
  model::CTTimeNodeList& children =
      *untargeted.mutable_par()->mutable_c_tn()->mutable_child_tn_lst();
  children.mutable_eg_time_node_choice(0)->mutable_set()->mutable_c_bhvr()->clear_tgt_el();
  *children.add_eg_time_node_choice() = Effect("later", model::STTLTimeNodeType_clickEffect)
                                            .par()
                                            .c_tn()
                                            .child_tn_lst()
                                            .eg_time_node_choice(0);
  EXPECT_EQ(GetShapeIdByNode(untargeted), "");

  EGTimeNodeChoice media;
  // Without a par part the node is only media, and the id comes from the medium's target. The
  // video is asked before the audio.
  media.mutable_audio()
      ->mutable_c_media_node()
      ->mutable_tgt_el()
      ->mutable_sp_tgt()
      ->mutable_spid()
      ->set_value("audio");
  media.mutable_video()
      ->mutable_c_media_node()
      ->mutable_tgt_el()
      ->mutable_sp_tgt()
      ->mutable_spid()
      ->set_value("video");
  EXPECT_EQ(GetShapeIdByNode(media), "video");
  EXPECT_TRUE(UnitTimeNodeOnlyHasMedia(media));
  EGTimeNodeChoice seq_only;
  // A sequence is not an effect: with neither par nor media the node counts as empty.
  seq_only.mutable_seq();
  EXPECT_TRUE(IsEmptyUnitTimeNode(seq_only));
  EXPECT_TRUE(StartsWith("media_s1", "media_"));
  EXPECT_FALSE(StartsWith("media", "media_"));
}

TEST(TimingUtilsTest, BuildersMakeOneSequencePerTrigger) {
  EGTimeNodeChoice root;
  SetRootPar(root);
  model::CTTLTimeNodeSequence* interactive =
      CreateSeqIfNoExist(root, "shape", model::STTLTimeNodeType_interactiveSeq);
  // The second call must find the first sequence by type and trigger id and return the same
  // object, not append a twin.
  EXPECT_EQ(CreateSeqIfNoExist(root, "shape", model::STTLTimeNodeType_interactiveSeq), interactive);
  // An interactive sequence is started by a click on its trigger shape and gets no condition for
  // stepping back, unlike the main one below.
  EXPECT_FALSE(interactive->has_prev_cond_lst());
  EXPECT_EQ(interactive->next_cond_lst().cond(0).evt(), model::STTLTriggerEvent_onClick);
  EXPECT_EQ(GetSeqTriggerId(interactive), "shape");

  // The same root now takes a second sequence, because neither the type nor the trigger id matches
  // the interactive one.
  model::CTTLTimeNodeSequence* main =
      CreateSeqIfNoExist(root, std::string(kDefaultTriggerId), model::STTLTimeNodeType_mainSeq);
  EXPECT_TRUE(main->concurrent().value());
  EXPECT_EQ(main->next_ac(), model::STTLNextActionType_seek);
  EXPECT_EQ(main->c_tn().dur().value(), "kIndefinite");
  EXPECT_EQ(main->prev_cond_lst().cond(0).evt(), model::STTLTriggerEvent_onPrev);
  EXPECT_TRUE(main->next_cond_lst().cond(0).tgt_el().sld_tgt().value());
  EXPECT_EQ(root.par().c_tn().child_tn_lst().eg_time_node_choice_size(), 2);

  // "a" and "b" each open a click group. "c" joins the group that holds "b", and "d" opens a
  // second group in the click group of "b".
  HandlerClickEffect(*main, Effect("a", model::STTLTimeNodeType_clickEffect));
  HandlerClickEffect(*main, Effect("b", model::STTLTimeNodeType_clickEffect));
  HandlerWithEffect(*main, Effect("c", model::STTLTimeNodeType_withEffect));
  HandlerAfterEffect(*main, Effect("d", model::STTLTimeNodeType_afterEffect));
  const model::CTTimeNodeList& clicks = main->c_tn().child_tn_lst();
  ASSERT_EQ(clicks.eg_time_node_choice_size(), 2);
  // The second click group holds two groups, {b, c} and {d}.
  const model::CTTimeNodeList& groups = clicks.eg_time_node_choice(1).par().c_tn().child_tn_lst();
  ASSERT_EQ(groups.eg_time_node_choice_size(), 2);
  EXPECT_EQ(groups.eg_time_node_choice(0).par().c_tn().child_tn_lst().eg_time_node_choice_size(),
            2);
  std::vector<std::string> targets;
  // Flattening walks click groups, then groups, then effects, and so gives back the order in which
  // the effects were appended.
  for (const auto& effect : GetAllUnitTimeNodeFromSeq(*main)) {
    targets.push_back(GetShapeIdByNode(*effect));
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"a", "b", "c", "d"}));

  model::CTSlideTiming timing;
  // The first call creates the root and marks it as tmRoot; the second must return that same node.
  const EGTimeNodeChoice* made = CreateRootParIfNotExist(timing);
  EXPECT_EQ(made->par().c_tn().node_type(), model::STTLTimeNodeType_tmRoot);
  EXPECT_EQ(CreateRootParIfNotExist(timing), made);
}

// A with or after effect on a sequence without a click group gets a click group of its own.
TEST(TimingUtilsTest, AnEffectWithoutAClickGroupStartsOne) {
  // Both handlers take the same way out when the sequence has no click group, so one body checks
  // the two types.
  for (const model::STTLTimeNodeType type :
       {model::STTLTimeNodeType_withEffect, model::STTLTimeNodeType_afterEffect}) {
    EGTimeNodeChoice root;
    SetRootPar(root);
    model::CTTLTimeNodeSequence& main =
        *CreateSeqIfNoExist(root, std::string(kDefaultTriggerId), model::STTLTimeNodeType_mainSeq);
    if (type == model::STTLTimeNodeType_withEffect) {
      HandlerWithEffect(main, Effect("w", type));
    } else {
      HandlerAfterEffect(main, Effect("w", type));
    }
    EXPECT_EQ(main.c_tn().child_tn_lst().eg_time_node_choice_size(), 1) << type;
    const auto effects = GetAllUnitTimeNodeFromSeq(main);
    // The size must be asserted before effects[0] is read, since a failed EXPECT would go on to an
    // element that is not there.
    ASSERT_EQ(effects.size(), 1u) << type;
    EXPECT_EQ(GetShapeIdByNode(*effects[0]), "w");
  }
}

// The shape ids of a unit in sequence order, as given when the effects were added and not as their
// time nodes name them. A trigger id without a unit gives an empty list, just like an empty unit,
// so tests that must tell the two apart ask the manager directly.
std::vector<std::string> ShapesOf(const TimingManager& timing, const std::string& trigger) {
  std::vector<std::string> shapes;
  const auto unit = timing.GetSeqByTriggerId(trigger);
  if (!unit) return shapes;
  for (const auto& node : unit->anim_nodes) {
    shapes.push_back(node->shape_id());
  }
  return shapes;
}

TEST(TimingManagerTest, EffectsAreAddedMovedAndRemoved) {
  TimingManager timing;
  const std::string main(kDefaultTriggerId);
  // The current length is the insertion index, so each effect lands at the end; the first call
  // finds no unit and makes it.
  for (const char* shape : {"A", "B", "C", "D"}) {
    timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq,
                        static_cast<int>(ShapesOf(timing, main).size()), shape);
  }
  EXPECT_EQ(ShapesOf(timing, main), (std::vector<std::string>{"A", "B", "C", "D"}));
  // The index 9 lies outside the list of four, so "X" is not inserted, and the differing type does
  // not replace that of an existing unit.
  timing.AddAnimation(main, model::STTLTimeNodeType_interactiveSeq, 9, "X");
  EXPECT_EQ(timing.GetSeqByTriggerId(main)->seq_type, model::STTLTimeNodeType_mainSeq);
  // The target index is the effect's place after the move: A goes from 0 to 2, and B and C shift
  // down by one.
  timing.MoveAnimation(main, main, {}, model::STTLTimeNodeType_mainSeq, 0, 2);
  EXPECT_EQ(ShapesOf(timing, main), (std::vector<std::string>{"B", "C", "A", "D"}));
  // The rotation the other way: D goes from 3 to 1, and C and A shift up by one.
  timing.MoveAnimation(main, main, {}, model::STTLTimeNodeType_mainSeq, 3, 1);
  EXPECT_EQ(ShapesOf(timing, main), (std::vector<std::string>{"B", "D", "C", "A"}));
  // Between units the effect leaves its source, and the unit "trigger" is made to take it.
  timing.MoveAnimation(main, "trigger", {}, model::STTLTimeNodeType_interactiveSeq, 0, 0);
  EXPECT_EQ(ShapesOf(timing, "trigger"), (std::vector<std::string>{"B"}));
  // The source does not exist, so nothing moves, yet the target unit is still made.
  timing.MoveAnimation("missing", "other", {}, model::STTLTimeNodeType_interactiveSeq, 0, 0);
  EXPECT_TRUE(timing.UnitTimeNodeMapContains("other"));
  // Taking out the last effect leaves the unit in place with an empty list.
  timing.RemoveAnimation("trigger", 0);
  EXPECT_TRUE(timing.GetSeqByTriggerId("trigger")->anim_nodes.empty());
  // An index outside the list must be ignored; the call only has to return.
  timing.RemoveAnimation("trigger", 5);
}

TEST(TimingManagerTest, MediaCallsAreCountedPerShape) {
  TimingManager timing;
  const std::string main(kDefaultTriggerId);
  timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq, 0, "v");
  timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq, 1, "v");
  // AddAnimation has to come first, because setting properties fills an existing effect and does
  // not insert one.
  timing.SetAnimationProperties(MediaCall("v"), main, {}, 0, "v");
  timing.SetAnimationProperties(MediaCall("v"), main, {}, 1, "v");
  // Two effects play the media of one shape: the count is 2, but the media unit holds a single
  // node.
  EXPECT_EQ(timing.MediaRefCount("media_v"), 2);
  EXPECT_EQ(timing.GetSeqByTriggerId("media_v")->anim_nodes.size(), 1u);
  // The video now belongs to the media unit, and the effect in the main sequence no longer carries
  // it.
  EXPECT_FALSE(timing.GetSeqByTriggerId(main)->anim_nodes[0]->time_node()->has_video());

  // Setting an empty node releases this effect's share. The count falls from 2 to 1, and the media
  // unit must outlive it.
  timing.SetAnimationProperties(EGTimeNodeChoice(), main, {}, 0, "v");
  EXPECT_EQ(timing.MediaRefCount("media_v"), 1);
  // Releasing the last share removes the media unit, while both effects keep their places in the
  // main sequence.
  timing.SetAnimationProperties(EGTimeNodeChoice(), main, {}, 1, "v");
  EXPECT_FALSE(timing.UnitTimeNodeMapContains("media_v"));
  EXPECT_EQ(timing.GetSeqByTriggerId(main)->anim_nodes.size(), 2u);

  // A media unit that an add made has no count, which reads as 0.
  timing.AddAnimation("media_w", model::STTLTimeNodeType_interactiveSeq, 0, "w");
  timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq, 0, "w");
  // Registering starts the count at 1 although the media unit was there before.
  timing.SetAnimationProperties(MediaCall("w"), main, {}, 0, "w");
  EXPECT_EQ(timing.MediaRefCount("media_w"), 1);
  // A missing unit and an index past the three effects of the main sequence are both ignored.
  timing.SetAnimationProperties(MediaCall("w"), "no unit", {}, 0, "w");
  timing.SetAnimationProperties(MediaCall("w"), main, {}, 7, "w");
}

TEST(TimingManagerTest, RebuildTimeRootNodeGroupsEffectsByType) {
  // Without units the root is still built, but it gets no child list at all.
  EXPECT_FALSE(
      RebuildTimeRootNode(std::make_shared<UnitTimeNodeMap>())->par().c_tn().has_child_tn_lst());
  TimingManager timing;
  const std::string main(kDefaultTriggerId);
  // Click, with and after in this order should give one click group with two groups: the click and
  // with effects share the first, and the after effect has the second.
  const std::vector<model::STTLTimeNodeType> types = {model::STTLTimeNodeType_clickEffect,
                                                      model::STTLTimeNodeType_withEffect,
                                                      model::STTLTimeNodeType_afterEffect};
  for (int index = 0; index < 3; ++index) {
    timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq, index, "s");
    timing.SetAnimationProperties(Effect("s", types[index]), main, {}, index, "s");
  }
  const auto root = RebuildTimeRootNode(timing.unit_time_node_map());
  const auto& sequences = root->par().c_tn().child_tn_lst();
  ASSERT_EQ(sequences.eg_time_node_choice_size(), 1);
  const auto& clicks = sequences.eg_time_node_choice(0).seq().c_tn().child_tn_lst();
  ASSERT_EQ(clicks.eg_time_node_choice_size(), 1);
  const auto& groups = clicks.eg_time_node_choice(0).par().c_tn().child_tn_lst();
  ASSERT_EQ(groups.eg_time_node_choice_size(), 2);
  EXPECT_EQ(groups.eg_time_node_choice(0).par().c_tn().child_tn_lst().eg_time_node_choice_size(),
            2);
}

}  // namespace
}  // namespace brevane::docs::core::slide
