#include "collab/core/doc/document/sdt_adjustment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

using testing::MakeDocument;
using testing::Picture;

TEST(SdtAdjustmentTest, ImportMovesEndMarksInFrontOfParagraphMarksAndExportMovesThemBack) {
  struct Case {
    const char* file;
    const char* model;
  };
  const Case cases[] = {
      {"[a|b|]x|", "[a|b]|x|"},
      {"[[a|]b|]x|", "[[a]|b]|x|"},
      // A control that ends with a table, and one that holds no paragraph of its own.
      {"[a|<c|,;>]x|", "[a|<c]|,;>x|"},
      {"a|[x]b|", "a|[x]b|"},
      {"[]x|", "[]x|"},
      {"a|<[c|],;>|", "a|<[c]|,;>|"},
      {"x|", "x|"},
      // Cell and row controls go back behind the cell or row break of their own table.
      {"<(a|,)b|,;>|", "<(a)|,b|,;>|"},
      {"<^a|,b|,;$c|,;>|", "<^a|,b$|,;c|,;>|"},
      {"<(a|,<b|,;>|,)c|,;>|", "<(a|,<b|,;>)|,c|,;>|"},
  };
  for (const Case& c : cases) {
    Document document = MakeDocument(c.file);
    AdjustSdtForImport(document);
    EXPECT_EQ(Picture(document), c.model) << c.file;
    AdjustSdtForExport(document);
    EXPECT_EQ(Picture(document), c.file) << c.file;
  }
}

// The marks that reach into a window, adjusted alone, leave the text of the window as the whole
// adjustment does, for every window of every model.
TEST(SdtAdjustmentTest, TheMarksReachingAWindowAdjustItAsTheWholeAdjustmentDoes) {
  const char* const models[] = {
      "[a|b]|x|",     "[[a]|b]|x|",       "[a|<c]|,;>x|",         "a|<[c]|,;>|",
      "<(a)|,b|,;>|", "<^a|,b$|,;c|,;>|", "<(a|,<b|,;>)|,c|,;>|", "q|[a]|r|<[c]|,;>s|[t]|u|",
  };
  for (const std::string_view model : models) {
    Document whole = MakeDocument(model);
    AdjustSdtForExport(whole);
    const std::string expected = Picture(whole);
    const int64_t length = static_cast<int64_t>(model.size());
    for (int64_t start = 0; start <= length; ++start) {
      for (int64_t end = start; end <= length; ++end) {
        Document part = MakeDocument(model);
        AdjustSdtForExport(part, SdtMarksReaching(part, {start, end}));
        const std::string seen = Picture(part);
        ASSERT_EQ(seen.size(), expected.size()) << model;
        EXPECT_EQ(seen.substr(start, end - start), expected.substr(start, end - start))
            << model << " [" << start << ", " << end << ")";
      }
    }
  }
}

TEST(SdtAdjustmentTest, AMovedEndMarkKeepsItsProperties) {
  constexpr std::string_view kFile = "[a|b|]x|";
  Document document = MakeDocument(kFile);
  const int64_t end = kFile.find(']');
  model::EGSdtPr mark = *document.sdts().Find(end + 1);
  mark.mutable_nesting_level()->set_value(3);
  ASSERT_TRUE(document.SetSdtProperty(end + 1, mark).ok());
  model::CTRPrWml bold;
  bold.mutable_b();
  ASSERT_TRUE(document.SetRunProperty(0, end, {}, ModifyRunMode::kCover).ok());
  ASSERT_TRUE(document.SetRunProperty(end, 1, bold, ModifyRunMode::kCover).ok());

  AdjustSdtForImport(document);
  AdjustSdtForExport(document);
  ASSERT_EQ(Picture(document), kFile);
  EXPECT_EQ(document.sdts().Find(end + 1)->nesting_level().value(), 3);
  EXPECT_TRUE(document.runs().FindCeiling(end + 1).value().has_b());
  EXPECT_FALSE(document.runs().FindCeiling(end).value().has_b());
  EXPECT_TRUE(document.paragraphs().Find(end + 1)->is_placeholder());
}

TEST(SdtAdjustmentTest, RunControlsStayAndGetNoPlaceholders) {
  Document document = MakeDocument("[a|b]|");
  for (const int64_t key : {1, 5}) {
    model::EGSdtPr mark = *document.sdts().Find(key);
    mark.mutable_type()->set_val(model::STSdtType_run);
    ASSERT_TRUE(document.SetSdtProperty(key, mark).ok());
  }
  ASSERT_TRUE(document.paragraphs().Insert(1, {}));
  AdjustSdtForExport(document);
  EXPECT_EQ(Picture(document), "[a|b]|");
  EXPECT_FALSE(document.paragraphs().Find(1)->is_placeholder());
}

}  // namespace
}  // namespace brevane::docs::core::doc
