#include "collab/core/doc/command/text_factory/delete_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/testing/document_picture.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

using testing::MakeDocument;
using testing::Picture;

// A picture of the document's one story, whose break it appends.
Document MakeStory(std::string_view picture) {
  Document document = MakeDocument(picture);
  std::ignore = document.InsertText(u"\u001E", document.length());
  model::CTStoryPr story;
  story.set_story_type(model::STStoryType_mainDocument);
  std::ignore = document.SetStoryProperty(document.length(), story);
  // Each mark is a run of its own.
  const std::u16string text = document.FullText();
  for (int64_t i = 0; i < std::ssize(text); ++i) {
    model::CTRPrWml run;
    run.set_is_placeholder(PlaceHolder::IsPlaceHolder(text[i]));
    std::ignore = document.SetRunProperty(i, 1, run, ModifyRunMode::kCover);
  }
  return document;
}

// "d[11,12) d[13,14)"
std::string Show(const DocCommand& command) {
  std::string text;
  for (const auto& entry : command.mutations()) {
    const auto& mutation = AsDocMutation(*entry);
    text += (text.empty() ? "" : " ") +
            Format("{}[{},{})", mutation.kind() == MutationType::kDeleteText ? "d" : "p",
                   mutation.start_idx(), mutation.end_idx());
  }
  return text;
}

std::string Deleted(std::string_view picture, int64_t start, int64_t end,
                    DeleteTextOrigin origin = DeleteTextOrigin::kDefault) {
  Document document = MakeStory(picture);
  const auto command = BuildDeleteTextCommand(document, start, end, origin);
  const auto result = DocumentCommandExecutor().ExecuteCommand(document, *command);
  EXPECT_TRUE(result.ok()) << result.ToString();
  const std::string left = Picture(document);
  return left.substr(0, left.size() - 1);
}

TEST(MergeRanges, JoinsOverlapsAndTouches) {
  std::vector<Int64Range> ranges = {{5, 6}, {1, 3}, {3, 4}};
  EXPECT_EQ(MergeRanges(ranges), (std::vector<Int64Range>{{1, 4}, {5, 6}}));
  EXPECT_EQ(ranges.front(), (Int64Range{1, 3}));
  std::vector<Int64Range> nested = {{2, 8}, {3, 4}};
  EXPECT_EQ(MergeRanges(nested), (std::vector<Int64Range>{{2, 8}}));
}

TEST(BuildDeleteTextCommand, KeepsTheMarksOfCellsThatTheSpanCuts) {
  const Document document = MakeStory("01234567|<ab|,cd|,;>|");
  EXPECT_EQ(Show(*BuildDeleteTextCommand(document, 11, 15)), "d[11,12) d[13,14)");
  EXPECT_EQ(Deleted("01234567|<ab|,cd|,;>|", 11, 15), "01234567|<a|,d|,;>|");
  EXPECT_TRUE(BuildDeleteTextCommand(document, 5, 5)->mutations().empty());
  EXPECT_EQ(BuildDeleteTextCommand(document, 5, 6)->type(), command::pb::DocDeleteText);
}

TEST(BuildDeleteTextCommand, DeletesWholeTablesAndCutsOthers) {
  const struct {
    std::string_view picture;
    int start, end;
    std::string_view left;
  } kCases[] = {
      {"ab|<c|,;>|d|", 3, 9, "ab||d|"},       // The table.
      {"ab|<c|,;>|d|", 2, 9, "ab||d|"},       // The mark before it stays: a mark follows.
      {"ab|<c|,;>|d|", 5, 11, "ab|<c|,;>|"},  // From a cell to behind the table.
      {"ab|<cd|,;>e|", 1, 5, "a|<d|,;>e|"},   // Into the table: its start and the mark before.
      {"ab|cd|", 1, 4, "a|d|"},               // Across paragraphs, the first mark stays.
      {"ab|cd|", 0, 4, "d|"},                 // From a paragraph's start, it goes whole.
  };
  for (const auto& [picture, start, end, left] : kCases) {
    EXPECT_EQ(Deleted(picture, start, end), left) << picture << " " << start << " " << end;
  }
}

TEST(BuildDeleteTextCommand, ThePropertiesOfAJoinedParagraphComeFirst) {
  const Document document = MakeStory("ab|cd|");
  // Property changes of the next paragraph, then the mark.
  EXPECT_EQ(Show(*BuildDeleteTextCommand(document, 2, 3)), "p[5,6) p[5,6) p[5,6) p[5,6) d[2,3)");
}

// Nested tables at random, drawn as a picture: cells end with a paragraph mark, rows with a cell.
class TableWriter {
 public:
  explicit TableWriter(uint32_t seed) : random_(seed) {
    text_ = "p|";
    Table(2);
    text_ += "q|";
  }
  const std::string& text() const { return text_; }

 private:
  void Table(int depth) {
    text_ += '<';
    for (auto rows = 1 + random_() % 2; rows > 0; --rows) {
      for (auto cells = 1 + random_() % 2; cells > 0; --cells) {
        if (depth > 0 && random_() % 2 == 0) {
          Table(depth - 1);
          text_ += '|';
        }
        text_ += std::string(random_() % 2, 'x') + "|,";
      }
      text_ += ';';
    }
    text_ += '>';
  }

  std::mt19937 random_;
  std::string text_;
};

// Whether every table of the picture opens and closes, holds rows of cells, and every cell ends
// with a paragraph mark.
bool Balanced(std::string_view picture) {
  int depth = 0;
  char previous = 0;
  for (const char c : picture) {
    if (c == '<') ++depth;
    if (c == '>' && (--depth < 0 || previous != ';')) return false;
    if ((c == ',' || c == ';') && depth == 0) return false;
    if (c == ';' && previous != ',') return false;
    if (c == ',' && previous != '|') return false;
    previous = c;
  }
  return depth == 0;
}

TEST(BuildDeleteTextCommand, LeavesNestedTablesBalanced) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const std::string picture = TableWriter(seed).text();
    ASSERT_TRUE(Balanced(picture)) << picture;
    const int64_t length = std::ssize(picture);
    for (int64_t start = 0; start < length; ++start) {
      for (int64_t end = start + 1; end <= length; ++end) {
        for (const auto origin : {DeleteTextOrigin::kDefault, DeleteTextOrigin::kEdit}) {
          const std::string left = Deleted(picture, start, end, origin);
          ASSERT_TRUE(Balanced(left)) << picture << " [" << start << "," << end << ") " << left;
        }
      }
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::doc
