/*
 * Checks Document against expectations worked out beside it with plain strings and vectors. A
 * picture has one character per document position, so an index into it is a position, while list
 * entries are keyed one past the character they describe. One test mirrors random edits in a Model
 * and compares after every step; another generates nested structures and asks the document to find
 * them again. The rest edit copies on several threads and probe positions outside the text.
 */
#include "collab/core/doc/document/document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

using testing::InsertPicture;
using testing::Picture;

// What the document should hold: its text, each character's font size and each paragraph's style.
struct Model {
  std::string picture;
  std::vector<int32_t> sizes;
  std::vector<std::string> styles;  // "" where the character is no paragraph mark.
};

// A run's key is the end of its text, so growing the vector to that key fills just the characters
// since the previous run: keys 2 and 5 with sizes 10 and 21 give 10 10 21 21 21. Text after the
// last run gets -1, a size the model never holds, so uncovered text fails the comparison.
std::vector<int32_t> Sizes(const Document& document) {
  std::vector<int32_t> sizes;
  for (const auto& [key, run] : document.runs()) sizes.resize(key, run.sz().val().value());
  sizes.resize(document.length(), -1);
  return sizes;
}

// An entry that strays from its paragraph mark shows up as a style where the model has "". A key
// of 0 or past the end makes at() throw.
std::vector<std::string> Styles(const Document& document) {
  std::vector<std::string> styles(document.length());
  for (const auto& [key, paragraph] : document.paragraphs()) {
    styles.at(key - 1) = paragraph.p_style().val().value();
  }
  return styles;
}

// The keys of the field entries stand on field marks, and every field mark has one.
bool FieldsSitOnMarks(const Document& document) {
  std::string marks(document.length(), '.');
  for (const auto& [key, field] : document.fields()) marks.at(key - 1) = '*';
  const std::string picture = Picture(document);
  for (size_t i = 0; i < picture.size(); ++i) {
    if ((picture[i] == '{' || picture[i] == '}') != (marks[i] == '*')) return false;
  }
  return true;
}

void ExpectHolds(const Document& document, const Model& model, int step) {
  ASSERT_EQ(Picture(document), model.picture) << step;
  ASSERT_EQ(Sizes(document), model.sizes) << step;
  ASSERT_EQ(Styles(document), model.styles) << step;
  ASSERT_TRUE(FieldsSitOnMarks(document)) << step;
}

std::string Dump(const Document& document) {
  std::string dump;
  document.ForEachList([&dump](ListKind, const auto& list) {
    for (const auto& [key, value] : list) {
      if constexpr (requires { value.ShortDebugString(); }) {
        dump += std::to_string(key) + value.ShortDebugString() + ";";
      }
    }
    dump += "\n";
  });
  return dump;
}

// Both documents get the same edits, but only loud has diffs enabled, so equal dumps show that
// this leaves the lists unchanged. The copy in earlier is renewed every 50 steps and has to keep
// matching the model saved with it while loud moves on.
TEST(DocumentTest, KeepsItsListsInStepWithTheTextUnderRandomEdits) {
  std::mt19937 random(7);
  const auto below = [&random](int64_t bound) {
    return bound <= 0 ? 0 : static_cast<int64_t>(random() % bound);
  };
  Document loud;
  loud.EnableDiff();
  Document quiet;
  Model model;
  Document earlier;
  Model expected_earlier;

  for (int step = 0; step < 2000; ++step) {
    if (step % 50 == 0) {
      earlier = loud;
      expected_earlier = model;
    }
    const int64_t length = std::ssize(model.picture);
    // 0 deletes, 1 formats, 2 and 3 insert. Deleting from a text of 10 characters or fewer, or
    // formatting an empty one, turns into an insertion, so the text cannot die out.
    const int64_t action = below(4);
    if (action == 0 && length > 10) {
      const int64_t start = below(length);
      // Capped at the text that is left, as the erase calls below need: with length 12 and start
      // 10 the count is 1 or 2.
      const int64_t count = 1 + below(std::min<int64_t>(8, length - start));
      ASSERT_TRUE(loud.DeleteText(start, count).ok());
      ASSERT_TRUE(quiet.DeleteText(start, count).ok());
      model.picture.erase(start, count);
      model.sizes.erase(model.sizes.begin() + start, model.sizes.begin() + start + count);
      model.styles.erase(model.styles.begin() + start, model.styles.begin() + start + count);
    } else if (action == 1 && length > 0) {
      const int64_t start = below(length);
      const int64_t count = 1 + below(std::min<int64_t>(8, length - start));
      model::CTRPrWml run;
      const int32_t size = static_cast<int32_t>(20 + below(3));
      run.mutable_sz()->mutable_val()->set_value(size);
      ASSERT_TRUE(loud.SetRunProperty(start, count, run, ModifyRunMode::kCover).ok());
      ASSERT_TRUE(quiet.SetRunProperty(start, count, run, ModifyRunMode::kCover).ok());
      std::fill_n(model.sizes.begin() + start, count, size);
    } else {
      const int64_t pos = below(length + 1);
      std::string piece;
      // Braces are drawn singly, so fields may be left open or closed without a start. The bound
      // of 5 leaves out the literal's terminating null.
      for (int64_t i = 1 + below(4); i > 0; --i) piece += "ab|{}"[below(5)];
      for (Document* document : {&loud, &quiet}) {
        InsertPicture(*document, piece, pos);
        model::CTRPrWml run;
        run.mutable_sz()->mutable_val()->set_value(10);
        ASSERT_TRUE(
            document->SetRunProperty(pos, std::ssize(piece), run, ModifyRunMode::kCover).ok());
      }
      std::vector<std::string> styles;
      for (int64_t i = 0; i < std::ssize(piece); ++i) {
        if (piece[i] != '|') {
          styles.emplace_back();
          continue;
        }
        const std::string style = "S" + std::to_string(below(3));
        model::CTPPr paragraph;
        paragraph.mutable_p_style()->mutable_val()->set_value(style);
        // The key is one past the mark: for "a|" inserted at 4 the mark stands at 5 and its key is
        // 6.
        ASSERT_TRUE(loud.SetParagraphProperty(pos + i + 1, paragraph).ok());
        ASSERT_TRUE(quiet.SetParagraphProperty(pos + i + 1, paragraph).ok());
        styles.push_back(style);
      }
      model.picture.insert(pos, piece);
      model.sizes.insert(model.sizes.begin() + pos, piece.size(), 10);
      model.styles.insert(model.styles.begin() + pos, styles.begin(), styles.end());
    }
    ExpectHolds(loud, model, step);
    ExpectHolds(earlier, expected_earlier, step);
    ASSERT_EQ(Dump(quiet), Dump(loud)) << step;
  }
}

// Writes nested fields, content controls and tables at random, and notes where each structure lies
// as it is completed.
class StructureWriter {
 public:
  explicit StructureWriter(uint32_t seed) : random_(seed) { Content(3); }

  struct Table {
    // Half-open, from '<' through '>' without the paragraph mark written behind it. For "<a|,;>|"
    // at 0 the range is {0, 6}, the cell break 3 and the row break 4.
    Int64Range range;
    std::vector<int64_t> rows;                // The row breaks.
    std::vector<std::vector<int64_t>> cells;  // The cell breaks of each row.
  };

  std::string picture;
  std::vector<Int64Range> fields, controls;
  std::vector<Table> tables;

 private:
  void Content(int depth) {
    for (auto count = random_() % 4; count > 0; --count) {
      // Depth 0 allows text alone, which ends the recursion. Kinds 3 and 4 both write a table.
      const uint32_t kind = depth == 0 ? 0 : random_() % 5;
      const int64_t start = std::ssize(picture);
      if (kind == 0) {
        picture += random_() % 2 == 0 ? "a" : "a|";
      } else if (kind == 1) {
        picture += '{';
        Content(depth - 1);
        picture += '}';
        fields.push_back({start, std::ssize(picture)});
      } else if (kind == 2) {
        picture += '[';
        Content(depth - 1);
        picture += "|]";
        controls.push_back({start, std::ssize(picture)});
      } else {
        Table table;
        picture += '<';
        for (auto rows = 1 + random_() % 3; rows > 0; --rows) {
          // The reference stays valid through the nested Content calls: those fill tables of their
          // own, and this table gains a row only on the next pass.
          std::vector<int64_t>& cells = table.cells.emplace_back();
          for (auto count = 1 + random_() % 3; count > 0; --count) {
            Content(depth - 1);
            picture += "|,";
            cells.push_back(std::ssize(picture) - 1);
          }
          picture += ';';
          table.rows.push_back(std::ssize(picture) - 1);
        }
        picture += ">|";
        table.range = {start, std::ssize(picture) - 1};
        tables.push_back(std::move(table));
      }
    }
  }

  std::mt19937 random_;
};

// The innermost of `ranges` that holds `pos`.
Int64Range Innermost(const std::vector<Int64Range>& ranges, int64_t pos) {
  Int64Range innermost = kInvalidInt64Range;
  for (const Int64Range range : ranges) {
    // Relies on the ranges being nested or disjoint, so that of two ranges around pos one holds
    // the other. The order of the list then makes no difference.
    if (range.Contains(pos) && (!innermost.IsValid() || innermost.Contains(range))) {
      innermost = range;
    }
  }
  return innermost;
}

TEST(DocumentTest, FindsTheStructuresThatWereWritten) {
  for (uint32_t seed = 0; seed < 60; ++seed) {
    const StructureWriter written(seed);
    const Document document = testing::MakeDocument(written.picture);
    std::vector<Int64Range> tables;
    for (const auto& table : written.tables) tables.push_back(table.range);

    for (int64_t pos = 0; pos < std::ssize(written.picture); ++pos) {
      ASSERT_EQ(document.FindFieldRange(pos), Innermost(written.fields, pos)) << seed << " " << pos;
      ASSERT_EQ(document.FindSdtRange(pos), Innermost(written.controls, pos)) << seed << " " << pos;
      ASSERT_EQ(document.FindTableRange(pos), Innermost(tables, pos)) << seed << " " << pos;
    }
    for (const auto& table : written.tables) {
      const int64_t start = table.range.start;
      ASSERT_EQ(document.GetTableRowBreakIdxs(start), table.rows) << seed;
      ASSERT_EQ(document.GetRowSpan(start, std::ssize(table.rows), 0), 0) << seed;
      for (int64_t row = 0; row < std::ssize(table.rows); ++row) {
        ASSERT_EQ(document.GetTableCellBreakIdxs(start, row), table.cells[row]) << seed;
        for (int64_t col = 0; col < std::ssize(table.cells[row]); ++col) {
          const int64_t cell_break = table.cells[row][col];
          ASSERT_EQ(*document.GetRowIndex(cell_break), row) << seed;
          ASSERT_EQ(*document.GetColIndex(cell_break), col) << seed;
          // A cell begins behind the previous cell break, behind the previous row's break, or
          // behind the table's opening mark. In "<a|,b|,;c|,;>|" at 0 the starts are 1, 4 and 8,
          // and with its break included the first cell is {1, 4}.
          const int64_t cell_start = col > 0   ? table.cells[row][col - 1] + 1
                                     : row > 0 ? table.rows[row - 1] + 1
                                               : start + 1;
          ASSERT_EQ(document.FindCellRange(cell_break), (Int64Range{cell_start, cell_break + 1}))
              << seed;
        }
      }
    }
  }
}

TEST(DocumentTest, CopiesAreEditedOnSeveralThreads) {
  constexpr std::string_view kPiece = "<a|,{b}|,;>|[c|]|";
  Document source;
  for (int i = 0; i < 200; ++i) InsertPicture(source, kPiece, source.length());
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The capture copies source on the main thread before the worker starts, so no worker reads
    // source while it is reset below.
    threads.emplace_back([document = source, i]() mutable {
      for (int step = 0; step < 50; ++step) {
        const Document before = document;
        const std::string picture = Picture(before);
        const auto tables = before.GetTableBreakIdxs();
        // Varies the spot by step and thread. Two characters go in and two come out, so the length
        // stays the same and at / 2 + 2 remains inside the text.
        const int64_t at = (step * 131 + i * 17) % document.length();
        InsertPicture(document, "x|", at);
        ASSERT_TRUE(document.DeleteText(at / 2, 2).ok());
        ASSERT_EQ(Picture(before), picture);
        ASSERT_EQ(before.GetTableBreakIdxs(), tables);
      }
    });
  }
  // Empties source while the workers may still be running: their copies must not depend on it.
  source = Document();
  for (std::thread& thread : threads) thread.join();
}

TEST(DocumentTest, RefusesEditsOutsideTheText) {
  Document document = testing::MakeDocument("ab|");
  EXPECT_FALSE(document.InsertText(u"x", 4).ok());
  EXPECT_FALSE(document.InsertText(u"x", -1).ok());
  EXPECT_FALSE(document.DeleteText(-1, 1).ok());
  EXPECT_FALSE(document.DeleteText(4, 1).ok());
  // A start inside the text is accepted and the count cut to what is left, so only the mark at 2
  // goes. The checks below run against a text of length 2.
  EXPECT_TRUE(document.DeleteText(2, 50).ok());
  EXPECT_EQ(Picture(document), "ab");
  EXPECT_EQ(document.CharAt(7), u'\0');
  EXPECT_EQ(document.CharAt(-1), u'\0');
  EXPECT_EQ(document.SubText(1, 99), u"b");
  EXPECT_FALSE(document.FindTableRange(99).IsValid());
  EXPECT_FALSE(document.FindParagraphRange(-5).IsValid());
  EXPECT_EQ(document.GetRowSpan(0, 5, 5), 0);
}

}  // namespace
}  // namespace brevane::docs::core::doc
