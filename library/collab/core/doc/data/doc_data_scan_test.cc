// The queries against plain scans of random documents.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "collab/core/doc/data/doc_data.h"
#include "collab/core/doc/data/testing/word_picture.h"

namespace brevane::docs::core {
namespace {

using doc::testing::DrawWordDocument;

// Builds random pictures for the scans below. The choices come in order from one seeded engine, so
// a seed redraws its picture on the same standard library; adding, dropping or moving a Pick call
// shifts the choices after it.
class RandomPicture {
 public:
  explicit RandomPicture(uint32_t seed) : random_(seed) {}

  // A main story of paragraphs with text, breaks and fields nested two deep, comment references,
  // then the comment stories.
  std::string Draw() {
    std::string picture;
    int comments = 0;
    const int paragraphs = Pick(1, 4);
    for (int p = 0; p < paragraphs; ++p) {
      Text(picture, 0);
      if (Pick(0, 3) == 0) {
        picture += '*';
        ++comments;
      }
      picture += '|';
    }
    picture += "^#";
    // One bracketed story for each reference drawn above, so references and stories match in
    // number.
    for (int c = 0; c < comments; ++c) {
      picture += '[';
      const int lines = Pick(1, 2);
      for (int l = 0; l < lines; ++l) {
        Letters(picture);
        picture += '|';
      }
      picture += ']';
    }
    if (comments > 0) picture += '$';
    return picture;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Letters(std::string& picture) {
    for (int n = Pick(0, 4); n > 0; --n) picture += "ab c/!"[Pick(0, 5)];
  }

  // Appends up to four pieces, each a field or a few letters. The depth test comes first, so at
  // depth 2 no field opens and the recursion ends. About a third of the fields get no separator,
  // and pieces may be empty, so "{}" and "{~}" can occur.
  void Text(std::string& picture, int depth) {
    for (int n = Pick(0, 4); n > 0; --n) {
      if (depth < 2 && Pick(0, 3) == 0) {
        picture += '{';
        Text(picture, depth + 1);
        if (Pick(0, 2) != 0) {
          picture += '~';
          Text(picture, depth + 1);
        }
        picture += '}';
      } else {
        Letters(picture);
      }
    }
  }

  std::mt19937 random_;
};

// Marks that bound a paragraph's text. Field marks and '*' are not listed, since they stand inside
// a paragraph.
constexpr std::string_view kStructure = "|[]^#$";

// Walks out from pos to the marks around it. In "ab|c|^#" position 2 gives {0, 3}, as a mark
// belongs to the paragraph it ends, position 3 gives {3, 5}, and position 5 gives {-1, -1}.
Int64Range ScanParagraph(const std::string& text, int64_t pos) {
  if (kStructure.find(text[pos]) != std::string::npos && text[pos] != '|') return {-1, -1};
  int64_t start = pos;
  while (start > 0 && kStructure.find(text[start - 1]) == std::string::npos) --start;
  // Needs no bounds check: drawn paragraphs end with '|', so a position that passed the test above
  // meets one.
  int64_t end = pos;
  while (text[end] != '|') ++end;
  return {start, end + 1};
}

// The innermost field around `pos`, and the end of its code: the first separator after its begin
// at any depth.
std::pair<Int64Range, int64_t> ScanField(const std::string& text, int64_t pos) {
  // Begins not yet closed, innermost last; back() relies on each '}' having its '{'.
  std::vector<int64_t> open;
  Int64Range found = kInvalidInt64Range;
  for (int64_t at = 0; at < static_cast<int64_t>(text.size()); ++at) {
    if (text[at] == '{') open.push_back(at);
    if (text[at] != '}') continue;
    const int64_t begin = open.back();
    open.pop_back();
    // Inner fields close before those around them, so an outer field met later has the smaller
    // begin and does not replace the match.
    if (begin <= pos && pos <= at && (found.start < 0 || begin > found.start)) {
      found = {begin, at + 1};
    }
  }
  if (found.start < 0) return {found, -1};
  // In "{a{b~c}d}" position 1 lies in the outer field {0, 9}, whose code ends at 4, the nested
  // field's separator. Without a '~' inside the field the code ends at its '}'; npos is larger
  // than the field's end and takes that branch too.
  const size_t separator = text.find('~', found.start);
  const int64_t code_end =
      separator < static_cast<size_t>(found.end) ? static_cast<int64_t>(separator) : found.end - 1;
  return {found, code_end};
}

DocNodeType ScanType(char c) {
  switch (c) {
    case '|':
      return DocNodeType::kParagraph;
    case '{':
    case '~':
    case '}':
      return DocNodeType::kRun;
    case '^':
      return DocNodeType::kSection;
    case '#':
      return DocNodeType::kMainStory;
    case '*':
      return DocNodeType::kCommentRef;
    case '[':
    case ']':
      return DocNodeType::kComment;
    case '$':
      return DocNodeType::kDocument;
    default:
      return DocNodeType::kText;
  }
}

TEST(DocDataScanTest, AnswersMatchPlainScansOfTheText) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    const std::string picture = RandomPicture(seed).Draw();
    std::string text = picture;
    // '/' takes no position in the document, so with it gone an index into text is a document
    // position; the length check below guards this.
    std::erase(text, '/');
    const auto document = DrawWordDocument(picture);
    const auto data = DocDataWith(document);
    ASSERT_EQ(document->length(), static_cast<int64_t>(text.size()));
    for (int64_t pos = 0; pos < document->length(); ++pos) {
      const std::string where = picture + " at " + std::to_string(pos);
      const NodeRef node = data->GetDocNode(pos);
      ASSERT_NE(node, nullptr) << where;
      EXPECT_EQ(node->GetType(), ScanType(text[pos])) << where;

      const auto paragraph = data->GetParagraphNodeByDataIndex(pos);
      const Int64Range scanned = ScanParagraph(text, pos);
      EXPECT_EQ(paragraph ? paragraph->GetDataRange() : kInvalidInt64Range, scanned) << where;

      const auto [field_range, code_end] = ScanField(text, pos);
      const FieldResult field = data->CheckAndGetField(pos);
      EXPECT_EQ(field.range, field_range) << where;
      EXPECT_EQ(field.valid, field_range.start >= 0) << where;
      // Both bounds are exclusive: neither the '{' nor the separator counts as code. Without a
      // field both are -1, and the expected answer is false.
      EXPECT_EQ(IndexIsInFieldCodeRange(field, pos), field_range.start < pos && pos < code_end)
          << where;
    }

    // Each comment story's text is its letters, its paragraphs joined with nothing between.
    std::vector<std::u16string> stories;
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
      std::u16string letters;
      for (size_t c = at + 1; text[c] != ']'; ++c) {
        if (text[c] != '|' && text[c] != '!') letters += static_cast<char16_t>(text[c]);
      }
      stories.push_back(letters);
    }
    const std::vector<DocTextComment> comments = data->GetTextComments();
    // Stops on a mismatch, since the loop below indexes stories by the number of comments.
    ASSERT_EQ(comments.size(), stories.size()) << picture;
    for (size_t c = 0; c < comments.size(); ++c) EXPECT_EQ(comments[c].text, stories[c]) << picture;
  }
}

}  // namespace
}  // namespace brevane::docs::core
