/*
 * These tests drive the snapshot serialisers in two ways: they serialise a deck and replay the
 * commands into a presentation to see what survives, or they call a single serialiser on a page or
 * model object and inspect the mutations it appends. Edits reach a deck through the executor
 * before it is serialised, so the state under test is one that commands can produce. The expected
 * lists fix the order of mutations as well as their content, because a replay applies them in
 * sequence. One test feeds randomly altered commands to the executor and to the rebuild and checks
 * the pages' indexes afterwards.
 */
#include "collab/core/slide/command/snapshot/serializers.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/applier/mutation_applier.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

// The deck, which the executor must take whole.
std::shared_ptr<Presentation> BuildDeck() {
  ErrorOr<Presentation> deck = testing::BuildDeck();
  // A fatal ASSERT cannot stand in a function that returns a value, so a failed build is recorded
  // here and the function still goes on to return whatever the result holds.
  EXPECT_TRUE(deck.ok()) << deck.ToString();
  return deck.val;
}

using testing::Replay;
using testing::Serialize;

TEST(SerializersTest, ReplayingTheCommandsGivesTheSameCommands) {
  // The test looks for a fixed point: whatever the serialiser writes and the replay drops, alters
  // or reorders makes the two lists differ. Something that the serialiser leaves out altogether is
  // absent from both lists and passes unseen here, which is why later tests read particular values
  // from a replayed deck.
  const auto first = Serialize(*BuildDeck());
  const auto second = Serialize(*Replay(first));
  // This has to stop the test on failure, since the loop indexes the second list by the length of
  // the first.
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Equals tells a field that is set to its default from one that is unset, so a replay that
    // turned an absent property into an explicit default would fail here too.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*first[i], *second[i]))
        << first[i]->DebugString() << "\n---\n"
        << second[i]->DebugString();
  }
}

TEST(SerializersTest, PagePropertiesOfEachKindWriteOnlyWhatDiffersFromANewPage) {
  const std::shared_ptr<Presentation> deck = BuildDeck();
  const PageManager& pages = *deck->page_manager();
  const std::shared_ptr<Page> slide = pages.GetPageById("s1");
  const std::shared_ptr<Page> layout = pages.GetPageById("layout");
  const std::shared_ptr<Page> master = pages.GetPageById("master");
  // The flag is turned from its starting value so that it must be written. The slide's other flag,
  // show_master_sp, stays as it was and must be absent from the result.
  static_cast<Slide&>(*slide).show = false;

  const auto shown = SerializeSlideProperties(slide);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->layout_id().value(), "layout");
  EXPECT_TRUE(shown->has_show());
  // Presence and value are checked apart: an unset show could also read as false, which would mean
  // that nothing had been written.
  EXPECT_FALSE(shown->show().value());
  EXPECT_FALSE(shown->has_show_master_sp());
  EXPECT_TRUE(SerializeSlideLayoutProperties(layout)->has_slide_guide_list());
  EXPECT_EQ(SerializeSlideMasterProperties(master)->theme_id().value(), "theme");
  EXPECT_TRUE(SerializePageProperties(slide)->has_name());
  // A kind's properties of a page of another kind are none.
  EXPECT_EQ(SerializeSlideProperties(layout), nullptr);
  // Layout, master and slide are all pages behind the same pointer type, so each of these
  // functions has to recognise the kind by itself and answer null, not a part filled with
  // defaults.
  EXPECT_EQ(SerializeSlideLayoutProperties(master), nullptr);
  EXPECT_EQ(SerializeSlideMasterProperties(slide), nullptr);
  EXPECT_EQ(SerializeNotesMasterProperties(slide), nullptr);

  SlideCommand command;
  SerializeSetPagePropertiesMutation(slide, command);
  ASSERT_EQ(command.mutations().size(), 1u);
  // The size check above guards this index, and the static cast relies on the single mutation
  // being the set-page-properties one.
  const auto& set = static_cast<const SetPagePropertiesMutation&>(*command.mutations()[0]);
  ASSERT_NE(set.slide_properties(), nullptr);
  EXPECT_FALSE(set.slide_properties()->show().value());
  // The mutation carries the part of the page's own kind and leaves the others null, so a replay
  // onto a slide meets no layout properties.
  EXPECT_EQ(set.slide_layout_properties(), nullptr);
}

TEST(SerializersTest, TheReplayedDeckHoldsTheTextBoxWhole) {
  const auto deck = Replay(Serialize(*BuildDeck()));
  const PageManager& pages = *deck->page_manager();
  // The exact lists prove the order of the slides and that no page was added or lost. A failure
  // stops the test before the lookups by id below.
  ASSERT_EQ(pages.slide_ids(), (std::vector<std::string>{"s1", "s2"}));
  ASSERT_EQ(pages.slide_layout_ids("master"), (std::vector<std::string>{"layout"}));
  // The cast gives null both for a missing id and for a shape of another kind, so the check after
  // it covers the two cases.
  const auto shape = std::dynamic_pointer_cast<Shape>(pages.GetPageById("s1")->GetShapeById("box"));
  ASSERT_NE(shape, nullptr);
  // Eight code units in two paragraphs: a, a field whose begin and end marks enclose 7, and a
  // paragraph mark, then b, c and a second mark. The field marks are part of the text and count in
  // every index into it.
  EXPECT_EQ(shape->text(),
            u"a\u0013"
            u"7\u0015\rbc\r");
  EXPECT_EQ(shape->nv_props()->name, "TextBox 1");
  EXPECT_TRUE(shape->nv_props()->tx_box);
  EXPECT_TRUE(shape->nv_props()->locking.no_move);
  ASSERT_NE(shape->transform(), nullptr);
  EXPECT_EQ(shape->transform()->off().x().value(), 100);
  EXPECT_EQ(deck->slide_size.cx().value(), 9144000);
  EXPECT_NE(deck->theme_manager()->GetThemeById("theme"), nullptr);
  EXPECT_EQ(static_cast<const Slide&>(*pages.GetPageById("s2")).layout_id, "layout");
}

// A page's tree begins with whole transforms, so what an edit took from them must stay gone
// through the replay: here a child extent's height, and a whole transform.
TEST(SerializersTest, WhatATreeLostOfItsTransformsStaysLost) {
  const auto deck = BuildDeck();
  // The mutations below address the tree itself as a shape, so they need its id, which is read
  // from the page.
  const auto tree = [&](const std::string& page) {
    return deck->page_manager()->GetPageById(page)->shape_tree()->id();
  };
  SlideCommand command(command::pb::Keyframe);
  auto child = std::make_shared<mutation::pb::CTGroupChildTransform>();
  // This tags the height of the child extent as cleared and says nothing of the width, so after
  // the edit cx is still there and cy is gone. The checks after the replay look for just that
  // pair.
  child->mutable_ch_ext()->set_cy_i(true);
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(
      "s1", tree("s1"), "", mutation::pb::SHAPE_TYPE_GROUP_SHAPE, nullptr, child));
  // The constructor used for s1 takes transforms but no clear flag, so this mutation is built from
  // its data message, where clear_xfrm can be set.
  mutation::pb::TransformShapeMutationData cleared;
  cleared.set_page_id("s2");
  cleared.set_shape_id(tree("s2"));
  cleared.set_shape_type(mutation::pb::SHAPE_TYPE_GROUP_SHAPE);
  cleared.set_clear_xfrm(true);
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(cleared));
  PresentationCommandExecutor executor;
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  ASSERT_TRUE(result.ok());
  // Refusals are counted apart from the status: a command can come back ok with some of its
  // mutations refused. Without this check the edit might never have happened and the rest of the
  // test would be about the unedited deck.
  ASSERT_EQ(result->refused_count, 0) << result->first_refusal;

  const auto replayed = Replay(Serialize(*deck));
  const auto& pages = *replayed->page_manager();
  // Reading the extent through the child transform relies on that transform having come through
  // the replay; only its height was taken away.
  const auto& extent = pages.GetPageById("s1")->shape_tree()->ch_xfrm()->ch_ext();
  EXPECT_TRUE(extent.has_cx());
  EXPECT_FALSE(extent.has_cy());
  // The edit of s1 touched the child transform alone, so its own transform must still be present,
  // while s2, which was cleared, must not get back the one a new tree starts with.
  EXPECT_NE(pages.GetPageById("s1")->shape_tree()->transform(), nullptr);
  EXPECT_EQ(pages.GetPageById("s2")->shape_tree()->transform(), nullptr);
}

// The text of an equation is that of the shape standing for it, which a reader without the math
// shows; it travels with the math.
TEST(SerializersTest, TheReplayedEquationKeepsItsTextAndMath) {
  const auto deck = BuildDeck();
  SlideCommand command(command::pb::Keyframe);
  auto& list = command.mutations();
  // An empty parent id with index -1 appends the shape to the page's tree. The add comes first
  // because the text and the properties that follow address the shape by its id.
  list.push_back(
      std::make_shared<AddShapeMutation>("s1", "eq", mutation::pb::SHAPE_TYPE_EQUATION, "", -1));
  std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> text;
  text.push_back(std::make_shared<mutation::pb::TextPropertyData>());
  // One paragraph entry spans both units of the text, the space at 0 and the paragraph mark at 1,
  // hence index 0 and count 2.
  text.back()->set_index(0);
  text.back()->set_count(2);
  text.back()->set_text_property_type(mutation::pb::TextPropertyType_PARAGRAPH);
  // Calling the mutable accessor is enough to make the message present, though empty, so the entry
  // carries paragraph properties that hold nothing.
  text.back()->mutable_paragraph_properties();
  list.push_back(std::make_shared<SetTextDataMutation>("s1", "eq", u" \r", text, -1, -1));
  auto delta = std::make_shared<mutation::pb::ShapeDelta>();
  // A single empty math element is added. Its count is what the test compares after the replay, so
  // it needs no content.
  delta->mutable_equation()->mutable_math_data()->add_o_math();
  list.push_back(std::make_shared<SetShapePropertiesMutation>("s1", "eq", delta));
  PresentationCommandExecutor executor;
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->refused_count, 0) << result->first_refusal;

  const auto replayed = Replay(Serialize(*deck));
  const auto equation = std::dynamic_pointer_cast<Equation>(
      replayed->page_manager()->GetPageById("s1")->GetShapeById("eq"));
  ASSERT_NE(equation, nullptr);
  EXPECT_EQ(equation->text(), u" \r");
  ASSERT_NE(equation->math_data(), nullptr);
  EXPECT_EQ(equation->math_data()->o_math_size(), 1);
}

TEST(SerializersTest, TheReplayedTableKeepsItsGridMergesAndText) {
  const auto deck = Replay(Serialize(*BuildDeck()));
  const auto table = std::dynamic_pointer_cast<Table>(
      deck->page_manager()->GetPageById("s2")->GetShapeById("table"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->row_count(), 2);
  EXPECT_EQ(table->col_count(), 3);
  // The last column and, on the next line, the last row are read, so a list of sizes that came
  // back short or shifted would show.
  EXPECT_EQ(*table->GetColWidth(2), 3000.0);
  EXPECT_EQ(*table->GetRowHeight(1), 500.0);
  ASSERT_EQ(table->merge_manager()->merged_ranges().size(), 1u);
  // Cells are given as row and column, so the range runs from row 0, column 0 to row 0, column 1:
  // the first two cells of the first row.
  EXPECT_EQ(table->merge_manager()->merged_ranges()[0], TableRange({0, 0}, {0, 1}));
  EXPECT_EQ(table->GetCell(1, 2)->text_body.text(), u"hi\r");
}

// Changes some scalar fields of `message`, at any depth, to values that reach the edges: ids of
// the deck and of nothing, negative, zero and huge numbers, enum values of no name.
void Damage(google::protobuf::Message& message, std::mt19937& random) {
  static const std::string kIds[] = {"", "s1", "s2", "box", "table", "master", "layout", "x"};
  static const int64_t kNumbers[] = {-1, 0, 1, 2, 3, 7, 1'000'000, INT32_MAX, INT32_MIN};
  const auto* reflection = message.GetReflection();
  const auto* descriptor = message.GetDescriptor();
  // The loop goes over the fields the type declares, not those that are set, so an absent scalar
  // may gain a value as well as a present one being changed.
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const auto* field = descriptor->field(i);
    if (field->is_repeated()) {
      // Repeated scalars and strings are left as they are, and repeated messages are entered
      // without changing how many there are.
      if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
      for (int k = 0; k < reflection->FieldSize(message, field); ++k) {
        Damage(*reflection->MutableRepeatedMessage(&message, field, k), random);
      }
      continue;
    }
    // About one field in six changes. Both draws are made for every singular field, whether or not
    // they end up used; the generator is seeded with a constant, so a run makes the same changes
    // each time.
    const bool change = random() % 6 == 0;
    const int64_t number = kNumbers[random() % std::size(kNumbers)];
    switch (field->cpp_type()) {
      case google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE:
        // Only messages already present are entered. Asking for the mutable message would
        // otherwise create it, and a type that contains itself would make the recursion endless.
        if (reflection->HasField(message, field)) {
          Damage(*reflection->MutableMessage(&message, field), random);
        }
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_STRING:
        if (change) reflection->SetString(&message, field, kIds[random() % std::size(kIds)]);
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_INT32:
        if (change) reflection->SetInt32(&message, field, static_cast<int32_t>(number));
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_UINT32:
        // The conversion wraps, so -1 becomes 4294967295 and INT32_MIN becomes 2147483648: the
        // negative entries serve here as very large counts and indexes.
        if (change) reflection->SetUInt32(&message, field, static_cast<uint32_t>(number));
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
        if (change) reflection->SetInt64(&message, field, number);
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE:
        if (change) reflection->SetDouble(&message, field, static_cast<double>(number));
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_BOOL:
        if (change) reflection->SetBool(&message, field, random() % 2 == 0);
        break;
      case google::protobuf::FieldDescriptor::CPPTYPE_ENUM:
        // The remainder keeps the sign of the number, so the values tried are -8, -1, 0, 1, 2, 3,
        // 7 and 40; for instance 1'000'000 gives 40 and INT32_MIN gives -8. SetEnumValue takes a
        // plain integer and so accepts numbers without a name.
        if (change) reflection->SetEnumValue(&message, field, static_cast<int>(number % 60));
        break;
      default:
        break;
    }
  }
}

// Commands from strangers: the deck's own commands, damaged at random, go through the executor
// with its checks and through the rebuild without them, and neither breaks a page.
TEST(SerializersTest, DamagedCommandsLeaveThePagesWhole) {
  const auto commands = Serialize(*BuildDeck());
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    for (const auto& stored : commands) {
      // The stored command is copied before it is changed, so each round starts from the intact
      // command and changes do not pile up over the 300 rounds.
      auto message = std::make_unique<command::pb::Command>(*stored);
      Damage(*message, random);
      auto command = std::make_shared<SlideCommand>(std::move(message));
      // Each command meets a newly built deck, so what one command does cannot hide or cause a
      // failure in the next.
      const auto checked = BuildDeck();
      PresentationCommandExecutor executor;
      // The result is dropped on purpose: refusing such a command is as acceptable as carrying it
      // out. What counts is the state of the presentation afterwards.
      static_cast<void>(executor.ExecuteCommand(*checked, *command));
      EXPECT_TRUE(testing::IndexesWhole(*checked));
      // The rebuild gets its own deck and the same command, so the two paths are judged
      // independently of each other.
      const auto replayed = BuildDeck();
      SerializedMissingData record;
      record.presentation_commands.push_back(command);
      RebuildEntirePresentation(replayed, record);
      EXPECT_TRUE(testing::IndexesWhole(*replayed));
    }
  }
}

// Members of a group are added where the group will stand, and the group mutation then gathers
// them: the adds and groups that a page's tree is written as, for trees built by adds and groups.
TEST(SerializersTest, GroupMembersAreAddedWhereTheirGroupWillStand) {
  using mutation::pb::SHAPE_TYPE_CONNECTOR;
  using mutation::pb::SHAPE_TYPE_PICTURE;
  using mutation::pb::SHAPE_TYPE_SHAPE;
  // Members are listed in the order in which they stand in the tree, and one may itself be a group
  // made earlier. The list may be empty.
  struct Group {
    std::string id;
    std::vector<std::string> members;
  };
  struct Case {
    std::vector<std::pair<std::string, mutation::pb::ShapeType>> shapes;  // Appended to the tree.
    std::vector<Group> groups;                                            // Then made in order.
    // The adds and groups expected from the serialiser, each as its word, the id and the index
    // within the parent.
    std::vector<std::string> written;
  };
  // In the first case pic takes 0, a and b take 1 and 2, and g at 1 gathers those two; two places
  // have become one, so line goes to 2, not 3. In the nested case h1 and h2 go to 2 and 3 and
  // become inner at 2, so m3 follows at 3, and outer at 1 then gathers m1, inner and m3. All of
  // the adds go by places in the tree, even for members two groups deep.
  const std::vector<Case> cases = {
      {{{"pic", SHAPE_TYPE_PICTURE},
        {"a", SHAPE_TYPE_SHAPE},
        {"b", SHAPE_TYPE_SHAPE},
        {"line", SHAPE_TYPE_CONNECTOR}},
       {{"g", {"a", "b"}}},
       {"add pic 0", "add a 1", "add b 2", "group g 1", "add line 2"}},
      {{{"x", SHAPE_TYPE_SHAPE},
        {"m1", SHAPE_TYPE_SHAPE},
        {"h1", SHAPE_TYPE_SHAPE},
        {"h2", SHAPE_TYPE_SHAPE},
        {"m3", SHAPE_TYPE_SHAPE}},
       {{"inner", {"h1", "h2"}}, {"outer", {"m1", "inner", "m3"}}},
       {"add x 0", "add m1 1", "add h1 2", "add h2 3", "group inner 2", "add m3 3",
        "group outer 1"}},
      // A group without members, made at the front, still gets its group mutation.
      {{{"x", SHAPE_TYPE_SHAPE}}, {{"empty", {}}}, {"group empty 0", "add x 1"}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    // Every case runs through the same checks, so the trace tells which one failed.
    SCOPED_TRACE(Format("case {}", k));
    const auto deck = BuildDeck();
    SlideCommand build;
    build.mutations().push_back(testing::AddPage("p", model::STPageType_slide, 2, "layout"));
    for (const auto& [id, kind] : cases[k].shapes) {
      build.mutations().push_back(std::make_shared<AddShapeMutation>("p", id, kind, "", -1));
    }
    // The order matters: inner must exist before outer can name it as a member. All are made with
    // index 0, yet the expected lists put g at 1 and outer at 1, where their members stood; the
    // group without members is the one that ends up at 0.
    for (const Group& group : cases[k].groups) {
      build.mutations().push_back(
          std::make_shared<GroupMutation>("p", group.id, group.members, "p-tree", 0));
    }
    PresentationCommandExecutor executor;
    ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, build);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->refused_count, 0) << result->first_refusal;
    SlideCommand command;
    // The empty braces are the default options, with no special kind's data left out.
    SerializePageMutation(deck->page_manager()->GetPageById("p"), {}, command);
    std::vector<std::string> written;
    // Property, text and transform mutations are passed over, as this test is about places in the
    // tree. The casts pick out the two kinds that have one.
    for (const auto& mutation : command.mutations()) {
      if (const auto* add = dynamic_cast<const AddShapeMutation*>(mutation.get())) {
        written.push_back(Format("add {} {}", add->shape_id(), add->index()));
      } else if (const auto* group = dynamic_cast<const GroupMutation*>(mutation.get())) {
        written.push_back(Format("group {} {}", group->group_shape_id(), group->index()));
      }
    }
    EXPECT_EQ(written, cases[k].written);
  }
}

// The shape's mutations come in the order add, text, text body, properties, transform; the shape
// tree's own properties and transform follow, and the animations close the page.
TEST(SerializersTest, WritesAShapesMutationsInTheirOrder) {
  const auto deck = BuildDeck();
  SlideCommand command;
  SerializePageMutation(deck->page_manager()->GetPageById("s1"), {}, command);
  std::vector<int> types;
  for (const auto& mutation : command.mutations()) types.push_back(mutation->Type());
  // Page s1 accounts for fourteen mutations: one for the page, five for its text box, two for the
  // shape tree, and an add with its properties for each of three animation nodes.
  EXPECT_EQ(types,
            (std::vector<int>{
                mutation::pb::Type_set_page_properties, mutation::pb::Type_add_shape,
                mutation::pb::Type_set_text_data, mutation::pb::Type_set_text_body_properties,
                mutation::pb::Type_set_shape_properties, mutation::pb::Type_transform_shape,
                mutation::pb::Type_set_shape_properties, mutation::pb::Type_transform_shape,
                mutation::pb::Type_add_animation, mutation::pb::Type_set_animation_properties,
                mutation::pb::Type_add_animation, mutation::pb::Type_set_animation_properties,
                mutation::pb::Type_add_animation, mutation::pb::Type_set_animation_properties}));
}

// The text x, field begin, a, b, field end, paragraph mark, set through the executor, is written
// back as its entries in the order paragraphs, fields, runs, each span once.
TEST(SerializersTest, TextEntriesComeParagraphsFirstThenFieldsThenRuns) {
  struct Entry {
    mutation::pb::TextPropertyType type;
    uint32_t index, count;
    bool operator==(const Entry&) const = default;
  };
  using enum mutation::pb::TextPropertyType;
  // The text has six units: x at 0, the field begin at 1, a and b at 2 and 3, the field end at 4
  // and the mark at 5. The paragraph entry covers the mark alone, at 5 for 1, while the field
  // entry covers its two marks and what lies between, 1 for 4. The runs 0 for 1, 1 for 4 and 5 for
  // 1 cover the whole text without a gap.
  const std::vector<Entry> entries = {{TextPropertyType_PARAGRAPH, 5, 1},
                                      {TextPropertyType_FIELD, 1, 4},
                                      {TextPropertyType_RUN, 0, 1},
                                      {TextPropertyType_RUN, 1, 4},
                                      {TextPropertyType_RUN, 5, 1}};
  std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> data;
  for (const Entry& entry : entries) {
    auto& made = *data.emplace_back(std::make_shared<mutation::pb::TextPropertyData>());
    // The entries are handed over in the same order in which they are expected back, so the
    // comparison at the end can use the one list for both.
    made.set_text_property_type(entry.type);
    made.set_index(entry.index);
    made.set_count(entry.count);
    if (entry.type == TextPropertyType_FIELD) {
      made.mutable_field_properties()->mutable_type()->set_value("slidenum");
    } else if (entry.type == TextPropertyType_RUN) {
      made.mutable_run_properties()->mutable_lang()->set_value("x");
      if (entry.index == 5)
        made.mutable_run_properties()->mutable_is_placeholder()->set_value(true);
    } else {
      made.mutable_paragraph_properties();
    }
  }
  const auto deck = BuildDeck();
  SlideCommand command;
  command.mutations().push_back(
      std::make_shared<SetTextDataMutation>("s1", "box", u"x\u0013ab\u0015\r", data, -1, -1));
  PresentationCommandExecutor executor;
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->refused_count, 0) << result->first_refusal;
  const auto box = std::dynamic_pointer_cast<Shape>(
      deck->page_manager()->GetPageById("s1")->GetShapeById("box"));
  std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> out;
  CreateTextProperties(out, *box);
  std::vector<Entry> written;
  for (const auto& entry : out) {
    written.push_back({entry->text_property_type(), entry->index(), entry->count()});
  }
  // The comparison covers type, index and count; what the properties themselves hold is left to
  // the replay tests.
  EXPECT_EQ(written, entries);

  // An empty text gives no entries, whatever its lists hold.
  box->DeleteText(0, 6);
  // The entries of the first call are removed, so the check below sees only what the call on the
  // emptied text gives.
  out.clear();
  CreateTextProperties(out, *box);
  EXPECT_TRUE(out.empty());
}

// The deck's table of 2 by 3 cells, its first two cells merged and text in its last: size, widths,
// heights, each cell's properties in row order, the merge, then each cell's text and text body
// properties, then the frame's properties (it has no transform, so no transform mutation).
TEST(SerializersTest, WritesATableCellByCellAfterItsGridAndMerges) {
  const auto deck = BuildDeck();
  SlideCommand command;
  SerializePageMutation(deck->page_manager()->GetPageById("s2"), {}, command);
  std::vector<std::string> table;
  for (const auto& mutation : command.mutations()) {
    const auto type = static_cast<mutation::pb::Type>(mutation->Type());
    // Collecting starts at the page's first add-shape, the table's, and stops at the next one,
    // which belongs to another shape. The page properties before the table are skipped because the
    // list is still empty then.
    if (type == mutation::pb::Type_add_shape && !table.empty()) break;
    if (type == mutation::pb::Type_add_shape || !table.empty()) {
      // The enum's names begin with Type_, five characters, so Type_add_shape is listed as
      // add_shape.
      table.push_back(mutation::pb::Type_Name(type).substr(5));
    }
  }
  const std::string cell = "set_table_cell_properties";
  const std::string body = "set_text_body_properties";
  // Two rows of three give six cell entries and six text body entries. The one set_text_data
  // stands before the last body entry because the last cell is the only one with text, and a
  // cell's text comes before its body properties.
  EXPECT_EQ(table, (std::vector<std::string>{"add_shape", "set_table_col_widths",
                                             "set_table_row_heights", cell, cell, cell, cell, cell,
                                             cell, "merge_table_cells", body, body, body, body,
                                             body, "set_text_data", body, "set_shape_properties"}));
}

TEST(SerializersTest, ATableWithoutRowsWritesEmptySizeListsAndNoCells) {
  const Table empty("t", 0, 0);
  SlideCommand command;
  SerializeSetTableColWidths("p", empty, command);
  SerializeSetTableRowHeights("p", empty, command);
  SerializeSetTableCellProperties("p", empty, command);
  SerializeMergeTableCells("p", empty, command);
  SerializeTableText("p", empty, command);
  // The two mutations are the lists of widths and heights, written though they are empty. The
  // calls for cells, merges and text add nothing, having no cells to go over.
  ASSERT_EQ(command.mutations().size(), 2u);
  EXPECT_TRUE(
      static_cast<const SetTableColWidthsMutation&>(*command.mutations()[0]).entries().empty());

  // A table whose widths cannot be read writes no widths at all, and its cells as always.
  Table one_row("u", 1, 2);
  SlideCommand cells;
  SerializeSetTableColWidths("p", one_row, cells);
  SerializeSetTableCellProperties("p", one_row, cells);
  SerializeTableText("p", one_row, cells);
  // The four are two cell properties and two text body properties, one of each per column of the
  // single row. The missing widths add no mutation, and the cells have no text to write.
  ASSERT_EQ(cells.mutations().size(), 4u);
  EXPECT_EQ(cells.mutations()[0]->Type(), mutation::pb::Type_set_table_cell_properties);
  one_row.SetTableColWidth(0, 1, 635);
  SlideCommand widths;
  SerializeSetTableColWidths("p", one_row, widths);
  ASSERT_EQ(widths.mutations().size(), 1u);
  // Once the widths can be read the list is written, with one entry for each of the two columns.
  EXPECT_EQ(static_cast<const SetTableColWidthsMutation&>(*widths.mutations()[0]).entries().size(),
            2);
}

TEST(SerializersTest, TheReplayedChartKeepsItsPropertiesAndSubCharts) {
  const auto deck = Replay(Serialize(*BuildDeck()));
  const auto chart = std::dynamic_pointer_cast<Chart>(
      deck->page_manager()->GetPageById("s2")->GetShapeById("chart"));
  ASSERT_NE(chart, nullptr);
  const ChartSpace& space = *chart->chart_space();
  // Presence is asserted before the value, because the deck holds an explicit false here, and a
  // replay that lost the property would have to be told from one that kept it.
  ASSERT_NE(space.rounded_corners, nullptr);
  EXPECT_FALSE(space.rounded_corners->val().value());
  ASSERT_NE(space.chart->title, nullptr);
  EXPECT_TRUE(space.chart->title->overlay().val().value());
  // The later lines read the first sub-chart, so the test stops here unless there is exactly one.
  ASSERT_EQ(space.chart->plot_area->subcharts().size(), 1u);
  const SubChart& bar = *space.chart->plot_area->subcharts()[0];
  EXPECT_EQ(bar.type, mutation::pb::SUB_CHART_TYPE_BAR_CHART);
  EXPECT_EQ(bar.plot->bar_chart().bar_dir().val(), model::STBarDir_col);
  EXPECT_EQ(bar.axes_index, 2);
  ASSERT_EQ(bar.axes.size(), 1u);
  // The axis id is part of the axis data and must come back unchanged.
  EXPECT_EQ(bar.axes[0]->cat_ax().ax_id().val().value(), 7);
}

// A chart without sub-charts is its frame and its chart space alone, always with a transform.
TEST(SerializersTest, ABareChartIsFourMutations) {
  auto chart = std::make_shared<Chart>("c");
  SlideCommand command;
  SerializeChartData("s1", chart, command, "", 0);
  std::vector<int> types;
  for (const auto& mutation : command.mutations()) types.push_back(mutation->Type());
  // The frame's three mutations come first, so the chart exists by the time its chart-space
  // properties are set. No add for a sub-chart follows, as the plot area has none.
  EXPECT_EQ(types,
            (std::vector<int>{mutation::pb::Type_add_shape, mutation::pb::Type_set_shape_properties,
                              mutation::pb::Type_transform_shape,
                              mutation::pb::Type_set_chart_space_properties}));
  // Without a lock set, the frame's delta has no lock block.
  const auto& frame = static_cast<const SetShapePropertiesMutation&>(*command.mutations()[1]);
  EXPECT_FALSE(frame.shape_delta()->nv_pr().has_locking());
  const auto& space = static_cast<const SetChartSpacePropertiesMutation&>(*command.mutations()[3]);
  // The chart and its plot area are present but empty, and nothing else is set: the serialiser
  // creates the two messages even when the model has no properties to put in them.
  mutation::pb::ChartSpaceProperties expected;
  expected.mutable_chart()->mutable_plot_area();
  EXPECT_TRUE(
      google::protobuf::util::MessageDifferencer::Equals(*space.chart_space_pr(), expected));
}

TEST(SerializersTest, AChartsAndATablesFrameLocksAreWritten) {
  auto chart = std::make_shared<Chart>("c");
  // One lock of the frame's own and one that every kind has are set, since the two groups are
  // written by different functions and both must reach the same block.
  chart->nv_props()->locking.no_drilldown = true;
  chart->nv_props()->locking.no_move = true;
  mutation::pb::ShapeDelta frame;
  SerializeGraphicObjectFrameProperties(*chart, frame);
  EXPECT_TRUE(frame.nv_pr().locking().no_drilldown().value());
  EXPECT_TRUE(frame.nv_pr().locking().no_move().value());

  Table table("t", 1, 1);
  table.nv_props()->locking.no_grp = true;
  mutation::pb::ShapeDelta cells;
  SerializeTableProperties(table, cells);
  EXPECT_TRUE(cells.nv_pr().locking().no_grp().value());
  // A lock that is not set is absent from the block, not written as false.
  EXPECT_FALSE(cells.nv_pr().locking().has_no_move());
}

// The names of the set fields of a message, in field order.
std::vector<std::string> SetFields(const google::protobuf::Message& message) {
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  // ListFields gives only the fields that are present, so a flag written without need would turn
  // up in the names.
  message.GetReflection()->ListFields(message, &fields);
  std::vector<std::string> names;
  for (const auto* field : fields) names.push_back(field->name());
  return names;
}

// With every flag of a kind set, each kind's record writes the five common flags and its own, and
// a record with none writes no lock block.
TEST(SerializersTest, EachKindWritesItsOwnLockFlags) {
  // The lambda is generic because each kind has a locking type of its own; they share the names of
  // these five flags.
  const auto all = [](auto& locks) {
    locks.no_grp = locks.no_move = locks.no_change_aspect = locks.no_resize = locks.no_select =
        true;
  };
  const std::vector<std::string> common = {"no_grp", "no_change_aspect", "no_move", "no_resize",
                                           "no_select"};
  // The flags come back by field number, while the wanted names are the common ones followed by
  // the kind's own, so both lists are sorted first. Comparing them whole catches a flag too many
  // as well as one missing.
  const auto expect = [&](const mutation::pb::NonVisualPropertiesDelta& delta,
                          std::vector<std::string> own) {
    std::vector<std::string> wanted = common;
    wanted.insert(wanted.end(), own.begin(), own.end());
    std::vector<std::string> got = SetFields(delta.locking());
    std::ranges::sort(wanted);
    std::ranges::sort(got);
    EXPECT_EQ(got, wanted);
  };
  ConnectorNonVisualProps connector;
  all(connector.locking);
  connector.locking.no_rot = connector.locking.no_edit_points = true;
  connector.locking.no_adjust_handles = connector.locking.no_change_arrowheads = true;
  connector.locking.no_change_shape_type = true;
  mutation::pb::NonVisualPropertiesDelta delta;
  SerializeConnectorNonVisualProperties(connector, delta);
  expect(delta, {"no_rot", "no_edit_points", "no_adjust_handles", "no_change_arrowheads",
                 "no_change_shape_type"});

  PictureNonVisualProps picture;
  all(picture.locking);
  picture.locking.no_crop = true;
  // The false value must be written out, since leaving it unset would not tell a replay to change
  // the property.
  picture.prefer_relative_resize = false;
  // The serialisers add to the delta they are given, so without clearing it the connector's flags
  // would still be in the lock block and the picture's comparison would fail.
  delta.Clear();
  SerializePictureNonVisualProperties(picture, delta);
  expect(delta, {"no_crop"});
  EXPECT_FALSE(delta.picture().prefer_relative_resize().value());

  GroupShapeNonVisualProps group;
  all(group.locking);
  group.locking.no_ungrp = group.locking.no_rot = true;
  delta.Clear();
  SerializeGroupShapeNonVisualProperties(group, delta);
  expect(delta, {"no_ungrp", "no_rot"});

  ShapeNonVisualProps shape;
  // The common flags stay unset here, so the kind's own flag must appear alone: the lock block is
  // written for any one lock, not just for the five.
  shape.locking.no_text_edit = true;
  shape.tx_box = true;
  delta.Clear();
  SerializeShapeNonVisualProperties(shape, delta);
  EXPECT_EQ(SetFields(delta.locking()), std::vector<std::string>{"no_text_edit"});
  EXPECT_TRUE(delta.shape().tx_box().value());

  GraphicalObjectFrameNonVisualProps frame;
  delta.Clear();
  SerializeGraphicObjectFrameNonVisualProperties(frame, delta);
  EXPECT_FALSE(delta.has_locking());
}

// Each sequence numbers its nodes from 0 without gaps, leaving out nodes whose shape is gone; a
// media-call node gets its shape's media back, and a shape whose media entry holds none loses its
// node.
TEST(SerializersTest, AnimationsAreNumberedPerSequenceWithTheirMedia) {
  // The page is built directly, without a deck, because the serialiser takes the page alone. It
  // gets the shapes a and v; the id gone is never inserted.
  auto page = std::make_shared<Slide>("p", "tree");
  ASSERT_TRUE(page->InsertShapeIntoGroupShape("a", mutation::pb::SHAPE_TYPE_SHAPE, "tree", 0).ok());
  ASSERT_TRUE(page->InsertShapeIntoGroupShape("v", mutation::pb::SHAPE_TYPE_SHAPE, "tree", 1).ok());
  TimingManager& timing = *page->timing_manager();
  const std::string main(kDefaultTriggerId);
  for (const std::string shape : {"a", "gone", "a", "v"}) {
    // The sequence does not exist until its first node is added, hence the null check and index 0.
    // After that the node count is the next free index, so the four nodes stand at 0 to 3.
    const int index = static_cast<int>(timing.GetSeqByTriggerId(main) == nullptr
                                           ? 0
                                           : timing.GetSeqByTriggerId(main)->anim_nodes.size());
    // The node has to be added before its properties can be set at the same trigger, index and
    // shape.
    timing.AddAnimation(main, model::STTLTimeNodeType_mainSeq, index, shape);
    timing.SetAnimationProperties(*testing::Effect(shape, model::STTLTimeNodeType_clickEffect),
                                  main, model::STTLTimeNodeType_mainSeq, index, shape);
  }
  timing.AddAnimation("a", model::STTLTimeNodeType_interactiveSeq, 0, "a");
  // A play effect on v whose video the model files under v's media entry.
  auto play = testing::Effect("v", model::STTLTimeNodeType_clickEffect);
  play->mutable_par()->mutable_c_tn()->set_preset_class(
      model::STTLTimeNodePresetClassType_mediacall);
  play->mutable_video()
      ->mutable_c_media_node()
      ->mutable_tgt_el()
      ->mutable_sp_tgt()
      ->mutable_spid()
      ->set_value("v");
  // Index 3 is the place of v's node in the model, where the node of the missing shape still
  // counts. It is written as 2.
  timing.SetAnimationProperties(*play, main, model::STTLTimeNodeType_mainSeq, 3, "v");
  // This is the premise of the check for has_video below: the video has to lie under the media
  // entry before the serialiser can be shown to put it back.
  ASSERT_TRUE(timing.UnitTimeNodeMapContains("media_v"));

  SlideCommand command;
  SerializeAddAnimationMutation(*page, command);
  std::vector<std::string> listed;
  for (const auto& mutation : command.mutations()) {
    if (mutation->Type() != mutation::pb::Type_set_animation_properties) continue;
    const auto& set = static_cast<const SetAnimationPropertiesMutation&>(*mutation);
    // The first letter of the trigger id is enough to tell the main sequence, k, from the one
    // triggered by shape a.
    listed.push_back(Format("{}/{}/{}/{}", set.trigger_id().substr(0, 1), set.index(),
                            set.shape_id(), set.time_node()->has_video()));
  }
  // The model has a, gone, a and v at 0 to 3. Dropping the second moves the others up, giving a at
  // 0, a at 1 and v at 2, and v's node alone has a video. The sequence triggered by a starts again
  // from 0.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"k/0/a/false", "k/1/a/false", "k/2/v/true", "a/0/a/false"}));
}

}  // namespace
}  // namespace brevane::docs::core::slide

namespace brevane::docs::core::slide {
namespace {

// A SmartArt in a group, built as an import builds it: its drawn shapes, the SmartArt over them
// with its parts, and its frame. The replay keeps its kind, its parts and its frame.
TEST(SerializersTest, ASmartArtKeepsItsKindPartsAndFrameThroughTheReplay) {
  const auto deck = BuildDeck();
  SlideCommand command;
  auto& list = command.mutations();
  for (const char* id : {"d1", "d2", "other"}) {
    list.push_back(
        std::make_shared<AddShapeMutation>("s1", id, mutation::pb::SHAPE_TYPE_SHAPE, "", -1));
  }
  // The true argument makes the group a SmartArt, where the one for outer below passes false. The
  // drawn shapes must be on the page already, since the mutation gathers existing shapes by id.
  list.push_back(std::make_shared<GroupMutation>("s1", "art", std::vector<std::string>{"d1", "d2"},
                                                 true, "s1-tree", 0));
  auto delta = std::make_shared<mutation::pb::ShapeDelta>();
  // The data and the drawing get different ids, so a replay that swapped the two parts would be
  // noticed.
  delta->mutable_smart_art()->mutable_data()->mutable_diagram_id()->set_value("dm");
  delta->mutable_smart_art()->mutable_drawing()->mutable_diagram_id()->set_value("dr");
  list.push_back(std::make_shared<SetShapePropertiesMutation>("s1", "art", delta));
  auto xfrm = std::make_shared<model::CTTransform2D>();
  xfrm->mutable_off()->mutable_x()->set_value(70);
  // This first transform gives the SmartArt its frame and leaves its kind alone, unlike the move
  // at the end of the test, so it has to come once and before any later edit.
  list.push_back(std::make_shared<TransformShapeMutation>(
      "s1", "art", "", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART, xfrm, nullptr));
  // Grouping the SmartArt with another shape changes its parent but not its kind, and makes the
  // serialiser write it as a nested member.
  list.push_back(std::make_shared<GroupMutation>(
      "s1", "outer", std::vector<std::string>{"art", "other"}, false, "s1-tree", 0));
  PresentationCommandExecutor executor;
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->refused_count, 0) << result->first_refusal;

  const auto first = Serialize(*deck);
  const auto replayed = Replay(first);
  const auto second = Serialize(*replayed);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*first[i], *second[i]));
  }
  const auto page = replayed->page_manager()->GetPageById("s1");
  const auto art = std::dynamic_pointer_cast<SmartArt>(page->GetShapeById("art"));
  ASSERT_NE(art, nullptr);
  // The parent id shows that the SmartArt was gathered into the outer group again, and its size of
  // two further down shows that it kept both of its drawn shapes.
  EXPECT_EQ(art->parent_id(), "outer");
  EXPECT_EQ(art->data()->diagram_id().value(), "dm");
  EXPECT_EQ(art->drawing()->diagram_id().value(), "dr");
  ASSERT_NE(art->transform(), nullptr);
  EXPECT_EQ(art->transform()->off().x().value(), 70);
  EXPECT_EQ(art->size(), 2u);
  EXPECT_TRUE(testing::IndexesWhole(*replayed));

  // Moving it once placed is an edit, which leaves the plain group.
  const TransformShapeMutation move("s1", "art", "outer",
                                    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART, xfrm,
                                    nullptr);
  // The mutation goes straight to its applier, without the executor, on the replayed page where
  // the SmartArt already has a transform.
  GetMutationApplier(move.type())->ApplyInPage(*page, move);
  // The shape is looked up again by its id, because art still points at the object fetched before
  // the move.
  EXPECT_EQ(page->GetShapeById("art")->type(), mutation::pb::SHAPE_TYPE_GROUP_SHAPE);
}

}  // namespace
}  // namespace brevane::docs::core::slide
