/*
 * Exports a small deck to a .pptx file in a temporary directory and reads the package back with
 * Python, so the tests judge the written file and not the exporter's messages. Export builds the
 * deck, lets a test change it, and returns the path; Read runs a script on that path and returns
 * what it prints. Each test compares that text exactly. The tests need /usr/bin/python3 with lxml.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// Returns standard output only. The exit status is dropped and standard error is not captured, so
// a script that raises shows up as missing text in the comparison. A pipe that cannot be opened
// gives an empty string.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// What `script` prints, with the package open as `z` and `x(name)` parsing one of its parts.
std::string Read(const std::string& path, std::string_view script) {
  // The whole program stands between single quotes of the shell, so a script may use double quotes
  // only: a single quote would end the argument early. The doubled braces are escapes for Format,
  // while a script is inserted as a value and writes its braces once.
  return Run(Format(R"(/usr/bin/python3 -c 'import sys, zipfile, lxml.etree as E
z = zipfile.ZipFile(sys.argv[1])
x = lambda name: E.fromstring(z.read(name))
P = {{"p": "http://schemas.openxmlformats.org/presentationml/2006/main", "a": "http://schemas.openxmlformats.org/drawingml/2006/main", "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}}
{}' '{}')",
                    script, path));
}

// The framework makes a new fixture object for each test, so each one has its own directory_ for
// its out.pptx.
class PresentationExporterTest : public ::testing::Test {
 protected:
  // `adjust` runs on the built deck before the export. It is a plain function pointer, so the
  // lambdas that tests pass cannot capture.
  std::string Export(void (*adjust)(core::slide::Presentation&) = nullptr) {
    ErrorOr<core::slide::Presentation> deck = core::slide::testing::BuildDeck();
    // ASSERT_ macros return without a value and so do not compile in a function that returns a
    // string; EXPECT_ does.
    EXPECT_TRUE(deck.ok()) << deck.ToString();
    if (adjust != nullptr) adjust(*deck);
    const std::string path = directory_.path().text() + "/out.pptx";
    PresentationExporter exporter;
    const ErrorRef error = exporter.Export(deck.val, path, {});
    EXPECT_TRUE(error.ok()) << error;
    return path;
  }

  nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(PresentationExporterTest, ADeckBecomesAPackageWhoseRelationshipsResolve) {
  const std::string path = Export();
  // For "ppt/slides/_rels/slide1.xml.rels" the two dirname calls give "ppt/slides", the directory
  // from which targets are resolved, so "../charts/chart1.xml" becomes "ppt/charts/chart1.xml". An
  // unresolved target prints a "dangling" line before the counts and breaks the comparison. The
  // expected text stands for two slides, one master and a width of 9144000 EMU, which is 10
  // inches.
  EXPECT_EQ(Read(path, R"(import posixpath
names = set(z.namelist())
for name in sorted(names):
    if not name.endswith(".rels"): continue
    base = posixpath.dirname(posixpath.dirname(name))
    for rel in x(name):
        if rel.get("TargetMode") == "External": continue
        target = posixpath.normpath(posixpath.join(base, rel.get("Target"))).lstrip("/")
        if target not in names: print("dangling", name, target)
p = x("ppt/presentation.xml")
print(len(p.findall("p:sldIdLst/p:sldId", P)), len(p.findall("p:sldMasterIdLst/p:sldMasterId", P)))
print(p.find("p:sldSz", P).get("cx"))
)"),
            "2 1\n9144000\n");
}

TEST_F(PresentationExporterTest, TheTextBoxKeepsItsParagraphsRunsAndField) {
  const std::string path = Export();
  // The script keeps only runs, fields and breaks, so paragraph properties do not disturb the
  // comparison. Two lists are expected, one for each paragraph: "a" followed by the field showing
  // 7, then "bc". The last value checks that the text "isPlaceholder" does not turn up in the
  // shape's XML.
  EXPECT_EQ(Read(path, R"(s = x("ppt/slides/slide1.xml")
sp = s.find(".//p:sp", P)
print(sp.find("p:nvSpPr/p:cNvPr", P).get("name"), sp.find("p:nvSpPr/p:cNvSpPr", P).get("txBox"))
for para in sp.findall("p:txBody/a:p", P):
    print([(E.QName(r).localname, "".join(r.itertext())) for r in para if E.QName(r).localname in ("r", "fld", "br")])
print(sp.find(".//a:fld", P).get("type"), "isPlaceholder" in E.tostring(sp).decode())
)"),
            "TextBox 1 true\n[('r', 'a'), ('fld', '7')]\n[('r', 'bc')]\nslidenum False\n");
}

// The notes master shares the slide master's theme, so it relates a copy of its own, and says so.
TEST_F(PresentationExporterTest, NotesPagesComeWithTheirMasterAndSlide) {
  std::vector<std::string> shared_theme;
  // Only error records are collected, with their tag, so the tag shows which master met the shared
  // theme.
  SetLogHandler([&shared_theme](const Log& record) {
    if (record.level == LogLevel::kError)
      shared_theme.push_back(record.tag + ": " + record.message);
    return true;
  });
  const std::string path = Export([](core::slide::Presentation& presentation) {
    core::slide::PageManager& pages = *presentation.page_manager();
    // The notes master names "theme" as its theme, which the slide master has related by then. The
    // notes page is added as a temporary one for slide s1 and has to exist before it can be
    // initialized.
    pages.AddNotesMaster("notes master", "notes master tree", "theme");
    pages.AddTemporaryNotes("notes", "notes tree", "s1");
    pages.InitPageFromTemporary("notes");
  });
  // The handler holds a reference to the local vector, so it must be taken off before the test
  // ends.
  SetLogHandler({});
  // Exactly one record is expected, from the notes master: the slide master gets the theme under
  // its own id and logs nothing.
  EXPECT_EQ(shared_theme,
            std::vector<std::string>{"ExportNotesMaster: duplicated theme has been used"});
  // Names ending in "/" are directory entries and are skipped. The notes page has to relate both
  // its master and its slide, and nothing else.
  EXPECT_EQ(Read(path, R"(import posixpath
names = set(z.namelist())
print(sorted(n for n in names if n.startswith("ppt/notes") and not n.endswith("/")))
rels = x("ppt/notesSlides/_rels/notesSlide1.xml.rels")
print(sorted(posixpath.basename(r.get("Target")) for r in rels))
)"),
            "['ppt/notesMasters/_rels/notesMaster1.xml.rels', 'ppt/notesMasters/notesMaster1.xml', "
            "'ppt/notesSlides/_rels/notesSlide1.xml.rels', 'ppt/notesSlides/notesSlide1.xml']\n"
            "['notesMaster1.xml', 'slide1.xml']\n");
}

// The chart of s2 becomes a chart part that the slide relates, with its plot and axis, and the
// box's effects on s1 a timing tree whose targets are the box's number in the part.
TEST_F(PresentationExporterTest, ChartsAndAnimationsComeBackAsTheirParts) {
  const std::string path = Export([](core::slide::Presentation& presentation) {
    auto style = std::make_shared<model::CTChartStyle>();
    style->mutable_id()->set_value("201");
    const auto chart = std::static_pointer_cast<core::slide::Chart>(
        presentation.page_manager()->GetPageById("s2")->GetShapeById("chart"));
    // A chart relates its style only when it has one. The expected list holds chartStyle alone, so
    // no workbook, color style or theme override may be related.
    chart->chart_space()->chart_style = style;
  });
  // The chart part is reached as a reader would reach it: from the r:id of the slide's c:chart,
  // through the slide's relationships, to the target. The last value is a set, so {True} means
  // that there is at least one target and that each names the box; a single wrong one would give
  // both values, and none at all would print set().
  EXPECT_EQ(Read(path, R"(import posixpath
C = {"c": "http://schemas.openxmlformats.org/drawingml/2006/chart"}
s = x("ppt/slides/slide2.xml")
rid = s.find(".//c:chart", C).get("{%s}id" % P["r"])
rels = {r.get("Id"): r for r in x("ppt/slides/_rels/slide2.xml.rels")}
part = posixpath.normpath(posixpath.join("ppt/slides", rels[rid].get("Target")))
chart = x(part)
print(part, chart.find(".//c:barChart/c:barDir", C).get("val"), [a.get("val") for a in chart.findall(".//c:barChart/c:axId", C)], len(chart.findall(".//c:plotArea/c:catAx", C)))
crels = x(posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels"))
print(sorted(posixpath.basename(r.get("Type")) for r in crels))
t = x("ppt/slides/slide1.xml").find("p:timing", P)
box = x("ppt/slides/slide1.xml").find(".//p:sp/p:nvSpPr/p:cNvPr", P).get("id")
print(len(t.findall(".//p:seq", P)), {e.get("spid") == box for e in t.iter("{%s}spTgt" % P["p"])})
)"),
            "ppt/charts/chart1.xml col ['7'] 1\n['chartStyle']\n2 {True}\n");
}

// An ink is its picture with the content part of its strokes before it, and an ink part.
TEST_F(PresentationExporterTest, AnInkIsItsPictureWithItsStrokesAsTheAlternative) {
  const std::string path = Export([](core::slide::Presentation& presentation) {
    const auto page = presentation.page_manager()->GetPageById("s1");
    // ASSERT_TRUE leaves only the lambda when it fails. The test then goes on to export the deck
    // without the ink.
    ASSERT_TRUE(page->InsertShapeIntoGroupShape("ink", core::slide::mutation::pb::SHAPE_TYPE_INK,
                                                page->shape_tree()->id(), 1)
                    .ok());
    const auto ink = std::static_pointer_cast<core::slide::Ink>(page->GetShapeById("ink"));
    ink->ink_data()->add_trace()->mutable_character_data()->set_value("1 2, 3 4");
    ink->SetTransform(model::CTTransform2D());
  });
  // The content part's r:id is followed to the ink part, whose root element must be `ink`. The
  // last value checks that the picture in the Fallback and the content part in the Choice carry
  // the same id, as they stand for one shape.
  EXPECT_EQ(Read(path, R"(import posixpath
MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
s = x("ppt/slides/slide1.xml")
alt = s.find(".//" + MC + "AlternateContent")
part = alt.find(MC + "Choice/p:contentPart", P)
rid = part.get("{%s}id" % P["r"])
rels = {r.get("Id"): r.get("Target") for r in x("ppt/slides/_rels/slide1.xml.rels")}
target = posixpath.normpath(posixpath.join("ppt/slides", rels[rid]))
pic = alt.find(MC + "Fallback/p:pic/p:nvPicPr/p:cNvPr", P)
nv = part.find("{http://schemas.microsoft.com/office/powerpoint/2010/main}nvContentPartPr")
print(target, E.QName(x(target)).localname, pic.get("id") == nv[0].get("id"))
)"),
            "ppt/ink/ink1.xml ink True\n");
}

// An equation is the shape with its text, after the a14 shape that holds its math, unfilled.
TEST_F(PresentationExporterTest, AnEquationIsItsShapeAfterItsMath) {
  const std::string path = Export([](core::slide::Presentation& presentation) {
    const auto page = presentation.page_manager()->GetPageById("s1");
    ASSERT_TRUE(page->InsertShapeIntoGroupShape("eq",
                                                core::slide::mutation::pb::SHAPE_TYPE_EQUATION,
                                                page->shape_tree()->id(), 1)
                    .ok());
    const auto equation = std::static_pointer_cast<core::slide::Equation>(page->GetShapeById("eq"));
    // Gives the shape a picture fill, so that the two branches can be told apart: the math shape
    // has to have noFill, while the fallback keeps blipFill.
    equation->sp_pr()->mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value("");
    equation->math_data()->add_o_math();
  });
  // The comparisons with None are needed because an lxml element without children counts as false,
  // so a noFill that was found would otherwise read as missing.
  EXPECT_EQ(Read(path, R"(MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
A14 = "{http://schemas.microsoft.com/office/drawing/2010/main}"
M = "{http://schemas.openxmlformats.org/officeDocument/2006/math}"
alt = x("ppt/slides/slide1.xml").find(".//" + MC + "AlternateContent")
choice = alt.find(MC + "Choice")
math = choice.find("p:sp/p:txBody/a:p/" + A14 + "m/" + M + "oMathPara", P)
fallback = alt.find(MC + "Fallback/p:sp", P)
print(choice.get("Requires"), math is not None, choice.find("p:sp/p:spPr/a:noFill", P) is not None,
      fallback.find("p:spPr/a:blipFill", P) is not None)
)"),
            "a14 True True True\n");
}

// A font list that names a file which cannot be written is left out whole, not written to dangle.
TEST_F(PresentationExporterTest, EmbeddedFontsWithoutTheirFilesAreLeftOut) {
  const std::string path = Export([](core::slide::Presentation& presentation) {
    auto fonts = std::make_shared<model::CTEmbeddedFontList>();
    auto& font = *fonts->add_embedded_font();
    font.mutable_font()->mutable_typeface()->set_value("Lato");
    font.mutable_regular()->mutable_id()->set_value("");
    presentation.embedded_font_list = fonts;
  });
  // find gives None only when the element is absent. A list that was written but left empty would
  // print as an element, so the test tells the two apart.
  EXPECT_EQ(Read(path, R"(print(x("ppt/presentation.xml").find("p:embeddedFontLst", P)))"),
            "None\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
