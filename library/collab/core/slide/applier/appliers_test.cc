/*
 * Exercises the slide mutation appliers from end to end on a small test deck. Helper functions
 * build protobuf mutation entries, Make turns an entry into a mutation object, and
 * GetMutationApplier finds by type the applier whose check, apply or report is under test. One
 * shared table of cases drives two tests: the first compares the code that each check answers, and
 * the second applies refused cases without asking the check and then confirms the deck's state.
 * The expected numbers depend on the deck's exact contents, such as two slides, an eight-unit text
 * box, a 2 × 3 table and a chart of one sub-chart. The remaining tests cover error text, text
 * boundaries, property merging, members a shape kind cannot hold, the command executor and the
 * chart helpers.
 */
#include "collab/core/slide/applier/appliers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/slide/applier/text_validity.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::MutationData;

// Tests edit the deck they receive, so each one that needs a deck calls this for itself. The build
// result is tested with EXPECT because a gtest ASSERT returns without a value and so does not
// compile in a function that returns one.
std::shared_ptr<Presentation> Deck() {
  ErrorOr<Presentation> deck = testing::BuildDeck();
  EXPECT_TRUE(deck.ok()) << deck.ToString();
  return deck.val;
}

// Goes from stored data to a mutation object through MutationFromData, so the conversion is tested
// along with the applier. A failed conversion is recorded as a test failure and gives nullptr,
// which the caller has to test before it dereferences the result.
std::shared_ptr<BaseSlideMutation> Make(MutationData entry) {
  ErrorOr<std::shared_ptr<BaseSlideMutation>> made = MutationFromData(std::move(entry));
  EXPECT_TRUE(made.ok()) << made.ToString();
  return made.ok() ? *made : nullptr;
}

// The testing helper answers a mutation object, which is turned back into data here so that page
// cases have the same form as the others and pass through Make too. What `option` names depends on
// the page type: in the cases it is a layout for a slide, a theme for a master, a master for a
// layout and a slide for notes.
MutationData Page(const std::string& id, model::STPageType type, int index,
                  const std::string& option) {
  const auto mutation = testing::AddPage(id, type, index, option);
  return MutationToData(static_cast<const BaseSlideMutation&>(*mutation));
}

// A set-page-properties mutation that points `page` at `target`: the layout at its master, the
// master at its theme, and a slide at its layout.
MutationData Relate(const std::string& page, const std::string& target) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_set_page_properties);
  auto& set = *entry.mutable_set_page_properties();
  set.set_page_id(page);
  // The kind of page is chosen by comparing the id with the literal ids of the deck's layout and
  // master, and any other id is treated as a slide. A case that renames those pages would get
  // slide properties without notice.
  if (page == "layout") {
    set.set_page_type(model::STPageType_slideLayout);
    set.mutable_layout_properties()->mutable_slide_master_id()->set_value(target);
  } else if (page == "master") {
    set.set_page_type(model::STPageType_slideMaster);
    set.mutable_master_properties()->mutable_theme_id()->set_value(target);
  } else {
    set.set_page_type(model::STPageType_slide);
    set.mutable_slide_properties()->mutable_layout_id()->set_value(target);
  }
  return entry;
}

// The kind comes in as a plain int so that cases can pass values such as 7 and 13, which the check
// must refuse with 13041. The cast keeps the number as it is.
MutationData AddShape(const std::string& page, const std::string& id, int kind) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_add_shape);
  auto& add = *entry.mutable_add_shape();
  add.set_page_id(page);
  add.set_shape_id(id);
  add.set_shape_type(static_cast<mutation::pb::ShapeType>(kind));
  return entry;
}

// The cases use this on both sides of the size limits. 10,000 × 1 is accepted while 10,001 × 1 is
// refused for its rows; 1,000 × 101 keeps within the rows but makes 101,000 cells and is refused
// with the same code, 13072.
MutationData Table(int rows, int cols) {
  MutationData entry =
      AddShape("s1", "table", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE);
  entry.mutable_add_shape()->mutable_table_options()->set_row_count(rows);
  entry.mutable_add_shape()->mutable_table_options()->set_col_count(cols);
  return entry;
}

// The index counts UTF-16 units of the box's text. That text is a, field start, 7, field end, CR,
// b, c, CR, which makes 8 units, so index 8 appends and is accepted while 9 gives 13028. Index 2
// lies between the field start and the 7 and is accepted as well.
MutationData InsertText(int index, const std::string& text) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_insert_text);
  auto& insert = *entry.mutable_insert_text();
  insert.set_page_id("s1");
  insert.set_shape_id("box");
  insert.set_index(index);
  insert.set_text(text);
  return entry;
}

// The range is [index, index + count). On the 8-unit text, (7, 2) would end at 9 and is refused
// with 13028, although its start is a valid position. A count of zero is refused with 13043.
MutationData DeleteText(int index, int count) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_delete_text);
  auto& remove = *entry.mutable_delete_text();
  remove.set_page_id("s1");
  remove.set_shape_id("box");
  remove.set_index(index);
  remove.set_count(count);
  return entry;
}

// A set-text-data over `text` with one entry of `type` over (index, count).
MutationData TextData(const std::string& text, mutation::pb::TextPropertyType type, int index,
                      int count, bool placeholder = false) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_set_text_data);
  auto& set = *entry.mutable_set_text_data();
  set.set_page_id("s1");
  set.set_shape_id("box");
  set.set_text(text);
  // A single entry covers the range the case gives, and the rest of `text` has none, so the answer
  // of the check can be traced to that entry or to the text itself.
  auto& property = *set.add_text_properties();
  property.set_index(index);
  property.set_count(count);
  property.set_text_property_type(type);
  // Calling a mutable accessor marks a protobuf message as present, so the run properties are
  // touched just for placeholders. Other cases send an entry with no run properties at all.
  if (placeholder) property.mutable_run_properties()->mutable_is_placeholder()->set_value(true);
  return entry;
}

MutationData ShapeKind(mutation::pb::Type type, const std::string& shape) {
  MutationData entry;
  entry.set_type(type);
  // The messages are unrelated generated classes with the same setter names, so a generic lambda
  // fills whichever one is passed.
  const auto fill = [&](auto& data) {
    data.set_page_id("s1");
    data.set_shape_id(shape);
  };
  switch (type) {
    case mutation::pb::Type_transform_shape:
      fill(*entry.mutable_transform_shape());
      break;
    case mutation::pb::Type_set_shape_properties:
      fill(*entry.mutable_set_shape_properties());
      break;
    default:
      // A kind beyond the three names no message that the mutation must carry.
      fill(*entry.mutable_set_text_properties());
      // The entry is given one unit of text and a property type but no properties of any kind,
      // which is what the case that expects 13026 needs. The type set above is not changed here,
      // so a caller that lands in this branch has to pass the text properties type for the message
      // and the type to agree.
      entry.mutable_set_text_properties()->set_count(1);
      entry.mutable_set_text_properties()->set_text_property_type(
          static_cast<mutation::pb::TextPropertyType>(4));
      break;
  }
  return entry;
}

// The ids are added in the order given, without a test for existence or duplicates. One unknown id
// is enough for a refusal: {"box", "none"} gives 13043 although the box exists, and an unknown
// page gives 13011.
MutationData Group(const std::string& page, std::vector<std::string> ids) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_group);
  auto& group = *entry.mutable_group();
  group.set_page_id(page);
  group.set_group_shape_id("group");
  for (const std::string& id : ids) group.add_shape_ids(id);
  return entry;
}

// `index` matters just for a bind and is ignored by the other types. The deck has two slides, so a
// bind at 1 names the last slide and is accepted, while 2 and 3 are refused with 13092.
MutationData Section(mutation::pb::Type type, const std::string& id, int index = 0) {
  MutationData entry;
  entry.set_type(type);
  if (type == mutation::pb::Type_add_section) entry.mutable_add_section()->set_section_id(id);
  if (type == mutation::pb::Type_remove_section) {
    entry.mutable_remove_section()->set_section_id(id);
  }
  if (type == mutation::pb::Type_bind_section_to_slide) {
    entry.mutable_bind_section_to_slide()->set_section_id(id);
    entry.mutable_bind_section_to_slide()->set_first_slide_index(index);
  }
  return entry;
}

// With `schemes`, the theme carries its (empty) colour, font and format schemes.
MutationData Theme(mutation::pb::Type type, const std::string& id, bool schemes = false) {
  MutationData entry;
  entry.set_type(type);
  if (type == mutation::pb::Type_add_theme) {
    entry.mutable_add_theme()->set_theme_id(id);
    // Touching the mutable accessor is enough to mark the schemes as sent, even though nothing is
    // put in them. The cases depend on that presence: a new theme with it is accepted and one
    // without it gives 13002, while a set of the existing theme passes without it.
    if (schemes) entry.mutable_add_theme()->mutable_theme_elements();
  }
  if (type == mutation::pb::Type_set_theme) {
    entry.mutable_set_theme()->set_theme_id(id);
    if (schemes) entry.mutable_set_theme()->mutable_theme_elements();
  }
  if (type == mutation::pb::Type_remove_theme) entry.mutable_remove_theme()->set_theme_id(id);
  return entry;
}

MutationData Resource(const std::string& id, mutation::pb::ResourceType type) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_update_resource_map);
  auto& update = *entry.mutable_update_resource_map();
  update.set_id(id);
  update.set_resource_type(type);
  // The descriptor has to match the resource type. A type other than image or 3D model gets the
  // OLE descriptor, which includes the out-of-range value 7 that a case uses to obtain 13002.
  if (type == mutation::pb::ResourceType_image) {
    update.mutable_image_descriptor()->mutable_src()->set_value("a.png");
  } else if (type == mutation::pb::ResourceType_model_3d) {
    update.mutable_model_3d_descriptor()->mutable_src()->set_value("a.glb");
  } else {
    update.mutable_ole_descriptor()->mutable_src()->set_value("a.bin");
  }
  return entry;
}

// A table mutation of `type` on the 2 × 3 table of s2, or on `shape`.
MutationData TableEdit(mutation::pb::Type type, int index, int count,
                       const std::string& shape = "table") {
  MutationData entry;
  entry.set_type(type);
  // Whole-line edits take `index` as the first row or column and `count` as how many. With two
  // rows, an insert at 2 appends and is accepted, while an insert at 3 is refused with 13071.
  const auto lines = [&](auto& data) {
    data.set_page_id("s2");
    data.set_shape_id(shape);
    data.set_index(index);
    data.set_count(count);
  };
  // Cell ranges lie in row 0, one row high, and reuse `index` and `count` as the first column and
  // the width. The deck's merge covers columns 0 and 1, so (0, 2) unmerges it and (1, 2) matches
  // no merge. For a merge, (1, 2) overlaps at column 1 and gives 13075, and (2, 2) would reach
  // column 3 of a table whose columns are 0 to 2 and gives 13077.
  const auto range = [&](auto& data) {
    data.set_page_id("s2");
    data.set_shape_id(shape);
    auto& cells = *data.mutable_range();
    cells.set_start_row_index(0);
    cells.set_start_col_index(index);
    cells.set_row_span(1);
    cells.set_col_span(count);
  };
  switch (type) {
    case mutation::pb::Type_insert_table_row:
      lines(*entry.mutable_insert_table_row());
      break;
    case mutation::pb::Type_insert_table_col:
      lines(*entry.mutable_insert_table_col());
      break;
    case mutation::pb::Type_delete_table_row:
      lines(*entry.mutable_delete_table_row());
      break;
    case mutation::pb::Type_merge_table_cells:
      range(*entry.mutable_merge_table_cells());
      break;
    case mutation::pb::Type_unmerge_table_cells:
      range(*entry.mutable_unmerge_table_cells());
      break;
    default: {
      // Column widths use the index alone and ignore `count`. The width entry carries no value, so
      // a case here tests the position: index 3 is one past the last column.
      auto& set = *entry.mutable_set_table_col_widths();
      set.set_page_id("s2");
      set.set_shape_id(shape);
      set.add_widths()->set_index(index);
      break;
    }
  }
  return entry;
}

MutationData Animation(mutation::pb::Type type, const std::string& trigger, int index,
                       const std::string& shape = "box",
                       model::STTLTimeNodeType seq = model::STTLTimeNodeType_mainSeq) {
  MutationData entry;
  entry.set_type(type);
  // The fields are filled once in the add message and then carried over to whichever message the
  // type needs.
  mutation::pb::AddAnimationMutationData fields;
  fields.set_page_id("s1");
  fields.set_shape_id(shape);
  fields.set_trigger_id(trigger);
  fields.set_seq_type(seq);
  fields.set_index(index);
  switch (type) {
    case mutation::pb::Type_add_animation:
      *entry.mutable_add_animation() = fields;
      break;
    case mutation::pb::Type_remove_animation:
      // The copy goes through the wire format, which works as long as both messages give these
      // fields the same numbers and wire types. A field renumbered in one of them would not arrive
      // under its name, and the compiler would not notice.
      entry.mutable_remove_animation()->ParseFromString(fields.SerializeAsString());
      break;
    default:
      entry.mutable_set_animation_properties()->ParseFromString(fields.SerializeAsString());
      break;
  }
  return entry;
}

// In an interactive sequence the trigger is a shape id, so "box" names the sequence started by the
// box and "none" is refused with 13043 because no such shape exists. The effect's own shape stays
// the box.
MutationData Interactive(mutation::pb::Type type, const std::string& trigger, int index) {
  return Animation(type, trigger, index, "box", model::STTLTimeNodeType_interactiveSeq);
}

// A std::string, so that it can be passed as a trigger and compared in MoveAnimation, where it
// decides which kind of sequence is meant.
const std::string kMain(kDefaultTriggerId);

// A set of the main sequence's first effect, the box's, to a time node that animates `spid`.
MutationData AnimatedSet(const std::string& spid) {
  // The outer fields name the box, which owns effect 0 of the main sequence. Any mismatch
  // therefore comes from the id placed inside the time node: "box" is accepted and "s1-tree" is
  // refused with 13086.
  MutationData entry = Animation(mutation::pb::Type_set_animation_properties, kMain, 0);
  model::EGTimeNodeChoice& behavior = *entry.mutable_set_animation_properties()
                                           ->mutable_time_node()
                                           ->mutable_par()
                                           ->mutable_c_tn()
                                           ->mutable_child_tn_lst()
                                           ->add_eg_time_node_choice();
  behavior.mutable_set()
      ->mutable_c_bhvr()
      ->mutable_tgt_el()
      ->mutable_sp_tgt()
      ->mutable_spid()
      ->set_value(spid);
  return entry;
}

MutationData MoveAnimation(const std::string& from, int from_index, const std::string& to,
                           int to_index, const std::string& shape = "box") {
  MutationData entry;
  entry.set_type(mutation::pb::Type_move_animation);
  auto& move = *entry.mutable_move_animation();
  move.set_page_id("s1");
  move.set_shape_id(shape);
  move.set_from_trigger_id(from);
  move.set_trigger_id(to);
  // The sequence kind follows from the trigger, for the source and the destination separately: the
  // main trigger gives the main sequence and any other id an interactive one.
  move.set_from_seq_type(from == kMain ? model::STTLTimeNodeType_mainSeq
                                       : model::STTLTimeNodeType_interactiveSeq);
  move.set_seq_type(to == kMain ? model::STTLTimeNodeType_mainSeq
                                : model::STTLTimeNodeType_interactiveSeq);
  // Bounds differ with the destination. Within the main sequence of two effects, index 1 is the
  // last valid target and 2 is refused. Into the box's sequence of one effect, index 1 appends and
  // is accepted, and 2 is refused.
  move.set_from_index(from_index);
  move.set_index(to_index);
  return entry;
}

// The index that has a set of the chart space send its plot area's flag.
constexpr int kRemovePlotArea = -2;

// A chart mutation on s2; `second` is the destination of a move.
MutationData ChartEdit(mutation::pb::Type type, int index, int second = 0,
                       const std::string& shape = "chart") {
  MutationData entry;
  entry.set_type(type);
  const auto head = [&](auto& data) {
    data.set_page_id("s2");
    data.set_shape_id(shape);
  };
  switch (type) {
    case mutation::pb::Type_add_sub_chart:
      head(*entry.mutable_add_sub_chart());
      // The chart starts with one sub-chart, so an add at 1 appends and an add at 2 gives 13061.
      // An index of -1 gives 13043 here, unlike the set of a sub-chart, where -1 gives 13061.
      entry.mutable_add_sub_chart()->set_index(index);
      entry.mutable_add_sub_chart()->set_sub_chart_type(mutation::pb::SUB_CHART_TYPE_PIE_CHART);
      break;
    case mutation::pb::Type_remove_sub_chart:
      head(*entry.mutable_remove_sub_chart());
      entry.mutable_remove_sub_chart()->set_index(index);
      break;
    case mutation::pb::Type_move_sub_chart:
      head(*entry.mutable_move_sub_chart());
      entry.mutable_move_sub_chart()->set_src_index(index);
      entry.mutable_move_sub_chart()->set_dest_index(second);
      break;
    case mutation::pb::Type_set_sub_chart_properties:
      head(*entry.mutable_set_sub_chart_properties());
      entry.mutable_set_sub_chart_properties()->set_index(index);
      entry.mutable_set_sub_chart_properties()->set_axes_pr_i(true);
      break;
    default:
      head(*entry.mutable_set_chart_space_properties());
      // For the chart space the index selects a payload and not a position. Zero or more sends a
      // flag that is accepted, kRemovePlotArea sends the plot area with its flag, and any other
      // negative value sends no chart space, which the check refuses with 13043.
      if (index >= 0) {
        entry.mutable_set_chart_space_properties()->mutable_chart_space_pr()->set_rounded_corners_i(
            true);
      } else if (index == kRemovePlotArea) {
        auto& chart =
            *entry.mutable_set_chart_space_properties()->mutable_chart_space_pr()->mutable_chart();
        chart.mutable_plot_area()->mutable_layout();
        chart.set_plot_area_i(true);
      }
      break;
  }
  return entry;
}

// The group has to be a group on the given page. The shape tree "s1-tree" is accepted, the text
// box is refused with 13046 for its kind, and an unknown id gives 13043.
MutationData Recompute(const std::string& page, const std::string& group) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_compute_group_transform);
  entry.mutable_compute_group_transform()->set_page_id(page);
  entry.mutable_compute_group_transform()->set_group_id(group);
  return entry;
}

// One row of the table: a mutation to build and the answer its check must give. Both tests that
// walk the table build the mutation anew.
struct CheckCase {
  // Printed when an expectation fails, and the sole means of telling which row it was, since all
  // rows share the same assertions.
  std::string name;
  // A function and not a finished entry, because Make consumes the entry and the table is walked
  // more than once.
  std::function<MutationData()> make;
  // The expected code of the check, where 0 means that the mutation is accepted.
  int32_t code;
  // Whether a replay, which does not check, applies it all the same: what stored commands hold
  // was accepted by the editors that made them.
  bool replayed = false;
};

// The codes that the checks answer, against the deck of testing::BuildDeck after an added
// section "sec", image resource "pic" and 3D model "model": slides s1 and s2 with the text box
// "box" holding a, field 7, mark, b, c, mark.
const std::vector<CheckCase>& Cases() {
  using enum model::STPageType;
  // Built on the first call and never deleted, so no destructor runs at exit. The rows capture
  // nothing and read kMain when they are called. Many rows come in pairs around a bound: with two
  // slides, a new slide at index 2 is accepted and at 3 refused, and a layout at index 2 is
  // refused because its master lists one layout. The 2-row table refuses 9,999 more rows, as
  // 10,001 would pass the limit of 10,000, but takes 1,000 more columns, which makes 2 × 1,003 =
  // 2,006 cells.
  static const auto* cases = new std::vector<CheckCase>{
      {"add page, id taken", [] { return Page("s1", STPageType_slide, 0, "layout"); }, 13003},
      {"add page, empty id", [] { return Page("", STPageType_slide, 0, "layout"); }, 13002},
      {"add slide past the end", [] { return Page("s3", STPageType_slide, 3, "layout"); }, 13006},
      {"add slide at the end", [] { return Page("s3", STPageType_slide, 2, "layout"); }, 0},
      {"add slide on a slide", [] { return Page("s3", STPageType_slide, 0, "s1"); }, 13010},
      {"add slide on no layout", [] { return Page("s3", STPageType_slide, 0, "none"); }, 13010},
      {"add master, unknown theme", [] { return Page("m2", STPageType_slideMaster, 0, "none"); },
       13096},
      {"add layout, unknown master", [] { return Page("l2", STPageType_slideLayout, 0, "none"); },
       13043},
      {"add layout past its master's list",
       [] { return Page("l2", STPageType_slideLayout, 2, "master"); }, 13006},
      {"add notes of no slide", [] { return Page("n", STPageType_notes, -1, "none"); }, 13043},
      {"add notes", [] { return Page("n", STPageType_notes, -1, "s1"); }, 0},
      {"point a slide at no layout", [] { return Relate("s1", "none"); }, 13010},
      {"point a slide at a slide", [] { return Relate("s1", "s2"); }, 13010},
      {"point a slide at its layout", [] { return Relate("s1", "layout"); }, 0},
      {"point a layout at no master", [] { return Relate("layout", "none"); }, 13043},
      {"point a master at no theme", [] { return Relate("master", "none"); }, 13096},
      {"point a master at its theme", [] { return Relate("master", "theme"); }, 0},
      {"add a group shape", [] { return AddShape("s1", "g", 2); }, 13041},
      {"add an unknown frame", [] { return AddShape("s1", "g", 7); }, 13041},
      {"add a shape kind beyond the table", [] { return AddShape("s1", "g", 13); }, 13041},
      {"add a taken shape id", [] { return AddShape("s1", "box", 1); }, 13053},
      {"add a shape on no page", [] { return AddShape("none", "g", 1); }, 13003},
      {"add a table without a size",
       [] {
         // The kind says table but no table options are sent, so the check has no row or column
         // count to judge and answers 13002, not the size code 13072.
         return AddShape("s1", "table", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE);
       },
       13002},
      {"add a table beyond the limits", [] { return Table(300'000, 2); }, 13072},
      {"add a table of too many cells", [] { return Table(2'000, 2'000); }, 13072},
      {"add a table past the model's rows", [] { return Table(10'001, 1); }, 13072},
      {"add a table past the model's cells", [] { return Table(1'000, 101); }, 13072},
      {"add a table of the model's most rows", [] { return Table(10'000, 1); }, 0},
      {"add a table", [] { return Table(2, 3); }, 0},
      {"transform no shape", [] { return ShapeKind(mutation::pb::Type_transform_shape, "none"); },
       13043},
      {"set properties of no shape",
       [] { return ShapeKind(mutation::pb::Type_set_shape_properties, "none"); }, 13043},
      {"a picture's image for a text box",
       [] {
         // Picture data sent to a text box is refused as a whole. This differs from members that a
         // shape merely cannot hold, which pass the check and are reported by MembersLeftOut.
         MutationData entry = ShapeKind(mutation::pb::Type_set_shape_properties, "box");
         entry.mutable_set_shape_properties()
             ->mutable_shape_delta()
             ->mutable_picture()
             ->mutable_blip_fill();
         return entry;
       },
       13046},
      {"a text box renamed",
       [] {
         // The counterpart of the row above: a name is something that a text box takes, so the
         // same kind of mutation is accepted.
         MutationData entry = ShapeKind(mutation::pb::Type_set_shape_properties, "box");
         entry.mutable_set_shape_properties()
             ->mutable_shape_delta()
             ->mutable_nv_pr()
             ->mutable_name()
             ->set_value("named");
         return entry;
       },
       0},
      {"insert at the end", [] { return InsertText(8, "x"); }, 0},
      {"insert past the end", [] { return InsertText(9, "x"); }, 13028},
      {"insert inside a field", [] { return InsertText(2, "x"); }, 0},
      {"insert nothing", [] { return InsertText(0, ""); }, 13043},
      {"insert a lone field mark", [] { return InsertText(0, "\x13"); }, 0},
      {"delete past the end", [] { return DeleteText(7, 2); }, 13028},
      {"delete nothing", [] { return DeleteText(0, 0); }, 13043},
      {"text without properties",
       [] { return ShapeKind(mutation::pb::Type_set_text_properties, "box"); }, 13026},
      {"nested fields",
       [] { return TextData("\x13\x13\x15\x15", mutation::pb::TextPropertyType_RUN, 0, 1); },
       13022},
      {"a field never closed",
       [] {
         // The literal is split because a hex escape takes in all the hex digits that follow it,
         // and b is one: written together, the escape would read as \x13b. An unclosed field start
         // is accepted, while the nested pairs above are refused with 13022.
         return TextData(
             "a\x13"
             "b",
             mutation::pb::TextPropertyType_RUN, 0, 1);
       },
       0},
      {"a paragraph without its mark",
       [] { return TextData("ab\r", mutation::pb::TextPropertyType_PARAGRAPH, 0, 2); }, 13024},
      {"a placeholder run over two units",
       [] { return TextData("ab\r", mutation::pb::TextPropertyType_RUN, 1, 2, true); }, 13023},
      {"a field without its mark",
       [] {
         // Split after the escape for the same reason as above. The range (0, 4) covers a, the
         // field start, b and the field end, so it begins one unit before the field's own mark and
         // is refused with 13023.
         return TextData(
             "a\x13"
             "b\x15\r",
             mutation::pb::TextPropertyType_FIELD, 0, 4);
       },
       13023},
      {"an entry of no kind",
       [] { return TextData("ab\r", mutation::pb::TextPropertyType_UNKNOWN, 0, 1); }, 13027},
      {"group on no page", [] { return Group("none", {"box"}); }, 13011},
      {"group no shape", [] { return Group("s1", {"box", "none"}); }, 13043},
      {"add a taken section", [] { return Section(mutation::pb::Type_add_section, "sec"); }, 13098},
      {"remove no section", [] { return Section(mutation::pb::Type_remove_section, "none"); },
       13091},
      {"bind past the slides",
       [] { return Section(mutation::pb::Type_bind_section_to_slide, "sec", 3); }, 13092},
      {"insert rows past the end",
       [] { return TableEdit(mutation::pb::Type_insert_table_row, 3, 1); }, 13071},
      {"insert rows at the end",
       [] { return TableEdit(mutation::pb::Type_insert_table_row, 2, 1); }, 0},
      {"insert rows beyond the limit",
       [] { return TableEdit(mutation::pb::Type_insert_table_row, 0, 200'000); }, 13072},
      {"insert rows past the model's rows",
       [] { return TableEdit(mutation::pb::Type_insert_table_row, 0, 9'999); }, 13072},
      {"insert columns beyond the cells",
       [] { return TableEdit(mutation::pb::Type_insert_table_col, 0, 1'000); }, 0},
      {"delete every row", [] { return TableEdit(mutation::pb::Type_delete_table_row, 0, 2); },
       13071},
      {"delete the last row", [] { return TableEdit(mutation::pb::Type_delete_table_row, 1, 1); },
       0},
      {"insert rows into a text box",
       [] { return TableEdit(mutation::pb::Type_insert_table_row, 0, 1, "box"); }, 13043},
      {"merge over a merge", [] { return TableEdit(mutation::pb::Type_merge_table_cells, 1, 2); },
       13075},
      {"merge past the table", [] { return TableEdit(mutation::pb::Type_merge_table_cells, 2, 2); },
       13077},
      {"unmerge no merge", [] { return TableEdit(mutation::pb::Type_unmerge_table_cells, 1, 2); },
       13074},
      {"unmerge the merge", [] { return TableEdit(mutation::pb::Type_unmerge_table_cells, 0, 2); },
       0},
      {"a width past the columns",
       [] { return TableEdit(mutation::pb::Type_set_table_col_widths, 3, 0); }, 13071},
      {"add a taken theme", [] { return Theme(mutation::pb::Type_add_theme, "theme"); }, 13094},
      {"remove a theme a master names",
       [] { return Theme(mutation::pb::Type_remove_theme, "theme"); }, 13095},
      {"remove no theme", [] { return Theme(mutation::pb::Type_remove_theme, "none"); }, 13096},
      {"set a new theme", [] { return Theme(mutation::pb::Type_set_theme, "other", true); }, 0},
      {"set a new theme of no schemes", [] { return Theme(mutation::pb::Type_set_theme, "other"); },
       13002},
      {"rename a theme", [] { return Theme(mutation::pb::Type_set_theme, "theme"); }, 0},
      {"add a theme", [] { return Theme(mutation::pb::Type_add_theme, "other", true); }, 0},
      {"add a theme of no schemes", [] { return Theme(mutation::pb::Type_add_theme, "other"); },
       13002},
      {"update a resource of no kind",
       [] { return Resource("new", static_cast<mutation::pb::ResourceType>(7)); }, 13002},
      {"properties of another kind of page",
       [] {
         // The entry says slide and carries valid slide properties, and the master properties are
         // added beside them. The target layout is correct, so the refusal comes from the extra
         // message alone.
         MutationData entry = Relate("s1", "layout");
         entry.mutable_set_page_properties()
             ->mutable_master_properties()
             ->mutable_theme_id()
             ->set_value("theme");
         return entry;
       },
       13002},
      {"a page of another kind",
       [] {
         // The page exists, but it is a slide and the entry calls it notes. The answer is the same
         // code as for a shape added to an unknown page, 13003.
         MutationData entry = Relate("s1", "layout");
         entry.mutable_set_page_properties()->set_page_type(model::STPageType_notes);
         return entry;
       },
       13003},
      {"a clear flag that no property takes",
       [] {
         // The layout is valid, so the flag alone causes the refusal. Clear flags as such are
         // allowed on a slide: show_master_sp_i is accepted in the page properties test below.
         MutationData entry = Relate("s1", "layout");
         entry.mutable_set_page_properties()->mutable_slide_properties()->set_clr_map_ovr_i(true);
         return entry;
       },
       13002},
      {"update a resource as another kind",
       [] { return Resource("pic", mutation::pb::ResourceType_ole); }, 13097},
      {"update a resource", [] { return Resource("pic", mutation::pb::ResourceType_image); }, 0},
      {"add a resource", [] { return Resource("new", mutation::pb::ResourceType_ole); }, 0},
      {"update a 3D model", [] { return Resource("model", mutation::pb::ResourceType_model_3d); },
       0},
      {"update a 3D model as an OLE object",
       [] { return Resource("model", mutation::pb::ResourceType_ole); }, 13097},
      {"bind at the last slide",
       [] { return Section(mutation::pb::Type_bind_section_to_slide, "sec", 1); }, 0},
      {"bind after the last slide",
       [] { return Section(mutation::pb::Type_bind_section_to_slide, "sec", 2); }, 13092},
      {"add an effect at the end",
       [] { return Animation(mutation::pb::Type_add_animation, kMain, 2); }, 0},
      {"add an effect past the end",
       [] { return Animation(mutation::pb::Type_add_animation, kMain, 3); }, 13083},
      {"add an effect to a new main sequence of any trigger",
       [] { return Animation(mutation::pb::Type_add_animation, "nothing", 0); }, 0},
      {"add an effect past a new sequence's start",
       [] { return Animation(mutation::pb::Type_add_animation, "nothing", 1); }, 13083},
      {"add an effect started by no shape",
       [] { return Interactive(mutation::pb::Type_add_animation, "none", 0); }, 13043},
      {"add an effect started by the box",
       [] { return Interactive(mutation::pb::Type_add_animation, "box", 1); }, 0},
      {"add an effect of no shape",
       [] { return Animation(mutation::pb::Type_add_animation, kMain, 0, "none"); }, 13043},
      {"add an effect of no sequence kind",
       [] {
         // The page, shape, trigger and index would all be accepted, which leaves the default
         // value of the sequence kind as the cause of 13002.
         return Animation(mutation::pb::Type_add_animation, kMain, 0, "box",
                          model::STTLTimeNodeType_PBDEFAULT);
       },
       13002},
      {"remove an effect", [] { return Animation(mutation::pb::Type_remove_animation, kMain, 1); },
       0},
      {"remove past the end",
       [] { return Animation(mutation::pb::Type_remove_animation, kMain, 2); }, 13083},
      {"remove from no sequence",
       [] { return Animation(mutation::pb::Type_remove_animation, "nothing", 0); }, 13083},
      {"remove another shape's effect",
       [] { return Animation(mutation::pb::Type_remove_animation, kMain, 0, "s1-tree"); }, 13084},
      {"set an effect",
       [] { return Interactive(mutation::pb::Type_set_animation_properties, "box", 0); }, 0},
      {"set past the end",
       [] { return Animation(mutation::pb::Type_set_animation_properties, kMain, 2); }, 13083},
      {"set another shape's effect",
       [] { return Animation(mutation::pb::Type_set_animation_properties, kMain, 0, "s1-tree"); },
       13086},
      {"set an effect to animate its own shape", [] { return AnimatedSet("box"); }, 0},
      {"set an effect to animate another shape", [] { return AnimatedSet("s1-tree"); }, 13086,
       true},
      {"move within a sequence", [] { return MoveAnimation(kMain, 0, kMain, 1); }, 0},
      {"move within a sequence to its length", [] { return MoveAnimation(kMain, 0, kMain, 2); },
       13083},
      {"move to another sequence's end", [] { return MoveAnimation(kMain, 0, "box", 1); }, 0},
      {"move past the destination", [] { return MoveAnimation(kMain, 0, "box", 2); }, 13083},
      {"move into a new sequence past its start",
       [] { return MoveAnimation(kMain, 0, "s1-tree", 1); }, 13083},
      {"move from no sequence", [] { return MoveAnimation("s1-tree", 0, kMain, 0); }, 13083},
      {"move from past the end", [] { return MoveAnimation(kMain, 2, kMain, 0); }, 13083},
      {"move another shape's effect", [] { return MoveAnimation(kMain, 0, kMain, 1, "s1-tree"); },
       13085},
      {"move to a sequence started by no shape", [] { return MoveAnimation(kMain, 0, "none", 0); },
       13043},
      {"recompute on no page", [] { return Recompute("none", "box"); }, 13011},
      {"recompute no shape", [] { return Recompute("s1", "none"); }, 13043},
      {"recompute a text box", [] { return Recompute("s1", "box"); }, 13046},
      {"recompute the shape tree", [] { return Recompute("s1", "s1-tree"); }, 0},
      {"add a sub-chart at the end", [] { return ChartEdit(mutation::pb::Type_add_sub_chart, 1); },
       0},
      {"add a sub-chart past the end",
       [] { return ChartEdit(mutation::pb::Type_add_sub_chart, 2); }, 13061},
      {"add a sub-chart before the start",
       [] { return ChartEdit(mutation::pb::Type_add_sub_chart, -1); }, 13043},
      {"add a sub-chart to a table",
       [] { return ChartEdit(mutation::pb::Type_add_sub_chart, 0, 0, "table"); }, 13043},
      {"remove a sub-chart", [] { return ChartEdit(mutation::pb::Type_remove_sub_chart, 0); }, 0},
      {"remove past the sub-charts",
       [] { return ChartEdit(mutation::pb::Type_remove_sub_chart, 1); }, 13061},
      {"exchange a sub-chart with itself",
       [] { return ChartEdit(mutation::pb::Type_move_sub_chart, 0, 0); }, 0},
      {"exchange with no sub-chart",
       [] { return ChartEdit(mutation::pb::Type_move_sub_chart, 0, 1); }, 13061},
      {"set a sub-chart", [] { return ChartEdit(mutation::pb::Type_set_sub_chart_properties, 0); },
       0},
      {"set a sub-chart before the start",
       [] { return ChartEdit(mutation::pb::Type_set_sub_chart_properties, -1); }, 13061},
      {"set past the sub-charts",
       [] { return ChartEdit(mutation::pb::Type_set_sub_chart_properties, 1); }, 13061},
      {"set a chart space",
       [] { return ChartEdit(mutation::pb::Type_set_chart_space_properties, 0); }, 0},
      {"set no chart space",
       [] { return ChartEdit(mutation::pb::Type_set_chart_space_properties, -1); }, 13043},
      {"remove the plot area",
       [] { return ChartEdit(mutation::pb::Type_set_chart_space_properties, kRemovePlotArea); },
       13002, true},
      {"set the chart space of no shape",
       [] { return ChartEdit(mutation::pb::Type_set_chart_space_properties, 0, 0, "none"); },
       13043},
  };
  return *cases;
}

TEST(AppliersTest, ChecksAnswerTheirCodes) {
  const std::shared_ptr<Presentation> deck = Deck();
  // These three entries give the rows about a taken section and about resources of another kind
  // something to collide with. The loop variable is a copy, which is needed because the elements
  // of an initializer list are const and could not be moved into Make.
  for (MutationData entry : {Section(mutation::pb::Type_add_section, "sec"),
                             Resource("pic", mutation::pb::ResourceType_image),
                             Resource("model", mutation::pb::ResourceType_model_3d)}) {
    const auto made = Make(std::move(entry));
    // Set-up applies directly, without a check. All three belong to the presentation and not to a
    // page, so the page half of the apply is not called.
    GetMutationApplier(made->type())->ApplyInPresentation(*deck, *made);
  }
  // Rows are checked here but not applied, so the deck stays as set up and the order of the rows
  // does not matter.
  for (const CheckCase& row : Cases()) {
    const std::shared_ptr<BaseSlideMutation> mutation = Make(row.make());
    // ASSERT stops the test at the first row that cannot be built or has no applier, because the
    // lines after it dereference the pointers. A wrong code uses EXPECT, so that one run lists all
    // the wrong rows.
    ASSERT_NE(mutation, nullptr) << row.name;
    const MutationApplier* applier = GetMutationApplier(mutation->type());
    ASSERT_NE(applier, nullptr) << row.name;
    EXPECT_EQ(applier->Check(*deck, *mutation)->code, row.code) << row.name;
  }
}

// What a check refuses, an application without the check leaves alone, as a replay does.
TEST(AppliersTest, AppliesWithoutTheirChecksChangeNothingThatTheChecksRefuse) {
  const std::shared_ptr<Presentation> deck = Deck();
  for (const CheckCase& row : Cases()) {
    // Accepted rows would rightly change the deck, and so would refused rows that a replay
    // applies, so both kinds are left out. The assertions at the end could not hold otherwise.
    if (row.code == 0 || row.replayed) continue;
    const std::shared_ptr<BaseSlideMutation> mutation = Make(row.make());
    const MutationApplier* applier = GetMutationApplier(mutation->type());
    // Rows for which the applier answers that relations would not be kept go no further, so the
    // two apply steps below do not run for them.
    if (!applier->KeepsRelations(*deck, *mutation)) continue;
    // A mutation may act on the presentation, on a page, or on both, so both halves are run, the
    // presentation first.
    applier->ApplyInPresentation(*deck, *mutation);
    if (const auto id = applier->GetAffectedPageId(*deck, *mutation)) {
      // Some rows name a page that does not exist, such as "none", so the lookup can give nothing
      // and must be tested before the page is dereferenced.
      if (auto page = deck->page_manager()->GetPageById(*id))
        applier->ApplyInPage(*page, *mutation);
    }
  }
  const PageManager& pages = *deck->page_manager();
  // The refused page rows try the ids "s1", an empty string and "s3", and one that got through
  // would alter this list.
  EXPECT_EQ(pages.slide_ids(), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(pages.slide_layout_ids("master"), (std::vector<std::string>{"layout"}));
  // The rows that point a page at "none", or a slide at another slide, would show in these three
  // ids.
  EXPECT_EQ(pages.GetSlideById("s1")->layout_id, "layout");
  EXPECT_EQ(pages.GetLayoutById("layout")->slide_master_id, "master");
  EXPECT_EQ(pages.GetSlideMasterById("master")->theme_id, "theme");
  const auto page = pages.GetPageById("s1");
  // The tables refused for their size or lack of one all use this id on s1, and the deck itself
  // has no such shape there.
  EXPECT_EQ(page->GetShapeById("table"), nullptr);
  // The cast is unchecked and relies on the deck making "box" a text shape.
  const auto box = std::static_pointer_cast<Shape>(page->GetShapeById("box"));
  const auto& timing = *page->timing_manager();
  EXPECT_EQ(timing.unit_time_node_map()->size(), 2u);
  // These are the two lengths that the animation rows are measured against: two effects in the
  // main sequence and one in the box's. A refused move that took effect would lower one or raise
  // the other.
  EXPECT_EQ(timing.GetSeqByTriggerId(std::string(kDefaultTriggerId))->anim_nodes.size(), 2u);
  EXPECT_EQ(timing.GetSeqByTriggerId("box")->anim_nodes.size(), 1u);
  const auto chart =
      std::static_pointer_cast<Chart>(pages.GetPageById("s2")->GetShapeById("chart"));
  EXPECT_EQ(chart->chart_space()->chart->plot_area->subcharts().size(), 1u);
  // The text is compared whole, field marks and paragraph ends included, so a refused insert,
  // delete or text replacement that left a single unit behind would show.
  EXPECT_EQ(box->text(),
            u"a\u0013"
            u"7\u0015\rbc\r");
}

TEST(AppliersTest, MutationErrorTextNamesItsCauses) {
  const auto mutation = Make(Section(mutation::pb::Type_add_section, "sec"));
  // Success prints the same frame as a failure, with code 0 and empty parts.
  EXPECT_EQ(MakeSlideMutationOK()->ToString(), "[0]msg:, mut_info:, other_msg:");
  ErrorRef inner = MakeError(5, "inner");
  // The inner error is moved into the outer one, so the chain is built from the innermost cause
  // outwards. The text below lists it the other way: the mutation error first, then 7, then 5.
  ErrorRef outer = MakeError(std::move(inner), 7, "outer");
  const MutationErrorPtr error =
      MakeMutationErrorBy(outer, MutInvalidArgumentError, *mutation, "check fail");
  // The mutation's own description is read from info() and not spelled out, so this test fixes the
  // layout around it and not its wording.
  EXPECT_EQ(error->ToString(),
            "[13002]msg:mutation arguments invalid., mut_info:" + mutation->info() +
                ", other_msg:check fail\ncaused by [7]outer\ncaused by [5]inner");
  // Turning the mutation error into a plain error keeps the full text, the causes included.
  EXPECT_EQ(error->Error()->message, error->ToString());
}

TEST(AppliersTest, TextPositionsAreCharacterBoundaries) {
  // Seven UTF-16 units: a at 0, the surrogate pair at 1 and 2, e at 3, the combining accent at 4,
  // CR at 5 and LF at 6. Position 7 is therefore the end and valid, and 8 is outside.
  const std::u16string text = u"a\U0001F600e\u0301\r\n";
  EXPECT_TRUE(CanOperate(text, 0));
  EXPECT_TRUE(CanOperate(text, 1));
  EXPECT_FALSE(CanOperate(text, 2));  // Inside the surrogate pair.
  EXPECT_TRUE(CanOperate(text, 3));
  EXPECT_FALSE(CanOperate(text, 4));  // Between the letter and its accent.
  EXPECT_TRUE(CanOperate(text, 5));
  EXPECT_TRUE(CanOperate(text, 6));  // Between CR and LF.
  EXPECT_TRUE(CanOperate(text, 7));
  EXPECT_FALSE(CanOperate(text, 8));
  EXPECT_FALSE(CanOperate(text, -1));
}

// The executor leaves out what its checks refuse, applies the rest, and counts the refusals.
TEST(AppliersTest, PagePropertiesResetFlagsAndMergeMessages) {
  const std::shared_ptr<Presentation> deck = Deck();
  // Runs one set of page properties on s1 through check and apply. The ASSERT inside returns from
  // the lambda and not from the test, so after a failed check the later steps still run.
  const auto apply =
      [&](const std::function<void(mutation::pb::SetPagePropertiesMutationData&)>& fill) {
        MutationData entry;
        entry.set_type(mutation::pb::Type_set_page_properties);
        auto& set = *entry.mutable_set_page_properties();
        set.set_page_id("s1");
        set.set_page_type(model::STPageType_slide);
        fill(set);
        const auto mutation = Make(std::move(entry));
        const MutationApplier* applier = GetMutationApplier(mutation->type());
        ASSERT_TRUE(applier->Check(*deck, *mutation)->ok());
        applier->ApplyInPage(*deck->page_manager()->GetPageById("s1"), *mutation);
      };
  // First set: hides the slide and gives it a colour map override with the master mapping. The
  // second set sends neither of these values again, which makes it visible whether they survive.
  apply([](auto& set) {
    set.mutable_slide_properties()->mutable_show()->set_value(false);
    set.mutable_slide_properties()->mutable_clr_map_ovr()->mutable_master_clr_mapping();
  });
  apply([](auto& set) {
    auto& slide = *set.mutable_slide_properties();
    slide.mutable_show_master_sp()->set_value(false);
    slide.set_show_master_sp_i(true);  // The tag wins: back to the default.
    slide.mutable_clr_map_ovr()->mutable_override_clr_mapping();
    set.mutable_page_properties()->mutable_name()->set_value("named");
  });
  const auto& slide = static_cast<const Slide&>(*deck->page_manager()->GetPageById("s1"));
  // Still false from the first set, because a member that is not sent is kept.
  EXPECT_FALSE(slide.show);
  EXPECT_TRUE(slide.show_master_sp);
  EXPECT_EQ(slide.name(), "named");
  ASSERT_NE(slide.clr_map_ovr, nullptr);
  // Both mappings are present at the end, so the second override was merged into the first
  // message. Had it replaced the message, the master mapping would be gone.
  EXPECT_TRUE(slide.clr_map_ovr->has_master_clr_mapping());
  EXPECT_TRUE(slide.clr_map_ovr->has_override_clr_mapping());
}

// Each member of a shape's properties that its kind does not hold is named, and no other: the
// rest of the delta applies.
TEST(AppliersTest, ShapePropertiesNameTheMembersThatTheShapeCannotHold) {
  const std::shared_ptr<Presentation> deck = Deck();
  const auto page = deck->page_manager()->GetPageById("s1");
  // The deck's s1 has no table or picture, so both are added first, through the page half of the
  // apply and without a check. The rows below look them up by these ids.
  for (MutationData entry :
       {Table(2, 2), AddShape("s1", "pic", mutation::pb::SHAPE_TYPE_PICTURE)}) {
    const auto made = Make(std::move(entry));
    GetMutationApplier(made->type())->ApplyInPage(*page, *made);
  }
  using mutation::pb::ShapeDelta;
  const auto fill = [](ShapeDelta& d) {
    d.mutable_sp_pr()->mutable_prst_geom()->set_prst(model::STShapeType_ellipse);
  };
  const auto style = [](ShapeDelta& d) {
    d.mutable_style()->mutable_ln_ref()->mutable_idx()->set_value(1);
  };
  // Pairs a shape with a change to its properties and the exact list of members expected to be
  // left out. The page is given because the chart lives on s2 and the other shapes on s1.
  const struct {
    const char* page;
    const char* shape;
    std::function<void(ShapeDelta&)> fill;
    std::vector<std::string> left_out;
  } rows[] = {
      {"s1", "table", fill, {"sp_pr, which a table does not hold"}},
      {"s2", "chart", style, {"style, which a chart does not hold"}},
      {"s1",
       "pic",
       [](ShapeDelta& d) { d.mutable_shape()->mutable_use_bg_fill()->set_value(true); },
       {"shape.use_bg_fill, which a picture does not hold"}},
      {"s1",
       "pic",
       [&](ShapeDelta& d) {
         // The lambda calls the two helpers above by reference, which holds because the rows are
         // used within this function. A picture takes geometry, style and the crop lock, so
         // nothing is left out.
         fill(d);
         style(d);
         d.mutable_nv_pr()->mutable_locking()->mutable_no_crop()->set_value(true);
       },
       {}},
      {"s1",
       "table",
       [](ShapeDelta& d) {
         // The two locks show that the judgement is made for each lock and not for the group: a
         // table holds no_drilldown but not no_rot.
         d.mutable_nv_pr()->mutable_locking()->mutable_no_drilldown()->set_value(true);
         d.mutable_nv_pr()->mutable_locking()->mutable_no_rot()->set_value(true);
       },
       {"nv_pr.locking.no_rot, which a table does not hold"}},
      // The clear of every lock wins over the flags sent beside it.
      {"s1",
       "box",
       [](ShapeDelta& d) {
         // The list is empty although no_crop is sent, because with the clear set the flags beside
         // it are not judged.
         d.mutable_nv_pr()->set_locking_i(true);
         d.mutable_nv_pr()->mutable_locking()->mutable_no_crop()->set_value(true);
       },
       {}},
      // An empty member changes nothing on any kind.
      {"s1", "table", [](ShapeDelta& d) { d.mutable_sp_pr(); }, {}},
      {"s1",
       "box",
       [](ShapeDelta& d) {
         // The style flag is set first, yet the expected list names hidden_i before it. The report
         // follows its own order and not the order of setting, and the comparison of vectors is
         // sensitive to it.
         d.set_style_i(true);
         d.mutable_nv_pr()->set_hidden_i(true);
       },
       {"nv_pr.hidden_i, which no shape takes", "style_i, which no shape takes"}},
  };
  for (const auto& row : rows) {
    MutationData entry = ShapeKind(mutation::pb::Type_set_shape_properties, row.shape);
    // ShapeKind writes s1, so the row's page has to be put in afterwards.
    entry.mutable_set_shape_properties()->set_page_id(row.page);
    row.fill(*entry.mutable_set_shape_properties()->mutable_shape_delta());
    const auto made = Make(std::move(entry));
    const MutationApplier& applier = *GetMutationApplier(made->type());
    // The check accepts these mutations: a member that the shape cannot hold is reported and left
    // out, and is not a reason to refuse the rest.
    ASSERT_EQ(applier.Check(*deck, *made)->code, 0) << row.shape;
    // The report is read without applying the mutation, so no row changes the shapes that the next
    // one uses.
    EXPECT_EQ(applier.MembersLeftOut(*deck, *made), row.left_out) << row.shape;
  }
}

// A kind that lacks a family is told of the family once, not of each member inside it; a
// special kind sent none of its own data is judged as the plain form that it becomes.
TEST(AppliersTest, MembersNotHeldNameEachFamilyOnce) {
  using mutation::pb::ShapeDelta;
  // Mixes members from two families. A picture holds the name, the lock and the geometry, so just
  // nv_pr.shape is named for it, while a graphic frame lacks nv_pr and sp_pr altogether and gets
  // one line for each.
  ShapeDelta named;
  named.mutable_nv_pr()->mutable_name()->set_value("Frame");
  named.mutable_nv_pr()->mutable_locking()->mutable_no_grp()->set_value(true);
  named.mutable_nv_pr()->mutable_shape()->mutable_tx_box()->set_value(true);
  named.mutable_sp_pr()->mutable_prst_geom()->set_prst(model::STShapeType_ellipse);
  ShapeDelta styled;
  styled.mutable_style()->mutable_ln_ref()->mutable_idx()->set_value(1);
  // The table message is left empty, and the last row still expects it to be named. The smart art
  // kind is sent no data of its own, so its row is judged as a group, which holds neither a table
  // nor a style.
  styled.mutable_table();
  // The deltas are held by reference and so must outlive the rows, as the two locals above do.
  const struct {
    mutation::pb::ShapeType kind;
    const ShapeDelta& delta;
    std::vector<std::string> left_out;
  } rows[] = {
      {mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_UNKNOWN,
       named,
       {"shape_data.sp_pr, which a graphic frame does not hold",
        "shape_data.nv_pr, which a graphic frame does not hold"}},
      {mutation::pb::SHAPE_TYPE_PICTURE,
       named,
       {"shape_data.nv_pr.shape, which a picture does not hold"}},
      {mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART,
       styled,
       {"shape_data.table, which a group does not hold",
        "shape_data.style, which a group does not hold"}},
  };
  for (const auto& row : rows) {
    // The prefix is put in front of each name in the report, which is why the expected texts start
    // with "shape_data.".
    EXPECT_EQ(MembersNotHeld(row.kind, row.delta, "shape_data.", true), row.left_out) << row.kind;
  }
}

TEST(ExecutorTest, SkipsRefusedMutationsAndCountsThem) {
  const std::shared_ptr<Presentation> deck = Deck();
  SlideCommand command;
  command.mutations().push_back(Make(InsertText(0, "x")));
  // Index 99 lies far past the end of the text, so this one is refused. It stands between two
  // valid inserts to show that the executor goes on after a refusal.
  command.mutations().push_back(Make(InsertText(99, "y")));
  command.mutations().push_back(Make(InsertText(0, "z")));
  PresentationCommandExecutor executor;
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  // A command with refused mutations still counts as executed. Refusals are found in the result's
  // fields and not in its status.
  ASSERT_TRUE(result.ok()) << result.ToString();
  EXPECT_EQ(result->refused_count, 1u);
  // Counts refusals by mutation type: one insert_text here.
  EXPECT_EQ(result->refused_types,
            (std::map<int32_t, uint64_t>{{mutation::pb::Type_insert_text, 1}}));
  EXPECT_EQ(result->first_refusal.code(), 13028);
  const auto box =
      std::static_pointer_cast<Shape>(deck->page_manager()->GetPageById("s1")->GetShapeById("box"));
  // Both accepted inserts go to index 0, so the later one ends up in front: x gives "xa", then z
  // gives "zxa".
  EXPECT_EQ(box->text().substr(0, 3), u"zxa");
}

TEST(ExecutorTest, ATimeLimitStopsTheCommandBeforeItsFirstMutation) {
  const std::shared_ptr<Presentation> deck = Deck();
  PresentationCommandExecutor executor;
  // A limit of zero milliseconds leaves no time from the start, so the outcome does not depend on
  // how fast the test runs. The same executor, and so the same watcher, serves both commands
  // below.
  executor.options().time_watcher = std::make_shared<TimeWatcher>(std::chrono::milliseconds(0));
  SlideCommand empty;
  // With no mutation to run, the command succeeds in spite of the spent limit.
  EXPECT_TRUE(executor.ExecuteCommand(*deck, empty).ok());
  SlideCommand command;
  command.mutations().push_back(Make(InsertText(0, "x")));
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
  // Unlike a refused mutation, a spent limit fails the whole command with an error code.
  EXPECT_EQ(result.code(), 13505);
  const auto box =
      std::static_pointer_cast<Shape>(deck->page_manager()->GetPageById("s1")->GetShapeById("box"));
  // The x would have been put in front of the a, so this shows that the mutation was not applied.
  EXPECT_EQ(box->text().front(), u'a');
}

}  // namespace
}  // namespace brevane::docs::core::slide

namespace brevane::docs::core::slide {
namespace {

TEST(ChartAppliersTest, MembersAreReplacedWholeClearedOrKept) {
  auto chart = std::make_shared<ChartProps>();
  chart->title = std::make_shared<model::CTTitle>();
  // Gives the old title a member that the new one lacks, so that replacing and merging can be told
  // apart.
  chart->title->mutable_overlay()->mutable_val()->set_value(true);
  chart->legend = std::make_shared<model::CTLegend>();
  // Keeps the pointer, so that the test can show that a legend that is not sent stays the same
  // object and is not rebuilt as an equal one.
  const std::shared_ptr<model::CTLegend> legend = chart->legend;
  mutation::pb::ChartProperties properties;
  properties.mutable_title()->mutable_layout();
  properties.mutable_plot_area()->mutable_ext_lst()->add_ext();
  // The title sent has a layout but no overlay, so the old overlay must be gone afterwards. The
  // chart had no plot area yet, so applying one has to create it.
  ApplyChartProps(chart, properties);
  ASSERT_NE(chart->title, nullptr);
  EXPECT_FALSE(chart->title->has_overlay());
  EXPECT_TRUE(chart->title->has_layout());
  EXPECT_EQ(chart->legend, legend);
  ASSERT_NE(chart->plot_area, nullptr);
  ASSERT_NE(chart->plot_area->ext_lst, nullptr);
  EXPECT_EQ(chart->plot_area->ext_lst->ext_size(), 1);

  // A plot area sent under its flag is neither cleared nor taken.
  properties.Clear();
  properties.mutable_plot_area()->mutable_ext_lst()->add_ext();
  // Two extensions are sent where the chart has one, so the count tells the outcomes apart: 2
  // would mean that the list was taken, and 1 means that it was kept.
  properties.mutable_plot_area()->mutable_ext_lst()->add_ext();
  properties.set_plot_area_i(true);
  ApplyChartProps(chart, properties);
  ASSERT_NE(chart->plot_area->ext_lst, nullptr);
  EXPECT_EQ(chart->plot_area->ext_lst->ext_size(), 1);

  properties.Clear();
  properties.mutable_legend();
  // The legend is sent together with its clear flag, and the flag wins. The title, which is not
  // mentioned, stays.
  properties.set_legend_i(true);
  ApplyChartProps(chart, properties);
  EXPECT_EQ(chart->legend, nullptr);
  EXPECT_NE(chart->title, nullptr);

  // The plot area's flag is ignored: it is never removed.
  properties.Clear();
  properties.set_plot_area_i(true);
  ApplyChartProps(chart, properties);
  EXPECT_NE(chart->plot_area->ext_lst, nullptr);
}

TEST(ChartAppliersTest, SubChartAxesAreClearedReplacedOrKept) {
  // Builds a set of sub-chart properties. Without an index no axes message is sent at all, which
  // differs from sending one with zero axes: the first keeps the axes and the second empties them.
  const auto set = [](bool clear, std::optional<int> index, int axes) {
    mutation::pb::SetSubChartPropertiesMutationData data;
    data.set_page_id("s2");
    data.set_shape_id("chart");
    data.set_axes_pr_i(clear);
    if (index) {
      data.mutable_axes_pr()->set_index(*index);
      for (int i = 0; i < axes; ++i) data.mutable_axes_pr()->add_axes()->mutable_val_ax();
    }
    return SetSubChartPropertiesMutation(std::move(data));
  };
  auto sub_chart = std::make_shared<SubChart>();
  ApplySubChart(sub_chart, set(false, 3, 2));
  EXPECT_EQ(sub_chart->axes_index, 3);
  EXPECT_EQ(sub_chart->axes.size(), 2u);
  // Nothing is sent and nothing cleared, so the two axes of the previous step remain.
  ApplySubChart(sub_chart, set(false, std::nullopt, 0));
  EXPECT_EQ(sub_chart->axes.size(), 2u);
  // The message replaces index and axes together: index 5 is taken and, as it lists no axes, the
  // previous two are dropped.
  ApplySubChart(sub_chart, set(false, 5, 0));
  EXPECT_EQ(sub_chart->axes_index, 5);
  EXPECT_TRUE(sub_chart->axes.empty());
  // The clear wins over index 4 and the axis sent beside it, and the index goes to -1, the value
  // for no axes.
  ApplySubChart(sub_chart, set(true, 4, 1));
  EXPECT_EQ(sub_chart->axes_index, -1);
  EXPECT_TRUE(sub_chart->axes.empty());
  // No plot was sent in any of the steps, yet the sub-chart has one after them.
  EXPECT_NE(sub_chart->plot, nullptr);
}

}  // namespace
}  // namespace brevane::docs::core::slide
