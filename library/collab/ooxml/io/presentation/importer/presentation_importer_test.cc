/*
 * Checks the presentation importer end to end: a test builds a package as a list of named XML
 * strings, writes it as a .pptx, imports it and compares what a recorder kept. The base fixture
 * holds the common path: Write makes the file, Import runs it, Kinds validates and lists the
 * mutations, and All picks out those of one kind. Tests start from Deck and change its files
 * before the import. Order matters in the expectations, since positions among pages and commands
 * show the order in which parts were read. Timing, chart, SmartArt and ink tests derive their
 * fixtures from the base one.
 */
#include "collab/ooxml/io/presentation/importer/presentation_importer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/mutation/mutation_kinds.h"
#include "collab/core/slide/timing/timing_utils.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;
using testing::Deck;
using testing::Files;
using testing::ImportRecorder;
using testing::TextBox;

// GoogleTest builds a new fixture object for each test, so each has its own temporary directory
// and its own counter, and the packages of one test are not seen by another.
class PresentationImportTest : public ::testing::Test {
 protected:
  // The counter is raised before it is used, so the packages of a test are named 1.pptx, 2.pptx
  // and so on. A test that imports two decks therefore does not write one over the other.
  std::string Write(const Files& files) {
    return nio::zip::testing::WriteZipPackage(
        (dir_.path() / (std::to_string(++count_) + ".pptx")).text(), files);
  }

  // For decks that are expected to import. It uses EXPECT because ASSERT needs a function that
  // returns void, so after an error the recorder is still returned and the test goes on. A test of
  // a refused deck calls testing::ImportPresentation itself.
  std::shared_ptr<ImportRecorder> Import(const Files& files) {
    testing::RecordedImport result = testing::ImportPresentation(Write(files));
    EXPECT_TRUE(result.error.ok()) << result.error;
    return result.recorder;
  }

  // The kinds of each command's mutations, every one of which passes its own check.
  static std::vector<std::vector<int>> Kinds(const ImportRecorder& recorder) {
    std::vector<std::vector<int>> kinds;
    for (const auto& command : recorder.commands) {
      // A command without mutations still gets a row, so row numbers match command numbers.
      auto& row = kinds.emplace_back();
      for (const auto& mutation : command->mutations()) {
        const auto& slide = static_cast<const core::slide::BaseSlideMutation&>(*mutation);
        EXPECT_TRUE(slide.IsInvalid().ok()) << slide.IsInvalid();
        row.push_back(slide.Type());
      }
    }
    return kinds;
  }

  // The mutations of kind M, borrowed from `recorder`, which must outlive them: a temporary
  // recorder is refused.
  template <typename M>
  static std::vector<const M*> All(const std::shared_ptr<ImportRecorder>& recorder) {
    std::vector<const M*> found;
    for (const auto& command : recorder->commands) {
      for (const auto& mutation : command->mutations()) {
        // Comparing the kind first is what makes the static_cast to M valid. Results keep the
        // order of sending across all commands, so entry 0 is the first mutation of that kind in
        // the whole import.
        if (mutation->Type() == M::kKind) found.push_back(static_cast<const M*>(mutation.get()));
      }
    }
    return found;
  }
  template <typename M>
  static std::vector<const M*> All(std::shared_ptr<ImportRecorder>&& recorder) = delete;

 private:
  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

// Fixes the full sequence for a deck of one master, one layout and two slides. The comparison
// covers the kinds and also how they are divided into commands, so moving a mutation from one
// command into a neighbouring one fails here too.
TEST_F(PresentationImportTest, ReadsTheDeckInThePresentationsOrder) {
  const auto recorder = Import(Deck(2));
  // Theme; presentation; master with its layout; layout; then the slides, the first with every
  // slide's page.
  const std::vector<std::vector<int>> expected = {
      {pb::Type_add_theme},
      {pb::Type_set_slide_size, pb::Type_set_notes_size, pb::Type_set_presentation_properties},
      {pb::Type_add_page, pb::Type_add_page, pb::Type_set_page_properties},
      {pb::Type_set_page_properties},
      {pb::Type_add_page, pb::Type_add_page, pb::Type_set_page_properties},
      {pb::Type_set_page_properties},
  };
  EXPECT_EQ(Kinds(*recorder), expected);
  // Two slides give four events: the first one, one for each slide, and the last one.
  EXPECT_EQ(recorder->events, (std::vector<int>{1, 2, 3, 4}));

  const auto pages = All<core::slide::AddPageMutation>(recorder);
  // In order of sending, page 0 is the master, page 1 its layout, and pages 2 and 3 are the
  // slides. ASSERT guards the indexing that follows.
  ASSERT_EQ(pages.size(), 4u);
  const auto* master = pages[0];
  const auto* layout = pages[1];
  EXPECT_EQ(master->page_type(), model::STPageType_slideMaster);
  // Ids are compared with each other and not with literals: the master has to carry the id of the
  // theme sent in the first command, and the layout the id of the master.
  EXPECT_EQ(master->master_theme_id(), All<core::slide::AddThemeMutation>(recorder)[0]->theme_id());
  EXPECT_EQ(layout->master_id(), master->page_id());
  // The list names slide 2 first.
  const auto properties = All<core::slide::SetPagePropertiesMutation>(recorder);
  // Properties come in the same order as the pages, master, layout and then the slides, so entry i
  // belongs to page i.
  ASSERT_EQ(properties.size(), 4u);
  EXPECT_EQ(properties[2]->page_id(), pages[2]->page_id());
  // Pages 2 and 3 are the slides with index 0 and 1, hence i - 2. The layout is sent twice, with
  // the page and in its properties, and both have to agree.
  for (int i : {2, 3}) {
    EXPECT_EQ(pages[i]->index(), i - 2);
    EXPECT_EQ(pages[i]->layout_id(), layout->page_id());
    EXPECT_EQ(properties[i]->slide_properties()->layout_id().value(), layout->page_id());
  }
  EXPECT_NE(pages[2]->page_id(), pages[3]->page_id());
}

// A master or a layout whose extensions carry several guide lists keeps the last extension's.
TEST_F(PresentationImportTest, AMasterAndALayoutTakeTheGuidesOfTheirLastExtension) {
  // One extension holding a list with a single guide. Two calls differ only in the position, which
  // therefore tells which of the lists was kept.
  const auto guides = [](std::string_view position) {
    return "<p:ext uri=\"{27BBF7A9-308A-43DC-89C8-2F10F3537804}\"><p15:sldGuideLst "
           "xmlns:p15=\"http://schemas.microsoft.com/office/powerpoint/2012/main\"><p15:guide "
           "id=\"1\" pos=\"" +
           std::string(position) + "\"/></p15:sldGuideLst></p:ext>";
  };
  // The extension with another uri stands between the two lists, so a reader that stopped at an
  // extension it does not know would keep 100 and fail the test.
  const std::string extensions =
      "<p:extLst>" + guides("100") + "<p:ext uri=\"{other}\"/>" + guides("200") + "</p:extLst>";
  Files files = Deck(1);
  for (auto& [name, content] : files) {
    if (name == "ppt/slideMasters/slideMaster1.xml") {
      // Searching from the end finds the closing tag of the root, so the extensions become its
      // last child.
      content.insert(content.rfind("</p:sldMaster>"), extensions);
    } else if (name == "ppt/slideLayouts/slideLayout1.xml") {
      content.insert(content.rfind("</p:sldLayout>"), extensions);
    }
  }
  const auto recorder = Import(files);
  int pages = 0;
  for (const auto* properties : All<core::slide::SetPagePropertiesMutation>(recorder)) {
    const pb::SlideMasterProperties* master = properties->slide_master_properties();
    const pb::SlideLayoutProperties* layout = properties->slide_layout_properties();
    // Properties belong to a master, a layout or another page. For a slide both pointers are null,
    // so the list is null and the loop goes on.
    const model::CTExtendedGuideList* list = master   ? &master->slide_guide_list()
                                             : layout ? &layout->slide_guide_list()
                                                      : nullptr;
    if (list == nullptr) continue;
    ++pages;
    // A size of 1 shows that the two lists were not joined, and 200 that the later one replaced
    // the earlier.
    ASSERT_EQ(list->guide_size(), 1);
    EXPECT_EQ(list->guide(0).pos().value(), 200);
  }
  // Counts the master and the layout. Without this the test would pass if neither page had a guide
  // list.
  EXPECT_EQ(pages, 2);
}

// Imports the same one-slide deck with the prefix pml and with the default one, and expects equal
// kinds in equal commands. Both recorders are temporaries, which live until the comparison has
// ended.
TEST_F(PresentationImportTest, FindsElementsByNamespaceWhateverTheirPrefix) {
  EXPECT_EQ(Kinds(*Import(Deck(1, "pml"))), Kinds(*Import(Deck(1))));
}

// The same deck in Strict conformance: its namespaces and relationship types are those of Strict.
Files Strict(Files files) {
  // The first pair is a namespace and also the beginning of the relationship types, so replacing
  // it turns a type that ends in /slide into its Strict form as well.
  const std::pair<std::string_view, std::string_view> kStrict[] = {
      {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
       "http://purl.oclc.org/ooxml/officeDocument/relationships"},
      {"http://schemas.openxmlformats.org/presentationml/2006/main",
       "http://purl.oclc.org/ooxml/presentationml/main"},
      {"http://schemas.openxmlformats.org/drawingml/2006/main",
       "http://purl.oclc.org/ooxml/drawingml/main"},
  };
  for (auto& [name, content] : files) {
    for (const auto& [transitional, strict] : kStrict) {
      // The search resumes behind the text just written, so a replacement is not scanned again and
      // later occurrences in the same file are still found.
      for (size_t at = content.find(transitional); at != std::string::npos;
           at = content.find(transitional, at + strict.size())) {
        content.replace(at, transitional.size(), strict);
      }
    }
  }
  return files;
}

// The text box makes the comparison reach drawing elements too: they yield text mutations only if
// the Strict drawing namespace is understood as well as the presentation one.
TEST_F(PresentationImportTest, ReadsAStrictDeckAsItsTransitionalTwin) {
  const auto strict =
      Import(Strict(Deck(2, "p", TextBox(2, "<a:p><a:r><a:t>s</a:t></a:r></a:p>"))));
  const auto transitional = Import(Deck(2, "p", TextBox(2, "<a:p><a:r><a:t>s</a:t></a:r></a:p>")));
  EXPECT_EQ(Kinds(*strict), Kinds(*transitional));
  // Two imports that both missed the content would still be equal, so the pages are counted: a
  // master, a layout and two slides.
  EXPECT_EQ(All<core::slide::AddPageMutation>(strict).size(), 4u);
}

TEST_F(PresentationImportTest, SkipsWhatNoMasterOrListNames) {
  Files files = Deck(1);
  // A layout that its master does not list, a slide listed twice, and an entry of the list whose
  // relationship is missing, which keeps its place as an empty slide.
  for (auto& [name, content] : files) {
    if (name == "ppt/slideMasters/slideMaster1.xml") {
      // Cuts from the opening tag to the end of the closing one and puts an empty list there. The
      // layout part and its relationship stay in the package, but the master no longer lists it.
      const size_t start = content.find("<p:sldLayoutIdLst>");
      const size_t end =
          content.find("</p:sldLayoutIdLst>") + std::string_view("</p:sldLayoutIdLst>").size();
      content.erase(start, end - start);
      content.insert(start, "<p:sldLayoutIdLst/>");
    }
    if (name == "ppt/presentation.xml") {
      // The space at the end of the pattern keeps it from matching the list element, whose name
      // begins with the same letters. The new entries go in front, so the list reads rId11, rId99
      // and then the deck's own entry.
      const size_t list = content.find("<p:sldId ");
      content.insert(list,
                     "<p:sldId id=\"300\" r:id=\"rId11\"/><p:sldId id=\"301\" r:id=\"rId99\"/>");
    }
  }
  const auto recorder = Import(files);
  const auto pages = All<core::slide::AddPageMutation>(recorder);
  // The master and two slides. The layout that is not listed sends no page, the repeated slide
  // adds none, and the entry without a relationship becomes the slide with index 1.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1]->page_type(), model::STPageType_slide);
  EXPECT_EQ(pages[2]->page_type(), model::STPageType_slide);
  EXPECT_EQ(pages[2]->index(), 1);
  EXPECT_EQ(recorder->events, (std::vector<int>{1, 2, 3, 4}));
  // Called for the validity checks inside Kinds; the list it returns is not needed here.
  Kinds(*recorder);
}

// The first paragraph holds a bold run, a slide number field, a line break and a plain run, and
// gives properties for its end; the second holds a single emoji. This covers the marks put into
// the text, the spans over them and offsets beyond the basic plane.
TEST_F(PresentationImportTest, ReadsATextBoxAsTextAndSpans) {
  const auto recorder = Import(Deck(
      1, "p",
      TextBox(
          2,
          "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr b=\"1\"/><a:t>Hi</a:t></a:r><a:fld "
          "id=\"{1}\" type=\"slidenum\"><a:t>3</a:t></a:fld><a:br/><a:r><a:t>x</a:t></a:r>"
          "<a:endParaRPr sz=\"1200\"/></a:p><a:p><a:r><a:t>\xF0\x9F\x98\x80</a:t></a:r></a:p>")));
  const auto inserts = All<core::slide::InsertTextMutation>(recorder);
  ASSERT_EQ(inserts.size(), 1u);
  // Offsets count UTF-16 units: H 0, i 1, field start 2, the field's text 3, field end 4, line
  // break 5, x 6, paragraph end 7, emoji 8 and 9, paragraph end 10. The literal is split after the
  // field start because a hexadecimal escape would otherwise take the following 3 as one more
  // digit.
  EXPECT_EQ(inserts[0]->text(),
            u"Hi\x13"
            u"3\x15\vx\r\U0001F600\r");
  const auto spans = All<core::slide::SetTextPropertiesMutation>(recorder);
  std::vector<std::tuple<int, int, int>> ranges;
  for (const auto* span : spans) {
    ranges.emplace_back(span->index(), span->count(), span->text_property_type());
  }
  // The field covers offsets 2 to 4 with one FIELD span, and each of the three units also has a
  // RUN span: the inner text before the FIELD span, the two marks after it. A paragraph end has a
  // PARAGRAPH span followed by a RUN span, as at 7 and 10. The emoji is one run of length 2.
  const std::vector<std::tuple<int, int, int>> expected = {
      {0, 2, pb::TextPropertyType_RUN},        {3, 1, pb::TextPropertyType_RUN},
      {2, 3, pb::TextPropertyType_FIELD},      {2, 1, pb::TextPropertyType_RUN},
      {4, 1, pb::TextPropertyType_RUN},        {5, 1, pb::TextPropertyType_RUN},
      {6, 1, pb::TextPropertyType_RUN},        {7, 1, pb::TextPropertyType_PARAGRAPH},
      {7, 1, pb::TextPropertyType_RUN},        {8, 2, pb::TextPropertyType_RUN},
      {10, 1, pb::TextPropertyType_PARAGRAPH}, {10, 1, pb::TextPropertyType_RUN},
  };
  EXPECT_EQ(ranges, expected);
  // The type of a span decides which properties it holds, so the indexes here follow the table
  // above: 0 is the bold run, 2 the field, 7 the end of the first paragraph and 8 the run on that
  // end.
  EXPECT_TRUE(spans[0]->run_properties()->b().value());
  // The field's text already stands at offset 3 of the inserted text, so the field's properties do
  // not repeat it.
  EXPECT_FALSE(spans[2]->field_properties()->has_t());
  // The properties given for the end of the paragraph go to a run on the paragraph mark itself,
  // flagged as a placeholder and carrying the size 1200 from the file.
  EXPECT_TRUE(spans[8]->run_properties()->is_placeholder().value());
  EXPECT_EQ(spans[8]->run_properties()->sz().value(), 1200);
  EXPECT_EQ(spans[7]->paragraph_properties()->algn(), model::STTextAlignType_ctr);

  // The slide's command: its page, its properties, the shape, its transform and its text.
  const auto& slide = recorder->commands.back()->mutations();
  // Entries 0 and 1 are the page and its properties; the shape's own mutations start at 2. The
  // assertion keeps the three reads below in range.
  ASSERT_GE(slide.size(), 5u);
  EXPECT_EQ(slide[2]->Type(), pb::Type_add_shape);
  EXPECT_EQ(slide[3]->Type(), pb::Type_set_shape_properties);
  EXPECT_EQ(slide[4]->Type(), pb::Type_transform_shape);
  const auto* shape = All<core::slide::SetShapePropertiesMutation>(recorder)[0];
  EXPECT_TRUE(shape->shape_delta()->nv_pr().shape().tx_box().value());
  EXPECT_EQ(shape->shape_delta()->nv_pr().name().value(), "Text");
  EXPECT_EQ(All<core::slide::TransformShapeMutation>(recorder)[0]->xfrm_delta()->off().x().value(),
            10);
  // The text has to name the shape that was added, since the two travel as separate mutations tied
  // only by this id.
  EXPECT_EQ(inserts[0]->shape_id(), All<core::slide::AddShapeMutation>(recorder)[0]->shape_id());
  Kinds(*recorder);
}

// Both text boxes have the local id 2, so ids taken straight from the file would collide. A second
// group without children follows, to show what becomes of an empty one.
TEST_F(PresentationImportTest, GroupsFollowTheirShapesAndIdsStayUnique) {
  const auto recorder = Import(
      Deck(1, "p",
           "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"5\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/>"
           "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"3\" cy=\"4\"/></a:xfrm></p:grpSpPr>" +
               TextBox(2, "<a:p/>") + TextBox(2, "<a:p/>") +
               "</p:grpSp><p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"6\"/>"
               "<p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:grpSp>"));
  const auto& slide = recorder->commands.back()->mutations();
  std::vector<int> kinds;
  for (const auto& mutation : slide) kinds.push_back(mutation->Type());
  // Children come before their group: after the page and its properties stand seven mutations for
  // each text box, then the group with its properties and transform, 2 + 14 + 3 = 19 in all. The
  // empty second group sends nothing. Even the empty paragraph of a box inserts text and has two
  // spans, for the paragraph and for the run on its end.
  const std::vector<int> expected = {pb::Type_add_page,
                                     pb::Type_set_page_properties,
                                     pb::Type_add_shape,
                                     pb::Type_set_shape_properties,
                                     pb::Type_transform_shape,
                                     pb::Type_insert_text,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_body_properties,
                                     pb::Type_add_shape,
                                     pb::Type_set_shape_properties,
                                     pb::Type_transform_shape,
                                     pb::Type_insert_text,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_body_properties,
                                     pb::Type_group,
                                     pb::Type_set_shape_properties,
                                     pb::Type_transform_shape};
  EXPECT_EQ(kinds, expected);
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_NE(shapes[0]->shape_id(), shapes[1]->shape_id());
  const auto* group = All<core::slide::GroupMutation>(recorder)[0];
  EXPECT_EQ(group->shape_ids().size(), 2);
  const auto* transform = All<core::slide::TransformShapeMutation>(recorder).back();
  // The group's transform is the last one sent. The extent of the child space goes into a delta of
  // its own, apart from the group's extent, though both are 3 by 4 in the file.
  EXPECT_EQ(transform->ch_xfrm_delta()->ch_ext().cx().value(), 3);
  EXPECT_EQ(transform->xfrm_delta()->ext().cy().value(), 4);
  Kinds(*recorder);
}

// A table frame of three rows: a span over the first two cells of row 0 (the second covered), a
// row span past the table's end in row 1, covered cells below it, and dimensions the file leaves
// out or gives negative.
constexpr std::string_view kTableFrame =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"T\"/><p:cNvGraphicFramePr>"
    "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr>"
    "<p:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></p:xfrm><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
    "<a:tblPr firstRow=\"1\"/><a:tblGrid><a:gridCol w=\"100\"/><a:gridCol/><a:gridCol w=\"-3\"/>"
    "</a:tblGrid>"
    "<a:tr h=\"50\"><a:tc gridSpan=\"2\"><a:txBody><a:bodyPr/><a:p><a:r><a:t>A</a:t></a:r></a:p>"
    "</a:txBody><a:tcPr/></a:tc><a:tc hMerge=\"1\"><a:tcPr/></a:tc><a:tc gridSpan=\"2\" "
    "hMerge=\"0\"/></a:tr>"
    "<a:tr><a:tc rowSpan=\"5\"/><a:tc/><a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>B</a:t></a:r>"
    "</a:p></a:txBody></a:tc><a:tc rowSpan=\"2\"/></a:tr>"
    "<a:tr h=\"-5\"><a:tc vMerge=\"1\"/><a:tc/></a:tr>"
    "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";

TEST_F(PresentationImportTest, ReadsATableCellByCellThenItsDimensionsAndMerges) {
  const auto recorder = Import(Deck(1, "p", std::string(kTableFrame)));
  const auto& slide = recorder->commands.back()->mutations();
  std::vector<int> kinds;
  // Starts behind the page and its properties, which are entries 0 and 1.
  for (size_t i = 2; i < slide.size(); ++i) kinds.push_back(slide[i]->Type());
  // A cell sends only what the file gives it: (0,0) properties and text, (0,1) properties alone,
  // (1,2) text alone. Dimensions come after the cells, heights before widths, and merges after
  // those. The frame's transform comes before its shape properties, the reverse of a text box.
  const std::vector<int> expected = {pb::Type_add_shape,
                                     pb::Type_set_table_cell_properties,
                                     pb::Type_insert_text,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_body_properties,
                                     pb::Type_set_table_cell_properties,
                                     pb::Type_insert_text,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_properties,
                                     pb::Type_set_text_body_properties,
                                     pb::Type_set_table_row_heights,
                                     pb::Type_set_table_col_widths,
                                     pb::Type_merge_table_cells,
                                     pb::Type_merge_table_cells,
                                     pb::Type_transform_shape,
                                     pb::Type_set_shape_properties};
  EXPECT_EQ(kinds, expected);

  const auto* add = All<core::slide::AddShapeMutation>(recorder)[0];
  EXPECT_EQ(add->data().shape_type(), pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE);
  EXPECT_EQ(add->data().table_options().row_count(), 3);
  // The fourth cell in row 1 does not widen the table beyond three columns.
  EXPECT_EQ(add->data().table_options().col_count(), 3);

  const auto cells = All<core::slide::SetTableCellPropertiesMutation>(recorder);
  ASSERT_EQ(cells.size(), 2u);
  // The second mutation belongs to (0,1), which the span of the first cell covers. Its properties
  // are kept even so, and the range names that one cell and not the merged area.
  EXPECT_EQ(cells[1]->range().start_col, 1);
  EXPECT_EQ(cells[1]->range().end_col, 1);
  const auto inserts = All<core::slide::InsertTextMutation>(recorder);
  ASSERT_EQ(inserts.size(), 2u);
  // The text B is addressed by its row and column in the table, both counted from 0.
  EXPECT_EQ(std::pair(inserts[1]->row(), inserts[1]->col()), std::pair(1, 2));

  std::vector<double> heights;
  for (const auto& entry : All<core::slide::SetTableRowHeightsMutation>(recorder)[0]->entries()) {
    heights.push_back(entry.height());
  }
  // Row 1 gives no height and row 2 gives -5. Both are sent as 0, so each row still has its entry
  // and the entries match the rows by position.
  EXPECT_EQ(heights, (std::vector<double>{50, 0, 0}));
  std::vector<double> widths;
  for (const auto& entry : All<core::slide::SetTableColWidthsMutation>(recorder)[0]->entries()) {
    widths.push_back(entry.width());
  }
  // The same rule for columns: the second has no width and the third has -3, and both become 0.
  EXPECT_EQ(widths, (std::vector<double>{100, 0, 0}));

  // The covered cells start nothing; the row span stops at the last row; the fourth cell of row 1
  // lies past the first row's cells and is not read.
  std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> merges;
  for (const auto* merge : All<core::slide::MergeTableCellsMutation>(recorder)) {
    const auto range = merge->range();
    merges.emplace_back(range.start_row, range.start_col, range.end_row, range.end_col);
  }
  // The cell (0,0) spans two columns, which gives columns 0 to 1. The row span of 5 in row 1 would
  // end in row 1 + 5 - 1 = 5 and is cut to 2, the last of three rows. The span of 2 in the last
  // column has no column left to cover and gives no merge.
  const std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> expected_merges = {
      {0, 0, 0, 1}, {1, 0, 2, 0}};
  EXPECT_EQ(merges, expected_merges);

  const auto* properties = All<core::slide::SetShapePropertiesMutation>(recorder)[0];
  EXPECT_TRUE(properties->shape_delta()->table().first_row().value());
  EXPECT_TRUE(properties->shape_delta()->nv_pr().locking().no_grp().value());
  EXPECT_EQ(properties->shape_delta()->nv_pr().name().value(), "T");
  Kinds(*recorder);
}

// Two text boxes share the local id 2, so the connector's start is open to confusion, and its end
// names id 9, which no shape on the slide has.
TEST_F(PresentationImportTest, GluesAConnectorToItsShapesByTheirGlobalIds) {
  const auto recorder = Import(Deck(
      1, "p",
      TextBox(2, "<a:p/>") + TextBox(2, "<a:p/>") +
          "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"7\" name=\"C\"/><p:cNvCxnSpPr><a:cxnSpLocks "
          "noRot=\"1\"/><a:stCxn id=\"2\" idx=\"3\"/><a:endCxn id=\"9\" idx=\"1\"/></p:cNvCxnSpPr>"
          "<p:nvPr/></p:nvCxnSpPr><p:spPr><a:xfrm><a:off x=\"5\" y=\"6\"/><a:ext cx=\"7\" "
          "cy=\"8\"/></a:xfrm><a:prstGeom prst=\"line\"/></p:spPr></p:cxnSp>"));
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[2]->data().shape_type(), pb::SHAPE_TYPE_CONNECTOR);
  const auto& slide = recorder->commands.back()->mutations();
  // The connector is the last shape, so its mutations close the command, here with the properties
  // before the transform.
  EXPECT_EQ(slide[slide.size() - 2]->Type(), pb::Type_set_shape_properties);
  EXPECT_EQ(slide.back()->Type(), pb::Type_transform_shape);

  // The start names the first text box as it stood in the file, not the second's fresh id.
  const auto* properties = All<core::slide::SetShapePropertiesMutation>(recorder).back();
  const auto& connector = properties->shape_delta()->nv_pr().connector();
  EXPECT_EQ(connector.st_cxn().id().value(), shapes[0]->shape_id());
  EXPECT_EQ(connector.st_cxn().idx().value(), 3);
  // An end that names no shape must not pass the file's local id on as if it were one of the ids
  // that the import sends.
  EXPECT_NE(connector.end_cxn().id().value(), "9");
  EXPECT_TRUE(properties->shape_delta()->nv_pr().locking().no_rot().value());
  // The place of the connector goes out in the transform mutation behind this one, so the shape
  // properties must not carry it a second time.
  EXPECT_FALSE(properties->shape_delta()->sp_pr().has_xfrm());
  EXPECT_EQ(properties->shape_delta()->sp_pr().prst_geom().prst(), model::STShapeType_line);
  Kinds(*recorder);
}

// The slide holds a picture, an embedded object without a fallback picture and a frame whose
// content has an unknown uri. The last two become plain shapes and are not dropped.
TEST_F(PresentationImportTest, ReadsPicturesAndObjectsWithoutFallbackAsEmptyShapes) {
  const auto recorder = Import(Deck(
      1, "p",
      "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"P\" descr=\"d\"/><p:cNvPicPr "
      "preferRelativeResize=\"0\"><a:picLocks "
      "noCrop=\"1\" noRot=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill "
      "rotWithShape=\"1\"><a:stretch/>"
      "</p:blipFill><p:spPr><a:xfrm><a:off x=\"1\" y=\"1\"/><a:ext cx=\"2\" cy=\"2\"/></a:xfrm>"
      "</p:spPr></p:pic>"
      "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"O\"/><p:cNvGraphicFramePr/>"
      "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"7\" y=\"8\"/><a:ext cx=\"9\" "
      "cy=\"9\"/></p:xfrm><a:graphic><a:graphicData uri=\"x\"><p:oleObj "
      "progId=\"Excel.Sheet.12\"/></a:graphicData></a:graphic></p:graphicFrame>"
      "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"5\" name=\"X\"/><p:cNvGraphicFramePr/>"
      "<p:nvPr/></p:nvGraphicFramePr><p:xfrm/><a:graphic><a:graphicData uri=\"y\"/></a:graphic>"
      "</p:graphicFrame>"));
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0]->data().shape_type(), pb::SHAPE_TYPE_PICTURE);
  EXPECT_EQ(shapes[1]->data().shape_type(), pb::SHAPE_TYPE_SHAPE);
  EXPECT_EQ(shapes[2]->data().shape_type(), pb::SHAPE_TYPE_SHAPE);
  const auto* picture = All<core::slide::SetShapePropertiesMutation>(recorder)[0];
  const auto& delta = *picture->shape_delta();
  EXPECT_TRUE(delta.picture().blip_fill().rot_with_shape().value());
  EXPECT_EQ(delta.nv_pr().descr().value(), "d");
  EXPECT_TRUE(delta.nv_pr().locking().no_rot().value());
  EXPECT_TRUE(delta.nv_pr().locking().no_crop().value());
  EXPECT_FALSE(delta.nv_pr().picture().prefer_relative_resize().value());
  // An unset wrapper would read as false too, so the presence check is what shows that the 0 in
  // the file was really sent.
  EXPECT_TRUE(delta.nv_pr().picture().has_prefer_relative_resize());
  EXPECT_EQ(All<core::slide::TransformShapeMutation>(recorder)[0]->shape_id(),
            shapes[0]->shape_id());
  // The object without a fallback is an empty shape in its frame's place and nothing else.
  const auto& slide = recorder->commands.back()->mutations();
  // Finds the object's shape by address, which works because All returns pointers into these same
  // commands. The assertion after the loop fails if it was not found and keeps the reads at `at +
  // 1` and `at + 2` in range.
  size_t at = 0;
  while (at < slide.size() && slide[at].get() != shapes[1]) ++at;
  ASSERT_LT(at + 2, slide.size());
  // The cast gives null if some other kind of mutation follows the shape, and the assertion below
  // then reports it before anything is read through the pointer.
  const auto* place = dynamic_cast<const core::slide::TransformShapeMutation*>(slide[at + 1].get());
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->shape_id(), shapes[1]->shape_id());
  ASSERT_NE(place->xfrm_delta(), nullptr);
  EXPECT_EQ(place->xfrm_delta()->off().x().value(), 7);
  // The next shape follows at once, so the object has sent its shape and its transform and no
  // shape properties.
  EXPECT_EQ(slide[at + 2].get(), shapes[2]);
  Kinds(*recorder);
}

// Finds a file by name or appends an empty one, so an assignment through the result either
// replaces a file or adds it. A call that adds may invalidate references from earlier calls, so
// none should be kept across it.
std::string& FileOf(Files& files, std::string_view name) {
  for (auto& [file, content] : files) {
    if (file == name) return content;
  }
  return files.emplace_back(std::string(name), "").second;
}

// Changes the first occurrence only. A pattern that is not found fails the test, but ASSERT
// returns from this helper alone, so the calling test goes on with the text unchanged.
void Replace(std::string& text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST_F(PresentationImportTest, ReadsMastersInTheOrderOfTheirList) {
  Files files = Deck(1);
  // A second master, listed first, with a layout of its own.
  const auto copy = [&](std::string_view from, std::string_view to) {
    // The content is copied into a local variable before the target is looked up, since that
    // lookup may add a file and invalidate a reference to the source.
    std::string content = FileOf(files, from);
    FileOf(files, to) = std::move(content);
  };
  copy("ppt/slideMasters/slideMaster1.xml", "ppt/slideMasters/slideMaster2.xml");
  copy("ppt/slideMasters/_rels/slideMaster1.xml.rels",
       "ppt/slideMasters/_rels/slideMaster2.xml.rels");
  // Gives the second master its own layout, and the replacement further down turns that layout
  // back to the second master. Without both, the two masters would share one layout and the pairs
  // checked below could not be told apart.
  Replace(FileOf(files, "ppt/slideMasters/_rels/slideMaster2.xml.rels"), "slideLayout1.xml",
          "slideLayout2.xml");
  copy("ppt/slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout2.xml");
  copy("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
       "ppt/slideLayouts/_rels/slideLayout2.xml.rels");
  Replace(FileOf(files, "ppt/slideLayouts/_rels/slideLayout2.xml.rels"), "slideMaster1.xml",
          "slideMaster2.xml");
  // The space at the end of the pattern makes it match the first Relationship and not the
  // Relationships root. The replacement ends with the matched text, which turns the call into an
  // insertion before it; other tests here add relationships in the same way.
  Replace(
      FileOf(files, "ppt/_rels/presentation.xml.rels"), "<Relationship ",
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
      "2006/relationships/slideMaster\" Target=\"slideMasters/slideMaster2.xml\"/><Relationship ");
  // Put in front of the deck's own entry, the new master has index 0 in the list and the original
  // one index 1.
  Replace(FileOf(files, "ppt/presentation.xml"), "<p:sldMasterId ",
          "<p:sldMasterId id=\"2147483651\" r:id=\"rId3\"/><p:sldMasterId ");
  const auto recorder = Import(files);
  const auto pages = All<core::slide::AddPageMutation>(recorder);
  // Each master is followed by its layout, so the pages are master, layout, master, layout and the
  // slide.
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[0]->page_type(), model::STPageType_slideMaster);
  EXPECT_EQ(pages[0]->index(), 0);
  EXPECT_EQ(pages[2]->page_type(), model::STPageType_slideMaster);
  EXPECT_EQ(pages[2]->index(), 1);
  // The first master read is the one listed first: its layout is the second one of the package.
  EXPECT_EQ(pages[1]->master_id(), pages[0]->page_id());
  EXPECT_EQ(pages[3]->master_id(), pages[2]->page_id());
  const auto properties = All<core::slide::SetPagePropertiesMutation>(recorder);
  // The pages could be numbered by the list and still be read in another order; this shows that
  // the part of the master listed first was also read first.
  EXPECT_EQ(properties[0]->page_id(), pages[0]->page_id());
  Kinds(*recorder);
}

TEST_F(PresentationImportTest, SectionsKeepTheirOrderAndFirstSlides) {
  Files files = Deck(2);
  // The names and ids are chosen so that no sorting gives the order of the list: by name Alpha
  // would lead, and by id {1} would come before {9}.
  Replace(FileOf(files, "ppt/presentation.xml"), "</p:presentation>",
          "<p:extLst><p:ext uri=\"{521415D9-36F7-43E2-AB2F-B90AF26B5E84}\"><p14:sectionLst "
          "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><p14:section "
          "name=\"Zeta\" id=\"{9}\"><p14:sldIdLst><p14:sldId id=\"256\"/></p14:sldIdLst>"
          "</p14:section><p14:section name=\"Alpha\" id=\"{1}\"><p14:sldIdLst/></p14:section>"
          "<p14:section name=\"Mid\" id=\"{1}\"><p14:sldIdLst/></p14:section></p14:sectionLst>"
          "</p:ext></p:extLst></p:presentation>");
  const auto recorder = Import(files);
  const auto sections = All<core::slide::AddSectionMutation>(recorder);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0]->name(), "Zeta");
  EXPECT_EQ(sections[2]->name(), "Mid");
  // Ids follow the list, also where the file repeats one.
  EXPECT_LT(sections[0]->section_id(), sections[1]->section_id());
  EXPECT_LT(sections[1]->section_id(), sections[2]->section_id());
  const auto bindings = All<core::slide::BindSectionToSlideMutation>(recorder);
  // Zeta alone lists a slide, so it has the only binding; an empty section is added but not bound.
  ASSERT_EQ(bindings.size(), 1u);
  EXPECT_EQ(bindings[0]->section_id(), sections[0]->section_id());
  // The slide with id 256 is listed second.
  EXPECT_EQ(bindings[0]->first_slide_index(), 1);
  Kinds(*recorder);
}

TEST_F(PresentationImportTest, ReadsNotesAndAnnouncesTheirSlideAfterThem) {
  Files files = Deck(2);
  const std::string notes_rel =
      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/notesSlide\" Target=\"../notesSlides/notesSlide";
  // Slide 1 has notes; slide 2 names notes that the package lacks.
  Replace(FileOf(files, "ppt/slides/_rels/slide1.xml.rels"), "<Relationship ",
          notes_rel + "1.xml\"/><Relationship ");
  Replace(FileOf(files, "ppt/slides/_rels/slide2.xml.rels"), "<Relationship ",
          notes_rel + "2.xml\"/><Relationship ");
  FileOf(files, "ppt/notesSlides/notesSlide1.xml") =
      "<p:notes xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
      "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
      "<p:grpSpPr/>" +
      TextBox(2, "<a:p><a:r><a:t>say this</a:t></a:r></a:p>") + "</p:spTree></p:cSld></p:notes>";
  // The notes refer to their slide while the slide refers to them. The importer's table ignores a
  // slide reached from its notes, so the walk does not go round in a circle.
  FileOf(files, "ppt/notesSlides/_rels/notesSlide1.xml.rels") =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/slide\" Target=\"../slides/slide1.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster\" "
      "Target=\"../notesMasters/notesMaster1.xml\"/></Relationships>";
  FileOf(files, "ppt/notesMasters/notesMaster1.xml") =
      "<p:notesMaster xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
      "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
      "</p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld></p:notesMaster>";
  // The notes master uses the same theme part as the slide master, which is why one theme id is
  // expected for both below.
  FileOf(files, "ppt/notesMasters/_rels/notesMaster1.xml.rels") =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/theme\" Target=\"../theme/theme1.xml\"/></Relationships>";
  const auto recorder = Import(files);
  const auto pages = All<core::slide::AddPageMutation>(recorder);
  // The slide master, its layout and the two slides come first, then the notes master and the
  // notes page. The master precedes the notes because it is read before the part that refers to
  // it.
  ASSERT_EQ(pages.size(), 6u);
  const auto* master = pages[4];
  const auto* notes = pages[5];
  EXPECT_EQ(master->page_type(), model::STPageType_notesMaster);
  EXPECT_EQ(master->notes_master_theme_id(), pages[0]->master_theme_id());
  EXPECT_EQ(notes->page_type(), model::STPageType_notes);
  // Slide 1 is listed second.
  EXPECT_EQ(notes->notes_slide_id(), pages[3]->page_id());
  // The slides of this deck have no text of their own, so the first text inserted is that of the
  // notes, and it has to name the shape it belongs to.
  EXPECT_EQ(All<core::slide::InsertTextMutation>(recorder)[0]->shape_id().empty(), false);
  // Slide 2 at once, slide 1 after its notes.
  EXPECT_EQ(recorder->events, (std::vector<int>{1, 2, 3, 4}));
  Kinds(*recorder);
}

// Notes parts that are broken, doubled or bound to another slide: still exactly one completion
// event for each listed slide, and the end after them all.
TEST_F(PresentationImportTest, EverySlideIsAnnouncedOnceWhateverItsNotes) {
  // Wraps rows in a relationships part. An empty argument gives a part without rows, which the
  // last case uses for notes that name no slide.
  const auto rels = [](std::string_view rows) {
    return "<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           std::string(rows) + "</Relationships>";
  };
  // `type` is only the last word of the relationship type, such as slide or notesSlide; the common
  // beginning is added here.
  const auto rel = [](std::string_view id, std::string_view type, std::string_view target) {
    return "<Relationship Id=\"" + std::string(id) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           std::string(type) + "\" Target=\"" + std::string(target) + "\"/>";
  };
  const std::string notes =
      "<p:notes xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
      "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
      "<p:grpSpPr/>" +
      TextBox(2, "<a:p><a:r><a:t>say this</a:t></a:r></a:p>") + "</p:spTree></p:cSld></p:notes>";
  // The relationships of notes that name the slide with this file number and no notes master.
  const auto notes_of = [&](int slide) {
    return rels(rel("rId1", "slide", "../slides/slide" + std::to_string(slide) + ".xml"));
  };
  // One arrangement of notes over a deck of two slides. An empty string for a slide leaves its
  // relationships as they are.
  struct Case {
    const char* name;
    // For each of the two slides, the notes relationships it adds.
    std::string slide1, slide2;
    // The notes parts: name, content, relationships.
    std::vector<std::tuple<std::string, std::string, std::string>> parts;
  };
  // The cases in turn: notes that end in the middle of an element, notes that slide 1 refers to
  // but which name slide 2, one notes part for both slides, two notes parts for slide 1, and notes
  // that name no slide.
  const Case kCases[] = {
      {"BrokenNotes",
       rel("rId9", "notesSlide", "../notesSlides/notesSlide1.xml"),
       "",
       {{"notesSlide1",
         "<p:notes xmlns:p=\"http://schemas.openxmlformats.org/presentationml/"
         "2006/main\"><p:cSld><p:spTree>",
         notes_of(1)}}},
      {"NotesOfAnotherSlide",
       rel("rId9", "notesSlide", "../notesSlides/notesSlide1.xml"),
       "",
       {{"notesSlide1", notes, notes_of(2)}}},
      {"TwoSlidesShareNotes",
       rel("rId9", "notesSlide", "../notesSlides/notesSlide1.xml"),
       rel("rId9", "notesSlide", "../notesSlides/notesSlide1.xml"),
       {{"notesSlide1", notes, notes_of(1)}}},
      {"TwoNotesForOneSlide",
       rel("rId8", "notesSlide", "../notesSlides/notesSlide1.xml") +
           rel("rId9", "notesSlide", "../notesSlides/notesSlide2.xml"),
       "",
       {{"notesSlide1", notes, notes_of(1)}, {"notesSlide2", notes, notes_of(1)}}},
      {"NotesWithoutTheirSlide",
       rel("rId9", "notesSlide", "../notesSlides/notesSlide1.xml"),
       "",
       {{"notesSlide1", notes, rels("")}}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    Files files = Deck(2);
    // The numbers are those of the file names and not places in the list. The pairs hold pointers,
    // so the strings of the case are not copied.
    for (const auto& [slide, added] : {std::pair{1, &test.slide1}, std::pair{2, &test.slide2}}) {
      if (added->empty()) continue;
      Replace(FileOf(files, "ppt/slides/_rels/slide" + std::to_string(slide) + ".xml.rels"),
              "<Relationship ", *added + "<Relationship ");
    }
    for (const auto& [name, content, relationships] : test.parts) {
      FileOf(files, "ppt/notesSlides/" + name + ".xml") = content;
      FileOf(files, "ppt/notesSlides/_rels/" + name + ".xml.rels") = relationships;
    }
    const auto recorder = Import(files);
    Kinds(*recorder);
    int announced = 0;
    // Adds 1 for an event of either number. Only the total is checked, so a case may finish its
    // slides in any order as long as none is left out or doubled.
    for (int event : recorder->events) announced += event == 2 || event == 3;
    EXPECT_EQ(announced, 2);
    // Reading the last element of an empty list is undefined, so ASSERT ends the test before that.
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back(), 4);
  }
}

// Damaged decks import what is left, every mutation valid, and never lose a slide's event.
TEST_F(PresentationImportTest, DamagedDecksKeepWhatIsLeft) {
  // One file of the deck to replace with `content`, under a name that is shown when the case
  // fails.
  struct Damage {
    const char* name;
    std::string file;
    std::string content;  // Empty: the file is left out.
  };
  // The cases in turn: a slide that is gone, a slide cut off in the middle, no theme, a layout
  // related to itself and not to its master, and a presentation part without any lists. In the
  // last case the relationships of the presentation part stay as they were.
  const Damage kDamages[] = {
      {"MissingSlide", "ppt/slides/slide1.xml", ""},
      {"TruncatedSlide", "ppt/slides/slide2.xml",
       "<p:sld "
       "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"},
      {"MissingTheme", "ppt/theme/theme1.xml", ""},
      {"LayoutRelatedToItself", "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
       "relationships/slideLayout\" Target=\"slideLayout1.xml\"/></Relationships>"},
      {"NoSlideList", "ppt/presentation.xml",
       "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"},
  };
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    Files files;
    // The temporary deck lives until the loop ends, so its files can be moved out of it. The name
    // in `file.first` is still whole in the second branch, as only the first branch moves the
    // file.
    for (auto& file : Deck(2, "p", TextBox(2, "<a:p><a:r><a:t>x</a:t></a:r></a:p>"))) {
      if (file.first != damage.file) {
        files.push_back(std::move(file));
      } else if (!damage.content.empty()) {
        files.emplace_back(file.first, damage.content);
      }
    }
    const auto recorder = Import(files);
    Kinds(*recorder);
    int slides = 0;
    for (const auto* page : All<core::slide::AddPageMutation>(recorder)) {
      slides += page->page_type() == model::STPageType_slide;
    }
    int announced = 0;
    for (int event : recorder->events) announced += event == 2 || event == 3;
    // Compared with the slide pages that were sent and not with a fixed 2, so the rule is the same
    // whatever number of slides a damage leaves: one event for each page.
    EXPECT_EQ(announced, slides);
  }
}

// A deck of no master that can be read is refused: its model would be refused on export.
TEST_F(PresentationImportTest, ADeckOfNoReadableMasterIsRefused) {
  // An empty string leaves the master part out of the package. The second entry is well-formed XML
  // with a master's root but nothing in it, so the part is found and still gives no usable master.
  const std::pair<const char*, std::string> kMasters[] = {
      {"MissingMaster", ""},
      {"MasterWithoutShapeTree",
       "<p:sldMaster xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"},
  };
  for (const auto& [name, master] : kMasters) {
    SCOPED_TRACE(name);
    Files files;
    for (auto& file : Deck(1)) {
      if (file.first != "ppt/slideMasters/slideMaster1.xml") {
        files.push_back(std::move(file));
      } else if (!master.empty()) {
        files.emplace_back(file.first, master);
      }
    }
    // Calls ImportPresentation directly because the fixture's Import expects success. The code is
    // the one that PresentationProcessor::AfterProcess returns when no master was read; the
    // message with the names of the masters is not compared.
    EXPECT_EQ(testing::ImportPresentation(Write(files)).error.code(), kNotOfficeFileError.code);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide

namespace brevane::docs::ooxml::importer::slide {
namespace {

// An effect of a click group on the shape of local id `shape`, of preset class `preset`.
std::string TimedEffect(int shape, std::string_view preset = "entr") {
  const std::string spid = std::to_string(shape);
  // Builds three nested time nodes: a click group with an indefinite delay, a group inside it, and
  // the effect itself, whose one behaviour lasts 1 and targets the shape.
  return "<p:par><p:cTn fill=\"hold\"><p:stCondLst><p:cond delay=\"indefinite\"/></p:stCondLst>"
         "<p:childTnLst><p:par><p:cTn fill=\"hold\"><p:childTnLst><p:par><p:cTn presetClass=\"" +
         std::string(preset) +
         "\" nodeType=\"clickEffect\"><p:childTnLst><p:set><p:cBhvr><p:cTn dur=\"1\"/><p:tgtEl>"
         "<p:spTgt spid=\"" +
         spid +
         "\"/></p:tgtEl></p:cBhvr></p:set></p:childTnLst></p:cTn></p:par></p:childTnLst>"
         "</p:cTn></p:par></p:childTnLst></p:cTn></p:par>";
}

// `next` holds the condition that moves the sequence on, and for an interactive sequence it also
// names the trigger shape. An empty string therefore gives an interactive sequence without a
// trigger.
std::string Sequence(std::string_view type, std::string_view effects, std::string_view next) {
  return "<p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn nodeType=\"" + std::string(type) +
         "\"><p:childTnLst>" + std::string(effects) + "</p:childTnLst></p:cTn><p:nextCondLst>" +
         std::string(next) + "</p:nextCondLst></p:seq>";
}

class TimingImportTest : public PresentationImportTest {};

// The main sequence numbers what it keeps from 0, an interactive one from 0 again under its
// trigger's id, one without a trigger is left out, and a play effect carries its shape's video.
TEST_F(TimingImportTest, EffectsBecomeAnimationsOfTheirSequences) {
  // The slide has shapes with the local ids 2 and 3 only, so the effect on 9 further down has no
  // target.
  Files files = Deck(1, "p", TextBox(2, "<a:p/>") + TextBox(3, "<a:p/>"));
  const std::string video =
      "<p:video><p:cMediaNode vol=\"80000\"><p:cTn/><p:tgtEl><p:spTgt spid=\"3\"/></p:tgtEl>"
      "</p:cMediaNode></p:video>";
  // Five effects in three sequences. The main one loses its effect on 9, which uses up no number,
  // so the effect on 3 behind it gets index 1. The interactive sequence with an empty condition is
  // dropped with its effect, which leaves 5 - 2 = 3 animations.
  const std::string timing =
      "<p:timing><p:tnLst><p:par><p:cTn nodeType=\"tmRoot\"><p:childTnLst>" +
      Sequence("mainSeq", TimedEffect(2) + TimedEffect(9) + TimedEffect(3, "mediacall"),
               "<p:cond evt=\"onNext\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>") +
      Sequence("interactiveSeq", TimedEffect(3),
               "<p:cond evt=\"onClick\"><p:tgtEl><p:spTgt spid=\"2\"/></p:tgtEl></p:cond>") +
      Sequence("interactiveSeq", TimedEffect(2), "") + video +
      "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
  for (auto& [name, content] : files) {
    if (name == "ppt/slides/slide1.xml") content.insert(content.rfind("</p:sld>"), timing);
  }
  const auto recorder = Import(files);
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 2u);
  const auto sets = All<core::slide::SetAnimationPropertiesMutation>(recorder);
  const auto adds = All<core::slide::AddAnimationMutation>(recorder);
  ASSERT_EQ(sets.size(), 3u);
  ASSERT_EQ(adds.size(), 3u);
  const std::string main(core::slide::kDefaultTriggerId);
  // The trigger of the third row is the sent id of shape 2, translated from the local id in the
  // sequence's condition. Its target is the shape with the video, yet no video is expected,
  // because this effect is an entrance and not a media call.
  const struct {
    std::string trigger;
    model::STTLTimeNodeType seq;
    int index;
    std::string shape;
    bool video;
  } expected[] = {
      {main, model::STTLTimeNodeType_mainSeq, 0, shapes[0]->shape_id(), false},
      {main, model::STTLTimeNodeType_mainSeq, 1, shapes[1]->shape_id(), true},
      {shapes[0]->shape_id(), model::STTLTimeNodeType_interactiveSeq, 0, shapes[1]->shape_id(),
       false},
  };
  // Entry i of both lists describes the same animation, so one row of the table serves the added
  // animation and its properties alike.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(adds[i]->trigger_id(), expected[i].trigger) << i;
    EXPECT_EQ(adds[i]->seq_type(), expected[i].seq) << i;
    EXPECT_EQ(adds[i]->index(), expected[i].index) << i;
    EXPECT_EQ(adds[i]->shape_id(), expected[i].shape) << i;
    EXPECT_EQ(sets[i]->index(), expected[i].index) << i;
    EXPECT_EQ(sets[i]->time_node()->has_video(), expected[i].video) << i;
    EXPECT_TRUE(sets[i]->time_node()->has_par()) << i;
  }
  // The volume shows that it is the file's own media node that was attached, not merely an empty
  // video.
  EXPECT_EQ(sets[1]->time_node()->video().c_media_node().vol().value(), 80000);
  // The animations follow the slide's shapes in its command.
  const auto& slide = recorder->commands.back()->mutations();
  EXPECT_EQ(slide.back()->Type(), pb::Type_set_animation_properties);
  Kinds(*recorder);
}

// A group of one click group that starts where the export derives it keeps nothing; one that
// starts at a time of its own keeps the difference on the first effect kept of it, and one whose
// start is no time leaves it to the export.
TEST_F(TimingImportTest, AGroupThatStartsAtATimeOfItsOwnKeepsIt) {
  Files files = Deck(1, "p", TextBox(2, "<a:p/>") + TextBox(3, "<a:p/>"));
  // Unlike TimedEffect this gives the effect alone, without the groups around it, so that several
  // effects can share a group and each can have its own node type.
  const auto effect = [](int shape, std::string_view type) {
    return "<p:par><p:cTn nodeType=\"" + std::string(type) +
           "\"><p:childTnLst><p:set><p:cBhvr><p:cTn dur=\"1\"/><p:tgtEl><p:spTgt spid=\"" +
           std::to_string(shape) +
           "\"/></p:tgtEl></p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>";
  };
  // Serves both levels: the outer click group with its indefinite delay and the timed groups
  // inside it.
  const auto group = [](std::string_view delay, const std::string& effects) {
    return "<p:par><p:cTn><p:stCondLst><p:cond delay=\"" + std::string(delay) +
           "\"/></p:stCondLst><p:childTnLst>" + effects + "</p:childTnLst></p:cTn></p:par>";
  };
  // Each effect lasts 1, so the first three groups are due at 0, 1 and 2. The first two start just
  // then; the third starts at 5, which leaves 5 - 2 = 3. Its first effect targets the absent shape
  // 9, so the difference has to go to the effect on shape 2 behind it. The delay of the last group
  // is not a number.
  const std::string clicks = group(
      "indefinite", group("0", effect(2, "clickEffect")) + group("1", effect(3, "afterEffect")) +
                        group("5", effect(9, "afterEffect") + effect(2, "afterEffect")) +
                        group("indefinite", effect(3, "afterEffect")));
  const std::string timing =
      "<p:timing><p:tnLst><p:par><p:cTn nodeType=\"tmRoot\"><p:childTnLst>" +
      Sequence("mainSeq", clicks,
               "<p:cond evt=\"onNext\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>") +
      "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
  for (auto& [name, content] : files) {
    if (name == "ppt/slides/slide1.xml") content.insert(content.rfind("</p:sld>"), timing);
  }
  const auto recorder = Import(files);
  const auto sets = All<core::slide::SetAnimationPropertiesMutation>(recorder);
  // Five effects in the file, less the one on shape 9.
  ASSERT_EQ(sets.size(), 4u);
  // An optional keeps an offset that was not sent apart from one that was sent as 0, which a plain
  // number could not show.
  const auto offset = [&](size_t i) -> std::optional<int32_t> {
    const model::CTTLCommonTimeNodeData& own = sets[i]->time_node()->par().c_tn();
    if (!own.has_group_start_offset()) return std::nullopt;
    return own.group_start_offset().value();
  };
  EXPECT_EQ(offset(0), std::nullopt);
  EXPECT_EQ(offset(1), std::nullopt);
  EXPECT_EQ(offset(2), 3);
  EXPECT_EQ(offset(3), std::nullopt);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide

namespace brevane::docs::ooxml::importer::slide {
namespace {

class ChartImportTest : public PresentationImportTest {};

// A bar and a line plot sharing the category axis: each sub-chart carries copies of its own axes,
// with the place of its last one in the file's list; the chart style comes along.
TEST_F(ChartImportTest, PlotsBecomeSubChartsWithTheAxesTheyUse) {
  const std::string c = "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"";
  const std::string frame =
      "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"Chart\"/><p:cNvGraphicFramePr/>"
      "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/>"
      "</p:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "chart\"><c:chart " +
      c + " r:id=\"rId2\"/></a:graphicData></a:graphic></p:graphicFrame>";
  Files files = Deck(1, "p", frame);
  for (auto& [name, content] : files) {
    // Only the slide's relationships get the new row. Its id has to be the rId2 that the chart
    // frame refers to.
    if (name != "ppt/slides/_rels/slide1.xml.rels") continue;
    content.insert(content.rfind("</Relationships>"),
                   "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                   "officeDocument/2006/relationships/chart\" Target=\"../charts/chart1.xml\"/>");
  }
  // The axes stand in the file as 10 at place 0, 20 at 1, 30 at 2 and a second 20, marked as
  // deleted, at 3. The bar plot uses 10 and 20; the line plot uses 10, 30 and 77, an id that no
  // axis has.
  files.emplace_back(
      "ppt/charts/chart1.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c:chartSpace " + c +
          "><c:roundedCorners val=\"0\"/><c:chart><c:title><c:overlay val=\"0\"/></c:title>"
          "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping "
          "val=\"clustered\"/><c:axId val=\"10\"/><c:axId val=\"20\"/></c:barChart><c:lineChart>"
          "<c:grouping val=\"standard\"/><c:axId val=\"10\"/><c:axId val=\"30\"/><c:axId "
          "val=\"77\"/></c:lineChart><c:catAx><c:axId val=\"10\"/></c:catAx><c:valAx><c:axId "
          "val=\"20\"/></c:valAx><c:valAx><c:axId val=\"30\"/></c:valAx><c:valAx><c:axId "
          "val=\"20\"/><c:delete val=\"1\"/></c:valAx></c:plotArea></c:chart></c:chartSpace>");
  // The chart is related to a style part and to no colour style, so below the style is expected
  // and the colour style is not.
  files.emplace_back("ppt/charts/_rels/chart1.xml.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.microsoft.com/office/2011/"
                     "relationships/chartStyle\" Target=\"style1.xml\"/></Relationships>");
  files.emplace_back("ppt/charts/style1.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cs:chartStyle "
                     "xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" "
                     "id=\"201\"/>");
  const auto recorder = Import(files);
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->data().shape_type(), pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART);
  const auto spaces = All<core::slide::SetChartSpacePropertiesMutation>(recorder);
  ASSERT_EQ(spaces.size(), 1u);
  const pb::ChartSpaceProperties& space = *spaces[0]->chart_space_pr();
  EXPECT_FALSE(space.rounded_corners().val().value());
  EXPECT_TRUE(space.chart().has_title());
  EXPECT_TRUE(space.chart().plot_area().has_layout());
  EXPECT_EQ(space.chart_style().id().value(), "201");
  EXPECT_FALSE(space.has_color_style());
  const auto adds = All<core::slide::AddSubChartMutation>(recorder);
  const auto sets = All<core::slide::SetSubChartPropertiesMutation>(recorder);
  ASSERT_EQ(adds.size(), 2u);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(adds[0]->sub_chart_type(), pb::SUB_CHART_TYPE_BAR_CHART);
  EXPECT_EQ(adds[1]->sub_chart_type(), pb::SUB_CHART_TYPE_LINE_CHART);
  EXPECT_EQ(adds[1]->index(), 1);
  // Brings axes of different kinds down to their ids, in the order in which the sub-chart holds
  // them, so that one comparison checks both choice and order.
  const auto ids = [](const pb::ChartAxesProperties& axes) {
    std::vector<uint64_t> found;
    for (const model::EGAxis& axis : axes.axes()) found.push_back(util::GetAxisId(axis));
    return found;
  };
  EXPECT_EQ(ids(*sets[0]->axes_pr()), (std::vector<uint64_t>{10, 20}));
  // The bar plot's last axis is 20, at place 1 of the file's list. For the line plot it is 30, at
  // place 2.
  EXPECT_EQ(sets[0]->axes_pr()->index(), 1);
  // Two axes have the id 20 and only the later one is marked as deleted, so the missing flag shows
  // that the first of them was taken.
  EXPECT_FALSE(sets[0]->axes_pr()->axes(1).val_ax().has_delete_keyword());
  // The shared axis 10 is copied into this sub-chart too, and 77 falls away because no axis has
  // that id.
  EXPECT_EQ(ids(*sets[1]->axes_pr()), (std::vector<uint64_t>{10, 30}));
  EXPECT_EQ(sets[1]->axes_pr()->index(), 2);
  EXPECT_TRUE(sets[1]->plot()->has_line_chart());
  // The frame's transform and properties follow the chart's own mutations.
  const auto& slide = recorder->commands.back()->mutations();
  std::vector<int> kinds;
  for (const auto& mutation : slide) {
    // The pages are passed over because the command of the first slide also carries the page of
    // every slide, which is not the concern of this test.
    if (mutation->Type() != pb::Type_add_page) kinds.push_back(mutation->Type());
  }
  EXPECT_EQ(kinds, (std::vector<int>{pb::Type_set_page_properties, pb::Type_add_shape,
                                     pb::Type_set_chart_space_properties, pb::Type_add_sub_chart,
                                     pb::Type_set_sub_chart_properties, pb::Type_add_sub_chart,
                                     pb::Type_set_sub_chart_properties, pb::Type_transform_shape,
                                     pb::Type_set_shape_properties}));
  Kinds(*recorder);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide

namespace brevane::docs::ooxml::importer::slide {
namespace {

class SmartArtImportTest : public PresentationImportTest {
 protected:
  // A slide with one SmartArt frame of local id 9 over a drawing of two shapes, its parts all
  // there unless `colors` is false.
  static Files SmartArtDeck(bool colors) {
    // The frame names the data, layout, quick style and colour parts by rId2 to rId5. It does not
    // name the drawing: the extension in the data part does, with rId6, which is an id in the
    // slide's relationships.
    const std::string frame =
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"9\" name=\"Diagram\"/>"
        "<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"100\" "
        "y=\"200\"/><a:ext cx=\"300\" cy=\"400\"/></p:xfrm><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"><dgm:relIds "
        "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" r:dm=\"rId2\" "
        "r:lo=\"rId3\" r:qs=\"rId4\" r:cs=\"rId5\"/></a:graphicData></a:graphic></p:graphicFrame>";
    Files files = Deck(1, "p", frame);
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Takes the relationship type whole, since the type of the drawing has a different beginning
    // from those of the other four parts.
    const auto relation = [&](std::string_view id, std::string type, std::string_view target) {
      return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + type + "\" Target=\"" +
             std::string(target) + "\"/>";
    };
    for (auto& [name, content] : files) {
      if (name != "ppt/slides/_rels/slide1.xml.rels") continue;
      // The colour relationship is written in either case. With `colors` false it therefore points
      // to a part that the package does not hold, rather than being absent itself.
      content.insert(
          content.rfind("</Relationships>"),
          relation("rId2", rel + "diagramData", "../diagrams/data1.xml") +
              relation("rId3", rel + "diagramLayout", "../diagrams/layout1.xml") +
              relation("rId4", rel + "diagramQuickStyle", "../diagrams/quickStyle1.xml") +
              relation("rId5", rel + "diagramColors", "../diagrams/colors1.xml") +
              relation("rId6",
                       "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing",
                       "../diagrams/drawing1.xml"));
    }
    const std::string dgm =
        "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    files.emplace_back(
        "ppt/diagrams/data1.xml",
        head + "<dgm:dataModel " + dgm +
            " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:ptLst/>"
            "<dgm:extLst><a:ext uri=\"http://schemas.microsoft.com/office/drawing/2008/"
            "diagram\"><dsp:dataModelExt xmlns:dsp=\"http://schemas.microsoft.com/office/"
            "drawing/2008/diagram\" relId=\"rId6\" minVer=\"http://schemas.openxmlformats.org/"
            "drawingml/2006/diagram\"/></a:ext></dgm:extLst></dgm:dataModel>");
    files.emplace_back("ppt/diagrams/layout1.xml",
                       head + "<dgm:layoutDef " + dgm + " uniqueId=\"lay\"/>");
    files.emplace_back("ppt/diagrams/quickStyle1.xml",
                       head + "<dgm:styleDef " + dgm + " uniqueId=\"sty\"/>");
    if (colors) {
      files.emplace_back("ppt/diagrams/colors1.xml",
                         head + "<dgm:colorsDef " + dgm + " uniqueId=\"col\"/>");
    }
    // The lambda is called at once so that the result can be const. Its two shapes have the model
    // ids {3} and {4}, the x offsets 30 and 40 and the texts n3 and n4. Both have the local id 0,
    // so that id cannot tell them apart.
    const std::string shape = [] {
      std::string shapes;
      for (int id : {3, 4}) {
        shapes += "<dsp:sp modelId=\"{" + std::to_string(id) +
                  "}\"><dsp:nvSpPr><dsp:cNvPr id=\"0\" name=\"\"/><dsp:cNvSpPr/></dsp:nvSpPr>"
                  "<dsp:spPr><a:xfrm><a:off x=\"" +
                  std::to_string(id * 10) +
                  "\" y=\"0\"/><a:ext cx=\"5\" cy=\"5\"/></a:xfrm></dsp:spPr><dsp:txBody>"
                  "<a:bodyPr/><a:p><a:r><a:t>n" +
                  std::to_string(id) + "</a:t></a:r></a:p></dsp:txBody><dsp:txXfrm/></dsp:sp>";
      }
      return shapes;
    }();
    files.emplace_back(
        "ppt/diagrams/drawing1.xml",
        head +
            "<dsp:drawing xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dsp:spTree>"
            "<dsp:nvGrpSpPr><dsp:cNvPr id=\"0\" name=\"\"/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr>"
            "<dsp:grpSpPr/>" +
            shape + "</dsp:spTree></dsp:drawing>");
    return files;
  }
};

// The drawn shapes come first, then the SmartArt over them with the frame's place and its parts.
TEST_F(SmartArtImportTest, ASmartArtIsTheGroupOfItsDrawnShapesWithItsParts) {
  const auto recorder = Import(SmartArtDeck(true));
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  ASSERT_EQ(shapes.size(), 2u);
  const auto groups = All<core::slide::GroupMutation>(recorder);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(groups[0]->is_smart_art());
  // The group takes in both drawn shapes, and no third shape was added for the frame itself.
  EXPECT_EQ(groups[0]->shape_ids().size(), 2);
  const auto properties = All<core::slide::SetShapePropertiesMutation>(recorder);
  // The drawn shapes send properties too, so those of the SmartArt are picked out by the id of the
  // group. The pointer stays null if the group sent none, which the assertion after the loop
  // reports.
  const core::slide::SetShapePropertiesMutation* smart_art = nullptr;
  for (const auto* mutation : properties) {
    if (mutation->shape_id() == groups[0]->group_shape_id()) smart_art = mutation;
  }
  ASSERT_NE(smart_art, nullptr);
  const pb::SmartArtPropertiesDelta& parts = smart_art->shape_delta()->smart_art();
  EXPECT_EQ(parts.layout_def().unique_id().value(), "lay");
  EXPECT_EQ(parts.color_def().unique_id().value(), "col");
  // The drawing is kept inside the SmartArt's properties with both its shapes, in addition to the
  // two shapes that were sent as mutations of their own.
  EXPECT_EQ(parts.drawing().sp_tree().eg_group_shape_ms_dsp_size(), 2);
  const auto transforms = All<core::slide::TransformShapeMutation>(recorder);
  ASSERT_FALSE(transforms.empty());
  // The last transform is the group's, with the frame's x of 100 and not the 30 or 40 of a drawn
  // shape.
  EXPECT_EQ(transforms.back()->shape_id(), groups[0]->group_shape_id());
  EXPECT_EQ(transforms.back()->xfrm_delta()->off().x().value(), 100);
  Kinds(*recorder);
}

// Without its colour part the SmartArt still brings its drawn shapes, as a plain group.
TEST_F(SmartArtImportTest, AMissingPartLeavesThePlainGroupOfItsShapes) {
  const auto recorder = Import(SmartArtDeck(false));
  EXPECT_EQ(All<core::slide::AddShapeMutation>(recorder).size(), 2u);
  const auto groups = All<core::slide::GroupMutation>(recorder);
  ASSERT_EQ(groups.size(), 1u);
  // Tests presence and not the value, so a flag sent as false would fail as well: a plain group
  // leaves it unset.
  EXPECT_FALSE(groups[0]->has_is_smart_art());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide

namespace brevane::docs::ooxml::importer::slide {
namespace {

class InkImportTest : public PresentationImportTest {};

// An ink becomes an ink shape with its strokes, in the place of its content part when its fallback
// picture has none; one without its part is left out.
TEST_F(InkImportTest, AnInkIsItsStrokesOverItsFallbackPicture) {
  // Wraps one ink as alternate content, with the content part as the choice and a picture as the
  // fallback. The picture's shape properties are empty, so the only place given is the transform
  // of the content part.
  const auto content_part = [](std::string_view rid, int id) {
    return "<mc:AlternateContent "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><mc:Choice "
           "Requires=\"p14\"><p:contentPart p14:bwMode=\"auto\" r:id=\"" +
           std::string(rid) + "\"><p14:nvContentPartPr><p14:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"Ink\"/><p14:cNvContentPartPr/><p14:nvPr/></p14:nvContentPartPr><p14:xfrm>"
           "<a:off x=\"11\" y=\"22\"/><a:ext cx=\"33\" cy=\"44\"/></p14:xfrm></p:contentPart>"
           "</mc:Choice><mc:Fallback><p:pic><p:nvPicPr><p:cNvPr id=\"" +
           std::to_string(id) +
           "\" name=\"Ink\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill/><p:spPr/></p:pic>"
           "</mc:Fallback></mc:AlternateContent>";
  };
  // The second ink refers to rId9, for which the slide gets no relationship, so its strokes cannot
  // be found.
  Files files = Deck(1, "p", content_part("rId2", 5) + content_part("rId9", 6));
  for (auto& [name, content] : files) {
    if (name != "ppt/slides/_rels/slide1.xml.rels") continue;
    content.insert(content.rfind("</Relationships>"),
                   "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                   "officeDocument/2006/relationships/customXml\" Target=\"../ink/ink1.xml\"/>");
  }
  // A single stroke through the two points (1, 2) and (3, 4), which is enough for the shape to
  // have ink data.
  files.emplace_back("ppt/ink/ink1.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><inkml:ink "
                     "xmlns:inkml=\"http://www.w3.org/2003/InkML\"><inkml:trace>1 2, 3 "
                     "4</inkml:trace></inkml:ink>");
  const auto recorder = Import(files);
  const auto shapes = All<core::slide::AddShapeMutation>(recorder);
  // Two inks give one shape: the ink whose part cannot be found leaves nothing behind, not even
  // its fallback picture.
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->data().shape_type(), pb::SHAPE_TYPE_INK);
  const auto properties = All<core::slide::SetShapePropertiesMutation>(recorder);
  ASSERT_FALSE(properties.empty());
  EXPECT_TRUE(properties[0]->shape_delta()->ink().has_ink_data());
  const auto transforms = All<core::slide::TransformShapeMutation>(recorder);
  // One transform for the one shape. Its x of 11 and height of 44 are the numbers of the content
  // part.
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0]->xfrm_delta()->off().x().value(), 11);
  EXPECT_EQ(transforms[0]->xfrm_delta()->ext().cy().value(), 44);
  Kinds(*recorder);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide
