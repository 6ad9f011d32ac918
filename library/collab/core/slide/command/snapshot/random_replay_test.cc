// The serialisers as the inverse of the appliers, over random presentations: what a presentation
// built through the executor serialises to, replayed into an empty presentation, serialises the
// same again, and the two models read alike in a description written here from the model alone.
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/container/heap_optional.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/snapshot/serializers.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"
#include "collab/core/slide/timing/timing_utils.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::ShapeDelta;
using mutation::pb::TextPropertyData;
using TextEntries = std::vector<std::shared_ptr<TextPropertyData>>;

// ---- A random presentation, built through the executor with its checks ----

// The kinds that an add-shape makes, charts and tables included.
constexpr ShapeType kLeafKinds[] = {
    mutation::pb::SHAPE_TYPE_SHAPE,
    mutation::pb::SHAPE_TYPE_CONNECTOR,
    mutation::pb::SHAPE_TYPE_PICTURE,
    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE,
    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART,
    mutation::pb::SHAPE_TYPE_INK,
    mutation::pb::SHAPE_TYPE_EQUATION,
    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT,
    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL,
};

// Writes a random but valid mutation list without a model to consult. The members below shadow
// just enough of the presentation (who is whose child, which shapes can be animated) to keep every
// id and index valid, because the test demands that the executor refuse nothing. A change to what
// a mutation does to the tree must be mirrored in this bookkeeping. All choices draw on one
// generator, so adding or removing a draw changes everything a seed produces after it.
class RandomDeck {
 public:
  explicit RandomDeck(uint32_t seed) : random_(seed) {}

  // The mutations of the whole presentation, in one command.
  SlideCommand Build() {
    model::CTSlideSize size;
    size.mutable_cx()->set_value(Between(1'000'000, 12'000'000));
    size.mutable_cy()->set_value(Between(1'000'000, 9'000'000));
    Push(std::make_shared<SetSlideSizeMutation>(size));
    model::CTPositiveSize2D notes_size;
    notes_size.mutable_cx()->set_value(6858000);
    notes_size.mutable_cy()->set_value(9144000);
    Push(std::make_shared<SetNotesSizeMutation>(notes_size));
    // Pages name their parent by id, so each parent is pushed first: theme, master, layouts, then
    // slides, then the notes of a slide.
    Push(std::make_shared<AddThemeMutation>("theme", "Office", nullptr));
    Push(testing::AddPage("master", model::STPageType_slideMaster, 0, "theme"));
    const int layouts = Between(1, 3);
    for (int k = 0; k < layouts; ++k) {
      Push(testing::AddPage(Format("layout{}", k), model::STPageType_slideLayout, k, "master"));
    }
    // The master is filled after its layouts exist; the layouts themselves get no shapes.
    Fill("master");
    const int slides = Between(1, 4);
    for (int k = 0; k < slides; ++k) {
      const std::string slide = Format("slide{}", k);
      Push(testing::AddPage(slide, model::STPageType_slide, k,
                            Format("layout{}", Between(0, layouts - 1))));
      Fill(slide);
      if (Chance(3)) {
        const std::string notes = slide + "-notes";
        Push(testing::AddPage(notes, model::STPageType_notes, -1, slide));
        // This runs after Fill(slide) has animated the slide, so the notes shape gets no effect.
        // What it leaves in children_ and animated_ is cleared by the next Fill.
        AddLeaf(notes, mutation::pb::SHAPE_TYPE_SHAPE, "", -1);
      }
    }
    // The command is moved out, so a RandomDeck can build one presentation and no more.
    return std::move(command_);
  }

 private:
  // Both ends are included, and low must not exceed high; callers guard the ranges that could be
  // empty. Between(0, n) is therefore used where n itself is a valid insertion index.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // True once in one_in on average: Chance(3) holds when a draw from 1 to 3 gives 1.
  bool Chance(int one_in) { return Between(1, one_in) == 1; }
  void Push(std::shared_ptr<Mutation> mutation) { command_.mutations().push_back(mutation); }
  // The counter runs through the whole presentation, so an id is not reused on another page.
  std::string NewId() { return Format("sp{}", next_id_++); }

  // A page's shapes: leaves, a SmartArt, nested groups, shapes added into groups, animations.
  void Fill(const std::string& page) {
    // The bookkeeping covers one page at a time. smart_arts_ may keep ids from earlier pages,
    // since ids never repeat and the old ones match nothing here.
    children_.clear();
    animated_.clear();
    const std::string root = page + "-tree";
    const int leaves = Between(2, 7);
    for (int k = 0; k < leaves; ++k) {
      AddLeaf(page, kLeafKinds[Between(0, std::size(kLeafKinds) - 1)], "", -1);
    }
    // The SmartArt comes before the grouping rounds so that a group can take it in as a whole.
    if (Chance(2)) AddSmartArt(page);
    for (int round = Between(0, 4); round > 0; --round) Group(page, root);
    for (int round = Between(0, 2); round > 0; --round) {
      std::vector<std::string> groups;
      // The root is left out because plain leaves already go there, and a SmartArt because its
      // children are its drawing. The map is unordered, so which group a seed picks can differ
      // between standard libraries.
      for (const auto& [id, members] : children_) {
        if (id != root && !smart_arts_.contains(id)) groups.push_back(id);
      }
      if (groups.empty()) break;
      const std::string& group = groups[Between(0, groups.size() - 1)];
      // The index may equal the child count, which appends: a group of two accepts 0, 1 or 2. The
      // group id is a reference into the local vector, so AddLeaf may change children_ freely.
      AddLeaf(page, mutation::pb::SHAPE_TYPE_SHAPE, group, Between(0, children_[group].size()));
    }
    if (Chance(3)) SetPageProperties(page);
    // Effects come last, when every leaf of the page exists, including those added into groups.
    Animate(page);
  }

  void SetPageProperties(const std::string& page) {
    mutation::pb::SetPagePropertiesMutationData data;
    data.set_page_id(page);
    // Fill is called for the master and for slides only, so these two types cover every caller.
    data.set_page_type(page == "master" ? model::STPageType_slideMaster : model::STPageType_slide);
    data.mutable_page_properties()->mutable_name()->set_value(Format("Page {}", Between(0, 99)));
    Push(std::make_shared<SetPagePropertiesMutation>(std::move(data)));
  }

  // One shape of `kind` in `parent` (the root when empty), with its properties, frame and content.
  void AddLeaf(const std::string& page, ShapeType kind, const std::string& parent, int index) {
    // The add comes first, since all later mutations address the shape by this id. Table content
    // follows at once; text and chart content wait until properties and frame are set.
    const std::string id = NewId();
    if (kind == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE) {
      auto options = std::make_unique<mutation::pb::AddTableOptions>();
      options->set_row_count(Between(1, 4));
      options->set_col_count(Between(1, 4));
      // The counts are read out before options is moved into the mutation, which leaves the
      // pointer null.
      const int rows = options->row_count();
      const int cols = options->col_count();
      Push(std::make_shared<AddShapeMutation>(page, id, kind, std::move(options), parent, index));
      FillTable(page, id, rows, cols);
    } else {
      Push(std::make_shared<AddShapeMutation>(page, id, kind, parent, index));
    }
    // An empty parent stands for the root in the mutation, but the bookkeeping files the shape
    // under the tree's id, where Group looks for it. The id is appended whatever its index, so
    // children_ tracks membership and count, not order.
    children_[parent.empty() ? page + "-tree" : parent].push_back(id);
    animated_.push_back(id);
    auto delta = std::make_shared<ShapeDelta>();
    mutation::pb::NonVisualPropertiesDelta& nv = *delta->mutable_nv_pr();
    nv.mutable_name()->set_value(Format("Shape {}", id));
    if (Chance(2)) nv.mutable_descr()->set_value("described");
    if (Chance(4)) nv.mutable_hidden()->set_value(true);
    // A table's locks are not written out, by design.
    if (kind != mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE && Chance(3)) {
      nv.mutable_locking()->mutable_no_move()->set_value(true);
    }
    switch (kind) {
      case mutation::pb::SHAPE_TYPE_SHAPE:
      case mutation::pb::SHAPE_TYPE_EQUATION:
        // Equations share the shape branch: both may be text boxes and both get shape properties,
        // while the math data is added for equations alone.
        if (Chance(2)) nv.mutable_shape()->mutable_tx_box()->set_value(true);
        if (kind == mutation::pb::SHAPE_TYPE_EQUATION) {
          delta->mutable_equation()->mutable_math_data()->add_o_math();
        }
        Fill(*delta->mutable_sp_pr());
        break;
      case mutation::pb::SHAPE_TYPE_CONNECTOR:
        nv.mutable_connector()->mutable_st_cxn()->mutable_id()->set_value(
            Format("{}", Between(1, 9)));
        Fill(*delta->mutable_sp_pr());
        break;
      case mutation::pb::SHAPE_TYPE_PICTURE:
      case mutation::pb::SHAPE_TYPE_INK:
      case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
        // All four kinds in this branch carry a picture fill, and three add their own payload on
        // top. The last test below can only mean the 3D model, as the case labels admit nothing
        // else.
        delta->mutable_picture()->mutable_blip_fill()->mutable_dpi()->set_value(Between(72, 300));
        if (kind == mutation::pb::SHAPE_TYPE_INK) {
          delta->mutable_ink()->mutable_ink_data()->add_trace()->mutable_id()->set_value(id);
        } else if (kind == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT) {
          delta->mutable_ole_object()->mutable_object()->mutable_prog_id()->set_value("Ole.1");
        } else if (kind != mutation::pb::SHAPE_TYPE_PICTURE) {
          // Calling the mutable accessor is enough to make the empty sub-message present, so the
          // model data is written with no value inside.
          delta->mutable_model_3d()->mutable_model_data()->mutable_sp_pr();
        }
        break;
      case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
        // Set to true or to false, but always set, so that an explicit false has to survive the
        // round trip as well.
        delta->mutable_table()->mutable_first_row()->set_value(Chance(2));
        break;
      default:
        break;
    }
    Push(std::make_shared<SetShapePropertiesMutation>(page, id, delta));
    // The last argument is the transform of a group's child space; a leaf has none.
    Push(std::make_shared<TransformShapeMutation>(page, id, parent, kind, Frame(), nullptr));
    if (kind == mutation::pb::SHAPE_TYPE_SHAPE || kind == mutation::pb::SHAPE_TYPE_EQUATION) {
      // Row and column of -1 address the shape's own text; table cells pass real positions.
      SetText(page, id, -1, -1);
    }
    if (kind == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART) FillChart(page, id);
  }

  void Fill(model::CTShapeProperties& properties) {
    // The two draws are independent, so the properties may hold a geometry, a fill, both, or
    // nothing while still being present.
    if (Chance(2)) properties.mutable_prst_geom()->set_prst(model::STShapeType_rect);
    if (Chance(2)) {
      properties.mutable_solid_fill()
          ->mutable_eg_color_choice()
          ->mutable_srgb_clr()
          ->mutable_val()
          ->set_value(Format("{:06X}", Between(0, 0xFFFFFF)));
    }
  }

  std::shared_ptr<model::CTTransform2D> Frame() {
    auto xfrm = std::make_shared<model::CTTransform2D>();
    xfrm->mutable_off()->mutable_x()->set_value(Between(0, 5'000'000));
    xfrm->mutable_off()->mutable_y()->set_value(Between(0, 5'000'000));
    // The extents start at 1, so no frame is empty; the offsets may be 0.
    xfrm->mutable_ext()->mutable_cx()->set_value(Between(1, 3'000'000));
    xfrm->mutable_ext()->mutable_cy()->set_value(Between(1, 3'000'000));
    if (Chance(4)) xfrm->mutable_rot()->set_value(Between(0, 21'599'999));
    if (Chance(4)) xfrm->mutable_flip_h()->set_value(true);
    return xfrm;
  }

  // Random paragraphs of letters, line breaks and fields, each ending with its mark, with entries
  // for runs over random spans, the marks' placeholders, paragraphs and fields.
  void SetText(const std::string& page, const std::string& id, int row, int col) {
    std::u16string text;
    TextEntries entries;
    // The entry is owned through a shared pointer in entries, so references taken into its message
    // below outlive the returned copy and stay valid as the vector grows.
    const auto entry = [&entries](int index, int count, mutation::pb::TextPropertyType type) {
      entries.push_back(std::make_shared<TextPropertyData>());
      entries.back()->set_index(index);
      entries.back()->set_count(count);
      entries.back()->set_text_property_type(type);
      return entries.back();
    };
    // Marks one code unit as a placeholder through a run entry of length 1.
    const auto placeholder = [&](int at) {
      entry(at, 1, mutation::pb::TextPropertyType_RUN)
          ->mutable_run_properties()
          ->mutable_is_placeholder()
          ->set_value(true);
    };
    for (int paragraphs = Between(1, 3); paragraphs > 0; --paragraphs) {
      const int start = static_cast<int>(text.size());
      // With no pieces the paragraph is its mark alone, so the text is never empty and the ranges
      // drawn below are always valid.
      for (int pieces = Between(0, 4); pieces > 0; --pieces) {
        switch (Between(0, 5)) {
          // A field takes four code units. Opened at 5, it has its marks at 5 and 8 and its digits
          // at 6 and 7, so the second placeholder sits at open + 3 and the field entry covers 5 to
          // 8.
          case 0: {
            const int open = static_cast<int>(text.size());
            text += u'\u0013';
            text += u"12";
            text += u'\u0015';
            placeholder(open);
            placeholder(open + 3);
            entry(open, 4, mutation::pb::TextPropertyType_FIELD)
                ->mutable_field_properties()
                ->mutable_type()
                ->set_value("slidenum");
            break;
          }
          case 1:
            text += u'\v';
            break;
          default:
            for (int letters = Between(1, 6); letters > 0; --letters) {
              text += static_cast<char16_t>(u'a' + Between(0, 25));
            }
            break;
        }
      }
      text += u'\r';
      placeholder(static_cast<int>(text.size()) - 1);
      // The paragraph entry runs from its first unit through its mark. For abc and a mark at the
      // start of the text, that is index 0 and count 4, with the placeholder at 3.
      auto& paragraph = *entry(start, static_cast<int>(text.size()) - start,
                               mutation::pb::TextPropertyType_PARAGRAPH)
                             ->mutable_paragraph_properties();
      if (Chance(2)) paragraph.mutable_lvl()->set_value(Between(0, 4));
    }
    for (int runs = Between(0, 4); runs > 0; --runs) {
      // The span always ends inside the text: with 6 units and index 4, the count is 1 or 2. Spans
      // may overlap each other and cross paragraphs and fields.
      const int index = Between(0, static_cast<int>(text.size()) - 1);
      const int count = Between(1, static_cast<int>(text.size()) - index);
      auto& run =
          *entry(index, count, mutation::pb::TextPropertyType_RUN)->mutable_run_properties();
      if (Chance(2)) run.mutable_b()->set_value(true);
      run.mutable_sz()->set_value(100 * Between(8, 40));
    }
    // The marks' placeholders are entries of their own, and a run over a mark would merge into
    // one; the runs go first so that the placeholders stand.
    std::stable_partition(entries.begin(), entries.end(), [](const auto& made) {
      return made->text_property_type() == mutation::pb::TextPropertyType_RUN &&
             !made->run_properties().has_is_placeholder();
    });
    Push(std::make_shared<SetTextDataMutation>(page, id, text, entries, row, col));
    // Edit gets its own copy of the text to follow its edits with.
    Edit(page, id, row, col, text);
  }

  // Typing and deleting as an editor does: letters inserted anywhere, in front of marks too, and
  // spans without field marks deleted, paragraph marks among them, though never the last.
  void Edit(const std::string& page, const std::string& id, int row, int col, std::u16string text) {
    // The local text repeats every edit that is pushed, so the next index is drawn against what
    // the model holds by then. An edit pushed without the matching change here would send later
    // indices out of range.
    for (int edits = Between(0, 3); edits > 0; --edits) {
      if (Chance(2)) {
        const int index = Between(0, static_cast<int>(text.size()));
        // One letter repeated one to three times, not a random word.
        const std::u16string typed(Between(1, 3), static_cast<char16_t>(u'a' + Between(0, 25)));
        text.insert(static_cast<size_t>(index), typed);
        Push(std::make_shared<InsertTextMutation>(page, id, index, row, col, typed));
        continue;
      }
      // With fewer than two units there is nothing to delete besides the last one, and the range
      // drawn below would be empty.
      if (text.size() < 2) continue;
      const int index = Between(0, static_cast<int>(text.size()) - 2);
      int count = 0;
      // The span grows to at most four units and stops before the last unit or a field mark. In a
      // text of 5 units, index 3 allows a count of 1. Starting on a field mark gives 0 and the
      // edit is dropped; the digits between the marks may go.
      while (index + count < static_cast<int>(text.size()) - 1 && count < 4 &&
             text[index + count] != u'\u0013' && text[index + count] != u'\u0015') {
        ++count;
      }
      if (count == 0) continue;
      text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
      mutation::pb::DeleteTextMutationData data;
      data.set_page_id(page);
      data.set_shape_id(id);
      // The data's row and column are unsigned, so the -1 of a shape's own text travels as the
      // largest 32-bit value.
      data.set_row(static_cast<uint32_t>(row));
      data.set_col(static_cast<uint32_t>(col));
      data.set_index(index);
      data.set_count(count);
      Push(std::make_shared<DeleteTextMutation>(std::move(data)));
    }
  }

  // Widths and heights, rows and columns inserted inside and at the end, a merge, cell properties
  // and text.
  void FillTable(const std::string& page, const std::string& id, int rows, int cols) {
    // Sizes are set on the original grid, before any insertion, so rows and columns inserted later
    // land among ones that already have a size.
    std::vector<std::shared_ptr<mutation::pb::WidthInfo>> widths;
    for (int col = 0; col < cols; ++col) {
      widths.push_back(std::make_shared<mutation::pb::WidthInfo>());
      widths.back()->set_index(col);
      widths.back()->set_width(1000.0 * Between(1, 9));
    }
    Push(std::make_shared<SetTableColWidthsMutation>(page, id, widths));
    std::vector<std::shared_ptr<mutation::pb::HeightInfo>> heights;
    for (int row = 0; row < rows; ++row) {
      heights.push_back(std::make_shared<mutation::pb::HeightInfo>());
      heights.back()->set_index(row);
      heights.back()->set_height(100.0 * Between(1, 9));
    }
    Push(std::make_shared<SetTableRowHeightsMutation>(page, id, heights));
    if (Chance(2)) {
      const int count = Between(1, 2);
      // An index equal to the row count appends after the last row. The local counts grow with the
      // insertion, so the merge, the properties and the text below can reach the new cells.
      Push(std::make_shared<InsertTableRowMutation>(page, id, Between(0, rows), count));
      rows += count;
    }
    if (Chance(2)) {
      const int count = Between(1, 2);
      Push(std::make_shared<InsertTableColMutation>(page, id, Between(0, cols), count));
      cols += count;
    }
    // A grid of one cell has nothing to merge. The end is drawn from the start onwards, so the
    // range is never inverted: in three rows, a start at row 1 ends at row 1 or 2. A range that
    // comes out as a single cell is not pushed.
    if (rows * cols > 1 && !Chance(3)) {
      TableCellRange range{Between(0, rows - 1), Between(0, cols - 1), 0, 0};
      range.end_row = Between(static_cast<int>(range.start_row), rows - 1);
      range.end_col = Between(static_cast<int>(range.start_col), cols - 1);
      if (!range.IsSingleCell()) Push(std::make_shared<MergeTableCellsMutation>(page, id, range));
    }
    auto properties = std::make_shared<model::CTTableCellProperties>();
    properties->mutable_mar_l()->set_value(Between(0, 99'999));
    // The range always starts at the first cell and may cut across the merged range.
    Push(std::make_shared<SetTableCellPropertiesMutation>(
        page, id, TableCellRange{0, 0, Between(0, rows - 1), Between(0, cols - 1)}, properties));
    for (int cells = Between(0, 3); cells > 0; --cells) {
      // Cells are drawn independently, so one may get text twice, and one inside a merged range
      // may get text too.
      SetText(page, id, Between(0, rows - 1), Between(0, cols - 1));
    }
  }

  // Chart-space properties and one to three sub-charts with plots and axes.
  void FillChart(const std::string& page, const std::string& id) {
    auto space = std::make_shared<mutation::pb::ChartSpaceProperties>();
    // The title is either absent or present with its overlay set to true or false, which gives
    // three states to carry over.
    if (Chance(2))
      space->mutable_chart()->mutable_title()->mutable_overlay()->mutable_val()->set_value(
          Chance(2));
    space->mutable_rounded_corners()->mutable_val()->set_value(Chance(2));
    Push(std::make_shared<SetChartSpacePropertiesMutation>(page, id, space));
    // The count may be 0, which leaves a chart with its space properties and no sub-chart.
    const int count = Between(0, 3);
    for (int k = 0; k < count; ++k) {
      const bool bar = Chance(2);
      Push(std::make_shared<AddSubChartMutation>(
          page, id,
          bar ? mutation::pb::SUB_CHART_TYPE_BAR_CHART : mutation::pb::SUB_CHART_TYPE_LINE_CHART,
          k));
      // The properties address the sub-chart by index, so they follow the add that created it at
      // k. The plot that is filled in must match the type given there: a bar plot for a bar chart,
      // a line plot for a line chart.
      mutation::pb::SetSubChartPropertiesMutationData sub_chart;
      sub_chart.set_page_id(page);
      sub_chart.set_shape_id(id);
      sub_chart.set_index(k);
      if (bar) {
        sub_chart.mutable_plot()->mutable_bar_chart()->mutable_bar_dir()->set_val(
            Chance(2) ? model::STBarDir_col : model::STBarDir_bar);
      } else {
        sub_chart.mutable_plot()->mutable_line_chart()->mutable_marker()->mutable_val()->set_value(
            true);
      }
      sub_chart.mutable_axes_pr()->set_index(Between(0, 3));
      sub_chart.mutable_axes_pr()
          ->add_axes()
          ->mutable_cat_ax()
          ->mutable_ax_id()
          ->mutable_val()
          ->set_value(Between(1, 999));
      // Axis ids are drawn separately for each sub-chart, so two of them may share one.
      Push(std::make_shared<SetSubChartPropertiesMutation>(std::move(sub_chart)));
    }
  }

  // Two drawn shapes gathered into a SmartArt with its parts and its frame, as an import builds
  // one; it then stands among the root's children, so that a later grouping takes it in.
  void AddSmartArt(const std::string& page) {
    // The two drawn shapes start as ordinary children of the root and are then gathered by the
    // group mutation, whose extra flag the plain grouping below leaves out.
    const std::string root = page + "-tree";
    std::vector<std::string> drawn;
    for (int k = 0; k < 2; ++k) {
      drawn.push_back(NewId());
      Push(std::make_shared<AddShapeMutation>(page, drawn.back(), mutation::pb::SHAPE_TYPE_SHAPE,
                                              "", -1));
      SetText(page, drawn.back(), -1, -1);
    }
    const std::string art = NewId();
    Push(std::make_shared<GroupMutation>(page, art, drawn, true, root, 0));
    auto delta = std::make_shared<ShapeDelta>();
    delta->mutable_smart_art()->mutable_data()->mutable_diagram_id()->set_value(art + "-data");
    delta->mutable_smart_art()->mutable_drawing()->mutable_diagram_id()->set_value(art + "-dr");
    Push(std::make_shared<SetShapePropertiesMutation>(page, art, delta));
    Push(std::make_shared<TransformShapeMutation>(
        page, art, "", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART, Frame(), nullptr));
    // The drawn shapes are recorded under the SmartArt alone, not under the root or in animated_.
    // No later group can pull them out and no effect targets them.
    children_[root].push_back(art);
    children_[art] = drawn;
    smart_arts_.insert(art);
  }

  // Gathers some children of a group (or of the root) into a new group with a frame of its own,
  // and sometimes goes on inside it.
  void Group(const std::string& page, const std::string& parent) {
    // A reference into the map, so the assignment further down updates the parent's list in place.
    std::vector<std::string>& members = children_[parent];
    if (members.size() < 2) return;
    std::vector<std::string> taken;
    std::vector<std::string> kept;
    // Each child goes either way on its own draw. The group may end up with a single member, or
    // with all of them, in which case the parent is left with just the new group.
    for (const std::string& id : members) (Chance(2) ? taken : kept).push_back(id);
    if (taken.empty()) return;
    const std::string group = NewId();
    Push(std::make_shared<GroupMutation>(page, group, taken, parent, 0));
    auto delta = std::make_shared<ShapeDelta>();
    delta->mutable_nv_pr()->mutable_name()->set_value(Format("Group {}", group));
    Push(std::make_shared<SetShapePropertiesMutation>(page, group, delta));
    // Only the horizontal half of the child space is set, so a partly filled transform is carried
    // through the round trip too.
    auto child = std::make_shared<mutation::pb::CTGroupChildTransform>();
    child->mutable_ch_off()->mutable_x()->set_value(Between(0, 1000));
    child->mutable_ch_ext()->mutable_cx()->set_value(Between(1, 1000));
    Push(std::make_shared<TransformShapeMutation>(
        page, group, parent, mutation::pb::SHAPE_TYPE_GROUP_SHAPE, Frame(), child));
    kept.push_back(group);
    members = kept;
    // Recorded before going on inside, because the nested call reads its members from children_.
    // The nesting ends when a group has fewer than two members, when none is taken, or when the
    // draw fails.
    children_[group] = taken;
    if (Chance(2)) Group(page, group);
  }

  // Effects on the page's shapes in the main sequence and in sequences their clicks start.
  void Animate(const std::string& page) {
    const std::string main(kDefaultTriggerId);
    // Counts the effects already in each sequence, by trigger. With two there, the new one may go
    // to index 0, 1 or 2, the last being an append.
    std::unordered_map<std::string, int> counts;
    for (int round = Between(0, 4); round > 0 && !animated_.empty(); --round) {
      const std::string& shape = animated_[Between(0, animated_.size() - 1)];
      // The trigger may be the animated shape itself.
      const std::string trigger = Chance(3) ? animated_[Between(0, animated_.size() - 1)] : main;
      const model::STTLTimeNodeType seq = trigger == main ? model::STTLTimeNodeType_mainSeq
                                                          : model::STTLTimeNodeType_interactiveSeq;
      const int index = Between(0, counts[trigger]);
      ++counts[trigger];
      // Whatever is inserted at index 0 is a click effect, so a sequence starts with a click at
      // every step. A with-effect enters at 1 or later, and further insertions can only push it
      // back.
      const model::STTLTimeNodeType type = index == 0 || Chance(2)
                                               ? model::STTLTimeNodeType_clickEffect
                                               : model::STTLTimeNodeType_withEffect;
      Push(std::make_shared<AddAnimationMutation>(page, shape, trigger, seq, index));
      // Addresses the effect by the index it was just inserted at, so it has to follow its add
      // directly, before another insertion shifts it.
      Push(std::make_shared<SetAnimationPropertiesMutation>(page, shape, trigger, seq, index,
                                                            testing::Effect(shape, type)));
    }
  }

  std::mt19937 random_;
  SlideCommand command_{command::pb::Keyframe};
  int next_id_ = 0;
  // The direct children of each group of the page being filled, by the group's id.
  std::unordered_map<std::string, std::vector<std::string>> children_;
  // Ids that children_ lists with members but that must not receive added shapes.
  std::unordered_set<std::string> smart_arts_;
  // The leaves of the page being filled, at any depth; groups and SmartArts are not entered.
  std::vector<std::string> animated_;
};

// ---- A description of a model, read from the model alone ----

std::string Text(const google::protobuf::Message* message) {
  // A missing message reads as a dash and a present but empty one as an empty string, so the
  // description tells the two apart.
  return message == nullptr ? "-" : message->ShortDebugString();
}

template <typename Message>
std::string Text(const std::shared_ptr<Message>& message) {
  return Text(message.get());
}

template <typename Message>
std::string Text(const HeapOptional<Message>& message) {
  return message ? message->ShortDebugString() : "-";
}

template <typename List>
std::string Entries(const List& list) {
  std::string out;
  // The iterator itself tells when the list is exhausted; there is no comparison with an end.
  for (auto entry = list.begin(); entry; ++entry) {
    out += Format(" {}:{{{}}}", entry.position(), entry.value().ShortDebugString());
  }
  return out;
}

// The begin entries of the fields; a field ends at its U+0015, and its end entry holds nothing of
// its own.
std::string Fields(const FieldList& list) {
  std::string out;
  for (auto entry = list.begin(); entry; ++entry) {
    if (entry.value().fld_type() != model::STFldType_begin) continue;
    out += Format(" {}:{{{}}}", entry.position(), entry.value().ShortDebugString());
  }
  return out;
}

// A line break is not a mark: SetText gives it no placeholder.
bool IsMark(char16_t c) { return c == u'\r' || c == u'\u0013' || c == u'\u0015'; }

// The text, then each code unit's run properties: those of the run that covers it, where only a
// mark is a placeholder.
void Describe(const TextBody& body, std::string& out) {
  std::string text;
  std::string runs;
  // Going unit by unit makes the description blind to how runs are split. One run over four units
  // and two equal runs over two each read the same, while any change in a unit's properties shows.
  for (size_t at = 0; at < body.text().size(); ++at) {
    const char16_t c = body.text()[at];
    // Units are printed in hexadecimal so that marks are visible and cannot break the line
    // structure: the letter a and a paragraph mark give 61,d,
    text += Format("{:x},", static_cast<int>(c));
    const auto run = body.runs()->FindUpper(static_cast<int64_t>(at));
    if (!run) continue;
    // A copy, so clearing the placeholder flag does not touch the model being described.
    model::CTTextCharacterProperties value = run.value();
    if (!IsMark(c)) value.clear_is_placeholder();
    runs += Format(" {}:{{{}}}", at, value.ShortDebugString());
  }
  out += Format("  text [{}]\n  runs{}\n  paragraphs{}\n  fields{}\n  body {} list {}\n", text,
                runs, Entries(*body.paragraphs()), Fields(*body.fields()),
                Text(body.body_properties()), Text(body.list_style()));
}

// A template because each kind of shape has its own record type; it needs no more than the members
// named here.
template <typename Props>
void DescribeRecord(const Props& nv, std::string& out) {
  out += Format("  nv name={} descr={} title={} hidden={} click={} hover={} ph={} media={}\n",
                nv.name, nv.descr, nv.title, nv.hidden, Text(nv.hlink_click), Text(nv.hlink_hover),
                Text(nv.ph), Text(nv.eg_media));
  const CommonLocking& lock = nv.locking;
  out += Format("  locks {}{}{}{}{}\n", lock.no_grp, lock.no_move, lock.no_change_aspect,
                lock.no_resize, lock.no_select);
}

void DescribeShape(const BaseShape& shape, int depth, std::string& out);

void DescribeTable(const Table& table, std::string& out) {
  DescribeRecord(*table.nv_props(), out);
  // Each row's height and each column's width, 0 for an entry without one.
  const auto extent = [](const ErrorOr<double>& found) {
    // A lookup that fails prints a word, so it cannot be mistaken for a size of 0.
    return found.ok() ? Format(" {}", *found) : std::string(" none");
  };
  std::string widths;
  for (int64_t col = 0; col < table.col_count(); ++col) widths += extent(table.GetColWidth(col));
  std::string heights;
  for (int64_t row = 0; row < table.row_count(); ++row) heights += extent(table.GetRowHeight(row));
  out += Format("  grid {}x{} properties {}\n  widths{}\n  heights{}\n  merges", table.row_count(),
                table.col_count(), Text(table.table_properties()), widths, heights);
  // Ranges are listed in the manager's own order, so the two models have to agree on that order as
  // well.
  for (const TableRange& range : table.merge_manager()->merged_ranges()) {
    out += Format(" ({},{})-({},{})", range.start().row, range.start().col, range.end().row,
                  range.end().col);
  }
  out += "\n";
  // Walks the full grid, cells inside a merged range included, so content hidden by a merge is
  // compared too.
  for (int64_t row = 0; row < table.row_count(); ++row) {
    for (int64_t col = 0; col < table.col_count(); ++col) {
      const std::shared_ptr<Cell> cell = table.GetCell(row, col);
      out += Format("  cell {},{} {}\n", row, col, Text(cell->properties));
      Describe(cell->text_body, out);
    }
  }
}

void DescribeChart(const Chart& chart, std::string& out) {
  DescribeRecord(*chart.nv_props(), out);
  const ChartSpace& space = *chart.chart_space();
// The member lists are macros that apply their argument to each entry, giving one line per member,
// labelled with its name. A member added to a list is described with no change here.
#define BREVANE_DESCRIBE(member) out += Format("  " #member " {}\n", Text(space.member));
  BREVANE_CHART_SPACE_MEMBERS(BREVANE_DESCRIBE)
#undef BREVANE_DESCRIBE
#define BREVANE_DESCRIBE(member) \
  out += Format("  chart " #member " {}\n", Text(space.chart->member));
  BREVANE_CHART_MEMBERS(BREVANE_DESCRIBE)
#undef BREVANE_DESCRIBE
  const PlotArea& plot = *space.chart->plot_area;
#define BREVANE_DESCRIBE(member) out += Format("  plot " #member " {}\n", Text(plot.member));
  BREVANE_PLOT_AREA_MEMBERS(BREVANE_DESCRIBE)
#undef BREVANE_DESCRIBE
  for (const std::shared_ptr<SubChart>& sub : plot.subcharts()) {
    out += Format("  sub-chart {} {} axes {}", static_cast<int>(sub->type), Text(sub->plot),
                  sub->axes_index);
    for (const auto& axis : sub->axes) out += " " + Text(axis);
    out += "\n";
  }
}

void DescribeShape(const BaseShape& shape, int depth, std::string& out) {
  // The empty string padded to twice the depth makes the indent: depth 2 gives four spaces. It
  // applies to the shape's first line alone.
  out += Format("{:{}}shape {} kind {} parent {} name {} xfrm {}\n", "", depth * 2, shape.id(),
                static_cast<int>(shape.type()), shape.parent_id(), shape.name(),
                Text(shape.transform()));
  // The casts below are separate tests, not alternatives, so a shape whose class derives from
  // another one described here gets the lines of both.
  if (const auto* text = dynamic_cast<const Shape*>(&shape)) {
    DescribeRecord(*text->nv_props(), out);
    out += Format("  sp {} style {} tx_box {} bg {}\n", Text(text->sp_pr()), Text(text->style()),
                  text->nv_props()->tx_box, text->use_bg_fill());
    Describe(*text, out);
  }
  if (const auto* equation = dynamic_cast<const Equation*>(&shape)) {
    out += Format("  math {}\n", Text(equation->math_data()));
  }
  if (const auto* connector = dynamic_cast<const Connector*>(&shape)) {
    DescribeRecord(*connector->nv_props(), out);
    out +=
        Format("  sp {} style {} ends {} {}\n", Text(connector->sp_pr()), Text(connector->style()),
               Text(connector->nv_props()->st_cxn), Text(connector->nv_props()->end_cxn));
  }
  if (const auto* picture = dynamic_cast<const Picture*>(&shape)) {
    DescribeRecord(*picture->nv_props(), out);
    out += Format("  sp {} blip {}\n", Text(picture->sp_pr()), Text(picture->blip_fill()));
  }
  if (const auto* ink = dynamic_cast<const Ink*>(&shape)) out += "  ink " + Text(ink->ink_data());
  if (const auto* ole = dynamic_cast<const OleObject*>(&shape)) {
    out += "  ole " + Text(ole->object()) + "\n";
  }
  if (const auto* model = dynamic_cast<const Model3D*>(&shape)) {
    out += "  3d " + Text(model->model_data()) + "\n";
  }
  if (const auto* table = dynamic_cast<const Table*>(&shape)) DescribeTable(*table, out);
  if (const auto* chart = dynamic_cast<const Chart*>(&shape)) DescribeChart(*chart, out);
  if (const auto* art = dynamic_cast<const SmartArt*>(&shape)) {
    out += Format("  diagram {} {} {} {} {}\n", Text(art->data()), Text(art->color_def()),
                  Text(art->layout_def()), Text(art->style_def()), Text(art->drawing()));
  }
  if (const auto* group = dynamic_cast<const GroupShape*>(&shape)) {
    DescribeRecord(*group->nv_props(), out);
    out += Format("  sp {} child {}\n", Text(group->sp_pr()), Text(group->ch_xfrm()));
    // Children follow in the group's own order, so a change in stacking shows up as a difference.
    for (const auto& child : group->GetAllShapes()) DescribeShape(*child, depth + 1, out);
  }
}

void DescribePage(const Page& page, std::string& out) {
  out += Format("page {} kind {} loaded {} name {} bg {}\n", page.id(),
                static_cast<int>(page.type()), page.HasLoaded(), page.name(), Text(page.bg()));
  if (const auto* slide = dynamic_cast<const Slide*>(&page)) out += "  layout " + slide->layout_id;
  if (const auto* notes = dynamic_cast<const Notes*>(&page)) out += "  of " + notes->slide_id;
  out += "\n";
  DescribeShape(*page.shape_tree(), 0, out);
  // The size of the page's lookup map is compared as well as the tree, so an entry left behind or
  // missing there shows even when the trees agree.
  out += Format("  index {}\n", page.shape_map().size());
  for (const auto& [trigger, unit] : *page.timing_manager()->unit_time_node_map()) {
    out += Format("  sequence {} {}\n", trigger, static_cast<int>(unit.seq_type));
    for (const auto& node : unit.anim_nodes) {
      // Effects are printed in sequence order, which makes their positions part of the comparison.
      out += Format("    effect {} {}\n", node->shape_id(), Text(node->time_node()));
    }
  }
}

std::string Describe(const Presentation& presentation) {
  std::string out =
      Format("size {} notes {}\n", Text(&presentation.slide_size), Text(&presentation.notes_size));
  const PageManager& pages = *presentation.page_manager();
  // The order of masters, layouts and slides is recorded in these lines, since the page details
  // further down are sorted by id.
  for (const std::string& master : pages.slide_master_ids()) {
    out += "master " + master + " layouts";
    for (const std::string& layout : pages.slide_layout_ids(master)) out += " " + layout;
    out += "\n";
  }
  out += "slides";
  for (const std::string& slide : pages.slide_ids()) out += " " + slide;
  out += "\n";
  // page_ids is sorted so that its order does not matter. It also brings in pages that the lists
  // above do not name, such as notes.
  std::vector<std::string> ids = pages.page_ids();
  std::sort(ids.begin(), ids.end());
  for (const std::string& id : ids) DescribePage(*pages.GetPageById(id), out);
  return out;
}

// The first line at which two descriptions part, with the lines before it.
std::string FirstDifference(const std::string& left, const std::string& right) {
  // One offset serves both strings, because every line before it was equal and so equally long.
  size_t start = 0;
  size_t context = 0;
  while (start < left.size() && start < right.size()) {
    const size_t end_left = left.find('\n', start);
    const size_t end_right = right.find('\n', start);
    // On a last line without a newline the end is npos and the length becomes huge; compare and
    // substr cut it off at the end of the string.
    if (left.compare(start, end_left - start, right, start, end_right - start) != 0) {
      return Format("after\n{}\n-- built:\n{}\n-- replayed:\n{}",
                    left.substr(context, start - context), left.substr(start, end_left - start),
                    right.substr(start, end_right - start));
    }
    if (end_left == std::string::npos || end_right == std::string::npos) break;
    // Keeps the quoted context short: past 600 characters it restarts at the line after the last
    // newline at or before start - 400. At start 1000 that means a newline at or before 600. If
    // there is none, npos + 1 wraps to 0, the beginning.
    if (start - context > 600) context = left.rfind('\n', start - 400) + 1;
    start = end_left + 1;
  }
  // Reaching this point means that no compared line differed, so only a difference in length can
  // remain.
  return left.size() == right.size() ? "" : "one ends early";
}

// ---- Serialising and replaying ----

std::shared_ptr<Presentation> BuildDeck() {
  ErrorOr<Presentation> deck = testing::BuildDeck();
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  EXPECT_TRUE(deck.ok()) << deck.ToString();
  return deck.val;
}

using testing::Replay;
using testing::Serialize;

// Typing in front of a paragraph mark or just after a field, deleting there, and two fields side
// by side leave run and field entries off the marks that the replay checks against; the text
// still comes back whole, with every code unit's properties.
TEST(RandomReplayTest, TextEditedNextToItsMarksComesBackWhole) {
  const auto insert = [](int index, std::u16string text) -> std::shared_ptr<Mutation> {
    return std::make_shared<InsertTextMutation>("s1", "box", index, text);
  };
  const auto remove = [](int index, int count) -> std::shared_ptr<Mutation> {
    mutation::pb::DeleteTextMutationData data;
    data.set_page_id("s1");
    data.set_shape_id("box");
    data.set_row(static_cast<uint32_t>(-1));
    data.set_col(static_cast<uint32_t>(-1));
    data.set_index(index);
    data.set_count(count);
    return std::make_shared<DeleteTextMutation>(std::move(data));
  };
  // Two fields side by side in one paragraph, each with its marks' placeholders.
  TextEntries entries;
  for (const auto& [index, count, type] :
       {std::tuple{0, 4, mutation::pb::TextPropertyType_FIELD},
        std::tuple{4, 4, mutation::pb::TextPropertyType_FIELD},
        std::tuple{0, 9, mutation::pb::TextPropertyType_PARAGRAPH}}) {
    entries.push_back(std::make_shared<TextPropertyData>());
    entries.back()->set_index(index);
    entries.back()->set_count(count);
    entries.back()->set_text_property_type(type);
    if (type == mutation::pb::TextPropertyType_FIELD) {
      entries.back()->mutable_field_properties()->mutable_type()->set_value("slidenum");
    } else {
      // Makes the properties present though empty, which is what turns the entry into a paragraph
      // entry with content.
      entries.back()->mutable_paragraph_properties();
    }
  }
  // Nine code units: the fields open at 0 and 4 and close at 3 and 7, and the paragraph mark is at
  // 8. This matches the entries above, (0, 4), (4, 4) and (0, 9).
  const std::u16string fields =
      u"\u0013"
      u"12\u0015\u0013"
      u"34\u0015\r";
  const auto side_by_side =
      std::make_shared<SetTextDataMutation>("s1", "box", fields, entries, -1, -1);
  // The box holds a, a field of 7, a paragraph mark, then b, c and a paragraph mark.
  const std::vector<std::vector<std::shared_ptr<Mutation>>> cases = {
      {insert(4, u"xy")}, {insert(7, u"z"), insert(0, u"w")},
      {remove(4, 1)},     {remove(5, 1), insert(5, u"q")},
      {side_by_side},     {side_by_side, insert(4, u"x")},
  };
  // In the box, the field closes at 3, the first paragraph mark is at 4 and the last at 7. Case 0
  // types between field and mark, case 1 before the last mark and then at the start, case 2
  // deletes the first mark, and case 3 replaces b. Case 5 types between the two fields, at 4.
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(Format("case {}", k));
    // A new deck for each case, so the indices always refer to the same starting text.
    const auto deck = BuildDeck();
    SlideCommand command;
    for (const auto& mutation : cases[k]) command.mutations().push_back(mutation);
    PresentationCommandExecutor executor;
    ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*deck, command);
    ASSERT_TRUE(result.ok());
    // A command can succeed as a whole while some of its mutations are refused, so both are
    // checked; a refused edit would leave the case testing nothing.
    ASSERT_EQ(result->refused_count, 0) << result->first_refusal;
    const auto replayed = Replay(Serialize(*deck));
    const auto box = std::dynamic_pointer_cast<Shape>(
        replayed->page_manager()->GetPageById("s1")->GetShapeById("box"));
    ASSERT_NE(box, nullptr);
    // Comparing the text first gives a short failure message; the description below then covers
    // properties, fields and paragraphs.
    EXPECT_EQ(box->text(), std::dynamic_pointer_cast<Shape>(
                               deck->page_manager()->GetPageById("s1")->GetShapeById("box"))
                               ->text());
    EXPECT_EQ(FirstDifference(Describe(*deck), Describe(*replayed)), "");
  }
}

TEST(RandomReplayTest, ARandomPresentationSerialisesAndReplaysToItself) {
  // The seeds are fixed, so a failure repeats on every run, and the seed in the trace is enough to
  // rebuild its deck alone.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(Format("seed {}", seed));
    SlideCommand command = RandomDeck(seed).Build();
    auto built = std::make_shared<Presentation>();
    PresentationCommandExecutor executor;
    ErrorOr<CommandExecuteResult> result = executor.ExecuteCommand(*built, command);
    ASSERT_TRUE(result.ok()) << result.ToString();
    ASSERT_EQ(result->refused_count, 0) << result->first_refusal;

    const auto first = Serialize(*built);
    // What was written passes the checks it was built under.
    auto checked = std::make_shared<Presentation>();
    // The commands are run in order into the same presentation, since later ones may build on
    // pages and shapes made by earlier ones.
    for (const auto& stored : first) {
      SlideCommand written(*stored);
      ErrorOr<CommandExecuteResult> again = executor.ExecuteCommand(*checked, written);
      ASSERT_TRUE(again.ok()) << again.ToString();
      ASSERT_EQ(again->refused_count, 0) << again->first_refusal;
    }
    const auto replayed = Replay(first);
    const auto second = Serialize(*replayed);
    // The descriptions are compared before the messages. Something the serialisers leave out would
    // be missing from first and second alike, and comparing those two could not reveal it; the
    // description reads the models and can.
    const std::string difference = FirstDifference(Describe(*built), Describe(*replayed));
    ASSERT_EQ(difference, "");
    // Equal counts are established first, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
      std::string differences;
      google::protobuf::util::MessageDifferencer differencer;
      // The output string has to be attached before Compare runs, as the differences are reported
      // during the comparison.
      differencer.ReportDifferencesToString(&differences);
      ASSERT_TRUE(differencer.Compare(*first[i], *second[i])) << "command " << i << "\n"
                                                              << differences;
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::slide
