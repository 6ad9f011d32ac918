// Content controls at their four levels, through whole imports.
#include "collab/ooxml/io/wordprocessing/importer/handler/sdt/sdt_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using core::PlaceHolder;
using testing::DocumentXml;

class SdtHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  // The feature manager is a single shared instance and nothing here takes the features out again,
  // so they stay on for later suites in the same process. CTSdtHandler is built with kSdt; the
  // tests with w:ins and w:del need kRevision.
  static void SetUpTestSuite() {
    ImportFeatureManager::Instance().Insert(ImportFeature::kSdt);
    ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  }

  // Each record of the main text as "begin|end type level tag".
  std::vector<std::string> Records(std::string_view body) {
    Result result = Import({.document_xml = DocumentXml(body)});
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    std::vector<std::string> records;
    for (auto entry = result.document->sdts().FindUpper(0); entry; ++entry) {
      const model::EGSdtPr& record = entry.value();
      // A record sits one position after its mark, so the character before it must be the start or
      // end mark that its flag calls for.
      const char16_t mark = result.document->CharAt(entry.position() - 1);
      EXPECT_EQ(mark, record.is_begin().value() ? PlaceHolder::kSdtStart : PlaceHolder::kSdtEnd);
      // A start record has no properties, so its tag prints as nothing and the string ends in a
      // space, as in "begin 1 1 ".
      records.push_back(fmt::format("{} {} {} {}", record.is_begin().value() ? "begin" : "end",
                                    static_cast<int>(record.type().val()),
                                    record.nesting_level().value(),
                                    record.sdt_pr().tag().val().value()));
    }
    return records;
  }
};

std::string Sdt(std::string_view tag, std::string_view content) {
  return fmt::format(
      R"(<w:sdt><w:sdtPr><w:tag w:val="{}"/></w:sdtPr><w:sdtContent>{}</w:sdtContent></w:sdt>)",
      tag, content);
}

TEST_F(SdtHandlersTest, EachLevelAndDepthIsRecorded) {
  const std::string run = "<w:r><w:t>x</w:t></w:r>";
  const std::string cell = "<w:tc><w:p/></w:tc>";
  struct Case {
    std::string body;
    std::vector<std::string> records;
  };
  // The types print as 1 for block, 2 for run, 3 for cell and 4 for row. In the first case the
  // depth runs 1, 2, 3 and the ends come innermost first. The link and the insertion both hold
  // depth 1, which shows that the counter falls back between siblings. In the last case a control
  // directly in a cell is a block one again, since w:tc has no child row of its own.
  const Case cases[] = {
      {Sdt("b", "<w:p>" + Sdt("r", Sdt("rr", run)) + "</w:p>"),
       {"begin 1 1 ", "begin 2 2 ", "begin 2 3 ", "end 2 3 rr", "end 2 2 r", "end 1 1 b"}},
      // Runs stay runs inside a link or a tracked change.
      {"<w:p><w:hyperlink>" + Sdt("h", run) + "</w:hyperlink><w:ins w:id=\"1\">" + Sdt("i", run) +
           "</w:ins></w:p>",
       {"begin 2 1 ", "end 2 1 h", "begin 2 1 ", "end 2 1 i"}},
      {"<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid>" +
           Sdt("row", "<w:tr>" + Sdt("cell", cell) + "</w:tr>") + "</w:tbl><w:p/>",
       {"begin 4 1 ", "begin 3 2 ", "end 3 2 cell", "end 4 1 row"}},
      {"<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr><w:tc>" + Sdt("in cell", "<w:p/>") +
           "</w:tc></w:tr></w:tbl><w:p/>",
       {"begin 1 1 ", "end 1 1 in cell"}},
  };
  for (const Case& test : cases) EXPECT_EQ(Records(test.body), test.records) << test.body;
}

TEST_F(SdtHandlersTest, TracksChangesInsideAControlAmongRuns) {
  Result result = Import(
      {.document_xml = DocumentXml("<w:p>" +
                                   Sdt("r",
                                       "<w:del w:id=\"1\" w:author=\"Ann\"><w:r><w:delText>gone"
                                       "</w:delText></w:r></w:del><w:r><w:t>kept</w:t></w:r>") +
                                   "</w:p>")});
  ASSERT_TRUE(result.error.ok()) << result.error->ToString();
  // The position is looked up in the text because the control's start mark takes up characters
  // before the word.
  const int64_t gone = static_cast<int64_t>(testing::MainText(*result.document).find(u"gone"));
  std::vector<std::tuple<int64_t, int64_t, model::STRevisionType>> ranges;
  for (const auto& range : result.document->revision_ranges().FindAllRanges()) {
    ranges.emplace_back(range.start, range.end, range.value->type());
  }
  // The range is half open: "gone" has four characters, so it ends at gone + 4, and "kept" lies in
  // no range. The outer parentheses keep the macro from splitting its argument at the commas
  // inside the braces.
  EXPECT_EQ(ranges, (decltype(ranges){{gone, gone + 4, model::STRevisionType_runDel}}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
