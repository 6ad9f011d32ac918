#include "collab/core/doc/command/clear_style/clear_text_style.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/data/testing/word_picture.h"

namespace brevane::docs::core::doc {
namespace {

using testing::DrawWordDocument;

// Positions: a0 b1 c2 d3 |4 e5 f6 |7 |8 ^9 #10. Every run is bold, every paragraph centred.
constexpr std::string_view kPicture = "ab/cd|ef||^#";

std::shared_ptr<Document> Formatted() {
  auto document = DrawWordDocument(kPicture);
  model::CTRPrWml bold;
  bold.mutable_b();
  EXPECT_TRUE(document->SetRunProperty(0, document->length(), bold, ModifyRunMode::kMerge).ok());
  model::CTPPr centred;
  centred.mutable_jc()->set_val(model::STJcWml_center);
  for (const int64_t key : {5, 8, 9})
    EXPECT_TRUE(document->SetParagraphProperty(key, centred).ok());
  return document;
}

// The document after clearing [start, end): "B" for each position whose run is still bold, "-"
// for the others; then, after a space, "C" or "-" for each paragraph entry that is still centred.
std::string Cleared(int64_t start, int64_t end) {
  const auto document = Formatted();
  auto command = BuildClearTextStyleCommand(document, start, end);
  const auto result = DocumentCommandExecutor().ExecuteCommand(*document, *command);
  EXPECT_TRUE(result.ok()) << result.ToString();
  std::string shown;
  for (int64_t pos = 0; pos < document->length(); ++pos) {
    const auto run = document->runs().FindUpper(pos);
    shown += run.value().has_b() ? 'B' : '-';
    // Clearing never turns a mark into text.
    EXPECT_EQ(run.value().is_placeholder(), PlaceHolder::IsPlaceHolder(document->CharAt(pos)));
  }
  shown += ' ';
  for (const auto& [key, paragraph] : document->paragraphs()) {
    if (!paragraph.is_placeholder()) shown += paragraph.has_jc() ? 'C' : '-';
  }
  EXPECT_TRUE(document->paragraphs().Find(10)->is_placeholder());
  return shown;
}

TEST(ClearTextStyleTest, ClearsRunsAndTheParagraphsTheSpanCovers) {
  struct Case {
    int64_t start;
    int64_t end;
    std::string_view left;
  };
  const Case cases[] = {
      {1, 3, "B--BBBBBBBB CCC"},  // Inside a paragraph: no paragraph properties go.
      {1, 4, "B---BBBBBBB CCC"},  // Up to the mark, mark excluded: none either.
      {0, 4, "-----BBBBBB -CC"},  // The whole paragraph: its mark's run properties go too.
      {1, 6, "B-----B-BBB --C"},  // Into the next paragraph: both, and the second mark.
      {2, 2, "BBBBBBBBBBB -CC"},  // A cursor in a paragraph with text.
      {8, 8, "BBBBBBBB-BB CC-"},  // A cursor in an empty paragraph: its mark too.
      {0, 11, "----------- ---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cleared(c.start, c.end), c.left) << c.start << "," << c.end;
  }
}

TEST(ClearTextStyleTest, RunClearingsFollowTheRunsOfTheSpan) {
  const auto document = DrawWordDocument("abc/def/ghi|^#");
  EXPECT_EQ(ClearRunStyleMutations(*document, 1, 2).size(), 1u);
  const MutationList across = ClearRunStyleMutations(*document, 1, 8);
  ASSERT_EQ(across.size(), 3u);
  const auto span = [&](size_t i) {
    const auto& mutation = AsDocMutation(*across[i]);
    return Int64Range{mutation.start_idx(), mutation.end_idx()};
  };
  EXPECT_EQ(span(0), (Int64Range{1, 3}));
  EXPECT_EQ(span(1), (Int64Range{3, 6}));
  EXPECT_EQ(span(2), (Int64Range{6, 8}));
  EXPECT_TRUE(ClearRunStyleMutations(*document, 4, 4).empty());
  EXPECT_TRUE(ClearRunStyleMutations(*document, 99, 100).empty());
}

int CountSettings(const DocCommand& command) {
  int settings = 0;
  for (const auto& mutation : command.mutations()) {
    settings += AsDocMutation(*mutation).kind() == MutationType::kModifySetting ? 1 : 0;
  }
  return settings;
}

TEST(ClearTextStyleTest, HyperlinksKeepTheirStyle) {
  // A hyperlink whose field starts inside the span, and a page field.
  const auto document = DrawWordDocument("ab{HYPERLINK x~li/nk}c{PAGE~3}|^#");
  const int64_t link = static_cast<int64_t>(document->FullText().find(u"link"));
  const int64_t page = static_cast<int64_t>(document->FullText().find(u"3"));
  auto command = BuildClearTextStyleCommand(document, 1, 3);
  EXPECT_EQ(CountSettings(*command), 1);
  ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(*document, *command).ok());
  const model::CTStyleWml* style = document->GetStyleByName("Hyperlink");
  ASSERT_NE(style, nullptr);
  for (const int64_t pos : {link, link + 3}) {
    EXPECT_EQ(document->runs().FindUpper(pos).value().r_style().val().value(),
              style->style_id().value());
  }
  // Once the style exists it is not defined again; other fields keep their runs.
  auto again = BuildClearTextStyleCommand(document, 0, document->length() - 1);
  EXPECT_EQ(CountSettings(*again), 0);
  ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(*document, *again).ok());
  EXPECT_FALSE(document->runs().FindUpper(page).value().has_r_style());
  EXPECT_TRUE(document->runs().FindUpper(link).value().has_r_style());
  // A cursor restyles nothing.
  EXPECT_EQ(
      CountSettings(*BuildClearTextStyleCommand(DrawWordDocument("a{HYPERLINK x~y}|^#"), 2, 2)), 0);
  EXPECT_TRUE(BuildClearTextStyleCommand(nullptr, 0, 1)->mutations().empty());
}

}  // namespace
}  // namespace brevane::docs::core::doc
