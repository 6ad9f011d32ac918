#include "collab/core/doc/document/sdt_adjustment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

using testing::MakeDocument;
using testing::Picture;

// The text and the entries of the lists, by key; the runs and the ranges only when `all`.
std::string Entries(const Document& document, bool all) {
  std::string entries;
  for (const char16_t unit : document.FullText()) entries += std::to_string(unit) + " ";
  document.ForEachList([&](ListKind kind, const auto& list) {
    using List = std::remove_cvref_t<decltype(list)>;
    constexpr bool kRanges = requires(List& ranges) { ranges.DeleteBehindStart(0, 0); };
    if (!all && (kRanges || kind == ListKind::kRuns)) return;
    entries += "\n" + std::to_string(static_cast<int>(kind)) + ":";
    for (auto entry = list.begin(); entry; ++entry) {
      entries += " " + std::to_string(entry.position()) + "=";
      if constexpr (kRanges) {
        for (const auto& point : entry.value().points) {
          entries += std::to_string(static_cast<int>(point.type)) + point.value->ShortDebugString();
        }
      } else {
        entries += entry.value().ShortDebugString();
      }
    }
  });
  return entries;
}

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

// The placement on the document itself leaves the text and every list of single characters as the
// adjustment of a copy does, for the marks that reach every window of every model, and puts all of
// it back as it was, the runs and the ranges with it; also when the reading throws.
TEST(SdtAdjustmentTest, APlacementOnTheDocumentIsTheAdjustmentAndGoesBackAsItWas) {
  const char* const models[] = {
      "[a|b]|x|",
      "[[a]|b]|x|",
      "[a|<c]|,;>x|",
      "a|<[c]|,;>|",
      "<(a)|,b|,;>|",
      "<^a|,b$|,;c|,;>|",
      "<(a|,<b|,;>)|,c|,;>|",
      "q|[a]|r|<[c]|,;>s|[t]|u|",
      "[a|[b|<c]|,;>]|x|",
      "<^(a)|,b|,;$c|,;>|",
      "[x{y]|}z|",
  };
  for (const std::string_view model : models) {
    Document document = MakeDocument(model);
    // Runs and ranges over the marks, which the placement leaves by index.
    model::CTRPrWml bold;
    bold.mutable_b();
    for (int64_t at = 0; at < std::ssize(model); at += 2) {
      ASSERT_TRUE(document.SetRunProperty(at, 1, bold, ModifyRunMode::kCover).ok());
    }
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value("1");
    document.SetBookmarkProperty(1, std::ssize(model) - 2, bookmark);
    const std::string before = Entries(document, true);
    const int64_t length = std::ssize(model);
    for (int64_t start = 0; start <= length; ++start) {
      for (int64_t end = start; end <= length; ++end) {
        SCOPED_TRACE(::testing::Message() << model << " [" << start << ", " << end << ")");
        const std::vector<int64_t> keys = SdtMarksReaching(document, {start, end});
        Document adjusted(document);
        AdjustSdtForExport(adjusted, keys);
        bool read = false;
        ReadWithSdtPlacedForExport(document, keys, [&](Document& placed) {
          EXPECT_EQ(Entries(placed, false), Entries(adjusted, false));
          for (int64_t at = 0; at < length; ++at) {
            EXPECT_EQ(placed.FindSdtRange(at), adjusted.FindSdtRange(at)) << at;
            EXPECT_EQ(placed.FindTableRange(at), adjusted.FindTableRange(at)) << at;
            EXPECT_EQ(placed.FindCellRange(at), adjusted.FindCellRange(at)) << at;
            EXPECT_EQ(placed.FindRowRange(at), adjusted.FindRowRange(at)) << at;
            EXPECT_EQ(placed.FindFieldRange(at), adjusted.FindFieldRange(at)) << at;
          }
          read = true;
        });
        EXPECT_TRUE(read);
        ASSERT_EQ(Entries(document, true), before);
        EXPECT_THROW(ReadWithSdtPlacedForExport(
                         document, keys, [](Document&) { throw std::runtime_error("stop"); }),
                     std::runtime_error);
        ASSERT_EQ(Entries(document, true), before);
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

// The end mark goes in front of the paragraph mark, and a range that starts at that mark (the
// change of the control's last paragraph mark) does not take it in.
TEST(SdtAdjustmentTest, ARangeOnTheLastParagraphMarkStaysOnIt) {
  constexpr std::string_view kFile = "[a|b|]x|";
  Document document = MakeDocument(kFile);
  const int64_t mark = kFile.find("|]");
  model::CTRevisionPr change;
  change.mutable_id()->set_value("1");
  change.set_type(model::STRevisionType_paraIns);
  document.SetRevisionRangeProperty(mark, 1, change);

  AdjustSdtForImport(document);
  ASSERT_EQ(Picture(document), "[a|b]|x|");
  EXPECT_EQ(document.revision_ranges().FindRange("1"), (Int64Range{mark + 1, mark + 2}));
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
