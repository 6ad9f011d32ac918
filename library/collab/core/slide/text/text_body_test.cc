#include "collab/core/slide/text/text_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace brevane::docs::core::slide {
namespace {

// Runs and paragraphs are told apart by their language, a placeholder run by its flag.
std::shared_ptr<model::CTTextCharacterProperties> RunOf(const std::string& name,
                                                        bool placeholder = false) {
  auto run = std::make_shared<model::CTTextCharacterProperties>();
  run->mutable_lang()->set_value(name);
  if (placeholder) run->mutable_is_placeholder()->set_value(true);
  return run;
}

std::shared_ptr<model::CTTextParagraphProperties> ParagraphOf(int32_t level) {
  auto paragraph = std::make_shared<model::CTTextParagraphProperties>();
  paragraph->mutable_lvl()->set_value(level);
  return paragraph;
}

std::map<int64_t, std::string> Runs(const TextBody& body) {
  std::map<int64_t, std::string> runs;
  for (const auto& [key, value] : *body.runs()) runs[key] = value.lang().value();
  return runs;
}

std::map<int64_t, int32_t> Paragraphs(const TextBody& body) {
  std::map<int64_t, int32_t> paragraphs;
  for (const auto& [key, value] : *body.paragraphs()) paragraphs[key] = value.lvl().value();
  return paragraphs;
}

// a b c U+000D, runs {3: R, 4: P} with P the paragraph mark's, paragraphs {4: 1}.
TextBody OneParagraph() {
  TextBody body;
  body.SetText(u"abc\r");
  body.SetRunProperties(0, 3, RunOf("R"));
  body.SetRunProperties(3, 1, RunOf("P", true));
  body.SetParagraphProperties(3, 1, ParagraphOf(1));
  return body;
}

TEST(TextBodyTest, ANewBodyIsEmpty) {
  const TextBody body;
  EXPECT_TRUE(body.text().empty());
  EXPECT_TRUE(body.runs()->empty() && body.paragraphs()->empty() && body.fields()->empty());
  ASSERT_NE(body.body_properties(), nullptr);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);
  EXPECT_EQ(body.list_style(), nullptr);
}

TEST(TextBodyTest, InsertedTextJoinsTheSpanThatStartsAtTheIndex) {
  TextBody before_mark = OneParagraph();
  before_mark.InsertText(u"x", 3);
  EXPECT_EQ(before_mark.text(), u"abcx\r");
  EXPECT_EQ(Runs(before_mark), (std::map<int64_t, std::string>{{3, "R"}, {5, "P"}}));
  EXPECT_EQ(Paragraphs(before_mark), (std::map<int64_t, int32_t>{{5, 1}}));
  before_mark.SetRunProperties(3, 1, RunOf("S"));
  EXPECT_EQ(Runs(before_mark), (std::map<int64_t, std::string>{{3, "R"}, {4, "S"}, {5, "P"}}));

  TextBody at_start = OneParagraph();
  at_start.InsertText(u"x", 0);
  EXPECT_EQ(Runs(at_start), (std::map<int64_t, std::string>{{4, "R"}, {5, "P"}}));

  TextBody fresh;
  fresh.InsertText(u"ab", 0);
  EXPECT_EQ(fresh.text(), u"ab");
  EXPECT_TRUE(fresh.runs()->empty());
}

TEST(TextBodyTest, APlaceholderRunTakesNoProperties) {
  TextBody body = OneParagraph();
  body.SetRunProperties(3, 1, RunOf("S"));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{3, "R"}, {4, "P"}}));
}

TEST(TextBodyTest, DeletingAMarkJoinsTheParagraphToTheNext) {
  TextBody body;
  body.SetText(u"ab\rcd\r");
  body.SetRunProperties(0, 2, RunOf("R1"));
  body.SetRunProperties(2, 1, RunOf("M1", true));
  body.SetRunProperties(3, 2, RunOf("R2"));
  body.SetRunProperties(5, 1, RunOf("M2", true));
  body.SetParagraphProperties(2, 1, ParagraphOf(1));
  body.SetParagraphProperties(5, 1, ParagraphOf(2));
  body.DeleteText(2, 1);
  EXPECT_EQ(body.text(), u"abcd\r");
  EXPECT_EQ(Paragraphs(body), (std::map<int64_t, int32_t>{{5, 2}}));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{2, "R1"}, {4, "R2"}, {5, "M2"}}));

  TextBody short_text;
  short_text.SetText(u"abc");
  short_text.DeleteText(0, 0);
  short_text.DeleteText(1, 100);
  EXPECT_EQ(short_text.text(), u"a");
}

TEST(TextBodyTest, PositionsOutsideTheTextChangeNothing) {
  TextBody body = OneParagraph();
  body.InsertText(u"x", 5);
  body.InsertText(u"x", -1);
  body.DeleteText(-1, 2);
  body.DeleteText(9, 1);
  EXPECT_EQ(body.text(), u"abc\r");
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{3, "R"}, {4, "P"}}));
}

// The look of each code unit: its run's language and size, "*" where a placeholder's.
std::vector<std::string> LookOfEachUnit(const TextBody& body) {
  std::vector<std::string> looks(body.text().size(), "-");
  for (size_t unit = 0; unit < looks.size(); ++unit) {
    const auto run = body.runs()->FindUpper(static_cast<int64_t>(unit));
    if (!run) continue;
    const model::CTTextCharacterProperties& value = run.value();
    looks[unit] = value.is_placeholder().value()
                      ? "*"
                      : value.lang().value() + std::to_string(value.sz().value());
  }
  return looks;
}

// A look given to a span is every run's that it covers, a run that its edges cross cut there,
// each part keeping its own look; the marks keep theirs, and so does all outside the span.
TEST(TextBodyTest, ALookOverSeveralRunsIsEachOnesAndCutsTheRunsAtItsEdges) {
  const struct {
    int index, count;
    std::vector<std::string> looks;
  } cases[] = {
      // ab|cd|ef with the mark of the paragraph; a look of size 7 over...
      {0, 6, {"a7", "a7", "c7", "c7", "e7", "e7", "*"}},  // every run
      {1, 3, {"a0", "a7", "c7", "c7", "e0", "e0", "*"}},  // the end of one, the whole next
      {3, 2, {"a0", "a0", "c0", "c7", "e7", "e0", "*"}},  // across one edge, inside both runs
      {2, 2, {"a0", "a0", "c7", "c7", "e0", "e0", "*"}},  // exactly one run, as editors send it
      {4, 3, {"a0", "a0", "c0", "c0", "e7", "e7", "*"}},  // up to and over the mark
  };
  for (const auto& c : cases) {
    TextBody body;
    body.SetText(u"abcdef\r");
    body.SetRunProperties(0, 2, RunOf("a"));
    body.SetRunProperties(2, 2, RunOf("c"));
    body.SetRunProperties(4, 2, RunOf("e"));
    body.SetRunProperties(6, 1, RunOf("P", true));
    body.SetParagraphProperties(6, 1, ParagraphOf(1));
    model::CTTextCharacterProperties look;
    look.mutable_sz()->set_value(7);
    body.MergeRunProperties(c.index, c.count, look);
    EXPECT_EQ(LookOfEachUnit(body), c.looks) << c.index << "+" << c.count;
  }

  // Paragraph properties go to each paragraph whose mark the span holds; a span inside a
  // paragraph makes no entry of its own.
  TextBody paragraphs;
  paragraphs.SetText(u"a\rb\rc\r");
  for (int mark : {1, 3, 5}) paragraphs.SetParagraphProperties(mark, 1, ParagraphOf(1));
  model::CTTextParagraphProperties level;
  level.mutable_lvl()->set_value(4);
  paragraphs.MergeParagraphProperties(0, 4, level);
  EXPECT_EQ(Paragraphs(paragraphs), (std::map<int64_t, int32_t>{{2, 4}, {4, 4}, {6, 1}}));

  // Built in text order, a body comes out as it does of the setters of its spans.
  TextBody in_order;
  in_order.SetText(u"abcd\r");
  model::CTTextCharacterProperties first = *RunOf("x"), mark = *RunOf("M", true);
  in_order.MergeRunProperties(0, 2, first);
  in_order.MergeRunProperties(3, 1, *RunOf("y"));
  in_order.MergeRunProperties(4, 1, mark);
  EXPECT_EQ(Runs(in_order), (std::map<int64_t, std::string>{{2, "x"}, {4, "y"}, {5, "M"}}));
}

TEST(TextBodyTest, SetTextKeepsTheBodyPropertiesAndListStyle) {
  TextBody body = OneParagraph();
  body.SetTextListStyle(std::make_shared<model::CTTextListStyle>(), false);
  const auto style = body.list_style();
  body.SetText(u"new\r");
  EXPECT_EQ(body.list_style(), style);
  EXPECT_TRUE(body.runs()->empty() && body.paragraphs()->empty() && body.fields()->empty());
  body.SetRunProperties(0, 0, RunOf("E"));
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{0, "E"}}));
}

TEST(TextBodyTest, BodyPropertiesAndListStyleMergeAdoptOrClear) {
  TextBody body;
  auto rotated = std::make_shared<model::CTTextBodyProperties>();
  rotated->mutable_rot()->set_value(90);
  body.SetTextBodyProperties(nullptr, false);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);
  body.SetTextBodyProperties(rotated, false);
  EXPECT_EQ(body.body_properties()->rot().value(), 90);
  body.SetTextBodyProperties(rotated, true);
  EXPECT_EQ(body.body_properties()->ByteSizeLong(), 0u);

  auto style = std::make_shared<model::CTTextListStyle>();
  body.SetTextListStyle(style, true);
  EXPECT_EQ(body.list_style(), nullptr);
  body.SetTextListStyle(style, false);
  EXPECT_EQ(body.list_style(), style);
}

TEST(TextBodyTest, ACopySharesItsListsButNotItsText) {
  TextBody body = OneParagraph();
  TextBody copy(body);
  copy.InsertText(u"x", 0);
  EXPECT_EQ(body.text(), u"abc\r");
  EXPECT_EQ(copy.text(), u"xabc\r");
  EXPECT_EQ(body.runs(), copy.runs());
  EXPECT_EQ(Runs(body), (std::map<int64_t, std::string>{{4, "R"}, {5, "P"}}));
}

// The run and paragraph lists of a body under random edits, against a plain array that holds, for
// every key from 0 to the text's length, the value of the entry there, if any. An entry stands for
// the positions from the previous key up to its own; inserting at i shifts the keys above i, and
// deleting [i, i + n) drops the keys i + 1 to i + n.
TEST(TextBodyTest, RandomEditsMatchAnArrayOfEntries) {
  struct Run {
    std::string lang;
    int32_t size = 0;
    bool placeholder = false;
    bool operator==(const Run&) const = default;
  };
  using Runs_ = std::vector<std::optional<Run>>;
  using Paragraphs_ = std::vector<std::optional<int32_t>>;

  const auto read_runs = [](const TextBody& body) {
    Runs_ runs(body.text().size() + 1);
    for (const auto& [key, value] : *body.runs()) {
      EXPECT_LT(static_cast<size_t>(key), runs.size());
      if (static_cast<size_t>(key) >= runs.size()) continue;
      runs[key] = Run{value.lang().value(), value.sz().value(), value.is_placeholder().value()};
    }
    return runs;
  };
  const auto read_paragraphs = [](const TextBody& body) {
    Paragraphs_ paragraphs(body.text().size() + 1);
    for (const auto& [key, value] : *body.paragraphs()) {
      EXPECT_LT(static_cast<size_t>(key), paragraphs.size());
      if (static_cast<size_t>(key) < paragraphs.size()) paragraphs[key] = value.lvl().value();
    }
    return paragraphs;
  };

  for (uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](int64_t bound) { return static_cast<int64_t>(random() % bound); };
    TextBody body;
    std::u16string text;
    Runs_ runs(1);
    Paragraphs_ paragraphs(1);
    for (int step = 0; step < 2000; ++step) {
      const auto length = static_cast<int64_t>(text.size());
      const int64_t index = below(length + 1);
      switch (below(5)) {
        case 0: {
          if (length > 60) break;
          const std::u16string added(static_cast<size_t>(1 + below(4)), u'a' + below(3));
          body.InsertText(added, static_cast<int>(index));
          text.insert(static_cast<size_t>(index), added);
          const auto at = static_cast<std::ptrdiff_t>(index + 1);
          runs.insert(runs.begin() + at, added.size(), std::nullopt);
          paragraphs.insert(paragraphs.begin() + at, added.size(), std::nullopt);
          break;
        }
        case 1: {
          const int64_t count = 1 + below(5);  // May reach past the end of the text.
          body.DeleteText(static_cast<int>(index), static_cast<int>(count));
          const int64_t erased = std::min(count, length - index);
          text.erase(static_cast<size_t>(index), static_cast<size_t>(erased));
          const auto at = static_cast<std::ptrdiff_t>(index + 1);
          runs.erase(runs.begin() + at, runs.begin() + at + erased);
          paragraphs.erase(paragraphs.begin() + at, paragraphs.begin() + at + erased);
          break;
        }
        case 2:
        case 3: {
          // Properties for [index, end): merged into an entry at end unless it is a placeholder's,
          // otherwise a new entry there.
          const int64_t end = index + below(length - index + 1);
          Run run;
          auto properties = std::make_shared<model::CTTextCharacterProperties>();
          if (below(3) != 0) {
            run.lang = "l" + std::to_string(below(3));
            properties->mutable_lang()->set_value(run.lang);
          }
          if (below(3) != 0) {
            run.size = static_cast<int32_t>(100 * (1 + below(3)));
            properties->mutable_sz()->set_value(run.size);
          }
          if (below(6) == 0) {
            run.placeholder = true;
            properties->mutable_is_placeholder()->set_value(true);
          }
          body.SetRunProperties(static_cast<int>(index), static_cast<int>(end - index), properties);
          std::optional<Run>& entry = runs[end];
          if (!entry) {
            entry = run;
          } else if (!entry->placeholder) {
            if (!run.lang.empty()) entry->lang = run.lang;
            if (run.size != 0) entry->size = run.size;
            entry->placeholder = run.placeholder;
          }
          const auto level = static_cast<int32_t>(below(4));
          const int64_t mark = index + below(length - index + 1);
          body.SetParagraphProperties(static_cast<int>(index), static_cast<int>(mark - index),
                                      ParagraphOf(level));
          paragraphs[mark] = level;
          break;
        }
        default:
          // Outside the text nothing changes.
          body.InsertText(u"x", static_cast<int>(length + 1 + below(3)));
          body.DeleteText(static_cast<int>(-1 - below(3)), 2);
          break;
      }
      ASSERT_EQ(body.text(), text) << "seed " << seed << " step " << step;
      ASSERT_EQ(read_runs(body), runs) << "seed " << seed << " step " << step;
      ASSERT_EQ(read_paragraphs(body), paragraphs) << "seed " << seed << " step " << step;
      // Each position lies in the span of the first entry after it, if there is one.
      for (int64_t position = 0; position <= length + 1; ++position) {
        core::propertylist::Span span;
        for (int64_t key = position + 1; key < static_cast<int64_t>(runs.size()); ++key) {
          if (!runs[key]) continue;
          span.end = key;
          span.start = 0;
          for (int64_t before = key - 1; before >= 0; --before) {
            if (runs[before]) {
              span.start = before;
              break;
            }
          }
          break;
        }
        ASSERT_EQ(body.runs()->Range(position), span) << "seed " << seed << " step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::slide
