// The drawing handlers, through whole imports: text boxes and their stories, alternate content,
// and drawings that an import feature leaves out.
#include "collab/ooxml/io/wordprocessing/importer/handler/drawing/drawing_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using core::PlaceHolder;
using testing::MainText;

// The root binds the prefixes that the bodies below share. The prefixes c, m and w14 are not among
// them, so a snippet that uses one has to declare it itself. The bindings also serve alternate
// content, whose Requires attribute names a namespace by its prefix. The body goes in unescaped
// and must be well-formed XML.
std::string DrawingDocumentXml(std::string_view body) {
  return fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
      R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
      R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
      R"(xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup" )"
      R"(xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" )"
      R"(xmlns:v="urn:schemas-microsoft-com:vml" )"
      R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
      R"(<w:body>{}</w:body></w:document>)",
      body);
}

// The id lands on wp:docPr, the drawing's own id. The default URI is a filler for tests in which
// the content alone tells the kind of graphic; the ink case passes a real one.
std::string Inline(std::string_view id, std::string_view data, std::string_view uri = "u") {
  return fmt::format(
      R"(<w:drawing><wp:inline><wp:extent cx="100" cy="100"/><wp:docPr id="{}" name="d"/>)"
      R"(<a:graphic><a:graphicData uri="{}">{}</a:graphicData></a:graphic></wp:inline></w:drawing>)",
      id, uri, data);
}

// Without own_id the shape has no wps:cNvPr at all, as for a shape that stands alone in its
// drawing. Shapes in a group pass one, so that a test can give two of them the same id.
std::string TextBoxShape(std::string_view text, std::string_view own_id = "") {
  return fmt::format(
      R"(<wps:wsp>{}<wps:cNvSpPr/><wps:spPr/><wps:txbx><w:txbxContent><w:p><w:r><w:t>{}</w:t>)"
      R"(</w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>)",
      own_id.empty() ? "" : fmt::format(R"(<wps:cNvPr id="{}" name="s"/>)", own_id), text);
}

std::string Paragraph(std::string_view run_content) {
  return fmt::format("<w:p><w:r>{}</w:r></w:p>", run_content);
}

// Import features are state of the whole process, not of the fixture: what one test inserts stays
// on for the tests after it.
class DrawingHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  // Charts are on before the first test runs, so a chart drawing is kept even in the test of the
  // features that are off.
  static void SetUpTestSuite() { ImportFeatureManager::Instance().Insert(ImportFeature::kChart); }

  std::shared_ptr<core::doc::Document> ImportBody(std::string_view body) {
    // The check is an EXPECT because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one. A failed import is reported here, and the caller still goes on
    // with the document.
    Result result = Import({.document_xml = DrawingDocumentXml(body)});
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    return result.document;
  }

  static std::vector<model::CTDrawingWml> Drawings(const core::doc::Document& document) {
    std::vector<model::CTDrawingWml> drawings;
    // FindUpper gives the first entry beyond a position. The token of a character at position p is
    // found at p + 1, so a search from 0 also finds a drawing at the very start. The result is in
    // document order, which the index-based checks below rely on.
    for (auto entry = document.drawings().FindUpper(0); entry; ++entry) {
      drawings.push_back(entry.value());
    }
    return drawings;
  }

  // The ids of the text-box stories, each once.
  static std::multiset<std::string> StoryIds(const core::doc::Document& document) {
    // A multiset keeps two stories that share an id as two entries, so that a clash shows up in
    // the comparisons instead of vanishing.
    std::multiset<std::string> ids;
    for (auto entry = document.textbox_contents().FindUpper(0); entry; ++entry) {
      if (entry.value().is_begin().value()) ids.insert(entry.value().id().value());
    }
    return ids;
  }
};

// The ids in the source clash on purpose: two drawings use 5 and two shapes of one group use 7.
// The import has to replace them, or a text box could not be tied to one story.
TEST_F(DrawingHandlersTest, EveryTextBoxNamesItsOwnStory) {
  // Two drawings with the same id, and a group of two shapes with the same id.
  const auto document = ImportBody(
      Paragraph(Inline("5", TextBoxShape("one"))) + Paragraph(Inline("5", TextBoxShape("two"))) +
      Paragraph(Inline("9", "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr/>" +
                                TextBoxShape("three", "7") + TextBoxShape("four", "7") +
                                "</wpg:wgp>")));
  const std::multiset<std::string> stories = StoryIds(*document);
  // Four stories in all, and then four distinct ids among them; the second check alone fails when
  // two text boxes share an id.
  ASSERT_EQ(stories.size(), 4u);
  EXPECT_EQ(std::set<std::string>(stories.begin(), stories.end()).size(), 4u);

  std::multiset<std::string> named;
  std::set<std::string> drawing_ids;
  for (model::CTDrawingWml& drawing : Drawings(*document)) {
    const model::CTInline& shape = drawing.inline_keyword();
    drawing_ids.insert(shape.doc_pr().id().value());
    // The ids in the source have one digit, so a length of six shows that the id was replaced and
    // not carried over.
    EXPECT_EQ(shape.doc_pr().id().value().size(), 6u);
    const model::CTGraphicalObjectData& data = shape.graphic().graphic_data();
    // A shape that stands alone takes the drawing's id for its story.
    if (data.has_wsp()) {
      EXPECT_EQ(data.wsp().txbx().content_id().value(), shape.doc_pr().id().value());
      named.insert(data.wsp().txbx().content_id().value());
    }
    // In a group the drawing's id cannot serve several boxes, so each shape's own id names its
    // story. For a drawing without a group the default message has no children and the loop does
    // nothing.
    for (const auto& child : data.wgp().eg_wordprocessing_group_ms_wpg()) {
      EXPECT_EQ(child.wsp().txbx().content_id().value(), child.wsp().c_nv_pr().id().value());
      named.insert(child.wsp().txbx().content_id().value());
    }
  }
  // Equal multisets mean that no story lacks a box, no box names a missing story, and none is
  // named twice.
  EXPECT_EQ(named, stories);
  EXPECT_EQ(drawing_ids.size(), 3u);
}

TEST_F(DrawingHandlersTest, AnEquationInATextBoxKeepsItsMarksAndTokens) {
  ImportFeatureManager::Instance().Insert(ImportFeature::kMath);
  const std::string equation =
      R"(<m:oMath xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><m:f>)"
      R"(<m:num><m:r><m:t>1</m:t></m:r></m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f>)"
      R"(</m:oMath>)";
  std::string box = TextBoxShape("x");
  // A replacement of length 0 is an insertion: the equation goes before the box's run, inside the
  // same paragraph, so its text comes right before the x.
  box.replace(box.find("<w:r>"), 0, equation);
  const auto document = ImportBody(Paragraph(Inline("3", box)));
  const int64_t end = document->length();
  const std::u16string text = document->SubText(0, end);
  const size_t start = text.find(u"\u0016\u00161\u00172\u0017\u0017x");
  ASSERT_NE(start, std::u16string::npos);
  const model::STOMathType kTypes[] = {model::STOMathType_oMath, model::STOMathType_f,
                                       model::STOMathType_argNum, model::STOMathType_argDen,
                                       model::STOMathType_oMath};
  // The offsets of the marks, paired with kTypes by index; 2 and 4 are left out because they hold
  // plain digits.
  const int64_t kAt[] = {0, 1, 3, 5, 6};
  for (size_t i = 0; i < std::size(kAt); ++i) {
    const int64_t position = static_cast<int64_t>(start) + kAt[i];
    const auto token = document->mathes().FindUpper(position);
    // FindUpper alone would accept a token further on, so the position is checked too: a mark at p
    // has to have its token at exactly p + 1.
    ASSERT_TRUE(token && token.position() == position + 1) << i;
    EXPECT_EQ(token.value().type(), kTypes[i]) << i;
  }
}

// This needs a whole package, since the styles and colours hang on the relationships of the chart
// parts and not on those of the document.
TEST_F(DrawingHandlersTest, EachChartGetsItsOwnStyleAndColours) {
  constexpr std::string_view kRels =
      R"(<?xml version="1.0"?><Relationships )"
      R"(xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{}</Relationships>)";
  const auto relationship = [](std::string_view id, std::string_view type,
                               std::string_view target) {
    return fmt::format(R"(<Relationship Id="{}" Type="{}" Target="{}"/>)", id, type, target);
  };
  constexpr std::string_view kChartType =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
  constexpr std::string_view kStyleType =
      "http://schemas.microsoft.com/office/2011/relationships/chartStyle";
  constexpr std::string_view kColorsType =
      "http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";
  const std::string chart_data =
      R"(<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="{}"/>)";
  testing::Files files = {
      {"[Content_Types].xml",
       R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/>)"
       R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
       R"(</Types>)"},
      {"_rels/.rels",
       fmt::format(
           fmt::runtime(kRels),
           relationship("rId1",
                        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "officeDocument",
                        "word/document.xml"))},
      {"word/document.xml",
       DrawingDocumentXml(Paragraph(Inline("1", fmt::format(fmt::runtime(chart_data), "rId1"))) +
                          Paragraph(Inline("2", fmt::format(fmt::runtime(chart_data), "rId2"))))},
      {"word/_rels/document.xml.rels",
       fmt::format(fmt::runtime(kRels), relationship("rId1", kChartType, "charts/chart1.xml") +
                                            relationship("rId2", kChartType, "charts/chart2.xml"))},
  };
  // Both charts use the same relationship ids, rId1 for the style and rId2 for the colours, and
  // the document uses the same two for the charts. An id resolved against the wrong part would
  // therefore give the wrong target. The number n goes into the style and colour ids, to tell
  // afterwards which part was read.
  for (const std::string_view n : {"1", "2"}) {
    files.emplace_back(
        fmt::format("word/charts/chart{}.xml", n),
        R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
        R"(<c:chart><c:plotArea/></c:chart></c:chartSpace>)");
    files.emplace_back(
        fmt::format("word/charts/_rels/chart{}.xml.rels", n),
        fmt::format(fmt::runtime(kRels),
                    relationship("rId1", kStyleType, fmt::format("style{}.xml", n)) +
                        relationship("rId2", kColorsType, fmt::format("colors{}.xml", n))));
    files.emplace_back(
        fmt::format("word/charts/style{}.xml", n),
        fmt::format(
            R"(<cs:chartStyle xmlns:cs="http://schemas.microsoft.com/office/drawing/2012/chartStyle" id="{}"/>)",
            n));
    files.emplace_back(
        fmt::format("word/charts/colors{}.xml", n),
        fmt::format(
            R"(<cs:colorStyle xmlns:cs="http://schemas.microsoft.com/office/drawing/2012/chartStyle" id="{}" meth="cycle"/>)",
            n));
  }
  Result result = Import(WriteFiles(files));
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  // The vector is held in a variable because the loop keeps references into its messages.
  const std::vector<model::CTDrawingWml> drawings = Drawings(*result.document);
  ASSERT_EQ(drawings.size(), 2u);
  std::set<std::string> charts;
  for (size_t i = 0; i < drawings.size(); ++i) {
    const model::CTChartGroup& data =
        drawings[i].inline_keyword().graphic().graphic_data().chart_ex();
    const std::string& chart = data.chart_space().chart_id().value();
    // Without this check, three empty ids would pass the comparisons that follow.
    EXPECT_FALSE(chart.empty()) << i;
    charts.insert(chart);
    // The id of the chart is repeated in its style and its colours, which ties the three together.
    EXPECT_EQ(data.chart_style().chart_id().value(), chart) << i;
    EXPECT_EQ(data.color_style().chart_id().value(), chart) << i;
    // The parts' own ids stay with them.
    EXPECT_EQ(data.chart_style().id().value(), std::to_string(i + 1)) << i;
    EXPECT_EQ(data.color_style().id().value(), std::to_string(i + 1)) << i;
  }
  // The ids also have to differ between the two charts, or each could be taken for the other's.
  EXPECT_EQ(charts.size(), 2u);
}

TEST_F(DrawingHandlersTest, AlternateContentGivesOneOfItsBranches) {
  const std::string picture = "<w:pict><v:rect/></w:pict>";
  struct Case {
    std::string block;
    std::u16string text;
    size_t drawings;
  };
  // Each case puts something different in its branches, so the text shows which one was walked: a
  // drawing leaves one mark, a w:pict another, and w:t its letter. In the first case a fallback
  // that was read as well would add the picture's mark. With no branch understood and no fallback,
  // nothing is left.
  const Case cases[] = {
      {"<mc:Choice Requires=\"wps\">" + Inline("1", "") + "</mc:Choice><mc:Fallback>" + picture +
           "</mc:Fallback>",
       u"\u0008", 1},
      // A branch that we do not understand: the fallback stands, whatever it holds.
      {"<mc:Choice Requires=\"unknown\">" + Inline("1", "") + "</mc:Choice><mc:Fallback>" +
           picture + "</mc:Fallback>",
       u"\u0012", 0},
      {"<mc:Choice Requires=\"unknown\"/><mc:Fallback><w:t>x</w:t></mc:Fallback>", u"x", 0},
      {"<mc:Choice Requires=\"unknown\"/>", u"", 0},
  };
  for (const Case& test : cases) {
    const auto document =
        ImportBody(Paragraph("<mc:AlternateContent>" + test.block + "</mc:AlternateContent>"));
    // The two characters added to each expected text end the paragraph and the main text; they
    // remain even when the block gives nothing.
    EXPECT_EQ(MainText(*document), test.text + u"\r\u000F") << test.block;
    EXPECT_EQ(Drawings(*document).size(), test.drawings) << test.block;
  }
}

TEST_F(DrawingHandlersTest, DrawingsWhoseFeatureIsOffLeaveNoTrace) {
  // If another test has turned diagrams on earlier in the process, the test stops here with the
  // cause in plain sight.
  ASSERT_FALSE(ImportFeatureManager::Instance().Contains(ImportFeature::kDiagram));
  const auto document = ImportBody(
      Paragraph(Inline("1", R"(<dgm:relIds r:dm="rId1" r:lo="rId2" r:qs="rId3" r:cs="rId4"/>)")) +
      Paragraph(Inline(
          "2",
          R"(<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" r:id="rId5"/>)")) +
      // Ink is told by its graphic's URI, whatever the graphic holds.
      Paragraph(
          Inline("3", "", "http://schemas.microsoft.com/office/word/2010/wordprocessingInk")));
  // The three paragraphs all remain: the one of the diagram and the one of the ink are empty, and
  // the one of the chart has the drawing mark.
  EXPECT_EQ(MainText(*document), u"\r\u0008\r\r\u000F");
  ASSERT_EQ(Drawings(*document).size(), 1u);
  EXPECT_TRUE(Drawings(*document)[0].inline_keyword().graphic().graphic_data().has_chart());
}

// The feature set of a process only grows, so this comes after the test of the features off.
TEST_F(DrawingHandlersTest, DrawingsWhoseFeatureIsOnAreKept) {
  // Both stay on for the rest of the process, so a test that needs them off has to run before this
  // one.
  ImportFeatureManager::Instance().Insert(ImportFeature::kDiagram);
  ImportFeatureManager::Instance().Insert(ImportFeature::kInk);
  // The ink comes here as a content part under the filler URI, where the test before has an empty
  // graphic under the ink URI.
  const auto document = ImportBody(
      Paragraph(Inline("1", R"(<dgm:relIds r:dm="rId1" r:lo="rId2" r:qs="rId3" r:cs="rId4"/>)")) +
      Paragraph(Inline(
          "2",
          R"(<w14:contentPart xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
          R"(r:id="rId5"/>)")));
  EXPECT_EQ(MainText(*document), u"\u0008\r\u0008\r\u000F");
  const std::vector<model::CTDrawingWml> drawings = Drawings(*document);
  ASSERT_EQ(drawings.size(), 2u);
  // The marks in the text do not tell the kinds apart, so the content of each drawing is checked
  // as well.
  EXPECT_TRUE(drawings[0].inline_keyword().graphic().graphic_data().has_rel_ids());
  EXPECT_TRUE(drawings[1].inline_keyword().graphic().graphic_data().has_content_part());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
