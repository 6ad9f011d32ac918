// Whatever elements a file puts under each other, and whatever their attributes say, the import
// goes through and keeps the text.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/element_walk.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::DocumentXml;
using testing::MainText;

class DocumentElementsTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  static void SetUpTestSuite() {
    for (const ImportFeature feature :
         {ImportFeature::kObject, ImportFeature::kRevision, ImportFeature::kMath}) {
      ImportFeatureManager::Instance().Insert(feature);
    }
  }
};

// Declares every namespace of the rows under the prefix that we write it with.
std::string Declarations() {
  std::string text;
  for (const KnownNamespace& known : kKnownNamespaces) {
    if (known.prefix != "w" && known.prefix != "xml") {
      text += fmt::format(" xmlns:{}=\"{}\"", known.prefix, known.uri);
    }
  }
  return text;
}

std::string Tag(const ElementRow& row) {
  const NamespaceId id = GlobalNsFull2Index(row.ns);
  return fmt::format("{}:{}", kKnownNamespaces[id].prefix, row.name);
}

constexpr std::string_view kBadAttributes =
    R"( w:val="&#x1F600;zz" w:id="-" w:type="9999999999" w:char="FFFFFFFFF" w:font="" )"
    R"(w:clear="all all" w:date="2021-13-45T99:99:99Z" r:id="rId404" w:w="x")";

TEST_F(DocumentElementsTest, AnyElementMayStandUnderAnyOther) {
  std::string body = "<w:p><w:r><w:t>start</w:t></w:r></w:p>";
  for (const ElementRow& parent : DocumentRows()) {
    body += fmt::format("<{}{}>", Tag(parent), kBadAttributes);
    for (const ElementRow& child : DocumentRows()) {
      body += fmt::format("<{0}{1}><w:r><w:t>x</w:t></w:r></{0}>", Tag(child), kBadAttributes);
    }
    body += fmt::format("</{}>", Tag(parent));
  }
  body += "<w:p><w:r><w:t>end</w:t></w:r></w:p>";
  std::string xml = DocumentXml(body);
  xml.insert(xml.find("xmlns:rel"), Declarations().substr(1) + " ");
  const Result result = Import({.document_xml = xml});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const std::u16string text = MainText(*result.document);
  EXPECT_EQ(text.substr(0, 6), u"start\r");
}

TEST_F(DocumentElementsTest, ABadAttributeCostsOnlyThatAttribute) {
  const std::string body =
      R"(<w:p><w:pPr><w:jc w:val="center"/><w:sectPr><w:pgSz w:w="1" w:h="2"/></w:sectPr></w:pPr>)"
      R"(<w:bookmarkStart w:id="1" w:name="b"/><w:r><w:rPr><w:b w:val="1"/><w:sz w:val="20"/></w:rPr>)"
      R"(<w:t xml:space="preserve">one </w:t><w:br w:type="page" w:clear="left"/>)"
      R"(<w:sym w:font="Symbol" w:char="F041"/><w:ptab w:alignment="center" w:leader="dot"/></w:r>)"
      R"(<w:bookmarkEnd w:id="1"/><w:ins w:id="2" w:author="A" w:date="2021-01-01T00:00:00Z">)"
      R"(<w:r><w:t>two</w:t></w:r></w:ins></w:p>)"
      R"(<w:footnote w:id="3" w:type="normal"><w:p><w:r><w:footnoteRef/></w:r></w:p></w:footnote>)"
      R"(<w:sectPr><w:pgSz w:w="3"/></w:sectPr>)";
  const std::u16string expected = MainText(*Import({.document_xml = DocumentXml(body)}).document);
  ASSERT_EQ(expected.substr(0, 4), u"one ");
  for (size_t quote = body.find("=\""); quote != std::string::npos;
       quote = body.find("=\"", quote + 1)) {
    const size_t end = body.find('"', quote + 2);
    // These two say which character the element is.
    const std::string_view before = std::string_view(body).substr(0, quote);
    if (before.ends_with("<w:br w:type") || before.ends_with("w:font=\"Symbol\" w:char")) continue;
    std::string corrupt = body;
    corrupt.replace(quote + 2, end - quote - 2, "\xE2\x80\xAE-&#9;zz");
    const Result result = Import({.document_xml = DocumentXml(corrupt)});
    ASSERT_TRUE(result.error.ok()) << corrupt;
    EXPECT_EQ(MainText(*result.document), expected) << corrupt;
  }
}

// A child row is found under its parent's name alone, whichever row made the parent, and the first
// row of a key stays.
TEST(ElementTableTest, FindsChildRowsUnderTheirParentsName) {
  constexpr std::string_view kW = "urn:w";
  const ElementRow rows[] = {{.ns = kW, .name = "tbl"},
                             {.ns = kW, .name = "top"},
                             {.ns = kW, .name = "tbl", .spec = "second"}};
  const ElementRow* const tbl = &rows[0];
  const ChildRow child_rows[] = {{"tbl", {.ns = kW, .name = "tblBorders"}},
                                 {"tblBorders", {.ns = kW, .name = "top", .spec = "border"}},
                                 {"tblBorders", {.ns = kW, .name = "top", .spec = "again"}},
                                 {"tc", {.ns = kW, .name = "tblBorders"}}};
  const ElementTable table(rows, child_rows);

  const ElementEntry* found = table.Find(kW, "tbl");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->row, tbl);
  ASSERT_NE(found->children, nullptr);
  EXPECT_EQ(table.Find("urn:other", "tbl"), nullptr);
  EXPECT_EQ(table.Find(kW, "top")->children, nullptr);
  EXPECT_EQ(ElementTable::FindChild(*found->children, kW, "top"), nullptr);

  const ElementEntry* borders = ElementTable::FindChild(*found->children, kW, "tblBorders");
  ASSERT_NE(borders, nullptr);
  EXPECT_EQ(borders->row, &child_rows[0].row);
  ASSERT_NE(borders->children, nullptr);
  const ElementEntry* top = ElementTable::FindChild(*borders->children, kW, "top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->row, &child_rows[1].row);
  EXPECT_EQ(ElementTable::FindChild(*borders->children, "urn:other", "top"), nullptr);
  // The other parent's row of the same name leads to the same children.
  EXPECT_EQ(table.ChildrenOf("tblBorders"), borders->children);
  EXPECT_EQ(ElementTable::FindChild(*table.ChildrenOf("tc"), kW, "tblBorders")->children,
            borders->children);
  EXPECT_EQ(table.ChildrenOf("p"), nullptr);
  EXPECT_EQ(ElementTable(rows, {}).ChildrenOf("tbl"), nullptr);
}

// Against a std::map: with many rows, names alike and namespaces of one length, each key finds the
// first row written for it and nothing else is found.
TEST(ElementTableTest, FindsTheFirstRowOfEachKeyAmongMany) {
  const std::string_view namespaces[] = {"urn:a", "urn:b", "urn:longer"};
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back((i % 2 ? "r" : "rPr") + std::to_string(i / 3));
  std::vector<ElementRow> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    rows.push_back({.ns = namespaces[i % 3], .name = names[i]});
  }
  for (size_t i = 0; i < names.size(); i += 7) {
    ElementRow again = rows[i];
    again.spec = "again";
    rows.push_back(again);
  }
  std::map<std::pair<std::string_view, std::string_view>, const ElementRow*> expected;
  for (const ElementRow& row : rows) expected.try_emplace({row.ns, row.name}, &row);
  const ElementTable table(rows, {});

  for (const std::string_view ns : namespaces) {
    for (const std::string& name : names) {
      const auto want = expected.find({ns, name});
      const ElementEntry* found = table.Find(std::string(ns), name);
      if (want == expected.end()) {
        EXPECT_EQ(found, nullptr) << ns << " " << name;
      } else {
        ASSERT_NE(found, nullptr) << ns << " " << name;
        EXPECT_EQ(found->row, want->second) << ns << " " << name;
      }
    }
    EXPECT_EQ(table.Find(ns, ""), nullptr);
    EXPECT_EQ(table.Find(ns, "rPr0 "), nullptr);
  }
  EXPECT_EQ(table.Find("", "r0"), nullptr);
  EXPECT_EQ(ElementTable({}, {}).Find("urn:a", "r0"), nullptr);
}

// Takes the first message submitted under one name.
class FirstMessage final : public committer::ScopeObserver {
 public:
  explicit FirstMessage(std::string_view name) : name_(name) {}
  bool OnMessage(std::string_view name, MessagePtr& message) override {
    if (name != name_ || taken) return false;
    taken = std::move(message);
    return true;
  }
  MessagePtr taken;

 private:
  std::string_view name_;
};

// The elements that are mapped whole keep the reading rules of their children: the first of a
// kind or of a key counts, on/off values match exactly, numbers and measures read as the word
// import reads them, and a value that names nothing is left out.
TEST(MappingRulesTest, MappedElementsKeepTheirChildrensRules) {
  struct Case {
    std::string_view table;  // "document" or "settings"
    std::string xml;
    std::string_view name;  // What the element is submitted as.
    std::string expected;
  };
  const Case kCases[] = {
      // Form-field data.
      {"document",
       R"(<w:ffData><w:name w:val="a"/><w:name w:val="b"/><w:enabled w:val="bogus"/>)"
       R"(<w:calcOnExit w:val="TRUE"/><w:checkBox><w:checked w:val="TRUE"/></w:checkBox>)"
       R"(<w:checkBox><w:sizeAuto/></w:checkBox></w:ffData>)",
       "ffData",
       R"(name { val { value: "a" } } enabled { val { } } calc_on_exit { val { } } )"
       "check_box { checked { val { } } }"},
      {"document",
       R"(<w:ffData><w:ddList><w:result w:val="12abc"/><w:default w:val="4294967297"/>)"
       R"(</w:ddList><w:ddList><w:result w:val="3"/></w:ddList></w:ffData>)",
       "ffData", "dd_list { result { val { value: 12 } } default_keyword { val { value: 1 } } }"},
      // Note properties of a section.
      {"document",
       R"(<w:sectPr><w:footnotePr><w:pos w:val="beneathText"/><w:pos w:val="docEnd"/>)"
       R"(<w:numFmt w:val="lowerRoman"/><w:numFmt w:val="decimal"/></w:footnotePr>)"
       R"(<w:endnotePr><w:pos w:val="beneathText"/><w:numRestart w:val="EachPage"/>)"
       R"(</w:endnotePr></w:sectPr>)",
       "sectPr",
       "footnote_pr { pos { val: STFtnPos_beneathText } num_fmt { val: STNumberFormat_lowerRoman } "
       "} endnote_pr { }"},
      // Sections: the first reference of a kind, where one of no kind the schema lists is the
      // default one; exact booleans; measures that do not convert read as 0.
      {"document",
       R"(<w:sectPr><w:headerReference w:type="odd" r:id="rId1"/>)"
       R"(<w:headerReference w:type="default" r:id="rId2"/><w:headerReference r:id="rId3"/>)"
       R"(<w:headerReference w:type="first" r:id="rId4"/><w:pgMar w:top="2em" w:left="1in"/>)"
       R"(<w:bidi w:val="On"/>)"
       R"(<w:cols w:equalWidth="TRUE" w:sep="yes" w:space="720"/></w:sectPr>)",
       "sectPr",
       R"(header_reference { key: "STHdrFtr_default" value { id { value: "rId1" } )"
       R"(type: STHdrFtr_default } } header_reference { key: "STHdrFtr_first" value { id { )"
       R"(value: "rId4" } type: STHdrFtr_first } } pg_mar { top { } left { value: 1440 } } )"
       "cols { equal_width { } space { value: 720 } sep { } } bidi { val { } }"},
      // Content controls: the first building block and gallery; a binding without its store
      // is kept.
      {"document",
       R"(<w:sdtPr><w:placeholder><w:docPart w:val="A"/><w:docPart w:val="B"/></w:placeholder>)"
       R"(<w:dataBinding w:xpath="/a"/><w:docPartObj><w:docPartGallery w:val="G"/>)"
       R"(<w:docPartGallery w:val="H"/></w:docPartObj></w:sdtPr>)",
       "sdtPr",
       R"(placeholder { doc_part { val { value: "A" } } } data_binding { xpath { value: "/a" } } )"
       R"(doc_part_obj { doc_part_gallery { val { value: "G" } } })"},
      {"document", R"(<w:sdtPr><w:text w:multiLine="True"/></w:sdtPr>)", "sdtPr",
       "text { multi_line { } }"},
      // Borders of paragraphs, pages and runs read their flags as on/off values, exactly, and
      // conditional formats take only "1" and "true", as they do in tables.
      {"document",
       R"(<w:pPr><w:pBdr><w:top w:val="single" w:shadow="TRUE" w:frame="on"/></w:pBdr>)"
       R"(<w:cnfStyle w:firstRow="on" w:lastRow="true" w:oddVBand="TRUE"/></w:pPr>)",
       "pPr",
       "p_bdr { top { val: STBorder_single shadow { } frame { value: true } } } "
       "cnf_style { first_row { } last_row { value: true } odd_v_band { } }"},
      {"document",
       R"(<w:pgBorders><w:left w:val="single" w:shadow="TRUE" w:frame="1"/></w:pgBorders>)",
       "pgBorders", "left { val: STBorder_single shadow { } frame { value: true } }"},
      {"document", R"(<w:rPr><w:bdr w:val="single" w:shadow="True"/></w:rPr>)", "rPr",
       "bdr { val: STBorder_single shadow { } }"},
      // Separator notes of the settings: the first three ids.
      {"settings",
       R"(<w:footnotePr><w:footnote w:id="-1"/><w:footnote w:id="0"/><w:footnote w:id="-1"/>)"
       R"(<w:footnote w:id="1"/><w:footnote w:id="2"/></w:footnotePr>)",
       "footnotePr",
       R"(footnote { key: "-1" value { id { value: "-1" } } } )"
       R"(footnote { key: "0" value { id { value: "0" } } } )"
       R"(footnote { key: "1" value { id { value: "1" } } })"},
  };
  for (const Case& test : kCases) {
    FirstMessage observer(test.name);
    testing::WalkElements(test.table == "settings" ? SettingsElements() : DocumentElements(),
                          test.xml, observer);
    ASSERT_NE(observer.taken, nullptr) << test.xml;
    std::string got = observer.taken->ShortDebugString();
    EXPECT_EQ(got, test.expected) << test.xml;
  }
}

// A range marker without an id marks no range.
TEST(MappingRulesTest, RangeMarkersWithoutAnIdAreLeftOut) {
  for (const std::string_view name : {"bookmarkEnd", "commentRangeStart", "commentRangeEnd"}) {
    for (const bool with_id : {true, false}) {
      FirstMessage observer(name);
      testing::WalkElements(
          DocumentElements(),
          fmt::format("<w:p><w:{}{}/></w:p>", name, with_id ? R"( w:id="1")" : ""), observer);
      EXPECT_EQ(observer.taken != nullptr, with_id) << name;
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
