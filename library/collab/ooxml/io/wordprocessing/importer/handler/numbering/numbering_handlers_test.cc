// The numbering part and the font table, through whole imports.
#include "collab/ooxml/io/wordprocessing/importer/handler/numbering/numbering_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::DocumentXml;

// The declaration that the root element of each numbering, styles and font part here carries. It
// does not close the tag, so the literal appended to it has to supply the ">".
const std::string kWordNs =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// Drives the handlers only through whole imports, so the ids checked are those that the import
// really gave out, seen from the part that refers as well as from the part that defines.
// ImportNumbering serves the tests that look at the numbering part alone; tests that also need
// styles, fonts or a body of their own call Import themselves.
class NumberingHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  // Imports an empty document with the numbering part `numbering`; fails the test on a failure.
  std::shared_ptr<core::doc::Document> ImportNumbering(const std::string& numbering) {
    // The body is one empty paragraph that refers to no numbering, so whatever the model then
    // holds came from the numbering part itself.
    Result result =
        Import({.document_xml = DocumentXml("<w:p/>"),
                .parts = {{"word/numbering.xml", std::string(reltype::kNumbering), numbering}}});
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // and the function goes on, so callers assert that the document is not null before they use
    // it.
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    return result.document;
  }
};

// Follows one chain of references through the finished model: paragraph to instance, instance to
// definition, definition to its linked style, and level to its style and picture bullet. Each link
// is looked up under the id that the model holds, since the ids as written (1, 3 and 4) may have
// been replaced.
TEST_F(NumberingHandlersTest, ReferencesAndDefinitionsMeetInOneId) {
  // Instance 0 stands beside instance 1 because CTNumberingHandler treats it differently: its own
  // id is left as "0", while its reference to definition 3 is rewritten like that of instance 1.
  const std::string numbering =
      std::string("<w:numbering ") + kWordNs +
      R"(><w:numPicBullet w:numPicBulletId="4"><w:pict/></w:numPicBullet>)"
      R"(<w:abstractNum w:abstractNumId="3"><w:styleLink w:val="ListA"/>)"
      R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:pStyle w:val="Head"/>)"
      R"(<w:lvlPicBulletId w:val="4"/><w:pPr><w:ind w:left="720"/></w:pPr></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="3"/></w:num>)"
      R"(<w:num w:numId="0"><w:abstractNumId w:val="3"/></w:num></w:numbering>)";
  // Both styles that the numbering names have to be defined here: ListA is the target of the style
  // link, and Head that of the level's paragraph style.
  const std::string styles = std::string("<w:styles ") + kWordNs +
                             R"(><w:style w:type="numbering" w:styleId="ListA"/>)"
                             R"(<w:style w:type="paragraph" w:styleId="Head"/></w:styles>)";
  // Calibri gathers the forms that the font handler changes: a character set of one digit, a
  // w:notTrueType without a value, a bold face that refers to a file by r:id, and an italic face
  // with only a key. Arial is the counterpart whose character set must come through as written.
  const std::string fonts =
      std::string("<w:fonts ") + kWordNs +
      R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")" +
      R"(><w:font w:name="Calibri"><w:panose1 w:val="020F0502020204030204"/>)"
      R"(<w:pitch w:val="variable"/><w:charset w:val="8"/><w:notTrueType/>)"
      R"(<w:embedBold r:id="rId1" w:fontKey="{0A1B2C3D-0000-1111-2222-333344445555}"/>)"
      R"(<w:embedItalic w:fontKey="{0a1b2c3d-0000-1111-2222-333344445555}"/>)"
      R"(</w:font><w:font w:name="Arial"><w:charset w:val="00" w:characterSet="windows-1252"/>)"
      R"(</w:font></w:fonts>)";
  // The paragraph refers to instance 1 from the document part, so the id is needed by two parts,
  // and both have to arrive at the same package-wide one.
  Result result = Import(
      {.document_xml = DocumentXml(
           R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>)"),
       .parts = {{"word/numbering.xml", std::string(reltype::kNumbering), numbering},
                 {"word/styles.xml", std::string(reltype::kStyles), styles},
                 {"word/fontTable.xml", std::string(reltype::kFontTable), fonts}}});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;

  // The id is taken from the paragraph and not written out as a constant, so the test depends on
  // reference and definition agreeing, not on how package-wide ids look.
  const std::string num_id =
      document.paragraphs().FindUpper(0).value().num_pr().num_id().val().value();
  const model::CTNumbering& numbering_model = document.numberings();
  ASSERT_TRUE(numbering_model.num().contains(num_id)) << num_id;
  // "0" means no numbering. If it were given a package-wide id like the others, this key would be
  // gone.
  EXPECT_TRUE(numbering_model.num().contains("0"));
  const model::CTNum& instance = numbering_model.num().at(num_id);
  EXPECT_EQ(instance.num_id().value(), num_id);
  const std::string abstract_id = instance.abstract_num_id().val().value();
  ASSERT_TRUE(numbering_model.abstract_num().contains(abstract_id)) << abstract_id;
  // Instances and definitions get their ids in separate groups, "numId" and "abstractNumId", and
  // the two ids must still differ here.
  EXPECT_NE(abstract_id, num_id);
  const model::CTAbstractNum& definition = numbering_model.abstract_num().at(abstract_id);

  // Style links and level styles name the styles as the styles part now knows them.
  std::set<std::string> style_ids;
  // Collects the ids stored in the styles themselves, so the checks below do not rest on how the
  // style map is keyed.
  for (const auto& [key, style] : document.styles().style())
    style_ids.insert(style.style_id().value());
  EXPECT_TRUE(style_ids.contains(definition.style_link().val().value()))
      << definition.style_link().val().value();
  // The definition has a single level, so begin() can only be that one. With more levels, the
  // map's order would decide which came first.
  const model::CTLvlWml& level = definition.lvl().begin()->second;
  EXPECT_TRUE(style_ids.contains(level.p_style().val().value()));
  // The level's reference and the bullet's own id are each rewritten, and the bullet is then filed
  // under its new id. Changing only one of the two would leave the level naming a key that does
  // not exist.
  EXPECT_TRUE(numbering_model.num_pic_bullet().contains(level.lvl_pic_bullet_id().val().value()));
  EXPECT_EQ(level.p_pr().ind().left().value(), 720);

  ASSERT_TRUE(document.fonts().font().contains("Calibri"));
  const model::CTFontWml& calibri = document.fonts().font().at("Calibri");
  EXPECT_EQ(calibri.pitch().val(), model::STPitch_variable);
  // A character set of one digit is no character set; one not named is ISO-8859-1.
  EXPECT_FALSE(calibri.charset().has_val());
  EXPECT_EQ(calibri.charset().character_set().value(), "ISO-8859-1");
  // The element was written without a value, which OnProcessEnd turns into an explicit true.
  EXPECT_TRUE(calibri.not_true_type().val().value());
  // The model has no place for the file of an embedded font; a key in lower case is no key.
  EXPECT_FALSE(calibri.has_embed_bold());
  EXPECT_TRUE(calibri.has_embed_italic());
  EXPECT_FALSE(calibri.embed_italic().has_font_key());
  const model::CTFontWml& arial = document.fonts().font().at("Arial");
  EXPECT_EQ(arial.charset().val().value(), "00");
  EXPECT_EQ(arial.charset().character_set().value(), "windows-1252");
}

// The ids cross on purpose: 7 and 2 each name both an instance and a definition, and each instance
// uses the definition of the other number. A lookup that confused the two groups would therefore
// still find something, but with the wrong text.
TEST_F(NumberingHandlersTest, EveryReferenceNamesItsDefinitionWhateverTheOrder) {
  // Instance 7 uses definition 2 and instance 2 definition 7; the package lists its parts last
  // first.
  const std::string numbering =
      "<w:numbering " + kWordNs +
      R"(><w:num w:numId="7"><w:abstractNumId w:val="2"/></w:num>)"
      R"(<w:abstractNum w:abstractNumId="7"><w:lvl w:ilvl="0"><w:lvlText w:val="seven"/></w:lvl>)"
      R"(</w:abstractNum><w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0">)"
      R"(<w:lvlText w:val="two"/></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="2"><w:abstractNumId w:val="7"/></w:num></w:numbering>)";
  // The paragraphs give no w:ilvl; only the instance that they name matters here.
  const auto paragraph = [](std::string_view id) {
    return fmt::format(R"(<w:p><w:pPr><w:numPr><w:numId w:val="{}"/></w:numPr></w:pPr></w:p>)", id);
  };
  // Opens the root element and leaves it open. Each relationship part below adds its one
  // relationship and the closing tag.
  const std::string rels =
      R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  // The package is spelled out file by file because this test has to control the order in which
  // its files are listed.
  testing::Files files = {
      {"[Content_Types].xml",
       R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/>)"
       R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
       R"(</Types>)"},
      {"_rels/.rels",
       rels +
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
      {"word/_rels/document.xml.rels",
       rels + fmt::format(
                  R"(<Relationship Id="rId9" Type="{}" Target="numbering.xml"/></Relationships>)",
                  reltype::kNumbering)},
      {"word/document.xml", DocumentXml(paragraph("7") + paragraph("2") + paragraph("7"))},
      {"word/numbering.xml", numbering},
  };
  // Puts word/numbering.xml first and [Content_Types].xml last, so the numbering part is listed
  // before the document that refers to it and before the relationships that lead to it.
  std::ranges::reverse(files);
  Result result = Import(WriteFiles(files));
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;
  const model::CTNumbering& definitions = document.numberings();
  // Paragraphs, instances and definitions between them mention each id several times. Two of each
  // kind shows that no mention created an entry of its own.
  EXPECT_EQ(definitions.num_size(), 2);
  EXPECT_EQ(definitions.abstract_num_size(), 2);
  std::vector<std::string> texts;
  for (auto entry = document.paragraphs().FindUpper(0); entry; ++entry) {
    const std::string& id = entry.value().num_pr().num_id().val().value();
    // Paragraphs without numbering are passed over. A reference that got lost would be skipped
    // here too, but the comparison of all three texts below would then come out short.
    if (id.empty()) continue;
    // These are assertions because the at() that follows each of them requires the key to exist.
    ASSERT_TRUE(definitions.num().contains(id)) << id;
    const std::string& abstract = definitions.num().at(id).abstract_num_id().val().value();
    ASSERT_TRUE(definitions.abstract_num().contains(abstract)) << abstract;
    texts.push_back(
        definitions.abstract_num().at(abstract).lvl().begin()->second.lvl_text().val().value());
  }
  // The paragraphs name 7, 2 and 7. Instance 7 leads to definition 2, "two", and instance 2 to
  // definition 7, "seven".
  EXPECT_EQ(texts, (std::vector<std::string>{"two", "seven", "two"}));
}

// The package's ids go to the definitions and to the styles that their levels name in the order
// of their keys, never in a map's, which changes from run to run: one file makes one model.
TEST_F(NumberingHandlersTest, OneFileMakesTheSameIdsOnEveryImport) {
  std::string numbering = "<w:numbering " + kWordNs + ">";
  std::string styles = "<w:styles " + kWordNs + ">";
  // Twelve definitions have the ids 0 to 11, so some have two digits. InKeyOrder compares lengths
  // first and so puts "10" after "9", where a plain text order would put it between "1" and "2".
  constexpr int kDefinitions = 12;
  for (int definition = 0; definition < kDefinitions; ++definition) {
    numbering += fmt::format(R"(<w:abstractNum w:abstractNumId="{}">)", definition);
    for (int level = 0; level < 9; ++level) {
      // The arguments are numbered because both are used twice: level 2 of definition 3 gets the
      // style S3L2 and the text "3.2". The style written below must spell the same id.
      numbering += fmt::format(
          R"(<w:lvl w:ilvl="{0}"><w:pStyle w:val="S{1}L{0}"/><w:lvlText w:val="{1}.{0}"/></w:lvl>)",
          level, definition);
      styles +=
          fmt::format(R"(<w:style w:type="paragraph" w:styleId="S{}L{}"/>)", definition, level);
    }
    // Instances count from 1, since an instance 0 would keep its id and take no part in what is
    // tested. Instance 4, for example, uses definition 3.
    numbering +=
        fmt::format(R"(</w:abstractNum><w:num w:numId="{}"><w:abstractNumId w:val="{}"/></w:num>)",
                    definition + 1, definition);
  }
  numbering += "</w:numbering>";
  styles += "</w:styles>";
  // Each definition's id, then its levels' texts and style ids, in the order of those ids.
  const auto import = [&] {
    Result result =
        Import({.document_xml = DocumentXml("<w:p/>"),
                .parts = {{"word/numbering.xml", std::string(reltype::kNumbering), numbering},
                          {"word/styles.xml", std::string(reltype::kStyles), styles}}});
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    std::vector<std::string> model;
    // Without a document the list stays empty, and the size assertion on the first import then
    // stops the test.
    if (!result.document) return model;
    const model::CTNumbering& definitions = result.document->numberings();
    // Copied into a sorted map, because the order of the model's own map varies and would make
    // equal models look different.
    const std::map<std::string, model::CTAbstractNum> in_order(definitions.abstract_num().begin(),
                                                               definitions.abstract_num().end());
    for (const auto& [id, definition] : in_order) {
      model.push_back(id);
      const std::map<std::string, model::CTLvlWml> levels(definition.lvl().begin(),
                                                          definition.lvl().end());
      for (const auto& [ilvl, level] : levels) {
        // Text and style id share one entry: the text tells which level was written, and the id
        // tells what its style was given. A level that swapped ids with another would change the
        // list.
        model.push_back(level.lvl_text().val().value() + " " + level.p_style().val().value());
      }
    }
    const std::map<std::string, model::CTNum> instances(definitions.num().begin(),
                                                        definitions.num().end());
    for (const auto& [id, instance] : instances) {
      model.push_back(id + " " + instance.abstract_num_id().val().value());
    }
    return model;
  };
  const std::vector<std::string> first = import();
  // Each definition takes ten entries, its id and nine levels, and each instance one more: 12 * 10
  // + 12 = 132.
  ASSERT_EQ(first.size(), kDefinitions * (1 + 9) + kDefinitions);
  for (int definition = 0; definition < kDefinitions; ++definition) {
    // Entry definition * 10 + 1 is level 0 of that definition, and the part before the space is
    // its text, so definition 3 must show "3.0" at entry 31. This holds only if the new ids,
    // sorted as text, follow the order of the written ones.
    EXPECT_EQ(first[definition * 10 + 1].substr(0, first[definition * 10 + 1].find(' ')),
              fmt::format("{}.0", definition));
  }
  // The import is repeated twice, since a single repetition could meet the same map order by
  // chance.
  EXPECT_EQ(import(), first);
  EXPECT_EQ(import(), first);
}

// Each case fills level 0 of a single definition and checks which values are present as well as
// what they are.
TEST_F(NumberingHandlersTest, LevelsKeepTheirTextsTypesAndLegacyMeasures) {
  struct Case {
    std::string level;  // Inside the w:lvl of level 0.
    std::string type;   // The w:val of w:multiLevelType.
    // No value means that w:val is absent, which the model keeps apart from a w:val that is
    // present and empty.
    std::optional<std::string> text;
    bool null_text;
    std::optional<double> space;
    std::optional<double> indent;
    model::STMultiLevelType multi_level;
  };
  // Measures come out in twentieths of a point: 1in gives 1440 and 0.5pt gives 10. A bare number
  // is taken as it stands and loses its fraction, so 12.9 gives 12. The level type matches by
  // exact case, so "HybridMultilevel" falls back to the default just as the unknown "bullet" does.
  const Case cases[] = {
      {R"(<w:lvlText w:val="%1.%2."/><w:legacy w:legacy="1" w:legacySpace="720"/>)",
       "hybridMultilevel", "%1.%2.", false, 720, std::nullopt,
       model::STMultiLevelType_hybridMultilevel},
      {R"(<w:lvlText w:val="" w:null="on"/><w:legacy w:legacySpace="12.9" w:legacyIndent="-10"/>)",
       "HybridMultilevel", "", true, 12, -10, model::STMultiLevelType_PBDEFAULT},
      {R"(<w:lvlText w:null="0"/><w:legacy w:legacySpace="1in" w:legacyIndent="0.5pt"/>)", "bullet",
       std::nullopt, false, 1440, 10, model::STMultiLevelType_PBDEFAULT},
  };
  for (const Case& test : cases) {
    // No w:num uses the definition; it has to be kept all the same.
    const std::string numbering =
        "<w:numbering " + kWordNs +
        R"(><w:abstractNum w:abstractNumId="1"><w:multiLevelType w:val=")" + test.type +
        R"("/><w:lvl w:ilvl="0">)" + test.level + R"(</w:lvl></w:abstractNum></w:numbering>)";
    const std::shared_ptr<core::doc::Document> document = ImportNumbering(numbering);
    ASSERT_NE(document, nullptr);
    const model::CTNumbering& definitions = document->numberings();
    ASSERT_EQ(definitions.abstract_num_size(), 1) << test.level;
    const model::CTAbstractNum& definition = definitions.abstract_num().begin()->second;
    EXPECT_EQ(definition.multi_level_type().val(), test.multi_level) << test.type;
    const model::CTLvlWml& level = definition.lvl().begin()->second;
    // Presence is checked apart from the value, because an unset text also reads as an empty
    // string. The same holds for the measures below, which read as 0 when unset.
    EXPECT_EQ(level.lvl_text().has_val(), test.text.has_value()) << test.level;
    EXPECT_EQ(level.lvl_text().val().value(), test.text.value_or("")) << test.level;
    EXPECT_EQ(level.lvl_text().null().value(), test.null_text) << test.level;
    EXPECT_EQ(level.legacy().has_legacy_space(), test.space.has_value()) << test.level;
    EXPECT_EQ(level.legacy().legacy_space().value(), test.space.value_or(0)) << test.level;
    EXPECT_EQ(level.legacy().has_legacy_indent(), test.indent.has_value()) << test.level;
    EXPECT_EQ(level.legacy().legacy_indent().value(), test.indent.value_or(0)) << test.level;
  }
}

// A measure that is none costs that measure, not the level, nor the numbering of the document.
TEST_F(NumberingHandlersTest, ALegacyMeasureThatIsNoneIsLeftOut) {
  // Each pair joins one measure that cannot be read with one that can, and the good one is 5 each
  // time. The last pair shows a limit of the space alone: -10 is refused there, while the test
  // above accepts it as an indent.
  const std::string kLegacies[] = {
      R"(w:legacySpace="wide" w:legacyIndent="5")", R"(w:legacySpace="5" w:legacyIndent="--1")",
      R"(w:legacySpace="5" w:legacyIndent="2em")", R"(w:legacySpace="-10" w:legacyIndent="5")"};
  for (const std::string& legacy : kLegacies) {
    const std::string numbering =
        "<w:numbering " + kWordNs +
        R"(><w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:legacy w:legacy="1" )" +
        legacy + R"(/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="1"/>)" +
        "</w:num></w:numbering>";
    const std::shared_ptr<core::doc::Document> document = ImportNumbering(numbering);
    ASSERT_NE(document, nullptr);
    const model::CTNumbering& definitions = document->numberings();
    ASSERT_EQ(definitions.num_size(), 1) << legacy;
    ASSERT_EQ(definitions.abstract_num_size(), 1) << legacy;
    const model::CTLvlLegacy& kept =
        definitions.abstract_num().begin()->second.lvl().begin()->second.legacy();
    EXPECT_TRUE(kept.legacy().value()) << legacy;
    // The two flags add up to 1 only if exactly one measure was kept.
    EXPECT_EQ(kept.has_legacy_space() + kept.has_legacy_indent(), 1) << legacy;
    // An unset measure reads as 0, so the sum is 5 only if the good one is what remains.
    EXPECT_EQ(kept.legacy_space().value() + kept.legacy_indent().value(), 5) << legacy;
  }
}

TEST_F(NumberingHandlersTest, TheFirstFontOfANameWinsWhole) {
  // Names are compared exactly, so "a " with its small letter and trailing space is a font apart
  // from "A". The two fonts without a name share the empty key. Neither embedded face of B has an
  // r:id, so both stay in the model.
  const std::string fonts =
      "<w:fonts " + kWordNs +
      R"(><w:font w:name="A"><w:charset w:val="01"/><w:charset w:val="02"/></w:font>)"
      R"(<w:font w:name="A"><w:pitch w:val="fixed"/><w:family w:val="Roman"/></w:font>)"
      R"(<w:font w:name="a "><w:family w:val="roman"/></w:font>)"
      R"(<w:font><w:pitch w:val="variable"/></w:font><w:font><w:pitch w:val="fixed"/></w:font>)"
      R"(<w:font w:name="B"><w:notTrueType w:val="TRUE"/><w:embedRegular w:subsetted="TRUE"/>)"
      R"(<w:embedBold w:subsetted="on"/></w:font></w:fonts>)";
  Result result =
      Import({.document_xml = DocumentXml("<w:p/>"),
              .parts = {{"word/fontTable.xml", std::string(reltype::kFontTable), fonts}}});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const model::CTFontsList& list = result.document->fonts();
  // Six fonts are written; the second "A" and the second nameless one give way, leaving "A", "a ",
  // the nameless one and "B".
  ASSERT_EQ(list.font_size(), 4);
  // On/off values match exactly.
  const model::CTFontWml& exact = list.font().at("B");
  // "TRUE" is read as a value, namely false. Had it been dropped as unreadable, OnProcessEnd would
  // have found no value and filled in true.
  EXPECT_FALSE(exact.not_true_type().val().value());
  EXPECT_FALSE(exact.embed_regular().subsetted().value());
  EXPECT_TRUE(exact.embed_bold().subsetted().value());
  const model::CTFontWml& first = list.font().at("A");
  // Within one font the later of two repeated elements counts, although between fonts of one name
  // the first does.
  EXPECT_EQ(first.charset().val().value(), "02");
  // The second "A" had a pitch and a family. Their absence shows that it was ignored as a whole
  // and not merged into the first.
  EXPECT_FALSE(first.has_pitch());
  EXPECT_FALSE(first.has_family());
  EXPECT_EQ(list.font().at("a ").family().val(), model::STFontFamilyWml_roman);
  ASSERT_TRUE(list.font().contains(""));
  EXPECT_FALSE(list.font().at("").has_name());
  // The first nameless font is variable and the second fixed, so this tells which of the two was
  // kept.
  EXPECT_EQ(list.font().at("").pitch().val(), model::STPitch_variable);
}

// The numbering's own reading rules hold although the part is mapped whole: the first of an id
// counts, on/off values match exactly, justification and numbers read as the word import reads
// them, and a value that names nothing is left out.
TEST_F(NumberingHandlersTest, KeepsItsOwnReadingRules) {
  struct Case {
    std::string content;
    std::string expected;  // The only definition, with the ids that the import gave left out.
  };
  // In the expected text, empty braces stand for a field that is present with its default value:
  // "ilvl { }" is level 0, and "tentative { }" is a flag that was written but reads as false. A
  // field that was left out, such as the legacy space of "10px", does not appear at all.
  const Case kCases[] = {
      // Of two levels of one number, and a level without one, which is level 0, the first.
      {R"(<w:lvl w:ilvl="0"><w:start w:val="1"/></w:lvl><w:lvl w:ilvl="00"><w:start w:val="2"/>)"
       R"(</w:lvl><w:lvl><w:start w:val="3"/></w:lvl>)",
       "0: start { val { value: 1 } } ilvl { }"},
      {R"(<w:lvl w:ilvl="x"><w:start w:val="4"/></w:lvl><w:lvl w:ilvl="0"><w:start w:val="5"/>)"
       R"(</w:lvl>)",
       "0: start { val { value: 4 } } ilvl { }"},
      // Leading decimals, start and end, exact on/off values and padded template codes.
      {R"(<w:lvl w:ilvl="1" w:tplc="1234567" w:tentative="True"><w:start w:val=" 3x"/>)"
       R"(<w:lvlJc w:val="end"/></w:lvl>)",
       "1: start { val { value: 3 } } lvl_jc { val: STJcWml_right } ilvl { value: 1 } "
       "tplc { value: \"01234567\" } tentative { }"},
      {R"(<w:lvl w:ilvl="2" w:tplc="" w:tentative="on"><w:lvlJc w:val="start"/>)"
       R"(<w:lvlText w:val="" w:null="True"/><w:isLgl w:val="TRUE"/></w:lvl>)",
       "2: is_lgl { val { } } lvl_text { val { } null { } } lvl_jc { val: STJcWml_left } "
       "ilvl { value: 2 } tplc { value: \"00000000\" } tentative { value: true }"},
      {R"(<w:lvl w:ilvl="3"><w:legacy w:legacy="1" w:legacySpace="10px" w:legacyIndent="-5"/>)"
       R"(</w:lvl>)",
       "3: legacy { legacy { value: true } legacy_indent { value: -5 } } ilvl { value: 3 }"},
  };
  for (const Case& test : kCases) {
    // Every case is followed by a second definition of id 1, whose level starts at 9, and by a
    // second instance of id 1 that names definition 2. If a later entry replaced an earlier one,
    // either the start value or the reference checked below would differ.
    const std::string numbering =
        "<w:numbering " + kWordNs + R"(><w:abstractNum w:abstractNumId="1">)" + test.content +
        R"(</w:abstractNum><w:abstractNum w:abstractNumId="1">)"
        R"(<w:lvl w:ilvl="0"><w:start w:val="9"/></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="2"/></w:num>)"
        "</w:numbering>";
    const std::shared_ptr<core::doc::Document> document = ImportNumbering(numbering);
    ASSERT_NE(document, nullptr);
    const model::CTNumbering& definitions = document->numberings();
    ASSERT_EQ(definitions.abstract_num_size(), 1) << test.content;
    ASSERT_EQ(definitions.num_size(), 1) << test.content;
    const model::CTNum& instance = definitions.num().begin()->second;
    // Ties the surviving instance to the surviving definition under its new id. The second
    // instance names a definition that the part does not contain.
    EXPECT_EQ(instance.abstract_num_id().val().value(), definitions.abstract_num().begin()->first);
    std::string levels;
    // Each case is meant to leave a single level, so the map's order has no effect on the text; a
    // second level would lengthen it and fail the comparison.
    for (const auto& [key, level] : definitions.abstract_num().begin()->second.lvl()) {
      levels += key + ": " + level.ShortDebugString();
    }
    EXPECT_EQ(levels, test.expected) << test.content;
  }
}

// Of the overrides of one level in an instance the first counts, where one without a level, or
// with one that is no number, overrides level 0; of the picture bullets of one id the first counts.
TEST_F(NumberingHandlersTest, TheFirstOverrideAndPictureBulletOfALevelOrIdCount) {
  // The first bullet has a picture and the second none, which tells them apart afterwards. Each
  // override has a start value of its own for the same reason.
  const std::string numbering =
      "<w:numbering " + kWordNs +
      R"(><w:numPicBullet w:numPicBulletId="1"><w:pict/></w:numPicBullet>)"
      R"(<w:numPicBullet w:numPicBulletId="1"/>)"
      R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"/></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="1"/>)"
      R"(<w:lvlOverride><w:startOverride w:val="4"/></w:lvlOverride>)"
      R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride>)"
      R"(<w:lvlOverride w:ilvl="1"><w:startOverride w:val="6"/></w:lvlOverride>)"
      R"(<w:lvlOverride w:ilvl="x"><w:startOverride w:val="7"/></w:lvlOverride>)"
      R"(<w:lvlOverride w:ilvl="01"><w:startOverride w:val="8"/></w:lvlOverride>)"
      "</w:num></w:numbering>";
  const std::shared_ptr<core::doc::Document> document = ImportNumbering(numbering);
  ASSERT_NE(document, nullptr);
  const model::CTNumbering& definitions = document->numberings();
  ASSERT_EQ(definitions.num_pic_bullet_size(), 1);
  EXPECT_TRUE(definitions.num_pic_bullet().begin()->second.has_pict());
  ASSERT_EQ(definitions.num_size(), 1);
  // A sorted map, so that the comparison does not depend on the order in which the model hands out
  // its overrides.
  std::map<std::string, int32_t> overrides;
  for (const auto& [key, level] : definitions.num().begin()->second.lvl_override()) {
    overrides[key] = level.start_override().val().value();
  }
  // The overrides starting at 4, 5 and 7 all fall on level 0, where 4 comes first. Those starting
  // at 6 and 8 fall on level 1, because "01" is read as the number 1, and 6 comes first.
  EXPECT_EQ(overrides, (std::map<std::string, int32_t>{{"0", 4}, {"1", 6}}));
}

// A template code that is no code costs that code, not the numbering.
TEST_F(NumberingHandlersTest, ATemplateCodeThatIsNoCodeIsLeftOut) {
  // One code has letters that are no hexadecimal digits, the other has nine digits where a code
  // has eight. Shorter codes are padded instead, as the reading rules above show for "1234567".
  for (const std::string_view code : {"XYZ", "123456789"}) {
    const std::string numbering =
        "<w:numbering " + kWordNs + R"(><w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0" )" +
        "w:tplc=\"" + std::string(code) + R"("/></w:abstractNum></w:numbering>)";
    const std::shared_ptr<core::doc::Document> document = ImportNumbering(numbering);
    ASSERT_NE(document, nullptr);
    const model::CTNumbering& definitions = document->numberings();
    ASSERT_EQ(definitions.abstract_num_size(), 1) << code;
    const model::CTAbstractNum& definition = definitions.abstract_num().begin()->second;
    // The level itself must survive the loss of its code.
    ASSERT_EQ(definition.lvl_size(), 1) << code;
    // The code has to be absent, which differs from the empty code above that becomes eight zeros.
    EXPECT_FALSE(definition.lvl().begin()->second.has_tplc()) << code;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
