/*
 * Checks the text, table, connector and picture packers by building small models in memory,
 * packing them into an empty message and reading that message back. Body lays text, run spans and
 * paragraph marks into a model body, and Read, Languages and CellsOf flatten the written messages
 * into short strings, so that one vector comparison covers order, count and presence together.
 * Positions are UTF-16 offsets into the body's text, control characters included, so moving one
 * character shifts the offsets in that test. The tests share no state, and the order in which they
 * run does not matter.
 */
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// A body over `text` whose runs end at `runs` (the flagged ones carrying the placeholder flag) and
// whose paragraphs end at `marks`.
core::slide::TextBody Body(const std::u16string& text,
                           const std::vector<std::pair<int, bool>>& runs,
                           const std::vector<int>& marks) {
  core::slide::TextBody body;
  body.SetText(text);
  // Runs are laid end to end: a span starts where the one before it ended, so the ends must
  // ascend. {{13, false}, {14, true}} gives [0, 13) without the flag and [13, 14) with it.
  int start = 0;
  for (const auto& [end, flagged] : runs) {
    auto properties = std::make_shared<model::CTTextCharacterProperties>();
    if (flagged) properties->mutable_is_placeholder()->set_value(true);
    properties->mutable_lang()->set_value("en");
    body.SetRunProperties(start, end - start, properties);
    start = end;
  }
  for (const int mark : marks) {
    // A mark is the offset just past its U+000D, so the properties sit on that single character:
    // mark 14 puts them on offset 13.
    body.SetParagraphProperties(mark - 1, 1, std::make_shared<model::CTTextParagraphProperties>());
  }
  return body;
}

// Each paragraph as its elements: r:text, br, fld:text, and end when it has end properties.
std::vector<std::string> Read(const model::CTTextBody& out) {
  std::vector<std::string> paragraphs;
  for (const model::CTTextParagraph& paragraph : out.p()) {
    // Every element adds a trailing space but "end" does not, so a paragraph without end
    // properties reads with a space at its end, as "r:one ", and an empty paragraph with them
    // reads as "end".
    std::string read;
    for (const model::EGTextRun& run : paragraph.eg_text_run()) {
      if (run.has_r()) read += "r:" + run.r().t().value() + " ";
      if (run.has_br()) read += "br ";
      if (run.has_fld()) read += "fld:" + run.fld().t().value() + " ";
      // Only plain runs reveal the placeholder flag here. A field or a paragraph end that kept it
      // would read the same as one without, so those need an expectation of their own.
      if (run.has_r() && run.r().r_pr().has_is_placeholder()) read += "(flag) ";
    }
    if (paragraph.has_end_para_r_pr()) read += "end";
    paragraphs.push_back(read);
  }
  return paragraphs;
}

TEST(FillTextBodyTest, CutsLineBreaksWhereverTheyStand) {
  // The two breaks are at offsets 5 and 11, both inside the one span [0, 13). The cut therefore
  // has to come from the characters and not from a span's edge, giving three runs out of one span.
  const core::slide::TextBody body =
      Body(u"Hello\u000bWorld\u000b!\r", {{13, false}, {14, true}}, {14});
  model::CTTextBody out;
  FillTextBody(body, out);
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:Hello br r:World br r:! end"}));
}

TEST(FillTextBodyTest, WritesAnUnpairedSurrogateAsAReplacementCharacter) {
  // The literal is split after the surrogate because a hex escape takes every hex digit that
  // follows, and "b" is one. The expected bytes below are split for the same reason.
  const core::slide::TextBody body = Body(
      u"a\xd800"
      u"b\r",
      {{3, false}, {4, true}}, {4});
  model::CTTextBody out;
  FillTextBody(body, out);
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:a\xef\xbf\xbd"
                                                 "b end"}));
}

TEST(FillTextBodyTest, AFieldTakesItsContentsPropertiesWithoutThePlaceholderFlag) {
  // Offsets are 0 for the field's start, 1 for its "7", 2 for its end and 3 for the paragraph
  // mark. Only the "7" has a span without the flag, so the written field must look there and not
  // at its start character.
  core::slide::TextBody body =
      Body(u"\u00137\u0015\r", {{1, true}, {2, false}, {3, true}, {4, true}}, {4});
  auto field = std::make_shared<model::CTTextFieldDmlA>();
  field->mutable_type()->set_value("slidenum");
  field->set_fld_type(model::STFldType_begin);
  // The field's properties belong to its start character, at offset 0, and not to the text that it
  // shows.
  body.SetFieldProperties(0, 1, field);
  model::CTTextBody out;
  FillTextBody(body, out);
  ASSERT_EQ(out.p_size(), 1);
  const model::EGTextRun& run = out.p(0).eg_text_run(0);
  ASSERT_TRUE(run.has_fld());
  EXPECT_EQ(run.fld().t().value(), "7");
  EXPECT_EQ(run.fld().type().value(), "slidenum");
  EXPECT_FALSE(run.fld().r_pr().has_is_placeholder());
  EXPECT_EQ(run.fld().r_pr().lang().value(), "en");
  // The model field was given no id, so the one read here is supplied during writing.
  EXPECT_EQ(run.fld().id().value().front(), '{');
  EXPECT_FALSE(out.p(0).end_para_r_pr().has_is_placeholder());
}

// The language of each written run, or "-" for none, paragraph by paragraph.
std::vector<std::string> Languages(const model::CTTextBody& out) {
  std::vector<std::string> paragraphs;
  for (const model::CTTextParagraph& paragraph : out.p()) {
    std::string read;
    for (const model::EGTextRun& run : paragraph.eg_text_run()) {
      // A field has neither a run nor a break, so it would read the empty properties of an absent
      // break and show as "-". The bodies read with this helper hold no fields.
      const auto& properties = run.has_r() ? run.r().r_pr() : run.br().r_pr();
      read += (properties.has_lang() ? properties.lang().value() : "-") + " ";
    }
    if (paragraph.has_end_para_r_pr()) {
      read +=
          "end:" +
          (paragraph.end_para_r_pr().has_lang() ? paragraph.end_para_r_pr().lang().value() : "-");
    }
    paragraphs.push_back(read);
  }
  return paragraphs;
}

TEST(FillTextBodyTest, WritesTextThatNoRunOfItsOwnCovers) {
  // "Hi" in English, then an empty paragraph whose mark is German.
  const auto body = [] {
    // Offsets 0 and 1 are "Hi", 2 is the first mark and 3 the second. The two runs stop at 3,
    // which leaves the second mark for the German span set below.
    core::slide::TextBody body = Body(u"Hi\r\r", {{2, false}, {3, true}}, {3, 4});
    auto german = std::make_shared<model::CTTextCharacterProperties>();
    german->mutable_is_placeholder()->set_value(true);
    german->mutable_lang()->set_value("de");
    body.SetRunProperties(3, 1, german);
    return body;
  };
  struct Case {
    int index;
    std::u16string typed;
    std::vector<std::string> read;
    std::vector<std::string> languages;
  };
  // Each case edits a fresh body, so the indices refer to the unedited "Hi\r\r". Typing U+000D at
  // 1, for example, gives "H\ri\r\r": the new mark falls inside the English run and ends "H" with
  // English end properties, while the German mark moves from 3 to 4 and still ends the empty
  // paragraph.
  const Case cases[] = {
      // At a paragraph's end, where only the mark's span reaches: the run before it.
      {2, u" you", {"r:Hi r: you end", "end"}, {"en en end:en", "end:de"}},
      // In an empty paragraph: its end's look.
      {3, u"Hallo", {"r:Hi end", "r:Hallo end"}, {"en end:en", "de end:de"}},
      // Past every run and paragraph: a paragraph of its own, with the look of the text before.
      {4, u"tail", {"r:Hi end", "end", "r:tail "}, {"en end:en", "end:de", "de "}},
      // An Enter inside a run: two paragraphs, each with the paragraph's properties.
      {1, u"\r", {"r:H end", "r:i end", "end"}, {"en end:en", "en end:en", "end:de"}},
      // A line break typed at a paragraph's end.
      {2, u"\u000b", {"r:Hi br end", "end"}, {"en en end:en", "end:de"}},
  };
  for (const Case& c : cases) {
    core::slide::TextBody typed = body();
    typed.InsertText(c.typed, c.index);
    model::CTTextBody out;
    FillTextBody(typed, out);
    EXPECT_EQ(Read(out), c.read) << c.index;
    EXPECT_EQ(Languages(out), c.languages) << c.index;
    // This includes the paragraph of "tail", which has no mark and so no paragraph properties in
    // the model: the element is expected even then.
    for (const model::CTTextParagraph& paragraph : out.p()) EXPECT_TRUE(paragraph.has_p_pr());
  }
}

TEST(FillTextBodyTest, WritesTheTextOfABodyWithoutRunsOrParagraphs) {
  core::slide::TextBody body;
  body.InsertText(u"one\rtwo", 0);
  model::CTTextBody out;
  FillTextBody(body, out);
  // The first paragraph is ended by a mark, yet no "end" is read, because the body has no run
  // properties from which end properties could come.
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:one ", "r:two "}));
}

TEST(FillTextBodyTest, TextTypedBeforeAFieldIsWrittenAndTheFieldKept) {
  core::slide::TextBody body =
      Body(u"\u00137\u0015\r", {{1, true}, {2, false}, {3, true}, {4, true}}, {4});
  auto field = std::make_shared<model::CTTextFieldDmlA>();
  field->mutable_type()->set_value("slidenum");
  body.SetFieldProperties(0, 1, field);
  // This moves the field's start from 0 to 3, and its properties have to move along for it to be
  // written as a field. Its end is then at 5 and the mark at 6, so the next insertion at 6 falls
  // after the field and before the mark.
  body.InsertText(u"p. ", 0);
  body.InsertText(u" of 9", 6);
  model::CTTextBody out;
  FillTextBody(body, out);
  EXPECT_EQ(Read(out), (std::vector<std::string>{"r:p.  fld:7 r: of 9 end"}));
}

// Each cell as its merge attributes: r<rowSpan> g<gridSpan> h v, and t when it has text. The first
// row of an area carries its row span in every column, the first column its grid span in every row.
std::vector<std::string> CellsOf(const model::CTTableDmlA& table) {
  // Cells come row by row in one flat list, so in a table of three columns the cell at row r and
  // column c is entry 3 * r + c.
  std::vector<std::string> cells;
  for (const model::CTTableRow& row : table.tr()) {
    for (const model::CTTableCell& cell : row.tc()) {
      std::string read;
      if (cell.has_row_span()) read += "r" + std::to_string(cell.row_span().value());
      if (cell.has_grid_span()) read += "g" + std::to_string(cell.grid_span().value());
      if (cell.has_h_merge()) read += "h";
      if (cell.has_v_merge()) read += "v";
      if (cell.has_tx_body()) read += "t";
      cells.push_back(read);
    }
  }
  return cells;
}

TEST(PackTableTest, WritesTheWholeGridWithSpansAndCoveredCells) {
  auto table = std::make_shared<core::slide::Table>("t1", 3, 3);
  table->SetTableColWidth(0, 0, 10.4);
  table->SetTableRowHeight(0, 1, 20);
  // Both corners of a range are inside it, row first: this area is rows 0 to 1 by columns 0 to 1,
  // and the next is the whole of row 2.
  table->Merge(core::slide::TableRange({0, 0}, {1, 1}));
  table->Merge(core::slide::TableRange({2, 0}, {2, 2}));
  table->GetCell(0, 2)->text_body = Body(u"x\r", {{2, false}}, {2});
  table->nv_props()->name = "Table 1";
  table->nv_props()->locking.no_grp = true;

  model::CTGroupShapePml group;
  ASSERT_TRUE(PackTableToGroupShape(table, group).ok());
  ASSERT_EQ(group.eg_group_shape_pml_size(), 1);
  const model::CTGraphicalObjectFramePml& frame = group.eg_group_shape_pml(0).graphic_frame();
  EXPECT_EQ(frame.nv_graphic_frame_pr().c_nv_pr().id().value(), "t1");
  EXPECT_EQ(frame.nv_graphic_frame_pr().c_nv_pr().name().value(), "Table 1");
  EXPECT_TRUE(
      frame.nv_graphic_frame_pr().c_nv_graphic_frame_pr().graphic_frame_locks().no_grp().value());
  const model::CTGraphicalObjectData& data = frame.graphic().graphic_data();
  EXPECT_EQ(data.uri().value(), "http://schemas.openxmlformats.org/drawingml/2006/table");
  EXPECT_FALSE(data.tbl().has_tbl_pr());

  // What the model has no width or height for is written as 0, and the table stays whole.
  std::vector<double> widths;
  for (const auto& column : data.tbl().tbl_grid().grid_col()) widths.push_back(column.w().value());
  EXPECT_EQ(widths, (std::vector<double>{10.4, 0, 0}));
  std::vector<double> heights;
  for (const auto& row : data.tbl().tr()) heights.push_back(row.h().value());
  // The height was set for rows 0 to 1, the last one included, so only row 2 falls back to 0.
  EXPECT_EQ(heights, (std::vector<double>{20, 20, 0}));
  // Nine cells are written for the 3 by 3 grid, covered ones included. The 2 by 2 area reads
  // "r2g2", "r2h" in row 0 and "g2v", "hv" in row 1. The area in row 2 is one row high, so it has
  // a grid span of 3 and no row span.
  EXPECT_EQ(CellsOf(data.tbl()),
            (std::vector<std::string>{"r2g2", "r2h", "t", "g2v", "hv", "", "g3", "h", "h"}));
}

TEST(PackTableTest, RefusesANullTableAndWritesAnEmptyOneWithoutGraphic) {
  model::CTGroupShapePml group;
  const ErrorRef error = PackTableToGroupShape(nullptr, group);
  EXPECT_EQ(error.code(), 15035);
  EXPECT_EQ(group.eg_group_shape_pml_size(), 0);

  // The same group is used again, so finding this frame at index 0 also shows that the refused
  // table left nothing behind. A table of no rows and columns still gets its frame.
  ASSERT_TRUE(PackTableToGroupShape(std::make_shared<core::slide::Table>("t", 0, 0), group).ok());
  EXPECT_FALSE(group.eg_group_shape_pml(0).graphic_frame().has_graphic());
}

TEST(PackConnectorTest, WritesGluedEndsWithTheirSitesAndDropsAnEndWithout) {
  core::slide::Connector connector("c1");
  model::CTConnectionDmlA start;
  start.mutable_id()->set_value("s1");
  connector.nv_props()->MergeStCxn(start);
  // This end exists but names no shape, unlike the start, which names "s1" and lacks only its
  // site.
  connector.nv_props()->end_cxn.emplace();
  connector.nv_props()->locking.no_change_arrowheads = true;
  connector.nv_props()->name = "Line";
  model::CTTransform2D xfrm;
  xfrm.mutable_off()->mutable_x()->set_value(4);
  connector.SetTransform(xfrm);

  model::CTGroupShapePml group;
  PackConnectorToGroupShape(connector, group);
  const model::CTConnectorPml& cxn = group.eg_group_shape_pml(0).cxn_sp();
  EXPECT_EQ(cxn.nv_cxn_sp_pr().c_nv_pr().id().value(), "c1");
  EXPECT_EQ(cxn.nv_cxn_sp_pr().c_nv_pr().name().value(), "Line");
  const auto& ends = cxn.nv_cxn_sp_pr().c_nv_cxn_sp_pr();
  EXPECT_EQ(ends.st_cxn().id().value(), "s1");
  // An absent index would also read as 0, so presence is checked apart from the value.
  EXPECT_TRUE(ends.st_cxn().has_idx());
  EXPECT_EQ(ends.st_cxn().idx().value(), 0);
  EXPECT_FALSE(ends.has_end_cxn());
  EXPECT_TRUE(ends.cxn_sp_locks().no_change_arrowheads().value());
  EXPECT_FALSE(ends.cxn_sp_locks().has_no_rot());
  EXPECT_EQ(cxn.sp_pr().xfrm().off().x().value(), 4);
}

TEST(PackPictureTest, NamesItsMediaInTheExtensionAndLeavesOutAVideoWithoutFile) {
  core::slide::Picture picture("p1");
  picture.nv_props()->locking.no_crop = true;
  // Set to false on purpose: a false value must be written out, whereas the second picture leaves
  // it unset and must get no element at all.
  picture.nv_props()->prefer_relative_resize = false;
  picture.nv_props()->eg_media.emplace().mutable_audio_file()->mutable_link()->set_value("r1");
  core::slide::Picture video("p2");
  video.nv_props()->eg_media.emplace().mutable_video_file();

  model::CTGroupShapePml group;
  PackPicToGroupShape(picture, group);
  PackPicToGroupShape(video, group);
  const model::CTPicturePml& audio = group.eg_group_shape_pml(0).pic();
  EXPECT_EQ(audio.nv_pic_pr().c_nv_pr().id().value(), "p1");
  EXPECT_TRUE(audio.nv_pic_pr().c_nv_pic_pr().pic_locks().no_crop().value());
  EXPECT_TRUE(audio.nv_pic_pr().c_nv_pic_pr().has_prefer_relative_resize());
  EXPECT_FALSE(audio.nv_pic_pr().c_nv_pic_pr().prefer_relative_resize().value());
  EXPECT_FALSE(
      group.eg_group_shape_pml(1).pic().nv_pic_pr().c_nv_pic_pr().has_prefer_relative_resize());
  const auto& extensions = audio.nv_pic_pr().nv_pr().ext_lst().eg_extension_list_pml().ext();
  // An assertion and not an expectation, since the lines below index into the list.
  ASSERT_EQ(extensions.size(), 1);
  EXPECT_EQ(extensions[0].uri().value(), "{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}");
  EXPECT_EQ(extensions[0].media(0).embed().value(), "r1");

  // Only the media reference is dropped. The picture itself is still appended, which is why it is
  // found at index 1.
  const model::CTApplicationNonVisualDrawingProps& bare =
      group.eg_group_shape_pml(1).pic().nv_pic_pr().nv_pr();
  EXPECT_FALSE(bare.eg_media().has_video_file());
  EXPECT_FALSE(bare.has_ext_lst());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
