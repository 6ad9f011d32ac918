/*
 * Checks both ReadPlainRow overloads against rio::Import, so the expected messages are computed
 * and not written out by hand. Each case's text is completed to a row element, then parsed into a
 * tree or fed to an EventStream, and what is read is compared with the mapping's message. The
 * flags of a case tell which overload takes the row and which declines it. Cells are read both
 * into the row's message and into a CellRows store, which lends them back for the same comparison.
 * The last test repeats the tree reading with type observers registered.
 */
#include "collab/ooxml/io/spreadsheet/importer/handler/plain_row.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// Declared on the row itself, so the row's own map binds the empty prefix to the main namespace,
// which both overloads look up before they read an attribute.
constexpr std::string_view kMain =
    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

// A case ending in true expects both overloads to take the row, one ending in true, false only the
// tree overload, and one ending in false neither.
struct Case {
  std::string_view name;
  std::string_view row;  // The row's attributes, then its content after ">".
  bool plain;            // Whether the row is read on the plain path.
  // Whether it is read so off its events, when that differs: an inline string of any other form
  // than one `t` of text alone leaves the row to the tree.
  std::optional<bool> events = std::nullopt;
};

// Each row reads to the general mapping's message; only the plain ones on their own path.
constexpr Case kCases[] = {
    {"bare", R"(r="1">)", true},
    {"row attributes",
     R"(r="7" spans="1:3" s="2" customFormat="1" ht="15.75" hidden="true" customHeight="0" )"
     R"(outlineLevel="2" collapsed="off" thickTop="1" thickBot="0" ph="1">)",
     true},
    {"values",
     R"(r="2"><c r="A2"><v>1.5</v></c><c r="B2" t="s" s="3"><v>0</v></c>)"
     R"(<c r="C2" t="b"><v>1</v></c><c r="D2" t="e"><v>#N/A</v></c>)"
     R"(<c r="E2" t="str"><v> padded </v></c><c r="F2" s="0"/>)",
     true},
    {"formulas",
     R"(r="3"><c r="A3"><f>SUM(B3:C3)</f><v>3</v></c>)"
     R"(<c r="B3"><f t="shared" ref="B3:B9" si="0">A3*2</f><v>6</v></c>)"
     R"(<c r="C3"><f t="shared" si="0"/><v>6</v></c>)"
     R"(<c r="D3"><f t="array" ref="D3:E3" aca="0" ca="1">{1,2}</f></c>)"
     R"(<c r="F3"><f t="dataTable" ref="F3:G4" dt2D="1" dtr="0" r1="A1" r2="B1" )"
     R"(del1="0" del2="1" bx="0"/></c>)",
     true},
    {"inline string",
     R"(r="4"><c r="A4" t="inlineStr"><is><t>inline _x000D_ text</t></is></c>)"
     R"(<c r="B4" t="inlineStr"><is><r><rPr><b/></rPr><t>rich</t></r></is></c>)"
     R"(<c r="C4" t="inlineStr"><is><t xml:space="preserve"> spaced </t></is></c>)"
     R"(<c r="D4" t="inlineStr"><is><t>plain</t><r><t>run</t></r></is></c>)"
     R"(<c r="E4" t="inlineStr"><is><t/></is></c><c r="F4" t="inlineStr"><is/></c>)",
     true, false},
    {"inline strings at the edges of the plain form",
     R"(r="19"><c r="A19" t="inlineStr"><is><t> lead and trail </t></is></c>)"
     R"(<c r="B19" t="inlineStr"><is><t xml:space="default"> kept? </t></is></c>)"
     R"(<c r="C19" t="inlineStr"><is><t xml:space="preserve" xml:lang="en">lang</t></is></c>)"
     R"(<c r="D19" t="inlineStr"><is><t unknown="1">attr</t></is></c>)"
     R"(<c r="E19" t="inlineStr"><is><t>a</t><t>b</t></is></c>)"
     R"(<c r="F19" t="inlineStr"><is>loose<t>text</t></is></c>)"
     R"(<c r="H19" t="inlineStr"><is><t>&#13;&#x9;&lt;&amp;&#xFFFD;\xC3\xA9</t></is></c>)"
     R"(<c r="I19" t="inlineStr"><is><t><![CDATA[<raw> & _x0041_]]></t></is></c>)"
     R"(<c r="J19" t="inlineStr"><is><t>_X0041_ _x41_ _x0041</t></is></c>)"
     R"(<c r="K19" t="inlineStr" s="2"><f>A1</f><v>x</v><is><t>with formula</t></is></c>)",
     true, false},
    {"an inline string in another namespace",
     R"(r="20"><c r="A20" t="inlineStr"><is><t xmlns="urn:other">foreign</t></is></c>)", true,
     false},
    {"plain inline strings",
     R"(r="22"><c r="A22" t="inlineStr"><is><t>one</t></is></c>)"
     R"(<c r="B22" t="inlineStr"><is>\n <t xml:space="preserve"> two </t>\n</is></c>)"
     R"(<c r="C22" t="inlineStr"><is><t></t></is></c>)",
     true},
    {"a value split by a comment", R"(r="23"><c r="A23"><v>1<!-- c -->2</v></c>)", true},
    {"a foreign attribute is passed over",
     R"(r="5" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" )"
     R"(x14ac:dyDescent="0.25"><c r="A5"><v>1</v></c>)",
     true},
    {"pretty printed", "r=\"6\">\n  <c r=\"A6\">\n    <v>1</v>\n  </c>\n", true},
    {"numbers at the edges of the short form",
     R"(r="21" s="0" outlineLevel="007"><c r="A21" s="999999999" cm="1000000000" vm="0"/>)"
     R"(<c r="B21" s="+5"/><c r="C21" s=" 5"/><c r="D21" s="4294967295"/><c r="E21" s="00"/>)",
     true},
    {"unknown cell type", R"(r="8"><c r="A8" t="x"><v>1</v></c>)", false},
    {"negative style", R"(r="9"><c r="A9" s="-1"><v>1</v></c>)", false},
    {"bad row number", R"(r="ten"><c r="A10"><v>1</v></c>)", false},
    {"bad boolean", R"(r="11" hidden="2">)", false},
    {"value before formula", R"(r="12"><c r="A12"><v>2</v><f>1+1</f></c>)", false},
    {"two values", R"(r="13"><c r="A13"><v>2</v><v>3</v></c>)", false},
    {"an extension list", R"(r="14"><c r="A14"><v>2</v><extLst/></c>)", false},
    {"an element after the cells", R"(r="15"><c r="A15"><v>2</v></c><extLst/>)", false},
    {"a value with children", R"(r="16"><c r="A16"><v>2<x/></v></c>)", false},
    {"a prefixed cell",
     R"(r="17" xmlns:m="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
     R"(<m:c r="A17"><m:v>2</m:v></m:c>)",
     false},
    {"a namespace declared in a cell", R"(r="18"><c r="A18" xmlns:o="urn:other"><v>2</v></c>)",
     false},
};

// The case's text closes the start tag itself, so a text of r="1" and ">" gives a row with one
// attribute besides the namespace and no content.
std::string Xml(const Case& test) {
  return std::string("<row ").append(kMain).append(" ").append(test.row).append("</row>");
}

// Parses anew at each call, so the mapping and the plain reading never share a tree. A failed
// parse is recorded here and gives null, as an ASSERT cannot be used in a function that returns a
// value.
TreeNodePtr Parse(const Case& test) {
  const std::string xml = Xml(test);
  ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
  EXPECT_TRUE(tree.ok()) << xml;
  return tree.ok() ? *tree : nullptr;
}

TEST(PlainRowTest, ReadsAsTheGeneralMapping) {
  for (const Case& test : kCases) {
    // A failed ASSERT ends the whole test and not just this case; the trace tells which row it
    // stopped at.
    SCOPED_TRACE(test.name);
    model::CTRowSml expected;
    (void)rio::Import(Parse(test), expected, std::make_shared<ImportContext>());
    // The same context preprocesses the row and reads it, because inline strings of other forms go
    // through the mapping with it.
    const auto context = std::make_shared<ImportContext>();
    const TreeNodePtr element = context->Preprocess(Parse(test));
    ASSERT_NE(element, nullptr);
    model::CTRowSml row;
    ASSERT_EQ(ReadPlainRow(*element, row, context), test.plain);
    // Read into the store of cells, the row has the same cells when they are lent back.
    CellRows kept;
    // A second message is needed, since ReadPlainRow expects an empty row and the first is filled
    // by now.
    model::CTRowSml stored;
    ASSERT_EQ(ReadPlainRow(*element, stored, context, &kept), test.plain);
    // Holds for declined rows too: with a store given, no cell is ever added to the message.
    EXPECT_EQ(stored.c_size(), 0);
    // A declined row may be partly filled, so there is nothing to compare.
    if (!test.plain) continue;
    // The tree overload leaves ending the row to its caller, unlike the event overload.
    kept.EndRow();
    kept.Lend(0, stored);
    for (const model::CTRowSml* read : {&row, &stored}) {
      // Equals tells an unset field from one set to its default: customHeight="0" must give a
      // field that holds false, and leaving it unset would fail.
      EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*read, expected))
          << read->ShortDebugString() << "\n"
          << expected.ShortDebugString();
    }
  }
}

// Off the events of a row in the namespaces of the row itself, with and without the store of
// cells: a row of the plain form reads as the general mapping, whole; any other leaves the stream
// at the row's start and no cells in the store.
TEST(PlainRowTest, ReadsTheEventsOfARowAsItsTree) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    model::CTRowSml expected;
    (void)rio::Import(Parse(test), expected, std::make_shared<ImportContext>());
    const std::string xml = Xml(test);
    for (const bool keep : {false, true}) {
      // Each pass needs a stream of its own, since a row that is taken is consumed.
      EventStream stream(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
      ASSERT_FALSE(stream.Empty());
      CellRows kept;
      model::CTRowSml row;
      // Copied out before the start event is popped. Taking the row's own map lets a row that
      // declares further prefixes, as the one with x14ac does, pass the namespace check.
      const NamespaceMapPtr namespaces = *stream.Front().namespace_map;
      const bool read = ReadPlainRow(stream, namespaces, row, keep ? &kept : nullptr);
      // For "inline string" the set false wins over a plain of true; for "bare" nothing is set, so
      // plain decides.
      ASSERT_EQ(read, test.events.value_or(test.plain)) << keep;
      if (!read) {
        // In "two values" the row, the cell and its first value are popped before the second value
        // is met, so these checks show that the consumed events are put back.
        ASSERT_FALSE(stream.Empty());
        EXPECT_EQ(stream.Front().type, EventType::kStart);
        EXPECT_EQ(stream.Front().text, "row");
        // In "an element after the cells" the cell A15 is already in the store when extLst makes
        // the row declined, and must be discarded again.
        EXPECT_EQ(kept.size(), 0);
        continue;
      }
      // The row is the root, so popping its end event leaves nothing.
      EXPECT_TRUE(stream.Empty());
      if (keep) {
        EXPECT_EQ(row.c_size(), 0);
        // Counts rows and not cells: "bare" has no cell and still gives 1, as this overload ends
        // the row itself.
        ASSERT_EQ(kept.size(), 1);
        // The attributes are in the message already; lending adds the cells, which makes it
        // comparable as a whole.
        kept.Lend(0, row);
      }
      EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(row, expected))
          << keep << " " << row.ShortDebugString() << "\n"
          << expected.ShortDebugString();
    }
  }
}

// With the observers of an import, which read the escapes of characters in rich text: a text that
// holds one is read as the mapping reads it.
TEST(PlainRowTest, ReadsEscapedTextsAsTheObservedMapping) {
  // Registered before either reading, so that both go through the observers.
  observe::RegisterTypeObservers();
  const Case test = {"escapes", R"(r="1"><c r="A1" t="inlineStr"><is><t>a_x000D_b</t></is></c>)",
                     true};
  model::CTRowSml expected;
  (void)rio::Import(Parse(test), expected, std::make_shared<ImportContext>());
  ASSERT_EQ(expected.c_size(), 1);
  // The escape stands for the character 0x0D, a carriage return. Without this check both readings
  // could agree on the raw text and the comparison would prove nothing about escapes.
  EXPECT_EQ(expected.c(0).is().t().value(), "a\rb");
  const auto context = std::make_shared<ImportContext>();
  const TreeNodePtr element = context->Preprocess(Parse(test));
  ASSERT_NE(element, nullptr);
  model::CTRowSml row;
  // The "_x" in the text rules out the short reading of the inline string, but the tree overload
  // then hands that string to the mapping and still takes the row.
  ASSERT_TRUE(ReadPlainRow(*element, row, context));
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(row, expected))
      << row.ShortDebugString();
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
