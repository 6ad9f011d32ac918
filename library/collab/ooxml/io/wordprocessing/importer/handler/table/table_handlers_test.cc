/*
 * Feeds small pieces of WordprocessingML through the table, row and cell handlers and checks the
 * marks and messages that come out. Most tests wrap a fragment in a table, let Walk run it into a
 * Recorder, and take the first message of a name with Find. Expected values come either from the
 * plain mapping of the same XML, through ExpectAsMapped, or from a literal text form. The nesting
 * level is cleared from the message or added to the mapped side, since the handlers set it
 * themselves. The last test runs a whole package through the import and compares the text of the
 * main story.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/element_walk.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// What the story would hear: its marks and the messages of the table structure, each with the
// nesting level that it carries; every other message goes on to the handlers.
class Recorder final : public committer::ScopeObserver {
 public:
  // Turns each control character into a readable word, so that a failed comparison shows the
  // structure and not unprintable bytes. One call may carry several characters, and each becomes
  // an event of its own.
  void OnText(std::u16string_view text) override {
    for (const char16_t c : text) {
      switch (c) {
        case 0x1A:
          events.push_back("[");
          break;
        case 0x1B:
          events.push_back("]");
          break;
        case 0x06:
          events.push_back("row");
          break;
        case 0x07:
          events.push_back("cell");
          break;
        case 0x0D:
          events.push_back("para");
          break;
        default:
          // The cast keeps only the low byte, so plain ASCII text comes out as itself and other
          // characters would not.
          events.push_back(std::string(1, static_cast<char>(c)));
      }
    }
  }
  // Returning true means that the message was taken: it has been moved into `messages`. On false
  // it is left untouched for whoever comes next.
  bool OnMessage(std::string_view name, MessagePtr& message) override {
    std::string event(name);
    // The announcement under "table_start" is a CTTbl too, but an empty one without a level. The
    // test of the name keeps it from being written as "table_start:0"; it falls through to the
    // last branch and is recorded by its bare name.
    if (auto* table = dynamic_cast<model::CTTbl*>(message.get()); table && name == "tbl") {
      event += ":" + std::to_string(table->tbl_pr().nesting_level().value());
    } else if (auto* row = dynamic_cast<model::CTRowWml*>(message.get())) {
      event += ":" + std::to_string(row->tr_pr().nesting_level().value());
    } else if (auto* cell = dynamic_cast<model::CTTc*>(message.get())) {
      event += ":" + std::to_string(cell->tc_pr().nesting_level().value());
    } else if (name != "table_start" && name != "p") {
      // This must come before the move below, as a message that is declined has to stay whole.
      return false;
    }
    events.push_back(event);
    messages.emplace_back(name, std::move(message));
    return true;
  }

  // Marks and messages share one list, so a test can see that a cell's mark comes before its "tc"
  // and a table's end mark before its "tbl".
  std::vector<std::string> events;
  // Owns the messages taken. The pointers that Find returns point into these and last only as long
  // as the recorder.
  std::vector<std::pair<std::string, MessagePtr>> messages;
};

// The first message submitted under `name`, or null.
template <typename T>
const T* Find(const Recorder& recorder, std::string_view name) {
  // Messages stand in the order of their submission, and a table submits when it ends, so with
  // nested tables the first "tbl" is the inner one. A message of the right name but another type
  // gives null as well.
  for (const auto& [submitted, message] : recorder.messages) {
    if (submitted == name) return dynamic_cast<const T*>(message.get());
  }
  return nullptr;
}

// Walks `body` by the element rows of the document part. The caller must keep the returned
// recorder while it uses any message found in it.
std::unique_ptr<Recorder> Walk(std::string_view body) {
  auto recorder = std::make_unique<Recorder>();
  testing::WalkElements(DocumentElements(), body, *recorder);
  return recorder;
}

// The level rises to 2 inside the inner table and has to fall back afterwards: the outer cell that
// closes next reports 1, and so does the second table, which would report 2 if the first had not
// given its level back.
TEST(TableHandlersTest, MarksANestedTableWithTheLevelsOfItsTables) {
  const std::unique_ptr<Recorder> recorder = Walk(
      "<w:tbl><w:tblPr/><w:tr><w:tc><w:p/>"
      "<w:tbl><w:tblPr/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
      "<w:p/></w:tc><w:tc/></w:tr></w:tbl>"
      "<w:tbl><w:tr><w:tc/></w:tr></w:tbl>");
  // An inner table is complete, down to "tbl:2", before the outer cell writes its own mark. The
  // empty w:tc still gives a "cell" and a "tc:1", since the mark is written on leaving the cell
  // whatever it held.
  const std::vector<std::string> expected = {
      "[",
      "table_start",
      "para",
      "p",
      "[",
      "table_start",
      "para",
      "p",
      "cell",
      "tc:2",
      "row",
      "tr:2",
      "]",
      "tbl:2",
      "para",
      "p",
      "cell",
      "tc:1",
      "cell",
      "tc:1",
      "row",
      "tr:1",
      "]",
      "tbl:1",
      // Without w:tblPr the table carries its level as its rows and cells do.
      "[",
      "table_start",
      "cell",
      "tc:1",
      "row",
      "tr:1",
      "]",
      "tbl:1",
  };
  EXPECT_EQ(recorder->events, expected);
}

// The messages of the handlers and of the plain mapping, after the differences that the
// handlers make on purpose.
template <typename T>
void ExpectAsMapped(std::string_view xml, const T& handled, void (*adjust)(T& mapped) = [](T&) {}) {
  // Starts empty and is filled from the same XML without the handlers, so the expected side need
  // not be written out by hand.
  T mapped;
  testing::MapElement(xml, mapped);
  adjust(mapped);
  // The text form shows presence as well as value: a field set to its default prints as "{ }",
  // while an absent one prints nothing. A handler that drops an explicit zero or false therefore
  // fails here.
  EXPECT_EQ(handled.ShortDebugString(), mapped.ShortDebugString());
}

// Attributes only, for Borders to put into the element of each side; kShd below is a whole element
// and is appended as it stands.
constexpr std::string_view kBorder =
    R"(w:val="single" w:color="FF0000" w:themeColor="accent1" w:themeTint="99" )"
    R"(w:themeShade="80" w:sz="4" w:space="1" w:shadow="1" w:frame="0")";
constexpr std::string_view kShd =
    R"(<w:shd w:val="clear" w:color="auto" w:themeColor="text1" w:themeTint="10" )"
    R"(w:themeShade="20" w:fill="FFFF00" w:themeFill="accent2" w:themeFillTint="30" )"
    R"(w:themeFillShade="40"/>)";

// Borders("tblBorders", {"top"}) gives a w:tblBorders that holds a single w:top with the
// attributes of kBorder. The sides are written in the order given.
std::string Borders(std::string_view element, std::initializer_list<std::string_view> sides) {
  std::string xml = std::string("<w:").append(element).append(">");
  for (const std::string_view side : sides) {
    xml.append("<w:").append(side).append(" ").append(kBorder).append("/>");
  }
  return xml.append("</w:").append(element).append(">");
}

// All four sides get the same width, 108 in dxa, so this shows that each side is read, but not
// that two sides were swapped.
std::string Margins(std::string_view element) {
  std::string xml = std::string("<w:").append(element).append(">");
  for (const std::string_view side : {"top", "left", "bottom", "right"}) {
    xml.append("<w:").append(side).append(R"( w:w="108" w:type="dxa"/>)");
  }
  return xml.append("</w:").append(element).append(">");
}

// Of the logical sides the mapping keeps start and end; the handlers keep the physical sides.
template <typename T>
void StartEndAsLeftRight(T& sides) {
  // The checks matter: copying an absent side would still create the target message, which would
  // then print as "left { }" and break the comparison.
  if (sides.has_start()) *sides.mutable_left() = sides.start();
  if (sides.has_end()) *sides.mutable_right() = sides.end();
  sides.clear_start();
  sides.clear_end();
}

// One table with one row and one cell carries nearly everything at once, so Find's first match is
// the only one of its name. The table stands outside every other, hence the level 1 added to each
// mapped message.
TEST(TableHandlersTest, ReadsEveryPropertyOfTablesRowsAndCellsAsTheMappingDoes) {
  const std::string table_properties =
      R"(<w:tblPr><w:tblStyle w:val="Grid"/>)"
      R"(<w:tblpPr w:leftFromText="180" w:rightFromText="1cm" w:topFromText="12pt" )"
      R"(w:bottomFromText="0" w:vertAnchor="page" w:horzAnchor="margin" w:tblpXSpec="center" )"
      R"(w:tblpX="-720" w:tblpYSpec="inline" w:tblpY="0.5in"/>)"
      R"(<w:tblOverlap w:val="never"/><w:bidiVisual/><w:tblStyleRowBandSize w:val="2"/>)"
      R"(<w:tblStyleColBandSize w:val="3"/><w:tblW w:w="5000" w:type="pct"/>)"
      R"(<w:jc w:val="center"/><w:tblCellSpacing w:w="20" w:type="dxa"/>)"
      R"(<w:tblInd w:w="-108" w:type="dxa"/>)" +
      Borders("tblBorders", {"top", "left", "bottom", "right", "insideH", "insideV"}) +
      std::string(kShd) + R"(<w:tblLayout w:type="fixed"/>)" + Margins("tblCellMar") +
      R"(<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" )"
      R"(w:lastColumn="0" w:noHBand="0" w:noVBand="1"/>)"
      R"(<w:tblCaption w:val="Caption"/><w:tblDescription w:val="Description"/></w:tblPr>)";
  const std::string row_properties =
      R"(<w:trPr><w:cnfStyle w:val="100000000000" w:firstRow="1" w:lastRow="0" )"
      R"(w:firstColumn="true" w:lastColumn="0" w:oddVBand="0" w:evenVBand="0" w:oddHBand="0" )"
      R"(w:evenHBand="0" w:firstRowFirstColumn="0" w:firstRowLastColumn="0" )"
      R"(w:lastRowFirstColumn="0" w:lastRowLastColumn="0"/><w:divId w:val="7"/>)"
      R"(<w:gridBefore w:val="1"/><w:gridAfter w:val="2"/><w:wBefore w:w="100" w:type="dxa"/>)"
      R"(<w:wAfter w:w="200" w:type="dxa"/><w:cantSplit/><w:trHeight w:val="567" )"
      R"(w:hRule="exact"/><w:tblHeader w:val="1"/><w:tblCellSpacing w:w="10" w:type="dxa"/>)"
      R"(<w:jc w:val="right"/><w:hidden w:val="0"/></w:trPr>)";
  const std::string cell_properties =
      R"(<w:tcPr><w:cnfStyle w:val="001000000000" w:firstColumn="1"/><w:tcW w:w="2880" )"
      R"(w:type="dxa"/><w:gridSpan w:val="2"/><w:hMerge w:val="restart"/>)"
      R"(<w:vMerge w:val="restart"/>)" +
      Borders("tcBorders",
              {"top", "left", "bottom", "right", "insideH", "insideV", "tl2br", "tr2bl"}) +
      std::string(kShd) + R"(<w:noWrap/>)" + Margins("tcMar") +
      R"(<w:textDirection w:val="btLr"/><w:tcFitText w:val="0"/><w:vAlign w:val="center"/>)"
      R"(<w:hideMark/><w:headers><w:header w:val="h1"/><w:header w:val="h2"/></w:headers>)"
      R"(</w:tcPr>)";
  // Width, indent, layout and look differ here from those of the table above. The row handler
  // compares the exceptions with the table's properties and then passes them on, so they must
  // still arrive complete in the row's message.
  const std::string exceptions =
      R"(<w:tblPrEx><w:tblW w:w="0" w:type="auto"/><w:jc w:val="left"/>)"
      R"(<w:tblCellSpacing w:w="15" w:type="dxa"/><w:tblInd w:w="5" w:type="dxa"/>)" +
      Borders("tblBorders", {"top", "bottom"}) + std::string(kShd) +
      R"(<w:tblLayout w:type="autofit"/>)" + Margins("tblCellMar") +
      R"(<w:tblLook w:firstRow="1" w:lastRow="0" w:firstColumn="0" w:lastColumn="0" )"
      R"(w:noHBand="1" w:noVBand="0"/></w:tblPrEx>)";
  const std::unique_ptr<Recorder> recorder =
      Walk("<w:tbl>" + table_properties +
           R"(<w:tr w:rsidR="00A1" w:rsidTr="00B2" )"
           R"(w:rsidRPr="00C3" w:rsidDel="00D4" w14:paraId="1A2B3C4D" w14:textId="77777777">)" +
           exceptions + row_properties + R"(<w:tc w:id="c1">)" + cell_properties +
           "<w:p/></w:tc></w:tr></w:tbl>");

  const auto* table = Find<model::CTTbl>(*recorder, "tbl");
  ASSERT_NE(table, nullptr);
  // The mapping knows nothing of nesting, so the level that the handler adds on submitting is put
  // into the mapped side before the two are compared.
  ExpectAsMapped<model::CTTblPr>(table_properties, table->tbl_pr(), [](model::CTTblPr& mapped) {
    mapped.mutable_nesting_level()->set_value(1);
  });

  const auto* row = Find<model::CTRowWml>(*recorder, "tr");
  ASSERT_NE(row, nullptr);
  ExpectAsMapped<model::CTTrPr>(row_properties, row->tr_pr(), [](model::CTTrPr& mapped) {
    mapped.mutable_nesting_level()->set_value(1);
  });
  // No adjustment is needed: a row carries its level in its tr_pr, not in its exceptions.
  ExpectAsMapped<model::CTTblPrEx>(exceptions, row->tbl_pr_ex());
  EXPECT_EQ(row->rsid_r().value(), "00A1");
  EXPECT_EQ(row->rsid_tr().value(), "00B2");
  EXPECT_EQ(row->rsid_r_pr().value(), "00C3");
  EXPECT_EQ(row->rsid_del().value(), "00D4");
  EXPECT_EQ(row->para_id().value(), "1A2B3C4D");
  EXPECT_EQ(row->text_id().value(), "77777777");

  const auto* cell = Find<model::CTTc>(*recorder, "tc");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->id().value(), "c1");
  ExpectAsMapped<model::CTTcPr>(cell_properties, cell->tc_pr(), [](model::CTTcPr& mapped) {
    mapped.mutable_nesting_level()->set_value(1);
    // Only the cell's borders and margins need their sides moved; those of the table and of the
    // exceptions are compared as they were mapped.
    StartEndAsLeftRight(*mapped.mutable_tc_borders());
    StartEndAsLeftRight(*mapped.mutable_tc_mar());
  });
}

// Each case: the properties of one table, and the text form of what its w:tblPr gives.
struct PropertyCase {
  std::string_view properties;
  // Fields print in the order of the message, not of the XML: in the last table case w:jc comes
  // first in the XML, but tblp_pr is printed before jc.
  std::string_view expected;
};

TEST(TableHandlersTest, ResolvesRepeatsWidthsLooksAndSides) {
  // A pct width counts fiftieths of a percent, so 100% gives 100 * 50 = 5000; a dxa width counts
  // twentieths of a point, so 2in gives 2 * 1440 = 2880. A value that does not read is dropped
  // alone: "2in" as pct loses the number but keeps the type. Start and left share one field, and
  // the later in the XML wins. The word "on" is true for a border's shadow but not for a flag of
  // the look.
  const PropertyCase kCases[] = {
      // Of two widths the last counts.
      {R"(<w:tblW w:w="5000" w:type="dxa"/><w:tblW w:w="3000" w:type="dxa"/>)",
       "tbl_w { w { value: 3000 } type: STTblWidth_dxa }"},
      // Widths in the unit of their type.
      {R"(<w:tblW w:w="100%" w:type="pct"/>)", "tbl_w { w { value: 5000 } type: STTblWidth_pct }"},
      {R"(<w:tblW w:w="2in" w:type="dxa"/>)", "tbl_w { w { value: 2880 } type: STTblWidth_dxa }"},
      {R"(<w:tblW w:w=" 1.5e3 " w:type="dxa"/>)",
       "tbl_w { w { value: 1500 } type: STTblWidth_dxa }"},
      {R"(<w:tblW w:w="2in" w:type="pct"/>)", "tbl_w { type: STTblWidth_pct }"},
      {R"(<w:tblW w:w="+-5" w:type="Dxa"/>)", "tbl_w { }"},
      // The mask of the look says what no attribute says.
      {R"(<w:tblLook w:val="04A0"/>)",
       "tbl_look { first_row { value: true } last_row { } first_column { value: true } "
       "last_column { } no_h_band { } no_v_band { value: true } val { value: \"04A0\" } }"},
      // Without a mask, the flags that no attribute gives are false; all six are set.
      {R"(<w:tblLook w:firstRow="on" w:lastRow="true"/>)",
       "tbl_look { first_row { } last_row { value: true } first_column { } last_column { } "
       "no_h_band { } no_v_band { } }"},
      {R"(<w:tblLook w:firstRow="1" w:lastRow="true" w:noHBand="1" w:val="bogus"/>)",
       "tbl_look { first_row { value: true } last_row { value: true } first_column { } "
       "last_column { } no_h_band { value: true } no_v_band { } val { value: \"bogus\" } }"},
      {R"(<w:tblBorders><w:start w:val="single"/><w:left w:val="double"/></w:tblBorders>)",
       "tbl_borders { left { val: STBorder_double } }"},
      {R"(<w:tblBorders><w:left w:val="double"/><w:start w:val="single"/><w:tl2br/>)"
       R"(<w:top w:val="Single" w:sz="4.5" w:shadow="on"/></w:tblBorders>)",
       "tbl_borders { top { shadow { value: true } } left { val: STBorder_single } }"},
      {R"(<w:jc w:val="start"/><w:tblpPr w:tblpY="2em" w:tblpX="1cm" w:vertAnchor="Page"/>)",
       "tblp_pr { tblp_x { value: 566.92913385826773 } } jc { val: STJcTable_left }"},
  };
  for (const PropertyCase& test : kCases) {
    const std::unique_ptr<Recorder> recorder =
        Walk(std::string("<w:tbl><w:tblPr>").append(test.properties).append("</w:tblPr></w:tbl>"));
    const auto* table = Find<model::CTTbl>(*recorder, "tbl");
    ASSERT_NE(table, nullptr);
    model::CTTblPr properties = table->tbl_pr();
    // The handler sets the level on every table, even one without properties; clearing it keeps it
    // out of each expected text. This needs the copy, as Find gives a const message.
    properties.clear_nesting_level();
    // The fragment is printed on failure, as all the cases share this one line.
    EXPECT_EQ(properties.ShortDebugString(), test.expected) << test.properties;
  }
}

TEST(TableHandlersTest, ReadsRowHeightsAndCellValues) {
  // The height 567.9 becomes 567, cut and not rounded, and "ATLEAST" leaves no rule because the
  // names are matched by case. Of the two w:gridBefore the last counts.
  const PropertyCase kCases[] = {
      {R"(<w:trHeight w:val="1in" w:hRule="exact"/>)",
       "tr_height { val { value: 1440 } h_rule: STHeightRule_exact }"},
      {R"(<w:trHeight w:val="567.9" w:hRule="ATLEAST"/><w:gridBefore w:val="1"/>)"
       R"(<w:gridBefore w:val="2"/>)",
       "grid_before { val { value: 2 } } tr_height { val { value: 567 } }"},
      // A height that does not read leaves no height at all.
      {R"(<w:trHeight w:val="2em"/>)", "tr_height { }"},
  };
  for (const PropertyCase& test : kCases) {
    const std::unique_ptr<Recorder> recorder = Walk(std::string("<w:tbl><w:tr><w:trPr>")
                                                        .append(test.properties)
                                                        .append("</w:trPr></w:tr></w:tbl>"));
    const auto* row = Find<model::CTRowWml>(*recorder, "tr");
    ASSERT_NE(row, nullptr);
    model::CTTrPr properties = row->tr_pr();
    properties.clear_nesting_level();
    EXPECT_EQ(properties.ShortDebugString(), test.expected) << test.properties;
  }
  // The second w:shd replaces the first whole: nothing of the first, such as its fill, is merged
  // in. In the margins, end becomes right, with 0.5 * 1440 = 720, and start becomes left, with 50
  // * 50 = 2500. A negative span passes through as it is, while an unknown vertical alignment
  // leaves an empty v_align.
  const PropertyCase kCellCases[] = {
      {R"(<w:textDirection w:val="tbRlV"/><w:vAlign w:val="middle"/><w:gridSpan w:val="-3"/>)",
       "grid_span { val { value: -3 } } text_direction { val: STTextDirectionWml_tbRlV } "
       "v_align { }"},
      {R"(<w:shd w:val="Clear" w:fill="auto"/><w:shd w:val="pct5" w:themeFill="accent1"/>)",
       "shd { val: STShd_pct5 theme_fill: STThemeColor_accent1 }"},
      {R"(<w:tcMar><w:end w:w="0.5in" w:type="dxa"/><w:start w:w="50%" w:type="pct"/></w:tcMar>)",
       "tc_mar { left { w { value: 2500 } type: STTblWidth_pct } right { w { value: 720 } type: "
       "STTblWidth_dxa } }"},
  };
  for (const PropertyCase& test : kCellCases) {
    const std::unique_ptr<Recorder> recorder = Walk(std::string("<w:tbl><w:tr><w:tc><w:tcPr>")
                                                        .append(test.properties)
                                                        .append("</w:tcPr></w:tc></w:tr></w:tbl>"));
    const auto* cell = Find<model::CTTc>(*recorder, "tc");
    ASSERT_NE(cell, nullptr);
    model::CTTcPr properties = cell->tc_pr();
    properties.clear_nesting_level();
    EXPECT_EQ(properties.ShortDebugString(), test.expected) << test.properties;
  }
}

// "Restart" with a capital does not read as a restart, and the vertical merge comes out as a
// continuation; the bare w:hMerge stays without a value. The insertion of the row lands in its
// tr_pr, while the cell's two marks are gathered in eg_cell_markup_elements, away from its merges.
TEST(TableHandlersTest, CompletesCellMergesAndKeepsRevisionMarksApart) {
  const std::unique_ptr<Recorder> recorder =
      Walk(R"(<w:tbl><w:tr><w:trPr><w:ins w:id="1" w:author="A"/></w:trPr><w:tc><w:tcPr>)"
           R"(<w:vMerge w:val="Restart"/><w:hMerge/><w:cellIns w:id="2"/>)"
           R"(<w:cellMerge w:id="3" w:vMerge="rest" w:vMergeOrig="cont" w:date="2021"/>)"
           R"(</w:tcPr></w:tc></w:tr></w:tbl>)");
  const auto* row = Find<model::CTRowWml>(*recorder, "tr");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->tr_pr().ins().ShortDebugString(), R"(id { value: "1" } author { value: "A" })");
  const auto* cell = Find<model::CTTc>(*recorder, "tc");
  ASSERT_NE(cell, nullptr);
  model::CTTcPr properties = cell->tc_pr();
  properties.clear_nesting_level();
  EXPECT_EQ(properties.ShortDebugString(),
            "h_merge { } v_merge { val: STMerge_continue } eg_cell_markup_elements { cell_ins { "
            "id { value: \"2\" } } cell_merge { id { value: \"3\" } date { value: \"2021\" } "
            "v_merge: STAnnotationVMerge_rest v_merge_orig: STAnnotationVMerge_cont } }");
}

// Unlike the tests above, this one goes through the whole import, so it also covers the text of
// runs and the way the marks settle in the story.
TEST(TableHandlersTest, ImportsANestedTableIntoTheMainStory) {
  testing::WordImportTest import;
  const testing::WordImportTest::Result result = import.Import(testing::Package{
      .document_xml = testing::DocumentXml(
          "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p>"
          "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
          "<w:p/></w:tc></w:tr></w:tbl><w:p/>")});
  // Stops the test on a failed import, before the document is dereferenced.
  ASSERT_TRUE(result.error.ok()) << result.error->message;
  EXPECT_EQ(testing::MainText(*result.document),
            u"\u001Aa\r\u001Ab\r\u0007\u0006\u001B\r\u0007\u0006\u001B\r\u000F");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
