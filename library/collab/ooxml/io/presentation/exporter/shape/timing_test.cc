/*
 * Builds small timing maps by hand, exports them and reads the resulting tree back level by level.
 * `Effect` makes one animation node, `Unit` lines such nodes up under a sequence type, and a map
 * keyed by trigger goes to `PackTimingToSlideTiming`. The result nests as root, sequence, click
 * group, inner group, effect, and `Children` and `Delay` step down through those levels. The last
 * two tests put shapes on a slide first, because the target check and the filter look shapes up
 * there. The tests share no state but the constant `kMain`.
 */
#include "collab/ooxml/io/presentation/exporter/shape/timing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/slide/page/page_kinds.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

namespace pb = core::slide::mutation::pb;

// An effect of `type` on `shape` whose behaviour lasts `dur` ms after the effect's own `delay`.
std::shared_ptr<model::EGTimeNodeChoice> Effect(model::STTLTimeNodeType type,
                                                const std::string& shape, int dur = 500,
                                                int delay = 0) {
  // The effect is the outer p:par and its one child is the behaviour. The delay sits on the outer
  // node and the duration on the inner one, so an exporter that wants the end of the effect has to
  // add the two: a delay of 500 and a duration of 500 end at 1000.
  auto effect = std::make_shared<model::EGTimeNodeChoice>();
  model::CTTLCommonTimeNodeData& c_tn = *effect->mutable_par()->mutable_c_tn();
  c_tn.set_node_type(type);
  // This start condition is always present, so a test that adds conditions of its own finds them
  // from index 1 on.
  c_tn.mutable_st_cond_lst()->add_cond()->mutable_delay()->set_value(std::to_string(delay));
  auto& behavior = *c_tn.mutable_child_tn_lst()->add_eg_time_node_choice()->mutable_anim_effect();
  behavior.mutable_c_bhvr()->mutable_c_tn()->mutable_dur()->set_value(std::to_string(dur));
  // The target hangs on the behaviour, two levels below the effect, so a check of targets has to
  // descend through the child list to reach it.
  behavior.mutable_c_bhvr()->mutable_tgt_el()->mutable_sp_tgt()->mutable_spid()->set_value(shape);
  return effect;
}

// The order of `effects` becomes the order of the nodes, which matters because with and after
// effects are placed relative to what comes before them. An empty list gives an entry that has a
// sequence type but no nodes, a case that several tests need.
core::slide::UnitTimeNodeStruct Unit(
    model::STTLTimeNodeType seq_type,
    const std::vector<std::shared_ptr<model::EGTimeNodeChoice>>& effects) {
  core::slide::UnitTimeNodeStruct unit{.seq_type = seq_type};
  for (const auto& effect : effects) {
    unit.anim_nodes.push_back(std::make_shared<core::slide::AnimNode>(effect, "a"));
  }
  return unit;
}

// The key under which the tests file the main sequence. Conditions that refer to that sequence
// name it by this same string, in `sequence_trigger_id`.
const std::string kMain(core::slide::kDefaultTriggerId);

// The children of a node's p:par/p:cTn.
const model::CTTimeNodeList& Children(const model::EGTimeNodeChoice& node) {
  // The result is a reference into `node`, so the message that holds it must outlive its use. On a
  // node without a p:par, protobuf hands out the default message, which reads as an empty list;
  // hence the tests assert sizes before they index.
  return node.par().c_tn().child_tn_lst();
}

// Reads the first start condition without a check, so the group must have one. The value is text,
// since it may be a number of milliseconds or "indefinite".
std::string Delay(const model::EGTimeNodeChoice& group) {
  return group.par().c_tn().st_cond_lst().cond(0).delay().value();
}

// Traces two clicks. In the first, the click effect ends at 500 and the with effect at 500 + 500 =
// 1000, so the after effect opens its group at the later end, 1000. In the second, the click
// effect lasts 100 and the after effect opens its group at 100.
TEST(TimingExportTest, EffectsFallIntoClickWithAndAfterGroups) {
  using enum model::STTLTimeNodeType;
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(kMain,
                 Unit(STTLTimeNodeType_mainSeq, {Effect(STTLTimeNodeType_clickEffect, "a", 500),
                                                 Effect(STTLTimeNodeType_withEffect, "a", 500, 500),
                                                 Effect(STTLTimeNodeType_afterEffect, "a"),
                                                 Effect(STTLTimeNodeType_clickEffect, "a", 100),
                                                 Effect(STTLTimeNodeType_afterEffect, "a")}));
  model::CTSlideTiming timing;
  ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
  const model::CTTLCommonTimeNodeData& root = timing.tn_lst().eg_time_node_choice(0).par().c_tn();
  EXPECT_EQ(root.node_type(), STTLTimeNodeType_tmRoot);
  EXPECT_EQ(root.dur().value(), "indefinite");
  ASSERT_EQ(root.child_tn_lst().eg_time_node_choice_size(), 1);
  const model::CTTLTimeNodeSequence& seq = root.child_tn_lst().eg_time_node_choice(0).seq();
  EXPECT_TRUE(seq.concurrent().value());
  EXPECT_EQ(seq.c_tn().node_type(), STTLTimeNodeType_mainSeq);
  // The main sequence steps back and forward on events of the slide itself, so its conditions
  // target the slide and not a shape, unlike an interactive sequence.
  EXPECT_EQ(seq.prev_cond_lst().cond(0).evt(), model::STTLTriggerEvent_onPrev);
  EXPECT_TRUE(seq.next_cond_lst().cond(0).tgt_el().has_sld_tgt());
  const auto& clicks = seq.c_tn().child_tn_lst().eg_time_node_choice();
  ASSERT_EQ(clicks.size(), 2);
  // An indefinite delay means that the group does not start by itself but waits for the sequence
  // to be advanced.
  EXPECT_EQ(Delay(clicks[0]), "indefinite");
  // The first click group: a with-group of two effects, then an after-group from 1000 ms.
  const auto& first = Children(clicks[0]).eg_time_node_choice();
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(Delay(first[0]), "0");
  EXPECT_EQ(Children(first[0]).eg_time_node_choice_size(), 2);
  EXPECT_EQ(Delay(first[1]), "1000");
  EXPECT_EQ(Children(first[1]).eg_time_node_choice_size(), 1);
  // Times count from the start of their click group.
  const auto& second = Children(clicks[1]).eg_time_node_choice();
  ASSERT_EQ(second.size(), 2);
  // Counted from the start of the sequence this would be 1600, as the first click group ends at
  // 1000 + 500. The expected 100 shows that the running time starts again at zero with each click
  // effect.
  EXPECT_EQ(Delay(second[1]), "100");
}

// Each after effect starts when the group before it ends, and a with effect joins its group.
TEST(TimingExportTest, AfterEffectsFollowOneAnother) {
  using enum model::STTLTimeNodeType;
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(kMain,
                 Unit(STTLTimeNodeType_mainSeq, {Effect(STTLTimeNodeType_afterEffect, "a", 500),
                                                 Effect(STTLTimeNodeType_afterEffect, "a", 500),
                                                 Effect(STTLTimeNodeType_withEffect, "a", 500, 200),
                                                 Effect(STTLTimeNodeType_afterEffect, "a")}));
  model::CTSlideTiming timing;
  ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
  const auto& seq = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice(0).seq();
  // No effect here is a click effect, yet the effects still need a click group to hold them, so
  // the first one opens it and the others stay in it.
  ASSERT_EQ(seq.c_tn().child_tn_lst().eg_time_node_choice_size(), 1);
  const auto& groups = Children(seq.c_tn().child_tn_lst().eg_time_node_choice(0));
  ASSERT_EQ(groups.eg_time_node_choice_size(), 3);
  // Pairs of start and number of effects. The second group starts at 500 and holds an after effect
  // that lasts 500 and a with effect that ends at 200 + 500 = 700. The longer one decides, so the
  // third group starts at 500 + 700 = 1200.
  const std::vector<std::pair<std::string, int>> expected = {{"0", 1}, {"500", 2}, {"1200", 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Delay(groups.eg_time_node_choice(i)), expected[i].first);
    EXPECT_EQ(Children(groups.eg_time_node_choice(i)).eg_time_node_choice_size(),
              expected[i].second);
  }
}

// An effect that repeats, or plays back in reverse too, ends after all of its passes; its own delay
// is not repeated.
TEST(TimingExportTest, AfterEffectsWaitForTheRepeatsOfTheEffectBefore) {
  using enum model::STTLTimeNodeType;
  // Repeat counts are in thousandths of a pass, so "2500" is two and a half passes: 500 * 2.5 =
  // 1250. Playing back doubles a pass and the delay is added once: 100 + 500 * 2 * 2 = 2100. An
  // indefinite repeat has no end to wait for, so it counts as a single pass of 500.
  const struct {
    std::string repeat_count;
    bool auto_rev;
    int delay;
    std::string after;
  } cases[] = {
      {"3000", false, 0, "1500"}, {"2500", false, 0, "1250"},      {"2000", true, 100, "2100"},
      {"", true, 0, "1000"},      {"indefinite", false, 0, "500"}, {"", false, 0, "500"},
  };
  for (const auto& c : cases) {
    auto repeated = Effect(STTLTimeNodeType_clickEffect, "a", 500, c.delay);
    model::CTTLCommonTimeNodeData& own = *repeated->mutable_par()->mutable_c_tn();
    if (!c.repeat_count.empty()) own.mutable_repeat_count()->set_value(c.repeat_count);
    if (c.auto_rev) own.mutable_auto_rev()->set_value(true);
    core::slide::UnitTimeNodeMap map;
    map.TryEmplace(kMain, Unit(STTLTimeNodeType_mainSeq,
                               {repeated, Effect(STTLTimeNodeType_afterEffect, "a")}));
    model::CTSlideTiming timing;
    ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
    const auto& seq = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice(0).seq();
    const auto& groups = Children(seq.c_tn().child_tn_lst().eg_time_node_choice(0));
    ASSERT_EQ(groups.eg_time_node_choice_size(), 2);
    EXPECT_EQ(Delay(groups.eg_time_node_choice(1)), c.after) << c.repeat_count << " " << c.auto_rev;
  }
}

// A group that the file started at a time of its own keeps its distance from the end of the effect
// before it, also when that effect has changed since, and never starts before its click group.
TEST(TimingExportTest, AGroupsOwnStartFollowsTheEffectBeforeIt) {
  using enum model::STTLTimeNodeType;
  // For an after effect the offset counts from the end of the effect before: 500 - 1 = 499, and
  // 500 - 800 is raised to 0. The click effect has nothing before it, so its 250 counts from the
  // start of the click group. For a with effect the same 250 counts from the start of the group
  // before, which is 0, and so gives 250 and not 750.
  const struct {
    model::STTLTimeNodeType type;
    int before;  // how long the effect before it lasts, 0 for none
    int offset;
    std::string start;
  } cases[] = {
      {STTLTimeNodeType_afterEffect, 500, -1, "499"},
      {STTLTimeNodeType_afterEffect, 2000, 250, "2250"},
      {STTLTimeNodeType_afterEffect, 500, -800, "0"},
      {STTLTimeNodeType_clickEffect, 0, 250, "250"},
      // A with effect opens a group from the start of the one before it.
      {STTLTimeNodeType_withEffect, 500, 250, "250"},
      {STTLTimeNodeType_withEffect, 500, 0, "0"},
  };
  for (const auto& c : cases) {
    auto opening = Effect(c.type, "a");
    // The presence of the offset matters, not just its value. The with effect with offset 0 still
    // opens a group of its own, while a with effect that has no offset joins the group before it.
    opening->mutable_par()->mutable_c_tn()->mutable_group_start_offset()->set_value(c.offset);
    std::vector<std::shared_ptr<model::EGTimeNodeChoice>> effects = {opening};
    if (c.before > 0)
      effects.insert(effects.begin(), Effect(STTLTimeNodeType_clickEffect, "a", c.before));
    core::slide::UnitTimeNodeMap map;
    map.TryEmplace(kMain, Unit(STTLTimeNodeType_mainSeq, effects));
    model::CTSlideTiming timing;
    ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
    const auto& seq = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice(0).seq();
    const auto& groups = Children(seq.c_tn().child_tn_lst().eg_time_node_choice(0));
    // One group per effect: the preceding click effect, where there is one, stays in the first
    // group, and the effect with the offset opens the last.
    ASSERT_EQ(groups.eg_time_node_choice_size(), static_cast<int>(effects.size()));
    EXPECT_EQ(Delay(groups.eg_time_node_choice(groups.eg_time_node_choice_size() - 1)), c.start)
        << c.before << " " << c.offset;
  }
}

// A condition that names a time node follows it to its new number: a node of an effect by its
// id, a sequence by its trigger. One whose node is not written is left out, and so is a list that
// it leaves empty.
TEST(TimingExportTest, ConditionsThatNameATimeNodeFollowIt) {
  using enum model::STTLTimeNodeType;
  auto first = Effect(STTLTimeNodeType_clickEffect, "a");
  first->mutable_par()->mutable_c_tn()->mutable_id()->set_value("g7");
  auto second = Effect(STTLTimeNodeType_clickEffect, "a");
  model::CTTLCommonTimeNodeData& own = *second->mutable_par()->mutable_c_tn();
  const auto name = [](model::CTTLTimeConditionList& list, std::string_view node,
                       std::string_view sequence) {
    model::CTTLTriggerTimeNodeID& reference = *list.add_cond()->mutable_tn();
    // A number that is out of date on purpose. The exporter numbers the nodes afresh, so a
    // reference has to be resolved through the node id or the trigger, and not through the number
    // it came with.
    reference.mutable_val()->set_value(99);
    if (!node.empty()) reference.mutable_node_id()->set_value(std::string(node));
    if (!sequence.empty())
      reference.mutable_sequence_trigger_id()->set_value(std::string(sequence));
  };
  // The start list gets two references that can be resolved and one that cannot, the end list just
  // one that cannot. This separates dropping a condition from dropping a whole list.
  name(*own.mutable_st_cond_lst(), "g7", "");
  name(*own.mutable_st_cond_lst(), "", kMain);
  name(*own.mutable_st_cond_lst(), "", "a shape that starts no sequence");
  name(*own.mutable_end_cond_lst(), "a node that is not written", "");
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(kMain, Unit(STTLTimeNodeType_mainSeq, {first, second}));
  model::CTSlideTiming timing;
  ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
  const auto& seq = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice(0).seq();
  const auto& clicks = seq.c_tn().child_tn_lst().eg_time_node_choice();
  ASSERT_EQ(clicks.size(), 2);
  // Goes from the click group through its first inner group to that group's first effect, which is
  // where each of the two click effects lands.
  const auto effect = [&](int click) -> const model::CTTLCommonTimeNodeData& {
    return Children(Children(clicks[click]).eg_time_node_choice(0))
        .eg_time_node_choice(0)
        .par()
        .c_tn();
  };
  const model::CTTLCommonTimeNodeData& written = effect(1);
  // The effect's own delay from `Effect` plus the two references that were resolved. The order is
  // kept, so index 1 is the effect and index 2 the sequence.
  ASSERT_EQ(written.st_cond_lst().cond_size(), 3);
  // The id is text and the reference a number, hence the conversion. The id "g7" could not equal
  // such a number, so a match also shows that the first effect was given a new numeric id.
  EXPECT_EQ(std::to_string(written.st_cond_lst().cond(1).tn().val().value()),
            effect(0).id().value());
  EXPECT_EQ(std::to_string(written.st_cond_lst().cond(2).tn().val().value()),
            seq.c_tn().id().value());
  EXPECT_FALSE(written.st_cond_lst().cond(1).tn().has_node_id());
  EXPECT_FALSE(written.has_end_cond_lst());
}

// A start past the latest time that the format can write, as effects that last and repeat for
// longer make it, is written as that time.
TEST(TimingExportTest, AGroupNeverStartsPastTheLatestTime) {
  using enum model::STTLTimeNodeType;
  // The largest unsigned 32-bit value. With it as both duration and repeat count, the first effect
  // lasts about 1.8e16 ms, so the sum has to be computed in a wider type and limited before it is
  // written.
  const std::string latest = "4294967295";
  auto repeated = Effect(STTLTimeNodeType_clickEffect, "a");
  model::CTTLCommonTimeNodeData& own = *repeated->mutable_par()->mutable_c_tn();
  own.mutable_repeat_count()->set_value(latest);
  own.mutable_child_tn_lst()
      ->mutable_eg_time_node_choice(0)
      ->mutable_anim_effect()
      ->mutable_c_bhvr()
      ->mutable_c_tn()
      ->mutable_dur()
      ->set_value(latest);
  auto late = Effect(STTLTimeNodeType_afterEffect, "a");
  // Adds an offset on top of a time that is already at the limit. A sum in 32 bits would wrap
  // round to a small start here, so the limit must hold for the offset as well.
  late->mutable_par()->mutable_c_tn()->mutable_group_start_offset()->set_value(1000);
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(kMain, Unit(STTLTimeNodeType_mainSeq,
                             {repeated, Effect(STTLTimeNodeType_afterEffect, "a"), late}));
  model::CTSlideTiming timing;
  ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
  const auto& seq = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice(0).seq();
  const auto& groups = Children(seq.c_tn().child_tn_lst().eg_time_node_choice(0));
  ASSERT_EQ(groups.eg_time_node_choice_size(), 3);
  EXPECT_EQ(Delay(groups.eg_time_node_choice(1)), latest);
  EXPECT_EQ(Delay(groups.eg_time_node_choice(2)), latest);
}

// The map key tells what starts a sequence: for "K" it is the id of the trigger shape. The media
// entries carry the same `seq_type` as "K", so that field alone cannot tell them from an
// interactive sequence.
TEST(TimingExportTest, InteractiveAndMediaEntriesGetTheirTriggersAndMedia) {
  using enum model::STTLTimeNodeType;
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(
      "K", Unit(STTLTimeNodeType_interactiveSeq, {Effect(STTLTimeNodeType_clickEffect, "a"),
                                                  Effect(STTLTimeNodeType_clickEffect, "a")}));
  auto play = Effect(STTLTimeNodeType_clickEffect, "a");
  play->mutable_video()->mutable_full_scrn()->set_value(true);
  map.TryEmplace("media_a", Unit(STTLTimeNodeType_interactiveSeq, {play}));
  map.TryEmplace("media_b", Unit(STTLTimeNodeType_interactiveSeq, {}));
  model::CTSlideTiming timing;
  ASSERT_TRUE(PackTimingToSlideTiming(map, &timing).ok());
  const auto& nodes = Children(timing.tn_lst().eg_time_node_choice(0)).eg_time_node_choice();
  ASSERT_EQ(nodes.size(), 2);
  const model::CTTLTimeNodeSequence& seq = nodes[0].seq();
  EXPECT_EQ(seq.next_cond_lst().cond(0).evt(), model::STTLTriggerEvent_onClick);
  // The key "K" is expected in two places: the start condition of the sequence, for the click that
  // sets it going, and the next condition, for the clicks that move it on.
  EXPECT_EQ(seq.next_cond_lst().cond(0).tgt_el().sp_tgt().spid().value(), "K");
  EXPECT_EQ(seq.c_tn().st_cond_lst().cond(0).tgt_el().sp_tgt().spid().value(), "K");
  EXPECT_EQ(seq.c_tn().restart(), model::STTLTimeNodeRestartType_whenNotActive);
  EXPECT_EQ(seq.c_tn().evt_filter().value(), "cancelBubble");
  EXPECT_EQ(seq.c_tn().end_sync().rtn().val(), model::STTLTriggerRuntimeNode_all);
  EXPECT_EQ(seq.c_tn().node_type(), STTLTimeNodeType_interactiveSeq);
  // The click on the trigger that starts the sequence plays its first click group; the next click
  // plays the next one.
  const auto& clicks = seq.c_tn().child_tn_lst().eg_time_node_choice();
  ASSERT_EQ(clicks.size(), 2);
  EXPECT_EQ(Delay(clicks[0]), "0");
  EXPECT_EQ(Delay(clicks[1]), "indefinite");
  // A media entry is its medium beside the sequences, and no sequence of its own; one without
  // nodes is nothing.
  EXPECT_TRUE(nodes[1].video().full_scrn().value());
}

// Each call changes one property of the target or the shape, so that each reason for refusal is
// met by itself. The root "tree" serves as the group.
TEST(TimingExportTest, ATargetOfAnotherMissingOrUnfitShapeFailsTheCheck) {
  core::slide::Slide slide("s", "tree");
  ASSERT_TRUE(slide.InsertShapeIntoGroupShape("pic", pb::SHAPE_TYPE_PICTURE, "tree", 0).ok());
  ASSERT_TRUE(slide.InsertShapeIntoGroupShape("box", pb::SHAPE_TYPE_SHAPE, "tree", 1).ok());
  const auto target = [](const std::string& spid, bool text, bool graphic) {
    model::CTTLTimeTargetElement element;
    auto& shape = *element.mutable_sp_tgt();
    // An empty `spid` leaves the field unset, which stands for a target that names no shape rather
    // than one with an empty name.
    if (!spid.empty()) shape.mutable_spid()->set_value(spid);
    if (text) shape.mutable_tx_el();
    if (graphic) shape.mutable_graphic_el();
    return element;
  };
  EXPECT_TRUE(CheckTargetElement(slide, "box", target("box", true, false)));
  // A target without an id has nothing that could contradict the node's shape, and a chart element
  // is refused on groups, not on a picture.
  EXPECT_TRUE(CheckTargetElement(slide, "pic", target("", false, true)));
  // Both shapes are on the slide, so existence is not enough: the target has to be the node's own
  // shape.
  EXPECT_FALSE(CheckTargetElement(slide, "box", target("pic", false, false)));
  EXPECT_FALSE(CheckTargetElement(slide, "gone", target("gone", false, false)));
  // Leaving the id out does not avoid the lookup; the node's shape itself has to be on the slide.
  EXPECT_FALSE(CheckTargetElement(slide, "gone", target("", false, false)));
  EXPECT_FALSE(CheckTargetElement(slide, "pic", target("pic", true, false)));
  EXPECT_FALSE(CheckTargetElement(slide, "tree", target("tree", false, true)));
  // Without a shape target there is nothing to look up, so even a node whose shape is missing
  // passes.
  EXPECT_TRUE(CheckTargetElement(slide, "gone", model::CTTLTimeTargetElement()));

  // One effect deep in a sequence on a shape of no slide fails the whole timing.
  core::slide::UnitTimeNodeMap map;
  map.TryEmplace(kMain, Unit(model::STTLTimeNodeType_mainSeq,
                             {Effect(model::STTLTimeNodeType_clickEffect, "box")}));
  EXPECT_TRUE(CheckTimingLegal(slide, map));
  map.Find(kMain)->anim_nodes.push_back(std::make_shared<core::slide::AnimNode>(
      Effect(model::STTLTimeNodeType_withEffect, "gone"), "gone"));
  EXPECT_FALSE(CheckTimingLegal(slide, map));
}

// What a slide cannot play is left out effect by effect: the effects of other shapes stay.
TEST(TimingExportTest, OnlyThePlayableEffectsAndTheSequencesThatKeepOneAreWritten) {
  using enum model::STTLTimeNodeType;
  // The slide holds the root and one shape, so "box" can be found and "gone" cannot. The map then
  // offers three nodes in the main sequence, of which just the middle one is playable: the first
  // animates a missing shape and the third holds no effect.
  core::slide::Slide slide("s", "tree");
  ASSERT_TRUE(slide.InsertShapeIntoGroupShape("box", pb::SHAPE_TYPE_SHAPE, "tree", 0).ok());
  const auto node = [](std::shared_ptr<model::EGTimeNodeChoice> effect, const std::string& shape) {
    return std::make_shared<core::slide::AnimNode>(std::move(effect), shape);
  };
  core::slide::UnitTimeNodeMap map;
  core::slide::UnitTimeNodeStruct main{.seq_type = STTLTimeNodeType_mainSeq};
  main.anim_nodes = {node(Effect(STTLTimeNodeType_clickEffect, "gone"), "gone"),
                     node(Effect(STTLTimeNodeType_clickEffect, "box"), "box"),
                     node(std::make_shared<model::EGTimeNodeChoice>(), "box")};
  map.TryEmplace(kMain, std::move(main));
  map.TryEmplace(
      "gone", Unit(STTLTimeNodeType_interactiveSeq, {Effect(STTLTimeNodeType_clickEffect, "box")}));
  // The trigger shape is on the slide, but the sequence has no effects, so it is dropped for being
  // empty and not for its trigger.
  map.TryEmplace("box", Unit(STTLTimeNodeType_interactiveSeq, {}));
  // Refuses every medium. None of the effects here is a media node, so this has no bearing on
  // which of them are kept.
  const auto no_media = [](const model::EGMedia&) { return false; };
  const core::slide::UnitTimeNodeMap written = WrittenTiming(slide, map, no_media);
  // Three entries go in and one comes out, so the sequences left without effects are removed from
  // the map and not written as empty ones.
  ASSERT_EQ(written.size(), 1u);
  const core::slide::UnitTimeNodeStruct* kept = written.Find(kMain);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->anim_nodes.size(), 1u);
  EXPECT_EQ(kept->anim_nodes[0]->shape_id(), "box");
  // With every effect gone, nothing is left to write.
  core::slide::UnitTimeNodeMap gone;
  gone.TryEmplace(kMain, Unit(STTLTimeNodeType_mainSeq, {}));
  EXPECT_TRUE(WrittenTiming(slide, gone, no_media).empty());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
