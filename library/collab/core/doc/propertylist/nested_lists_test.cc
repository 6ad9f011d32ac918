/*
 * Checks the lists whose entries pair up as opening and closing marks, against plain scans of a
 * string that draws the text. MarkedText keeps that string, the text pool and two lists in step,
 * so each edit has to reach all four. The random test compares the lists with FindUnmatched()
 * after its edits, the widening test compares them with WidenByScan(), and the others use fixed
 * answers. The character at index i has its entry at key i + 1.
 */
#include "collab/core/doc/propertylist/nested_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

// A text in which brackets are the marks both of fields and of content controls.
class MarkedText {
 public:
  explicit MarkedText(std::string_view picture = "") {
    fields.set_text(text_);
    fields.set_diff_enabled(true);
    for (const char c : picture) Insert(std::ssize(drawn), c);
  }

  void Insert(int64_t index, char c) {
    drawn.insert(drawn.begin() + index, c);
    const char16_t unit = c == '(' ? u'\x13' : c == '|' ? u'\x14' : c == ')' ? u'\x15' : u'a';
    ASSERT_TRUE(text_->InsertText(index, {&unit, 1}));
    // Entries behind the new character move up before its own entry is added. With '(' put at
    // index 1 of "a)", the entry of ')' goes from key 2 to key 3, and key 2 is free for the new
    // one.
    fields.Extend(index, 1);
    controls.Extend(index, 1);
    if (unit != u'a') fields.Insert(index + 1, {});
    // The separator has an entry among the fields alone; to the controls it is plain text.
    if (c != '(' && c != ')') return;
    // In two steps, so that the entry changes its role.
    controls.Insert(index + 1, {});
    // The answer is dropped. An entry without `is_begin` is an end, so the list pairs its marks
    // here while a new '(' still counts as a closing one.
    controls.IsBalanced();
    if (c == '(')
      ASSERT_TRUE(
          controls.Modify(index + 1, Parse<model::EGSdtPr>("is_begin { value: true }")).ok());
  }

  DocChangeDiffRef Delete(int64_t start, int64_t length) {
    // The field entries are all empty values, so a mark's role comes from the text. The fields are
    // therefore cut while the text still holds the deleted characters.
    DocChangeDiffRef diff = fields.Delete(start, length);
    controls.Delete(start, length);
    text_->DeleteText(start, length);
    drawn.erase(start, length);
    return diff;
  }

  std::string drawn;
  Field fields;
  Sdt controls;

 private:
  std::shared_ptr<TextPool> text_ = std::make_shared<TextPool>();
};

// The index of the first bracket from `index` on, in the direction `step`, that lacks its partner.
int64_t FindUnmatched(const std::string& text, int64_t index, int step) {
  // In "(a))" from index 0, depth goes to 1, back to 0, and the last ')' finds it at 0, so the
  // result is 3. An `index` of -1 or of the text's size ends the loop at once.
  for (int depth = 0; index >= 0 && index < std::ssize(text); index += step) {
    if (text[index] == (step > 0 ? '(' : ')')) ++depth;
    if (text[index] == (step > 0 ? ')' : '(') && depth-- == 0) return index;
  }
  return -1;
}

TEST(MarkMatcherTest, EqualsAScanOfTheTextUnderRandomEdits) {
  std::mt19937 random(3);
  // The standard fixes the output of mt19937 but not that of its distributions, so a plain
  // remainder gives the same edits on each platform.
  const auto below = [&random](size_t bound) { return static_cast<int64_t>(random() % bound); };
  MarkedText text;
  for (int step = 0; step < 6000; ++step) {
    if (text.drawn.size() > 30) {
      // The text has 31 characters here and the deletion ends at 29 at the latest, so it stays in
      // range.
      text.Delete(below(25), 1 + below(5));
    } else {
      text.Insert(below(text.drawn.size() + 1), "(()|)a"[below(6)]);
    }
    const int64_t position = below(text.drawn.size() + 1);
    // Positions lie between characters. In "a(a)a", position 2 gives begin 1 and end 4, the pair
    // [1,4); position 1, in front of the bracket, has no pair around it.
    const int64_t begin = FindUnmatched(text.drawn, position - 1, -1);
    const int64_t end_mark = FindUnmatched(text.drawn, position, 1);
    const int64_t end = end_mark < 0 ? -1 : end_mark + 1;
    const Int64Range pair = begin < 0 || end < 0 ? kInvalidInt64Range : Int64Range{begin, end};
    // Marks are often added behind all those matched so far.
    const bool balanced = FindUnmatched(text.drawn, 0, 1) < 0 &&
                          FindUnmatched(text.drawn, std::ssize(text.drawn) - 1, -1) < 0;
    // The two pointers differ in type, so the element type has to be written out.
    for (const MarkMatcher* marks :
         std::initializer_list<const MarkMatcher*>{&text.fields, &text.controls}) {
      // Asked on every second step, so that on the others the searches below run without this call
      // before them.
      if (step % 2 == 0) ASSERT_EQ(marks->IsBalanced(), balanced) << text.drawn;
      ASSERT_EQ(marks->FindBegin(position), begin) << text.drawn << position;
      ASSERT_EQ(marks->FindPairAround(position), pair) << text.drawn << position;
      // A mark's own pair holds it; else the pair around.
      const char mark = position < std::ssize(text.drawn) ? text.drawn[position] : 'a';
      const int64_t closer = mark == '(' ? FindUnmatched(text.drawn, position + 1, 1) : end_mark;
      const int64_t opener = mark == '(' ? position : begin;
      const Int64Range holding =
          mark == ')' ? Int64Range{FindUnmatched(text.drawn, position - 1, -1), position + 1}
          : opener < 0 || closer < 0 ? kInvalidInt64Range
                                     : Int64Range{opener, closer + 1};
      // An unmatched ')' leaves -1 as the start of `holding`, which stands for no pair at all.
      ASSERT_EQ(marks->FindPairHolding(position),
                mark == ')' && holding.start < 0 ? kInvalidInt64Range : holding)
          << text.drawn << position;
      if (step % 4 == 0) ASSERT_EQ(marks->FindEnd(position), end) << text.drawn << position;
    }
  }
}

// Widening, told as a scan over all pairs in the order of their ends.
Int64Range WidenByScan(const std::vector<Int64Range>& pairs, Int64Range range) {
  Int64Range widened = range;
  bool first = true;
  for (const Int64Range pair : pairs) {
    if (!pair.Contains(range.start) && !range.Contains(pair.start)) continue;
    // Pairs nest, so if the first one touched lies around the range with room on both sides, the
    // later ones do too, and nothing is cut. Otherwise all touched pairs count: [2,4) takes in
    // [3,8) and then [1,17).
    if (std::exchange(first, false) && pair.start < range.start && range.end < pair.end)
      return range;
    widened = {std::min(widened.start, pair.start), std::max(widened.end, pair.end)};
  }
  return widened;
}

TEST(MarkMatcherTest, WidensRangesOverPairs) {
  MarkedText text("a(a(a|a)a|(()a)a)()a(aa)a");
  const std::vector<Int64Range> pairs = {{3, 8}, {11, 13}, {10, 15}, {1, 17}, {17, 19}, {20, 24}};
  ASSERT_EQ(text.fields.ResolveRanges(), pairs);
  EXPECT_EQ(Show(text.fields.FindPairHolding(3)), "[3,8)");
  for (int64_t start = 0; start <= 25; ++start) {
    for (int64_t end = start; end <= 25; ++end) {
      EXPECT_EQ(text.fields.GetImpactedRange({start, end}), WidenByScan(pairs, {start, end}))
          << Show({start, end});
    }
  }
  // One mark without a partner leaves no pair resolved, and the range comes back as given; before
  // it, [0,5) would have become [0,17).
  text.Insert(25, ')');
  EXPECT_TRUE(text.fields.ResolveRanges().empty());
  EXPECT_EQ(Show(text.fields.GetImpactedRange({0, 5})), "[0,5)");
}

// Fields deleted whole or left whole go unreported. In the last case, [4,10) cuts [2,6) at its end
// and [8,12) at its start, so [2,12) is reported and shrinks by 6; the field around both is not
// cut.
TEST(FieldListTest, ADeletionReportsTheFieldsThatItCuts) {
  const struct {
    const char* text;
    int start;
    int length;
    const char* diff;
  } cases[] = {
      {"aa(a(aa)aa)aaa", 5, 1, ""},
      {"aa(a(aa)aa)aaa", 4, 4, ""},
      {"aa(a(aa)aa)aaa", 5, 3, "kDelete[4,8)>[4,5)"},
      {"aa(a(aa)aa)aaa", 3, 3, "kDelete[3,8)>[3,5)"},
      {"aa(a(aa)aa)aaa", 0, 5, "kDelete[0,11)>[0,6)"},
      {"aa(a(aa)aa)aaa", 9, 4, "kDelete[2,13)>[2,9)"},
      {"a((aa)aa(aa))a", 4, 6, "kDelete[2,12)>[2,6)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(MarkedText(c.text).Delete(c.start, c.length)), c.diff);
}

TEST(MathListTest, FindsObjectsByTheirLevels) {
  Math math;  // a{a{a}|a}a
  math.set_diff_enabled(true);
  // Key 7 is the separator: it has the level of the outer object and is no begin, yet the object
  // runs on to key 9.
  for (const auto& [key, level] : {std::pair{2, 1}, {4, 2}, {6, 2}, {7, 1}, {9, 1}}) {
    model::CTOMathPr mark;
    mark.mutable_nesting_level()->set_value(level);
    mark.mutable_is_begin()->set_value(key <= 4);
    math.Insert(key, mark);
  }
  for (const int64_t outer : {2, 3, 6, 7}) EXPECT_EQ(Show(math.Range(outer)), "[1,9)");
  for (const int64_t outside : {-1, 0, 1, 9}) EXPECT_EQ(math.Range(outside), kInvalidInt64Range);
  EXPECT_EQ(Show(math.Range(4)), "[3,6)");
  EXPECT_EQ(Show(math.GetDeleteImpactedRange(0, 2)), "[0,9)");
  EXPECT_EQ(Show(math.GetDeleteImpactedRange(4, 1)), "[4,5)");
  EXPECT_EQ(Show(math.Delete(4, 3)), "kDelete[3,7)>[3,4)");
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
