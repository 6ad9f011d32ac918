/*
 * Checks how the children of w:settings become one settings message. Walk wraps a fragment in
 * w:settings and runs it through the element walk, and SettingsObserver takes the message that
 * comes out at the end. One test holds that message against what MapElement makes of the same XML,
 * and another holds it against texts written out by hand. The last imports a whole package, since
 * style ids are settled between parts and a walk of one element cannot show that.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/settings/settings_elements.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/element_walk.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Takes the settings that the settings part submits.
class SettingsObserver final : public committer::ScopeObserver {
 public:
  // Returns true only when a settings message was really taken. Messages under other names are
  // declined untouched, so a walk may submit more than the settings without disturbing the result.
  bool OnMessage(std::string_view name, MessagePtr& message) override {
    if (name != "settings") return false;
    settings = committer::TakeAs<model::CTSettings>(message);
    return settings != nullptr;
  }
  // Stays null until a message arrives under "settings", which is how Walk tells that nothing was
  // submitted.
  std::unique_ptr<model::CTSettings> settings;
};

// Returns a copy, because the message belongs to the observer and goes away with it at the end of
// the call.
model::CTSettings Walk(std::string_view children) {
  SettingsObserver observer;
  // The children go in as an argument and not as part of the format string, so braces inside them,
  // as in the w15:docId value, are kept as they are.
  testing::WalkElements(SettingsElements(), fmt::format("<w:settings>{}</w:settings>", children),
                        observer);
  // A failed EXPECT does not leave the function, so the return below still has to handle null. The
  // caller then goes on with an empty message and its own comparison fails too, instead of the
  // test crashing.
  EXPECT_NE(observer.settings, nullptr);
  return observer.settings ? *observer.settings : model::CTSettings();
}

// Every child and attribute, each once, as a producer writes them.
constexpr std::string_view kEverySetting =
    R"(<w:writeProtection w:recommended="1" w:cryptAlgorithmSid="4" w:hash="aGFzaA=="/>)"
    R"(<w:view w:val="web"/><w:zoom w:val="bestFit" w:percent="120"/>)"
    R"(<w:removePersonalInformation/><w:alignBordersAndEdges w:val="0"/>)"
    R"(<w:activeWritingStyle w:lang="en-US" w:vendorID="64" w:dllVersion="131078" )"
    R"(w:nlCheck="1" w:checkStyle="0" w:appName="MSWord"/>)"
    R"(<w:activeWritingStyle w:lang="de-DE" w:vendorID="65" w:nlCheck="0"/>)"
    R"(<w:proofState w:spelling="clean" w:grammar="dirty"/><w:formsDesign/>)"
    R"(<w:attachedTemplate r:id="rId9"/><w:linkStyles/>)"
    R"(<w:stylePaneFormatFilter w:val="3F01" w:allStyles="1" w:customStyles="0" )"
    R"(w:latentStyles="0" w:stylesInUse="1" w:headingStyles="1" w:numberingStyles="0" )"
    R"(w:tableStyles="0" w:directFormattingOnRuns="1" w:directFormattingOnParagraphs="1" )"
    R"(w:directFormattingOnNumbering="1" w:directFormattingOnTables="0" w:clearFormatting="1" )"
    R"(w:top3HeadingStyles="1" w:visibleStyles="0" w:alternateStyleNames="0"/>)"
    R"(<w:stylePaneSortMethod w:val="basedOn"/><w:documentType w:val="letter"/>)"
    R"(<w:mailMerge><w:mainDocumentType w:val="formLetters"/></w:mailMerge>)"
    R"(<w:revisionView w:markup="0" w:comments="1" w:insDel="0" w:formatting="1" )"
    R"(w:inkAnnotations="0"/><w:trackRevisions/>)"
    R"(<w:documentProtection w:edit="readOnly" w:enforcement="1"/>)"
    R"(<w:defaultTabStop w:val="720"/><w:autoHyphenation/><w:consecutiveHyphenLimit w:val="3"/>)"
    R"(<w:hyphenationZone w:val="1in"/><w:summaryLength w:val="50"/>)"
    R"(<w:clickAndTypeStyle w:val="Normal"/><w:defaultTableStyle w:val="TableGrid"/>)"
    R"(<w:bookFoldPrintingSheets w:val="4"/><w:drawingGridHorizontalSpacing w:val="180"/>)"
    R"(<w:drawingGridVerticalSpacing w:val="360"/>)"
    R"(<w:displayHorizontalDrawingGridEvery w:val="2"/>)"
    R"(<w:displayVerticalDrawingGridEvery w:val="2"/>)"
    R"(<w:drawingGridHorizontalOrigin w:val="1701"/><w:drawingGridVerticalOrigin w:val="1984"/>)"
    R"(<w:characterSpacingControl w:val="compressPunctuation"/>)"
    R"(<w:noLineBreaksAfter w:lang="ja-JP" w:val="$([{"/>)"
    R"(<w:noLineBreaksBefore w:lang="ja-JP" w:val="!%),."/>)"
    R"(<w:saveThroughXslt r:id="rId8" w:solutionID="s1"/><w:updateFields/>)"
    R"(<w:footnotePr><w:pos w:val="beneathText"/><w:numStart w:val="2"/></w:footnotePr>)"
    R"(<w:endnotePr><w:numFmt w:val="lowerRoman"/></w:endnotePr>)"
    R"(<w:compat><w:spaceForUL/><w:doNotExpandShiftReturn w:val="0"/><w:cachedColBalance/>)"
    R"(<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" )"
    R"(w:val="15"/><w:compatSetting w:name="overrideTableStyleFontSizeAndJustification" )"
    R"(w:uri="http://schemas.microsoft.com/office/word" w:val="1"/></w:compat>)"
    R"(<w:docVars><w:docVar w:name="a" w:val=" one "/><w:docVar w:name="b" w:val="two"/>)"
    R"(</w:docVars>)"
    R"(<w:rsids><w:rsidRoot w:val="00A1B2C3"/><w:rsid w:val="00A1B2C3"/><w:rsid w:val="0000ABCD"/>)"
    R"(</w:rsids>)"
    R"(<w:attachedSchema w:val="urn:one"/><w:attachedSchema w:val="urn:two"/>)"
    R"(<w:themeFontLang w:val="en-US" w:eastAsia="zh-CN" w:bidi="ar-SA"/>)"
    R"(<w:clrSchemeMapping w:bg1="light1" w:t1="dark1" w:bg2="light2" w:t2="dark2" )"
    R"(w:accent1="accent1" w:accent2="accent2" w:accent3="accent3" w:accent4="accent4" )"
    R"(w:accent5="accent5" w:accent6="accent6" w:hyperlink="hyperlink" )"
    R"(w:followedHyperlink="followedHyperlink"/>)"
    R"(<w:doNotAutoCompressPictures/><w:forceUpgrade/>)"
    R"(<w:captions><w:caption w:name="Figure" w:pos="below" w:chapNum="1" w:heading="2" )"
    R"(w:noLabel="0" w:numFmt="upperRoman" w:sep="emDash"/><w:caption w:name="Table"/>)"
    R"(<w:autoCaptions><w:autoCaption w:name="Excel" w:caption="Table"/></w:autoCaptions>)"
    R"(</w:captions>)"
    R"(<w:readModeInkLockDown w:actualPg="1" w:w="1024" w:h="768" w:fontSz="150"/>)"
    R"(<w:smartTagType w:namespaceuri="urn:schemas" w:name="place" w:url="http://a"/>)"
    R"(<w:doNotEmbedSmartTags/><w:decimalSymbol w:val="."/><w:listSeparator w:val=","/>)"
    R"(<w14:docId w14:val="1A2B3C4D"/><w15:chartTrackingRefBased/>)"
    R"(<w15:docId w15:val="{11111111-2222-3333-4444-555555555555}"/>)";

// Both sides start from the same wrapped text, so a child that the rows skip or read differently
// shows up as a difference between the two. A setting added to kEverySetting is covered here
// without writing its expected form.
TEST(SettingsElementsTest, ReadsEverySettingAsTheMappingDoes) {
  const model::CTSettings handled = Walk(kEverySetting);
  model::CTSettings mapped;
  testing::MapElement(fmt::format("<w:settings>{}</w:settings>", kEverySetting), mapped);
  // The mapping leaves the layout to an observer.
  mapped.mutable_layout()->set_val(model::STZuDocLayout_paged);
  EXPECT_EQ(handled.ShortDebugString(), mapped.ShortDebugString());
}

// Each case: some children of w:settings, and the text form of what the settings hold of them
// besides their layout.
struct SettingsCase {
  // Goes between the w:settings tags as it stands, so it may be empty or hold several siblings.
  std::string_view children;
  // Fields print in the order of the message's fields, not of the children: w:forceUpgrade stands
  // after w:captions in the last case, yet force_upgrade prints first.
  std::string_view expected;
};

// The numbers show the rounding in use. Percentages go to the nearest whole, halves away from
// zero: 12.5% gives 13 and -2.5 gives -3. A measure drops its fraction, so 720.9 gives 720, and
// -0.25in is -0.25 * 1440 = -360 twentieths of a point. Enumerated values match by exact case, so
// "Clean" falls back to dirty and "BestFit" leaves the zoom without a val. Short revision ids are
// padded to eight digits, A1B2 to 0000A1B2, while nine digits are refused. The first entry of a
// key wins even when the later one is better formed, as with the two captions named A.
TEST(SettingsElementsTest, KeepsTheFirstOfASettingAndEveryEntryOfAList) {
  const SettingsCase kCases[] = {
      {"", ""},
      // Of two zooms the first counts.
      {R"(<w:zoom w:percent="100"/><w:zoom w:percent="200"/>)", "zoom { percent { value: 100 } }"},
      {R"(<w:zoom w:percent="12.5%"/>)", "zoom { percent { value: 13 } }"},
      {R"(<w:zoom w:val="BestFit" w:percent="1e2"/>)", "zoom { }"},
      {R"(<w:attachedSchema w:val="a"/><w:attachedSchema w:val="b"/>)",
       R"(attached_schema { val { value: "a" } } attached_schema { val { value: "b" } })"},
      // Of entries keyed by a name the first with each name counts.
      {R"(<w:activeWritingStyle w:vendorID="1" w:lang="a"/><w:activeWritingStyle w:vendorID="1" )"
       R"(w:lang="b"/>)",
       R"(active_writing_style { key: "1" value { lang { value: "a" } vendor_id { value: "1" } )"
       R"(nl_check { } } })"},
      {R"(<w:compat><w:compatSetting w:val="1"/><w:compatSetting w:val="2"/><w:noLeading/>)"
       R"(<w:noLeading w:val="0"/></w:compat>)",
       R"(compat { no_leading { val { value: true } } compat_setting { key: "" value { val { )"
       R"(value: "1" } } } })"},
      // Defaults for what is missing or unknown.
      {R"(<w:proofState w:spelling="Clean"/><w:characterSpacingControl/>)"
       R"(<w:stylePaneSortMethod w:val="0003"/>)",
       "proof_state { spelling: STProof_dirty grammar: STProof_dirty } "
       "style_pane_sort_method { val: STStyleSort_0003 } "
       "character_spacing_control { val: STCharacterSpacing_doNotCompress }"},
      {R"(<w:clrSchemeMapping w:bg1="dark1" w:accent3="nothing"/>)",
       "clr_scheme_mapping { bg1: STWmlColorSchemeIndex_dark1 t1: STWmlColorSchemeIndex_dark1 "
       "bg2: STWmlColorSchemeIndex_light2 t2: STWmlColorSchemeIndex_dark2 "
       "accent1: STWmlColorSchemeIndex_accent1 accent2: STWmlColorSchemeIndex_accent2 "
       "accent3: STWmlColorSchemeIndex_accent3 accent4: STWmlColorSchemeIndex_accent4 "
       "accent5: STWmlColorSchemeIndex_accent5 accent6: STWmlColorSchemeIndex_accent6 "
       "hyperlink: STWmlColorSchemeIndex_hyperlink "
       "followed_hyperlink: STWmlColorSchemeIndex_followedHyperlink }"},
      // Measures: the vertical grid spacing alone may be negative, and what does not read is
      // left out.
      {R"(<w:defaultTabStop w:val="-720"/><w:hyphenationZone w:val="720.9"/>)"
       R"(<w:drawingGridHorizontalSpacing w:val="10px"/>)"
       R"(<w:drawingGridVerticalSpacing w:val="-0.25in"/><w:summaryLength w:val="-2.5"/>)",
       "default_tab_stop { } hyphenation_zone { val { value: 720 } } summary_length { val { "
       "value: -3 } } drawing_grid_horizontal_spacing { } drawing_grid_vertical_spacing { val { "
       "value: -360 } }"},
      // A revision id that is no id is left out, and a root without one lets the next count.
      {R"(<w:rsids><w:rsidRoot/><w:rsidRoot w:val="A1B2"/><w:rsidRoot w:val="00000001"/>)"
       R"(<w:rsid w:val="00a1b2c3"/><w:rsid w:val="123456789"/><w:rsid/></w:rsids>)",
       R"(rsids { rsid_root { val { value: "0000A1B2" } } rsid { val { value: "00a1b2c3" } } })"},
      {R"(<w:captions><w:caption w:name="A" w:pos="Below"/><w:caption w:name="A" w:pos="above"/>)"
       R"(<w:autoCaptions/><w:autoCaptions><w:autoCaption w:name="x"/></w:autoCaptions>)"
       R"(</w:captions><w:forceUpgrade/>)",
       R"(force_upgrade { value: true } captions { caption { key: "A" value { name { value: "A" )"
       R"(} } } auto_captions { } })"},
  };
  for (const SettingsCase& test : kCases) {
    model::CTSettings settings = Walk(test.children);
    // The layout is expected in every case, even for a w:settings without children.
    EXPECT_EQ(settings.layout().val(), model::STZuDocLayout_paged);
    // Cleared only after the check above, so that the expected texts need not repeat it and the
    // empty case can expect an empty text.
    settings.clear_layout();
    // The text form tells a field that is present but empty from one that is absent: a tab stop of
    // -720 must leave "default_tab_stop { }", not nothing. EXPECT lets the remaining cases run,
    // and the children name the one that failed.
    EXPECT_EQ(settings.ShortDebugString(), test.expected) << test.children;
  }
}

// Ends in a slash so that the kind of relationship can be appended. It is turned into a
// std::string where it is used, as a string_view has no + with a literal.
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The table styles that the settings and the tables name meet the style that they name.
TEST(SettingsElementsTest, NamesStylesAsTheStylesPartDoes) {
  // Comes before the import, because the last check reads the old table properties kept in
  // w:tblPrChange, which is a tracked change.
  ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  // The leading space parts the declarations from the element name, which they follow directly in
  // the formats below.
  const std::string word_ns = fmt::format(" {}", testing::kFragmentNamespaces);
  testing::WordImportTest import;
  // Four places name the style "Grid": the table, its properties before the tracked change, and
  // two settings. The styles part defines it once, under the name "Table Grid".
  const testing::WordImportTest::Result result = import.Import(testing::Package{
      .document_xml = testing::DocumentXml(
          R"(<w:tbl><w:tblPr><w:tblStyle w:val="Grid"/><w:tblPrChange w:id="1" w:author="A">)"
          R"(<w:tblPr><w:tblStyle w:val="Grid"/></w:tblPr></w:tblPrChange></w:tblPr>)"
          R"(<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>)"),
      .parts = {
          {"word/styles.xml", std::string(kRelationships) + "styles",
           fmt::format(R"(<w:styles{}><w:style w:type="table" w:styleId="Grid">)"
                       R"(<w:name w:val="Table Grid"/></w:style></w:styles>)",
                       word_ns)},
          {"word/settings.xml", std::string(kRelationships) + "settings",
           fmt::format(R"(<w:settings{}><w:defaultTableStyle w:val="Grid"/>)"
                       R"(<w:clickAndTypeStyle w:val="Grid"/></w:settings>)",
                       word_ns)},
      }});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  const core::doc::Document& document = *result.document;
  // The id given at import is not known beforehand, so the style is found by its name, which the
  // import keeps.
  std::string id;
  for (const auto& [key, style] : document.styles().style()) {
    if (style.name().val().value() == "Table Grid") id = style.style_id().value();
  }
  // Must stop the test here: an unset reference also reads as an empty string, so with an empty id
  // the comparisons below would pass although nothing was resolved.
  ASSERT_FALSE(id.empty());
  // Shows that the import gives the style an id of its own. If ids were kept, references copied
  // over unchanged would satisfy the checks below as well.
  EXPECT_NE(id, "Grid");
  EXPECT_EQ(document.settings().default_table_style().val().value(), id);
  EXPECT_EQ(document.settings().click_and_type_style().val().value(), id);
  // The properties lie on the mark that ends the table.
  const model::CTTbl* table = document.tables().Find(5);
  // Stops the test before the null pointer would be dereferenced.
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->tbl_pr().tbl_style().val().value(), id);
  // The former properties inside the tracked change need the same new id, or they would name a
  // style that the document does not have.
  EXPECT_EQ(table->tbl_pr().tbl_pr_change().tbl_pr().tbl_style().val().value(), id);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
