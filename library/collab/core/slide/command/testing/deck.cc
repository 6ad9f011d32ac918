/*
 * Builds a small deck, writes it out as commands and rebuilds a deck from those commands.
 * BuildDeck collects mutations in one command, with AddPage, SetText and Effect making the larger
 * ones, and runs it through the executor. Serialize turns a presentation into a first command for
 * what the pages share and a further one for each slide or notes page. Replay takes such commands
 * in the same order, and IndexesWhole checks a presentation's shape maps against its shape trees.
 */
#include "collab/core/slide/command/testing/deck.h"

#include <tuple>
#include <vector>

#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/command/snapshot/serializers.h"
#include "collab/core/slide/mutation/mutation_kinds.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide::testing {

using mutation::pb::AddPageMutationData;

// The option is the id of what the new page depends on, and the type decides which: a theme for a
// master, a master for a layout, a layout for a slide, and a slide for any other type. The shape
// tree id is derived from the page id, so "s1" gets "s1-tree".
std::shared_ptr<Mutation> AddPage(const std::string& id, model::STPageType type, int index,
                                  const std::string& option) {
  AddPageMutationData data;
  data.set_page_id(id);
  data.set_page_type(type);
  data.set_shape_tree_id(id + "-tree");
  // A negative index leaves the field unset rather than sending the number.
  if (index >= 0) data.mutable_index()->set_value(index);
  switch (type) {
    case model::STPageType_slideMaster:
      data.mutable_slide_master_options()->set_theme_id(option);
      break;
    case model::STPageType_slideLayout:
      data.mutable_slide_layout_options()->set_master_id(option);
      break;
    case model::STPageType_slide:
      data.mutable_slide_options()->set_layout_id(option);
      break;
    default:
      data.mutable_notes_options()->set_slide_id(option);
      break;
  }
  return std::make_shared<AddPageMutation>(std::move(data));
}

// Makes a text of two paragraphs with a field in the first. The eight positions are a at 0, U+0013
// at 1, 7 at 2, U+0015 at 3, a return at 4, b and c at 5 and 6, and a return at 7. The run entries
// cover each position exactly once, so an edit to the string has to move the indexes along.
std::shared_ptr<Mutation> SetText(const std::string& page, const std::string& shape) {
  const std::u16string text =
      u"a\u0013"
      u"7\u0015\rbc\r";
  std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> entries;
  const auto entry = [&](int index, int count, mutation::pb::TextPropertyType type) {
    auto made = std::make_shared<mutation::pb::TextPropertyData>();
    made->set_index(index);
    made->set_count(count);
    made->set_text_property_type(type);
    entries.push_back(made);
    return made;
  };
  entry(0, 1, mutation::pb::TextPropertyType_RUN)
      ->mutable_run_properties()
      ->mutable_b()
      ->set_value(true);
  // The marks each get a placeholder run of one position, because the replay refuses a placeholder
  // that spans more.
  for (const int mark : {1, 3, 4, 7}) {
    entry(mark, 1,
          mark == 1 || mark == 3 ? mutation::pb::TextPropertyType_RUN
                                 : mutation::pb::TextPropertyType_RUN)
        ->mutable_run_properties()
        ->mutable_is_placeholder()
        ->set_value(true);
  }
  entry(2, 1, mutation::pb::TextPropertyType_RUN)->mutable_run_properties();
  entry(5, 2, mutation::pb::TextPropertyType_RUN)->mutable_run_properties();
  // Index 1 and count 3 cover positions 1 to 3, from the U+0013 to the U+0015 inclusive; a span
  // that did not end on the U+0015 would be refused.
  entry(1, 3, mutation::pb::TextPropertyType_FIELD)
      ->mutable_field_properties()
      ->mutable_type()
      ->set_value("slidenum");
  // A paragraph's properties sit on its return, with a count of 1: position 4 for the first and 7
  // for the second.
  entry(4, 1, mutation::pb::TextPropertyType_PARAGRAPH)->mutable_paragraph_properties();
  entry(7, 1, mutation::pb::TextPropertyType_PARAGRAPH)
      ->mutable_paragraph_properties()
      ->mutable_lvl()
      ->set_value(1);
  return std::make_shared<SetTextDataMutation>(page, shape, text, entries, -1, -1);
}

// Makes a parallel time node of the given type with one set behavior as its child, which targets
// the shape by its id.
std::shared_ptr<model::EGTimeNodeChoice> Effect(const std::string& shape,
                                                model::STTLTimeNodeType type) {
  auto effect = std::make_shared<model::EGTimeNodeChoice>();
  model::CTTLCommonTimeNodeData& c_tn = *effect->mutable_par()->mutable_c_tn();
  c_tn.set_node_type(type);
  c_tn.set_preset_class(model::STTLTimeNodePresetClassType_entr);
  c_tn.mutable_preset_id()->set_value(10);
  model::CTTLSetBehavior& set =
      *c_tn.mutable_child_tn_lst()->add_eg_time_node_choice()->mutable_set();
  set.mutable_c_bhvr()->mutable_c_tn()->mutable_dur()->set_value("500");
  set.mutable_c_bhvr()->mutable_tgt_el()->mutable_sp_tgt()->mutable_spid()->set_value(shape);
  return effect;
}

// Returns the finished deck or an error, never a deck that lacks a refused mutation. The order of
// the list matters: the theme comes before the master that names it, then the layout, then the
// slides, and a shape's add precedes its text, properties and transform.
ErrorOr<Presentation> BuildDeck() {
  auto presentation = std::make_shared<Presentation>();
  PresentationCommandExecutor executor;
  SlideCommand command(command::pb::Keyframe);
  auto& list = command.mutations();
  model::CTSlideSize size;
  size.mutable_cx()->set_value(9144000);
  size.mutable_cy()->set_value(6858000);
  list.push_back(std::make_shared<SetSlideSizeMutation>(size));
  list.push_back(std::make_shared<AddThemeMutation>("theme", "Office", nullptr));
  list.push_back(AddPage("master", model::STPageType_slideMaster, 0, "theme"));
  list.push_back(AddPage("layout", model::STPageType_slideLayout, 0, "master"));
  list.push_back(AddPage("s1", model::STPageType_slide, 0, "layout"));
  list.push_back(AddPage("s2", model::STPageType_slide, 1, "layout"));
  list.push_back(
      std::make_shared<AddShapeMutation>("s1", "box", mutation::pb::SHAPE_TYPE_SHAPE, "", -1));
  list.push_back(SetText("s1", "box"));
  auto delta = std::make_shared<mutation::pb::ShapeDelta>();
  delta->mutable_nv_pr()->mutable_name()->set_value("TextBox 1");
  delta->mutable_nv_pr()->mutable_shape()->mutable_tx_box()->set_value(true);
  delta->mutable_nv_pr()->mutable_locking()->mutable_no_move()->set_value(true);
  list.push_back(std::make_shared<SetShapePropertiesMutation>("s1", "box", delta));
  // Only x and cx are given; y and cy stay unset, so the transform is a partly filled one.
  auto xfrm = std::make_shared<model::CTTransform2D>();
  xfrm->mutable_off()->mutable_x()->set_value(100);
  xfrm->mutable_ext()->mutable_cx()->set_value(2000);
  list.push_back(std::make_shared<TransformShapeMutation>(
      "s1", "box", "", mutation::pb::SHAPE_TYPE_SHAPE, xfrm, nullptr));
  // A table of 2 rows and 3 columns on s2, its first two cells merged, text in its last cell.
  auto options = std::make_unique<mutation::pb::AddTableOptions>();
  options->set_row_count(2);
  options->set_col_count(3);
  list.push_back(std::make_shared<AddShapeMutation>(
      "s2", "table", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE, std::move(options), "",
      -1));
  std::vector<std::shared_ptr<mutation::pb::WidthInfo>> widths;
  for (int col = 0; col < 3; ++col) {
    widths.push_back(std::make_shared<mutation::pb::WidthInfo>());
    widths.back()->set_index(col);
    // The widths are 1000, 2000 and 3000, all different, so columns in the wrong order would show.
    widths.back()->set_width(1000.0 * (col + 1));
  }
  list.push_back(std::make_shared<SetTableColWidthsMutation>("s2", "table", widths));
  std::vector<std::shared_ptr<mutation::pb::HeightInfo>> heights;
  for (int row = 0; row < 2; ++row) {
    heights.push_back(std::make_shared<mutation::pb::HeightInfo>());
    heights.back()->set_index(row);
    heights.back()->set_height(500);
  }
  list.push_back(std::make_shared<SetTableRowHeightsMutation>("s2", "table", heights));
  list.push_back(
      std::make_shared<MergeTableCellsMutation>("s2", "table", TableCellRange{0, 0, 0, 1}));
  std::vector<std::shared_ptr<mutation::pb::TextPropertyData>> cell_text;
  cell_text.push_back(std::make_shared<mutation::pb::TextPropertyData>());
  // Index 2 is the return after "hi". Row 1 and column 2 below, counted from 0, are the last cell
  // of the 2 by 3 table.
  cell_text.back()->set_index(2);
  cell_text.back()->set_count(1);
  cell_text.back()->set_text_property_type(mutation::pb::TextPropertyType_PARAGRAPH);
  cell_text.back()->mutable_paragraph_properties();
  list.push_back(std::make_shared<SetTextDataMutation>("s2", "table", u"hi\r", cell_text, 1, 2));
  // A chart on s2 with a title and one bar chart with an axis.
  list.push_back(std::make_shared<AddShapeMutation>(
      "s2", "chart", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART, "", -1));
  auto chart_space = std::make_shared<mutation::pb::ChartSpaceProperties>();
  chart_space->mutable_chart()->mutable_title()->mutable_overlay()->mutable_val()->set_value(true);
  chart_space->mutable_rounded_corners()->mutable_val()->set_value(false);
  list.push_back(std::make_shared<SetChartSpacePropertiesMutation>("s2", "chart", chart_space));
  list.push_back(std::make_shared<AddSubChartMutation>("s2", "chart",
                                                       mutation::pb::SUB_CHART_TYPE_BAR_CHART, 0));
  mutation::pb::SetSubChartPropertiesMutationData sub_chart;
  sub_chart.set_page_id("s2");
  sub_chart.set_shape_id("chart");
  sub_chart.mutable_plot()->mutable_bar_chart()->mutable_bar_dir()->set_val(model::STBarDir_col);
  sub_chart.mutable_axes_pr()->set_index(2);
  sub_chart.mutable_axes_pr()
      ->add_axes()
      ->mutable_cat_ax()
      ->mutable_ax_id()
      ->mutable_val()
      ->set_value(7);
  list.push_back(std::make_shared<SetSubChartPropertiesMutation>(std::move(sub_chart)));
  // On s1 a click and a with effect on the box in the main sequence, and one started by a click
  // on the box.
  const std::string main(kDefaultTriggerId);
  // The index counts within one trigger's sequence: the main sequence has 0 and 1, and the one
  // started by the box begins again at 0.
  for (const auto& [trigger, type, index] :
       {std::tuple{main, model::STTLTimeNodeType_clickEffect, 0},
        std::tuple{main, model::STTLTimeNodeType_withEffect, 1},
        std::tuple{std::string("box"), model::STTLTimeNodeType_clickEffect, 0}}) {
    const model::STTLTimeNodeType seq =
        trigger == main ? model::STTLTimeNodeType_mainSeq : model::STTLTimeNodeType_interactiveSeq;
    list.push_back(std::make_shared<AddAnimationMutation>("s1", "box", trigger, seq, index));
    list.push_back(std::make_shared<SetAnimationPropertiesMutation>("s1", "box", trigger, seq,
                                                                    index, Effect("box", type)));
  }
  ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*presentation, command);
  RETURN_IF_ERROR(result);
  // The executor can return a result although it refused single mutations, so the count has to be
  // checked as well as the status.
  if (result->refused_count > 0) return result->first_refusal.Clone();
  return MakeOKWithShared(std::move(presentation));
}

// The first command holds the presentation's settings, resources, themes, masters and layouts and
// adds the slides and notes; the contents of each slide and notes page follow in commands of their
// own. Two slides without notes make three commands. A page has to be added before its contents,
// so the order counts.
std::vector<std::unique_ptr<command::pb::Command>> Serialize(const Presentation& presentation) {
  std::vector<std::unique_ptr<command::pb::Command>> out;
  const SerializeShapesOptions options;
  SlideCommand frame(command::pb::Keyframe);
  SerializeSetPresentationPropertiesMutation(presentation, frame);
  SerializeSetSlideSizeMutation(presentation, frame);
  SerializeSetNotesSizeMutation(presentation, frame);
  SerializeResourceMapMutation(presentation, frame);
  SerializeAddThemeMutation(presentation, frame);
  SerializeMasterAndLayoutMutation(presentation, options, frame);
  SerializeNotesMasterMutation(presentation, options, frame);
  SerializeAddSlideAndNotesMutation(presentation, frame);
  SerializeSectionsMutation(presentation, frame);
  out.push_back(frame.Data());
  const PageManager& pages = *presentation.page_manager();
  for (const std::string& id : pages.slide_ids()) {
    for (const std::string& page : {id, pages.GetNotesIdBySlideId(id)}) {
      if (page.empty()) continue;
      SlideCommand content(command::pb::Keyframe);
      SerializePageMutation(pages.GetPageById(page), options, content);
      out.push_back(content.Data());
    }
  }
  return out;
}

// Walks each page's tree with an explicit stack and compares it with the page's shape map. The
// root counts too, so it has to be in the map.
bool IndexesWhole(const Presentation& presentation) {
  const auto pages = presentation.page_manager()->pages();
  for (const auto& page : *pages) {
    size_t reachable = 0;
    std::vector<std::shared_ptr<BaseShape>> pending = {page->shape_tree()};
    while (!pending.empty()) {
      const std::shared_ptr<BaseShape> shape = pending.back();
      pending.pop_back();
      if (page->GetShapeById(shape->id()) != shape) return false;
      // This also ends the walk on a tree that loops back on itself: with 3 shapes in the map, the
      // fourth visit returns false.
      if (++reachable > page->shape_map().size()) return false;
      if (const auto group = std::dynamic_pointer_cast<GroupShape>(shape)) {
        for (const auto& child : group->GetAllShapes()) pending.push_back(child);
      }
    }
    // Catches entries of the map that the tree does not reach: 4 in the map and 3 reached gives
    // false.
    if (reachable != page->shape_map().size()) return false;
  }
  return true;
}

// The commands enter the record in the given order, so the one that adds the pages has to be
// first, as Serialize puts it. The input is only read.
std::shared_ptr<Presentation> Replay(
    const std::vector<std::unique_ptr<command::pb::Command>>& commands) {
  SerializedMissingData record;
  for (const auto& stored : commands) {
    record.presentation_commands.push_back(std::make_shared<SlideCommand>(*stored));
  }
  auto presentation = std::make_shared<Presentation>();
  RebuildEntirePresentation(presentation, record);
  return presentation;
}

}  // namespace brevane::docs::core::slide::testing
