// The body, paragraph, run and inline handlers, through whole imports.
#include "collab/ooxml/io/wordprocessing/importer/handler/body/paragraph_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using testing::DocumentXml;
using testing::MainText;
using testing::RunProperties;

// Offsets in these tests count UTF-16 units of the main text, and properties are found by the end
// of their range, one past its last character: the paragraph of "x\r" is found at 2.
class BodyHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  // ImportFeatureManager is one instance for the process, so the insertion made before the suite's
  // first test holds for all the tests that follow.
  static void SetUpTestSuite() {
    ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  }

  // `prefix` has to be the one that `body` writes its elements with, since DocumentXml builds the
  // document around the body with it. The default suits every body here that is written with "w:".
  std::shared_ptr<core::doc::Document> ImportBody(std::string_view body,
                                                  std::string_view prefix = "w") {
    Result result = Import({.document_xml = DocumentXml(body, prefix)});
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot stand
    // in a function that returns the document. After a failed import the test therefore goes on
    // with whatever document the result holds.
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    return result.document;
  }
};

TEST_F(BodyHandlersTest, WritesTheCharactersOfRuns) {
  struct Case {
    std::string body;
    std::u16string text;
  };
  const Case cases[] = {
      {"<w:p/>", u"\r\u000F"},
      {"<w:p><w:r><w:t xml:space=\"preserve\"> a b </w:t></w:r></w:p>", u" a b \r\u000F"},
      // A line feed or carriage return in the text would stand for structure.
      {"<w:p><w:r><w:t>a\nb\r\nc&#13;d</w:t></w:r></w:p>", u"a b c d\r\u000F"},
      {"<w:p><w:r><w:t>a&amp;b&lt;c</w:t><w:t>d</w:t></w:r></w:p>", u"a&b<cd\r\u000F"},
      {"<w:p><w:r><w:t>\xF0\x9F\x98\x80</w:t></w:r></w:p>", u"\U0001F600\r\u000F"},
      {"<w:p><w:r><w:tab/><w:br/><w:br w:type=\"page\"/><w:br w:type=\"column\"/><w:cr/>"
       "<w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/>"
       "<w:sym w:char=\"zz\"/></w:r></w:p>",
       u"\t\v\f\u000E\v\u2011\u00AD\uF04A\r\u000F"},
      {"<w:p><w:r><w:separator/><w:continuationSeparator/><w:footnoteRef/></w:r></w:p>",
       u"\u001F\u001F\u001F\r\u000F"},
      // Characters directly in a paragraph or a run are not text.
      {"<w:p>x<w:r>y<w:t>z</w:t></w:r></w:p>", u"z\r\u000F"},
      // An empty body gets the paragraph that its final section break closes.
      {"", u"\r\u000F"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(MainText(*ImportBody(test.body)), test.text) << test.body;
  }
}

TEST_F(BodyHandlersTest, GivesRunsAndMarksTheirProperties) {
  // The w:rPr inside w:pPr belongs to the paragraph mark, the one in the run to its text. The
  // break stands inside the bold run, so it has to show both that run's properties and its own.
  const auto document = ImportBody(
      "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:i/></w:rPr></w:pPr>"
      "<w:r><w:rPr><w:b/></w:rPr><w:t>AB</w:t><w:br w:clear=\"all\"/></w:r>"
      "<w:r><w:t>C</w:t></w:r></w:p>");
  ASSERT_EQ(MainText(*document), u"AB\vC\r\u000F");
  // The positions are A 0, B 1, \v 2, C 3 and \r 4. The range ends at 5 and so leaves out the
  // section mark.
  const std::vector<model::CTRPrWml> runs = RunProperties(*document, 0, 5);
  EXPECT_TRUE(runs[0].has_b() && runs[1].has_b() && runs[2].has_b());
  // A placeholder with a clearing comes from the break's own run, and the bold checked above from
  // the run around it: the two are merged at position 2, neither replacing the other.
  EXPECT_TRUE(runs[2].is_placeholder());
  EXPECT_EQ(runs[2].br_clear(), model::STBrClear_all);
  EXPECT_FALSE(runs[3].has_b());
  // The paragraph mark takes the mark's run properties.
  EXPECT_TRUE(runs[4].is_placeholder());
  EXPECT_TRUE(runs[4].has_i());
  // The paragraph mark stands at 4, so the paragraph ends at 5.
  const model::CTPPr* paragraph = document->paragraphs().Find(5);
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->jc().val(), model::STJcWml_center);
  // The mark's run properties are moved, not copied: they were found at position 4 and must not
  // remain in the paragraph's properties too.
  EXPECT_FALSE(paragraph->has_r_pr());
}

TEST_F(BodyHandlersTest, EndsSectionsAtTheirParagraphsAndTheBody) {
  const auto document = ImportBody(
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"100\"/></w:sectPr></w:pPr></w:p>"
      // Only a paragraph directly in a section can end it.
      "<w:footnote w:id=\"1\"><w:p><w:pPr><w:sectPr/></w:pPr></w:p></w:footnote>"
      "<w:p/><w:sectPr><w:pgSz w:w=\"200\"/></w:sectPr>");
  const std::u16string text = MainText(*document);
  // One section mark comes from the first paragraph and one from the body's end. A third would
  // mean that the w:sectPr inside the footnote had ended a section.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\u000F'), 2)
      << std::string(text.begin(), text.end());
  ASSERT_EQ(text.substr(0, 2), u"\r\u000F");
  const model::CTSectPr* first = document->sections().Find(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pg_sz().w().value(), 100);
  // The last section ends where the text does, so its key is the length of the whole text.
  const model::CTSectPr* last = document->sections().Find(static_cast<int64_t>(text.size()));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->pg_sz().w().value(), 200);
  // The paragraph keeps no section properties of its own.
  EXPECT_FALSE(document->paragraphs().Find(1)->has_sect_pr());
}

TEST_F(BodyHandlersTest, TracksChangesAroundRunsWhereverTheyStand) {
  const auto document = ImportBody(
      "<w:p><w:ins w:id=\"1\" w:author=\"Ann\" w:date=\"2021-03-04T05:06:07Z\">"
      "<w:r><w:t>new</w:t></w:r></w:ins>"
      "<w:hyperlink><w:del w:id=\"2\"><w:r><w:delText>old</w:delText></w:r></w:del></w:hyperlink>"
      "<w:r><w:t>live</w:t></w:r></w:p>");
  // The hyperlink is a field, whose result holds the deletion.
  ASSERT_EQ(MainText(*document), u"new\u0013HYPERLINK\u0014old\u0015live\r\u000F");
  // Each tuple is start, end, type and author, with the end exclusive. "new" fills 0 to 3, the
  // field's opening mark stands at 3, HYPERLINK fills 4 to 13 and the separator stands at 13, so
  // "old" fills 14 to 17. The deletion names no author, which reads as an empty string.
  std::vector<std::tuple<int64_t, int64_t, model::STRevisionType, std::string>> ranges;
  for (const auto& range : document->revision_ranges().FindAllRanges()) {
    ranges.emplace_back(range.start, range.end, range.value->type(), range.value->author().value());
  }
  // Sorted by start, so that the comparison does not depend on the order in which the ranges are
  // listed.
  std::ranges::sort(ranges);
  EXPECT_EQ(ranges, (decltype(ranges){{0, 3, model::STRevisionType_runIns, "Ann"},
                                      {14, 17, model::STRevisionType_runDel, ""}}));
}

TEST_F(BodyHandlersTest, ReadsAttributesWhateverTheirPrefix) {
  // Each {0} is replaced by the prefix, on elements and attributes alike. The w:char value is
  // hexadecimal: 41 is U+0041, the letter A.
  const std::string body =
      "<{0}:p><{0}:pPr><{0}:jc {0}:val=\"right\"/></{0}:pPr><{0}:r><{0}:rPr><{0}:b/></{0}:rPr>"
      "<{0}:t>x</{0}:t><{0}:br {0}:type=\"page\"/><{0}:sym {0}:font=\"F\" {0}:char=\"41\"/>"
      "</{0}:r></{0}:p>";
  // fmt::runtime is needed because the format string is a variable, which cannot be checked at
  // compile time.
  const auto usual = ImportBody(fmt::format(fmt::runtime(body), "w"), "w");
  const auto other = ImportBody(fmt::format(fmt::runtime(body), "ns0"), "ns0");
  EXPECT_EQ(MainText(*usual), u"x\fA\r\u000F");
  EXPECT_EQ(MainText(*other), MainText(*usual));
  const auto usual_runs = RunProperties(*usual, 0, 4);
  const auto other_runs = RunProperties(*other, 0, 4);
  for (size_t i = 0; i < usual_runs.size(); ++i) {
    // DebugString prints all the set fields, so a property lost or added under the other prefix
    // shows up even though no field is named here.
    EXPECT_EQ(other_runs[i].DebugString(), usual_runs[i].DebugString()) << i;
  }
  EXPECT_EQ(other->paragraphs().Find(4)->DebugString(), usual->paragraphs().Find(4)->DebugString());
}

// Of a markup-compatibility block, the branch taken is read, and the other is not, wherever the
// block stands.
TEST_F(BodyHandlersTest, ReadsTheChoiceOrItsFallbackNotBoth) {
  // A block around `chosen` and `fallback` whose choice requires the namespace `uri`.
  const auto block = [](std::string_view chosen, std::string_view fallback,
                        std::string_view uri =
                            "http://schemas.microsoft.com/office/word/2010/wordml") {
    // The choice requires the prefix x, which is bound to `uri`: the namespace decides which
    // branch is taken, not the spelling of the prefix.
    return fmt::format(
        R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
        R"(<mc:Choice xmlns:x="{}" Requires="x">{}</mc:Choice><mc:Fallback>{}</mc:Fallback>)"
        "</mc:AlternateContent>",
        uri, chosen, fallback);
  };
  const std::string kBlock =
      block("<w:r><w:t>CHOSEN</w:t></w:r>", "<w:r><w:t>FALLBACK</w:t></w:r>");
  // Nothing understands "urn:unknown", so this block has to give its fallback.
  const std::string kUnknown =
      block("<w:r><w:t>CHOSEN</w:t></w:r>", "<w:r><w:t>FALLBACK</w:t></w:r>", "urn:unknown");
  // The block stands in turn around a run, inside a run and around a whole paragraph. The last
  // case puts runs on both sides of it, to show that the chosen content lands in its place and
  // that reading resumes after the block.
  const struct {
    std::string body;
    std::u16string text;
  } kCases[] = {
      {"<w:p>" + kBlock + "</w:p>", u"CHOSEN\r\u000F"},
      {"<w:p><w:r>" + block("<w:t>CHOSEN</w:t>", "<w:t>FALLBACK</w:t>") + "</w:r></w:p>",
       u"CHOSEN\r\u000F"},
      {block("<w:p><w:r><w:t>CHOSEN</w:t></w:r></w:p>",
             "<w:p><w:r><w:t>FALLBACK</w:t></w:r></w:p>"),
       u"CHOSEN\r\u000F"},
      {"<w:p>" + kUnknown + "</w:p>", u"FALLBACK\r\u000F"},
      {"<w:p><w:r><w:t>a</w:t></w:r>" + kBlock + "<w:r><w:t>b</w:t></w:r></w:p>",
       u"aCHOSENb\r\u000F"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(MainText(*ImportBody(test.body)), test.text) << test.body;
  }
}

// A paragraph reads start and end as left and right, as a table does.
TEST_F(BodyHandlersTest, ReadsStartAndEndAsLeftAndRight) {
  // "both" has the same name in the model and passes through as it is, beside the two values that
  // are mapped.
  const struct {
    std::string_view val;
    model::STJcWml expected;
  } kCases[] = {
      {"start", model::STJcWml_left}, {"end", model::STJcWml_right}, {"both", model::STJcWml_both}};
  for (const auto& test : kCases) {
    const auto document = ImportBody(fmt::format(
        R"(<w:p><w:pPr><w:jc w:val="{}"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>)", test.val));
    EXPECT_EQ(document->paragraphs().FindUpper(0).value().jc().val(), test.expected) << test.val;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
